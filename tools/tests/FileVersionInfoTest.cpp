// The version reader on PE files built by the test, on ELF files and on cut files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "FileVersionInfo.h"
#include "PeFixture.h"

namespace fs = std::filesystem;
using namespace fixture;
using tools::CFileVersionInfo;

namespace {

// The stream is a temporary that ends with its statement, so the bytes are flushed and the file
// closed before the path is returned to a reader. Writing the same name again replaces the earlier
// content.
std::string writeFile(const std::string& name, const std::string& bytes)
{
    const fs::path folder = fs::temp_directory_path() / "sundry-version";
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary) << bytes;
    return (folder / name).string();
}

std::vector<std::string> entries(const std::u16string& company, const std::u16string& version)
{
    return {stringEntry(u"CompanyName", company), stringEntry(u"FileVersion", version)};
}

} // namespace

TEST(FileVersionInfo, ChoosesTheUsersLanguageThenItsPrimaryLanguage)
{
    // The fixed block is independent of the texts: its numbers come back through GetFileVersion,
    // while the texts are picked by language.
    const std::string fixed = fixedBlock(2, 1, 0, 5);
    // Each translation value holds the language in its low word and the code page in its high
    // word, so 0x04B00409 belongs to the table "040904B0". The wanted language stands second, so
    // taking the first table would fail here.
    const std::string both = writeFile(
        "both.dll", peFile(versionResource(fixed,
                                           {{u"040904B0", entries(u"English Co", u"2, 1, 0, 5")},
                                            {u"080403A8", entries(u"中文公司", u"2, 1, 0, 5")}},
                                           {0x04B00409, 0x03A80804})));
    CFileVersionInfo info;
    ASSERT_TRUE(info.Create(both, 0x0804));
    EXPECT_EQ(info.GetCompanyName(), "中文公司");
    // The comma rule: points in their place, the blanks stay.
    EXPECT_EQ(info.GetFileVersionText(), "2. 1. 0. 5");
    // Parts are counted from the least significant: 2, 1, 0, 5 has the 2 at index 3 and the 5 at
    // index 0. An index past 3 gives 0.
    EXPECT_EQ(info.GetFileVersion(3), 2);
    EXPECT_EQ(info.GetFileVersion(2), 1);
    EXPECT_EQ(info.GetFileVersion(0), 5);
    EXPECT_EQ(info.GetFileVersion(4), 0);
    EXPECT_EQ(info.GetFileOs(), 0x40004u);

    // Only 0409 / 04B0 on a 0804 user: the low byte 9 of the English fallback finds it.
    const std::string english = writeFile(
        "english.dll", peFile(versionResource(fixed, {{u"040904B0", entries(u"English Co", u"1,0")}}, {0x04B00409})));
    // The same object is used again, so this Create must replace everything the previous file left
    // in it.
    ASSERT_TRUE(info.Create(english, 0x0804));
    EXPECT_EQ(info.GetCompanyName(), "English Co");
    EXPECT_EQ(info.GetFileVersionText(), "1.0");
}

TEST(FileVersionInfo, NoTextsStillReadsTheFixedBlock)
{
    const std::string path = writeFile("bare.dll", peFile(versionResource(fixedBlock(7, 0, 0, 1), {}, {})));
    CFileVersionInfo info;
    ASSERT_TRUE(info.Create(path, 0x0804));
    EXPECT_EQ(info.GetFileVersion(3), 7);
    EXPECT_EQ(info.GetCompanyName(), "");
    // A root value of another size is ignored; the texts are still read.
    const std::string odd = writeFile(
        "odd.dll", peFile(versionResource(std::string(20, '\1'), {{u"080403A8", entries(u"公司", u"3")}}, {0x03A80804})));
    // The earlier file left a 7 at index 3, so the 0 below also shows that a repeated Create
    // clears old numbers.
    ASSERT_TRUE(info.Create(odd, 0x0804));
    EXPECT_EQ(info.GetFileVersion(3), 0);
    EXPECT_EQ(info.GetCompanyName(), "公司");
}

TEST(FileVersionInfo, OtherAndDamagedFilesGiveFalseAndStayReset)
{
    const std::string good = peFile(versionResource(fixedBlock(2, 1, 0, 5), {{u"080403A8", entries(u"公司", u"2")}}, {0x03A80804}));
    CFileVersionInfo info;
    // A successful read comes first, so that values surviving a later failure would show up in the
    // loop.
    ASSERT_TRUE(info.Create(writeFile("good.dll", good), 0x0804));
    // Only the four magic bytes are set, the rest is zero. The literal is split because a hex
    // escape takes every hex digit after it and would swallow the E.
    std::string elf(207, '\0');
    elf.replace(0, 4, "\x7f" "ELF");
    // The first element spells out the pair type, from which the braced others take theirs. The
    // cuts fall at the end of the file, near its start and at zero length.
    for (const auto& [name, bytes] : {std::pair<std::string, std::string>{"elf.so", elf},
                                      {"cut.dll", good.substr(0, good.size() - 30)},
                                      {"headers.dll", good.substr(0, 0x180)},
                                      {"empty.dll", ""}}) {
        EXPECT_FALSE(info.Create(writeFile(name, bytes), 0x0804)) << name;
        EXPECT_EQ(info.GetFileVersion(3), 0) << name;
        EXPECT_EQ(info.GetCompanyName(), "") << name;
    }
    EXPECT_FALSE(info.Create("/nonexistent/file.dll", 0x0804));
}
