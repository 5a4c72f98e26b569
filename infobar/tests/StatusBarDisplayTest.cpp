// The status bar on a real X server (Xvfb) with real input through XTest: the news stops while
// the pointer rests on an item and runs again after it leaves, a drag to the right turns it,
// and the screen shows what the headless render gives; the floating frame moved by its grip and
// sized by its edges, the state tip, a speed changed on the settings sheet and cancelled.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <cstdlib>
#include <thread>
#include <filesystem>
#include <functional>

#include "../../topstrip/tests/BandTestFrame.h"
#include "DisplayTestSupport.h"
#include "InstallFolder.h"
#include "RealTimeQuoteBase.h"
#include "RecordingMainWnd.h"
#include "InfobarServices.h"
#include "NewsSettings.h"
#include "StatuBar.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/commctrl.h"
#include "TestPaths.h"

using namespace quorvin_test;
using namespace infobar;

namespace {

const auto* kHome = ::testing::AddGlobalTestEnvironment(new testhome::InstallFolder(testhome::Reset::OncePerProgram, [] {
    std::filesystem::create_directory_symlink(std::filesystem::path(testpaths::installFolder()) / "skin",
                                              testhome::home() / "skin");
    std::filesystem::create_directories(testhome::home() / "system/kwosetting");
    std::filesystem::copy_file(std::filesystem::path(testpaths::installFolder()) / "system/kwosetting/dynnews.ini",
                               testhome::home() / "system/kwosetting/dynnews.ini",
                               std::filesystem::copy_options::overwrite_existing);
}));
const auto* kDisplay = ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

std::string fixedClock() { return "10:30:00"; }

// What a test does with each dialog the module shows.
std::function<void(HWND, UINT)> g_onDialog;
void onDialog(HWND dialog, UINT id)
{
    if (g_onDialog)
        g_onDialog(dialog, id);
}

void clickAt(const RECT& screen)
{
    xMove((screen.left + screen.right) / 2, (screen.top + screen.bottom) / 2);
    xButton(1, true);
    xButton(1, false);
}

class StatusOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        CStatuBar::clockSource = &fixedClock;
        IModulePluginMgr::getInstance()->RegisterMainWnd(&main);
        host = bandtest::MakeTopWindow("InfobarDisplayHost", "Quorvin Status", WS_POPUP, 1200, 56);
        bar = new CStatuBar(StatusServices{&router, nullptr});
        ASSERT_TRUE(bar->CreateBar(host));
        ASSERT_EQ(bar->SetBizContext(&main, nullptr, nullptr), 1);
        bar->MoveWindow(0, 0, 1200, 56, TRUE);
        bar->ShowWindow(SW_SHOW);
        ShowWindow(host, SW_SHOW);
        ASSERT_TRUE(runUntil([&] { return xFocusWindowNamed("Quorvin Status"); }));
        news = bar->NewsBar();
        ASSERT_NE(news, nullptr);
    }
    void TearDown() override
    {
        xMove(1500, 900);
        if (bar && bar->m_hWnd)
            bar->DestroyWindow();
        DestroyWindow(host);
        IModulePluginMgr::getInstance()->RegisterMainWnd(nullptr);
        CStatuBar::clockSource = nullptr;
    }
    POINT OnScreen(POINT client) const
    {
        ClientToScreen(news->m_hWnd, &client);
        return client;
    }
    // The first item as painted (a paint fills the strip's ends, which changes which item is first)
    // and, later, where that same item stands: items repeat only a whole strip apart.
    struct Seen {
        int entry;
        LONG left;
    };
    Seen First() const
    {
        news->UpdateWindow();
        return {news->Strip().Items().front().entry, news->Strip().Items().front().rect.left};
    }
    LONG LeftOf(const Seen& seen) const
    {
        news->UpdateWindow();
        constexpr LONG kNone = std::numeric_limits<LONG>::min();
        LONG nearest = kNone;
        for (const NewsItem& item : news->Strip().Items())
            if (item.entry == seen.entry &&
                (nearest == kNone || std::abs(item.rect.left - seen.left) < std::abs(nearest - seen.left)))
                nearest = item.rect.left;
        return nearest;
    }
    // Waits for `count` more scroll ticks.
    bool Ticks(int count)
    {
        const int target = news->Ticks() + count;
        return runUntil([&] { return news->Ticks() >= target; });
    }

    CRealTimeQuoteBase router;
    RecordingMainWnd main;
    HWND host = nullptr;
    CStatuBar* bar = nullptr;
    CScrollNewsBar* news = nullptr;
};

} // namespace

TEST_F(StatusOnScreen, NewsRestsUnderThePointerAndTurnsWithADrag)
{
    ASSERT_TRUE(Ticks(3));
    ASSERT_FALSE(news->Strip().Items().empty());
    const RECT item = news->Strip().Items()[1].rect;
    const POINT at = OnScreen(POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2});
    xMove(at.x, at.y);
    ASSERT_TRUE(runUntil([&] { return !news->ScrollEnabled(); }));
    const Seen rested = First();
    ASSERT_TRUE(Ticks(5));
    EXPECT_EQ(LeftOf(rested), rested.left);
    expectScreenIsTheRender(bar->m_hWnd, "status_bar_paused");

    // Dragged 40 pixels to the right: the items follow and the ticker runs to the right.
    xButton(1, true);
    ASSERT_TRUE(runUntil([&] { return GetCapture() == news->m_hWnd; }));
    for (int dx = 10; dx <= 40; dx += 10)
        xMove(at.x + dx, at.y);
    ASSERT_TRUE(runUntil([&] { return news->Strip().Direction() == SCROLL_RIGHT; }));
    xButton(1, false);
    xMove(at.x, at.y + 200); // off the bar
    ASSERT_TRUE(runUntil([&] { return news->ScrollEnabled(); }));
    const Seen before = First();
    ASSERT_TRUE(Ticks(5));
    EXPECT_GT(LeftOf(before), before.left);
    // Back to the left, so the stored direction stays the shipped one (pressed elsewhere than
    // the first press, so the two presses make no double click).
    const int x = at.x + 120;
    xMove(x, at.y);
    xButton(1, true);
    ASSERT_TRUE(runUntil([&] { return GetCapture() == news->m_hWnd; }));
    for (int dx = 5; dx <= 20; dx += 5)
        xMove(x - dx, at.y);
    EXPECT_TRUE(runUntil([&] { return news->Strip().Direction() == SCROLL_LEFT; }));
    xButton(1, false);
}

TEST_F(StatusOnScreen, TheFloatingFrameMovesByItsGripAndAOneLineFrameKeepsItsHeight)
{
    news->SendMessage(WM_COMMAND, CScrollNewsBar::ID_FLOATING, 0);
    CScrollFrame* frame = bar->NewsFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(runUntil([&] { return frame->IsWindowVisible() && GetParent(news->m_hWnd) == frame->m_hWnd; }));
    RECT start{}, now{};
    frame->GetWindowRect(&start);
    const LONG height = start.bottom - start.top;
    // The news holds still meanwhile, so the screen can be compared at once.
    ::KillTimer(news->m_hWnd, CScrollNewsBar::TIMER_SCROLL);
    expectScreenIsTheRender(frame->m_hWnd, "news_frame_floating");
    // The user's hand on a thread of its own: the window system's move and size loop runs on
    // ours until the button is up. The moves start once the loop holds the mouse.
    auto gesture = [&](POINT from, int dx, int dy) {
        std::atomic<bool> done{false};
        std::thread hand([&] {
            xMove(from.x, from.y);
            xButton(1, true);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (GetCapture() != frame->m_hWnd && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
            for (int step = 1; step <= 4; ++step)
                xMove(from.x + dx * step / 4, from.y + dy * step / 4);
            xButton(1, false);
            done = true;
        });
        const bool finished = runUntil([&] { return done.load() && GetCapture() == nullptr; });
        hand.join();
        return finished;
    };
    // The grip drags the frame.
    const RECT grip = news->Grip();
    ASSERT_TRUE(gesture(OnScreen(POINT{(grip.left + grip.right) / 2, (grip.top + grip.bottom) / 2}), 60, 40));
    EXPECT_TRUE(runUntil([&] {
        frame->GetWindowRect(&now);
        return now.left == start.left + 60 && now.top == start.top + 40;
    })) << now.left - start.left << "," << now.top - start.top;
    // The right edge sizes it in width only.
    frame->GetWindowRect(&start);
    ASSERT_TRUE(gesture(POINT{start.right - 2, (start.top + start.bottom) / 2}, 80, 40));
    EXPECT_TRUE(runUntil([&] {
        frame->GetWindowRect(&now);
        return now.right == start.right + 80;
    })) << now.right - start.right;
    EXPECT_EQ(now.bottom - now.top, height);
    // The top edge moves a one-line frame instead of making it higher.
    frame->GetWindowRect(&start);
    ASSERT_TRUE(gesture(POINT{(start.left + start.right) / 2, start.top + 1}, 0, -30));
    EXPECT_TRUE(runUntil([&] {
        frame->GetWindowRect(&now);
        return now.top == start.top - 30;
    })) << now.top - start.top;
    EXPECT_EQ(now.bottom - now.top, height);
    expectScreenIsTheRender(frame->m_hWnd, "news_frame_moved_and_sized");
    // Back into the bar, as shipped.
    news->SendMessage(WM_COMMAND, CScrollNewsBar::ID_FLOATING, 0);
    EXPECT_TRUE(news->Fixed());
}

TEST_F(StatusOnScreen, TheStateTipShowsOutOfThePointersWay)
{
    // The bar at the foot of a main window (the host's 100 pixels above it stand for the
    // page), as shipped: room for the tip above it.
    MoveWindow(host, 0, 300, 1200, 156, TRUE);
    bar->MoveWindow(0, 100, 1200, 56, TRUE);
    ASSERT_TRUE(runUntil([&] {
        RECT r{};
        GetWindowRect(bar->m_hWnd, &r);
        return r.top == 400;
    }));
    platform::flushDisplay();
    const RECT icon = bar->Areas().connection;
    POINT at{(icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2};
    ClientToScreen(bar->m_hWnd, &at);
    xMove(at.x, at.y);
    ASSERT_TRUE(runUntil([&] { return bar->Tip().Shown(); }));
    EXPECT_EQ(bar->Tip().Title(), "连接\\断开");
    // The bar's directory here has no servers: the tip has its title band only. It stands
    // above the bar and left of the pointer, on the screen, out of the pointer's way.
    RECT placed{}, strip{};
    GetWindowRect(bar->Tip().m_hWnd, &placed);
    GetWindowRect(bar->m_hWnd, &strip);
    EXPECT_EQ(placed.bottom, strip.top - 2);
    EXPECT_EQ(placed.right, at.x - 8);
    EXPECT_GE(placed.left, 0);
    EXPECT_GE(placed.top, 0);
    EXPECT_GT(placed.bottom - placed.top, 0);
    // Straight up and out of the bar onto the page in one quick move (no move over the bar on
    // the way): the tip goes, and nothing of it was in the way.
    xMove(at.x, strip.top - 30);
    EXPECT_TRUE(runUntil([&] { return !bar->Tip().Shown(); }));
    // Back on the icon it comes again; away sideways it goes.
    xMove(at.x, at.y);
    ASSERT_TRUE(runUntil([&] { return bar->Tip().Shown(); }));
    for (int dx = 100; dx <= 400; dx += 100)
        xMove(at.x - dx, at.y);
    EXPECT_TRUE(runUntil([&] { return !bar->Tip().Shown(); }));
}

TEST(StateTipPlacement, AboveTheBarBesideThePointerInsideTheWorkArea)
{
    const RECT bar{0, 1050, 1920, 1080}, screen{0, 0, 1920, 1080};
    struct Case {
        const char* what;
        POINT pointer;
        RECT work;
        RECT at;
    } cases[] = {
        {"left of the pointer, above the bar", {1900, 1060}, screen, {1692, 988, 1892, 1048}},
        {"no room on the left: right of the arrow", {150, 1060}, screen, {170, 988, 370, 1048}},
        {"right of the arrow, kept on the screen", {150, 1060}, {0, 0, 300, 1080}, {100, 988, 300, 1048}},
        {"no room above: below the bar", {1900, 1060}, {0, 1000, 1920, 1200}, {1692, 1082, 1892, 1142}},
    };
    for (const Case& c : cases) {
        const RECT at = StateTip::Placement(SIZE{200, 60}, c.pointer, bar, c.work);
        EXPECT_TRUE(EqualRect(&at, &c.at)) << c.what << ": " << at.left << "," << at.top << "," << at.right << ","
                                           << at.bottom;
    }
}

TEST_F(StatusOnScreen, ASpeedChangedOnTheSheetAndCancelledLeavesTheTicker)
{
    const int period = news->Period();
    int moved = -1;
    setDialogShownHook(&onDialog);
    g_onDialog = [&](HWND sheet, UINT) {
        HWND page = nullptr;
        for (HWND child = GetWindow(sheet, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            if (GetDlgItem(child, CProp::IDC_SPEED))
                page = child;
        ASSERT_NE(page, nullptr);
        HWND slider = GetDlgItem(page, CProp::IDC_SPEED);
        ASSERT_TRUE(runUntil([&] { return IsWindowVisible(sheet); }));
        platform::flushDisplay();
        RECT track{};
        GetWindowRect(slider, &track);
        // A click on the track towards "快" moves the slider by a page.
        clickAt(RECT{track.right - 12, track.top, track.right - 4, track.bottom});
        EXPECT_TRUE(runUntil([&] { return SendMessage(slider, TBM_GETPOS, 0, 0) > 21; }));
        moved = int(SendMessage(slider, TBM_GETPOS, 0, 0));
        // A press inside a group box reaches the control under it.
        HWND twice = GetDlgItem(page, CProp::IDC_DOUBLE_CLICK);
        RECT radio{};
        GetWindowRect(twice, &radio);
        clickAt(RECT{radio.left, radio.top, radio.left + 12, radio.bottom});
        EXPECT_TRUE(runUntil([&] { return SendMessage(twice, BM_GETCHECK, 0, 0) == BST_CHECKED; }));
        RECT cancel{};
        GetWindowRect(GetDlgItem(sheet, IDCANCEL), &cancel);
        clickAt(cancel);
    };
    news->SendMessage(WM_COMMAND, CScrollNewsBar::ID_SETTINGS, 0);
    g_onDialog = nullptr;
    setDialogShownHook(nullptr);
    EXPECT_GT(moved, 21);
    EXPECT_EQ(news->Period(), period); // cancelled: the period and the click mode stay
    EXPECT_EQ(news->ClickWay(), 0);
    EXPECT_TRUE(Ticks(2)); // and the ticker runs with it again
}
