/*
 * Serves an account's basket windows: baskets and their stocks are read once from the basket
 * database into caches, changed in both places, and told to listening windows. Init comes first,
 * because it makes the store and then the run manager, which works on that store through a plain
 * pointer. The sign of a run's id steers much of the code: a negative id is a preview that still
 * follows its basket, a positive one is a run already sent, which keeps its rows. Saving basket
 * stocks writes the database, then the cache, then the preview runs, and ends by working out the
 * weight shares again.
 */
#include "programmes/BasketTradeMng.h"

#include "engine/Account.h"
#include "engine/OrderdeskObj.h"
#include "engine/ServiceLookup.h"
#include "trading/IAccount.h"
#include "trading/ITradeBizEngine.h"
#include "trading/OrderdeskIds.h"

#include <cmath>
#include <cstring>

namespace trading {

CBasketTradeMng::CBasketTradeMng(BasketServices services) : m_services(std::move(services)) {}

// Fields stay null when their provider is not there, so users of the result test the pointers
// first. The template path is left empty here, which makes Init keep the store's own folders.
BasketServices CBasketTradeMng::servicesOf(IAccount* account)
{
    BasketServices services;
    if (!account)
        return services;
    services.fundAccount = account->GetFundAccount();
    services.sqlite = static_cast<ISqlite3DB*>(lookUpService(kSqliteServiceId));
    // The account's own data source engine (the one its connections deliver through).
    auto* own = dynamic_cast<CAccount*>(account);
    // An account of another class, or one without an engine of its own, falls back to the engine
    // registered with the services.
    services.engine = own && own->engine() ? own->engine()
                                           : static_cast<IMxDSEngine*>(lookUpService(kDataSourceEngineServiceId));
    if (COrderdeskObj* service = COrderdeskObj::instance()) {
        if (ITradeBizEngine* business = service->GetTradeBizEngine())
            services.stock = business->GetStockBiz(account);
        services.infoCenter = service->GetInfoCenter();
    }
    services.core = account->GetTradeDataCore();
    return services;
}

CBasketTradeMng::~CBasketTradeMng()
{
    ClearCaches();
    m_runs.reset(); // before the store its runs use
}

// May be called again: the store and the run manager are made once, and a later call only repeats
// whether the database was opened the first time. Returns 1 when it is open, else 0.
int CBasketTradeMng::Init()
{
    if (!m_store) {
        m_store = std::make_unique<CBasketStore>();
        // The user folder counts only together with a template path; given alone it is not passed
        // on.
        if (!m_services.templatePath.empty())
            m_store->SetFolders(m_services.templatePath, m_services.userFolder);
        m_store->SetService(m_services.sqlite);
        if (m_services.sqlite) {
            m_opened = m_store->Open(m_services.fundAccount) == 1;
            // Must come before the runs are loaded below, so that runs moved to the history are no
            // longer among those read.
            m_store->ArchiveOldRuns();
        }
    }
    if (m_runs)
        return m_opened ? 1 : 0;
    // Made even when the database did not open, so that run listeners can still register; only the
    // loading of stored runs is left out then.
    m_runs = std::make_unique<CBasketTradeEntrustMng>(m_services.fundAccount, m_store.get(), m_services.stock,
                                                      m_services.engine, m_services.infoCenter, m_services.core);
    if (!m_opened)
        return 0;
    m_runs->Load();
    return 1;
}

// Releases the cached lists, so the next request reads the database again. GetBasketList and
// GetBasketDetailList hand out these same lists, so pointers kept from earlier calls must not be
// used afterwards.
void CBasketTradeMng::ClearCaches()
{
    if (m_baskets)
        m_baskets->Release();
    m_baskets = nullptr;
    for (auto& [id, details] : m_details)
        if (details)
            details->Release();
    m_details.clear();
}

int CBasketTradeMng::EntrustRun(const char* stockAccount, int* tradeId)
{
    return m_runs ? m_runs->EntrustRun(stockAccount, tradeId) : 0;
}

bool CBasketTradeMng::WithdrawRun(int tradeId)
{
    return m_runs && m_runs->WithdrawRun(tradeId);
}

// The id goes on as the address of this method's own parameter, so an id that the run manager
// writes back does not reach the caller. Use EntrustRun when the new id is needed.
int CBasketTradeMng::EntrustRunById(const char* stockAccount, int tradeId)
{
    return EntrustRun(stockAccount, &tradeId);
}

// Read at the first request and then kept. A failed read is not remembered: null is returned and
// the next call tries again. The list stays the manager's own, with no reference added for the
// caller.
IBasketList* CBasketTradeMng::GetBasketList()
{
    if (!m_baskets && m_store) {
        auto* list = new CBasketList();
        if (m_store->LoadBaskets(m_services.fundAccount, list))
            m_baskets = list;
        else
            list->Release();
    }
    return m_baskets;
}

IBasketDetailList* CBasketTradeMng::GetBasketDetailList(int basketId)
{
    auto found = m_details.find(basketId);
    if (found != m_details.end())
        return found->second;
    auto* list = new CBasketDetailList();
    if (!m_store || !m_store->LoadBasketDetails(basketId, list)) {
        list->Release();
        list = nullptr;
    }
    // A failed read is remembered as a null entry, unlike the basket list. Later calls return null
    // without reading again until ClearCaches, DeleteBasket or a save of stocks replaces the
    // entry.
    m_details[basketId] = list;
    return list;
}

// Returns a list in every case, empty for a null trade unit or before Init. It holds the runs' own
// records, not copies, and leaves out previews, whose ids are not above 0.
IBasketProcessList* CBasketTradeMng::GetRunsOfTradeUnit(const char* tradeUnit)
{
    auto* list = new CBasketProcessList();
    if (!m_runs || !tradeUnit)
        return list;
    for (const auto& [id, run] : m_runs->Runs())
        if (id > 0 && run->GetProcessItem()->GetTradeUnit() == tradeUnit)
            list->Add(run->GetProcessItem());
    return list;
}

IBasketProcessDetailList* CBasketTradeMng::GetRunDetailList(int tradeId)
{
    CBasketTradeEntrustData* run = m_runs ? m_runs->FindRun(tradeId) : nullptr;
    return run ? run->GetDetailList() : nullptr;
}

int CBasketTradeMng::CopyRunDetails(int tradeId, IBasketProcessDetailList* into)
{
    return m_runs && into ? m_runs->CopyRunDetails(tradeId, into) : 0;
}

IBasketProcessItem* CBasketTradeMng::GetRunProcess(int tradeId)
{
    CBasketTradeEntrustData* run = m_runs ? m_runs->FindRun(tradeId) : nullptr;
    return run ? run->GetProcessItem() : nullptr;
}

// The codes used here are 0 for a basket added, 1 for deleted and 2 for renamed. The notice
// carries a copy of the basket, so it stays readable after the cached one is changed or deleted; a
// deletion sends the id alone.
void CBasketTradeMng::notifyBasket(int code, int id, IBasketItem* basket)
{
    auto* notice = new BasketNotice();
    notice->code = code;
    notice->id = id;
    if (basket) {
        auto copy = std::make_unique<CBasketItem>();
        copy->SetBasketID(basket->GetBasketID());
        copy->SetBasketName(basket->GetBasketName().c_str());
        copy->SetFundAccount(basket->GetFundAccount().c_str());
        copy->SetCreateDate(basket->GetCreateDate());
        copy->SetRemark(basket->GetRemark().c_str());
        notice->basket = std::move(copy);
    }
    m_listeners.Notify(notice);
}

bool CBasketTradeMng::IsBasketNameUsed(const char* name)
{
    IBasketList* baskets = GetBasketList();
    return baskets && name && baskets->NameExists(name);
}

int CBasketTradeMng::AddBasket(const char* name, const char* remark)
{
    IBasketList* baskets = GetBasketList();
    // A missing basket list is tested by itself, because IsBasketNameUsed answers false for it
    // too. A list that is there also proves that the store exists.
    if (!baskets || !name || !*name || IsBasketNameUsed(name))
        return 0;
    const int today = GetTodayYmd();
    const int id = m_store->AddBasket(m_services.fundAccount, name, remark ? remark : "", today);
    // The database goes first because it gives the id. Without a positive id neither the cache nor
    // the windows learn of the basket, and the store's result is returned as it is.
    if (id <= 0)
        return id;
    IBasketItem* basket = baskets->NewItem();
    basket->SetBasketID(id);
    basket->SetBasketName(name);
    basket->SetRemark(remark ? remark : "");
    basket->SetCreateDate(today);
    basket->SetFundAccount(m_services.fundAccount.c_str());
    baskets->Add(basket);
    notifyBasket(0, id, basket);
    return id;
}

// Empties a basket's stocks in the database and in the cache. With dropCacheEntry false the list
// object itself survives, which SaveBasketDetails needs: it holds a pointer to that list across
// this call.
void CBasketTradeMng::deleteDetails(int basketId, bool dropCacheEntry)
{
    m_store->DeleteBasketDetails(basketId);
    auto found = m_details.find(basketId);
    if (found == m_details.end())
        return;
    if (found->second)
        found->second->DeleteAll();
    if (dropCacheEntry) {
        if (found->second)
            found->second->Release();
        m_details.erase(found);
    }
}

bool CBasketTradeMng::DeleteBasket(const char* name)
{
    IBasketList* baskets = GetBasketList();
    IBasketItem* basket = baskets && name ? baskets->FindByName(name) : nullptr;
    if (!basket)
        return false;
    const int id = basket->GetBasketID();
    // Copied before DeleteItem takes the basket away, since the database row is deleted by this
    // name at the end.
    const std::string stored = basket->GetBasketName();
    deleteDetails(id, true);
    notifyBasket(1, id, nullptr);
    baskets->DeleteItem(basket);
    return m_store->DeleteBasketByName(stored);
}

// A null, empty or already used name leaves the name alone and stores only the remark. The
// basket's own name counts as used, so saving basket "A" again as "A" with a new remark takes this
// path and sends no rename notice.
bool CBasketTradeMng::UpdateBasket(int basketId, const char* name, const char* remark)
{
    IBasketList* baskets = GetBasketList();
    IBasketItem* basket = baskets ? baskets->FindById(basketId) : nullptr;
    if (!basket)
        return false;
    const std::string newName = name ? name : "";
    const bool nameFree = !newName.empty() && !baskets->NameExists(newName.c_str());
    if (nameFree) {
        basket->SetBasketName(newName.c_str());
        notifyBasket(2, basketId, basket);
    }
    basket->SetRemark(remark ? remark : "");
    return m_store->UpdateBasket(basketId, basket->GetBasketName(), basket->GetRemark(), !nameFree);
}

// Mode 1 inserts the given rows without comparing, 2 replaces the basket's stocks, 3 inserts just
// those not there yet, and 4 also updates those that are. With stocks X and Y stored and Y and Z
// given, mode 3 adds Z, while mode 4 updates Y and adds Z. An empty list changes something in mode
// 2 only, where it empties the basket.
bool CBasketTradeMng::SaveBasketDetails(int basketId, IBasketDetailList* details, int mode)
{
    if (basketId <= 0 || !details || !m_store || !m_store->IsOpen())
        return false;
    if (details->GetCount() == 0) {
        if (mode == 2) {
            deleteDetails(basketId, false);
            m_runs->ClearPreviewRows(basketId);
        }
        return true;
    }
    // A stock given without its name takes the code table's (the window and the exported
    // workbook's 证券名称 show it).
    for (int index = 0; index < details->GetCount(); ++index) {
        IBasketDetailItem* row = details->GetAt(index);
        const std::string code = row ? row->GetStockCode() : std::string();
        StockUserInfo info;
        if (row && (row->GetStockName().empty() || row->GetStockName() == code) && m_services.engine &&
            code.size() == 6 && m_services.engine->LookupStockInfo(code.c_str(), 6, 0x1000, &info, 0) && info.text[0])
            row->SetStockName(std::string(info.text, strnlen(info.text, sizeof info.text)).c_str());
    }
    // The deletions, updates and insertions below share one transaction.
    m_store->Connection()->BeginTransaction();
    IBasketDetailList* current = GetBasketDetailList(basketId);
    // Gives the inserted rows a cache list to go into when the entry holds none.
    if (!current) {
        current = new CBasketDetailList();
        m_details[basketId] = static_cast<CBasketDetailList*>(current);
    }
    auto matches = [&](IBasketDetailItem* row) -> IBasketDetailItem* {
        for (int index = 0; index < current->GetCount(); ++index) {
            IBasketDetailItem* existing = current->GetAt(index);
            // The code alone is not enough, because the same six digits can stand for different
            // securities on two exchanges.
            if (existing->GetStockCode() == row->GetStockCode() && existing->GetExchangeType() == row->GetExchangeType())
                return existing;
        }
        return nullptr;
    };
    if (mode == 2) {
        deleteDetails(basketId, false);
        m_runs->ClearPreviewRows(basketId);
    }
    // Collected first and inserted afterwards, so the given rows are compared with the earlier
    // stock only. Two equal new rows in one call are therefore both inserted.
    std::vector<IBasketDetailItem*> toInsert;
    for (int index = 0; index < details->GetCount(); ++index) {
        IBasketDetailItem* row = details->GetAt(index);
        IBasketDetailItem* existing = mode == 3 || mode == 4 ? matches(row) : nullptr;
        if (mode == 4 && existing) {
            row->SetBasketDetailID(existing->GetBasketDetailID());
            row->SetBasketID(existing->GetBasketID());
            m_store->UpdateBasketDetail(row);
        }
        if (mode >= 1 && mode <= 4 && !existing)
            toInsert.push_back(row);
    }
    CBasketDetailList inserted;
    for (IBasketDetailItem* row : toInsert) {
        const int id = m_store->AddBasketDetail(basketId, row->GetStockCode(), row->GetStockName(), row->GetExchangeType(),
                                                row->GetEntrustAmount(), row->GetRatio(), row->GetEntrustBS(),
                                                row->GetAbsRatio());
        // A row the database did not take stays out of the cache too; the rest go on.
        if (id <= 0)
            continue;
        IBasketDetailItem* copy = current->NewItem();
        row->CopyTo(copy);
        copy->SetBasketID(basketId);
        copy->SetBasketDetailID(id);
        current->Add(copy);
        inserted.Add(copy);
    }
    m_store->CommitOrRollback();
    for (const auto& [id, run] : m_runs->Runs())
        if (id < 0 && run->GetProcessItem()->GetBasketID() == basketId && inserted.GetCount() > 0) {
            run->ClearRows();
            run->AddPreviewRows(&inserted);
        }
    inserted.RemoveAll(); // the cache owns them
    // Runs after the commit because it may begin a transaction of its own, and SQLite does not
    // nest them. It also needs the full list for its sum.
    recomputeAbsRatios(basketId);
    return true;
}

void CBasketTradeMng::recomputeAbsRatios(int basketId)
{
    IBasketDetailList* details = GetBasketDetailList(basketId);
    if (!details)
        return;
    bool begun = false;
    int64_t sum = -1;
    for (int index = 0; index < details->GetCount(); ++index) {
        IBasketDetailItem* row = details->GetAt(index);
        float share = 0;
        if (row->GetRatio() >= 1) {
            if (sum < 0) {
                sum = 0;
                for (int other = 0; other < details->GetCount(); ++other)
                    sum += details->GetAt(other)->GetRatio();
            }
            share = static_cast<float>(row->GetRatio()) / static_cast<float>(sum);
        }
        // Shares are compared in steps of 0.0001 to spare needless writes: 0.33334 and 0.33337
        // both fall in step 3333, so nothing is stored.
        if (std::floor(row->GetAbsRatio() / 0.0001) == std::floor(share / 0.0001))
            continue;
        if (!begun) {
            m_store->Connection()->BeginTransaction();
            begun = true;
        }
        // The cached row and the previews take the share only after the database has it, so they
        // do not run ahead of it.
        if (!m_store->UpdateAbsRatio(row->GetBasketDetailID(), share))
            continue;
        row->SetAbsRatio(share);
        for (const auto& [id, run] : m_runs->Runs()) {
            if (id >= 0)
                continue;
            IBasketProcessDetailItem* runRow = run->FindRowByBasketDetailID(row->GetBasketDetailID(), nullptr);
            if (!runRow)
                continue;
            runRow->SetAbsRatio(share);
            if (run->GetProcessItem()->GetTradeType() == 1) {
                run->RecalcRowAmounts(runRow);
                run->NotifyRun(19, runRow);
            }
        }
    }
    if (begun)
        m_store->CommitOrRollback();
}

bool CBasketTradeMng::OpenRun(int basketId, const char* tradeUnit, int* tradeId)
{
    IBasketList* baskets = GetBasketList();
    IBasketItem* basket = baskets ? baskets->FindById(basketId) : nullptr;
    if (!basket || !m_runs || !tradeId)
        return false;
    return m_runs->OpenPreviewRun(basket, tradeUnit, tradeId) != nullptr;
}

// The run's old rows go in any case. False for a run that exists therefore means it is now empty,
// because the basket has no stocks or they could not be read.
bool CBasketTradeMng::FillRunDetails(int basketId, int tradeId)
{
    IBasketDetailList* details = GetBasketDetailList(basketId);
    CBasketTradeEntrustData* run = m_runs ? m_runs->FindRun(tradeId) : nullptr;
    if (!run)
        return false;
    run->ClearRows();
    if (!details || details->GetCount() == 0)
        return false;
    run->AddPreviewRows(details);
    return true;
}

bool CBasketTradeMng::DeleteRun(int tradeId)
{
    return m_runs && m_runs->DeleteRun(tradeId);
}

void CBasketTradeMng::SetRunBasketName(int tradeId, int, const char* name)
{
    CBasketTradeEntrustData* run = m_runs ? m_runs->FindRun(tradeId) : nullptr;
    // A run already sent, with an id above 0, keeps the basket name it was sent under.
    if (tradeId <= 0 && run && name)
        run->GetProcessItem()->SetBasketName(name);
}

void CBasketTradeMng::SetRunParameter(int tradeId, int type, double value)
{
    CBasketTradeEntrustData* run = m_runs ? m_runs->FindRun(tradeId) : nullptr;
    // Previews take every setting; after sending, only the price type, the offset unit and the
    // offset can still be changed.
    if (run && (tradeId < 0 || type == kRunPriceType || type == kRunPriceOffsetUnit || type == kRunPriceOffset))
        run->SetRunParameter(type, value);
}

void CBasketTradeMng::GetRunEntrustBS(int tradeId, int* direction)
{
    if (m_runs)
        m_runs->GetRunEntrustBS(tradeId, direction);
}

void CBasketTradeMng::RemoveListener(HWND window, int type)
{
    if (type == 11)
        m_listeners.RemoveWindow(window);
    else if (type == 12 && m_runs)
        m_runs->Listeners().RemoveWindow(window);
}

// Type 11 listens to changes of baskets, type 12 to the run manager's notices. Another type, or
// type 12 before Init, gives -1.
int CBasketTradeMng::AddListener(HWND window, int type)
{
    if (type == 11)
        return m_listeners.AddWindow(window, 11);
    if (type == 12 && m_runs)
        return m_runs->Listeners().AddWindow(window, 12);
    return -1;
}

void CBasketTradeMng::RemoveRunListener(HWND window, int, int tradeId)
{
    CBasketTradeEntrustData* run = m_runs ? m_runs->FindRun(tradeId) : nullptr;
    if (!run)
        return;
    run->Listeners().RemoveWindow(window);
    run->RefreshListenerCount();
}

int CBasketTradeMng::AddRunListener(HWND window, int parameter, int tradeId)
{
    CBasketTradeEntrustData* run = m_runs ? m_runs->FindRun(tradeId) : nullptr;
    if (!run)
        return -1;
    const int added = run->Listeners().AddWindow(window, parameter);
    // The count is brought up to date before the subscription is dropped and made again, so the
    // new subscription starts with this window counted.
    run->RefreshListenerCount();
    run->Unsubscribe();
    run->Subscribe();
    return added;
}

} // namespace trading
