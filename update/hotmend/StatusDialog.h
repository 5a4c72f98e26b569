// The dark status window the update launcher and the patch installer share: 536 × 309 pixels
// on 0x121212, "自动升级程序" at the top left, a status text, and a bar of ten steps that the
// progress reports move (35 % shows three steps; 100 % changes nothing).
#pragma once

#include <string>

#include "platform/afxwin.h"

namespace platform {
struct DialogTemplate;
}

class CUpdateStatusDlg : public CDialog {
public:
    INT_PTR DoModal() override;
    BOOL CreateShown(); // modeless, for pictures and tests
    void SetStatus(const std::string& text);
    const std::string& status() const { return m_status; }
    // A progress report: the step is percent / 10; 100 % has no step and changes nothing.
    void ApplyProgress(int percent);
    int step() const { return m_step; }

protected:
    CUpdateStatusDlg(int statusY, bool withCancel);
    BOOL OnInitDialog() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind) override;
    BOOL PreTranslateMessage(MSG* message) override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnClose() override {}

    static constexpr int kStatusId = 1002;

private:
    const platform::DialogTemplate& m_template;
    int m_statusY;
    std::string m_status;
    int m_step = 0;
    HBRUSH m_ground = nullptr;
};
