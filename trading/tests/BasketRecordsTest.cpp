// Basket records and lists: defaults, copies of every field, status tests, sorting, the id
// lookups and what an index out of range does.
#include "programmes/BasketRecords.h"

#include <gtest/gtest.h>

#include <memory>

namespace trading {
namespace {

// Checks the basket record classes and their lists with no database or counter involved. Records
// are plain fields with setters and a CopyTo, while the lists add sorting, lookups and removal and
// answer a bad index or a null with null or false. Lists made on the heap are given back with
// Release. The text test uses bytes above 0x7F together with quotes, so a change of encoding or an
// escaped quote would show up as a different string.
TEST(BasketRecordsTest, DefaultsAndTextsKeptByteForByte)
{
    CBasketDetailItem detail;
    EXPECT_EQ(detail.GetEntrustBS(), 1);
    EXPECT_EQ(detail.GetEntrustAmount(), 0);
    CBasketProcessDetailItem row;
    EXPECT_EQ(row.GetEntrustBS(), 0);
    EXPECT_STREQ(row.GetDealRate(), "");
    const char gbk[] = "\xC9\xCF\xBA\xA3\xBB\xFA\xB3\xA1'\";--"; // 上海机场 and quotes
    detail.SetStockName(gbk);
    EXPECT_EQ(detail.GetStockName(), gbk);
}

TEST(BasketRecordsTest, RunRowCopyCarriesEveryField)
{
    CBasketProcessDetailItem row;
    int counter = 1;
// The field list macro calls this once per field and picks the lambda by the field's kind, so the
// lambdas must carry exactly these names. The counter gives each field a different value, which
// exposes two fields swapped in the copy.
#define QV_FILL(kind, name) fill##kind(row, &IBasketProcessDetailItem::Set##name, counter++);
    auto fillInt = [](auto& record, void (IBasketProcessDetailItem::*set)(int), int value) { (record.*set)(value); };
    // Every value filled here is beyond 32 bits, so a copy that passes through an int would not
    // match.
    auto fillInt64 = [](auto& record, void (IBasketProcessDetailItem::*set)(int64_t), int value) { (record.*set)(value * 1000000000LL); };
    // The added 0.25 is exact in binary and would be lost if the value were cut to a whole number.
    auto fillDecimal = [](auto& record, void (IBasketProcessDetailItem::*set)(double), int value) { (record.*set)(value + 0.25); };
    auto fillText = [](auto& record, void (IBasketProcessDetailItem::*set)(const char*), int value) { (record.*set)(std::to_string(value).c_str()); };
    auto fillChars = fillText;
    QV_BASKET_RUN_ROW_FIELDS(QV_FILL)
#undef QV_FILL
    CBasketProcessDetailItem copy;
    row.CopyTo(&copy);
    int fields = 0;
#define QV_SAME(kind, name) EXPECT_EQ(std::string() + to##kind(row.Get##name()), to##kind(copy.Get##name())) << #name; ++fields;
    auto toInt = [](int64_t value) { return std::to_string(value); };
    auto toInt64 = toInt;
    auto toDecimal = [](double value) { return std::to_string(value); };
    auto toText = [](const std::string& value) { return value; };
    auto toChars = [](const char* value) { return std::string(value); };
    QV_BASKET_RUN_ROW_FIELDS(QV_SAME)
#undef QV_SAME
    EXPECT_EQ(fields, 26);
    EXPECT_EQ(copy.GetPieceAmount(), 9000000000LL);
    EXPECT_DOUBLE_EQ(copy.GetAbsRatio(), 10.25);
}

// Status 3 is neither finished nor cancellable, so one test is not the opposite of the other. An
// empty or unknown status counts as open and can be cancelled.
TEST(BasketRecordsTest, FinishedAndCancellableByStatus)
{
    struct Case {
        const char* status;
        bool finished;
        bool cancellable;
    };
    for (const Case& c : {Case{"5", true, false}, Case{"6", true, false}, Case{"8", true, false},
                          Case{"9", true, false}, Case{"3", false, false}, Case{"0", false, true},
                          Case{"2", false, true}, Case{"", false, true}, Case{"x", false, true}}) {
        CBasketEntrustDetailItem record;
        record.SetEntrustStatus(c.status);
        EXPECT_EQ(record.IsFinished(), c.finished) << c.status;
        EXPECT_EQ(record.IsCancellable(), c.cancellable) << c.status;
    }
}

// The list is freed through Release, not delete, so the pointer carries its own deleter. The
// lambda captures nothing and therefore converts to the plain function pointer in the return type.
std::unique_ptr<CBasketProcessDetailList, void (*)(CBasketProcessDetailList*)> rowsOf(
    std::initializer_list<std::tuple<const char*, int64_t, int64_t, const char*>> values)
{
    auto* list = new CBasketProcessDetailList();
    for (const auto& [code, hold, wait, rate] : values) {
        IBasketProcessDetailItem* row = list->NewItem();
        row->SetStockCode(code);
        row->SetHoldAmount(hold);
        row->SetWaitEntrustAmount(wait);
        row->SetRiseDownRate(rate);
        list->Add(row);
    }
    return {list, [](CBasketProcessDetailList* made) { made->Release(); }};
}

std::string codesOf(IBasketProcessDetailList* list)
{
    std::string codes;
    for (int index = 0; index < list->GetCount(); ++index)
        codes += list->GetAt(index)->GetStockCode() + " ";
    return codes;
}

TEST(BasketRecordsTest, SortIsStableByTheNamedFieldAndIgnoresUnknownKeys)
{
    // Second argument 1 sorts downwards and 0 upwards. The sorts build on each other: after B C A,
    // sorting the waiting amounts 5, 7, 5 upwards gives B A C, and downwards C B A. The equal rows
    // B and A keep their order both times.
    auto rows = rowsOf({{"A", 100, 5, "2.00%"}, {"B", 300, 5, "-1.50%"}, {"C", 200, 7, "0.10%"}});
    rows->Sort("HoldAmount", 1);
    EXPECT_EQ(codesOf(rows.get()), "B C A ");
    rows->Sort("Remark", 0);
    EXPECT_EQ(codesOf(rows.get()), "B C A ");
    rows->Sort("WaitEntrustAmount", 0);
    EXPECT_EQ(codesOf(rows.get()), "B A C ");
    rows->Sort("WaitEntrustAmount", 1);
    EXPECT_EQ(codesOf(rows.get()), "C B A ");
    rows->Sort("RiseDownRate", 0);
    EXPECT_EQ(codesOf(rows.get()), "B C A ");
}

TEST(BasketRecordsTest, ListLookupsCopiesAndIndexesOutOfRange)
{
    CBasketProcessList runs;
    for (int id : {4, 5, 6}) {
        IBasketProcessItem* run = runs.NewItem();
        run->SetTradeID(id);
        runs.Add(run);
    }
    int index = -1;
    EXPECT_FALSE(runs.DeleteById(9, &index));
    // When the id is missing the index is set to the number of entries, here 3. A caller must look
    // at the result before using it.
    EXPECT_EQ(index, 3);
    EXPECT_TRUE(runs.DeleteById(5, &index));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(runs.GetAt(2), nullptr);
    EXPECT_FALSE(runs.DeleteAt(-1));
    EXPECT_FALSE(runs.Add(nullptr));
    EXPECT_EQ(runs.GetCount(), 2);
    CBasketProcessList empty;
    EXPECT_FALSE(runs.AddAll(&empty));

    auto rows = rowsOf({{"600000", 1, 2, "1%"}, {"000001", 3, 4, "2%"}});
    rows->GetAt(1)->SetExchangeType(0x1201);
    // The same code may exist on two exchanges, so a row is found only when both code and exchange
    // type match.
    EXPECT_EQ(rows->Find("000001", 0x1201), rows->GetAt(1));
    EXPECT_EQ(rows->Find("000001", 0x1101), nullptr);
    EXPECT_FALSE(rows->RemoveAt(2));
    IBasketProcessDetailList* clone = rows->Clone();
    ASSERT_EQ(clone->GetCount(), 2);
    // The clone has row objects of its own, so releasing it leaves the original rows usable.
    EXPECT_NE(clone->GetAt(0), rows->GetAt(0));
    EXPECT_EQ(clone->GetAt(1)->GetHoldAmount(), 3);
    clone->Release();
    EXPECT_EQ(rows->GetAt(0)->GetStockCode(), "600000");

    CBasketList baskets;
    IBasketItem* basket = baskets.NewItem();
    basket->SetBasketName("Alpha");
    basket->SetBasketID(3);
    baskets.Add(basket);
    EXPECT_TRUE(baskets.NameExists("Alpha"));
    // Names are compared with regard to case.
    EXPECT_FALSE(baskets.NameExists("alpha"));
    EXPECT_EQ(baskets.FindById(3), basket);
}

} // namespace
} // namespace trading
