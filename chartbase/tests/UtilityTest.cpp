// Information-file names, market texts, the traditional value formatter and the small helpers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "chartbase/AnalysisTextData.h"
#include "config/IMxStringTable.h"
#include "util/StringTableCfg.h"

namespace {

// Copies at most six bytes and no terminator, so a full six-character code fills its field to the
// end. Padding is passed as given, as in "00700 ".
CodeInfo Code(uint16_t type, const char* code)
{
    CodeInfo info;
    info.m_cCodeType = type;
    std::memcpy(info.m_cCode, code, std::min<size_t>(6, std::strlen(code)));
    return info;
}

TEST(AnalysisTextDataTest, ReplaceCfgStringFillsExchangeAndCode)
{
    const CodeInfo shanghai = Code(0x1101, "600000");
    EXPECT_EQ(CAnalysisTextData::ReplaceCfgString("$jys/$code.txt", &shanghai), "shase/600000.txt");
    const CodeInfo hongKong = Code(0x2000, "00700 ");
    // This market has no exchange text, so the path starts with the slash. The trailing space of
    // the code is dropped.
    EXPECT_EQ(CAnalysisTextData::ReplaceCfgString("$jys/$code.txt", &hongKong), "/00700.txt");
    // Without a code the pattern comes back with its placeholders untouched.
    EXPECT_EQ(CAnalysisTextData::ReplaceCfgString("$jys", nullptr), "$jys");
    const std::pair<int, const char*> exchanges[] = {
        {0x120F, "sznse"}, {0x4001, "future"}, {0x8003, "exchange"}, {0x1300, ""}};
    for (const auto& [type, text] : exchanges)
        EXPECT_EQ(CAnalysisTextData::GetExchangeText(type), text) << type;
}

// The "quote" texts of the default string table that the market names use.
class QuoteTexts : public IMxStringTable {
public:
    // Lookups by name fail here, so the market names have to be found by id.
    int GetTextByName(const char*, char*, unsigned, const char*) override { return -1; }
    // Returns the size needed, terminator included, or -1 for an unknown id; a three-byte text
    // gives 4. The buffer is written only if the whole text fits, so a null buffer can be used to
    // ask for the size.
    int GetTextById(int id, char* buffer, unsigned size, const char*) override
    {
        const char* text = id == 10301   ? "巨潮资讯"
                           : id == 10021 ? "上证"
                           : id == 10046 ? "上证债券"
                           : id == 10022 ? "深证"
                           : id == 10029 ? "港股"
                           : id == 10020 ? "未知"
                                         : nullptr;
        if (text == nullptr)
            return -1;
        const unsigned needed = unsigned(std::strlen(text)) + 1;
        if (buffer != nullptr && size >= needed)
            std::memcpy(buffer, text, needed);
        return int(needed);
    }
};

TEST(AnalysisTextDataTest, MarketNamesDependOnTheSection)
{
    QuoteTexts texts;
    // The string table is shared by the whole program and texts is a local object. The earlier
    // section is put back at the end so that no pointer to it remains.
    IMxStringTable* before = GetStringTableCfg().section();
    GetStringTableCfg().setSection(&texts);
    EXPECT_EQ(CAnalysisTextData::GetNameByMarketMain("other", 0x1103), "上证");
    // The same market 0x1103 gets its bond name only when the section equals text 10301. Market
    // 0x1201 keeps its usual name under that section.
    EXPECT_EQ(CAnalysisTextData::GetNameByMarketMain("巨潮资讯", 0x1103), "上证债券");
    EXPECT_EQ(CAnalysisTextData::GetNameByMarketMain("巨潮资讯", 0x1201), "深证");
    EXPECT_EQ(CAnalysisTextData::GetNameByMarketMain("other", 0x2001), "港股");
    EXPECT_EQ(CAnalysisTextData::GetNameByMarketMain("other", 0x7000), "未知");
    GetStringTableCfg().setSection(before);
}

TEST(AnalysisTextDataTest, GetUnionStringBlanksEmptyParts)
{
    // Each empty part turns into one space and the parts are joined by ";", so four fields can
    // still be told apart: "a", " ", "c", " ".
    EXPECT_EQ(CAnalysisTextData::GetUnionString("a", "", "c", ""), "a; ;c; ");
}

TEST(AnalysisTextDataTest, FileRequestNameReadsTheSettingsFile)
{
    const std::string home = std::getenv("QUORVIN_HOME") ? std::getenv("QUORVIN_HOME") : "";
    ASSERT_FALSE(home.empty());
    const std::filesystem::path folder = std::filesystem::path(home) / "system/kwosetting";
    std::filesystem::create_directories(folder);
    // At 300 characters the value would be cut by a 256-byte buffer.
    const std::string longPattern(300, 'p');
    {
        // The inner block closes the stream, so the text is on disk before it is read back.
        std::ofstream file(folder / "chartbase_test_info.ini");
        // The F10 value holds three parts split at semicolons: the pattern for a request by code,
        // the pattern for a request with an index entry, and a text handed out unchanged.
        file << "[news]\nF10=$jys_%s.txt;second_%s;third\nlong=" << longPattern << "\n";
    }
    const CodeInfo code = Code(0x1201, "000001");
    std::string name, folderOut, third;
    // The first part "$jys_%s.txt" becomes "sznse_000001.txt". Section and key also form the end
    // of the folder.
    EXPECT_EQ(CAnalysisTextData::GetZXFileReqName(&code, "", &name, &folderOut, "news", "F10",
                                                  "chartbase_test_info.ini", &third),
              1);
    EXPECT_EQ(name, "sznse_000001.txt");
    EXPECT_EQ(third, "third");
    EXPECT_NE(folderOut.find("bin/SourceData/news/F10/"), std::string::npos);

    InfoIndex index;
    std::strcpy(index.m_cFileName, "a/b/report.pdf");
    // With an index entry the second part is used, and %s takes the file name after the last
    // slash: "a/b/report.pdf" gives "second_report.pdf".
    EXPECT_EQ(CAnalysisTextData::GetZXFileReqName(&code, &index, "", &name, nullptr, "news", "F10",
                                                  "chartbase_test_info.ini", nullptr),
              1);
    EXPECT_EQ(name, "second_report.pdf");

    std::string untouched = "keep";
    // An empty section or an unknown key returns 0 and must leave the caller's string as it was.
    EXPECT_EQ(CAnalysisTextData::GetZXFileReqName(&code, "", &untouched, nullptr, "", "F10",
                                                  "chartbase_test_info.ini", nullptr),
              0);
    EXPECT_EQ(CAnalysisTextData::GetZXFileReqName(&code, "", &untouched, nullptr, "news", "none",
                                                  "chartbase_test_info.ini", nullptr),
              0);
    EXPECT_EQ(untouched, "keep");

    std::string value;
    EXPECT_TRUE(ReadIniText("news", "long", &value, (folder / "chartbase_test_info.ini").string()));
    EXPECT_EQ(value, longPattern);
    std::string same = "same";
    // A failed read likewise keeps the old value, so callers can preset a default.
    EXPECT_FALSE(ReadIniText("news", "long", &same, (folder / "missing.ini").string()));
    EXPECT_EQ(same, "same");
    std::filesystem::remove(folder / "chartbase_test_info.ini");
}

TEST(FormatTraditionalValueTextTest, UnitsAndZero)
{
    struct Case {
        double value;
        short decimals;
        UINT flags;
        const char* expected;
    };
    // Every result starts with a space. With zero decimals 35000 is 3.5 萬 and is cut to 3, whereas
    // 123.6, too small for a unit, is rounded to 124 despite its two decimals. Decimals of -4 pad
    // 42 with zeros to four digits. Zero shows a dash, or only the space with flag 0x1000.
    const Case cases[] = {
        {250000000, 2, 0x1, " 2.50億"}, {0, 0, 0, " -"},          {0, 0, 0x1000, " "},
        {35000, 0, 0x1, " 3萬"},        {2e12, 0, 0x1, " 2萬億"}, {3e11, 2, 0x1, " 3.00千億"},
        {123.6, 2, 0x1, " 124"},        {42, -4, 0, " 0042"},     {2e8, 1, 0x2, " 2.0億"},
    };
    for (const Case& c : cases) {
        char buffer[64];
        FormatTraditionalValueText(c.value, 1, c.decimals, buffer, c.flags);
        EXPECT_STREQ(buffer, c.expected) << c.value;
    }
}

TEST(SmallHelpersTest, DivideRoundUpAndCodeText)
{
    // 10 / 5 is exact and stays 2, 11 / 5 goes up to 3, and a zero divisor gives 0 instead of a
    // division fault.
    EXPECT_EQ(DivideRoundUp(10, 5), 2u);
    EXPECT_EQ(DivideRoundUp(11, 5), 3u);
    EXPECT_EQ(DivideRoundUp(1, 0), 0u);
    CodeInfo info;
    // The code ends at the first null, so the bytes "abc" behind it are ignored. The second copy
    // fills all six bytes, where the length must stop at the field's end because no null follows.
    std::memcpy(info.m_cCode, "60\0abc", 6);
    EXPECT_EQ(GetCodeInfoCode(&info), "60");
    std::memcpy(info.m_cCode, "600000", 6);
    EXPECT_EQ(GetCodeInfoCode(&info), "600000");
}

} // namespace
