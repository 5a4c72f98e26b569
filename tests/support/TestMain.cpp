// The main of every test program. Under CTest the environment names the install folder; run
// by hand (from any folder) a test program finds it from its own location: the programs live
// in <build>/tests-bin and the install folder is <build>/dist.
//
// Each run has a folder of its own, which the programs it starts inherit through the
// environment: a copy of the install folder ($QUORVIN_HOME: its settings, skin and user files
// copied, the programs and modules of bin/ linked), so what a case saves never reaches the
// build's install folder or a run beside it; its logs ($QUORVIN_LOG_DIR); the user's home
// ($HOME and the XDG folders), so no case reads or writes the settings of whoever runs it; and
// the temporary folder ($TMPDIR), so the folders the cases make (named by the process id) go
// when the run does. Libraries read the install folder while the program loads, so the program
// makes the folder and starts itself once more with it named. The time zone and the locale are
// pinned (UTC, C.UTF-8); a case that needs another zone sets it and puts this one back. The
// folder is removed when every case passed and kept (its name printed) when one failed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>

// The log service's flush, when the program has the log service at all (most do, through the
// libraries they test): weak, so a program without it still links.
namespace journaler {
void flushAll() __attribute__((weak));
}

namespace {

// Removes the run's folder when every case passed (else names it), while the heap is still whole:
// at the end of main, before the objects of static lifetime go. Lines logged after it (those
// objects' ends) go nowhere rather than making the folder again.
void endRunFolder(const std::filesystem::path& folder, bool passed)
{
    if (journaler::flushAll)
        journaler::flushAll();
    if (!passed) {
        std::fprintf(stderr, "logs of this run: %s/log\n", folder.c_str());
        return;
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    setenv("QUORVIN_LOG_DIR", "/dev/null", 1);
}

namespace fs = std::filesystem;

// Set in the program started again with its run folder made: it owns the folder.
constexpr const char* kRunFolderVariable = "QUORVIN_TEST_RUN_FOLDER";

// The install folder named by the caller, or the build's own beside the test programs.
fs::path givenInstallFolder()
{
    if (const char* home = std::getenv("QUORVIN_HOME"); home && *home)
        return home;
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    return self.parent_path().parent_path() / "dist";
}

// The run's copy of the install folder: bin/ holds links to the programs and modules (large,
// never written) and copies of the rest; log/ starts empty. Everything else is copied.
bool copyInstallFolder(const fs::path& dist, const fs::path& copy)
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

// Makes the run's folder and names it in the environment; empty when it cannot be made.
fs::path makeRunFolder(const char* program)
{
    std::error_code error;
    const fs::path folder = fs::temp_directory_path(error) /
                            ("quorvin-test-" + fs::path(program).filename().string() + "-" +
                             std::to_string(::getpid()));
    fs::remove_all(folder, error); // a folder left by an earlier process of this id
    const fs::path logs = folder / "log", home = folder / "home", temporary = folder / "tmp";
    for (const auto& sub : {logs, temporary, home / ".config", home / ".local/share", home / ".cache"})
        if (!fs::create_directories(sub, error) && error)
            return {};
    const fs::path dist = givenInstallFolder();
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
    return folder;
}

// The folder this run owns (empty when another owns it: a test program started by another
// keeps to its starter's folder). The first start makes it and starts the program again.
fs::path takeRunFolder(char** argv)
{
    if (const char* owned = std::getenv(kRunFolderVariable); owned && *owned) {
        fs::path folder = owned;
        unsetenv(kRunFolderVariable); // the programs this one starts do not own it
        return folder;
    }
    if (const char* given = std::getenv("QUORVIN_LOG_DIR"); given && *given) {
        // Started by another test program, or by hand with the logs named: the install folder
        // as given, found beside the programs when none is.
        if (!std::getenv("QUORVIN_HOME")) {
            const fs::path dist = givenInstallFolder();
            std::error_code error;
            if (!dist.empty() && fs::is_directory(dist / "bin", error) &&
                setenv("QUORVIN_HOME", dist.c_str(), 1) == 0)
                execv("/proc/self/exe", argv); // returns only when the start fails
        }
        return {};
    }
    const fs::path folder = makeRunFolder(argv[0]);
    if (folder.empty())
        return {};
    setenv(kRunFolderVariable, folder.c_str(), 1);
    execv("/proc/self/exe", argv);
    unsetenv(kRunFolderVariable); // the start failed: go on as we are, owning the folder
    return folder;
}

void pinZoneAndLocale()
{
    setenv("TZ", "UTC", 1);
    tzset();
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("LANGUAGE");
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path folder = takeRunFolder(argv);
    pinZoneAndLocale();
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    if (!folder.empty())
        endRunFolder(folder, result == 0);
    return result;
}
