// A chart's calculator on the data centre's records: result lines equal to the engine's,
// appended and replaced bars, requests that find the calculator busy, notifications to the
// change window, bars of other periods and the reference index through the quote wrapper, and
// finance and snapshot values from the shared quote cache with calculators working in parallel.
#include <cstring>
#include <functional>
#include <thread>

#include "CalcFakes.h"
#include "FormulaFixture.h"
#include "calc/CalcEnvironment.h"
#include "calc/CalcQuoteCache.h"
#include "common/CodeProperty.h"
#include "datacenter/QuoteRecords.h"
#include "service/FormulaCalc.h"
#include "service/FormulaCore.h"
#include "language/Utilities.h"

using namespace formula;
using namespace formula::test;

namespace {

// Builds a formula marked as a system formula. The parameter values given here are the defaults a
// calculator uses when AddFormula gets an empty list.
FormulaDefinition definition(const char* name, const char* source,
                             std::vector<std::pair<std::string, double>> parameters = {})
{
    FormulaDefinition d;
    d.name = name;
    d.description = name;
    d.kind = 1;
    d.flags = FORMULA_FLAG_SYSTEM;
    d.source = source;
    d.parameters = std::move(parameters);
    return d;
}

// The storage and the engine evaluator both get this one text, so the expected and the actual
// lines cannot drift apart through an edit to one of them.
const char* kMacd = "DIF:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG);DEA:EMA(DIF,MID);MACD:(DIF-DEA)*2";
// RSV counts as a line although it is assigned with ":=". The tests therefore find K at index 1
// and D at index 2, and GetLineCount gives 4.
const char* kKdj = "RSV:=(CLOSE-LLV(LOW,N))/(HHV(HIGH,N)-LLV(LOW,N))*100;"
                   "K:SMA(RSV,M1,1);D:SMA(K,M2,1);J:3*K-2*D";

// Day bars from 2024-01-02 on, a deterministic walk; prices as the data centre sends them
// (times 1000), volumes in shares.
struct DayBars {
    std::vector<common::KlineBar> rows;

    // The generator is plain unsigned arithmetic modulo 2^32 from a fixed seed, so two objects
    // with the same count and seed hold the same bars. Tests rely on this when they build
    // DayBars(5) again just to read the expected prices.
    explicit DayBars(int count, uint32_t seed = 7)
    {
        double close = 10.0;
        for (int i = 0; i < count; ++i) {
            seed = seed * 1103515245u + 12345u;
            // The shift binds tighter than the mask, so this takes one byte, 0 to 255. A byte of 0
            // gives -127 / 1270 = -10 percent, 127 gives no move and 254 gives +10 percent.
            double step = (static_cast<int>(seed >> 16 & 0xFF) - 127) / 1270.0;
            double open = close;
            // The walk goes on from the unrounded close, and the floor of 1.0 keeps prices
            // positive: the lowest possible low is 1000 - 20 = 980.
            close = std::max(1.0, close * (1.0 + step));
            common::KlineBar bar;
            bar.time = dateOf(i) * 1000000000ULL;
            bar.open = std::round(open * 1000);
            bar.close = std::round(close * 1000);
            // High and low lie strictly outside the open and close, so each bar spans at least 50
            // units. That keeps the divisor HHV(HIGH,N)-LLV(LOW,N) in KDJ above zero even when
            // open equals close.
            bar.high = std::max(bar.open, bar.close) + 30;
            bar.low = std::min(bar.open, bar.close) - 20;
            // Volumes are whole multiples of 100, from 100000 to 202300, so the division by 100 in
            // Engine() loses nothing.
            bar.volume = 100 * (1000 + static_cast<int64_t>(seed >> 20 & 0x3FF));
            bar.amount = static_cast<double>(bar.volume) * close;
            rows.push_back(bar);
        }
    }
    // Consecutive calendar days are enough for the engine; weeks need real weekdays.
    static uint64_t dateOf(int i)
    {
        static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        int month = 0, day = 2 + i;
        // Takes whole months off the day count until the rest fits. For i = 30 the day is 32, one
        // step leaves 1 in month index 1, and the result is 20240201. For i = 60 it is 62 - 31 -
        // 29 = 2, which gives 20240302.
        while (day > kDays[month]) {
            day -= kDays[month];
            month = (month + 1) % 12;
        }
        return 20240000ULL + (month + 1) * 100ULL + static_cast<uint64_t>(day);
    }
    // The same bars as the engine's keyed series.
    Bars Engine() const
    {
        // The divisors here must match priceScale and lotSize in stock(). The calculator scales
        // the raw records by the security's properties, and with other numbers the two sides would
        // compare different prices or volumes.
        Bars bars;
        for (const common::KlineBar& bar : rows) {
            bars.open.push_back(bar.open / 1000);
            bars.high.push_back(bar.high / 1000);
            bars.low.push_back(bar.low / 1000);
            bars.close.push_back(bar.close / 1000);
            bars.volume.push_back(static_cast<double>(bar.volume / 100));
            bars.amount.push_back(bar.amount);
            // The integer division drops the nine time digits and leaves the plain date, 20240102
            // for the first bar.
            bars.date.push_back(static_cast<double>(bar.time / 1000000000ULL));
            bars.time.push_back(0);
        }
        return bars;
    }
};

common::CodeProperty stock(const char* code = "600000", int market = common::MARKET_SH)
{
    common::CodeProperty property(common::CodeID(common::KIND_STOCK, market, code));
    // A raw price of 10123 reads as 10.123 and a raw volume of 100000 as 1000 lots, the same
    // scaling Engine() does by hand.
    property.priceScale = 1000;
    property.lotSize = 100;
    return property;
}

// Result lines as a chart prepares them: one value cell per bar.
struct Lines {
    // The records live on the heap and the second vector points at them. Moving a Lines object, as
    // kept.push_back and std::swap do, leaves those pointers valid. It cannot be copied, because
    // unique_ptr cannot.
    std::vector<std::unique_ptr<FormulaLine>> owned;
    std::vector<FormulaLine*> pointers;
    Lines(int count, int cells)
    {
        for (int i = 0; i < count; ++i) {
            owned.push_back(std::make_unique<FormulaLine>());
            owned.back()->Resize(cells);
            pointers.push_back(owned.back().get());
        }
    }
    std::vector<double> Values(int line) const
    {
        std::vector<double> out;
        for (int j = 0; j < owned[static_cast<size_t>(line)]->count; ++j) {
            double v = owned[static_cast<size_t>(line)]->values[j].value;
            // The chart marks a missing value with its own constant, the engine with another.
            // Mapping one to the other lets a result line be compared directly with an engine line
            // or tested with IsInvalid.
            out.push_back(v == kChartEmptyValue ? kInvalidValue : v);
        }
        return out;
    }
};

// Fixture with a fresh service per test, holding MA, MACD and KDJ. The line colour source, the
// wrapper factory and the user-interface thread are set through free functions, so TearDown resets
// them for the next test.
class CalculatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The colour encodes the number it was asked for, so a test can read from a pen which
        // number its line took: 0x100 for the first, 0x200 for the second.
        SetLineColourSource([](int n, COLORREF& colour) {
            colour = static_cast<COLORREF>(0x100 * n);
            return true;
        });
        CFormulaStorage* storage = core.GetStorage();
        ASSERT_TRUE(storage->AddFormula(definition("MA", "MA1:MA(C,N1);MA2:MA(C,N2)",
                                                   {{"N1", 5}, {"N2", 10}})));
        ASSERT_TRUE(storage->AddFormula(
            definition("MACD", kMacd, {{"SHORT", 12}, {"LONG", 26}, {"MID", 9}})));
        ASSERT_TRUE(
            storage->AddFormula(definition("KDJ", kKdj, {{"N", 9}, {"M1", 3}, {"M2", 3}})));
        // Each notification is stored as "code:name", for example "3:MA". The lock covers
        // notifications sent from other threads, since calculators also work outside the test's
        // thread.
        core.SetChangeWindow([this](int code, void* data) {
            auto* record = static_cast<IndexNotifyRecord*>(data);
            std::lock_guard<std::mutex> lock(sentLock);
            sent.push_back(std::to_string(code) + ":" + record->name);
            return 1;
        });
    }
    void TearDown() override
    {
        SetLineColourSource({});
        SetQuoteWrapperFactory({});
        // A default thread id belongs to no running thread, so no later test runs as the
        // user-interface thread by accident.
        SetUiThread(std::thread::id());
    }
    // Returns a plain pointer while the fixture keeps the ownership, so a test must not release
    // the calculator itself. The vector has no lock: call this from the test's own thread, as the
    // parallel test does before it starts each worker.
    IFormulaCalc* chart(IIndexNotify* listener = nullptr)
    {
        IFormulaCalc* calc = core.CreateFormulaCalc(listener);
        calculators.emplace_back(calc, [this](IFormulaCalc* c) { core.ReleaseFormulaCalc(c); });
        return calc;
    }
    // The lines of one formula after SetCode with the bars.
    static Lines result(IFormulaCalc* calc, const char* name, int outputs, int bars)
    {
        Lines lines(outputs, bars);
        // EXPECT and not ASSERT, because a gtest fatal assertion needs a function that returns
        // void. After a failure the caller gets the lines as they are and goes on to compare them.
        EXPECT_EQ(calc->GetResult(name, 1, &lines.pointers), 1) << name;
        return lines;
    }
    static std::vector<double> engine(const char* text, const Bars& bars,
                                      std::vector<std::pair<std::string, double>> parameters,
                                      const char* line)
    {
        // The 16 is the same number the tests pass to SetCode, so the engine and the calculator
        // work under the same period.
        Evaluator evaluator(text, bars, 16, std::move(parameters));
        EXPECT_TRUE(evaluator.Compiled()) << text;
        return evaluator.Line(line);
    }

    CFormulaCore core;
    std::mutex sentLock;
    std::vector<std::string> sent;
    // Declared last on purpose: members are destroyed in reverse order, so the calculators are
    // released while core is still there for the deleter, and while the list and lock used by the
    // change window still exist.
    std::vector<std::unique_ptr<IFormulaCalc, std::function<void(IFormulaCalc*)>>> calculators;
};

} // namespace

TEST_F(CalculatorTest, ATestChartReadsTheEnginesLines)
{
    DayBars bars(120);
    IFormulaCalc* calc = chart();
    calc->SetCode(stock(), 16, bars.rows, 0);
    ASSERT_EQ(calc->AddFormula("MA", 1, {}), 1);
    ASSERT_EQ(calc->AddFormula("MACD", 1, {}), 1);
    ASSERT_EQ(calc->AddFormula("KDJ", 1, {}), 1);

    const Bars same = bars.Engine();
    Lines ma = result(calc, "MA", 2, 120);
    // The engine gets the periods written into the text, while the chart's formula takes 5 and 10
    // from its parameters N1 and N2. Equal lines also show that the defaults reached the formula.
    ExpectSeries(ma.Values(0), engine("MA1:MA(C,5)", same, {}, "MA1"), "MA1", 0);
    ExpectSeries(ma.Values(1), engine("MA2:MA(C,10)", same, {}, "MA2"), "MA2", 0);
    EXPECT_STREQ(ma.owned[0]->name, "MA1");
    // Default-coloured lines take the configured colours in order.
    EXPECT_EQ(ma.owned[0]->pen.colour, 0x100);
    EXPECT_EQ(ma.owned[1]->pen.colour, 0x200);

    Lines macd = result(calc, "MACD", 3, 120);
    const auto macdParameters = std::vector<std::pair<std::string, double>>{
        {"SHORT", 12}, {"LONG", 26}, {"MID", 9}};
    const char* macdNames[] = {"DIF", "DEA", "MACD"};
    for (int i = 0; i < 3; ++i)
        ExpectSeries(macd.Values(i), engine(kMacd, same, macdParameters, macdNames[i]),
                     macdNames[i], 0);

    // Three records for four outputs: the first three are filled.
    Lines kdj = result(calc, "KDJ", 3, 120);
    const auto kdjParameters =
        std::vector<std::pair<std::string, double>>{{"N", 9}, {"M1", 3}, {"M2", 3}};
    ExpectSeries(kdj.Values(1), engine(kKdj, same, kdjParameters, "K"), "K", 0);
    ExpectSeries(kdj.Values(2), engine(kKdj, same, kdjParameters, "D"), "D", 0);
    EXPECT_STREQ(kdj.owned[1]->name, "K");
    // Counts the formula's lines and not the records handed over, so it is 4 although only three
    // were filled above.
    EXPECT_EQ(calc->GetLineCount("KDJ", 1), 4);
    // The title lists the values in the order the parameters were declared, with two decimals
    // each.
    EXPECT_EQ(calc->GetTitle("MACD", 1), "MACD(12.00,26.00,9.00)");
}

TEST_F(CalculatorTest, OnlyTheServicesOwnCalculatorsAreReleased)
{
    // A chart may hold a calculator of its own (tests, a stand-in): releasing it through the
    // service must not free it, and a calculator is freed only once.
    IFormulaCalc* calc = core.CreateFormulaCalc(nullptr);
    ASSERT_NE(calc, nullptr);
    IFormulaCalc* other = core.CreateFormulaCalc(nullptr);
    ASSERT_NE(other, nullptr);
    core.ReleaseFormulaCalc(other);
    core.ReleaseFormulaCalc(other); // already gone: ignored
    // The address belongs to a vector and not to a calculator. The service has to compare it with
    // the calculators it knows before it touches anything behind it.
    core.ReleaseFormulaCalc(reinterpret_cast<IFormulaCalc*>(&calculators)); // never one of ours
    EXPECT_EQ(calc->AddFormula("MA", 1, {}), 1); // the first is untouched
    core.ReleaseFormulaCalc(calc);
}

TEST_F(CalculatorTest, AnAppendedOrReplacedBarEqualsAFullPass)
{
    DayBars bars(80);
    IFormulaCalc* live = chart();
    // The live chart starts with 79 of the 80 bars, so the first full list it gets later is an
    // append for a calculator that already has results.
    live->SetCode(stock(), 16, std::vector<common::KlineBar>(bars.rows.begin(), bars.rows.end() - 1),
                  0);
    for (const char* name : {"MA", "MACD", "KDJ"})
        live->AddFormula(name, 1, {});
    // Reads each formula once before the bars change, so that later passes have earlier results to
    // build on. Four records fit KDJ; MA and MACD have fewer lines and leave the rest unfilled.
    for (const char* name : {"MA", "MACD", "KDJ"})
        result(live, name, 4, 80);

    // Hands the same bars to the long-lived chart and to a new one and compares all four records.
    // The new chart has no earlier pass, so its lines must come from a full calculation.
    auto expectFullPass = [&](const std::vector<common::KlineBar>& rows, const char* what) {
        live->SetCode(stock(), 16, rows, 0);
        IFormulaCalc* fresh = chart();
        fresh->SetCode(stock(), 16, rows, 0);
        for (const char* name : {"MA", "MACD", "KDJ"}) {
            fresh->AddFormula(name, 1, {});
            Lines a = result(live, name, 4, 80), b = result(fresh, name, 4, 80);
            for (int i = 0; i < 4; ++i)
                ExpectSeries(a.Values(i), b.Values(i), std::string(what) + " " + name, 0);
        }
    };
    expectFullPass(bars.rows, "appended bar");
    std::vector<common::KlineBar> replaced = bars.rows;
    // Adds 0.25 to the last close, and the high rises by the same amount so that it stays above
    // the close. The bar count is unchanged, so this is a replacement and not an append.
    replaced.back().close += 250;
    replaced.back().high += 250;
    expectFullPass(replaced, "replaced bar");
}

TEST_F(CalculatorTest, KeptLinesAfterEachChangeEqualFreshOnes)
{
    // A chart that keeps its result lines gets only the changed cells written; after every
    // kind of change the kept lines must read as lines filled from nothing.
    ASSERT_TRUE(core.GetStorage()->AddFormula(definition("TEXTS", "A:DRAWTEXT(C>O,L,'T');B:C")));
    DayBars bars(90);
    // The last ten bars are held back for the step that appends them.
    std::vector<common::KlineBar> rows(bars.rows.begin(), bars.rows.end() - 10);
    IFormulaCalc* live = chart();
    live->SetCode(stock(), 16, rows, 0);
    const char* names[] = {"MA", "MACD", "KDJ", "TEXTS"};
    // One parameter list per entry in names, empty for the defaults. The step that changes MA
    // stores its values here too, so the fresh chart in expectFresh is set up with the same
    // parameters.
    std::vector<std::vector<double>> values(std::size(names));
    std::vector<Lines> kept;
    for (const char* name : names) {
        live->AddFormula(name, 1, {});
        kept.push_back(result(live, name, 4, static_cast<int>(rows.size())));
    }
    // Refills the kept records from the live chart and compares them with new records from a new
    // chart. A failed ASSERT leaves this lambda and not the test, so the remaining steps still
    // run.
    auto expectFresh = [&](const std::string& what) {
        IFormulaCalc* fresh = chart();
        fresh->SetCode(stock(), 16, rows, 0);
        for (size_t k = 0; k < std::size(names); ++k) {
            fresh->AddFormula(names[k], 1, values[k]);
            ASSERT_EQ(live->GetResult(names[k], 1, &kept[k].pointers), 1);
            Lines b = result(fresh, names[k], 4, static_cast<int>(rows.size()));
            for (int i = 0; i < 4; ++i)
                ExpectSeries(kept[k].Values(i), b.Values(i), what + " " + names[k], 0);
        }
    };
    // Moves the forming bar's close by a number of cents and widens high and low to hold it. They
    // do not shrink again: after form(3) and form(-3) the close is back, but the high may still be
    // raised.
    auto form = [&](int ticks) {
        rows.back().close += 10 * ticks;
        rows.back().high = std::max(rows.back().high, rows.back().close);
        rows.back().low = std::min(rows.back().low, rows.back().close);
    };
    // The steps build on each other. Each one changes the rows the step before left behind, so
    // their order is part of the test.
    const struct {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"nothing changed", [] {}},
        {"forming bar pushed", [&] { form(3); live->PushBars(stock(), 16, rows, 0, 0); }},
        {"forming bar back", [&] { form(-3); live->PushBars(stock(), 16, rows, 0, 0); }},
        // A pass the chart did not read: the lines hold the pass before it.
        {"pass between reads", [&] {
             // Two passes separate the kept lines from the next read. A refill that trusts only
             // the latest pass's changes could miss cells, so the changes must be judged from the
             // pass the lines really hold.
             form(5);
             live->PushBars(stock(), 16, rows, 0, 0);
             for (const char* name : names)
                 live->Recalc(name, 1);
         }},
        {"history changed", [&] { rows[3].close += 400; live->SetCode(stock(), 16, rows, 0); }},
        // The same bars, other parameters: every cell may differ.
        {"parameters changed", [&] {
             // Index 0 is MA in names. Both the live chart and, through this list, the fresh one
             // now work with 7 and 12 in place of 5 and 10.
             values[0] = {7, 12};
             live->AddFormula("MA", 1, values[0]);
         }},
        // More pushes between two reads than the data source remembers.
        {"twenty pushes between reads", [&] {
             for (int i = 0; i < 20; ++i) {
                 // Even rounds add 2 ticks and odd rounds take 1 away, so the twenty pushes differ
                 // from one another and end 10 ticks higher.
                 form(i % 2 ? -1 : 2);
                 live->PushBars(stock(), 16, rows, 0, 0);
             }
         }},
        {"history changed, then a push", [&] {
             // No read happens between the history change and the push. The push alone touches
             // just the last bar, so a refill that looked at nothing else would leave old values
             // from bar 5 on.
             rows[5].close -= 300;
             live->SetCode(stock(), 16, rows, 0);
             form(1);
             live->PushBars(stock(), 16, rows, 0, 0);
         }},
        // The owner wrote a cell of its own and says so.
        {"owner wrote cells", [&] {
             for (Lines& lines : kept) {
                 lines.owned[0]->values[7].value = 1.5;
                 // A filledPass of 0 says the record holds no known pass, so the next GetResult
                 // has to write all cells. Otherwise the 1.5 in cell 7 could stay, since that cell
                 // did not change between passes.
                 lines.owned[0]->filledPass = 0;
             }
         }},
        {"bars appended, lines resized", [&] {
             rows.insert(rows.end(), bars.rows.end() - 10, bars.rows.end());
             // The last argument is the number of new bars at the end: 10 here, and 0 in the
             // pushes that just replace the forming bar.
             live->PushBars(stock(), 16, rows, 0, 10);
             for (Lines& lines : kept)
                 for (auto& line : lines.owned)
                     line->Resize(static_cast<int>(rows.size()));
         }},
    };
    for (const auto& step : steps) {
        step.change();
        expectFresh(step.what);
    }
}

TEST_F(CalculatorTest, APassKnowsTheCellsAPushLeftAsTheyWere)
{
    // A formula that reads no later bar keeps, after a push, the bits of every cell before the
    // first pushed bar, and its lines say so; the chart then compares only the cells after
    // them. Any other formula says nothing. Holes (a division by zero) are among the cells.
    const struct {
        const char* name;
        const char* text;
        int outputs;
        // Holds for the formula as a whole and not for a single line: COUNTED starts with a plain
        // MA(C,3), yet both its lines are expected to report 0. SHIFTEDBYLINE shifts by O-O, which
        // is zero on each bar, but the shift is a series and not a fixed number, so it reports 0
        // as well.
        bool known;
    } cases[] = {
        {"AVERAGES", "A:MA(C,5)+EMA(H,7)-SMA(L,6,2);B:REF(A,2)*HHV(V,4)/LLV(AMOUNT,3)", 2, true},
        {"POINTWISE", "A:MAX(O,C)-MIN(O,C);B:ABS(A-0.01)>0.02 AND C>=O,COLORRED;"
                      "D:MA(1/(C-O),3),LINESTICK",
         3, true},
        {"LASTVALUE", "A:CONST(C)", 1, false},
        {"LOOKSAHEAD", "A:BACKSET(C>O,2)", 1, false},
        {"COUNTED", "A:MA(C,3);B:COUNT(C>O,5)", 2, false},
        {"FORWARD", "A:REF(C,-1)", 1, false},
        {"SHIFTEDBYLINE", "A:REF(C,O-O)", 1, false},
    };
    for (const auto& c : cases)
        ASSERT_TRUE(core.GetStorage()->AddFormula(definition(c.name, c.text))) << c.name;
    DayBars bars(120);
    std::vector<common::KlineBar> rows(bars.rows.begin(), bars.rows.end() - 1);
    // The concrete class is needed for FindItem, which leads to the outputs and their two series.
    auto* live = static_cast<CFormulaCalc*>(chart());
    live->SetCode(stock(), 16, rows, 0);
    for (const auto& c : cases) {
        live->AddFormula(c.name, 1, {});
        result(live, c.name, c.outputs, static_cast<int>(rows.size()));
    }
    // The second argument is the number of cells before the first pushed bar. Known formulas must
    // report exactly that many unchanged cells and the others 0; then the reported cells are
    // checked against the pass before.
    auto expectKnown = [&](const char* what, int first) {
        for (const auto& c : cases) {
            CFormulaCalcItem* item = live->FindItem(c.name, 1);
            ASSERT_NE(item, nullptr) << c.name;
            // Reading the result comes first, so the output looked at below belongs to the pass
            // with the pushed bars.
            result(live, c.name, c.outputs, static_cast<int>(rows.size()));
            for (int i = 0; i < c.outputs; ++i) {
                const CFormulaOutputEntry* output = item->GetOutput(i);
                ASSERT_NE(output, nullptr);
                const int unchanged = output->UnchangedCells();
                EXPECT_EQ(unchanged, c.known ? first : 0) << what << " " << c.name << " " << i;
                const CCalcDataInfo* now = output->GetSeries();
                // The spare series still holds the values of the pass before, which makes the
                // comparison possible without a copy of its own.
                const CCalcDataInfo* before = output->GetSpare();
                ASSERT_TRUE(now && before) << c.name;
                // After an append the older series is one cell shorter, so the reported count has
                // to fit both before the loop reads either.
                ASSERT_LE(unchanged, std::min(now->GetSize(), before->GetSize()));
                for (int j = 0; j < unchanged; ++j) {
                    const double a = now->ValueAt(j), b = before->ValueAt(j);
                    // Compares bits and not numbers: with == a NaN would differ from itself, and
                    // -0.0 would pass as equal to 0.0.
                    ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0)
                        << what << " " << c.name << " line " << i << " bar " << j;
                }
            }
        }
    };
    rows.back().close += 70;
    rows.back().high = std::max(rows.back().high, rows.back().close);
    live->PushBars(stock(), 16, rows, 0, 0);
    // There are 119 bars and just the last one changed, so 118 cells are expected to be unchanged.
    expectKnown("forming bar pushed", static_cast<int>(rows.size()) - 1);
    rows.push_back(bars.rows.back());
    live->PushBars(stock(), 16, rows, 0, 1);
    // There are 120 bars now, yet 118 cells are expected and not 119: the bar that was last before
    // the append counts as pushed as well.
    expectKnown("bar appended", static_cast<int>(rows.size()) - 2);
    live->SetCode(stock(), 16, rows, 0);
    // SetCode with equal bars is treated like a push of the last bar: 119 of 120 cells are
    // reported as unchanged.
    expectKnown("the same bars handed again", static_cast<int>(rows.size()) - 1);
}

TEST_F(CalculatorTest, AddingAndRemovingFormulasNotifyTheChangeWindow)
{
    // A local object the calculator holds on to. It has to outlive the calculator, which
    // calculators.clear() below takes care of; the fixture itself would release the calculator
    // after this object is gone.
    RecordingChart listener;
    IFormulaCalc* calc = chart(&listener);
    // An unknown name returns 0 and sends nothing: the expected list below starts with the entry
    // for MA.
    EXPECT_EQ(calc->AddFormula("NOSUCH", 1, {}), 0);
    EXPECT_EQ(calc->AddFormula("MA", 1, {}), 1);
    EXPECT_EQ(calc->AddFormula("MA", 1, {3, 6}), 1); // the same item, new parameter values
    EXPECT_EQ(calc->GetTitle("MA", 1), "MA(3.00,6.00)");
    calc->RemoveFormula("MA", 1);
    EXPECT_FALSE(calc->HasFormula("MA"));
    calculators.clear();
    // In order: MA added, the same item given new values (the same code 3 again), MA removed (4),
    // and the calculator released (5, with an empty name).
    EXPECT_EQ(sent, (std::vector<std::string>{"3:MA", "3:MA", "4:MA", "5:"}));
}

TEST_F(CalculatorTest, RequestsThatFindTheCalculatorBusyRunInOrderOnceItIsFree)
{
    // A snapshot value that waits until the test lets it go keeps Recalc inside the lock.
    struct Gate : ICalcMarketData {
        std::mutex lock;
        std::condition_variable signal;
        bool entered = false, open = false;
        double GetFinanceValue(int) override { return 1; }
        // Reports that the pass has arrived here and then blocks until the test opens the gate.
        // The wait gives up the mutex while it sleeps, so the test can take it to read one flag
        // and set the other.
        double GetDynaValue(int) override
        {
            std::unique_lock<std::mutex> guard(lock);
            entered = true;
            signal.notify_all();
            signal.wait(guard, [this] { return open; });
            return 2;
        }
        CCalcValueArray GetIndexSeries(uint16_t) override { return {}; }
        CCalcValueArray GetServiceSeries(int, int) override { return {}; }
    };
    ASSERT_TRUE(core.GetStorage()->AddFormula(definition("SNAP", "A:DYNAINFO(7)")));
    auto gate = std::make_shared<Gate>();
    auto* calc = static_cast<CFormulaCalc*>(chart());
    calc->SetCode(stock(), 16, DayBars(10).rows, 0);
    // The gate must be in place before the busy thread starts, because its first DYNAINFO call has
    // to block.
    calc->GetDataSource()->SetMarketData(gate);
    calc->AddFormula("SNAP", 1, {});
    std::thread busy([calc] { calc->Recalc("SNAP", 1); });
    {
        std::unique_lock<std::mutex> guard(gate->lock);
        // Waits until the pass is really inside GetDynaValue. Without this the requests below
        // might find the calculator free, run at once and leave the queue empty.
        gate->signal.wait(guard, [&] { return gate->entered; });
    }
    // Returns 1 although the request is just queued here, so this result does not mean the formula
    // is in place yet.
    EXPECT_EQ(calc->AddFormula("MA", 1, {}), 1);
    calc->RemoveFormula("MA", 1);
    // This request proves the order. Run as add, remove, add, MA ends up present with 4 and 8; if
    // the removal ran last, HasFormula would be false at the end.
    EXPECT_EQ(calc->AddFormula("MA", 1, {4, 8}), 1);
    EXPECT_EQ(calc->QueuedRequests(), 3u);
    {
        std::lock_guard<std::mutex> guard(gate->lock);
        // Set under the lock, so the change cannot fall between the waiter's check of the flag and
        // its going to sleep, where the signal would be lost.
        gate->open = true;
    }
    gate->signal.notify_all();
    busy.join();
    // The end of the busy thread need not mean the queue is empty, so the test waits for that
    // before it looks at the formulas.
    calc->WaitIdle();
    EXPECT_TRUE(calc->HasFormula("MA"));
    EXPECT_EQ(calc->GetTitle("MA", 1), "MA(4.00,8.00)");
}

TEST_F(CalculatorTest, OtherPeriodsAndTheIndexComeThroughTheQuoteWrapper)
{
    auto quotes = std::make_shared<ScriptedQuoteWrapper>();
    // The factory returns the same object each time, so the test can later read what every part of
    // the calculation asked for.
    SetQuoteWrapperFactory([quotes] { return quotes; });
    DayBars days(60);
    // Weekly bars: the last day of each calendar week (day 0 is Tuesday 2024-01-02, so every
    // day 5 + 7k is a Sunday) with its close.
    std::vector<common::KlineBar> weeks;
    // Takes bars 5, 12, 19 and so on up to 54, and then bar 59 as the last day of the open week,
    // which makes nine weekly bars from 60 days.
    for (size_t i = 0; i < days.rows.size(); ++i)
        if (i % 7 == 5 || i + 1 == days.rows.size())
            weeks.push_back(days.rows[i]);
    quotes->SetBars("600000", 12, weeks);
    std::vector<common::KlineBar> index = days.rows;
    // A factor of 300 puts the index far away from the stock's own prices, so a line that read the
    // stock by mistake would not pass.
    for (common::KlineBar& bar : index)
        bar.close = bar.close * 300;
    index.erase(index.begin() + 3); // one day missing at the index
    quotes->SetBars("000001", 11, index);

    ASSERT_TRUE(core.GetStorage()->AddFormula(
        definition("CROSS", "WD:\"MACD.DIF#WEEK\";IDX:INDEXC;PR:DYNAINFO(7)")));
    IFormulaCalc* calc = chart();
    calc->SetCode(stock(), 16, days.rows, 0);
    ASSERT_EQ(calc->AddFormula("CROSS", 1, {}), 1);
    Lines lines = result(calc, "CROSS", 3, 60);

    const std::vector<common::KlineRequest> asked = quotes->Requests();
    bool weekly = false, indexed = false;
    for (const common::KlineRequest& request : asked) {
        // Collected over all requests, because the order and number of the requests are not part
        // of what is tested.
        weekly |= request.code.code == "600000" && request.period == 12;
        indexed |= request.code.code == "000001" && request.code.kind == common::KIND_INDEX &&
                   request.period == 11;
    }
    EXPECT_TRUE(weekly) << "no weekly request for the security";
    EXPECT_TRUE(indexed) << "no daily request for the Shanghai composite";

    std::vector<double> i = lines.Values(1);
    ASSERT_EQ(i.size(), 60u);
    EXPECT_NEAR(i[0], index[0].close / 1000, 1e-9);
    EXPECT_TRUE(IsInvalid(i[3])) << "the day the index lacks stays empty";
    // With one row erased the index rows are shifted by one: the stock's day 4 has its index bar
    // at position 3.
    EXPECT_NEAR(i[4], index[3].close / 1000, 1e-9);

    // The weekly DIF at each week's bars equals the engine over the weekly bars.
    DayBars weekBars(0);
    // Starts with no bars of its own and takes over the weekly rows, so that Engine() can scale
    // them as it scales day bars.
    weekBars.rows = weeks;
    std::vector<double> dif = engine(kMacd, weekBars.Engine(),
                                     {{"SHORT", 12}, {"LONG", 26}, {"MID", 9}}, "DIF");
    std::vector<double> w = lines.Values(0);
    size_t week = 0, checked = 0;
    for (size_t d = 0; d < days.rows.size() && week < weeks.size(); ++d) {
        // Compares on the day whose time equals that of the weekly bar, for example day 5 for week
        // 0, and then moves on to the next week. The days in between are not compared.
        if (days.rows[d].time == weeks[week].time) {
            if (!IsInvalid(dif[week])) {
                EXPECT_NEAR(w[d], dif[week], 1e-9) << "week " << week;
                ++checked;
            }
            ++week;
        }
    }
    // Guards against a loop that finds no matching day or no valid value and so passes without
    // comparing anything.
    EXPECT_GT(checked, 0u);
    EXPECT_TRUE(IsInvalid(lines.Values(2)[0])) << "no quote scripted: no snapshot value";
}

TEST_F(CalculatorTest, ABarFetchThatTimesOutGivesEmptyValuesNotOldOnes)
{
    auto quotes = std::make_shared<ScriptedQuoteWrapper>();
    SetQuoteWrapperFactory([quotes] { return quotes; });
    DayBars days(30);
    quotes->SetBars("000001", 11, days.rows);
    ASSERT_TRUE(core.GetStorage()->AddFormula(definition("IDX", "IX:INDEXC")));
    IFormulaCalc* calc = chart();
    calc->SetCode(stock(), 16, days.rows, 0);
    calc->AddFormula("IDX", 1, {});
    Lines first = result(calc, "IDX", 1, 30);
    EXPECT_FALSE(IsInvalid(first.Values(0)[29]));
    // The second read must ask for the index bars again and show that there are none. If the first
    // answer were reused, bar 29 would still have a value.
    quotes->bars.clear(); // the data centre answers no more
    Lines second = result(calc, "IDX", 1, 30);
    EXPECT_TRUE(IsInvalid(second.Values(0)[29]));

    // On the user-interface thread the fetch never waits: nothing now, the bars for the next
    // pass.
    DayBars more(35);
    quotes->SetBars("600000", 11, more.rows);
    // From here on the test's own thread counts as the user-interface thread, until TearDown
    // resets it.
    SetUiThread(std::this_thread::get_id());
    auto source = static_cast<CFormulaCalc*>(calc)->GetDataSource();
    EXPECT_FALSE(calc->PrepareData(source->MakeKlineRequest()));
    // PrepareData returned false at once, and the bars arrive through a fetch that is still
    // running. The close series may be read after that fetch has ended; its 35 values, against the
    // 30 from SetCode, show that the new bars are in place.
    source->WaitFetches();
    EXPECT_EQ(calc->GetKeyedData(KEY_CLOSE)->size(), 35u);
}

TEST_F(CalculatorTest, EightCalculatorsShareTheQuoteCache)
{
    auto quotes = std::make_shared<ScriptedQuoteWrapper>();
    SetQuoteWrapperFactory([quotes] { return quotes; });
    for (int s = 0; s < 8; ++s) {
        common::TableQuote quote;
        quote.code = common::CodeID(common::KIND_STOCK, common::MARKET_SZ,
                                    "00000" + std::to_string(s + 1));
        // The price depends on the security, so a mix-up between calculators is seen: for s = 3 it
        // is 13000, which DYNAINFO(7) must give as 13.0.
        quote.latest = 10000 + 1000 * s;
        quotes->quotes[quote.code.code] = quote;
    }
    DayBars days(40);
    // The stocks here are on MARKET_SZ, and INDEXC reads 399001 for them. The tests with Shanghai
    // stocks script 000001 for the same function.
    quotes->SetBars("399001", 11, days.rows);
    // Atomic, because the finance query runs on whichever calculator thread asks.
    std::atomic<int> financeQueries{0};
    core.SetQuoteCache(std::make_shared<CCalcQuoteCache>(
        [&financeQueries](const common::CodeID& code, common::PtrFinanceData& data) {
            ++financeQueries;
            data = std::make_shared<common::FinanceData>();
            // std::stoi drops the leading zeros: "000004" gives 4 and so 4e6 shares. CAPITAL is
            // expected as 4e4 for the same security, because it counts in lots of 100.
            data->float_shares_A = 1e6 * std::stoi(code.code);
            return common::Result::ok();
        }));
    ASSERT_TRUE(core.GetStorage()->AddFormula(
        definition("MIX", "FIN:FINANCE(7);CAP:CAPITAL;PR:DYNAINFO(7);IDX:INDEXC;M5:MA(C,5)")));

    std::vector<std::thread> threads;
    std::vector<std::string> failures(8);
    for (int s = 0; s < 8; ++s) {
        IFormulaCalc* calc = chart();
        threads.emplace_back([calc, s, &days, &failures] {
            calc->SetCode(stock(("00000" + std::to_string(s + 1)).c_str(), common::MARKET_SZ), 16,
                          days.rows, 0);
            calc->AddFormula("MIX", 1, {});
            for (int round = 0; round < 20; ++round) {
                // New records in each round, so a value left over from the round before cannot
                // hide a missing one.
                Lines lines(5, 40);
                if (calc->GetResult("MIX", 1, &lines.pointers) != 1) {
                    failures[static_cast<size_t>(s)] = "no result";
                    return;
                }
                const double f = lines.Values(0)[39], c = lines.Values(1)[39],
                             p = lines.Values(2)[39], i = lines.Values(3)[39];
                // Exact comparisons are fine: whole millions and whole prices have exact doubles,
                // and the index value comes from the same division by 1000 on both sides.
                if (f != 1e6 * (s + 1) || c != 1e4 * (s + 1) || p != 10.0 + s ||
                    i != days.rows[39].close / 1000) {
                    failures[static_cast<size_t>(s)] =
                        "round " + std::to_string(round) + ": " + std::to_string(f) + " " +
                        std::to_string(c) + " " + std::to_string(p) + " " + std::to_string(i);
                    return;
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int s = 0; s < 8; ++s)
        EXPECT_EQ(failures[static_cast<size_t>(s)], "") << "calculator " << s;
    // One request per calculator and round at least, 8 * 20 = 160. The shared cache thus asks
    // again for each pass and does not serve an old quote.
    EXPECT_GE(quotes->snapshotRequests.load(), 8 * 20);
    EXPECT_GE(financeQueries.load(), 8 * 20);
}

TEST_F(CalculatorTest, ASpecialNameShowsTheParameterValue)
{
    // The line MA1 is to be labelled with the text "MA" followed by the current value of N1, here
    // 5. MA2 has no entry and keeps the name from the formula text.
    core.SetSpecialNames("MA", 1, {{"MA1", {"MA", "N1"}}});
    IFormulaCalc* calc = chart();
    calc->SetCode(stock(), 16, DayBars(20).rows, 0);
    calc->AddFormula("MA", 1, {});
    Lines lines = result(calc, "MA", 2, 20);
    EXPECT_STREQ(lines.owned[0]->name, "MA5");
    EXPECT_STREQ(lines.owned[1]->name, "MA2");
}

// The service's own special names (the formula editor configuration's defaults) label the
// system formulas' average lines with their periods.
TEST_F(CalculatorTest, TheServicesSpecialNamesLabelTheSystemAverages)
{
    // A service of its own, because the fixture's core already holds a two-line MA; the system
    // formula of that name has at least the four lines read below.
    CFormulaCore system;
    ASSERT_GE(system.LoadSystemFormulas(), 9);
    ASSERT_NE(system.FindSpecialNames("MA", 1), nullptr);
    EXPECT_EQ(system.FindSpecialNames("MACD", 1), nullptr);
    // Released by hand at the end of the test: chart() would create the calculator on the
    // fixture's core and release it there.
    IFormulaCalc* calc = system.CreateFormulaCalc(nullptr);
    calc->SetCode(stock(), 16, DayBars(70).rows, 0);
    calc->AddFormula("MA", 1, {});
    calc->AddFormula("VOL", 1, {});
    Lines ma = result(calc, "MA", 4, 70);
    EXPECT_STREQ(ma.owned[0]->name, "MA5");
    EXPECT_STREQ(ma.owned[3]->name, "MA60");
    Lines vol = result(calc, "VOL", 3, 70);
    EXPECT_STREQ(vol.owned[0]->name, "VOLUME");
    EXPECT_STREQ(vol.owned[1]->name, "MA5");
    EXPECT_STREQ(vol.owned[2]->name, "MA10");
    system.ReleaseFormulaCalc(calc);
}

TEST_F(CalculatorTest, LongNamesAreCutToTheRecordsTwentyBytes)
{
    ASSERT_TRUE(core.GetStorage()->AddFormula(
        definition("LONG", "ABCDEFGHIJKLMNOPQRSTUVWXYZ:C")));
    IFormulaCalc* calc = chart();
    calc->SetCode(stock(), 16, DayBars(5).rows, 0);
    calc->AddFormula("LONG", 1, {});
    Lines lines(1, 3); // fewer cells than bars: the oldest three
    ASSERT_EQ(calc->GetResult("LONG", 1, &lines.pointers), 1);
    // Built with an explicit length, because a name of twenty bytes fills the field and leaves no
    // room for a closing zero. A plain string comparison would read on past the field.
    EXPECT_EQ(std::string(lines.owned[0]->name, 20), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(lines.owned[0]->values[0].value, DayBars(5).rows[0].close / 1000);
    EXPECT_EQ(lines.owned[0]->values[2].value, DayBars(5).rows[2].close / 1000);
}

TEST_F(CalculatorTest, DefaultColoursCountOnlyDefaultColouredLines)
{
    ASSERT_TRUE(core.GetStorage()->AddFormula(
        definition("COLOURS", "A1:C;B1:C,COLORRED,LINETHICK3;C1:C;D1:C")));
    IFormulaCalc* calc = chart();
    calc->SetCode(stock(), 16, DayBars(5).rows, 0);
    calc->AddFormula("COLOURS", 1, {});
    Lines lines = result(calc, "COLOURS", 4, 5);
    EXPECT_EQ(lines.owned[0]->pen.colour, 0x100);
    // COLORREF keeps red in the lowest byte, so pure red is 0x0000FF.
    EXPECT_EQ(lines.owned[1]->pen.colour, 0x0000FF);
    EXPECT_EQ(lines.owned[1]->pen.penWidth, 3);
    // B1 has a colour of its own and uses up no number, so C1 takes the second configured colour
    // although it is the third line.
    EXPECT_EQ(lines.owned[2]->pen.colour, 0x200);
    EXPECT_EQ(lines.owned[3]->pen.colour, 0x300);
}

TEST_F(CalculatorTest, CandleDrawingsCarryOpenLowAndCloseToTheChart)
{
    // The chart takes the high from the cell, the open from the extra's value and the low and
    // the close as "low close" from its text; without a valid low the text stays empty.
    ASSERT_TRUE(core.GetStorage()->AddFormula(
        definition("CANDLES", "A:DRAWKLINE(H,O,REF(L,1),C)")));
    DayBars bars(4);
    IFormulaCalc* calc = chart();
    calc->SetCode(stock(), 16, bars.rows, 0);
    calc->AddFormula("CANDLES", 1, {});
    Lines lines(1, 4);
    ASSERT_EQ(calc->GetResult("CANDLES", 1, &lines.pointers), 1);
    for (int j = 0; j < 4; ++j) {
        const auto& bar = bars.rows[static_cast<size_t>(j)];
        const MxDrawData& cell = lines.owned[0]->values[j];
        EXPECT_EQ(cell.value, bar.high / 1000) << j;
        ASSERT_NE(cell.other, nullptr) << j;
        EXPECT_EQ(cell.other->kind, 10);
        EXPECT_EQ(cell.other->value, bar.open / 1000) << j;
        // The first bar has no bar before it, so REF(L,1) has no value there. High and open are
        // still checked above, because they do not depend on the low.
        if (j == 0) {
            EXPECT_STREQ(cell.other->text, "");
            continue;
        }
        double low = 0, close = 0;
        ASSERT_EQ(std::sscanf(cell.other->text, "%lf %lf", &low, &close), 2) << cell.other->text;
        // The low is that of the bar before, as the formula asks with REF(L,1). The numbers have
        // been through text, so the comparison allows the few last-bit steps of EXPECT_DOUBLE_EQ.
        EXPECT_DOUBLE_EQ(low, bars.rows[static_cast<size_t>(j - 1)].low / 1000) << j;
        EXPECT_DOUBLE_EQ(close, bar.close / 1000) << j;
    }
}

TEST_F(CalculatorTest, DrawingTextsReachTheChartAsCellExtras)
{
    ASSERT_TRUE(core.GetStorage()->AddFormula(
        definition("TEXTS", "A:DRAWTEXT(C>O,L,'涨停')")));
    DayBars bars(6);
    IFormulaCalc* calc = chart();
    calc->SetCode(stock(), 16, bars.rows, 0);
    calc->AddFormula("TEXTS", 1, {});
    Lines lines(1, 6);
    for (int pass = 0; pass < 2; ++pass) { // a second pass replaces the extras it made
        ASSERT_EQ(calc->GetResult("TEXTS", 1, &lines.pointers), 1);
        for (int j = 0; j < 6; ++j) {
            const MxDrawDataOther* other = lines.owned[0]->values[j].other;
            if (bars.rows[static_cast<size_t>(j)].close > bars.rows[static_cast<size_t>(j)].open) {
                ASSERT_NE(other, nullptr) << j;
                EXPECT_STREQ(other->text, "涨停");
            } else {
                // A bar that does not close above its open must have no extra at all, not one with
                // an empty text. This also covers the second pass over the same records.
                EXPECT_EQ(other, nullptr) << j;
            }
        }
    }
}

// A pass that stops at TESTSKIP leaves the later lines empty; the lines a chart keeps, and the
// calculator item reused from push to push, read after every push exactly as a fresh chart's,
// in the result records and in the line data a reference reads: appended and replaced bars,
// the skip turning on and off, a line that reads a skipped one.
TEST_F(CalculatorTest, ASkippedPassLeavesTheKeptLinesAsAFreshChartsLines)
{
    // The steps below expect the pass to stop as soon as some bar closes at 99 or above. Z stands
    // after the test and is left empty then; W follows too and reads both the skipped Z and the
    // line X before the test.
    ASSERT_TRUE(core.GetStorage()->AddFormula(
        definition("SKIP", "X:C;Y:TESTSKIP(C<99);Z:C+1;W:REF(Z,1)+X;")));
    DayBars bars(60);
    std::vector<common::KlineBar> rows(bars.rows.begin(), bars.rows.end() - 8);
    IFormulaCalc* live = chart();
    live->SetCode(stock(), 16, rows, 0);
    live->AddFormula("SKIP", 1, {});
    Lines kept = result(live, "SKIP", 4, static_cast<int>(rows.size()));
    int appended = 0;
    // Raises the last bar's close to 120.00, well past the limit of 99, or puts back the close
    // this bar had in the source list. It works on the last row, since it looks the old close up
    // by rows.size() - 1.
    auto lift = [&](common::KlineBar& bar, bool high) {
        bar.close = high ? 120000 : bars.rows[rows.size() - 1].close;
        bar.high = std::max(bar.high, bar.close);
    };
    const struct {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"forming bar pushed, no skip", [&] { rows.back().close += 10;
             live->PushBars(stock(), 16, rows, 0, 0); }},
        {"forming bar lifted: skip", [&] { lift(rows.back(), true);
             live->PushBars(stock(), 16, rows, 0, 0); }},
        {"forming bar back: no skip", [&] { lift(rows.back(), false);
             live->PushBars(stock(), 16, rows, 0, 0); }},
        {"bar appended, no skip", [&] {
             // The index is taken before the row is added, so it names the next bar that was held
             // back.
             rows.push_back(bars.rows[rows.size()]);
             appended = 1;
             live->PushBars(stock(), 16, rows, 0, appended); }},
        {"bar appended lifted: skip", [&] {
             rows.push_back(bars.rows[rows.size()]);
             lift(rows.back(), true);
             live->PushBars(stock(), 16, rows, 0, 1); }},
        {"skip again on the next push", [&] { rows.back().close += 10;
             live->PushBars(stock(), 16, rows, 0, 0); }},
        {"bar appended: skip stays from the lifted bar", [&] {
             rows.push_back(bars.rows[rows.size()]);
             live->PushBars(stock(), 16, rows, 0, 1); }},
        {"history mended: no skip", [&] {
             // The lifted bar is now the second last, so both its close and high are taken from
             // the bar before it. A bar in the history changed, so the whole list goes in through
             // SetCode and not as a push.
             rows[rows.size() - 2].close = rows[rows.size() - 3].close;
             rows[rows.size() - 2].high = rows[rows.size() - 3].high;
             live->SetCode(stock(), 16, rows, 0); }},
        {"bar appended lifted, then replaced plain", [&] {
             rows.push_back(bars.rows[rows.size()]);
             lift(rows.back(), true);
             live->PushBars(stock(), 16, rows, 0, 1);
             // The skipped pass is read into other records, so the kept ones miss it. Their next
             // fill goes from the pass before the append straight to the plain bar.
             Lines between(4, static_cast<int>(rows.size()));
             live->GetResult("SKIP", 1, &between.pointers);
             lift(rows.back(), false);
             live->PushBars(stock(), 16, rows, 0, 0); }},
    };
    for (const auto& step : steps) {
        step.change();
        for (auto& line : kept.owned)
            if (line->count != static_cast<int>(rows.size()))
                line->Resize(static_cast<int>(rows.size()));
        ASSERT_EQ(live->GetResult("SKIP", 1, &kept.pointers), 1) << step.what;
        IFormulaCalc* fresh = chart();
        fresh->SetCode(stock(), 16, rows, 0);
        fresh->AddFormula("SKIP", 1, {});
        Lines b = result(fresh, "SKIP", 4, static_cast<int>(rows.size()));
        for (int i = 0; i < 4; ++i)
            ExpectSeries(kept.Values(i), b.Values(i),
                         std::string(step.what) + " line " + std::to_string(i), 0);
        // What another formula's reference reads of a line: no cells of a line the pass left
        // empty, never those of an earlier pass.
        for (const char* name : {"X", "Y", "Z", "W"}) {
            CCalcValueArray reused, made;
            // The return values must agree as well as the cells, so a line left empty is reported
            // the same way by a reused item and by a new one.
            EXPECT_EQ(live->GetLineData("SKIP", name, reused), fresh->GetLineData("SKIP", name, made));
            auto values = [](const CCalcValueArray& cells) {
                std::vector<double> out;
                for (const CCalcValue& cell : cells)
                    out.push_back(cell.GetValue());
                return out;
            };
            ExpectSeries(values(reused), values(made),
                         std::string(step.what) + " line data " + name, 0);
        }
    }
}

// A chart that keeps two sets of result records and fills them in turn (the shown set stays
// readable while the other is filled): the other set is first brought to the shown pass by its
// changed cells (SyncFrom), then takes only what the new pass changed. After every kind of
// push both read as a fresh chart's lines, and a push of the forming bar or of new bars (the
// records grown in place, or moved to more cells) writes no more than the last cells.
TEST_F(CalculatorTest, TwoRecordSetsFilledInTurnReadAsFreshLines)
{
    ASSERT_TRUE(core.GetStorage()->AddFormula(
        definition("SKIP", "X:C;Y:TESTSKIP(C<99);Z:MA(C,3);W:REF(Z,1)+X;")));
    DayBars bars(400);
    // The chart starts with 380 bars; 20 are held back, of which the steps below append seven.
    std::vector<common::KlineBar> rows(bars.rows.begin(), bars.rows.end() - 20);
    IFormulaCalc* live = chart();
    live->SetCode(stock(), 16, rows, 0);
    const char* names[] = {"MA", "MACD", "KDJ", "SKIP"};
    for (const char* name : names)
        live->AddFormula(name, 1, {});
    std::vector<Lines> shown, other;
    for (const char* name : names) {
        shown.push_back(result(live, name, 4, static_cast<int>(rows.size())));
        // The second set has the right size but has not been filled by any pass. Its first
        // SyncFrom must therefore bring over all cells.
        other.emplace_back(4, static_cast<int>(rows.size()));
    }
    size_t next = rows.size();
    auto form = [&](int ticks) {
        rows.back().close += 10 * ticks;
        rows.back().high = std::max(rows.back().high, rows.back().close);
        rows.back().low = std::min(rows.back().low, rows.back().close);
    };
    auto append = [&](int count) {
        // Moves on through the held-back bars with a counter of its own, so it does not depend on
        // the changes the steps make to rows.
        for (int i = 0; i < count; ++i)
            rows.push_back(bars.rows[next++]);
        live->PushBars(stock(), 16, rows, 0, count);
    };
    const struct {
        const char* what;
        std::function<void()> change;
        // Only these last cells may change (0: any). New bars: those and the three before
        // them, which EMA's last four-bar step may round otherwise once bars follow them.
        int lastCells;
    } steps[] = {
        {"forming bar", [&] { form(2); live->PushBars(stock(), 16, rows, 0, 0); }, 1},
        {"forming bar again", [&] { form(-1); live->PushBars(stock(), 16, rows, 0, 0); }, 1},
        {"forming bar, third", [&] { form(3); live->PushBars(stock(), 16, rows, 0, 0); }, 1},
        {"bar appended", [&] { append(1); }, 4},
        {"forming bar after it", [&] { form(1); live->PushBars(stock(), 16, rows, 0, 0); }, 1},
        {"another bar appended", [&] { append(1); }, 4},
        {"five bars appended", [&] { append(5); }, 8},
        {"skip on", [&] { rows.back().close = 120000; live->PushBars(stock(), 16, rows, 0, 0); }, 0},
        {"skip still on", [&] { form(1); live->PushBars(stock(), 16, rows, 0, 0); }, 0},
        {"skip off", [&] { rows.back().close = rows[rows.size() - 2].close; live->PushBars(stock(), 16, rows, 0, 0); }, 0},
        {"forming bar once more", [&] { form(2); live->PushBars(stock(), 16, rows, 0, 0); }, 1},
        {"history changed", [&] { rows[10].close += 300; live->SetCode(stock(), 16, rows, 0); }, 0},
        {"forming bar at last", [&] { form(-2); live->PushBars(stock(), 16, rows, 0, 0); }, 1},
    };
    for (const auto& step : steps) {
        step.change();
        IFormulaCalc* fresh = chart();
        fresh->SetCode(stock(), 16, rows, 0);
        for (size_t k = 0; k < std::size(names); ++k) {
            for (int i = 0; i < 4; ++i) {
                FormulaLine& line = *other[k].owned[static_cast<size_t>(i)];
                // The order matters: SyncFrom brings the record to the pass the shown set holds,
                // SetCount then grows it to the new number of bars, and GetResult adds what the
                // new pass changed. Without the sync the record would be one pass further behind.
                line.SyncFrom(*shown[k].owned[static_cast<size_t>(i)]);
                line.SetCount(static_cast<int>(rows.size()));
            }
            ASSERT_EQ(live->GetResult(names[k], 1, &other[k].pointers), 1);
            fresh->AddFormula(names[k], 1, {});
            Lines b = result(fresh, names[k], 4, static_cast<int>(rows.size()));
            for (int i = 0; i < 4; ++i) {
                const FormulaLine& line = *other[k].owned[static_cast<size_t>(i)];
                ExpectSeries(other[k].Values(i), b.Values(i),
                             std::string(step.what) + " " + names[k] + " line " + std::to_string(i), 0);
                if (step.lastCells > 0) {
                    // After one appended bar there are 381 cells and four may change, so the first
                    // written cell must be 377 or later. Steps with 0 skip this check, because
                    // switching the skip or changing history can touch a whole line.
                    EXPECT_GE(line.firstChanged, line.count - step.lastCells)
                        << step.what << " " << names[k] << " line " << i;
                }
            }
        }
        // The set just filled becomes the shown one and the old one is filled next. Swapping the
        // vectors moves no record, so the pointers inside stay valid.
        std::swap(shown, other);
    }
}
