// The frame painter's attachment, metrics, hit testing and message handling.
#include "skin/SkinFramePainters.h"

#include <algorithm>
#include <cstring>

#include "platform/winicon.h"
#include "skin/SkinColor.h"
#include "skin/SkinControlPainters.h"
#include "skin/SkinDrawImage.h"
#include "skin/SkinEngine.h"
#include "skin/SkinResourceManager.h"

namespace {

constexpr DWORD kExMdiChild = 0x00000040;    // WS_EX_MDICHILD
constexpr DWORD kExContextHelp = 0x00000400; // WS_EX_CONTEXTHELP
constexpr LRESULT kHitHelp = 21;              // kHitHelp
constexpr WPARAM kIconSmall = 0, kIconBig = 1, kIconSmall2 = 2;
constexpr int kClassIcon = -14;              // kClassIcon
// While the cursor is on a button OnTimer checks at this interval whether it has left, so a
// highlight may outlast the cursor by about this long.
constexpr UINT kButtonPollMs = 150;
// System commands of the sizing and moving loops, the buttons and the menu.
constexpr WPARAM kScSize = 0xF000, kScMove = 0xF010, kScMinimize = 0xF020, kScMaximize = 0xF030,
                 kScClose = 0xF060, kScRestore = 0xF120, kScContextHelp = 0xF180, kScKeyMenu = 0xF100,
                 kScMouseMenu = 0xF090;

bool inside(const RECT& r, POINT p)
{
    // Right and bottom edges lie outside, so an empty rectangle contains no point and a hidden
    // button cannot be hit.
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

RECT sized(int left, int top, CSkinDrawImage* image)
{
    // Without an image the rectangle is empty but keeps its position, which LayoutSystemButtons
    // uses to place the next button to the left.
    if (!image)
        return RECT{left, top, left, top};
    return RECT{left, top, left + image->GetWidth(), top + image->GetHeight()};
}

POINT windowPoint(HWND window, LPARAM lParam)
{
    RECT outer;
    GetWindowRect(window, &outer);
    // The halves of lParam are signed: a cursor at x -10, on a screen left of the main one,
    // arrives as 0xFFF6. With the window's left edge at -200 the result is 190.
    return POINT{short(LOWORD(lParam)) - outer.left, short(HIWORD(lParam)) - outer.top};
}

} // namespace

CSkinWndSB::CSkinWndSB(HWND window) : CSkinFramePainter(window)
{
    m_drawsScrollBars = 1;
    m_clientRect.right = 0;
    // The shadow's settings until the host gives its own.
    m_shadowSetting1 = 150; // frame alpha
    m_shadowSetting2 = 120; // darkness
    m_shadowSetting3 = 10;  // sharpness
    m_shadowDepth = 8;      // size
    RefreshStyles(0);
}

CSkinWndSB::~CSkinWndSB()
{
    // The title menu's items are the application's again.
    RestoreMenuItems();
    // The edge windows die before their painter.
    DestroyAeroWindows();
    if (m_clientBitmap)
        DeleteObject(m_clientBitmap);
    if (m_backBrush)
        DeleteObject(m_backBrush);
    m_backBrush = nullptr;
    if (m_sysButtonTimer)
        KillTimer(kSystemButtonTimer);
}

// A record's height below 0 becomes 0, and one above the window's height is cut to it. The
// window's style plays no part here; OnNcCalcSize and PaintFrame test for a caption themselves.
int CSkinWndSB::captionHeight() const
{
    RECT outer;
    ::GetWindowRect(m_window, &outer);
    return std::clamp(m_record.captionHeight, 0, std::max<int>(0, outer.bottom - outer.top));
}

RECT CSkinWndSB::borders() const
{
    // Negative or oversized widths of a skin are clamped to the window.
    RECT outer;
    ::GetWindowRect(m_window, &outer);
    const int width = outer.right - outer.left, height = outer.bottom - outer.top;
    auto clamp = [](int value, int room) { return std::clamp(value, 0, std::max(0, room)); };
    // Half the window is the limit per side, so opposite borders can meet but not cross: a window
    // 10 wide turns two borders of 8 into 5 and 5.
    return RECT{clamp(m_record.borderWidth[0], width / 2), clamp(m_record.borderWidth[1], height / 2),
                clamp(m_record.borderWidth[2], width / 2), clamp(m_record.borderWidth[3], height / 2)};
}

void CSkinWndSB::SetSkinRecord(const SkinFrameRecord& record, int attachMode)
{
    m_record = record;
    m_record.position.reserved = attachMode;
    SetLayoutPos(&m_record);
}

void CSkinWndSB::ApplySkin()
{
    LayoutAttach();
    m_titleMenuBar = m_record.titleMenuBar;
    // This second flag decides in PaintFrame whether the menu is drawn within the caption band or
    // on rows of its own below it.
    m_titleMenuBarShown = m_record.titleMenuBar;
    SetSkinFont(m_record.font);
    UpdateSkinResize();
}

// The back colour is taken from the record again at each call, so shifts do not add up: a call
// with three zeros brings back the record's own colour. The function also fills the image pointers
// that layout and painting use.
void CSkinWndSB::ApplyColourAdjust(int hue, int saturation, int brightness)
{
    ItemsApplyColourAdjust(hue, saturation, brightness);
    m_backColour = m_record.backgroundColour;
    if (m_backBrush)
        DeleteObject(m_backBrush);
    m_backBrush = CreateSolidBrush(m_backColour);
    CSkinResourceManager* store = GetSkinResourceManager();
    auto image = [&](const std::string& name) { return name.empty() ? nullptr : store->GetImage(name.c_str()); };
    const LONG_PTR style = Real_GetWindowLongA(m_window, GWL_STYLE);
    const LONG_PTR exStyle = Real_GetWindowLongA(m_window, GWL_EXSTYLE);
    // The order of the rows has to match the kRow constants that LayoutSystemButtons and
    // DrawSystemButtons use as indexes, and wanted below has to follow the same order.
    const std::string* rows[5] = {m_record.minImages, m_record.maxImages, m_record.restoreImages,
                                  m_record.helpImages, m_record.closeImages};
    // Images load for the styles the window has at this moment. A missing image makes sized()
    // return an empty rectangle, so the button takes up no room and cannot be hit. The restore row
    // serves both the minimise and the maximise button, so either style is enough.
    const bool wanted[5] = {(style & WS_MINIMIZEBOX) != 0, (style & WS_MAXIMIZEBOX) != 0,
                            (style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX)) != 0, (exStyle & kExContextHelp) != 0,
                            (style & WS_SYSMENU) != 0};
    for (int row = 0; row < 5; ++row)
        for (int state = 0; state < 4; ++state)
            m_buttonImages[row][state] = wanted[row] ? image(rows[row][state]) : nullptr;
    m_activeFrameImage = image(m_record.backgroundImage);
    m_inactiveFrameImage = image(m_record.inactiveBackgroundImage);
    m_frameImage = m_activeFrameImage;
    m_backImage = image(m_record.scrollBarImage);
    if (hue || saturation || brightness) {
        m_backColour = ShiftColorHSB(m_backColour, hue, saturation, brightness, RGB(255, 0, 255));
        DeleteObject(m_backBrush);
        m_backBrush = CreateSolidBrush(m_backColour);
        // The frame bitmap's ground is filled with m_backColour, so a shifted colour needs a new
        // bitmap.
        ReloadFrameBitmap(0);
    }
    LoadMenuBarImages();
    if (m_aeroActive) {
        PrepareAeroParts();
        BuildAeroModel();
    }
}

void CSkinWndSB::UpdateSkinResize()
{
    char name[256] = {};
    GetClassNameA(m_window, name, sizeof name);
    const bool afx = std::strstr(name, "Afx:") != nullptr;
    const LONG_PTR style = Real_GetWindowLongA(m_window, GWL_STYLE);
    CSkinWndManager* engine = PeekSkinEngine();
    m_skinResize = 0;
    // Windows whose class name contains Afx:, as MFC generates them, count as sizable by their
    // minimise box, others by their thick frame. A missing engine counts like a modern system. The
    // flag turns on the sizing edges in OnNcHitTest and the sizing commands in OnNcMouse.
    if (!engine || engine->m_modernSystem)
        m_skinResize = (((style & WS_THICKFRAME) && !afx) || ((style & WS_MINIMIZEBOX) && afx)) ? 1 : 0;
}

// Sorts the window into kind 0 without a frame, 1 with a caption, 2 as a tool window with a
// caption, or 3 with a border alone. It reads m_styleSeen and m_exStyleSeen, so RefreshStyles must
// store them first.
void CSkinWndSB::UpdateCaptionKind()
{
    const DWORD style = m_styleSeen, exStyle = m_exStyleSeen;
    m_isChild = (style & WS_CHILD) ? 1 : 0;
    m_isMdiChild = (exStyle & kExMdiChild) ? 1 : 0;
    m_mdiChild = m_isMdiChild;
    // A maximised MDI child has no frame of its own, whatever its style bits say, so this test
    // comes before the others.
    if (m_isMdiChild && IsZoomed(m_window))
        m_frameKind = 0;
    else if ((style & WS_CAPTION) == WS_CAPTION)
        m_frameKind = (exStyle & WS_EX_TOOLWINDOW) ? 2 : 1;
    else if ((style & (WS_BORDER | WS_THICKFRAME | 0x80)) || (exStyle & 0x20300))
        m_frameKind = 3;
    else
        m_frameKind = 0;
}

// Compares the window with what was stored last and returns 1 when layout, bitmap and shape need
// renewing. With repaintCheck 0, or while the window is hidden, it looks at the styles alone;
// otherwise it also picks the frame image for the active state and measures the window.
int CSkinWndSB::RefreshStyles(int repaintCheck)
{
    const DWORD style = DWORD(Real_GetWindowLongA(m_window, GWL_STYLE));
    const DWORD exStyle = DWORD(Real_GetWindowLongA(m_window, GWL_EXSTYLE));
    int changed = 0;
    if (style != m_styleSeen || exStyle != m_exStyleSeen) {
        m_styleSeen = style;
        m_exStyleSeen = exStyle;
        m_clientRect.right = 0;
        UpdateCaptionKind();
        changed = 1;
    }
    if (!repaintCheck || !::IsWindowVisible(m_window))
        return changed;
    // A child frame other than an MDI child (a sheet's page, a dialog within a dialog) is never
    // activated itself: it shows the state of the window it sits in, whose face lies around it
    // and behind its controls.
    const HWND shown = m_isChild && !m_isMdiChild ? GetAncestor(m_window, GA_ROOT) : m_window;
    const int active = GetActiveWindow() == shown || GetForegroundWindow() == shown ? 1 : 0;
    m_frameImage = (!active && m_inactiveFrameImage) ? m_inactiveFrameImage : m_activeFrameImage;
    // Activation changes the picture, not the layout, so the bitmap is rebuilt here and the
    // function may still return 0.
    if (active != m_active) {
        m_active = active;
        ReloadFrameBitmap(0);
    }
    RECT outer, client;
    ::GetWindowRect(m_window, &outer);
    ::GetClientRect(m_window, &client);
    POINT origin{0, 0};
    ClientToScreen(m_window, &origin);
    // Both rectangles end up in window coordinates: a window at 100, 100 with its client origin at
    // 104, 130 gets a client starting at 4, 30. The client must be shifted first, because the next
    // line moves outer to 0.
    OffsetRect(&client, origin.x - outer.left, origin.y - outer.top);
    OffsetRect(&outer, -outer.left, -outer.top);
    if (!changed && EqualRect(&outer, &m_windowRect) && EqualRect(&client, &m_clientRect))
        return 0;
    m_windowRect = outer;
    m_clientRect = client;
    return 1;
}

// Recomputes the rectangles that painting and hit testing share, in window coordinates. Borders
// and buttons depend on m_frameKind, so RefreshStyles has to run before it.
void CSkinWndSB::LayoutFrameParts()
{
    RECT outer;
    ::GetWindowRect(m_window, &outer);
    OffsetRect(&outer, -outer.left, -outer.top);
    m_windowRect = outer;
    const RECT bw = borders();
    if (m_frameKind != 0) {
        // Top and bottom strips run between the side strips and leave the corners free;
        // OnNcHitTest forms its corner areas from these edges.
        m_topRect = RECT{outer.left + bw.left, outer.top, outer.right - bw.right, outer.top + bw.top};
        m_leftRect = RECT{outer.left, outer.top + bw.top, outer.left + bw.left, outer.bottom - bw.bottom};
        m_rightRect = RECT{outer.right - bw.right, outer.top + bw.top, outer.right, outer.bottom - bw.bottom};
        m_bottomRect = RECT{outer.left + bw.left, outer.bottom - bw.bottom, outer.right - bw.right, outer.bottom};
    } else {
        m_topRect = m_leftRect = m_rightRect = m_bottomRect = RECT{};
    }
    if (m_aeroActive) {
        // The edge windows carry the frame: the parts are the image pieces' sizes.
        const int W = outer.right, H = outer.bottom;
        const int topH = m_aeroParts[kAeroTop].height, bottomH = m_aeroParts[kAeroBottom].height;
        const int leftW = m_aeroParts[kAeroLeft].width, rightW = m_aeroParts[kAeroRight].width;
        m_topRect = RECT{0, 0, W, topH};
        m_leftRect = RECT{0, topH, leftW, H - bottomH};
        m_rightRect = RECT{W - rightW, topH, W, H - bottomH};
        // In a window lower than both pieces together the bottom strip starts where the top one
        // ends instead of overlapping it.
        m_bottomRect = RECT{0, std::max(H - bottomH, topH), W, H};
    }
    LayoutTitleMenuBand();
    if (m_frameKind == 1 || m_frameKind == 2) {
        LayoutSystemButtons();
        LayoutTitleMenuInCaption();
    } else {
        // Without a caption the rectangles are emptied, so that positions from an earlier style
        // are neither drawn nor hit.
        m_closeRect = m_maxRect = m_minRect = m_helpRect = m_iconRect = m_titleRect = RECT{};
    }
}

// Places the buttons from right to left, measuring from the left edge of the neighbour already
// placed. A window 400 wide with a close button 20 wide at offset 6 has it at 374 to 394; a
// maximise button of the same width at offset 2 then goes to 352 to 372.
void CSkinWndSB::LayoutSystemButtons()
{
    const LONG_PTR style = Real_GetWindowLongA(m_window, GWL_STYLE);
    const LONG_PTR exStyle = Real_GetWindowLongA(m_window, GWL_EXSTYLE);
    const RECT& w = m_windowRect;
    m_closeRect = m_maxRect = m_minRect = m_helpRect = m_iconRect = RECT{};
    if (style & WS_SYSMENU) {
        CSkinDrawImage* close = m_buttonImages[kRowClose][0];
        const int width = close ? close->GetWidth() : 0;
        m_closeRect = sized(w.right - m_record.closeOffset[0] - width, w.top + m_record.closeOffset[1], close);
        bool minPlaced = false;
        if (m_frameKind == 1 && (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX))) {
            CSkinDrawImage* max = m_buttonImages[IsZoomed(m_window) ? kRowRestore : kRowMax][0];
            if (!max)
                max = m_buttonImages[kRowMax][0];
            if (!m_record.hideDisable || (style & WS_MAXIMIZEBOX)) {
                const int mw = max ? max->GetWidth() : 0;
                m_maxRect = sized(m_closeRect.left - m_record.maxOffset[0] - mw, w.top + m_record.maxOffset[1], max);
            } else {
                // A hidden maximise button shrinks to zero width at the close button's left edge,
                // so the minimise button is measured from the close button and no gap is left.
                m_maxRect = RECT{m_closeRect.left, m_closeRect.top, m_closeRect.left, m_closeRect.top};
            }
            CSkinDrawImage* min = m_buttonImages[IsIconic(m_window) ? kRowRestore : kRowMin][0];
            if (!min)
                min = m_buttonImages[kRowMin][0];
            const int nw = min ? min->GetWidth() : 0;
            m_minRect = sized(m_maxRect.left - m_record.minOffset[0] - nw, w.top + m_record.minOffset[1], min);
            minPlaced = true;
        }
        // Help appears just when neither of the other two has a size. minPlaced still tells from
        // which left edge to measure, as an empty rectangle keeps its position.
        if (IsRectEmpty(&m_maxRect) && IsRectEmpty(&m_minRect) && m_frameKind == 1 && (exStyle & kExContextHelp)) {
            CSkinDrawImage* help = m_buttonImages[kRowHelp][0];
            const int right = minPlaced ? m_minRect.left : m_closeRect.left;
            const int hw = help ? help->GetWidth() : 0;
            m_helpRect = sized(right - m_record.helpOffset[0] - hw, w.top + m_record.helpOffset[1], help);
        }
        if (m_frameKind == 1) {
            // The small icons are asked for first, then the class icon, and the big one last,
            // which is drawn scaled down to 16 by 16. The painter borrows the handle and does not
            // destroy it.
            m_icon = HICON(SendMessageA(m_window, WM_GETICON, kIconSmall2, 0));
            if (!m_icon)
                m_icon = HICON(SendMessageA(m_window, WM_GETICON, kIconSmall, 0));
            if (!m_icon)
                m_icon = HICON(GetClassLongPtr(m_window, kClassIcon));
            if (!m_icon)
                m_icon = HICON(SendMessageA(m_window, WM_GETICON, kIconBig, 0));
            if (m_icon)
                m_iconRect = RECT{w.left + 5, 8, w.left + 5 + 16, 8 + 16};
        }
    }
    // Without an icon m_iconRect is empty at 0 and the title starts at 3; DrawWindowIcon may still
    // move it when painting.
    m_titleRect.left = m_iconRect.right + 3;
    m_titleRect.right = !IsRectEmpty(&m_minRect)   ? m_minRect.left
                        : !IsRectEmpty(&m_closeRect) ? m_closeRect.left
                                                     : w.right - 2;
    m_titleRect.top = 0;
    m_titleRect.bottom = borders().top + captionHeight();
}

LRESULT CSkinWndSB::OnNcCalcSize(WPARAM wParam, LPARAM lParam)
{
    LRESULT result = CallOldProc(WM_NCCALCSIZE, wParam, lParam);
    // The platform asks with the bare window rectangle as well as with the parameter block.
    RECT* proposed = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                            : reinterpret_cast<RECT*>(lParam);
    if (!proposed)
        return result;
    RefreshStyles(0);
    RECT outer;
    if (wParam) {
        // The old procedure may already have shrunk rgrc[0], so the window rectangle is taken from
        // lppos when there is one.
        const WINDOWPOS* position = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->lppos;
        outer = position ? RECT{position->x, position->y, position->x + position->cx, position->y + position->cy}
                         : *proposed;
    } else {
        ::GetWindowRect(m_window, &outer);
        // For a child the answer is expected in the parent's client coordinates, while
        // GetWindowRect gives screen coordinates; two points make up one RECT.
        if (m_isChild && GetParent())
            MapWindowPoints(nullptr, GetParent(), reinterpret_cast<POINT*>(&outer), 2);
    }
    const RECT bw = borders();
    const LONG_PTR style = Real_GetWindowLongA(m_window, GWL_STYLE);
    const LONG_PTR exStyle = Real_GetWindowLongA(m_window, GWL_EXSTYLE);
    if (m_frameKind != 0) {
        proposed->left = outer.left + bw.left;
        proposed->right = outer.right - bw.right;
        proposed->bottom = outer.bottom - bw.bottom;
        // WS_CAPTION consists of two bits, one of them WS_BORDER, so the full comparison is needed
        // to tell a caption from a mere border. With borders of 4 and a caption of 26, a window
        // from 0, 0 to 400, 300 gets a client from 4, 30 to 396, 296.
        proposed->top = outer.top + bw.top + ((style & WS_CAPTION) == WS_CAPTION ? captionHeight() : 0);
    } else {
        *proposed = outer;
    }
    proposed->top += MenuBandHeight(); // the title menu's rows below the caption
    m_bars[SB_VERT].shown = (style & WS_VSCROLL) ? 1 : 0;
    m_bars[SB_HORZ].shown = (style & WS_HSCROLL) ? 1 : 0;
    m_leftScrollBar = (exStyle & kExStyleLeftScrollBar) ? 1 : 0;
    if (style & WS_VSCROLL) {
        if (m_leftScrollBar)
            proposed->left += kSkinBarBreadth;
        else
            proposed->right -= kSkinBarBreadth;
    }
    if (style & WS_HSCROLL)
        proposed->bottom -= kSkinBarBreadth;
    // In a window too small for borders and bars the client becomes empty instead of inverted.
    proposed->right = std::max(proposed->left, proposed->right);
    proposed->bottom = std::max(proposed->top, proposed->bottom);
    return wParam ? 0 : result;
}

// The order of the tests decides overlaps: client, buttons, title menu, sizing corners, caption,
// edges, and at last the base class. The rectangles are refreshed first, as the window may have
// changed its size or style since the last painting.
LRESULT CSkinWndSB::OnNcHitTest(WPARAM wParam, LPARAM lParam)
{
    const POINT p = windowPoint(m_window, lParam);
    RefreshStyles(1);
    LayoutFrameParts();
    if (inside(m_clientRect, p))
        return HTCLIENT;
    if (m_aeroActive)
        return HTNOWHERE; // the edge windows answer for the frame
    auto button = [&](const RECT& r, LRESULT code) -> LRESULT {
        if (!inside(r, p))
            return 0;
        // One timer serves the four buttons, and the flag stops it from being restarted at each
        // mouse move; OnTimer clears the flag when the cursor has left.
        if (!m_sysButtonTimer) {
            m_sysButtonTimer = 1;
            SetTimer(kSystemButtonTimer, kButtonPollMs);
        }
        return code;
    };
    if (!IsRectEmpty(&m_closeRect)) {
        if (LRESULT hit = button(m_closeRect, HTCLOSE))
            return hit;
        if (LRESULT hit = button(m_minRect, HTMINBUTTON))
            return hit;
        if (LRESULT hit = button(m_maxRect, HTMAXBUTTON))
            return hit;
        if (LRESULT hit = button(m_helpRect, kHitHelp))
            return hit;
        if (inside(m_iconRect, p))
            return HTSYSMENU;
    }
    if (m_titleMenu && inside(m_menuRect, p)) {
        if (!m_menuHoverTimer) {
            m_menuHoverTimer = 1;
            SetTimer(kMenuHoverTimer, 200);
        }
        return kHitTitleMenuBar;
    }
    const RECT bw = borders();
    const int caption = captionHeight();
    if (m_frameKind != 0 && m_skinResize && !IsZoomed(m_window)) {
        if (m_frameKind == 1) {
            // The top corners are one border wide, the bottom ones two: with borders of 4 in a
            // window of 400 by 300, the bottom left corner covers 0 to 8 across and 292 to 300
            // down. The bottom corners overlap the side strips and so must be tested before them.
            const RECT topLeft{m_leftRect.left, m_topRect.top, m_leftRect.left + bw.left, m_topRect.bottom};
            const RECT topRight{m_topRect.right, m_topRect.top, m_topRect.right + bw.right, m_topRect.bottom};
            const RECT bottomLeft{m_leftRect.left, m_bottomRect.bottom - 2 * bw.bottom,
                                  m_leftRect.left + 2 * bw.left, m_bottomRect.bottom};
            const RECT bottomRight{m_rightRect.right - 2 * bw.right, m_bottomRect.bottom - 2 * bw.bottom,
                                   m_rightRect.right, m_bottomRect.bottom};
            if (inside(topLeft, p))
                return HTTOPLEFT;
            if (inside(topRight, p))
                return HTTOPRIGHT;
            if (inside(bottomLeft, p))
                return HTBOTTOMLEFT;
            if (inside(bottomRight, p))
                return HTBOTTOMRIGHT;
            // The caption band lies between the side borders here, so these still size the window
            // beside the caption.
            const RECT band{m_topRect.left, m_topRect.bottom, m_topRect.right, m_topRect.bottom + caption};
            if (inside(band, p))
                return HTCAPTION;
        }
        if (inside(m_topRect, p))
            return HTTOP;
        if (inside(m_leftRect, p))
            return HTLEFT;
        if (inside(m_rightRect, p))
            return HTRIGHT;
        if (inside(m_bottomRect, p))
            return HTBOTTOM;
    }
    if (m_frameKind == 1 || m_frameKind == 2) {
        // Without sizing by the skin the caption band still moves the window.
        const RECT band{0, 0, m_windowRect.right, bw.top + caption};
        if (inside(band, p))
            return HTCAPTION;
    }
    // The skin's own buttons have been tested, so a standard button or menu code from the base
    // class would name a place where the skin shows none; HTNOWHERE keeps the system from acting
    // on it.
    LRESULT hit = CSkinScroller::OnNcHitTest(wParam, lParam);
    if (hit == HTMENU || hit == HTMINBUTTON || hit == HTMAXBUTTON || hit == HTCLOSE || hit == kHitHelp)
        return HTNOWHERE;
    return hit;
}

void CSkinWndSB::RepaintCaption()
{
    if (!::IsWindowVisible(m_window) || m_frameKind == 0)
        return;
    if (m_aeroActive) {
        PaintAeroTop();
        return;
    }
    HDC dc = Real_GetWindowDC(m_window);
    PaintFrame(dc);
    Real_ReleaseDC(m_window, dc);
}

// A result of 0 means that the button has no command for the window's present style, and OnNcMouse
// then sends nothing. A minimised or maximised window gets the restore command from the same
// button that brought it there.
int CSkinWndSB::systemCommandFor(LRESULT hit) const
{
    const LONG_PTR style = Real_GetWindowLongA(m_window, GWL_STYLE);
    switch (hit) {
    case HTMINBUTTON:
        return (style & WS_MINIMIZEBOX) ? int(IsIconic(m_window) ? kScRestore : kScMinimize) : 0;
    case HTMAXBUTTON:
        return (style & WS_MAXIMIZEBOX) ? int(IsZoomed(m_window) ? kScRestore : kScMaximize) : 0;
    case HTCLOSE:
        return (style & WS_SYSMENU) ? int(kScClose) : 0;
    case kHitHelp:
        return (style & DS_CONTEXTHELP) ? int(kScContextHelp) : 0;
    default:
        return 0;
    }
}

LRESULT CSkinWndSB::OnNcMouse(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT hit = LRESULT(wParam);
    // 0 stands for a hit that is no button, so none of the hover values may be 0.
    auto hoverValue = [](LRESULT code) {
        switch (code) {
        case HTMINBUTTON: return int(kMinHover);
        case HTMAXBUTTON: return int(kMaxHover);
        case HTCLOSE: return int(kCloseHover);
        case kHitHelp: return int(kHelpHover);
        default: return 0;
        }
    };
    const bool scrollCode = hit == kHitSkinHorzScroll || hit == kHitSkinVertScroll;
    if (hit == kHitTitleMenuBar && message != WM_NCRBUTTONDOWN && message != WM_NCRBUTTONUP &&
        message != WM_NCRBUTTONDBLCLK) {
        // m_hotPart is shared by the buttons and the title menu. Values below kMenuHover are
        // button states, and they are cleared when the cursor passes into the menu, or the button
        // would stay lit.
        if (m_hotPart != kHotNone && m_hotPart < kMenuHover) {
            m_hotPart = kHotNone;
            RepaintButtons();
        }
        return OnTitleMenuMouse(message, wParam, lParam);
    }
    // The cursor has left the title menu, since moves over it returned above. While m_menuTracking
    // is set the item stays highlighted.
    if (message == WM_NCMOUSEMOVE && m_hotItem >= 0 && !m_menuTracking) {
        m_hotItem = -1;
        if (m_hotPart >= kMenuHover)
            m_hotPart = kHotNone;
        RepaintTitleMenu();
    }
    switch (message) {
    case WM_NCMOUSEMOVE: {
        ArmNonClientLeave();
        if (int hover = hoverValue(hit)) {
            // The pressed state also counts as current, so moving within a held button does not
            // turn it back to plain hover, and repainting happens just on a change.
            if (m_hotPart != hover && m_hotPart != hover + 1) {
                m_hotPart = hover;
                RepaintButtons();
            }
            return 0;
        }
        if (m_hotPart != kHotNone && !m_aeroActive) { // in aero mode the top window keeps it
            m_hotPart = kHotNone;
            RepaintButtons();
        }
        if (scrollCode)
            return CSkinScroller::OnMouseMove(message, wParam, lParam);
        return CallOldProc(message, wParam, lParam);
    }
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: {
        if (int hover = hoverValue(hit)) {
            // Pressing changes the picture alone; the command follows on release. Returning 0
            // keeps the system's own button loop from starting.
            m_hotPart = hover + 1;
            RepaintButtons();
            return 0;
        }
        if (scrollCode)
            return CSkinScroller::OnLButtonDown(message, wParam, lParam, 1);
        if (message == WM_NCLBUTTONDBLCLK) {
            if (hit == HTCAPTION && (Real_GetWindowLongA(m_window, GWL_STYLE) & WS_MAXIMIZEBOX))
                SendMessageA(m_window, WM_SYSCOMMAND, IsZoomed(m_window) ? kScRestore : kScMaximize, lParam);
            return CallOldProc(message, wParam, lParam);
        }
        if (hit == HTSYSMENU && m_frameKind != 0) {
            if (CSkinWndManager* engine = PeekSkinEngine()) {
                // The records go; the bars' items get their own type and data back first (the
                // platform lays a bar out on every call and would measure dangling records).
                for (auto& [window, frame] : engine->m_frames)
                    if (auto* skinned = dynamic_cast<CSkinWndSB*>(frame))
                        skinned->RestoreMenuItems();
                engine->ClearMenuBarItems();
            }
            // OnSysCommand masks the low four bits, so 0xF093 counts as kScMouseMenu, 0xF090, and
            // goes straight to the old procedure.
            SendMessageA(m_window, WM_SYSCOMMAND, 0xF093, lParam);
            return 0;
        }
        // kScMove | HTCAPTION gives 0xF012, a move by mouse. A maximised window swallows the click
        // and stays where it is.
        if (hit == HTCAPTION) {
            // The platform has no move loop behind the caption: the system command runs it.
            if (!IsZoomed(m_window))
                SendMessageA(m_window, WM_SYSCOMMAND, kScMove | HTCAPTION, lParam);
            return 0;
        }
        if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT && m_skinResize) {
            // The sizing direction goes into the low bits: HTLEFT is 10 and gives 0xF001,
            // HTBOTTOMRIGHT is 17 and gives 0xF008.
            SendMessageA(m_window, WM_SYSCOMMAND, kScSize + WPARAM(hit - HTLEFT + 1), lParam);
            return 0;
        }
        if (hit < 100 && m_skinResize && hit != HTCLIENT)
            return 0;
        return CallOldProc(message, wParam, lParam);
    }
    case WM_NCLBUTTONUP: {
        if (hoverValue(hit)) {
            // The command of the button released on, whichever was pressed.
            m_hotPart = kHotNone;
            RepaintButtons();
            // The command comes last, after the highlight is cleared and painted, because it may
            // end the window and the painter; nothing of the object is used after it.
            if (int command = systemCommandFor(hit)) {
                SendMessageA(m_window, WM_SYSCOMMAND, WPARAM(command), lParam);
            }
            return 0;
        }
        if (m_hotPart != kHotNone && !m_aeroActive) {
            m_hotPart = kHotNone;
            RepaintButtons();
        }
        if (scrollCode)
            return CSkinScroller::OnLButtonUp(message, wParam, lParam);
        return CallOldProc(message, wParam, lParam);
    }
    case WM_NCRBUTTONUP:
        if (hit == HTCAPTION || hit == HTSYSMENU) {
            SendMessageA(m_window, ShowSystemMenuMessage, wParam, lParam);
            return 0;
        }
        return CallOldProc(message, wParam, lParam);
    default:
        return CallOldProc(message, wParam, lParam);
    }
}

void CSkinWndSB::OnTimer(UINT_PTR id)
{
    if (id == kMenuTrackTimer || id == kMenuNextTimer || id == kMenuHoverTimer) {
        OnTitleMenuTimer(id);
        return;
    }
    if (id != kSystemButtonTimer) {
        CSkinScroller::OnTimer(id);
        return;
    }
    POINT cursor = CursorInWindow();
    // While the cursor rests on a button the timer goes on. Once it is away the timer is stopped,
    // and a later OnNcHitTest on a button starts it again.
    if (inside(m_closeRect, cursor) || inside(m_minRect, cursor) || inside(m_maxRect, cursor) ||
        inside(m_helpRect, cursor))
        return;
    KillTimer(kSystemButtonTimer);
    m_sysButtonTimer = 0;
    if (m_hotPart != kHotNone) {
        m_hotPart = kHotNone;
        RepaintButtons();
    }
}

LRESULT CSkinWndSB::OnSysCommand(WPARAM wParam, LPARAM lParam)
{
    // The low four bits carry the hit or the direction, so 0xF012 and 0xF010 are the same command
    // here.
    const WPARAM command = wParam & 0xFFF0;
    if (command == kScClose || command == kScMouseMenu || command == kScKeyMenu || command == kScContextHelp)
        return CallOldProc(WM_SYSCOMMAND, wParam, lParam);
    if (m_shadowOn && (command == kScMinimize || command == kScMaximize))
        SuppressAero(0);
    RepaintCaption();
    // The command may end the window, and this painter with it: what follows asks the handle
    // kept here whether the painter is still the window's before touching it.
    const HWND window = m_window;
    LRESULT result = CallOldProc(WM_SYSCOMMAND, wParam, lParam);
    // IsWindow alone is not enough: the window may live on with another painter or none.
    if (!IsWindow(window) || CSkinBase::FromWindow(window) != this)
        return result;
    if (m_shadowOn && command == kScRestore)
        SuppressAero(1);
    // The style is read after the command, which may have changed it. A maximised window loses
    // WS_THICKFRAME and gets it back on restore, unless restoring led to the maximised state
    // again. m_skinResize is not recomputed from the reduced style here, so it still tells that
    // the window was sizable.
    LONG_PTR style = Real_GetWindowLongA(m_window, GWL_STYLE);
    if (command == kScMaximize && m_skinResize)
        Real_SetWindowLongA(m_window, GWL_STYLE, style & ~LONG_PTR(WS_THICKFRAME));
    else if (command == kScRestore && m_skinResize && !IsZoomed(m_window))
        Real_SetWindowLongA(m_window, GWL_STYLE, style | WS_THICKFRAME);
    RepaintCaption();
    return result;
}

LRESULT CSkinWndSB::OnGetMinMaxInfo(WPARAM wParam, LPARAM lParam)
{
    // The application fills in its sizes first, so the minimum below can be merged with them. An
    // application minimum of 350 by 230 and a skin minimum of 300 by 260 give 350 by 260.
    LRESULT result = CallOldProc(WM_GETMINMAXINFO, wParam, lParam);
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    if (m_isMdiChild || !info)
        return result;
    // The skin's smallest size is a floor: a window that asks for a larger one keeps it (the
    // live room's pop-up could be shrunk below its own 350 x 230 under the skin).
    if (m_record.sizeMin[0] && m_record.sizeMin[1])
        info->ptMinTrackSize = POINT{std::max<LONG>(info->ptMinTrackSize.x, m_record.sizeMin[0]),
                                     std::max<LONG>(info->ptMinTrackSize.y, m_record.sizeMin[1])};
    if (m_frameKind != 0 && info->ptMinTrackSize.y < captionHeight())
        info->ptMinTrackSize.y = captionHeight();
    // Unlike the minimum, the skin's maximum replaces the window's own value. A 0 in either
    // dimension switches the limit off.
    if (m_record.sizeMax[0] && m_record.sizeMax[1])
        info->ptMaxTrackSize = POINT{m_record.sizeMax[0], m_record.sizeMax[1]};
    return result;
}

LRESULT CSkinWndSB::OnSetCursor(WPARAM wParam, LPARAM lParam)
{
    if (ItemsSetCursor())
        return 1;
    LPCSTR cursor = nullptr;
    switch (short(LOWORD(lParam))) {
    case HTLEFT: case HTRIGHT: cursor = IDC_SIZEWE; break;
    case HTTOP: case HTBOTTOM: cursor = IDC_SIZENS; break;
    case HTTOPLEFT: case HTBOTTOMRIGHT: cursor = IDC_SIZENWSE; break;
    case HTTOPRIGHT: case HTBOTTOMLEFT: cursor = IDC_SIZENESW; break;
    default: return CallOldProc(WM_SETCURSOR, wParam, lParam);
    }
    SetCursor(LoadCursor(nullptr, cursor));
    return 1;
}

LRESULT CSkinWndSB::OnCtlColor(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The old procedure runs first so that text colours it sets on the DC stay in force, even
    // where its brush is replaced.
    LRESULT result = CallOldProc(message, wParam, lParam);
    if (m_record.drawStyle != "nodraw" && message == WM_CTLCOLORSTATIC) {
        SetBkMode(HDC(wParam), TRANSPARENT);
        return LRESULT(GetStockObject(NULL_BRUSH));
    }
    if (m_record.drawStyle != "nodraw")
        return result;
    if (message == WM_CTLCOLORDLG)
        return LRESULT(m_backBrush);
    char name[32] = {};
    GetClassNameA(HWND(lParam), name, sizeof name);
    if (std::strcmp(name, "Static") == 0 || std::strcmp(name, "SysLink") == 0) {
        SetBkMode(HDC(wParam), TRANSPARENT);
        // The brush goes to the system but stays the painter's, which deletes it in the destructor
        // or when ApplyColourAdjust makes a new one.
        return LRESULT(m_backBrush);
    }
    return result;
}

LRESULT CSkinWndSB::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT routed = 0;
    if (RouteFrameMessage(message, wParam, lParam, routed))
        return routed;
    switch (message) {
    case WM_CREATE:
    case SkinRequestMessage:
        // Either message may arrive first. Once the painter is initialised, WM_CREATE goes on to
        // the old procedure and the request is answered with 0, so OnInit does not run again.
        if (m_initialised)
            return message == WM_CREATE ? CallOldProc(message, wParam, lParam) : 0;
        OnInit(message, wParam, lParam);
        RefreshStyles(0);
        return 0;
    case WM_ACTIVATE:
    case WM_NCACTIVATE:
    case WM_MDIACTIVATE: {
        LRESULT result = CallOldProc(message, wParam, lParam);
        // Painting comes after the old procedure so that the skin covers whatever that drew of a
        // standard caption. The TRUE returned for WM_NCACTIVATE lets the change of activation go
        // ahead.
        if (::IsWindowVisible(m_window))
            OnNcPaint(1, 0);
        return message == WM_NCACTIVATE ? TRUE : result;
    }
    case WM_SETTEXT: {
        LRESULT result = CallOldProc(message, wParam, lParam);
        RepaintCaption();
        return result;
    }
    case WM_SHOWWINDOW: {
        const LRESULT result = CallOldProc(message, wParam, lParam);
        // The edge windows are windows of their own and would stay on the screen when the frame is
        // hidden.
        if (m_aeroActive && !wParam)
            for (HWND side : m_aeroWindows)
                if (side)
                    ShowWindow(side, SW_HIDE);
        return result;
    }
    case WM_SETICON:
        // Makes the next RefreshStyles(1) report a change, so that LayoutSystemButtons asks for
        // the new icon.
        m_clientRect.right = 0;
        return CallOldProc(message, wParam, lParam);
    case WM_STYLECHANGED: {
        LRESULT result = CallOldProc(message, wParam, lParam);
        if (m_suspendCount <= 0 && RefreshStyles(0))
            SetWindowPos(m_window, nullptr, 0, 0, 0, 0, 0x637);
        return result;
    }
    case WM_ERASEBKGND:
        if (m_record.drawStyle == "nodraw")
            return CallOldProc(message, wParam, lParam);
        // 1 says that the background is erased. PaintClient covers the client area from its
        // bitmap, and a separate erase would flicker.
        return 1;
    case WM_PAINT:
        if (m_record.drawStyle == "nodraw")
            return CallOldProc(message, wParam, lParam);
        OnPaint();
        return 0;
    case WM_SETCURSOR:
        return OnSetCursor(wParam, lParam);
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
        if (AnswerMenuBarItem(message, lParam))
            return TRUE;
        if (CSkinListBoxSB::AnswerOwnerItem(m_window, message, lParam) ||
            CSkinListCtrlSB::AnswerOwnerItem(m_window, message, lParam))
            return TRUE;
        return CallOldProc(message, wParam, lParam);
    case WM_ENTERMENULOOP:
    case WM_EXITMENULOOP:
        OnMenuLoop(message, wParam);
        return CallOldProc(message, wParam, lParam);
    case WM_GETMINMAXINFO:
        return OnGetMinMaxInfo(wParam, lParam);
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
        return OnCtlColor(message, wParam, lParam);
    case WM_CTLCOLOREDIT:
        return AnswerEditColours(HDC(wParam), HWND(lParam), CallOldProc(message, wParam, lParam));
    case WM_WINDOWPOSCHANGED: {
        auto* position = reinterpret_cast<WINDOWPOS*>(lParam);
        if (m_aeroActive && position)
            FollowAeroFrame(*position);
        LRESULT result = CallOldProc(message, wParam, lParam);
        // A mere move keeps bitmap and shape. After a change of size the bitmap is dropped and
        // built again at the next painting, or in SetRegionFromBorders, which needs it at once.
        if (position && !(position->flags & SWP_NOSIZE)) {
            // Size changed: the frame bitmap and the shape follow.
            m_frameBitmap.DeleteBitmap();
            LayoutFrameParts();
            SetWindowRegion();
        }
        if (m_suspendCount <= 0)
            LayoutChildren(0);
        return result;
    }
    case WM_NCDESTROY:
        return OnNcDestroy(wParam, lParam);
    case WM_NCCALCSIZE:
        return OnNcCalcSize(wParam, lParam);
    case WM_NCHITTEST:
        return OnNcHitTest(wParam, lParam);
    case WM_NCPAINT:
        return OnNcPaint(wParam, lParam);
    case WM_NCMOUSEMOVE:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK:
    case WM_NCRBUTTONUP:
        return OnNcMouse(message, wParam, lParam);
    case WM_NCMOUSELEAVE:
        return OnNcMouseLeave(wParam, lParam);
    case 174:
        return 0;
    case WM_SYSCOMMAND:
        return OnSysCommand(wParam, lParam);
    case WM_MOUSEMOVE:
        // The coordinates are signed, as captured mouse input can come from left of or above the
        // client area.
        ItemsMouseMove(UINT(wParam), short(LOWORD(lParam)), short(HIWORD(lParam)));
        return CallOldProc(message, wParam, lParam);
    case WM_LBUTTONDOWN:
        ItemsLButtonDown(UINT(wParam), short(LOWORD(lParam)), short(HIWORD(lParam)));
        return CallOldProc(message, wParam, lParam);
    case WM_LBUTTONUP:
        ItemsLButtonUp(UINT(wParam), short(LOWORD(lParam)), short(HIWORD(lParam)));
        return CallOldProc(message, wParam, lParam);
    case FrameLayoutChildMessage:
        return AddLayoutChild(reinterpret_cast<CSkinBase*>(wParam), int(lParam));
    default:
        return CallOldProc(message, wParam, lParam);
    }
}

LRESULT CALLBACK CSkinWndSB::FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* painter = dynamic_cast<CSkinWndSB*>(CSkinBase::FromWindow(window));
    // dynamic_cast turns a missing painter, or one of another class, into null, and the window
    // then gets the default handling.
    return painter ? painter->WindowProc(message, wParam, lParam) : DefWindowProcA(window, message, wParam, lParam);
}

// ---- registry row ----

namespace {

CSkinBase* createFrame(HWND window)
{
    return new CSkinWndSB(window);
}

void applyFrameRecord(CSkinBase* painter, SkinRecordHead* record, int automatic)
{
    auto* frame = static_cast<CSkinWndSB*>(painter);
    // Both static casts rely on the registry row, which pairs this function with createFrame and
    // the window record kind.
    frame->SetSkinRecord(*static_cast<SkinFrameRecord*>(record), automatic);
    frame->BuildItems(record); // the title and other elements of the record
}

void afterFrameAttach(CSkinBase* painter)
{
    auto* frame = static_cast<CSkinWndSB*>(painter);
    // The styles come first because client area, layout and shape depend on m_frameKind.
    frame->RefreshStyles(0);
    // The new metrics at once: the platform asks for the client area again.
    SetWindowPos(frame->m_window, nullptr, 0, 0, 0, 0, 0x37);
    frame->LayoutFrameParts();
    // A hidden window gets neither shape nor redraw here; OnNcPaint calls SetWindowRegion itself
    // when it finds changed geometry on a visible window.
    if (::IsWindowVisible(frame->m_window)) {
        frame->SetWindowRegion();
        RedrawWindow(frame->m_window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
}

} // namespace

// Joins the functions above into one row of the painter registry. FrameProc is given as the window
// procedure, and messages reach the painter's WindowProc through it.
void RegisterFramePainters()
{
    SkinPainterKind frame;
    frame.kind = kSkinFrame;
    frame.recordKind = "window";
    frame.create = createFrame;
    frame.applyRecord = applyFrameRecord;
    frame.procedure = CSkinWndSB::FrameProc;
    frame.afterAttach = afterFrameAttach;
    frame.isFrame = true;
    RegisterSkinPainter(frame);
}
