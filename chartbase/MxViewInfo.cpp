/*
 * Shows multi-line text inside a rectangle with optional scroll bars, painting through an
 * off-screen bitmap. New text or a new rectangle runs one chain: updateScrollInfo picks the text
 * area and bars, updateDrawTextInfo joins the lines in view into one string, and drawToMemoryDC
 * paints it. The order matters, since each step reads members set by the one before. Draw copies
 * the picture to the caller's DC and adds the bars. m_redraw marks the picture as stale: vertical
 * scrolling sets it, while horizontal scrolling only shifts the copied block.
 */
#include "chartbase/MxViewInfo.h"

#include "chartbase/ChartbaseApp.h"
#include "chartbase/DrawTool.h"
#include "config/IColorCfg.h"
#include "config/IFontCfg.h"
#include "platform/winuser.h"

namespace {
int width(const RECT& r) { return r.right - r.left; }
int height(const RECT& r) { return r.bottom - r.top; }
bool isEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
constexpr int kBar = 16;
} // namespace

CMxViewInfo::CMxViewInfo()
    : m_vertical(std::make_unique<CDrawScrollBar>(0x121)),
      m_horizontal(std::make_unique<CDrawScrollBar>(0x122))
{
    // Both bars report back to this object, so their moves arrive in IScrollNotify_SetPosition.
    m_vertical->SetScrollNotify(this);
    m_horizontal->SetScrollNotify(this);
    m_vertical->SetSize(kBar);
    m_horizontal->SetSize(kBar);
    hideBar(*m_vertical);
    hideBar(*m_horizontal);
}

CMxViewInfo::~CMxViewInfo()
{
    if (m_memoryDC) {
        // GDI cannot delete a bitmap that is still selected into a DC, so the original one goes
        // back in first.
        if (m_oldBitmap)
            SelectObject(m_memoryDC, m_oldBitmap);
        DeleteDC(m_memoryDC);
    }
    if (m_bitmap)
        DeleteObject(m_bitmap);
}

void CMxViewInfo::hideBar(CDrawScrollBar& bar)
{
    bar.SetVisible(0);
    bar.SetRange(0);
    bar.SetRect(RECT{0, 0, 0, 0});
}

void CMxViewInfo::SetText(const std::string& text)
{
    m_lines.clear();
    m_longest.clear();
    size_t start = 0;
    // "a\r\nbc" gives "a" and "bc". Empty text still yields one empty line, and a trailing newline
    // adds one.
    while (true) {
        const size_t end = text.find('\n', start);
        std::string piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!piece.empty() && piece.back() == '\r')
            piece.pop_back();
        // Length is counted in chars, and the first of equally long lines is kept.
        // updateScrollInfo measures this line alone to get the text width.
        if (piece.size() > m_longest.size())
            m_longest = piece;
        m_lines.push_back(std::move(piece));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // Scrolling returns to the top before the layout, because updateDrawTextInfo starts at
    // m_firstLine.
    resetDrawParams();
    updateScrollInfo();
    updateDrawTextInfo();
    m_redraw = true;
    drawToMemoryDC();
}

// Unlike SetText, this does not reset the scroll position itself; updateScrollInfo zeroes an
// offset only when its direction needs no bar.
void CMxViewInfo::SetRect(const RECT& rect)
{
    m_view = rect;
    updateScrollInfo();
    updateDrawTextInfo();
    m_redraw = true;
    drawToMemoryDC();
}

// Returns null while there is no live window to be compatible with, even if a memory DC already
// exists.
HDC CMxViewInfo::getMemoryDC(int w, int h)
{
    HWND window = m_notify ? m_notify->ViewGetHandle() : nullptr;
    if (!window || !IsWindow(window))
        return nullptr;
    HDC windowDC = GetDC(window);
    if (!m_memoryDC)
        m_memoryDC = CreateCompatibleDC(windowDC);
    // The bitmap is replaced when either dimension falls short, so a reused one may be larger than
    // requested. A new one lacks the old picture, which is why the layout callers set m_redraw
    // afterwards.
    if (m_bitmapWidth < w || m_bitmapHeight < h || !m_bitmap) {
        HBITMAP bitmap = CreateCompatibleBitmap(windowDC, std::max(1, w + m_extraWidth), std::max(1, h));
        HGDIOBJ previous = SelectObject(m_memoryDC, bitmap);
        // Only the first swap yields the DC's own bitmap; later ones return our previous m_bitmap,
        // which is deleted below once deselected.
        if (!m_oldBitmap)
            m_oldBitmap = previous;
        if (m_bitmap)
            DeleteObject(m_bitmap);
        m_bitmap = bitmap;
        m_bitmapWidth = w + m_extraWidth;
        m_bitmapHeight = h;
        IMxFont* fonts = CChartbaseApp::Get().GetFontSection();
        if (HFONT font = fonts ? fonts->GetF10TextFont(false) : nullptr)
            SelectObject(m_memoryDC, font);
    }
    ReleaseDC(window, windowDC);
    return m_memoryDC;
}

void CMxViewInfo::updateScrollInfo()
{
    // Fetched before measuring because creating the bitmap also selects the font that the text
    // extent depends on. Without a DC, size stays zero and the layout is left as it was.
    HDC dc = getMemoryDC(width(m_textArea), height(m_textArea));
    SIZE size{};
    if (dc)
        GetTextExtentPoint32(dc, m_longest.c_str(), static_cast<int>(m_longest.size()), &size);
    if (m_lines.empty() || m_longest.empty() || size.cy <= 0)
        return;
    const int w = size.cx, lineHeight = size.cy;
    m_visibleLines = 0;
    // Starts again from m_view so that bar reductions from earlier layouts do not pile up.
    m_textArea = RECT{m_view.left + 30, m_view.top + 10, m_view.right, m_view.bottom};
    const bool wide = w > width(m_textArea);
    if (wide)
        m_textArea.right = std::max(m_textArea.right, m_textArea.left + w);
    // Whole lines only: a 100 pixel high area with 15 pixel lines gives 6.
    m_visibleLines = std::max(0, height(m_textArea)) / lineHeight;
    const int total = static_cast<int>(m_lines.size()) * lineHeight;
    const int viewWidth = width(m_view);
    // The copied block stays inside the view: the text area never reaches past its right edge.
    auto clampArea = [&](int reserveRight) {
        m_textArea.right = std::min<LONG>(m_textArea.right, m_view.right - reserveRight);
    };
    // Text exactly as high as the area already counts as needing the vertical bar. Example for the
    // width: a view from 0 to 300 has its text area start at 30; text 400 wide pushes the right
    // edge to 430, and the clamp brings it back to 300 - 16 = 284.
    if (wide && total >= height(m_textArea)) {
        m_textArea.bottom -= kBar;
        clampArea(kBar);
        m_vertical->SetVisible(1);
        m_vertical->SetRect(RECT{m_view.left, m_view.top, m_view.right, m_view.bottom - kBar},
                            static_cast<int>(m_lines.size()) - m_visibleLines + 2);
        m_horizontal->SetVisible(1);
        m_horizontal->SetRect(RECT{m_view.left, m_view.top, m_view.right - kBar, m_view.bottom},
                              m_extraWidth + w - viewWidth);
    } else if (wide) {
        m_firstLine = 0;
        hideBar(*m_vertical);
        m_textArea.bottom -= kBar;
        clampArea(0);
        m_horizontal->SetVisible(1);
        m_horizontal->SetRect(RECT{m_view.left, m_view.top, m_view.right, m_view.bottom},
                              w - viewWidth);
    } else {
        // The longest line fits, so a leftover horizontal offset would only shift the text out of
        // place.
        m_offsetX = 0;
        if (total >= height(m_textArea)) {
            hideBar(*m_horizontal);
            m_textArea.right -= kBar;
            m_vertical->SetVisible(1);
            m_vertical->SetRect(m_view, static_cast<int>(m_lines.size()) - m_visibleLines);
        } else {
            m_firstLine = 0;
            hideBar(*m_vertical);
            hideBar(*m_horizontal);
        }
    }
    // The area may have changed since the first call, so the bitmap is checked against the final
    // size.
    getMemoryDC(width(m_textArea), height(m_textArea));
}

void CMxViewInfo::updateDrawTextInfo()
{
    m_drawText.clear();
    const int count = static_cast<int>(m_lines.size());
    // Takes one line beyond the whole ones to fill the remainder: with 100 pixels and 15 pixel
    // lines, the seventh line shows its top 10 pixels.
    for (int i = m_firstLine; i < count && i < m_firstLine + m_visibleLines + 1; ++i) {
        if (i > m_firstLine)
            m_drawText += "\r\n";
        m_drawText += m_lines[static_cast<size_t>(i)];
    }
}

// Leaves the painting to the next drawToMemoryDC call, which Draw makes.
void CMxViewInfo::recalcViewSizeInfo()
{
    updateScrollInfo();
    updateDrawTextInfo();
    m_redraw = true;
}

void CMxViewInfo::recalcViewDrawInfo()
{
    resetDrawParams();
    recalcViewSizeInfo();
}

void CMxViewInfo::resetDrawParams()
{
    m_firstLine = 0;
    m_offsetX = 0;
    m_drawText.clear();
    for (CDrawScrollBar* bar : {m_vertical.get(), m_horizontal.get()})
        if (bar->GetRange() >= 0)
            bar->SetPos(0);
}

void CMxViewInfo::drawToMemoryDC()
{
    if (!m_redraw)
        return;
    HDC dc = getMemoryDC(width(m_textArea), height(m_textArea));
    if (!dc)
        return;
    // Cleared only once a DC is available, so a failed attempt stays pending and the next Draw
    // tries again.
    m_redraw = false;
    SetBkMode(dc, TRANSPARENT);
    // Entries 3 and 33 of the colour table, with their defaults when missing.
    IMxColor* colours = CChartbaseApp::Get().GetColorSection();
    COLORREF background = 0x010101, text = 0xFFFFFF;
    if (colours) {
        if (ColorProperty* entry = colours->GetColorProperty(3, std::string()))
            background = entry->colour;
        if (ColorProperty* entry = colours->GetColorProperty(33, std::string()))
            text = entry->colour;
    }
    // The origin is the bitmap's corner, not the view's. The extra width is painted too, giving
    // Draw pixels to copy when m_offsetX is above zero.
    RECT area{0, 0, m_extraWidth + width(m_textArea), height(m_textArea)};
    HBRUSH brush = CreateSolidBrush(background);
    FillRect(dc, &area, brush);
    DeleteObject(brush);
    if (!m_drawText.empty()) {
        SetTextColor(dc, text);
        // DT_NOPREFIX keeps ampersands in the text as plain characters.
        DrawText(dc, m_drawText.c_str(), -1, &area, DT_LEFT | DT_TOP | DT_NOPREFIX);
    }
}

int CMxViewInfo::Draw(HDC dc)
{
    // Saved and restored so the caller's DC keeps its own settings.
    const int saved = SaveDC(dc);
    SetBkMode(dc, TRANSPARENT);
    drawToMemoryDC();
    // Tests the member rather than getMemoryDC, so an earlier picture can still be copied when no
    // repaint was possible.
    if (m_memoryDC && !isEmpty(m_textArea))
        BitBlt(dc, m_textArea.left, m_textArea.top, width(m_textArea), height(m_textArea), m_memoryDC,
               m_offsetX, 0, SRCCOPY);
    for (CDrawScrollBar* bar : {m_vertical.get(), m_horizontal.get()})
        if (bar->GetVisible() && !isEmpty(bar->GetRect()))
            bar->Draw(dc);
    RestoreDC(dc, saved);
    return 1;
}

int CMxViewInfo::MouseDown(UINT flags, POINT point)
{
    // The vertical bar is asked first, and a nonzero result keeps the event from the horizontal
    // one. Hidden bars get no mouse button or move events.
    if (m_vertical->GetVisible())
        if (int used = m_vertical->MouseDown(flags, point))
            return used;
    return m_horizontal->GetVisible() ? m_horizontal->MouseDown(flags, point) : 0;
}

int CMxViewInfo::MouseUp(UINT flags, POINT point)
{
    if (m_vertical->GetVisible())
        if (int used = m_vertical->MouseUp(flags, point))
            return used;
    return m_horizontal->GetVisible() ? m_horizontal->MouseUp(flags, point) : 0;
}

int CMxViewInfo::MouseMove(UINT flags, POINT point)
{
    if (m_vertical->GetVisible())
        if (int used = m_vertical->MouseMove(flags, point))
            return used;
    return m_horizontal->GetVisible() ? m_horizontal->MouseMove(flags, point) : 0;
}

int CMxViewInfo::OnMouseWheel(UINT flags, short delta, POINT point)
{
    m_vertical->MouseWheel(flags, delta, point);
    return 1;
}

int CMxViewInfo::OnKey(UINT key, UINT, UINT)
{
    // Keys act only while the vertical bar shows, so the horizontal branches below apply when both
    // bars are visible. Page keys then move sideways by one step; otherwise they move by
    // m_visibleLines lines.
    if (!m_vertical->GetVisible())
        return 0;
    switch (key) {
    case VK_UP:
        m_vertical->Scroll(-1);
        return 1;
    case VK_DOWN:
        m_vertical->Scroll(1);
        return 1;
    case VK_PRIOR:
        if (m_horizontal->GetVisible())
            m_horizontal->Scroll(-1);
        else
            m_vertical->Scroll(-m_visibleLines);
        return 1;
    case VK_NEXT:
        if (m_horizontal->GetVisible())
            m_horizontal->Scroll(1);
        else
            m_vertical->Scroll(m_visibleLines);
        return 1;
    default:
        return 0;
    }
}

int CMxViewInfo::IScrollNotify_SetPosition(int position, int vertical, int)
{
    if (vertical) {
        m_firstLine = position;
        // A new first line changes the joined string, so the picture must be repainted. The
        // horizontal case needs neither, as Draw just reads from another column.
        m_redraw = true;
        updateDrawTextInfo();
    } else {
        m_offsetX = position;
    }
    if (m_notify)
        m_notify->ViewInvalidate(&m_view, 0);
    return 1;
}

void CMxViewInfo::IScrollNotify_ScrollInvalidate(RECT* rect, int erase)
{
    if (m_notify)
        m_notify->ViewInvalidate(rect, erase);
}

HWND CMxViewInfo::IScrollNotify_GetHandle() { return m_notify ? m_notify->ViewGetHandle() : nullptr; }

void CMxViewInfo::SetWindowCapture(ICaptureSink* sink)
{
    if (m_notify)
        m_notify->ViewSetCapture(sink);
}

void CMxViewInfo::ReleaseWindowCapture()
{
    if (m_notify)
        m_notify->ViewReleaseCapture();
}
