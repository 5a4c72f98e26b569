// Index, finance, snapshot and indicator-service data, read through the data source's market
// data interface from a small source of the test's own.
#include <map>

#include "FormulaFixture.h"

using namespace formula;
using namespace formula::test;

namespace {

class TestMarketData : public ICalcMarketData {
public:
    std::map<int, double> finance = {{40001, 1e8}, {40003, 5e7}, {50029, 111}, {50033, 222}};
    std::map<int, double> snapshot = {{0, 45},    {7, 10.5},  {19, 300}, {20, 10.4},
                                      {22, 1000}, {23, 2000}, {46, 300}, {51, 10.4}};
    std::map<uint16_t, CCalcValueArray> index;
    std::map<std::pair<int, int>, CCalcValueArray> service;
    int financeQueries = 0;

    double GetFinanceValue(int id) override
    {
        ++financeQueries;
        auto it = finance.find(id);
        return it == finance.end() ? kInvalidValue : it->second;
    }
    double GetDynaValue(int number) override
    {
        auto it = snapshot.find(number);
        return it == snapshot.end() ? kInvalidValue : it->second;
    }
    CCalcValueArray GetIndexSeries(uint16_t key) override
    {
        auto it = index.find(key);
        return it == index.end() ? CCalcValueArray{} : it->second;
    }
    CCalcValueArray GetServiceSeries(int kind, int key) override
    {
        auto it = service.find({kind, key});
        return it == service.end() ? CCalcValueArray{} : it->second;
    }
};

CCalcValueArray cells(std::vector<double> values)
{
    CCalcValueArray out;
    for (double v : values)
        out.emplace_back(v);
    return out;
}

class MarketDataTest : public ::testing::Test {
protected:
    MarketDataTest() : market(std::make_shared<TestMarketData>())
    {
        market->index[KEY_CLOSE] = cells({3000, 3010, 3020});
        market->index[KEY_INDEX_ADVANCING] = cells({20, 30, 40});
        market->index[KEY_INDEX_DECLINING] = cells({10, 15, 5});
        market->service[{SERVICE_PROFIT_RATIO, 0}] = cells({0.1, 0.2, 0.3});
        market->service[{SERVICE_CAPITAL_FLOW, 2}] = cells({7, 8, 9});
        market->service[{SERVICE_VALUATION, 1}] = cells({1, 1, 1});
        market->service[{SERVICE_VALUATION, 3}] = cells({3, 3, 3});
    }
    std::vector<double> line(const std::string& text, short period = 16, int rights = 0)
    {
        Evaluator evaluator(text, Bars::FromCloses({1, 2, 3}), period);
        EXPECT_TRUE(evaluator.Compiled()) << text;
        evaluator.Source().SetMarketData(market);
        evaluator.Source().SetRightsMode(rights);
        evaluator.Item().Calculate();
        return evaluator.Line("A");
    }
    std::shared_ptr<TestMarketData> market;
};

} // namespace

TEST_F(MarketDataTest, SnapshotValues)
{
    ExpectSeries(line("A:DYNAINFO(7)"), {10.5, 10.5, 10.5}, "latest price");
    for (const char* text : {"A:DYNAINFO(0)", "A:DYNAINFO(41)", "A:DYNAINFO(-1)", "A:DYNAINFO(30)"})
        ExpectSeries(line(text), {X, X, X}, text);
    ExpectSeries(line("A:BIDPRICE(1)"), line("A:DYNAINFO(20)"), "bid price 1");
    ExpectSeries(line("A:ASKVOL(1)"), {300, 300, 300}, "ask volume 1");
    ExpectSeries(line("A:BIDVOL(6)"), {X, X, X}, "no sixth level");
    ExpectSeries(line("A:FROMOPEN+BUYVOL+SELLVOL"), {3045, 3045, 3045}, "constants per bar");
}

TEST_F(MarketDataTest, FinanceFieldsReturnTheirFieldOrNothing)
{
    ExpectSeries(line("A:FINANCE(1)"), {1e8, 1e8, 1e8}, "total shares");
    // Main business profit and total profit are two fields, not one.
    ExpectSeries(line("A:FINANCE(21)"), {111, 111, 111}, "main business profit");
    ExpectSeries(line("A:FINANCE(28)"), {222, 222, 222}, "total profit");
    // A field the record does not hold is empty, never a silent 0.
    for (const char* text :
         {"A:FINANCE(9)", "A:FINANCE(14)", "A:FINANCE(0)", "A:FINANCE(37)", "A:FINANCE(-1)"})
        ExpectSeries(line(text), {X, X, X}, text);
    market->financeQueries = 0;
    line("A:FINANCE(7)");
    EXPECT_EQ(market->financeQueries, 1); // once per pass, not once per bar
    ExpectSeries(line("A:CAPITAL"), {5e5, 5e5, 5e5}, "tradable capital over the lot");
}

TEST_F(MarketDataTest, IndexSeries)
{
    ExpectSeries(line("A:INDEXC"), {3000, 3010, 3020}, "index close");
    ExpectSeries(line("A:INDEXADV"), {20, 30, 40}, "advancing issues");
    ExpectSeries(line("A:INDEXDEC"), {10, 15, 5}, "declining issues");
    ExpectSeries(line("A:INDEXADV-INDEXDEC"), {10, 15, 35}, "breadth");
    EXPECT_TRUE(line("A:INDEXO").empty() || IsInvalid(line("A:INDEXO")[0]));
    Evaluator ticks("A:INDEXC", Bars::FromCloses({1, 2}), 0);
    ticks.Source().SetMarketData(market);
    ticks.Item().Calculate();
    EXPECT_TRUE(ticks.Line("A").empty() || IsInvalid(ticks.Line("A")[0]));
}

TEST_F(MarketDataTest, IndicatorServiceSeries)
{
    ExpectSeries(line("A:HLBL"), {0.1, 0.2, 0.3}, "profit ratio");
    ExpectSeries(line("A:CAPAMO(1,0)"), {7, 8, 9}, "large-order buy amount");
    ExpectSeries(line("A:CAPAMO(4,0)"), {X, X, X}, "no such order size");
    ExpectSeries(line("A:VALUEMULTI(1)", 16, 0), {1, 1, 1}, "lower line, unadjusted");
    ExpectSeries(line("A:VALUEMULTI(1)", 16, 1), {3, 3, 3}, "lower line, adjusted");
    ExpectSeries(line("A:VALUEMULTI(1)", 16, 2), {X, X, X}, "no valuation for mode 2");
    market->service[{SERVICE_PROFIT_RATIO, 0}] = cells({0.1});
    EXPECT_TRUE(line("A:HLBL").empty());
}
