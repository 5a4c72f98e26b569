// The frame painter with our skin's "window" record: metrics and hit codes of each caption
// kind, the system buttons and the caption driven by injected input (moving, sizing,
// maximising), and frames in their looks as golden pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "SkinHostClass.h"
#include "GoldenImage.h"
#include "platform/commctrl.h"
#include "platform/headless.h"
#include "platform/winansi.h"
#include "skin/SkinEngine.h"
#include "skin/SkinFramePainters.h"
#include "skin/SkinScrollPainters.h"
#include "skin/VeneerApi.h"

// Declared by hand with C linkage. The fixture passes kSkinFrame with the record name "window" and
// expects 1 as the sign of success.
extern "C" int Veneer_SubclassWindowEx(HWND window, int kind, const char* name);

namespace {

// The system commands the host windows received, in order of arrival. It outlives the fixture, so
// SetUp empties it before a test runs.
std::vector<WPARAM> g_commands;

LRESULT CALLBACK frameHostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Windows uses the low four bits of this wParam for itself, so a command can be compared only
    // after the mask 0xFFF0.
    if (message == WM_SYSCOMMAND)
        g_commands.push_back(wParam & 0xFFF0);
    // 0xF060 is SC_CLOSE. Passing it on would let DefWindowProcA destroy the window, and the
    // button test still reads the painter after its click on the close box.
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == 0xF060)
        return 0; // a close is only noted
    return DefWindowProcA(window, message, wParam, lParam);
}

// The hit code of a caption's help button, HTHELP in the Windows headers.
constexpr LRESULT kHelpCode = 21;

struct FrameFixture : ::testing::Test {
    void SetUp() override
    {
        InitCommonControls();
        skintest::registerHostClass("FrameHost", frameHostProcedure, CS_DBLCLKS);
        g_commands.clear();
        ASSERT_EQ(Veneer_LoadSkinResourceFromFolder("skin\\ZelSkins"), 1);
        RegisterFramePainters();
        RegisterScrollPainters();
    }
    void TearDown() override
    {
        // A test may destroy its windows early and leave the handles in the list, as closeWindows
        // passes over handles that are no longer windows.
        skintest::closeWindows(windows);
    }
    // Creates a host window, skins it while it is still hidden, then shows it and runs the queue,
    // so its first painting already uses the skin. The tests below count on the fixed corner (100,
    // 100) when they write screen positions as 100 + n.
    HWND frame(DWORD style, DWORD exStyle = 0, const char* title = "行情报价", int width = 320, int height = 200)
    {
        HWND window = CreateWindowExA(exStyle, "FrameHost", title, style, 100, 100, width, height, nullptr,
                                      nullptr, nullptr, nullptr);
        windows.push_back(window);
        EXPECT_EQ(Veneer_SubclassWindowEx(window, kSkinFrame, "window"), 1);
        ShowWindow(window, SW_SHOW);
        platform::pumpMessages();
        return window;
    }
    // Null when the window's skin object is of another class, or when there is none.
    static CSkinWndSB* painter(HWND window) { return dynamic_cast<CSkinWndSB*>(CSkinBase::FromWindow(window)); }
    // Takes a point relative to the window's outer corner and makes it a screen point, which is
    // what WM_NCHITTEST carries. For a window at (100, 100), the point (300, 10) is sent as (400,
    // 110).
    static LRESULT hit(HWND window, int x, int y)
    {
        RECT outer;
        GetWindowRect(window, &outer);
        return SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(outer.left + x, outer.top + y));
    }
    std::vector<HWND> windows;
};

TEST_F(FrameFixture, EachCaptionKindHasItsMetricsAndHitCodes)
{
    // Our window record: borders of 4, a caption of 24, buttons 24 x 20 from the top right
    // (close 4 from the edge, maximise and minimise touching their right neighbours).
    struct Probe {
        // Relative to the window's outer corner, as hit() takes them.
        int x, y;
        LRESULT code;
    };
    struct Case {
        const char* what;
        DWORD style, exStyle;
        int kind;
        RECT client; // relative to the window
        std::vector<Probe> probes;
    };
    // The windows are 320 x 200. The client area runs from 4 to 316 across and from 28 (4 + 24) to
    // 196 down. The close box covers x from 292 to 316, maximise 268 to 292 and minimise 244 to
    // 268, so 300, 270 and 250 each fall into a box and 240 is caption again. A tool window has no
    // maximise box, so its 270 is caption; with the help style the same place holds the help
    // button.
    const Case cases[] = {
        {"captioned", WS_OVERLAPPEDWINDOW, 0, 1, {4, 28, 316, 196},
         {{2, 2, HTTOPLEFT}, {318, 2, HTTOPRIGHT}, {2, 198, HTBOTTOMLEFT}, {318, 198, HTBOTTOMRIGHT},
          {160, 1, HTTOP}, {1, 100, HTLEFT}, {318, 100, HTRIGHT}, {160, 198, HTBOTTOM},
          {100, 14, HTCAPTION}, {300, 10, HTCLOSE}, {270, 10, HTMAXBUTTON}, {250, 10, HTMINBUTTON}, {240, 10, HTCAPTION},
          {160, 100, HTCLIENT}}},
        {"tool window", WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, WS_EX_TOOLWINDOW, 2, {4, 28, 316, 196},
         {{300, 10, HTCLOSE}, {270, 10, HTCAPTION}, {160, 198, HTBOTTOM}}},
        {"help button of a dialog", WS_CAPTION | WS_SYSMENU, 0x400 /* WS_EX_CONTEXTHELP */, 1, {4, 28, 316, 196},
         {{300, 10, HTCLOSE}, {270, 10, kHelpCode}, {100, 10, HTCAPTION}}},
        {"border without caption", WS_POPUP | WS_THICKFRAME, 0, 3, {4, 4, 316, 196},
         {{1, 100, HTLEFT}, {160, 1, HTTOP}, {160, 100, HTCLIENT}}},
        {"no frame", WS_POPUP, 0, 0, {0, 0, 320, 200}, {{1, 1, HTCLIENT}}},
    };
    for (const Case& c : cases) {
        HWND window = frame(c.style, c.exStyle);
        CSkinWndSB* p = painter(window);
        ASSERT_NE(p, nullptr) << c.what;
        EXPECT_EQ(p->m_frameKind, c.kind) << c.what;
        RECT client;
        GetClientRect(window, &client);
        // GetClientRect starts at (0, 0), so the client's screen origin less the window's (100,
        // 100) gives its place within the window: (104, 128) becomes (4, 28) for a captioned one.
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        OffsetRect(&client, origin.x - 100, origin.y - 100);
        EXPECT_TRUE(EqualRect(&client, &c.client)) << c.what << ": " << client.left << "," << client.top << ","
                                                   << client.right << "," << client.bottom;
        for (const Probe& probe : c.probes)
            EXPECT_EQ(hit(window, probe.x, probe.y), probe.code) << c.what << " at " << probe.x << "," << probe.y;
        DestroyWindow(window);
    }
}

TEST_F(FrameFixture, SystemButtonsHoverPressAndSendTheButtonReleasedOn)
{
    HWND window = frame(WS_OVERLAPPEDWINDOW);
    CSkinWndSB* p = painter(window);
    // Injected positions are screen positions; this one is the point (270, 10) of the window,
    // inside the maximise box.
    platform::injectMouseMove(100 + 270, 100 + 10);
    platform::pumpMessages();
    EXPECT_EQ(p->m_hotPart, CSkinWndSB::kMaxHover);
    platform::injectMouseButton(platform::MouseButton::Left, true, 100 + 270, 100 + 10);
    platform::pumpMessages();
    EXPECT_EQ(p->m_hotPart, CSkinWndSB::kMaxDown);
    // Released over the close button: the close command, not maximise.
    platform::injectMouseMove(100 + 300, 100 + 10);
    platform::injectMouseButton(platform::MouseButton::Left, false, 100 + 300, 100 + 10);
    platform::pumpMessages();
    // The whole list is compared, so a maximise command sent beside the close would fail the test
    // as well.
    EXPECT_EQ(g_commands, (std::vector<WPARAM>{0xF060}));
    // The host swallowed the close, so the window and its painter are still there to be read.
    EXPECT_EQ(p->m_hotPart, CSkinWndSB::kHotNone);
}

// The record's size limits reach the tracking sizes: the minimum only as a pair of non-zero
// values (our window record's is 320 x 200), never below the caption; the maximum likewise.
TEST_F(FrameFixture, TheRecordsSizeLimitsApplyOnlyAsNonZeroPairs)
{
    HWND window = frame(WS_OVERLAPPEDWINDOW, 0, "行情报价", 400, 300);
    CSkinWndSB* p = painter(window);
    ASSERT_NE(p, nullptr);
    // Asks with a zeroed structure, so a limit that nobody fills in reads as 0 and not as a
    // leftover of the call before.
    auto limits = [&] {
        MINMAXINFO info{};
        SendMessageA(window, WM_GETMINMAXINFO, 0, LPARAM(&info));
        return info;
    };
    MINMAXINFO info = limits();
    EXPECT_EQ(info.ptMinTrackSize.x, 320);
    EXPECT_EQ(info.ptMinTrackSize.y, 200);
    EXPECT_EQ(info.ptMaxTrackSize.x, GetSystemMetrics(SM_CXSCREEN)) << "the record has no maximum";
    EXPECT_EQ(info.ptMaxTrackSize.y, GetSystemMetrics(SM_CYSCREEN));

    // The painter's record is changed in place and the next WM_GETMINMAXINFO already follows it.
    // The minimum (0, 300) has a zero half, so its 300 is dropped too; the maximum (500, 400) is a
    // full pair and holds.
    p->m_record.sizeMin[0] = 0;
    p->m_record.sizeMin[1] = 300;
    p->m_record.sizeMax[0] = 500;
    p->m_record.sizeMax[1] = 400;
    info = limits();
    EXPECT_EQ(info.ptMinTrackSize.x, GetSystemMetrics(SM_CXMIN)) << "(0, 300) gives no minimum";
    // Without a minimum from the record, the height falls back to the larger of the system's
    // minimum and the caption height.
    EXPECT_EQ(info.ptMinTrackSize.y, std::max(GetSystemMetrics(SM_CYMIN), p->captionHeight()));
    EXPECT_EQ(info.ptMaxTrackSize.x, 500);
    EXPECT_EQ(info.ptMaxTrackSize.y, 400);
}

TEST_F(FrameFixture, AnInactiveWindowKeepsItsCloseBox)
{
    // A dialog's caption (close and minimise boxes) while another window is active, as after a
    // drop-down list took the activation: the close box is drawn as when it is active.
    HWND window = frame(WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
    // Relative to the window's corner, and so usable as it stands for positions in the rendered
    // picture.
    const RECT close = painter(window)->m_closeRect;
    ASSERT_FALSE(IsRectEmpty(&close));
    // Counts the pixels of the close box that stand out from the caption. Each is compared with
    // the pixel two to the left of the box in the same row, so a caption shaded from top to bottom
    // does not count by itself. The three channel differences are added: (200, 220, 250) beside
    // (150, 180, 200) gives 50 + 40 + 50 = 140, which is over 120 and counts as one.
    auto marksIn = [&](HBITMAP shot) { // pixels of the box far from the caption beside it
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, shot);
        int marks = 0;
        for (int y = close.top; y < close.bottom; ++y) {
            const COLORREF beside = GetPixel(dc, close.left - 2, y);
            for (int x = close.left; x < close.right; ++x) {
                const COLORREF p = GetPixel(dc, x, y);
                marks += std::abs(int(GetRValue(p)) - int(GetRValue(beside))) + std::abs(int(GetGValue(p)) - int(GetGValue(beside))) +
                             std::abs(int(GetBValue(p)) - int(GetBValue(beside))) > 120;
            }
        }
        // The bitmap has to leave the DC before the DC goes, or the caller could not delete it.
        SelectObject(dc, old);
        DeleteDC(dc);
        return marks;
    };
    SetActiveWindow(window);
    // RDW_FRAME brings the non-client area into the repaint, and the pump delivers it before the
    // picture is taken.
    RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
    platform::pumpMessages();
    HBITMAP active = platform::renderWindow(window, true);
    HWND other = CreateWindowExA(0, "FrameHost", "other", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
    windows.push_back(other);
    // The activation must move before the second repaint, so that the caption is drawn in its
    // inactive look.
    SetActiveWindow(other);
    RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
    platform::pumpMessages();
    HBITMAP inactive = platform::renderWindow(window, true);
    const int activeMarks = marksIn(active), inactiveMarks = marksIn(inactive);
    // Makes the next check meaningful: with no marks while active, a single stray pixel would
    // satisfy it.
    EXPECT_GT(activeMarks, 10);
    // Half is enough because the two looks may differ in colour: 100 marks while active ask for at
    // least 51 here.
    EXPECT_GT(inactiveMarks, activeMarks / 2) << "no close box while inactive";
    DeleteObject(active);
    DeleteObject(inactive);
}

TEST_F(FrameFixture, TheCaptionMovesTheEdgesSizeAndADoubleClickMaximises)
{
    // (Injected input is aimed when injected, before a loop takes the capture: the drags here
    // stay over the window.)
    HWND window = frame(WS_OVERLAPPEDWINDOW, 0, "行情报价", 400, 300);
    // Pressed at (100, 14) in the caption and dragged by (30, 40): the corner goes from (100, 100)
    // to (130, 140) and the size stays 400 x 300, which gives 530 and 440 on the far sides.
    platform::injectMouseButton(platform::MouseButton::Left, true, 100 + 100, 100 + 14);
    platform::injectMouseMove(100 + 130, 100 + 54);
    platform::injectMouseButton(platform::MouseButton::Left, false, 100 + 130, 100 + 54);
    // Press, move and release are all injected before the queue runs, so a loop that the press
    // starts finds its release waiting and can end.
    platform::pumpMessages();
    RECT r;
    GetWindowRect(window, &r);
    RECT moved{130, 140, 530, 440};
    EXPECT_TRUE(EqualRect(&r, &moved)) << r.left << "," << r.top;

    // Each edge and corner sizes from its side; the skin's minimum size (320 x 200) holds.
    struct Drag {
        int x, y, dx, dy;
        RECT expected;
    };
    // The order matters, as each drag starts from the rectangle the one before it left. The first
    // takes the left edge from 130 to 150. The last pulls the bottom right corner of a 350 x 278
    // window by -100 both ways; that would leave 250 x 178, so the minimum of 320 x 200 stops it
    // at (470, 350).
    const Drag drags[] = {
        {130 + 1, 140 + 150, 20, 0, {150, 140, 530, 440}},
        {150 + 378, 140 + 150, -30, 0, {150, 140, 500, 440}},
        {150 + 100, 140 + 1, 0, 10, {150, 150, 500, 440}},
        {150 + 100, 150 + 288, 0, -12, {150, 150, 500, 428}},
        // (The corner's outermost pixels are cut away with the frame image's round corner.)
        {150 + 346, 150 + 274, -100, -100, {150, 150, 150 + 320, 150 + 200}},
    };
    for (const Drag& d : drags) {
        platform::injectMouseButton(platform::MouseButton::Left, true, d.x, d.y);
        platform::injectMouseMove(d.x + d.dx, d.y + d.dy);
        platform::injectMouseButton(platform::MouseButton::Left, false, d.x + d.dx, d.y + d.dy);
        platform::pumpMessages();
        GetWindowRect(window, &r);
        EXPECT_TRUE(EqualRect(&r, &d.expected))
            << d.x << "," << d.y << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }

    GetWindowRect(window, &r);
    const RECT before = r;
    // Two clicks on the same caption point with no pumping between them arrive as a double click.
    platform::injectMouseClick(platform::MouseButton::Left, r.left + 100, r.top + 14);
    platform::injectMouseClick(platform::MouseButton::Left, r.left + 100, r.top + 14);
    platform::pumpMessages();
    EXPECT_TRUE(IsZoomed(window));
    // The maximised window has another corner, so the rectangle is read again to aim the next
    // double click at the caption's new place.
    GetWindowRect(window, &r);
    platform::injectMouseClick(platform::MouseButton::Left, r.left + 100, r.top + 14);
    platform::injectMouseClick(platform::MouseButton::Left, r.left + 100, r.top + 14);
    platform::pumpMessages();
    EXPECT_FALSE(IsZoomed(window));
    GetWindowRect(window, &r);
    // Restoring brings back the exact rectangle from before, position as well as size.
    EXPECT_TRUE(EqualRect(&r, &before));
}

TEST_F(FrameFixture, FramesInTheirLooksAsGolden)
{
    struct Look {
        DWORD style, exStyle;
        bool active, maximised;
        const char* title;
    };
    const Look looks[] = {
        {WS_OVERLAPPEDWINDOW, 0, true, false, "行情报价 - 沪深京A股"},
        {WS_OVERLAPPEDWINDOW, 0, false, false, "行情报价 - 沪深京A股"},
        {WS_CAPTION | WS_SYSMENU, 0x400, true, false, "帮助"},
        {WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, WS_EX_TOOLWINDOW, true, false, "工具"},
        {WS_POPUP | WS_THICKFRAME, 0, true, false, ""},
        {WS_OVERLAPPEDWINDOW | WS_VSCROLL, 0, true, false, "一个很长很长很长很长很长很长的标题会被截短"},
    };
    const int width = 240, height = 120;
    // A grid of three columns and two rows; the 4 added to each cell leaves a gap between
    // neighbouring frames.
    HBITMAP picture = quorvin_test::paintCase(3 * (width + 4), 2 * (height + 4), [&](HDC dc) {
        int index = 0;
        for (const Look& look : looks) {
            HWND window = frame(look.style, look.exStyle, look.title, width, height);
            // A second window has to take the activation away, because frame() has just shown this
            // one.
            if (!look.active) {
                HWND other = CreateWindowExA(0, "FrameHost", "other", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10,
                                             nullptr, nullptr, nullptr, nullptr);
                windows.push_back(other);
                SetActiveWindow(other);
            } else {
                SetActiveWindow(window);
            }
            RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE);
            platform::pumpMessages();
            HBITMAP shot = platform::renderWindow(window, true);
            HDC source = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(source, shot);
            // Row by row, three to a row: the fifth look has index 4, so column 1 and row 1, and
            // lands at (244, 124).
            BitBlt(dc, (index % 3) * (width + 4), (index / 3) * (height + 4), width, height, source, 0, 0, SRCCOPY);
            SelectObject(source, old);
            DeleteDC(source);
            DeleteObject(shot);
            DestroyWindow(window);
            ++index;
        }
    });
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "painter_frames"));
    DeleteObject(picture);
}

} // namespace
