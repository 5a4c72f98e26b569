// The memos of the process: stored rows read and written back, the day and security groups,
// the bar a memo falls on, its mark on the price pane and the tip of a mark.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "DrawingFakes.h"
#include "GoldenImage.h"
#include "MemoDialog.h"
#include "MemoRecords.h"
#include "MemoBrowser.h"
#include "platform/commctrl.h"
#include "platform/headless.h"
#include "config/IMemoDataCfg.h"

using namespace drawing;
using drawingtest::FakeChart;

namespace {

// The memo section: rows by id in order; a replace that may be made to fail.
class FakeMemoSection : public IMxMemoData {
public:
    int Save() override { return 1; }
    int IsModified() override { return 0; }
    int GetCommentList(std::vector<std::string>* out) override
    {
        out->insert(out->end(), comments.begin(), comments.end());
        return int(out->size());
    }
    int ChangeComment(const std::string& name, int add) override
    {
        if (add)
            comments.push_back(name);
        else
            comments.erase(std::remove(comments.begin(), comments.end(), name), comments.end());
        return 1;
    }
    std::vector<std::string> comments{"机构买入", "值得关注"};
    int GetMemoIds(std::vector<std::string>* out) override
    {
        for (const auto& row : rows)
            out->push_back(row[0]);
        return int(out->size());
    }
    int GetMemo(const std::string& id, std::vector<std::string>* out) override
    {
        for (const auto& row : rows)
            if (row[0] == id)
                out->insert(out->end(), row.begin() + 1, row.end());
        return int(out->size());
    }
    int AddMemo(std::vector<std::string>* fields) override
    {
        rows.push_back(*fields);
        return 0;
    }
    int ClearMemos() override
    {
        rows.clear();
        return 0;
    }
    int ReplaceMemos(const std::vector<std::vector<std::string>>& all) override
    {
        if (refuse)
            return 0;
        rows = all;
        ++replaces;
        return 1;
    }
    std::vector<std::vector<std::string>> rows;
    bool refuse = false;
    int replaces = 0;
};

const common::CodeID kPufa{0, 0, "600000"};
const common::CodeID kPingan{0, 1, "000001"};

bool knownSecurities(const common::CodeID& code, MEMO_RECORD& record)
{
    if (code.code != "600000" && code.code != "000001")
        return false;
    record.name = code.code == "600000" ? "浦发银行" : "平安银行";
    record.priceScale = 1000;
    return true;
}

class MemoRecordsTest : public ::testing::Test {
protected:
    void SetUp() override { SharedMemos::Instance().Reset(); }
    void TearDown() override { SharedMemos::Instance().Reset(); }
    FakeMemoSection section;
};

// A memo at a time as the chart reads it (Beijing time, "yyyy-mm-dd hh:mm:ss").
MEMO_RECORD memoAt(const char* when, const common::CodeID& code, double price, const std::string& text)
{
    MEMO_RECORD record;
    EXPECT_TRUE(MemoFromValues({"0", when, "", "0", "0", text, ""}, nullptr, record)) << when;
    std::tm parts{};
    EXPECT_EQ(std::sscanf(when, "%d-%d-%d %d:%d:%d", &parts.tm_year, &parts.tm_mon, &parts.tm_mday, &parts.tm_hour,
                          &parts.tm_min, &parts.tm_sec),
              6);
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    record.time = MarketSeconds(parts);
    record.code = code;
    record.priceScale = 1000;
    record.price = price;
    return record;
}

} // namespace

TEST_F(MemoRecordsTest, StoredRowsAreReadSkippedOrKeptAndWrittenInOneReplace)
{
    section.rows = {
        {"7", "2", "2024-06-05 09:30:00", "600000.SH.stock", "10.5", "1.25", "看好\r\n第二行", "V"},
        {"8", "1", "2024-06-05 14:00:00", "000001.SZ.stock", "9", "0", "平安", ""},
        {"9", "0", "2024-02-30 25:00:00", "600000.SH.stock", "1", "0", "坏时间", ""},
        {"10", "0", "2024-06-06"},
        {"11", "3", "2024-06-06 10:00:00", "999999.SH.stock", "5", "0", "不认识的代码", "x"},
        {"12", "0", "1969-12-31 23:59:59", "600000.SH.stock", "1", "0", "太早", ""},
    };
    SharedMemos& memos = SharedMemos::Instance();
    memos.Attach(&section, knownSecurities);
    EXPECT_EQ(memos.Total(), 3);
    // Two days, three securities (the unknown code's memo has an empty security).
    ASSERT_EQ(memos.DateGroups().size(), 2u);
    EXPECT_EQ(memos.DateGroups()[0].records.size(), 2u);
    ASSERT_EQ(memos.CodeGroups().size(), 3u);
    const MEMO_RECORD& first = *memos.CodeGroups()[0].records[0];
    EXPECT_EQ(first.icon, 2);
    EXPECT_EQ(first.name, "浦发银行");
    EXPECT_DOUBLE_EQ(first.price, 10.5);
    EXPECT_DOUBLE_EQ(first.profit, 1.25);
    EXPECT_EQ(first.isMain, 1);
    EXPECT_TRUE(memos.CodeGroups()[2].records[0]->code.code.empty());
    EXPECT_EQ(memos.CodeGroups()[2].records[0]->isMain, 1) << "any mark is the main mark";

    // Attaching again (a second chart) loads nothing twice.
    memos.Attach(&section, knownSecurities);
    EXPECT_EQ(memos.Total(), 3);

    // One replace: running numbers in code-group order, then the rows that could not be read.
    ASSERT_TRUE(memos.SaveMemos());
    EXPECT_EQ(section.replaces, 1);
    ASSERT_EQ(section.rows.size(), 6u);
    EXPECT_EQ(section.rows[0], (std::vector<std::string>{"0", "2", "2024-06-05 09:30:00", "600000.SH.stock",
                                                         "10.500000", "1.250000", "看好\r\n第二行", "V"}));
    EXPECT_EQ(section.rows[1][0], "1");
    EXPECT_EQ(section.rows[1][6], "平安");
    EXPECT_EQ(section.rows[2][3], "") << "an unknown security is written empty";
    EXPECT_EQ(section.rows[3][0], "3");
    EXPECT_EQ(section.rows[3][6], "坏时间") << "an unread row is kept";
    EXPECT_EQ(section.rows[4].size(), 8u);

    // A refused replace changes nothing in the store.
    const auto before = section.rows;
    section.refuse = true;
    EXPECT_FALSE(memos.SaveMemos());
    EXPECT_EQ(section.rows, before);
}

TEST_F(MemoRecordsTest, GroupsComeAndGoWithTheirMemos)
{
    SharedMemos& memos = SharedMemos::Instance();
    int codeIndex = -1, dateIndex = -1, dateMade = -1, codeMade = -1;
    MEMO_RECORD* a = memos.AddMemo(memoAt("2024-06-05 09:30:00", kPufa, 10, "一"), &codeIndex, &dateIndex,
                                   &dateMade, &codeMade);
    EXPECT_EQ(dateMade, 1);
    EXPECT_EQ(codeMade, 1);
    memos.AddMemo(memoAt("2024-06-06 09:30:00", kPingan, 10, "二"));
    MEMO_RECORD* b = memos.AddMemo(memoAt("2024-06-05 23:59:59", kPufa, 11, "三"), &codeIndex, &dateIndex,
                                   &dateMade, &codeMade);
    EXPECT_EQ(dateMade, 0);
    EXPECT_EQ(codeMade, 0);
    EXPECT_EQ(dateIndex, 0);
    EXPECT_EQ(codeIndex, 0);
    ASSERT_EQ(memos.DateGroups().size(), 2u);
    ASSERT_TRUE(memos.RemoveMemo(a));
    EXPECT_EQ(memos.DateGroups().size(), 2u) << "one memo of the day is left";
    ASSERT_TRUE(memos.RemoveMemo(b));
    EXPECT_EQ(memos.DateGroups().size(), 1u);
    EXPECT_EQ(memos.CodeGroups().size(), 1u);
    EXPECT_FALSE(memos.RemoveMemo(b));
}

TEST_F(MemoRecordsTest, MemosFallOnTheirBarOrTheBarBeforeWithinTheMonth)
{
    // Daily bars on weekdays of June and July 2024 (the 3rd of June was a Monday).
    FakeChart chart;
    chart.times.clear();
    for (int month : {6, 7})
        for (int day = 1; day <= (month == 6 ? 30 : 31); ++day) {
            const int weekday = (month == 6 ? day + 5 : day + 5 + 30) % 7; // 0 Sunday .. 6 Saturday
            if (weekday != 0 && weekday != 6)
                chart.times.push_back(int64_t(20240000 + month * 100 + day) * 1000000000LL + 150000000);
        }
    auto barOf = [&](const char* when) {
        MEMO_RECORD record = memoAt(when, kPufa, 10, "");
        return LocateMemoBar(record.time, chart, 0, chart.BarCount(), 16);
    };
    auto dateOf = [&](int bar) { return bar < 0 ? -1 : int(chart.times[size_t(bar)] / 1000000000LL); };
    struct Case {
        const char* when;
        int date;
    } cases[] = {
        {"2024-06-05 10:00:00", 20240605}, // a trading day
        {"2024-06-08 10:00:00", 20240607}, // Saturday: the Friday before
        {"2024-06-29 10:00:00", 20240701}, // the month's last weekend: the next bar
        {"2024-05-31 10:00:00", -1},       // before the first bar
        {"2024-08-01 10:00:00", -1},       // after the last bar
    };
    for (const Case& c : cases)
        EXPECT_EQ(dateOf(barOf(c.when)), c.date) << c.when;
    // A minute period compares the bars' own times of day; period 0 has no bars to mark.
    MEMO_RECORD record = memoAt("2024-06-05 10:00:00", kPufa, 10, "");
    EXPECT_EQ(LocateMemoBar(record.time, chart, 0, chart.BarCount(), 0), -1);

    // The user's n-bar period (-1, kept as 0xFFFF by the chart) takes the day period for a unit
    // of days, the one-minute period for minutes; another unit marks nothing.
    struct Period {
        int period, unit;
        const char* when;
        int date;
    } periods[] = {
        {-1, 1, "2024-06-08 10:00:00", 20240607},     {0xFFFF, 1, "2024-06-08 10:00:00", 20240607},
        // After the month's last bar closed: the day's bar by days, the next month's by minutes.
        {0xFFFF, 1, "2024-06-28 16:00:00", 20240628}, {0xFFFF, 2, "2024-06-28 16:00:00", 20240701},
        {16, 2, "2024-06-28 16:00:00", 20240628},     {0xFFFF, 3, "2024-06-05 10:00:00", -1},
    };
    for (const Period& p : periods) {
        MEMO_RECORD at = memoAt(p.when, kPufa, 10, "");
        EXPECT_EQ(dateOf(LocateMemoBar(at.time, chart, 0, chart.BarCount(), p.period, p.unit)), p.date)
            << p.period << " unit " << p.unit << " " << p.when;
    }
    // A damaged row's time millions of years ahead is on no bar.
    EXPECT_EQ(LocateMemoBar(int64_t(1) << 47, chart, 0, chart.BarCount(), 16), -1);
}

TEST_F(MemoRecordsTest, MarksOnThePricePaneAndTheirTipOfSixLines)
{
    FakeChart chart;
    chart.security = CodeKey{kPufa.kind, kPufa.market, kPufa.code};
    SharedMemos& memos = SharedMemos::Instance();
    // Bar 10 of the fake chart is 2024-01-11; 10.5 at multiplier 1000 is the value 10500.
    memos.AddMemo(memoAt("2024-01-11 10:00:00", kPufa, 10.5, "一\r\n二\r\n三"));
    memos.AddMemo(memoAt("2024-01-11 11:00:00", kPufa, 10.5, "四\r\n五\r\n六\r\n七"));
    memos.AddMemo(memoAt("2024-01-12 10:00:00", kPufa, 500, "在图外"));
    memos.AddMemo(memoAt("2024-01-11 10:00:00", kPingan, 10.5, "别的股票"));
    const std::vector<MEMO_MARK> marks = DrawMemoMarks(nullptr, chart, chart.Panes()[0], 16, nullptr, memos);
    ASSERT_EQ(marks.size(), 2u) << "a price outside the pane gives no mark";
    GRAPH_FRAME frame;
    FillFrameFromPane(frame, chart.Panes()[0]);
    chart.VisibleRange(frame.firstBar, frame.lastBar);
    EXPECT_EQ(marks[0].y, frame.YOfValue(10500) - 8);
    EXPECT_EQ(marks[0].x, int(float(frame.XOfCell(10)) - 0.5f * frame.barWidth));
    EXPECT_EQ(marks[1].x, marks[0].x);

    const std::vector<std::string> tip = GetMemoTips(marks, 0);
    EXPECT_EQ(tip, (std::vector<std::string>{"一", "二", "三", "四", "五", "六", "……"}));
    const std::vector<std::string> second = GetMemoTips(marks, 1);
    EXPECT_EQ(second, (std::vector<std::string>{"四", "五", "六", "七"})) << "from the hovered mark on";
    // Exactly six lines still get the ellipsis.
    std::vector<MEMO_MARK> six{{1, 1, "1\r\n2\r\n3\r\n4\r\n5\r\n6"}};
    EXPECT_EQ(GetMemoTips(six, 0).back(), "……");
    EXPECT_TRUE(GetMemoTips(six, 3).empty());
}

// On a machine in UTC (the test program's zone) a memo at the chart's 10:15 (Beijing time, as
// every chart and quote) reads 10:15 in the editor, in the browser's list and on the bars; the
// stored row keeps the machine's local time as before.
TEST_F(MemoRecordsTest, TimesReadInTheMarketsTimeWhileTheRowKeepsTheLocalOne)
{
    ASSERT_STREQ(std::getenv("TZ"), "UTC");
    MEMO_RECORD memo;
    ASSERT_TRUE(MemoFromValues({"0", "2026-12-30 02:15:00", "", "10", "0", "早盘", ""}, nullptr, memo));
    memo.code = kPufa;
    memo.priceScale = 1000;
    std::tm shown{};
    ASSERT_TRUE(MarketParts(memo.time, shown));
    EXPECT_EQ(shown.tm_hour * 100 + shown.tm_min, 1015);
    EXPECT_EQ(MarketSeconds(shown), memo.time);
    EXPECT_EQ(CDialogBrowseMemo::RowTime(memo), "12/30 10:15");
    EXPECT_EQ(MemoRow(memo, 1)[2], "2026-12-30 02:15:00") << "the stored text as before";
    // 01:00 Beijing is still the day before in UTC: the day is the market's.
    EXPECT_TRUE(SameMarketDay(memoAt("2026-12-30 01:00:00", kPufa, 0, "").time, memo.time));
    EXPECT_FALSE(SameMarketDay(memoAt("2026-12-29 23:59:00", kPufa, 0, "").time, memo.time));
    EXPECT_EQ(memoAt("2026-12-30 10:15:00", kPufa, 0, "").time, memo.time);

    // Minute bars of the day: the memo sits on the 10:15 bar.
    FakeChart chart;
    chart.times.clear();
    for (int minute : {1014, 1015, 1016})
        chart.times.push_back(20261230LL * 1000000000LL + minute * 100000LL);
    EXPECT_EQ(LocateMemoBar(memo.time, chart, 0, chart.BarCount(), 192), 1);

    // The editor shows 2026-12-30 10:15:00 and keeps that time on OK.
    CDialogMemo editor(nullptr, &section, nullptr, nullptr);
    editor.SetSecurity(kPufa, "浦发银行", 1000);
    editor.SetMemoTime(memo.time);
    ASSERT_TRUE(editor.CreateModeless());
    SYSTEMTIME date{}, clock{};
    ::SendMessage(::GetDlgItem(editor.m_hWnd, CDialogMemo::kDateId), DTM_GETSYSTEMTIME, 0, LPARAM(&date));
    ::SendMessage(::GetDlgItem(editor.m_hWnd, CDialogMemo::kTimeId), DTM_GETSYSTEMTIME, 0, LPARAM(&clock));
    EXPECT_EQ(date.wYear * 10000 + date.wMonth * 100 + date.wDay, 20261230);
    EXPECT_EQ(clock.wHour * 10000 + clock.wMinute * 100 + clock.wSecond, 101500);
    editor.SetDlgItemText(CDialogMemo::kTextId, "早盘");
    editor.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(editor.GetMemo().time, memo.time);
    if (::IsWindow(editor.m_hWnd))
        editor.DestroyWindow();
}

TEST_F(MemoRecordsTest, EditorRefusesAnEmptyTextAndKeepsThePhraseList)
{
    CDialogMemo editor(nullptr, &section, nullptr, nullptr);
    editor.SetSecurity(kPufa, "浦发银行", 1000);
    MEMO_RECORD day = memoAt("2024-06-05 10:00:00", kPufa, 0, "");
    editor.SetMemoTime(day.time);
    std::vector<std::string> boxes;
    int answer = IDYES;
    editor.ask = [&](HWND, const std::string& text, const std::string&, UINT) {
        boxes.push_back(text);
        return answer;
    };
    ASSERT_TRUE(editor.CreateModeless());
    editor.ShowWindow(SW_SHOW);
    platform::pumpMessages();
    std::string name;
    editor.GetDlgItemText(CDialogMemo::kNameId, name);
    EXPECT_EQ(name, "浦发银行");
    HWND phrases = ::GetDlgItem(editor.m_hWnd, CDialogMemo::kPhraseId);
    EXPECT_EQ(::SendMessage(phrases, CB_GETCOUNT, 0, 0), 2);

    // An empty text is refused and the editor stays.
    editor.SendMessage(WM_COMMAND, IDOK, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "备忘文字不能为空");
    EXPECT_TRUE(::IsWindow(editor.m_hWnd));

    // A phrase already listed is refused; a new one is asked for and stored.
    editor.SetDlgItemText(CDialogMemo::kTextId, "值得关注");
    editor.SendMessage(WM_COMMAND, MAKEWPARAM(CDialogMemo::kAddPhraseId, BN_CLICKED), 0);
    EXPECT_EQ(boxes.back(), "列表中已经存在'值得关注',不能重复加入");
    editor.SetDlgItemText(CDialogMemo::kTextId, "突破前高");
    editor.SendMessage(WM_COMMAND, MAKEWPARAM(CDialogMemo::kAddPhraseId, BN_CLICKED), 0);
    EXPECT_EQ(boxes.back(), "是否将'突破前高'加入到常用列表中?");
    EXPECT_EQ(section.comments.back(), "突破前高");
    EXPECT_EQ(::SendMessage(phrases, CB_GETCOUNT, 0, 0), 3);

    // The fields make the memo: price, main mark, icon, text and the day chosen.
    editor.SetDlgItemText(CDialogMemo::kPriceId, "10.5");
    ::SendMessage(::GetDlgItem(editor.m_hWnd, CDialogMemo::kMainId), BM_SETCHECK, BST_CHECKED, 0);
    editor.SetDlgItemText(CDialogMemo::kTextId, "看好\r\n第二行");
    HBITMAP picture = platform::renderWindow(editor.m_hWnd, true);
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "memo_editor"));
    DeleteObject(picture);
    editor.SendMessage(WM_COMMAND, IDOK, 0);
    const MEMO_RECORD& made = editor.GetMemo();
    EXPECT_DOUBLE_EQ(made.price, 10.5);
    EXPECT_DOUBLE_EQ(made.profit, -10.5) << "no reference price: the negated price";
    EXPECT_EQ(made.isMain, 1);
    EXPECT_EQ(made.text, "看好\r\n第二行");
    EXPECT_TRUE(SameMarketDay(made.time, day.time));
    EXPECT_EQ(made.code.code, "600000");
    editor.DestroyWindow();
}

#include "MemoBrowser.h"

TEST_F(MemoRecordsTest, BrowserListsBySecurityAndByDayAndEditsTheMemos)
{
    SharedMemos& memos = SharedMemos::Instance();
    memos.Attach(&section, knownSecurities);
    MEMO_RECORD first = memoAt("2024-06-05 09:30:00", kPufa, 10.5, "一");
    first.name = "浦发银行";
    first.profit = 1.25;
    memos.AddMemo(first);
    MEMO_RECORD second = memoAt("2024-06-07 14:00:00", kPingan, 9, "二");
    second.name = "平安银行";
    second.isMain = 1;
    memos.AddMemo(second);

    CDialogBrowseMemo browser(nullptr, memos, &section, nullptr, nullptr);
    browser.SetChartSecurity(kPufa, "浦发银行", 1000);
    int repaints = 0;
    browser.chartChanged = [&] { ++repaints; };
    ASSERT_TRUE(browser.CreateModeless());
    browser.ShowWindow(SW_SHOW);
    platform::pumpMessages();
    HWND codes = ::GetDlgItem(browser.m_hWnd, CDialogBrowseMemo::kCodeListId);
    HWND rows = ::GetDlgItem(browser.m_hWnd, CDialogBrowseMemo::kMemoListId);
    auto cell = [](HWND list, int row, int column) {
        char text[128] = {};
        LVITEM item;
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        ::SendMessage(list, LVM_GETITEMTEXT, WPARAM(row), LPARAM(&item));
        return std::string(text);
    };
    // Code mode: the all-codes row with the total, one row per security; every memo listed.
    EXPECT_TRUE(browser.CodeMode());
    ASSERT_EQ(::SendMessage(codes, LVM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(cell(codes, 0, 0), "全部代码");
    EXPECT_EQ(cell(codes, 0, 1), "2");
    EXPECT_EQ(cell(codes, 2, 0), "平安银行");
    ASSERT_EQ(::SendMessage(rows, LVM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(cell(rows, 0, 0), "06/05 09:30");
    EXPECT_EQ(cell(rows, 0, 2), "10.500 / +1.250");
    EXPECT_EQ(cell(rows, 1, 4), "V");
    HBITMAP picture = platform::renderWindow(browser.m_hWnd, true);
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "memo_browser"));
    DeleteObject(picture);
    // Row colours: the memo's text by the sign of its profit, the chosen row on light grey.
    EXPECT_EQ(CDialogBrowseMemo::RowTextColour("10.500 / -0.300"), RGB(0, 139, 0));
    EXPECT_EQ(CDialogBrowseMemo::RowTextColour("10.500 / +0.300"), RGB(255, 0, 0));
    EXPECT_EQ(CDialogBrowseMemo::RowTextColour("10.500 / +0.000"), RGB(0, 0, 0));
    EXPECT_EQ(CDialogBrowseMemo::RowTextColour("10.500"), RGB(0, 0, 0));
    {
        auto coloursOfRow = [](HWND list, int row) {
            HBITMAP shot = platform::renderWindow(list);
            HDC dc = CreateCompatibleDC(nullptr);
            HGDIOBJ old = SelectObject(dc, shot);
            RECT r{};
            r.left = LVIR_BOUNDS;
            ::SendMessage(list, LVM_GETITEMRECT, WPARAM(row), LPARAM(&r));
            std::set<COLORREF> seen;
            for (int y = r.top + 1; y < r.bottom - 1; ++y)
                for (int x = r.left + 20; x < r.right - 2; ++x)
                    seen.insert(GetPixel(dc, x, y));
            SelectObject(dc, old);
            DeleteDC(dc);
            DeleteObject(shot);
            return seen;
        };
        EXPECT_TRUE(coloursOfRow(rows, 0).count(RGB(255, 0, 0))) << "a profit of +1.25 is red";
        EXPECT_FALSE(coloursOfRow(rows, 1).count(RGB(255, 0, 0))) << "a profit of +0.000 is black";
        EXPECT_TRUE(coloursOfRow(codes, 0).count(RGB(200, 200, 200))) << "the chosen code row";
        EXPECT_FALSE(coloursOfRow(codes, 0).count(GetSysColor(COLOR_HIGHLIGHT)));
        EXPECT_TRUE(coloursOfRow(codes, 1).count(RGB(255, 255, 255)));
    }

    // A security chosen: only its memos.
    LVITEM select;
    select.stateMask = select.state = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessage(codes, LVM_SETITEMSTATE, 2, LPARAM(&select));
    platform::pumpMessages();
    ASSERT_EQ(::SendMessage(rows, LVM_GETITEMCOUNT, 0, 0), 1);
    EXPECT_EQ(cell(rows, 0, 3), "二");

    // Time mode: the chosen day's memos; days with memos are bold.
    browser.SendMessage(WM_COMMAND, MAKEWPARAM(CDialogBrowseMemo::kTimeModeId, BN_CLICKED), 0);
    EXPECT_FALSE(browser.CodeMode());
    SYSTEMTIME june7{};
    june7.wYear = 2024;
    june7.wMonth = 6;
    june7.wDay = 7;
    platform::pumpMessages();
    browser.SelectDay(june7);
    {
        // The label's old text is painted over by the dialog under it (labels of a skinned
        // dialog have no background of their own).
        RECT label{}, pending{};
        ::GetWindowRect(::GetDlgItem(browser.m_hWnd, CDialogBrowseMemo::kInfoId), &label);
        ::MapWindowPoints(nullptr, browser.m_hWnd, reinterpret_cast<POINT*>(&label), 2);
        ASSERT_TRUE(::GetUpdateRect(browser.m_hWnd, &pending, FALSE));
        RECT both{};
        EXPECT_TRUE(::IntersectRect(&both, &pending, &label) && ::EqualRect(&both, &label));
    }
    ASSERT_EQ(::SendMessage(rows, LVM_GETITEMCOUNT, 0, 0), 1);
    EXPECT_EQ(cell(rows, 0, 3), "二");
    SYSTEMTIME june{};
    june.wYear = 2024;
    june.wMonth = 6;
    june.wDay = 1;
    EXPECT_EQ(browser.BoldDays(june, 2), (std::vector<DWORD>{(1u << 4) | (1u << 6), 0u}));
    std::string info;
    browser.GetDlgItemText(CDialogBrowseMemo::kInfoId, info);
    EXPECT_NE(info.find("2024/06/07"), std::string::npos);

    // A new memo on the chosen day through the editor.
    browser.runEditor = [](CDialogMemo& editor) {
        if (!editor.CreateModeless())
            return false;
        editor.SetDlgItemText(CDialogMemo::kTextId, "三");
        editor.SendMessage(WM_COMMAND, IDOK, 0);
        editor.DestroyWindow();
        return true;
    };
    browser.NewMemo();
    EXPECT_EQ(memos.Total(), 3);
    EXPECT_EQ(::SendMessage(rows, LVM_GETITEMCOUNT, 0, 0), 2) << "the day now has two memos";
    EXPECT_EQ(repaints, 1);

    // Deleting asks; "yes" removes the selected row's memo.
    bool asked = false;
    browser.confirm = [&](HWND, const std::string& question, const std::string&) {
        asked = question == "是否删除选中的备忘录?";
        return true;
    };
    select.state = select.stateMask = LVIS_SELECTED;
    ::SendMessage(rows, LVM_SETITEMSTATE, 0, LPARAM(&select));
    browser.DeleteMemo();
    EXPECT_TRUE(asked);
    EXPECT_EQ(memos.Total(), 2);
    EXPECT_EQ(::SendMessage(rows, LVM_GETITEMCOUNT, 0, 0), 1);

    // The close command saves every memo.
    browser.SendMessage(WM_CLOSE);
    EXPECT_EQ(section.replaces, 1);
    EXPECT_EQ(section.rows.size(), 2u);
}
