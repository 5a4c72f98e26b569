// The memos: short notes pinned to a security at a day and price, with an icon. The process
// keeps one set (SharedMemos), grouped by day and by security, loaded once from the memo
// section ("MemoData" of the K-line user document) and written back in one replace; charts
// draw the marks of their security and give the tip of the mark under the mouse.
#pragma once

#include <ctime>

#include "GraphFrame.h"
#include "common/CodeID.h"
#include "platform/commctrl.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class IMxMemoData;

namespace drawing {

struct MEMO_RECORD {
    int icon = 0;          // index in the memo icon strip
    int64_t time = 0;      // seconds since 1970, shown in local time
    common::CodeID code;   // the security (empty when its properties are unknown)
    std::string name;      // the security's name
    int priceScale = 0;    // its price multiplier, truncated
    double price = 0;      // displayed units
    double profit = 0;
    std::string text;      // lines separated by "\r\n"
    int isMain = 0;
};

// A drawn mark: the icon's top-left corner in window pixels and the memo's text.
struct MEMO_MARK {
    int x = 0, y = 0;
    std::string text;
};

// Records of one day or one security, in order of adding.
struct MemoGroup {
    int64_t day = 0; // the time of the memo that made a day group
    common::CodeID code;
    std::vector<MEMO_RECORD*> records;
};

// The security properties of a stored code: name and price multiplier; false when unknown.
using MemoSecurityLookup = std::function<bool(const common::CodeID& code, MEMO_RECORD& record)>;

// A stored row's seven values (expression_num .. main_memo) as a record; false for a short
// row or a time that is no valid local time from 1970 on.
bool MemoFromValues(const std::vector<std::string>& values, const MemoSecurityLookup& lookup, MEMO_RECORD& out);
// The eight texts of a record as saved, with its running number.
std::vector<std::string> MemoRow(const MEMO_RECORD& record, int number);
// A memo's time as the market reads it: Beijing time (UTC+8, no daylight saving), whatever
// the machine's zone, as the charts and quotes show it. MarketSeconds turns the parts back.
bool MarketParts(int64_t seconds, std::tm& out);
int64_t MarketSeconds(std::tm parts);
// Whether two times fall on one market (Beijing) day.
bool SameMarketDay(int64_t a, int64_t b);

class SharedMemos {
public:
    static SharedMemos& Instance();
    // Forgets everything (tests).
    void Reset();
    // The first call with a section loads it; later calls keep what is loaded.
    void Attach(IMxMemoData* section, const MemoSecurityLookup& lookup);
    bool Loaded() const { return m_loaded; }
    // Reads every stored memo into the groupings; adds the count read. 0 without a section.
    int LoadMemos(int* count);
    // Writes every memo in code-group order (numbers from 0) in one replace; rows that could
    // not be read are written back after them. False when the section refused or is missing.
    bool SaveMemos();
    // Adds a copy of the record to its day and security groups; the outputs tell the groups'
    // positions (0 for a new group) and whether each was made.
    MEMO_RECORD* AddMemo(const MEMO_RECORD& record, int* codeGroupIndex = nullptr, int* dateGroupIndex = nullptr,
                         int* dateGroupCreated = nullptr, int* codeGroupCreated = nullptr);
    // Removes a record from both groups (a group left empty goes); false when unknown.
    bool RemoveMemo(const MEMO_RECORD* record);
    const std::vector<MemoGroup>& DateGroups() const { return m_dateGroups; }
    const std::vector<MemoGroup>& CodeGroups() const { return m_codeGroups; }
    const MemoGroup* CodeGroupOf(const common::CodeID& code) const;
    int Total() const { return int(m_records.size()); }

private:
    IMxMemoData* m_section = nullptr;
    MemoSecurityLookup m_lookup;
    bool m_loaded = false;
    std::vector<std::unique_ptr<MEMO_RECORD>> m_records;
    std::vector<MemoGroup> m_dateGroups, m_codeGroups;
    std::vector<std::vector<std::string>> m_unread;
};

// The bar a memo's time falls on among the visible bars [first, last); -1 when none. Bar
// times are yyyymmdd * 10^9 + hhmmssmmm; day and longer periods compare the bar's date with
// the memo's time of day; a memo on a day without a bar goes to the bar before it within the
// month. The user's n-bar period (-1, also as 0xFFFF) counts as the day period when its unit
// (dayCount) is 1 and as the one-minute period when it is 2; any other unit places nothing.
int LocateMemoBar(int64_t memoTime, IDrawingChart& chart, int first, int last, int period, int dayCount = 1);

// Draws the marks of the chart's security on its price pane and answers them (icons of the
// strip, transparent); a null list draws nothing but still answers the marks.
std::vector<MEMO_MARK> DrawMemoMarks(HDC dc, IDrawingChart& chart, const DrawingPane& pane, int period,
                                     HIMAGELIST icons, const SharedMemos& memos, int dayCount = 1);
// The tip lines of the marks at the hovered mark's spot: each memo's lines, at most six, then
// "……" when six were reached.
std::vector<std::string> GetMemoTips(const std::vector<MEMO_MARK>& marks, int hovered);

} // namespace drawing
