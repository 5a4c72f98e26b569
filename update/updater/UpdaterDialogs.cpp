/*
 * Two dialogs drive one update engine by polling its state bits every 500 ms and starting a step
 * once the bit of the step before it is set. The first runs the version check and the log load,
 * then asks the user and ends with IDYES or IDNO. The second fetches the list and then the files,
 * and ends with IDOK only when the files have arrived. Both must be given the same engine, because
 * the second waits for the log bit that the first one's steps set.
 */
#include "UpdaterDialogs.h"

#include "UpdateDialogs.h"
#include "UpdaterSteps.h"
#include "platform/dialogtemplate.h"

#include <cmath>

namespace {

const platform::DialogTemplate& checkTemplate()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid for both ways of creating the dialog.
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = 129;
        d.style = WS_POPUP | DS_CENTER;
        d.cx = 316;
        d.cy = 183;
        d.pointSize = 9;
        d.faceName = "微软雅黑";
        d.items = {{1000, "Static", "正在检查更新，请稍候 ...", 120, 60, 180, 12, SS_LEFT, 0}};
        return d;
    }();
    return t;
}

constexpr COLORREF kCheckGround = RGB(0x12, 0x12, 0x12);
constexpr COLORREF kCheckEdge = RGB(0x3A, 0x3A, 0x3A);

} // namespace

// --- the check ------------------------------------------------------------------------------

CCheckVerDlg::CCheckVerDlg(IUpdateObj& engine) : m_engine(engine) {}

INT_PTR CCheckVerDlg::DoModal()
{
    if (!InitModalIndirect(checkTemplate(), nullptr))
        return -1;
    return CDialog::DoModal();
}

BOOL CCheckVerDlg::CreateModeless()
{
    return CreateIndirect(checkTemplate(), nullptr);
}

BOOL CCheckVerDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    RECT r{};
    ::GetWindowRect(m_hWnd, &r);
    ::SetWindowPos(m_hWnd, nullptr, r.left, r.top, 470, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    // The painting draws the text itself, at its own place.
    if (HWND text = ::GetDlgItem(m_hWnd, 1000))
        ::ShowWindow(text, SW_HIDE);
    // Twelve dots at 50 ms a frame give one turn of the busy mark in 600 ms.
    SetTimer(100, 50);
    SetTimer(1001, 500);
    return TRUE;
}

void CCheckVerDlg::OnTimer(UINT_PTR id)
{
    if (id == 100) {
        ++m_frame;
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
        return;
    }
    if (id != 1001)
        return CDialog::OnTimer(id);
    // Read once, so that all branches judge the same moment even if the engine moves on meanwhile.
    const int state = m_engine.GetUpdateState();
    if (state == 0) {
        m_engine.CheckVersion();
    } else if (state & STATE_LOG_DONE) {
        // Both timers stop before the question: a dialog's own message loop would go on delivering
        // ticks here, and the next one would ask again.
        KillTimer(1001);
        KillTimer(100);
        EndDialog(m_engine.AskUserUpdate(m_hWnd, 0) == 1 ? IDYES : IDNO);
    } else if ((state & STATE_CHECK_DONE) && !(state & STATE_LOG_STARTED)) {
        updater::prepareVersionPath();
        m_engine.LoadLog();
    }
}

void CCheckVerDlg::OnPaint()
{
    // The check runs without a visible window.
    CPaintDC dc(this);
    ::ShowWindow(m_hWnd, SW_HIDE);
    Draw(dc.GetSafeHdc());
}

void CCheckVerDlg::Draw(HDC hdc)
{
    RECT r{};
    ::GetClientRect(m_hWnd, &r);
    HBRUSH edge = CreateSolidBrush(kCheckEdge), ground = CreateSolidBrush(kCheckGround);
    // The whole area gets the edge colour and the ground goes over it one pixel further in, which
    // leaves a one-pixel frame.
    FillRect(hdc, &r, edge);
    RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    FillRect(hdc, &inner, ground);
    DeleteObject(edge);
    DeleteObject(ground);
    // The busy mark: twelve dots on a ring of 32 pixels at (140, 80), the lit one walking with
    // the frame counter and the three behind it fading.
    const int lit = m_frame % 12;
    for (int dot = 0; dot < 12; ++dot) {
        // Adding 12 keeps the remainder from going negative. With dot 2 lit, dot 0 is 2 behind and
        // gets level 155, while dot 3 counts as 11 behind and gets the resting level 70.
        const int behind = (lit - dot + 12) % 12;
        const int level = behind < 4 ? 255 - behind * 50 : 70;
        HBRUSH brush = CreateSolidBrush(RGB(level * 0x2B / 255, level * 0x87 / 255, level * 0xE8 / 255));
        const double angle = dot * 3.14159265358979 / 6;
        // Sine for x and minus cosine for y put dot 0 at the top and run clockwise. The centre is
        // (156, 96) and the last 2 centres the 5-pixel spot: dot 0 starts at (154, 82), dot 3 at
        // (166, 94).
        const int x = 140 + 16 + static_cast<int>(12 * std::sin(angle)) - 2;
        const int y = 80 + 16 - static_cast<int>(12 * std::cos(angle)) - 2;
        RECT spot{x, y, x + 5, y + 5};
        FillRect(hdc, &spot, brush);
        DeleteObject(brush);
    }
    CDC* dc = CDC::FromHandle(hdc);
    CFont* font = GetFont();
    // The device context belongs to the caller, so its former font is remembered and selected
    // again at the end.
    CFont* previous = font ? dc->SelectObject(font) : nullptr;
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(RGB(0xFF, 0xFF, 0xFF));
    dc->TextOut(10, 10, "自动升级程序");
    dc->TextOut(192, 90, "正在检查更新，请稍候 ...");
    if (previous)
        dc->SelectObject(previous);
}

BOOL CCheckVerDlg::PreTranslateMessage(MSG* message)
{
    // Returning TRUE swallows these keys; the dialog base would otherwise treat Enter and Escape
    // as OK and Cancel and close the check before it has an answer.
    if ((message->message == WM_KEYDOWN || message->message == WM_CHAR) &&
        (message->wParam == VK_RETURN || message->wParam == VK_ESCAPE || message->wParam == VK_CANCEL))
        return TRUE;
    return CDialog::PreTranslateMessage(message);
}

// --- the download ---------------------------------------------------------------------------

CUpdaterDlg::CUpdaterDlg(IUpdateObj& engine) : CUpdateStatusDlg(100, true), m_engine(engine) {}

BOOL CUpdaterDlg::OnInitDialog()
{
    CUpdateStatusDlg::OnInitDialog();
    SetStatus("正在下载更新列表 ...");
    SetTimer(1001, 500);
    return TRUE;
}

void CUpdaterDlg::ShowEnd(const std::string& first, const std::string& second)
{
    // Blocks until the user closes the message. Callers stop timer 1001 first, since this dialog
    // still receives its ticks during that time.
    CUpdateEndDlg end(this);
    end.SetTexts(first, second);
    end.DoModal();
}

void CUpdaterDlg::OnTimer(UINT_PTR id)
{
    if (id != 1001)
        return CUpdateStatusDlg::OnTimer(id);
    // The branches run from the last step back to the first. Log done starts the list, list done
    // starts the files, files done ends the dialog; the "started" bits keep a step from being
    // started twice.
    const int state = m_engine.GetUpdateState();
    if (state & STATE_FILES_DONE) {
        KillTimer(1001);
        if (m_engine.DownloadFilesResult() != 0) {
            SetStatus("升级文件下载完毕");
            ShowEnd("升级文件下载完毕", "即将为您安装新版本");
            // IDOK is what makes the caller start the installer; the failure paths end with
            // IDCANCEL.
            EndDialog(IDOK);
        } else {
            ShowEnd("下载升级文件失败，无法继续升级", "请卸载重新安装");
            EndDialog(IDCANCEL);
        }
    } else if ((state & STATE_LIST_DONE) && !(state & STATE_FILES_STARTED)) {
        if (m_engine.DownloadListResult() != 0) {
            SetStatus("开始下载升级文件 ...");
            m_engine.DownloadFiles(m_hWnd);
        } else {
            KillTimer(1001);
            ShowEnd("更新列表下载失败，无法继续升级", "");
            EndDialog(IDCANCEL);
        }
    } else if ((state & STATE_LOG_DONE) && !(state & STATE_LIST_STARTED)) {
        m_engine.DownloadList();
    }
}

LRESULT CUpdaterDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A window procedure runs on the thread that owns the window, so the controls are updated
    // there whichever thread sent the message.
    if (message == kProgressMessage) {
        ApplyProgress(static_cast<int>(wParam));
        return 0;
    }
    return CUpdateStatusDlg::WindowProc(message, wParam, lParam);
}

BOOL CUpdaterDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kCancelId && HIWORD(wParam) == BN_CLICKED) {
        // The download is stopped and joined: no marker follows a cancel.
        KillTimer(1001);
        m_engine.DownloadFilesTerminate();
        EndDialog(IDCANCEL);
        return TRUE;
    }
    return CUpdateStatusDlg::OnCommand(wParam, lParam);
}
