// Signal filters: FILTER, FILTERX, BACKSET, TFILTER, TFILT.
#include <ctime>

#include "FunctionHandlers.h"
#include "KernelSupport.h"

namespace formula {

// A kept signal zeroes the bars of its period after it: with a signal on every bar and a period of
// 2, bars 0, 3 and 6 hold 1.
int evaluateFILTER(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({false, true}))
        return 0;
    const CCalcValue *x = a.cells(0), *period = a.cells(1);
    int n = a.length();
    int s = beginResult(out, n);
    long suppress = 0;
    if (s > 0) {
        // Bars before s already hold results, and the last kept signal among them may still
        // suppress new bars. For a signal at 8 with period 5 and s = 10, 5 + 8 - 10 + 1 = 4 bars
        // remain, 10 to 13. Zero or less means the period has run out.
        for (int b = s - 1; b >= 0; --b) {
            if (!holds(out->ValueAt(b)))
                continue;
            suppress =
                holds(period[b].GetValue()) ? roundPeriod(period[b].GetValue()) + b - s + 1 : n;
            break;
        }
    }
    int j = s;
    while (j < n) {
        if (!holds(x[j].GetValue()) || suppress > 0) {
            out->SetValueAt(j, 0.0);
            // This counts down on bars without a signal as well, since a period is measured in
            // bars.
            --suppress;
            ++j;
            continue;
        }
        out->SetValueAt(j, 1.0);
        double p = period[j].GetValue();
        // The comparison is negated so that NaN is caught too. Such a signal is kept but
        // suppresses nothing after it.
        if (IsInvalid(p) || !(p >= 1)) {
            ++j;
            continue;
        }
        // A period beyond any bar count suppresses every later bar.
        long k = roundPeriod(p);
        long end = k == kNoPeriod || k > n ? n - 1 : j + k;
        if (end > n - 1)
            end = n - 1;
        for (long k = j + 1; k <= end; ++k)
            out->SetValueAt(static_cast<int>(k), 0.0);
        j = static_cast<int>(end) + 1;
    }
    return 1;
}

// FILTERX and BACKSET write bars before the current one, so they rebuild over all bars.
int evaluateFILTERX(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluateWhole({false, false}))
        return 0;
    const CCalcValue *x = a.cells(0), *period = a.cells(1);
    int n = a.length();
    beginWholeResult(out, n);
    for (int i = 0; i < n; ++i) {
        if (!holds(x[i].GetValue())) {
            out->SetValueAt(i, 0.0);
            continue;
        }
        out->SetValueAt(i, 1.0);
        if (!period[i].IsValid())
            continue;
        // The period reaches back from the signal: one at bar 10 with period 3 zeroes bars 7 to 9,
        // so the last of several close signals survives.
        long first = i - roundPeriod(period[i].GetValue());
        for (long j = first > 0 ? first : 0; j < i; ++j)
            out->SetValueAt(static_cast<int>(j), 0.0);
    }
    return 1;
}

int evaluateBACKSET(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluateWhole({false, false}))
        return 0;
    const CCalcValue *x = a.cells(0), *period = a.cells(1);
    int n = a.length();
    beginWholeResult(out, n);
    for (int i = 0; i < n; ++i) {
        if (!x[i].IsValid() || !period[i].IsValid())
            continue;
        if (x[i].GetValue() == 0.0) {
            // A later signal may still overwrite this zero when it reaches back. That relies on
            // the ascending order of the bars.
            out->SetValueAt(i, 0.0);
            continue;
        }
        // The signal's own bar counts towards the period: one at bar 10 with period 3 sets bars 8
        // to 10.
        long first = i - roundPeriod(period[i].GetValue()) + 1;
        for (long j = first > 0 ? first : 0; j <= i; ++j)
            out->SetValueAt(static_cast<int>(j), 1.0);
    }
    return 1;
}

int evaluateTFILTER(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluateWhole({true, true, true}))
        return 0;
    const CCalcValue *buy = a.cells(0), *sell = a.cells(1), *mode = a.cells(2);
    int n = a.length();
    beginWholeResult(out, n);
    // The state is 1 after a buy, 2 after a sell and 0 before either. In mode 0 the sequence buy,
    // buy, sell gives 1, 0, 2. Bars skipped for invalid input leave the state unchanged.
    int state = 0;
    for (int i = 0; i < n; ++i) {
        if (!buy[i].IsValid() || !sell[i].IsValid() || !mode[i].IsValid())
            continue;
        long m = roundPeriod(mode[i].GetValue());
        if (m < 0 || m > 2)
            continue;
        bool isBuy = roundPeriod(buy[i].GetValue()) != 0,
             isSell = roundPeriod(sell[i].GetValue()) != 0;
        if (m == 0) {
            if (isBuy && state != 1)
                out->SetValueAt(i, 1.0), state = 1;
            else if (isSell && state != 2)
                out->SetValueAt(i, 2.0), state = 2;
            else
                out->SetValueAt(i, 0.0);
        } else if (m == 1) {
            // Mode 1 reports buys: a sell writes no value and just lets the next buy through. Mode
            // 2 does the reverse.
            if (isBuy && state != 1)
                out->SetValueAt(i, 1.0), state = 1;
            else if (isSell)
                state = 2;
            else
                out->SetValueAt(i, 0.0);
        } else {
            if (isBuy)
                state = 1;
            else if (isSell && state != 2)
                out->SetValueAt(i, 2.0), state = 2;
            else
                out->SetValueAt(i, 0.0);
        }
    }
    return 1;
}

namespace {

// Seconds of a local calendar time, -1 when it is no calendar time.
long long localTime(long long date, long long hhmmss)
{
    std::tm parts{};
    // The date is packed as year, month and day, and std::tm counts years from 1900 and months
    // from 0: 20240315 becomes 124, 2 and 15.
    parts.tm_year = static_cast<int>(date / 10000) - 1900;
    parts.tm_mon = static_cast<int>(date / 100 % 100) - 1;
    parts.tm_mday = static_cast<int>(date % 100);
    parts.tm_hour = static_cast<int>(hhmmss / 10000);
    parts.tm_min = static_cast<int>(hhmmss / 100 % 100);
    parts.tm_sec = static_cast<int>(hhmmss % 100);
    // A negative value makes mktime work out itself whether daylight saving time applies.
    parts.tm_isdst = -1;
    if (parts.tm_year < 70 || parts.tm_mon < 0 || parts.tm_mon > 11 || parts.tm_mday < 1 ||
        parts.tm_mday > 31)
        return -1;
    return static_cast<long long>(std::mktime(&parts));
}

} // namespace

int evaluateTFILT(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    if (!item)
        return 0;
    const CCalcValueArray& dates = item->GetKeyedData(KEY_DATE);
    const CCalcValueArray& times = item->GetKeyedData(KEY_TIME);
    if (dates.empty() || times.empty())
        return 0;
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({true, false, false, false, false}))
        return 0;
    int n = a.length();
    int s = beginResult(out, n);
    long long now = static_cast<long long>(std::time(nullptr));
    long long last[4] = {0, 0, 0, 0};
    for (int i = s; i < n; ++i) {
        bool valid = true;
        long long p[4];
        for (size_t k = 0; k < 4 && valid; ++k) {
            valid = a.cells(k + 1)[i].IsValid();
            if (valid)
                p[k] = roundPeriod(a.cells(k + 1)[i].GetValue());
        }
        // Testing valid first keeps unfilled entries of p from being read. A window equal to the
        // last one applied is skipped, so constant arguments do not rescan all bars for each bar.
        if (!valid || (p[0] == last[0] && p[1] == last[1] && p[2] == last[2] && p[3] == last[3]))
            continue;
        // Multiplying by 100 appends the seconds: 930 becomes 93000, which is 9:30:00.
        long long from = localTime(p[0], p[1] * 100), to = localTime(p[2], p[3] * 100);
        if (from < 0 || to < 0 || from > now || to < from)
            continue;
        for (int j = 0; j < n && j < static_cast<int>(dates.size()); ++j) {
            double time =
                j < static_cast<int>(times.size()) ? times[static_cast<size_t>(j)].GetValue() : 0.0;
            long long at =
                localTime(roundPeriod(dates[static_cast<size_t>(j)].GetValue()), roundPeriod(time));
            if (at < from)
                continue;
            // Stopping here relies on the bars being in ascending time order. Both ends of the
            // window are included.
            if (at > to)
                break;
            out->ReplaceCellWith(j, a.series(0), j);
        }
        for (size_t k = 0; k < 4; ++k)
            last[k] = p[k];
    }
    return 1;
}

} // namespace formula
