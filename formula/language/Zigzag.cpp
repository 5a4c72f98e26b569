// ZIG and the PEAK/TROUGH family: one zigzag construction over a price series, read as the
// zigzag itself or as the M-th most recent peak or trough. These read later bars, so every pass
// rebuilds over all bars (an incremental pass then equals a full one).
#include <algorithm>

#include "FunctionHandlers.h"
#include "KernelSupport.h"

namespace formula {

namespace {

// Names the move that led to a turning point: UP ends in a peak, DOWN in a trough.
enum Direction { NONE, UP, DOWN };

// The construction; calls the reader at each confirmed turning point and at the finish.
template <typename Reader>
void buildZigzag(const std::vector<double>& price, double threshold, Reader& reader)
{
    // At least one price is required, because the finish reads the pivot even when the loop ends
    // at once; zigzag guarantees two.
    int n = static_cast<int>(price.size());
    int pivot = 0;
    // search blocks a second leg in the direction just taken. lastCandidate is not cleared along
    // with it, so the finish still knows which way the last candidate went.
    Direction search = NONE, lastCandidate = NONE;
    int k = 1;
    for (;;) {
        if (k > n - 1)
            break;
        double anchor = price[static_cast<size_t>(pivot)], value = price[static_cast<size_t>(k)];
        Direction candidate = NONE;
        // A candidate must lie at least the threshold away from the pivot. With 0.1 and a pivot of
        // 100, a price of 112 is an UP candidate, 105 is none.
        if ((value - anchor) / anchor >= threshold && search != UP)
            candidate = UP;
        else if ((anchor - value) / anchor >= threshold && search != DOWN)
            candidate = DOWN;
        if (candidate == NONE) {
            if (k == n - 1)
                break;
            ++k;
            continue;
        }
        search = lastCandidate = candidate;
        int c = k;
        double top = price[static_cast<size_t>(c)];
        bool confirmed = false;
        for (int l = c + 1; l < n; ++l) {
            double next = price[static_cast<size_t>(l)];
            if (candidate == UP) {
                // An equal or higher price comes before the fall, so this bar is not the peak and
                // a later one has to be tried. In 100, 112, 115, 100 the 112 fails here, and the
                // 115 is confirmed because 100 is below 0.9 * 115 = 103.5.
                if (next >= top)
                    break;
                if (next < (1 - threshold) * top) {
                    confirmed = true;
                    break;
                }
            } else {
                // Mirror image for troughs: an equal or lower price rejects the candidate, a rise
                // of more than the threshold confirms it.
                if (next <= top)
                    break;
                if (next > (1 + threshold) * top) {
                    confirmed = true;
                    break;
                }
            }
        }
        if (confirmed) {
            // The reader is told before pivot moves, as it needs both ends of the leg. search
            // keeps the direction, so the next candidate has to go the opposite way.
            reader.turn(pivot, c, candidate == UP);
            pivot = c;
            k = pivot + 1;
            continue;
        }
        // Nothing follows the last bar to confirm it, so the candidate stays open and the finish
        // handles the remaining leg.
        if (c == n - 1)
            break;
        // After a rejected candidate both directions are open again from the same pivot. k always
        // moves past c, so the loop ends.
        search = NONE;
        k = c + 1;
    }
    // Finish: the end point of the last leg.
    double extreme = price[static_cast<size_t>(pivot)];
    int end = n - 1;
    bool replaced = false;
    for (int j = pivot + 1; j < n; ++j) {
        double value = price[static_cast<size_t>(j)];
        // After an UP candidate the lowest later price is sought, otherwise the highest. If none
        // beats the pivot's own price, the leg ends at the last bar.
        bool better = lastCandidate == UP ? value < extreme : value > extreme;
        if (better) {
            extreme = value;
            end = j;
            replaced = true;
        }
    }
    if (!replaced)
        end = n - 1;
    reader.finish(pivot, end, extreme, lastCandidate);
}

// Writes the zigzag as straight lines between turning points. It refers to the price vector
// without owning it, so the vector must outlive the reader.
struct ZigReader {
    const std::vector<double>& price;
    CCalcDataInfo* out;
    void turn(int pivot, int c, bool)
    {
        out->SetValueAt(c, price[static_cast<size_t>(c)]);
        // Needs the pivot's value already in the output: zigzag writes bar 0 beforehand, and each
        // later pivot was the c of the previous call. From 10 at bar 2 to 18 at bar 6, bar 3 gets
        // 1 * 8 / 4 + 10 = 12.
        double from = out->ValueAt(pivot), to = out->ValueAt(c);
        for (int j = pivot + 1; j < c; ++j)
            out->SetValueAt(j, (j - pivot) * (to - from) / (c - pivot) + from);
    }
    void finish(int pivot, int end, double extreme, Direction)
    {
        int n = static_cast<int>(price.size());
        double from = out->ValueAt(pivot);
        for (int j = pivot + 1; j <= end; ++j)
            out->SetValueAt(
                j, (j - pivot) * (price[static_cast<size_t>(end)] - from) / (end - pivot) + from);
        // Draws a second line from the extreme to the last price when the extreme came earlier. If
        // end is the last bar the loop does not run, so the division by zero is never reached.
        for (int j = end + 1; j < n; ++j)
            out->SetValueAt(j, (j - end) * (price[static_cast<size_t>(n - 1)] - extreme) /
                                       (n - 1 - end) +
                                   extreme);
    }
};

// Keeps the last M turning points of one kind, oldest first, so the front is the M-th most recent.
// The buffer starts with zeros, and count holds back output until M real points have replaced
// them.
struct TurningPointReader {
    const std::vector<double>& price;
    CCalcDataInfo* out;
    bool peaks;    // PEAK, PEAKBARS; else TROUGH, TROUGHBARS
    bool barsForm; // PEAKBARS, TROUGHBARS
    std::vector<double> buffer;
    int count = 0;
    int latest = 0;

    // The bars form stores bar numbers and returns the distance to them; the other form stores
    // prices and returns the price.
    double reading(int j) const { return barsForm ? j - buffer.front() : buffer.front(); }
    void push(int c)
    {
        // One entry leaves for each that enters, so the size stays M for the reader's whole life.
        buffer.erase(buffer.begin());
        buffer.push_back(barsForm ? c : price[static_cast<size_t>(c)]);
    }
    void fill(int from, int to)
    {
        for (int j = from; j <= to; ++j)
            out->SetValueAt(j, reading(j));
    }
    int size() const { return static_cast<int>(buffer.size()); }
    void turn(int, int c, bool isPeak)
    {
        if (isPeak != peaks)
            return;
        // The stretch up to this turning point still belongs to the old front, so it must be
        // filled before the push. With M = 2 and peaks at bars 3, 8 and 12, the call for bar 12
        // fills bars 8 to 11 from the peak at bar 3.
        if (count >= size())
            fill(latest, c - 1);
        ++count;
        push(c);
        latest = c;
    }
    void finish(int, int end, double, Direction lastCandidate)
    {
        int n = static_cast<int>(price.size());
        bool ownKind =
            peaks ? lastCandidate == UP : (lastCandidate == DOWN || lastCandidate == NONE);
        // With fewer than M confirmed points nothing is written; the provisional end point does
        // not make up the number.
        if (count < size())
            return;
        if (ownKind) {
            fill(latest, n - 1);
            return;
        }
        // The last leg ends in a point of the wanted kind that no later bar has confirmed. It
        // still counts as a turning point: bars before it keep the old reading, and those from it
        // on use the shifted buffer.
        fill(latest, end - 1);
        push(end);
        fill(end, n - 1);
    }
};

enum ZigzagKind { ZIGZAG, PEAK_VALUE, PEAK_BARS, TROUGH_VALUE, TROUGH_BARS };

// Common body of the five handlers: reads price choice, percent and, except for ZIG, the count M,
// then builds over all bars.
int zigzag(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out, ZigzagKind kind)
{
    HandlerArguments a(item, arguments, out);
    bool withCount = kind != ZIGZAG;
    if (!(withCount ? a.evaluate({true, true, true}) : a.evaluate({true, true})))
        return 0;
    const CCalcValueArray& open = item->GetKeyedData(KEY_OPEN);
    int n = a.length();
    if (open.size() < 2 || static_cast<int>(open.size()) != n)
        return 0;
    beginWholeResult(out, n);
    // Zeros serve as "nothing built yet": a percent of 0 is rejected below, so the first usable
    // bar never matches them.
    double lastK = 0, lastN = 0, lastM = 0;
    std::vector<double> price(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        double k = a.cells(0)[i].GetValue(), percent = a.cells(1)[i].GetValue();
        double m = withCount ? a.cells(2)[i].GetValue() : 0.0;
        if (IsInvalid(percent) || percent <= 0)
            continue;
        if (withCount && (IsInvalid(m) || m < 1))
            continue;
        // Constant parameters lead to a single build. Where they vary from bar to bar, each change
        // rebuilds the whole result, so the last usable set decides every bar.
        if (k == lastK && percent == lastN && m == lastM)
            continue;
        lastK = k, lastN = percent, lastM = m;
        // 0, 1 and 2 choose open, high and low; any other number, or an invalid one, chooses
        // close.
        long choice = IsInvalid(k) ? 3 : roundPeriod(k);
        uint16_t key = choice == 0   ? KEY_OPEN
                       : choice == 1 ? KEY_HIGH
                       : choice == 2 ? KEY_LOW
                                     : KEY_CLOSE;
        const CCalcValueArray& series = item->GetKeyedData(key);
        if (static_cast<int>(series.size()) != n)
            return 0;
        for (int j = 0; j < n; ++j)
            price[static_cast<size_t>(j)] = series[static_cast<size_t>(j)].GetValue();
        beginWholeResult(out, n);
        double threshold = percent / 100.0;
        // Bar 0 is the first pivot, and ZigReader starts its first line from the value stored
        // there. The bars forms get no such value, since a price would make no sense as a
        // distance.
        if (kind == ZIGZAG || kind == PEAK_VALUE || kind == TROUGH_VALUE)
            out->SetValueAt(0, series[0].GetValue());
        if (kind == ZIGZAG) {
            ZigReader reader{price, out};
            buildZigzag(price, threshold, reader);
        } else {
            // More entries than bars can never fill; the buffer is bounded by the bar count.
            long entries = std::min<long>(roundPeriod(m), n + 1);
            // The initialisers follow the member order: price, out, peaks, barsForm, buffer. count
            // and latest keep their zero defaults, so each build starts with an empty history.
            TurningPointReader reader{price, out, kind == PEAK_VALUE || kind == PEAK_BARS,
                                      kind == PEAK_BARS || kind == TROUGH_BARS,
                                      std::vector<double>(static_cast<size_t>(entries), 0.0)};
            buildZigzag(price, threshold, reader);
        }
    }
    return 1;
}

} // namespace

// Takes two arguments, as the zigzag itself needs no M.
int evaluateZIG(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    return zigzag(item, arguments, out, ZIGZAG);
}

int evaluatePEAK(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    return zigzag(item, arguments, out, PEAK_VALUE);
}

// With M = 1 and a peak at bar 8, bar 11 gives 3 and bar 8 itself 0.
int evaluatePEAKBARS(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    return zigzag(item, arguments, out, PEAK_BARS);
}

int evaluateTROUGH(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    return zigzag(item, arguments, out, TROUGH_VALUE);
}

int evaluateTROUGHBARS(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    return zigzag(item, arguments, out, TROUGH_BARS);
}

} // namespace formula
