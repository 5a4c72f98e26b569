// The painters take their sizes, offsets and pictures from the skin description, written
// outside the program: whatever its bytes say, a frame, a scroll-bar control, a pop-up menu and
// the dialog controls skinned from it are laid out, hovered, pressed and painted without a crash.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "TestPaths.h"
#include "platform/commctrl.h"
#include "platform/headless.h"
#include "platform/menuwindow.h"
#include "platform/winansi.h"
#include "platform/winctrl.h"
#include "skin/SkinBarPainters.h"
#include "skin/SkinControlPainters.h"
#include "skin/SkinEngine.h"
#include "skin/SkinFramePainters.h"
#include "skin/SkinMenuPainters.h"
#include "skin/SkinResourceManager.h"
#include "skin/SkinScrollPainters.h"
#include "skin/SkinWindowScrollBars.h"
#include "skin/SkinXmlCursor.h"
#include "skin/VeneerApi.h"
#include "skin/VeneerExports.h"

// Feeds one skin description to the skin engine, then builds real windows that are skinned from it
// and drives them with synthetic mouse, size and paint messages. The entry point loads the bytes
// into the shared resource manager, registers the painters and runs the exercise functions one
// after another. Windows are attached by painter kind and record name, so the input decides the
// pictures, sizes and offsets the painters work with. Class registration happens once for the
// process, while windows and menus are created and destroyed within one input. Painting is forced
// with RDW_UPDATENOW, so a painter runs inside the call that asked for it.
extern "C" int Veneer_SubclassWindowEx(HWND window, int kind, const char* name);

namespace {

// Window procedure shared by the frame, the menu owner and the control host. It keeps the run free
// of user input: a modal menu loop is ended from inside, and system commands are swallowed.
LRESULT CALLBACK hostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A menu loop sends WM_ENTERIDLE to the owner when it has run out of messages, with the menu
    // window in lParam. That is the one moment when the menu is on screen and code here can still
    // run.
    if (message == WM_ENTERIDLE && wParam == MSGF_MENU) {
        HWND menu = HWND(lParam);
        // The first item is selected and the menu repainted before EndMenu, so the highlighted row
        // is drawn too. Without EndMenu the TrackPopupMenu call in exerciseMenu would wait for
        // input that never comes.
        SendMessageA(menu, MN_SELECTITEM, 0, 0);
        UpdateWindow(menu);
        EndMenu();
        return 0;
    }
    // ShowWindow and SetWindowPos do not go through this message, so exerciseFrame can still
    // maximise and resize its window.
    if (message == WM_SYSCOMMAND)
        return 0; // no move loops or closes
    return DefWindowProcA(window, message, wParam, lParam);
}

void setUp()
{
    // The entry point runs many times in one process, and a window class name can be registered
    // just once, so later calls return at once.
    static bool done = false;
    if (done)
        return;
    WNDCLASS description{};
    description.lpfnWndProc = hostProcedure;
    description.lpszClassName = "PainterFuzzHost";
    RegisterClassA(&description);
    // The platform has no bar controls: plain windows of their classes stand in (they answer
    // every question about parts and buttons with 0).
    for (const char* bar : {STATUSCLASSNAME, REBARCLASSNAME, TOOLBARCLASSNAME, "AfxControlBar140"}) {
        WNDCLASS plain{};
        plain.lpfnWndProc = DefWindowProcA;
        plain.lpszClassName = bar;
        RegisterClassA(&plain);
    }
    // exerciseMenu depends on this tracker: its TrackPopupMenu call has to reach a loop that
    // reports idling to hostProcedure.
    platform::setPopupMenuTracker(platform::runDrawnPopupMenu);
    done = true;
}

// Takes a framed window through its life: menu and scroll bars attached, skinned, shown, hovered
// over the caption, then repainted with the title menu in both places, at a tiny size and
// maximised.
void exerciseFrame()
{
    HWND frame = CreateWindowExA(0, "PainterFuzzHost", "行情报价",
                                 WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL, 10, 10, 300, 200,
                                 nullptr, nullptr, nullptr, nullptr);
    // One item opens a submenu and the other is grayed, which gives the title menu an enabled and
    // a disabled entry to lay out.
    HMENU bar = CreateMenu();
    HMENU sub = CreatePopupMenu();
    AppendMenuA(sub, MF_STRING, 101, "打开");
    AppendMenuA(bar, MF_POPUP, UINT_PTR(sub), "文件");
    AppendMenuA(bar, MF_STRING | MF_GRAYED, 102, "帮助");
    // From here the menu belongs to the frame, and DestroyWindow frees the bar together with its
    // submenu; no DestroyMenu is needed.
    SetMenu(frame, bar);
    // Skinned before it is shown, so the first visible paint already goes through the painter.
    Veneer_SubclassWindowEx(frame, kSkinFrame, "window");
    ShowWindow(frame, SW_SHOW);
    // Range 0 to 100 with a page of 20 gives a highest position of 100 - 20 + 1 = 81, so position
    // 30 puts the thumb between the ends with track on both sides.
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 100, 20, 30, 0};
    SetScrollInfo(frame, SB_VERT, &info, TRUE);
    RedrawWindow(frame, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    RECT outer;
    GetWindowRect(frame, &outer);
    // Sweeps the top right corner in screen coordinates: 6 rows (0 to 35 below the top) by 10
    // columns, 60 points in steps small enough to land on caption buttons.
    for (int y = outer.top; y < outer.top + 40; y += 7)
        for (int x = outer.right - 90; x < outer.right; x += 9) {
            const LPARAM at = MAKELPARAM(x, y);
            // The hit code comes from the window itself and is handed back in wParam, as the
            // system does for real mouse movement, so hovering follows the layout the skin
            // describes.
            const WPARAM hit = WPARAM(SendMessageA(frame, WM_NCHITTEST, 0, at));
            SendMessageA(frame, WM_NCMOUSEMOVE, hit, at);
        }
    // Ends the hover, so the title menu passes below start with no button under the mouse.
    SendMessageA(frame, WM_NCMOUSELEAVE, 0, 0);
    // The title menu below the caption and inside it, hovered across.
    for (BOOL inside : {FALSE, TRUE}) {
        Veneer_EnableTitleMenuBar(frame, inside);
        // Eleven points, 0 to 110 from the left edge, at a fixed height of 30 below the top.
        for (int x = outer.left; x < outer.left + 120; x += 11) {
            const LPARAM at = MAKELPARAM(x, outer.top + 30);
            const WPARAM hit = WPARAM(SendMessageA(frame, WM_NCHITTEST, 0, at));
            SendMessageA(frame, WM_NCMOUSEMOVE, hit, at);
        }
        RedrawWindow(frame, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    }
    // At 40 by 30 the frame has hardly any room for caption, menu and scroll bars, so layout sums
    // that subtract picture sizes can reach zero or less.
    SetWindowPos(frame, nullptr, 0, 0, 40, 30, SWP_NOZORDER | SWP_NOACTIVATE);
    RedrawWindow(frame, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    ShowWindow(frame, SW_MAXIMIZE);
    RedrawWindow(frame, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    DestroyWindow(frame);
}

// Paints a stand-alone vertical scroll bar, attached by kind with no record name.
void exerciseScrollBar()
{
    HWND bar = CreateWindowExA(0, "ScrollBar", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 0, 0, 16, 160,
                               nullptr, nullptr, nullptr, nullptr);
    Veneer_SubclassWindowEx(bar, kSkinScrollBar, nullptr);
    // With range 0 to 50 and page 10 the highest position is 41; position 5 leaves a short piece
    // of track above the thumb.
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 50, 10, 5, 0};
    SetScrollInfo(bar, SB_CTL, &info, TRUE);
    RedrawWindow(bar, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    DestroyWindow(bar);
}

// Shows one skinned pop-up menu. The owner must be of the PainterFuzzHost class, because
// hostProcedure is what selects the first item and closes the menu.
void exerciseMenu()
{
    HWND owner = CreateWindowExA(0, "PainterFuzzHost", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 100,
                                 60, nullptr, nullptr, nullptr, nullptr);
    HMENU sub = CreatePopupMenu();
    AppendMenuA(sub, MF_STRING, 20, "MACD");
    HMENU menu = CreatePopupMenu();
    // The items cover the different row shapes: text with a shortcut after the tab, a separator, a
    // checked and grayed item, and one with a submenu arrow.
    AppendMenuA(menu, MF_STRING, 10, "刷新\tF5");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING | MF_CHECKED | MF_GRAYED, 11, "显示网格");
    AppendMenuA(menu, MF_POPUP, UINT_PTR(sub), "指标");
    Veneer_Menu_EnableSkin(1);
    // TPM_RETURNCMD makes the chosen command the return value, which is dropped here, so no
    // WM_COMMAND reaches the owner.
    TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RETURNCMD, 20, 20, 0, owner, nullptr);
    Veneer_Menu_EnableSkin(0);
    // A pop-up menu is attached to no window and has to be destroyed by hand; its submenu goes
    // with it.
    DestroyMenu(menu);
    DestroyWindow(owner);
}

// The control painters on a host: each control filled, skinned by its record, hovered across,
// sized down to nothing and back, and painted.
void exerciseControls()
{
    HWND host = CreateWindowExA(0, "PainterFuzzHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300,
                                nullptr, nullptr, nullptr, nullptr);
    // A skinned host relays its list views' owner-drawn rows to their painter.
    Veneer_SubclassWindowEx(host, kSkinFrame, "window");
    // One row per control to try. A class is repeated with other styles where orientation or
    // alignment leads the painter another way; record is the name looked up in the loaded
    // description, and null attaches by kind alone.
    struct Control {
        const char* className;
        DWORD style;
        int kind;
        const char* record;
    } controls[] = {
        {"Edit", ES_MULTILINE | WS_VSCROLL, kSkinEdit, "edit"},
        {"ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL, kSkinComboBox, "combobox"},
        {"SysHeader32", 0, kSkinHeader, "header"},
        {"SysTreeView32", TVS_HASBUTTONS | WS_VSCROLL, kSkinTree, "treeitems"},
        {"SysTabControl32", 0, kSkinTabCtrl, "tabctrl"},
        {"SysTabControl32", TCS_VERTICAL, kSkinTabCtrl, "tabctrl"},
        {"SysTabControl32", TCS_VERTICAL | TCS_RIGHT | TCS_BUTTONS, kSkinTabCtrl, "tabctrl"},
        {"SysListView32", LVS_REPORT, kSkinListView, "listview"},
        {"ListBox", WS_VSCROLL, kSkinListBox, "listbox"},
        {"SysDateTimePick32", 0, kSkinDateTime, "datetime"},
        {"msctls_progress32", PBS_VERTICAL, kSkinProgress, "progress"},
        {"msctls_progress32", 0, kSkinProgress, "progress"},
        {"msctls_updown32", 0, kSkinSpinButton, "spinbutton"},
        {"msctls_updown32", UDS_HORZ, kSkinSpinButton, "spinbutton"},
        {"msctls_trackbar32", 0, kSkinSlider, "slider"},
        {"msctls_trackbar32", TBS_VERT, kSkinSlider, "slider"},
        {"msctls_hotkey32", 0, kSkinHotKey, "hotkey"},
        {"SysIPAddress32", 0, kSkinIPAddress, "ipaddress"},
        {"RichEdit20A", ES_MULTILINE | WS_VSCROLL, kSkinRichEdit, "richedit"},
        {"Static", SS_CENTERIMAGE, kSkinStatic, "staticBadge"},
        {"Static", SS_RIGHT, kSkinStatic, "static"},
        {STATUSCLASSNAME, SBARS_SIZEGRIP, kSkinStatusBar, "statusbar"},
        {REBARCLASSNAME, 0, kSkinReBar, "rebar"},
        {TOOLBARCLASSNAME, TBSTYLE_FLAT, kSkinToolBar, "toolbar"},
        {"AfxControlBar140", 0, kSkinControlBar, nullptr},
    };
    for (const Control& control : controls) {
        // The three-line text gives multi-line edits several lines to paint.
        HWND window = CreateWindowExA(WS_EX_CLIENTEDGE | WS_EX_NOPARENTNOTIFY, control.className, "一\r\n二\r\n三",
                                      WS_CHILD | WS_VISIBLE | control.style, 10, 10, 160, 90, host,
                                      nullptr, nullptr, nullptr);
        const char* names[] = {"沪深A股", "创业板", "科创板"};
        for (const char* name : names) {
            // The item structures take a non-const pointer, though inserting only reads the text.
            char* text = const_cast<char*>(name);
            if (control.kind == kSkinComboBox)
                SendMessageA(window, CB_ADDSTRING, 0, LPARAM(name));
            else if (control.kind == kSkinListBox)
                SendMessageA(window, LB_ADDSTRING, 0, LPARAM(name));
            else if (control.kind == kSkinHeader) {
                HDITEM column{};
                column.mask = HDI_TEXT | HDI_WIDTH;
                column.pszText = text;
                column.cxy = 50;
                // Index 9 lies past the end, so the column is appended and the three names keep
                // their order.
                SendMessageA(window, HDM_INSERTITEM, 9, LPARAM(&column));
            } else if (control.kind == kSkinTree) {
                TVINSERTSTRUCT node{};
                node.hInsertAfter = TVI_LAST;
                node.item.mask = TVIF_TEXT;
                node.item.pszText = text;
                SendMessageA(window, TVM_INSERTITEM, 0, LPARAM(&node));
            } else if (control.kind == kSkinTabCtrl) {
                TCITEM tab{};
                tab.mask = TCIF_TEXT;
                tab.pszText = text;
                SendMessageA(window, TCM_INSERTITEM, 9, LPARAM(&tab));
            } else if (control.kind == kSkinProgress) {
                // Position 2 of 0 to 3 fills two thirds of the bar, so both the filled and the
                // empty part are painted.
                SendMessageA(window, PBM_SETRANGE32, 0, 3);
                SendMessageA(window, PBM_SETPOS, 2, 0);
            } else if (control.kind == kSkinSlider) {
                SendMessageA(window, TBM_SETRANGE, TRUE, MAKELPARAM(0, 3));
                SendMessageA(window, TBM_SETPOS, TRUE, 2);
                // Page Down moves the thumb through the control's own key handling, starting from
                // the position set just before.
                SendMessageA(window, WM_KEYDOWN, VK_NEXT, 0);
            } else if (control.kind == kSkinListView) {
                // A column and a row are added for each name, ending with three of both; only the
                // first column of a row has text.
                LVCOLUMN column{};
                column.mask = LVCF_TEXT | LVCF_WIDTH;
                column.pszText = text;
                column.cx = 50;
                SendMessageA(window, LVM_INSERTCOLUMN, 9, LPARAM(&column));
                LVITEM row{};
                row.mask = LVIF_TEXT;
                row.iItem = 9;
                row.pszText = text;
                SendMessageA(window, LVM_INSERTITEM, 0, LPARAM(&row));
            }
        }
        // Attached after filling, so the painter meets a control that already holds items.
        Veneer_SubclassWindowEx(window, control.kind, control.record);
        // Seven points along a diagonal, from (0, 0) to (138, 69), inside the 160 by 90 window,
        // with a full repaint after each move.
        for (int x = 0; x < 160; x += 23) {
            SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(x, x / 2));
            RedrawWindow(window, nullptr, nullptr,
                         RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        }
        // An empty window is a case of its own for painters that divide by or allocate from the
        // size.
        SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        SetWindowPos(window, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // Disabled after growing to 300 by 200, so the last repaint shows the disabled look at the
        // larger size.
        EnableWindow(window, FALSE);
        RedrawWindow(window, nullptr, nullptr,
                     RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        DestroyWindow(window);
    }
    DestroyWindow(host);
}

} // namespace

// The order matters: the description is loaded and the painters registered before any window is
// attached, and the skin is taken down after the exercise functions have destroyed their windows.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setUp();
    // Copied by length, so zero bytes inside the input are kept.
    std::string bytes(reinterpret_cast<const char*>(data), size);
    // Called for its effect alone. The bar painters fetch the engine with PeekSkinEngine and draw
    // nothing when that gives null.
    GetSkinEngine();
    CSkinResourceManager* store = GetSkinResourceManager();
    store->SetSkinFolder(testpaths::sourceFolder("/skin/ZelSkins")
                             .c_str()); // the pictures it names come from our skin
    SkinXmlDocument document;
    document.SetDoc(bytes);
    LoadThemeXml(store, document, nullptr);
    RegisterFramePainters();
    RegisterScrollPainters();
    RegisterMenuPainters();
    RegisterEditPainters();
    RegisterComboPainters();
    RegisterHeaderPainters();
    RegisterTreePainters();
    RegisterTabPainters();
    RegisterListViewPainters();
    RegisterListBoxPainters();
    RegisterDateTimePainters();
    RegisterProgressPainters();
    RegisterSpinPainters();
    RegisterSliderPainters();
    RegisterFieldFramePainters();
    RegisterRichEditPainters();
    RegisterStaticPainters();
    RegisterBarPainters();
    RegisterWindowScrollBars();
    // Makes the common control classes available before exerciseControls creates windows of them.
    InitCommonControls();
    exerciseFrame();
    exerciseScrollBar();
    exerciseMenu();
    exerciseControls();
    // Delivers messages that are still queued while the skin is in place.
    platform::pumpMessages();
    UnstallVeneer();
    return 0;
}
