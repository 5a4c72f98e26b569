// The run folder of a test program: a copy of the install folder, its logs, home and temporary
// folder (tests/support/TestMain.cpp says what each is for). Made by the program's main, or
// before the program starts by the test launcher (tests/support/TestLauncher.cpp), which names
// it in QUORVIN_TEST_RUN_FOLDER so that the program starts only once.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace runfolder {

namespace fs = std::filesystem;

// Set for the program started with its run folder made: it owns the folder.
inline constexpr const char* kRunFolderVariable = "QUORVIN_TEST_RUN_FOLDER";

// The install folder named by the caller, or the build's own beside the test programs (the
// program's own path: <build>/tests-bin/NAME).
inline fs::path givenInstallFolder(const fs::path& program)
{
    if (const char* home = std::getenv("QUORVIN_HOME"); home && *home)
        return home;
    std::error_code error;
    const fs::path self = fs::canonical(program, error);
    if (error)
        return {};
    return self.parent_path().parent_path() / "dist";
}

// The run's copy of the install folder: bin/ holds links to the programs and modules (large,
// never written) and copies of the rest; log/ starts empty. Everything else is copied.
inline bool copyInstallFolder(const fs::path& dist, const fs::path& copy)
{
    std::error_code error;
    if (!fs::is_directory(dist / "bin", error) || !fs::create_directories(copy, error))
        return false;
    for (const auto& entry : fs::directory_iterator(dist, error)) {
        const fs::path target = copy / entry.path().filename();
        if (entry.path().filename() != "bin") {
            fs::copy(entry.path(), target, fs::copy_options::recursive, error);
            if (error)
                return false;
            continue;
        }
        fs::create_directories(target / "log", error);
        for (const auto& module : fs::directory_iterator(entry.path(), error)) {
            const fs::path name = module.path().filename();
            if (name == "log")
                continue;
            const bool program = module.is_regular_file(error) &&
                                 (module.status(error).permissions() & fs::perms::owner_exec) != fs::perms::none;
            if (program)
                fs::create_symlink(module.path(), target / name, error);
            else
                fs::copy(module.path(), target / name, fs::copy_options::recursive, error);
            if (error)
                return false;
        }
    }
    return !error;
}

// The time zone and the locale of every run (UTC, C.UTF-8), set in the environment the program
// starts with. Set again by a program whose threads already run, a name the environment lacks
// would make glibc move its table while a getenv of another thread reads it; a name it has only
// gets its value replaced in place, and one with the value asked is left as it is.
inline void pinZoneAndLocale()
{
    for (const auto& [name, value] : {std::pair{"TZ", "UTC"}, std::pair{"LC_ALL", "C.UTF-8"}})
        if (const char* set = std::getenv(name); !set || std::string(set) != value)
            setenv(name, value, 1);
    if (std::getenv("LANGUAGE"))
        unsetenv("LANGUAGE");
}

// Makes the run's folder and names it in the environment; empty when it cannot be made.
inline fs::path makeRunFolder(const fs::path& program)
{
    std::error_code error;
    const fs::path folder = fs::temp_directory_path(error) /
                            ("quorvin-test-" + program.filename().string() + "-" +
                             std::to_string(::getpid()));
    fs::remove_all(folder, error); // a folder left by an earlier process of this id
    const fs::path logs = folder / "log", home = folder / "home", temporary = folder / "tmp";
    for (const auto& sub : {logs, temporary, home / ".config", home / ".local/share", home / ".cache"})
        if (!fs::create_directories(sub, error) && error)
            return {};
    const fs::path dist = givenInstallFolder(program);
    if (!dist.empty() && copyInstallFolder(dist, folder / "install")) {
        setenv("QUORVIN_HOME", (folder / "install").c_str(), 1);
        setenv("QUORVIN_TEST_INSTALL_FOLDER", (folder / "install").c_str(), 1); // testpaths::installFolder()
    }
    else if (!dist.empty())
        std::fprintf(stderr, "cannot copy the install folder %s; the run uses it as it is\n", dist.c_str());
    setenv("QUORVIN_LOG_DIR", logs.c_str(), 1);
    setenv("TMPDIR", temporary.c_str(), 1); // the cases' temporary folders go with the run
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
    pinZoneAndLocale();
    return folder;
}

// The seconds after which a program still running gets its threads' stacks written
// (QUORVIN_TEST_STACKS_AFTER, set by scripts/test a little short of CTest's timeout); 0: never.
inline long stacksAfter()
{
    const char* given = std::getenv("QUORVIN_TEST_STACKS_AFTER");
    if (!given || !*given)
        return 0;
    char* end = nullptr;
    const long seconds = std::strtol(given, &end, 10);
    return *end == '\0' && seconds > 0 ? seconds : 0;
}

// The set of SIGCHLD alone: blocked while the launcher waits for its program, so that the
// program's end is taken by a timed wait.
inline sigset_t childEnded()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGCHLD);
    return set;
}

// Writes the stacks of every thread of a program that is taking too long into stacks.txt of its
// run folder, and the same to the standard error that CTest shows of a test that timed out: what
// each thread waited on is what a hang leaves to find. The program goes on as it was (gdb only
// attaches and detaches); without gdb there is a line that says so.
inline void writeStacks(pid_t program, const fs::path& folder, long seconds)
{
    const fs::path file = folder / "stacks.txt";
    std::fprintf(stderr, "quorvin_test_launcher: the program (pid %d) still runs after %ld s; its threads' stacks:\n",
                 static_cast<int>(program), seconds);
    std::fflush(stderr);
    const pid_t debugger = ::fork();
    if (debugger < 0)
        return;
    if (debugger == 0) {
        const sigset_t ended = childEnded();
        ::sigprocmask(SIG_UNBLOCK, &ended, nullptr);
        const int out = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (out >= 0)
            ::dup2(out, STDOUT_FILENO);
        const std::string pid = std::to_string(program);
        execlp("gdb", "gdb", "-nx", "-batch", "-p", pid.c_str(), "-ex", "thread apply all bt", static_cast<char*>(nullptr));
        std::fprintf(stderr, "quorvin_test_launcher: no stacks: cannot start gdb: %s\n", std::strerror(errno));
        std::_Exit(127);
    }
    int status = 0;
    while (::waitpid(debugger, &status, 0) < 0 && errno == EINTR) {
    }
    if (FILE* stacks = std::fopen(file.c_str(), "r")) {
        char block[4096];
        for (size_t got; (got = std::fread(block, 1, sizeof block, stacks)) > 0;)
            std::fwrite(block, 1, got, stderr);
        std::fclose(stacks);
        std::fprintf(stderr, "quorvin_test_launcher: the stacks are kept in %s\n", file.c_str());
    }
}

// Waits for the program as waitpid does; once it has run for stacksAfter() seconds, writes its
// stacks (once) and goes on waiting. SIGCHLD is blocked by the caller, so that its coming ends
// the timed wait however soon after the fork the program ends.
inline void waitForProgram(pid_t child, const fs::path& folder, int& status)
{
    if (const long after = stacksAfter(); after > 0) {
        const sigset_t ended = childEnded();
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        const time_t deadline = now.tv_sec + after;
        for (;;) {
            const pid_t got = ::waitpid(child, &status, WNOHANG);
            if (got == child || (got < 0 && errno != EINTR))
                return;
            ::clock_gettime(CLOCK_MONOTONIC, &now);
            if (now.tv_sec >= deadline) {
                writeStacks(child, folder, after);
                break;
            }
            const timespec left{deadline - now.tv_sec, 0};
            ::sigtimedwait(&ended, nullptr, &left);
        }
    }
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

// Starts the program on the folder and waits for it; the folder goes once the program has
// passed (ended with 0). The program's own main removes it too, but what the objects of static
// lifetime write after it (settings saved on their way out, a last log line) would otherwise make
// part of it again and stay behind. Ends as the program did: with its status, or by its signal.
// Returns (with errno set) only when the program cannot be started.
inline void runOnFolder(const fs::path& folder, const char* program, char** argv)
{
    int started[2];
    if (::pipe2(started, O_CLOEXEC) != 0)
        return;
    const sigset_t ended = childEnded();
    sigset_t before;
    ::sigprocmask(SIG_BLOCK, &ended, &before);
    const pid_t child = ::fork();
    if (child < 0) {
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
        return;
    }
    if (child == 0) {
        ::sigprocmask(SIG_SETMASK, &before, nullptr); // the program starts with the mask it was given
        ::close(started[0]);
        execv(program, argv);
        const int error = errno;
        (void)!::write(started[1], &error, sizeof error); // the start's error, for the starter
        std::_Exit(127);
    }
    ::close(started[1]);
    int error = 0;
    ssize_t got;
    while ((got = ::read(started[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(started[0]);
    int status = 0;
    if (got == sizeof error) { // the exec failed: nothing ran
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        ::sigprocmask(SIG_SETMASK, &before, nullptr); // the caller goes on as it was
        errno = error;
        return;
    }
    waitForProgram(child, folder, status);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    if (WIFSIGNALED(status)) {
        std::signal(WTERMSIG(status), SIG_DFL);
        std::raise(WTERMSIG(status));
    }
    std::_Exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}

} // namespace runfolder
