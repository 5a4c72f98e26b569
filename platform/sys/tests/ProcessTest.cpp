#include "platform/sys/Process.h"
#include "platform/sys/FileSystem.h"

#include "TestFolder.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

using namespace platform::sys;

namespace {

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
