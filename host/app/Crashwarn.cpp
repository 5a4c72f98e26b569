// Crashwarn: the crash process that asks the user after the main program crashed (the crash
// handler starts it with fork/execve and waits). Its exit code is the answer:
// crashAnswerCode(restart, send report). Without a display nobody can be asked: no restart,
// the report is sent.
//   Crashwarn message=<text>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CrashAnswer.h"
#include "CrashWarningDialog.h"
#include "platform/display.h"
#include "platform/winctrl.h"

int main(int argc, char** argv)
{
    std::string message;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "message=", 8) == 0)
            message = argv[i] + 8;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display || !platform::startDisplay()) {
        std::fprintf(stderr, "Crashwarn: no display; the report is sent, no restart\n");
        return host::crashAnswerCode(false, true);
    }
    CCrashWarningDlg dialog(nullptr, message);
    const INT_PTR answer = dialog.DoModal();
    platform::stopDisplay();
    return host::crashAnswerCode(answer == IDOK, dialog.m_sendLog != 0);
}
