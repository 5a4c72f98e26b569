#include "programmes/BasketEntrustMng.h"

#include "engine/TradeLog.h"
#include "engine/TradeTexts.h"
#include "programmes/TradeCodes.h"
#include "trading/IAccount.h"
#include "trading/IStockBatch.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace trading {
namespace {

constexpr int kBatchEntrustType = 20603;
constexpr int kBatchWithdrawType = 20604;
constexpr int kInfoType = 7;
constexpr int kInfoLevel = 2;
constexpr const char* kBasketWord = " 篮子";
// The shipped string table's 12122 is another text, so the odd-lot notice is the library's own.
constexpr const char* kOddLotDropped = "%s的剩余数量不足一手，零股部分未再委托";

std::string formatted(const std::string& pattern, auto... values)
{
    char text[512];
    std::snprintf(text, sizeof text, pattern.c_str(), values...);
    return text;
}

long long numberOf(const std::string& text)
{
    return std::atoll(text.c_str());
}

} // namespace

CBasketTradeEntrustMng::CBasketTradeEntrustMng(std::string fundAccount, CBasketStore* store, IStockBiz* stock,
                                               IMxDSEngine* engine, IInfoCenter* infoCenter, ITradeDataCore* core)
    : m_fundAccount(std::move(fundAccount)), m_store(store), m_stock(stock), m_engine(engine),
      m_infoCenter(infoCenter), m_core(core), m_holdings(stock)
{
}

CBasketTradeEntrustMng::~CBasketTradeEntrustMng()
{
    if (m_listening.load() && m_core)
        m_core->RemoveCallBack(this);
    m_runs.clear();
}

void CBasketTradeEntrustMng::Detach()
{
    if (m_listening.exchange(false) && m_core)
        m_core->RemoveCallBack(this);
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_holdings.Forget();
}

CBasketTradeEntrustData* CBasketTradeEntrustMng::makeRun(int tradeId)
{
    auto run = std::make_shared<CBasketTradeEntrustData>(m_fundAccount, &m_holdings, m_engine);
    run->AttachServices();
    run->SetTradeID(tradeId);
    CBasketTradeEntrustData* made = run.get();
    m_runs[tradeId] = std::move(run);
    return made;
}

int CBasketTradeEntrustMng::Load()
{
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        CBasketEntrustDetailList records;
        if (m_store && m_store->LoadEntrustDetails(CBasketStore::Rows::All, 0, &records))
            for (int index = 0; index < records.GetCount(); ++index)
                ensureRun(records.GetAt(index));
    }
    // Without the lock: the core hands the current lists over at once, each under its own lock.
    if (m_core && !m_listening.exchange(true) && m_core->AddCallBack(this) == 0)
        m_listening = false;
    return 1;
}

void CBasketTradeEntrustMng::ensureRun(IBasketEntrustDetailItem* record)
{
    const int tradeId = record->GetTradeID();
    if (FindRun(tradeId))
        return;
    CBasketTradeEntrustData* run = makeRun(tradeId);
    // The run's sink is registered already: the engine's thread reads its rows (a new quote
    // connection subscribes them again) under the run's lock, so they are filled under it.
    std::lock_guard<std::recursive_mutex> runGuard(run->Lock());
    CBasketProcessList runs;
    if (m_store->LoadProcesses(CBasketStore::Rows::OfTrade, tradeId, &runs) && runs.GetCount() > 0)
        runs.GetAt(0)->CopyTo(run->GetProcessItem());
    m_store->LoadProcessDetails(CBasketStore::Rows::OfTrade, tradeId, run->GetDetailList());
    m_store->LoadEntrustDetails(CBasketStore::Rows::OfTrade, tradeId, run->GetEntrustList());
}

CBasketTradeEntrustData* CBasketTradeEntrustMng::FindRun(int tradeId)
{
    auto found = m_runs.find(tradeId);
    return found == m_runs.end() ? nullptr : found->second.get();
}

int CBasketTradeEntrustMng::CopyRunDetails(int tradeId, IBasketProcessDetailList* into)
{
    if (!into)
        return 0;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    CBasketTradeEntrustData* run = FindRun(tradeId);
    if (!run)
        return 0;
    std::lock_guard<std::recursive_mutex> runGuard(run->Lock());
    return run->GetDetailList()->CopyTo(into);
}

CBasketTradeEntrustData* CBasketTradeEntrustMng::OpenPreviewRun(IBasketItem* basket, const char* tradeUnit, int* tradeId)
{
    if (!basket || !tradeId)
        return nullptr;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    CBasketTradeEntrustData* run = FindRun(*tradeId);
    if (!run) {
        *tradeId = --m_previewCounter;
        run = makeRun(*tradeId);
    }
    run->GetProcessItem()->SetTradeUnit(tradeUnit ? tradeUnit : "");
    run->GetProcessItem()->SetBasketID(basket->GetBasketID());
    run->GetProcessItem()->SetBasketName(basket->GetBasketName().c_str());
    return run;
}

void CBasketTradeEntrustMng::inform(const std::string& text, const std::string& account)
{
    if (m_infoCenter)
        m_infoCenter->AddInfoFor(kInfoType, kInfoLevel, text.c_str(), account.c_str(), 1);
}

void CBasketTradeEntrustMng::notify(int code, int id, IBasketProcessItem* run)
{
    auto* notice = new BasketNotice();
    notice->code = code;
    notice->id = id;
    if (run) {
        auto copy = std::make_unique<CBasketProcessItem>();
        run->CopyTo(copy.get());
        notice->run = std::move(copy);
    }
    m_listeners.Notify(notice);
}

int CBasketTradeEntrustMng::EntrustRun(const char* stockAccount, int* tradeId)
{
    if (!tradeId)
        return 0;
    std::lock_guard<std::mutex> placing(m_placeLock);
    std::unique_lock<std::recursive_mutex> guard(m_lock);
    CBasketTradeEntrustData* run = FindRun(*tradeId);
    if (!run)
        return 0;
    const std::shared_ptr<CBasketTradeEntrustData> kept = m_runs[*tradeId]; // through the send
    const std::string account = stockAccount ? stockAccount : "";
    std::unique_lock<std::recursive_mutex> runGuard(run->Lock());
    CBasketProcessDetailList* rows = run->GetDetailList();
    CBasketProcessItem* record = run->GetProcessItem();
    int count = 0;
    for (int index = 0; index < rows->GetCount(); ++index)
        count += rows->GetAt(index)->GetWaitEntrustAmount() > 0;
    if (count == 0) {
        inform(tradeTextOf(12038), account);
        return 0;
    }
    auto* batch = m_stock ? dynamic_cast<IReqStockBatchEntrust*>(m_stock->CreateReqByType(kBatchEntrustType)) : nullptr;
    if (!batch)
        return -1;

    if (run->GetTradeID() < 0) {
        const int previewId = run->GetTradeID();
        record->SetEntrustCount(count);
        record->SetTradeDate(GetTodayYmd());
        record->SetTradeTime(GetNowHms());
        int saved = 0;
        if (m_store && m_store->IsOpen()) {
            m_store->Connection()->BeginTransaction();
            saved = m_store->AddProcess(record);
            const bool stored = saved > 0 && m_store->AddProcessDetails(saved, rows);
            if (!stored)
                m_store->Connection()->Rollback();
            if (!stored || !m_store->CommitOrRollback())
                saved = 0;
        }
        if (saved <= 0) {
            // The run stays a preview: its rows lose the numbers the failed save gave them.
            for (int index = 0; index < rows->GetCount(); ++index) {
                rows->GetAt(index)->SetProcessID(0);
                rows->GetAt(index)->SetTradeID(previewId);
                rows->GetAt(index)->SetTradeDate(0);
            }
            record->SetTradeDate(0);
            record->SetTradeTime(0);
            inform(record->GetBasketName() + "的篮子执行记录保存失败，未委托", account);
            batch->DestroySelf(1);
            return 0;
        }
        record->SetTradeID(saved);
        run->SetTradeID(saved);
        auto moving = std::move(m_runs[previewId]);
        m_runs.erase(previewId);
        m_runs[saved] = std::move(moving);
        *tradeId = saved;
        notify(23, saved, record);
    }

    IStockBatchEntrustList* items = batch->GetList();
    for (int index = 0; index < rows->GetCount(); ++index) {
        IBasketProcessDetailItem* row = rows->GetAt(index);
        if (row->GetWaitEntrustAmount() <= 0)
            continue;
        IStockBatchEntrustItem* item = items->NewItem();
        item->SetExchangeType(MarketToExchangeType(row->GetExchangeType()).c_str());
        item->SetStockCode(row->GetStockCode().c_str());
        item->SetStockName(row->GetStockName().c_str());
        item->SetEntrustPrice(row->GetEntrustPrice());
        item->SetEntrustAmount(row->GetWaitEntrustAmount());
        item->SetEntrustBs(run->EffectiveDirection(row));
        item->SetStockAccount(account.c_str());
        item->SetEntrustProp("0");
        item->SetEntrustType("0");
        item->SetInt("ProcessID", row->GetProcessID());
        items->Add(item);
    }
    // Neither lock is held while the counter answers: the engine's thread hands the run its
    // quotes under the engine's delivery lock, which the send may wait for, and the send adds
    // the accepted orders to the account's order list under that list's lock. (The run is
    // kept; the placing lock keeps other placings and cancels out meanwhile.)
    runGuard.unlock();
    guard.unlock();
    const int result = m_stock->SendBatchEntrust(batch);
    guard.lock();
    runGuard.lock();
    const bool stillKept = FindRun(run->GetTradeID()) == run;

    CBasketEntrustDetailList made;
    int failed = 0;
    const int today = GetTodayYmd();
    for (int index = 0; index < items->GetCount(); ++index) {
        IStockBatchEntrustItem* item = items->GetItem(index);
        if (!item)
            continue;
        if (numberOf(item->GetEntrustNo()) <= 0) {
            ++failed;
            inform(item->GetStockCode() + item->GetErrorInfo(), item->GetStockAccount());
            continue;
        }
        IBasketEntrustDetailItem* entry = made.NewItem();
        entry->SetTradeID(run->GetTradeID());
        entry->SetTradeDate(today);
        entry->SetProcessID(item->GetInt("ProcessID", 0));
        entry->SetTradeUnit(item->GetStockAccount().c_str());
        entry->SetEntrustNo(item->GetEntrustNo().c_str());
        entry->SetStockCode(item->GetStockCode().c_str());
        entry->SetStockName(item->GetStockName().c_str());
        entry->SetExchangeType(item->GetExchangeType().c_str());
        entry->SetEntrustBS(item->GetEntrustBs());
        entry->SetEntrustPrice(item->GetEntrustPrice());
        entry->SetEntrustAmount(item->GetEntrustAmount());
        entry->SetEntrustStatus(item->GetEntrustStatus().empty() ? "2" : item->GetEntrustStatus().c_str());
        entry->SetEntrustProp(item->GetEntrustProp().c_str());
        made.Add(entry);
        // The accepted amount now hangs at the counter; it is not sent again by a later
        // placing (a cancellation or refusal sets what waits again, with the fills).
        if (IBasketProcessDetailItem* row = run->FindRowByProcessID(entry->GetProcessID())) {
            row->SetWaitEntrustAmount(0);
            row->SetHangAmount(row->GetHangAmount() + entry->GetEntrustAmount());
        }
    }
    // Only the records of this answer are stored; earlier placings are stored already. A run
    // deleted during the send keeps no records.
    if (!stillKept)
        MXLOG_INFO(tradeLogger(), "basket run %d deleted while its orders were sent; %d orders not stored",
                   run->GetTradeID(), made.GetCount());
    else if (made.GetCount() > 0 && m_store && !m_store->AddEntrustDetails(&made))
        MXLOG_INFO(tradeLogger(), "basket orders of run %d not stored", run->GetTradeID());
    run->GetEntrustList()->AddAll(&made);
    made.RemoveAll();
    const std::string failures = failed > 0 ? formatted(tradeTextOf(12040), failed) : std::string();
    inform(formatted(tradeTextOf(12039), items->GetCount(), items->GetCount() - failed, failures.c_str()), account);
    batch->DestroySelf(1);
    return result;
}

bool CBasketTradeEntrustMng::WithdrawRun(int tradeId)
{
    std::lock_guard<std::mutex> placing(m_placeLock);
    IReqStockBatchWithDraw* batch = nullptr;
    std::string tradeUnit;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        CBasketTradeEntrustData* run = FindRun(tradeId);
        if (!run || tradeId < 0 || run->GetEntrustList()->GetCount() == 0 || !m_stock)
            return false;
        batch = dynamic_cast<IReqStockBatchWithDraw*>(m_stock->CreateReqByType(kBatchWithdrawType));
        if (!batch)
            return false;
        std::lock_guard<std::recursive_mutex> runGuard(run->Lock());
        CBasketEntrustDetailList* records = run->GetEntrustList();
        for (int index = 0; index < records->GetCount(); ++index) {
            IBasketEntrustDetailItem* record = records->GetAt(index);
            if (record->IsCancellable())
                batch->AddWithdrawRow(record->GetExchangeType().c_str(), record->GetTradeUnit().c_str(),
                                      record->GetEntrustNo().c_str());
        }
        tradeUnit = run->GetProcessItem()->GetTradeUnit();
    }
    // Sent without the keeper's locks (see the lock order in the header).
    const int result = m_stock->SendBatchWithdraw(batch);
    inform(formatted(tradeTextOf(result == 1 ? 12120 : 12121), kBasketWord), tradeUnit);
    batch->DestroySelf(1);
    return result == 1;
}

bool CBasketTradeEntrustMng::DeleteRun(int tradeId)
{
    std::shared_ptr<CBasketTradeEntrustData> gone;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        notify(5, tradeId, nullptr);
        if (tradeId >= 1 && m_store)
            m_store->DeleteProcess(tradeId);
        auto found = m_runs.find(tradeId);
        if (found == m_runs.end())
            return false;
        gone = std::move(found->second);
        m_runs.erase(found);
    }
    // The run closes its quote feed as it goes, without the keeper's lock.
    gone.reset();
    return true;
}

void CBasketTradeEntrustMng::ClearPreviewRows(int basketId)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (auto& [id, run] : m_runs)
        if (id < 0 && run->GetProcessItem()->GetBasketID() == basketId && run->GetDetailList()->GetCount() > 0)
            run->ClearRows();
}

void CBasketTradeEntrustMng::GetRunEntrustBS(int tradeId, int* direction)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    CBasketTradeEntrustData* run = FindRun(tradeId);
    if (run && direction && run->GetProcessItem()->GetEntrustBS() != 0)
        *direction = run->GetProcessItem()->GetEntrustBS();
}

bool CBasketTradeEntrustMng::belongsHere(IAccount* account)
{
    return account && account->GetFundAccount() == m_fundAccount;
}

void CBasketTradeEntrustMng::OnDataList(IDataList* list, unsigned kind, IAccount* account)
{
    if (!list || !belongsHere(account) || (kind != kDataStockHold && kind != kDataStockEntrust))
        return;
    // The list stays locked while its rows are applied: a list's lock comes before the
    // keeper's (see the lock order in the header).
    list->Lock();
    std::vector<IDataItem*> rows;
    for (int index = 0; index < list->GetCount(); ++index)
        rows.push_back(list->GetAt(index));
    for (IDataItem* row : rows)
        kind == kDataStockHold ? OnHolding(row) : OnEntrustItem(row);
    list->Unlock();
}

void CBasketTradeEntrustMng::OnDataChange(IDataItem* row, int, unsigned kind, IAccount* account)
{
    if (!row || !belongsHere(account))
        return;
    if (kind == kDataStockHold)
        OnHolding(row);
    else if (kind == kDataStockEntrust)
        OnEntrustItem(row);
}

void CBasketTradeEntrustMng::OnHolding(IDataItem* holding)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (auto& [id, run] : m_runs)
        if (id < 0)
            run->ApplyHolding(holding);
}

void CBasketTradeEntrustMng::OnEntrustItem(IDataItem* order)
{
    const std::string number = order ? order->GetValue("entrust_no") : std::string();
    if (numberOf(number) <= 0)
        return;
    const std::string unit = order->GetValue("trade_unit");
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (auto& [id, run] : m_runs) {
        CBasketEntrustDetailList* records = run->GetEntrustList();
        for (int index = 0; index < records->GetCount(); ++index) {
            IBasketEntrustDetailItem* record = records->GetAt(index);
            // An order row without a trade unit (the counter names none in its order rows) is
            // the account's own order of that number.
            if (record->GetEntrustNo() != number ||
                (!unit.empty() && !record->GetTradeUnit().empty() && record->GetTradeUnit() != unit))
                continue;
            if (record->IsFinished())
                return;
            std::lock_guard<std::recursive_mutex> runGuard(run->Lock());
            const double price = order->GetDouble("business_price", 0);
            const int64_t amount = order->GetInt64("business_amount", 0);
            const double balance = static_cast<double>(amount) * price;
            int64_t amountDelta = amount - record->GetBusinessAmount();
            double balanceDelta = balance - record->GetBusinessBalance();
            amountDelta = amountDelta > 0 ? amountDelta : 0;
            balanceDelta = balanceDelta > 0 ? balanceDelta : 0;
            const std::string status = order->GetValue("entrust_status");
            const bool changed = amountDelta > 0 || status != record->GetEntrustStatus();
            record->SetBusinessPrice(price);
            record->SetBusinessAmount(amount);
            record->SetBusinessBalance(balance);
            record->SetEntrustStatus(status.c_str());
            int64_t cancelled = 0;
            const int statusNumber = entrustStatusNumber(status);
            if (statusNumber == 5 || statusNumber == 6) {
                cancelled = order->GetInt64("entrust_amount", 0) - amount;
                cancelled = cancelled > 0 ? cancelled : 0;
                record->SetCancelAmount(cancelled);
            }
            CBasketProcessItem* runRecord = run->GetProcessItem();
            if (record->GetEntrustBS() == 2)
                runRecord->SetSellBalance(runRecord->GetSellBalance() + balanceDelta);
            else
                runRecord->SetBusinessBalance(runRecord->GetBusinessBalance() + balanceDelta);
            notify(24, run->GetTradeID(), runRecord);
            if (changed)
                applyFill(record, amountDelta, cancelled, balanceDelta);
            return;
        }
    }
}

void CBasketTradeEntrustMng::applyFill(IBasketEntrustDetailItem* record, int64_t amountDelta, int64_t cancelled,
                                       double balanceDelta)
{
    CBasketTradeEntrustData* run = FindRun(record->GetTradeID());
    IBasketProcessDetailItem* row = run ? run->FindRowByProcessID(record->GetProcessID()) : nullptr;
    if (!row)
        return;
    CBasketProcessItem* runRecord = run->GetProcessItem();
    row->SetBusinessAmount(row->GetBusinessAmount() + amountDelta);
    row->SetBusinessBalance(row->GetBusinessBalance() + balanceDelta);
    if (record->GetEntrustStatus() != "9") {
        if (cancelled <= 0) {
            // Filled, partly or wholly: nothing of it is left to send.
            row->SetWaitEntrustAmount(0);
        } else {
            int64_t wait = row->GetNeedEntrustAmount() - row->GetBusinessAmount();
            if (run->EffectiveDirection(row) == 1) {
                const int64_t lots = wait / 100 * 100;
                if (lots != wait)
                    inform(formatted(kOddLotDropped, row->GetStockName().c_str()), runRecord->GetTradeUnit());
                wait = lots;
            }
            row->SetWaitEntrustAmount(wait > 0 ? wait : 0);
        }
    }
    int64_t sellable = row->GetEnableSellAmount();
    row->SetHoldAmount(m_holdings.HoldAmounts(row->GetStockCode().c_str(), row->GetExchangeType(),
                                              runRecord->GetTradeUnit().c_str(), &sellable));
    row->SetEnableSellAmount(sellable);
    const int64_t hang = cancelled > 0 ? 0 : row->GetNeedEntrustAmount() - row->GetWaitEntrustAmount() - row->GetBusinessAmount();
    row->SetHangAmount(hang > 0 ? hang : 0);
    run->NotifyRun(8, row);
    if (runRecord->GetValueProgress() < runRecord->GetEntrustCount() && row->GetWaitEntrustAmount() == 0 &&
        row->GetHangAmount() == 0) {
        runRecord->SetValueProgress(runRecord->GetValueProgress() + 1);
        if (runRecord->GetValueProgress() == runRecord->GetEntrustCount()) {
            runRecord->SetTradeEndTime(GetNowHms());
            if (m_store && m_store->IsOpen()) {
                m_store->Connection()->BeginTransaction();
                if (m_store->WriteRunResults(runRecord, run->GetDetailList(), run->GetEntrustList()))
                    m_store->CommitOrRollback();
                else
                    m_store->Connection()->Rollback();
            }
        }
        notify(24, run->GetTradeID(), runRecord);
    }
}

} // namespace trading
