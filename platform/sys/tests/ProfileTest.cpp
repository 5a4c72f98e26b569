#include "platform/sys/Profile.h"
#include "platform/sys/FileSystem.h"

#include "TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace platform::sys;

namespace {

std::string readFile(const std::string& path)
{
    std::string bytes;
    readWholeFile(path, bytes);
    return bytes;
}

} // namespace

TEST(ProfileTest, ChineseValuesRoundTripAsGbkBytes)
{
    TestFolder folder;
    std::string file = folder.file("setting.ini");
    // "廬" ends in the byte ']' and "媆" in '\': both must stay inside their character.
    const std::pair<std::string, std::string> cases[] = {
        {"字体", "宋体"},
        {"Name", "上证指数"},
        {"廬山", "媆=平安银行"},
        {"Empty", ""},
    };
    for (const auto& [key, value] : cases)
        ASSERT_TRUE(writeProfileString(file, "廬山设置", key, value)) << key;
    for (const auto& [key, value] : cases)
        EXPECT_EQ(profileString(file, "廬山设置", key, "default"), value) << key;
    EXPECT_EQ(profileSections(file), std::vector<std::string>{"廬山设置"});
    EXPECT_EQ(profileKeys(file, "廬山设置"),
              (std::vector<std::string>{"字体", "Name", "廬山", "Empty"}));
    // The file holds GBK bytes, not UTF-8.
    EXPECT_NE(readFile(file).find("Name=上证指数"), std::string::npos);
}

TEST(ProfileTest, WindowsShapedCallsAnswerLikeTheSystem)
{
    TestFolder folder;
    std::string file = folder.file("a.ini");
    std::string text = "; comment kept\r\n[Main]\r\nCount = 42 \r\nHex=0x1F\r\nBad=abc\r\n"
                       "Quoted=\" 微软雅黑 \"\r\n\r\n[Other]\r\nk=v\r\n";
    ASSERT_TRUE(writeFileAtomic(file, text));

    EXPECT_EQ(GetPrivateProfileInt("main", "count", -1, file.c_str()), 42);
    EXPECT_EQ(GetPrivateProfileInt("Main", "Hex", -1, file.c_str()), 31);
    EXPECT_EQ(GetPrivateProfileInt("Main", "Bad", -1, file.c_str()), -1);
    EXPECT_EQ(GetPrivateProfileInt("Main", "Missing", 7, file.c_str()), 7);

    char buffer[64];
    EXPECT_EQ(GetPrivateProfileString("Main", "Quoted", "", buffer, sizeof buffer, file.c_str()),
              std::string(" 微软雅黑 ").size());
    EXPECT_EQ(std::string(buffer), " 微软雅黑 ");
    // Cut to the buffer, still terminated.
    EXPECT_EQ(GetPrivateProfileString("Main", "Count", "", buffer, 2, file.c_str()), 1u);
    EXPECT_STREQ(buffer, "4");
    // A null key lists the section's keys, a null section every section.
    uint32_t length =
        GetPrivateProfileString("Main", nullptr, "", buffer, sizeof buffer, file.c_str());
    EXPECT_EQ(std::string(buffer, length), std::string("Count\0Hex\0Bad\0Quoted\0", 21));
    length = GetPrivateProfileString(nullptr, nullptr, "", buffer, sizeof buffer, file.c_str());
    EXPECT_EQ(std::string(buffer, length), std::string("Main\0Other\0", 11));

    // Writing keeps the comment and the other section; a null value removes the key, a
    // null key the section.
    ASSERT_TRUE(WritePrivateProfileString("Main", "Count", "43", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("Main", "New", "自选股", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("Main", "Bad", nullptr, file.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("Other", nullptr, nullptr, file.c_str()));
    EXPECT_EQ(readFile(file), "; comment kept\r\n[Main]\r\nCount=43\r\nHex=0x1F\r\n"
                              "Quoted=\" 微软雅黑 \"\r\nNew=自选股\r\n\r\n");
}

TEST(ProfileTest, RefusesValuesThatWouldBreakTheFile)
{
    TestFolder folder;
    std::string file = folder.file("b.ini");
    EXPECT_FALSE(writeProfileString(file, "S", "k", "line1\nInjected=1"));
    EXPECT_FALSE(writeProfileString(file, "S", "a=b", "v"));
    EXPECT_FALSE(hasProfileKey(file, "S", "Injected"));
    // A missing file reads as empty.
    EXPECT_EQ(profileString(folder.file("none.ini"), "S", "k", "dflt"), "dflt");
    EXPECT_TRUE(profileSections(folder.file("none.ini")).empty());
}

// A profile's first save cut off before its rename: at the file's first read the temporary is
// taken when it ends whole (at its line break), else kept aside; none stays, and the next write
// goes into what was taken.
TEST(ProfileTest, AFirstSaveCutOffBeforeItsRenameIsTakenWhenWholeElseKept)
{
    const struct {
        const char* temporary;
        const char* value; // read afterwards
        bool kept;
    } cases[] = {{"[Setting]\nfont=2\n", "2", false}, {"[Setting]\nfon", "none", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.temporary);
        TestFolder folder;
        const std::string file = folder.file("FontSetting.ini");
        ASSERT_TRUE(writeFileAtomic(file + ".tmp" + std::to_string(::getpid()) + "_5", c.temporary));
        EXPECT_EQ(profileString(file, "Setting", "font", "none"), c.value);
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            names.push_back(entry.path().filename().string());
        ASSERT_EQ(names.size(), 1u) << "a temporary stays";
        EXPECT_EQ(names[0].rfind(c.kept ? "FontSetting.ini.unfinished-" : "FontSetting.ini", 0), 0u) << names[0];
        if (!c.kept) {
            ASSERT_TRUE(writeProfileString(file, "Setting", "other", "1"));
            EXPECT_EQ(profileString(file, "Setting", "font", "none"), "2") << "the taken save was written over";
        }
    }
}

// The first use of a file in the process may be a write (or the registry store's): the cut-off
// first save is settled before it, so the write goes into what was taken, not beside it.
TEST(ProfileTest, AWriteBeforeAnyReadGoesIntoTheTakenFirstSave)
{
    TestFolder folder;
    const std::string file = folder.file("FontSetting.ini");
    ASSERT_TRUE(writeFileAtomic(file + ".tmp" + std::to_string(::getpid()) + "_6", "[Setting]\nfont=2\n"));
    ASSERT_TRUE(writeProfileString(file, "Setting", "other", "1"));
    EXPECT_EQ(profileString(file, "Setting", "font", "none"), "2") << "the first save was lost";
    EXPECT_EQ(profileString(file, "Setting", "other", "none"), "1");
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path()))
        ++files;
    EXPECT_EQ(files, 1u) << "a temporary stays";
}
