// The kernels whose inputs are exact (prices, volumes, conditions) and whose outputs other
// functions compare give the very bits of the plain steps below, written from the functions'
// definitions bar by bar in their own order: MA takes the leaving value off its window sum and
// then adds the new one. The bars are walks on a price grid of 0.01 with long flat runs, so
// averages, sums and extremes meet at exact ties; a tie that comes out one unit apart in the
// last place turns a crossing into none. The second half runs generated formulas that compare
// averages (CROSS, RANGE, HOD, TOPRANGE, ...) on the engine and on the plain table, bit for bit.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "FormulaFixture.h"
#include "ReferenceKernels.h"
#include "language/KernelSupport.h"

using namespace formula;
using namespace formula::test;

namespace {

using Series = std::vector<double>;

bool valid(double v) { return !IsInvalid(v); }
// A condition is any filled cell further than 1e-5 from zero, so -1 holds, while an empty cell or
// a rounding residue such as 0.000001 does not.
bool holdsAt(double v) { return valid(v) && std::fabs(v) > 1e-5; }
// Halves round away from zero: 2.5 gives a window of 3 bars and -0.5 gives -1. Callers check for
// an empty period first, since an empty cell has no meaningful length.
long periodOf(double n) { return std::lround(n); }

// ---- The plain steps, one bar after another ----

Series plainMA(const Series& x, const Series& period)
{
    const int size = static_cast<int>(x.size());
    Series r(x.size(), X);
    double sum = 0;
    bool exists = false, started = false;
    long previous = 0;
    for (int i = 0; i < size; ++i) {
        const double value = x[i], n = period[i];
        if (!started) {
            if (!valid(value))
                continue;
            started = true;
        }
        const long k = valid(n) ? periodOf(n) : LONG_MIN;
        // Storing the unusable period in previous forces the next usable bar to rebuild its sum,
        // because no period of 1 or more can equal it. Without that, the slide would continue from
        // the zeroed sum.
        if (!valid(n) || k < 1) {
            sum = 0;
            previous = k;
            continue;
        }
        double next;
        if (k == previous && i - k >= 0) {
            const double leaving = x[i - k];
            // The subtraction must come before the addition: in floating point the other order can
            // round differently, and the results are compared by bits. An empty leaving cell was
            // never added, so it is not taken off.
            if (exists && valid(leaving))
                sum = sum - leaving;
            if (valid(value)) {
                exists = true;
                next = sum + value;
            } else {
                next = sum;
            }
        } else {
            // Only this branch clears exists. A sliding window whose cells have all become empty
            // therefore still gives a value from what is left in the sum.
            exists = false;
            next = 0;
            // A window that would begin before bar 0 is not shortened; it gives no value.
            if (i - k + 1 >= 0)
                for (long j = i - k + 1; j <= i; ++j)
                    if (valid(x[j])) {
                        next = next + x[j];
                        exists = true;
                    }
        }
        // The divisor is the period as given, neither rounded nor reduced for empty cells: a
        // period of 2.5 adds 3 bars and divides by 2.5.
        if (exists)
            r[i] = next / n;
        sum = next;
        previous = k;
    }
    return r;
}

// Each full window is added from its oldest bar, so no subtraction leaves a rounding trace as it
// can in plainMA. Empty cells add nothing, and a series that starts empty gives 0 there, not an
// empty cell.
Series plainSUM(const Series& x, const Series& period)
{
    const int size = static_cast<int>(x.size());
    Series r(x.size(), X);
    double running = 0;
    for (int i = 0; i < size; ++i) {
        // Once the running total is NaN it is left alone, so its bits do not change. The window
        // loop below stops at a NaN for the same reason.
        if (valid(x[i]) && !std::isnan(running))
            running = running + x[i];
        const double n = period[i];
        const long k = valid(n) ? periodOf(n) : 0;
        // An empty period, one below 1, or a window reaching back to bar 0 or beyond gives the
        // total since the start. On bar 2 a period of 3 takes the running total and a period of 2
        // adds bars 1 and 2. The test uses the unrounded period, so 0.6 counts as below 1.
        if (!valid(n) || n < 1 || i - k < 0) {
            r[i] = running;
            continue;
        }
        double sum = 0;
        for (long j = i - k + 1; j <= i && !std::isnan(sum); ++j)
            if (valid(x[j]))
                sum = sum + x[j];
        r[i] = sum;
    }
    return r;
}

// Negative periods and windows reaching bar 0 give the count since the start. Period 0 is
// different: the window would begin at i + 1, so no bar is looked at and the count is 0. An empty
// period is treated as 0.
Series plainCOUNT(const Series& x, const Series& period)
{
    const int size = static_cast<int>(x.size());
    Series r(x.size(), X);
    long running = 0;
    for (int i = 0; i < size; ++i) {
        if (holdsAt(x[i]))
            ++running;
        const double n = valid(period[i]) ? period[i] : 0.0;
        if (n < 0) {
            r[i] = static_cast<double>(running);
            continue;
        }
        const long first = i - periodOf(n) + 1;
        if (first <= 0) {
            r[i] = static_cast<double>(running);
            continue;
        }
        long count = 0;
        for (long j = first; j <= i; ++j)
            count += holdsAt(x[j]);
        r[i] = static_cast<double>(count);
    }
    return r;
}

// Remembering the latest bar where the condition held is enough, since the window contains a true
// bar exactly when that one lies inside it.
Series plainEXIST(const Series& x, const Series& period)
{
    Series r(x.size(), X);
    long last = -1;
    for (long i = 0; i < long(x.size()); ++i) {
        if (holdsAt(x[size_t(i)]))
            last = i;
        const double n = period[size_t(i)];
        // The test for last >= 0 matters near the start: on bar 0 with period 5 the window begins
        // at -4, and the initial -1 would otherwise pass as a hit. Periods that are empty or round
        // to 0 or less leave the cell empty.
        if (valid(n) && periodOf(n) > 0)
            r[size_t(i)] = last >= 0 && last >= i - periodOf(n) + 1 ? 1 : 0;
    }
    return r;
}

// The window is cut at bar 0, so early bars are judged on the bars they have, whereas plainMA
// gives no value there. One empty cell makes the answer 0.
Series plainEVERY(const Series& x, const Series& period)
{
    Series r(x.size(), X);
    for (long i = 0; i < long(x.size()); ++i) {
        const double n = period[size_t(i)];
        if (!valid(n) || periodOf(n) <= 0)
            continue;
        bool all = true;
        for (long j = i; j >= std::max(i - periodOf(n) + 1, 0L); --j)
            all = all && holdsAt(x[size_t(j)]);
        r[size_t(i)] = all ? 1 : 0;
    }
    return r;
}

// better must be a strict comparison. At a tie the earlier value is then kept, which shows in the
// bits when 0.0 meets -0.0. best is the extreme since the first filled cell and serves whenever
// the window covers the whole history.
template <typename Better> Series plainExtreme(const Series& x, const Series& period, Better better)
{
    const int size = static_cast<int>(x.size());
    Series r(x.size(), X);
    double best = X;
    for (int i = 0; i < size; ++i) {
        const double value = x[i], n = period[i];
        bool fresh = false;
        if (valid(best)) {
            if (valid(value) && better(value, best)) {
                // A value that beats everything so far also beats everything in its window, so the
                // window need not be searched.
                fresh = true;
                best = value;
            }
        } else {
            if (!valid(value))
                continue;
            best = value;
        }
        const long k = valid(n) ? periodOf(n) : 0;
        // Tested after best has been updated, so a bar with a negative period has no result but
        // still counts for later bars.
        if (valid(n) && k < 0)
            continue;
        double f;
        // An empty or zero period means the whole history. Period 1 is the cell itself, empty if
        // that is empty, and a full window without any filled cell also gives an empty result.
        if (!valid(n) || k == 0 || fresh) {
            f = best;
        } else if (k == 1) {
            f = value;
        } else if (i - k >= 0) {
            f = X;
            for (long j = i - k + 1; j <= i; ++j)
                if (valid(x[j]) && (!valid(f) || better(x[j], f)))
                    f = x[j];
        } else {
            f = best;
        }
        r[i] = f;
    }
    return r;
}

template <typename Better>
Series plainExtremeBars(const Series& x, const Series& period, Better better)
{
    const int size = static_cast<int>(x.size());
    Series r(x.size(), X);
    long bar = 0;
    double best = X;
    for (int i = 0; i < size; ++i) {
        const double value = x[i], n = period[i];
        const long k = valid(n) ? periodOf(n) : 0;
        bool fresh = false, wasEmpty = !valid(best);
        if (wasEmpty) {
            if (!valid(value))
                continue;
            bar = i;
        } else if (valid(value) && better(value, best)) {
            fresh = true;
            bar = i;
        }
        // A negative period is an empty window, as for HHV: no value.
        if (valid(n) && k < 0) {
        } else if (!valid(n) || k == 0) {
            // bar is the position of the extreme over the whole history. It is used here and where
            // the window reaches bar 0, while full windows are searched on their own.
            r[i] = static_cast<double>(i - bar);
        } else if (k == 1 || fresh) {
            // Period 1 answers 0 even on an empty cell, unlike plainExtreme, which hands the empty
            // cell on.
            r[i] = 0;
        } else if (i - k >= 0) {
            long found = -1;
            for (long j = i - k + 1; j <= i; ++j)
                if (valid(x[j]) && (found < 0 || better(x[j], x[found])))
                    found = j;
            if (found >= 0)
                r[i] = static_cast<double>(i - found);
        } else {
            r[i] = static_cast<double>(i - bar);
        }
        if (fresh || wasEmpty)
            best = value;
    }
    return r;
}

// The rank is 1 plus the number of strictly better earlier cells in the window, so equal values
// share a rank. For 3, 5, 5, 4 with "greater is better" and period 4, the last bar has two better
// cells and ranks 3. A period that is empty or rounds to 0 or less ranks against the whole
// history.
template <typename Better> Series plainRank(const Series& x, const Series& period, Better better)
{
    const int size = static_cast<int>(x.size());
    Series r(x.size(), X);
    for (int i = 0; i < size; ++i) {
        if (!valid(x[i]))
            continue;
        const double n = period[i];
        long start = 0;
        if (valid(n) && periodOf(n) > 0)
            start = std::max<long>(i - periodOf(n) + 1, 0);
        long count = 0;
        for (long j = start; j < i; ++j)
            count += valid(x[j]) && better(x[j], x[i]);
        r[i] = static_cast<double>(1 + count);
    }
    return r;
}

// Counts the bars passed over before an earlier value at least as high; a new high passes all of
// them and gives its own index. For 5, 3, 4, 4 bar 2 gives 1 and bar 3 gives 0, because the equal
// neighbour stops it. If that neighbour were one unit lower in the last place, bar 3 would give 2.
Series plainTOPRANGE(const Series& x, const Series&)
{
    Series r(x.size(), X);
    double best = X;
    for (int i = 0; i < static_cast<int>(x.size()); ++i) {
        const double c = x[i];
        if (!valid(c))
            continue;
        if (!valid(best) || c > best) {
            r[i] = i;
            best = c;
            continue;
        }
        for (int j = i - 1; j >= 0; --j)
            if (x[j] >= c) {
                r[i] = i - j - 1;
                break;
            }
    }
    return r;
}

// The mirror of plainTOPRANGE: an equal or lower value stops the search, and empty cells are
// passed over but still counted in the distance. For 1, 3, 2 the last bar skips the 3, stops at
// the 1 and gives 1.
Series plainLOWRANGE(const Series& x, const Series&)
{
    Series r(x.size(), X);
    double best = X;
    for (int i = 0; i < static_cast<int>(x.size()); ++i) {
        const double c = x[i];
        if (!valid(c))
            continue;
        if (!valid(best) || c < best) {
            r[i] = i;
            best = c;
            continue;
        }
        for (int j = i - 1; j >= 0; --j)
            if (valid(x[j]) && x[j] <= c) {
                r[i] = i - j - 1;
                break;
            }
    }
    return r;
}

// An empty period, or a target outside the series, repeats the value last fetched, and there is
// none before the first fetch. A negative period reads ahead: with -1 the bar before the last
// fetches the final value, and the last bar repeats it.
Series plainREF(const Series& x, const Series& period)
{
    const int size = static_cast<int>(x.size());
    Series r(x.size(), X);
    double held = X;
    for (int i = 0; i < size; ++i) {
        if (valid(period[i])) {
            const long t = i - periodOf(period[i]);
            if (t >= 0 && t < size)
                held = x[t];
        }
        r[i] = held;
    }
    return r;
}

Series plainBARSCOUNT(const Series& x, const Series&)
{
    Series r(x.size(), X);
    long count = 0;
    for (size_t i = 0; i < x.size(); ++i)
        r[i] = static_cast<double>(count += holdsAt(x[i]));
    return r;
}

// The count starts at 0, so bars before the first true one are counted from the start of the
// series: false, false, true, false gives 1, 2, 0, 1.
Series plainBARSLAST(const Series& x, const Series&)
{
    Series r(x.size(), X);
    long c = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        if (holdsAt(x[i]))
            c = 0;
        else if (c >= 0)
            ++c;
        r[i] = static_cast<double>(c);
    }
    return r;
}

// Only the first true bar matters. Earlier bars give -1, and from there the count grows on every
// bar: false, true, true, false gives -1, 0, 1, 2.
Series plainBARSSINCE(const Series& x, const Series&)
{
    Series r(x.size(), X);
    long c = -1;
    for (size_t i = 0; i < x.size(); ++i) {
        if (c >= 0 || holdsAt(x[i]))
            ++c;
        r[i] = static_cast<double>(c);
    }
    return r;
}

// ---- Bars ----

// Closes on a grid of 0.01: mostly flat, a tick or two up or down, so that windows of the
// same bars meet exactly; opens a tick around the close, and a few empty closes.
Bars tiedWalk(int count, uint32_t seed, bool holes)
{
    std::mt19937 random(seed);
    // Weights of 1, 3, 8, 3, 1 for moves of -2 to 2 ticks keep the close unchanged on half of the
    // bars on average.
    std::discrete_distribution<int> step({1, 3, 8, 3, 1});
    Bars bars;
    long ticks = 1234 + static_cast<long>(seed % 5000);
    for (int i = 0; i < count; ++i) {
        ticks = std::max(100L, ticks + step(random) - 2);
        // The walk is kept in whole ticks and divided afresh on each bar, so equal prices are the
        // very same double. Adding 0.01 each time would let them drift apart and spoil the ties.
        const double close = static_cast<double>(ticks) / 100;
        // A hole replaces the close only after the step was drawn, so the same seed gives the same
        // walk with and without holes. Besides the lone holes there is a run of four, bars 300 to
        // 303, which empties a short window completely.
        bars.close.push_back(holes && (i % 37 == 5 || (i >= 300 && i < 304)) ? X : close);
        bars.open.push_back(static_cast<double>(ticks + step(random) - 2) / 100);
        bars.high.push_back(close + 0.02);
        bars.low.push_back(close - 0.02);
        bars.volume.push_back(static_cast<double>(100 * (1 + step(random))));
        bars.amount.push_back(close * 100);
    }
    return bars;
}

// Unlike ==, this tells 0.0 from -0.0 and accepts two NaN cells when their bits match.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct Kernel {
    const char* name;
    const char* argument; // the series handed to the function
    bool period;          // takes a second, period argument
    // Receives the argument series and the period series; the kernels without a period ignore the
    // second.
    std::function<Series(const Series&, const Series&)> plain;
};

// Each formula also outputs the argument as XS and the period as NS, and the plain steps run on
// those two lines. Any difference in A then comes from the function itself, not from how its
// inputs were computed.
TEST(ExactKernelsTest, KernelsGiveThePlainStepsBitsAtTies)
{
    const Kernel kernels[] = {
        {"MA", "C", true, plainMA},
        {"MA", "(C+O)/2", true, plainMA},
        {"MA", "V", true, plainMA},
        {"SUM", "C", true, plainSUM},
        {"SUM", "V", true, plainSUM},
        {"COUNT", "C>O", true, plainCOUNT},
        {"EXIST", "C>O", true, plainEXIST},
        {"EVERY", "C>=O", true, plainEVERY},
        {"HHV", "C", true, [](const Series& x, const Series& n) {
             return plainExtreme(x, n, [](double a, double b) { return a > b; }); }},
        {"LLV", "C", true, [](const Series& x, const Series& n) {
             return plainExtreme(x, n, [](double a, double b) { return a < b; }); }},
        {"HHVBARS", "C", true, [](const Series& x, const Series& n) {
             return plainExtremeBars(x, n, [](double a, double b) { return a > b; }); }},
        {"LLVBARS", "C", true, [](const Series& x, const Series& n) {
             return plainExtremeBars(x, n, [](double a, double b) { return a < b; }); }},
        {"HOD", "C", true, [](const Series& x, const Series& n) {
             return plainRank(x, n, [](double a, double b) { return a > b; }); }},
        {"LOD", "C", true, [](const Series& x, const Series& n) {
             return plainRank(x, n, [](double a, double b) { return a < b; }); }},
        {"REF", "C", true, plainREF},
        {"TOPRANGE", "C", false, plainTOPRANGE},
        {"LOWRANGE", "C", false, plainLOWRANGE},
        {"BARSCOUNT", "C>O", false, plainBARSCOUNT},
        {"BARSLAST", "C>O", false, plainBARSLAST},
        {"BARSSINCE", "C>O", false, plainBARSSINCE},
    };
    // Constant periods take the engine's fast paths, the others its bar-by-bar loops.
    const char* const periods[] = {"1",  "2",  "3",  "4",  "5",   "10",  "20",
                                   "60", "0",  "-1", "2.5", "250", "3+(C>O)*2",
                                   "BARSCOUNT(C)", "IF(V>300,5,DRAWNULL)"};
    int compared = 0;
    for (uint32_t seed : {1u, 2u, 3u})
        for (bool holes : {false, true}) {
            const Bars bars = tiedWalk(1500, seed, holes);
            for (const Kernel& kernel : kernels)
                for (const char* period : periods) {
                    // Comparing pointers is enough, since both come from the periods array. It
                    // lets a kernel without a period run once for each set of bars instead of
                    // fifteen times.
                    if (!kernel.period && period != periods[0])
                        continue;
                    const std::string call = std::string(kernel.name) + "(" + kernel.argument +
                                             (kernel.period ? std::string(",") + period : "") + ")";
                    const std::string text = std::string("XS:") + kernel.argument + ";NS:" +
                                             period + ";A:" + call + ";";
                    Evaluator engine(text, bars);
                    ASSERT_TRUE(engine.Compiled()) << text;
                    const Series expected = kernel.plain(engine.Line("XS"), engine.Line("NS"));
                    const Series actual = engine.Line("A");
                    ASSERT_EQ(actual.size(), expected.size()) << call;
                    int wrong = 0;
                    // wrong grows only on a mismatch, so at most three cells are reported for a
                    // call while the loop still goes through all bars.
                    for (size_t i = 0; i < expected.size(); ++i)
                        if (!sameBits(actual[i], expected[i]) && wrong++ < 3)
                            ADD_FAILURE() << call << " seed " << seed << (holes ? " holes" : "")
                                          << " bar " << i << ": " << actual[i] << " against "
                                          << expected[i];
                    ++compared;
                }
        }
    // Fifteen kernels with 15 periods and five without make 230 calls, which over 3 seeds with and
    // without holes is 1380. The floor notices a table or loop that has shrunk to almost nothing.
    EXPECT_GE(compared, 400);
}

// MA slides whole blocks of bars without looking at each cell for an empty one, and again
// cell by cell when the block held one: lone empty cells at block edges, in the first window
// and leaving windows longer than a block keep the plain steps' bits.
TEST(ExactKernelsTest, MovingAverageAroundLoneEmptyCells)
{
    // The empty list is the control, and 2999 is the last bar of the series. The cell at 3 lies in
    // the first window of each period except 2.
    const std::vector<std::vector<int>> holes = {
        {}, {3}, {25}, {280}, {535, 536}, {791}, {1300}, {2040, 2700}, {2999}};
    for (const std::vector<int>& at : holes)
        for (const char* period : {"2", "20", "255", "300", "700"}) {
            Bars bars = tiedWalk(3000, 7, false);
            // The cells are emptied after the walk is made, so all cases share the same prices
            // elsewhere and differ only in their holes.
            for (int i : at)
                bars.close[static_cast<size_t>(i)] = X;
            const std::string text = std::string("XS:C;NS:") + period + ";A:MA(C," + period + ");";
            Evaluator engine(text, bars);
            ASSERT_TRUE(engine.Compiled()) << text;
            const Series expected = plainMA(engine.Line("XS"), engine.Line("NS"));
            const Series actual = engine.Line("A");
            ASSERT_EQ(actual.size(), expected.size());
            int wrong = 0;
            for (size_t i = 0; i < expected.size(); ++i)
                if (!sameBits(actual[i], expected[i]) && wrong++ < 3)
                    ADD_FAILURE() << text << " holes " << at.size() << " bar " << i << ": "
                                  << actual[i] << " against " << expected[i];
        }
}

// ---- Generated comparisons of averages ----

class ComparisonGenerator {
public:
    // The seed fixes the sequence of draws, so a failing formula comes up again on the next run of
    // the same build.
    explicit ComparisonGenerator(uint32_t seed) : m_random(seed) {}

    // Gives one to three outputs named L0, L1 and L2, such as "L0:CROSS(MA(C,5),MA(O,10));".
    // differingLines later finds them by these names.
    std::string formula()
    {
        std::string text;
        const int lines = 1 + pick(3);
        for (int i = 0; i < lines; ++i)
            text += "L" + std::to_string(i) + ":" + comparison() + ";";
        return text;
    }

private:
    // n must be above 0; the result lies between 0 and n - 1. The remainder is taken on unsigned
    // numbers, so a large draw cannot turn into a negative index.
    int pick(int n) { return static_cast<int>(m_random() % static_cast<uint32_t>(n)); }

    std::string period()
    {
        static const char* const kPeriods[] = {"2", "3", "4", "5", "6", "10", "3+(C>O)"};
        return kPeriods[pick(static_cast<int>(std::size(kPeriods)))];
    }

    // Half of the picks, 3 to 5, fall to the plain MA. In the SUM form the window and the divisor
    // are drawn separately, so SUM(C,5)/10 is possible; that is no obstacle, as both sides
    // evaluate the same text.
    std::string average()
    {
        static const char* const kPrices[] = {"C", "O", "(C+O)/2", "V", "H"};
        const std::string price = kPrices[pick(static_cast<int>(std::size(kPrices)))];
        switch (pick(6)) {
        case 0: return "SUM(" + price + "," + period() + ")/" + period();
        case 1: return "MA(MA(" + price + "," + period() + ")," + period() + ")";
        case 2: return "REF(MA(" + price + "," + period() + "),1)";
        default: return "MA(" + price + "," + period() + ")";
        }
    }

    // The functions chosen turn a last-place difference between averages into a different answer:
    // a = b becomes false, a crossing disappears, a rank moves by one. Both averages are drawn
    // even when the case uses only the first.
    std::string comparison()
    {
        const std::string a = average(), b = average();
        switch (pick(14)) {
        case 0: return "CROSS(" + a + "," + b + ")";
        case 1: return "LONGCROSS(" + a + "," + b + "," + period() + ")";
        case 2: return "RANGE(" + a + "," + b + "," + average() + ")";
        case 3: return "HOD(" + a + "," + period() + ")";
        case 4: return "LOD(" + a + "," + period() + ")";
        case 5: return "TOPRANGE(" + a + ")";
        case 6: return "LOWRANGE(" + a + ")";
        case 7: return "NDAY(" + a + "," + b + "," + period() + ")";
        case 8: return "FINDHIGHBARS(" + a + ",1," + period() + ",1)";
        case 9: return "(" + a + "=" + b + ")";
        case 10: return "HHVBARS(" + a + "," + period() + ")";
        case 11: return "COUNT(" + a + ">=" + b + "," + period() + ")";
        case 12: return "BARSLAST(" + a + ">" + b + ")";
        default: return "(" + a + ">" + b + ")";
        }
    }

    std::mt19937 m_random;
};

// Both evaluators must hold the same formula text, as the names come from plain and are looked up
// in engine. A different length counts as a differing line. first is filled only while empty, so
// the caller passes an empty string to learn the first name.
int differingLines(const Evaluator& engine, const Evaluator& plain, std::string& first)
{
    int differing = 0;
    for (int i = 0; i < plain.Item().GetOutputCount(); ++i) {
        const std::string& name = plain.Item().GetOutput(i)->m_name;
        const Series a = engine.Line(name), b = plain.Line(name);
        bool same = a.size() == b.size();
        for (size_t j = 0; same && j < b.size(); ++j)
            same = sameBits(a[j], b[j]);
        if (!same) {
            ++differing;
            if (first.empty())
                first = name;
        }
    }
    return differing;
}

TEST(ExactKernelsTest, ComparisonsOfAveragesAgreeCellForCellAtTies)
{
    ComparisonGenerator generator(20261229);
    std::vector<std::string> formulas;
    for (int i = 0; i < 250; ++i)
        formulas.push_back(generator.formula());
    int lines = 0;
    for (uint32_t seed : {11u, 12u, 13u, 14u}) {
        // Only seed 14 has holes; the other three walks have a close on every bar.
        const Bars bars = tiedWalk(800, seed, seed == 14u);
        for (const std::string& text : formulas) {
            Evaluator engine(text, bars);
            // The same text and bars, but with the functions taken from the reference table, so
            // the two results differ only where the kernels do.
            Evaluator plain(text, bars, 16, {}, ReferenceFunctions());
            ASSERT_TRUE(engine.Compiled()) << text;
            std::string first;
            EXPECT_EQ(differingLines(engine, plain, first), 0)
                << text << " seed " << seed << " first line " << first;
            lines += plain.Item().GetOutputCount();
        }
    }
    // 250 formulas on four walks with one to three lines each come to about 2000. A formula
    // without outputs would show no differing line, so the total is checked as well.
    EXPECT_GE(lines, 1500);
}

// The kernels' roads (512-bit forms where the processor has them, 256-bit, 128-bit and
// plain loops) give the same bits. The series are short and of lengths around the roads'
// block widths (the bars left over take the narrower forms), with empty cells, NaN cells,
// signed zeros and zero divisors among them.
struct KernelRoad {
    const char* name;
    // These go to AllowWidestRegisters and AllowWideRegisters. With both off, the 128-bit road is
    // left, which the test takes as its yardstick.
    bool widest, wide;
};

// Variant 0 is the bare walk, 1 has the holes of tiedWalk, 2 has NaN closes and highs and empty
// lows, and 3 and 4 have signed zeros. The special cells sit at fixed bars, so the shortest series
// miss them: the first NaN is on bar 7 and the first zero on bar 2.
Bars roadBars(int count, int variant)
{
    Bars bars = tiedWalk(count, 40u + static_cast<uint32_t>(variant), variant == 1);
    for (int i = 0; i < count; ++i) {
        const size_t at = static_cast<size_t>(i);
        if (variant == 2 && i % 23 == 7) {
            bars.close[at] = std::nan("");
            bars.high[at] = std::nan("");
        }
        if (variant == 2 && i % 29 == 11)
            bars.low[at] = X;
        // Zeros of both signs among prices (3) or below them (4): the lowest and highest of
        // a window meet at ties that only the sign of zero tells apart.
        if (variant == 4)
            bars.close[at] = -bars.close[at];
        if (variant >= 3 && i % 5 == 2) {
            // Close and open get opposite signs, so C-O is 0.0 on bar 2 and -0.0 on bar 7. C/(C-O)
            // then divides zero by zero.
            bars.close[at] = i % 10 == 2 ? 0.0 : -0.0;
            bars.open[at] = i % 10 == 2 ? -0.0 : 0.0;
        }
    }
    return bars;
}

// Each formula is evaluated once on every road, and the wider roads are compared with the last
// one, the 128-bit road. On a processor without the wide registers several roads may run the same
// code, and the comparison still holds.
TEST(ExactKernelsTest, EveryKernelRoadGivesTheSameBits)
{
    const KernelRoad roads[] = {{"512-bit", true, true}, {"256-bit", false, true},
                                {"128-bit", false, false}};
    std::vector<std::string> formulas;
    for (const char* function : {"STD", "STDP", "VAR", "VARP", "AVEDEV", "DEVSQ"})
        for (const char* period : {"2", "5", "20", "33"})
            formulas.push_back(std::string("A:") + function + "(C," + period + ");");
    for (const char* function : {"HHV", "LLV"})
        for (const char* period : {"2", "5", "20", "32", "33"})
            formulas.push_back(std::string("A:") + function + "(C," + period + ");");
    for (const char* period : {"1", "4", "10", "31"}) {
        formulas.push_back(std::string("A:SAR(") + period + ",2,20);");
        formulas.push_back(std::string("A:SARTURN(") + period + ",2,20);");
    }
    for (const char* text :
         {"A:C+O;", "A:C-O;", "A:C*O;", "A:C/(C-O);", "A:MAX(C,O);", "A:MIN(C,O);", "A:C-1.5;",
          "A:100/C;", "A:C/0;", "A:2*O;", "A:MAX(C-O,0)*2;", "A:MIN(O-C,0)*2;",
          "A:MAX(C-O,0)/ABS(C-O)*100;",
          "A:MIN(H-L,C/(O-C))+MAX(O,C)-C*2;", "A:SMA(C,6,1);", "A:SMA(C-O,5,2);",
          "A:EMA(C,20);", "A:EMA(H-L,3);", "A:SMA(ABS(C-O)*2,7,3);", "A:SMA(H-L,2000,1);",
          "LC:=REF(CLOSE,1);RSI1:SMA(MAX(CLOSE-LC,0),6,1)/SMA(ABS(CLOSE-LC),6,1)*100;"})
        formulas.push_back(text);
    // The register switches outlive this test. A failed ASSERT leaves the function early, and the
    // destructor turns both back on even then, so later tests do not run on a narrowed road.
    struct Restore {
        ~Restore()
        {
            AllowWidestRegisters(true);
            AllowWideRegisters(true);
        }
    } restore;
    int compared = 0;
    for (int count : {1, 2, 3, 7, 15, 21, 31, 33, 47, 64, 65, 250, 1001})
        for (int variant = 0; variant < 5; ++variant) {
            const Bars bars = roadBars(count, variant);
            for (const std::string& text : formulas) {
                // rfind with position 0 looks only at the start of the text. Only the last formula
                // does not begin with "A:", and its result is the output RSI1.
                const char* line = text.rfind("A:", 0) == 0 ? "A" : "RSI1";
                std::vector<std::vector<double>> lines;
                for (const KernelRoad& road : roads) {
                    // Both switches must be set before the evaluator is built and its line read,
                    // or the line could come from the road of the previous round.
                    AllowWidestRegisters(road.widest);
                    AllowWideRegisters(road.wide);
                    Evaluator engine(text, bars);
                    ASSERT_TRUE(engine.Compiled()) << text;
                    lines.push_back(engine.Line(line));
                    // The comparison below indexes all roads by the length of the last one, so
                    // every line must first be shown to have one cell per bar.
                    ASSERT_EQ(lines.back().size(), static_cast<size_t>(count)) << text;
                }
                for (size_t road = 0; road + 1 < lines.size(); ++road) {
                    int wrong = 0;
                    for (size_t i = 0; i < lines.back().size(); ++i)
                        if (!sameBits(lines[road][i], lines.back()[i]) && wrong++ < 3)
                            ADD_FAILURE() << text << " " << roads[road].name << " road, " << count
                                          << " bars, variant " << variant << ", bar " << i
                                          << ": " << lines[road][i] << " against "
                                          << lines.back()[i];
                }
                ++compared;
            }
        }
    // 63 formulas on 13 lengths and 5 variants make 4095 comparisons, well above the floor.
    EXPECT_GE(compared, 2500);
}

} // namespace
