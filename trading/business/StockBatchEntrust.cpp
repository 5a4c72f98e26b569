// The 1731 batch entrust of the stock logic: large rows split at the per-order limit, the rows
// sent in chunks of 250 as one packed text each, every answer row written back into its batch
// row, accepted orders added to the account's entrust list.
#include "business/BatchRequests.h"
#include "business/StockBusinessLogic.h"
#include "engine/TextRules.h"
#include "engine/TradeLog.h"
#include "engine/TradeTexts.h"
#include "trading/IAccount.h"
#include "trading/ITradeDataCore.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace trading {
namespace {

constexpr int kBatch1731Type = 20605;
constexpr int kBatchEntrustType = 20603;
constexpr int kBatchWithdrawType = 20604;
constexpr int kChunkRows = 250;
// The split works with this limit and the smaller first chunk below. A row of exactly 1000000
// stays whole; 1000001 becomes 1000000 and 1.
constexpr int64_t kOrderLimit = 1000000;
constexpr int64_t kFirstSplitChunk = 999900;

// The fields an entrust row takes from an accepted batch row, in this order.
constexpr const char* kEntrustRowFields[] = {
    "trade_unit",     "stock_account",  "entrust_no",      "entrust_date",   "report_time",
    "report_no",      "stock_code",     "stock_name",      "exchange_type",  "entrust_bs",
    "position_str",   "entrust_status", "entrust_amount",  "entrust_price",  "business_amount",
    "business_price", "entrust_prop",   "change_flag",     "init_date",      "direct_no",
    "direct_type",    "strategy_no",    "audit_status",    "enable_amount",  "audit_flag",
    "pt_entrust_prop"};

// A row's packed record, or "" with the reason when a field would shift the record's fields.
std::string recordOf(IStockBatchEntrustItem* row, std::string& refusal)
{
    const std::string texts[] = {row->GetExchangeType(), row->GetStockAccount(), row->GetStockCode(),
                                 row->GetEntrustProp(), row->GetEntrustType()};
    // The check runs before anything is joined, so one bad field refuses the whole row and no
    // half-built record reaches the packed text.
    for (const std::string& text : texts)
        if (!isPackableField(text)) {
            refusal = "委托行的字段含有分隔符“,”或“;”，未发送";
            // The empty text is the refusal signal DoBatchEntrust1731 tests for. A packed record
            // can't be mistaken for it, since it ends in ";".
            return std::string();
        }
    char numbers[96];
    // The small addition lifts a price whose binary value lies just under a rounding boundary, so
    // 10.5 prints as "10.5000" and 1.23455 as "1.2346".
    std::snprintf(numbers, sizeof numbers, "%d,%.4f,%lld", row->GetEntrustBs(),
                  row->GetEntrustPrice() + 0.00001,
                  static_cast<long long>(row->GetEntrustAmount()));
    // The order of the fields is the record's format. Exchange "1", account "A1", code "600000",
    // side 1, price 10.5, amount 200, property "0" and type "0" give
    // "1,A1,600000,1,10.5000,200,0,0;".
    return texts[0] + "," + texts[1] + "," + texts[2] + "," + numbers + "," + texts[3] + "," +
           texts[4] + ";";
}

// The list makes the new row but does not place it; the caller does that with InsertAt, which
// fixes its position behind the row it was split from.
IStockBatchEntrustItem* newSplitRow(IStockBatchEntrustList* rows, IStockBatchEntrustItem* from,
                                    int64_t amount)
{
    IStockBatchEntrustItem* made = rows->NewItem();
    made->SetExchangeType(from->GetExchangeType().c_str());
    made->SetStockAccount(from->GetStockAccount().c_str());
    made->SetStockCode(from->GetStockCode().c_str());
    made->SetStockName(from->GetStockName().c_str());
    // The price is carried over as text, so it does not pass through a double on the way.
    made->SetValue("entrust_price", from->GetValue("entrust_price").c_str());
    made->SetEntrustBs(from->GetEntrustBs());
    made->SetEntrustProp(from->GetEntrustProp().c_str());
    made->SetEntrustAmount(amount);
    return made;
}

} // namespace

// The rows are changed in place. A second call on an already split list finds no row above the
// limit and answers 1, which lets BatchEntrust1731 go on to send when it is called again.
int CStockBusinessLogic::SplitLargeRows(IStockBatchEntrustList* rows)
{
    int untouched = 1;
    // Going from the last row to the first keeps the insertions behind the rows still to be
    // visited, so their indexes stay valid and the new rows are not visited themselves.
    for (int index = rows->GetCount() - 1; index >= 0; --index) {
        IStockBatchEntrustItem* row = rows->GetItem(index);
        if (!row || !equalsIgnoreCase(row->GetEntrustProp(), "0") ||
            row->GetEntrustAmount() <= kOrderLimit)
            continue;
        untouched = 0;
        int64_t remaining = row->GetEntrustAmount() - kOrderLimit;
        row->SetEntrustAmount(kOrderLimit);
        int64_t chunk = kFirstSplitChunk;
        int offset = 1;
        // An amount of 3000000 leaves 2000000 after the first row is cut to the limit. The loop
        // inserts 999900, then 1000000, and the last 100 follows as its own row: four rows with
        // the same total, in order behind the original.
        while (remaining > chunk) {
            remaining -= chunk;
            rows->InsertAt(index + offset++, newSplitRow(rows, row, chunk));
            chunk = kOrderLimit;
        }
        if (remaining > 0)
            rows->InsertAt(index + offset, newSplitRow(rows, row, remaining));
    }
    return untouched;
}

int CStockBusinessLogic::BatchEntrust1731(IBaseParam* request)
{
    auto* batch = dynamic_cast<IReqStockBatchEntrust*>(request);
    IStockBatchEntrustList* rows = batch ? batch->GetList() : nullptr;
    if (!rows)
        return 0;
    // The split happens only when asked for, and the call stops with 2 only if a row was really
    // split and the change is to be notified. Without the notify flag the split rows are sent at
    // once.
    if (batch->GetSeperate() && SplitLargeRows(rows) == 0 && batch->GetChangeNotify())
        return 2; // the caller shows the split rows and calls again
    int accepted = 0;
    // The count is taken after the split, so inserted rows are sent too. 600 rows go out as
    // [0,250), [250,500) and [500,600); a failed chunk adds 0 and does not stop the next one.
    for (int start = 0; start < rows->GetCount(); start += kChunkRows) {
        int end = std::min(start + kChunkRows, rows->GetCount());
        accepted += DoBatchEntrust1731(rows, start, end, kBatch1731Type);
    }
    batch->SetSuccessNum(accepted);
    // Funds are refreshed once after all chunks, and only if at least one row was accepted.
    return fundsMoved(accepted > 0 ? 1 : 0);
}

int CStockBusinessLogic::DoBatchEntrust1731(IStockBatchEntrustList* rows, int first, int end, int type)
{
    // Only rows that can be packed go out; answer row l belongs to the l-th of them.
    std::vector<IStockBatchEntrustItem*> sent;
    std::string packed;
    for (int index = first; index < end; ++index) {
        IStockBatchEntrustItem* row = rows->GetItem(index);
        if (!row)
            continue;
        std::string refusal;
        std::string record = recordOf(row, refusal);
        if (record.empty()) {
            // A refused row is marked and left out while the rest of the chunk still goes, so
            // positions in sent can differ from positions in rows.
            row->SetErrorNo("-1");
            row->SetErrorInfo(refusal.c_str());
            continue;
        }
        packed += record;
        sent.push_back(row);
    }
    if (sent.empty())
        return 0;
    CReqBatchEntrust1731 request;
    request.SetBatchInfo(packed.c_str());
    if (!DoRequest(&request, type, 1, nullptr)) {
        MXLOG_INFO(tradeLogger(), "batch chunk of %zu rows failed: %s", sent.size(),
                   request.GetMessageText().c_str());
        return 0;
    }
    IDataList* answers = request.GetAnswerList();
    ITradeDataCore* core = account() ? account()->GetTradeDataCore() : nullptr;
    IStockEntrustList* entrusts = core ? core->GetStockEntrustList() : nullptr;
    int accepted = 0;
    // Both counts bound the loop. If fewer answers than sent rows come back, the remaining rows
    // keep the state they had.
    for (int line = 0; answers && line < answers->GetCount() && line < static_cast<int>(sent.size());
         ++line) {
        IDataItem* answer = answers->GetAt(line);
        IStockBatchEntrustItem* row = sent[line];
        if (!answer)
            continue;
        // Answers are paired by position, so the stock code is compared as a check. On a mismatch
        // nothing is written to the row and it isn't counted; only a log line tells of it.
        if (!equalsIgnoreCase(answer->GetValue("stock_code"), row->GetStockCode().c_str())) {
            std::string pattern = tradeTextOf(10043);
            char text[256];
            std::snprintf(text, sizeof text, pattern.c_str(), answer->GetValue("stock_code").c_str());
            TRADE_LOG_AS(40000, "CStockBusinessLogic::DoBatchEntrust1731", "%s", text);
            continue;
        }
        std::string number = answer->GetValue("entrust_no");
        // Text that doesn't start with a number reads as 0 and counts as not accepted.
        long long value = std::atoll(number.c_str());
        if (value > 0) {
            ++accepted;
            row->SetEntrustTime(answer->GetValue("report_time").c_str());
        }
        row->SetEntrustNo(number.c_str());
        // The counter's error number: the refusal's negative number, 0 for an accepted row.
        row->SetErrorNo(value > 0 ? "0" : number.c_str());
        row->SetErrorInfo(answer->GetValue("entrust_result").c_str());
        row->SetBatchNo(answer->GetValue("batch_no").c_str());
        // Without an entrust list the order is still counted and its row filled in; only the list
        // entry below is skipped.
        if (value <= 0 || !entrusts)
            continue;
        // One lock covers both the search and the Add, so no other holder of the lock can list the
        // same order in between, and an order already there is not added twice.
        entrusts->Lock();
        if (!entrusts->FindEntrust(number.c_str(), row->GetStockAccount().c_str())) {
            IStockEntrustItem* made = entrusts->NewItem();
            // The trade unit is filled from the row's stock account; the other keys are copied
            // under their own name.
            for (const char* key : kEntrustRowFields)
                made->SetValue(key, row->GetValue(std::string(key) == "trade_unit" ? "stock_account" : key).c_str());
            entrusts->Add(made);
        }
        entrusts->Unlock();
    }
    return accepted;
}

// Unlike BatchEntrust1731, this neither splits large rows nor answers 2; the rows go as they
// stand, in the same chunks but under the other type number.
int CStockBusinessLogic::SendBatchEntrust(IBaseParam* request)
{
    auto* batch = dynamic_cast<IReqStockBatchEntrust*>(request);
    IStockBatchEntrustList* rows = batch ? batch->GetList() : nullptr;
    if (!rows || rows->GetCount() == 0)
        return 0;
    int accepted = 0;
    for (int start = 0; start < rows->GetCount(); start += kChunkRows)
        accepted += DoBatchEntrust1731(rows, start, std::min(start + kChunkRows, rows->GetCount()), kBatchEntrustType);
    batch->SetSuccessNum(accepted);
    return fundsMoved(accepted > 0 ? 1 : 0);
}

// Only a batch withdrawal with rows gets through here, whereas BatchWithDraw also takes other
// requests that already carry their packed text.
int CStockBusinessLogic::SendBatchWithdraw(ICommQuery* request)
{
    auto* batch = dynamic_cast<IReqStockBatchWithDraw*>(request);
    if (!batch || !batch->GetList() || batch->GetList()->GetCount() == 0)
        return 0;
    return BatchWithDraw(request);
}

int CStockBusinessLogic::BatchWithDraw(ICommQuery* request)
{
    if (!request)
        return 0;
    if (auto* batch = dynamic_cast<IReqStockBatchWithDraw*>(request)) {
        IStockBatchWithDrawList* rows = batch->GetList();
        if (!rows || rows->GetCount() == 0)
            return 0; // nothing to withdraw: nothing is sent, whatever text was put there
        for (int index = 0; index < rows->GetCount(); ++index) {
            IDataItem* row = rows->GetAt(index);
            std::string piece = row ? row->GetValue("_inner_batch_info_") : std::string();
            size_t commas = std::count(piece.begin(), piece.end(), ',');
            // A piece must have its only ";" at the very end and three or six fields: "a,b,c;"
            // passes, "a,b;c;" does not. For an empty piece find and size() - 1 would both be
            // npos, so emptiness is tested separately. A null row counts as empty.
            bool sound = !piece.empty() && piece.find(';') == piece.size() - 1 &&
                         (commas == 2 || commas == 5);
            if (!sound) {
                // One unsound row stops the whole withdrawal, unlike the batch entrust, which
                // drops just that row.
                request->SetMessageText("撤单行的字段含有分隔符“,”或“;”，未发送");
                return 0;
            }
        }
        // Text already present is kept; the rows are packed only when there is none.
        if (request->GetValue("commbatchentrustinfo").empty())
            batch->PackRows();
    }
    if (request->GetValue("commbatchentrustinfo").empty())
        return 0;
    return fundsMoved(run(request, kBatchWithdrawType, 1));
}

} // namespace trading
