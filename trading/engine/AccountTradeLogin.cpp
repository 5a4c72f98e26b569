// The trading counter login of CAccount (kind 0): the connection, the terminal information in
// the login parameters, the login request through the account's stock business logic, and the
// further accounts of an operator login (one per asset portfolio) and of a multi-account login.
#include "engine/Account.h"
#include "engine/OrderdeskObj.h"
#include "engine/TerminalInfo.h"
#include "engine/TradeBizEngine.h"
#include "engine/TradeLog.h"
#include "engine/TradeTexts.h"
#include "trading/IAccountMng.h"
#include "trading/IAccountRequests.h"
#include "trading/IMxDSEngine.h"
#include "trading/IStockBiz.h"
#include "trading/ITradeConfigObj.h"

#include <cstdlib>

namespace trading {
namespace {

constexpr int kFuturesCell = 1;
constexpr int kOperatorCell = 3;
constexpr int kMultiAccountCell = 5;

CTradeBizEngine* businessEngine()
{
    COrderdeskObj* service = COrderdeskObj::instance();
    return service ? service->GetTradeBizEngine() : nullptr;
}

void setIfNotEmpty(StringMap& map, const char* key, const std::string& value)
{
    if (!value.empty())
        map[key] = value;
}

} // namespace

void CAccount::writeTerminalParams(StringMap& params)
{
    if (m_services.channelManager) {
        const char* mac = m_services.channelManager->GetMacText(m_handle);
        params["macadd"] = mac ? mac : "";
    }
    params["terminal_os"] = GetTerminalOs();
    params["cpuid"] = GetCpuId();
    params["disk_serial_id"] = GetDiskSerialId();
    params["internal_ip"] = GetInternalIp();
    params["disk_space"] = GetDiskSpace();
}

void CAccount::handSubAccountsTheHandle()
{
    if (!m_manager)
        return;
    // Every sub-account of this one gets the new handle, the last in the list too.
    int count = m_manager->GetAccountCount(0);
    for (int index = 0; index < count; ++index) {
        IAccount* other = m_manager->GetAccountAt(index, 0);
        if (other && other != this && other->GetParentId() == static_cast<int>(m_id))
            other->SetConnectHandle(m_handle);
    }
}

int CAccount::LoginTrade(std::string& error, int reconnect)
{
    if (!m_services.channelManager || !m_services.channels) {
        error = quoteTextOf(10500);
        return 0;
    }
    int old = m_handle;
    if (old == 0) {
        SslCredentials credentials;
        credentials.connectionType = 2;
        GetSslCredentials(&credentials);
        int channelType = 1000 + std::atoi(m_serverName.c_str());
        int handle = m_services.channelManager->Connect(channelType, "", &credentials);
        if (handle == 0) {
            m_connected = 0;
            error = quoteTextOf(10367);
            return 0;
        }
        m_handle = handle;
    }
    m_connected = 1;
    writeTerminalParams(m_loginParams);
    setIfNotEmpty(m_loginParams, "pc_mobile_telephone", m_manager ? m_manager->GetPushText1() : "");

    CTradeBizEngine* engine = businessEngine();
    // A futures counter logs in through the futures logic, every other one through the stock logic.
    IBusinessLogic* logic = !engine                     ? nullptr
                            : m_cellType == kFuturesCell ? engine->GetFuturesBiz(this)
                                                         : static_cast<IBusinessLogic*>(engine->GetStockBiz(this));
    if (!logic) {
        if (m_cellType == kFuturesCell)
            error = kFuturesLoginUnavailable;
        return m_loginResult;
    }
    // Sub-accounts made by an earlier login of this account are handed the connection again,
    // never made twice (a retry after a lost connection logs in without the reconnect flag).
    bool walkSubAccounts = reconnect != 0;
    if (m_manager)
        for (int index = 0; index < m_manager->GetAccountCount(0) && !walkSubAccounts; ++index)
            if (IAccount* other = m_manager->GetAccountAt(index, 0))
                walkSubAccounts = other != this && other->GetParentId() == static_cast<int>(m_id);
    int type = m_cellType == kFuturesCell ? 10002 : m_cellType == kOperatorCell ? 10003 : 10001;
    IBaseParam* made = logic->CreateReqByType(type);
    auto* request = dynamic_cast<IReqLogin*>(made);
    if (!request) {
        if (made)
            made->DestroySelf(1);
        return m_loginResult;
    }
    request->SetReqType(type);
    if (m_cellType == kOperatorCell) {
        m_operatorLogin = 1;
        request->AddValue("l_op_code", m_loginAccount.c_str());
        request->AddValue("vc_op_password", m_password.c_str());
    }
    request->AddValue("pc_cell_type", std::to_string(m_cellType).c_str());
    request->SetOpBranchNo(m_branchNo.c_str());
    request->SetBranchNo(m_branchNo.c_str());
    request->SetInputContent(m_inputContent.c_str());
    request->SetContentType(m_contentType.c_str());
    request->SetAccountContent(m_loginAccount.c_str());
    request->SetOpStation(m_stationText.c_str());
    if (m_entrustSafety == 2) {
        request->SetValue("CommPassword", m_commPassword.c_str());
        request->SetValue("comm_pwd", m_commPassword.c_str());
    }
    m_loginParams["entrust_safety"] = std::to_string(m_entrustSafety);

    std::string failure;
    bool failed = false;
    ILoginItem* row = nullptr;
    IDataList* answers = nullptr;
    if (!logic->Send(request)) {
        failure = request->GetMessageText();
        if (failure.empty())
            failure = tradeTextOf(10018);
        failed = true;
    } else {
        answers = request->GetAnswerList();
        row = answers ? dynamic_cast<ILoginItem*>(answers->GetAt(0)) : nullptr;
        if (!row) {
            failure = tradeTextOf(10018);
            failed = true;
        }
    }
    if (!failed) {
        if (row->GetInt("action_in", 0) == 1)
            m_actionIn = 1;
        std::string fundAccount = m_cellType == kOperatorCell ? m_loginAccount : row->GetFundAccount();
        std::string roleType = row->GetValue("role_type");
        if (!roleType.empty())
            m_roleType = std::atoi(roleType.c_str());
        FindAccountRecord record{fundAccount.c_str(), m_serverName.c_str(), m_kind};
        IAccount* twin = m_manager ? m_manager->FindAccount(&record) : nullptr;
        if (twin && twin != this) {
            failure = tradeTextOf(10019);
            failed = true;
        } else if (m_cellType == kOperatorCell && CreateOperatorAccounts(answers, walkSubAccounts) == 0) {
            failure = tradeTextOf(10020);
            failed = true;
        }
        if (!failed) {
            m_branchNo = row->GetValue("branch_no");
            m_clientId = row->GetClientId();
            m_fundAccount = fundAccount;
            m_accountData["fund_account"] = m_fundAccount;
            m_accountData["fundaccount"] = m_fundAccount;
            m_accountData["branch_no"] = m_branchNo;
            m_accountData["branch"] = m_branchNo;
            m_clientName = row->GetClientName();
            m_assetProp = row->GetValue("asset_prop");
            setIfNotEmpty(m_loginParams, "role_type", roleType);
            m_loginParams["op_station"] = m_stationText;
            m_loginParams["op_branch_no"] = m_branchNo;
            m_loginParams["branch_no"] = m_branchNo;
            m_loginParams["KHBranch"] = m_branchNo;
            m_loginParams["SessionNo"] = row->GetValue("SessionNo");
            std::string session = row->GetValue("logon_session");
            if (!session.empty()) {
                m_loginParams["logon_session"] = session;
                m_accountData["logon_session"] = session;
            }
            wipeSecret(session);
            setIfNotEmpty(m_loginParams, "UserCode", row->GetValue("UserCode"));
            m_loginParams["pc_cell_type"] = std::to_string(m_cellType);
            for (const char* key : {"UserParam1", "UserParam2", "UserParam3"})
                setIfNotEmpty(m_loginParams, key, row->GetValue(key));
            m_loginResult = 1;
            error = tradeTextOf(10021);
            if (m_cellType == kMultiAccountCell)
                CreateAssetAccounts(answers, walkSubAccounts);
            logic->StartOneShotTimer();
            // A stock counter whose server entry says so takes futures orders too: its futures
            // logic starts as well.
            std::string futuresToo;
            if (m_services.tradeConfig)
                if (ITradeServerEntry* own = m_services.tradeConfig->GetServerEntry(m_serverName.c_str())) {
                    futuresToo = text(own->GetAttribute("ORLIXFutu"));
                    own->Release();
                }
            if (m_cellType == 0 && futuresToo == "1")
                if (IBusinessLogic* futures = engine->GetFuturesBizOfStockCounter(this))
                    futures->StartOneShotTimer();
            // The data source engine learns of the counter connection: a first one is
            // registered, a reconnect's replaces the old one.
            if (m_parentId == 0 && m_services.engine) {
                if (reconnect)
                    m_services.engine->ConnectionReplaced(m_handle, 1000 + m_cellType, old);
                else
                    m_services.engine->RegisterConnection(m_handle, 1000 + m_cellType, 0, 0);
            }
        }
    }
    if (failed) {
        m_loginResult = 0;
        if (m_parentId == 0 && m_handle)
            m_services.channelManager->Close(m_handle);
        m_handle = 0;
        m_connected = 0;
        error = failure;
    }
    request->DestroySelf(1);
    return m_loginResult;
}

int CAccount::CreateOperatorAccounts(IDataList* answers, int reconnect)
{
    if (!m_manager)
        return 0;
    if (reconnect) {
        int count = 0;
        for (int index = 0; index < m_manager->GetAccountCount(0); ++index)
            if (IAccount* other = m_manager->GetAccountAt(index, 0);
                other && other != this && other->GetParentId() == static_cast<int>(m_id))
                ++count;
        handSubAccountsTheHandle();
        return count;
    }
    std::string stockCell, futuresCell;
    ITradeServerEntry* stockEntry = nullptr;
    ITradeServerEntry* futuresEntry = nullptr;
    if (m_services.tradeConfig)
        if (ITradeServerEntry* own = m_services.tradeConfig->GetServerEntry(m_serverName.c_str())) {
            stockCell = text(own->GetAttribute("StockCell"));
            futuresCell = text(own->GetAttribute("FuturesCell"));
            own->Release();
            stockEntry = m_services.tradeConfig->GetServerEntry(stockCell.c_str());
            futuresEntry = m_services.tradeConfig->GetServerEntry(futuresCell.c_str());
        }
    int count = 0;
    IAccount* first = nullptr;
    for (int index = 0; answers && index < answers->GetCount(); ++index) {
        IDataItem* row = answers->GetAt(index);
        if (!row)
            continue;
        ITradeServerEntry* entry = row->GetValue("futures_flag") == "1" ? futuresEntry : stockEntry;
        if (!entry)
            continue;
        IAccount* created = m_manager->CreateAccount(0);
        if (!created)
            continue;
        created->SetParentId(static_cast<int>(m_id));
        created->SetStopFlag(0);
        created->SetConnectHandle(m_handle);
        created->SetOwnsConnection(1);
        StringMap& params = *created->GetLoginParams();
        params["l_op_code"] = m_loginAccount;
        params["vc_op_password"] = m_password;
        params["l_login_session"] = row->GetValue("l_login_session");
        params["l_login_data"] = row->GetValue("l_login_data");
        writeTerminalParams(params);
        created->SetLoginAccount(row->GetValue("l_workgroup_id").c_str());
        created->SetPassword(m_password.c_str());
        created->SetServerName(text(entry->GetName()).c_str());
        created->SetCellType(entry->GetType());
        created->SetInputContent("1");
        created->SetContentType("0");
        created->SetHeader1(entry->GetHeaderNumber());
        created->SetBranchNo(std::to_string(entry->GetBranchNumber()).c_str());
        created->SetBranchNo2(std::to_string(entry->GetBranchNumber()).c_str());
        std::string ignored;
        if (created->Login(ignored, 0, 0, "")) {
            m_manager->AddAccount(created);
            ++count;
            if (!first)
                first = created;
        } else {
            created->SetOwnsConnection(0); // the shared connection stays with this account
            created->Release();
        }
    }
    if (stockEntry)
        stockEntry->Release();
    if (futuresEntry)
        futuresEntry->Release();
    if (first)
        m_manager->SetCurrentAccount(first);
    return count;
}

int CAccount::CreateAssetAccounts(IDataList* answers, int reconnect)
{
    if (!m_manager)
        return 1;
    if (reconnect) {
        handSubAccountsTheHandle();
        return 1;
    }
    for (int index = 0; answers && index < answers->GetCount(); ++index) {
        auto* row = dynamic_cast<ILoginItem*>(answers->GetAt(index));
        if (!row || row->GetFundAccount() == m_fundAccount)
            continue;
        IAccount* created = m_manager->CreateAccount(0);
        if (!created)
            continue;
        created->SetParentId(static_cast<int>(m_id));
        created->SetStopFlag(0);
        created->SetConnectHandle(m_handle);
        created->SetOwnsConnection(1);
        created->SetLoginAccount(row->GetFundAccount().c_str());
        created->SetFundAccount(row->GetFundAccount().c_str());
        created->SetPassword(m_password.c_str());
        created->SetServerName(m_serverName.c_str());
        created->SetCellType(m_cellType);
        created->SetHeader1(m_header1);
        created->SetBranchNo(m_branchNo.c_str());
        created->SetBranchNo2(m_branchNo2.c_str());
        created->SetInputContent("1");
        created->SetContentType("0");
        created->SetClientId(row->GetClientId().c_str());
        created->SetClientName(row->GetClientName().c_str());
        created->SetAssetProp(row->GetValue("asset_prop").c_str());
        for (const char* key : {"SessionNo", "UserCode", "UserParam1", "UserParam2", "UserParam3"})
            setIfNotEmpty(m_loginParams, key, row->GetValue(key));
        for (const auto& [name, value] : m_loginParams)
            (*created->GetLoginParams())[name] = value;
        StringMap& data = *created->GetAccountData();
        data["fund_account"] = row->GetFundAccount();
        data["fundaccount"] = row->GetFundAccount();
        data["branch_no"] = m_branchNo;
        data["branch"] = m_branchNo;
        created->SetLoginResult(1);
        m_manager->AddAccount(created);
    }
    return 1;
}

} // namespace trading
