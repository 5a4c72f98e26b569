// CMxAboutDlg: the about box of the main program (command "Quorvin.About").
#pragma once

#include <string>

#include "platform/afxwin.h"

class CMxAboutDlg : public CDialog {
public:
    // The icon is the program icon of the edition (the main window's); it stays the caller's.
    explicit CMxAboutDlg(CWnd* parent = nullptr, HICON icon = nullptr);
    ~CMxAboutDlg() override;

    INT_PTR DoModal() override;
    // Modeless, for pictures and tests.
    BOOL CreateShown();

    // Product name + "_V" + version of the installed edition.
    static std::string TitleText();

protected:
    BOOL OnInitDialog() override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind) override;

private:
    HICON m_icon;
};
