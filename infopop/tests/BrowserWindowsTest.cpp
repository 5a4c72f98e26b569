// Infopop's windows without a display (no page is made): the F10 window on the service, the
// page pop-ups' size, place and close, the watch-alert pop-up's keys and hint, the quote browser
// dialog's keys and live room, and the detail timer. Input is injected as messages.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "DlgCEF.h"
#include "DlgCefDpPop.h"
#include "DlgCefF10.h"
#include "DlgCefPop.h"
#include "InfopopFakes.h"
#include "InfopopService.h"
#include "platform/headless.h"
#include "userkeep/UserLog.h"

namespace {

// Gives screen coordinates, so a place inside the frame comes from subtracting two of these. If
// the call fails the zeroes set here remain, and the size checks fail on them.
RECT windowRect(HWND window)
{
    RECT r{};
    ::GetWindowRect(window, &r);
    return r;
}

// Pumps the queue until the condition holds or the deadline passes.
bool pumpUntil(const std::function<bool()>& done, int milliseconds = 5000)
{
    // A steady clock keeps the wait the same length when the system time is changed.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // The condition is tested before the clock: one that already holds returns without pumping,
    // and one that the last pump made true still counts after the deadline.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        platform::pumpMessages();
    }
    return true;
}

// The message is built and not posted. Tests hand it to PreTranslateMessage themselves, as a
// message loop would before dispatching; fields not set here are zero.
MSG keyDown(HWND window, WPARAM key, UINT message = WM_KEYDOWN)
{
    MSG m{};
    m.hwnd = window;
    m.message = message;
    m.wParam = key;
    return m;
}

// A main window with a frame of its own.
class FramedMainWindow : public RecordingMainWindow {
public:
    FramedMainWindow()
    {
        frame = makeTopWindow(100, 50, 1000, 700);
    }
    // The frame belongs to the fixture, so it is destroyed after the test body's local dialogs,
    // which have it as their parent, are gone.
    ~FramedMainWindow() { ::DestroyWindow(frame); }
    HWND GetHwnd() override { return frame; }
    int IsTopBarShown() override { return toolBar; }
    HWND frame;
    int toolBar = 0;
};

// Message boxes are answered by the fixture, so no test waits for a user. Each box is recorded as
// "text|caption", in order, and gets the current answer.
class BrowserWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The responder captures this fixture, so it must not outlive it: TearDown puts the
        // previous one back.
        previous = platform::setMessageBoxResponder([this](const platform::MessageBoxRequest& box) {
            boxes.push_back(box.text + "|" + box.caption);
            // Read when the box appears, so a test can change the answer between two closes.
            return answer;
        });
    }
    void TearDown() override { platform::setMessageBoxResponder(previous); }
    std::vector<std::string> boxes;
    int answer = IDOK;
    platform::MessageBoxResponder previous;
    FramedMainWindow main;
};

TEST_F(BrowserWindowsTest, TheF10WindowFollowsTheServiceFromCreateToDestroy)
{
    infopop::CInfopop service;
    // Without a window every operation does nothing.
    service.MoveF10Window(0, 1, 2, 3, 4, 0);
    service.SetF10Address("http://127.0.0.1/f10/000001/");
    service.ShowF10Window(1);
    service.ReloadF10Page();
    EXPECT_EQ(service.HasF10Browser(), 0);

    // The frame's working area exists before the F10 window, which is made below it.
    HWND area = ::CreateWindowEx(0, "InfopopTestFrame", "", WS_CHILD | WS_VISIBLE, 0, 0, 800, 600, main.frame,
                                 nullptr, nullptr, nullptr);
    service.CreateF10Window(main.frame, 0);
    // Fatal on failure, since the lines below use the pointer that f10Window() returns.
    ASSERT_EQ(service.HasF10Browser(), 1);
    infopop::CDlgCEFF10* f10 = service.f10Window();
    // The handle is kept apart from the object, because it is still asked about after
    // DestroyF10Window.
    HWND window = f10->m_hWnd;
    // GetParent gives the owner for a pop-up window and the parent for a child, so the style is
    // checked as well as the handle.
    EXPECT_TRUE(::GetWindowLongPtr(window, GWL_STYLE) & WS_CHILD);
    EXPECT_EQ(::GetParent(window), main.frame);
    service.CreateF10Window(main.frame, 0); // a second create keeps the window
    EXPECT_EQ(service.f10Window(), f10);

    // GW_CHILD returns the child at the top of the Z order. The area is still there after the
    // create; the move below is what raises the F10 window over it.
    EXPECT_EQ(::GetWindow(main.frame, GW_CHILD), area);
    service.MoveF10Window(0, 24, 87, 600, 400, 0);
    EXPECT_EQ(::GetWindow(main.frame, GW_CHILD), window); // placed on top of the area, where its page shows
    // Both rectangles are on the screen: with the frame at 100, 50 the window stands at 124, 137,
    // which is 24, 87 inside the frame.
    RECT at = windowRect(window), frame = windowRect(main.frame);
    EXPECT_EQ(at.left - frame.left, 24);
    EXPECT_EQ(at.top - frame.top, 87);
    EXPECT_EQ(at.right - at.left, 600);
    EXPECT_EQ(at.bottom - at.top, 400);
    service.ShowF10Window(1);
    EXPECT_TRUE(::IsWindowVisible(window));
    service.SetF10Address("http://127.0.0.1:28180/f10/1B0007/");
    EXPECT_EQ(f10->pageAddress(), "http://127.0.0.1:28180/f10/1B0007/");

    // Escape and Enter close nothing.
    for (WPARAM key : {WPARAM(VK_ESCAPE), WPARAM(VK_RETURN)}) {
        // The key takes the path of a message loop: first PreTranslateMessage, then dispatch if it
        // was not taken there.
        MSG m = keyDown(window, key);
        if (!f10->PreTranslateMessage(&m)) {
            ::TranslateMessage(&m);
            ::DispatchMessage(&m);
        }
        // A key could lead to a posted close, which would show only after the queue has run, so
        // the check comes after the pump.
        platform::pumpMessages();
        EXPECT_TRUE(::IsWindow(window) && ::IsWindowVisible(window)) << key;
    }
    service.ShowF10Window(0);
    EXPECT_FALSE(::IsWindowVisible(window));

    // MoveSecondPage places the attached window and not the F10 window. Here that is the frame
    // itself, so the checks relative to the frame's first place come before this.
    service.AttachWindow(main.frame);
    service.MoveSecondPage(10, 20, 300, 200, 0);
    EXPECT_EQ(windowRect(main.frame).left, 10);
    service.AttachWindow(nullptr);
    service.MoveSecondPage(0, 0, 1, 1, 0); // nothing to place

    service.DestroyF10Window();
    EXPECT_EQ(service.HasF10Browser(), 0);
    EXPECT_FALSE(::IsWindow(window));
    ::DestroyWindow(area);
    service.DestroyF10Browser(); // twice is harmless
}

TEST_F(BrowserWindowsTest, KeysTypedInTheF10WindowAlsoReachTheKeyboardWizard)
{
    // Declared before the dialog, so it outlives the dialog that is given its address.
    RecordingKeyboard keyboard;
    infopop::CDlgCEFF10 f10(CWnd::FromHandle(main.frame), &keyboard);
    ASSERT_TRUE(f10.CreateUnder(CWnd::FromHandle(main.frame)));
    // The owner is the dialog's own window, so this is asked after CreateUnder has made it.
    EXPECT_EQ(f10.keyboardRequest().hwndOwner, f10.m_hWnd);
    ::SetFocus(f10.m_hWnd);
    MSG m = keyDown(f10.m_hWnd, '6');
    f10.PreTranslateMessage(&m); // the key then goes on to the dialog manager as always
    // '6' is key code 54. One key-down gives two calls, the wizard being shown before it gets the
    // key.
    EXPECT_EQ(keyboard.calls, (std::vector<std::string>{"show", "key 54 1"}));
    EXPECT_EQ(keyboard.last.sources, 11);
    EXPECT_EQ(keyboard.last.commandFilter, 3);
    MSG character = keyDown(f10.m_hWnd, '6', WM_CHAR);
    f10.PreTranslateMessage(&character);
    EXPECT_EQ(keyboard.calls.size(), 2u); // only key-downs
    // A key the page did not take: the page's notice to its own window is not offered, the copy
    // it hands on to the dialog is (offered both times, one "6" gave "66").
    HWND page = ::CreateWindowEx(0, "InfopopTestFrame", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, f10.m_hWnd,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(page, nullptr);
    // Addressed to the child window and passed through the dialog's PreTranslateMessage, so the
    // window handle is what tells it from the copy below.
    MSG notice = keyDown(page, '7');
    f10.PreTranslateMessage(&notice);
    EXPECT_EQ(keyboard.calls.size(), 2u);
    // The copy names the dialog's window and adds two more calls: 2 + 2 = 4.
    MSG copy = keyDown(f10.m_hWnd, '7');
    f10.PreTranslateMessage(&copy);
    EXPECT_EQ(keyboard.keys.back(), WPARAM('7'));
    EXPECT_EQ(keyboard.calls.size(), 4u);
}

TEST_F(BrowserWindowsTest, PopupsTakeTheirSizeAndPlace)
{
    // The second argument chooses the shape: true gives the small live room, false the size taken
    // from the screen that the probe below checks.
    infopop::CDlgCefPop modal(CWnd::FromHandle(main.frame), true, &main);
    modal.SetTitle("股市直播");
    ASSERT_TRUE(modal.CreateModeless(CWnd::FromHandle(main.frame)));
    const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN), screenHeight = ::GetSystemMetrics(SM_CYSCREEN);

    // The live room: 500 x 75 at the lower right of the main window's client area.
    RECT live = windowRect(modal.m_hWnd);
    EXPECT_EQ(live.right - live.left, 500);
    EXPECT_EQ(live.bottom - live.top, 75);
    // The expected corner is 500, 625: the frame's 1000 by 700 less the room's 500 by 75.
    EXPECT_EQ(live.left, 1000 - 500);
    EXPECT_EQ(live.top, 700 - 75);

    // The modal size: 5/8 by 13/18 of the screen, centred on the parent.
    struct Probe : infopop::CDlgCefPop {
        using CDlgCefPop::CDlgCefPop;
        // Run returns after the dialog has ended, when there is no window left to measure, so the
        // rectangle is copied here while it is open.
        RECT seen{};
        BOOL OnInitDialog() override
        {
            // The base sets the size and place, so it has to run before the rectangle is read.
            BOOL result = CDlgCefPop::OnInitDialog();
            seen = windowRect(m_hWnd);
            // Ends the modal loop from inside the initialisation; without it Run would wait for
            // input that never comes.
            EndDialog(IDOK);
            return result;
        }
    } probe(CWnd::FromHandle(main.frame), false, &main);
    probe.Run();
    // Multiplied before dividing, as integer 5 / 8 would be 0: a screen 1280 wide gives 6400 / 8 =
    // 800.
    EXPECT_EQ(probe.seen.right - probe.seen.left, screenWidth * 5 / 8);
    EXPECT_EQ(probe.seen.bottom - probe.seen.top, screenHeight * 13 / 18);
    RECT frame = windowRect(main.frame);
    // Halving an odd sum drops half a pixel, so the centres may differ by one.
    EXPECT_NEAR((probe.seen.left + probe.seen.right) / 2, (frame.left + frame.right) / 2, 1);
    EXPECT_NEAR((probe.seen.top + probe.seen.bottom) / 2, (frame.top + frame.bottom) / 2, 1);

    // Asked directly by message, with no dragging: 350 by 230 is the smallest size the window
    // reports for tracking.
    MINMAXINFO limits{};
    ::SendMessage(modal.m_hWnd, WM_GETMINMAXINFO, 0, LPARAM(&limits));
    EXPECT_EQ(limits.ptMinTrackSize.x, 350);
    EXPECT_EQ(limits.ptMinTrackSize.y, 230);
}

TEST_F(BrowserWindowsTest, ClosingALiveCourseAsksAndLogsTheViewingOnce)
{
    infopop::CDlgCefPop room(CWnd::FromHandle(main.frame), true, &main);
    room.SetTitle("股市直播");
    // A second parameter follows the course number, so the logged value has to end at the "&":
    // "42" and not "42&x=1".
    room.SetUrl("http://127.0.0.1:28180/web/course.html?courseId=42&x=1");
    room.SetModuleName("直播");
    ASSERT_TRUE(room.CreateModeless(CWnd::FromHandle(main.frame)));
    auto viewings = [] {
        int count = 0;
        // The log is shared by the whole process, so records are picked by event name and course,
        // and the test compares with a count taken beforehand.
        for (const IUserLog::Record& r : IUserLog::instance()->recentRecords())
            if (r.eventName == "退出观看-直播" && r.values.size() == 3 && r.values[0] == "42")
                ++count;
        return count;
    };
    const int before = viewings();
    // No comes first, as the room must still be open for the second close. SendMessage returns
    // after the box has been answered.
    answer = IDNO;
    ::SendMessage(room.m_hWnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(::IsWindow(room.m_hWnd)); // No keeps it open
    EXPECT_EQ(boxes, (std::vector<std::string>{"是否关闭播放窗口?|提示"}));
    // The closing mark and the log record come with the attempt to close, even though the answer
    // was No and the window stays.
    EXPECT_TRUE(room.userClosing());
    EXPECT_EQ(viewings(), before + 1);
    answer = IDYES;
    // Kept because the dialog drops its own handle when the window is destroyed, and asking about
    // a null handle would prove nothing.
    HWND window = room.m_hWnd;
    ::SendMessage(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(::IsWindow(window)); // no page to wait for: it closes
    EXPECT_EQ(viewings(), before + 1); // the times were cleared: written once
}

TEST_F(BrowserWindowsTest, TheWatchAlertPopupSwallowsTypingAndHintsOnceForAQuestionnaire)
{
    infopop::CDlgCefDpPop page(CWnd::FromHandle(main.frame), &main);
    page.SetSize({660, 468});
    page.SetTitle("问卷");
    page.SetQuestionnaire(1);
    // Set before the window is made, whose style is then checked for the missing system menu.
    page.SetNoSysMenu(1);
    ASSERT_TRUE(page.CreateModeless(CWnd::FromHandle(main.frame)));
    EXPECT_FALSE(::GetWindowLongPtr(page.m_hWnd, GWL_STYLE) & WS_SYSMENU); // no close box
    RECT at = windowRect(page.m_hWnd);
    EXPECT_EQ(at.right - at.left, 660);
    EXPECT_EQ(at.bottom - at.top, 468);
    // One key-down and one character. TRUE from PreTranslateMessage means the message was taken,
    // so a loop would not dispatch it to the dialog.
    MSG enter = keyDown(page.m_hWnd, VK_RETURN), typed = keyDown(page.m_hWnd, 'a', WM_CHAR);
    EXPECT_TRUE(page.PreTranslateMessage(&enter));
    EXPECT_TRUE(page.PreTranslateMessage(&typed));
    platform::pumpMessages();
    EXPECT_TRUE(::IsWindow(page.m_hWnd)); // Enter ended nothing
    HWND window = page.m_hWnd;
    ::SendMessage(window, WM_CLOSE, 0, 0); // the user closes
    // Comparing the whole list also proves that one box was shown and no more.
    EXPECT_EQ(boxes, (std::vector<std::string>{"后续可前往个人中心编辑资料，请更新到最新版本填写哦|提示"}));
    EXPECT_FALSE(::IsWindow(window));

    // The same questionnaire setting, but closed by the page: the hint depends on who closes, not
    // on the setting alone.
    infopop::CDlgCefDpPop byPage(CWnd::FromHandle(main.frame), &main);
    byPage.SetQuestionnaire(1);
    ASSERT_TRUE(byPage.CreateModeless(CWnd::FromHandle(main.frame)));
    // The first dialog's hint is still in the list and would fail the empty check.
    boxes.clear();
    byPage.CloseZhiBoDlg(); // the page closes itself
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(byPage.closedByPage());
    EXPECT_FALSE(::IsWindow(byPage.m_hWnd));
}

TEST_F(BrowserWindowsTest, TwoDetailRequestsInARowOpenOneWindowWithTheLastAddress)
{
    struct Counting : infopop::CDlgCefDpPop {
        using CDlgCefDpPop::CDlgCefDpPop;
        std::vector<std::string> opened;
        // Records in place of opening a window. Title and address are read when the timer fires,
        // so the entry shows what the dialog held at that moment.
        void openDetail() override { opened.push_back(GetTitle() + " " + GetUrl()); }
    } page(CWnd::FromHandle(main.frame), &main);
    ASSERT_TRUE(page.CreateModeless(CWnd::FromHandle(main.frame)));
    page.ShowHtml("http://127.0.0.1/a.html");
    // No messages are pumped between the two requests, so the timer cannot fire in between and
    // this address replaces the first.
    page.ShowHtml("http://127.0.0.1/b.html");
    ASSERT_TRUE(pumpUntil([&] { return !page.opened.empty(); }));
    // The test sets no title, so this one comes from the dialog itself.
    EXPECT_EQ(page.opened, (std::vector<std::string>{"详情页 http://127.0.0.1/b.html"}));

    struct CountingCef : infopop::CDlgCEF {
        using CDlgCEF::CDlgCEF;
        std::vector<std::string> opened;
        void openDetail() override { opened.push_back(GetTitle() + " " + GetUrl()); }
    } cef(CWnd::FromHandle(main.frame), nullptr, &main);
    ASSERT_TRUE(cef.CreateUnder(CWnd::FromHandle(main.frame)));
    cef.ShowHtml("http://127.0.0.1/c.html");
    // A different call than the one before, yet both lead to one opening: the later title and
    // address win.
    cef.OpenMyself("http://127.0.0.1/d.html", "帮助");
    ASSERT_TRUE(pumpUntil([&] { return !cef.opened.empty(); }));
    EXPECT_EQ(cef.opened, (std::vector<std::string>{"帮助 http://127.0.0.1/d.html"}));
}

TEST_F(BrowserWindowsTest, TheQuoteBrowserDialogGoesBackOnEscapeAndKeepsOneLiveRoom)
{
    infopop::CDlgCEF cef(CWnd::FromHandle(main.frame), nullptr, &main);
    ASSERT_TRUE(cef.CreateUnder(CWnd::FromHandle(main.frame)));
    // UpdateWindow below paints at once without the queue, so the mark must change from true to
    // false across those two calls.
    EXPECT_TRUE(cef.firstPaintPending());
    ::ShowWindow(cef.m_hWnd, SW_SHOW);
    ::UpdateWindow(cef.m_hWnd);
    EXPECT_FALSE(cef.firstPaintPending());

    MSG escape = keyDown(cef.m_hWnd, VK_ESCAPE);
    if (!cef.PreTranslateMessage(&escape))
        ::DispatchMessage(&escape);
    EXPECT_TRUE(::IsWindow(cef.m_hWnd));
    // Fatal on failure, because back() on an empty list is undefined.
    ASSERT_FALSE(main.sent.empty());
    // Escape leaves the dialog open and becomes a request to the main window, message 1004 with
    // the toolbar id "back".
    EXPECT_EQ(main.sent.back().message, 1004);
    EXPECT_EQ(main.sent.back().post, 1);
    EXPECT_EQ(main.sent.back().params["toolbar_id"], "back");

    // GetUrl follows the latest address given, whether it came as the home address or as a page to
    // load.
    EXPECT_EQ(cef.GetUrl(), "");
    cef.SetHomeAddress("http://127.0.0.1:28180/web/kwohomePage3");
    EXPECT_EQ(cef.GetUrl(), "http://127.0.0.1:28180/web/kwohomePage3");
    cef.LoadPage("http://127.0.0.1:28180/f10/000001/");
    EXPECT_EQ(cef.GetUrl(), "http://127.0.0.1:28180/f10/000001/");

    EXPECT_FALSE(cef.OpenZhiBoDlg("股市直播", ""));
    // Drops the message from Escape, so that at(0) is the first one sent by opening the room.
    main.sent.clear();
    ASSERT_TRUE(cef.OpenZhiBoDlg("股市直播", "http://127.0.0.1:28180/web/course.html?courseId=1"));
    EXPECT_EQ(main.sent.at(0).params["toolbar_id"], "home");
    infopop::CDlgCefPop* room = cef.liveRoom();
    ASSERT_TRUE(room && ::IsWindowVisible(room->m_hWnd));
    // The room is still open, so the same object takes the new title and address.
    ASSERT_TRUE(cef.OpenZhiBoDlg("Orvane会员课", "http://127.0.0.1:28180/web/course.html?courseId=2"));
    EXPECT_EQ(cef.liveRoom(), room); // re-used
    EXPECT_EQ(room->GetTitle(), "Orvane会员课");
    EXPECT_EQ(room->GetUrl(), "http://127.0.0.1:28180/web/course.html?courseId=2");
    // Yes to the room's own question, so this close really ends the window.
    answer = IDYES;
    ::SendMessage(room->m_hWnd, WM_CLOSE, 0, 0); // the user closes it
    ASSERT_TRUE(cef.OpenZhiBoDlg("股市直播", "http://127.0.0.1:28180/web/course.html?courseId=3"));
    EXPECT_NE(cef.liveRoom(), nullptr);
    // Comparing with the old pointer would prove little, as a new object can get the same address;
    // an unset closing mark shows that the room is fresh.
    EXPECT_FALSE(cef.liveRoom()->userClosing()); // a new one
    EXPECT_TRUE(::IsWindow(cef.liveRoom()->m_hWnd));
}

} // namespace
