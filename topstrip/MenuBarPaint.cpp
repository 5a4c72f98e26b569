// The menu bar's layout, painting and mouse: titles from the left, top buttons from the right,
// the logo between them; hover and press; the empty band as the main window's caption; the
// auto-hide tool bar dropped down while the mouse is over the band.
#include <algorithm>

#include "chartbase/BufferedPaint.h"
#include "DlgMenuBar.h"
#include "DlgMenuFrame.h"
#include "MenuBarLayout.h"
#include "TopstripServices.h"
#include "chartbase/DrawGraph.h"

namespace topstrip {
namespace {

SIZE sizeOf(const platform::CImage& image)
{
    return image.IsValid() ? SIZE{image.Width(), image.Height()} : SIZE{0, 0};
}

bool isEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The width of one line of text in a font (the DC's own font when none is given).
int textWidth(HDC dc, HFONT font, const std::string& text)
{
    HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
    SIZE size{0, 0};
    ::GetTextExtentPoint32(dc, text.c_str(), int(text.size()), &size);
    if (old)
        ::SelectObject(dc, old);
    return size.cx;
}

void drawStretched(HDC dc, const platform::CImage& image, RECT target, int border)
{
    if (!image.IsValid() || isEmpty(target))
        return;
    RECT margins{border, border, border, border};
    CDrawGraph::DrawExtrudeBitmap(dc, &image, target, margins);
}

} // namespace

int CDlgMenuBar::HitTestMenu(POINT point) const { return HitTest(m_titleRects, point); }

int CDlgMenuBar::HitTestTopButton(POINT point) const { return HitTest(m_buttonRects, point); }

void CDlgMenuBar::RepaintRect(const RECT& rect)
{
    if (!m_hWnd || isEmpty(rect))
        return;
    ::RedrawWindow(m_hWnd, &rect, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CDlgMenuBar::SetHotMenu(int index)
{
    if (m_tracking != 0 && index == -1)
        return;
    if (index == m_hotMenu)
        return;
    const int old = m_hotMenu;
    m_hotMenu = index;
    if (old >= 0 && size_t(old) < m_titleRects.size())
        RepaintRect(m_titleRects[size_t(old)]);
    if (index >= 0 && size_t(index) < m_titleRects.size())
        RepaintRect(m_titleRects[size_t(index)]);
}

void CDlgMenuBar::LayoutTopButtons()
{
    RECT client{};
    if (m_hWnd)
        GetClientRect(&client);
    std::vector<TopButtonBox> boxes(m_buttons.size());
    HDC dc = ::GetDC(m_hWnd);
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const CMenuTopButton* button = m_buttons[i];
        boxes[i].picture = i < m_buttonPictures.size() && m_buttonPictures[i]
                               ? sizeOf(m_buttonPictures[i]->normal) : SIZE{0, 0};
        boxes[i].visible = button->visible != 0;
        boxes[i].captionWidth = button->caption.empty() ? -1 : textWidth(dc, m_buttonFont, button->caption);
    }
    ::ReleaseDC(m_hWnd, dc);
    TopButtonLayout layout = topstrip::LayoutTopButtons(client, boxes, sizeOf(m_separator));
    m_buttonRects = std::move(layout.buttons);
    m_separatorRect = layout.separator;
}

void CDlgMenuBar::LayoutMenus()
{
    RECT client{};
    if (m_hWnd)
        GetClientRect(&client);
    std::vector<int> widths;
    HDC dc = ::GetDC(m_hWnd);
    for (const CMenuPopupInfo* menu : m_menus)
        widths.push_back(textWidth(dc, m_titleFont, menu->caption));
    ::ReleaseDC(m_hWnd, dc);
    m_titleRects = LayoutTitles(client, TitleRightBound(client, m_buttonRects),
                                sizeOf(m_titleNormal).cy, widths);
}

void CDlgMenuBar::CalculateLogoRect()
{
    if (!m_logo.IsValid())
        return;
    RECT client{};
    if (m_hWnd)
        GetClientRect(&client);
    m_logoRect = LogoRect(client, sizeOf(m_logo), m_titleRects, m_buttonRects, &m_logoError);
}

// The logo left out is told when the band a user sees stays without it: a layout on the way
// (the band at the frame's first size, before the frame is maximised) is no fault, so the
// band's layout is looked at once it has held for a second; laid out again the same way, it is
// told once.
void CDlgMenuBar::TellLogoLeftOut()
{
    KillTimer(kLogoTimer);
    // The frame laid out hidden behind the login dialog at its first size is not what a user
    // sees: its showing lays the band out again.
    if (!::IsWindowVisible(m_hWnd) || m_logoError == m_toldLogoError)
        return;
    m_toldLogoError = m_logoError;
    if (!m_logoError.empty())
        MXLOG_ERROR(logger(), "%s", m_logoError.c_str());
}

void CDlgMenuBar::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    LayoutTopButtons();
    UpdateMaxRestoreButton();
    LayoutMenus();
    CalculateLogoRect();
    if (m_hWnd)
        SetTimer(kLogoTimer, kLogoSettleMs, nullptr);
    if (m_hotButton >= 0) {
        const int old = m_hotButton;
        m_hotButton = -1;
        if (size_t(old) < m_buttonRects.size())
            RepaintRect(m_buttonRects[size_t(old)]);
    }
}

void CDlgMenuBar::PaintBackground(HDC dc, const RECT& client)
{
    const SIZE size{client.right - client.left, client.bottom - client.top};
    HDC cache = ::CreateCompatibleDC(dc);
    if (!m_backgroundCache || size.cx != m_backgroundCacheSize.cx || size.cy != m_backgroundCacheSize.cy) {
        if (m_backgroundCache)
            ::DeleteObject(m_backgroundCache);
        m_backgroundCache = ::CreateCompatibleBitmap(dc, size.cx, size.cy);
        m_backgroundCacheSize = size;
        HGDIOBJ old = ::SelectObject(cache, m_backgroundCache);
        RECT all{0, 0, size.cx, size.cy};
        HBRUSH brush = ::CreateSolidBrush(RGB(36, 38, 44));
        ::FillRect(cache, &all, brush);
        ::DeleteObject(brush);
        drawStretched(cache, m_background, all, 2);
        ::SelectObject(cache, old);
    }
    HGDIOBJ old = ::SelectObject(cache, m_backgroundCache);
    ::BitBlt(dc, client.left, client.top, size.cx, size.cy, cache, 0, 0, SRCCOPY);
    ::SelectObject(cache, old);
    ::DeleteDC(cache);
}

void CDlgMenuBar::Paint(HDC dc, const RECT& client)
{
    PaintBackground(dc, client);
    ::SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = m_titleFont ? ::SelectObject(dc, m_titleFont) : nullptr;
    for (size_t i = 0; i < m_titleRects.size() && i < m_menus.size(); ++i) {
        RECT r = m_titleRects[i];
        if (isEmpty(r))
            break;
        const bool hot = int(i) == m_hotMenu;
        drawStretched(dc, hot ? (m_tracking ? m_titleDown : m_titleOver) : m_titleNormal, r, 4);
        ::SetTextColor(dc, hot ? m_titleTextHot : m_titleText);
        const std::string& caption = m_menus[i]->caption;
        ::DrawText(dc, caption.c_str(), int(caption.size()), &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
    if (oldFont)
        ::SelectObject(dc, oldFont);
    oldFont = m_buttonFont ? ::SelectObject(dc, m_buttonFont) : nullptr;
    for (size_t i = 0; i < m_buttonRects.size() && i < m_buttons.size(); ++i) {
        RECT r = m_buttonRects[i];
        const CMenuTopButton* button = m_buttons[i];
        if (isEmpty(r) || !button->visible || i >= m_buttonPictures.size() || !m_buttonPictures[i])
            continue;
        const ButtonPictures& pictures = *m_buttonPictures[i];
        const bool pressed = int(i) == m_pressedButton, hot = int(i) == m_hotButton;
        const platform::CImage& picture = pressed ? pictures.down : hot ? pictures.over : pictures.normal;
        ::SetTextColor(dc, pressed || hot ? m_buttonTextHot : m_buttonText);
        if (i <= 3) {
            if (picture.IsValid())
                picture.Draw(dc, r);
        } else if (!button->caption.empty()) {
            drawStretched(dc, picture, r, 3);
            ::DrawText(dc, button->caption.c_str(), int(button->caption.size()), &r,
                       DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        } else {
            drawStretched(dc, picture, r, -1);
        }
    }
    if (oldFont)
        ::SelectObject(dc, oldFont);
    if (m_logo.IsValid() && !isEmpty(m_logoRect))
        m_logo.Draw(dc, m_logoRect);
    if (m_separator.IsValid() && !isEmpty(m_separatorRect))
        m_separator.Draw(dc, m_separatorRect);
}

void CDlgMenuBar::OnPaint()
{
    PaintBuffered(m_hWnd, m_backBuffer, m_backBufferSize, [this](HDC dc, const RECT& client) { Paint(dc, client); });
}

void CDlgMenuBar::OnMouseMove(UINT, CPoint point)
{
    m_lastMouse = POINT{point.x, point.y};
    SetHotMenu(HitTestMenu(m_lastMouse));
    if (m_frame && m_frame->m_hWnd)
        ::SendMessage(m_frame->m_hWnd, kShowAutoToolBar, 0, SW_SHOW);
    if (m_hotMenu < 0) {
        const int hit = HitTestTopButton(m_lastMouse);
        if (hit != m_hotButton) {
            const int old = m_hotButton;
            m_hotButton = hit;
            if (old >= 0 && size_t(old) < m_buttonRects.size())
                RepaintRect(m_buttonRects[size_t(old)]);
            if (hit >= 0)
                RepaintRect(m_buttonRects[size_t(hit)]);
        }
        if (m_pressedButton >= 0 && m_pressedButton != hit) {
            const int old = m_pressedButton;
            m_pressedButton = -1;
            RepaintRect(m_buttonRects[size_t(old)]);
        }
    }
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof track;
    track.dwFlags = TME_LEAVE | TME_HOVER;
    track.hwndTrack = m_hWnd;
    track.dwHoverTime = 1;
    ::TrackMouseEvent(&track);
}

void CDlgMenuBar::OnMouseLeave()
{
    if (m_tracking == 1 || m_tracking == 2)
        return;
    SetTimer(kLeaveTimer, 50, nullptr);
    m_timer = kLeaveTimer;
    m_hotMenu = m_previousHotMenu = -1;
    m_hotButton = m_pressedButton = -1;
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CDlgMenuBar::OnTimer(UINT_PTR id)
{
    if (id == kLogoTimer) {
        TellLogoLeftOut();
        return;
    }
    if (id != kLeaveTimer) {
        CDialog::OnTimer(id);
        return;
    }
    if (m_frame && m_frame->m_hWnd)
        ::PostMessage(m_frame->m_hWnd, kShowAutoToolBar, 0, 0);
    KillTimer(kLeaveTimer);
    m_timer = 0;
}

void CDlgMenuBar::OnLButtonDown(UINT, CPoint point)
{
    const POINT at{point.x, point.y};
    const int title = HitTestMenu(at);
    if (title >= 0) {
        m_escapeHold = false;
        m_hotMenu = title;
        m_tracking = 2;
        RepaintRect(m_titleRects[size_t(title)]);
        m_tracking = 0;
        m_openMenu = title;
        const std::shared_ptr<bool> alive = m_alive;
        const UINT command = TrackPopup();
        if (*alive) // the band outlived its popup
            OnMenuChosen(command);
        return;
    }
    const int button = HitTestTopButton(at);
    if (button >= 0) {
        m_hotButton = m_pressedButton = button;
        RepaintRect(m_buttonRects[size_t(button)]);
        return;
    }
    if (HWND main = FrameWindowOfMain()) {
        POINT screen = at;
        ::ClientToScreen(m_hWnd, &screen);
        ::PostMessage(main, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(WORD(screen.x), WORD(screen.y)));
    }
}

void CDlgMenuBar::OnLButtonUp(UINT, CPoint point)
{
    const POINT at{point.x, point.y};
    m_hotButton = HitTestTopButton(at);
    if (m_pressedButton < 0)
        return;
    const int pressed = m_pressedButton;
    m_pressedButton = -1;
    RepaintRect(m_buttonRects[size_t(pressed)]);
    if (pressed == m_hotButton)
        HandleBtnDown(m_buttons[size_t(pressed)]->id, pressed);
}

void CDlgMenuBar::OnLButtonDblClk(UINT flags, CPoint point)
{
    // A quick second click on a title opens its menu again, like the first; on a button it
    // presses it again; only the empty band maximises or restores.
    const POINT at{point.x, point.y};
    if (HitTestMenu(at) >= 0 || HitTestTopButton(at) >= 0)
        OnLButtonDown(flags, point);
    else
        HandleBtnDown(2);
}

} // namespace topstrip
