// Chip distribution: how the shares spread over cost prices, from highs, lows, volumes and the
// tradable capital (WINNER, LWINNER, PWINNER, COST).
#include <algorithm>
#include <cmath>
#include <vector>

#include "FunctionHandlers.h"
#include "KernelSupport.h"

namespace formula {

namespace {

struct ChipBars {
    const CCalcValue* high;
    const CCalcValue* low;
    const CCalcValue* volume;
    double capital;

    double below(int k, double x) const
    {
        double h = high[k].GetValue(), l = low[k].GetValue();
        if (x > h)
            return 1.0;
        if (x < l)
            return 0.0;
        if (CompareWithTolerance(h, l, 2))
            return (x - l) / (h - l);
        return 1.0;
    }
    // Share of the chips of bars a..b that cost less than x.
    double share(int a, int b, double x) const
    {
        double f = below(a, x);
        for (int k = a; k <= b; ++k) {
            double w = volume[k].GetValue() / capital;
            f = (1 - w) * f + w * below(k, x);
        }
        return f;
    }
};

// The common start; false when the chips cannot be had.
bool chipBars(CFormulaCalcItem* item, int length, ChipBars& bars)
{
    const CCalcValueArray& high = item->GetKeyedData(KEY_HIGH);
    const CCalcValueArray& low = item->GetKeyedData(KEY_LOW);
    const CCalcValueArray& volume = item->GetKeyedData(KEY_VOLUME);
    double capital = item->GetCapital();
    if (high.empty() || capital == 0.0 || IsInvalid(capital))
        return false;
    if (static_cast<int>(high.size()) != length || low.size() != high.size() ||
        volume.size() != high.size())
        return false;
    bars = {high.data(), low.data(), volume.data(), capital};
    return true;
}

// Sums over price levels by rank (a Fenwick tree): add at a rank, sum up to a rank.
class LevelSums {
public:
    explicit LevelSums(size_t levels) : m_sums(levels + 1, 0.0) {}
    void add(size_t rank, double value)
    {
        for (size_t i = rank + 1; i < m_sums.size(); i += i & (~i + 1))
            m_sums[i] += value;
    }
    double sumTo(size_t rank) const
    {
        double sum = 0;
        for (size_t i = rank + 1; i > 0; i -= i & (~i + 1))
            sum += m_sums[i];
        return sum;
    }
    void scale(double factor)
    {
        for (double& sum : m_sums)
            sum *= factor;
    }

private:
    std::vector<double> m_sums;
};

// WINNER over every bar from bar 0 in one sweep. The share below x after bar i is
//   R_i * (below_0(x) + sum over k <= i of w_k / R_k * below_k(x)),  R_i = prod (1 - w_k),
// and below_k(x) is 0 under the low, 1 over the high (and over the low of a bar without
// range), (x - low) / (high - low) between: sums over the price levels give it at each bar's
// price in log time. When R falls under 1e-100 every sum is scaled by it and R starts again at
// 1. False (nothing written) when the bars do not allow it: an empty or NaN price, a volume of
// the whole capital or more, a low over the high.
bool winnerInOneSweep(const ChipBars& bars, const CCalcValue* price, int n, CCalcValue* r)
{
    std::vector<double> levels;
    levels.reserve(static_cast<size_t>(n) * 3);
    for (int k = 0; k < n; ++k) {
        const double h = bars.high[k].GetValue(), l = bars.low[k].GetValue(),
                     w = bars.volume[k].GetValue() / bars.capital, x = price[k].GetValue();
        if (!std::isfinite(h) || !std::isfinite(l) || IsInvalid(h) || IsInvalid(l) || l > h ||
            !std::isfinite(w) || w < 0 || w >= 1 || x != x || (!IsInvalid(x) && !std::isfinite(x)))
            return false;
        levels.push_back(h);
        levels.push_back(l);
        if (!IsInvalid(x))
            levels.push_back(x);
    }
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    auto rankOf = [&](double v) {
        return static_cast<size_t>(std::lower_bound(levels.begin(), levels.end(), v) -
                                   levels.begin());
    };
    LevelSums whole(levels.size()), slopes(levels.size()), offsets(levels.size());
    double scale = 1, first = 1; // R since the last rescaling; the weight of below_0
    for (int k = 0; k < n; ++k) {
        const double h = bars.high[k].GetValue(), l = bars.low[k].GetValue();
        const double w = bars.volume[k].GetValue() / bars.capital;
        scale *= 1 - w;
        const double c = w / scale;
        const size_t low = rankOf(l), high = rankOf(h);
        if (CompareWithTolerance(h, l, 2)) {
            const double slope = c / (h - l);
            whole.add(high + 1, c);
            slopes.add(low, slope);
            slopes.add(high + 1, -slope);
            offsets.add(low, slope * l);
            offsets.add(high + 1, -slope * l);
        } else {
            whole.add(low, c);
        }
        const double x = price[k].GetValue();
        if (!IsInvalid(x)) {
            const size_t at = rankOf(x);
            const double sum = first * bars.below(0, x) + whole.sumTo(at) +
                               (x * slopes.sumTo(at) - offsets.sumTo(at));
            r[k].SetValue(scale * sum);
        }
        if (scale < 1e-100) {
            whole.scale(scale);
            slopes.scale(scale);
            offsets.scale(scale);
            first *= scale;
            scale = 1;
        }
    }
    return true;
}

} // namespace

int evaluateWINNER(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    ChipBars bars;
    if (!a.evaluate({false}) || !chipBars(item, a.length(), bars))
        return 0;
    int n = a.length();
    int s = beginResult(out, n);
    if (n > 0 && winnerInOneSweep(bars, a.cells(0), n, out->Cells()))
        return 1;
    beginResult(out, n);
    for (int i = s; i < n; ++i)
        if (a.cells(0)[i].IsValid())
            out->SetValueAt(i, bars.share(0, i, a.cells(0)[i].GetValue()));
    return 1;
}

int evaluateLWINNER(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    ChipBars bars;
    if (!a.evaluate({false, false}) || !chipBars(item, a.length(), bars))
        return 0;
    int n = a.length();
    int s = beginResult(out, n);
    for (int i = s; i < n; ++i) {
        double price = a.cells(0)[i].GetValue(), count = a.cells(1)[i].GetValue();
        if (IsInvalid(price) || IsInvalid(count) || count < 1)
            continue;
        long first = i - roundPeriod(count) + 1;
        out->SetValueAt(i, bars.share(first > 0 ? static_cast<int>(first) : 0, i, price));
    }
    return 1;
}

int evaluatePWINNER(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    ChipBars bars;
    if (!a.evaluate({false, false}) || !chipBars(item, a.length(), bars))
        return 0;
    int n = a.length();
    int s = beginResult(out, n);
    for (int i = s; i < n; ++i) {
        double price = a.cells(0)[i].GetValue(), count = a.cells(1)[i].GetValue();
        if (IsInvalid(price) || IsInvalid(count) || count < 0)
            continue;
        long last = i - roundPeriod(count);
        if (last < 0)
            continue;
        out->SetValueAt(i, bars.share(0, static_cast<int>(last), price));
    }
    return 1;
}

int evaluateCOST(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    ChipBars bars;
    if (!a.evaluate({false}) || !chipBars(item, a.length(), bars))
        return 0;
    int n = a.length();
    int s = beginResult(out, n);
    for (int i = s; i < n; ++i) {
        double percent = a.cells(0)[i].GetValue();
        if (IsInvalid(percent))
            continue;
        double highest = bars.high[i].GetValue(), lowest = bars.low[i].GetValue();
        int start = i;
        for (int j = i; j >= 0; --j) {
            if (bars.high[j].GetValue() > highest)
                highest = bars.high[j].GetValue();
            if (bars.low[j].GetValue() < lowest)
                lowest = bars.low[j].GetValue();
            start = j;
            if (i - j > 250)
                break;
        }
        double share = -1, price = lowest;
        for (int r = 0; r < 50; ++r) {
            if (r > 0 && 100 * share - percent >= 0 && 100 * share - percent < 1)
                break;
            price = r == 0 ? lowest : r == 1 ? highest : (lowest + highest) / 2;
            share = bars.share(start, i, price);
            if (r == 0 && 100 * share >= percent)
                break;
            if (r == 1 && percent >= 100 * share)
                break;
            if (r >= 1) {
                if (percent > 100 * share)
                    lowest = price;
                else
                    highest = price;
            }
        }
        out->SetValueAt(i, price);
    }
    return 1;
}

} // namespace formula
