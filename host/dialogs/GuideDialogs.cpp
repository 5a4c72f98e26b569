/*
 * Two windows built from in-memory dialog templates: a modal player driven by a multimedia timer,
 * and a modeless picture pager driven by mouse clicks. The player's timer thread only counts
 * frames and posts messages, while the dialog's own thread draws and closes. The animation and its
 * frame count are therefore set before the timer starts, and the timer is stopped before they are
 * freed. The pager keeps one index into its pictures, which painting and clicking share.
 */
#include "GuideDialogs.h"

#include "platform/dialogtemplate.h"
#include "platform/mmsystem.h"
#include "util/AppFolder.h"

namespace {

const platform::DialogTemplate& gifTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = 352;
        d.style = WS_POPUP;
        d.cx = 354;
        d.cy = 400;
        d.pointSize = 9;
        d.faceName = "MS Shell Dlg";
        return d;
    }();
    return t;
}

const platform::DialogTemplate& guideTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = 351;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
        d.cx = 320;
        d.cy = 200;
        d.pointSize = 9;
        d.faceName = "MS Shell Dlg";
        return d;
    }();
    return t;
}

} // namespace

// ---- GIF player ----

CDlgGifPlayer::CDlgGifPlayer(CWnd* parent, std::string animation)
    : m_animationPath(animation.empty() ? GetSpecialFolder(FOLDER_SKIN) + "GuideImage/Render_00000_iSpt.gif"
                                        : std::move(animation))
{
    m_pParentWnd = parent;
}

CDlgGifPlayer::~CDlgGifPlayer() { StopTimer(); }

INT_PTR CDlgGifPlayer::DoModal()
{
    if (!InitModalIndirect(gifTemplate(), m_pParentWnd))
        return IDCANCEL;
    CDialogEx::DoModal();
    // The dialog can also end without the end message, so the timer is stopped here too; if it was
    // stopped before, the id is already 0 and nothing is killed.
    StopTimer();
    return IDCANCEL;
}

std::vector<int> CDlgGifPlayer::FramesDrawn() const
{
    std::lock_guard<std::mutex> lock(m_drawnLock);
    return m_drawn;
}

BOOL CDlgGifPlayer::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    auto animation = std::make_unique<platform::CImage>();
    // Without a picture the timer is not started. The end message is posted instead, so the dialog
    // closes through the same path as after the last frame.
    if (!animation->LoadFile(m_animationPath, platform::ImageFormat::Gif)) {
        ::PostMessage(m_hWnd, kEndMessage, 0, 0);
        return FALSE;
    }
    m_animation = std::move(animation);
    // Must be set before timeSetEvent: the timer thread reads the count without a lock.
    m_frameCount = m_animation->FrameCount();
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, m_animation->Width(), m_animation->Height(), SWP_NOMOVE);
    // Comes after the resize, since the centred position depends on the final size.
    CenterWindow();

    // Our timer thread has no system period to raise: the resolution is the 5 ms the player asks
    // for and no timer period is begun.
    m_resolution = 5;
    m_timerId = timeSetEvent(kTickMs, m_resolution, &CDlgGifPlayer::TimerCallback, DWORD_PTR(this),
                             TIME_PERIODIC | TIME_CALLBACK_FUNCTION | TIME_KILL_SYNCHRONOUS);
    return TRUE;
}

void CALLBACK CDlgGifPlayer::TimerCallback(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR)
{
    reinterpret_cast<CDlgGifPlayer*>(user)->FrameStep();
}

// On the timer thread: never draws, only posts to the dialog's thread.
void CDlgGifPlayer::FrameStep()
{
    if (m_stopped)
        return;
    if (m_frameCount == 0) {
        m_stopped = true;
        ::PostMessage(m_hWnd, kEndMessage, 0, 0);
        return;
    }
    // With 3 frames the ticks post frame 1, then frame 2, then the end message; with 1 frame the
    // first tick already ends the player.
    if (m_counter >= m_frameCount - 1) {
        m_stopped = true;
        ::PostMessage(m_hWnd, kEndMessage, 0, 0);
    }
    ++m_counter;
    if (m_counter < m_frameCount)
        ::PostMessage(m_hWnd, kDrawMessage, WPARAM(m_counter), 0);
}

void CDlgGifPlayer::StopTimer()
{
    // Nothing clears this flag again, so one object plays its animation once.
    m_stopped = true;
    // The exchange hands the id to one caller, so the several places that stop the timer kill it
    // once. This must not run on the timer thread, because the synchronous kill waits for the
    // running callback to return.
    if (UINT id = m_timerId.exchange(0))
        timeKillEvent(id); // waits for a running step
    if (m_resolutionSet) {
        timeEndPeriod(m_resolution);
        m_resolutionSet = false;
    }
}

void CDlgGifPlayer::DrawFrame(int index)
{
    if (!m_animation || !m_animation->SelectFrame(index))
        return;
    HDC dc = ::GetDC(m_hWnd);
    m_animation->Draw(dc, 0, 0);
    ::ReleaseDC(m_hWnd, dc);
    // Guards only the list, which FramesDrawn copies under the same lock; a frame that could not
    // be selected is not recorded.
    std::lock_guard<std::mutex> lock(m_drawnLock);
    m_drawn.push_back(index);
}

LRESULT CDlgGifPlayer::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kEndMessage) {
        StopTimer();
        EndDialog(IDCANCEL);
        return 0;
    }
    if (message == kDrawMessage) {
        DrawFrame(int(wParam));
        return 0;
    }
    return CDialogEx::WindowProc(message, wParam, lParam);
}

void CDlgGifPlayer::OnDestroy()
{
    StopTimer();
    CDialogEx::OnDestroy();
}

// ---- guide pages ----

CGuideDlg::CGuideDlg(CWnd* parent) { m_pParentWnd = parent; }

CGuideDlg::~CGuideDlg()
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

BOOL CGuideDlg::CreateHidden(CWnd* parent) { return CreateIndirect(guideTemplate(), parent); }

BOOL CGuideDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    // The template's caption and frame are taken off again; SWP_FRAMECHANGED makes Windows
    // recompute the client area that the pictures fill.
    ModifyStyle(WS_CAPTION, 0, SWP_FRAMECHANGED);
    ModifyStyleEx(WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME, 0, SWP_FRAMECHANGED);
    return TRUE;
}

void CGuideDlg::AddPage(const std::string& path)
{
    auto page = std::make_unique<platform::CImage>();
    page->LoadFile(path, platform::ImageFormat::Png); // a failed page stays empty
    m_pages.push_back(std::move(page));
}

void CGuideDlg::ClearPages()
{
    m_pages.clear();
    m_current = 0;
}

void CGuideDlg::OnPaint()
{
    // Constructed before the early returns: it validates the update region, and without that
    // WM_PAINT would keep coming.
    CPaintDC dc(this);
    if (m_current < 0 || m_current >= int(m_pages.size()))
        return;
    const platform::CImage& page = *m_pages[size_t(m_current)];
    if (page.Width() <= 0 || page.Height() <= 0)
        return;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    page.Draw(dc.GetSafeHdc(), client);
}

void CGuideDlg::OnLButtonDown(UINT flags, CPoint point)
{
    // With 3 pages, two clicks show pages 1 and 2, and the third leaves the index at 3 and hides
    // the window. Only ClearPages sets the index back to 0.
    ++m_current;
    if (m_current < int(m_pages.size()))
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
    else
        ::ShowWindow(m_hWnd, SW_HIDE);
    CDialogEx::OnLButtonDown(flags, point);
}
