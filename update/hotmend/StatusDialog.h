// The dark status window the update launcher and the patch installer share: 536 × 309 pixels
// on 0x121212, "自动升级程序" at the top left, a status text, and a bar of ten steps that the
// progress reports move from the first one on (35 % shows three steps; 100 % changes nothing).
// With the skin loaded the window wears the skin record "UpdateDlg" and a report the record
// "updaterDlg<step>" (the bar is the record's); without it the window draws the same itself. The animation
// skin/ZelSkins/Login/updater/updater.gif runs along the top edge, a frame every 100 ms.
#pragma once

#include <string>

#include "platform/afxwin.h"
#include "platform/image.h"

namespace platform {
struct DialogTemplate;
}

class CUpdateStatusDlg : public CDialog {
public:
    // The programs' skin: skin/ZelSkins of the install folder, loaded once the display is up
    // and removed before it goes (nothing happens in a program without the skin library).
    static void LoadSkin();
    static void UnloadSkin();
    INT_PTR DoModal() override;
    BOOL CreateShown(); // modeless, for pictures and tests
    void SetStatus(const std::string& text);
    const std::string& status() const { return m_status; }
    // A progress report: the step is percent / 10; 100 % has no step and changes nothing.
    void ApplyProgress(int percent);
    int step() const { return m_step; }
    // The skin record the window last asked for ("UpdateDlg", then "updaterDlg<step>").
    const std::string& skinName() const { return m_skinName; }
    int animationFrame() const { return m_animationFrame; }

protected:
    CUpdateStatusDlg(int statusY, bool withCancel);
    BOOL OnInitDialog() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind) override;
    BOOL PreTranslateMessage(MSG* message) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR id) override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnClose() override {}

    static constexpr int kStatusId = 1002;

private:
    void Skin(const std::string& name);
    void DrawTexts(HDC dc);

    const platform::DialogTemplate& m_template;
    int m_statusY;
    std::string m_status;
    int m_step = 0;
    bool m_reported = false; // the bar shows from the first progress report on
    HBRUSH m_ground = nullptr;
    std::string m_skinName;
    platform::CImage m_animation;
    int m_animationFrame = 0;
};
