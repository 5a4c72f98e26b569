// CCrashWarningDlg: the crash warning (template 345, "崩溃提醒"). The crash process Crashwarn
// shows it after the main program crashed: "重启系统" (OK, also Enter) asks for a restart,
// "退出" (Cancel, also Escape and the close box) does not; the check box "发送错误日志"
// (ticked at first) says whether the crash report is sent.
#pragma once

#include <string>

#include "platform/wintypes.h"

namespace host {

class CCrashWarningDlg {
public:
    // message: the text 10103 of the string table's "system" group (GBK); may be empty.
    explicit CCrashWarningDlg(std::string message) : m_message(std::move(message)) {}

    // Runs the dialog modally; IDOK or IDCANCEL.
    INT_PTR DoModal(HWND owner = nullptr);
    // The check box when the dialog closed (1 before a run).
    int SendLog() const { return m_sendLog; }

    static constexpr UINT kTemplate = 345;
    static constexpr int kMessage = 1177, kSendLog = 1178;

private:
    static INT_PTR CALLBACK procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    std::string m_message;
    int m_sendLog = 1;
};

// The answer of the crash process to the crash handler, as its exit code: 10 plus 1 for a
// restart and 2 for sending the report. Any other end of the process counts as "no restart,
// send the report".
constexpr int kCrashAnswerBase = 10;
inline int crashAnswerCode(bool restart, bool sendLog)
{
    return kCrashAnswerBase + (restart ? 1 : 0) + (sendLog ? 2 : 0);
}

} // namespace host
