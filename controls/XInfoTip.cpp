// The floating tip: shown quickly above the cursor, watched every 50 ms and hidden when the
// cursor leaves it unless pinned; its own pin and close buttons, a drag by the whole window
// while the left button is down, and a menu to highlight and copy the text.
#include "controls/InfoTip.h"

#include "TipBands.h"
#include "util/AppFolder.h"

namespace {

// Runs the tip through two timers. Show stores the texts and cursor position and starts the delay;
// when it ends, OnTimer measures the bands, places the window, makes or moves the buttons and
// starts the watch, which hides an unpinned tip once the cursor is outside both bands. The band
// rectangles filled by measuring and adjusted by placing are shared by button layout, hit tests
// and painting, so measuring comes first. Buttons and menu are made at the first display and
// reused; their commands return through OnCommand and change the pinned and selected flags.
constexpr UINT_PTR kShowTimer = 100;
constexpr UINT_PTR kWatchTimer = 101;
constexpr int kButtonWidth = 16;

// Loads the file anew at each call, so the caller owns the bitmap and has to delete it; null when
// the file cannot be loaded.
HBITMAP LoadPinPicture(bool pinned)
{
    const std::string path =
        GetAppDir() + (pinned ? "face/Tip/TipTop.bmp" : "face/Tip/TipNotTop.bmp");
    return HBITMAP(::LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0,
                               LR_CREATEDIBSECTION | LR_DEFAULTSIZE | LR_LOADFROMFILE));
}

} // namespace

CXInfoTip::CXInfoTip() = default;

CXInfoTip::~CXInfoTip()
{
    // Destroyed while the object is still a CXInfoTip, so that its own OnDestroy runs and frees
    // the timer, picture and menu.
    if (m_hWnd)
        DestroyWindow();
}

BOOL CXInfoTip::Create(CWnd* owner)
{
    if (!widgetry::tips::CreateTipWindow(*this, owner))
        return FALSE;
    widgetry::tips::TakeSections(m_font, m_color);
    return TRUE;
}

void CXInfoTip::SetShowDelay(int milliseconds)
{
    m_showDelay = UINT(milliseconds);
}

void CXInfoTip::Show(const std::string& title, const std::string& text)
{
    CPoint cursor;
    ::GetCursorPos(&cursor);
    // Repeated calls with the cursor at rest end here, so they neither restart the delay nor hide
    // a tip already up; the texts given then are not taken over.
    if (cursor == m_cursor)
        return;
    m_cursor = cursor;
    m_title = title;
    m_text = text;
    // Holds whichever timer is running, the delay or the watch; 0 means none.
    if (m_timer)
        KillTimer(m_timer);
    ShowWindow(SW_HIDE);
    m_timer = SetTimer(kShowTimer, m_showDelay);
    m_textSelected = 0;
}

void CXInfoTip::Hide()
{
    ShowWindow(SW_HIDE);
}

// Fills both band rectangles as a side effect, which SetPosition and the button layout then build
// on.
void CXInfoTip::GetWindowSize(CDC* dc, CSize* size)
{
    *size = widgetry::tips::Measure(*dc, m_font, m_title, m_text, m_titleRect, m_textRect);
}

void CXInfoTip::SetPosition(CSize size)
{
    // Centred over the cursor position kept by Show, with the bottom edge on it: a 200 x 60 tip
    // for (500, 300) starts at (400, 240) before it is moved inside the bounds.
    POINT at = widgetry::tips::KeepInside({m_cursor.x - size.cx / 2, m_cursor.y - size.cy},
                                          size, widgetry::tips::TipBounds(nullptr, m_cursor));
    ::SetWindowPos(m_hWnd, HWND_TOP, at.x, at.y, size.cx, size.cy,
                   SWP_SHOWWINDOW | SWP_NOACTIVATE);
    widgetry::tips::LayOut(*this, m_titleRect, m_textRect);
}

void CXInfoTip::SetButtonInfo(int pinnedLook)
{
    if (!m_pin.m_hWnd)
        return;
    // The picture the button had is freed here; the last one when the tip is destroyed.
    HBITMAP previous = m_pin.SetBitmap(LoadPinPicture(pinnedLook != 0));
    if (previous)
        ::DeleteObject(previous);
}

void CXInfoTip::OnTimer(UINT_PTR id)
{
    if (id == kShowTimer) {
        // Windows timers repeat until killed, and the delay must fire once.
        KillTimer(kShowTimer);
        m_timer = 0;
        CDC* dc = GetDC();
        CSize size;
        GetWindowSize(dc, &size);
        ReleaseDC(dc);
        // Placed first, so the buttons are made in a window of its final size.
        SetPosition(size);
        const int titleHeight = m_titleRect.Height();
        const CRect pinRect(0, 0, kButtonWidth, titleHeight);
        // For a tip 200 wide the close button spans 184 to 200, as high as the title band.
        const CRect closeRect(size.cx - kButtonWidth, 0, size.cx, titleHeight);
        if (!m_buttonsCreated) {
            m_buttonsCreated = 1;
            m_pin.Create("", WS_CHILD | WS_VISIBLE | BS_BITMAP, pinRect, this, kPin);
            m_close.Create("×", WS_CHILD | WS_VISIBLE, closeRect, this, kClose);
            SetButtonInfo(0);
            m_buttonTips.Create(this);
            m_buttonTips.AddTool(&m_pin, "打开总是锁定");
            m_buttonTips.AddTool(&m_close, "关闭提示");
            m_menu.CreatePopupMenu();
            m_menu.AppendMenu(MF_STRING, kUndo, "撤销(&U)");
            m_menu.AppendMenu(MF_SEPARATOR);
            m_menu.AppendMenu(MF_STRING, kCopy, "复制(&C)");
            m_menu.AppendMenu(MF_STRING, kSelectAll, "全选(&A)");
        } else {
            m_pin.MoveWindow(&pinRect);
            m_close.MoveWindow(&closeRect);
        }
        m_timer = SetTimer(kWatchTimer, 50);
    } else if (id == kWatchTimer) {
        CPoint cursor;
        ::GetCursorPos(&cursor);
        // The tip's bottom edge lies on the cursor, and PtInRect excludes that edge; without the
        // first test an unmoved cursor could hide the tip at the first tick.
        if (cursor == m_cursor || m_pinned)
            return;
        CPoint client = cursor;
        ScreenToClient(&client);
        if (m_titleRect.PtInRect(client) || m_textRect.PtInRect(client))
            return;
        HideAndUnpin();
    } else {
        CWnd::OnTimer(id);
    }
}

void CXInfoTip::HideAndUnpin()
{
    if (m_timer)
        KillTimer(m_timer);
    m_timer = 0;
    ShowWindow(SW_HIDE);
    m_pinned = 0;
    SetButtonInfo(0);
}

void CXInfoTip::OnMouseMove(UINT flags, CPoint point)
{
    if (!m_titleRect.PtInRect(point) && !m_textRect.PtInRect(point))
        HideAndUnpin();
    CWnd::OnMouseMove(flags, point);
}

LRESULT CXInfoTip::OnNcHitTest(CPoint point)
{
    // The high bit means the button is down now. Answering HTCAPTION makes the press arrive in
    // OnNcLButtonDown as one on a title bar.
    if (::GetAsyncKeyState(VK_LBUTTON) & 0x8000)
        return HTCAPTION;
    return CWnd::OnNcHitTest(point);
}

void CXInfoTip::OnNcLButtonDown(UINT hitTest, CPoint point)
{
    if (hitTest == HTCAPTION) {
        constexpr WPARAM kMove = 0xF010; // SC_MOVE
        // 0xF010 | 2 gives 0xF012, the move command as a mouse press on a caption starts it.
        SendMessage(WM_SYSCOMMAND, kMove | HTCAPTION, MAKELPARAM(point.x, point.y));
        return;
    }
    CWnd::OnNcLButtonDown(hitTest, point);
}

void CXInfoTip::OnRButtonDown(UINT flags, CPoint point)
{
    (void)flags;
    // The menu is made with the first display, so there may be none yet.
    if (!m_menu.GetSafeHmenu() || m_menu.GetMenuItemCount() <= 0)
        return;
    const UINT whenSelected = m_textSelected ? MF_ENABLED : MF_GRAYED;
    m_menu.EnableMenuItem(kUndo, MF_BYCOMMAND | whenSelected);
    m_menu.EnableMenuItem(kCopy, MF_BYCOMMAND | whenSelected);
    m_menu.EnableMenuItem(kSelectAll, MF_BYCOMMAND | (m_textSelected ? MF_GRAYED : MF_ENABLED));
    CPoint screen = point;
    ClientToScreen(&screen);
    m_menu.TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

BOOL CXInfoTip::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case kPin:
        OnBtnTopMostClicked();
        return TRUE;
    case kClose:
        OnBtnCloseClicked();
        return TRUE;
    case kUndo:
        OnCallBack();
        return TRUE;
    case kSelectAll:
        OnSelect();
        return TRUE;
    case kCopy:
        OnCopy();
        return TRUE;
    default:
        return CWnd::OnCommand(wParam, lParam);
    }
}

void CXInfoTip::OnBtnTopMostClicked()
{
    m_pinned = !m_pinned;
    SetButtonInfo(m_pinned);
}

void CXInfoTip::OnBtnCloseClicked()
{
    ShowWindow(SW_HIDE);
    m_pinned = 0;
    SetButtonInfo(0);
}

void CXInfoTip::OnCallBack()
{
    m_textSelected = 0;
    Invalidate(TRUE);
}

void CXInfoTip::OnSelect()
{
    m_textSelected = 1;
    Invalidate(TRUE);
}

void CXInfoTip::OnCopy()
{
    if (!::OpenClipboard(m_hWnd))
        return;
    ::EmptyClipboard();
    // The selection is all or nothing, so the whole text is copied.
    platform::setClipboardText(m_text);
    ::CloseClipboard();
}

void CXInfoTip::OnPaint()
{
    // Made before any return, because it validates the window; otherwise WM_PAINT would keep
    // coming.
    CPaintDC dc(this);
    if (m_titleRect.IsRectEmpty() || m_textRect.IsRectEmpty() || !m_font || !m_color)
        return;
    widgetry::tips::Paint(dc, m_font, m_color, m_title, m_text, m_titleRect, m_textRect,
                          m_textSelected != 0);
}

void CXInfoTip::OnDestroy()
{
    if (m_timer)
        KillTimer(m_timer);
    m_timer = 0;
    // The picture has to be taken back before the button's window is destroyed, as it is fetched
    // through that window.
    if (m_pin.m_hWnd) {
        // The picture is the tip's to free: the button does not delete what it was given.
        if (HBITMAP picture = m_pin.SetBitmap(nullptr))
            ::DeleteObject(picture);
        m_pin.DestroyWindow();
    }
    if (m_close.m_hWnd)
        m_close.DestroyWindow();
    if (m_buttonTips.m_hWnd)
        m_buttonTips.DestroyWindow();
    m_menu.DestroyMenu();
    CWnd::OnDestroy();
}
