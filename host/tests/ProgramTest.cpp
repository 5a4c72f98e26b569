// The program itself, headless: it comes up, saves its frame, closes, unloads every module and
// ends with code 0 (exit type 1); with the login module and no display it ends not logged in.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestFolder.h"
#include "TestPaths.h"

namespace fs = std::filesystem;

namespace {

// Copies a folder that other test programs may save into meanwhile: a file that goes while
// the copy runs (a save's temporary file renamed into place) is no part of the copy; any other
// failure is the test's.
void copyFolderAsItIs(const fs::path& from, const fs::path& to)
{
    fs::create_directories(to);
    std::error_code error;
    for (fs::recursive_directory_iterator it(from, error), end; !error && it != end; it.increment(error)) {
        const fs::path target = to / it->path().lexically_relative(from);
        std::error_code copied;
        if (it->is_directory(copied))
            fs::create_directories(target);
        else
            fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, copied);
        if (copied && fs::exists(it->path()))
            throw fs::filesystem_error("copying the install folder", it->path(), target, copied);
    }
    if (error && fs::exists(from))
        throw fs::filesystem_error("reading the install folder", from, error);
}

// A loopback port bound for the whole test program and never listened on: a connection to it
// is refused at once, whatever else runs on this machine (the demo peers on their shipped ports,
// say).
int refusingPort()
{
    static const int port = [] {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return 0;
        return int(ntohs(address.sin_port)); // the socket stays open: the port stays ours
    }();
    return port;
}

// The copied server configuration names the refusing port in place of the shipped peer ports:
// the program runs as on a machine where no server answers.
void refuseServers(const fs::path& config)
{
    const std::string port = std::to_string(refusingPort());
    ASSERT_NE(port, "0");
    for (const auto& entry : fs::directory_iterator(config)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream read;
        read << in.rdbuf();
        std::string text = read.str();
        bool changed = false;
        for (const std::string shipped : {"28101", "28102", "28103", "28104", "28105", "28180", "127.0.0.1, 28106"}) {
            const std::string chosen = shipped.size() == 5 ? port : "127.0.0.1, " + port;
            for (size_t at = text.find(shipped); at != std::string::npos; at = text.find(shipped, at + chosen.size())) {
                text.replace(at, shipped.size(), chosen);
                changed = true;
            }
        }
        if (changed)
            std::ofstream(entry.path(), std::ios::binary | std::ios::trunc) << text;
    }
}

// An install folder of the built program in which bin/ lacks the named modules: links to
// everything else, so the program runs as built, only without those modules. The folders the
// program writes into (system/, User/) are copies: its saves stay in the test's folder, and
// its servers are on a port that refuses.
void linkInstallFolder(const fs::path& home, const std::vector<std::string>& leftOut)
{
    const fs::path dist = testpaths::installFolder();
    for (const auto& entry : fs::directory_iterator(dist)) {
        const auto name = entry.path().filename();
        if (name == "system" || name == "User")
            copyFolderAsItIs(entry.path(), home / name);
        else if (name != "bin")
            fs::create_symlink(entry.path(), home / name);
    }
    fs::create_directories(home / "bin");
    for (const auto& entry : fs::directory_iterator(dist / "bin")) {
        const std::string name = entry.path().filename().string();
        if (std::find(leftOut.begin(), leftOut.end(), name) == leftOut.end())
            fs::create_symlink(entry.path(), home / "bin" / name);
    }
    refuseServers(home / "system" / "kwoconfig");
}

// Starts the built program on the install folder home, headless, its output into a pipe.
pid_t startProgram(const fs::path& home, const std::vector<std::string>& arguments, int& output)
{
    int out[2];
    if (pipe(out) != 0)
        return -1;
    const std::string program = testpaths::installFolder("/bin/Pellavo"); // before the fork
    pid_t child = fork();
    if (child == 0) {
        unsetenv("DISPLAY");
        setenv("QUORVIN_HOME", home.c_str(), 1);
        dup2(out[1], 1);
        dup2(out[1], 2);
        close(out[0]);
        std::vector<char*> argv{const_cast<char*>("Pellavo")};
        for (const auto& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    output = out[0];
    return child;
}

std::string readAll(int fd)
{
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    close(fd);
    return text;
}

} // namespace

TEST(Program, WithTheLoginModuleAndNoDisplayNobodyIsLoggedInAndTheProgramEnds)
{
    // Nobody can type into a login dialog without a display: the program must not go on as
    // logged in.
    TestFolder folder;
    linkInstallFolder(folder.path(), {});
    ASSERT_TRUE(fs::exists(folder.path() / "bin" / "Login.so"));
    int output = -1;
    pid_t child = startProgram(folder.path(), {"checkrun=false"}, output);
    ASSERT_GT(child, 0);
    const std::string text = readAll(output);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << text;
    EXPECT_EQ(WEXITSTATUS(status), 1) << text;
    EXPECT_NE(text.find("not logged in"), std::string::npos) << text;
    EXPECT_EQ(text.find("the main window is up"), std::string::npos) << text;
}

TEST(Program, StartsShowsItsFrameAndEndsWithCodeZero)
{
    // Without the login module the host goes on with the account manager's stand-in account.
    TestFolder folder;
    linkInstallFolder(folder.path(), {"Login.so"});
    const std::string picture = folder.file("frame.png");
    // The started program logs where this run does (the test main names the folder).
    const char* runLogs = std::getenv("QUORVIN_LOG_DIR");
    const std::string logFolder =
        runLogs && *runLogs ? runLogs : testpaths::installFolder("/bin/log");
    int output = -1;
    pid_t child = startProgram(folder.path(), {"checkrun=false", "--screenshot=" + picture}, output);
    ASSERT_GT(child, 0);
    readAll(output);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(fs::exists(picture));
    EXPECT_GT(fs::file_size(picture), 1000u);
    // Maximised (no saved placement), the frame's picture is the screen's size (the headless
    // 1920 x 1080): no border grown past the screen edges, none cut off. PNG: the size is the
    // first chunk's two big-endian words.
    std::ifstream png(picture, std::ios::binary);
    unsigned char head[24] = {};
    png.read(reinterpret_cast<char*>(head), sizeof head);
    const auto word = [&](int at) { return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3]; };
    EXPECT_EQ(word(16), 1920);
    EXPECT_EQ(word(20), 1080);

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
    TestFolder folder;
    linkInstallFolder(folder.path(), {"Login.so"});
    int output = -1;
    pid_t child = startProgram(folder.path(), {"checkrun=false"}, output);
    ASSERT_GT(child, 0);
    std::string text;
    char buffer[256];
    while (text.find("the main window is up") == std::string::npos) {
        ssize_t n = read(output, buffer, sizeof buffer);
        ASSERT_GT(n, 0) << text;
        text.append(buffer, size_t(n));
    }
    kill(child, SIGTERM);
    text += readAll(output);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << text;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(text.find("signal 15, closing"), std::string::npos) << text;
}
