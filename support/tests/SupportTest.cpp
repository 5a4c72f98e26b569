// The shared utility unit: folders, code texts, splitting, value formatting, dates, profile
// files, safe formatting and the string-table holder.
#include "config/IMxStringTable.h"
#include "journaler/MxLogger.h"
#include "util/AppFolder.h"
#include "util/CodeText.h"
#include "util/DateUtil.h"
#include "util/IniFile.h"
#include "util/ProcessUtil.h"
#include "util/SafeFormat.h"
#include "util/StringTableCfg.h"
#include "util/TextUtil.h"
#include "util/ValueFormatter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

namespace {

// A string table of the "system" group with the unit and weekday texts.
class FixedStringTable : public IMxStringTable {
public:
    // Public so that a test can add entries of its own; the table is shared, so an added text
    // stays for the tests that follow.
    std::map<int, std::string> texts = {{10001, "一"}, {10002, "二"}, {10005, "五"}, {10012, "千"},
                                        {10013, "万"}, {10014, "亿"}, {10023, "日"}};
    int GetTextByName(const char*, char*, unsigned, const char*) override { return -1; }
    // Returns the bytes needed with the terminator, even when the buffer is null or too small and
    // nothing is copied, so a caller can ask for the size first. A two-byte text answers 3. A null
    // group is accepted; another group or an unknown id gives -1.
    int GetTextById(int id, char* buffer, unsigned size, const char* group) override
    {
        if (group && std::strcmp(group, "system") != 0)
            return -1;
        auto it = texts.find(id);
        if (it == texts.end())
            return -1;
        const int needed = static_cast<int>(it->second.size()) + 1;
        if (buffer && size >= static_cast<unsigned>(needed))
            std::memcpy(buffer, it->second.c_str(), needed);
        return needed;
    }
};

FixedStringTable& fixedTable()
{
    // One table that lives until the program ends, so the pointer handed to setSection() stays
    // valid between tests.
    static FixedStringTable table;
    return table;
}

// The plug-in manager looks at an empty install folder of its own (no configuration store
// module) and logs into it.
std::filesystem::path& testHome()
{
    // The process id keeps two runs at the same time out of each other's folder.
    static std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("qv-support-" + std::to_string(::getpid()));
    return home;
}

// Runs once around the whole program: SetUp() before the first test, TearDown() after the last.
class SupportEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        std::filesystem::create_directories(testHome() / "bin");
        std::filesystem::create_directories(testHome() / "log");
        setenv("QUORVIN_HOME", testHome().c_str(), 1);
        journaler::setLogFolder((testHome() / "log").string());
        GetStringTableCfg().setSection(&fixedTable());
    }
    void TearDown() override
    {
        // Flushed while the log folder still exists; the removal comes after.
        journaler::flushAll();
        // With an error code the removal reports a failure instead of throwing, so leftover files
        // cannot end the run with an exception.
        std::error_code ignored;
        std::filesystem::remove_all(testHome(), ignored);
    }
};
// Registered during static initialisation, which is before RUN_ALL_TESTS() looks for environments.
// GoogleTest owns the object and deletes it.
const auto* kEnvironment = ::testing::AddGlobalTestEnvironment(new SupportEnvironment);

TEST(AppFolderTest, SpecialFoldersHangOffTheInstallFolder)
{
    // The variable has no trailing slash; the answers below must end in one, because callers
    // append names to them.
    setenv("QUORVIN_HOME", "/opt/quorvin", 1);
    EXPECT_EQ(GetAppDir(), "/opt/quorvin/");
    EXPECT_EQ(GetSpecialFolder(FOLDER_KWOCONFIG), "/opt/quorvin/system/kwoconfig/");
    EXPECT_EQ(GetSpecialFolder(FOLDER_KWOSETTING), "/opt/quorvin/system/kwosetting/");
    EXPECT_EQ(GetSpecialFolder(4), "/opt/quorvin/bin/kwodata/");
    EXPECT_EQ(GetSpecialFolder(6), "/opt/quorvin/public/supportmodule/");
    // Numbers outside the known folders, above or below, give an empty text and not the install
    // folder.
    EXPECT_EQ(GetSpecialFolder(11), "");
    EXPECT_EQ(GetSpecialFolder(-1), "");
}

TEST(CodeTextTest, ReadsAndWritesSecurityIds)
{
    common::CodeID id;
    // The two overloads take text and id in either order. The market suffix is read in either
    // case, and a missing third part means kind 0.
    ASSERT_TRUE(CodeIdFromString("600000.sh", id));
    EXPECT_EQ(id.code, "600000");
    EXPECT_EQ(id.market, 0);
    EXPECT_EQ(id.kind, 0);
    ASSERT_TRUE(CodeIdFromString(id, "000001.SZ.INDEX"));
    EXPECT_EQ(id.market, 1);
    EXPECT_EQ(id.kind, 2);
    // Filled beforehand to show that a refused text (four parts, or no market) leaves the id as it
    // was.
    common::CodeID unchanged(3, 3, "keep");
    EXPECT_FALSE(CodeIdFromString("a.b.c.d", unchanged));
    EXPECT_FALSE(CodeIdFromString("600000", unchanged));
    EXPECT_EQ(unchanged.code, "keep");
    // The constructor takes kind, market, code: 2 is the index and 1 is SZ.
    EXPECT_EQ(CodeIdToString(common::CodeID(2, 1, "000001")), "000001.SZ.index");
    // Market 9 has no text, yet the dot is still written.
    EXPECT_EQ(CodeIdToCodeMarket(common::CodeID(0, 9, "1")), "1.");
    // 6 is the answer for an unrecognised market text, the empty one included.
    EXPECT_EQ(util::marketTypeFromString("nowhere"), 6);
    EXPECT_EQ(util::marketTypeFromString(""), 6);
    EXPECT_EQ(util::codeTypeFromString("Block"), 4);
    EXPECT_EQ(util::codeTypeToString(5), "");
}

TEST(TextUtilTest, GbkTextIsCutOnWholeCharacters)
{
    const std::string text = "沪深两市A股"; // 11 bytes: two a character, one for A
    const struct {
        // Counted in bytes. 股 takes bytes 10 and 11, so a limit of 10 keeps no more than a limit
        // of 9.
        size_t limit;
        const char* kept;
    } cases[] = {
        {0, ""},       {1, ""},     {2, "沪"},        {5, "沪深"}, // an odd byte inside 两 is left out
        {7, "沪深两"}, {9, "沪深两市A"}, {10, "沪深两市A"}, {11, "沪深两市A股"}, {99, "沪深两市A股"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GbkPrefix(text, c.limit), c.kept) << c.limit;
    // A lone lead byte at the end is a character of its own.
    EXPECT_EQ(GbkPrefix("ab\xC4", 3), "ab\xC4");
}

TEST(TextUtilTest, SplitsCeilsAndBlends)
{
    // The old entry must be gone after the split: the list is replaced, not appended to.
    std::vector<std::string> pieces{"old"};
    // Empty pieces are dropped, so the doubled and the trailing separator add nothing and three
    // pieces remain.
    EXPECT_EQ(SplitTextToArray("自选股*自选1**自选2*", "*", pieces), 3);
    EXPECT_EQ(pieces[0], "自选股");
    EXPECT_EQ(pieces[2], "自选2");
    // "|" (0x7C) is also a GBK trail byte: "舼" is 0xC5 0x7C.
    EXPECT_EQ(SplitTextToArray("舼|a", "|", pieces), 2);
    EXPECT_EQ(pieces[0], "舼");
    EXPECT_EQ(CeilDiv(10, 5), 2u);
    EXPECT_EQ(CeilDiv(11, 5), 3u);
    // Half of 0xFF is 127.5, cut down to 0x7F in each channel.
    EXPECT_EQ(BlendColor(0x000000, 0xFFFFFF, 50), 0x7F7F7Fu);
    // A share above 100 counts as 100 and gives the second colour exactly, with no channel running
    // over or under.
    EXPECT_EQ(BlendColor(0x000000, 0xFFFFFF, 150), 0xFFFFFFu);
    EXPECT_EQ(BlendColor(0xFFFFFF, 0x000000, 150), 0x000000u);
}

// Takes the arguments in a handier order than FormatValueText(), which wants base and divisor
// before the decimals.
std::string formatValue(double value, short decimals, short flags, int base = 0,
                        int64_t divisor = 1)
{
    char text[kValueTextSize];
    FormatValueText(value, base, divisor, decimals, text, flags);
    return text;
}

TEST(ValueFormatterTest, FormatsByFlagsAndUnits)
{
    // The first character of each expected text is the sign's place: a blank, "+" or "-". Zero has
    // its own rules: a dash with two decimals but "0" with none, while 0x2000 forces the dash,
    // 0x1000 leaves a blank and 0x4000 keeps "0.00".
    const struct {
        double value;
        // A negative count means zero padding to that width: 123 with -6 gives "000123".
        short decimals;
        // 0x0001 scales large positive values: 135790 / 10000 = 13.579, shown as 13.58万. 9999.5
        // rounds to 10000 but stays without a unit, and -50000 is not scaled. 0x0004 cuts instead
        // of rounding, so 56789 is 5万 and not 6万. 0x0002 turns 12.344999 into 12.35, where plain
        // rounding gives 12.34.
        short flags;
        // With 0x0300 the sign tells how the value stands to this base, compared by whole numbers:
        // against 10, 11 gets "+", 9.5 gets "-", and 10.9 counts as equal and gets a blank.
        int base;
        const char* expected;
    } cases[] = {
        {-0.0, 2, 0, 0, " -"},
        {0, 0, 0, 0, " 0"},
        {0, 0, 0x2000, 0, " -"},
        {0, 0, 0x1000, 0, " "},
        {0, 2, 0x0400, 0, " 0.00%"},
        {0, 2, 0x4000, 0, " 0.00"},
        {135790, 2, 0x0001, 0, " 13.58万"},
        {250000000, 2, 0x0001, 0, " 2.50亿"},
        {9999.4, 2, 0x0001, 0, " 9999"},
        {9999.5, 2, 0x0001, 0, " 10000"},
        {-50000, 2, 0x0001, 0, " -50000.00"},
        {12.344999, 2, 0x0002, 0, " 12.35"},
        {123, -6, 0, 0, " 000123"},
        {11, 2, 0x0300, 10, "+11.00"},
        {10.9, 2, 0x0300, 10, " 10.90"},
        {9.5, 1, 0x0300, 10, "-9.5"},
        {12.5, 1, 0x0400, 0, " 12.5%"},
        {56789, 0, 0x0004, 0, " 5万"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatValue(c.value, c.decimals, c.flags, c.base), c.expected)
            << c.value << " flags " << c.flags;
}

TEST(ValueFormatterTest, DoubleAndPriceForms)
{
    char text[kValueTextSize];
    // 万亿 is 1e12, so 5e13 is 50.0. The decimals shrink as the number grows: one here and none for
    // 200, although two are asked for.
    FormatDoubleText(5e13, 2, text);
    EXPECT_STREQ(text, " 50.0万亿");
    FormatDoubleText(2e14, 2, text);
    EXPECT_STREQ(text, " 200万亿");
    FormatPriceText(0, 0, 1, 2, text, 0);
    EXPECT_STREQ(text, " -");
    // 12345 / 1000 = 12.345; decimals of 12 still print two places.
    FormatPriceText(12345, 0, 1000, 12, text, 0);
    EXPECT_STREQ(text, " 12.35");
    // 0.0001 rounds to nothing at zero decimals, and a dash is expected, not "0".
    FormatPriceText(1, 0, 10000, 0, text, 0);
    EXPECT_STREQ(text, " -");
    // Price and base are both undivided here: 12345 is above 10000, hence the "+".
    FormatPriceText(12345, 10000, 1000, 2, text, 0x0100);
    EXPECT_STREQ(text, "+12.35");
    // The exact integer form must reach the threshold too.
    char exact[kValueTextSize];
    // 0x0001 is set and 20000 is above 10000, yet neither a unit nor the requested decimal place
    // may appear.
    FormatValueText(20000, 0, 1, 1, exact, 0x0001, 9999);
    EXPECT_STREQ(exact, " 20000");
}

TEST(DateUtilTest, MakesTimesFromTheSystemForms)
{
    int64_t t = 0;
    // Packed as month, day, hour, minute without a year: 3051030 reads 03-05 10:30. tm_mon counts
    // from 0, so March is 2.
    MakeTime64(&t, 3051030, 0);
    std::tm tm{};
    time_t value = static_cast<time_t>(t);
    localtime_r(&value, &tm);
    EXPECT_EQ(tm.tm_mon, 2);
    EXPECT_EQ(tm.tm_mday, 5);
    EXPECT_EQ(tm.tm_hour, 10);
    EXPECT_EQ(tm.tm_min, 30);

    // The hour 8 needs a time zone eight hours ahead of UTC: there time 0 reads 08:00, while local
    // midnight of that day would be -28800.
    MakeTime64(&t, 19700101, 0);
    value = static_cast<time_t>(t);
    localtime_r(&value, &tm);
    EXPECT_EQ(tm.tm_year, 70);
    EXPECT_EQ(tm.tm_hour, 8);

    // Later dates are held at the end of 2037, the last full year that a signed 32-bit time can
    // express.
    MakeTime64(&t, 20991231, 0);
    EXPECT_EQ(Time64ToDateNumber(&t, true), 20371231u);

    MakeTime64(&t, 20240305, 0);
    EXPECT_EQ(Time64ToDateNumber(&t, true), 20240305u);
    // The packed form starts with the years since 1990: 2024 gives 34, then 03 05 00 00. The
    // number exceeds a signed 32-bit integer, so it must stay unsigned.
    EXPECT_EQ(Time64ToDateNumber(&t, false), 3403050000u);
}

TEST(DateUtilTest, StepsBackOverWeekdays)
{
    int64_t t = 0;
    // Even with no steps a weekend date moves back to the Friday before it.
    DateToTime64(&t, 0, 20240303); // a Sunday
    EXPECT_EQ(Time64ToDateNumber(&t, true), 20240301u);
    DateToTime64(&t, 1, 20240304); // a Monday
    EXPECT_EQ(Time64ToDateNumber(&t, true), 20240301u);
    // Six weekdays back from Monday 4 March: 1 March, 29, 28, 27 and 26 February, then Friday the
    // 23rd over the next weekend.
    DateToTime64(&t, 6, 20240304);
    EXPECT_EQ(Time64ToDateNumber(&t, true), 20240223u);
}

TEST(DateUtilTest, WeekdayTextsAndPackedTimes)
{
    // The names come from the string table set for the whole run: 10002 for Tuesday, 10023 for
    // Sunday. Both the packed and the eight-digit form are accepted.
    EXPECT_EQ(GetWeekdayText(3403051030u), "二");
    EXPECT_EQ(GetWeekdayText(20240303u), "日");
    std::tm tm{};
    PackedTimeToDateTime(&tm, 3403051030u, false, nullptr);
    // tm_year counts from 1900: 1990 + 34 - 1900 = 124.
    EXPECT_EQ(tm.tm_year, 124);
    EXPECT_EQ(tm.tm_hour, 10);
    EXPECT_EQ(tm.tm_min, 30);
    // The same tm is used again, so the hour 10 left from the call above must be reset.
    PackedTimeToDateTime(&tm, 20240305u, true, nullptr);
    EXPECT_EQ(tm.tm_mday, 5);
    EXPECT_EQ(tm.tm_hour, 0);
}

// Writes fresh files for each test, so a test may change them freely.
class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() / ("qv-ini-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        path = (folder / "settings.ini").string();
        // The temporary stream closes at the end of the statement, so the content is in the file
        // before a test reads it.
        std::ofstream(path) << "[Main]\nCount=7\nMissing=2147483647\nName=abc\n[Empty]\n";
        empty = (folder / "empty.ini").string();
        // Braces are needed: with parentheses this would declare a new variable called empty and
        // create no file.
        std::ofstream{empty};
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
    std::string path;
    std::string empty;
};

TEST_F(IniFileTest, ReadsOnlyExistingFilesAndNeverCreatesOne)
{
    int value = -1;
    EXPECT_TRUE(ReadIniInt("Main", "Count", &value, path.c_str()));
    EXPECT_EQ(value, 7);
    // A stored 2147483647 counts as no value: the call fails and sets 0, unlike a missing file
    // below, which leaves the variable alone.
    EXPECT_FALSE(ReadIniInt("Main", "Missing", &value, path.c_str()));
    EXPECT_EQ(value, 0);
    value = -1;
    EXPECT_FALSE(ReadIniInt("Main", "Count", &value, (folder / "none.ini").c_str()));
    EXPECT_EQ(value, -1);

    std::vector<std::string> keys{"stale"};
    EXPECT_TRUE(ReadIniKeys("Main", keys, path.c_str()));
    EXPECT_EQ(keys, (std::vector<std::string>{"Count", "Missing", "Name"}));
    // A section without keys is still found, so the call succeeds with an empty list; a file
    // without content fails.
    EXPECT_TRUE(ReadIniKeys("Empty", keys, path.c_str()));
    EXPECT_TRUE(keys.empty());
    EXPECT_FALSE(ReadIniKeys("Main", keys, empty.c_str()));
    // A null section asks for the section names instead of keys.
    EXPECT_TRUE(ReadIniKeys(nullptr, keys, path.c_str()));
    EXPECT_EQ(keys, (std::vector<std::string>{"Main", "Empty"}));

    std::string text;
    EXPECT_TRUE(ReadIniString("Main", "Name", text, path.c_str()));
    EXPECT_EQ(text, "abc");
    EXPECT_FALSE(ReadIniString("Main", "Nothing", text, path.c_str()));

    const std::string absent = (folder / "absent.ini").string();
    EXPECT_FALSE(WriteIniString("Main", "Name", "x", absent.c_str()));
    EXPECT_FALSE(std::filesystem::exists(absent));
    EXPECT_TRUE(WriteIniString("Main", "Name", "xyz", path.c_str()));
    EXPECT_TRUE(ReadIniString("Main", "Name", text, path.c_str()));
    EXPECT_EQ(text, "xyz");
}

TEST(SafeFormatTest, FillsConversionsWithoutPrintfReadingTheText)
{
    using util::SafeFormat;
    EXPECT_EQ(SafeFormat("共 %d单", {12LL}), "共 12单");
    // 2.25 is exact in binary, so the tie goes to the even digit and gives 2.2, not 2.3.
    EXPECT_EQ(SafeFormat("偏离%.1f%%时隐藏", {2.25}), "偏离2.2%时隐藏");
    EXPECT_EQ(SafeFormat("%d天%d小时%d分钟%d秒", {1LL, 2LL, 3LL, 4LL}), "1天2小时3分钟4秒");
    EXPECT_EQ(SafeFormat("列表中已经存在'%s'", {std::string("MA")}), "列表中已经存在'MA'");
    // Hostile or broken texts: missing values, %n and stars stay as written.
    EXPECT_EQ(SafeFormat("%s %s %n %*d", {std::string("a")}), "a %s %n %*d");
    // A text value given to a number conversion is inserted as it is.
    EXPECT_EQ(SafeFormat("%d", {std::string("42")}), "42");
    // Width 5 counts the point: "3.14" has four characters and gets one zero.
    EXPECT_EQ(SafeFormat("%05.2f|%x", {3.14159, 255LL}), "03.14|ff");
    EXPECT_EQ(SafeFormat("trailing %", {}), "trailing %");
}

TEST(StringTableCfgTest, AnswersTextsAndDefaults)
{
    StringTableCfg& cfg = GetStringTableCfg();
    EXPECT_EQ(cfg.GetString(10013, "system", "x"), "万");
    EXPECT_EQ(cfg.GetString(99999, "system", "fallback"), "fallback");
    EXPECT_EQ(cfg.GetString(10013, "quote", "other"), "other");
    // An object without a section of its own must fall back to the default and not borrow the
    // shared one's table.
    StringTableCfg empty;
    EXPECT_EQ(empty.GetString(10013, "system", "none"), "none");

    // Long enough to catch a fixed small buffer: the text must come back whole.
    fixedTable().texts[12345] = std::string(700, 'a');
    EXPECT_EQ(cfg.GetString(12345, "system", "").size(), 700u);
}

// Without the configuration store the texts take their defaults (the formatter's units, the
// weekday names) and the missing service is logged once, not once per call.
TEST(StringTableCfgTest, AMissingStoreIsLoggedOnceAndFormattingGoesOn)
{
    namespace fs = std::filesystem;
    const fs::path log = testHome() / "log";
    // Earlier messages must be in the files before their sizes are taken, or they would count as
    // written by this test.
    journaler::flushAll();
    std::map<fs::path, std::uintmax_t> before;
    for (const auto& entry : fs::directory_iterator(log))
        before[entry.path()] = entry.file_size();
    GetStringTableCfg().setSection(nullptr);

    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(GetStringTableCfg().GetString(10013, "system", "wan"), "wan");
    journaler::flushAll();
    size_t lines = 0;
    std::string all;
    for (const auto& entry : fs::directory_iterator(log)) {
        std::ifstream in(entry.path());
        // Reads from the size noted before. A log file created since has no entry, and the map
        // then supplies 0, so it is read from its start.
        in.seekg(static_cast<std::streamoff>(before[entry.path()]));
        for (std::string line; std::getline(in, line);) {
            ++lines;
            all += line + "\n";
        }
    }
    EXPECT_LE(lines, 1u) << all;
    // Together with the limit above this means exactly one line, and that it names the service.
    EXPECT_NE(all.find("Prefstore"), std::string::npos) << all;
    // The shared table goes back in for the tests that need its unit and weekday texts.
    GetStringTableCfg().setSection(&fixedTable());
}

TEST(ProcessUtilTest, FindsTheRunningTestProgram)
{
    const std::string self = GetProcessImagePath(static_cast<uint32_t>(::getpid()));
    ASSERT_FALSE(self.empty());
    EXPECT_TRUE(IsProcessRunning(self));
    // The longer path shows that the whole path is compared, not just its beginning.
    EXPECT_FALSE(IsProcessRunning(self + ".missing"));
    EXPECT_EQ(GetProcessImagePath(0), "");
}

} // namespace

#include "common/Convert.h"
#include "util/ChineseText.h"

namespace {

TEST(ChineseTextTest, Big5RoundTripsAndEmptyTextsLeaveTheOutput)
{
    // Filled beforehand to show that neither an empty nor a null text clears the output. A length
    // of -1 takes the text up to its terminator.
    std::string out = "unchanged";
    GbkToBig5("", out, -1);
    EXPECT_EQ(out, "unchanged");
    GbkToBig5(nullptr, out, -1);
    Big5ToGbk("", out, -1);
    EXPECT_EQ(out, "unchanged");

    std::string big5;
    GbkToBig5("连接行情服务器失败", big5, -1);
    EXPECT_EQ(big5, Convert::gbk_2_big5("连接行情服务器失败"));
    // Big5 has no simplified characters such as 连, so the way back works when both directions map
    // between the simplified and traditional forms.
    std::string back;
    Big5ToGbk(big5.c_str(), back, -1);
    EXPECT_EQ(back, "连接行情服务器失败");
    // The length counts bytes: two GBK characters.
    GbkToBig5("确定取消", big5, 4);
    Big5ToGbk(big5.c_str(), back, -1);
    EXPECT_EQ(back, "确定");
}

TEST(ChineseTextTest, CharactersBig5CannotHoldCostOnlyThemselves)
{
    std::string big5;
    GbkToBig5("aǎb", big5, -1); // "ǎ" (pinyin a with caron) has no Big5 form
    // One question mark replaces the two-byte character, and the letter after it survives.
    EXPECT_EQ(big5, "a?b");
}

TEST(ChineseTextTest, TraditionalSystemAnswerCanBeReplacedForTests)
{
    const bool system = IsTraditionalChineseSystem();
    // The opposite of the real answer shows the override at work on either kind of system.
    util::overrideTraditionalChineseSystem(!system);
    EXPECT_EQ(IsTraditionalChineseSystem(), !system);
    // An empty optional lifts the override; left in place, it would reach later tests.
    util::overrideTraditionalChineseSystem(std::nullopt);
    EXPECT_EQ(IsTraditionalChineseSystem(), system);
}

} // namespace

