/*
 * Runs the scrolling news bar: it loads texts and settings from the configuration, moves a
 * NewsStrip on a timer and paints the result through a buffer. The texts, the urls, the strip's
 * extents and the bitmap cache share one entry index, so LoadNews replaces the lists together and
 * drops the cache. Each scroll tick may shift the strip and ask for a repaint, and Draw has the
 * strip refill itself before reading its items. Dragging stops the scroll timer until the button
 * is released. Changes of form, speed, direction and click way sit in members until
 * StoreNewsValues hands them to the configuration, on confirming the settings page or on
 * destruction.
 */
#include "ScrollNewsBar.h"

#include <algorithm>
#include <cstring>

#include "InfobarServices.h"
#include "NewsSettings.h"
#include "chartbase/BufferedPaint.h"
#include "config/IColorCfg.h"
#include "config/IFontCfg.h"
#include "config/IMxInterfaceMng.h"
#include "config/IScrollNewsCfg.h"
#include "config/SaveSections.h"
#include "lang/ILexipack.h"
#include "platform/dialogtemplate.h"
#include "skin/VeneerApi.h"

namespace infobar {
namespace {

constexpr int kAbsent = 2147483647;

const platform::DialogTemplate& newsTemplate()
{
    static const platform::DialogTemplate made = BarTemplate(CScrollNewsBar::kTemplateId, WS_CHILD | WS_CLIPSIBLINGS);
    return made;
}

// Both kAbsent and negative values fall back, so a stored speed of -1 gives 80 while 0 stays 0.
int orDefault(int value, int fallback) { return value == kAbsent || value < 0 ? fallback : value; }

void fill(HDC dc, const RECT& area, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &area, brush);
    DeleteObject(brush);
}

} // namespace

CScrollNewsBar::~CScrollNewsBar()
{
    DropTextCache();
    if (m_menu)
        DestroyMenu(m_menu);
    if (m_icons)
        DeleteObject(m_icons);
    if (m_buffer)
        DeleteObject(m_buffer);
}

BOOL CScrollNewsBar::CreateBar(CWnd* parent, NewsBarHost* host)
{
    m_host = host;
    return CreateIndirect(newsTemplate(), parent);
}

BOOL CScrollNewsBar::OnInitDialog()
{
    CDialog::OnInitDialog();
    IMxInterfaceMng* config = configuration();
    IMxColor* colour = m_colours = config ? config->GetColor() : nullptr;
    IMxFont* font = m_fonts = config ? config->GetFont() : nullptr;
    m_news = config ? config->GetScrollNews() : nullptr;
    if (!colour || !font || !m_news) {
        MXLOG_ERROR(logger(), "CScrollNewsBar::OnInitDialog %s",
                    !colour ? "Infobar.Dll加载IMxColor失败！"
                            : !font ? "Infobar.DLL加载IMxFont失败! " : "Infobar.DLL加载IMxScrollNews失败! ");
        // Ends before the menu, icons and news are set up, which is why later methods test these
        // members for null.
        return FALSE;
    }
    m_fixed = orDefault(m_news->GetScrollFixed(), 1) != 0;
    m_multiLine = orDefault(m_news->GetScrollMultiLine(), 0) != 0;
    m_arrangement = orDefault(m_news->GetShowScrollAlone(), 2);
    m_period = orDefault(m_news->GetScrollSpeed(), 80);
    m_horizontal = orDefault(m_news->GetHorizonScrollWay(), SCROLL_LEFT) == SCROLL_RIGHT ? SCROLL_RIGHT : SCROLL_LEFT;
    m_vertical = orDefault(m_news->GetVerticalScrollWay(), SCROLL_DOWN) == SCROLL_UP ? SCROLL_UP : SCROLL_DOWN;
    m_clickWay = orDefault(m_news->GetClickWay(), 0);
    // The snapshot is taken after the defaults are filled in, so a default alone is not written
    // back. The order must match the indexes in StoreNewsValues.
    const int stored[6] = {int(m_fixed), int(m_multiLine), m_period, m_horizontal, m_vertical, m_clickWay};
    std::copy(stored, stored + 6, m_stored);
    if (ColorProperty* p = colour->GetColorProperty(1004, ""))
        m_background = p->colour;
    if (ColorProperty* p = colour->GetColorProperty(1003, ""))
        m_text = p->colour;
    m_font = font->GetScrollNewsFont(false);
    m_strip.SetMultiLine(m_multiLine);
    m_strip.SetDirection(m_multiLine ? m_vertical : m_horizontal);
    m_menu = CreatePopupMenu();
    AppendMenu(m_menu, MF_STRING, ID_MULTI_LINE, "多行模式");
    AppendMenu(m_menu, MF_STRING, ID_FLOATING, "浮动显示");
    AppendMenu(m_menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(m_menu, MF_STRING, ID_SETTINGS, "高级设置");
    CheckMenu();
    LoadIcons();
    LoadNews();
    return TRUE;
}

// Rebuilds the whole list, adding the pushed items again behind the configured ones with empty
// urls. The texts must be measured with the font that Draw uses, so a font change needs another
// call.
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
        // An incomplete last group is accepted: with 4 strings the second item has only a title,
        // followed by a blank.
        const std::string text = flat[i] + " " + (i + 1 < flat.size() ? flat[i + 1] : std::string());
        m_texts.push_back(text);
        m_urls.push_back(i + 2 < flat.size() ? flat[i + 2] : std::string());
        SIZE size{};
        GetTextExtentPoint32(dc, text.c_str(), int(text.size()), &size);
        extents.push_back(size);
    }
    for (const std::string& text : m_pushed) {
        m_texts.push_back(text);
        m_urls.emplace_back();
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

// A text already held is ignored, and the oldest one goes when the limit is passed. Before the
// window exists the text is only kept; the LoadNews call in OnInitDialog picks it up.
void CScrollNewsBar::AddPushedNews(const std::string& title, const std::string& content)
{
    auto blank = [](const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; };
    if (blank(title) && blank(content))
        return;
    const std::string text = blank(title) ? content : blank(content) ? title : title + " " + content;
    if (std::find(m_pushed.begin(), m_pushed.end(), text) != m_pushed.end())
        return;
    m_pushed.push_back(text);
    if (m_pushed.size() > kMaxPushedNews)
        m_pushed.erase(m_pushed.begin());
    if (m_hWnd) {
        LoadNews();
        Invalidate(FALSE);
    }
}

// Setting a timer under the same id replaces the running one, so a call also applies a changed
// period. The lower bound of 1 covers a stored period of 0.
void CScrollNewsBar::StartScroll() { SetTimer(TIMER_SCROLL, UINT(std::max(1, m_period)), nullptr); }

void CScrollNewsBar::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    LayOutAreas();
    // The mode is unchanged; the call clears the laid-out flag so that the next Prepare starts
    // afresh with the new area.
    m_strip.SetMultiLine(m_multiLine);
}

void CScrollNewsBar::LayOutAreas()
{
    if (!m_hWnd)
        return;
    RECT client{};
    GetClientRect(&client);
    // Both stay empty in the fixed form, which has neither grip nor menu button and gives the
    // whole client area to the news.
    m_grip = m_menuButton = RECT{};
    m_newsArea = client;
    if (!m_fixed && !m_multiLine) {
        m_grip = RECT{client.left, client.top, client.left + kIconSize, client.bottom};
        m_menuButton = RECT{client.right - kIconSize, client.top, client.right, client.bottom};
        m_newsArea.left = m_grip.right;
        m_newsArea.right = m_menuButton.left;
    } else if (!m_fixed) {
        m_grip = RECT{client.left, client.top, client.right - kIconSize, client.top + kIconSize};
        m_menuButton = RECT{client.right - kIconSize, client.top, client.right, client.top + kIconSize};
        m_newsArea.top = client.top + kIconSize;
    }
    m_strip.SetArea(m_newsArea);
}

void CScrollNewsBar::CheckMenu()
{
    if (!m_menu)
        return;
    CheckMenuItem(m_menu, ID_MULTI_LINE, MF_BYCOMMAND | (m_multiLine ? MF_CHECKED : MF_UNCHECKED));
    CheckMenuItem(m_menu, ID_FLOATING, MF_BYCOMMAND | (m_fixed ? MF_UNCHECKED : MF_CHECKED));
}

void CScrollNewsBar::LoadIcons()
{
    // The language pictures: the grip and the menu button, magenta clear.
    if (auto* language = static_cast<ILexipack*>(serviceObject("Lexipack.CLexipack")))
        m_icons = HBITMAP(language->GetImage(3037, IMAGE_BITMAP, 0, 0, 0));
    if (!m_icons)
        MXLOG_ERROR(logger(), "CScrollNewsBar::OnInitDialog %s", "新闻栏图片3037未找到");
}

void CScrollNewsBar::DrawIcon(HDC dc, int index, int x, int y)
{
    if (!m_icons)
        return;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, m_icons);
    TransparentBlt(dc, x, y, kIconSize, kIconSize, memory, index * kIconSize, 0, kIconSize, kIconSize,
                   RGB(255, 0, 255));
    SelectObject(memory, old);
    DeleteDC(memory);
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
    // The end of a rest. The single step takes the item off the centre; without it the next scroll
    // tick would find it there and begin another rest.
    if (id == TIMER_PAUSE) {
        KillTimer(TIMER_PAUSE);
        m_pausing = false;
        m_strip.Step();
        InvalidateRect(&m_newsArea, FALSE);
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
    // Uses the decision of the tick before, as the mouse is looked at only after the step; one
    // more pixel may pass after the mouse reaches an item.
    if (m_scrollEnabled && !m_dragging) {
        m_strip.Step();
        InvalidateRect(&m_newsArea, FALSE);
    }
    // Scrolling pauses while the mouse rests on an item (the grip and the menu button excepted);
    // in the fixed multi-line form each line rests five seconds in the middle.
    const POINT at = CursorInClient();
    if (inside(m_grip, at)) {
        m_scrollEnabled = true;
    } else if (m_strip.ItemAt(at) >= 0 && !inside(m_menuButton, at)) {
        m_scrollEnabled = false;
    } else if (m_fixed && m_multiLine && m_strip.ItemAtCentre()) {
        m_scrollEnabled = false;
        // The scroll timer keeps ticking during the rest, and without this flag each tick would
        // set the five seconds back to the start.
        if (!m_pausing) {
            m_pausing = true;
            SetTimer(TIMER_PAUSE, 5000, nullptr);
        }
        return;
    } else {
        m_scrollEnabled = true;
    }
    // A rest ended early, for instance by the mouse on an item, is cancelled here. If the item is
    // still centred once the mouse leaves, a full five seconds begin again.
    if (m_pausing) {
        m_pausing = false;
        KillTimer(TIMER_PAUSE);
    }
}

BOOL CScrollNewsBar::OnSetCursor(CWnd* window, UINT hitTest, UINT message)
{
    const POINT at = CursorInClient();
    LPCSTR shape = inside(m_grip, at)                                            ? IDC_SIZEALL
                   : m_strip.ItemAt(at) >= 0 && !inside(m_menuButton, at) ? IDC_HAND
                                                                                 : IDC_ARROW;
    if (hitTest != HTCLIENT)
        return CDialog::OnSetCursor(window, hitTest, message);
    ::SetCursor(::LoadCursor(nullptr, shape));
    return TRUE;
}

void CScrollNewsBar::OnLButtonDown(UINT, CPoint point)
{
    const POINT at{point.x, point.y};
    if (inside(m_grip, at)) {
        // The grip drags the floating frame as its caption would; sent, not posted, so the
        // frame's move follows the very next mouse moves.
        if (HWND frame = ::GetParent(m_hWnd)) {
            POINT screen = at;
            ::ClientToScreen(m_hWnd, &screen);
            ::SendMessage(frame, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
        }
        return;
    }
    if (inside(m_menuButton, at)) {
        ShowMenu();
        return;
    }
    // With this timer off, no scroll tick moves the strip under the mouse, and the capture keeps
    // the moves coming when the pointer leaves the window.
    KillTimer(TIMER_SCROLL);
    SetCapture();
    m_dragging = true;
    m_dragged = false;
    m_dragFrom = at;
}

void CScrollNewsBar::OnRButtonDown(UINT, CPoint point)
{
    if (!inside(m_menuButton, POINT{point.x, point.y}))
        ShowMenu();
}

void CScrollNewsBar::ShowMenu()
{
    if (!m_menu)
        return;
    POINT at{};
    ::GetCursorPos(&at);
    CheckMenu();
    Veneer_Menu_EnableSkin(TRUE);
    // TPM_RETURNCMD makes the call return the chosen id, or 0 when the menu is dismissed, instead
    // of sending a command itself.
    const UINT chosen = ::TrackPopupMenu(m_menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, at.x, at.y, 0,
                                         m_hWnd, nullptr);
    Veneer_Menu_EnableSkin(FALSE);
    if (chosen)
        SendMessage(WM_COMMAND, chosen, 0);
}

BOOL CScrollNewsBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case ID_MULTI_LINE:
        SwitchForm(!m_multiLine, m_fixed);
        return TRUE;
    case ID_FLOATING:
        SwitchForm(m_multiLine, !m_fixed);
        return TRUE;
    case ID_SETTINGS:
        ShowSettings();
        return TRUE;
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

// Changes the form at once but does not store it; the new values wait for StoreNewsValues. A
// running rest ends too, since it belongs only to the fixed multi-line form.
void CScrollNewsBar::SwitchForm(bool multiLine, bool fixed)
{
    m_multiLine = multiLine;
    m_fixed = fixed;
    CheckMenu();
    KillTimer(TIMER_SCROLL);
    KillTimer(TIMER_PAUSE);
    m_pausing = false;
    m_strip.SetMultiLine(m_multiLine);
    m_strip.SetDirection(m_multiLine ? m_vertical : m_horizontal);
    // The host is told with the new members already set and before the areas are computed, so a
    // size it gives the bar here is the one LayOutAreas reads.
    if (m_host)
        m_host->NewsFormChanged();
    LayOutAreas();
    m_strip.SetMultiLine(m_multiLine); // laid out again at the next paint
    DropTextCache();
    Invalidate(FALSE);
    if (!m_texts.empty())
        StartScroll();
}

void CScrollNewsBar::ShowSettings()
{
    CPropSheet sheet;
    CProp& page = sheet.m_page;
    page.m_background = m_background;
    page.m_text = m_text;
    // The page works in slider positions: a period of 80 ms shows as 21, and TakeSettings turns 21
    // back into 80.
    page.m_speed = SpeedPositionOfPeriod(m_period);
    page.m_clickWay = m_clickWay;
    LOGFONT current{};
    if (m_font)
        GetObject(m_font, sizeof current, &current);
    page.SetFont(current);
    page.confirm = [this](const CProp& confirmed, HWND shown) {
        TakeSettings(confirmed);
        return SaveSettings(shown);
    };
    sheet.DoModal();
    // Runs after a cancel as well. A changed speed takes effect here at the latest, as
    // TakeSettings itself only alters m_period.
    if (!m_texts.empty())
        StartScroll();
}

void CScrollNewsBar::TakeSettings(const CProp& page)
{
    bool redraw = false;
    if (page.m_background != m_background) {
        m_background = page.m_background;
        if (m_colours)
            m_colours->SetColor(1004, m_background);
        redraw = true;
    }
    if (page.m_text != m_text) {
        m_text = page.m_text;
        if (m_colours)
            m_colours->SetColor(1003, m_text);
        redraw = true;
    }
    m_period = PeriodOfSpeedPosition(page.m_speed);
    m_clickWay = page.m_clickWay;
    // Zeroed first, as in ShowSettings, so that without a font both sides are all zero and an
    // unchanged page compares equal.
    LOGFONT current{};
    if (m_font)
        GetObject(m_font, sizeof current, &current);
    // Only a font that differs in any byte is written.
    if (std::memcmp(&current, &page.Font(), sizeof current) != 0 && m_fonts) {
        HFONT chosen = CreateFontIndirect(&page.Font());
        m_fonts->SetScrollNewsFont(chosen);
        DeleteObject(chosen);
        m_font = m_fonts->GetScrollNewsFont(false);
        LoadNews(); // measured again with the new font
        redraw = true;
    }
    if (redraw) {
        // The cached bitmaps hold text and background already painted, so new colours would not
        // show without this.
        DropTextCache();
        Invalidate(FALSE);
    }
}

bool CScrollNewsBar::StoreNewsValues()
{
    if (!m_news)
        return false;
    bool written = false;
    // Calls a setter only when the value differs from the last one stored: if a drag turned a
    // left-moving ticker to the right and nothing else changed, just index 3 is written.
    auto store = [&](int index, int value, int (IMxScrollNews::*setter)(int)) {
        if (m_stored[index] != value) {
            (m_news->*setter)(value);
            m_stored[index] = value;
            written = true;
        }
    };
    store(0, int(m_fixed), &IMxScrollNews::SetScrollFixed);
    store(1, int(m_multiLine), &IMxScrollNews::SetScrollMultiLine);
    store(2, m_period, &IMxScrollNews::SetScrollSpeed);
    store(3, m_horizontal, &IMxScrollNews::SetHorizonScrollWay);
    store(4, m_vertical, &IMxScrollNews::SetVerticalScrollWay);
    store(5, m_clickWay, &IMxScrollNews::SetClickWay);
    return written;
}

bool CScrollNewsBar::SaveSettings(HWND owner)
{
    // Has to run before the save, as only the setters bring the members into m_news. The result of
    // the save goes back through the page's confirm, which decides whether the sheet closes.
    StoreNewsValues();
    return cfgsave::saveSectionsOrTell(owner, {{m_news, "资讯滚动设置"}, {m_colours, "资讯配色"}, {m_fonts, "资讯字体"}});
}

void CScrollNewsBar::OnMouseMove(UINT, CPoint point)
{
    if (!m_dragging)
        return;
    // Measured from the previous move, not from the press: going from 100 to 103 to 105 gives the
    // strip 3 and then 2.
    const int dx = point.x - m_dragFrom.x, dy = point.y - m_dragFrom.y;
    if (dx == 0 && dy == 0)
        return;
    m_strip.Drag(dx, dy);
    m_dragged = true;
    m_dragFrom = POINT{point.x, point.y};
    // The drag's direction becomes the lasting one for this form and is stored later with the
    // other settings.
    if (m_multiLine)
        m_vertical = m_strip.Direction();
    else
        m_horizontal = m_strip.Direction();
    InvalidateRect(&m_newsArea, FALSE);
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

// Needed whenever texts, font or colours change. The height of -1 matches no item laid out, so the
// next Draw sets up the slots anew.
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
    if (m_fixed)
        fill(dc, client, m_background);
    else
        fill(dc, m_newsArea, m_background);
    if (!m_strip.Items().empty()) {
        // The front item's height stands for all: single-line items share the area's height, and
        // multi-line texts are measured with one font.
        const LONG height = m_strip.Items().front().rect.bottom - m_strip.Items().front().rect.top;
        if (m_cacheHeight != height || m_textCache.size() != m_texts.size()) {
            DropTextCache();
            m_cacheHeight = height;
            m_textCache.assign(m_texts.size(), nullptr);
        }
        // Items at the ends can reach past the news area; the clip keeps them off the grip and the
        // menu button.
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, m_newsArea.left, m_newsArea.top, m_newsArea.right, m_newsArea.bottom);
        HDC memory = CreateCompatibleDC(dc);
        for (const NewsItem& item : m_strip.Items()) {
            const size_t entry = size_t(item.entry);
            const int width = item.rect.right - item.rect.left;
            if (width <= 0 || height <= 0)
                continue;
            // Painted once per entry when first shown, then only copied; an entry visible twice
            // uses the same bitmap.
            if (!m_textCache[entry]) {
                m_textCache[entry] = CreateCompatibleBitmap(dc, width, height);
                HGDIOBJ previous = SelectObject(memory, m_textCache[entry]);
                RECT all{0, 0, width, height};
                fill(memory, all, m_background);
                SetBkMode(memory, TRANSPARENT);
                SetTextColor(memory, m_text);
                HGDIOBJ oldFont = m_font ? SelectObject(memory, m_font) : nullptr;
                const std::string& text = m_texts[entry];
                DrawText(memory, text.c_str(), int(text.size()), &all,
                         DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
                if (oldFont)
                    SelectObject(memory, oldFont);
                // A bitmap still selected into a DC cannot be deleted, so it is taken out before
                // DropTextCache can get to it.
                SelectObject(memory, previous);
            }
            HGDIOBJ previous = SelectObject(memory, m_textCache[entry]);
            BitBlt(dc, item.rect.left, item.rect.top, width, height, memory, 0, 0, SRCCOPY);
            SelectObject(memory, previous);
        }
        DeleteDC(memory);
        RestoreDC(dc, saved);
    }
    if (m_fixed)
        return;
    if (!m_multiLine) {
        fill(dc, m_grip, m_background);
        DrawIcon(dc, 1, m_grip.left, m_grip.top + (m_grip.bottom - m_grip.top - kIconSize) / 2);
    } else if (m_host) {
        m_host->DrawIndexStrip(dc, m_grip);
    } else {
        fill(dc, m_grip, m_background);
    }
    fill(dc, m_menuButton, m_background);
    DrawIcon(dc, 2, m_menuButton.left, m_menuButton.top + (m_menuButton.bottom - m_menuButton.top - kIconSize) / 2);
}

void CScrollNewsBar::OnPaint()
{
    PaintBuffered(m_hWnd, m_buffer, m_bufferSize, [this](HDC memory, const RECT& client) { Draw(memory, client); });
}

void CScrollNewsBar::OnDestroy()
{
    KillTimer(TIMER_SCROLL);
    KillTimer(TIMER_PAUSE);
    // Form switches and dragged directions not yet stored reach the configuration here, so this
    // must come before the Save calls.
    StoreNewsValues();
    if (m_news)
        m_news->Save(); // writes only what is still pending
    if (m_colours)
        m_colours->Save();
    if (m_fonts)
        m_fonts->Save();
    CDialog::OnDestroy();
}

} // namespace infobar
