/*
 * Runs IFilePath against a real temporary installation. The fixture points QUORVIN_HOME at a fresh
 * folder with an empty bin and restores the old value afterwards, so these tests change the
 * environment of the whole process and cannot run side by side in it. Paths and names go in and
 * come out in GBK, while the checks through std::filesystem look for the UTF-8 names on disk. The
 * last test starts a helper program and uses readEcho to see which arguments reached it.
 */
#include "common/FilePath.h"
#include "common/Convert.h"
#include "platform/sys/FileSystem.h"

#include "TestFolder.h"
#include "TestPaths.h"
#include "journaler/MxLogger.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Points the install folder at a temporary folder for one test.
class FilePathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* home = std::getenv("QUORVIN_HOME");
        saved = home ? home : "";
        setenv("QUORVIN_HOME", (folder.path().string() + "/").c_str(), 1);
        std::filesystem::create_directories(folder.path() / "bin");
    }
    void TearDown() override
    {
        journaler::flushAll(); // log lines of the test go to its install folder
        if (saved.empty())
            unsetenv("QUORVIN_HOME");
        else
            setenv("QUORVIN_HOME", saved.c_str(), 1);
    }
    std::string install() const { return folder.path().string(); }
    TestFolder folder;
    std::string saved;
    // Fetched while the fixture is built, before SetUp sets the variable. The tests still expect
    // the new folder, so the install folder must not be fixed when the instance is obtained.
    IFilePath* paths = IFilePath::instance();
};

// Splits the helper's output, where an argument is stored as its byte length, a colon, its bytes
// and one separator. For "7:restart" the colon is at 1, seven bytes are taken from 2, and the next
// entry starts at 10. The lengths keep spaces and quotes inside an argument intact.
std::vector<std::string> readEcho(const std::string& path)
{
    std::string bytes;
    platform::sys::readWholeFile(path, bytes);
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

TEST_F(FilePathTest, FoldersOfTheInstallation)
{
    EXPECT_EQ(paths->GetProgramFolder(1), install());
    EXPECT_EQ(paths->GetProgramFolder(0), install() + "/");
    EXPECT_EQ(paths->GetFolder(IFilePath::FOLDER_INSTALL), install());
    EXPECT_EQ(paths->GetFolder(IFilePath::FOLDER_BIN), install() + "/bin");
    EXPECT_EQ(paths->GetFolder(99), "");
    EXPECT_EQ(getFilePathObject(), paths);
    std::string cache = paths->GetBrowserCacheFolder();
    EXPECT_TRUE(std::filesystem::is_directory(cache));
}

TEST_F(FilePathTest, WholeFilesAndLinesWithChinesePaths)
{
    // A GBK path with backslashes; on disk it is a UTF-8 name.
    std::string path = install() + "\\User\\自选股\\tradingDay.data";
    EXPECT_EQ(paths->ReadWholeFile(path), ""); // missing: empty
    std::string text;
    EXPECT_FALSE(paths->ReadFileText(path, text));

    // The pieces are joined with nothing between them, 8 + 11 = 19 bytes, and the missing folders
    // User and 自选股 are made on the way.
    ASSERT_TRUE(paths->WriteFileText(path, {"{\"data\":", "[20240102]}"}));
    EXPECT_EQ(paths->ReadWholeFile(path), "{\"data\":[20240102]}");
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "User" / Convert::gbk_2_utf8("自选股") /
                                        "tradingDay.data"));
    uint64_t size = 0;
    ASSERT_TRUE(paths->GetFileSize(path, size));
    EXPECT_EQ(size, 19u);
    char buffer[8];
    // Goes in as the room in the buffer and comes back as the bytes read. The text fills all 8
    // bytes without a final zero, so the string is built from the count.
    uint64_t count = sizeof buffer;
    ASSERT_TRUE(paths->ReadFileBytes(path, buffer, count));
    EXPECT_EQ(std::string(buffer, count), "{\"data\":");

    // "媆" ends in the byte '\': it must not become a folder separator.
    ASSERT_TRUE(paths->WriteWholeFile(install() + "\\媆.txt", "x"));
    EXPECT_TRUE(std::filesystem::exists(folder.path() / Convert::gbk_2_utf8("媆.txt")));

    std::string lines = install() + "/Block/板块.txt";
    ASSERT_TRUE(paths->WriteLines(lines, {"600000", "平安银行", ""}));
    EXPECT_EQ(paths->ReadWholeFile(lines), "600000\r\n平安银行\r\n\r\n");
    std::vector<std::string> read;
    ASSERT_TRUE(paths->ReadLines(lines, read));
    // The last line break ends the third, empty line and does not begin a fourth.
    EXPECT_EQ(read, (std::vector<std::string>{"600000", "平安银行", ""}));

    std::vector<std::string> names;
    ASSERT_TRUE(paths->ListFolder(install() + "/Block", names));
    EXPECT_EQ(names, std::vector<std::string>{"板块.txt"});
    // No temporary files are left behind.
    ASSERT_TRUE(paths->ListFolder(install() + "/User/自选股", names));
    EXPECT_EQ(names, std::vector<std::string>{"tradingDay.data"});

    ASSERT_TRUE(paths->RenameFile(lines, lines + ".bak"));
    EXPECT_TRUE(paths->FileExists(lines + ".bak"));
    EXPECT_TRUE(paths->RemoveFile(lines + ".bak"));
    EXPECT_FALSE(paths->FileExists(lines + ".bak"));
    EXPECT_TRUE(paths->CreateFolder(install() + "/a/b/c", 1));
    EXPECT_TRUE(paths->RemoveFolder(install() + "/a"));
    EXPECT_FALSE(paths->FileExists(install() + "/a"));
}

TEST_F(FilePathTest, StartProgramFindsTheProgramAndPassesItsCommandLine)
{
    // The system names "<program folder>\Reboot.exe"; the program lives in bin without suffix.
    std::filesystem::copy_file(testpaths::testPrograms("/sys_argument_echo"),
                               folder.path() / "bin" / "Reboot");
    // The first argument names the file the helper writes, so it is not in the expected list. The
    // file is read right after the start, so StartProgram must not return before the helper has
    // written it.
    std::string out = install() + "/echo.txt";
    std::string commandLine =
        out + " restart \"当前登录信息已失效，请重新登录！\" \"say \\\"hi\\\"\"";
    ASSERT_TRUE(paths->StartProgram(paths->GetProgramFolder(1) + "\\Reboot.exe", commandLine, 0));
    EXPECT_EQ(readEcho(out), (std::vector<std::string>{
                                 "restart", Convert::gbk_2_utf8("当前登录信息已失效，请重新登录！"),
                                 "say \"hi\""}));
    EXPECT_FALSE(paths->StartProgram(install() + "\\Missing.exe", "", 0));
}
