// The painters' hot paths with our skin, each timed against a plain BitBlt of the same area from
// a kept picture in the same loop; "ratio" is the painter's time over the copy's.
//  - a 1280 x 800 skinned frame repainted whole (border, caption band, buttons, client nine-grid);
//  - the close button's hover drawn and taken back (two caption-band paints per round);
//  - the frame moved by a pixel: the frame picture is kept ("rebuilds" counts the pictures made
//    again, target 0), against copying the whole window once;
//  - a 30-item pop-up menu opened, converted, painted once and closed, against copying its area
//    ("overPlain" is the same round without the skin);
//  - an aero frame moved by a pixel: the four edge windows follow with slices of the kept shadow
//    model ("modelBuilds" counts the models rendered again, target 0), against copying the frame;
//  - a dialog row of push buttons and check boxes hovered in turn (each hover and leave repaints
//    one control), against copying the row;
//  - a tool bar's hot button moved to the next one (a move and the repaint it asks for), against
//    the same round on the same stand-in tool bar unskinned (the platform has no tool bar: the
//    stand-in answers the painter's questions and draws its buttons as plain boxes with texts);
//  - a 40 x 10 report view repainted whole with owner-drawn rows under a skinned frame, against
//    the same list view drawing its own rows unskinned ("ratio" target 1.5 at most);
//  - a tree of 500 items repainted whole with its rows drawn by the tree painter, against the
//    same tree drawing its own rows unskinned.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>

#include "platform/commctrl.h"
#include "platform/headless.h"
#include "platform/menuwindow.h"
#include "platform/winansi.h"
#include "skin/SkinBarPainters.h"
#include "skin/SkinControlPainters.h"
#include "skin/SkinEngine.h"
#include "skin/SkinFramePainters.h"
#include "skin/SkinMenuPainters.h"
#include "skin/VeneerApi.h"
#include "TestPaths.h"

extern "C" int Veneer_SubclassWindowEx(HWND window, int kind, const char* name);
extern "C" int Veneer_EnableAero(HWND window, BOOL enable);

namespace {

using Clock = std::chrono::steady_clock;

LRESULT CALLBACK hostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ENTERIDLE && wParam == MSGF_MENU) {
        UpdateWindow(HWND(lParam));
        EndMenu();
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void registerHost()
{
    static bool done = false;
    if (done)
        return;
    WNDCLASS description{};
    description.lpfnWndProc = hostProcedure;
    description.lpszClassName = "PainterBenchHost";
    RegisterClassA(&description);
    done = true;
}

void loadSkin()
{
    registerHost();
    Veneer_LoadSkinResourceFromFolder(testpaths::sourceFolder("/skin/ZelSkins").c_str());
    RegisterFramePainters();
    RegisterMenuPainters();
}

HWND makeFrame(int width, int height)
{
    HWND window = CreateWindowExA(0, "PainterBenchHost", "行情报价 - 沪深京A股", WS_OVERLAPPEDWINDOW, 0, 0,
                                  width, height, nullptr, nullptr, nullptr, nullptr);
    Veneer_SubclassWindowEx(window, kSkinFrame, "window");
    ShowWindow(window, SW_SHOW);
    platform::pumpMessages();
    return window;
}

// A kept picture of the given size and its copy onto a window.
class PlainCopy {
public:
    PlainCopy(HWND window, int width, int height) : m_window(window), m_width(width), m_height(height)
    {
        m_picture = CreateSkinDib32(width, height);
    }
    ~PlainCopy() { DeleteObject(m_picture); }
    void copy(int x = 0, int y = 0)
    {
        HDC target = Real_GetWindowDC(m_window);
        HDC source = CreateCompatibleDC(target);
        HGDIOBJ old = SelectObject(source, m_picture);
        BitBlt(target, x, y, m_width, m_height, source, 0, 0, SRCCOPY);
        SelectObject(source, old);
        DeleteDC(source);
        Real_ReleaseDC(m_window, target);
    }

private:
    HWND m_window;
    int m_width, m_height;
    HBITMAP m_picture;
};

double ratio(Clock::duration a, Clock::duration b)
{
    return b.count() ? double(a.count()) / double(b.count()) : 0.0;
}

void BM_FrameRepaint1280x800(benchmark::State& state)
{
    loadSkin();
    HWND frame = makeFrame(1280, 800);
    PlainCopy plain(frame, 1280, 800);
    Clock::duration painted{}, copied{};
    for (auto _ : state) {
        const auto start = Clock::now();
        RedrawWindow(frame, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        const auto middle = Clock::now();
        plain.copy();
        copied += Clock::now() - middle;
        painted += middle - start;
    }
    state.counters["ratio"] = ratio(painted, copied);
    DestroyWindow(frame);
    UnstallVeneer();
}
BENCHMARK(BM_FrameRepaint1280x800)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_CloseButtonHover(benchmark::State& state)
{
    loadSkin();
    HWND frame = makeFrame(1280, 800);
    RECT outer;
    GetWindowRect(frame, &outer);
    // The close button: the right-most caption point with its hit code.
    POINT close{-1, -1};
    for (int x = outer.right - 1; x > outer.right - 80 && close.x < 0; --x)
        for (int y = outer.top + 2; y < outer.top + 30 && close.x < 0; ++y)
            if (SendMessageA(frame, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE)
                close = {x - 4, y + 2};
    const POINT away{outer.left + 200, outer.top + 12};
    PlainCopy plain(frame, 1280, 28);
    Clock::duration painted{}, copied{};
    for (auto _ : state) {
        const auto start = Clock::now();
        SendMessageA(frame, WM_NCMOUSEMOVE, HTCLOSE, MAKELPARAM(close.x, close.y));
        SendMessageA(frame, WM_NCMOUSEMOVE, HTCAPTION, MAKELPARAM(away.x, away.y));
        const auto middle = Clock::now();
        plain.copy();
        plain.copy();
        copied += Clock::now() - middle;
        painted += middle - start;
    }
    state.counters["ratio"] = ratio(painted, copied);
    state.counters["found"] = close.x >= 0 ? 1 : 0;
    DestroyWindow(frame);
    UnstallVeneer();
}
BENCHMARK(BM_CloseButtonHover)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_FrameMoveKeepsItsPicture(benchmark::State& state)
{
    loadSkin();
    HWND frame = makeFrame(1000, 800);
    auto* painter = dynamic_cast<CSkinWndSB*>(CSkinBase::FromWindow(frame));
    RedrawWindow(frame, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    PlainCopy plain(frame, 1000, 800);
    int rebuilds = 0, step = 0;
    HBITMAP picture = painter ? painter->m_frameBitmap.GetHandle() : nullptr;
    Clock::duration moved{}, copied{};
    for (auto _ : state) {
        const auto start = Clock::now();
        SetWindowPos(frame, nullptr, 10 + (step++ & 1), 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        RedrawWindow(frame, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        const auto middle = Clock::now();
        plain.copy();
        copied += Clock::now() - middle;
        moved += middle - start;
        HBITMAP now = painter ? painter->m_frameBitmap.GetHandle() : nullptr;
        if (now != picture)
            ++rebuilds;
        picture = now;
    }
    state.counters["ratio"] = ratio(moved, copied);
    state.counters["rebuilds"] = rebuilds;
    DestroyWindow(frame);
    UnstallVeneer();
}
BENCHMARK(BM_FrameMoveKeepsItsPicture)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_PopupMenu30Items(benchmark::State& state)
{
    loadSkin();
    auto previous = platform::setPopupMenuTracker(platform::runDrawnPopupMenu);
    HWND owner = CreateWindowExA(0, "PainterBenchHost", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    HMENU menu = CreatePopupMenu();
    for (int i = 0; i < 30; ++i) {
        const std::string text = (i % 7 == 6) ? "" : "菜单项 " + std::to_string(i) + "\tCtrl+" + std::to_string(i % 10);
        if (text.empty())
            AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        else
            AppendMenuA(menu, MF_STRING | (i % 5 == 0 ? MF_CHECKED : 0), 100 + i, text.c_str());
    }
    PlainCopy plain(owner, 160, 30 * 22);
    auto round = [&] { TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RETURNCMD, 20, 20, 0, owner, nullptr); };
    Clock::duration skinned{}, unskinned{}, copied{};
    for (auto _ : state) {
        Veneer_Menu_EnableSkin(1);
        auto start = Clock::now();
        round();
        skinned += Clock::now() - start;
        Veneer_Menu_EnableSkin(0);
        start = Clock::now();
        round();
        unskinned += Clock::now() - start;
        start = Clock::now();
        plain.copy();
        copied += Clock::now() - start;
    }
    state.counters["ratio"] = ratio(skinned, copied);
    state.counters["overPlain"] = ratio(skinned, unskinned);
    DestroyMenu(menu);
    DestroyWindow(owner);
    platform::setPopupMenuTracker(previous);
    UnstallVeneer();
}
BENCHMARK(BM_PopupMenu30Items)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_AeroFrameMove(benchmark::State& state)
{
    loadSkin();
    HWND frame = makeFrame(600, 400);
    Veneer_EnableAero(frame, TRUE);
    RedrawWindow(frame, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    platform::pumpMessages();
    auto* painter = dynamic_cast<CSkinWndSB*>(CSkinBase::FromWindow(frame));
    const int buildsBefore = painter ? painter->m_aeroModelBuilds : 0;
    PlainCopy plain(frame, 600, 400);
    int step = 0;
    Clock::duration moved{}, copied{};
    for (auto _ : state) {
        const auto start = Clock::now();
        SetWindowPos(frame, nullptr, 40 + (step++ & 1), 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        const auto middle = Clock::now();
        plain.copy();
        copied += Clock::now() - middle;
        moved += middle - start;
    }
    state.counters["ratio"] = ratio(moved, copied);
    state.counters["aero"] = painter ? painter->m_aeroActive : 0;
    state.counters["modelBuilds"] = painter ? painter->m_aeroModelBuilds - buildsBefore : -1;
    DestroyWindow(frame);
    UnstallVeneer();
}
BENCHMARK(BM_AeroFrameMove)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_DialogControlsHover(benchmark::State& state)
{
    InitCommonControls();
    loadSkin();
    RegisterButtonPainters();
    RegisterCheckPainters();
    HWND host = CreateWindowExA(0, "PainterBenchHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 40, nullptr, nullptr,
                                nullptr, nullptr);
    HWND controls[8];
    for (int i = 0; i < 8; ++i) {
        const bool push = i < 4;
        controls[i] = CreateWindowExA(0, "Button", push ? "确定" : "记住密码",
                                      WS_CHILD | WS_VISIBLE | (push ? BS_PUSHBUTTON : BS_AUTOCHECKBOX), i * 80, 6,
                                      76, 26, host, nullptr, nullptr, nullptr);
        Veneer_SubclassWindowEx(controls[i], push ? kSkinButton : kSkinCheckButton, push ? "button" : "checkbutton");
    }
    platform::pumpMessages();
    PlainCopy plain(host, 76, 26);
    int skinned = 0;
    for (HWND control : controls)
        skinned += CSkinBase::FromWindow(control) != nullptr;
    Clock::duration hovered{}, copied{};
    int index = 0;
    for (auto _ : state) {
        HWND control = controls[index++ & 7];
        const auto start = Clock::now();
        SendMessageA(control, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
        UpdateWindow(control);
        SendMessageA(control, WM_MOUSELEAVE, 0, 0);
        UpdateWindow(control);
        const auto middle = Clock::now();
        plain.copy();
        plain.copy();
        copied += Clock::now() - middle;
        hovered += middle - start;
    }
    state.counters["ratio"] = ratio(hovered, copied);
    state.counters["skinned"] = skinned;
    DestroyWindow(host);
    UnstallVeneer();
}
BENCHMARK(BM_DialogControlsHover)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// The stand-in tool bar: ten 40 x 32 buttons in a row, each with a text.
constexpr int kToolButtons = 10, kToolButtonWidth = 40;

LRESULT CALLBACK toolBarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const char* const kTexts[] = {"买入", "卖出", "撤单", "查询", "持仓", "成交", "资金", "刷新", "设置", "退出"};
    auto itemRect = [](int i) { return RECT{i * kToolButtonWidth, 0, (i + 1) * kToolButtonWidth, 32}; };
    switch (message) {
    case TB_BUTTONCOUNT:
        return kToolButtons;
    case TB_GETBUTTON: {
        if (wParam >= WPARAM(kToolButtons))
            return FALSE;
        TBBUTTON button{};
        button.iBitmap = I_IMAGENONE;
        button.idCommand = int(wParam) + 1;
        button.fsState = TBSTATE_ENABLED;
        button.iString = -1;
        *reinterpret_cast<TBBUTTON*>(lParam) = button;
        return TRUE;
    }
    case TB_GETITEMRECT:
        if (wParam >= WPARAM(kToolButtons))
            return FALSE;
        *reinterpret_cast<RECT*>(lParam) = itemRect(int(wParam));
        return TRUE;
    case TB_HITTEST: {
        const POINT at = *reinterpret_cast<const POINT*>(lParam);
        return at.x >= 0 && at.x < kToolButtons * kToolButtonWidth && at.y >= 0 && at.y < 32
                   ? at.x / kToolButtonWidth
                   : -1;
    }
    case TB_GETBUTTONTEXTA:
        if (wParam < 1 || wParam > WPARAM(kToolButtons))
            return -1;
        if (lParam) // without a buffer: the length alone
            strcpy(reinterpret_cast<char*>(lParam), kTexts[wParam - 1]);
        return LRESULT(strlen(kTexts[wParam - 1]));
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        SetBkMode(dc, TRANSPARENT);
        for (int i = 0; i < kToolButtons; ++i) {
            RECT r = itemRect(i);
            FillRect(dc, &r, HBRUSH(GetStockObject(LTGRAY_BRUSH)));
            FrameRect(dc, &r, HBRUSH(GetStockObject(GRAY_BRUSH)));
            DrawTextA(dc, kTexts[i], -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        }
        EndPaint(window, &paint);
        return 0;
    }
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

void BM_ToolBarHotChange(benchmark::State& state)
{
    loadSkin();
    RegisterBarPainters();
    WNDCLASS description{};
    description.lpfnWndProc = toolBarProcedure;
    description.lpszClassName = TOOLBARCLASSNAME;
    RegisterClassA(&description);
    HWND host = CreateWindowExA(0, "PainterBenchHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 420, 80, nullptr, nullptr,
                                nullptr, nullptr);
    HWND skinned = CreateWindowExA(0, TOOLBARCLASSNAME, "", WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT, 0, 0, 400, 32, host,
                                   nullptr, nullptr, nullptr);
    HWND plain = CreateWindowExA(0, TOOLBARCLASSNAME, "", WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT, 0, 40, 400, 32, host,
                                 nullptr, nullptr, nullptr);
    Veneer_SubclassWindowEx(skinned, kSkinToolBar, "toolbar");
    platform::pumpMessages();
    // One hot change: the cursor onto the next button, the move, and the repaint it asks for.
    auto hotChange = [](HWND window, int button) {
        const int x = button * kToolButtonWidth + 20;
        POINT at{x, 16};
        ClientToScreen(window, &at);
        SetCursorPos(at.x, at.y);
        SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(x, 16));
        InvalidateRect(window, nullptr, FALSE); // the unskinned control repaints its hot button too
        UpdateWindow(window);
    };
    Clock::duration skinnedTime{}, plainTime{};
    int button = 0;
    for (auto _ : state) {
        button = (button + 1) % kToolButtons;
        const auto start = Clock::now();
        hotChange(skinned, button);
        const auto middle = Clock::now();
        hotChange(plain, button);
        plainTime += Clock::now() - middle;
        skinnedTime += middle - start;
    }
    state.counters["ratio"] = ratio(skinnedTime, plainTime);
    state.counters["skinned"] = CSkinBase::FromWindow(skinned) != nullptr;
    DestroyWindow(host);
    UnregisterClass(TOOLBARCLASSNAME, nullptr);
    UnstallVeneer();
}
BENCHMARK(BM_ToolBarHotChange)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// A 40-row, 10-column report view repainted whole: skinned with owner-drawn rows (each row's
// WM_DRAWITEM through the skinned frame to the list-view painter) against the same list view
// drawing its own rows under a plain parent, in the same loop.
HWND makeReport(HWND parent, int top)
{
    HWND list = CreateWindowExA(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, top, 720, 40 * 22 + 30,
                                parent, HMENU(intptr_t(30 + top)), nullptr, nullptr);
    for (int column = 0; column < 10; ++column) {
        const std::string title = "列" + std::to_string(column);
        LVCOLUMN description{};
        description.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        description.pszText = const_cast<char*>(title.c_str());
        description.cx = 70;
        description.fmt = column ? LVCFMT_RIGHT : LVCFMT_LEFT;
        SendMessageA(list, LVM_INSERTCOLUMN, WPARAM(column), LPARAM(&description));
    }
    for (int row = 0; row < 40; ++row) {
        const std::string code = std::to_string(600000 + row);
        LVITEM item{};
        item.mask = LVIF_TEXT;
        item.iItem = row;
        item.pszText = const_cast<char*>(code.c_str());
        SendMessageA(list, LVM_INSERTITEM, 0, LPARAM(&item));
        for (int column = 1; column < 10; ++column) {
            const std::string value = std::to_string(10 + row) + "." + std::to_string(column * 7 % 100);
            item.iSubItem = column;
            item.pszText = const_cast<char*>(value.c_str());
            SendMessageA(list, LVM_SETITEMTEXT, WPARAM(row), LPARAM(&item));
        }
    }
    return list;
}

void BM_ReportViewOwnerDrawnRows(benchmark::State& state)
{
    InitCommonControls();
    loadSkin();
    RegisterHeaderPainters();
    RegisterListViewPainters();
    HWND frame = makeFrame(760, 1000);
    HWND plainHost = CreateWindowExA(0, "PainterBenchHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 760, 1000, nullptr,
                                     nullptr, nullptr, nullptr);
    HWND skinned = makeReport(frame, 0);
    HWND plain = makeReport(plainHost, 0);
    Veneer_SubclassWindowEx(skinned, kSkinListView, "listview");
    platform::pumpMessages();
    auto repaint = [](HWND window) {
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
    };
    Clock::duration skinnedTime{}, plainTime{};
    for (auto _ : state) {
        const auto start = Clock::now();
        repaint(skinned);
        const auto middle = Clock::now();
        repaint(plain);
        plainTime += Clock::now() - middle;
        skinnedTime += middle - start;
    }
    state.counters["ratio"] = ratio(skinnedTime, plainTime);
    state.counters["ownerDrawn"] = (GetWindowLongA(skinned, GWL_STYLE) & LVS_OWNERDRAWFIXED) != 0;
    DestroyWindow(plainHost);
    DestroyWindow(frame);
    UnstallVeneer();
}
BENCHMARK(BM_ReportViewOwnerDrawnRows)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// A tree of 500 items (25 open groups of 19 formulas) in 300 pixels: the skinned tree drawing
// its rows (the "treeitems" record) repainted whole, scrolled to the middle, against the same
// tree drawing its own rows unskinned, in the same loop.
HWND makeTree(HWND parent, int left)
{
    HWND tree = CreateWindowExA(0, WC_TREEVIEW, "", WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES |
                                                      TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                                left, 0, 260, 300, parent, HMENU(intptr_t(60 + left)), nullptr, nullptr);
    HTREEITEM middle = nullptr;
    for (int group = 0; group < 25; ++group) {
        const std::string name = "公式分组" + std::to_string(group);
        TVINSERTSTRUCT insert{};
        insert.hParent = TVI_ROOT;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT;
        insert.item.pszText = const_cast<char*>(name.c_str());
        HTREEITEM folder = HTREEITEM(SendMessageA(tree, TVM_INSERTITEM, 0, LPARAM(&insert)));
        for (int formula = 0; formula < 19; ++formula) {
            const std::string text = "MA" + std::to_string(group * 19 + formula) + "  均线指标(系统)";
            insert.hParent = folder;
            insert.item.pszText = const_cast<char*>(text.c_str());
            HTREEITEM item = HTREEITEM(SendMessageA(tree, TVM_INSERTITEM, 0, LPARAM(&insert)));
            if (group == 12 && formula == 9)
                middle = item;
        }
        SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, LPARAM(folder));
    }
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, LPARAM(middle));
    SendMessageA(tree, TVM_ENSUREVISIBLE, 0, LPARAM(middle));
    return tree;
}

void BM_TreeOf500ItemsRepaint(benchmark::State& state)
{
    InitCommonControls();
    loadSkin();
    RegisterTreePainters();
    HWND frame = makeFrame(560, 360);
    HWND skinned = makeTree(frame, 0);
    HWND plain = makeTree(frame, 280);
    Veneer_SubclassWindowEx(skinned, kSkinTree, "treeitems");
    platform::pumpMessages();
    auto repaint = [](HWND window) {
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
    };
    Clock::duration skinnedTime{}, plainTime{};
    for (auto _ : state) {
        const auto start = Clock::now();
        repaint(skinned);
        const auto middle = Clock::now();
        repaint(plain);
        plainTime += Clock::now() - middle;
        skinnedTime += middle - start;
    }
    state.counters["ratio"] = ratio(skinnedTime, plainTime);
    state.counters["items"] = double(SendMessageA(skinned, TVM_GETCOUNT, 0, 0));
    DestroyWindow(frame);
    UnstallVeneer();
}
BENCHMARK(BM_TreeOf500ItemsRepaint)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();
