// Starting programs: posix_spawn with an argument vector, never through a shell.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace platform::sys {

struct ProcessStart {
    std::string program;                // UTF-8 file-system path of the program
    std::vector<std::string> arguments; // UTF-8, passed verbatim (argv[1..])
    std::string workingFolder;          // UTF-8; empty keeps the caller's
    // The caller will not wait: a background thread collects the exit so that no finished
    // child is left behind as a zombie. waitProcess must not be called then.
    bool detach = false;
};

// Starts the program; the process id, or -1 with error filled in.
pid_t startProcess(const ProcessStart& start, std::string* error = nullptr);
// Waits for a started process; true with its exit code (128 + signal when it was killed).
bool waitProcess(pid_t pid, int& exitCode);

// Runs the program and reads its standard output into output (standard input and error are
// /dev/null). True with its exit code (128 + signal when it was killed) once it has ended; false,
// with error filled in, when it cannot start, writes more than limit bytes or is still running
// after timeoutMs, in both of which cases it is killed. start.detach is not looked at.
bool runForOutput(const ProcessStart& start, std::string& output, int& exitCode, size_t limit,
                  int timeoutMs, std::string* error = nullptr);

// Splits a command line the usual way of the system's programs: blanks separate arguments,
// double quotes group blanks into one, \" is a literal quote, backslashes elsewhere are kept.
std::vector<std::string> splitCommandLine(const std::string& commandLine);

// Opens a file or an address (UTF-8) with the desktop's handler, xdg-open found on the PATH,
// detached and with the target as its one argument. A target starting with "-" is handed as
// "./-..." so the opener never reads it as an option. False, with error filled in, for an
// empty target or an opener that does not start.
bool openWithDesktop(const std::string& target, std::string* error = nullptr);

} // namespace platform::sys
