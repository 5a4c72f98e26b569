#include "engine/TradeBizEngine.h"

#include "business/FundBusinessLogic.h"
#include "business/FuturesBusinessLogic.h"
#include "business/PrependOrderBiz.h"
#include "business/StockBusinessLogic.h"
#include "trading/IAccount.h"

namespace trading {
namespace {

constexpr int kFund = 1;
constexpr int kStock = 2;
constexpr int kFutures = 3;
constexpr int kMarginTrading = 4;
constexpr int kOption = 5;
constexpr int kPrependOrder = 6;

int32_t keyOf(IAccount* account, int business)
{
    return static_cast<int32_t>(account->GetId() * 10 + static_cast<uint32_t>(business));
}

bool servesStock(int cellType)
{
    return cellType == 0 || (cellType >= 2 && cellType <= 5);
}

} // namespace

void CTradeBizEngine::Release()
{
    for (auto& [key, logic] : m_table) {
        if (auto* bound = dynamic_cast<CBusinessLogic*>(logic))
            bound->unbind();
        logic->Release();
    }
    m_table.clear();
    delete this;
}

IBusinessLogic* CTradeBizEngine::find(IAccount* account, int business) const
{
    auto found = m_table.find(keyOf(account, business));
    return found == m_table.end() ? nullptr : found->second;
}

void CTradeBizEngine::drop(IAccount* account, int business)
{
    auto found = m_table.find(keyOf(account, business));
    if (found == m_table.end())
        return;
    IBusinessLogic* logic = found->second;
    m_table.erase(found);
    if (auto* bound = dynamic_cast<CBusinessLogic*>(logic))
        bound->unbind();
    logic->Release();
}

void CTradeBizEngine::RemoveAccountBiz(IAccount* account)
{
    if (!account)
        return;
    // Every object bound to the account goes with it, whatever its cell type: an object left
    // behind would point at a destroyed account.
    for (int business = kFund; business <= kPrependOrder; ++business)
        drop(account, business);
}

IBusinessLogic* CTradeBizEngine::GetBusinessLogic(IAccount* account)
{
    if (!account)
        return nullptr;
    int cellType = account->GetCellType();
    return find(account, cellType == 1 ? kFutures : cellType == 6 ? kOption : kStock);
}

IStockBiz* CTradeBizEngine::GetStockBiz(IAccount* account)
{
    if (!account || !servesStock(account->GetCellType()))
        return nullptr;
    if (IBusinessLogic* existing = find(account, kStock))
        return dynamic_cast<IStockBiz*>(existing);
    if (m_closing)
        return nullptr;
    auto* logic = new CStockBusinessLogic();
    logic->SetAccount(account);
    m_table[keyOf(account, kStock)] = logic;
    return logic;
}

IBusinessLogic* CTradeBizEngine::GetFuturesBiz(IAccount* account)
{
    return futuresLogic(account, false);
}

IBusinessLogic* CTradeBizEngine::GetFuturesBizOfStockCounter(IAccount* account)
{
    return futuresLogic(account, account && account->GetCellType() == 0);
}

IBusinessLogic* CTradeBizEngine::futuresLogic(IAccount* account, bool anyCell)
{
    if (!account)
        return nullptr;
    if (IBusinessLogic* existing = find(account, kFutures))
        return existing;
    if (m_closing || (!anyCell && account->GetCellType() != 1))
        return nullptr;
    auto* logic = new CFuturesBusinessLogic();
    logic->SetAccount(account);
    m_table[keyOf(account, kFutures)] = logic;
    return logic;
}

IBusinessLogic* CTradeBizEngine::GetFundBiz(IAccount* account)
{
    if (!account || account->GetCellType() != 0)
        return nullptr;
    if (IBusinessLogic* existing = find(account, kFund))
        return existing;
    if (m_closing)
        return nullptr;
    auto* logic = new CFundBusinessLogic();
    logic->SetAccount(account);
    m_table[keyOf(account, kFund)] = logic;
    return logic;
}

IBusinessLogic* CTradeBizEngine::GetOptionBiz(IAccount* account)
{
    return account && account->GetCellType() == 6 ? find(account, kOption) : nullptr;
}

IBusinessLogic* CTradeBizEngine::GetRZRQBiz(IAccount* account)
{
    return account && account->GetCellType() == 2 ? find(account, kMarginTrading) : nullptr;
}

IBusinessLogic* CTradeBizEngine::GetPrependOrderBiz(IAccount* account)
{
    if (!account)
        return nullptr;
    if (IBusinessLogic* existing = find(account, kPrependOrder))
        return existing;
    if (m_closing)
        return nullptr;
    auto* logic = new CPrependOrderBiz();
    logic->SetAccount(account);
    m_table[keyOf(account, kPrependOrder)] = logic;
    return logic;
}

void CTradeBizEngine::SetClosing(uint8_t flag)
{
    m_closing = flag;
}

int CTradeBizEngine::registerLogic(const BizRegistration* record, int cellTypeA, int cellTypeB,
                                   int business)
{
    if (!record || !record->logic || !record->account)
        return -1;
    int cellType = record->account->GetCellType();
    if (cellType != cellTypeA && cellType != cellTypeB)
        return -2;
    int32_t key = keyOf(record->account, business);
    if (m_table.count(key))
        return 1;
    m_table[key] = record->logic;
    record->logic->AddRef();
    return 0;
}

int CTradeBizEngine::RegisterFuturesBiz(const BizRegistration* record) { return registerLogic(record, 1, 1, kFutures); }
int CTradeBizEngine::RegisterStockBiz(const BizRegistration* record) { return registerLogic(record, 0, 2, kStock); }
int CTradeBizEngine::RegisterFundBiz(const BizRegistration* record) { return registerLogic(record, 0, 0, kFund); }
int CTradeBizEngine::RegisterOptionBiz(const BizRegistration* record) { return registerLogic(record, 6, 6, kOption); }
int CTradeBizEngine::RegisterRZRQBiz(const BizRegistration* record) { return registerLogic(record, 2, 2, kMarginTrading); }

void CTradeBizEngine::SetStockAutoPush(uint8_t flag)
{
    // Only live objects are in the table: a removed account's objects went with it.
    for (auto& [key, logic] : m_table)
        if (key % 10 == kStock)
            if (auto* stock = dynamic_cast<CStockBusinessLogic*>(logic))
                stock->SetAutoPush(flag);
}

} // namespace trading
