/*
 * Checks starting programs, collecting their output under limits, splitting command lines and
 * handing a target to the desktop's opener. The tests run real processes: an echo helper writes
 * its arguments to a file that readEcho parses back, and /bin/sh plays programs that fail, flood
 * or hang. For the desktop opener a script is placed first on the PATH, which changes the
 * environment of the whole test process until DesktopOpener is destroyed.
 */
#include "platform/sys/Process.h"
#include "platform/sys/FileSystem.h"

#include "TestFolder.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace platform::sys;

namespace {

// Parses the helper's records by their length, not by line breaks, so an argument may hold any
// byte but null. An unreadable file gives an empty list, which then fails the comparison in the
// test.
std::vector<std::string> readEcho(const std::string& path)
{
    std::string bytes;
    readWholeFile(path, bytes);
    std::vector<std::string> arguments;
    size_t at = 0;
    while (at < bytes.size()) {
        size_t colon = bytes.find(':', at);
        size_t length = std::stoul(bytes.substr(at, colon - at));
        arguments.push_back(bytes.substr(colon + 1, length));
        // Steps over the colon, the bytes and the line break: "9:two words\n" has its colon at 1,
        // so the next record starts at 1 + 1 + 9 + 1 = 12.
        at = colon + 1 + length + 1;
    }
    return arguments;
}

} // namespace

TEST(ProcessTest, ArgumentsArriveVerbatim)
{
    TestFolder folder;
    std::string out = folder.file("argv.txt");
    const std::vector<std::string> arguments = {
        out, "two words", "quote\"inside", "'single'", "$HOME", "a;b|c&&d", "", "上证指数"};
    ProcessStart start;
    start.program = testpaths::testPrograms("/sys_argument_echo");
    start.arguments = arguments;
    std::string error;
    pid_t pid = startProcess(start, &error);
    ASSERT_GT(pid, 0) << error;
    int exitCode = -1;
    ASSERT_TRUE(waitProcess(pid, exitCode));
    // The helper returns argc - 2: its own name and the output path are not counted, so the 8
    // arguments here give 7.
    EXPECT_EQ(exitCode, static_cast<int>(arguments.size()) - 1);
    EXPECT_EQ(readEcho(out), std::vector<std::string>(arguments.begin() + 1, arguments.end()));
}

TEST(ProcessTest, MissingProgramIsAnError)
{
    ProcessStart start;
    start.program = "/nonexistent/quorvin/program";
    std::string error;
    EXPECT_EQ(startProcess(start, &error), -1);
    EXPECT_NE(error.find("/nonexistent/quorvin/program"), std::string::npos);
}

TEST(ProcessTest, OutputIsReadWithTheExitAndBoundedInSizeAndTime)
{
    // The last case closes its standard output before it sleeps, so the end of the output must not
    // be taken for the end of the program: the time limit still has to apply. The first case holds
    // a null byte, hence the explicit length of 3.
    struct Case {
        const char* script;
        size_t limit;
        int timeoutMs;
        // False when a limit cuts the run off; then the exit code is not compared and the message
        // must contain the error text. A program ended by a signal counts as ended, with 128 plus
        // the signal number, so 137 for kill -9.
        bool ends;
        int exitCode;
        std::string output;
        const char* error;
    } cases[] = {
        {"printf 'a\\0b'; exit 3", 100, 20000, true, 3, std::string("a\0b", 3), ""},
        {"cat; printf done", 100, 20000, true, 0, "done", ""}, // standard input is empty
        {"echo hidden >&2", 100, 20000, true, 0, "", ""},
        {"kill -9 $$", 100, 20000, true, 128 + 9, "", ""},
        {"head -c 5000 /dev/zero", 4096, 20000, false, 0, "", "more than 4096 bytes"},
        {"exec sleep 30", 100, 300, false, 0, "", "still ran after 300 ms"},
        {"exec >&-; exec sleep 30", 100, 300, false, 0, "", "still ran after 300 ms"},
    };
    for (const Case& c : cases) {
        ProcessStart start;
        start.program = "/bin/sh";
        start.arguments = {"-c", c.script};
        // Starts filled, so the checks also show that earlier content is gone, on failure too.
        std::string output = "old", error;
        int exitCode = -1;
        // The 20 s bound checked below lies between the 300 ms limit and the 30 s sleep: a slow
        // machine still passes, waiting out the sleep does not.
        const auto began = std::chrono::steady_clock::now();
        EXPECT_EQ(runForOutput(start, output, exitCode, c.limit, c.timeoutMs, &error), c.ends) << c.script;
        if (c.ends) {
            EXPECT_EQ(exitCode, c.exitCode) << c.script;
            EXPECT_EQ(output, c.output) << c.script;
        } else {
            EXPECT_TRUE(output.empty()) << c.script;
            EXPECT_NE(error.find(c.error), std::string::npos) << c.script << ": " << error;
            // Killed, not waited for to the end.
            EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(20)) << c.script;
        }
    }
    ProcessStart missing;
    missing.program = "/nonexistent/quorvin/program";
    std::string output, error;
    int exitCode = -1;
    EXPECT_FALSE(runForOutput(missing, output, exitCode, 100, 1000, &error));
    EXPECT_NE(error.find("/nonexistent/quorvin/program"), std::string::npos);
}

TEST(ProcessTest, CommandLineSplitsLikeTheSystem)
{
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"restart", {"restart"}},
        {"  -mod   fromquorvin ", {"-mod", "fromquorvin"}},
        {"forcequit \"a b \\\"c\\\"\"", {"forcequit", "a b \"c\""}},
        {"\"\" x", {"", "x"}},
        {"C:\\path\\to\\ a\\\\\"b c\"", {"C:\\path\\to\\", "a\\b c"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"restart 当前登录信息已失效", {"restart", "当前登录信息已失效"}},
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(splitCommandLine(line), expected) << line;
}

namespace {

// A stand-in xdg-open first on the PATH: it writes its arguments, one a line, to a file (moved
// into place whole, so a reader never sees half of it).
class DesktopOpener {
public:
    // The script prints $# before the arguments, so a target split at its space would show up as a
    // count of 2 instead of 1.
    DesktopOpener()
    {
        const std::string script = m_folder.file("xdg-open");
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << m_folder.file("args.tmp")
                              << "'\nmv '" << m_folder.file("args.tmp") << "' '" << m_folder.file("args") << "'\n";
        // Without the execute permission the PATH search would pass over the script and could find
        // a real opener.
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        m_path = path ? path : "";
        setenv("PATH", (m_folder.path().string() + ":" + m_path).c_str(), 1);
    }
    // The PATH is put back before the members go, so it never names a folder already removed.
    ~DesktopOpener() { setenv("PATH", m_path.c_str(), 1); }

    // The opener's argument count and arguments, once it has run (empty after 10 s).
    std::string arguments()
    {
        const std::string file = m_folder.file("args");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Polls because the script may still be running when openWithDesktop has returned.
        while (!std::filesystem::exists(file) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::string bytes;
        readWholeFile(file, bytes);
        // Removed so that the next call waits for its own run instead of reading this one's answer
        // again.
        std::filesystem::remove(file);
        return bytes;
    }

private:
    TestFolder m_folder;
    std::string m_path;
};

} // namespace

TEST(ProcessTest, DesktopOpenerGetsTheTargetAsItsOneArgument)
{
    DesktopOpener opener;
    const std::pair<std::string, std::string> cases[] = {
        {"https://example.test/a b?c=\"d\"&e=$HOME", "1\nhttps://example.test/a b?c=\"d\"&e=$HOME\n"},
        {"/opt/帮助 文件.chm", "1\n/opt/帮助 文件.chm\n"},
        {"--help", "1\n./--help\n"}, // never an option of the opener
    };
    for (const auto& [target, expected] : cases) {
        std::string error;
        ASSERT_TRUE(openWithDesktop(target, &error)) << error;
        EXPECT_EQ(opener.arguments(), expected) << target;
    }
    std::string error;
    EXPECT_FALSE(openWithDesktop("", &error));
    EXPECT_FALSE(error.empty());
}
