/*
 * Keeps the process's one set of memos, turns stored rows into records and back, and places the
 * memos' marks on a chart. Rows read from the section pass through MemoFromValues into AddMemo,
 * which owns each record once and lists it in a day group and a code group; SaveMemos walks the
 * code groups and turns them back into rows. Attach has to come first, since loading and saving
 * both answer failure without a section. Drawing takes the group of the chart's security, finds a
 * bar for each memo and answers marks, from which the tips are built. Stored texts are in the
 * machine's local time, while day groups and bars go by Beijing time.
 */
#include "MemoRecords.h"

#include "CandleviewLog.h"
#include "ManagerBase.h"
#include "config/IMemoDataCfg.h"
#include "util/CodeText.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace drawing {

namespace {

bool localParts(int64_t time, std::tm& out)
{
    const std::time_t t = std::time_t(time);
    return localtime_r(&t, &out) != nullptr;
}

// yyyymmddhhmmss of a local time.
int64_t localKey(const std::tm& t)
{
    // 2024-03-15 09:30:00 gives 20240315093000, so keys compare in time order. The date is widened
    // to 64 bits before it is multiplied, as the product does not fit in 32.
    return (int64_t(t.tm_year + 1900) * 10000 + (t.tm_mon + 1) * 100 + t.tm_mday) * 1000000LL +
           t.tm_hour * 10000 + t.tm_min * 100 + t.tm_sec;
}

} // namespace

constexpr int64_t kBeijingOffset = 8 * 3600;

bool MarketParts(int64_t seconds, std::tm& out)
{
    // The shift comes before a UTC conversion, so the machine's zone never enters. Second 0
    // becomes 1970-01-01 08:00:00.
    const std::time_t t = std::time_t(seconds + kBeijingOffset);
    return gmtime_r(&t, &out) != nullptr;
}

int64_t MarketSeconds(std::tm parts)
{
    parts.tm_isdst = 0;
    // timegm reads the parts as UTC, so taking the offset off undoes MarketParts: 1970-01-01
    // 08:00:00 gives 28800 - 28800 = 0.
    return int64_t(timegm(&parts)) - kBeijingOffset;
}

bool SameMarketDay(int64_t a, int64_t b)
{
    std::tm x{}, y{};
    // The day changes at 16:00 UTC: seconds 57599 and 57600 are 23:59:59 on January 1 and 00:00:00
    // on January 2, so they differ. A time that cannot be converted matches no day.
    return MarketParts(a, x) && MarketParts(b, y) && x.tm_year == y.tm_year && x.tm_mon == y.tm_mon &&
           x.tm_mday == y.tm_mday;
}

bool MemoFromValues(const std::vector<std::string>& values, const MemoSecurityLookup& lookup, MEMO_RECORD& out)
{
    if (values.size() < 7)
        return false;
    MEMO_RECORD record;
    record.icon = std::atoi(values[0].c_str());
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // All six numbers must be there; a date without a clock time is refused.
    if (std::sscanf(values[1].c_str(), "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second) != 6)
        return false;
    if (year < 1970 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59)
        return false;
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // -1 lets mktime work out whether daylight saving applied at that time. The range test above
    // lets February 30 through, and mktime carries it over into March.
    t.tm_isdst = -1;
    const std::time_t made = std::mktime(&t);
    if (made < 0)
        return false;
    record.time = int64_t(made);
    common::CodeID code;
    if (CodeIdFromString(values[2], code)) {
        // The lookup fills a copy, so whatever it wrote before answering false is thrown away,
        // together with the code.
        MEMO_RECORD known = record;
        known.code = code;
        if (lookup && lookup(code, known))
            record = known; // an unknown code leaves the security empty
    }
    record.price = std::atof(values[3].c_str());
    record.profit = std::atof(values[4].c_str());
    record.text = values[5];
    // Any non-empty text counts as main; MemoRow writes "V".
    record.isMain = values[6].empty() ? 0 : 1;
    // The output is touched only here, so a refused row leaves the caller's record as it was.
    out = std::move(record);
    return true;
}

std::vector<std::string> MemoRow(const MEMO_RECORD& record, int number)
{
    char text[128];
    std::vector<std::string> row;
    // The running number takes the first cell, so the seven values MemoFromValues reads sit one
    // place further on here: its values[0], the icon, is row[1].
    row.push_back(std::to_string(number));
    row.push_back(std::to_string(record.icon));
    std::tm t{};
    const size_t written = localParts(record.time, t) ? std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &t) : 0;
    row.push_back(written ? std::string(text, written) : std::string());
    row.push_back(record.code.code.empty() ? std::string() : CodeIdToString(record.code));
    // Six decimals are kept: 12.345 is saved as "12.345000".
    std::snprintf(text, sizeof text, "%f", record.price);
    row.push_back(text);
    std::snprintf(text, sizeof text, "%f", record.profit);
    row.push_back(text);
    row.push_back(record.text);
    row.push_back(record.isMain ? "V" : "");
    return row;
}

// ---- the process's memos ----

SharedMemos& SharedMemos::Instance()
{
    static SharedMemos memos;
    return memos;
}

void SharedMemos::Reset()
{
    // The groups hold bare pointers into m_records, so both are emptied together, and pointers
    // handed out by AddMemo are dead afterwards. With m_loaded false the next Attach loads again.
    m_section = nullptr;
    m_lookup = nullptr;
    m_loaded = false;
    m_dateGroups.clear();
    m_codeGroups.clear();
    m_records.clear();
    m_unread.clear();
}

void SharedMemos::Attach(IMxMemoData* section, const MemoSecurityLookup& lookup)
{
    // LoadMemos appends without looking for duplicates, so a second load would double every memo;
    // this flag prevents it. A null section does not set the flag, so a later call can still load.
    if (m_loaded || !section)
        return;
    m_section = section;
    m_lookup = lookup;
    int count = 0;
    LoadMemos(&count);
    m_loaded = true;
}

int SharedMemos::LoadMemos(int* count)
{
    if (!m_section)
        return 0;
    std::vector<std::string> ids;
    m_section->ListMemoIds(&ids);
    for (const std::string& id : ids) {
        std::vector<std::string> values;
        m_section->ReadMemo(id, &values);
        MEMO_RECORD record;
        if (!MemoFromValues(values, m_lookup, record)) {
            // Kept as read: a save writes it back instead of dropping it.
            CV_LOG(journaler::LOG_ERROR, "SharedMemos", "memo %s not read: short row or invalid time", id.c_str());
            // The id is put in front to give the row the layout MemoRow produces, and short rows
            // are padded with empty cells to eight.
            std::vector<std::string> row{id};
            row.insert(row.end(), values.begin(), values.end());
            row.resize(std::max<size_t>(row.size(), 8));
            m_unread.push_back(std::move(row));
            continue;
        }
        AddMemo(record);
        if (count)
            ++*count;
    }
    return 1;
}

bool SharedMemos::SaveMemos()
{
    if (!m_section)
        return false;
    std::vector<std::vector<std::string>> rows;
    int number = 0;
    // Every record is in exactly one code group, so this walk writes each memo once. Saving
    // therefore orders memos by security, and the next load adds them in that order.
    for (const MemoGroup& group : m_codeGroups)
        for (const MEMO_RECORD* record : group.records)
            rows.push_back(MemoRow(*record, number++));
    // Each row is copied so that renumbering leaves m_unread as read. With three records numbered
    // 0 to 2, the first unread row gets number 3.
    for (std::vector<std::string> row : m_unread) {
        row[0] = std::to_string(number++);
        rows.push_back(std::move(row));
    }
    if (!m_section->ReplaceMemos(rows)) {
        CV_LOG(journaler::LOG_ERROR, "SharedMemos", "the memos could not be saved; the file is unchanged");
        return false;
    }
    return true;
}

MEMO_RECORD* SharedMemos::AddMemo(const MEMO_RECORD& record, int* codeGroupIndex, int* dateGroupIndex,
                                  int* dateGroupCreated, int* codeGroupCreated)
{
    // Each record has its own allocation, so its address holds when m_records grows; the groups
    // and callers rely on that.
    m_records.push_back(std::make_unique<MEMO_RECORD>(record));
    MEMO_RECORD* added = m_records.back().get();
    // Finds the group that matches or appends a new one, then lists the record in it. The outputs
    // are set before the append, while "not found" can still be told from the end iterator.
    auto place = [&](std::vector<MemoGroup>& groups, auto same, auto make, int* index, int* created) {
        auto at = std::find_if(groups.begin(), groups.end(), same);
        if (created)
            *created = at == groups.end() ? 1 : 0;
        if (index)
            *index = at == groups.end() ? 0 : int(at - groups.begin());
        if (at == groups.end()) {
            groups.push_back(make());
            at = groups.end() - 1;
        }
        at->records.push_back(added);
    };
    place(
        m_dateGroups, [&](const MemoGroup& g) { return SameMarketDay(g.day, added->time); },
        [&] {
            MemoGroup g;
            g.day = added->time;
            return g;
        },
        dateGroupIndex, dateGroupCreated);
    place(
        m_codeGroups, [&](const MemoGroup& g) { return g.code == added->code; },
        [&] {
            MemoGroup g;
            g.code = added->code;
            return g;
        },
        codeGroupIndex, codeGroupCreated);
    return added;
}

bool SharedMemos::RemoveMemo(const MEMO_RECORD* record)
{
    // The pointer is only compared, not followed, until it is known to be one of ours.
    const auto owned = std::find_if(m_records.begin(), m_records.end(), [&](auto& r) { return r.get() == record; });
    if (owned == m_records.end())
        return false;
    for (auto* groups : {&m_dateGroups, &m_codeGroups}) {
        for (auto g = groups->begin(); g != groups->end(); ++g) {
            auto at = std::find(g->records.begin(), g->records.end(), record);
            if (at == g->records.end())
                continue;
            g->records.erase(at);
            // Erasing the group invalidates g, so the loop has to be left right after. A record is
            // in one group of each list, so there is nothing more to look for.
            if (g->records.empty())
                groups->erase(g);
            break;
        }
    }
    // The record is freed last, once neither grouping points to it.
    m_records.erase(owned);
    return true;
}

const MemoGroup* SharedMemos::CodeGroupOf(const common::CodeID& code) const
{
    for (const MemoGroup& group : m_codeGroups)
        if (group.code == code)
            return &group;
    return nullptr;
}

// ---- marks ----

int LocateMemoBar(int64_t memoTime, IDrawingChart& chart, int first, int last, int period, int dayCount)
{
    // The cast to 16 bits makes 0xFFFF and -1 the same value.
    if (int16_t(period) == -1)
        period = dayCount == 1 ? 16 : dayCount == 2 ? 192 : -1;
    if (chart.BarCount() <= 0 || period == 0)
        return -1;
    const bool minutes = IsMinutePeriod(period);
    if (!minutes && !IsDayOrLongerPeriod(period, true))
        return -1;
    std::tm memo{};
    // A time past year 9999 (a damaged row's) is on no bar; its key would not fit 64 bits.
    // The bars' times are the market's: the memo's is read the same way.
    if (!MarketParts(memoTime, memo) || memo.tm_year + 1900 > 9999 || memo.tm_year + 1900 < 0)
        return -1;
    const int64_t memoKey = localKey(memo);
    // The time of day as hhmmss: 20240315093000 leaves 93000.
    const int64_t memoClock = memoKey % 1000000;
    last = std::min(last, chart.BarCount());
    // Builds a bar's key in the memo's form. Bar time 20240315093000000 gives date 20240315 and,
    // for minute periods, clock 93000. For longer periods the memo's own clock is put in, so only
    // the dates decide. A date before 1901, such as that of a zero bar time, gives -1 and ends the
    // search.
    auto keyOf = [&](int bar, int& dayOfMonth) -> int64_t {
        const int64_t time = chart.BarTime(bar);
        const int64_t date = time / 1000000000LL;
        dayOfMonth = int(date % 100);
        if (date / 10000 < 1901)
            return -1;
        return date * 1000000LL + (minutes ? time % 1000000000LL / 1000 : memoClock);
    };
    for (int bar = std::max(first, 0); bar < last; ++bar) {
        int dayOfMonth = 0;
        const int64_t key = keyOf(bar, dayOfMonth);
        if (key < 0)
            return -1;
        if (bar == std::max(first, 0) && memoKey < key)
            return -1; // earlier than the first visible bar
        // The search stops at the first bar not earlier than the memo, which needs the bars in
        // ascending time.
        if (key < memoKey)
            continue;
        // A day without a bar (a weekend) goes to the bar before it, unless a month passed.
        if (memo.tm_mday < dayOfMonth && bar > first)
            return bar - 1;
        // Reached on an exact hit, for a later minute of the same day, or across a month end: a
        // memo of Saturday March 30 with the next bar on April 1 goes to April 1, since 30 is not
        // below 1. A memo of Saturday the 16th with the next bar on the 18th went back to the 15th
        // above.
        return bar;
    }
    return -1;
}

std::vector<MEMO_MARK> DrawMemoMarks(HDC dc, IDrawingChart& chart, const DrawingPane& pane, int period,
                                     HIMAGELIST icons, const SharedMemos& memos, int dayCount)
{
    std::vector<MEMO_MARK> marks;
    const CodeKey security = chart.Security();
    const MemoGroup* group = nullptr;
    for (const MemoGroup& g : memos.CodeGroups())
        if (g.code.kind == security.category && g.code.market == security.exchange && g.code.code == security.code)
            group = &g;
    if (!group)
        return marks;
    GRAPH_FRAME frame;
    FillFrameFromPane(frame, pane);
    chart.VisibleRange(frame.firstBar, frame.lastBar);
    frame.barCount = chart.BarCount();
    const RECT area = frame.PaneRect();
    for (const MEMO_RECORD* record : group->records) {
        // A scale of 0, left when the security's properties are unknown, counts as 1 so that the
        // price is not wiped out.
        const double value = double(std::max(1, record->priceScale)) * record->price;
        const int y = int(frame.YOfValue(value)) - 8;
        // The frame's last bar is included, while LocateMemoBar stops before its end, hence the +
        // 1.
        const int bar = LocateMemoBar(record->time, chart, frame.firstBar, frame.lastBar + 1, period, dayCount);
        if (bar < 0)
            continue;
        const int x = int(float(frame.XOfCell(bar)) - 0.5f * frame.barWidth);
        if (y <= area.top || y >= area.bottom)
            continue;
        if (dc && icons)
            ImageList_Draw(icons, record->icon, dc, x, y, ILD_TRANSPARENT);
        marks.push_back(MEMO_MARK{x, y, record->text});
    }
    return marks;
}

std::vector<std::string> GetMemoTips(const std::vector<MEMO_MARK>& marks, int hovered)
{
    std::vector<std::string> lines;
    if (hovered < 0 || hovered >= int(marks.size()))
        return lines;
    const MEMO_MARK& spot = marks[size_t(hovered)];
    // The search starts at the hovered mark, so marks at the same spot with a lower index are not
    // listed.
    for (size_t i = size_t(hovered); i < marks.size(); ++i) {
        if (marks[i].x != spot.x || marks[i].y != spot.y)
            continue;
        const std::string& text = marks[i].text;
        // The <= keeps empty lines: an empty text gives one empty line, and "a\r\n" gives "a" and
        // an empty line.
        for (size_t from = 0; from <= text.size();) {
            const size_t end = text.find("\r\n", from);
            lines.push_back(text.substr(from, end == std::string::npos ? std::string::npos : end - from));
            if (lines.size() == 6) {
                lines.push_back("……");
                return lines;
            }
            if (end == std::string::npos)
                break;
            from = end + 2;
        }
    }
    return lines;
}

} // namespace drawing
