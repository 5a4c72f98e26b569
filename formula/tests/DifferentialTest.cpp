// Generated formulas evaluated over fixed bars: the reference kernels give the same cells, bit
// for bit, as the engine gave when the golden list was written (the value bits of every cell
// of every line and the drawing extra attached to it), and the engine's fast kernels stay
// within 1e-12 of them. QUORVIN_WRITE_GOLDEN=1 rewrites the list instead.
#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "FormulaFixture.h"
#include "language/KernelSupport.h"
#include "ReferenceKernels.h"
#include "TestPaths.h"

using namespace formula;
using namespace formula::test;

namespace {

Bars differentialBars()
{
    Bars bars;
    for (int i = 0; i < 160; ++i) {
        double close = 10 + 2.5 * std::sin(i * 0.31) + (i % 5) * 0.17 - (i % 11) * 0.09;
        bars.close.push_back(i == 7 || i == 63 ? X : close);
        bars.open.push_back(close - 0.3 + (i % 3) * 0.2);
        bars.high.push_back(close + 0.45);
        bars.low.push_back(i == 90 ? X : close - 0.55);
        bars.volume.push_back(1000 + (i * 37) % 400);
        bars.amount.push_back(20000 + (i * 53) % 900);
    }
    return bars;
}

// Random formula texts over the pointwise, window, recursive and look-ahead families.
class FormulaGenerator {
public:
    explicit FormulaGenerator(uint32_t seed) : m_random(seed) {}

    std::string formula()
    {
        int lines = 1 + pick(3);
        std::string text;
        for (int i = 0; i < lines; ++i) {
            std::string name = "X" + std::to_string(i);
            text += name + ":" + series(3) + ";";
            m_names.push_back(name);
        }
        m_names.clear();
        return text;
    }

private:
    int pick(int n) { return static_cast<int>(m_random() % static_cast<uint32_t>(n)); }

    std::string period()
    {
        static const char* const kPeriods[] = {"0", "1", "2", "3", "5", "8", "13", "20",
                                               "2.6", "-1", "N", "3+(C>O)*2", "BARSCOUNT(C)"};
        return kPeriods[pick(static_cast<int>(std::size(kPeriods)))];
    }

    std::string leaf()
    {
        static const char* const kLeaves[] = {"C", "O", "H", "L", "V", "AMOUNT", "1.5", "0",
                                              "(C+O)/2", "C-REF(C,1)"};
        if (!m_names.empty() && pick(4) == 0)
            return m_names[static_cast<size_t>(pick(static_cast<int>(m_names.size())))];
        return kLeaves[pick(static_cast<int>(std::size(kLeaves)))];
    }

    std::string series(int depth)
    {
        if (depth <= 0 || pick(5) == 0)
            return leaf();
        std::string x = series(depth - 1);
        switch (pick(36)) {
        case 0: return "MA(" + x + "," + period() + ")";
        case 1: return "EMA(" + x + "," + period() + ")";
        case 2: return "SMA(" + x + "," + period() + ",1)";
        case 3: return "SMA(" + x + "," + period() + "," + period() + ")";
        case 4: return "DMA(" + x + ",0.3)";
        case 5: return "WMA(" + x + "," + period() + ")";
        case 6: return "HHV(" + x + "," + period() + ")";
        case 7: return "LLV(" + x + "," + period() + ")";
        case 8: return "STD(" + x + "," + period() + ")";
        case 9: return "VAR(" + x + "," + period() + ")";
        case 10: return "AVEDEV(" + x + "," + period() + ")";
        case 11: return "SUM(" + x + "," + period() + ")";
        case 12: return "COUNT(" + x + ">O," + period() + ")";
        case 13: return "REF(" + x + "," + period() + ")";
        case 14: return "IF(C>O," + x + "," + series(depth - 1) + ")";
        case 15: return "MAX(" + x + "," + series(depth - 1) + ")";
        case 16: return "MIN(" + x + ",O)";
        case 17: return "ABS(" + x + ")";
        case 18: return "CROSS(" + x + ",MA(C,3))";
        case 19: return "BARSLAST(" + x + ">C)";
        case 20: return "SAR(" + period() + ",2,20)";
        case 21: return "ZIG(3,5)*" + x;
        case 22: return "FILTER(" + x + ">O," + period() + ")";
        case 23: return "BACKSET(" + x + ">O,2)";
        case 24: return "CONST(" + x + ")";
        case 25: return "REFX(" + x + ",1)";
        case 26: return "(" + x + "+" + series(depth - 1) + ")";
        case 27: return "(" + x + "-C)";
        case 28: return "(" + x + "*1.01)";
        case 29: return "(" + x + "/" + series(depth - 1) + ")";
        case 30: return "(" + x + ">" + series(depth - 1) + ")";
        case 31: return "(" + x + "<O AND C>L)";
        case 32: return "HHVBARS(" + x + "," + period() + ")";
        case 33: return "EXPMEMA(" + x + "," + period() + ")";
        case 34: return "IF(ISLASTBAR," + x + ",O)";
        default: return "STDP(" + x + "," + period() + ")";
        }
    }

    std::mt19937 m_random;
    std::vector<std::string> m_names;
};

// FNV-1a over the bytes given.
struct Digest {
    uint64_t value = 1469598103934665603ull;
    void add(const void* data, size_t size)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            value ^= p[i];
            value *= 1099511628211ull;
        }
    }
    template <typename T> void add(const T& x) { add(&x, sizeof x); }
};

const CCalcDrawExtra* extraAt(const CCalcDataInfo& series, int i)
{
    return series.ExtraAt(i);
}

// The digest of every line: name, size, value bits and extras of every cell.
uint64_t digestOf(const Evaluator& evaluator)
{
    Digest digest;
    const CFormulaCalcItem& item = evaluator.Item();
    for (int i = 0; i < item.GetOutputCount(); ++i) {
        const CFormulaOutputEntry* line = item.GetOutput(i);
        digest.add(line->m_name.data(), line->m_name.size());
        const CCalcDataInfo* series = line->GetSeries();
        int size = series ? series->GetSize() : -1;
        digest.add(size);
        for (int j = 0; j < size; ++j) {
            uint64_t bits;
            double value = series->ValueAt(j);
            std::memcpy(&bits, &value, sizeof bits);
            digest.add(bits);
            if (const CCalcDrawExtra* extra = extraAt(*series, j)) {
                digest.add(extra->kind);
                digest.add(extra->param1);
                digest.add(extra->param2);
                digest.add(extra->param3);
                for (double v : extra->values)
                    digest.add(v);
                digest.add(extra->text.data(), extra->text.size());
            }
        }
    }
    return digest.value;
}

std::vector<std::string> generatedFormulas()
{
    std::vector<std::string> formulas = {
        // Forward-reaching and bar-count functions feeding other nodes.
        "A:ZIG(3,5)*1;", "A:MA(ZIG(3,5),3);", "A:C-CONST(C);", "A:REFX(C,1)+0;",
        "A:BACKSET(C>O,2)+0;", "A:IF(ISLASTBAR,C,O);", "A:REF(C,-1);", "A:FILTER(C>O,0);",
        "A:FILTER(C>O,0.4);", "A:TESTSKIP(C>100);B:MA(C,5);",
        // Drawing extras travelling through lines and conditions.
        "A:DRAWICON(C>O,L,1);B:STICKLINE(C>O,C,O,2,0);",
        "A:DRAWTEXT(C>O,H,'UP');B:IF(C>O,A,0);",
        // The benchmarked indicators.
        "A:MA(C,20);", "A:EMA(C,20);", "A:SMA(C,20,1);",
        "DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);MACD:(DIF-DEA)*2;",
        "LC:=REF(CLOSE,1);RSI:SMA(MAX(CLOSE-LC,0),6,1)/SMA(ABS(CLOSE-LC),6,1)*100;",
        "A:STD(C,20);", "A:HHV(H,20);", "A:LLV(L,20);", "A:SAR(10,2,20);",
        "A:HHV(C,N);B:LLV(C,BARSCOUNT(C));D:HHV(C,0);E:LLV(C,2.5);",
        "A:MA(C,0);B:MA(C,N);D:MA(C,2.5);E:EMA(C,0);F:SMA(C,N,0);",
    };
    FormulaGenerator generator(20240605);
    for (int i = 0; i < 400; ++i)
        formulas.push_back(generator.formula());
    return formulas;
}

std::string goldenPath()
{
    return testpaths::testData("/golden/differential.txt");
}

// Functions whose fast kernels re-associate the arithmetic (the smoothings): their cells (and
// what is computed from them) may move within the bound; every other formula, MA's sliding
// sum too, keeps its cells bit for bit.
bool reassociates(const std::string& text)
{
    return text.find("EMA(") != std::string::npos || text.find("SMA(") != std::string::npos;
}

// How far the engine's lines are from the reference's: the largest distance of a cell over
// the largest of its magnitude, the line's largest and the bars' prices' (a difference of
// prices near zero is as exact as the prices are), and the cells that are empty on one side
// only.
struct Distance {
    double worst = 0;
    std::string fault; // a line or bar that does not match at all
};

Distance distanceOf(const Evaluator& engine, const Evaluator& reference, double prices)
{
    Distance d;
    const CFormulaCalcItem& a = engine.Item();
    const CFormulaCalcItem& b = reference.Item();
    if (a.GetOutputCount() != b.GetOutputCount()) {
        d.fault = "line count";
        return d;
    }
    for (int i = 0; i < a.GetOutputCount(); ++i) {
        const CCalcDataInfo* x = a.GetOutput(i)->GetSeries();
        const CCalcDataInfo* y = b.GetOutput(i)->GetSeries();
        if (!x || !y || x->GetSize() != y->GetSize()) {
            d.fault = "line " + b.GetOutput(i)->m_name;
            return d;
        }
        double scale = prices;
        for (int j = 0; j < y->GetSize(); ++j)
            if (std::isfinite(y->ValueAt(j)) && !IsInvalid(y->ValueAt(j)))
                scale = std::max(scale, std::fabs(y->ValueAt(j)));
        for (int j = 0; j < y->GetSize(); ++j) {
            double u = x->ValueAt(j), v = y->ValueAt(j);
            if (IsInvalid(u) != IsInvalid(v) || std::isnan(u) != std::isnan(v) ||
                (std::isinf(v) && u != v) || (extraAt(*x, j) != nullptr) != (extraAt(*y, j) != nullptr)) {
                d.fault = b.GetOutput(i)->m_name + " bar " + std::to_string(j);
                return d;
            }
            if (IsInvalid(v) || !std::isfinite(v))
                continue;
            double magnitude = std::max(std::fabs(v), scale);
            if (magnitude > 0)
                d.worst = std::max(d.worst, std::fabs(u - v) / magnitude);
        }
    }
    return d;
}

double largestPrice(const Bars& bars)
{
    double largest = 0;
    for (const std::vector<double>* prices : {&bars.open, &bars.high, &bars.low, &bars.close})
        for (double price : *prices)
            if (!IsInvalid(price))
                largest = std::max(largest, std::fabs(price));
    return largest;
}

std::string digestText(const Evaluator& evaluator)
{
    char digest[32];
    std::snprintf(digest, sizeof digest, "%016" PRIx64,
                  evaluator.Compiled() ? digestOf(evaluator) : 0);
    return digest;
}

constexpr double kBound = 1e-12;

// The reference table (the engine's kernels before they were made fast) gives the golden cells
// bit for bit; the engine gives the same bits where nothing re-associates and cells within the
// bound elsewhere, empty exactly where the reference's are.
void checkGeneratedFormulas()
{
    Bars bars = differentialBars();
    std::vector<std::string> formulas = generatedFormulas();
    std::ostringstream written;
    std::map<std::string, std::string> golden;
    bool write = std::getenv("QUORVIN_WRITE_GOLDEN") != nullptr;
    if (!write) {
        std::ifstream in(goldenPath());
        ASSERT_TRUE(in) << goldenPath();
        std::string line;
        while (std::getline(in, line)) {
            size_t tab = line.find('\t');
            if (tab != std::string::npos)
                golden[line.substr(tab + 1)] = line.substr(0, tab);
        }
        ASSERT_GE(golden.size(), 300u);
    }
    int compared = 0, reassociated = 0;
    for (const std::string& text : formulas) {
        Evaluator reference(text, bars, 16, {{"N", 7.0}}, ReferenceFunctions());
        if (write) {
            written << digestText(reference) << '\t' << text << '\n';
            continue;
        }
        auto it = golden.find(text);
        ASSERT_NE(it, golden.end()) << text;
        EXPECT_EQ(it->second, digestText(reference)) << "reference: " << text;
        Evaluator engine(text, bars, 16, {{"N", 7.0}});
        if (!reassociates(text)) {
            EXPECT_EQ(it->second, digestText(engine)) << text;
        } else if (engine.Compiled()) {
            Distance d = distanceOf(engine, reference, largestPrice(bars));
            EXPECT_EQ(d.fault, "") << text;
            EXPECT_LE(d.worst, kBound) << text;
            ++reassociated;
        }
        // A second pass over the same bars leaves nothing stale.
        if (engine.Compiled()) {
            std::string first = digestText(engine);
            engine.Item().Calculate();
            EXPECT_EQ(first, digestText(engine)) << "second pass: " << text;
        }
        ++compared;
    }
    if (write) {
        std::ofstream(goldenPath()) << written.str();
        GTEST_SKIP() << "golden list written";
    }
    EXPECT_GE(compared, 400);
    EXPECT_GE(reassociated, 20);
}

// Random walk closes in ticks of 0.01 from a seed.
std::vector<double> walk(int count, uint32_t seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> step(0.0, 0.15);
    std::vector<double> closes;
    double close = 30;
    for (int i = 0; i < count; ++i) {
        close = std::max(1.0, std::round((close + step(random)) * 100) / 100);
        closes.push_back(close);
    }
    return closes;
}

// The fast kernels against the reference over a table of series: a walk, a walk with empty
// cells and runs of them, one with NaN cells (from SQRT of a negative), a constant one, empty
// and one-bar series, and periods from 1 to far beyond the bars.
void checkEdgeSeries()
{
    struct Series {
        const char* name;
        std::vector<double> closes;
    };
    std::vector<Series> table;
    table.push_back({"walk", walk(3000, 7)});
    std::vector<double> holes = walk(3000, 8);
    for (size_t i = 0; i < holes.size(); ++i)
        if (i % 17 == 3 || (i >= 700 && i < 760) || i < 5)
            holes[i] = X;
    table.push_back({"holes", holes});
    std::vector<double> nans = walk(3000, 9);
    for (size_t i = 0; i < nans.size(); ++i)
        if (i % 101 == 50 || (i >= 1200 && i < 1204))
            nans[i] = -1; // SQRT makes these NaN
    table.push_back({"nans", nans});
    table.push_back({"constant", std::vector<double>(500, 12.34)});
    table.push_back({"one bar", {10.5}});
    table.push_back({"no bars", {}});

    const char* const kFormulas[] = {"MA(X,P)", "EMA(X,P)", "SMA(X,P,1)", "SMA(X,P,3)", "HHV(X,P)",
                                     "LLV(X,P)", "STD(X,P)",   "VAR(X,P)",   "AVEDEV(X,P)",
                                     "EMA(EMA(X,12)-EMA(X,26),9)"};
    const double kPeriods[] = {1, 2, 3, 12.4, 26, 250, 1000, 1500, 2999, 3000, 5000, 1e6};
    for (const Series& series : table) {
        Bars bars = Bars::FromCloses(series.closes);
        for (const char* formula : kFormulas)
            for (double period : kPeriods) {
                std::string text = "X:=C;";
                if (std::string(series.name) == "nans")
                    text = "X:=IF(C<0,SQRT(C),C);";
                text += std::string("A:") + formula + ";";
                std::vector<std::pair<std::string, double>> parameters = {{"P", period}};
                Evaluator reference(text, bars, 16, parameters, ReferenceFunctions());
                Evaluator engine(text, bars, 16, parameters);
                ASSERT_TRUE(engine.Compiled()) << text;
                std::string what = std::string(series.name) + " " + formula + " P=" +
                                   std::to_string(period);
                Distance d = distanceOf(engine, reference, largestPrice(bars));
                EXPECT_EQ(d.fault, "") << what;
                if (reassociates(formula))
                    EXPECT_LE(d.worst, kBound) << what;
                else
                    EXPECT_EQ(digestText(engine), digestText(reference)) << what;
            }
    }
}

TEST(DifferentialTest, GeneratedFormulasKeepTheirCells)
{
    checkGeneratedFormulas();
}

TEST(DifferentialTest, FastKernelsMatchTheReferenceOnEdgeSeries)
{
    checkEdgeSeries();
}

// The same with the kernels' 512-bit and 256-bit forms turned off: the forms a processor
// without either takes. (The 256-bit forms give these forms' bits: ExactKernelsTest.)
struct NarrowKernels {
    NarrowKernels()
    {
        AllowWidestRegisters(false);
        AllowWideRegisters(false);
    }
    ~NarrowKernels()
    {
        AllowWidestRegisters(true);
        AllowWideRegisters(true);
    }
};

TEST(DifferentialTest, NarrowKernelsKeepTheirCells)
{
    NarrowKernels narrow;
    checkGeneratedFormulas();
    checkEdgeSeries();
}

// Long periods over a long walk: the multiplied recurrence's weights are rounded once, and the
// rounding's drift grows with the period, so periods past a bound divide as before.
TEST(DifferentialTest, LongPeriodsStayWithinTheBoundOverManyBars)
{
    Bars bars = Bars::FromCloses(walk(300000, 11));
    for (const char* formula : {"A:EMA(C,P);", "A:SMA(C,P,1);"})
        for (double period : {500.0, 1024.0, 20000.0, 200000.0}) {
            std::vector<std::pair<std::string, double>> parameters = {{"P", period}};
            Evaluator reference(formula, bars, 16, parameters, ReferenceFunctions());
            Evaluator engine(formula, bars, 16, parameters);
            Distance d = distanceOf(engine, reference, largestPrice(bars));
            EXPECT_EQ(d.fault, "") << formula << period;
            EXPECT_LE(d.worst, kBound) << formula << period;
        }
}

} // namespace
