// The history replay tool bar: the replay clock at speeds 5, 15 and 20, the step buttons across
// midnight, the pickers and the speed edit.
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "HisToolBar.h"
#include "HolderTestSupport.h"
#include "common/TimeHelper.h"
#include "platform/commctrl.h"

using namespace holder;
using namespace holder_test;

namespace {
// The skin engine's window skinning as the bar calls it (the engine is not in this program).
std::vector<std::pair<HWND, std::string>>& skinnedWindows()
{
    // A function-local static, so the list exists at the first call, whatever start-up code gets
    // there first.
    static std::vector<std::pair<HWND, std::string>> windows;
    return windows;
}
} // namespace

// C linkage lets the bar's own call link to this function. It keeps window and name in call order
// and answers 1.
extern "C" int Veneer_SubclassWindow(HWND window, const char* name)
{
    skinnedWindows().emplace_back(window, name);
    return 1;
}

namespace {

// Turns calendar values into a time_t in the machine's own zone. The month is given as 1 to 12, so
// 2026, 3, 2 becomes tm_year 126 and tm_mon 2.
std::time_t localTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // Minus one leaves it to mktime to find out whether daylight saving time applies on that date.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

// At speed 5 the clock moves at ticks 2, 5 and 8, so it goes from 1000 to 1003 in eight ticks.
// Speeds 10 and 15 both move one second a tick and end at 1008; speed 20 moves two and ends at
// 1016.
TEST(HolderReplayClockTest, SpeedsAdvanceTheClockTickByTick)
{
    struct Case {
        int speed;
        std::vector<int> advances; // seconds moved at ticks 1 to 8
    } cases[] = {
        {5, {0, 1, 0, 0, 1, 0, 0, 1}},
        {15, {1, 1, 1, 1, 1, 1, 1, 1}},
        {20, {2, 2, 2, 2, 2, 2, 2, 2}},
        {10, {1, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        ReplayClock clock;
        clock.replay = 1000;
        clock.speed = c.speed;
        ASSERT_TRUE(clock.Play());
        std::vector<int> moved;
        for (int tick = 0; tick < 8; ++tick) {
            // The move is taken tick by tick: a second added at the wrong tick fails even when the
            // total after eight ticks is right.
            const std::time_t before = clock.replay;
            clock.Tick();
            moved.push_back(int(clock.replay - before));
        }
        EXPECT_EQ(moved, c.advances) << "speed " << c.speed;
    }
    // Speed 0 would never move the clock, so Play refuses to start and answers false.
    ReplayClock idle;
    idle.speed = 0;
    EXPECT_FALSE(idle.Play());
}

// Owns one bar on a visible parent. The bar is closed before the base TearDown, which destroys the
// parent and resets the services.
class HolderHisToolBarTest : public HolderFixture {
protected:
    void SetUp() override
    {
        HolderFixture::SetUp();
        // Emptied before the bar is made, because the step, play and stop buttons are skinned
        // while CreateBar runs and the test reads those records.
        skinnedWindows().clear();
        parent = makeParent(800, 60);
        bar = new CDialogHisToolBar;
        ASSERT_TRUE(bar->CreateBar(CWnd::FromHandle(parent)));
        bar->SetBizContext(&mainWnd, nullptr, &param);
        // The bar looks at this panel's visibility while it plays: with 0 here the next timer tick
        // would stop the replay.
        mainWnd.visible["react_of_history"] = 1;
    }
    void TearDown() override
    {
        if (::IsWindow(bar->GetSafeHwnd()))
            bar->DestroyWindow();
        HolderFixture::TearDown();
    }
    // Reads the newest record sent to the main window. At least one must have been sent, since
    // back() on an empty vector is undefined.
    std::string lastParam(const char* key) { return mainWnd.sent.back().record.GetParamText(key); }
    CDialogHisToolBar* bar = nullptr;
};

// The two maps are compared whole, so a missing button, a wrong name or an additional skinned
// control fails the test. The order of the calls does not matter.
TEST_F(HolderHisToolBarTest, StepPlayAndStopButtonsTakeTheirSkinRecords)
{
    std::map<int, std::string> byId;
    for (const auto& [window, name] : skinnedWindows())
        byId[::GetDlgCtrlID(window)] = name;
    const std::map<int, std::string> expected = {
        {CDialogHisToolBar::IDC_BACK60, "leftbig.btn.toolbar"}, {CDialogHisToolBar::IDC_BACK1, "left.btn.toolbar"},
        {CDialogHisToolBar::IDC_FORWARD1, "right.btn.toolbar"}, {CDialogHisToolBar::IDC_FORWARD60, "rightbig.btn.toolbar"},
        {CDialogHisToolBar::IDC_PLAY, "play.btn.toolbar"},      {CDialogHisToolBar::IDC_STOP, "stop.btn.toolbar"}};
    EXPECT_EQ(byId, expected);
}

// 00:00:30 on 2 March less 60 seconds is 23:59:30 on 1 March, so Date must change together with
// Time.
TEST_F(HolderHisToolBarTest, BackSixtySecondsAtHalfPastMidnightGoesToThePreviousDay)
{
    bar->MutableClock().replay = localTime(2026, 3, 2, 0, 0, 30);
    mainWnd.sent.clear();
    ::SendMessage(bar->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(CDialogHisToolBar::IDC_BACK60, BN_CLICKED), 0);
    ASSERT_EQ(mainWnd.sent.size(), 1u);
    EXPECT_EQ(mainWnd.sent[0].msgId, 10003);
    EXPECT_EQ(lastParam("diagram_layout_name"), "DiagramReactOfHistory");
    EXPECT_EQ(lastParam("diagram_msg_id"), "1014");
    EXPECT_EQ(lastParam("Date"), "20260301");
    EXPECT_EQ(lastParam("Time"), "235930");
    bar->MutableClock().replay = localTime(2026, 3, 2, 9, 30, 5);
    // A step of 0 leaves the clock alone but still broadcasts it. Time is a plain number without a
    // leading zero: 9 * 10000 + 30 * 100 + 5 gives 93005.
    bar->StepBy(0);
    EXPECT_EQ(lastParam("Time"), "93005");
}

TEST_F(HolderHisToolBarTest, PickersBroadcastOnlyRealChanges)
{
    bar->MutableClock().replay = localTime(2026, 3, 2, 10, 0, 0);
    mainWnd.sent.clear();
    // The day already shown: nothing is sent. Below, a new date keeps the time of day and a new
    // time keeps the date.
    bar->PickDate(2026, 3, 2);
    EXPECT_TRUE(mainWnd.sent.empty());
    bar->PickDate(2026, 2, 27);
    ASSERT_EQ(mainWnd.sent.size(), 1u);
    EXPECT_EQ(lastParam("Date"), "20260227");
    EXPECT_EQ(lastParam("Time"), "100000");
    bar->PickTime(14, 5, 1);
    EXPECT_EQ(lastParam("Time"), "140501");
    bar->PickDate(1960, 1, 1); // before 1970: unchanged
    // Holds whether the refused date sends nothing or sends the old date again, as the newest
    // record is read in both cases.
    EXPECT_EQ(lastParam("Date"), "20260227");
}

TEST_F(HolderHisToolBarTest, PlayingStopsOnSpeedZeroAndOnAHiddenPanel)
{
    bar->SpeedEdited("20");
    bar->PressPlay();
    EXPECT_EQ(bar->Clock().timerId, 1000);
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(bar->GetSafeHwnd(), CDialogHisToolBar::IDC_PLAY)));
    const std::time_t before = bar->Clock().replay;
    // The handler is called directly with the timer's id, so no real time has to pass. At speed 20
    // one tick moves two seconds.
    bar->OnTimer(1000);
    EXPECT_EQ(bar->Clock().replay - before, 2);
    // Speed 0 during play kills the timer and shows the play button again, without a press on
    // stop.
    bar->SpeedEdited("0");
    EXPECT_EQ(bar->Clock().timerId, 0);
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(bar->GetSafeHwnd(), CDialogHisToolBar::IDC_PLAY)));
    bar->SpeedEdited("abc"); // reads 0
    EXPECT_EQ(bar->Clock().speed, 0);
    bar->SpeedEdited("99999"); // the edit's range ends at 10000
    EXPECT_EQ(bar->Clock().speed, 10000);
    // A speed above 0 is needed again before PressPlay, otherwise the timer would not start and
    // the last check would prove nothing.
    bar->SpeedEdited("10");
    bar->PressPlay();
    mainWnd.visible["react_of_history"] = 0;
    // The hidden panel is noticed at the next tick: that tick ends the replay.
    bar->OnTimer(1000);
    EXPECT_EQ(bar->Clock().timerId, 0);
}

} // namespace

TEST_F(HolderHisToolBarTest, TheReplayStartsAtTheServersPresent)
{
    // 2026-03-02 10:30:15 Beijing time, whatever the machine's own clock and zone say.
    TimeHelper::initServerTime(1772418615000ull);
    // A second bar is needed because the fixture's bar was created in SetUp, before the server
    // time was set.
    auto* second = new CDialogHisToolBar;
    ASSERT_TRUE(second->CreateBar(CWnd::FromHandle(parent)));
    // Reset as soon as the bar has taken its start time, so that a failing check below cannot
    // leave the server time set for later tests.
    TimeHelper::resetServerTime();
    std::tm shown{};
    const std::time_t replay = second->Clock().replay;
    localtime_r(&replay, &shown);
    EXPECT_EQ(shown.tm_year + 1900, 2026);
    EXPECT_EQ(shown.tm_mon + 1, 3);
    EXPECT_EQ(shown.tm_mday, 2);
    // Seconds are rounded down to a multiple of 15, so 15 to 29 all read as 15 and a slow run has
    // some 14 seconds to spare. 10 * 10000 + 30 * 100 + 15 gives 103015.
    EXPECT_EQ(shown.tm_hour * 10000 + shown.tm_min * 100 + shown.tm_sec / 15 * 15, 103015)
        << "the clock runs on from the server's time";
    mainWnd.sent.clear();
    second->SetBizContext(&mainWnd, nullptr, &param);
    second->StepBy(0);
    ASSERT_FALSE(mainWnd.sent.empty());
    EXPECT_EQ(lastParam("Date"), "20260302");
    // The fixture knows nothing of this second bar, so the test closes it itself.
    second->DestroyWindow();
}

TEST_F(HolderHisToolBarTest, TheSpeedStartsAtTenInTheEditAndTheClock)
{
    char text[16] = {};
    ::GetDlgItemText(bar->GetSafeHwnd(), CDialogHisToolBar::IDC_SPEED, text, sizeof text);
    EXPECT_STREQ(text, "10");
    EXPECT_EQ(bar->Clock().speed, 10);
    // The up-down's arrow key steps from the speed shown.
    HWND spin = ::GetDlgItem(bar->GetSafeHwnd(), CDialogHisToolBar::IDC_SPIN);
    // The up-down control keeps a position of its own beside the edit's text. If it stayed at 0,
    // the first arrow key would step from 0 and not from 10.
    EXPECT_EQ(int(::SendMessage(spin, UDM_GETPOS32, 0, 0)), 10);
}

// The first parameter tells activation (1) from deactivation (2), the second whether the tab is
// shown. SendMessage returns after the bar has handled the message, so the sent list can be
// checked at once.
TEST_F(HolderHisToolBarTest, OnlyAShownActivationBroadcastsTheReplayTime)
{
    bar->MutableClock().replay = localTime(2026, 3, 2, 14, 5, 1);
    mainWnd.sent.clear();
    // The host's hidden-tab activation (2024/1 with 0) and deactivation (2024/2) say nothing.
    ::SendMessage(bar->GetSafeHwnd(), 0x0400 + 1000, 1, 0);
    ::SendMessage(bar->GetSafeHwnd(), 0x0400 + 1000, 2, 0);
    EXPECT_TRUE(mainWnd.sent.empty());
    ::SendMessage(bar->GetSafeHwnd(), 0x0400 + 1000, 1, 1);
    ASSERT_EQ(mainWnd.sent.size(), 1u);
    EXPECT_EQ(mainWnd.sent[0].msgId, 10003);
    EXPECT_EQ(lastParam("diagram_msg_id"), "1014");
    EXPECT_EQ(lastParam("Date"), "20260302");
    EXPECT_EQ(lastParam("Time"), "140501");
}
