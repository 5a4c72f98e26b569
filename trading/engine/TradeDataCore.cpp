/*
 * Keeps the lists of one trading account and tells registered listeners when a list or a row
 * changes. Six kinds live in slots filled by their owners; the others come from a manager made
 * when the kind is first asked for. News from the UI thread is told at once; from another thread
 * it is posted as a notice that carries the core's handle. Both paths end in tellLists or
 * tellChange, which loop over a copy of the listener vector. Release removes the core from the
 * handle table before freeing anything and must be the last call.
 */
#include "engine/TradeDataCore.h"

#include "engine/DataList.h"
#include "engine/Interface.h"
#include "engine/OrderdeskObj.h"
#include "engine/TradeBizEngine.h"
#include "trading/IAccount.h"
#include "trading/IBusinessLogic.h"
#include "trading/IDataItem.h"
#include "trading/IUiThreadCall.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace trading {
namespace {

// Listeners hear of several kinds in this order, whatever the order of bits in the mask. Deliver
// and tellChange walk this table, so a kind missing from it would not be told.
constexpr unsigned kDeliveryOrder[] = {kDataFund,          kDataStockHold,      kDataStockEntrust,
                                       kDataStockDeal,     kDataExtra1,         kDataExtra2,
                                       kDataFuturesFund,   kDataFuturesEntrust, kDataFuturesHold,
                                       kDataFuturesDeal,   kDataFuturesContract, kDataDirectOrder,
                                       kDataStockEntrust2, kDataStockDeal2,     kDataStockAccount};

// Maps a handed-in kind to its index in m_held; -1 means the list comes from a manager. The
// numbers must agree with the kinds table in replaceHeld and with the indexes used by the getters
// and setters in the class.
int heldSlot(unsigned kind)
{
    switch (kind) {
    case kDataExtra1: return 0;
    case kDataExtra2: return 1;
    case kDataFuturesFund: return 2;
    case kDataFuturesEntrust: return 3;
    case kDataFuturesHold: return 4;
    case kDataFuturesDeal: return 5;
    default: return -1;
    }
}

template <class Typed> Typed* typed(IDataList* list)
{
    return list ? dynamic_cast<Typed*>(list) : nullptr;
}

// The old list loses a reference and the new one gains one, so the caller keeps its own. Without
// the early return, setting the same list again could free it in Release before AddRef runs.
void replaceList(IDataList*& slot, IDataList* list)
{
    if (slot == list)
        return;
    if (slot)
        slot->Release();
    slot = list;
    if (slot)
        slot->AddRef();
}

// The cores alive, by handle: a posted notice names its core by handle, never by address, so
// one released before the notice runs is skipped. Held while a notice runs, so the core stays.
std::recursive_mutex g_coresLock;
std::map<uint64_t, CTradeDataCore*> g_cores;
uint64_t g_lastHandle = 0;

// A change or a list delivery made off the UI thread, told there.
class CoreNotice final : public CInterface, public IUiThreadCall {
public:
    // One class serves both sorts of news: with lists set, row and change are unused and kinds is
    // the mask of lists to tell.
    CoreNotice(uint64_t handle, IDataItem* row, int change, unsigned kinds, bool lists)
        : m_handle(handle), m_row(row), m_change(change), m_kinds(kinds), m_lists(lists) {}
    void Cancel() override { m_cancelled = true; }
    void Run() override
    {
        if (!m_cancelled) {
            if (m_lists)
                CTradeDataCore::tellListsOf(m_handle, m_kinds);
            else
                CTradeDataCore::tellChangeOf(m_handle, m_row, m_change, m_kinds);
        }
        // Reached after Cancel too, which only sets a flag. The notice may be freed here, so
        // nothing may follow.
        Release();
    }

private:
    uint64_t m_handle;
    IDataItem* m_row; // only compared with the lists' rows until it is found in one
    int m_change;
    unsigned m_kinds;
    bool m_lists;
    bool m_cancelled = false;
};

// True when the notice went to the UI thread (or was dropped because the service stops);
// false when the caller is the UI thread, or there is none, and tells the listeners itself.
bool handedToUiThread(uint64_t handle, IDataItem* row, int change, unsigned kinds, bool lists)
{
    COrderdeskObj* service = COrderdeskObj::instance();
    if (!service || service->onUiThread())
        return false;
    auto* notice = new CoreNotice(handle, row, change, kinds, lists);
    if (!service->postUiThreadCall(notice))
        notice->Release(); // the window is going: nobody is left to tell
    return true;
}

// Finds the row by address. The scan does not read through the pointer, since the row may have
// been freed after the notice was posted.
bool listHolds(IDataList* list, IDataItem* row)
{
    if (auto* concrete = dynamic_cast<CDataList*>(list))
        return concrete->holds(row);
    for (int index = 0; index < list->GetCount(); ++index)
        if (list->GetAt(index) == row)
            return true;
    return false;
}

} // namespace

CTradeDataCore::CTradeDataCore(IAccount* account) : m_account(account)
{
    std::lock_guard<std::recursive_mutex> guard(g_coresLock);
    m_handle = ++g_lastHandle;
    g_cores[m_handle] = this;
}

CTradeDataCore::~CTradeDataCore() = default;

// Runs a posted row change. The first list that holds the row ends the search: tellChange gets the
// whole kinds mask in one call, so a row found in two lists is not told twice.
void CTradeDataCore::tellChangeOf(uint64_t handle, IDataItem* row, int change, unsigned kinds)
{
    // Recursive, so a listener called below can make another core on this thread; the constructor
    // takes the same lock.
    std::lock_guard<std::recursive_mutex> guard(g_coresLock);
    auto found = g_cores.find(handle);
    if (found == g_cores.end())
        return;
    CTradeDataCore* core = found->second;
    // The row must still be in a list of its kinds: a refresh in between may have freed it
    // (the listeners then have the new list). The list stays locked while they read it.
    for (unsigned kind : kDeliveryOrder) {
        if (!(kinds & kind))
            continue;
        IDataList* list = core->existingListOf(kind);
        if (!list)
            continue;
        list->Lock();
        bool held = listHolds(list, row);
        if (held)
            core->tellChange(row, change, kinds);
        list->Unlock();
        if (held)
            return;
    }
}

void CTradeDataCore::tellListsOf(uint64_t handle, unsigned mask)
{
    std::lock_guard<std::recursive_mutex> guard(g_coresLock);
    auto found = g_cores.find(handle);
    if (found != g_cores.end())
        found->second->tellLists(mask);
}

IDataList* CTradeDataCore::existingListOf(unsigned kind)
{
    int slot = heldSlot(kind);
    if (slot >= 0)
        return held(slot);
    std::lock_guard<std::mutex> guard(m_managersLock);
    auto found = m_managers.find(kind);
    return found == m_managers.end() ? nullptr : found->second->list();
}

// Drops the list references, deletes the managers, then the object itself. Nothing is released for
// the listeners, because AddCallBack takes no reference of them.
void CTradeDataCore::Release()
{
    {
        // First, so that no notice running on the UI thread reads what goes below.
        std::lock_guard<std::recursive_mutex> guard(g_coresLock);
        g_cores.erase(m_handle);
    }
    for (IDataList*& list : m_held)
        replaceList(list, nullptr);
    // replaceList needs an IDataList*&, to which the typed field cannot bind, so a local stands in
    // and the field is cleared separately.
    IDataList* accounts = m_stockAccounts;
    replaceList(accounts, nullptr);
    m_stockAccounts = nullptr;
    replaceList(m_futuresAccounts, nullptr);
    replaceList(m_creditAccounts, nullptr);
    for (auto& [kind, manager] : m_managers)
        delete manager;
    m_managers.clear();
    m_listeners.clear();
    delete this;
}

// Registers the listener and delivers the present lists of its kinds at once, on the calling
// thread. Adding it again stores no second entry but repeats the delivery. Only a plain pointer is
// kept, so the listener must be removed before it is destroyed.
int CTradeDataCore::AddCallBack(ITradeDataCallBack* listener)
{
    if (!listener)
        return 0;
    unsigned mask = listener->GetDataKinds();
    if (mask == 0)
        return 0;
    {
        std::lock_guard<std::mutex> guard(m_listenerLock);
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
            m_listeners.push_back(listener);
    }
    // Done after the lock is released: m_listenerLock is not recursive, and a listener that adds
    // or removes callbacks from OnDataList would block on it.
    Deliver(mask, listener);
    return 1;
}

// Returns 1 for a listener with data kinds even when it was not registered.
int CTradeDataCore::RemoveCallBack(ITradeDataCallBack* listener)
{
    if (!listener || listener->GetDataKinds() == 0)
        return 0;
    std::lock_guard<std::mutex> guard(m_listenerLock);
    auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (found != m_listeners.end())
        m_listeners.erase(found);
    return 1;
}

// Looks the manager up and, if there is none, builds one with its business logic and page query.
// Without a service, engine or logic it is still made and kept; its Query then sets Failed and
// returns 0.
CTradeDataMng* CTradeDataCore::manager(unsigned kind)
{
    {
        std::lock_guard<std::mutex> guard(m_managersLock);
        auto found = m_managers.find(kind);
        if (found != m_managers.end())
            return found->second;
    }
    CTradeDataMng* made = createTradeDataMng(kind);
    if (!made)
        return nullptr;
    int type = made->requestType();
    IBusinessLogic* logic = nullptr;
    if (COrderdeskObj* service = COrderdeskObj::instance())
        if (CTradeBizEngine* engine = service->GetTradeBizEngine())
            logic = engine->GetBusinessLogic(m_account);
    ICommQuery* query = nullptr;
    if (logic)
        if (IBaseParam* request = logic->CreateReqByType(type)) {
            query = dynamic_cast<ICommQuery*>(request);
            if (query)
                query->SetReqType(type);
            else
                request->DestroySelf(0);
        }
    made->bind(m_account, this, logic, query);
    if (m_account)
        if (StringMap* params = m_account->GetLoginParams()) {
            auto number = params->find("request_num");
            // For text that is no number atoi gives 0, which setPageSize ignores, so the default
            // page size stays.
            if (number != params->end() && !number->second.empty())
                made->setPageSize(std::atoi(number->second.c_str()));
        }
    // Made outside the lock (binding asks the engine); one made meanwhile on the other thread
    // stays.
    CTradeDataMng* kept;
    {
        std::lock_guard<std::mutex> guard(m_managersLock);
        // emplace leaves an existing entry alone: when two threads each built a manager, the
        // second finds added false, deletes its own once the lock is released and returns the
        // first one's.
        auto [at, added] = m_managers.emplace(kind, made);
        if (added)
            return made;
        kept = at->second;
    }
    delete made;
    return kept;
}

// Asking creates the manager of a managed kind but sends no query. The result is what the manager
// started with or last gathered, and can be null until a Refresh completes.
IDataList* CTradeDataCore::listOf(unsigned kind)
{
    int slot = heldSlot(kind);
    if (slot >= 0)
        return held(slot);
    CTradeDataMng* source = manager(kind);
    return source ? source->list() : nullptr;
}

IFundList* CTradeDataCore::GetFundList() { return typed<IFundList>(listOf(kDataFund)); }
IStockHoldList* CTradeDataCore::GetStockHoldList() { return typed<IStockHoldList>(listOf(kDataStockHold)); }
IStockEntrustList* CTradeDataCore::GetStockEntrustList()
{
    return typed<IStockEntrustList>(listOf(kDataStockEntrust));
}
IStockEntrustMng* CTradeDataCore::GetStockEntrustMng()
{
    return dynamic_cast<CTradeStockEntrustMng*>(manager(kDataStockEntrust));
}
IStockDealList* CTradeDataCore::GetStockDealList() { return typed<IStockDealList>(listOf(kDataStockDeal)); }
IFuturesContractInfoList* CTradeDataCore::GetFuturesContractInfoList()
{
    return typed<IFuturesContractInfoList>(listOf(kDataFuturesContract));
}
IStockEntrustList* CTradeDataCore::GetDirectOrderList()
{
    return typed<IStockEntrustList>(listOf(kDataDirectOrder));
}
IStockAccountList* CTradeDataCore::GetStockAccountQueryList()
{
    return typed<IStockAccountList>(listOf(kDataStockAccount));
}
IStockEntrustList* CTradeDataCore::GetStockEntrustList2()
{
    return typed<IStockEntrustList>(listOf(kDataStockEntrust2));
}
IStockDealList* CTradeDataCore::GetStockDealList2() { return typed<IStockDealList>(listOf(kDataStockDeal2)); }

// Fills a slot and tells the listeners. Null empties the slot, and tellLists then reports null for
// that kind.
void CTradeDataCore::replaceHeld(int slot, IDataList* list)
{
    static constexpr unsigned kinds[] = {kDataExtra1,         kDataExtra2,     kDataFuturesFund,
                                         kDataFuturesEntrust, kDataFuturesHold, kDataFuturesDeal};
    IDataList* replaced = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_heldLock);
        if (m_held[slot] != list)
            replaced = m_held[slot];
        m_held[slot] = list; // the caller's reference is handed over
    }
    // Released outside the lock, because dropping the last reference may run the list's
    // destructor, and m_heldLock is meant to cover the slot alone.
    if (replaced)
        replaced->Release();
    if (handedToUiThread(m_handle, nullptr, 0, kinds[slot], true))
        return;
    tellLists(kinds[slot]);
}

IDataList* CTradeDataCore::held(int slot)
{
    std::lock_guard<std::mutex> guard(m_heldLock);
    return m_held[slot];
}

// Serves the slot kinds only; a managed kind gives null even when its manager has a list.
IDataList* CTradeDataCore::CopyHeldList(unsigned kind)
{
    int slot = heldSlot(kind);
    if (slot < 0)
        return nullptr;
    IDataList* list;
    {
        std::lock_guard<std::mutex> guard(m_heldLock);
        list = m_held[slot];
        if (list)
            list->AddRef(); // kept while copied, should its owner replace it meanwhile
    }
    if (!list)
        return nullptr;
    list->Lock();
    IDataList* copy = list->Clone();
    list->Unlock();
    list->Release();
    return copy;
}

void CTradeDataCore::SetStockAccountList(IStockAccountList* list)
{
    // Same detour through a local as in Release. The list gains a reference here, whereas
    // replaceHeld takes over the caller's.
    IDataList* held = m_stockAccounts;
    replaceList(held, list);
    m_stockAccounts = list;
}

void CTradeDataCore::SetFutuAccountList(IDataList* list) { replaceList(m_futuresAccounts, list); }
void CTradeDataCore::SetCreditAccountList(IDataList* list) { replaceList(m_creditAccounts, list); }

// Returns a copy, so listeners are told without m_listenerLock and can register or leave meanwhile
// without disturbing the loop.
std::vector<ITradeDataCallBack*> CTradeDataCore::listeners()
{
    std::lock_guard<std::mutex> guard(m_listenerLock);
    return m_listeners;
}

void CTradeDataCore::DeliverAll(unsigned mask)
{
    if (!handedToUiThread(m_handle, nullptr, 0, mask, true))
        tellLists(mask);
}

// Makes two passes per listener: null for handed-in kinds whose slot is empty, then Deliver for
// lists that exist. If one of two futures slots is empty, a listener for both first gets null for
// that kind, then the other list. A managed kind without a list gets no call.
void CTradeDataCore::tellLists(unsigned mask)
{
    std::vector<ITradeDataCallBack*> listeners = this->listeners();
    for (ITradeDataCallBack* listener : listeners) {
        unsigned held = mask & (kDataExtra1 | kDataExtra2 | kDataFuturesFund | kDataFuturesEntrust |
                                kDataFuturesHold | kDataFuturesDeal);
        // A handed-in list is told even when it went (null), as its owner replaced it.
        for (unsigned kind : kDeliveryOrder)
            if ((held & kind) && (listener->GetDataKinds() & kind) && !existingListOf(kind))
                listener->OnDataList(nullptr, kind, m_account);
        Deliver(mask, listener);
    }
}

// Tells one listener the kinds found both in the mask and among its own: mask 0x7 against listener
// kinds 0x6 leaves 0x6, so kind 0x1 is skipped. There is no hand-off to the UI thread here;
// callers see to that.
void CTradeDataCore::Deliver(unsigned mask, ITradeDataCallBack* listener)
{
    if (!listener)
        return;
    unsigned bits = (listener->GetDataKinds() & mask) & 0xFFFF;
    for (unsigned kind : kDeliveryOrder) {
        if (!(bits & kind))
            continue;
        if (IDataList* list = listOf(kind))
            listener->OnDataList(list, kind, m_account);
    }
}

void CTradeDataCore::NotifyChange(IDataItem* row, int change, unsigned kinds)
{
    if (!handedToUiThread(m_handle, row, change, kinds, false))
        tellChange(row, change, kinds);
}

void CTradeDataCore::tellChange(IDataItem* row, int change, unsigned kinds)
{
    std::vector<ITradeDataCallBack*> listeners = this->listeners();
    for (ITradeDataCallBack* listener : listeners) {
        unsigned common = kinds & listener->GetDataKinds();
        for (unsigned kind : kDeliveryOrder) {
            // The shared bits must equal a single kind: kinds 0x4004 against a listener for 0x4
            // leaves 0x4, which matches one entry, so the change is told once. Row changes of
            // kDataStockAccount are not told.
            if (kind == kDataStockAccount || common != kind)
                continue;
            int slot = heldSlot(kind);
            if (slot >= 0 && !held(slot))
                continue;
            listener->OnDataChange(row, change, kind, m_account);
        }
    }
}

int CTradeDataCore::Refresh(unsigned kind, int value)
{
    CTradeDataMng* source = manager(kind);
    return source ? source->Refresh(value) : 0;
}

// Copies the valueKey value of the first row whose matchKey value equals matchValue. out is
// emptied first, so an unknown list name, an unset list and a missing row all leave it empty, just
// as an empty value in the row does.
std::string& CTradeDataCore::LookupAccountValue(std::string& out, const char* listName,
                                                const char* valueKey, const char* matchValue,
                                                const char* matchKey)
{
    out.clear();
    if (!listName || !valueKey || !matchKey || !*listName || !*valueKey || !*matchKey)
        return out;
    std::string name = listName;
    IDataList* list = name == "StockAccountList"    ? static_cast<IDataList*>(m_stockAccounts)
                      : name == "FutuAccountList"   ? m_futuresAccounts
                      : name == "CreditAccountList" ? m_creditAccounts
                                                    : nullptr;
    if (!list)
        return out;
    std::string wanted = matchValue ? matchValue : "";
    for (int index = 0; index < list->GetCount(); ++index) {
        IDataItem* row = list->GetAt(index);
        if (row && row->GetValue(matchKey) == wanted) {
            out = row->GetValue(valueKey);
            break;
        }
    }
    return out;
}

// Keeps one entry per id. The key is the id followed by 0, so id 42 is filed under 420, and
// different ids cannot share a key. A null listener, id 0 or an id in use returns 0 and takes no
// reference.
int AddTradeDataCallBack(TradeDataCallBackMap& map, IInterface* listener, long id)
{
    if (!listener || id == 0)
        return 0;
    char key[48];
    std::snprintf(key, sizeof key, "%ld%d", id, 0);
    if (map.count(key))
        return 0;
    map[key] = CTradeDataCallBackInfo{listener, id};
    listener->AddRef();
    return 1;
}

// Gives back the reference taken on adding, then erases the entry. An id not in the map returns 0,
// so a second removal releases nothing.
int RemoveTradeDataCallBack(TradeDataCallBackMap& map, long id)
{
    if (id == 0)
        return 0;
    char key[48];
    std::snprintf(key, sizeof key, "%ld%d", id, 0);
    auto found = map.find(key);
    if (found == map.end() || found->second.id != id || !found->second.listener)
        return 0;
    found->second.listener->Release();
    map.erase(found);
    return 1;
}

} // namespace trading
