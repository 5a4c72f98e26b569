/*
 * Holds the news ticker in a resizable topmost popup, stretches it over the client area and turns
 * presses on the border into moving or sizing. HitTest decides which part of the border counts,
 * and both the hit-test message and the cursor choice go through it, so the cursor matches what a
 * press does. The ticker's grip enters the same path by sending a caption press.
 */
#include "ScrollFrame.h"

#include "ScrollNewsBar.h"
#include "platform/dialogtemplate.h"

namespace infobar {
namespace {

constexpr WPARAM kSizeCommand = 0xF000, kMoveCommand = 0xF010;

const platform::DialogTemplate& frameTemplate()
{
    static const platform::DialogTemplate made = [] {
        platform::DialogTemplate shape;
        shape.id = CScrollFrame::kTemplateId;
        shape.style = WS_POPUP | WS_THICKFRAME | WS_CLIPCHILDREN;
        shape.exStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
        shape.cx = 330;
        shape.cy = 18;
        shape.pointSize = 9;
        shape.faceName = "宋体";
        return shape;
    }();
    return made;
}

} // namespace

BOOL CScrollFrame::CreateFrame(CWnd* owner) { return CreateIndirect(frameTemplate(), owner); }

BOOL CScrollFrame::OnInitDialog()
{
    CDialog::OnInitDialog();
    // A tool window of its own on top of everything, at the screen's top-left until placed.
    const LONG exStyle = ::GetWindowLong(m_hWnd, GWL_EXSTYLE);
    ::SetWindowLong(m_hWnd, GWL_EXSTYLE, (exStyle & ~LONG(WS_EX_APPWINDOW)) | LONG(WS_EX_TOOLWINDOW));
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    return TRUE;
}

void CScrollFrame::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    // The bar may have another parent, and then a resize of this frame must leave it alone.
    if (m_news && m_news->m_hWnd && ::GetParent(m_news->m_hWnd) == m_hWnd) {
        m_news->MoveWindow(0, 0, cx, cy, TRUE);
        m_news->Invalidate(FALSE);
    }
}

void CScrollFrame::OnGetMinMaxInfo(MINMAXINFO* info)
{
    CDialog::OnGetMinMaxInfo(info);
    info->ptMinTrackSize = POINT{kMinWidth, kMinHeight};
}

LRESULT CScrollFrame::HitTest(POINT screen)
{
    // Asks the default procedure directly, since a WM_NCHITTEST sent to the window would come back
    // here through OnNcHitTest.
    const LRESULT hit = ::DefWindowProc(m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    // A one-line ticker keeps its height: its top and bottom edges move the frame instead.
    if (!m_news || m_news->Fixed() || m_news->MultiLine())
        return hit;
    switch (hit) {
    case HTTOP:
    case HTBOTTOM:
        return HTCAPTION;
    // Corners keep only their sideways part, so a diagonal drag cannot change the height.
    case HTTOPLEFT:
    case HTBOTTOMLEFT:
        return HTLEFT;
    case HTTOPRIGHT:
    case HTBOTTOMRIGHT:
        return HTRIGHT;
    default:
        return hit;
    }
}

LRESULT CScrollFrame::OnNcHitTest(CPoint point) { return HitTest(POINT{point.x, point.y}); }

LRESULT CScrollFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCLBUTTONDOWN:
        // The window system has no move loop behind the frame: the system commands run it.
        if (wParam == HTCAPTION) {
            // The low four bits carry the hit code, so this sends 0xF012.
            SendMessage(WM_SYSCOMMAND, kMoveCommand | HTCAPTION, lParam);
            return 0;
        }
        if (wParam >= HTLEFT && wParam <= HTBOTTOMRIGHT) {
            // Sizing commands number the edges from 1 in the order of the hit codes: HTLEFT (10)
            // gives 0xF001, HTBOTTOMRIGHT (17) gives 0xF008.
            SendMessage(WM_SYSCOMMAND, kSizeCommand + (wParam - HTLEFT + 1), lParam);
            return 0;
        }
        break;
    case WM_NCMOUSEMOVE: {
        // Near an edge the sizing cursor of that edge, elsewhere the arrow.
        LPCSTR shape = IDC_ARROW;
        // The coordinates are read as signed values, since a screen left of or above the primary
        // one has negative ones.
        switch (HitTest(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) {
        case HTLEFT:
        case HTRIGHT:
            shape = IDC_SIZEWE;
            break;
        case HTTOP:
        case HTBOTTOM:
            shape = IDC_SIZENS;
            break;
        case HTTOPLEFT:
        case HTBOTTOMRIGHT:
            shape = IDC_SIZENWSE;
            break;
        case HTTOPRIGHT:
        case HTBOTTOMLEFT:
            shape = IDC_SIZENESW;
            break;
        default:
            break;
        }
        ::SetCursor(::LoadCursor(nullptr, shape));
        return 0;
    }
    default:
        break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

} // namespace infobar
