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
// makes the folder and starts itself once more with it named, waiting for that run; under CTest
// the test launcher makes it before the program starts (tests/support/TestLauncher.cpp), which
// then starts once. The time zone and the locale are pinned (UTC, C.UTF-8); a case that needs
// another zone sets it and puts this one back. The folder is removed when every case passed
// (by the program, and once more by its starter after it has ended) and kept (its name printed)
// when one failed.
#include <gtest/gtest.h>

#include "RunFolder.h"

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
unsigned long long fileSizeBound() __attribute__((weak));
void setLogFolder(const std::string& folder) __attribute__((weak));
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
    if (journaler::setLogFolder)
        journaler::setLogFolder("/dev/null");
}

namespace fs = std::filesystem;
using runfolder::kRunFolderVariable;

fs::path selfPath()
{
    std::error_code error;
    return fs::read_symlink("/proc/self/exe", error);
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
            const fs::path dist = runfolder::givenInstallFolder(selfPath());
            std::error_code error;
            if (!dist.empty() && fs::is_directory(dist / "bin", error) &&
                setenv("QUORVIN_HOME", dist.c_str(), 1) == 0)
                execv("/proc/self/exe", argv); // returns only when the start fails
        }
        return {};
    }
    const fs::path folder = runfolder::makeRunFolder(selfPath().empty() ? fs::path(argv[0]) : selfPath());
    if (folder.empty())
        return {};
    setenv(kRunFolderVariable, folder.c_str(), 1);
    runfolder::runOnFolder(folder, "/proc/self/exe", argv);
    unsetenv(kRunFolderVariable); // the start failed: go on as we are, owning the folder
    if (journaler::setLogFolder) // read by the log service as the program loaded, before it was made
        journaler::setLogFolder((folder / "log").string());
    return folder;
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path folder = takeRunFolder(argv);
    runfolder::pinZoneAndLocale(); // already so when the folder was made before the start
    tzset();
    // The log service reads its settings from the environment once: as the program loaded when a
    // library has a logger, else now, before a case changes the environment while other threads
    // log (a getenv against a setenv is a race).
    if (journaler::fileSizeBound)
        journaler::fileSizeBound();
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    if (!folder.empty())
        endRunFolder(folder, result == 0);
    return result;
}
