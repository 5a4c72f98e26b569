// Skinned windows under Xvfb driven by real input (XTest), as a user drives them: a skinned
// frame moved by its caption and sized at each edge, its system buttons hovered, pressed and
// released (and a press taken off the button), a caption double click; push buttons and a combo
// box chosen with the mouse and with keys, a check box and a radio button clicked, a slider moved
// by keys, a tree opened by one click, a scroll thumb dragged past its band, and a tool bar's hot
// button following the pointer.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ControlPainterHost.h"
#include "DisplayTestSupport.h"
#include "platform/commctrl.h"
#include "platform/winansi.h"
#include "skin/SkinBarPainters.h"
#include "skin/SkinControlPainters.h"
#include "skin/SkinEngine.h"
#include "skin/SkinFramePainters.h"
#include "skin/SkinScrollPainters.h"
#include "skin/VeneerApi.h"

extern "C" int Veneer_SubclassWindowEx(HWND window, int kind, const char* name);

using namespace quorvin_test;

namespace {

// The program's one Xvfb and display are SkinDisplayTest.cpp's environment.

// What the host heard from its controls.
struct Heard {
    std::vector<std::pair<int, int>> commands; // control id, notification code
    std::vector<int> scrolls;                  // WM_HSCROLL codes
    std::vector<std::pair<int, int>> vertical; // WM_VSCROLL code, position
};
Heard g_heard;

LRESULT CALLBACK inputHostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && lParam)
        g_heard.commands.push_back({LOWORD(wParam), HIWORD(wParam)});
    if (message == WM_HSCROLL)
        g_heard.scrolls.push_back(LOWORD(wParam));
    if (message == WM_VSCROLL)
        g_heard.vertical.push_back({LOWORD(wParam), short(HIWORD(wParam))});
    return DefWindowProcA(window, message, wParam, lParam);
}

void key(const char* name)
{
    xKey(name, true);
    xKey(name, false);
}

void pointAt(HWND window, POINT client)
{
    ClientToScreen(window, &client);
    xMove(client.x, client.y);
}

void clickAt(HWND window, POINT client)
{
    pointAt(window, client);
    xButton(1, true);
    xButton(1, false);
}

POINT centreOf(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    return POINT{client.right / 2, client.bottom / 2};
}

RECT placeOf(HWND window)
{
    RECT place;
    GetWindowRect(window, &place);
    return place;
}

// A point on the screen where the window answers the hit code, searched along the line from
// (x0, y0) to (x1, y1); false when there is none.
bool findHit(HWND window, LRESULT code, POINT from, POINT to, POINT& found)
{
    const int steps = 200;
    for (int i = 0; i <= steps; ++i) {
        POINT at{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps};
        if (SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y)) == code) {
            found = at;
            return true;
        }
    }
    return false;
}

// Presses at a screen point, then moves by (dx, dy) in four steps and releases, one step a
// tick of a thread timer: the press starts the window's own move or size loop, which runs (and
// dispatches the ticks) until the release. Then runs the messages until the window follows.
void dragBy(POINT at, int dx, int dy, const std::function<bool()>& followed)
{
    xMove(at.x, at.y);
    platform::pumpMessages(); // the pointer over the grip before the press
    xButton(1, true);
    int step = 0;
    bool released = false;
    const std::function<void()> tick = [&] {
        if (released)
            return;
        if (++step <= 4) {
            xMove(at.x + dx * step / 4, at.y + dy * step / 4);
        } else {
            xButton(1, false);
            released = true;
        }
    };
    withTimerSteps(tick, [&] { runUntil([&] { return released && followed(); }); });
    if (!released)
        xButton(1, false);
}

struct InputFixture : ::testing::Test {
    void SetUp() override
    {
        g_heard = Heard{};
        InitCommonControls();
        skintest::registerHostClass("SkinInputHost", inputHostProcedure, CS_DBLCLKS,
                                    HBRUSH(GetStockObject(WHITE_BRUSH)));
        ASSERT_EQ(Veneer_LoadSkinResourceFromFolder("skin\\ZelSkins"), 1);
        RegisterFramePainters();
        RegisterButtonPainters();
        RegisterCheckPainters();
        RegisterComboPainters();
        RegisterSliderPainters();
        RegisterTreePainters();
        RegisterScrollPainters();
        xMove(1200, 780); // the pointer away from every window
    }
    void TearDown() override
    {
        for (HWND window : windows)
            DestroyWindow(window);
        UnstallVeneer();
        platform::pumpMessages();
    }
    HWND host(const RECT& place, DWORD style, const char* title = "")
    {
        HWND window = CreateWindowExA(0, "SkinInputHost", title, style, place.left, place.top,
                                      place.right - place.left, place.bottom - place.top, nullptr, nullptr,
                                      nullptr, nullptr);
        windows.push_back(window);
        return window;
    }
    HWND control(HWND parent, const char* cls, const char* text, DWORD style, RECT place, int id)
    {
        return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, place.left, place.top,
                               place.right - place.left, place.bottom - place.top, parent,
                               HMENU(intptr_t(id)), nullptr, nullptr);
    }
    int commandsOf(int id, int code) const
    {
        int count = 0;
        for (const auto& heard : g_heard.commands)
            count += heard.first == id && heard.second == code;
        return count;
    }
    std::vector<HWND> windows;
};

TEST_F(InputFixture, ASkinnedFrameMovesByItsCaptionAndSizesAtEachEdge)
{
    HWND frame = host({300, 200, 700, 500}, WS_OVERLAPPEDWINDOW | WS_VISIBLE, "行情报价");
    ASSERT_EQ(Veneer_SubclassWindowEx(frame, kSkinFrame, "window"), 1);
    platform::pumpMessages();
    platform::flushDisplay();
    // The caption dragged 60 right and 40 down moves the frame as far.
    RECT before = placeOf(frame);
    POINT caption{};
    ASSERT_TRUE(findHit(frame, HTCAPTION, {before.left + 40, before.top + 12}, {before.right - 120, before.top + 12},
                        caption));
    dragBy(caption, 60, 40, [&] { return placeOf(frame).left == before.left + 60; });
    RECT moved = placeOf(frame);
    EXPECT_EQ(moved.left, before.left + 60);
    EXPECT_EQ(moved.top, before.top + 40);
    EXPECT_EQ(moved.right - moved.left, before.right - before.left) << "moved, not sized";

    // Each edge dragged 30 outwards takes only that edge with it.
    struct Edge {
        LRESULT code;
        int dx, dy;
        LONG RECT::*side;
        int by;
    };
    const Edge edges[] = {{HTLEFT, -30, 0, &RECT::left, -30}, {HTRIGHT, 30, 0, &RECT::right, 30},
                          {HTTOP, 0, -30, &RECT::top, -30},   {HTBOTTOM, 0, 30, &RECT::bottom, 30}};
    for (const Edge& edge : edges) {
        const RECT start = placeOf(frame);
        const int midX = (start.left + start.right) / 2, midY = (start.top + start.bottom) / 2;
        POINT from{}, to{};
        if (edge.code == HTLEFT)
            from = {start.left, midY}, to = {start.left + 10, midY};
        else if (edge.code == HTRIGHT)
            from = {start.right - 1, midY}, to = {start.right - 11, midY};
        else if (edge.code == HTTOP)
            from = {midX, start.top}, to = {midX, start.top + 10};
        else
            from = {midX, start.bottom - 1}, to = {midX, start.bottom - 11};
        POINT grip{};
        ASSERT_TRUE(findHit(frame, edge.code, from, to, grip)) << "edge " << edge.code;
        dragBy(grip, edge.dx, edge.dy, [&] { return placeOf(frame).*edge.side == start.*edge.side + edge.by; });
        const RECT sized = placeOf(frame);
        EXPECT_EQ(sized.*edge.side, start.*edge.side + edge.by) << "edge " << edge.code;
        for (LONG RECT::*other : {&RECT::left, &RECT::top, &RECT::right, &RECT::bottom})
            if (other != edge.side) {
                EXPECT_EQ(sized.*other, start.*other) << "edge " << edge.code << " kept the others";
            }
    }
}

TEST_F(InputFixture, SystemButtonsHoverPressAndReleaseAndACaptionDoubleClickMaximises)
{
    HWND frame = host({300, 200, 700, 500}, WS_OVERLAPPEDWINDOW | WS_VISIBLE, "系统按钮");
    ASSERT_EQ(Veneer_SubclassWindowEx(frame, kSkinFrame, "window"), 1);
    auto* painter = dynamic_cast<CSkinWndSB*>(CSkinBase::FromWindow(frame));
    ASSERT_NE(painter, nullptr);
    platform::pumpMessages();
    platform::flushDisplay();
    RECT place = placeOf(frame);
    auto onScreen = [&](const RECT& inWindow) {
        return POINT{place.left + (inWindow.left + inWindow.right) / 2, place.top + (inWindow.top + inWindow.bottom) / 2};
    };
    // Hovered: the close button is hot; pressed, it is down; taken off and released, nothing
    // happens and the frame stays.
    ASSERT_FALSE(IsRectEmpty(&painter->m_closeRect));
    const POINT close = onScreen(painter->m_closeRect);
    xMove(close.x, close.y);
    EXPECT_TRUE(runUntil([&] { return painter->m_hotPart == CSkinWndSB::kCloseHover; }));
    xButton(1, true);
    EXPECT_TRUE(runUntil([&] { return painter->m_hotPart == CSkinWndSB::kCloseDown; }));
    xMove(close.x - 150, close.y + 100);
    EXPECT_TRUE(runUntil([&] { return painter->m_hotPart != CSkinWndSB::kCloseDown; }));
    xButton(1, false);
    platform::pumpMessages();
    EXPECT_TRUE(IsWindow(frame)) << "a press taken off the button closes nothing";

    // The maximise button pressed and released on it maximises; the restore button (in its
    // place) restores.
    const POINT maximise = onScreen(painter->m_maxRect);
    xMove(maximise.x, maximise.y);
    EXPECT_TRUE(runUntil([&] { return painter->m_hotPart == CSkinWndSB::kMaxHover; }));
    xButton(1, true);
    xButton(1, false);
    EXPECT_TRUE(runUntil([&] { return IsZoomed(frame) != 0; }));
    place = placeOf(frame);
    // The X server has the window at its new place before the pointer goes there.
    EXPECT_TRUE(runUntil([&] {
        platform::flushDisplay();
        int x = 0, y = 0, width = 0, height = 0;
        return xWindowsNamed(reinterpret_cast<const char*>(u8"系统按钮"), x, y, width, height) == 1 &&
               width == place.right - place.left;
    }));
    const POINT restore = onScreen(painter->m_maxRect);
    xMove(restore.x, restore.y);
    EXPECT_TRUE(runUntil([&] { return painter->m_hotPart == CSkinWndSB::kMaxHover; }))
        << "hot part " << painter->m_hotPart;
    xButton(1, true);
    xButton(1, false);
    EXPECT_TRUE(runUntil([&] { return IsZoomed(frame) == 0; }));

    // A double click on the caption maximises, another restores.
    place = placeOf(frame);
    POINT caption{};
    ASSERT_TRUE(findHit(frame, HTCAPTION, {place.left + 40, place.top + 12}, {place.right - 120, place.top + 12},
                        caption));
    xMove(caption.x, caption.y);
    for (int click = 0; click < 2; ++click) {
        xButton(1, true);
        xButton(1, false);
    }
    EXPECT_TRUE(runUntil([&] { return IsZoomed(frame) != 0; })) << "a double click maximises";
}

TEST_F(InputFixture, ButtonsAndAComboAreChosenByMouseAndKeysChecksAndRadiosByClicks)
{
    HWND dialog = host({200, 150, 620, 450}, WS_POPUP | WS_VISIBLE);
    HWND ok = control(dialog, "Button", "确定", BS_PUSHBUTTON, {20, 20, 100, 46}, 101);
    HWND cancel = control(dialog, "Button", "取消", BS_PUSHBUTTON, {120, 20, 200, 46}, 102);
    HWND check = control(dialog, "Button", "记住密码", BS_AUTOCHECKBOX, {20, 70, 160, 92}, 103);
    HWND first = control(dialog, "Button", "行情主站", BS_AUTORADIOBUTTON | WS_GROUP, {20, 100, 160, 122}, 104);
    HWND second = control(dialog, "Button", "资讯主站", BS_AUTORADIOBUTTON, {20, 126, 160, 148}, 105);
    HWND combo = control(dialog, "ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL, {220, 20, 380, 200}, 106);
    for (const char* text : {"日线", "周线", "月线"})
        SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(text));
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    ASSERT_EQ(Veneer_Init(dialog, TRUE), 1);
    for (HWND window : {ok, cancel, check, first, second, combo})
        ASSERT_NE(CSkinBase::FromWindow(window), nullptr) << GetDlgCtrlID(window);
    platform::pumpMessages();
    platform::flushDisplay();

    // The mouse: a click on each push button.
    clickAt(ok, centreOf(ok));
    EXPECT_TRUE(runUntil([&] { return commandsOf(101, BN_CLICKED) == 1; }));
    clickAt(cancel, centreOf(cancel));
    EXPECT_TRUE(runUntil([&] { return commandsOf(102, BN_CLICKED) == 1; }));
    // The keys: the focused button by the space bar.
    SetForegroundWindow(dialog);
    SetFocus(ok);
    key("space");
    EXPECT_TRUE(runUntil([&] { return commandsOf(101, BN_CLICKED) == 2; }));

    // A check box and a radio button clicked.
    clickAt(check, {10, 11});
    EXPECT_TRUE(runUntil([&] { return SendMessageA(check, BM_GETCHECK, 0, 0) == BST_CHECKED; }));
    clickAt(second, {10, 11});
    EXPECT_TRUE(runUntil([&] { return SendMessageA(second, BM_GETCHECK, 0, 0) == BST_CHECKED; }));
    EXPECT_EQ(SendMessageA(first, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    clickAt(first, {10, 11});
    EXPECT_TRUE(runUntil([&] { return SendMessageA(first, BM_GETCHECK, 0, 0) == BST_CHECKED; }));
    EXPECT_EQ(SendMessageA(second, BM_GETCHECK, 0, 0), BST_UNCHECKED);

    // The combo: opened by a click, its third row clicked; then a key steps back.
    RECT box;
    GetClientRect(combo, &box);
    clickAt(combo, {box.right / 2, box.bottom / 2});
    ASSERT_TRUE(runUntil([&] { return SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; })) << "the list opens";
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetComboBoxInfo(combo, &info));
    const int rowHeight = int(SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0));
    clickAt(info.hwndList, {20, rowHeight * 2 + rowHeight / 2});
    EXPECT_TRUE(runUntil([&] { return SendMessageA(combo, CB_GETCURSEL, 0, 0) == 2; }));
    EXPECT_TRUE(runUntil([&] { return SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) == 0; }));
    SetFocus(combo);
    key("Up");
    EXPECT_TRUE(runUntil([&] { return SendMessageA(combo, CB_GETCURSEL, 0, 0) == 1; }));
    EXPECT_GE(commandsOf(106, CBN_SELCHANGE), 2);
}

TEST_F(InputFixture, ASliderMovesByKeysAndATreeOpensByOneClick)
{
    HWND dialog = host({200, 150, 620, 450}, WS_POPUP | WS_VISIBLE);
    HWND slider = control(dialog, TRACKBAR_CLASS, "", TBS_HORZ, {20, 20, 260, 50}, 201);
    SendMessageA(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
    SendMessageA(slider, TBM_SETPOS, TRUE, 3);
    HWND tree = control(dialog, WC_TREEVIEW, "", WS_BORDER | TVS_HASBUTTONS | TVS_LINESATROOT, {20, 70, 260, 270}, 202);
    TVINSERTSTRUCT insert{};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<char*>("沪深市场");
    HTREEITEM market = HTREEITEM(SendMessageA(tree, TVM_INSERTITEM, 0, LPARAM(&insert)));
    insert.hParent = market;
    insert.item.pszText = const_cast<char*>("上证A股");
    SendMessageA(tree, TVM_INSERTITEM, 0, LPARAM(&insert));
    ASSERT_EQ(Veneer_SubclassWindowEx(slider, kSkinSlider, "slider"), 1);
    ASSERT_EQ(Veneer_SubclassWindowEx(tree, kSkinTree, "treeitems"), 1); // its rows drawn by the painter
    platform::pumpMessages();
    platform::flushDisplay();

    // The slider: focused by a click on its channel's far end, then moved by the arrow keys,
    // Home and End.
    clickAt(dialog, {400, 280}); // the dialog takes the keyboard, as a user's click gives it
    runUntil([&] { return GetForegroundWindow() == dialog; });
    SetFocus(slider);
    ASSERT_TRUE(runUntil([&] { return GetFocus() == slider; }));
    key("Right");
    EXPECT_TRUE(runUntil([&] { return SendMessageA(slider, TBM_GETPOS, 0, 0) != 3; }));
    EXPECT_EQ(SendMessageA(slider, TBM_GETPOS, 0, 0), 4) << "one step a key";
    key("End");
    EXPECT_TRUE(runUntil([&] { return SendMessageA(slider, TBM_GETPOS, 0, 0) == 10; }));
    key("Left");
    EXPECT_TRUE(runUntil([&] { return SendMessageA(slider, TBM_GETPOS, 0, 0) == 9; }));
    key("Home");
    EXPECT_TRUE(runUntil([&] { return SendMessageA(slider, TBM_GETPOS, 0, 0) == 0; }));
    EXPECT_FALSE(g_heard.scrolls.empty()) << "the parent hears each step";

    // The tree: one click on the item's text opens it (the skin's one-click expand).
    RECT label{};
    *reinterpret_cast<HTREEITEM*>(&label) = market;
    ASSERT_TRUE(SendMessageA(tree, TVM_GETITEMRECT, TRUE, LPARAM(&label)));
    auto* treePainter = dynamic_cast<CSkinTreeCtrlSB*>(CSkinBase::FromWindow(tree));
    ASSERT_NE(treePainter, nullptr);
    pointAt(tree, {(label.left + label.right) / 2, (label.top + label.bottom) / 2});
    ASSERT_TRUE(runUntil([&] { return treePainter->m_hotTreeItem == market; })) << "the item under the pointer is hot";
    xButton(1, true);
    xButton(1, false);
    EXPECT_TRUE(runUntil([&] {
        return (SendMessageA(tree, TVM_GETITEMSTATE, WPARAM(market), TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
    })) << "one click opens the item";
}

TEST_F(InputFixture, AScrollThumbDraggedPastTheBandStaysWhereItWas)
{
    // A window with skinned bars, 300 x 200: the vertical bar the right 16 pixels, its thumb (a
    // page of 10 of 100 positions) at the top.
    HWND window = host({10, 10, 310, 210}, WS_POPUP | WS_VISIBLE | WS_VSCROLL, "bars");
    ASSERT_EQ(Veneer_SubclassWindowEx(window, kSkinScrollCtrl, ""), 1);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    info.nMin = 20;
    info.nMax = 119;
    info.nPage = 10;
    info.nPos = 20;
    SetScrollInfo(window, SB_VERT, &info, TRUE);
    platform::pumpMessages();
    platform::flushDisplay();
    // The user: presses on the thumb, drags it 74 pixels down, goes 97 pixels to the left of
    // the bar (past the 96-pixel band: the thumb stays), further down there, and releases.
    // (Every point is on the window: the pointer never leaves it while the button is down.)
    RECT place = placeOf(window);
    const int barX = place.right - 8, channelLeft = place.right - 16;
    // The press starts the painter's own drag loop; the moves come one a tick of a thread timer
    // that loop dispatches, each once the pointer stands where the one before put it (the
    // desktop folds pointer motions that queue up into the last).
    const POINT path[] = {{barX, int(place.top) + 20 + 74},
                          {channelLeft - 97, int(place.top) + 120},  // past the band
                          {channelLeft - 97, int(place.bottom) - 2}}; // further down, still past it
    xMove(barX, place.top + 20);
    ASSERT_TRUE(runUntil([&] {
        POINT at{};
        GetCursorPos(&at);
        return at.x == barX && at.y == place.top + 20;
    }));
    xButton(1, true);
    size_t next = 0;
    bool released = false;
    const std::function<void()> tick = [&] {
        if (released)
            return;
        POINT at{};
        GetCursorPos(&at);
        if (next > 0 && (at.x != path[next - 1].x || at.y != path[next - 1].y))
            return; // the last move not seen yet
        if (next < 3) {
            xMove(path[next].x, path[next].y);
            ++next;
        } else {
            xButton(1, false);
            released = true;
        }
    };
    withTimerSteps(tick, [&] {
        runUntil([&] {
            return released && !g_heard.vertical.empty() && g_heard.vertical.back().first == SB_ENDSCROLL;
        });
    });
    if (!released)
        xButton(1, false);
    ASSERT_TRUE(runUntil([&] {
        return !g_heard.vertical.empty() && g_heard.vertical.back().first == SB_ENDSCROLL;
    })) << "the drag ends";
    std::vector<int> tracks;
    for (const auto& [code, position] : g_heard.vertical)
        if (code == SB_THUMBTRACK)
            tracks.push_back(position);
    std::string heard;
    for (const auto& [code, position] : g_heard.vertical)
        heard += std::to_string(code) + ":" + std::to_string(position) + " ";
    ASSERT_EQ(tracks.size(), 1u) << "one track down, nothing while past the band: " << heard;
    EXPECT_GT(tracks[0], 20);
    EXPECT_LT(tracks[0], 110);
    ASSERT_GE(g_heard.vertical.size(), 2u);
    EXPECT_EQ(g_heard.vertical[g_heard.vertical.size() - 2], (std::pair<int, int>{SB_THUMBPOSITION, tracks[0]}))
        << "released past the band, the thumb stays where it was left";
}

// A stand-in tool bar of three 40-pixel buttons (the platform has no tool bar): it answers the
// painter's questions.
LRESULT CALLBACK standInToolBar(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    constexpr int kButtons = 3, kWidth = 40;
    switch (message) {
    case TB_BUTTONCOUNT:
        return kButtons;
    case TB_GETBUTTON: {
        if (wParam >= WPARAM(kButtons))
            return FALSE;
        TBBUTTON button{};
        button.iBitmap = I_IMAGENONE;
        button.idCommand = int(wParam) + 1;
        button.fsState = TBSTATE_ENABLED;
        button.iString = -1;
        *reinterpret_cast<TBBUTTON*>(lParam) = button;
        return TRUE;
    }
    case TB_GETITEMRECT: {
        if (wParam >= WPARAM(kButtons))
            return FALSE;
        RECT client;
        GetClientRect(window, &client);
        *reinterpret_cast<RECT*>(lParam) = RECT{int(wParam) * kWidth, 0, int(wParam + 1) * kWidth, client.bottom};
        return TRUE;
    }
    case TB_HITTEST: {
        const POINT at = *reinterpret_cast<const POINT*>(lParam);
        return at.x >= 0 && at.x < kButtons * kWidth && at.y >= 0 ? at.x / kWidth : -1;
    }
    case TB_GETBUTTONTEXTA: {
        static const char* texts[] = {"买入", "卖出", "撤单"};
        if (wParam < 1 || wParam > WPARAM(kButtons))
            return -1;
        if (lParam)
            std::strcpy(reinterpret_cast<char*>(lParam), texts[wParam - 1]);
        return LRESULT(std::strlen(texts[wParam - 1]));
    }
    case TB_GETSTRINGA:
        return -1;
    case TB_GETEXTENDEDSTYLE:
    case TB_GETIMAGELIST:
    case TB_GETDISABLEDIMAGELIST:
    case TB_GETHOTIMAGELIST:
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(InputFixture, AToolBarsHotButtonFollowsThePointerAndClearsOnceItLeaves)
{
    skintest::registerHostClass(TOOLBARCLASSNAME, standInToolBar);
    RegisterBarPainters();
    HWND frame = host({200, 150, 500, 300}, WS_POPUP | WS_VISIBLE);
    HWND bar = CreateWindowExA(0, TOOLBARCLASSNAME, "", WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT, 0, 0, 300, 36, frame,
                               nullptr, nullptr, nullptr);
    ASSERT_EQ(Veneer_SubclassWindowEx(bar, kSkinToolBar, "toolbar"), 1);
    auto* painter = dynamic_cast<CSkinToolBarCtrlSB*>(CSkinBase::FromWindow(bar));
    ASSERT_NE(painter, nullptr);
    platform::pumpMessages();
    platform::flushDisplay();
    // Over the first button, then the second: each hot in turn, painted so.
    for (int button = 0; button < 2; ++button) {
        pointAt(bar, {button * 40 + 20, 18});
        EXPECT_TRUE(runUntil([&] {
            UpdateWindow(bar);
            return painter->m_hotIndex == button;
        })) << "button " << button;
    }
    // Off the bar, onto the window below it: the painter's own watch clears the hot button.
    pointAt(frame, {150, 110});
    EXPECT_TRUE(runUntil([&] {
        UpdateWindow(bar);
        return painter->m_hotIndex == -1 && painter->m_mouseState == 0;
    })) << "the hot button clears";
}

} // namespace
