// CManagerBase: services, sessions, and the conversions between point indexes, times and dates.
#include "ManagerBase.h"

#include "datacenter/ICodePropertyMng.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>

#include "CandleviewLog.h"
#include "common/TimeHelper.h"
#include "config/IKLineTabCfg.h"
#include "config/IMiscellanyCfg.h"
#include "config/IMxInterfaceMng.h"
#include "config/IQuoteSysCfg.h"
#include "formula/IFormulaCalc.h"
#include "formula/IIndicalcMng.h"
#include "modhost/IModulePluginMgr.h"

namespace {

// Milliseconds of the steady clock cut to 32 bits. The value wraps after about 49.7 days, so two
// ticks compare correctly only through unsigned subtraction, not with < or >.
uint32_t tickCount()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Builds seconds from a yyyymmdd date and a minute of the day, read as Beijing time. Minute 570
// becomes hhmm 930 and, times 100000, the HHMMSSmmm value 93000000. The minute is cast to
// unsigned, so callers add 1440 to a negative session minute before they come here.
int64_t makeTime(int date, int minuteOfDay)
{
    const uint32_t hhmm = static_cast<uint32_t>((minuteOfDay / 60) * 100 + minuteOfDay % 60);
    return static_cast<int64_t>(
               TimeHelper::beijingToMilliseconds(static_cast<uint32_t>(date), hhmm * 100000u)) /
           1000;
}

// The reverse of makeTime, in whole minutes: a clock of 93045000 gives 9 * 60 + 30 = 570 and the
// 45 seconds are dropped. A caller that needs them passes hhmmssmmm and gets the full clock.
void splitTime(int64_t time, uint32_t& date, int& minuteOfDay, uint32_t* hhmmssmmm = nullptr)
{
    uint32_t clock = 0;
    TimeHelper::splitBeijing(static_cast<uint64_t>(time) * 1000, date, clock);
    minuteOfDay = static_cast<int>(clock / 10000000) * 60 + static_cast<int>(clock / 100000 % 100);
    if (hhmmssmmm)
        *hhmmssmmm = clock;
}

// Counts forward for positive days. The helper counts backwards, hence the changed sign; days = -1
// gives the day before.
int nextDay(int date, int days) { return static_cast<int>(TimeHelper::getDayBefore(date, -days)); }

// Gives 1000 for 2345, and 1 for any value below 10, zero and negatives included. Comparing with
// value / 10 instead of multiplying u first keeps u from overflowing near the top of the range.
int64_t largestPowerOfTen(int64_t value)
{
    int64_t u = 1;
    while (u <= value / 10)
        u *= 10;
    return u;
}

} // namespace

// ---- free functions ----

void CalcAxisScale(int height, int& rows, int& high, int& low, float& valuePerPixel, int64_t& step)
{
    // First guess of one row per 60 pixels, held between 2 and 12. It sets the margin below and
    // remains the answer when the widened range is still empty; otherwise the count is worked out
    // again from the step.
    rows = height / 60;
    if (rows > 12)
        rows = 12;
    if (rows <= 0)
        rows = 2;
    double half = (static_cast<double>(high) - low) * 0.5;
    // The inputs are integers, so this holds just when high equals low. The division by rows
    // further down then leaves a margin of 1% of high on each side: 1000 at height 300 (5 rows)
    // gives half = 50 and the range 990 to 1010.
    if (std::fabs(half) * 1000 < 1.0) // no range to speak of
        half = rows * 0.01 * high;
    // Widened by a margin, kept inside int: extreme prices (a corrupt bar) must not overflow.
    auto clamped = [](double value) {
        return static_cast<int>(std::clamp(value, double(std::numeric_limits<int>::min()),
                                           double(std::numeric_limits<int>::max())));
    };
    // The margin on each side is half the range divided by rows. For 900 to 1000 at height 300,
    // half is 50 and rows is 5, so the axis runs from 890 to 1010. half was taken before high
    // changes, so both sides widen equally.
    high = clamped(high + half / rows);
    low = clamped(low - half / rows);
    // Taken in 64 bits because the widened bounds may lie further apart than an int can hold.
    const int64_t span = static_cast<int64_t>(high) - low;
    // With high and low both 0 the margin is 0 too, and this block is skipped: step then keeps
    // whatever the caller passed in.
    if (span > 0) {
        // Starts from the largest power of ten in the span, which gives 1 to 9 rows. Span 120
        // gives u = 100 and one row.
        const int64_t u = span < 10 ? 1 : largestPowerOfTen(span);
        rows = static_cast<int>(span / u);
        step = u;
        // Too crowded, with less than 30 pixels a row: m steps are merged into one, m being the
        // rounded-up quotient of rows * 30 and height - 30. Height 150 with 9 rows gives m = 389 /
        // 120 = 3, so 3 rows of 3 * u. Height 30 is set apart because the divisor would be 0, and
        // a smaller height gives a negative quotient that is raised to 1.
        if (rows * 30 + 30 > height) {
            int64_t m = height == 30 ? 1 : (rows * 30 + (height - 30) - 1) / (height - 30);
            if (m <= 0)
                m = 1;
            rows = static_cast<int>(rows / m);
            step = m * u;
        } else if (rows * 60 + 60 < height) {
            // Too sparse: the step is split by m, the rounded-up number of 60-pixel rows that fit
            // into each present row. Span 120 at height 300 has one row, so m = 299 / 60 = 4.
            const int64_t m = ((height - 60) + rows * 60 - 1) / (rows * 60);
            rows = static_cast<int>(rows * m);
            if (m > 1) {
                const int64_t t = u / m;
                const int64_t v = t < 10 ? 1 : largestPowerOfTen(t);
                // Rounds the split step down to one leading digit, so the labels stay round: 100 /
                // 4 = 25 becomes 20, and span 120 then holds 6 rows instead of the 4 set above.
                step = (t / v) * v;
                // The split step is 0 when u is smaller than m, for example u = 1 and m = 2. rows
                // then keeps its multiplied value, and the remainder test below is skipped because
                // it would divide by step.
                if (step != 0)
                    rows = static_cast<int>(span / step);
            }
        }
        if (step != 0) {
            const int64_t w = step < 10 ? 1 : largestPowerOfTen(step);
            // r is how far high lies above the nearest lower multiple of w, the power of ten in
            // the step. What remains of the span after whole steps, less r, earns one more row
            // when it reaches a fifth of a step.
            const int64_t r = static_cast<int64_t>(high - std::floor(static_cast<double>(high) / w) * w);
            if (static_cast<double>(span % step - r) >= 0.2 * step)
                ++rows;
        }
        // From n intervals to n + 1 lines, at least 2. The example of span 120 and step 20 ends
        // with 7. Merging on a very low pane can leave 0 intervals, which is why the lower case
        // exists.
        rows = rows < 1 ? 2 : rows + 1;
    }
    // Uses the widened bounds, so the whole height maps to low through high. height must not be 0.
    valuePerPixel = static_cast<float>((static_cast<double>(high) - low) / height);
}

// Tests the chart codes as they are, without the 16-bit folding that the table lookups do. By
// ToBasePeriod these stand for 5, 15, 30, 60, 120 and 1 minutes in the order written.
bool IsMinutePeriod(int code)
{
    return code == 48 || code == 64 || code == 80 || code == 96 || code == 176 || code == 192;
}

// Without withLonger just the day code 16 passes; with it, the longer periods that
// IsWeekOrLongerPeriod tests pass as well.
bool IsDayOrLongerPeriod(int code, bool withLonger)
{
    return code == 16 || (withLonger && (code == 128 || code == 144 || code == 208 || code == 224));
}

bool IsWeekOrLongerPeriod(int code) { return code == 128 || code == 144 || code == 208 || code == 224; }

namespace {
// One period in three notations: the chart code, a second code set, and the count and unit pair of
// the bar data. Within the table each chart code and each second code occurs once, so the two
// mappings undo each other. The sets share numbers, however: 128 is its own period as a chart code
// but the day as a second code, so passing a code of the wrong set silently selects another
// period.
struct PeriodRow {
    int chart;
    int second;
    int count;
    int unit;
};
constexpr PeriodRow kPeriods[] = {
    {16, 128, 1, 11}, {0, 16, 1, 17},   {192, 32, 1, 6},  {48, 48, 1, 7},   {64, 64, 1, 8},
    {80, 80, 1, 9},   {96, 96, 1, 10},  {176, 112, 2, 10}, {128, 144, 1, 12}, {144, 160, 1, 13},
    {208, 176, 1, 14}, {224, 192, 1, 15}, {-1, 208, 1, 11},
};
// Keeps the low 16 bits with sign, so a user period stored as an unsigned 16-bit 65535 still finds
// the -1 row.
int asChartCode(int code) { return static_cast<int16_t>(code); } // 0xFFFF is -1
} // namespace

uint16_t MapChartPeriodCode(int code)
{
    for (const PeriodRow& row : kPeriods)
        if (row.chart == asChartCode(code))
            return static_cast<uint16_t>(row.second);
    // An unknown code is treated as the day period, the same answer as for 16.
    return 128;
}

int ToChartPeriodCode(int code)
{
    for (const PeriodRow& row : kPeriods)
        if (row.second == code)
            return row.chart;
    return 16;
}

void ToKlinePeriod(int code, int& count, int& unit)
{
    for (const PeriodRow& row : kPeriods) {
        if (row.chart == asChartCode(code)) {
            count = row.count;
            unit = row.unit;
            return;
        }
    }
    // Unlike the two code mappings, which fall back to the day, an unknown code gets the pair of
    // chart code 0 here.
    count = 1;
    unit = 17;
}

// Turns n bars of a composite period into the number of bars of a stored period needed to build
// them. count receives that number and the return value is the stored period's chart code. Codes
// that need no splitting come back as they are with count = n, and so does -1 when periodBar has a
// unit other than 1 or 2.
int ToBasePeriod(int& count, int code, int n, const PeriodBar& periodBar)
{
    code = asChartCode(code);
    if (code == -1 && periodBar.unit == 1) {
        count = n * periodBar.length;
        code = 16;
    } else if (code == -1 && periodBar.unit == 2) {
        count = n * periodBar.length;
        const int length = periodBar.length;
        // length is in minutes here. The divisors are tried from the longest down, so that the
        // fewest bars are needed; 60 would also pass the tests for 30, 15 and 5. For n = 100 and
        // length 45 the 15-minute test matches, giving 4500 / 15 = 300 bars of code 64. Length 7
        // matches none and needs 700 one-minute bars.
        if (length % 60 == 0) {
            count /= 60;
            code = 96;
        } else if (length % 30 == 0) {
            count /= 30;
            code = 80;
        } else if (length % 15 == 0) {
            count /= 15;
            code = 64;
        } else if (length % 5 != 0) {
            code = 192;
        } else {
            count /= 5;
            code = 48;
        }
    } else if (code == 176) {
        // Two 60-minute bars for each 120-minute bar; likewise code 208 takes three bars of 144
        // and code 224 takes twelve.
        count = n * 2;
        code = 96;
    } else if (code == 208) {
        count = n * 3;
        code = 144;
    } else if (code == 224) {
        count = n * 12;
        code = 144;
    } else {
        count = n;
    }
    // Keeps the count within 16 bits. A larger need is cut short, so fewer than n composite bars
    // can then be built.
    if (count > 65535)
        count = 65535;
    return code;
}

int ChartViewCode(int techType, int periodCode)
{
    // The second codes in the table are multiples of 16, so their low bits are free to mark the
    // view: 1 alone for time-sharing, bit 2 added for K-lines. The day period gives 128 | 2 = 130.
    return techType == 1 ? 1 : (MapChartPeriodCode(periodCode) | 2);
}

// ---- construction ----

CManagerBase::CManagerBase()
{
    fenshiData.SetOwner(this);
    fenshiData.Bars().SetOwner(this);
    klineData.SetOwner(this);
    // Each service may be absent. The members then keep their initial values, and later uses test
    // the pointers.
    if (IModulePluginMgr* manager = IModulePluginMgr::getInstance()) {
        formulaMng = static_cast<formula::IIndicalcMng*>(
            manager->GetServiceObject(formula::kIndicalcMngServiceId, nullptr));
        auto* config = static_cast<IMxInterfaceMng*>(
            manager->GetServiceObject(prefstore::kQuoteConfigServiceId, nullptr));
        if (config) {
            miscCfg = config->GetMiscellany();
            klineTabCfg = config->GetKLineTab();
            quoteSysCfg = config->GetQuoteSys();
            userDataCfg = config->GetUserDataCfg();
            if (quoteSysCfg) {
                supportTrade = quoteSysCfg->IsSupportTrade();
                settlementPrice = quoteSysCfg->IsFutureSettlementPrice();
            }
        }
    }
    // Has to follow the service lookup, because it reads through miscCfg and klineTabCfg.
    ReadSettings();
    createTick = tickCount();
}

namespace {
// A switch of the K-line tab section: the storage answers INT_MAX for a value nobody wrote,
// where the default holds.
int Configured(int value, int fallback) { return value == INT_MAX ? fallback : value != 0; }
} // namespace

// Sets the defaults before asking the sections, so a missing section leaves a complete set of
// switches. Configured turns other stored values into 0 or 1.
void CManagerBase::ReadSettings()
{
    leadCodes.clear();
    displayLead = showAveragePrice = showCallAuction = 1;
    cursorFollow = infoCursorDisplay = 0;
    if (miscCfg) {
        miscCfg->GetLeadCodes(leadCodes);
        displayLead = Configured(miscCfg->GetDisplayLead(), 1);
    }
    if (klineTabCfg) {
        showAveragePrice = Configured(klineTabCfg->GetFenShiAveragePrice(), 1);
        cursorFollow = Configured(klineTabCfg->GetCursorFollow(), 0);
        infoCursorDisplay = Configured(klineTabCfg->GetInfoCursorDisplay(), 0);
        showCallAuction = Configured(klineTabCfg->GetFenShiCallauction(), 1);
    }
}

CManagerBase::~CManagerBase()
{
    fenshiData.Clear();
    klineData.Reset();
    // The calculator goes back to the manager instead of being deleted here.
    if (formulaMng)
        formulaMng->ReleaseFormulaCalc(formulaCalc);
    formulaCalc = nullptr;
}

int64_t CManagerBase::GetServerCTime()
{
    return static_cast<int64_t>(TimeHelper::getServerMilliseconds() / 1000);
}

// The day the sessions belong to: the trade date once it is known, otherwise the server's date,
// otherwise the local one. The result can therefore change when tradeDate arrives.
int CManagerBase::BaseDate() const
{
    if (tradeDate != 0)
        return tradeDate;
    uint32_t date = 0, time = 0;
    if (!TimeHelper::getServerTime(date, time))
        TimeHelper::getLocalTime(date, time);
    return static_cast<int>(date);
}

// Finds the session and minute of a point index by adding up session lengths. The minute may be
// negative for a session that began the evening before; callers take the date from that sign
// before they add 1440. On failure session is -1 while minute and total stay untouched.
bool CManagerBase::WalkSessions(int index, int& session, int& minute, int* total) const
{
    int running = 0;
    const int sessions = SessionCount(stockType);
    for (int i = 0; i < sessions; ++i) {
        const int start = stockType.sessions[i][0], end = stockType.sessions[i][1];
        const int length = end - start;
        // With >= a shared boundary belongs to the earlier session. For sessions 570-690 and
        // 780-900, index 120 gives 690 and index 121 gives 781. A negative index also stops in the
        // first session, at a minute before its start.
        if (running + length >= index) {
            session = i;
            minute = start + index - running;
            if (total)
                *total = running;
            return true;
        }
        running += length;
    }
    session = -1;
    return false;
}

// ---- slots ----

CKLineData* CManagerBase::GetActiveKLineData()
{
    // The time-sharing view has a bar store of its own inside its model, so the bars read here
    // change with the view.
    return GetTechType() == 1 ? &fenshiData.Bars() : &klineData;
}
int CManagerBase::GetReserved() { return 0; }
CKLineData* CManagerBase::GetKLineData() { return &klineData; }
// The length is the count set by SetViewRange, not the size of the array. The pointer leads into
// the model's own vector, so it must not be kept across a change that may reallocate it.
int CManagerBase::GetTrendPoints(const TrendPoint** points)
{
    if (points)
        *points = fenshiData.Prices().data();
    return dataCount;
}
int CManagerBase::GetTrendVolumes(const uint64_t** values)
{
    if (values)
        *values = fenshiData.Volumes().data();
    return dataCount;
}
int CManagerBase::GetTrendLastDay(const double** values)
{
    if (values)
        *values = fenshiData.Values().data();
    int d = dataCount;
    const int n = fenshiData.PointsPerDay();
    // Reduces a count over several days to the points of the newest day. With 240 per day, 500
    // gives 20. A remainder of 1 is taken as a full last day, which has one slot more than the
    // others: 481 gives 241.
    if (n > 0 && d > n + 1) {
        d %= n;
        if (d == 1)
            d = n + 1;
    }
    return std::min(d, m_nEndPos);
}
int CManagerBase::GetTrendValues(const int** values)
{
    if (values)
        *values = fenshiData.Averages().data();
    return dataCount;
}
int CManagerBase::GetViewRange(int& first, int& last)
{
    first = m_nStartPos;
    last = m_nEndPos;
    return 1;
}
// Also sets dataCount, the length that the trend getters hand out with their arrays.
void CManagerBase::SetViewRange(int first, int last, int count)
{
    m_nStartPos = first;
    m_nEndPos = last;
    dataCount = count;
}
formula::IIndicalcMng* CManagerBase::GetFormulaMng() { return formulaMng; }
int CManagerBase::ReservedA(int) { return 0; }
void CManagerBase::ReservedB(int, int, int) {}

// Gives the time of a point and its caption. On a 0 return, time holds the server clock and text
// may still hold the day title, so a caller must check the result before treating time as the
// point's own.
int CManagerBase::IndexToTime(int64_t& time, int index, std::string& text, int format,
                              CFenshiData* model)
{
    text.clear();
    time = GetServerCTime();
    if (index < 0)
        return 0;
    CFenshiData& data = model ? *model : fenshiData;
    data.FormatDayTitle(index, text);
    const int perDay = GetOneDayPointCount();
    if (format == 5) {
        // Format 5 takes an index over several days and reduces it to its own day: 250 becomes 10
        // with 240 per day. The end slot is left alone, since for a single day 240 % 240 would
        // show the open in place of the close.
        if (perDay > 0 && index != data.Days() * perDay)
            index %= perDay;
        format = 3;
    }
    if (tradeDate == 0)
        return 0;
    // Format 4 snaps the last stretch to the close: with 240 minutes, index 231 and above are
    // captioned as 240.
    if (format == 4 && index > stockType.totalMinutes - 10)
        index = stockType.totalMinutes;
    int session = -1, minute = 0;
    if (!WalkSessions(index, session, minute))
        return 0;
    // The date must be taken while minute still has its sign; after 1440 is added, an evening
    // minute could no longer be told from one of the day itself.
    const int date = GetSessionDate(minute, session);
    if (minute < 0)
        minute += 1440;
    time = makeTime(date, minute);
    char buffer[32];
    const int month = date / 100 % 100, day = date % 100, hour = minute / 60, min = minute % 60;
    if (format == 1)
        std::snprintf(buffer, sizeof buffer, "%02d/%02d-%02d:%02d", month, day, hour, min);
    else if (format == 3 || format == 4)
        std::snprintf(buffer, sizeof buffer, "%02d:%02d", hour, min);
    else
        std::snprintf(buffer, sizeof buffer, "%02d%02d%02d%02d", month, day, hour, min);
    text = buffer;
    return 1;
}

int CManagerBase::GetPreClosePrice() { return static_cast<int>(fenshiData.PreviousClose()); }
int CManagerBase::GetRangeMode() { return rangeMode; }
int CManagerBase::RemovePaneLater(int, std::shared_ptr<CTechKLineImp> pane)
{
    pane.reset();
    return 0;
}

// With clamp, an index past the close is continued in real minutes: for 240 points, index 245
// gives the closing time plus 5 * 60 seconds. Without it such an index fails, returns 0 and leaves
// time untouched. On success the return value is the end minute of the session, not a flag.
int CManagerBase::IndexToSessionTime(int64_t& time, int index, int clamp)
{
    int excess = 0;
    if (clamp && index > stockType.totalMinutes) {
        excess = index - stockType.totalMinutes;
        index = stockType.totalMinutes;
    }
    int session = -1, minute = 0;
    if (!WalkSessions(index, session, minute))
        return 0;
    const int date = GetSessionDate(minute, session);
    if (minute < 0)
        minute += 1440;
    time = makeTime(date, minute) + excess * 60;
    return stockType.sessions[session][1];
}

// Wants the signed session minute, where negative means before midnight. With session below 0,
// minute is instead read as a point index and looked up first.
int CManagerBase::GetSessionDate(int minute, int session, const StockType* type)
{
    const StockType& st = type ? *type : stockType;
    const int base = BaseDate();
    if (session < 0) {
        int found = -1, dayMinute = 0;
        if (!WalkSessions(minute, found, dayMinute))
            return base;
        session = found;
        minute = dayMinute;
    }
    // The first splitSessionCount sessions belong to a night that starts on splitFirstDate: minute
    // -180 (21:00) lies on that date, minute 60 on the day after. Later sessions lie on
    // splitSecondDate, which need not be the next day.
    if (st.splitSessionCount > 0) {
        if (session >= st.splitSessionCount)
            return st.splitSecondDate;
        return minute >= 0 ? nextDay(st.splitFirstDate, 1) : st.splitFirstDate;
    }
    if (minute < 0 && st.sessions[0][0] < 0)
        return nextDay(base, -1);
    return base;
}

int CManagerBase::IndexToDateTime(int index, int& date, int& hhmmss)
{
    date = BaseDate();
    int session = -1, minute = index;
    const bool found = WalkSessions(index, session, minute);
    // An index outside the sessions is used directly as a minute of the day.
    if (!found)
        minute = index;
    if (stockType.splitSessionCount > 0 && found) {
        if (session < stockType.splitSessionCount) {
            date = stockType.splitFirstDate;
            if (minute < 0)
                minute += 1440;
            else
                date = nextDay(date, 1);
        } else {
            date = stockType.splitSecondDate;
        }
    } else if (found && minute < 0) {
        date = nextDay(date, -1);
        minute += 1440;
    }
    // Short form of hour * 10000 + minute * 100: the second term already holds 6000 for each hour,
    // so 4000 is missing. Minute 570 gives 9 * 4000 + 57000 = 93000.
    hhmmss = minute / 60 * 4000 + minute * 100;
    return hhmmss;
}

// Without a code, the chart's own security is tested, and an absent or empty record counts as no
// lead. force skips the display switch, so the answer is then about membership in the list alone.
int CManagerBase::IsLeadCode(int, const common::CodeID* code, int force)
{
    if (!force && !displayLead)
        return 0;
    common::CodeID own;
    if (!code) {
        const common::CodeProperty* record = GetCodeRecord();
        if (!record || record->codeId.code.empty())
            return 0;
        own = record->codeId;
        code = &own;
    }
    for (const common::CodeID& lead : leadCodes)
        if (lead.kind == code->kind && lead.market == code->market && lead.code == code->code)
            return 1;
    return 0;
}

void* CManagerBase::GetLogger() { return nullptr; }
int CManagerBase::ReservedC(int) { return 0; }
HWND CManagerBase::GetHostWnd() { return nullptr; }
int CManagerBase::GetPeriodCode() { return 16; }
int CManagerBase::GetMultiDayType() { return 0; }
int CManagerBase::GetSettlementFlag() { return settlementPrice; }
int CManagerBase::NextAxisLabel(int, std::string&, int) { return 0; }
int CManagerBase::GetBarX(int) { return 0; }
std::string CManagerBase::GetTipText(int) { return {}; }

// Answers null while the cross cursor is on, unless the info cursor display is switched on as
// well. The result points into exRightRecords and is valid only as long as those records stay in
// place.
const common::ExcludeRightInfo* CManagerBase::ExRightsShownOn(int date) const
{
    if (!exRightRecords || (crossCursorOn && !infoCursorDisplay))
        return nullptr;
    for (const common::ExcludeRightInfo& record : *exRightRecords)
        if (record.exDate == date)
            return &record;
    return nullptr;
}
int CManagerBase::ScrollByPixels(int, void*) { return 0; }
int CManagerBase::SwitchChartView() { return 0; }
int CManagerBase::SetPeriodCode(int, int) { return 0; }
int CManagerBase::GetFormulaStyle(const std::string& name, int kind)
{
    return formulaMng ? formulaMng->GetFormula(name, kind).style : 0;
}
RECT CManagerBase::GetMainPaneRect() { return RECT{}; }
int CManagerBase::IsIndexOnLastDay(int) { return 1; }

int CManagerBase::HasDayData(int index)
{
    int n = fenshiData.Days();
    const int perDay = fenshiData.PointsPerDay();
    // Days are stored oldest first but numbered from the newest. With 5 days of 240 points, index
    // 500 lies in the third column, so 5 - 2 = 3 is its day number. That day needs a date to count
    // as loaded, while day 1 passes without one. A negative index asks about the oldest day.
    if (index >= 0 && n > 1 && perDay > 0)
        n -= index / perDay;
    if (n > 1 && fenshiData.DayDate(n) > 0)
        return 1;
    return n == 1 ? 1 : 0;
}

int CManagerBase::IsPanMode() { return 0; }
int CManagerBase::GetDayCount() { return fenshiData.Days(); }
int CManagerBase::GetIndexOfTimeKey(uint64_t) { return -1; }
int CManagerBase::GetIndexByTime(int64_t) { return 0; }

// Compares whole minutes with the start of the first and the end of the second session, so the
// break between them counts as trading time.
int CManagerBase::IsInTradingDay(int64_t time)
{
    uint32_t date = 0;
    int minute = 0;
    splitTime(time, date, minute);
    return minute >= stockType.sessions[0][0] && minute <= stockType.sessions[1][1] ? 1 : 0;
}

void CManagerBase::Invalidate(const RECT&) {}
int64_t CManagerBase::GetTimeByIndex(int) { return GetServerCTime(); }
IRegionNode* CManagerBase::GetRegionNode() { return nullptr; }

// Works on full times, so another date gives -1 instead of being folded into the day. The end of
// one session and the start of the next share an index: with 570-690 and 780-900 both 11:30 and
// 13:00 give 120.
int CManagerBase::TimeToIndex(int64_t time)
{
    int total = 0;
    int result = -1;
    const int sessions = SessionCount(stockType);
    for (int i = 0; i < sessions; ++i) {
        const int start = stockType.sessions[i][0], end = stockType.sessions[i][1];
        const int64_t startTime = makeTime(GetSessionDate(start, i), start < 0 ? start + 1440 : start);
        const int64_t endTime = makeTime(GetSessionDate(end, i), end < 0 ? end + 1440 : end);
        if (time < startTime) {
            result = -1;
            break;
        }
        if (time <= endTime) {
            result = total + static_cast<int>((time - startTime) / 60);
            break;
        }
        total += end - start;
        if (i + 1 >= sessions) {
            result = -1;
            break;
        }
        const int nextStart = stockType.sessions[i + 1][0];
        const int64_t nextTime =
            makeTime(GetSessionDate(nextStart, i + 1), nextStart < 0 ? nextStart + 1440 : nextStart);
        // A time inside a break has no index here, whereas TimeToPointIndex and TimeToTrendIndex
        // place it at the session boundary.
        if (time < nextTime) {
            result = -1;
            break;
        }
    }
    if (result < 0)
        return -1;
    return std::min(result, GetOneDayPointCount());
}

int CManagerBase::GetSelectedIndex() { return -1; }
void CManagerBase::SetIndexPair(int first, int second)
{
    indexPairFirst = first;
    indexPairSecond = second;
}
const StockType* CManagerBase::GetStockType() { return &stockType; }

// Milliseconds until the next refresh, 0 for at once and -1 when no rule applies. It is worked out
// from the time of the last held point and the server clock, against the default sessions of
// StockType.
int CManagerBase::GetRefreshDelay(int, int count, int dayLength, CFenshiData* model)
{
    const StockType standard;
    int64_t lastTime = 0;
    std::string text;
    IndexToTime(lastTime, count - 1, text, 5, model);
    uint32_t date = 0;
    int now = 0;
    splitTime(GetServerCTime(), date, now);
    // The newest day holds just its opening slot. Before the auction ends the answer is 0;
    // otherwise it waits for the open, so at 9:00 with a start of 570 it is 30 * 60000. Once open,
    // it is one minute.
    if (dayLength > 0 && count % dayLength == 1) {
        if (auctionEnd - auctionStart > 0 && now < auctionEnd)
            return 0;
        const int start = standard.sessions[0][0];
        if (start < 0)
            now -= 1440;
        return now < start ? (start - now) * 60000 : 60000;
    }
    uint32_t lastDate = 0;
    int last = 0;
    splitTime(lastTime, lastDate, last);
    const int sessions = SessionCount(standard);
    for (int i = 0; i < sessions; ++i) {
        const int start = standard.sessions[i][0], end = standard.sessions[i][1];
        // The last point lies inside a session: one minute if the clock has passed that session's
        // start, otherwise at once.
        if (last >= start && last < end)
            return start < now ? 60000 : 0;
        const int nextStart = standard.sessions[i + 1][0];
        // The last point closed a session, so the wait runs to the next one: at 11:40 with a next
        // start of 780 it is 80 minutes.
        if (last == end && i + 1 < sessions && nextStart > last)
            return (nextStart - now) * 60000;
    }
    return -1;
}

// The security's session length comes first, then the count set on the model, then 241, so the
// result is above 0 and callers may divide by it.
int CManagerBase::GetOneDayPointCount()
{
    if (stockType.totalMinutes > 0)
        return stockType.totalMinutes;
    const int perDay = fenshiData.PerDayCount();
    return perDay > 0 ? perDay : 241;
}

int CManagerBase::GetUserPeriodUnit() { return 0; }
int CManagerBase::GetMainPanePointCount() { return -1; }
// The multi-day line of the K-line tab section ("//MultiDayLine"); nothing without the section.
void CManagerBase::GetMultiDayLine(int& type, int& value)
{
    if (klineTabCfg)
        klineTabCfg->GetMultiDayLine(&type, &value);
}
int CManagerBase::GetMultiDayLineParam(int type, int& a, int& b)
{
    // The section takes the kind through a 16-bit pointer, so the int is narrowed into a local of
    // that type first. Without the section, a and b are left unchanged.
    const uint16_t kind = uint16_t(type);
    return klineTabCfg ? klineTabCfg->GetMultiDayParam(&kind, &a, &b) : 0;
}
void CManagerBase::SetMultiDayLine(int type, int value)
{
    if (klineTabCfg)
        klineTabCfg->SetMultiDayLine(&type, &value);
}
int CManagerBase::GetMultiSetFirst() { return klineTabCfg ? klineTabCfg->GetMultiSetFirst() : 0; }
void CManagerBase::SetMultiSetFirst(int value)
{
    if (klineTabCfg)
        klineTabCfg->SetMultiSetFirst(value);
}
int CManagerBase::ConvertUserPeriod(int, int&) { return 0; }
int CManagerBase::UsesClosePrice(int flag) { return settlementPrice == 0 && flag != 0 ? 1 : 0; }
int CManagerBase::GetTrendExtraA(const int** values)
{
    if (values)
        *values = fenshiData.ExtraMinutes().data();
    return static_cast<int>(fenshiData.ExtraMinutes().size());
}
int CManagerBase::GetTrendExtraB(const int** values)
{
    if (values)
        *values = fenshiData.ExtraMinutes().data();
    return static_cast<int>(fenshiData.ExtraMinutes().size());
}

std::string CManagerBase::FormatAuctionTime(int index)
{
    if (index < 0 || index >= GetAuctionPointCount())
        return {};
    char buffer[16];
    // Adds the start's minutes to the index before splitting, so the hour carries over: start 555
    // (9:15) and index 50 give 65 minutes, hence 10:05.
    const int hour = auctionStart / 60 + (index + auctionStart % 60) / 60;
    const int minute = (index + auctionStart % 60) % 60;
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", hour, minute);
    return buffer;
}

int CManagerBase::GetToolState() { return -1; }

// Counts the running minute as well: with the auction from 555 to 565, minute 557 gives 3. From
// the end on it stays at the full length of 10, and before the start it is -1.
int CManagerBase::GetAuctionElapsed()
{
    uint32_t date = 0;
    int now = 0;
    splitTime(GetServerCTime(), date, now);
    if (now >= auctionEnd)
        return auctionEnd - auctionStart;
    if (now >= auctionStart)
        return now - auctionStart + 1;
    return -1;
}

int CManagerBase::AuctionIndexOfTime(int hhmmssmmm)
{
    const int hh = hhmmssmmm / 10000000, mm = hhmmssmmm / 100000 % 100;
    int index = (hh - auctionStart / 60) * 60 + mm - auctionStart % 60;
    // A started minute counts as the next index: with a start of 9:15, 91500000 gives 0 and
    // 91520000 gives 1. Earlier times give 0, and there is no upper limit here, so a caller must
    // bound the index itself.
    if (hhmmssmmm % 100000 > 0)
        ++index;
    return index < 0 ? 0 : index;
}

int CManagerBase::GetShowAveragePrice() { return showAveragePrice; }

// Works on the clock time alone. Before the first session the result is -1; after the last it is
// the closing index.
int CManagerBase::TimeToPointIndex(int hhmmss, int oneDay)
{
    const int minute = hhmmss / 10000 * 60 + hhmmss / 100 % 100;
    int total = 0;
    int result = -1;
    const int sessions = SessionCount(stockType);
    for (int i = 0; i < sessions; ++i) {
        const int start = stockType.sessions[i][0], end = stockType.sessions[i][1];
        if (minute < start) {
            result = -1;
            break;
        }
        if (minute <= end) {
            result = total + minute - start;
            break;
        }
        total += end - start;
        result = total; // a minute in the gap counts as the end of this session
        // Going on is needed only when the next session starts before this minute. At its exact
        // start the running total is already the right index.
        if (i + 1 >= sessions || stockType.sessions[i + 1][0] >= minute)
            break;
    }
    const int perDay = GetOneDayPointCount();
    if (result > perDay)
        result = perDay;
    // The newest day is the last column, so the older days are added in front: with 5 days of 240
    // points, 10:00 is 30 + 960 = 990. oneDay asks for the index within the day.
    if (!oneDay && result >= 0 && GetDayCount() > 1)
        result += perDay * (GetDayCount() - 1);
    return result;
}

void CManagerBase::ReservedD(int) {}
void CManagerBase::ReservedE(int) {}
void CManagerBase::ReservedF(int, int) {}

int CManagerBase::RefreshLeadSetting()
{
    if (!miscCfg || !miscCfg->IsModified())
        return 0;
    const int before = displayLead;
    displayLead = Configured(miscCfg->GetDisplayLead(), 1);
    // Asks with force because the switch may just have been turned off; without it IsLeadCode
    // would answer 0 and the change would not be reported. Other securities report 0 even when the
    // switch changed.
    return displayLead != before && IsLeadCode(0, nullptr, 1) ? 1 : 0;
}

// Key 0 is refused because GetBarTimeKey returns it for an index outside the bars.
int CManagerBase::FindBarIndex(uint64_t timeKey)
{
    if (timeKey == 0)
        return -1;
    const auto& bars = klineData.Bars();
    for (size_t i = 0; i < bars.size(); ++i)
        if (bars[i].time == timeKey)
            return static_cast<int>(i);
    return -1;
}

uint64_t CManagerBase::GetBarTimeKey(int index)
{
    const auto& bars = klineData.Bars();
    if (index < 0 || static_cast<size_t>(index) >= bars.size())
        return 0;
    return bars[static_cast<size_t>(index)].time;
}

void CManagerBase::SetAuctionOff(int flag)
{
    // Turning the strip back on works at any time; turning it off is accepted only for a single
    // day.
    if (flag == 0 || GetDayCount() <= 1)
        auctionOff = flag;
}
int CManagerBase::GetAuctionOff() { return auctionOff; }

// Stores the running end of each session, not its start: lengths 120 and 120 give 120 and 240.
void CManagerBase::BuildSessionOffsets()
{
    sessionOffsets.clear();
    int running = 0;
    const int sessions = SessionCount(stockType);
    for (int i = 0; i < sessions; ++i) {
        const int length = stockType.sessions[i][1] - stockType.sessions[i][0];
        running += length;
        sessionOffsets.push_back(running);
    }
}

int CManagerBase::IsMinuteChart() { return 0; }
void CManagerBase::GetSelectionRange(int& a, int& b)
{
    a = fenshiData.SelectionStart();
    b = fenshiData.SelectionEnd();
}
int CManagerBase::GetYAxisSide() { return klineTabCfg && klineTabCfg->IsKLineYAxisLeft() ? 0 : 1; }
void CManagerBase::SetCrossCursorOn(int flag)
{
    if (crossCursorLock)
        return;
    // The cursor moves up one pixel only on the change from off to on, so repeated calls with the
    // cursor already on do not make it creep.
    if (crossCursorOn == 0 && flag)
        --cursorY;
    crossCursorOn = flag;
}
void CManagerBase::SetCrossCursorLock(int flag) { crossCursorLock = flag; }
void CManagerBase::UpdatePeriodCaption() {}
RECT CManagerBase::GetMainPaneRect2() { return RECT{}; }
int CManagerBase::UpdateHoverTip(int, int, int) { return 0; }
void CManagerBase::SetExRightsMode(int mode) { klineData.SetExRightsMode(mode); }
int CManagerBase::GetExRightsMode() { return klineData.ExRightsMode(); }
double CManagerBase::GetPriceLimitRatio() { return 0.1; }

// ---- non-virtual ----

void CManagerBase::UpdateIndicatorUse(const std::string& name, bool add)
{
    // Uses are counted by name, so several panes can share one formula: the calculator hears only
    // of the first use and the last release. Without a calculator nothing is counted, and
    // releasing an unknown name does nothing.
    if (!formulaCalc)
        return;
    auto found = indicatorUse.find(name);
    if (add) {
        if (found != indicatorUse.end()) {
            ++found->second;
            return;
        }
        indicatorUse[name] = 1;
        formulaCalc->AddFormula(name, 1, {});
        return;
    }
    if (found == indicatorUse.end())
        return;
    if (found->second <= 1) {
        indicatorUse.erase(found);
        formulaCalc->RemoveFormula(name, 1);
    } else {
        --found->second;
    }
}

// The length of the auction strip in minutes, or 0 when the strip does not apply: it needs the
// switch, a security of kind 0, a single day and no call to hide it. FormatAuctionTime relies on
// the 0 to reject every index.
int CManagerBase::GetAuctionPointCount()
{
    const common::CodeProperty* record = GetCodeRecord();
    if (callAuctionOn && record && record->codeId.kind == 0 && GetDayCount() <= 1 &&
        GetAuctionOff() == 0)
        return auctionEnd - auctionStart;
    return 0;
}

int CManagerBase::TimeToTrendIndex(int64_t time)
{
    uint32_t date = 0;
    int minute = 0;
    splitTime(time, date, minute);
    const int days = std::max(1, fenshiData.Days());
    int position = -1;
    // The base date and later ones fall into the last column. An older date is looked up among the
    // day captions and gives -1 when no loaded day has it.
    if (static_cast<int>(date) >= BaseDate() || days == 1) {
        position = days - 1;
    } else {
        for (int d = 1; d <= days; ++d)
            if (fenshiData.DayDate(d) == static_cast<int>(date))
                position = days - d;
    }
    if (position < 0 || minute < stockType.sessions[0][0])
        return -1;
    int total = 0, offset = -1;
    const int sessions = SessionCount(stockType);
    for (int i = 0; i < sessions; ++i) {
        const int start = stockType.sessions[i][0], end = stockType.sessions[i][1];
        if (minute <= end) {
            // A minute in a break is raised to the next session's start, which has the same offset
            // as the previous session's end.
            offset = total + std::max(0, minute - start);
            break;
        }
        total += end - start;
        offset = total;
    }
    if (offset < 0)
        return -1;
    // position counts the shown days from the oldest, at the left: the newest day is the last.
    const int perDay = GetOneDayPointCount();
    // Day 3 of 5 is at position 2, so 10:00 gives 30 + 240 * 2 = 510, and HasDayData leads that
    // index back to day 3. The close of one day shares its index with the first slot of the next.
    return std::min(offset, perDay) + perDay * position;
}

// ---- owner operations of the panes ----

// The panes' value-axis mode is the chart's value-range mode: 6, while other securities are
// laid over the price pane, is the percentage axis on which they compare.
int CManagerBase::GetAxisMode() { return GetRangeMode(); }
int CManagerBase::GetBarTime(int64_t& time, int index)
{
    time = 0;
    const CKLineData* data = GetActiveKLineData();
    if (!data || index < 0 || size_t(index) >= data->Bars().size())
        return 0;
    const uint64_t stamp = data->Bars()[size_t(index)].time;
    // Dropping nine digits leaves the key. More than eight digits means a minute key, where a YY
    // of 34 stands for 2024. Both kinds come out as yyyymmddHHMM, with 0000 as the clock of a day
    // bar.
    const uint64_t key = stamp / 1000000000ull;
    // Day keys are yyyymmdd, minute keys YYMMDDHHMM (YY = year - 1990).
    int year, month, day, hour = 0, minute = 0;
    if (key > 99999999ull) {
        year = int(key / 100000000ull) + 1990;
        month = int(key / 1000000ull % 100);
        day = int(key / 10000ull % 100);
        hour = int(key / 100ull % 100);
        minute = int(key % 100);
    } else {
        year = int(key / 10000);
        month = int(key / 100 % 100);
        day = int(key % 100);
    }
    time = int64_t(year) * 100000000 + month * 1000000 + day * 10000 + hour * 100 + minute;
    return 1;
}
void CManagerBase::DrawTopLayer(CGraphics*) {}
// A plain pointer that is only kept: setting another does not free the previous one, and the
// destructor leaves it alone.
void* CManagerBase::GetSharedObject() { return sharedObject; }
void CManagerBase::SetSharedObject(void* object) { sharedObject = object; }
int CManagerBase::GetSecondSetCount(const void** points)
{
    // The call-auction points of the time-sharing model, as the panes' price records.
    const auto& held = fenshiData.CallAuctionPoints();
    const auto& volumes = fenshiData.CallAuctionVolumes();
    // The count is limited to the points held, and a point without a matching volume gets 0 below,
    // so arrays of different lengths are not read past their ends.
    const int n = std::clamp(fenshiData.CallAuctionCount(), 0, int(held.size()));
    // The records are built in a member because the caller receives a bare pointer to them. It
    // holds until the next call, which rebuilds the buffer, and must be read as TrendPricePoint.
    m_auctionPrices.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        m_auctionPrices[size_t(i)] =
            TrendPricePoint{held[size_t(i)].price, i < int(volumes.size()) ? int64_t(volumes[size_t(i)]) : 0};
    if (points)
        *points = n > 0 ? m_auctionPrices.data() : nullptr;
    return n;
}
int CManagerBase::GetTrendTimeText(std::string& text, int, int)
{
    text.clear();
    return 0;
}
RECT CManagerBase::GetHighlightRect() { return RECT{}; }
// The trend axis and grid place their marks after the call-auction strip the panes lay out
// before the open in the time-sharing view (no strip over several days, none in the K-line view).
int CManagerBase::GetExtraPointCount() { return GetTechType() == 1 ? GetAuctionPointCount() : 0; }
int CManagerBase::IsPointPastData(int index) { return index >= dataCount ? 1 : 0; }
int CManagerBase::IsPointShown(int index) { return HasDayData(index); }
void CManagerBase::GetGridPositions(std::vector<int>& positions) { positions.clear(); }

int CManagerBase::GetPresetRange(double& high, double& low)
{
    high = low = 0;
    return 0;
}
int CManagerBase::HasMiddleHistogram() { return 0; }
int CManagerBase::GetMiddleHistogram(const int** values)
{
    if (values)
        *values = nullptr;
    return 0;
}
int CManagerBase::GetAuctionVolumes(const uint64_t** values)
{
    // Unlike the auction prices, the volumes are handed out from the model itself without a copy,
    // so a change to the model can invalidate the pointer.
    const auto& volumes = fenshiData.CallAuctionVolumes();
    const int n = std::clamp(fenshiData.CallAuctionCount(), 0, int(volumes.size()));
    if (values)
        *values = n > 0 ? volumes.data() : nullptr;
    return n;
}
float CManagerBase::GetScaleFraction() { return 0; }
int CManagerBase::GetAuctionCursorIndex() { return -1; }
int CManagerBase::GetCursorPointIndex() { return -1; }
void CManagerBase::SetCursorVolumeMark(int, int) {}
int CManagerBase::GetDDXBarCount() { return 0; }

void CManagerBase::GetUserPeriod(int&, int&) {}
std::string CManagerBase::GetCursorTimeText(int, int) { return {}; }
int CManagerBase::GetTrendPointCount() { return dataCount; }
void CManagerBase::OpenTrendChart(int) {}
// Whether the period bar asks for the user period before it switches ("//MultiSetFirst":
// unwritten or 1 asks, 0 after the user confirmed once); without the section it never asks.
int CManagerBase::IsUserPeriodAskFirst() { return klineTabCfg && klineTabCfg->GetMultiSetFirst() != 0 ? 1 : 0; }
void CManagerBase::SetUserPeriodAskFirst(int flag)
{
    if (klineTabCfg)
        klineTabCfg->SetMultiSetFirst(flag);
}
void CManagerBase::OnUserPeriodApplied() {}
void CManagerBase::DrawTrendAxisExtras(HDC, int) {}
