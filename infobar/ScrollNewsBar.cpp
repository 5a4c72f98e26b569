#include "ScrollNewsBar.h"

#include "InfobarServices.h"
#include "chartbase/BufferedPaint.h"
#include "config/IColorCfg.h"
#include "config/IFontCfg.h"
#include "config/IMxInterfaceMng.h"
#include "config/IScrollNewsCfg.h"
#include "platform/dialogtemplate.h"

namespace infobar {
namespace {

constexpr int kAbsent = 2147483647;

const platform::DialogTemplate& newsTemplate()
{
    static const platform::DialogTemplate made = BarTemplate(CScrollNewsBar::kTemplateId, WS_CHILD | WS_CLIPSIBLINGS);
    return made;
}

int orDefault(int value, int fallback) { return value == kAbsent || value < 0 ? fallback : value; }

} // namespace

CScrollNewsBar::~CScrollNewsBar()
{
    DropTextCache();
    if (m_buffer)
        DeleteObject(m_buffer);
}

BOOL CScrollNewsBar::CreateBar(CWnd* parent) { return CreateIndirect(newsTemplate(), parent); }

BOOL CScrollNewsBar::OnInitDialog()
{
    CDialog::OnInitDialog();
    IMxInterfaceMng* config = configuration();
    IMxColor* colour = config ? config->GetColor() : nullptr;
    IMxFont* font = config ? config->GetFont() : nullptr;
    m_news = config ? config->GetScrollNews() : nullptr;
    if (!colour || !font || !m_news) {
        MXLOG_ERROR(logger(), "CScrollNewsBar::OnInitDialog %s",
                    !colour ? "Infobar.Dll加载IMxColor失败！"
                            : !font ? "Infobar.DLL加载IMxFont失败! " : "Infobar.DLL加载IMxScrollNews失败! ");
        return FALSE;
    }
    m_fixed = orDefault(m_news->GetScrollFixed(), 1) != 0;
    m_multiLine = orDefault(m_news->GetScrollMultiLine(), 0) != 0;
    m_arrangement = orDefault(m_news->GetShowScrollAlone(), 2);
    m_period = orDefault(m_news->GetScrollSpeed(), 80);
    m_horizontal = orDefault(m_news->GetHorizonScrollWay(), SCROLL_LEFT) == SCROLL_RIGHT ? SCROLL_RIGHT : SCROLL_LEFT;
    m_vertical = orDefault(m_news->GetVerticalScrollWay(), SCROLL_DOWN) == SCROLL_UP ? SCROLL_UP : SCROLL_DOWN;
    m_clickWay = orDefault(m_news->GetClickWay(), 0);
    const int stored[6] = {int(m_fixed), int(m_multiLine), m_period, m_horizontal, m_vertical, m_clickWay};
    std::copy(stored, stored + 6, m_stored);
    if (ColorProperty* p = colour->GetColorProperty(1004, ""))
        m_background = p->colour;
    if (ColorProperty* p = colour->GetColorProperty(1003, ""))
        m_text = p->colour;
    m_font = font->GetScrollNewsFont(false);
    m_strip.SetMultiLine(m_multiLine);
    m_strip.SetDirection(m_multiLine ? m_vertical : m_horizontal);
    LoadNews();
    return TRUE;
}

void CScrollNewsBar::LoadNews()
{
    std::vector<std::string> flat;
    if (m_news)
        m_news->GetDynamicNews(flat);
    m_texts.clear();
    m_urls.clear();
    std::vector<SIZE> extents;
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = m_font ? SelectObject(dc, m_font) : nullptr;
    // Three texts per item: title, content, url.
    for (size_t i = 0; i < flat.size(); i += 3) {
        const std::string text = flat[i] + " " + (i + 1 < flat.size() ? flat[i + 1] : std::string());
        m_texts.push_back(text);
        m_urls.push_back(i + 2 < flat.size() ? flat[i + 2] : std::string());
        SIZE size{};
        GetTextExtentPoint32(dc, text.c_str(), int(text.size()), &size);
        extents.push_back(size);
    }
    if (old)
        SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    m_strip.SetEntries(std::move(extents));
    DropTextCache();
    KillTimer(TIMER_SCROLL);
    if (!m_texts.empty())
        StartScroll();
}

void CScrollNewsBar::StartScroll() { SetTimer(TIMER_SCROLL, UINT(std::max(1, m_period)), nullptr); }

void CScrollNewsBar::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    m_strip.SetArea(RECT{0, 0, cx, cy});
    m_strip.SetMultiLine(m_multiLine);
}

POINT CScrollNewsBar::CursorInClient()
{
    if (cursor)
        return cursor(m_hWnd);
    POINT point{};
    ::GetCursorPos(&point);
    ::ScreenToClient(m_hWnd, &point);
    return point;
}

void CScrollNewsBar::OnTimer(UINT_PTR id)
{
    if (id == TIMER_PAUSE) {
        KillTimer(TIMER_PAUSE);
        m_pausing = false;
        m_strip.Step();
        Invalidate(FALSE);
        return;
    }
    if (id != TIMER_SCROLL)
        return CDialog::OnTimer(id);
    ++m_ticks;
    if (m_texts.empty()) {
        m_scrollEnabled = false;
        KillTimer(TIMER_SCROLL);
        return;
    }
    if (m_scrollEnabled && !m_dragging) {
        m_strip.Step();
        Invalidate(FALSE);
    }
    // Scrolling pauses while the mouse rests on an item; in the fixed multi-line form each
    // line rests five seconds in the middle.
    if (m_strip.ItemAt(CursorInClient()) >= 0) {
        m_scrollEnabled = false;
    } else if (m_fixed && m_multiLine && m_strip.ItemAtCentre()) {
        m_scrollEnabled = false;
        if (!m_pausing) {
            m_pausing = true;
            SetTimer(TIMER_PAUSE, 5000, nullptr);
        }
    } else {
        m_scrollEnabled = true;
        if (m_pausing) {
            m_pausing = false;
            KillTimer(TIMER_PAUSE);
        }
    }
}

void CScrollNewsBar::OnLButtonDown(UINT, CPoint point)
{
    KillTimer(TIMER_SCROLL);
    SetCapture();
    m_dragging = true;
    m_dragged = false;
    m_dragFrom = POINT{point.x, point.y};
}

void CScrollNewsBar::OnMouseMove(UINT, CPoint point)
{
    if (!m_dragging)
        return;
    const int dx = point.x - m_dragFrom.x, dy = point.y - m_dragFrom.y;
    if (dx == 0 && dy == 0)
        return;
    m_strip.Drag(dx, dy);
    m_dragged = true;
    m_dragFrom = POINT{point.x, point.y};
    if (m_multiLine)
        m_vertical = m_strip.Direction();
    else
        m_horizontal = m_strip.Direction();
    Invalidate(FALSE);
}

void CScrollNewsBar::OnLButtonUp(UINT, CPoint)
{
    if (!m_dragging)
        return;
    m_dragging = false;
    ReleaseCapture();
    // A clicked item's url is found, but nothing opens it.
    if (!m_texts.empty())
        StartScroll();
}

void CScrollNewsBar::DropTextCache()
{
    for (HBITMAP bitmap : m_textCache)
        if (bitmap)
            DeleteObject(bitmap);
    m_textCache.clear();
    m_cacheHeight = -1;
}

void CScrollNewsBar::Draw(HDC dc, const RECT& client)
{
    m_strip.Prepare();
    HBRUSH brush = CreateSolidBrush(m_background);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    if (m_strip.Items().empty())
        return;
    const LONG height = m_strip.Items().front().rect.bottom - m_strip.Items().front().rect.top;
    if (m_cacheHeight != height || m_textCache.size() != m_texts.size()) {
        DropTextCache();
        m_cacheHeight = height;
        m_textCache.assign(m_texts.size(), nullptr);
    }
    HDC memory = CreateCompatibleDC(dc);
    for (const NewsItem& item : m_strip.Items()) {
        const size_t entry = size_t(item.entry);
        const int width = item.rect.right - item.rect.left;
        if (width <= 0 || height <= 0)
            continue;
        if (!m_textCache[entry]) {
            m_textCache[entry] = CreateCompatibleBitmap(dc, width, height);
            HGDIOBJ previous = SelectObject(memory, m_textCache[entry]);
            RECT all{0, 0, width, height};
            HBRUSH back = CreateSolidBrush(m_background);
            FillRect(memory, &all, back);
            DeleteObject(back);
            SetBkMode(memory, TRANSPARENT);
            SetTextColor(memory, m_text);
            HGDIOBJ oldFont = m_font ? SelectObject(memory, m_font) : nullptr;
            const std::string& text = m_texts[entry];
            DrawText(memory, text.c_str(), int(text.size()), &all, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            if (oldFont)
                SelectObject(memory, oldFont);
            SelectObject(memory, previous);
        }
        HGDIOBJ previous = SelectObject(memory, m_textCache[entry]);
        BitBlt(dc, item.rect.left, item.rect.top, width, height, memory, 0, 0, SRCCOPY);
        SelectObject(memory, previous);
    }
    DeleteDC(memory);
}

void CScrollNewsBar::OnPaint()
{
    PaintBuffered(m_hWnd, m_buffer, m_bufferSize, [this](HDC memory, const RECT& client) { Draw(memory, client); });
}

void CScrollNewsBar::OnDestroy()
{
    KillTimer(TIMER_SCROLL);
    KillTimer(TIMER_PAUSE);
    if (m_news) {
        bool written = false;
        auto store = [&](int index, int value, int (IMxScrollNews::*setter)(int)) {
            if (m_stored[index] != value) {
                (m_news->*setter)(value);
                written = true;
            }
        };
        store(0, int(m_fixed), &IMxScrollNews::SetScrollFixed);
        store(1, int(m_multiLine), &IMxScrollNews::SetScrollMultiLine);
        store(2, m_period, &IMxScrollNews::SetScrollSpeed);
        store(3, m_horizontal, &IMxScrollNews::SetHorizonScrollWay);
        store(4, m_vertical, &IMxScrollNews::SetVerticalScrollWay);
        store(5, m_clickWay, &IMxScrollNews::SetClickWay);
        if (written)
            m_news->Save();
    }
    CDialog::OnDestroy();
}

} // namespace infobar
