// CCrashWarningDlg: asks, after a crash, whether to restart the program and whether to send the
// error log. The crash process runs it; the dump and the uploader belong to the crash handler.
#pragma once

#include <string>

#include "platform/afxdlgs.h"

class CCrashWarningDlg : public CDialogEx {
public:
    // The message is text 10103 of the string table's "system" group (empty when absent).
    explicit CCrashWarningDlg(CWnd* parent = nullptr, std::string message = {});
    ~CCrashWarningDlg() override;

    // IDOK ("重启系统", Enter) or IDCANCEL ("退出", Esc, the close box).
    INT_PTR DoModal() override;
    // Modeless, for pictures and tests.
    BOOL CreateShown();

    const std::string& Message() const { return m_message; }
    static constexpr UINT kTemplate = 345;
    static constexpr int kMessage = 1177, kSendLog = 1178;
    // The check box "发送错误日志" as it was when the dialog closed (1 until then).
    int m_sendLog = 1;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void ReadBack();
    std::string m_message;
};
