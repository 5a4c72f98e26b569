#include "engine/AccountMng.h"

#include "engine/Account.h"
#include "engine/OrderdeskObj.h"
#include "engine/ServiceLookup.h"
#include "engine/TerminalInfo.h"
#include "engine/TradeLog.h"
#include "engine/TradeTexts.h"
#include "programmes/DlgPushData.h"
#include "programmes/TradeProgrammes.h"
#include "platform/winctrl.h"
#include "platform/winuser.h"
#include "trading/OrderdeskIds.h"

#include <algorithm>

namespace trading {
namespace {

constexpr int kLostConnection = 2;
constexpr int kConnected = 3;
constexpr int kClosedByServer = 4;

std::atomic<CAccountMng*> g_registered{nullptr};

bool relogsWhenUp(int kind)
{
    return (kind >= 1 && kind <= 6) || (kind >= 8 && kind <= 15) || kind == 17 || kind == 20;
}

} // namespace

CAccountMng::CAccountMng(IChannelManager* channelManager, bool lookUp)
    : m_channelManager(channelManager)
{
    if (!m_channelManager && lookUp)
        m_channelManager = static_cast<IChannelManager*>(lookUpService(kChannelManagerServiceId));
    if (m_channelManager) {
        g_registered.store(this);
        m_channelManager->RegisterCallback(&CAccountMng::channelCallback);
    }
    m_macText = GetTerminalMacText();
}

void CAccountMng::channelCallback(const ChannelEvent* event)
{
    if (CAccountMng* manager = g_registered.load())
        manager->OnChannelEvent(event);
}

CAccountMng::~CAccountMng() = default;

void CAccountMng::Release()
{
    if (m_channelManager) {
        m_channelManager->UnregisterCallback(&CAccountMng::channelCallback);
        CAccountMng* self = this;
        g_registered.compare_exchange_strong(self, nullptr);
        m_channelManager = nullptr;
    }
    delete this;
}

void CAccountMng::postChange(IAccount* account, int event)
{
    if (COrderdeskObj* service = COrderdeskObj::instance())
        service->PostNotify1028(static_cast<WPARAM>(account ? account->GetId() : 0), event);
}

void CAccountMng::postStatus(IAccount* account)
{
    if (COrderdeskObj* service = COrderdeskObj::instance())
        service->PostNotify1026(static_cast<LPARAM>(account->GetId()));
}

void CAccountMng::RemoveAccountsOfKind(int kind)
{
    std::vector<IAccount*> accounts;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        auto found = m_accounts.find(static_cast<uint16_t>(kind));
        if (found != m_accounts.end()) {
            accounts.swap(found->second);
            m_accounts.erase(found);
        }
        m_current.erase(static_cast<uint16_t>(kind));
    }
    for (IAccount* account : accounts)
        closeAndRelease(account, false);
    postChange(nullptr, 0);
}

void CAccountMng::CloseAll()
{
    std::map<uint16_t, std::vector<IAccount*>> accounts;
    std::vector<std::unique_ptr<CDlgPushData>> windows;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        accounts.swap(m_accounts);
        m_current.clear();
        windows.swap(m_pushWindows);
    }
    windows.clear();
    for (auto& [kind, list] : accounts)
        for (IAccount* account : list)
            closeAndRelease(account, true);
}

void CAccountMng::closeAndRelease(IAccount* account, bool stop)
{
    // The account's stop-loss and take-profit monitor goes before the account.
    if (COrderdeskObj* service = COrderdeskObj::instance())
        if (CTradeProfitMonitor* monitor = service->profitMonitorIfMade())
            monitor->OnAccountChanged(account, 2);
    if (stop)
        account->SetStopFlag(1);
    account->Close();
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (m_walks > 0) {
            m_released.push_back(account);
            return;
        }
    }
    account->Release();
}

bool CAccountMng::listed(IAccount* account)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    auto found = m_accounts.find(static_cast<uint16_t>(account->GetKind()));
    return found != m_accounts.end() &&
           std::find(found->second.begin(), found->second.end(), account) != found->second.end();
}

void CAccountMng::CloseConnections()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (auto& [kind, list] : m_accounts)
        for (IAccount* account : list)
            account->CloseConnections();
}

void CAccountMng::StopChannels()
{
    if (m_channelManager)
        m_channelManager->Stop();
    std::vector<IAccount*> all;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        for (auto& [kind, list] : m_accounts)
            all.insert(all.end(), list.begin(), list.end());
    }
    for (IAccount* account : all)
        account->WaitReconnectThread();
}

int CAccountMng::GetAccountCount(int kind)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    auto found = m_accounts.find(static_cast<uint16_t>(kind));
    return found == m_accounts.end() ? 0 : static_cast<int>(found->second.size());
}

IAccount* CAccountMng::GetAccountAt(int index, int kind)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    auto found = m_accounts.find(static_cast<uint16_t>(kind));
    if (found == m_accounts.end() || index < 0 || index >= static_cast<int>(found->second.size()))
        return nullptr;
    return found->second[static_cast<size_t>(index)];
}

IAccount* CAccountMng::GetAccountById(int id, int kind)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    auto found = m_accounts.find(static_cast<uint16_t>(kind));
    if (found == m_accounts.end())
        return nullptr;
    for (IAccount* account : found->second)
        if (account->GetId() == static_cast<uint32_t>(id))
            return account;
    return nullptr;
}

IAccount* CAccountMng::findById(uint32_t id)
{
    if (id == 0)
        return nullptr;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (auto& [kind, list] : m_accounts)
        for (IAccount* account : list)
            if (account->GetId() == id)
                return account;
    return nullptr;
}

IAccount* CAccountMng::CreateAccount(int kind)
{
    auto* account = new CAccount();
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        account->setId(static_cast<uint32_t>(++m_lastId));
    }
    account->setKind(kind);
    account->setManager(this);
    // Kinds 3 and 4 carry the information centre's object once that service exists.
    return account;
}

void CAccountMng::AddAccount(IAccount* account)
{
    if (!account)
        return;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        m_accounts[static_cast<uint16_t>(account->GetKind())].push_back(account);
    }
    // The account's stop-loss and take-profit monitor loads the day's tasks (paused).
    if (COrderdeskObj* service = COrderdeskObj::instance())
        static_cast<CTradeProfitMonitor*>(service->GetProfitMonitor())->OnAccountChanged(account, 1);
    postChange(account, 1);
}

void CAccountMng::RemoveAccount(IAccount* account)
{
    if (!account)
        return;
    uint16_t kind = static_cast<uint16_t>(account->GetKind());
    bool listed = false, wasCurrent = false;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        auto found = m_accounts.find(kind);
        if (found != m_accounts.end()) {
            listed = true;
            auto current = m_current.find(kind);
            wasCurrent = current != m_current.end() && current->second == account;
        }
    }
    if (listed) {
        bool inList = false;
        {
            std::lock_guard<std::recursive_mutex> guard(m_lock);
            std::vector<IAccount*>& list = m_accounts[kind];
            inList = std::find(list.begin(), list.end(), account) != list.end();
        }
        if (inList) {
            NotifyAccountChange(account, 2);
            std::lock_guard<std::recursive_mutex> guard(m_lock);
            std::vector<IAccount*>& list = m_accounts[kind];
            list.erase(std::find(list.begin(), list.end(), account));
        }
        if (wasCurrent) {
            IAccount* next = nullptr;
            {
                std::lock_guard<std::recursive_mutex> guard(m_lock);
                std::vector<IAccount*>& list = m_accounts[kind];
                if (!list.empty())
                    next = list.front();
                else
                    m_current.erase(kind);
                if (next)
                    m_current.erase(kind); // so SetCurrentAccount takes the next one
            }
            if (next)
                SetCurrentAccount(next);
            else
                NotifyAccountChange(nullptr, 0);
        }
    }
    closeAndRelease(account, false);
}

IAccount* CAccountMng::GetCurrentAccount(int kind)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    auto found = m_current.find(static_cast<uint16_t>(kind));
    return found == m_current.end() ? nullptr : found->second;
}

void CAccountMng::SetCurrentAccount(IAccount* account)
{
    if (!account || account->IsOperatorLogin())
        return;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        uint16_t kind = static_cast<uint16_t>(account->GetKind());
        auto found = m_current.find(kind);
        if (found != m_current.end() && found->second == account)
            return;
        m_current[kind] = account;
    }
    postChange(account, 0);
}

int CAccountMng::OnChannelEvent(const ChannelEvent* event)
{
    if (!event || !COrderdeskObj::instance())
        return 1;
    std::vector<IAccount*> all;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        ++m_walks;
        for (auto& [kind, list] : m_accounts)
            all.insert(all.end(), list.begin(), list.end());
    }
    // An account removed meanwhile is closed but not yet released: it is skipped.
    for (IAccount* account : all)
        if (listed(account))
            handleChannelEvent(account, event);
    std::vector<IAccount*> released;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (--m_walks == 0)
            released.swap(m_released);
    }
    for (IAccount* account : released)
        account->Release();
    return 1;
}

void CAccountMng::handleChannelEvent(IAccount* account, const ChannelEvent* event)
{
    {
        int kind = account->GetKind();
        if (account->GetConnectHandle() != event->handle || (account->GetStopFlag() != 0 && kind != 18))
            return;
        switch (event->code) {
        case kLostConnection:
            if (kind == 0) {
                account->SetConnectHandle(0);
                if (m_autoReconnect) {
                    account->SetStatus(1);
                    postStatus(account);
                    int again = account->RetryLogin();
                    account->SetStatus(again ? 3 : 4);
                    postStatus(account);
                }
            } else if (kind == 18) {
                account->SetConnected(0);
            } else if (relogsWhenUp(kind)) {
                account->SetConnected(0);
                if (m_autoReconnect) {
                    account->SetStatus(1);
                    postStatus(account);
                    account->StartReconnect();
                }
            }
            break;
        case kConnected:
            if (kind > 20)
                break;
            if (relogsWhenUp(kind)) {
                std::string error;
                if (account->Login(error, 0, 0, "") == 0)
                    account->StartReconnect();
            }
            account->SetConnected(1);
            postStatus(account);
            break;
        case kClosedByServer:
            account->SetConnected(0);
            account->SetLoginResult(0);
            if (m_autoReconnect)
                account->SetForcedOffline(1);
            break;
        default:
            break;
        }
    }
}

void CAccountMng::AddListener(IAccountChange* listener)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_listeners.push_back(listener);
}

void CAccountMng::RemoveListener(IAccountChange* listener)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (found != m_listeners.end())
        m_listeners.erase(found);
}

void CAccountMng::CallAccountStatus(IAccount* account)
{
    if (account && (account->GetKind() == 2 || account->GetKind() == 18)) {
        auto* concrete = dynamic_cast<CAccount*>(account);
        if (concrete && concrete->GetForcedOffline() && account->GetConnectHandle() > 0) {
            if (concrete->channelManager())
                concrete->channelManager()->Close(account->GetConnectHandle());
            account->SetConnectHandle(0);
            HWND owner = COrderdeskObj::instance() ? COrderdeskObj::instance()->mainWindow() : nullptr;
            MessageBox(owner, "当前的Level2账号已在异地登陆，您已被强制下线！", systemTextOf(10064).c_str(), MB_OK);
        }
    }
    std::vector<IAccountChange*> listeners;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        listeners = m_listeners;
    }
    for (IAccountChange* listener : listeners)
        if (listener)
            listener->OnAccountStatus(account);
}

void CAccountMng::NotifyAccountChange(IAccount* account, int event)
{
    std::vector<IAccountChange*> listeners;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        listeners = m_listeners;
    }
    for (IAccountChange* listener : listeners)
        if (listener)
            listener->OnAccountChange(account, event);
}

int CAccountMng::GetCurrentAccountCount()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return static_cast<int>(m_current.size());
}

IAccount* CAccountMng::GetCurrentAccountAt(int index)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (index < 0 || index >= static_cast<int>(m_current.size()))
        return nullptr;
    auto entry = m_current.begin();
    std::advance(entry, index);
    return entry->second;
}

IAccount* CAccountMng::FindAccount(const FindAccountRecord* record)
{
    if (!record)
        return nullptr;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    auto found = m_accounts.find(static_cast<uint16_t>(record->kind));
    if (found == m_accounts.end())
        return nullptr;
    std::string fund = record->fundAccount ? record->fundAccount : "";
    std::string server = record->serverName ? record->serverName : "";
    for (IAccount* account : found->second)
        if (account->GetFundAccount() == fund && account->GetServerName() == server)
            return account;
    return nullptr;
}

void CAccountMng::StartPush(const PushRecord* record)
{
    if (!record)
        return;
    for (int index = 0; index < 5; ++index)
        m_pushTexts[index] = record->texts[index];
    if (!m_channelManager)
        return;
    ConnectInfo entries[4];
    if (m_channelManager->GetConnectInfos(19, entries, 4) < 1)
        return;
    auto window = std::make_unique<CDlgPushData>();
    if (!window->CreateHidden()) {
        MXLOG_ERROR(tradeLogger(), "push window not created");
        return;
    }
    window->StartPush(m_pushTexts[4], m_pushTexts[3], entries[0].host,
                      std::to_string(static_cast<unsigned>(entries[0].port)), m_pushTexts[2], m_macText);
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_pushWindows.push_back(std::move(window));
}

std::string CAccountMng::GetPushText4()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_pushWindows.empty() ? m_pushTexts[3] : m_pushWindows.back()->Token();
}

} // namespace trading
