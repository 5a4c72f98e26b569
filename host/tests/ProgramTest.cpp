// The program itself, headless: it comes up, saves its frame, closes, unloads every module and
// ends with code 0 (exit type 1).
#include <gtest/gtest.h>

#include <filesystem>
#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "TestFolder.h"

namespace fs = std::filesystem;

TEST(Program, StartsShowsItsFrameAndEndsWithCodeZero)
{
    TestFolder folder;
    const std::string picture = folder.file("frame.png");
    const std::string logFolder = QUORVIN_DIST_DIR "/bin/log";
    pid_t child = fork();
    if (child == 0) {
        unsetenv("DISPLAY");
        std::string screenshot = "--screenshot=" + picture;
        execl(QUORVIN_DIST_DIR "/bin/Pellavo", "Pellavo", "checkrun=false", screenshot.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(fs::exists(picture));
    EXPECT_GT(fs::file_size(picture), 1000u);

    // The plug-in manager unloaded the modules this run loaded (its log, lines of this process).
    std::ifstream log(logFolder + "/Modhost.log");
    std::string line, pid = "[" + std::to_string(child) + "]";
    bool unloaded = false;
    while (std::getline(log, line))
        if (line.find(pid) != std::string::npos && line.find("UnloadAll") != std::string::npos)
            unloaded = true;
    EXPECT_TRUE(unloaded);
}

TEST(Program, EndSignalClosesInOrder)
{
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    pid_t child = fork();
    if (child == 0) {
        unsetenv("DISPLAY");
        dup2(out[1], 1);
        close(out[0]);
        execl(QUORVIN_DIST_DIR "/bin/Pellavo", "Pellavo", "checkrun=false", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[256];
    while (text.find("the main window is up") == std::string::npos) {
        ssize_t n = read(out[0], buffer, sizeof buffer);
        ASSERT_GT(n, 0) << text;
        text.append(buffer, size_t(n));
    }
    kill(child, SIGTERM);
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    close(out[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << text;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(text.find("signal 15, closing"), std::string::npos) << text;
}
