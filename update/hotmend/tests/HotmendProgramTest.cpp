// bin/Hotmend as the update launcher starts it, without a display, on an install folder of the
// test's own (QUORVIN_HOME): the ready marker, the wait for the "-p" process, the "-r" start.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "FileCheck.h"
#include "InstallFolderFiles.h"
#include "TestFolder.h"
#include "TestPaths.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

using installtest::readAll;
using installtest::writeAll;

// Starts bin/Hotmend with the folder as its install folder and no display.
pid_t startHotmend(const fs::path& home, std::vector<std::string> arguments)
{
    std::vector<std::string> env = {"QUORVIN_HOME=" + home.string(), "PATH=/usr/bin:/bin"};
    const std::string program = testpaths::installFolder("/bin/Hotmend");
    arguments.insert(arguments.begin(), program);
    std::vector<char*> argv, envp;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    return pid;
}

int exitCode(pid_t pid)
{
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool waitFor(const std::function<bool()>& done, int ms = 20000)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class HotmendProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeAll(home.path() / "system/kwoconfig/update_keys.pem",
                 readAll(testpaths::sourceFolder("/update/tests/fixtures/test-keys.pem")));
        writeAll(home.path() / "system/kwoconfig/update.xml", "<files version=\"1.0.0.1\"/>");
    }
    // A checked download of one script that marks its run; with the ready marker or not.
    void layDownload(bool marker)
    {
        const std::string script = "#!/bin/sh\necho started > \"$(dirname \"$0\")/started.txt\"\n";
        writeAll(home.path() / "updatetemp/bin/after.sh", script);
        fs::permissions(home.path() / "updatetemp/bin/after.sh", fs::perms::owner_all);
        const fs::path manifest = home.path() / "updatetemp/system/kwoconfig/update.xml";
        writeAll(manifest, "<files version=\"1.0.0.2\" autorun=\"bin/none\">\n  <file name=\"after.sh\" path=\"bin/\" sha256=\"" +
                               refreshkit::bytesSha256(script) + "\" size=\"" + std::to_string(script.size()) + "\"/>\n</files>\n");
        ASSERT_TRUE(refreshkit::signFile(manifest.string(),
                                         testpaths::sourceFolder("/update/tests/fixtures/test-publisher.pem")));
        if (marker)
            writeAll(home.path() / "updatetemp/system/kwoconfig/ready4copy", "");
    }
    std::string log() const { return readAll(home.path() / "bin/log/update.log"); }
    TestFolder home;
};

TEST_F(HotmendProgram, WithoutTheReadyMarkerNothingIsInstalled)
{
    layDownload(false);
    pid_t hotmend = startHotmend(home.path(), {});
    ASSERT_GT(hotmend, 0);
    EXPECT_EQ(exitCode(hotmend), 1);
    EXPECT_FALSE(fs::exists(home.path() / "bin/after.sh"));
    // The log is UTF-8.
    EXPECT_NE(log().find(reinterpret_cast<const char*>(u8"升级文件未下载完全，无法进行安装。")), std::string::npos);
}

TEST_F(HotmendProgram, WaitsForTheStarterThenInstallsAndStartsTheNamedProgram)
{
    layDownload(true);
    // The starter: a child that lives until the test closes its pipe.
    int pipeEnds[2];
    ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0); // Hotmend must not hold the write end
    pid_t starter = ::fork();
    if (starter == 0) {
        ::close(pipeEnds[1]);
        char byte;
        while (::read(pipeEnds[0], &byte, 1) > 0) {
        }
        ::_exit(0);
    }
    ::close(pipeEnds[0]);
    pid_t hotmend = startHotmend(home.path(), {"-p", std::to_string(starter), "-r", "bin/after.sh"});
    ASSERT_GT(hotmend, 0);
    ASSERT_TRUE(waitFor([&] { return log().find("Hotmend wait owner close") != std::string::npos; }));
    // "begin update" follows the wait only: the starter still lives.
    EXPECT_EQ(log().find("Hotmend begin update"), std::string::npos);
    EXPECT_FALSE(fs::exists(home.path() / "bin/after.sh"));
    ::close(pipeEnds[1]);
    ::waitpid(starter, nullptr, 0);
    EXPECT_EQ(exitCode(hotmend), 0);
    EXPECT_TRUE(fs::exists(home.path() / "bin/after.sh"));
    EXPECT_TRUE(waitFor([&] { return readAll(home.path() / "bin/started.txt") == "started\n"; }));
    EXPECT_FALSE(fs::exists(home.path() / "updatetemp"));
}

TEST_F(HotmendProgram, ARunProgramOutsideTheInstallFolderIsRefused)
{
    layDownload(true);
    pid_t hotmend = startHotmend(home.path(), {"-r", "../elsewhere"});
    ASSERT_GT(hotmend, 0);
    EXPECT_EQ(exitCode(hotmend), 1);
    EXPECT_FALSE(fs::exists(home.path() / "bin/after.sh"));
}

} // namespace
