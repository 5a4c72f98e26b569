/*
 * Prints one page and draws it on any mapped device context, working in screen pixels throughout.
 * Print opens the default printer, sets the mapping, asks for the page rectangle and hands both to
 * DrawPage. DrawPage fills a bitmap from the source on its first usable call and copies that
 * bitmap from then on, so the source has to stay valid until then. The print area is shared by the
 * whole process and is read afresh at each draw, so a changed margin moves the kept picture
 * without a new one being made.
 */
#include "PrintView.h"

#include "platform/commdlg.h"
#include "platform/wingdi.h"
#include "platform/winuser.h"
#include "tools/IPrintFrameNotify.h"

namespace tools {

// Callers get a reference to the one object, so a write through it changes what the next DrawPage
// shows.
PrintArea& printArea()
{
    static PrintArea area;
    return area;
}

// A 1920 x 1080 screen at 96 dpi and a 600 dpi target give 1920 * 600 / 96 = 12000 by 1080 * 600 /
// 96 = 6750. Equal resolutions, or a screen resolution of zero, return the screen size itself,
// which maps one to one.
SIZE printViewportExtent(SIZE screen, SIZE screenDpi, SIZE targetDpi)
{
    SIZE extent = screen;
    if (screenDpi.cx > 0 && screenDpi.cy > 0 && (targetDpi.cx != screenDpi.cx || targetDpi.cy != screenDpi.cy)) {
        extent.cx = screen.cx * targetDpi.cx / screenDpi.cx;
        extent.cy = screen.cy * targetDpi.cy / screenDpi.cy;
    }
    return extent;
}

void applyPrintMapping(HDC target)
{
    HDC screenDc = ::GetDC(nullptr);
    const SIZE screen{::GetDeviceCaps(screenDc, HORZRES), ::GetDeviceCaps(screenDc, VERTRES)};
    const SIZE screenDpi{::GetDeviceCaps(screenDc, LOGPIXELSX), ::GetDeviceCaps(screenDc, LOGPIXELSY)};
    ::ReleaseDC(nullptr, screenDc);
    const SIZE targetDpi{::GetDeviceCaps(target, LOGPIXELSX), ::GetDeviceCaps(target, LOGPIXELSY)};
    const SIZE viewport = printViewportExtent(screen, screenDpi, targetDpi);
    ::SetMapMode(target, MM_ANISOTROPIC);
    ::SetWindowExtEx(target, screen.cx, screen.cy, nullptr);
    ::SetViewportExtEx(target, viewport.cx, viewport.cy, nullptr);
}

CPrintView::CPrintView() = default;

CPrintView::~CPrintView()
{
    if (m_picture)
        ::DeleteObject(m_picture);
}

// m_pictureSize keeps its old value here; DrawPage reads it only while there is a picture.
void CPrintView::SetSource(IPrintFrameNotify* source)
{
    m_source = source;
    if (m_picture)
        ::DeleteObject(m_picture);
    m_picture = nullptr;
}

void CPrintView::DrawPage(HDC target, const RECT& drawing)
{
    const PrintArea& area = printArea();
    const int width = drawing.right - drawing.left;
    const int height = drawing.bottom - drawing.top;
    // With margins of 20 and 10 the logical origin becomes (-20, -10), so the copy to (0, 0) lands
    // 20 right and 10 down. The old origin is put back before the white strips are filled, because
    // those are computed in unshifted page coordinates.
    POINT previousOrigin{};
    ::SetWindowOrgEx(target, -area.left, -area.top, &previousOrigin);
    // An empty rectangle makes no bitmap and leaves the source in place for a later call.
    if (!m_picture && m_source && width > 0 && height > 0) {
        HDC memory = ::CreateCompatibleDC(target);
        HBITMAP picture = ::CreateCompatibleBitmap(target, width, height);
        HGDIOBJ old = ::SelectObject(memory, picture);
        RECT all{0, 0, width, height};
        ::FillRect(memory, &all, HBRUSH(::GetStockObject(WHITE_BRUSH)));
        // The bitmap must leave this context afterwards, since GDI does not let one bitmap be
        // selected into two contexts and the copy below selects it again.
        m_source->PrintFrame(memory);
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
        m_picture = picture;
        m_pictureSize = SIZE{width, height};
        m_source = nullptr; // later pages and previews reuse the picture
    }
    if (m_picture) {
        HDC memory = ::CreateCompatibleDC(target);
        HGDIOBJ old = ::SelectObject(memory, m_picture);
        ::BitBlt(target, 0, 0, m_pictureSize.cx, m_pictureSize.cy, memory, 0, 0, SRCCOPY);
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
    }
    ::SetWindowOrgEx(target, previousOrigin.x, previousOrigin.y, nullptr);
    // Outside the print area the page stays white.
    HBRUSH white = HBRUSH(::GetStockObject(WHITE_BRUSH));
    const int areaWidth = area.width == kWholePage ? width : area.width;
    const int areaHeight = area.height == kWholePage ? height : area.height;
    // On a page 794 wide, a left margin of 20 and a width of 700 whiten 720 to 794. With
    // kWholePage the edge is 20 + 794 = 814, past the page, so nothing is filled.
    const RECT right{drawing.left + area.left + areaWidth, drawing.top, drawing.right, drawing.bottom};
    const RECT below{drawing.left, drawing.top + area.top + areaHeight, drawing.right, drawing.bottom};
    if (right.left < right.right)
        ::FillRect(target, &right, white);
    if (below.top < below.bottom)
        ::FillRect(target, &below, white);
    // Left of and above the moved picture as well, so the page never shows what was there before.
    const RECT left{drawing.left, drawing.top, drawing.left + area.left, drawing.bottom};
    const RECT above{drawing.left, drawing.top, drawing.right, drawing.top + area.top};
    if (area.left > 0)
        ::FillRect(target, &left, white);
    if (area.top > 0)
        ::FillRect(target, &above, white);
}

namespace {

// The printer's page in the screen's pixels: its dots scaled by the two resolutions.
RECT pageRectInScreenPixels(HDC printer)
{
    HDC screenDc = ::GetDC(nullptr);
    const int screenX = ::GetDeviceCaps(screenDc, LOGPIXELSX), screenY = ::GetDeviceCaps(screenDc, LOGPIXELSY);
    ::ReleaseDC(nullptr, screenDc);
    const int printerX = ::GetDeviceCaps(printer, LOGPIXELSX), printerY = ::GetDeviceCaps(printer, LOGPIXELSY);
    RECT page{0, 0, ::GetDeviceCaps(printer, HORZRES), ::GetDeviceCaps(printer, VERTRES)};
    // The platform's printer is a page bitmap: its size is the page's, in the printer's dots.
    BITMAP sheet{};
    if (HGDIOBJ bitmap = ::GetCurrentObject(printer, OBJ_BITMAP); bitmap && ::GetObject(bitmap, sizeof sheet, &sheet))
        page = RECT{0, 0, sheet.bmWidth, sheet.bmHeight};
    if (printerX > 0 && printerY > 0 && screenX > 0 && screenY > 0) {
        // Integer division drops the fraction: 4960 dots at 600 dpi on a 96 dpi screen give 793
        // pixels.
        page.right = page.right * screenX / printerX;
        page.bottom = page.bottom * screenY / printerY;
    }
    return page;
}

} // namespace

RECT defaultPageRect()
{
    PRINTDLG print;
    // These flags return the default printer's context without a dialog; the caller owns that
    // context and must delete it.
    print.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
    RECT page{0, 0, 794, 1123};
    if (::PrintDlg(&print) && print.hDC) {
        page = pageRectInScreenPixels(print.hDC);
        ::DeleteDC(print.hDC);
    }
    return page;
}

bool CPrintView::Print(const std::string& outputPdf)
{
    PRINTDLG print;
    // With an output file the job needs no question; on screen the platform's print operation
    // shows its own dialog for a job without one.
    print.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
    if (!::PrintDlg(&print) || !print.hDC)
        return false;
    HDC dc = print.hDC;
    DOCINFO document;
    document.lpszDocName = "打印";
    document.lpszOutput = outputPdf.empty() ? nullptr : outputPdf.c_str();
    bool printed = false;
    if (::StartDoc(dc, &document) > 0) {
        if (::StartPage(dc) > 0) {
            // The mapping has to be set before DrawPage, whose coordinates are screen pixels and
            // not printer dots.
            applyPrintMapping(dc);
            const RECT drawing = pageRectInScreenPixels(dc);
            DrawPage(dc, drawing);
            printed = ::EndPage(dc) > 0;
        }
        // EndDoc stands first in the condition so that a started job is closed even when its page
        // failed.
        printed = ::EndDoc(dc) > 0 && printed;
    }
    ::DeleteDC(dc);
    return printed;
}

} // namespace tools
