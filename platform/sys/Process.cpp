/*
 * Starts other programs with posix_spawn, waits for them and collects their output. startProcess
 * returns a pid that the caller must pass to waitProcess, unless detach is set: then a thread here
 * reaps the child. runForOutput does the whole round itself, with one deadline covering both the
 * reading and the wait for the end. Failures show in the return value, with a text in *error where
 * a function takes one. splitCommandLine cuts a command line into arguments, and openWithDesktop
 * hands a target to xdg-open through startProcess.
 */
#include "platform/sys/Process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace platform::sys {

pid_t startProcess(const ProcessStart& start, std::string* error)
{
    if (start.program.empty()) {
        if (error)
            *error = "no program given";
        return -1;
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(start.program.c_str()));
    for (const std::string& argument : start.arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!start.workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, start.workingFolder.c_str());

    pid_t pid = -1;
    int result;
    // A name with a slash is a path, any other is looked up in PATH. The working folder is entered
    // before the exec, so a relative path counts from there.
    if (start.program.find('/') != std::string::npos)
        result = posix_spawn(&pid, start.program.c_str(), &actions, nullptr, argv.data(), environ);
    else
        result = posix_spawnp(&pid, start.program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) {
        // posix_spawn returns its error number and need not set errno, hence strerror(result).
        if (error)
            *error = "cannot start " + start.program + ": " + std::strerror(result);
        return -1;
    }
    // glibc's posix_spawn reports a failed exec as an error return; a child that exists now is
    // the program itself.
    if (start.detach) {
        // Without this wait the ended child would stay a zombie. Since the thread collects the
        // status, a caller must not pass a detached pid to waitProcess.
        std::thread([pid] {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    }
    return pid;
}

// Blocks until the child ends. A death by signal gives 128 plus the signal's number, so SIGKILL
// (9) reads as 137; exitCode keeps its value when waitpid fails.
bool waitProcess(pid_t pid, int& exitCode)
{
    int status = 0;
    pid_t result;
    while ((result = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (result != pid)
        return false;
    if (WIFEXITED(status))
        exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        exitCode = 128 + WTERMSIG(status);
    else
        exitCode = -1;
    return true;
}

bool runForOutput(const ProcessStart& start, std::string& output, int& exitCode, size_t limit,
                  int timeoutMs, std::string* error)
{
    output.clear();
    auto fail = [&](const std::string& text) {
        if (error)
            *error = text;
        return false;
    };
    if (start.program.empty())
        return fail("no program given");
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return fail(std::string("no pipe: ") + std::strerror(errno));
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(start.program.c_str()));
    for (const std::string& argument : start.arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!start.workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, start.workingFolder.c_str());
    // Standard input reads as empty and error messages are dropped; only standard output goes into
    // the pipe. dup2 leaves descriptor 1 without close-on-exec, so it survives the exec while the
    // pipe's own descriptors close in the child.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int result = start.program.find('/') != std::string::npos
                           ? posix_spawn(&pid, start.program.c_str(), &actions, nullptr, argv.data(), environ)
                           : posix_spawnp(&pid, start.program.c_str(), &actions, nullptr, argv.data(), environ);
    // The parent must close its write end: while that stays open, read would never report the end
    // of the output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (result != 0) {
        ::close(ends[0]);
        return fail("cannot start " + start.program + ": " + std::strerror(result));
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string problem;
    char buffer[65536];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            problem = start.program + " still ran after " + std::to_string(timeoutMs) + " ms";
            break;
        }
        pollfd wait{ends[0], POLLIN, 0};
        const int ready = ::poll(&wait, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            continue; // the deadline is checked above
        const ssize_t got = ::read(ends[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break; // the program closed its output
        // Checked before appending, so output never exceeds limit: with a limit of 10, 6 bytes and
        // then 4 pass, while 6 and then 5 end the run.
        if (output.size() + size_t(got) > limit) {
            problem = start.program + " wrote more than " + std::to_string(limit) + " bytes";
            break;
        }
        output.append(buffer, size_t(got));
    }
    ::close(ends[0]);
    if (!problem.empty()) {
        ::kill(pid, SIGKILL);
        int ignored = 0;
        waitProcess(pid, ignored);
        output.clear();
        return fail(problem);
    }
    // The output is closed; the program has the rest of the time to end.
    for (;;) {
        // WNOHANG answers 0 while the program runs. Asking before looking at the clock lets a
        // program that has ended count as ended even when the deadline has just passed.
        int status = 0;
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid) {
            exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
            return true;
        }
        if (ended < 0 && errno != EINTR)
            return fail("lost " + start.program);
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            int ignored = 0;
            waitProcess(pid, ignored);
            output.clear();
            return fail(start.program + " still ran after " + std::to_string(timeoutMs) + " ms");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Blanks outside quotes part the arguments; a missing closing quote makes the rest one argument.
// inArgument, not the length of current, says whether an argument has begun, so "" alone yields an
// empty one.
std::vector<std::string> splitCommandLine(const std::string& commandLine)
{
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    size_t i = 0;
    const size_t size = commandLine.size();
    while (i < size) {
        char c = commandLine[i];
        if (c == '\\') {
            size_t slashes = 0;
            while (i < size && commandLine[i] == '\\') {
                ++slashes;
                ++i;
            }
            inArgument = true;
            if (i < size && commandLine[i] == '"') {
                // 2n backslashes and a quote: n backslashes, the quote toggles; 2n+1: n and a
                // literal quote.
                current.append(slashes / 2, '\\');
                // After an even run i still stands on the quote, and the next round toggles on it:
                // a\\"b c" gives a\b c. After an odd run the quote is consumed here, so \"x gives
                // "x.
                if (slashes % 2 == 1) {
                    current += '"';
                    ++i;
                }
            } else {
                current.append(slashes, '\\');
            }
            continue;
        }
        if (c == '"') {
            inArgument = true;
            if (quoted && i + 1 < size && commandLine[i + 1] == '"') {
                current += '"'; // "" inside quotes is one quote
                i += 2;
                continue;
            }
            quoted = !quoted;
            ++i;
            continue;
        }
        if ((c == ' ' || c == '\t') && !quoted) {
            if (inArgument) {
                arguments.push_back(current);
                current.clear();
                inArgument = false;
            }
            ++i;
            continue;
        }
        current += c;
        inArgument = true;
        ++i;
    }
    if (inArgument)
        arguments.push_back(current);
    return arguments;
}

// True means only that xdg-open was started, not that it could open the target.
bool openWithDesktop(const std::string& target, std::string* error)
{
    if (target.empty()) {
        if (error)
            *error = "nothing to open";
        return false;
    }
    ProcessStart start;
    start.program = "xdg-open";
    // A leading '-' would be read as an option, so "-a.txt" is passed as "./-a.txt".
    start.arguments = {target.front() == '-' ? "./" + target : target};
    start.detach = true;
    return startProcess(start, error) > 0;
}

} // namespace platform::sys
