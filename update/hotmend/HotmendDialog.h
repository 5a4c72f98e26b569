// CHotmendDlg: the patch installer's window. The installation runs on a worker thread that
// posts its reports (status, progress, error) as message 1025; the dialog ends once that thread
// has ended, OK when the installation ended well. A long installation is waited for: after 31
// ticks of a second the step reached is only logged.
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "PatchInstaller.h"
#include "StatusDialog.h"

class CHotmendDlg : public CUpdateStatusDlg {
public:
    explicit CHotmendDlg(CPatchInstaller& installer);
    ~CHotmendDlg() override;
    int ticks() const { return m_ticks; }
    // The installation's errors, for message boxes after the window ended: a box opened while
    // the window handles a message would not be drawn.
    const std::vector<std::string>& errors() const { return m_errors; }
    static constexpr UINT kReportMessage = 0x0400 + 1;

protected:
    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR id) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void InstallThread();

    CPatchInstaller& m_installer;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    int m_ticks = 0;
    std::vector<std::string> m_errors;
};
