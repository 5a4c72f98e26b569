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
    const pid_t child = ::fork();
    if (child < 0)
        return;
    if (child == 0) {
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
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (got == sizeof error) { // the exec failed: nothing ran
        errno = error;
        return;
    }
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
