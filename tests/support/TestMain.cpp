// The main of every test program. Under CTest the environment names the install folder; run
// by hand (from any folder) a test program finds it from its own location: the programs live
// in <build>/tests-bin and the install folder is <build>/dist. Libraries read the folder while
// the program loads, so the program starts itself once more with the folder named.
//
// Each run has a folder of its own, which the programs it starts inherit through the
// environment: its logs ($QUORVIN_LOG_DIR), never the install folder's bin/log that runs side by
// side would share; the user's home ($HOME and the XDG folders), so no case reads or writes
// the settings of whoever runs it; and the temporary folder ($TMPDIR), so the folders the cases
// make (named by the process id) go when the run does. The time zone and the locale are pinned (UTC, C.UTF-8); a case
// that needs another zone sets it and puts this one back. The folder is removed when every case
// passed and kept (its name printed) when one failed.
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

bool nameInstallFolder()
{
    if (std::getenv("QUORVIN_HOME"))
        return false;
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return false;
    const std::filesystem::path dist = self.parent_path().parent_path() / "dist";
    if (!std::filesystem::is_directory(dist / "bin", error))
        return false;
    return setenv("QUORVIN_HOME", dist.c_str(), 0) == 0;
}

// The folder this run owns; empty when the caller named the log folder (a test program
// started by another keeps to its starter's folder).
std::filesystem::path nameRunFolder(const char* program)
{
    if (const char* given = std::getenv("QUORVIN_LOG_DIR"); given && *given)
        return {};
    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path(error) /
        ("quorvin-test-" + std::filesystem::path(program).filename().string() + "-" +
         std::to_string(::getpid()));
    std::filesystem::remove_all(folder, error); // a folder left by an earlier process of this id
    const std::filesystem::path logs = folder / "log", home = folder / "home", temporary = folder / "tmp";
    for (const auto& sub :
         {logs, temporary, home / ".config", home / ".local/share", home / ".cache"})
        if (!std::filesystem::create_directories(sub, error) && error)
            return {};
    setenv("QUORVIN_LOG_DIR", logs.c_str(), 1);
    setenv("TMPDIR", temporary.c_str(), 1); // the cases' temporary folders go with the run
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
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
    if (nameInstallFolder())
        execv("/proc/self/exe", argv); // returns only when the start fails: go on as we are
    pinZoneAndLocale();
    const std::filesystem::path folder = nameRunFolder(argv[0]);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    if (!folder.empty())
        endRunFolder(folder, result == 0);
    return result;
}
