// Crash handling: signal handlers for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT on an
// alternate stack. A crash writes our own dump into <install>/bin/Record/ ("<name>(<time>)<n>.dmp":
// signal, address, thread, registers, stack frames with module and offset, module map) using only
// async-signal-safe calls on buffers prepared by prepareCrashHandler; no heap memory is read or
// written (it holds passwords and tokens). Then a crash process is started with fork/execve (no
// shell): for the first crash, when the dialog is allowed, the crash process Crashwarn shows the
// crash warning and answers restart and upload (its exit code; anything else: restart no, upload
// yes); then the uploader Wreckpost with one argument per key=value when upload is yes, and
// Reboot "restart" when restart is yes. A missing program is ignored. Last the signal's default
// action ends the process.
#pragma once

#include <functional>
#include <string>

namespace host::crash {

struct CrashConfig {
    std::string installFolder;   // the program folder (dumps in <folder>/bin/Record)
    std::string dumpName;        // product name "_V" version, points made underscores
    std::string uploadAddress;   // the crash upload address
    bool handling = true;        // false after disable_crush
    bool dialogAllowed = true;   // false after Runbyhof=1
    int answerLimitMs = 600000;  // the crash warning unanswered this long: nothing is sent
    std::string warningText;     // the crash warning's message (GBK; text 10103 of "system")
};

// "<product>_V<version>" with every "." replaced by "_".
std::string makeDumpName(const std::string& productName, const std::string& version);

// Prepares every buffer and installs the handlers (handling off: installs nothing, the system's
// default action ends the process and nothing is written). Call again to change the settings.
void prepareCrashHandler(const CrashConfig& config);

// Crashes handled so far in this process.
int crashCount();

// Tests only: instead of ending the process after the report, call this (it must not return,
// e.g. siglongjmp back into the test program).
void setResumeAfterReportForTest(void (*resume)(int signal));

} // namespace host::crash
