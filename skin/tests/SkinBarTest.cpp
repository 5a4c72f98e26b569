// Control bars, rebars and status bars with our skin's records. The platform has no bar controls,
// so the test gives small ones of those classes that paint themselves magenta and answer the
// status bar's part messages; the skin must cover them. Tested: the owner's drawing of its parts,
// parts that do not move right left out, one painter per bar, and the looks as golden pictures.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ControlPainterHost.h"
#include "GoldenImage.h"
#include "SkinHostClass.h"
#include "platform/commctrl.h"
#include "platform/headless.h"
#include "platform/winansi.h"
#include "platform/winicon.h"
#include "skin/SkinBarPainters.h"
#include "skin/SkinEngine.h"
#include "skin/VeneerApi.h"

// Skins bars whose state lives in this test: messages fill g_parts, the status bar procedure
// answers the part messages from there, and the parent's procedure collects the owner-draw
// requests in g_drawn. The fixture registers the window classes, loads the skin and registers the
// painters before it makes the host. The bars are children of that host and go down with it.
// g_drawn keeps growing with each paint, so a test that reads it clears it just before the picture
// is taken.
extern "C" int Veneer_SubclassWindowEx(HWND window, int kind, const char* name);

namespace {

// ---- a small status bar: parts by their right edges, a text (or owner data) and icon each ----
struct Part {
    // Client x of the part's right edge; a negative value means the part runs to the end of the
    // bar.
    int right = 0;
    std::string text;
    WORD type = 0;
    // Used in place of text when type carries SBT_OWNERDRAW; it comes back to the owner as
    // itemData.
    LPARAM data = 0;
    HICON icon = nullptr;
};
// An entry appears with the first message a window gets, through operator[], and is erased on
// WM_NCDESTROY, so a reused handle starts without parts.
std::map<HWND, std::vector<Part>> g_parts;

void paintMagenta(HWND window)
{
    skintest::paintClientIn(window, RGB(255, 0, 255));
}

LRESULT CALLBACK statusBarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::vector<Part>& parts = g_parts[window];
    // The low byte of wParam is the part and the high byte its drawing flags: 2 | SBT_OWNERDRAW
    // splits into index 2 and type SBT_OWNERDRAW. SB_SETPARTS is different, as its whole wParam is
    // the count.
    const size_t index = size_t(LOBYTE(wParam));
    switch (message) {
    case SB_SETPARTS:
        parts.resize(size_t(wParam));
        for (size_t i = 0; i < parts.size(); ++i)
            parts[i].right = reinterpret_cast<const int*>(lParam)[i];
        return TRUE;
    case SB_GETPARTS:
        return LRESULT(parts.size());
    case SB_GETRECT: {
        if (index >= parts.size())
            return FALSE;
        RECT client;
        GetClientRect(window, &client);
        // Parts are two pixels apart. With right edges 120, 200, 260, 230, 330, -1 part 2 spans
        // 202 to 260, part 3 spans 262 to 230 and so has its left beyond its right, and part 5
        // runs from 332 to the client's edge.
        const int left = index ? parts[index - 1].right + 2 : 0;
        const int right = parts[index].right < 0 ? int(client.right) : parts[index].right; // -1: to the end
        *reinterpret_cast<RECT*>(lParam) = RECT{left, 2, right, client.bottom};
        return TRUE;
    }
    case SB_SETTEXT:
        if (index >= parts.size())
            return FALSE;
        parts[index].type = WORD(wParam & 0xFF00);
        if (parts[index].type & SBT_OWNERDRAW)
            parts[index].data = lParam;
        else
            parts[index].text = reinterpret_cast<const char*>(lParam);
        return TRUE;
    case SB_GETTEXTLENGTH:
        // The length goes in the low word and the type in the high word, so a caller learns here
        // whether a part is owner-drawn before it asks for the text.
        return index < parts.size() ? MAKELONG(WORD(parts[index].text.size()), parts[index].type) : 0;
    case SB_GETTEXT:
        if (index >= parts.size())
            return 0;
        // For an owner-drawn part the result is the stored value itself and the buffer stays
        // untouched.
        if (parts[index].type & SBT_OWNERDRAW)
            return parts[index].data;
        // A null buffer just asks for the length. The copy includes the closing zero, so the
        // buffer needs one byte more than the reported length.
        if (lParam)
            memcpy(reinterpret_cast<char*>(lParam), parts[index].text.c_str(), parts[index].text.size() + 1);
        return MAKELONG(WORD(parts[index].text.size()), parts[index].type);
    case SB_SETICON:
        if (index < parts.size())
            parts[index].icon = HICON(lParam);
        return TRUE;
    case SB_GETICON:
        return index < parts.size() ? LRESULT(parts[index].icon) : 0;
    case WM_PAINT:
        paintMagenta(window);
        return 0;
    case WM_NCDESTROY:
        // The parts reference taken at the top dangles from here on, so nothing after this line
        // may use it.
        g_parts.erase(window);
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK magentaProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        paintMagenta(window);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Copies of the structures the owner received. Their hDC is good only while the message is
// handled; the other fields may be read later.
std::vector<DRAWITEMSTRUCT> g_drawn;
LRESULT CALLBACK ownerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DRAWITEM) {
        const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        g_drawn.push_back(*draw);
        HBRUSH red = CreateSolidBrush(RGB(200, 40, 40));
        // A red mark inset from the part's rectangle, visible in the golden picture: for a part
        // starting at 202 it covers x 204 to 232.
        RECT mark{draw->rcItem.left + 2, draw->rcItem.top + 4, draw->rcItem.left + 30, draw->rcItem.bottom - 4};
        FillRect(draw->hDC, &mark, red);
        DeleteObject(red);
        return TRUE;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

struct BarFixture : ::testing::Test {
    void SetUp() override
    {
        InitCommonControls();
        skintest::registerHostClass(STATUSCLASSNAME, statusBarProcedure);
        skintest::registerHostClass(REBARCLASSNAME, magentaProcedure);
        skintest::registerHostClass("AfxControlBar140", magentaProcedure);
        skintest::registerHostClass("BarOwnerHost", ownerProcedure, 0, HBRUSH(GetStockObject(WHITE_BRUSH)));
        ASSERT_EQ(Veneer_LoadSkinResourceFromFolder("skin\\ZelSkins"), 1);
        RegisterBarPainters();
        host = CreateWindowExA(0, "BarOwnerHost", "", WS_POPUP | WS_VISIBLE, 20, 20, 420, 300, nullptr, nullptr,
                               nullptr, nullptr);
        g_drawn.clear();
        icon = skintest::blueSquareIcon(0);
    }
    // The bars go first, since their parts hold the icon's handle; the icon is destroyed once no
    // window refers to it.
    void TearDown() override
    {
        DestroyWindow(host);
        UnstallVeneer();
        DestroyIcon(icon);
        platform::pumpMessages();
    }
    HWND bar(const char* cls, DWORD style, const RECT& place)
    {
        return CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE | style, place.left, place.top,
                               place.right - place.left, place.bottom - place.top, host, nullptr, nullptr, nullptr);
    }
    // Builds the six parts both tests rely on: text, icon with text, owner-drawn, one whose right
    // edge lies left of its neighbour's (230 after 260), an empty one, and one open to the end.
    // SB_SETPARTS has to come first, because a text for a part that does not exist yet is refused.
    HWND statusBar(DWORD style, int y)
    {
        HWND window = bar(STATUSCLASSNAME, style, {0, y, 400, y + 24});
        const int rights[] = {120, 200, 260, 230, 330, -1};
        SendMessageA(window, SB_SETPARTS, 6, LPARAM(rights));
        SendMessageA(window, SB_SETTEXT, 0, LPARAM("上证指数 3062.96"));
        SendMessageA(window, SB_SETICON, 1, LPARAM(icon));
        SendMessageA(window, SB_SETTEXT, 1, LPARAM("已连接"));
        SendMessageA(window, SB_SETTEXT, 2 | SBT_OWNERDRAW, 77);
        SendMessageA(window, SB_SETTEXT, 3, LPARAM("左移的栏不画"));
        SendMessageA(window, SB_SETTEXT, 5, LPARAM("10:30:50"));
        EXPECT_EQ(Veneer_SubclassWindowEx(window, kSkinStatusBar, "statusbar"), 1);
        return window;
    }
    // RDW_UPDATENOW paints before the call returns, frame included, so the picture shows the
    // present state without a message pump. The caller deletes the bitmap.
    static HBITMAP shot(HWND window)
    {
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
        return platform::renderWindow(window, true);
    }
    HWND host = nullptr;
    HICON icon = nullptr;
};

TEST_F(BarFixture, StatusBarPartsAndTheirOwnersDrawing)
{
    HWND window = statusBar(SBARS_SIZEGRIP, 0);
    EXPECT_NE(GetPropA(window, "VENEER_D"), nullptr) << "the control's own painting goes through the redirect";
    g_drawn.clear();
    HBITMAP picture = shot(window);
    DeleteObject(picture);
    // Stops the test when nothing was drawn, since the loop would then pass without checking a
    // thing and g_drawn[0] would not exist.
    ASSERT_FALSE(g_drawn.empty());
    for (const DRAWITEMSTRUCT& draw : g_drawn)
        EXPECT_EQ(draw.itemID, 2u) << "only the owner-drawn part, never the empty or the left-moved one";
    EXPECT_EQ(g_drawn[0].CtlType, 26u);
    EXPECT_EQ(g_drawn[0].itemID, 2u);
    EXPECT_EQ(g_drawn[0].itemData, 77u);
    EXPECT_EQ(g_drawn[0].hwndItem, window);
    // The right edge of part 1 at 200 plus the gap of two pixels from SB_GETRECT.
    EXPECT_EQ(g_drawn[0].rcItem.left, 202);
    // One painter per bar: a second request, even for another record, changes nothing.
    CSkinBase* first = CSkinBase::FromWindow(window);
    EXPECT_EQ(Veneer_SubclassWindowEx(window, kSkinStatusBar, "statusbar"), 0);
    EXPECT_EQ(CSkinBase::FromWindow(window), first);
    DestroyWindow(window);
}

TEST_F(BarFixture, BarsAsGolden)
{
    // Status bars with and without size grip; a docked and a floating control bar; a rebar
    // lying and standing, each with its gripper.
    HWND windows[] = {statusBar(SBARS_SIZEGRIP, 0), statusBar(0, 0),
                      bar("AfxControlBar140", 0, {0, 0, 300, 30}), bar("AfxControlBar140", 0, {0, 0, 40, 100}),
                      bar(REBARCLASSNAME, 0, {0, 0, 300, 28}), bar(REBARCLASSNAME, 0, {0, 0, 30, 100})};
    // The control bars are skinned without a record name, while the rebars name theirs.
    EXPECT_EQ(Veneer_SubclassWindowEx(windows[2], kSkinControlBar, nullptr), 1);
    EXPECT_EQ(Veneer_SubclassWindowEx(windows[3], kSkinControlBar, nullptr), 1);
    EXPECT_EQ(Veneer_SubclassWindowEx(windows[4], kSkinReBar, "rebar"), 1);
    EXPECT_EQ(Veneer_SubclassWindowEx(windows[5], kSkinReBar, "rebar"), 1);
    // Places in the picture, in the order of windows. The bars overlap on the host, which does no
    // harm as each is rendered alone. The standing ones fit beside each other: 310 + 40 ends
    // before 360, and 60 + 100 stays within 170.
    const POINT at[] = {{0, 0}, {0, 28}, {0, 60}, {310, 60}, {0, 100}, {360, 60}};
    HBITMAP picture = quorvin_test::paintCase(400, 170, [&](HDC dc) {
        RECT all{0, 0, 400, 170};
        FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
        for (int i = 0; i < 6; ++i) {
            RECT box;
            GetWindowRect(windows[i], &box);
            HBITMAP one = shot(windows[i]);
            HDC source = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(source, one);
            BitBlt(dc, at[i].x, at[i].y, box.right - box.left, box.bottom - box.top, source, 0, 0, SRCCOPY);
            SelectObject(source, old);
            DeleteDC(source);
            DeleteObject(one);
        }
    });
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "painter_bars"));
    DeleteObject(picture);
}

} // namespace
