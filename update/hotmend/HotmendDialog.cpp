/*
 * Runs the patch installation on a worker thread and shows its reports in the window. The reporter
 * set in OnInitDialog turns each report into a posted message, WindowProc applies it on the
 * window's thread, and a one-second timer watches m_running. Once the worker has cleared that
 * flag, OnTimer joins it, drains the queue and ends the dialog with the installer's result.
 */
#include "HotmendDialog.h"

#include "UpdateHelper.h"

namespace {
// A report crosses threads as a posted message; the text travels owned by the message.
struct PostedReport {
    std::string text;
};
} // namespace

CHotmendDlg::CHotmendDlg(CPatchInstaller& installer) : CUpdateStatusDlg(120, false), m_installer(installer) {}

CHotmendDlg::~CHotmendDlg()
{
    // Destroying a std::thread that is still joinable terminates the process, so a worker OnTimer
    // has not joined is waited for here.
    if (m_thread.joinable())
        m_thread.join();
}

BOOL CHotmendDlg::OnInitDialog()
{
    CUpdateStatusDlg::OnInitDialog();
    HWND window = m_hWnd;
    m_installer.SetReporter([window](int kind, const std::string& text, int percent) {
        auto* report = new PostedReport{text};
        // When the post fails, no message will bring the pointer to WindowProc, so it is freed
        // here. A progress message carries the percentage in lParam instead of the pointer, so its
        // report is freed even after a successful post.
        if (!::PostMessage(window, kReportMessage, static_cast<WPARAM>(kind),
                           kind == CPatchInstaller::kProgress ? static_cast<LPARAM>(percent)
                                                              : reinterpret_cast<LPARAM>(report)) ||
            kind == CPatchInstaller::kProgress)
            delete report;
    });
    // Set before the thread starts: set afterwards, it could overwrite the false of a worker that
    // had already finished, and OnTimer would wait forever.
    m_running = true;
    m_thread = std::thread([this] { InstallThread(); });
    SetTimer(1, 1000);
    return TRUE;
}

void CHotmendDlg::InstallThread()
{
    const std::string folder = CUpdateHelper::GetCurrentDir();
    ::PostMessage(m_hWnd, kReportMessage, CPatchInstaller::kStatus,
                  reinterpret_cast<LPARAM>(new PostedReport{"正在检查升级文件 ...."}));
    m_installer.Scan({}, folder, folder + "/updatetemp", folder + "/updatebackup");
    m_installer.Install();
    m_running = false;
}

void CHotmendDlg::OnTimer(UINT_PTR id)
{
    if (id != 1)
        return CUpdateStatusDlg::OnTimer(id);
    if (m_running) {
        // The equality test makes this log once, not on every later tick.
        if (++m_ticks == 31)
            CUpdateHelper::FormatLog(CUpdateHelper::GetCurrentDir() + "/bin/log/update.log",
                                     "CurrentStep:%d, TimeUse:%d", m_installer.currentStep(), m_ticks);
        return;
    }
    KillTimer(1);
    if (m_thread.joinable())
        m_thread.join();
    // Reports still queued (an error among them) are taken before the window goes.
    MSG message;
    while (::PeekMessage(&message, m_hWnd, kReportMessage, kReportMessage, PM_REMOVE))
        WindowProc(message.message, message.wParam, message.lParam);
    EndDialog(m_installer.succeeded() ? IDOK : IDCANCEL);
}

LRESULT CHotmendDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != kReportMessage)
        return CUpdateStatusDlg::WindowProc(message, wParam, lParam);
    if (wParam == CPatchInstaller::kProgress) {
        // Every progress report shows the first step, whatever its percentage.
        ApplyProgress(0);
        return 0;
    }
    auto* report = reinterpret_cast<PostedReport*>(lParam);
    if (!report)
        return 0;
    if (wParam == CPatchInstaller::kStatus)
        SetStatus(report->text);
    else if (wParam == CPatchInstaller::kError)
        m_errors.push_back(report->text); // shown once the window is gone (see errors())
    delete report;
    return 0;
}
