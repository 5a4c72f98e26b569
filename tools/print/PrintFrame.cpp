/*
 * Shows a print preview in a window of its own: a bar of buttons and print-area boxes above a
 * scaled picture of the page. Open creates the window, then the bar, then fills the boxes from the
 * page. Edits go through WindowProc into the shared printArea() and cause a repaint, which has the
 * view draw the page into a bitmap and stretches it to the zoom. Closing destroys the window,
 * which deletes the frame object and then runs the m_closed callback.
 */
#include "PrintFrame.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/winctrl.h"
#include "platform/wingdi.h"
#include "platform/winuser.h"

namespace tools {

namespace {

constexpr const char* kPrintFrameClass = "QuorvinPrintFrame";
constexpr int kMaximumZoom = 3;

// Registration is tried once per process, and a class that already exists under this name is
// accepted. The class has no background brush because paint() covers the whole client area.
void registerFrameClass()
{
    static const bool registered = [] {
        WNDCLASS existing;
        if (::GetClassInfo(nullptr, kPrintFrameClass, &existing))
            return true;
        WNDCLASS description;
        description.style = CS_DBLCLKS;
        description.lpfnWndProc = ::DefWindowProc;
        description.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        description.hbrBackground = nullptr;
        description.lpszClassName = kPrintFrameClass;
        return ::RegisterClass(&description) != 0;
    }();
    (void)registered;
}

// One control of the bar. Labels have the id -1 because nothing looks them up; row 0 holds the
// buttons and row 1 the print-area boxes.
struct BarItem {
    int id;
    const char* className;
    const char* text;
    int x, width;
    DWORD style;
    int row;
};

// The bar's controls, left to right.
const BarItem kBarItems[] = {
    {kPreviewPrintId, "Button", "打印", 4, 48, BS_PUSHBUTTON | WS_TABSTOP, 0},
    {kPreviewNextId, "Button", "下一页", 56, 52, BS_PUSHBUTTON | WS_TABSTOP, 0},
    {kPreviewPreviousId, "Button", "前一页", 112, 52, BS_PUSHBUTTON | WS_TABSTOP, 0},
    {kPreviewZoomInId, "Button", "放大", 168, 44, BS_PUSHBUTTON | WS_TABSTOP, 0},
    {kPreviewZoomOutId, "Button", "缩小", 216, 44, BS_PUSHBUTTON | WS_TABSTOP, 0},
    {kPreviewCloseId, "Button", "关闭", 264, 44, BS_PUSHBUTTON | WS_TABSTOP, 0},
    // The print area's boxes on the second row, so a 600-pixel frame shows all of them.
    {-1, "Static", "左边距:", 4, 44, SS_RIGHT, 1},
    {kPreviewLeftId, "Edit", "", 50, 44, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 1},
    {-1, "Static", "上边距:", 100, 44, SS_RIGHT, 1},
    {kPreviewTopId, "Edit", "", 146, 44, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 1},
    {-1, "Static", "宽度:", 196, 34, SS_RIGHT, 1},
    {kPreviewWidthId, "Edit", "", 232, 44, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 1},
    {-1, "Static", "高度:", 282, 34, SS_RIGHT, 1},
    {kPreviewHeightId, "Edit", "", 318, 44, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 1},
};

} // namespace

CPrintFrame::CPrintFrame(CPrintView& view) : m_view(view) {}

// The controls only borrow the font set by WM_SETFONT, so the frame owns it and deletes it here,
// after the window is gone.
CPrintFrame::~CPrintFrame()
{
    if (m_font)
        ::DeleteObject(m_font);
}

bool CPrintFrame::Open(HWND owner, HICON icon)
{
    registerFrameClass();
    // Set before the window exists, because both the boxes and the first paint read m_page.
    m_page = defaultPageRect();
    if (!CreateEx(0, kPrintFrameClass, "打印预览",
                  WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 200, 100,
                  600, 500, owner, nullptr))
        return false;
    if (icon)
        ::SendMessage(m_hWnd, WM_SETICON, 1, LPARAM(icon)); // the large icon
    makeBar();
    // Must follow makeBar, since it writes into the edit boxes created there.
    takeAreaFromPage();
    ShowWindow(SW_SHOW);
    return true;
}

void CPrintFrame::makeBar()
{
    LOGFONT face{};
    face.lfHeight = -12;
    std::snprintf(face.lfFaceName, sizeof face.lfFaceName, "%s", "宋体");
    m_font = ::CreateFontIndirect(&face);
    for (const BarItem& item : kBarItems) {
        // Rows are 28 pixels apart. Labels are lower and shorter than the other controls so that
        // their text lines up: on row 1 an edit box starts at 32 and its label at 36.
        const bool text = std::string(item.className) == "Static";
        HWND control = ::CreateWindowEx(0, item.className, item.text, WS_CHILD | WS_VISIBLE | item.style, item.x,
                                        item.row * 28 + (text ? 8 : 4), item.width, text ? 16 : 22, m_hWnd,
                                        HMENU(intptr_t(item.id)), nullptr, nullptr);
        ::SendMessage(control, WM_SETFONT, WPARAM(m_font), FALSE);
    }
    // One page only.
    ::EnableWindow(::GetDlgItem(m_hWnd, kPreviewNextId), FALSE);
    ::EnableWindow(::GetDlgItem(m_hWnd, kPreviewPreviousId), FALSE);
}

void CPrintFrame::takeAreaFromPage()
{
    // Each new preview takes the print area from its page once; the boxes change it later.
    PrintArea& area = printArea();
    // The page is held by its edges and the area by its size: left 10 and right 210 give left 10
    // and width 200.
    area = PrintArea{m_page.left, m_page.top, m_page.right - m_page.left, m_page.bottom - m_page.top};
    m_areaTaken = true;
    // Setting an edit box's text sends its change notifications at once, inside the call. The flag
    // makes WindowProc ignore them, so filling the boxes is not taken for typing by the user.
    m_filling = true;
    const std::pair<int, int> boxes[] = {
        {kPreviewLeftId, area.left}, {kPreviewTopId, area.top}, {kPreviewWidthId, area.width}, {kPreviewHeightId, area.height}};
    for (const auto& [id, value] : boxes)
        ::SetDlgItemText(m_hWnd, id, std::to_string(value).c_str());
    m_filling = false;
}

// Takes one box into the shared print area and repaints. Reading stops at the first character that
// is not part of a number, so "12ab" gives 12. An id that is not one of the four boxes changes
// nothing and causes no repaint.
void CPrintFrame::readArea(int id)
{
    char text[32] = {};
    ::GetDlgItemText(m_hWnd, id, text, sizeof text);
    const int value = std::atoi(text); // no digits read as 0
    PrintArea& area = printArea();
    switch (id) {
    case kPreviewLeftId: area.left = value; break;
    case kPreviewTopId: area.top = value; break;
    case kPreviewWidthId: area.width = value; break;
    case kPreviewHeightId: area.height = value; break;
    default: return;
    }
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

// Draws the page at full size on white and hands over the bitmap; the caller must delete it, as
// paint() does.
HBITMAP CPrintFrame::RenderPage()
{
    const int width = m_page.right - m_page.left;
    const int height = m_page.bottom - m_page.top;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    // Made from the screen DC: a new memory DC holds a one-pixel monochrome bitmap, and a bitmap
    // compatible with it would lose the colours.
    HBITMAP page = ::CreateCompatibleBitmap(screen, width, height);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(memory, page);
    RECT all{0, 0, width, height};
    ::FillRect(memory, &all, HBRUSH(::GetStockObject(WHITE_BRUSH)));
    m_view.DrawPage(memory, m_page);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    return page;
}

void CPrintFrame::paint(HDC dc)
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    RECT bar{0, 0, client.right, kPreviewBarHeight};
    HBRUSH face = ::CreateSolidBrush(RGB(240, 240, 240));
    ::FillRect(dc, &bar, face);
    ::DeleteObject(face);
    RECT desk{0, kPreviewBarHeight, client.right, client.bottom};
    HBRUSH grey = ::CreateSolidBrush(RGB(128, 128, 128));
    ::FillRect(dc, &desk, grey);
    ::DeleteObject(grey);
    const int pageWidth = m_page.right - m_page.left;
    const int pageHeight = m_page.bottom - m_page.top;
    // Tested after bar and desk are drawn, so a page without area leaves an empty desk and the
    // divisions below never see zero.
    if (pageWidth <= 0 || pageHeight <= 0)
        return;
    // Zoom 1 fits the page into the window; each step enlarges it by the same amount again.
    const double fit = std::min(double(client.right - 20) / pageWidth,
                                double(client.bottom - kPreviewBarHeight - 20) / pageHeight);
    // In a very small window the room left can be zero or negative; the floor of 0.05 keeps the
    // scale positive. With a client 620 wide, a page 1200 wide and width the tighter side, fit is
    // 0.5, so zoom 3 gives 1.5.
    const double scale = std::max(0.05, fit) * m_zoom;
    const int shownWidth = int(pageWidth * scale), shownHeight = int(pageHeight * scale);
    // Centres the page but never starts it left of 10, so an enlarged page runs out on the right
    // and its left edge stays visible.
    const int x = std::max(10, (client.right - shownWidth) / 2);
    const int y = kPreviewBarHeight + 10;
    HBITMAP page = RenderPage();
    HDC memory = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(memory, page);
    ::SetStretchBltMode(dc, HALFTONE);
    ::StretchBlt(dc, x, y, shownWidth, shownHeight, memory, 0, 0, pageWidth, pageHeight, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::DeleteObject(page);
    HBRUSH frame = ::CreateSolidBrush(RGB(0, 0, 0));
    // One pixel larger on each side, so the frame lies around the page and covers none of it.
    RECT outline{x - 1, y - 1, x + shownWidth + 1, y + shownHeight + 1};
    ::FrameRect(dc, &outline, frame);
    ::DeleteObject(frame);
}

// Focus goes to the owner while this window still exists. DestroyWindow ends in PostNcDestroy,
// which deletes the object, so callers must return afterwards without touching a member.
void CPrintFrame::close()
{
    if (HWND owner = ::GetWindow(m_hWnd, GW_OWNER))
        ::SetFocus(owner);
    DestroyWindow();
}

LRESULT CPrintFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(m_hWnd, &ps);
        paint(dc);
        ::EndPaint(m_hWnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        // Reports the background as erased, since paint() fills everything itself; erasing first
        // would only flicker.
        return 1;
    case WM_SIZE:
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
        break;
    case WM_CLOSE:
        close();
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) {
            close();
            return 0;
        }
        break;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        // Edit notifications are sorted out by their code before the ids are looked at. Both kinds
        // may arrive for one keystroke; reading the box twice gives the same value.
        if (code == EN_UPDATE || code == EN_CHANGE) {
            if (!m_filling)
                readArea(id);
            return 0;
        }
        switch (id) {
        case kPreviewPrintId:
            if (m_print)
                m_print();
            return 0;
        case kPreviewZoomInId:
            // Zoom stays between 1 and 3, so further clicks at either end only repaint.
            m_zoom = std::min(kMaximumZoom, m_zoom + 1);
            ::InvalidateRect(m_hWnd, nullptr, FALSE);
            return 0;
        case kPreviewZoomOutId:
            m_zoom = std::max(1, m_zoom - 1);
            ::InvalidateRect(m_hWnd, nullptr, FALSE);
            return 0;
        case kPreviewCloseId:
        case IDCANCEL:
            close();
            return 0;
        default:
            break;
        }
        break;
    }
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CPrintFrame::PreTranslateMessage(MSG* message)
{
    // Escape closes the preview wherever the focus is in it.
    if (message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE &&
        (message->hwnd == m_hWnd || ::IsChild(m_hWnd, message->hwnd))) {
        // A key press goes to the control with the focus, so the frame's own WM_KEYDOWN case would
        // miss it. The object is gone after close(), and returning TRUE keeps the message from
        // being dispatched to a destroyed window.
        close();
        return TRUE;
    }
    return CWnd::PreTranslateMessage(message);
}

void CPrintFrame::PostNcDestroy()
{
    // The callback is moved out first because deleting the object destroys m_closed. It runs last,
    // so it finds the frame already gone. The frame must therefore be created with new and not be
    // deleted by its owner after the window closes.
    std::function<void()> closed = std::move(m_closed);
    delete this;
    if (closed)
        closed();
}

} // namespace tools
