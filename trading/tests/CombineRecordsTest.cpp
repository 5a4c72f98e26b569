// Combination records and lists: the text form of the rows, the one-row-per-stock rule,
// sorting by column keys, copies, finds and what an index out of range does; the trade-process
// records: the row copy that keeps four fields of its target, numbers read from texts when
// sorting, entrust states and taking a process out of its list.
#include "programmes/CombineRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trading {
namespace {

ICombineDetailItem* row(ICombineDetailList& list, const char* stock, const char* exchange,
                        int64_t amount, int market = 0)
{
    ICombineDetailItem* item = list.NewItem();
    item->SetModelCode("M1");
    item->SetStockCode(stock);
    item->SetExchangeType(exchange);
    item->SetAmount(amount);
    item->SetMarket(market);
    return item;
}

std::vector<std::string> stocks(ICombineDetailList& list)
{
    std::vector<std::string> codes;
    for (int index = 0; index < list.GetCount(); ++index)
        codes.push_back(list.GetAt(index)->GetStockCode());
    return codes;
}

TEST(CombineRecordsTest, RowTextsJoinedWithoutSeparatorAndOneRowPerStock)
{
    CCombineDetailList rows;
    EXPECT_EQ(rows.GetText(), "");
    ASSERT_TRUE(rows.Add(row(rows, "600000", "1", 100)));
    ASSERT_TRUE(rows.Add(row(rows, "000001", "2", 200)));
    EXPECT_EQ(rows.GetText(), "M1,1,600000,100;M1,2,000001,200;");

    // The same stock code again is refused even on another exchange; the list is unchanged.
    ICombineDetailItem* again = row(rows, "600000", "2", 300);
    EXPECT_FALSE(rows.Add(again));
    delete again;
    EXPECT_FALSE(rows.Add(nullptr));
    EXPECT_EQ(rows.GetText(), "M1,1,600000,100;M1,2,000001,200;");

    // Quantities past 32 bits keep every digit.
    CCombineDetailList large;
    large.Add(row(large, "600036", "1", 5000000000LL));
    EXPECT_EQ(large.GetText(), "M1,1,600036,5000000000;");
}

TEST(CombineRecordsTest, SortKeysOfTheRowList)
{
    CCombineDetailList rows;
    rows.Add(row(rows, "600000", "1", 300, 0x1101));
    rows.Add(row(rows, "000001", "2", 100, 0x1201));
    rows.Add(row(rows, "300750", "2", 200, 0x1200));
    rows.GetAt(0)->SetRatio(2);
    rows.GetAt(1)->SetRatio(3);
    rows.GetAt(2)->SetRatio(1);

    struct Case {
        const char* key;
        int descending;
        std::vector<std::string> order;
    };
    const std::vector<std::string> asAdded{"600000", "000001", "300750"};
    for (const Case& c : std::vector<Case>{
             {"Amount", 0, {"000001", "300750", "600000"}},
             {"amount", 1, {"600000", "300750", "000001"}},
             {"StockCode", 0, {"000001", "300750", "600000"}},
             {"ExchangeType", 0, {"600000", "300750", "000001"}}, // by the quote market code
             {"Ratio", 1, {"000001", "600000", "300750"}},
             {"AMOUNT", 0, asAdded},            // keys are compared exactly
             {"WaitEntrustAmount", 0, asAdded}, // a key of another list kind
             {"", 1, asAdded},
         }) {
        CCombineDetailList* copy = static_cast<CCombineDetailList*>(rows.Clone());
        copy->Sort(c.key, c.descending);
        EXPECT_EQ(stocks(*copy), c.order) << c.key << " " << c.descending;
        copy->Release();
    }
    EXPECT_EQ(stocks(rows), asAdded); // sorting the clones left the source alone
}

TEST(CombineRecordsTest, CopiesAreDeepAndCopyIntoKeepsTheTargetsRule)
{
    CCombineDetailList rows;
    ICombineDetailItem* first = row(rows, "600000", "1", 100, 0x1101);
    first->SetCombineID(7);
    first->SetId(3);
    first->SetStockName("\xC6\xD6\xB7\xA2\xD2\xF8\xD0\xD0"); // 浦发银行
    first->SetEntrustAmount(100);
    first->SetEntrustBS(2);
    first->SetRatio(4);
    first->SetAbsRatio(0.25);
    rows.Add(first);
    rows.Add(row(rows, "000001", "2", 200));

    ICombineDetailList* clone = rows.Clone();
    ASSERT_EQ(clone->GetCount(), 2);
    ICombineDetailItem* copy = clone->GetAt(0);
    EXPECT_NE(copy, first);
    EXPECT_EQ(copy->GetText(), first->GetText());
    EXPECT_EQ(copy->GetCombineID(), 7);
    EXPECT_EQ(copy->GetId(), 3);
    EXPECT_EQ(copy->GetStockName(), first->GetStockName());
    EXPECT_EQ(copy->GetMarket(), 0x1101);
    EXPECT_EQ(copy->GetEntrustAmount(), 100);
    EXPECT_EQ(copy->GetEntrustBS(), 2);
    EXPECT_EQ(copy->GetRatio(), 4);
    EXPECT_DOUBLE_EQ(copy->GetAbsRatio(), 0.25);
    first->SetAmount(999); // the clone does not share records with its source
    EXPECT_EQ(copy->GetAmount(), 100);

    // Copy into a list answers the source's count; the target's one-row-per-stock rule holds,
    // so a stock it has already is not doubled.
    CCombineDetailList target;
    target.Add(row(target, "000001", "2", 5));
    EXPECT_EQ(rows.CopyTo(&target), 2);
    EXPECT_EQ(stocks(target), (std::vector<std::string>{"000001", "600000"}));
    EXPECT_EQ(target.GetAt(0)->GetAmount(), 5);
    EXPECT_EQ(rows.CopyTo(&rows), 2);
    EXPECT_EQ(rows.GetCount(), 2);
    clone->Release();
}

TEST(CombineRecordsTest, FindsAndIndexesOutOfRange)
{
    CCombineList combos;
    for (int id = 1; id <= 3; ++id) {
        ICombineItem* item = combos.NewItem();
        EXPECT_EQ(item->GetId(), 0);
        EXPECT_EQ(item->GetModelName(), "");
        item->SetId(id);
        item->SetModelCode(("C" + std::to_string(id)).c_str());
        item->SetModelName(id == 3 ? "Blue" : "blue"); // finds compare case-sensitively
        ASSERT_TRUE(combos.Add(item));
    }
    EXPECT_EQ(combos.FindByName("Blue")->GetId(), 3);
    EXPECT_EQ(combos.FindByName("blue")->GetId(), 1); // the first in list order
    EXPECT_EQ(combos.FindByCode("C2")->GetId(), 2);
    EXPECT_EQ(combos.FindById(4), nullptr);
    EXPECT_TRUE(combos.IdExists(3));
    EXPECT_FALSE(combos.CodeExists("c2"));
    EXPECT_FALSE(combos.NameExists(nullptr));

    for (int index : {-1, 3, 1 << 30}) {
        EXPECT_EQ(combos.GetAt(index), nullptr) << index;
        EXPECT_FALSE(combos.DeleteAt(index)) << index;
    }
    EXPECT_EQ(combos.GetCount(), 3);
    EXPECT_TRUE(combos.DeleteItem(combos.FindById(2)));
    EXPECT_FALSE(combos.DeleteItem(nullptr));
    EXPECT_EQ(combos.GetAt(1)->GetId(), 3);

    CCombineList empty;
    EXPECT_FALSE(combos.AddAll(&empty));
    EXPECT_FALSE(combos.AddAll(nullptr));

    CCombineDetailList rows;
    rows.Add(row(rows, "600000", "1", 100, 0x1101));
    rows.GetAt(0)->SetId(9);
    EXPECT_EQ(rows.Find("600000", 0x1101), rows.GetAt(0));
    EXPECT_EQ(rows.Find("600000", 0x1201), nullptr); // code and market both
    EXPECT_EQ(rows.FindById(9), rows.GetAt(0));
    ICombineDetailItem* kept = rows.GetAt(0);
    rows.RemoveAll(); // drops the pointer only
    EXPECT_EQ(rows.GetCount(), 0);
    EXPECT_EQ(kept->GetStockCode(), "600000");
    delete kept;
}

// Fills every field of a process row with a value of its own (1, 2, 3 ... in field order).
void fillRow(ICombineProcessDetailItem& row, int first)
{
    int counter = first;
    auto fillInt = [](auto& record, void (ICombineProcessDetailItem::*set)(int), int value) {
        (record.*set)(value);
    };
    auto fillInt64 = [](auto& record, void (ICombineProcessDetailItem::*set)(int64_t), int value) {
        (record.*set)(value * 1000000000LL);
    };
    auto fillDecimal = [](auto& record, void (ICombineProcessDetailItem::*set)(double), int value) {
        (record.*set)(value + 0.25);
    };
    auto fillText = [](auto& record, void (ICombineProcessDetailItem::*set)(const char*),
                       int value) { (record.*set)(std::to_string(value).c_str()); };
    auto fillChars = fillText;
#define QV_FILL(kind, name) fill##kind(row, &ICombineProcessDetailItem::Set##name, counter++);
    QV_COMBINE_RUN_ROW_FIELDS(QV_FILL, QV_FILL)
#undef QV_FILL
    row.SetExchangeType(std::to_string(counter).c_str());
}

std::string shown(int value)
{
    return std::to_string(value);
}
std::string shown(int64_t value)
{
    return std::to_string(value);
}
std::string shown(double value)
{
    return std::to_string(value);
}
std::string shown(const std::string& value)
{
    return value;
}
std::string shown(const char* value)
{
    return value;
}

TEST(CombineRecordsTest, ProcessRowCopyKeepsTheTargetsUnitQuantityShareAndExchange)
{
    CCombineProcessDetailItem source, target;
    fillRow(source, 1);
    fillRow(target, 100);
    source.CopyTo(&target);
    int copied = 0, kept = 0;
#define QV_SAME(kind, name)                                                                        \
    EXPECT_EQ(shown(target.Get##name()), shown(source.Get##name())) << #name;                      \
    ++copied;
#define QV_KEPT(kind, name)                                                                        \
    EXPECT_NE(shown(target.Get##name()), shown(source.Get##name())) << #name;                      \
    ++kept;
    QV_COMBINE_RUN_ROW_FIELDS(QV_SAME, QV_KEPT)
    QV_KEPT(Text, ExchangeType)
    EXPECT_EQ(copied, 24);
    EXPECT_EQ(kept, 4);

    // A clone's rows start empty, so those four are empty or 0 there.
    CCombineProcessDetailList rows;
    ICombineProcessDetailItem* made = rows.NewItem();
    fillRow(*made, 1);
    rows.Add(made);
    ICombineProcessDetailList* clone = rows.Clone();
    ICombineProcessDetailItem* copy = clone->GetAt(0);
    EXPECT_EQ(copy->GetTradeUnit(), "");
    EXPECT_EQ(copy->GetPieceAmount(), 0);
    EXPECT_EQ(copy->GetAbsRatio(), 0.0);
    EXPECT_EQ(copy->GetExchangeType(), "");
    EXPECT_STREQ(copy->GetFundRatio(), made->GetFundRatio());
    EXPECT_NE(copy->GetFundRatio(), made->GetFundRatio()); // its own characters
    clone->Release();
#undef QV_SAME
#undef QV_KEPT
}

TEST(CombineRecordsTest, ProcessRowsSortNumbersReadFromTheirTexts)
{
    CCombineProcessDetailList rows;
    const std::vector<std::pair<const char*, const char*>> texts{
        {"600000", "10.00%"}, {"000001", "-2.00%"}, {"300750", "9.50%"}, {"601318", "-11.00%"}};
    for (auto [stock, rate] : texts) {
        ICombineProcessDetailItem* row = rows.NewItem();
        row->SetStockCode(stock);
        row->SetRiseDownRate(rate);
        row->SetDealRate(rate);
        rows.Add(row);
    }
    auto order = [&] {
        std::vector<std::string> codes;
        for (int index = 0; index < rows.GetCount(); ++index)
            codes.push_back(rows.GetAt(index)->GetStockCode());
        return codes;
    };
    const std::vector<std::string> ascending{"601318", "000001", "300750", "600000"};
    rows.Sort("RiseDownRate", 0);
    EXPECT_EQ(order(), ascending); // text order would put 10.00% before 9.50%
    rows.Sort("DealRate", 7);
    EXPECT_EQ(order(), (std::vector<std::string>{"600000", "300750", "000001", "601318"}));
    rows.Sort("Amount", 0); // a key of the combination rows
    EXPECT_EQ(order(), (std::vector<std::string>{"600000", "300750", "000001", "601318"}));

    ICombineProcessDetailItem* taken = rows.TakeAt(1);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(rows.Find("300750", 0), nullptr);
    EXPECT_EQ(rows.TakeAt(3), nullptr);
    EXPECT_EQ(rows.GetCount(), 3);
    delete taken;
}

TEST(CombineRecordsTest, EntrustStates)
{
    struct Case {
        const char* status;
        bool finished, notWithdrawable;
    };
    for (const Case& c : std::vector<Case>{{"3", false, true},
                                           {"5", true, true},
                                           {"6", true, true},
                                           {"8", true, true},
                                           {"9", true, true},
                                           {"0", false, false},
                                           {"2", false, false},
                                           {"4", false, false},
                                           {"7", false, false},
                                           {"", false, false},
                                           {"x", false, false}}) {
        CCombineEntrustDetailItem entrust;
        entrust.SetEntrustStatus(c.status);
        EXPECT_EQ(entrust.IsFinished(), c.finished) << c.status;
        EXPECT_EQ(entrust.IsNotWithdrawable(), c.notWithdrawable) << c.status;
    }
}

TEST(CombineRecordsTest, ProcessListByTradeNumber)
{
    CCombineProcessList processes;
    const int trades[][3] = {
        {-1, 20261218, 93000}, {1201, 20261217, 143000}, {1202, 20261219, 100000}};
    for (const auto& trade : trades) {
        ICombineProcessItem* process = processes.NewItem();
        process->SetTradeID(trade[0]);
        process->SetTradeDate(trade[1]);
        process->SetTradeTime(trade[2]);
        processes.Add(process);
    }
    auto order = [&] {
        std::vector<int> ids;
        for (int index = 0; index < processes.GetCount(); ++index)
            ids.push_back(processes.GetAt(index)->GetTradeID());
        return ids;
    };
    processes.Sort("TradeTime", 0); // the time of day alone, whatever the date
    EXPECT_EQ(order(), (std::vector<int>{-1, 1202, 1201}));
    processes.Sort("TradeID", 1);
    EXPECT_EQ(order(), (std::vector<int>{1202, 1201, -1}));

    EXPECT_EQ(processes.IndexOf(-1), 2);
    EXPECT_EQ(processes.IndexOf(77), -1);
    int position = -5;
    EXPECT_FALSE(processes.DeleteById(77, &position));
    EXPECT_EQ(position, 3);
    EXPECT_TRUE(processes.DeleteById(1201, &position));
    EXPECT_EQ(position, 1);

    ICombineProcessItem* taken = processes.TakeById(1202);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(processes.TakeById(1202), nullptr);
    EXPECT_EQ(order(), (std::vector<int>{-1}));
    CCombineProcessItem copy;
    taken->SetCombiNo("K9");
    taken->CopyTo(&copy);
    EXPECT_EQ(copy.GetCombiNo(), "K9");
    EXPECT_EQ(copy.GetTradeDate(), 20261219);
    delete taken;
}

} // namespace
} // namespace trading
