// The arbitrage data model: field texts and defaults, typed lists and their clones, the
// portfolio's code list, the numbering of conditions and the two factories.
#include "programmes/ArbitrageRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

using namespace trading;

namespace {

// Releases a list made for the test.
struct Owned {
    // May be null, which the destructor skips. Because the release sits in a destructor, it also
    // happens when an ASSERT returns from the test early.
    IDataList* list;
    ~Owned()
    {
        if (list)
            list->Release();
    }
};

// Flattens a record into "name=value" texts in index order, so a single comparison checks the
// names, the values, their number and their order.
std::vector<std::string> entriesOf(IDataItem* row)
{
    std::vector<std::string> entries;
    for (int index = 0; index < row->GetCount(); ++index) {
        std::string name, value;
        row->GetAt(index, name, value);
        entries.push_back(name + "=" + value);
    }
    return entries;
}

TEST(ArbitrageRecordsTest, FieldsAreTextsWrittenOnceAndReadWithTheirDefaults)
{
    CTradeArbitrageData factory;
    IFutuHoldList* holds = factory.CreateFutuHoldList();
    Owned owned{holds};
    IFutuHoldItem* hold = holds->NewItem();
    holds->Add(hold);
    // An entry that is missing reads as the default of its type. The count of 0 after these three
    // reads shows that reading does not create the entry.
    EXPECT_EQ(hold->GetCode(), "");
    EXPECT_EQ(hold->GetTradeno(), 0);
    EXPECT_EQ(hold->GetStocknum(), 0.0);
    EXPECT_EQ(hold->GetCount(), 0) << "a new record holds no entries";

    // A number is stored as text with six decimals, so 2.25 becomes "2.250000". The second call
    // must replace the first entry, not add another of the same name.
    hold->SetStocknum(1.5);
    hold->SetStocknum(2.25);
    EXPECT_EQ(entriesOf(hold), std::vector<std::string>{"futuhold_stocknum=2.250000"})
        << "one entry, the second value";
    EXPECT_DOUBLE_EQ(hold->GetStocknum(), 2.25);
    // The fee setter takes text and the getter parses it, so "12.5" keeps its form and is not
    // padded to "12.500000".
    hold->SetTradefee("12.5");
    EXPECT_EQ(hold->GetValue("futuhold_tradefee"), "12.5") << "the fee is stored as given";
    EXPECT_DOUBLE_EQ(hold->GetTradefee(), 12.5);
    // Text without a leading number reads as 0.0, the same result as a missing fee.
    hold->SetTradefee("fee");
    EXPECT_EQ(hold->GetTradefee(), 0.0);
    // Parsing stops at the first character that is not a digit, so "12abc" reads as 12.
    hold->SetValue("futuhold_tradeno", "12abc");
    EXPECT_EQ(hold->GetTradeno(), 12);
    hold->SetStatus("平仓");
    EXPECT_EQ(hold->GetValue("futuhold_status"), "平仓")
        << "a field with a setter only reads by its key";

    IPortfolioList* portfolios = factory.CreatePortfolioList();
    Owned ownedPortfolios{portfolios};
    IPortfolioItem* portfolio = portfolios->NewItem();
    portfolios->Add(portfolio);
    // Written under a capitalised key on purpose: GetName has to find it, and SetName has to
    // overwrite this entry instead of adding a second one in its own spelling.
    portfolio->SetValue("Portfolio_Name", "一号");
    EXPECT_EQ(portfolio->GetName(), "一号") << "the key is found without regard to case";
    portfolio->SetName("二号");
    EXPECT_EQ(entriesOf(portfolio), std::vector<std::string>{"Portfolio_Name=二号"})
        << "the entry keeps its name";

    IPortfolioCodeList* codes = portfolio->GetCodeList();
    IPortfolioCodeItem* code = codes->NewItem();
    codes->Add(code);
    code->SetStatus(-1);
    EXPECT_EQ(code->GetValue("portfolio_status"), "-1");
    EXPECT_EQ(code->GetStatus(), -1);
    code->SetBuynewprice(3.0);
    code->SetSellnewprice(4.0);
    EXPECT_EQ(code->GetBuynewprice(), 3.0) << "the buy and the sell price are kept apart";
    EXPECT_EQ(code->GetSellnewprice(), 4.0);

    IPortfolioInfoList* progress = factory.CreatePortfolioInfoList();
    Owned ownedProgress{progress};
    IPortfolioInfoItem* info = progress->NewItem();
    progress->Add(info);
    info->SetPortfolioName("一号");
    EXPECT_EQ(info->GetValue("portfolio_name"), "一号");

    ITradeInfoList* trades = factory.CreateTradeInfoList();
    Owned ownedTrades{trades};
    ITradeInfoItem* trade = trades->NewItem();
    trades->Add(trade);
    trade->SetStatus(3);
    EXPECT_EQ(trade->GetValue("tradeinfo_status"), "3");
    // The fallback of -1 differs from the stored 3, so the result can only come from the entry.
    EXPECT_EQ(trade->GetInt("tradeinfo_status", -1), 3);
    trade->SetPortfolioName("一号");
    EXPECT_EQ(trade->GetPortfolioName(), "一号");
}

TEST(ArbitrageRecordsTest, ATypedListHandsOutOnlyItsOwnKindAndItsClonesArePlain)
{
    ITradeArbitrageData* factory = new CTradeArbitrageData();
    IPortfolioList* portfolios = factory->CreatePortfolioList();
    IBasisInfoList* bases = factory->CreateBasisInfoList();
    factory->Release(); // the lists live on
    Owned owned{portfolios}, ownedBases{bases};
    IPortfolioItem* portfolio = portfolios->NewItem();
    portfolio->SetName("一号");
    portfolio->SetNumber(7);
    // Both calls of GetCodeList yield the same list, so the record is added to the list that made
    // it. It also gives the clone below something to leave out.
    portfolio->GetCodeList()->Add(portfolio->GetCodeList()->NewItem());
    portfolios->Add(portfolio);
    portfolios->Add(bases->CreateItem()); // a record of another kind
    // The foreign record counts but is not handed out: position 1 lies within the count and still
    // gives null. A loop up to GetCount therefore has to check each result.
    EXPECT_EQ(portfolios->GetCount(), 2);
    EXPECT_EQ(portfolios->GetItem(0), portfolio);
    EXPECT_EQ(portfolios->GetItem(1), nullptr);
    EXPECT_EQ(portfolios->GetAt(1), nullptr);
    EXPECT_EQ(portfolios->GetItem(-1), nullptr);
    EXPECT_EQ(portfolios->GetItem(2), nullptr);

    IDataList* clone = portfolios->Clone();
    Owned ownedClone{clone};
    EXPECT_EQ(dynamic_cast<IPortfolioList*>(clone), nullptr) << "a plain list";
    ASSERT_EQ(clone->GetCount(), 2);
    // The plain clone hands out untyped records, so the cast is what shows that the copy kept its
    // own kind.
    auto* copy = dynamic_cast<IPortfolioItem*>(clone->GetAt(0));
    ASSERT_NE(copy, nullptr) << "of portfolio records";
    EXPECT_EQ(entriesOf(copy), entriesOf(portfolio));
    // Asked through GetExistingCodeList, because GetCodeList would create the missing list and
    // hide that the clone came without one.
    EXPECT_EQ(copy->GetExistingCodeList(), nullptr) << "without the code list";

    CSqlite3QueryData queries;
    IDataList* first = queries.CreateList();
    IDataList* second = queries.CreateList();
    Owned one{first}, two{second};
    EXPECT_NE(first->GetSerial(), second->GetSerial());
    EXPECT_EQ(first->GetCount(), 0);
}

TEST(ArbitrageRecordsTest, APortfolioMakesItsCodeListOnceAndRemovesTheFirstExactCode)
{
    CPortfolioItem portfolio;
    EXPECT_EQ(portfolio.GetExistingCodeList(), nullptr);
    portfolio.RemoveCode("600000"); // no list: nothing
    IPortfolioCodeList* codes = portfolio.GetCodeList();
    ASSERT_NE(codes, nullptr);
    EXPECT_EQ(portfolio.GetCodeList(), codes);
    EXPECT_EQ(portfolio.GetExistingCodeList(), codes);
    // Adds a row whose weight serves as its label, so that rows sharing a code can be told apart
    // after a removal. A null code leaves the code entry unset, which differs from storing an
    // empty one.
    auto add = [&](const char* code, int weight) {
        IPortfolioCodeItem* row = codes->NewItem();
        if (code)
            row->SetCode(code);
        row->SetWeight(weight);
        codes->Add(row);
    };
    add("600000", 1);
    add(nullptr, 2);
    add("600000", 3);
    add("sh600001", 4);
    // Lists the remaining labels in order, which shows both what was removed and that the rest
    // kept their places.
    auto weights = [&] {
        std::vector<int> all;
        for (int index = 0; index < codes->GetCount(); ++index)
            all.push_back(codes->GetItem(index)->GetWeight());
        return all;
    };
    portfolio.RemoveCode("SH600001");
    EXPECT_EQ(weights(), (std::vector<int>{1, 2, 3, 4})) << "letter case counts";
    // Rows 1 and 3 both carry "600000"; the search stops at row 1, so row 3 stays.
    portfolio.RemoveCode("600000");
    EXPECT_EQ(weights(), (std::vector<int>{2, 3, 4})) << "only the first of two";
    // Row 2 never got a code, so its code reads as "" and equals the text searched for.
    portfolio.RemoveCode("");
    EXPECT_EQ(weights(), (std::vector<int>{3, 4}))
        << "an empty text takes the record without a code";
}

TEST(ArbitrageRecordsTest, ConditionsAreNumberedOnceInTheProcessAndRemovedByNumber)
{
    CTradeArbitrageData factory;
    IStrategyList* strategies = factory.CreateStrategyList();
    Owned owned{strategies};
    IStrategyItem* strategy = strategies->NewItem();
    strategies->Add(strategy);
    IConditionList* conditions = strategy->GetConditionList();
    ASSERT_NE(conditions, nullptr);
    IConditionItem* first = conditions->NewItem();
    conditions->Add(first);
    EXPECT_GT(first->GetId(), 0);
    // The number is itself an entry of the record, so a new condition starts with one entry where
    // the other new records start with none.
    EXPECT_EQ(entriesOf(first),
              std::vector<std::string>{"condition_id=" + std::to_string(first->GetId())});
    EXPECT_EQ(first->GetQuotebasis(), 0.0);
    IConditionItem* second = conditions->NewItem();
    conditions->Add(second);
    // Holds only while nothing else in the process creates a condition between the two calls,
    // since the counter is shared by all lists.
    EXPECT_EQ(second->GetId(), first->GetId() + 1);
    // Read before the removal, so that the removed record is not touched afterwards.
    const int removed = second->GetId();
    strategy->RemoveCondition(removed);
    EXPECT_EQ(conditions->GetCount(), 1);
    IConditionItem* third = conditions->NewItem();
    conditions->Add(third);
    EXPECT_EQ(third->GetId(), removed + 1) << "a number is never given again";

    // Numbers of two threads never meet.
    std::vector<int> numbers(2000);
    std::thread other([&] {
        for (int index = 0; index < 1000; ++index) {
            CConditionItem row;
            numbers[index] = row.GetId();
        }
    });
    for (int index = 1000; index < 2000; ++index) {
        CConditionItem row;
        numbers[index] = row.GetId();
    }
    // Sorting must wait for the other thread's last write.
    other.join();
    // Sorting brings equal numbers together, so looking at neighbours finds any duplicate.
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(std::adjacent_find(numbers.begin(), numbers.end()), numbers.end());

    // Two conditions of one number: the first goes. A number rewritten empty reads as 0.
    third->SetValue("condition_id", std::to_string(first->GetId()).c_str());
    // Marks this record, since its number no longer tells it from the first one.
    third->SetEntrustnum(3);
    strategy->RemoveCondition(first->GetId());
    ASSERT_EQ(conditions->GetCount(), 1);
    EXPECT_EQ(conditions->GetItem(0)->GetEntrustnum(), 3);
    // The emptied number reads as 0, which is why RemoveCondition(0) finds this record.
    conditions->GetItem(0)->SetValue("condition_id", "");
    strategy->RemoveCondition(0);
    EXPECT_EQ(conditions->GetCount(), 0);

    IConditionItem* kept = conditions->NewItem();
    kept->SetName("开仓");
    conditions->Add(kept);
    IDataList* clone = conditions->Clone();
    Owned ownedClone{clone};
    auto* cloned = dynamic_cast<IConditionList*>(clone);
    ASSERT_NE(cloned, nullptr) << "a condition list again";
    IConditionItem* copy = cloned->GetItem(0);
    ASSERT_NE(copy, nullptr);
    EXPECT_GT(copy->GetId(), kept->GetId()) << "numbered afresh; the copied number stands behind";
    // The three entries are the clone's own number, the number copied from the original and the
    // name. A lookup by key stops at the first match, so GetId gives the new number.
    EXPECT_EQ(copy->GetCount(), 3);
    EXPECT_EQ(copy->GetValue("condition_name"), "开仓");

    IDataList* strategiesClone = strategies->Clone();
    Owned ownedStrategies{strategiesClone};
    auto* strategyCopy = dynamic_cast<IStrategyItem*>(strategiesClone->GetAt(0));
    ASSERT_NE(strategyCopy, nullptr);
    ASSERT_NE(strategyCopy->GetConditionList(), nullptr);
    // The source strategy still holds one condition here, so a count of 0 proves that conditions
    // are not carried over.
    EXPECT_EQ(strategyCopy->GetConditionList()->GetCount(), 0) << "a new, empty condition list";
}

TEST(ArbitrageRecordsTest, EveryTemplateHoldsItsOwnLineList)
{
    CTradeArbitrageData factory;
    ITemplateInfolist* templates = factory.CreateTemplateInfoList();
    Owned owned{templates};
    ITemplateInfoItem* one = templates->NewItem();
    ITemplateInfoItem* two = templates->NewItem();
    templates->Add(one);
    templates->Add(two);
    ASSERT_NE(one->GetTemplateList(), nullptr);
    EXPECT_EQ(one->GetTemplateList()->GetCount(), 0);
    // Distinct lists are what keep a line added to one template out of the other, as the last
    // check of this test confirms.
    EXPECT_NE(one->GetTemplateList(), two->GetTemplateList());
    ITemplateItem* line = one->GetTemplateList()->NewItem();
    line->SetFutucode("IF2612");
    line->SetSplitnum(5);
    one->GetTemplateList()->Add(line);
    EXPECT_EQ(one->GetTemplateList()->GetItem(0)->GetFutucode(), "IF2612");
    EXPECT_EQ(one->GetTemplateList()->GetItem(0)->GetSplitnum(), 5);
    EXPECT_EQ(two->GetTemplateList()->GetCount(), 0);
}

} // namespace
