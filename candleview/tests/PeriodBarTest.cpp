// The bottom period bar with a test owner: captions and menu commands as tables, the cursor
// time label inside its strip, the period menu, dragging that adds up to whole bars, the user
// period, and the strip's picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrawBottom.h"
#include "PaneTestOwner.h"
#include "RecordingMainWnd.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/headless.h"
#include "platform/winuser.h"

// The skin engine's switch for skinned pop-up menus, as the bar sees it: the calls in order.
namespace {
std::vector<int> g_menuSkinCalls;
}
extern "C" int Veneer_Menu_EnableSkin(BOOL enable)
{
    g_menuSkinCalls.push_back(enable ? 1 : 0);
    return enable ? 1 : 0;
}

using namespace panetest;
using quorvin_test::matchesGolden;
using quorvin_test::paintCase;

namespace {

class BarOwner : public PaneOwner {
public:
    HWND GetHostWnd() override { return host; }
    int GetBarX(int slot) override { return slot < 0 ? 60 : 10 + slot * 12; }
    int NextAxisLabel(int start, std::string& label, int) override
    {
        if (start >= 60)
            return -1;
        if (start % 5 != 0)
            return -2;
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "01/%02d", start / 5 + 1);
        label = buffer;
        return start;
    }
    int ScrollByPixels(int dx, void*) override
    {
        scrolls.push_back(dx);
        return (dx >= 8 || dx <= -8) ? 1 : 0; // one bar is 8 pixels
    }
    int SetPeriodCode(int code, int force) override
    {
        periods.push_back({code, force});
        return 1;
    }
    void OpenTrendChart(int) override { ++trendOpened; }
    int IsUserPeriodAskFirst() override { return askFirst; }
    void SetUserPeriodAskFirst(int flag) override { askFirst = flag; }
    void OnUserPeriodApplied() override { ++applied; }
    std::string GetCursorTimeText(int index, int) override { return index >= 0 ? "2024/01/05" : ""; }
    int GetTrendPointCount() override { return trendPoints; }
    int GetTrendTimeText(std::string& text, int index, int mode) override
    {
        const int minute = 9 * 60 + 30 + (index <= 120 ? index : index + 90);
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%02d:%02d", minute / 60, minute % 60);
        text = buffer;
        modes.push_back(mode);
        points.push_back(index);
        return 1;
    }
    void DrawTrendAxisExtras(HDC, int top) override { extrasTop = top; }
    int trendPoints = 0, extrasTop = -1;
    std::vector<int> modes, points;

    HWND host = nullptr;
    std::vector<int> scrolls;
    std::vector<std::pair<int, int>> periods;
    int trendOpened = 0, askFirst = 0, applied = 0;
};

const PeriodTexts kTexts{"日线", "分笔", "分钟", "周线", "月线", "季线", "年线"};

const std::vector<CPeriodMenuInfo> kMenu = {
    {32772, "分时走势\tF5"}, {-1, ""},          {32774, "1分钟(&1)"}, {32775, "5分钟(&5)"},
    {32776, "15分钟(&Q)"},   {32780, "日线(&D)"}, {32781, "周线(&W)"}, {32868, "多日线(&U)"},
    {32878, "年线"},
};

LRESULT CALLBACK StripHostProc(HWND window, UINT message, WPARAM w, LPARAM l)
{
    return DefWindowProc(window, message, w, l);
}

class PeriodBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitColours();
        owner.code.codeId.code = "600000";
        owner.m_nStartPos = 0;
        owner.m_nEndPos = 60;
    }
    void TearDown() override
    {
        SetUserPeriodDialog(nullptr);
        platform::setPopupMenuTracker(nullptr);
        if (owner.host)
            DestroyWindow(owner.host);
    }
    std::unique_ptr<CDrawBottom> Make()
    {
        auto bar = std::make_unique<CDrawBottom>(&owner, nullptr);
        bar->SetPeriodTexts(kTexts);
        bar->BuildPeriodMenu(kMenu);
        bar->SetStyle(1);
        bar->SetRect(RECT{0, 280, 400, 300});
        return bar;
    }
    HWND MakeHost()
    {
        WNDCLASS wc{};
        wc.lpfnWndProc = StripHostProc;
        wc.lpszClassName = "PeriodBarHost";
        RegisterClass(&wc);
        owner.host = CreateWindowEx(0, "PeriodBarHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                                    nullptr, nullptr);
        return owner.host;
    }
    BarOwner owner;
};

} // namespace

TEST(PeriodCommands, CommandIdsAndPeriods)
{
    struct Case {
        int command, mark;
        uint16_t period;
    } cases[] = {
        {32773, 0, 0},     {32774, 0, 192},   {32775, 0, 48},    {32776, 0, 64},  {32777, 0, 80},
        {32778, 0, 96},    {32780, 0, 16},    {32781, 0, 128},   {32782, 0, 144}, {32868, 0, 0xFFFF},
        {32874, 0, 176},   {32876, 0, 208},   {32878, 0, 224},   {32779, 0, 16},  {32779, 1, 0xFFFE},
        {40000, 0, 16},    {40000, 1, 0xFFFE}, {32772, 0, 16},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandIdToPeriod(c.command, c.mark), c.period) << c.command << " " << c.mark;
    EXPECT_EQ(PeriodToCommandId(64), 32776);
    EXPECT_EQ(PeriodToCommandId(12345), 0);
}

TEST_F(PeriodBarTest, CaptionsOfThePeriods)
{
    auto bar = Make();
    struct Case {
        int period;
        const char* caption;
    } cases[] = {
        {64, "15分"}, {16, "日线"},  {300, "日线"}, {0, "分笔"},  {48, "5分"},   {192, "1分"},
        {176, "120分"}, {128, "周线"}, {144, "月线"}, {208, "季线"}, {224, "年线"}, {0xFFFF, "10日线(多)"},
    };
    for (const Case& c : cases) {
        bar->SetPeriod(c.period);
        EXPECT_EQ(bar->Caption(), c.caption) << c.period;
    }
    bar->SetUserPeriod(2, 5);
    bar->SetPeriod(0xFFFF);
    EXPECT_EQ(bar->Caption(), "5分(多)");
    EXPECT_EQ(bar->GetUserPeriodText(1), "5分钟(多)(&U)");
    bar->SetUserPeriod(3, 5);
    EXPECT_EQ(bar->GetUserPeriodText(0), "");
}

TEST_F(PeriodBarTest, UserPeriodMenuEntryFollowsTheSetting)
{
    auto bar = Make();
    ASSERT_NE(bar->Menu(), nullptr);
    EXPECT_EQ(bar->UserPeriodMenuPosition(), 7);
    char text[64] = {};
    GetMenuString(bar->Menu(), 32868, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "10日线(多)(&U)");
    bar->SetUserPeriod(2, 5);
    bar->UpdateUserPeriodMenu();
    GetMenuString(bar->Menu(), 7, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "5分钟(多)(&U)");
    const int before = GetMenuItemCount(bar->Menu());
    bar->RemoveChartEntries();
    EXPECT_EQ(GetMenuItemCount(bar->Menu()), before - 3);
    EXPECT_EQ(GetMenuString(bar->Menu(), 32772, text, sizeof text, MF_BYCOMMAND), 0);
}

TEST_F(PeriodBarTest, MenuChoicesChangeThePeriod)
{
    MakeHost();
    owner.axisSide = 1;
    auto bar = Make();
    HBITMAP picture = paintCase(400, 300, [&](HDC dc) { bar->Draw(dc); });
    DeleteObject(picture);
    const RECT box = bar->CaptionRect();
    ASSERT_FALSE(IsRectEmpty(&box));
    EXPECT_EQ(box.left, 0); // the value axis on the right: the box at the left end
    UINT answer = 32776;
    std::vector<UINT> checked;
    g_menuSkinCalls.clear();
    std::vector<int> skinWhileTracking;
    platform::setPopupMenuTracker([&](const platform::PopupMenuRequest& request) {
        checked.push_back((GetMenuState(request.menu, 32780, MF_BYCOMMAND) & MF_CHECKED) ? 32780 : 0);
        skinWhileTracking = g_menuSkinCalls;
        return answer;
    });
    const POINT inBox{box.left + 5, box.top + 5};
    EXPECT_EQ(bar->MouseDown(0, inBox, nullptr), 0);
    EXPECT_EQ(checked, std::vector<UINT>{32780}); // the day period was marked
    // The menu is tracked skinned, and skinning is off again afterwards.
    EXPECT_EQ(skinWhileTracking, std::vector<int>{1});
    EXPECT_EQ(g_menuSkinCalls, (std::vector<int>{1, 0}));
    ASSERT_EQ(owner.periods.size(), 1u);
    EXPECT_EQ(owner.periods[0], std::make_pair(64, 0));
    EXPECT_EQ(bar->Caption(), "15分");
    // The time-sharing entry keeps the caption and opens the trend chart.
    answer = 32772;
    bar->MouseDown(0, inBox, nullptr);
    EXPECT_EQ(owner.trendOpened, 1);
    EXPECT_EQ(bar->Caption(), "15分");
    // A text without "(" leaves an empty caption.
    answer = 32878;
    bar->MouseDown(0, inBox, nullptr);
    EXPECT_EQ(bar->Caption(), "");
    // The user period without asking: the period becomes the user period at once.
    answer = 32868;
    bar->MouseDown(0, inBox, nullptr);
    EXPECT_EQ(owner.periods.back(), std::make_pair(0xFFFF, 1));
    EXPECT_EQ(bar->Caption(), "10日线(多)");
    // Dismissed: nothing happens.
    answer = 0;
    EXPECT_EQ(bar->MouseDown(0, inBox, nullptr), 1);
}

TEST_F(PeriodBarTest, UserPeriodDialogWhenTheOwnerAsksFirst)
{
    auto bar = Make();
    owner.askFirst = 1;
    int calls = 0;
    SetUserPeriodDialog([&](CManagerBase*, int& count, int& unit, int maxMinutes, int maxDays) {
        ++calls;
        EXPECT_EQ(maxMinutes, 240);
        EXPECT_EQ(maxDays, 1000);
        count = 5;
        unit = 2;
        return true;
    });
    RecordingMainWnd main;
    IModulePluginMgr::getInstance()->RegisterMainWnd(&main);
    EXPECT_TRUE(bar->ShowPeriodDialog(0));
    EXPECT_EQ(bar->Caption(), "5分(多)");
    EXPECT_EQ(owner.askFirst, 0);
    EXPECT_EQ(owner.applied, 1);
    ASSERT_EQ(main.sent.size(), 1u); // the listening charts learn of the new user period
    EXPECT_EQ(main.sent[0].msgId, 1005);
    EXPECT_EQ(main.sent[0].record.GetMsgType(), 1005);
    owner.askFirst = 1;
    EXPECT_FALSE(bar->ShowPeriodDialog(0)); // the same period again
    SetUserPeriodDialog([&](CManagerBase*, int&, int&, int, int) { return false; });
    EXPECT_FALSE(bar->ShowPeriodDialog(0));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(main.sent.size(), 1u); // nothing applied, nothing sent
    // Without asking, nothing is sent either.
    owner.askFirst = 0;
    EXPECT_TRUE(bar->ShowPeriodDialog(0));
    EXPECT_EQ(main.sent.size(), 1u);
    IModulePluginMgr::getInstance()->RegisterMainWnd(nullptr);
}

TEST_F(PeriodBarTest, ADragShorterThanABarAddsUpUntilItMovesOne)
{
    HWND host = MakeHost();
    auto bar = Make();
    HBITMAP picture = paintCase(400, 300, [&](HDC dc) { bar->Draw(dc); });
    DeleteObject(picture);
    auto move = [&](int x) { PostMessage(host, WM_MOUSEMOVE, 0, MAKELPARAM(x, 290)); };
    move(203);
    move(206);
    move(209); // 9 pixels from the start: one bar
    move(212); // 3 from the new last point
    PostMessage(host, WM_LBUTTONUP, 0, MAKELPARAM(212, 290));
    EXPECT_EQ(bar->MouseDown(0, POINT{200, 290}, nullptr), 1);
    EXPECT_EQ(owner.scrolls, (std::vector<int>{3, 6, 9, 3}));
    EXPECT_EQ(GetCapture(), nullptr);
    // Escape ends a drag too.
    owner.scrolls.clear();
    PostMessage(host, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(bar->MouseDown(0, POINT{200, 290}, nullptr), 1);
    EXPECT_TRUE(owner.scrolls.empty());
    // Clicks outside the strip or in index mode are not the strip's.
    EXPECT_EQ(bar->MouseDown(0, POINT{200, 100}, nullptr), 0);
    bar->SetIndexMode(1, {});
    EXPECT_EQ(bar->MouseDown(0, POINT{200, 290}, nullptr), 0);
}

TEST_F(PeriodBarTest, CursorLabelsStayInsideTheirRect)
{
    const COLORREF fill = ChartColour(60);
    HBITMAP picture = paintCase(300, 100, [&](HDC dc) {
        // A time label near the right limit ends at x.
        DrawCursorTimeLabel(dc, "2024/01/05", 280, -1, RECT{280, 0, 300, 20});
        EXPECT_EQ(GetPixel(dc, 270, 10), fill);
        EXPECT_NE(GetPixel(dc, 285, 10), fill);
        // A value label 10 pixels below the top is drawn below y.
        DrawCursorTimeLabel(dc, "10.00", -1, 50, RECT{0, 40, 100, 100});
        EXPECT_EQ(GetPixel(dc, 50, 60), fill);
        EXPECT_NE(GetPixel(dc, 50, 45), fill);
        // Nothing for an empty text, an empty rect or both coordinates negative.
        DrawCursorTimeLabel(dc, "", 10, -1, RECT{0, 70, 100, 90});
        DrawCursorTimeLabel(dc, "x", -1, -1, RECT{0, 70, 100, 90});
        EXPECT_NE(GetPixel(dc, 20, 80), fill);
    });
    DeleteObject(picture);
}

TEST_F(PeriodBarTest, StripPicture)
{
    auto bar = Make();
    owner.axisSide = 0; // the caption box at the right end
    bar = Make();
    bar->SetPeriod(64);
    bar->SetCursorText(20, 150, 0);
    HBITMAP picture = paintCase(400, 300, [&](HDC dc) {
        RECT all{0, 0, 400, 300};
        FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
        bar->Draw(dc);
        bar->DrawOverlay(dc);
    });
    EXPECT_EQ(bar->CaptionRect().left, 340);
    EXPECT_TRUE(matchesGolden(picture, "period_bar"));
    DeleteObject(picture);
}

TEST_F(PeriodBarTest, TimeAxisOfATimeSharingChart)
{
    owner.trendPoints = 241;
    owner.m_nEndPos = 241;
    auto bar = Make();
    HBITMAP picture = paintCase(400, 300, [&](HDC dc) {
        RECT all{0, 0, 400, 300};
        FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
        EXPECT_EQ(bar->DrawTrendAxis(dc), 1);
    });
    const RECT box = bar->CaptionRect();
    EXPECT_TRUE(IsRectEmpty(&box));
    EXPECT_EQ(owner.extrasTop, 281);
    ASSERT_FALSE(owner.modes.empty());
    EXPECT_EQ(owner.modes.back(), 4); // the last point's text
    DeleteObject(picture);
}

// Several days lie 240 points apart (an older day ends at 14:59, the newest holds 15:00 too): the
// axis asks for the texts of the points every half hour of each day from its first point on.
TEST_F(PeriodBarTest, TimeAxisOfSeveralDaysNamesEveryHalfHourOfEachDay)
{
    owner.trendPoints = 3 * 240 + 1;
    owner.m_nEndPos = 3 * 240 + 1;
    auto bar = Make();
    HBITMAP picture = paintCase(1200, 300, [&](HDC dc) { EXPECT_EQ(bar->DrawTrendAxis(dc), 1); });
    DeleteObject(picture);
    ASSERT_EQ(owner.points.size(), size_t(3 * 8 + 1));
    for (size_t k = 0; k + 1 < owner.points.size(); ++k)
        EXPECT_EQ(owner.points[k], int(30 * k)) << "label " << k;
    EXPECT_EQ(owner.points.back(), 3 * 240);
}
