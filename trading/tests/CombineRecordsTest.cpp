// Combination records and lists: the text form of the rows, the one-row-per-stock rule,
// sorting by column keys, copies, finds and what an index out of range does.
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

} // namespace
} // namespace trading
