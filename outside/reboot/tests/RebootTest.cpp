// Reboot waits for the running client's lock, then starts it; forcequit shows its text.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "TestFolder.h"
#include "TestPaths.h"
#include "platform/sys/InstanceLock.h"

namespace fs = std::filesystem;

namespace {

std::string lockNameOf(std::string path)
{
    std::string name;
    for (char c : path) {
        c = char(std::tolower(static_cast<unsigned char>(c)));
        if (c != '\\' && c != '.' && c != ':')
            name += c;
    }
    return name;
}

int runReboot(const fs::path& reboot, const std::vector<std::string>& args, std::string* out = nullptr)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return -1;
    pid_t child = fork();
    if (child == 0) {
        dup2(pipeFds[1], 1);
        std::vector<std::string> all = {reboot.string()};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (out)
        *out = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Reboot, RestartWaitsForTheLockThenStartsTheClient)
{
    TestFolder folder;
    fs::create_directories(folder.path() / "bin");
    fs::copy_file(testpaths::installFolder("/bin/Reboot"), folder.path() / "bin/Reboot");
    const fs::path marker = folder.path() / "started";
    {
        std::ofstream client(folder.path() / "bin/Pellavo");
        client << "#!/bin/sh\necho started > '" << marker.string() << "'\n";
    }
    fs::permissions(folder.path() / "bin/Pellavo", fs::perms::owner_all);
    const std::string lockName = lockNameOf(fs::canonical(folder.path() / "bin/Pellavo").string());

    // The old client still holds its lock: Reboot waits; once it lets go, Reboot starts it.
    auto held = std::make_unique<platform::sys::CInstanceLock>();
    ASSERT_TRUE(held->acquire(lockName));
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t releaser = fork();
    if (releaser == 0) {
        char c;
        (void)!read(ready[0], &c, 1); // the parent started Reboot
        _exit(0);
    }
    std::thread letGo([&] {
        int status;
        waitpid(releaser, &status, 0);
        held.reset();
    });
    (void)!write(ready[1], "x", 1);
    EXPECT_EQ(runReboot(folder.path() / "bin/Reboot", {"restart", "当前登录信息已失效 \"x\""}), 0);
    letGo.join();
    for (int i = 0; i < 500 && !fs::exists(marker); ++i)
        usleep(10000); // the started client is not our child: look for its mark
    EXPECT_TRUE(fs::exists(marker));
}

TEST(Reboot, ForceQuitEndsOnlyTheClientOfItsFolder)
{
    TestFolder folder;
    fs::create_directories(folder.path() / "bin");
    fs::copy_file(testpaths::installFolder("/bin/Reboot"), folder.path() / "bin/Reboot");
    fs::copy_file(testpaths::testPrograms("/reboot_client_stand_in"), folder.path() / "bin/Pellavo");
    const fs::path client = fs::canonical(folder.path() / "bin/Pellavo");
    const std::string lockName = lockNameOf(client.string());

    // A lock holder that is not this folder's client (this test) is left alone.
    {
        platform::sys::CInstanceLock held;
        ASSERT_TRUE(held.acquire(lockName));
        EXPECT_EQ(runReboot(folder.path() / "bin/Reboot", {"forcequit", "x"}), 1);
    }

    pid_t running = fork();
    if (running == 0) {
        execl(client.c_str(), client.c_str(), lockName.c_str(), folder.path().c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(running, 0);
    for (int i = 0; i < 1000 && !fs::exists(folder.path() / "ready"); ++i)
        usleep(10000); // the client has taken its lock once it says so
    ASSERT_TRUE(fs::exists(folder.path() / "ready"));

    std::string out;
    EXPECT_EQ(runReboot(folder.path() / "bin/Reboot", {"forcequit", "您的账号已在其他地方登录 \"x\""}, &out), 0);
    EXPECT_EQ(out, "Quorvin: 您的账号已在其他地方登录 \"x\"\n");
    // Reboot returns once the client has let go of its lock, so it has ended by now.
    const bool ended = fs::exists(folder.path() / "ended");
    EXPECT_TRUE(ended) << "the client was not asked to end";
    if (!ended)
        kill(running, SIGKILL);
    int status = -1;
    ASSERT_EQ(waitpid(running, &status, 0), running);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(Reboot, ForceQuitShowsItsTextAsOneArgument)
{
    // A copy of its own: the install folder's programs lead to the build's, whose client a
    // forced quit would end.
    TestFolder folder;
    fs::create_directories(folder.path() / "bin");
    const fs::path reboot = folder.path() / "bin/Reboot";
    fs::copy_file(testpaths::installFolder("/bin/Reboot"), reboot);
    fs::copy_file(testpaths::testPrograms("/reboot_client_stand_in"), folder.path() / "bin/Pellavo");
    std::string out;
    EXPECT_EQ(runReboot(reboot, {"forcequit", "a; rm -rf \"$HOME\""}, &out), 0) << "no client runs: nothing to end";
    EXPECT_EQ(out, "Quorvin: a; rm -rf \"$HOME\"\n");
    EXPECT_EQ(runReboot(reboot, {"format"}), 2);
}

} // namespace
