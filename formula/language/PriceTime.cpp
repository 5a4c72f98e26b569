// Bar prices, volumes, big-order series, the period number and the calendar parts of each
// bar's date and time.
#include <cstdint>

#include "FunctionHandlers.h"
#include "KernelSupport.h"

namespace formula {

namespace {

// Shared body of the price, volume, amount and DDX, DDY, DDZ handlers. It returns 0 before
// touching out when the keyed series is empty, and 1 once the values are copied.
int copyKeyed(CFormulaCalcItem* item, CCalcDataInfo* out, uint16_t key)
{
    if (!item || !out)
        return 0;
    const CCalcValueArray& values = item->GetKeyedData(key);
    if (values.empty())
        return 0;
    CopyVariableValues(values, out);
    return 1;
}

// The low 32 bits of the value cut toward zero, as an unsigned number.
uint32_t truncated(double value)
{
    // Written as a negated range test so that NaN, which fails both comparisons, also ends in 0.
    // The bound lies just inside the int64_t range, which keeps the cast below defined.
    if (!(value < 9.2e18 && value > -9.2e18))
        return 0;
    // The step through int64_t matters for negative values: converting a negative double straight
    // to uint32_t is undefined, while int64_t to uint32_t wraps modulo 2^32. So -1.5 becomes -1
    // and then 4294967295.
    return static_cast<uint32_t>(static_cast<int64_t>(value));
}

// Applies part to each non-empty value of one keyed series, from the bar beginResult returns up to
// the last. A skipped bar is not written here, so it keeps what beginResult left in it.
template <typename Part>
int calendarPart(CFormulaCalcItem* item, CCalcDataInfo* out, uint16_t key, Part part)
{
    if (!item || !out)
        return 0;
    const CCalcValueArray& values = item->GetKeyedData(key);
    if (values.empty())
        return 0;
    int n = static_cast<int>(values.size());
    int s = beginResult(out, n);
    CCalcValue* r = out->Cells();
    for (int i = s; i < n; ++i) {
        double value = values[static_cast<size_t>(i)].GetValue();
        // An empty date or time has no calendar part.
        if (IsInvalid(value))
            continue;
        r[i].SetValue(part(value));
    }
    return 1;
}

// Days since 1970-01-01 of a proleptic Gregorian date (valid for any year).
int64_t daysFromCivil(int64_t year, unsigned month, unsigned day)
{
    // January and February count as the last months of the year before, which puts the leap day at
    // the very end of the shifted year.
    year -= month <= 2;
    // Division cuts toward zero, so negative years are moved down by 399 first to get the floor:
    // year -1 gives era -1, not 0.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
    // Months now run from March = 0 to February = 11, and (153 * m + 2) / 5 is the number of days
    // before month m: 0 for March, 31 for April, 337 for February. The -3 wraps as unsigned, but
    // the sum comes out right.
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 400 years have 146097 days, and 719468 moves day zero from 0000-03-01 to 1970-01-01. For
    // 1970-01-01 itself: era 4, day of era 135080, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<int64_t>(dayOfEra) - 719468;
}

bool validDate(unsigned year, unsigned month, unsigned day)
{
    static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be checked before it indexes kDays: with month 0, month - 1 would wrap to a
    // huge unsigned index.
    if (month < 1 || month > 12 || day < 1)
        return false;
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    unsigned last = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
    return day <= last;
}

} // namespace

int evaluateOPEN(CFormulaCalcItem* item, const NodeArray*, CCalcDataInfo* out)
{
    return copyKeyed(item, out, KEY_OPEN);
}
int evaluateHIGH(CFormulaCalcItem* item, const NodeArray*, CCalcDataInfo* out)
{
    return copyKeyed(item, out, KEY_HIGH);
}
int evaluateLOW(CFormulaCalcItem* item, const NodeArray*, CCalcDataInfo* out)
{
    return copyKeyed(item, out, KEY_LOW);
}
int evaluateCLOSE(CFormulaCalcItem* item, const NodeArray*, CCalcDataInfo* out)
{
    return copyKeyed(item, out, KEY_CLOSE);
}
int evaluateVOL(CFormulaCalcItem* item, const NodeArray*, CCalcDataInfo* out)
{
    return copyKeyed(item, out, KEY_VOLUME);
}
int evaluateAMOUNT(CFormulaCalcItem* item, const NodeArray*, CCalcDataInfo* out)
{
    return copyKeyed(item, out, KEY_AMOUNT);
}
int evaluateDDX(CFormulaCalcItem* item, const NodeArray*, CCalcDataInfo* out)
{
    return copyKeyed(item, out, KEY_DDX);
}
int evaluateDDY(CFormulaCalcItem* item, const NodeArray*, CCalcDataInfo* out)
{
    return copyKeyed(item, out, KEY_DDY);
}
int evaluateDDZ(CFormulaCalcItem* item, const NodeArray*, CCalcDataInfo* out)
{
    return copyKeyed(item, out, KEY_DDZ);
}

// Needs no keyed series, so unlike its neighbours it has no empty-series failure: it returns 1
// whenever item and out are set.
int evaluatePERIOD(CFormulaCalcItem* item, const NodeArray*, CCalcDataInfo* out)
{
    if (!item || !out)
        return 0;
    out->Fill(item->IsDataReady(), item->GetPeriodNumber());
    return 1;
}

// 20240315 becomes 1240315 and 19991231 becomes 991231; dates before 1900 turn negative. REFDATE
// adds the same 19000000 back to its date argument.
int evaluateDATE(CFormulaCalcItem* item, const NodeArray*, CCalcDataInfo* out)
{
    return calendarPart(item, out, KEY_DATE, [](double d) { return d - 19000000; });
}

// The division is done on integers before the conversion to double, so 20240315 gives 2024 without
// a fraction.
int evaluateYEAR(CFormulaCalcItem* item, const NodeArray*, CCalcDataInfo* out)
{
    return calendarPart(item, out, KEY_DATE, [](double d) { return double(truncated(d) / 10000); });
}

// 20240315 % 10000 is 315, and 315 / 100 is 3.
int evaluateMONTH(CFormulaCalcItem* item, const NodeArray*, CCalcDataInfo* out)
{
    return calendarPart(item, out, KEY_DATE,
                        [](double d) { return double((truncated(d) % 10000) / 100); });
}

int evaluateDAY(CFormulaCalcItem* item, const NodeArray*, CCalcDataInfo* out)
{
    return calendarPart(item, out, KEY_DATE, [](double d) { return double(truncated(d) % 100); });
}

// Times are HHMMSS numbers without a leading zero, so 93105 gives 9.
int evaluateHOUR(CFormulaCalcItem* item, const NodeArray*, CCalcDataInfo* out)
{
    return calendarPart(item, out, KEY_TIME, [](double t) { return double(truncated(t) / 10000); });
}

// 93105 % 10000 is 3105, and 3105 / 100 is 31.
int evaluateMINUTE(CFormulaCalcItem* item, const NodeArray*, CCalcDataInfo* out)
{
    return calendarPart(item, out, KEY_TIME,
                        [](double t) { return double((truncated(t) % 10000) / 100); });
}

// The value passes through unchanged, but by way of calendarPart, so empty times are skipped bar
// by bar.
int evaluateTIME(CFormulaCalcItem* item, const NodeArray*, CCalcDataInfo* out)
{
    return calendarPart(item, out, KEY_TIME, [](double t) { return t; });
}

// 1 Monday .. 6 Saturday, 7 Sunday. Computed from the calendar itself, so dates before 1970
// have their weekday too; a date that is no calendar date gets no value and the pass goes on.
int evaluateWEEKDAY(CFormulaCalcItem* item, const NodeArray*, CCalcDataInfo* out)
{
    if (!item || !out)
        return 0;
    const CCalcValueArray& dates = item->GetKeyedData(KEY_DATE);
    if (dates.empty())
        return 0;
    int n = static_cast<int>(dates.size());
    int s = beginResult(out, n);
    CCalcValue* r = out->Cells();
    for (int i = s; i < n; ++i) {
        double value = dates[static_cast<size_t>(i)].GetValue();
        if (IsInvalid(value))
            continue;
        uint32_t d = truncated(value);
        unsigned year = d / 10000, month = (d % 10000) / 100, day = d % 100;
        if (!validDate(year, month, day))
            continue;
        // 2024-03-15 is day 19797; 19797 % 7 is 1, (1 + 7 + 3) % 7 is 4, plus 1 gives 5, Friday.
        // The added 7 is for days before 1970, where % yields a negative remainder: day -1 gives
        // 3, Wednesday.
        int64_t days = daysFromCivil(year, month, day);
        // 1970-01-01 was a Thursday (ISO weekday 4).
        int64_t weekday = ((days % 7) + 7 + 3) % 7 + 1;
        r[i].SetValue(static_cast<double>(weekday));
    }
    return 1;
}

} // namespace formula
