// Pinyin initials (slot 21) over a small table of known entries and over the shipped table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "sections/CMxPyjcMgr.h"

namespace {

namespace fs = std::filesystem;

// 行 H/X, 重 C/Z (MULTI); 中 Z and 国 G in ranges; 长 in a range as C and in MULTI as CZ.
const char* const kTable = "[HEAD]\r\nSTART=1\r\nFINAL=3\r\n"
                           "[MULTI]\r\n34892=HX\r\n37325=CZ\r\n38271=CZ\r\n"
                           "[1]\r\nRANGE=20013,20014\r\nTABLE=Z\r\n"
                           "[2]\r\nRANGE=22269,22270\r\nTABLE=G\r\n"
                           "[3]\r\nRANGE=38270,38272\r\nTABLE=QC\r\n";

class Pyjc : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = fs::temp_directory_path() / ("pyjc-" + std::to_string(::getpid()) + ".ini");
        std::ofstream(path, std::ios::binary) << kTable;
        section = std::make_unique<prefstore::CMxPyjcMgr>(path.string());
    }
    void TearDown() override { fs::remove(path); }
    fs::path path;
    std::unique_ptr<prefstore::CMxPyjcMgr> section;
};

TEST_F(Pyjc, LooksUpMultiRangesAndLetters)
{
    struct Case {
        const char* character;
        bool found;
        const char* initials;
    };
    const Case cases[] = {
        {"行", true, "HX"}, {"中", true, "Z"},  {"丮", false, ""}, // the code unit after 中
        {"长", true, "CZ"}, // MULTI wins over its range
        {"镾", true, "Q"},  // U+957E, first of range 3
        {"ｂ", true, "B"},  {"Ｂ", true, "B"},  {"b", true, "B"}, {"１", true, "1"},
        {"\xD6", false, ""},
    };
    for (const Case& c : cases) {
        std::string initials = "unchanged";
        EXPECT_EQ(section->LookupInitials(c.character, initials), c.found) << c.character;
        EXPECT_EQ(initials, c.found ? c.initials : "unchanged") << c.character;
    }
    EXPECT_EQ(section->GetCharInitialsOrSelf("东"), "东");
}

TEST_F(Pyjc, TextInitialsAndCombinations)
{
    EXPECT_EQ(section->GetTextInitials("中国"), ";Z;G;");
    EXPECT_EQ(section->GetTextInitials("行b1"), ";HX;b;1;");
    std::vector<std::string> combinations;
    section->GetInitialCombinations("行 重", &combinations);
    EXPECT_EQ(combinations, (std::vector<std::string>{"HC", "XC", "HZ", "XZ"}));
    combinations.clear();
    section->GetInitialCombinations("中b东国", &combinations); // stops at the unknown one
    EXPECT_EQ(combinations, (std::vector<std::string>{"Zb"}));
    combinations = {"A"};
    section->GetInitialCombinations("国", &combinations); // appends to what is there
    EXPECT_EQ(combinations, (std::vector<std::string>{"AG"}));

    const char* text = "行1x";
    int position = 0;
    auto* first = section->GetCharInitials(&text, &position);
    EXPECT_EQ(*first, (std::vector<std::string>{"H", "X"}));
    auto* digit = section->GetCharInitials(&text, &position);
    EXPECT_EQ(*digit, (std::vector<std::string>{"1"}));
    EXPECT_EQ(position, 3);
    section->FreeInitials(first);
    section->FreeInitials(digit);
    const char* lone = "\xD6";
    auto* none = section->GetCharInitials(&lone, &position);
    EXPECT_TRUE(none->empty());
    EXPECT_EQ(*lone, '\0'); // one byte, not past the end
    section->FreeInitials(none);
}

TEST_F(Pyjc, FixedCodeKeepsItsPlacesAndItsBuffer)
{
    struct Case {
        std::string text;
        int codeSize;
        std::string code; // all codeSize bytes
    };
    const Case cases[] = {
        {"中国", 9, std::string("ZG\0\0\0\0\0\0\0", 9)},
        {"中国中国中国中", 9, std::string("ZGZGZG\0\0\0", 9)}, // six letters, nothing after
        {"行中国", 9, std::string("HZG\0\0\0XZ\0", 9)},
        {"行中国", 3, std::string("HZ\0", 3)},  // never past the buffer, always terminated
        {"中\xD6", 9, std::string("Z\0\0\0\0\0\0\0\0", 9)}, // a lone lead byte at the end
    };
    for (const Case& c : cases) {
        std::string code(static_cast<size_t>(c.codeSize) + 4, '#');
        section->GetPyjcCode(c.text.data(), static_cast<int>(c.text.size()), code.data(), c.codeSize);
        EXPECT_EQ(code.substr(0, static_cast<size_t>(c.codeSize)), c.code) << c.text;
        EXPECT_EQ(code.substr(static_cast<size_t>(c.codeSize)), "####") << c.text;
    }
}

TEST(PyjcTable, HostileTablesLoadWhatIsSound)
{
    prefstore::CPyjcManager table;
    table.LoadText("[HEAD]\nSTART=-5\nFINAL=2147483647\n[MULTI]\n99999999=X\nabc=Y\n20013=ZD\n"
                   "[1]\nRANGE=200,100\nTABLE=A\n[2]\nRANGE=abc\n[3]\nTABLE=B\n"
                   "[4]\nRANGE=22269,99999999\nTABLE=G\n[5]\nRANGE=22269,22300\nTABLE=G\n"
                   "[6]\nRANGE=1,2,3\nTABLE=\n[");
    EXPECT_EQ(table.rangeCount(), 2u); // [5] and [6]
    std::string initials;
    EXPECT_TRUE(table.Lookup("中", initials));
    EXPECT_EQ(initials, "ZD");
    EXPECT_TRUE(table.Lookup("国", initials));
    EXPECT_FALSE(table.Lookup("\x81\x40", initials)); // U+4E02 is past [6]'s table... not in any
    table.LoadText(""); // a missing file: only the full-width letters
    EXPECT_EQ(table.specialCount(), 52u);
    EXPECT_FALSE(table.Lookup("国", initials));
}

TEST(PyjcTable, TheShippedTableKnowsTheCommonCharacters)
{
    prefstore::CMxPyjcMgr section; // <install>/system/kwosetting/pyjc.ini
    EXPECT_GT(section.table().rangeCount(), 0u);
    EXPECT_GT(section.table().specialCount(), 1000u);
    EXPECT_EQ(section.GetTextInitials("浦发银行"), ";P;F;Y;XH;");
    std::string code(9, '#');
    section.GetPyjcCode("平安银行", 8, code.data(), 9);
    EXPECT_EQ(code.substr(0, 4), "PAYX");
    std::vector<std::string> combinations;
    section.GetInitialCombinations("中国平安", &combinations);
    EXPECT_EQ(combinations, (std::vector<std::string>{"ZGPA", "ZGBA"})); // 平 P/B
}

} // namespace
