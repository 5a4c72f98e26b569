#include "capture/CatchScreenDlg.h"

#include <algorithm>
#include <cstdio>

#include "SundryServices.h"
#include "lang/ILexipack.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/afxdlgs.h"
#include "platform/dialogtemplate.h"
#include "platform/sys/FileSystem.h"

namespace tools {

namespace {

constexpr int kBandStep = 25;
constexpr COLORREF kMessageColour = RGB(147, 147, 147);

const platform::DialogTemplate& catchTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kCatchScreenTemplateId;
        d.style = WS_POPUP | DS_SETFONT;
        d.cx = 300;
        d.cy = 200;
        d.faceName = "宋体";
        d.pointSize = 9;
        d.items = {
            {kCatchTipId, "Edit", "", 0, 0, 115, 118, ES_MULTILINE | ES_READONLY, 0},
            {kCatchPromptId, "Static", "请输入图片标题和来源,按确定保存", 0, 130, 150, 10, SS_LEFT, 0},
            {kCatchSaveId, "Button", "确定", 160, 128, 40, 14, BS_PUSHBUTTON, 0},
        };
        return d;
    }();
    return t;
}

// The window's texts of the string table, with their own wording when the table lacks them.
std::string captureText(int id)
{
    switch (id) {
    case 10433: return stringText(id, "quote", "\r\n\r\n\r\n·按下鼠标左键不放选择截取\r\n·范围\r\n·按ESC键退出");
    case 10434: return stringText(id, "quote", "\r\n\r\n\r\n·松开鼠标左键确定截取范围\r\n·按ESC键退出");
    case 10435:
        return stringText(id, "quote",
                          "\r\n\r\n\r\n·用鼠标左键调整截取范围的\r\n·大小和位置\r\n·截取范围内双击鼠标左键保存图像，结束操作\r\n·点击鼠标右键重新选择");
    case 10436: return stringText(id, "quote", " 顶点位置 ");
    case 10437: return stringText(id, "quote", " 矩形大小 ");
    case 10438: return stringText(id, "quote", " 光标坐标 ");
    case 10439: return stringText(id, "quote", "保存完毕");
    default: return stringText(id, "system", "提示");
    }
}

ILexipack* language()
{
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    return manager ? static_cast<ILexipack*>(manager->GetServiceObject("Lexipack.CLexipack", nullptr)) : nullptr;
}

HCURSOR captureCursor()
{
    // Loaded once for the process; the cross of the system when the library lacks it.
    static const HCURSOR cursor = [] {
        ILexipack* library = language();
        auto own = library ? HCURSOR(library->GetImage(3152, lexipack::kImageCursor, 0, 0, 0)) : nullptr;
        return own ? own : ::LoadCursor(nullptr, IDC_CROSS);
    }();
    return cursor;
}

void putLittle(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((value >> (8 * i)) & 0xFF));
}

void fillWhite(HDC dc, int left, int top, int right, int bottom)
{
    RECT band{left, top, right, bottom};
    ::FillRect(dc, &band, HBRUSH(::GetStockObject(WHITE_BRUSH)));
}

HBITMAP copyOf(HBITMAP picture, int width, int height)
{
    HDC screen = ::GetDC(nullptr);
    HBITMAP copy = ::CreateCompatibleBitmap(screen, width, height);
    ::ReleaseDC(nullptr, screen);
    HDC from = ::CreateCompatibleDC(nullptr), to = ::CreateCompatibleDC(nullptr);
    HGDIOBJ oldFrom = ::SelectObject(from, picture), oldTo = ::SelectObject(to, copy);
    ::BitBlt(to, 0, 0, width, height, from, 0, 0, SRCCOPY);
    ::SelectObject(from, oldFrom);
    ::SelectObject(to, oldTo);
    ::DeleteDC(from);
    ::DeleteDC(to);
    return copy;
}

// Breaks the lines of a text where they would pass the edit's right edge (the edit itself
// does not wrap).
std::string wrapToWidth(const std::string& text, HWND edit)
{
    RECT client;
    ::GetClientRect(edit, &client);
    const int room = client.right - client.left - 4;
    HDC dc = ::GetDC(edit);
    HGDIOBJ old = ::SelectObject(dc, HFONT(::SendMessage(edit, WM_GETFONT, 0, 0)));
    std::string out, line;
    const auto widthOf = [dc](const std::string& piece) {
        SIZE size{};
        ::GetTextExtentPoint32(dc, piece.c_str(), int(piece.size()), &size);
        return int(size.cx);
    };
    for (size_t at = 0; at < text.size();) {
        if (text.compare(at, 2, "\r\n") == 0) {
            out += line + "\r\n";
            line.clear();
            at += 2;
            continue;
        }
        // A GBK character is two bytes when its first byte has the high bit.
        const size_t length = (uint8_t(text[at]) >= 0x81 && at + 1 < text.size()) ? 2 : 1;
        const std::string character = text.substr(at, length);
        if (!line.empty() && widthOf(line + character) > room) {
            out += line + "\r\n";
            line.clear();
        }
        line += character;
        at += length;
    }
    out += line;
    ::SelectObject(dc, old);
    ::ReleaseDC(edit, dc);
    return out;
}

} // namespace

RECT messageBoxPlace(POINT cursor, int textWidth, int lineHeight, int screenWidth)
{
    const int width = textWidth + 3;
    RECT box{cursor.x + 3, cursor.y - 3 - 6 * lineHeight, cursor.x + 3 + width, cursor.y - 3};
    if (cursor.x + textWidth >= screenWidth) {
        box.right = cursor.x - 3;
        box.left = box.right - width;
    }
    if (cursor.y <= 6 * lineHeight) {
        box.top = cursor.y + 3;
        box.bottom = box.top + 6 * lineHeight;
    }
    return box;
}

int pictureBandHeight(size_t textBytes, int width)
{
    return width > 0 ? int(textBytes / size_t(width)) * kBandStep + kBandStep : kBandStep;
}

bool saveBitmapToFile(HBITMAP bitmap, const std::string& path)
{
    BITMAP shape{};
    if (!bitmap || !::GetObject(bitmap, sizeof shape, &shape) || shape.bmWidth <= 0 || shape.bmHeight <= 0)
        return false;
    // The platform's screen has 32 bits per pixel: the file takes 24, without a palette.
    const int bits = 24;
    const uint32_t row = uint32_t((shape.bmWidth * bits + 31) / 32) * 4;
    const uint32_t image = row * uint32_t(shape.bmHeight);
    BITMAPINFO info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = shape.bmWidth;
    info.bmiHeader.biHeight = shape.bmHeight; // bottom-up
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = bits;
    info.bmiHeader.biCompression = BI_RGB;
    std::string pixels(image, '\0');
    HDC screen = ::GetDC(nullptr);
    const int rows = ::GetDIBits(screen, bitmap, 0, UINT(shape.bmHeight), pixels.data(), &info, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    if (rows != shape.bmHeight)
        return false;
    std::string file;
    file.reserve(54 + image);
    file += "BM";
    putLittle(file, 54 + image, 4);
    putLittle(file, 0, 4); // two reserved words
    putLittle(file, 54, 4);
    putLittle(file, 40, 4);
    putLittle(file, uint32_t(shape.bmWidth), 4);
    putLittle(file, uint32_t(shape.bmHeight), 4);
    putLittle(file, 1, 2);
    putLittle(file, bits, 2);
    for (int field = 0; field < 6; ++field) // compression, image size, resolutions, colours
        putLittle(file, 0, 4);
    file += pixels;
    return platform::sys::writeFileAtomic(path, file);
}

void CMxRectTracker::Draw(CDC* dc) const
{
    if (!dc)
        return;
    HDC target = dc->m_hDC;
    CRect rect = m_rect;
    rect.NormalizeRect();
    const int saved = ::SaveDC(target);
    HPEN white = ::CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    ::SelectObject(target, white);
    ::SelectObject(target, ::GetStockObject(NULL_BRUSH));
    ::SetROP2(target, R2_XORPEN);
    ::Rectangle(target, rect.left - 1, rect.top - 1, rect.right + 1, rect.bottom + 1);
    const UINT mask = GetHandleMask();
    for (int handle = 0; handle < 8; ++handle) {
        if (!(mask & (1u << handle)))
            continue;
        CRect area;
        GetHandleRect(handle, &area);
        ::FillRect(target, &area, HBRUSH(::GetStockObject(BLACK_BRUSH)));
        ::Rectangle(target, area.left, area.top, area.right, area.bottom);
    }
    ::RestoreDC(target, saved);
    ::DeleteObject(white);
}

void CMxRectTracker::DrawTrackerRect(LPCRECT, CWnd*, CDC*, CWnd*)
{
    // The window repaints the selection where it is now; the information box follows the
    // pointer through the mouse move.
    if (!m_owner || !m_owner->m_hWnd)
        return;
    m_owner->PaintWindow();
    ::SendMessage(m_owner->m_hWnd, WM_MOUSEMOVE, 0, 0);
}

CCatchScreenDlg::CCatchScreenDlg(CWnd* parent)
{
    InitModalIndirect(catchTemplate(), parent);
    m_screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
    m_screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
    m_tracker.m_owner = this;
    m_tracker.m_nStyle = CRectTracker::solidLine | CRectTracker::resizeInside;
    m_tracker.m_rect.SetRect(-1, -1, -1, -1);
}

CCatchScreenDlg::~CCatchScreenDlg()
{
    if (m_screen)
        ::DeleteObject(m_screen);
}

BOOL CCatchScreenDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, m_screenWidth, m_screenHeight, SWP_HIDEWINDOW | SWP_NOACTIVATE);
    m_tip.SubclassDlgItem(kCatchTipId, this);
    if (ILexipack* library = language())
        if (auto picture = HBITMAP(library->GetImage(3153, lexipack::kImageBitmap, 0, 0, 0))) {
            m_tip.AttachBitmap(picture);
            BITMAP shape{};
            ::GetObject(picture, sizeof shape, &shape);
            // The box is as large as its picture.
            ::SetWindowPos(m_tip.m_hWnd, nullptr, 0, 0, shape.bmWidth, shape.bmHeight,
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    ::SetWindowPos(m_tip.m_hWnd, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_tip.ShowWindow(SW_HIDE);
    m_buttonHeld = 1;
    DrawTip();
    HideSaveControls();
    ShowWindow(SW_HIDE);
    ::PostMessage(m_hWnd, kCatchStartMessage, 0, 0);
    return TRUE;
}

void CCatchScreenDlg::HideSaveControls()
{
    ::ShowWindow(::GetDlgItem(m_hWnd, kCatchPromptId), SW_HIDE);
    ::ShowWindow(::GetDlgItem(m_hWnd, kCatchSaveId), SW_HIDE);
}

LRESULT CCatchScreenDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kCatchStartMessage) {
        // The modal loop shows a dialog when it starts: the screen is grabbed without this one.
        ShowWindow(SW_HIDE);
        if (m_mainWindow && ::IsWindow(m_mainWindow))
            ::RedrawWindow(m_mainWindow, nullptr, nullptr,
                           RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        SetTimer(kCatchGrabTimer, m_grabDelay, nullptr);
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CCatchScreenDlg::OnTimer(UINT_PTR id)
{
    if (id != kCatchGrabTimer) {
        CDialog::OnTimer(id);
        return;
    }
    KillTimer(kCatchGrabTimer);
    if (m_screen)
        ::DeleteObject(m_screen);
    m_screen = CopyScreenToBitmap(CRect(0, 0, m_screenWidth, m_screenHeight), false);
    m_waiting = 0;
    m_buttonHeld = 0;
    m_tip.ShowWindow(SW_SHOW);
    DrawTip();
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, m_screenWidth, m_screenHeight, SWP_SHOWWINDOW);
    // Keys (Escape) come to this window: it took the place of the main window on the screen.
    ::SetForegroundWindow(m_hWnd);
    ::SetActiveWindow(m_hWnd);
    ::SetFocus(m_hWnd);
    PaintWindow();
}

HBITMAP CCatchScreenDlg::CopyScreenToBitmap(const RECT& area, bool save)
{
    if (::IsRectEmpty(&area))
        return nullptr;
    const int x1 = std::max(int(area.left), 0), y1 = std::max(int(area.top), 0);
    const int x2 = std::min(int(area.right), m_screenWidth), y2 = std::min(int(area.bottom), m_screenHeight);
    const int width = x2 - x1;
    if (width <= 0 || y2 <= y1)
        return nullptr;
    // Saving reads the frozen picture; only the first grab asks the screen for what it shows.
    HDC screen = save ? ::GetDC(nullptr) : ::CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    if (!screen)
        return nullptr;
    ::SetBkColor(screen, RGB(255, 255, 255));
    ::SetTextColor(screen, RGB(0, 0, 0));
    const int topBand = pictureBandHeight(m_title.size(), width);
    const int bottomBand = pictureBandHeight(m_source.size(), width);
    const int height = (y2 - y1) + topBand + bottomBand;
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP picture = ::CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = ::SelectObject(memory, picture);
    if (save) {
        fillWhite(memory, 0, 0, width, topBand);
        if (m_screen) {
            HDC frozen = ::CreateCompatibleDC(screen);
            HGDIOBJ previous = ::SelectObject(frozen, m_screen);
            ::BitBlt(memory, 0, topBand, width, y2 - y1, frozen, x1, y1, SRCCOPY);
            ::SelectObject(frozen, previous);
            ::DeleteDC(frozen);
        }
        fillWhite(memory, 0, height - bottomBand, width, height);
    } else {
        ::BitBlt(memory, 0, 0, width, height, screen, x1, y1, SRCCOPY);
    }
    ::SetBkMode(memory, TRANSPARENT);
    ::SetTextColor(memory, RGB(0, 0, 0));
    RECT titleBand{0, 0, width, topBand}, sourceBand{0, height - bottomBand, width, height};
    ::DrawText(memory, m_title.c_str(), int(m_title.size()), &titleBand, DT_WORDBREAK);
    ::DrawText(memory, m_source.c_str(), int(m_source.size()), &sourceBand, DT_WORDBREAK);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    if (save) {
        bool placed = false;
        if (::OpenClipboard(m_hWnd)) {
            ::EmptyClipboard();
            HBITMAP copy = copyOf(picture, width, height);
            placed = ::SetClipboardData(CF_BITMAP, copy) != nullptr; // the clipboard owns its copy
            if (!placed)
                ::DeleteObject(copy);
            ::CloseClipboard();
        }
        if (!placed)
            MXLOG_ERROR(logger(), "截屏图片未能放入剪贴板");
    }
    if (save)
        ::ReleaseDC(nullptr, screen);
    else
        ::DeleteDC(screen);
    return picture;
}

void CCatchScreenDlg::PaintWindow()
{
    if (!m_hWnd)
        return;
    RECT all{0, 0, m_screenWidth, m_screenHeight};
    HRGN region = ::CreateRectRgnIndirect(&all);
    if (!m_buttonHeld && m_tip.m_hWnd && ::IsWindowVisible(m_tip.m_hWnd)) {
        RECT tip;
        ::GetWindowRect(m_tip.m_hWnd, &tip);
        ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&tip.left));
        ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&tip.right));
        HRGN hole = ::CreateRectRgnIndirect(&tip);
        ::CombineRgn(region, region, hole, RGN_DIFF);
        ::DeleteObject(hole);
    }
    ::InvalidateRgn(m_hWnd, region, TRUE);
    ::DeleteObject(region);
}

void CCatchScreenDlg::DrawTip()
{
    int id = 0;
    if (!m_drawing)
        id = m_selected ? 10435 : 10433;
    else if (m_selected)
        id = 10434;
    if (!m_tip.m_hWnd)
        return;
    m_tip.ShowWindow(m_buttonHeld ? SW_HIDE : SW_SHOW);
    const std::string text = id ? wrapToWidth(captureText(id), m_tip.m_hWnd) : std::string();
    char shown[1024] = {};
    ::GetWindowText(m_tip.m_hWnd, shown, sizeof shown);
    if (text != shown) // the same text again would only make the box flicker
        ::SetWindowText(m_tip.m_hWnd, text.c_str());
}

void CCatchScreenDlg::DrawMessage(const CRect& selection)
{
    HDC dc = ::GetDC(m_hWnd);
    if (!dc)
        return;
    const int saved = ::SaveDC(dc);
    HFONT font = ::CreateFont(-(9 * ::GetDeviceCaps(dc, LOGPIXELSY) + 36) / 72, 0, 0, 0, FW_NORMAL, 0, 0, 0,
                              DEFAULT_CHARSET, 0, 0, 0, 0, "宋体");
    ::SelectObject(dc, font);
    ::SetTextColor(dc, kMessageColour);
    ::SetBkMode(dc, TRANSPARENT);
    TEXTMETRIC metrics{};
    ::GetTextMetrics(dc, &metrics);
    const int line = metrics.tmHeight + metrics.tmExternalLeading;
    const std::string corner = captureText(10436);
    const std::string size = captureText(10437);
    const std::string cursor = captureText(10438);
    POINT at;
    ::GetCursorPos(&at);
    ::ScreenToClient(m_hWnd, &at);
    char numbers[3][64];
    std::snprintf(numbers[0], sizeof numbers[0], " (%d,%d)", int(selection.left), int(selection.top));
    std::snprintf(numbers[1], sizeof numbers[1], " (%d,%d)", selection.Width(), selection.Height());
    std::snprintf(numbers[2], sizeof numbers[2], " (%d,%d)", int(at.x), int(at.y));
    const std::string lines[6] = {corner, numbers[0], size, numbers[1], cursor, numbers[2]};
    // As wide as its widest line, so that no number runs out of the box.
    int widest = 0;
    for (const std::string& text : lines) {
        SIZE extent{};
        ::GetTextExtentPoint32(dc, text.c_str(), int(text.size()), &extent);
        widest = std::max(widest, int(extent.cx));
    }
    const RECT box = messageBoxPlace(at, widest, line, m_screenWidth);
    ::SelectObject(dc, ::GetStockObject(WHITE_BRUSH));
    ::Rectangle(dc, box.left, box.top, box.right, box.bottom);
    for (int i = 0; i < 6; ++i)
        ::TextOut(dc, box.left, box.top + 2 + i * line, lines[i].c_str(), int(lines[i].size()));
    ::RestoreDC(dc, saved);
    ::DeleteObject(font);
    ::ReleaseDC(m_hWnd, dc);
}

BOOL CCatchScreenDlg::OnEraseBkgnd(CDC* dc)
{
    if (m_screen && dc) {
        HDC frozen = ::CreateCompatibleDC(dc->m_hDC);
        HGDIOBJ old = ::SelectObject(frozen, m_screen);
        ::BitBlt(dc->m_hDC, 0, 0, m_screenWidth, m_screenHeight, frozen, 0, 0, SRCCOPY);
        ::SelectObject(frozen, old);
        ::DeleteDC(frozen);
    }
    return TRUE;
}

void CCatchScreenDlg::OnPaint()
{
    // The frozen screen comes first (the erase of BeginPaint), the box and the selection over it.
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    if (m_buttonHeld && m_selected) {
        CRect shown;
        m_tracker.GetTrueRect(&shown);
        DrawMessage(shown);
    }
    if (m_selected && dc)
        m_tracker.Draw(CDC::FromHandle(dc));
    ::EndPaint(m_hWnd, &paint);
}

void CCatchScreenDlg::OnMouseMove(UINT flags, CPoint point)
{
    if (!m_waiting) {
        if (m_drawing) {
            m_tracker.m_rect.SetRect(m_start.x + 1, m_start.y + 1, point.x, point.y);
            m_selected = 1;
            PaintWindow();
        }
        DrawTip();
    }
    CDialog::OnMouseMove(flags, point);
}

void CCatchScreenDlg::OnLButtonDown(UINT flags, CPoint point)
{
    if (!m_waiting) {
        const int hit = m_tracker.HitTest(point);
        m_buttonHeld = 1;
        PaintWindow();
        if (hit < 0) {
            // Outside an existing selection nothing starts: a right click clears it first.
            if (!m_selected) {
                m_start = point;
                m_drawing = 1;
                PaintWindow();
            }
        } else if (m_selected) {
            m_tracker.Track(this, point, TRUE, nullptr);
            ::SendMessage(m_hWnd, WM_LBUTTONUP, 0, 0);
            PaintWindow();
        }
    }
    CDialog::OnLButtonDown(flags, point);
}

void CCatchScreenDlg::OnLButtonUp(UINT flags, CPoint point)
{
    if (!m_waiting) {
        m_buttonHeld = 0;
        m_drawing = 0;
        DrawTip();
        PaintWindow();
    }
    CDialog::OnLButtonUp(flags, point);
}

void CCatchScreenDlg::OnLButtonDblClk(UINT flags, CPoint point)
{
    if (!m_waiting && m_selected && m_tracker.HitTest(point) == CRectTracker::hitMiddle)
        Save();
    else
        CDialog::OnLButtonDblClk(flags, point);
}

void CCatchScreenDlg::OnRButtonDown(UINT flags, CPoint point)
{
    if (!m_waiting) {
        if (m_selected) {
            m_selected = 0;
            m_tracker.m_rect.SetRect(-1, -1, -1, -1);
            PaintWindow();
        }
        HideSaveControls();
    }
    CDialog::OnRButtonDown(flags, point);
}

BOOL CCatchScreenDlg::OnSetCursor(CWnd* window, UINT hitTest, UINT message)
{
    if (window && window->m_hWnd == m_hWnd) {
        if (!(m_selected && m_tracker.SetCursor(this, hitTest)))
            ::SetCursor(captureCursor());
        return TRUE;
    }
    return CDialog::OnSetCursor(window, hitTest, message);
}

void CCatchScreenDlg::OnCancel()
{
    HideSaveControls();
    if (m_selected) {
        // The first Escape only takes the selection away.
        m_tracker.m_rect.SetRect(-1, -1, -1, -1);
        m_selected = 0;
        m_drawing = 0;
        DrawTip();
        PaintWindow();
        return;
    }
    EndDialog(IDCANCEL);
}

BOOL CCatchScreenDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kCatchSaveId && HIWORD(wParam) == BN_CLICKED) {
        Save();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CCatchScreenDlg::Save()
{
    // The selection as the user sees it, also when it was dragged up or to the left.
    CRect area = m_tracker.m_rect;
    area.NormalizeRect();
    HBITMAP picture = CopyScreenToBitmap(area, true);
    CFileDialog dialog(FALSE, "bmp", nullptr, 0, "*.bmp|*.bmp||", this);
    if (picture && dialog.DoModal() == IDOK) {
        const std::string path = dialog.GetPathName();
        if (saveBitmapToFile(picture, path))
            ::MessageBox(m_hWnd, captureText(10439).c_str(), captureText(10064).c_str(), MB_OK);
        else
            MXLOG_ERROR(logger(), "截屏图片未能写入文件");
    }
    if (picture)
        ::DeleteObject(picture);
    EndDialog(IDOK);
}

void runCatchScreen(HWND mainWindow)
{
    CCatchScreenDlg dialog(mainWindow ? CWnd::FromHandle(mainWindow) : nullptr);
    dialog.m_mainWindow = mainWindow;
    dialog.DoModal();
}

} // namespace tools
