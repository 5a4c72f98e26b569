/*
 * Keeps an account's combinations and their stock rows as a local copy of what the counter holds,
 * and passes trade process calls on to the process keeper. A sender gets a request from make,
 * casts it to its kind, fills it and hands it to the stock service; additions and updates reach
 * the local copy only after the service accepted them. Listeners then hear of combinations through
 * notify, and the keeper hears of rows through tellProcesses. Init has to succeed before anything
 * can be sent. Lookups by code or id search only the combinations already held, so GetCombineList
 * normally comes first.
 */
#include "programmes/CombineTradeMng.h"
#include "programmes/SentRequest.h"

#include "engine/Account.h"
#include "engine/OrderdeskObj.h"
#include "engine/ServiceLookup.h"
#include "trading/IAccount.h"
#include "trading/ICombineRequests.h"
#include "trading/IMxDSEngine.h"
#include "trading/IStockBiz.h"
#include "trading/ITradeBizEngine.h"
#include "trading/OrderdeskIds.h"

#include <algorithm>
#include <cstring>

namespace trading {

// Gathers what the manager needs from the account and the running service. Each source may be
// missing, and its fields then stay as CombineServices starts them; whether that is enough is
// decided in Init.
CombineServices CCombineTradeMng::servicesOf(IAccount* account)
{
    CombineServices services;
    if (!account)
        return services;
    services.fundAccount = account->GetFundAccount();
    services.branchNo = account->GetBranchNo();
    services.core = account->GetTradeDataCore();
    // The account's own engine is preferred. Another implementation of IAccount, or an account
    // without an engine, falls back to the one registered with the service lookup.
    auto* own = dynamic_cast<CAccount*>(account);
    services.engine = own && own->engine()
                          ? own->engine()
                          : static_cast<IMxDSEngine*>(lookUpService(kDataSourceEngineServiceId));
    if (COrderdeskObj* service = COrderdeskObj::instance()) {
        if (ITradeBizEngine* business = service->GetTradeBizEngine())
            services.stock = business->GetStockBiz(account);
        services.infoCenter = service->GetInfoCenter();
    }
    return services;
}

CCombineTradeMng::~CCombineTradeMng()
{
    Clear();
    m_processes.reset(); // every process leaves the engine
}

// Returns true only for the call that does the setup; a repeated call returns false and changes
// nothing. Without a stock service it fails, and no process keeper is made.
bool CCombineTradeMng::Init()
{
    if (m_initialised)
        return false;
    m_initialised = m_services.stock != nullptr;
    // The keeper gets its own set of services here, so what it works with is settled at this
    // point.
    if (m_initialised && !m_processes)
        m_processes = std::make_unique<CCombineTradeEntrustMng>(CombineProcessServices{
            m_services.fundAccount, m_services.branchNo, m_services.stock, m_services.engine, m_services.infoCenter,
            m_services.core});
    return m_initialised;
}

// Kinds sent from this class: 3 after a row was added, 4 before one is deleted, 17 and 18 after a
// new amount or ratio, 19 after a new share. The row must still be alive during the call.
void CCombineTradeMng::tellProcesses(int kind, ICombineDetailItem* row)
{
    if (m_processes && row)
        m_processes->OnRowChange(kind, row);
}

// Works out the shares and then tells the keeper. The changed rows are collected first, so all
// shares are final before the first notice goes out.
void CCombineTradeMng::recomputeShares(ICombineDetailList& rows)
{
    std::vector<ICombineDetailItem*> changed;
    RecomputeShares(rows, &changed);
    for (ICombineDetailItem* row : changed)
        tellProcesses(19, row);
}

// The trade processes, kept by the process keeper.

int CCombineTradeMng::Entrust(const char* tradeUnit, int* tradeId)
{
    // Before a successful Init there is no keeper. This and the calls below then answer with a
    // neutral value: 0, false, null, -1 or an empty list.
    return m_processes ? m_processes->Entrust(tradeUnit, tradeId) : 0;
}

bool CCombineTradeMng::Withdraw(int tradeId)
{
    return m_processes && m_processes->Withdraw(tradeId);
}

ICombineProcessList* CCombineTradeMng::GetProcessList(const char* combiNo, int flag)
{
    // The empty list is new and not remembered here, so releasing it falls to the caller.
    return m_processes ? m_processes->GetProcessList(combiNo, flag) : new CCombineProcessList();
}

ICombineProcessDetailList* CCombineTradeMng::GetProcessDetailList(int tradeId, bool refresh)
{
    return m_processes ? m_processes->GetProcessDetailList(tradeId, refresh) : nullptr;
}

ICombineProcessItem* CCombineTradeMng::GetProcessItem(int tradeId)
{
    return m_processes ? m_processes->GetProcessItem(tradeId) : nullptr;
}

bool CCombineTradeMng::CreateProcess(const char* combiNo, int combineId, const char* tradeUnit, int* tradeId)
{
    // A process can only be made for a combination that is already held; an unknown id gives false
    // without reaching the keeper.
    ICombineItem* combination = m_combinations ? m_combinations->FindById(combineId) : nullptr;
    return m_processes && combination && m_processes->CreateProcess(combination, combiNo, tradeUnit, tradeId);
}

bool CCombineTradeMng::ResetProcessDetail(int combineId, int tradeId)
{
    if (!m_processes)
        return false;
    ICombineItem* combination = m_combinations ? m_combinations->FindById(combineId) : nullptr;
    // An unknown combination is not an error here: the keeper gets null for the rows. For a known
    // one GetDetailList may first query the counter.
    return m_processes->ResetProcessDetail(combination ? GetDetailList(combineId) : nullptr, tradeId);
}

bool CCombineTradeMng::RemoveProcess(int tradeId)
{
    return m_processes && m_processes->RemoveProcess(tradeId);
}

void CCombineTradeMng::SetProcessName(int tradeId, int, const char* name)
{
    if (m_processes)
        m_processes->SetProcessName(tradeId, name);
}

void CCombineTradeMng::SetProcessParam(int tradeId, int kind, double value)
{
    if (m_processes)
        m_processes->SetProcessParam(tradeId, kind, value);
}

void CCombineTradeMng::GetProcessEntrustBS(int tradeId, int* direction)
{
    if (m_processes)
        m_processes->GetProcessEntrustBS(tradeId, direction);
}

void CCombineTradeMng::RemoveProcessListener(INotifyCallback* listener, int, int tradeId)
{
    if (m_processes)
        m_processes->RemoveProcessListener(listener, tradeId);
}

int CCombineTradeMng::AddProcessListener(INotifyCallback* listener, int cookie, int tradeId)
{
    return m_processes ? m_processes->AddProcessListener(listener, cookie, tradeId) : -1;
}

int CCombineTradeMng::CopyProcessDetails(int tradeId, ICombineProcessDetailList* into)
{
    return m_processes ? m_processes->CopyProcessDetails(tradeId, into) : 0;
}

// Drops the held combinations and rows, but neither the processes nor the listeners. Lists
// obtained earlier from GetCombineList or GetDetailList must not be used afterwards. The id
// counter runs on, so combinations loaded again get new ids and an old id no longer finds them.
void CCombineTradeMng::Clear()
{
    if (m_combinations)
        m_combinations->Release();
    m_combinations = nullptr;
    for (auto& [id, rows] : m_rows)
        rows->Release();
    m_rows.clear();
}

// Init sets m_initialised only when the stock service exists. A request that is not null therefore
// proves that m_services.stock can be called, which is why the senders do not test it again.
IBaseParam* CCombineTradeMng::make(int type)
{
    return m_initialised ? m_services.stock->CreateReqByType(type) : nullptr;
}

// Code 0 (added) and 2 (changed) carry the pointer of the combination, code 1 (deleted) carries
// its id.
void CCombineTradeMng::notify(int code, intptr_t value)
{
    std::vector<INotifyCallback*> listeners;
    {
        // The list is copied and the lock released before any listener runs. A listener may then
        // call AddListener or RemoveListener from OnNotify, which would otherwise block on this
        // mutex; such changes count from the next notice.
        std::lock_guard<std::mutex> guard(m_listenerLock);
        listeners = m_listeners;
    }
    // The notice lives on the stack, so a listener has to read it during OnNotify and must not
    // keep the pointer.
    CombineNotice notice{code, value};
    for (INotifyCallback* listener : listeners)
        listener->OnNotify(11, reinterpret_cast<LPARAM>(&notice));
}

// Kind 11 registers for combination notices, kind 12 is passed to the process keeper, and any
// other kind gives -1, as does a null listener.
int CCombineTradeMng::AddListener(INotifyCallback* listener, int kind)
{
    if (kind == 12)
        return m_processes && listener ? m_processes->AddListener(listener) : -1;
    if (kind != 11 || !listener)
        return -1;
    std::lock_guard<std::mutex> guard(m_listenerLock);
    auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
    // Adding a listener twice returns its existing position and does not make it hear each notice
    // twice. The position can shift when an earlier listener is removed, so removal goes by
    // pointer.
    if (found != m_listeners.end())
        return static_cast<int>(found - m_listeners.begin());
    m_listeners.push_back(listener);
    return static_cast<int>(m_listeners.size()) - 1;
}

// Kind 12 is handled by the keeper and then leaves at the next test. Removing a listener that is
// not registered has no effect.
void CCombineTradeMng::RemoveListener(INotifyCallback* listener, int kind)
{
    if (kind == 12 && m_processes)
        m_processes->RemoveListener(listener);
    if (kind != 11)
        return;
    std::lock_guard<std::mutex> guard(m_listenerLock);
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener),
                      m_listeners.end());
}

// Senders.

bool CCombineTradeMng::reqQueryCombine(CCombineList& into)
{
    SentRequest sent{make(20608)};
    // A dynamic_cast of null gives null, so the one test below covers both a manager that is not
    // initialised and a request of another kind. The other senders rely on this too.
    auto* query = dynamic_cast<IReqCombineQuery*>(sent.request);
    if (!query)
        return false;
    query->SetOperatorNo(m_services.fundAccount.c_str());
    if (!m_services.stock->CombineQuery(query))
        return false;
    // The query succeeds only with a result above zero, so an answer without combinations is
    // treated like a failed one.
    return forEachAnswerRow(sent.request, [&](IDataItem& row) {
               ICombineItem* item = into.NewItem();
               item->SetModelCode(row.GetValue("model_code").c_str());
               item->SetModelName(row.GetValue("model_name").c_str());
               item->SetPowerType(row.GetInt("power_type", 0));
               item->SetRemark(row.GetValue("Remark").c_str());
               item->SetEnOperatorNo(row.GetValue("en_operator_no").c_str());
               // Combinations and rows draw their ids from the same counter, so the two never
               // share a number while it runs.
               item->SetId(++m_nextCombination);
               into.Add(item);
           }) > 0;
}

// Returns the new local id, or 0 on failure, and puts the counter's model code in code. The code
// may still be empty when the id is not 0, so AddCombine tests both.
int CCombineTradeMng::reqAddCombine(const char* name, int powerType, const char* remark,
                                    std::string& code)
{
    SentRequest sent{make(20609)};
    auto* add = dynamic_cast<IReqCombineAdd*>(sent.request);
    if (!add)
        return 0;
    add->SetEnOperatorNo(m_services.fundAccount.c_str());
    add->SetModelName(name);
    add->SetPowerType(powerType);
    add->SetRemark(remark);
    if (!m_services.stock->CombineAdd(add))
        return 0;
    // The callback runs for each answer row. The flag keeps the code from the first one; without
    // it a later row would overwrite it.
    bool first = true;
    if (forEachAnswerRow(sent.request, [&](IDataItem& row) {
            if (first)
                code = row.GetValue("model_code");
            first = false;
        }) == 0)
        return 0;
    return ++m_nextCombination;
}

bool CCombineTradeMng::reqQueryCombineDetail(ICombineItem& combination, CCombineDetailList& into)
{
    SentRequest sent{make(20612)};
    auto* query = dynamic_cast<IReqCombineDetailQuery*>(sent.request);
    if (!query)
        return false;
    query->SetModelCode(combination.GetModelCode().c_str());
    if (!m_services.stock->CombineDetailQuery(query))
        return false;
    return forEachAnswerRow(sent.request, [&](IDataItem& answer) {
               ICombineDetailItem* row = into.NewItem();
               row->SetModelCode(combination.GetModelCode().c_str());
               row->SetStockCode(answer.GetValue("stock_code").c_str());
               row->SetExchangeType(answer.GetValue("exchange_type").c_str());
               row->SetAmount(answer.GetInt64("amount", 0));
               // The same number means different things. An amount of 300 becomes an entrust
               // amount of 300 with power type 1 and a ratio of 300 with power type 2; the other
               // field keeps its 0.
               const int power = answer.GetInt("power_type", 0);
               if (power == 1)
                   row->SetEntrustAmount(row->GetAmount());
               else if (power == 2)
                   row->SetRatio(static_cast<int>(row->GetAmount()));
               row->SetCombineID(combination.GetId());
               // Needs the stock code, so it has to follow SetStockCode.
               nameFromCodeTable(*row);
               row->SetEntrustBS(0);
               row->SetId(++m_nextCombination);
               // A stock code that is already in the list is refused, and the refused row has to
               // be deleted here.
               if (!into.Add(row))
                   delete row;
           }) > 0;
}

// Fills in name and market. Codes that are not six characters long are not looked up, and a failed
// lookup leaves the row as it was, with an empty name if it had none.
void CCombineTradeMng::nameFromCodeTable(ICombineDetailItem& row)
{
    const std::string code = row.GetStockCode();
    StockUserInfo info;
    if (m_services.engine && code.size() == 6 &&
        m_services.engine->LookupStockInfo(code.c_str(), 6, 0x1000, &info, 0)) {
        // strnlen stops at the end of the field, so a name that fills it without a terminator is
        // read correctly. The temporary string then supplies the terminator the setter needs.
        row.SetStockName(std::string(info.text, strnlen(info.text, sizeof info.text)).c_str());
        row.SetMarket(info.code.marketType);
    }
}

// The row's id is overwritten in either case: a new number when accepted, 0 when refused. Ids are
// counted up before use, so 0 can stand for failure.
int CCombineTradeMng::reqAddCombineDetail(ICombineDetailItem& row)
{
    const int id = reqRow(20613, row) ? ++m_nextCombination : 0;
    row.SetId(id);
    return id;
}

// Sends one row as an addition (20613), a deletion (20614) or an update (20615). The branch is
// chosen by the type of the request object that make returned, not by the number.
bool CCombineTradeMng::reqRow(int type, ICombineDetailItem& row)
{
    SentRequest sent{make(type)};
    if (!sent.request)
        return false;
    // A generic lambda, because it is called with three different request types. These three texts
    // tell the counter which row is meant; a deletion sends nothing else.
    auto place = [&](auto* request) {
        request->SetModelCode(row.GetModelCode().c_str());
        request->SetExchangeType(row.GetExchangeType().c_str());
        request->SetStockCode(row.GetStockCode().c_str());
    };
    if (auto* add = dynamic_cast<IReqCombineDetailAdd*>(sent.request)) {
        place(add);
        add->SetAmount(row.GetAmount());
        return m_services.stock->CombineDetailAdd(add) != 0;
    }
    if (auto* update = dynamic_cast<IReqCombineDetailUpdate*>(sent.request)) {
        place(update);
        update->SetAmount(row.GetAmount());
        return m_services.stock->CombineDetailUpdate(update) != 0;
    }
    if (auto* drop = dynamic_cast<IReqCombineDetailDelete*>(sent.request)) {
        place(drop);
        return m_services.stock->CombineDetailDelete(drop) != 0;
    }
    return false;
}

// Sends one request for each row and leaves the list itself alone; emptying it is up to the
// caller. False means there was nothing to send.
bool CCombineTradeMng::reqDeleteCombineDetails(ICombineDetailList* rows)
{
    if (!rows || rows->GetCount() == 0)
        return false;
    for (int index = 0; index < rows->GetCount(); ++index)
        reqRow(20614, *rows->GetAt(index));
    return true;
}

// The manager.

ICombineList* CCombineTradeMng::GetCombineList()
{
    // The counter is asked once; later calls return the same list, which stays the manager's.
    if (m_combinations)
        return m_combinations;
    // The new list is stored only after a good query. After a failure m_combinations stays null
    // and the next call asks again.
    auto* loaded = new CCombineList();
    if (!reqQueryCombine(*loaded)) {
        loaded->Release();
        return nullptr;
    }
    m_combinations = loaded;
    return m_combinations;
}

// Goes by way of the local id, since m_rows is keyed by id and not by model code.
ICombineDetailList* CCombineTradeMng::GetDetailListByCode(const char* modelCode)
{
    ICombineItem* combination = m_combinations ? m_combinations->FindByCode(modelCode) : nullptr;
    return combination ? GetDetailList(combination->GetId()) : nullptr;
}

// Returns the kept rows, querying them on first use. Null means the combination is not held; a
// combination without rows gives an empty list.
ICombineDetailList* CCombineTradeMng::GetDetailList(int combineId)
{
    auto cached = m_rows.find(combineId);
    if (cached != m_rows.end())
        return cached->second;
    ICombineItem* combination = m_combinations ? m_combinations->FindById(combineId) : nullptr;
    if (!combination)
        return nullptr;
    auto* rows = new CCombineDetailList();
    if (reqQueryCombineDetail(*combination, *rows))
        recomputeShares(*rows);
    // Stored whatever the query brought, empty included, so the counter is asked once per
    // combination until Clear or DeleteCombine drops the entry.
    m_rows[combineId] = rows;
    return rows;
}

// Sets each row's share of the ratio total and returns how many shares changed. Ratios 1 and 3
// give a total of 4 and the shares 0.25 and 0.75.
int CCombineTradeMng::RecomputeShares(ICombineDetailList& rows, std::vector<ICombineDetailItem*>* changedRows)
{
    // Summed in 64 bits, as many large int ratios could exceed an int.
    int64_t total = 0;
    for (int index = 0; index < rows.GetCount(); ++index)
        total += rows.GetAt(index)->GetRatio();
    int changed = 0;
    for (int index = 0; index < rows.GetCount(); ++index) {
        ICombineDetailItem* row = rows.GetAt(index);
        // A row without a positive ratio gets 0. The test on total also prevents a division by
        // zero.
        const float share = row->GetRatio() > 0 && total > 0
                                ? static_cast<float>(row->GetRatio()) / static_cast<float>(total)
                                : 0.0f;
        // Shares are compared in whole steps of 0.0001. Going from 0.25 to 0.25003 stays at step
        // 2500 and is no change; going from 0 to 0.25 is one. This spares the keeper notices about
        // tiny differences.
        if (static_cast<int64_t>(share / 0.0001) !=
            static_cast<int64_t>(row->GetAbsRatio() / 0.0001)) {
            row->SetAbsRatio(share);
            ++changed;
            if (changedRows)
                changedRows->push_back(row);
        }
    }
    return changed;
}

// Mode 1 adds the given rows, 2 replaces all rows with them, 3 adds only those not yet held, and 4
// also updates those that are. Rows count as held when stock code and market agree. True does not
// mean that the counter accepted every row.
bool CCombineTradeMng::SetCombineDetails(const char* modelCode, ICombineDetailList* given, int mode)
{
    ICombineItem* combination = m_combinations ? m_combinations->FindByCode(modelCode) : nullptr;
    if (!combination)
        return false;
    // No rows means "delete everything" in mode 2. In the other modes there is nothing to do, and
    // the result is false.
    if (!given || given->GetCount() == 0) {
        if (mode == 2) {
            DeleteAllCombineDetail(modelCode);
            if (m_processes)
                m_processes->EmptyUnsent(combination->GetId());
        }
        return mode == 2;
    }
    // The combination was just found, so this is not null, and the cast holds because m_rows
    // stores only CCombineDetailList. The deletion in mode 2 empties this same list without
    // replacing it, so the pointer stays good.
    auto* cached = static_cast<CCombineDetailList*>(GetDetailList(combination->GetId()));
    ICombineDetailList* toAdd = nullptr; // released at the end (the caller's in modes 1 and 2)
    if (mode == 1 || mode == 2) {
        if (mode == 2) {
            DeleteAllCombineDetail(modelCode);
            if (m_processes)
                m_processes->EmptyUnsent(combination->GetId());
        }
        toAdd = given;
    } else if (mode == 3 || mode == 4) {
        // A list of its own, so that modes 3 and 4 leave the caller's list and rows unchanged.
        toAdd = new CCombineDetailList();
        for (int index = 0; index < given->GetCount(); ++index) {
            ICombineDetailItem* row = given->GetAt(index);
            ICombineDetailItem* match =
                cached ? cached->Find(row->GetStockCode(), row->GetMarket()) : nullptr;
            if (match && mode == 4) {
                CCombineDetailItem update;
                row->CopyTo(&update);
                // The caller's row may carry other ids or another model code. Taking those of the
                // kept row and its combination makes the request name the right model.
                update.SetId(match->GetId());
                update.SetCombineID(match->GetCombineID());
                update.SetModelCode(combination->GetModelCode().c_str());
                if (reqRow(20615, update)) {
                    // The kept row changes only after the counter accepted. With power type 2 the
                    // amount is also the ratio; otherwise it is the entrust amount.
                    match->SetAmount(update.GetAmount());
                    if (combination->GetPowerType() == 2)
                        match->SetRatio(static_cast<int>(update.GetAmount()));
                    else
                        match->SetEntrustAmount(update.GetAmount());
                    tellProcesses(combination->GetPowerType() == 2 ? 18 : 17, match);
                }
            } else if (!match) {
                ICombineDetailItem* copy = toAdd->NewItem();
                row->CopyTo(copy);
                // A stock code given twice is refused the second time, so it is sent once.
                if (!toAdd->Add(copy))
                    delete copy;
            }
        }
    } else {
        return true;
    }
    // Every row to add is sent; only those the counter accepted are kept, so the cached rows
    // stay those of the counter, and the unsent processes are built again from them.
    CCombineDetailList added;
    // This loop writes to the rows in toAdd. In modes 1 and 2 they are the caller's own, and they
    // receive ids, model code and ratio or entrust amount.
    for (int index = 0; index < toAdd->GetCount(); ++index) {
        ICombineDetailItem* row = toAdd->GetAt(index);
        row->SetCombineID(combination->GetId());
        row->SetModelCode(combination->GetModelCode().c_str());
        if (combination->GetPowerType() == 2)
            row->SetRatio(static_cast<int>(row->GetAmount()));
        else if (combination->GetPowerType() == 1)
            row->SetEntrustAmount(row->GetAmount());
        if (row->GetStockName().empty())
            nameFromCodeTable(*row);
        // A refused row is skipped and the rest go on. If the second of three is refused, the
        // first and third can still enter both the kept rows and added.
        if (reqAddCombineDetail(*row) == 0)
            continue;
        ICombineDetailItem* kept = cached->NewItem();
        row->CopyTo(kept);
        if (!cached->Add(kept)) {
            delete kept;
            continue;
        }
        // A second copy, because the kept row belongs to the cached list and added needs rows of
        // its own.
        ICombineDetailItem* copy = added.NewItem();
        kept->CopyTo(copy);
        added.Add(copy);
    }
    toAdd->Release();
    // Done once after the loop: each share depends on the total, so every added row would change
    // the others again.
    recomputeShares(*cached);
    // The list is local to this method, so the keeper can use it only during the call.
    if (m_processes)
        m_processes->RebuildUnsent(combination->GetId(), &added);
    return true;
}

bool CCombineTradeMng::IsCombineNameExist(const char* name)
{
    return m_combinations && m_combinations->NameExists(name);
}

// Returns the counter's model code, or empty text on failure. A name already held is turned down
// before any request is sent.
std::string CCombineTradeMng::AddCombine(const char* name, const char* remark, int powerType)
{
    if (IsCombineNameExist(name))
        return "";
    std::string code;
    const int id = reqAddCombine(name, powerType, remark, code);
    if (id == 0 || code.empty())
        return "";
    if (!m_combinations)
        m_combinations = new CCombineList();
    ICombineItem* item = m_combinations->NewItem();
    item->SetId(id);
    item->SetModelCode(code.c_str());
    item->SetModelName(name);
    item->SetPowerType(powerType);
    item->SetRemark(remark);
    item->SetEnOperatorNo(m_services.fundAccount.c_str());
    m_combinations->Add(item);
    // Sent after the item is in the list, so a listener that looks it up finds it.
    notify(0, reinterpret_cast<intptr_t>(item));
    return code;
}

// False means that the combination is not held or that the counter refused; nothing local has
// changed then.
bool CCombineTradeMng::DeleteCombine(const char* modelCode)
{
    ICombineItem* combination = m_combinations ? m_combinations->FindByCode(modelCode) : nullptr;
    if (!combination)
        return false;
    SentRequest sent{make(20610)};
    auto* drop = dynamic_cast<IReqCombineDelete*>(sent.request);
    if (!drop)
        return false;
    drop->SetModelCode(modelCode);
    if (!m_services.stock->CombineDelete(drop))
        return false;
    // Has to run while the combination is still in the list, since it finds the rows through the
    // model code.
    DeleteAllCombineDetail(modelCode);
    const int id = combination->GetId();
    // Looked up only now, because the call above may have loaded the rows and created this entry.
    auto cached = m_rows.find(id);
    if (cached != m_rows.end()) {
        cached->second->Release();
        m_rows.erase(cached);
    }
    // The listeners get the id and not the pointer, since the object is deleted right after.
    // During the notice it is still in the list.
    notify(1, id);
    m_combinations->DeleteItem(combination);
    return true;
}

// Expects the held item itself, as the new texts are written to it. Null stands for empty text,
// not for "leave as it is"; to keep a value, pass the current one.
bool CCombineTradeMng::UpdateCombine(ICombineItem* combination, const char* name,
                                     const char* remark)
{
    if (!m_combinations || !combination)
        return false;
    const std::string newName = name ? name : "";
    const std::string newRemark = remark ? remark : "";
    // Nothing to change counts as success and sends no request.
    if (newName == combination->GetModelName() && newRemark == combination->GetRemark())
        return true;
    // Checked only for a new name, because otherwise the combination would collide with itself
    // when just its remark changes.
    if (newName != combination->GetModelName() && IsCombineNameExist(name))
        return false;
    SentRequest sent{make(20611)};
    auto* update = dynamic_cast<IReqCombineUpdate*>(sent.request);
    if (!update)
        return false;
    update->SetModelCode(combination->GetModelCode().c_str());
    update->SetEnOperatorNo(combination->GetEnOperatorNo().c_str());
    update->SetModelName(newName.c_str());
    update->SetRemark(newRemark.c_str());
    if (!m_services.stock->CombineUpdate(update))
        return false;
    combination->SetRemark(newRemark.c_str());
    combination->SetModelName(newName.c_str());
    notify(2, reinterpret_cast<intptr_t>(combination));
    return true;
}

// Writes the combination's ids, the name and the new row id to the caller's row as well, but keeps
// a copy, so the caller still owns what it passed.
bool CCombineTradeMng::AddCombineDetail(const char* modelCode, ICombineDetailItem* row)
{
    ICombineItem* combination =
        m_combinations && row ? m_combinations->FindByCode(modelCode) : nullptr;
    if (!combination)
        return false;
    const bool weights = combination->GetPowerType() == 2;
    if (weights)
        row->SetRatio(static_cast<int>(row->GetAmount()));
    else if (combination->GetPowerType() == 1)
        row->SetEntrustAmount(row->GetAmount());
    row->SetModelCode(combination->GetModelCode().c_str());
    row->SetCombineID(combination->GetId());
    if (row->GetStockName().empty())
        nameFromCodeTable(*row);
    if (reqAddCombineDetail(*row) == 0)
        return false;
    // A reference to the map entry, so the list created below is stored in m_rows at once.
    CCombineDetailList*& rows = m_rows[combination->GetId()];
    if (!rows)
        rows = new CCombineDetailList();
    ICombineDetailItem* copy = rows->NewItem();
    row->CopyTo(copy);
    // The counter has accepted the row by now, so the result is true even when the local list
    // already holds the stock code.
    if (!rows->Add(copy)) {
        delete copy;
        return true;
    }
    // Before notice 3, so that the keeper sees the new row with its share already set.
    if (weights)
        recomputeShares(*rows);
    tellProcesses(3, copy);
    return true;
}

// Works only on rows already loaded and does not query them. rowId is the local row id, not the
// stock code.
bool CCombineTradeMng::UpdateCombineDetail(const char* modelCode, int rowId, int64_t value)
{
    ICombineItem* combination = m_combinations ? m_combinations->FindByCode(modelCode) : nullptr;
    if (!combination)
        return false;
    auto cached = m_rows.find(combination->GetId());
    if (cached == m_rows.end() || cached->second->GetCount() == 0)
        return false;
    ICombineDetailItem* row = cached->second->FindById(rowId);
    if (!row)
        return false;
    const bool weights = combination->GetPowerType() == 2;
    CCombineDetailItem changed; // the kept row changes only once the counter accepted
    row->CopyTo(&changed);
    changed.SetAmount(value);
    if (!reqRow(20615, changed))
        return false;
    if (weights)
        row->SetRatio(static_cast<int>(value));
    else if (combination->GetPowerType() == 1)
        row->SetEntrustAmount(value);
    // Set for any power type. The ratio or entrust amount above follows it, so a value of 500 with
    // power type 2 gives amount 500 and ratio 500.
    row->SetAmount(value);
    tellProcesses(weights ? 18 : 17, row);
    // A new ratio shifts the total, so other rows can change too; each of them gets its own notice
    // 19 after the 18 for this row.
    if (weights)
        recomputeShares(*cached->second);
    return true;
}

bool CCombineTradeMng::DeleteCombineDetail(int combineId, ICombineDetailItem* row)
{
    auto cached = m_rows.find(combineId);
    if (!row || cached == m_rows.end())
        return false;
    if (!reqRow(20614, *row))
        return false;
    // The caller may pass a copy or the kept row itself, so the kept one is found by id.
    if (ICombineDetailItem* kept = cached->second->FindById(row->GetId())) {
        // Must come before DeleteItem, while the row can still be read. After that row may point
        // to the deleted object, so it is not used again.
        tellProcesses(4, kept);
        cached->second->DeleteItem(kept);
        recomputeShares(*cached->second);
    }
    return true;
}

// Rows not loaded yet are queried first, so that those held only by the counter are deleted too.
// The requests are built from the rows, which is why the list is emptied last. The empty list
// stays in m_rows, and SetCombineDetails goes on using it. An unknown code also gives true.
bool CCombineTradeMng::DeleteAllCombineDetail(const char* modelCode)
{
    if (ICombineDetailList* rows = GetDetailListByCode(modelCode)) {
        reqDeleteCombineDetails(rows);
        rows->DeleteAll();
    }
    return true;
}

} // namespace trading
