// The tips as their owners use them: armed once per cursor position, shown after the cursor
// rests, kept inside the owner, hidden by their text or when the cursor leaves; the floating
// tip pinned, closed, dragged by its whole window and copying only its text.
#include <gtest/gtest.h>

#include "HostWindow.h"
#include "LiveObjects.h"
#include "PumpUntil.h"

#include <chrono>
#include <functional>
#include <thread>

#include "GoldenImage.h"
#include "config/IFontCfg.h"
#include "config/IMxInterfaceMng.h"
#include "controls/InfoTip.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/headless.h"
#include "platform/winctrl.h"
#include "platform/winmonitor.h"

namespace {

// Covers (100, 100) to (500, 400) on the screen. The cursor positions and the edges expected in
// the tests are counted from this.
struct Owner : CWnd {
    Owner()
    {
        static const char* name = HostWindowClass("WidgetryTipOwner");
        CreateEx(0, name, "owner", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr, nullptr);
    }
    ~Owner() override { DestroyWindow(); }
};

// The plain tip with short delays, so a case waits milliseconds, not seconds.
struct QuickTip : CInfoTip {
    // Showing and holding have a delay each. Tests that look at a shown tip pass a hold of 60000
    // ms, so it does not run out under them.
    QuickTip(int showMs, int holdMs)
    {
        m_showDelay = UINT(showMs);
        m_holdDelay = UINT(holdMs);
    }
    // Clears the font and colour sections, which leaves the tip as it would be without a
    // configuration.
    void DropSections() { m_font = nullptr, m_color = nullptr; }
    // True while either delay is running: the timer is set through the wait before showing and
    // again through the hold.
    bool Armed() const { return m_timer != 0; }
    using CInfoTip::m_holdDelay;
};

// Supplies the tip's text on request and counts the requests, so a test can tell whether and when
// a tip asked, and with which value.
struct Source : IGetTipInfo {
    explicit Source(const char* text) : text(text) {}
    void GetTipInfo(std::string& title, std::string& body, int value) override
    {
        ++calls;
        lastValue = value;
        title = "连接状态";
        body = text;
    }
    std::string text;
    int calls = 0;
    int lastValue = 0;
};

// Opens the pin state and the title band to the tests and can drop the configuration sections like
// the plain tip above.
struct FloatingTip : CXInfoTip {
    int Pinned() const { return m_pinned; }
    CRect TitleBand() const { return m_titleRect; }
    void DropSections() { m_font = nullptr, m_color = nullptr; }
};

CRect WindowRect(HWND window)
{
    CRect r;
    ::GetWindowRect(window, &r);
    return r;
}

// Looks through the pixels until the first match, which ends both loops. The bitmap must not be
// selected into another device context, or it cannot be selected here; it is taken out again
// before the context is deleted.
bool HasColour(HBITMAP bitmap, COLORREF colour)
{
    BITMAP info{};
    GetObject(bitmap, sizeof info, &info);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    bool found = false;
    for (int y = 0; !found && y < info.bmHeight; ++y)
        for (int x = 0; !found && x < info.bmWidth; ++x)
            found = GetPixel(dc, x, y) == colour;
    SelectObject(dc, old);
    DeleteDC(dc);
    return found;
}

void ExpectPicture(HWND window, const char* name)
{
    // Paints still in the queue are handled before the window is rendered. The bitmap belongs to
    // this function and is deleted after the comparison.
    platform::pumpMessages();
    HBITMAP picture = platform::renderWindow(window, false);
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, name)) << name;
    DeleteObject(picture);
}

// The configuration makes the tip fonts on first request and keeps them: asked once before a
// case counts its drawing objects.
void WarmTipFonts()
{
    auto* config = static_cast<IMxInterfaceMng*>(IModulePluginMgr::getInstance()->GetServiceObject(
        prefstore::kQuoteConfigServiceId, nullptr));
    // Without a configuration service or its font section there is nothing to warm, and the test
    // goes on.
    if (config && config->GetFont()) {
        config->GetFont()->GetTipTitleFont(false);
        config->GetFont()->GetTipTextFont(false);
    }
}

} // namespace

TEST(InfoTip, ArmsOncePerCursorPositionAndShowsAfterTheRest)
{
    WarmTipFonts();
    // Comes after the fonts are made, since the configuration keeps them, and before the windows,
    // so that it is destroyed after they are gone.
    LiveObjectsCheck liveObjects;
    Owner owner;
    QuickTip tip(30, 60000);
    ASSERT_TRUE(tip.Create(&owner, 1, 0, -10));
    Source first("行情主站 已连接"), second("不该出现");
    // The cursor is placed before the call, because a show is tied to the position it was made at.
    platform::injectMouseMove(250, 200);
    tip.Show(&first, 7);
    tip.Show(&second, 8); // the cursor has not moved: ignored
    ASSERT_TRUE(PumpUntil([&] { return tip.IsWindowVisible(); }));
    // The source is asked once, with the value given to Show, and the ignored second source not at
    // all.
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(first.lastValue, 7);
    EXPECT_EQ(second.calls, 0);
    const CRect placed = WindowRect(tip.m_hWnd);
    // Mode 1 with an offset of -10 puts the lower edge at 200 - 10 = 190.
    EXPECT_EQ(placed.bottom, 200 - 10) << "mode 1 stands above the offset point";
    // A tip of odd width cannot be centred exactly, so one pixel is allowed.
    EXPECT_LE(std::abs((placed.left + placed.right) / 2 - 250), 1) << "centred on the cursor";
    ExpectPicture(tip.m_hWnd, "infotip-shown");

    tip.Hide();
    EXPECT_FALSE(tip.IsWindowVisible());
    // A show whose cursor moves before the delay ends shows nothing.
    platform::injectMouseMove(260, 200);
    tip.Show("标题", "文字");
    // No messages are handled between the call and this move, so the delay cannot end before the
    // cursor has left its place.
    platform::injectMouseMove(270, 205);
    // The timer running out is the sign that the tip has decided; checking visibility earlier
    // would pass without proving anything.
    ASSERT_TRUE(PumpUntil([&] { return !tip.Armed(); }));
    EXPECT_FALSE(tip.IsWindowVisible());
}

TEST(InfoTip, HoldDelayKeepsATextAndHidesAnEmptyOne)
{
    WarmTipFonts();
    LiveObjectsCheck liveObjects;
    Owner owner;
    for (const char* text : {"沪深 A 股 3120", ""}) {
        QuickTip tip(10, 40);
        ASSERT_TRUE(tip.Create(&owner, 2, 4, 4));
        // The text's length in bytes shifts the cursor, so the empty text is shown at another
        // place than the one before it and cannot be taken for the same cursor position.
        platform::injectMouseMove(150 + int(std::string(text).size()), 150);
        tip.Show("提示", text);
        // Both texts are shown at first, the empty one too. The difference comes when the hold
        // delay of 40 ms ends.
        ASSERT_TRUE(PumpUntil([&] { return tip.IsWindowVisible(); })) << text;
        ASSERT_TRUE(PumpUntil([&] { return !tip.Armed(); })) << "the hold delay ends";
        EXPECT_EQ(bool(tip.IsWindowVisible()), *text != 0) << "'" << text << "'";
        tip.DestroyWindow();
    }
}

TEST(InfoTip, NearTheOwnersEdgeItIsMovedBackInside)
{
    WarmTipFonts();
    LiveObjectsCheck liveObjects;
    Owner owner; // (100, 100) - (500, 400)
    QuickTip tip(10, 60000);
    ASSERT_TRUE(tip.Create(&owner, 2, 0, 0));
    // Five pixels from the right and lower edges, less than the tip needs. It is pushed back until
    // its edges meet the owner's at 500 and 400.
    platform::injectMouseMove(495, 395);
    tip.Show("最新价", "上证指数 3120.55\n深证成指 10230.12");
    ASSERT_TRUE(PumpUntil([&] { return tip.IsWindowVisible(); }));
    const CRect placed = WindowRect(tip.m_hWnd);
    EXPECT_EQ(placed.right, 500);
    EXPECT_EQ(placed.bottom, 400);
    // An empty rectangle at the corner would satisfy the two checks above.
    EXPECT_GT(placed.Width(), 0);
}

// A maximised frame reaches 4 pixels past the screen on each side; below the work area lies a
// task bar. Near the corner the tips stay inside the work area, whole.
TEST(InfoTip, BesideAFramePastTheScreensEdgeBothTipsStayInsideTheWorkArea)
{
    WarmTipFonts();
    LiveObjectsCheck liveObjects;
    const int width = ::GetSystemMetrics(SM_CXSCREEN), height = ::GetSystemMetrics(SM_CYSCREEN);
    platform::setWorkArea(RECT{0, 0, width, height - 40});
    // Clears the work area again in its destructor, so a failed ASSERT, which leaves the test
    // early, does not carry it into the next one. It is declared before the frame and the tips and
    // so runs after they are gone.
    struct WholeScreenAfter {
        ~WholeScreenAfter() { platform::setWorkArea(RECT{}); }
    } reset;
    struct Frame : CWnd {
        Frame(int width, int height)
        {
            static const char* name = HostWindowClass("WidgetryTipOwner");
            // The right edge lies at width + 4. A tip kept inside its owner alone could end 4
            // pixels past the screen; the expected right edge of exactly width tells the two
            // limits apart.
            CreateEx(0, name, "frame", WS_POPUP | WS_VISIBLE, -4, -4, width + 8, height + 8, nullptr,
                     nullptr);
        }
        ~Frame() override { DestroyWindow(); }
    } frame(width, height);
    QuickTip tip(10, 60000);
    ASSERT_TRUE(tip.Create(&frame, 2, 0, 0));
    // 20 pixels above the lower edge is inside the strip of 40 left for the task bar, so the tip
    // has to move up as well as left.
    platform::injectMouseMove(width - 2, height - 20);
    tip.Show("最新价", "上证指数 3120.55\n深证成指 10230.12");
    ASSERT_TRUE(PumpUntil([&] { return tip.IsWindowVisible(); }));
    CRect placed = WindowRect(tip.m_hWnd);
    EXPECT_EQ(placed.right, width);
    EXPECT_EQ(placed.bottom, height - 40);
    tip.Hide();

    // The floating tip above the cursor, which stands on the task bar at the right edge.
    FloatingTip floating;
    ASSERT_TRUE(floating.Create(&frame));
    platform::injectMouseMove(width - 3, height - 10);
    floating.Show("预警", "浦发银行 涨幅超过 5%");
    ASSERT_TRUE(PumpUntil([&] { return floating.IsWindowVisible(); }));
    placed = WindowRect(floating.m_hWnd);
    EXPECT_EQ(placed.right, width);
    // With its lower edge at the cursor the tip would end at height - 10, so it is lifted by 30
    // pixels.
    EXPECT_EQ(placed.bottom, height - 40);
    floating.DestroyWindow();
}

TEST(InfoTip, WithoutTheConfigurationTheTipOpensButPaintsNothing)
{
    WarmTipFonts();
    LiveObjectsCheck liveObjects;
    Owner owner;
    QuickTip tip(10, 60000);
    ASSERT_TRUE(tip.Create(&owner, 2, 0, 0));
    // Dropped after the window was made and before it is shown, so the painting is what has to
    // cope with the null sections.
    tip.DropSections();
    platform::injectMouseMove(200, 220);
    tip.Show("标题", "文字文字");
    ASSERT_TRUE(PumpUntil([&] { return tip.IsWindowVisible(); }));
    HBITMAP picture = platform::renderWindow(tip.m_hWnd, false);
    // Fails when both colours are found in the picture; one of them alone is accepted.
    EXPECT_FALSE(HasColour(picture, RGB(255, 255, 255)) && HasColour(picture, RGB(1, 1, 1)))
        << "no bands, no text";
    DeleteObject(picture);
}

TEST(FloatingTip, ShowsAboveTheCursorAndHidesWhenItLeavesUnlessPinned)
{
    WarmTipFonts();
    LiveObjectsCheck liveObjects;
    Owner owner;
    FloatingTip tip;
    ASSERT_TRUE(tip.Create(&owner));
    platform::injectMouseMove(300, 250);
    tip.Show("浦发银行 600000", "最新 10.25\n涨幅 +1.38%");
    ASSERT_TRUE(PumpUntil([&] { return tip.IsWindowVisible(); }));
    CRect placed = WindowRect(tip.m_hWnd);
    EXPECT_EQ(placed.bottom, 250) << "the lower edge sits at the cursor";
    ExpectPicture(tip.m_hWnd, "xinfotip-unpinned");

    // Pinned, it stays when the cursor leaves.
    ::SendMessage(tip.m_hWnd, WM_COMMAND, CXInfoTip::kPin, 0);
    // The same command switches both ways: the first sends the state to 1, the next one below back
    // to 0.
    EXPECT_EQ(tip.Pinned(), 1);
    ExpectPicture(tip.m_hWnd, "xinfotip-pinned");
    platform::injectMouseMove(20, 20);
    // Sleeping lets the watch timer come due and pumping lets it be handled. One round could end
    // before the tip had looked at the cursor at all.
    for (int i = 0; i < 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(60)); // three watch periods
        platform::pumpMessages();
    }
    EXPECT_TRUE(tip.IsWindowVisible());

    // Unpinned, the next movement outside hides it.
    ::SendMessage(tip.m_hWnd, WM_COMMAND, CXInfoTip::kPin, 0);
    platform::injectMouseMove(25, 20);
    EXPECT_TRUE(PumpUntil([&] { return !tip.IsWindowVisible(); }));

    // Shown again and closed with its button: hidden and unpinned.
    platform::injectMouseMove(310, 250);
    tip.Show("浦发银行 600000", "最新 10.26");
    ASSERT_TRUE(PumpUntil([&] { return tip.IsWindowVisible(); }));
    ::SendMessage(tip.m_hWnd, WM_COMMAND, CXInfoTip::kPin, 0);
    // The tip was pinned again just before, so the unpinned state at the end is the work of the
    // close button.
    CWnd* close = tip.GetDlgItem(CXInfoTip::kClose);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->GetWindowText(), "×");
    const CRect closeAt = WindowRect(close->m_hWnd);
    platform::injectMouseClick(platform::MouseButton::Left, closeAt.CenterPoint().x,
                               closeAt.CenterPoint().y);
    platform::pumpMessages();
    EXPECT_FALSE(tip.IsWindowVisible());
    EXPECT_EQ(tip.Pinned(), 0);
}

TEST(FloatingTip, MenuSelectsAndCopiesOnlyTheTextAndTheWholeWindowDrags)
{
    WarmTipFonts();
    LiveObjectsCheck liveObjects;
    Owner owner;
    FloatingTip tip;
    ASSERT_TRUE(tip.Create(&owner));
    platform::injectMouseMove(300, 250);
    tip.Show("标题不复制", "只复制这段文字");
    ASSERT_TRUE(PumpUntil([&] { return tip.IsWindowVisible(); }));

    std::vector<std::pair<UINT, UINT>> states; // copy and select-all states as offered
    UINT choice = CXInfoTip::kSelectAll;
    // Stands in for the popup menu: it notes which items are greyed at the moment of offering and
    // returns the current choice at once. It refers to locals, so the earlier tracker is put back
    // before the test can leave through an ASSERT.
    auto previous = platform::setPopupMenuTracker([&](const platform::PopupMenuRequest& r) {
        states.push_back({GetMenuState(r.menu, CXInfoTip::kCopy, MF_BYCOMMAND) & MF_GRAYED,
                          GetMenuState(r.menu, CXInfoTip::kSelectAll, MF_BYCOMMAND) & MF_GRAYED});
        return choice;
    });
    const CRect placed = WindowRect(tip.m_hWnd);
    // Near the lower left corner, which is text and not the title band.
    const POINT inText{placed.left + 10, placed.bottom - 5};
    platform::injectMouseClick(platform::MouseButton::Right, inText.x, inText.y);
    platform::pumpMessages();
    // The tracker reads this variable when it is called, so the second click picks copy. The first
    // click must have been handled by then, or it would copy with nothing selected.
    choice = CXInfoTip::kCopy;
    platform::injectMouseClick(platform::MouseButton::Right, inText.x, inText.y);
    platform::pumpMessages();
    platform::setPopupMenuTracker(previous);
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0], (std::pair<UINT, UINT>{MF_GRAYED, 0})) << "nothing selected yet";
    EXPECT_EQ(states[1], (std::pair<UINT, UINT>{0, MF_GRAYED})) << "the text is selected";
    std::string copied;
    ASSERT_TRUE(platform::clipboardText(copied));
    // The title is left out, though everything was selected.
    EXPECT_EQ(copied, "只复制这段文字");
    ExpectPicture(tip.m_hWnd, "xinfotip-selected");

    // A point in the title band, in screen coordinates, as WM_NCHITTEST expects.
    const POINT inTitle{placed.left + 30, placed.top + 3};
    EXPECT_NE(::SendMessage(tip.m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(inTitle.x, inTitle.y)),
              HTCAPTION);
    platform::injectMouseButton(platform::MouseButton::Left, true, inTitle.x, inTitle.y);
    // Answering HTCAPTION leaves the dragging to the system, which moves a window by its caption.
    // The same point gave another answer before the press, so the button makes the difference.
    EXPECT_EQ(::SendMessage(tip.m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(inTitle.x, inTitle.y)),
              HTCAPTION)
        << "with the left button down the whole tip is its caption";
    // Released and handled before the tip is destroyed, so the next test does not start with the
    // button down.
    platform::injectMouseButton(platform::MouseButton::Left, false, inTitle.x, inTitle.y);
    platform::pumpMessages();
}
