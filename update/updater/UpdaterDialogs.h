// The update launcher's windows. CCheckVerDlg (129) stays hidden while the engine checks the
// version and loads the log, then asks the user; CUpdaterDlg (102) downloads the manifest and
// the files, shows their progress (message 2025) and the outcome (dialog 1014).
#pragma once

#include "StatusDialog.h"
#include "update/IUpdateObj.h"

class CCheckVerDlg : public CDialog {
public:
    explicit CCheckVerDlg(IUpdateObj& engine);
    INT_PTR DoModal() override;
    BOOL CreateModeless(); // for pictures and tests
    // What the window draws (it hides itself as it paints): the ground, the busy mark's frame
    // and the two texts.
    void Draw(HDC dc);
    int frame() const { return m_frame; }

protected:
    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR id) override;
    void OnPaint() override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnClose() override {}
    BOOL PreTranslateMessage(MSG* message) override;

private:
    IUpdateObj& m_engine;
    int m_frame = 0;
};

class CUpdaterDlg : public CUpdateStatusDlg {
public:
    explicit CUpdaterDlg(IUpdateObj& engine);
    static constexpr UINT kProgressMessage = 0x0400 + 1001;
    static constexpr int kCancelId = 1001;
    // Shows the end dialog (tests replace it).
    virtual void ShowEnd(const std::string& first, const std::string& second);

protected:
    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR id) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    IUpdateObj& m_engine;
};
