// The message pop-up: what it shows per message kind, where it stands, what its link and
// exchange-code button open, and that it closes and frees itself by its timer.
#include <gtest/gtest.h>

#include "DlgMsgPop.h"
#include "GoldenImage.h"
#include "WindowHostRecorder.h"
#include "platform/headless.h"

using namespace tools;
using tools_test::RecordingHost;
using tools_test::sampleMessage;

namespace {

std::string textOf(HWND window)
{
    char buffer[512] = {};
    ::GetWindowText(window, buffer, sizeof buffer);
    return buffer;
}

bool shown(HWND dialog, int id)
{
    return ::IsWindowVisible(::GetDlgItem(dialog, id)) != FALSE;
}

struct MsgPopFixture : ::testing::Test {
    void SetUp() override { start = platform::liveObjectCounts(); }
    void TearDown() override
    {
        platform::pumpMessages();
        EXPECT_EQ(platform::liveObjectCounts().windows, start.windows) << "every pop-up is gone";
    }
    // A pop-up the test frees itself (the service's pop-ups free themselves).
    CDlgMsgPop* open(const common::MessageItem& item)
    {
        auto* popup = new CDlgMsgPop(item);
        EXPECT_TRUE(popup->CreateAndShow());
        return popup;
    }
    // Destroying a pop-up frees it, as its timer does.
    void close(CDlgMsgPop* popup) { ::SendMessage(popup->GetSafeHwnd(), WM_TIMER, 1, 0); }

    RecordingHost host; // made before the counts: its frame outlives the case
    platform::LiveObjectCounts start;
};

void click(HWND control)
{
    RECT r;
    ::GetWindowRect(control, &r);
    platform::injectMouseClick(platform::MouseButton::Left, (r.left + r.right) / 2,
                               (r.top + r.bottom) / 2);
    platform::pumpMessages();
}

} // namespace

TEST_F(MsgPopFixture, WhatEachKindShows)
{
    const struct {
        int columnId;
        std::string url;
        std::string caption;
        std::string text;
        bool link;
        bool exchangeCode;
        UINT delay;
    } cases[] = {
        {7, "http://127.0.0.1/notice/1", "公告", sampleMessage(7).content, true, false, 10000},
        {7, "", "公告", sampleMessage(7).content, false, false, 10000},
        {15, "reports/today", "贵州茅台发布年度报告", sampleMessage(15).content, true, false,
         10000},
        {59, "https://x.test/a", "公告", "贵州茅台发布年度报告。", true, false, 10000},
        {29, "https://x.test/a", "公告", sampleMessage(29).content, false, true, 10000},
        {-2, "https://x.test/a", "公告", sampleMessage(-2).content, false, false, 3000},
        {-4, "", "公告", sampleMessage(-4).content, false, false, 3000},
        // Only web pages and the browser's own relative pages are opened.
        {7, "file:///etc/passwd", "公告", sampleMessage(7).content, false, false, 10000},
        {7, "../../bin/Reboot", "公告", sampleMessage(7).content, false, false, 10000},
        {7, "javascript:alert(1)", "公告", sampleMessage(7).content, false, false, 10000},
    };
    for (const auto& c : cases) {
        CDlgMsgPop* popup = open(sampleMessage(c.columnId, c.url, "600519.SH"));
        const HWND dialog = popup->GetSafeHwnd();
        EXPECT_EQ(textOf(::GetDlgItem(dialog, kMsgPopTitleId)), c.caption) << c.columnId << c.url;
        EXPECT_EQ(textOf(::GetDlgItem(dialog, kMsgPopContentId)), c.text) << c.columnId << c.url;
        EXPECT_EQ(shown(dialog, kMsgPopLinkId), c.link) << c.columnId << c.url;
        EXPECT_EQ(shown(dialog, kMsgPopExchangeCodeId), c.exchangeCode) << c.columnId << c.url;
        EXPECT_EQ(popup->CloseDelay(), c.delay) << c.columnId;
        EXPECT_EQ(::GetWindowLongPtr(dialog, GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
        EXPECT_NE(::GetWindowLongPtr(dialog, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
        close(popup);
    }
}

TEST_F(MsgPopFixture, StandsAtTheMainWindowsBottomRight)
{
    CDlgMsgPop* popup = open(sampleMessage(7));
    RECT frame;
    ::GetWindowRect(host.frame, &frame);
    CRect window;
    popup->GetWindowRect(&window);
    // The window takes the client's size and stands that far from the frame's corner.
    EXPECT_EQ(window.right, frame.right);
    EXPECT_EQ(window.bottom, frame.bottom);
    close(popup);

    // Without a main window it keeps its place.
    host.withFrame = false;
    popup = open(sampleMessage(7));
    popup->GetWindowRect(&window);
    EXPECT_NE(window.right, frame.right);
    close(popup);
}

// Messages that come while others are shown stack up from the main window's corner, the newest
// there and each earlier one right above the one after it, never over another; no more than three
// stand at once (a fourth closes the oldest, and the main window's height bounds them too); one
// that goes (its close button, its timer) or that the user drags away lets the others close up to
// the corner; they stay above the main window.
TEST_F(MsgPopFixture, PopUpsShownTogetherStackFromTheCornerAndNeverPileUp)
{
    RECT frame;
    ::GetWindowRect(host.frame, &frame);
    auto place = [](CDlgMsgPop* popup) {
        CRect window;
        popup->GetWindowRect(&window);
        return window;
    };
    // The shown pop-ups, newest first: the newest at the corner, each earlier one on top of it.
    auto expectStacked = [&](const std::vector<CDlgMsgPop*>& newestFirst, const char* when) {
        ASSERT_EQ(CDlgMsgPop::Shown().size(), newestFirst.size()) << when;
        int bottom = frame.bottom;
        for (CDlgMsgPop* popup : newestFirst) {
            EXPECT_TRUE(::IsWindowVisible(popup->GetSafeHwnd())) << when;
            EXPECT_EQ(place(popup).right, frame.right) << when;
            EXPECT_EQ(place(popup).bottom, bottom) << when;
            bottom = place(popup).top;
        }
        EXPECT_GE(bottom, frame.top) << when << ": over the main window's top";
    };
    std::vector<CDlgMsgPop*> popups;
    for (int i = 0; i < 3; ++i)
        popups.push_back(open(sampleMessage(7, "http://127.0.0.1/notice/" + std::to_string(i))));
    expectStacked({popups[2], popups[1], popups[0]}, "three shown");

    // A fourth: the oldest goes (destroyed and freed), the others move up over the newest.
    const HWND oldest = popups[0]->GetSafeHwnd();
    popups.push_back(open(sampleMessage(15, "http://127.0.0.1/notice/3")));
    EXPECT_FALSE(::IsWindow(oldest)) << "four pop-ups stand at once";
    expectStacked({popups[3], popups[2], popups[1]}, "a fourth shown");

    // The newest dragged away by its body: it stays where the user put it, the others come down.
    const CRect before = place(popups[3]);
    const CPoint grip(before.left + 5, before.top + 100); // left of the labels, above y 160
    platform::injectMouseButton(platform::MouseButton::Left, true, grip.x, grip.y);
    platform::injectMouseMove(grip.x - 150, grip.y - 100);
    platform::injectMouseButton(platform::MouseButton::Left, false, grip.x - 150, grip.y - 100);
    platform::pumpMessages();
    const CPoint dropped(before.left - 150, before.top - 100);
    EXPECT_EQ(place(popups[3]).TopLeft(), dropped) << "not dragged";
    expectStacked({popups[2], popups[1]}, "the newest dragged away");

    // The one at the corner closed by its close button (a click): the oldest comes down to it.
    click(::GetDlgItem(popups[2]->GetSafeHwnd(), IDCANCEL));
    EXPECT_FALSE(popups[2]->IsWindowVisible());
    expectStacked({popups[1]}, "the one at the corner closed");
    // Still above the main window, which the closing one handed the activation to.
    const HWND under =
        ::WindowFromPoint(POINT{place(popups[1]).right - 10, place(popups[1]).bottom - 10});
    EXPECT_TRUE(under == popups[1]->GetSafeHwnd() || ::IsChild(popups[1]->GetSafeHwnd(), under))
        << "the pop-up left went behind the main window";
    EXPECT_EQ(place(popups[3]).TopLeft(), dropped);
    close(popups[2]);

    // The others gone by their timers.
    close(popups[3]);
    expectStacked({popups[1]}, "the dragged one gone");
    close(popups[1]);
    EXPECT_TRUE(CDlgMsgPop::Shown().empty());

    // A main window too low for three: only as many as it holds stand.
    ::SetWindowPos(host.frame, nullptr, 200, 100, 1000, 400, SWP_NOZORDER | SWP_NOACTIVATE);
    ::GetWindowRect(host.frame, &frame);
    CDlgMsgPop* first = open(sampleMessage(7));
    const HWND firstWindow = first->GetSafeHwnd();
    CDlgMsgPop* second = open(sampleMessage(5));
    ASSERT_GT(place(second).Height() * 2, 400)
        << "the case needs pop-ups taller than half the window";
    EXPECT_FALSE(::IsWindow(firstWindow));
    expectStacked({second}, "a low main window");
    close(second);
    ::SetWindowPos(host.frame, nullptr, 200, 100, 1000, 700, SWP_NOZORDER | SWP_NOACTIVATE);
}

// A pop-up comes while the user types in the main window: the keys stay there (the activation
// and the focus are left where they were), and its link still takes a click.
TEST_F(MsgPopFixture, ItTakesNeitherTheActivationNorTheKeys)
{
    ::ShowWindow(host.frame, SW_SHOW);
    ::SetActiveWindow(host.frame);
    ::SetFocus(host.frame);
    ASSERT_EQ(::GetFocus(), host.frame);
    CDlgMsgPop* popup = open(sampleMessage(7, "http://127.0.0.1/notice/9"));
    platform::pumpMessages();
    EXPECT_TRUE(::IsWindowVisible(popup->GetSafeHwnd()));
    EXPECT_EQ(::GetActiveWindow(), host.frame);
    EXPECT_EQ(::GetFocus(), host.frame);
    click(::GetDlgItem(popup->GetSafeHwnd(), kMsgPopLinkId));
    EXPECT_EQ(host.linkages.size(), 1u);
    close(popup);
}

TEST_F(MsgPopFixture, LinkOpensThePageAndTheCodeButtonTheSecurity)
{
    CDlgMsgPop* popup = open(sampleMessage(7, "http://127.0.0.1/notice/9"));
    click(::GetDlgItem(popup->GetSafeHwnd(), kMsgPopLinkId));
    ASSERT_EQ(host.linkages.size(), 1u);
    EXPECT_EQ(host.linkages[0].message, 1004);
    EXPECT_EQ(host.linkages[0].post, 1);
    EXPECT_EQ(host.linkages[0].release, 1);
    EXPECT_EQ(host.param(0, "toolbar_id"), "openQuoteBrowser");
    EXPECT_EQ(host.param(0, "toolbar_option"), "http://127.0.0.1/notice/9");
    EXPECT_FALSE(popup->IsWindowVisible()) << "ending hides the pop-up; its timer destroys it";
    close(popup);

    const struct {
        std::string code;
        int market;
    } codes[] = {{"600519.SH", common::MARKET_SH},
                 {"000001.SZ", common::MARKET_SZ},
                 {"600519", common::MARKET_SH}};
    for (const auto& c : codes) {
        host.linkages.clear();
        host.panels.clear();
        popup = open(sampleMessage(29, "", c.code));
        click(::GetDlgItem(popup->GetSafeHwnd(), kMsgPopExchangeCodeId));
        ASSERT_EQ(host.linkages.size(), 1u) << c.code;
        EXPECT_EQ(host.linkages[0].message, 10003);
        EXPECT_EQ(host.linkages[0].post, 0);
        EXPECT_EQ(host.param(0, "diagram_msg_id"), "1005");
        EXPECT_EQ(host.param(0, "active_quote"), "1");
        ASSERT_EQ(host.linkages[0].codes.size(), 1u);
        EXPECT_EQ(host.linkages[0].codes[0],
                  common::CodeID(common::KIND_STOCK, c.market, c.code.substr(0, 6)));
        EXPECT_EQ(host.panels, std::vector<std::string>{"quote_diagram/1/public_owner"});
        close(popup);
    }

    // Without a readable account the page stays closed and the pop-up stays.
    host.linkages.clear();
    host.accountReadable = false;
    popup = open(sampleMessage(7, "http://127.0.0.1/notice/9"));
    popup->OnBnClickedPopupLink();
    EXPECT_TRUE(host.linkages.empty());
    EXPECT_TRUE(popup->IsWindowVisible());
    close(popup);

    // A code text without parts opens nothing.
    popup = open(sampleMessage(29, "", "..."));
    popup->OnBnClickedExchangeCode();
    EXPECT_TRUE(host.linkages.empty());
    close(popup);
}

TEST_F(MsgPopFixture, Pictures)
{
    const struct {
        common::MessageItem item;
        const char* name;
    } cases[] = {{sampleMessage(7, "http://127.0.0.1/notice/1"), "msgpop_link"},
                 {sampleMessage(29, "", "600519.SH"), "msgpop_exchange_code"},
                 {sampleMessage(-2), "msgpop_watch_list"}};
    for (const auto& c : cases) {
        CDlgMsgPop* popup = open(c.item);
        HBITMAP picture = platform::renderWindow(popup->GetSafeHwnd(), true);
        EXPECT_TRUE(quorvin_test::matchesGolden(picture, c.name));
        ::DeleteObject(picture);
        close(popup);
    }
}
