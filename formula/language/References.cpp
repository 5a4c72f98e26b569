// References to other bars: REF, REFV, REFX, REFXV, REFDATE, REFCR, CONST. Whole cells are
// copied, drawing extras included.
#include <algorithm>
#include <ctime>
#include <vector>

#include "FunctionHandlers.h"
#include "KernelSupport.h"
#include "Operators.h"

namespace formula {

namespace {

// Today's date in the local time zone as YYYYMMDD. tm_year counts from 1900 and tm_mon from 0,
// hence the two corrections.
long long todayAsNumber()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return (local.tm_year + 1900LL) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

// A calendar date the classic calendar time can hold (years from 1970 on).
bool calendarDate(long long date)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    long long year = date / 10000, month = date / 100 % 100, day = date % 100;
    // Rejects a month outside 1 to 12 before it is used as an index into kDays. Negative dates
    // fail here too, through the year test.
    if (year < 1970 || month < 1 || month > 12 || day < 1)
        return false;
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

} // namespace

// X as it was N bars earlier. A constant offset on a series without drawing extras is done as one
// block copy; other cases go bar by bar, because the offset may change or extras must travel
// along.
int evaluateREF(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({true, false}))
        return 0;
    const CCalcValue* x = a.cells(0);
    int n = a.length();
    const CCalcDataInfo& source = a.series(0);
    bool extras = source.HasExtras();
    // The cell last referenced is held while the offset is empty or points outside the bars.
    if (a.constant(1) && !extras && n > 0) {
        double o = a.series(1).ConstantValue();
        long shift = IsInvalid(o) ? 0 : roundPeriod(o);
        // A negative shift, or one beyond n, is left to the loop below, which checks each target.
        // A shift equal to n is fine here: all cells are cleared and nothing is copied.
        if (!IsInvalid(o) && shift >= 0 && shift <= n) {
            // Bars before the first target hold nothing; then every bar reads its target. Each
            // cell is written once, and the number is not spread over a series of its own.
            CCalcValue* r = out->WriteAll(n);
            for (long i = 0; i < shift; ++i)
                r[i].Clear();
            // With n = 5 and shift = 2, bars 0 and 1 are empty and bars 2 to 4 receive x[0] to
            // x[2].
            std::copy(x, x + (n - shift), r + shift);
            return 1;
        }
    }
    const CCalcValue* offset = a.cells(1);
    // The start bar that beginResult returns is ignored on purpose: held is carried from bar to
    // bar, so a loop starting later would not know which cell was last referenced.
    beginResult(out, n);
    CCalcValue* r = out->Cells();
    int held = -1;
    for (int i = 0; i < n; ++i) {
        // If bar 3 has offset 1, held becomes 2; if bar 4 then has an empty offset, it reads x[2]
        // again.
        if (offset[i].IsValid()) {
            long target = i - roundPeriod(offset[i].GetValue());
            if (target >= 0 && target < n)
                held = static_cast<int>(target);
        }
        if (held < 0)
            continue;
        r[i] = x[held];
        if (extras)
            if (const CCalcDrawExtra* extra = source.ExtraAt(held))
                out->SetExtra(i, *extra);
    }
    return 1;
}

// Like REF but without holding: a bar whose offset is empty or leads outside the bars gets no
// copy. No state passes between bars, so the loop can start at s.
int evaluateREFV(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({true, false}))
        return 0;
    const CCalcValue* offset = a.cells(1);
    int n = a.length();
    int s = beginResult(out, n);
    for (int i = s; i < n; ++i) {
        if (!offset[i].IsValid())
            continue;
        long target = i - roundPeriod(offset[i].GetValue());
        if (target >= 0 && target < n)
            out->CopyCellFrom(i, a.series(0), static_cast<int>(target));
    }
    return 1;
}

namespace {

// Shared body of REFX and REFXV, looking forward by the offset. The whole range is recomputed
// because a target that lay past the end comes into range once more bars exist. With n = 5 and
// offset 2, bars 0 to 2 read bars 2 to 4; bars 3 and 4 then get no copy, or bar 4 again when hold
// is set.
int referenceAhead(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out,
                   bool hold)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluateWhole({true, true}))
        return 0;
    const CCalcValue* offset = a.cells(1);
    int n = a.length();
    beginWholeResult(out, n);
    int held = -1;
    for (int i = 0; i < n; ++i) {
        if (offset[i].IsValid()) {
            long target = i + roundPeriod(offset[i].GetValue());
            if (target >= 0 && target < n) {
                if (hold)
                    held = static_cast<int>(target);
                else
                    out->CopyCellFrom(i, a.series(0), static_cast<int>(target));
            }
        }
        if (hold && held >= 0)
            out->CopyCellFrom(i, a.series(0), held);
    }
    return 1;
}

} // namespace

int evaluateREFX(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    return referenceAhead(item, arguments, out, false);
}

int evaluateREFXV(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    return referenceAhead(item, arguments, out, true);
}

// X at the last bar of a given date, the date being written as DATE returns it. A date that no bar
// carries leaves the cell without a copy.
int evaluateREFDATE(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    // Checked here because item is used for the dates before HandlerArguments is set up.
    if (!item)
        return 0;
    const CCalcValueArray& dates = item->GetKeyedData(KEY_DATE);
    if (dates.empty())
        return 0;
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({true, false}))
        return 0;
    const CCalcValue* wanted = a.cells(1);
    int n = a.length();
    int s = beginResult(out, n);
    long long today = todayAsNumber();
    // lastDate and held remember the last date found, so a constant date costs one scan instead of
    // one per bar. They change only on a hit; a date without a bar is searched again.
    long long lastDate = 0;
    int held = -1;
    int bars = static_cast<int>(dates.size());
    for (int i = s; i < n; ++i) {
        if (!wanted[i].IsValid())
            continue;
        // 1240315 becomes 20240315.
        long long date = roundPeriod(wanted[i].GetValue()) + 19000000LL;
        if (date == lastDate) {
            if (held >= 0)
                out->CopyCellFrom(i, a.series(0), held);
            continue;
        }
        if (!calendarDate(date) || date > today)
            continue;
        for (int j = 0; j < bars && j < n; ++j) {
            long long barDate = roundPeriod(dates[static_cast<size_t>(j)].GetValue());
            // The final bar has no successor, and -1 can't equal a date that passed calendarDate,
            // so that bar counts as the last of its day.
            long long nextDate =
                j + 1 < bars ? roundPeriod(dates[static_cast<size_t>(j + 1)].GetValue()) : -1;
            // Intraday bars share a date, and the last of the run is wanted: for 20240314,
            // 20240315, 20240315, 20240318 and the date 20240315, held becomes 2.
            if (barDate == date && nextDate != date) {
                held = j;
                lastDate = date;
                out->CopyCellFrom(i, a.series(0), held);
                break;
            }
        }
    }
    return 1;
}

// X of the cycle bar N cycles back, on the chart's own bars. The third argument must be a string
// node naming the cycle; its text is read directly, and only the first two arguments are
// evaluated.
int evaluateREFCR(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    if (!item || !arguments || !out || arguments->size() < 3)
        return 0;
    const COperateNodeElement* cycle = (*arguments)[2];
    if (!cycle || cycle->m_id != NODE_STRING || !cycle->m_data)
        return 0;
    short period = PeriodCodeFromName(cycle->m_data->GetText());
    int term = 0;
    if (period < 0 || !PeriodTermFromCode(period, term))
        return 0;
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({true, true}))
        return 0;
    const CCalcValueArray& dates = item->GetKeyedData(KEY_DATE);
    const CCalcValueArray& times = item->GetKeyedData(KEY_TIME);
    int n = a.length();
    // The grouping below takes one date for each bar of X, so differing lengths fail the call.
    if (static_cast<int>(dates.size()) != n)
        return 0;
    // Group the own bars into cycle bars, each holding X of its last own bar.
    std::vector<int> cycleOf(static_cast<size_t>(n));
    std::vector<int> cycles; // the last own bar of each cycle bar
    unsigned long long previous = 0;
    for (int i = 0; i < n; ++i) {
        double time =
            i < static_cast<int>(times.size()) ? times[static_cast<size_t>(i)].GetValue() : 0.0;
        unsigned long long key = KlineTimeOf(dates[static_cast<size_t>(i)].GetValue(), time, term);
        // A zero key fails the whole call; accepting it would lump unrelated bars into one cycle.
        if (key == 0)
            return 0;
        // A cycle is a run of neighbouring bars with the same key. The new entry is only a
        // placeholder: the assignment below moves it forward with each bar until it rests on the
        // cycle's last one.
        if (cycles.empty() || key != previous)
            cycles.emplace_back();
        previous = key;
        cycles.back() = i;
        cycleOf[static_cast<size_t>(i)] = static_cast<int>(cycles.size()) - 1;
    }
    // A bar can read a later bar of its own cycle, so earlier results change as a cycle grows and
    // the whole range is written anew.
    beginWholeResult(out, n);
    for (int j = 0; j < n; ++j) {
        if (!a.cells(1)[j].IsValid())
            continue;
        // With five bars in cycles of two and three, cycles is {1, 4} and cycleOf is {0, 0, 1, 1,
        // 1}. Offset 1 at bar 3 gives target 0 and so X of bar 1; offset 0 at bar 2 gives X of bar
        // 4.
        long target = cycleOf[static_cast<size_t>(j)] - roundPeriod(a.cells(1)[j].GetValue());
        if (target >= 0 && target < static_cast<long>(cycles.size()))
            out->CopyCellFrom(j, a.series(0), cycles[static_cast<size_t>(target)]);
    }
    return 1;
}

// Spreads the last cell of X over the bars: 3, 5, 8 becomes 8, 8, 8.
int evaluateCONST(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out)
{
    HandlerArguments a(item, arguments, out);
    if (!a.evaluate({false}))
        return 0;
    int n = a.length();
    // No bars is a success with nothing to write; going on would read bar -1.
    if (n <= 0)
        return 1;
    // Every bar holds the last value, also the bars an earlier pass wrote with an older one.
    out->FillFrom(n, CCalcValue(a.series(0).ValueAt(n - 1)), a.series(0).ExtraAt(n - 1));
    for (int i = 0; i < n; ++i)
        out->ReplaceCellWith(i, a.series(0), n - 1);
    return 1;
}

} // namespace formula
