// A calculator on the whole road: its own quote wrapper, the data centre's routers, the quote
// server client, a loopback socket and the quote server peer. A formula reading another
// period ("MACD.DIF#WEEK"), the reference index and the snapshot gets its data from the peer.
#include <gtest/gtest.h>

#include <thread>

#include "QuoteRoadFixture.h"
#include "QuoteWrapper.h"
#include "calc/CalcEnvironment.h"
#include "calc/CalcQuoteCache.h"
#include "language/CalcDataSource.h"
#include "service/FormulaCalc.h"
#include "service/FormulaCore.h"

using namespace formula;

namespace {

// Fixture that puts the calculators on top of the routers QuoteRoad sets up. The wrapper factory
// is set through a free function and not on a core, so it would outlast the test if TearDown did
// not clear it.
class CalcRoad : public quotetest::QuoteRoad {
protected:
    void SetUp() override
    {
        QuoteRoad::SetUp();
        // A fatal assertion in the base set-up returns from that function alone. Without this
        // check the factory would be built on routers the base may not have filled in.
        if (HasFatalFailure())
            return;
        QuoteRouters routers;
        routers.history = history;
        routers.realTime = realTime;
        // The lambda keeps its own copy of the routers, because the local one is gone by the time
        // the factory is called. Each call makes a new wrapper over the same routers.
        SetQuoteWrapperFactory([routers] { return std::make_shared<QuoteWrapper>(routers); });
    }
    void TearDown() override
    {
        // The reverse order of SetUp: the factory goes first, so no new wrapper is made over
        // routers the base is about to take down.
        SetQuoteWrapperFactory({});
        QuoteRoad::TearDown();
    }
};

FormulaDefinition definition(const char* name, const char* source,
                             std::vector<std::pair<std::string, double>> parameters = {})
{
    FormulaDefinition d;
    d.name = name;
    d.kind = 1;
    d.source = source;
    d.parameters = std::move(parameters);
    return d;
}

} // namespace

TEST_F(CalcRoad, AnotherPeriodAndTheIndexComeFromTheQuotePeer)
{
    CFormulaCore core;
    // ROAD refers to MACD by name, so both must be in the storage. The reference gives no
    // parameter values of its own, so the 12, 26 and 9 come from here.
    ASSERT_TRUE(core.GetStorage()->AddFormula(
        definition("MACD", "DIF:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG);DEA:EMA(DIF,MID)",
                   {{"SHORT", 12}, {"LONG", 26}, {"MID", 9}})));
    // The order of the outputs fixes the order of the records below: WD fills lines[0], IDX
    // lines[1] and PR lines[2].
    ASSERT_TRUE(core.GetStorage()->AddFormula(
        definition("ROAD", "WD:\"MACD.DIF#WEEK\";IDX:INDEXC;PR:DYNAINFO(7)")));
    IFormulaCalc* calc = core.CreateFormulaCalc(nullptr);
    common::CodeProperty code(quotetest::stock("600000"));
    calc->SetCodeNoLock(code, 16, 0);

    // The chart's first fetch: 300 day bars up to the day before the peer's trading day.
    common::KlineRequest request;
    request.code = code.codeId;
    request.maxCount = 300;
    // The date stands above nine digits for the time of day: 20240604 * 10^9 + 150000000 =
    // 20240604150000000.
    request.endTime = 20240604ULL * 1000000000ULL + 150000000ULL;
    ASSERT_TRUE(calc->PrepareData(request));
    const CCalcValueArray* closes = calc->GetKeyedData(KEY_CLOSE);
    ASSERT_NE(closes, nullptr);
    ASSERT_EQ(closes->size(), 300u);

    ASSERT_EQ(calc->AddFormula("ROAD", 1, {}), 1);
    // The first vector keeps the records alive, the second is the plain pointer list GetResult
    // takes. The records sit on the heap, so their addresses hold while the vectors grow.
    std::vector<std::unique_ptr<FormulaLine>> owned;
    std::vector<FormulaLine*> lines;
    for (int i = 0; i < 3; ++i) {
        owned.push_back(std::make_unique<FormulaLine>());
        owned.back()->Resize(300);
        lines.push_back(owned.back().get());
    }
    ASSERT_EQ(calc->GetResult("ROAD", 1, &lines), 1);
    int weekly = 0, indexed = 0;
    for (int j = 0; j < 300; ++j) {
        // The comparison adds 1 for a cell with a value and 0 for an empty one, so both sums count
        // filled bars out of 300.
        weekly += lines[0]->values[j].value != kChartEmptyValue;
        indexed += lines[1]->values[j].value != kChartEmptyValue;
    }
    EXPECT_GT(weekly, 200) << "the weekly DIF reached few day bars";
    EXPECT_GT(indexed, 290) << "the index bars did not align with the stock's";
    // The Shanghai composite trades around 3000 at the peer.
    EXPECT_GT(lines[1]->values[299].value, 1000.0);
    EXPECT_LT(lines[1]->values[299].value, 10000.0);
    EXPECT_GE(peer->receivedCount(2010), 3u) << "day, week and index requests";
    // The snapshot through the shared quote cache: the first answer of a new subscription
    // may hold only the code, which is no value (never a price of 0).
    EXPECT_TRUE(lines[2]->values[299].value == kChartEmptyValue ||
                lines[2]->values[299].value > 0.0);
    core.ReleaseFormulaCalc(calc);
}

TEST_F(CalcRoad, EightCalculatorsWorkInParallelOnTheSharedQuoteCache)
{
    CFormulaCore core;
    // The query derives its value from the code, so a value that reaches the wrong calculator
    // shows up: 600003 gives 1e6 * (600003 - 599999) = 4e6, which the calculator with s = 3
    // expects as 1e6 * (3 + 1).
    core.SetQuoteCache(std::make_shared<CCalcQuoteCache>(
        [](const common::CodeID& code, common::PtrFinanceData& data) {
            data = std::make_shared<common::FinanceData>();
            data->float_shares_A = 1e6 * (std::stoi(code.code) - 599999);
            return common::Result::ok();
        }));
    ASSERT_TRUE(core.GetStorage()->AddFormula(
        definition("MACD", "DIF:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG);DEA:EMA(DIF,MID)",
                   {{"SHORT", 12}, {"LONG", 26}, {"MID", 9}})));
    ASSERT_TRUE(core.GetStorage()->AddFormula(definition(
        "MIX", "WD:\"MACD.DIF#WEEK\";IDX:INDEXC;FIN:FINANCE(7);PR:DYNAINFO(7);M5:MA(C,5)")));
    // Sized before the threads start and not resized afterwards, so each thread can write its own
    // element without a lock. The main thread reads them after the joins.
    std::vector<std::string> failures(8);
    std::vector<std::thread> threads;
    for (int s = 0; s < 8; ++s) {
        threads.emplace_back([&core, &failures, s] {
            IFormulaCalc* calc = core.CreateFormulaCalc(nullptr);
            common::CodeProperty code(quotetest::stock(std::to_string(600000 + s).c_str()));
            calc->SetCodeNoLock(code, 16, 0);
            common::KlineRequest request;
            request.code = code.codeId;
            request.maxCount = 120;
            request.endTime = 20240604ULL * 1000000000ULL + 150000000ULL;
            std::string& failure = failures[static_cast<size_t>(s)];
            if (!calc->PrepareData(request) || calc->GetKeyedData(KEY_CLOSE)->size() != 120u)
                failure = "no day bars";
            calc->AddFormula("MIX", 1, {});
            // A failure ends the rounds, but the later checks of the same round still run and may
            // overwrite its text.
            for (int round = 0; round < 5 && failure.empty(); ++round) {
                std::vector<std::unique_ptr<FormulaLine>> owned;
                std::vector<FormulaLine*> lines;
                for (int i = 0; i < 5; ++i) {
                    owned.push_back(std::make_unique<FormulaLine>());
                    owned.back()->Resize(120);
                    lines.push_back(owned.back().get());
                }
                if (calc->GetResult("MIX", 1, &lines) != 1) {
                    failure = "no result";
                    // Leaves the rounds and not the thread function, because the calculator must
                    // still be released below.
                    break;
                }
                const double finance = lines[2]->values[119].value;
                if (finance != 1e6 * (s + 1))
                    failure = "finance " + std::to_string(finance);
                if (lines[1]->values[119].value == kChartEmptyValue)
                    failure = "no index value";
                int weekly = 0;
                for (int j = 0; j < 120; ++j)
                    weekly += lines[0]->values[j].value != kChartEmptyValue;
                if (weekly < 80) // the open week may have no weekly bar yet
                    failure = "weekly values on " + std::to_string(weekly) + " bars";
            }
            core.ReleaseFormulaCalc(calc);
        });
    }
    // The threads hold core and failures by reference, so they must all have ended before either
    // is read or destroyed.
    for (std::thread& thread : threads)
        thread.join();
    for (int s = 0; s < 8; ++s)
        EXPECT_EQ(failures[static_cast<size_t>(s)], "") << "calculator " << s;
}
