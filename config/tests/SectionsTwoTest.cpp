// The trading-day counter, call auction times, HTML quote page and "ShareSetting" objects, on
// fixture files in a folder of the test's own.
#include "FixtureLanguage.h"
#include "PrefstoreApp.h"
#include "TestPaths.h"
#include "common/Convert.h"
#include "platform/menuwindow.h"
#include "platform/sys/FileSystem.h"
#include "platform/winuser.h"
#include "protect/SecretStore.h"
#include "sections/CMxCalculateDaysMgr.h"
#include "sections/CMxCallAuctionTime.h"
#include "sections/CMxCostDataCtrl.h"
#include "sections/CMxHtmlQuotePageConfig.h"
#include "sections/CMxInformation.h"
#include "sections/CMxKLineDrawToolGraph.h"
#include "sections/CMxMenuBarCfg.h"
#include "sections/CMxOptionMonitorCfg.h"
#include "sections/CMxQuoteRightFormConfig.h"
#include "sections/CMxScrollNews.h"
#include "sections/CMxStashboxCfg.h"
#include "sections/CShareSetting.h"
#include "sections/SmallSections.h"
#include "storage/CConfigBase.h"
#include "storage/SharedStorages.h"
#include "userkeep/LoginAccount.h"
#include "util/ChineseText.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace prefstore;

namespace {

// Fixture shared by the file-based suites below. The names such as TradingDays or CallAuction are
// aliases of this one class, so a change to it reaches all of them. GoogleTest builds a fresh
// object for each test, so nothing but process-wide state passes from one test to the next, and
// the tests that change such state put it back themselves.
class Folder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps two runs on one machine apart, and the test name keeps tests of one
        // run apart. The suite name is not part of the path: two tests of equal name in different
        // suites would get the same path, which works because GoogleTest runs them one after the
        // other and the folder is emptied first.
        folder = fs::temp_directory_path() /
                 ("qv-sections2-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed never reached TearDown, and process ids come round again, so
        // leftovers may lie at this path. remove_all on a path that does not exist is no error.
        // Many tests check that a file is absent, and a leftover would make them fail.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    void write(const std::string& name, const std::string& bytes)
    {
        // An output stream does not create directories, so a name such as "TradeDayFile/2024.data"
        // needs its parent made first. For a plain file name the parent is the test folder itself,
        // which exists already, and the call does nothing.
        fs::create_directories((folder / name).parent_path());
        // The stream is a temporary, closed at the end of this statement, so the bytes are in the
        // file before the next line of a test opens it. Opening truncates: writing a name again
        // replaces the whole content. Binary mode keeps GBK bytes and line ends as given.
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }
    // Builds the bytes of one year's trading-day file: twelve 32-bit masks, January first, lowest
    // byte first, 48 bytes in all. Bit 0 is the first day of the month. Days 3 and 4 give (1 << 2)
    // | (1 << 3) = 12, written as 0C 00 00 00. A smaller size cuts months off the end: 20 bytes
    // hold January to May.
    static std::string masks(const std::array<uint32_t, 12>& months, size_t size = 48)
    {
        std::string bytes;
        // Shifting the bytes out fixes their order whatever the byte order of the machine, which
        // copying the integers would not.
        for (uint32_t mask : months)
            for (int b = 0; b < 4; ++b)
                bytes.push_back(static_cast<char>((mask >> (8 * b)) & 0xFF));
        bytes.resize(size, '\0');
        return bytes;
    }
    fs::path folder;
};

using TradingDays = Folder;

// Both ends of a range count, so one day against itself gives 1. With the trading flag at 0
// calendar days are counted, with 1 the days whose bit is set. A date that does not exist or a
// reversed range gives -1, and a range may cross from one year's file into another's.
TEST_F(TradingDays, CountsCalendarAndTradingDaysOfTheFiles)
{
    std::array<uint32_t, 12> y2024{};
    // Every bit is set, including those past the end of short months and those of weekends; June
    // alone is narrowed to two days. The June case below must then give 2, which neither a weekday
    // rule (20 weekdays in June 2024) nor a calendar count (30) would.
    y2024.fill(0xFFFFFFFFu);
    y2024[5] = (1u << 2) | (1u << 3); // June 3 and 4
    std::array<uint32_t, 12> y2023{};
    y2023[0] = 1u; // January 1 only
    write("TradeDayFile/2024.data", masks(y2024));
    write("TradeDayFile/2023.data", masks(y2023));
    CMxCalculateDaysMgr days((folder / "TradeDayFile").string());
    // There is no file for 2030, while 2023 and 2024 have one. A year without a file is counted by
    // weekday: June 3 2030 is a Monday, so the seven days to June 9 hold five, and the whole year,
    // which begins and ends on a Tuesday, holds 52 * 5 + 1 = 261. February 28 to March 1 gives 3
    // days in the leap year 2024 and 2 in 2023.
    const struct {
        int start, end, trading, expected;
    } cases[] = {
        {20240101, 20240101, 0, 1},  {20240228, 20240301, 0, 3}, {20230228, 20230301, 0, 2},
        {20240230, 20240301, 0, -1}, {20240302, 20240301, 0, -1}, {20241301, 20241301, 0, -1},
        {20300603, 20300609, 1, 5},  {20240601, 20240630, 1, 2},  {20230101, 20230131, 1, 1},
        {20231231, 20240101, 0, 2},  {20230101, 20231231, 0, 365}, {20240101, 20241231, 0, 366},
        {20300101, 20301231, 1, 261},
    };
    for (const auto& c : cases)
        EXPECT_EQ(days.CountDaysBetween(c.start, c.end, c.trading), c.expected)
            << c.start << " " << c.end << " " << c.trading;
    EXPECT_EQ(days.CountDaysFromToday(19991231, 0), -1); // yesterday lies before today
    // The current year has 365 or 366 days, so a lower bound is as much as a test that runs on any
    // date can ask.
    EXPECT_GE(days.CountDaysThisYear(0), 365);
}

// Two cases that look alike differ. With no year loaded at all even a plain calendar count fails
// with -1; once some year is loaded, a year without a usable file is counted Monday to Friday.
TEST_F(TradingDays, NoFileMeansFailureAndAShortFileIsNoFile)
{
    CMxCalculateDaysMgr none((folder / "TradeDayFile").string());
    EXPECT_EQ(none.CountDaysBetween(20240101, 20240101, 0), -1);
    EXPECT_EQ(none.CountDaysBetween(20240101, 20240101, 1), -1);

    // A full file read first must not lend its months to a short one after it.
    std::array<uint32_t, 12> all{};
    all.fill(0xFFFFFFFFu);
    write("TradeDayFile/2024.data", masks(all));
    // 20 bytes end with May, so June is missing from this file. If it were accepted, June would
    // count 0 days; if the rest of the 2024 masks were still in the buffer, June 1 to 9 would
    // count 9. The expected 6 is the weekday rule: June 2 to 6 and Monday June 9.
    write("TradeDayFile/2025.data", masks(all, 20));
    write("TradeDayFile/notes.txt", "x");
    CMxCalculateDaysMgr days((folder / "TradeDayFile").string());
    // Nine days in nine, Saturdays and Sundays included: where a year has a file its bits decide
    // alone, and the day of the week plays no part.
    EXPECT_EQ(days.CountDaysBetween(20240601, 20240609, 1), 9);
    // 2025: Monday to Friday; June 1 2025 is a Sunday, June 2 to 6 are the week.
    EXPECT_EQ(days.CountDaysBetween(20250601, 20250609, 1), 6);
}

// The four leading bytes 0C 00 00 80 make 0x8000000C: bits 2, 3 and 31. The remaining bytes of the
// array are zero by initialization, so the second month must come out as 0. Days of the week run
// from 0 for Sunday to 6 for Saturday.
TEST(TradingDayMasks, ParseIsLittleEndianAndRejectsShortData)
{
    const unsigned char bytes[48] = {0x0C, 0x00, 0x00, 0x80};
    std::array<uint32_t, 12> masks{};
    // The array is filled with 7 before each parse, so a zero found afterwards was written by
    // ParseMasks and is not a value that happened to be there.
    masks.fill(7);
    EXPECT_TRUE(CMxCalculateDaysMgr::ParseMasks(bytes, 48, masks));
    EXPECT_EQ(masks[0], 0x8000000Cu);
    EXPECT_EQ(masks[1], 0u);
    masks.fill(7);
    // One byte short of twelve masks is refused. The last month reads 0 and not 7 afterwards, so a
    // refused parse still overwrites the array: a caller that reuses one array for several files
    // cannot keep its old masks after a failure.
    EXPECT_FALSE(CMxCalculateDaysMgr::ParseMasks(bytes, 47, masks));
    EXPECT_EQ(masks[11], 0u);
    EXPECT_EQ(CMxCalculateDaysMgr::DayOfWeek(2024, 1, 1), 1);  // a Monday
    EXPECT_EQ(CMxCalculateDaysMgr::DayOfWeek(2024, 3, 2), 6);  // a Saturday
    EXPECT_EQ(CMxCalculateDaysMgr::DayOfWeek(2000, 2, 27), 0); // a Sunday
}

using CallAuction = Folder;

// Times are stored as hour * 100 + minute and answered in minutes since midnight: 925 gives 9 * 60
// + 25 = 565, and 2400 gives 1440, the end of the day. A record whose begin and end are both 0 is
// the answer for an unknown market or period.
TEST_F(CallAuction, PeriodsInMinutesByMarketAndNumber)
{
    EXPECT_EQ(CMxCallAuctionTime::MinutesOfHhmm(925), 565);
    EXPECT_EQ(CMxCallAuctionTime::MinutesOfHhmm(1130), 690);
    EXPECT_EQ(CMxCallAuctionTime::MinutesOfHhmm(2400), 1440);
    EXPECT_EQ(CMxCallAuctionTime::MinutesOfHhmm(0), 0);
    // A period is found by its position among the market's child elements, not by its name. The
    // XML comment ahead of the first element of market 0xa01 must not take position 0, or period 0
    // would come out empty. The market type is hexadecimal text: "0xa01" answers for 0xA01.
    write("callauctiontime.xml", "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<root>\n"
                                 "<market type=\"0x1101\"><a begin=\"915\" end=\"925\"/>"
                                 "<b begin=\"1457\" end=\"1500\"/></market>\n"
                                 "<market type=\"0xa01\"><!-- opening --><a begin=\"0\" end=\"2400\"/>"
                                 "<b begin=\"1130\" end=\"1200\"/></market>\n</root>\n");
    CMxCallAuctionTime section((folder / "callauctiontime.xml").string());
    const struct {
        uint16_t market;
        int period;
        uint16_t begin, end;
    } cases[] = {
        {0x1101, 0, 555, 565}, {0x1101, 1, 897, 900}, {0x1101, 2, 0, 0},
        {0xA01, 0, 0, 1440},   {0xA01, 1, 690, 720},  {0x2101, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const AuctionTimeRecord r = section.GetAuctionTime(c.market, c.period);
        EXPECT_EQ(r.begin, c.begin) << c.market << "/" << c.period;
        EXPECT_EQ(r.end, c.end) << c.market << "/" << c.period;
    }
    // Market 1 period 11 and market 11 period 1 are different questions.
    write("callauctiontime.xml", "<root><market type=\"0x1\"><a/><a/><a/><a/><a/><a/><a/><a/>"
                                 "<a/><a/><a/><a begin=\"101\" end=\"102\"/></market>"
                                 "<market type=\"0xb\"><a/><a begin=\"201\" end=\"202\"/></market></root>");
    // Answers are cached from the first file, so the rewritten one is read only after this call.
    section.ResetAuctionTimes();
    EXPECT_EQ(section.GetAuctionTime(0x1, 11).begin, 61);
    EXPECT_EQ(section.GetAuctionTime(0xB, 1).begin, 121);
    // Queries and a reset leave nothing to save: Save answers 0 and the section does not count as
    // modified.
    EXPECT_EQ(section.Save(), 0);
    EXPECT_EQ(section.IsModified(), 0);
}

// A missing file is not remembered, a loaded one is. The first query answers 0 and leaves the
// section ready to look again; the second finds the file and answers 9 * 60 + 30 = 570; from then
// on a change on disk stays hidden until the reset, after which 931 gives 571.
TEST_F(CallAuction, NoFileGivesNoPeriodsUntilItAppearsAndIsReset)
{
    CMxCallAuctionTime section((folder / "callauctiontime.xml").string());
    EXPECT_EQ(section.GetAuctionTime(0x1101, 0).begin, 0);
    write("callauctiontime.xml", "<root><market type=\"0x1101\"><a begin=\"930\" end=\"931\"/></market></root>");
    // The file is looked for again at each query while the section has none.
    EXPECT_EQ(section.GetAuctionTime(0x1101, 0).begin, 570);
    write("callauctiontime.xml", "<root><market type=\"0x1101\"><a begin=\"931\" end=\"932\"/></market></root>");
    EXPECT_EQ(section.GetAuctionTime(0x1101, 0).begin, 570); // cached
    section.ResetAuctionTimes();
    EXPECT_EQ(section.GetAuctionTime(0x1101, 0).begin, 571);
}

// A page holds numbered texts and one fallback text. An id that is not listed gets the fallback,
// but id 0 gets a null pointer even though the page exists, as do an unknown page and a null page
// name. Page names are compared with their case, so "Quote" does not find "quote".
TEST(HtmlQuotePage, ItemsFallbackAndNulls)
{
    CMxHtmlQuotePageConfig section;
    EXPECT_EQ(section.GetPageText(1, "quote"), nullptr);
    section.AddPage("quote", {{{1, "one"}, {2, "two"}}, "other"});
    EXPECT_STREQ(section.GetPageText(2, "quote"), "two");
    EXPECT_STREQ(section.GetPageText(3, "quote"), "other");
    EXPECT_EQ(section.GetPageText(0, "quote"), nullptr);
    EXPECT_EQ(section.GetPageText(1, nullptr), nullptr);
    EXPECT_EQ(section.GetPageText(1, "Quote"), nullptr);
}

using ShareSetting = Folder;

// Load copies the attributes of the proxy element into the object's own record, and GetSetting
// copies that record out. The tests go from an untouched object to a full file, then through files
// that fail and must leave the record alone, and end with a partial file that changes just what it
// names.
TEST_F(ShareSetting, ReadsTheProxyBoundedAndAnswersItsErrors)
{
    // Points the key used by protectSecret at a file inside the test folder. The setting outlives
    // this test, which is why it is set again at the end, when the folder is about to go.
    setUserKeyFile((folder / "userkey").string());
    std::string protectedPassword;
    ASSERT_TRUE(protectSecret("s3cret", protectedPassword));
    const std::string longAddress(200, 'a');
    // A GBK character straddling the 63-byte edge of the user name is left out whole.
    const std::string userName = std::string(62, 'u') + "\xD6\xD0";
    // Values outside their range: enable 5 is stored as 1 and type 7 falls back to 0, while
    // use_channel 2 is kept as it is. The address of 200 letters is cut to 127, and the protected
    // password comes back as clear text.
    write("good.xml", "<config><server><proxy enable=\"5\" type=\"7\" use_channel=\"2\" user_name=\"" +
                          userName + "\" user_pswd=\"" + protectedPassword + "\" ip=\"" +
                          longAddress + "\" port=\"8080\"/></server></config>");
    write("clear.xml", "<config><server><proxy type=\"2\" user_pswd=\"plain\"/></server></config>");
    write("noserver.xml", "<config><other/></config>");
    write("noconfig.xml", "<settings/>");
    write("noproxy.xml", "<config><server/></config>");
    // Cut off in the middle of the element, so the parser fails. This must answer differently from
    // a well-formed file that lacks an element.
    write("broken.xml", "<config><server><proxy enable=\"1\"");

    auto* first = static_cast<IShareSetting*>(CShareSetting::Create());
    auto* second = static_cast<IShareSetting*>(CShareSetting::Create());
    // Each Create gives an object with a record of its own; the second one stays untouched while
    // the first loads files, and must still answer after the first is released.
    ASSERT_NE(first, second);
    ShareProxySetting record;
    // The 0x55 pattern makes sure that the zeros checked next were written by GetSetting and were
    // not there before.
    std::memset(&record, 0x55, sizeof record);
    EXPECT_EQ(second->GetSetting(&record), 0);
    EXPECT_EQ(record.enable | record.kind | record.port | record.useChannel, 0);
    EXPECT_EQ(record.address[0] | record.userName[0] | record.password[0], 0);

    EXPECT_EQ(first->Load((folder / "good.xml").c_str()), 0);
    first->GetSetting(&record);
    EXPECT_EQ(record.enable, 1);
    EXPECT_EQ(record.kind, 0);
    EXPECT_EQ(record.useChannel, 2);
    EXPECT_EQ(record.port, 8080);
    EXPECT_EQ(std::string(record.address), std::string(127, 'a'));
    EXPECT_EQ(std::string(record.userName), std::string(62, 'u'));
    EXPECT_STREQ(record.password, "s3cret");

    // The result tells how far Load came: -1 no file, -2 no config root, -3 no server element, -4
    // not parsable. A server without a proxy is no error and answers 0. In all five cases the port
    // and password of the last good load must still be there.
    const struct {
        const char* file;
        int result;
    } cases[] = {{"missing.xml", -1}, {"noconfig.xml", -2}, {"noserver.xml", -3},
                 {"broken.xml", -4},  {"noproxy.xml", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(first->Load((folder / c.file).c_str()), c.result) << c.file;
        first->GetSetting(&record);
        EXPECT_EQ(record.port, 8080) << c.file; // nothing changed
        EXPECT_STREQ(record.password, "s3cret") << c.file;
    }
    // A password that was not protected is taken as it stands, and type 2 is within range and
    // kept, unlike the 7 above. The file names no port, so the port loaded before remains.
    EXPECT_EQ(first->Load((folder / "clear.xml").c_str()), 0);
    first->GetSetting(&record);
    EXPECT_EQ(record.kind, 2);
    EXPECT_STREQ(record.password, "plain");
    EXPECT_EQ(record.port, 8080); // missing attributes keep their values
    // Release ends an object obtained from Create; the test calls no delete on it. The other
    // object is used once more afterwards to show that they share no state.
    first->Release();
    EXPECT_EQ(second->GetSetting(&record), 0);
    second->Release();
    setUserKeyFile("");
}

using UnitAdapter = Folder;

// Builds a lookup key. The text is copied without its terminating zero and cut at the size of the
// field, so a code as long as the field fills it with no zero after it. For a shorter one the rest
// of the field is what CodeInfo's own initialization put there.
CodeInfo code(uint16_t type, const char* text)
{
    CodeInfo info;
    info.m_cCodeType = type;
    std::memcpy(info.m_cCode, text, std::min(std::strlen(text), sizeof info.m_cCode));
    return info;
}

// LookupCode finds the entry and the two getters then answer for the last code looked up, so their
// order matters. The low byte of the type is left out when the market is matched: 0x1101 finds the
// entries under "0x1100".
TEST_F(UnitAdapter, LooksUpMarketClassAndCodeIgnoringCase)
{
    CMxUnitAdapter none((folder / "unitadapter.xml").string());
    // Without a file a lookup answers 0 and the getters give the neutral values 1 and 1.0, so a
    // price computed with them is unchanged.
    EXPECT_EQ(none.LookupCode(code(0x1101, "600000")), 0);
    EXPECT_EQ(none.GetPriceUnit(), 1);
    EXPECT_DOUBLE_EQ(none.GetMinPriceStep(), 1.0);

    write("unitadapter.xml", "<root><market value=\"0x1100\"><c code=\"ab1234\" priceunit=\"10\" "
                             "minpricemarginunit=\"0.01\"/><c code=\"900901\" minpricemarginunit=\"0.001\"/>"
                             "<c code=\"1234567\" priceunit=\"3\"/></market>"
                             "<market value=\"0X1200\"><c code=\"000001\" priceunit=\"100\"/></market>"
                             "<market value=\"0x7A00\"><c code=\"000002\" priceunit=\"100\"/></market></root>");
    CMxUnitAdapter section((folder / "unitadapter.xml").string());
    // The order of the cases matters. "900901" has no priceunit and reads 0, not the neutral 1;
    // the next code is not listed and must bring back 1 and 1.0 and not keep the 0 and 0.001 of
    // the lookup before. The market is compared as text, letter by letter, while the code ignores
    // case: "AB1234" finds "ab1234".
    const struct {
        uint16_t type;
        const char* code;
        int found, unit;
        double step;
    } cases[] = {
        {0x1101, "AB1234", 1, 10, 0.01}, {0x1101, "900901", 1, 0, 0.001},
        {0x1101, "600000", 0, 1, 1.0},   {0x1201, "000001", 0, 1, 1.0}, // "0X" is not "0x"
        {0x7A01, "000002", 0, 1, 1.0},   // upper-case digits are not what "0x%x" writes
        {0x1100, "123456", 0, 1, 1.0},   // a longer listed code is another code
    };
    for (const auto& c : cases) {
        EXPECT_EQ(section.LookupCode(code(c.type, c.code)), c.found) << c.code;
        EXPECT_EQ(section.GetPriceUnit(), c.unit) << c.code;
        EXPECT_DOUBLE_EQ(section.GetMinPriceStep(), c.step) << c.code;
    }
}

using Guide = Folder;

// The setters change what the getters answer in any case, but the file changes under two
// conditions: it must exist already, and the section must not have been released. No user copy is
// made beside it.
TEST_F(Guide, ReadsAndRewritesTheInstalledFileOnly)
{
    CGuidingSetting none((folder / "GuidingSetting.xml").string());
    none.SetShowCorner(1);
    EXPECT_EQ(none.GetShowCorner(), 1);
    EXPECT_FALSE(fs::exists(folder / "GuidingSetting.xml"));

    write("GuidingSetting.xml", "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<root><Feature>"
                                "<Other showCorner=\"1\"/><RiRIV showCorner=\"1\" showGuid=\"0\"/>"
                                "</Feature></root>");
    {
        CGuidingSetting section((folder / "GuidingSetting.xml").string());
        EXPECT_EQ(section.GetShowCorner(), 1);
        EXPECT_EQ(section.GetShowGuid(), 0);
        // The getter gives back 5 as set, while the file takes the flag as 1; a section opened
        // later on the same file therefore answers 1.
        section.SetShowGuid(5);
        EXPECT_EQ(section.GetShowGuid(), 5);
        // After Release a setter still changes the value in memory, as the next two lines show,
        // but no longer the file.
        section.Release();
        section.SetShowCorner(0);
        EXPECT_EQ(section.GetShowCorner(), 0);
    }
    std::ifstream in(folder / "GuidingSetting.xml", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("showGuid=\"1\""), std::string::npos) << text;
    EXPECT_NE(text.find("showCorner=\"1\""), std::string::npos) << text; // written before Release
    EXPECT_FALSE(fs::exists(folder / "GuidingSettingUser.xml"));
    // A new section on the same path has no memory of the 5 set before, so this answer comes from
    // the disk.
    CGuidingSetting again((folder / "GuidingSetting.xml").string());
    EXPECT_EQ(again.GetShowGuid(), 1);
}

// The guide file is the one installed file the client rewrites: a save cut off before its rename
// leaves a temporary, removed beside a whole file; an unreadable file is kept under its own
// name and never rewritten from an empty document.
TEST_F(Guide, ATemporaryBesideTheFileGoesAndADamagedFileIsKept)
{
    const std::string whole = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<root><Feature>"
                              "<RiRIV showCorner=\"1\" showGuid=\"1\"/></Feature></root>";
    write("GuidingSetting.xml", whole);
    // A leftover in the form the saving code uses, with the process id in its name and content cut
    // off in mid-tag. The whole file beside it must be the one that is read, and the leftover must
    // be gone after the section has been opened and closed.
    write("GuidingSetting.xml.tmp" + std::to_string(::getpid()) + "_6", "<root><Fea");
    {
        CGuidingSetting section((folder / "GuidingSetting.xml").string());
        EXPECT_EQ(section.GetShowGuid(), 1);
    }
    EXPECT_FALSE(fs::exists(folder / ("GuidingSetting.xml.tmp" + std::to_string(::getpid()) + "_6")));

    write("GuidingSetting.xml", "<root><Feature><RiRIV showGuid=");
    CGuidingSetting damaged((folder / "GuidingSetting.xml").string());
    // The file could not be parsed, so the section has no document to save. This setter must not
    // produce a new file that holds the one flag and nothing else of what the user had.
    damaged.SetShowGuid(0);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // One entry in the folder rules out two mistakes at once: a new GuidingSetting.xml written
    // from nothing, and a temporary left behind. The entry must start with the old name plus
    // ".broken-" (rfind with position 0 is a test for a prefix) and still hold the damaged bytes
    // unchanged.
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].rfind("GuidingSetting.xml.broken-", 0), 0u) << names[0];
    std::ifstream in(folder / names[0], std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "<root><Feature><RiRIV showGuid=");
}

using ReleaseSafety = Folder;

// Covers two sections: the release manifest, read from a file of its own, and the safety switches,
// which go through a storage that lays an overlay file over a built-in document.
TEST_F(ReleaseSafety, ReleaseManifestAndSafetySwitches)
{
    CMxReleaseInfo missing((folder / "update.xml").string());
    EXPECT_EQ(missing.GetSysVersion(), "");
    write("update.xml", "<?xml version=\"1.0\"?><update sysversion=\"3.2.1\"><file/></update>");
    EXPECT_EQ(missing.GetSysVersion(), "3.2.1"); // a failed read is tried again
    EXPECT_EQ(missing.GetReleaseDate(), "");

    FixtureLanguage language;
    language.documents[3164] = "<?xml version=\"1.0\"?><root><Password>"
                               "<UIResZipPassword iszip=\"1\" password=\"907381\"/></Password></root>";
    // The library is registered by address and the object is a local of this test. It has to be
    // taken out again before the test returns, or a later test would read through a pointer to a
    // dead object. The same pairing is found in the tests below that use FixtureLanguage.
    setLanguageLibrary(&language);
    // The overlay is merged attribute by attribute: one that gives iszip alone keeps the built-in
    // password, and one that gives the password alone keeps the built-in iszip of 1. The switch is
    // on for the value 1 and off for 0, 2 and -1, so it is not a test for nonzero.
    const struct {
        const char* overlay;
        bool zip;
        const char* password;
    } cases[] = {
        {"", true, "907381"},
        {"<UIResZipPassword iszip=\"0\" password=\"x\"/>", false, "x"},
        {"<UIResZipPassword iszip=\"2\"/>", false, "907381"},
        {"<UIResZipPassword iszip=\"-1\"/>", false, "907381"},
        {"<UIResZipPassword password=\"y\"/>", true, "y"},
    };
    for (const auto& c : cases) {
        const fs::path file = folder / "QvSafe.xml";
        // The file of the case before would still be there, so a case without an overlay has to
        // remove it. An overlay of no length is thus tested as a missing file, not as an empty
        // one.
        if (*c.overlay)
            write("QvSafe.xml", std::string("<?xml version=\"1.0\"?><root><Password>") + c.overlay +
                                    "</Password></root>");
        else
            fs::remove(file);
        CConfigBase storage;
        storage.Init(3164, file.string(), file.string(), 0);
        // The section keeps a pointer to the storage, so it is declared after it and destroyed
        // before it in each pass of the loop.
        CMxSafeCfg section(&storage);
        EXPECT_EQ(section.IsUIResZip(), c.zip) << c.overlay;
        EXPECT_EQ(section.GetUIResZipPassword(), c.password) << c.overlay;
        storage.Close(0);
    }
    // With neither a built-in document nor a file the switch is off and the password is empty, so
    // missing configuration never reads as a compressed archive here.
    language.documents.clear();
    CConfigBase empty;
    empty.Init(3164, (folder / "none.xml").string(), (folder / "none.xml").string(), 0);
    CMxSafeCfg without(&empty);
    EXPECT_FALSE(without.IsUIResZip());
    EXPECT_EQ(without.GetUIResZipPassword(), "");
    empty.Close(0);
    setLanguageLibrary(nullptr);
}

// A built-in document as the language library carries it, declared UTF-8 for the storage.
std::string builtIn(const char* file)
{
    // Reads a document from the source tree. The first match of the declared encoding is rewritten
    // and the text bytes are left as they are: the source is UTF-8 while its header names GB2312,
    // and a parser that trusted the header would garble the Chinese texts. A document without that
    // header is returned unchanged.
    std::ifstream in(fs::path(testpaths::sourceFolder("/lang/resources/xml")) / file,
                     std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string declared = "encoding=\"GB2312\"";
    if (const size_t at = text.find(declared); at != std::string::npos)
        text.replace(at, declared.size(), "encoding=\"UTF-8\"");
    return text;
}

// Returns the whole content byte for byte, with no line-end conversion. A file that cannot be
// opened gives an empty string and no error.
std::string fileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

using CostData = Folder;

// GetCostData fills two lists of days and one of texts and answers the number of texts. Reading
// takes one layer as a whole, and writing goes to the overlay file and saves it straight away.
TEST_F(CostData, DefaultsOverlayAndWritesIntoTheOverlayOnly)
{
    FixtureLanguage language;
    language.documents[3095] = builtIn("3095-techkline.xml");
    setLanguageLibrary(&language);
    // The first case removes the overlay and gets the built-in nine days in both lists, three
    // texts and 10 as first day. The second has an overlay with two usable days of one kind and
    // nothing else; the other lists must then be empty and not filled up from the built-in
    // document. Its days are 5 and 0.
    const struct {
        std::string user;
        size_t flame, activity;
        int params;
        int firstDay;
    } cases[] = {
        {"", 9, 9, 3, 10},
        // The first layer holding "CostData" answers alone: no "SetData" there, no texts.
        {"<CostData><HuoYanShanData><Day value=\"5\"/><Day value=\"\"/><Day value=\"abc\"/>"
         "</HuoYanShanData></CostData>",
         2, 0, 0, 5},
    };
    for (const auto& c : cases) {
        if (c.user.empty())
            fs::remove(folder / "User.xml");
        else
            write("User.xml", "<?xml version=\"1.0\"?><root>" + c.user + "</root>");
        CConfigBase storage;
        storage.Init(3095, "", (folder / "User.xml").string(), 0);
        CMxCostDataCtrl section(&storage);
        std::vector<int> flame, activity;
        std::vector<std::string> params;
        EXPECT_EQ(section.GetCostData(&flame, &activity, &params), c.params);
        ASSERT_EQ(flame.size(), c.flame);
        EXPECT_EQ(activity.size(), c.activity);
        EXPECT_EQ(flame[0], c.firstDay);
        if (c.flame == 2) {
            EXPECT_EQ(flame[1], 0); // "abc" reads as 0, the empty value is skipped
        }
        storage.Close(0);
    }

    // Five texts against three "Param" children write three and answer 5.
    write("User.xml", "<?xml version=\"1.0\"?><root><CostData><SetData><Param value=\"a\"/>"
                      "<Param value=\"b\"/><Param value=\"c\"/></SetData></CostData></root>");
    CConfigBase storage;
    storage.Init(3095, "", (folder / "User.xml").string(), 0);
    CMxCostDataCtrl section(&storage);
    const std::vector<int> days = {3, 6};
    const std::vector<std::string> texts = {"1", "2", "3", "4", "5"};
    // The answer is the number of texts given, not of texts stored: a caller cannot tell from the
    // 5 that two of them found no element. The two lists of days have no such limit and are
    // replaced, as the reading below shows.
    EXPECT_EQ(section.SetCostData(&days, &days, &texts), 5);
    EXPECT_EQ(section.IsModified(), 0); // saved at once
    std::vector<int> flame, activity;
    std::vector<std::string> params;
    EXPECT_EQ(section.GetCostData(&flame, &activity, &params), 3);
    EXPECT_EQ(flame, days);
    EXPECT_EQ(activity, days);
    EXPECT_EQ(params, (std::vector<std::string>{"1", "2", "3"}));
    const std::string saved = fileText(folder / "User.xml");
    EXPECT_NE(saved.find("<Day value=\"6\""), std::string::npos) << saved;
    storage.Close(0);

    // Without a "SetData" in the overlay, every text gets a "Param".
    fs::remove(folder / "User.xml");
    CConfigBase fresh;
    fresh.Init(3095, "", (folder / "User.xml").string(), 0);
    CMxCostDataCtrl second(&fresh);
    // A null pointer for a list means that it is not wanted: here in writing for the second list
    // of days, and two lines on in reading for both. The texts alone are then counted.
    EXPECT_EQ(second.SetCostData(&days, nullptr, &texts), 5);
    params.clear();
    EXPECT_EQ(second.GetCostData(nullptr, nullptr, &params), 5);
    fresh.Close(0);
    setLanguageLibrary(nullptr);
}

using Formula = Folder;

// A setter answers 1 when it changed an element and 0 when the file has no such element; it does
// not add one. A number that is missing reads as 2147483647, the largest 32-bit int, and a missing
// text as empty.
TEST_F(Formula, OnlyElementsTheFileHoldsCanChange)
{
    {
        CConfigBase storage;
        storage.Init(0, "", (folder / "formula.xml").string(), 0);
        CMxFormualCfg section(&storage);
        EXPECT_EQ(section.GetOption(), 2147483647);
        EXPECT_EQ(section.GetSelectTime(), "");
        EXPECT_EQ(section.SetOption(1), 0);
        // A refused setter must not mark the section as modified, or a later save would write a
        // file that nobody changed.
        EXPECT_EQ(section.IsModified(), 0);
        storage.Close(0);
    }
    write("formula.xml", "<?xml version=\"1.0\" encoding=\"GB2312\"?><root><selectstock>"
                         "<time value=\"0\"/><stockrange value=\"all\"/><option value=\"3\"/>"
                         "</selectstock></root>");
    {
        CConfigBase storage;
        storage.Init(0, "", (folder / "formula.xml").string(), 0);
        CMxFormualCfg section(&storage);
        EXPECT_EQ(section.GetStockRange(), "all");
        EXPECT_EQ(section.SetOption(5), 1);
        // Unlike the cost data above, this section collects changes: the getter sees the new value
        // at once, and the section stays modified until Save is called.
        EXPECT_EQ(section.IsModified(), 1);
        EXPECT_EQ(section.GetOption(), 5);
        EXPECT_EQ(section.SetSelectTime("1"), 1);
        EXPECT_EQ(section.Save(), 1);
        storage.Close(0);
    }
    // A third storage on the same path, opened after the second was closed, so that the values
    // checked below come from the file and not from a document still in memory.
    CConfigBase storage;
    storage.Init(0, "", (folder / "formula.xml").string(), 0);
    CMxFormualCfg section(&storage);
    EXPECT_EQ(section.GetOption(), 5);
    EXPECT_EQ(section.GetSelectTime(), "1");
    storage.Close(0);
}

using DrawToolGraph = Folder;

// Default.xml stands in for the default layer, and User.xml is the overlay that the section
// writes. The getters append to the lists they are given, which is why the lists are cleared
// between the calls.
TEST_F(DrawToolGraph, AddListClearAgainstTheDefaults)
{
    FixtureLanguage language;
    language.documents[3095] = builtIn("3095-techkline.xml");
    // A default file with two graphs, one without a kind name.
    write("Default.xml", "<?xml version=\"1.0\"?><root><GraphData>"
                         "<Graph graph_name=\"\" graph_id=\"g0\"><Param name=\"p\" value=\"1\"/></Graph>"
                         "<Graph graph_name=\"line\" graph_name_self=\"mine\" graph_id=\"g1\"/>"
                         "</GraphData></root>");
    setLanguageLibrary(&language);
    CConfigBase storage;
    storage.Init(3095, (folder / "Default.xml").string(), (folder / "User.xml").string(), 0);
    CIMxKLineDrawToolGraphCtrl section(&storage);
    std::vector<std::string> names, selfNames, ids, params, values;
    // The list leaves out the graph with an empty graph_name, yet its parameters can be asked for
    // by id. An unknown id answers 0 and leaves the lists as they were, so params still holds the
    // one entry of g0.
    EXPECT_EQ(section.GetGraphs(names, selfNames, ids), 1);
    EXPECT_EQ(ids, std::vector<std::string>{"g1"});
    EXPECT_EQ(section.GetGraphParams("g0", params, values), 1); // found although unnamed
    EXPECT_EQ(section.GetGraphParams("none", params, values), 0);
    EXPECT_EQ(params.size(), 1u);

    // Fewer values than names: the missing value is empty, nothing read past the list.
    EXPECT_EQ(section.AddGraph("ray", "my ray", "g2", {"a", "b", "c"}, {"1", "2"}), 1);
    // AddGraph has written the file by itself; no Save is called between.
    EXPECT_NE(fileText(folder / "User.xml").find("graph_id=\"g2\""), std::string::npos);
    names.clear(), selfNames.clear(), ids.clear(), params.clear(), values.clear();
    EXPECT_EQ(section.GetGraphs(names, selfNames, ids), 1); // the overlay's list alone
    EXPECT_EQ(selfNames, std::vector<std::string>{"my ray"});
    EXPECT_EQ(section.GetGraphParams("g2", params, values), 3);
    EXPECT_EQ(values, (std::vector<std::string>{"1", "2", ""}));
    // After clearing, the list is empty. The default file's g1 does not come back, so an overlay
    // that holds an empty list still hides the defaults: a user who deleted the last drawing does
    // not see the shipped ones again.
    EXPECT_EQ(section.ClearGraphs(), 0);
    names.clear();
    EXPECT_EQ(section.GetGraphs(names, selfNames, ids), 0);
    storage.Close(0);
    // A section without a storage has nowhere to write: adding and replacing answer 0. Save still
    // answers 1, since there is nothing that could fail to be written.
    CIMxKLineDrawToolGraphCtrl none(nullptr);
    EXPECT_EQ(none.AddGraph("a", "b", "c", {}, {}), 0);
    EXPECT_EQ(none.Save(), 1);
    EXPECT_EQ(none.ReplaceGraphs({}), 0);
    setLanguageLibrary(nullptr);
}

// ReplaceGraphs exchanges the whole list in one write. Clearing and then adding one by one would
// write the file several times, and a failure halfway would leave a part of the set.
TEST_F(DrawToolGraph, ReplaceWritesTheWholeSetInOneFile)
{
    FixtureLanguage language;
    language.documents[3095] = builtIn("3095-techkline.xml");
    write("Default.xml", "<?xml version=\"1.0\"?><root/>");
    setLanguageLibrary(&language);
    CConfigBase storage;
    storage.Init(3095, (folder / "Default.xml").string(), (folder / "User.xml").string(), 0);
    CIMxKLineDrawToolGraphCtrl section(&storage);
    EXPECT_EQ(section.AddGraph("old", "", "5", {"a"}, {"1"}), 1);
    // The second graph names a parameter and gives no value for it, the same short list that
    // AddGraph accepts.
    EXPECT_EQ(section.ReplaceGraphs({{"line", "mine", "6001", {"color", "code"}, {"255", "6000001"}},
                                     {"box", "", "6002", {"color"}, {}}}),
              1);
    const std::string saved = fileText(folder / "User.xml");
    EXPECT_EQ(saved.find("graph_id=\"5\""), std::string::npos); // replaced, not appended
    std::vector<std::string> names, selfNames, ids, params, values;
    EXPECT_EQ(section.GetGraphs(names, selfNames, ids), 2);
    EXPECT_EQ(ids, (std::vector<std::string>{"6001", "6002"}));
    EXPECT_EQ(section.GetGraphParams("6001", params, values), 2);
    EXPECT_EQ(values, (std::vector<std::string>{"255", "6000001"}));
    // A full disk: 0, and the file keeps the set written before.
    platform::sys::failWritesForTests(ENOSPC);
    EXPECT_EQ(section.ReplaceGraphs({{"line", "", "6003", {"color"}, {"1"}}}), 0);
    platform::sys::failWritesForTests(0);
    EXPECT_EQ(fileText(folder / "User.xml"), saved);
    storage.Close(0);
    setLanguageLibrary(nullptr);
}

using ShortTermWizard = Folder;

// The section draws on two sources: the event catalogue comes from a file of its own, and the
// user's chosen events live in the overlay of the system storage. A failure of the first also
// blocks the second, as the block without a catalogue shows.
TEST_F(ShortTermWizard, CatalogueByMarketClassAndTheChosenEvents)
{
    FixtureLanguage language;
    language.documents[3023] = builtIn("3023-system.xml");
    setLanguageLibrary(&language);
    CConfigBase system;
    system.Init(3023, "", (folder / "SystemUser.xml").string(), 0);
    {
        // With no catalogue on disk, storing a choice is refused with 0 although the system
        // storage is open. Save answers 1, for nothing is pending.
        CMxShortTermWizard none((folder / "market_monitor_config.xml").string(), &system);
        std::vector<unsigned> ids;
        EXPECT_EQ(none.GetChosenEvents(ids), 0);
        EXPECT_EQ(none.SetChosenEvents({1}), 0);
        EXPECT_EQ(none.Save(), 1);
    }
    // Market types are read as hexadecimal with or without the prefix, so "1200" answers for
    // 0x1201. Of two events with the same id the later one counts, "new" and not "old". The four
    // event elements come down to two entries in the list.
    write("market_monitor_config.xml",
          "<?xml version=\"1.0\" encoding=\"GB2312\"?><root>"
          "<market mkttype=\"0x1100\"><event id=\"1\" name=\"up\" decimal1=\"2\" decimal2=\"1\" "
          "suffix=\"%\" seperator=\"/\"/><event id=\"2\" name=\"old\"/><event id=\"2\" name=\"new\"/></market>"
          "<market mkttype=\"1200\"><event id=\"1\" name=\"sz\"/></market></root>");
    CMxShortTermWizard section((folder / "market_monitor_config.xml").string(), &system);
    std::vector<unsigned> ids;
    std::vector<std::string> names;
    EXPECT_EQ(section.GetEventList(ids, names), 2);
    std::string name = "unchanged", suffix, seperator;
    int d1 = -1, d2 = -1;
    // An unknown market and an unknown event answer differently. For a market that is not in the
    // file the call gives 1 and leaves the caller's variables alone, hence the preset name; for a
    // known market without that event it gives 0. A caller must preset its variables and cannot
    // rely on the 1 alone.
    EXPECT_EQ(section.GetMarketEvent(0x1300, 1, name, d1, d2, suffix, seperator), 1);
    EXPECT_EQ(name, "unchanged");
    EXPECT_EQ(section.GetMarketEvent(0x1100, 7, name, d1, d2, suffix, seperator), 0);
    // 0x1101 belongs to the class 0x1100: the low byte of the market is ignored in the search.
    EXPECT_EQ(section.GetMarketEvent(0x1101, 1, name, d1, d2, suffix, seperator), 1);
    EXPECT_EQ(name, "up");
    EXPECT_EQ(d1, 2);
    EXPECT_EQ(suffix, "%");
    EXPECT_EQ(seperator, "/");
    EXPECT_EQ(section.GetMarketEvent(0x1100, 2, name, d1, d2, suffix, seperator), 1);
    EXPECT_EQ(name, "new");
    EXPECT_EQ(section.GetMarketEvent(0x1201, 1, name, d1, d2, suffix, seperator), 1);
    EXPECT_EQ(name, "sz");

    ids.clear();
    EXPECT_EQ(section.GetChosenEvents(ids), 0); // the shipped default has none
    // The choice is held in the document and marked as modified until Save writes it to
    // SystemUser.xml. The catalogue file is not touched by it.
    EXPECT_EQ(section.SetChosenEvents({3, 5}), 1);
    ids.clear();
    EXPECT_EQ(section.GetChosenEvents(ids), 2);
    EXPECT_EQ(ids, (std::vector<unsigned>{3, 5}));
    EXPECT_EQ(section.IsModified(), 1);
    EXPECT_EQ(section.Save(), 1);
    const std::string saved = fileText(folder / "SystemUser.xml");
    EXPECT_NE(saved.find("<event id=\"5\""), std::string::npos) << saved;

    write("market_monitor_config.xml",
          "<root><market mkttype=\"0x1100\"><event id=\"9\" name=\"nine\"/></market></root>");
    // Takes the catalogue in again from disk. The two earlier events must be gone and not merged
    // with the new one, so the list has the single name "nine".
    section.ReloadEvents();
    ids.clear(), names.clear();
    EXPECT_EQ(section.GetEventList(ids, names), 1);
    EXPECT_EQ(names, std::vector<std::string>{"nine"});
    system.Close(0);
    setLanguageLibrary(nullptr);
}

using Information = Folder;

// The overlay changes two entries and leaves the rest to the built-in document, so both kinds of
// answer appear side by side: DayRemind comes from the overlay, the 30 of the index request from
// the defaults.
TEST_F(Information, ShippedDefaultsOverlayAndWrites)
{
    FixtureLanguage language;
    language.documents[3150] = builtIn("3150-information.xml");
    language.documents[3023] = builtIn("3023-system.xml");
    setLanguageLibrary(&language);
    // In the file the text holds a backslash and a letter, four characters for the line break; the
    // section turns them into a real carriage return and line feed. The colour is present but
    // empty, which is not the same as missing or 0.
    write("InformationUser.xml", "<?xml version=\"1.0\"?><root><InfoHelp1 open=\"1\" color=\"\" "
                                 "info=\"a\\r\\nb\"/><DayRemind value=\"0\"/></root>");
    CConfigBase storage;
    storage.Init(3150, "", (folder / "InformationUser.xml").string(), 0);
    CMxInfomation section(&storage);
    EXPECT_EQ(section.GetRequestIndexNum(), 30);
    EXPECT_EQ(section.GetDayRemind(), 0);
    EXPECT_EQ(section.IsReqTodayProperty(), 1);
    int open = 0;
    unsigned color = 77;
    std::string info;
    EXPECT_EQ(section.GetInfoHelp(2, &open, &info, &color), 1);
    EXPECT_EQ(color, 255u);
    EXPECT_EQ(open, 1);
    // The variable is set to 77 again because the call before stored 255 in it. With the old value
    // left in place, a colour that was wrongly taken from the built-in document could not be told
    // from one left alone.
    color = 77;
    EXPECT_EQ(section.GetInfoHelp(1, &open, &info, &color), 1);
    EXPECT_EQ(color, 77u); // an empty colour leaves the caller's value
    EXPECT_EQ(info, "a\r\nb");
    EXPECT_EQ(section.GetInfoHelp(9, &open, &info, &color), 0);
    std::vector<BrowseCol*> columns;
    EXPECT_EQ(section.GetBrowseCols(columns), 4);
    EXPECT_EQ(columns[0]->width, 600);
    EXPECT_EQ(columns[0]->display_type, 1);
    int type = 7;
    std::string param;
    EXPECT_EQ(section.GetIndexContentTitle(&type, &param), 1);
    EXPECT_EQ(type, 0);
    section.SetAutoUpdateNoRequired(1);
    EXPECT_EQ(section.GetAutoUpdateNoRequired(), 1);
    EXPECT_EQ(section.IsModified(), 1);
    // The setter went to the overlay: the built-in layer still has its root element and is not
    // emptied or replaced by a write.
    EXPECT_EQ(storage.GetDocument(LAYER_BUILTIN)->FirstChildElement() != nullptr, true);
    storage.Close(0);

    // With neither a document nor a file each switch falls back to a default of its own, and these
    // differ: asking for today's items counts as on, showing the right-hand tree as off.
    CConfigBase empty;
    empty.Init(0, "", (folder / "none.xml").string(), 0);
    CMxInfomation missing(&empty);
    EXPECT_EQ(missing.IsReqTodayProperty(), 1); // missing counts as on
    EXPECT_EQ(missing.IsDisplayRightInfoTree(), 0);
    EXPECT_EQ(missing.GetIndexContentTitle(&type, &param), 1);
    empty.Close(0);

    CConfigBase system;
    system.Init(3023, "", (folder / "SystemUser.xml").string(), 0);
    CMxInfo provider(&system);
    EXPECT_EQ(provider.GetInfoProvider(), "\xD7\xCA\xD1\xB6\xC2\xB7\xBE\xB6-\xCC\xD8\xC9\xAB\xD7\xCA\xD1\xB6");
    std::vector<std::string> values;
    provider.GetInfoValues(values);
    provider.GetInfoValues(values);
    EXPECT_EQ(values.size(), 2u);
    provider.SetInfoProvider("path");
    EXPECT_EQ(provider.GetInfoProvider(), "path");
    // On a Traditional system the provider comes in Big5 and is stored in GBK.
    std::string big5;
    GbkToBig5("\xD7\xCA\xD1\xB6", big5); // 资讯
    // The override holds for the whole process and is read when a value is converted. It is
    // switched off again before the next check, which must find the same stored text in GBK. An
    // empty optional removes the override; that is not the same as forcing it to false.
    util::overrideTraditionalChineseSystem(true);
    provider.SetInfoProvider(big5);
    EXPECT_EQ(provider.GetInfoProvider(), big5);
    util::overrideTraditionalChineseSystem(std::nullopt);
    EXPECT_EQ(provider.GetInfoProvider(), "\xD7\xCA\xD1\xB6");
    // Asking the built-in layer alone gives the provider name as shipped, so both calls of
    // SetInfoProvider wrote to the overlay.
    EXPECT_EQ(system.GetString("//Infomation/InfoProvider", "value", "", "", "", LAYER_BUILTIN),
              "\xD7\xCA\xD1\xB6\xC2\xB7\xBE\xB6-\xCC\xD8\xC9\xAB\xD7\xCA\xD1\xB6");
    system.Close(0);
    setLanguageLibrary(nullptr);
}

using TraditionalEdition = Folder;

// On a Traditional (Hong Kong) system the sections show the documents' texts in Big5, as their
// readers state; what is stored as read (names, units, object-table remarks) stays GBK, and
// a Big5 text given back is stored in GBK.
TEST_F(TraditionalEdition, SectionsShowBig5AndDocumentsKeepGbk)
{
    const auto big5 = [](const char* gbk) {
        std::string out;
        GbkToBig5(gbk, out);
        return out;
    };
    FixtureLanguage language;
    language.documents[3159] = builtIn("3159-optionmonitor.xml");
    language.documents[3023] = builtIn("3023-system.xml");
    setLanguageLibrary(&language);
    write("market_monitor_config.xml",
          "<?xml version=\"1.0\" encoding=\"GB2312\"?><root><market mkttype=\"0x1100\">"
          "<event id=\"1\" name=\"\xD5\xC7\xCD\xA3\" suffix=\"%\"/></market></root>"); // 涨停
    // Switched on before the sections are built, so that texts converted while a section loads are
    // covered as well as those converted at each query.
    util::overrideTraditionalChineseSystem(true);
    {
        auto storage = std::make_unique<CConfigBase>();
        storage->Init(3159, "", (folder / "OptionMonitorConfigUser.xml").string(), 0);
        // This section takes the storage over by unique_ptr and ends it together with itself. The
        // sections further down get a plain pointer, so there the test closes the storage after
        // their last use.
        CMxOptionMonitorCfg options(std::move(storage));
        OptionIndicator* upRatio = options.FindObjectIndicator(25);
        ASSERT_NE(upRatio, nullptr);
        OptionIndicator* delta = options.FindTIndicator(26006);
        ASSERT_NE(delta, nullptr);
        OptionClassify* first = options.GetClassify(0);
        ASSERT_NE(first, nullptr);
        // The pairs stand side by side on purpose: in the same indicator the display text is in
        // Big5 while name, unit and remark are as read. The classify's name is converted, unlike
        // the indicator's.
        const struct {
            const char* what;
            std::string actual, expected;
        } cases[] = {
            {"object display text", upRatio->displayText, big5("\xD5\xC7\xB7\xF9")},     // 涨幅
            {"object name as read", upRatio->name, "up_ratio"},
            {"object unit as read", upRatio->unit, "%"},
            {"object remark as read", upRatio->remark, "\xCE\xDE"},                       // 无
            {"classify name", first->name, big5("\xD0\xD0\xC7\xE9\xC5\xCC\xBF\xDA\xC0\xE0")}, // 行情盘口类
            {"classify display text", first->displayText,
             big5("\xD0\xD0\xC7\xE9\xC5\xCC\xBF\xDA\xC0\xE0")},
        };
        for (const auto& c : cases)
            EXPECT_EQ(c.actual, c.expected) << c.what;
        // Two checks are needed. If converting back changes the bytes, the remark was not in GBK
        // already; and the result must begin with the expected GBK characters, so the bytes were
        // Big5 and not something else.
        std::string gbkRemark;
        Big5ToGbk(delta->remark.c_str(), gbkRemark);
        EXPECT_NE(delta->remark, gbkRemark) << "the T-table remark is shown in Big5";
        EXPECT_EQ(gbkRemark.rfind("\xC0\xED\xC2\xDB", 0), 0u) << "理论... back in GBK";

        CConfigBase system;
        system.Init(3023, "", (folder / "SystemUser.xml").string(), 0);
        CMxShortTermWizard wizard((folder / "market_monitor_config.xml").string(), &system);
        std::string name, suffix, seperator;
        int d1 = 0, d2 = 0;
        ASSERT_EQ(wizard.GetMarketEvent(0x1101, 1, name, d1, d2, suffix, seperator), 1);
        EXPECT_EQ(name, big5("\xD5\xC7\xCD\xA3"));
        EXPECT_EQ(suffix, "%");

        // Information values come in Big5; a Big5 provider goes into the document as GBK.
        CMxInfo provider(&system);
        std::vector<std::string> values;
        provider.GetInfoValues(values);
        ASSERT_FALSE(values.empty());
        // The same values are read once more with the conversion forced off. The GBK texts then
        // serve as the expected source for each entry, so the test does not depend on the wording
        // of the shipped document.
        util::overrideTraditionalChineseSystem(false);
        std::vector<std::string> plain;
        provider.GetInfoValues(plain);
        util::overrideTraditionalChineseSystem(true);
        ASSERT_EQ(values.size(), plain.size());
        for (size_t i = 0; i < plain.size(); ++i)
            EXPECT_EQ(values[i], big5(plain[i].c_str())) << i;
        provider.SetInfoProvider(big5("\xD7\xCA\xD1\xB6")); // 资讯
        // Read through the storage and not through the section, which would convert it back and
        // hide a provider stored in Big5.
        EXPECT_EQ(system.GetString("//Infomation/InfoProvider", "value", "", "", "", LAYER_ALL),
                  "\xD7\xCA\xD1\xB6");
        system.Close(0);
    }
    // Removed after the block, so the sections inside live and end under one and the same setting.
    util::overrideTraditionalChineseSystem(std::nullopt);
    setLanguageLibrary(nullptr);
}

using OptionMonitor = Folder;

// Default columns come from the built-in document, changes go to the user file, and a default file
// in the folder, once there, takes the place of the built-in one. The three openings in this test
// cover these in turn.
TEST_F(OptionMonitor, ShippedDefaultColumnsAndParametersIntoTheOverlay)
{
    FixtureLanguage language;
    language.documents[3159] = builtIn("3159-optionmonitor.xml");
    setLanguageLibrary(&language);
    // Opens the section afresh on the same two paths. The section owns its storage, so dropping
    // the pointer ends both, and the next call reads the files as they are then.
    const auto open = [&] {
        auto storage = std::make_unique<CConfigBase>();
        storage->Init(3159, (folder / "OptionMonitorConfig.xml").string(),
                      (folder / "OptionMonitorConfigUser.xml").string(), 0);
        return std::make_unique<CMxOptionMonitorCfg>(std::move(storage));
    };
    {
        auto section = open();
        EXPECT_EQ(section->GetObjectIndicatorCount(), 19u);
        EXPECT_EQ(section->GetTIndicatorCount(), 50u);
        EXPECT_EQ(section->GetClassifyCount(), 3u);
        ASSERT_EQ(section->GetObjectColumnCount(), 8u);
        const int objectColumns[] = {1, 3, 4, 9, 7, 8, 23, 25};
        for (unsigned i = 0; i < 8; ++i)
            EXPECT_EQ(section->GetObjectColumn(i), objectColumns[i]);
        // Past the end the answers differ by type: -1 for a column, which is a number, and a null
        // pointer for an indicator or a classify. The index of the last entry is one less than the
        // count, so 8, 19 and 3 are the first bad ones.
        EXPECT_EQ(section->GetObjectColumn(8), -1);
        EXPECT_EQ(section->GetTColumnCount(), 12u);
        OptionIndicator* upRatio = section->FindObjectIndicator(25);
        ASSERT_NE(upRatio, nullptr);
        EXPECT_EQ(upRatio->name, "up_ratio");
        EXPECT_EQ(upRatio->unit, "%");
        EXPECT_EQ(upRatio->precision, 2);
        EXPECT_EQ(upRatio->remark, "\xCE\xDE");
        EXPECT_EQ(section->GetObjectIndicator(19), nullptr);
        EXPECT_EQ(section->GetClassify(3), nullptr);
        // The pointer leads into the section's own record: assigning to its Interest field below
        // is all it takes for Save to write the new value. The two sides are separate records, and
        // side 0 must keep 0.04.
        OptionPricingParams* left = section->GetPricingParams(1);
        EXPECT_NE(left, section->GetPricingParams(0));
        EXPECT_EQ(left->DateCalcSelector, 1);
        EXPECT_EQ(left->Volatility, "0.3");
        EXPECT_EQ(left->Interest, "0.04");
        // A column is listed once: adding it again answers 0, as does removing one that is not
        // there. The counts after the next opening follow from this: 12 + 1 = 13 with the new
        // column last at index 12, and 8 - 1 = 7.
        EXPECT_EQ(section->AddTColumn(26039), 1);
        EXPECT_EQ(section->AddTColumn(26039), 0);
        EXPECT_EQ(section->RemoveObjectColumn(99), 0);
        EXPECT_EQ(section->RemoveObjectColumn(23), 1);
        left->Interest = "0.05";
        EXPECT_EQ(section->Save(), 1);
    }
    const std::string saved = fileText(folder / "OptionMonitorConfigUser.xml");
    EXPECT_NE(saved.find("Interest=\"0.05\""), std::string::npos) << saved;
    EXPECT_FALSE(fs::exists(folder / "OptionMonitorConfig.xml"));
    auto again = open();
    EXPECT_EQ(again->GetTColumnCount(), 13u);
    EXPECT_EQ(again->GetTColumn(12), 26039);
    EXPECT_EQ(again->GetObjectColumnCount(), 7u);
    EXPECT_EQ(again->GetPricingParams(1)->Interest, "0.05");
    EXPECT_EQ(again->GetPricingParams(0)->Interest, "0.04");
    // Dropped before the files under it are exchanged, so that no open section still stands on the
    // old ones.
    again.reset();

    // Widths and remarks when missing, repeated ids.
    write("OptionMonitorConfig.xml", "<root><object_table><indicators><indicator id=\"1\"/>"
                                     "</indicators></object_table><t_report_table><indicators>"
                                     "<indicator id=\"5\" name=\"a\"/><indicator id=\"5\" name=\"b\"/>"
                                     "</indicators></t_report_table></root>");
    fs::remove(folder / "OptionMonitorConfigUser.xml");
    auto fixture = open();
    // The two tables differ in what a missing width means, 100 in the object table and 0 in the T
    // table. Repeated ids are both kept: the search by id gives the first, while the index still
    // reaches the second.
    EXPECT_EQ(fixture->GetObjectIndicator(0)->width, 100);
    EXPECT_EQ(fixture->GetTIndicatorCount(), 2u);
    EXPECT_EQ(fixture->GetTIndicator(0)->width, 0);
    EXPECT_EQ(fixture->FindTIndicator(5)->name, "a");
    EXPECT_EQ(fixture->GetTIndicator(1)->name, "b");
    fixture.reset();
    setLanguageLibrary(nullptr);
}

using ScrollNews = Folder;

// The settings come from the built-in system document, changes go to SystemUser.xml, and the news
// texts come from an ini file that is read apart from both.
TEST_F(ScrollNews, StatusAndStripSettingsOfTheSystemDefaults)
{
    FixtureLanguage language;
    language.documents[3023] = builtIn("3023-system.xml");
    setLanguageLibrary(&language);
    write("dynnews.ini", "[one]\nTitle=first\n[two]\nTitle=t2\nContent=c2\nurl=http://127.0.0.1:28180/n\n");
    CConfigBase storage;
    storage.Init(3023, "", (folder / "SystemUser.xml").string(), 0);
    CMxScrollNews section(&storage, (folder / "dynnews.ini").string());
    // The getters share one signature, so a table of member pointers can run them all. The value
    // 2147483647, the largest 32-bit int, is the answer for a number that the document does not
    // have.
    const struct {
        int (CMxScrollNews::*get)();
        int expected;
    } cases[] = {
        {&CMxScrollNews::GetShowIndex, 1},         {&CMxScrollNews::GetShowKeyBoard, 2147483647},
        {&CMxScrollNews::GetIndexWidth, 2147483647}, {&CMxScrollNews::GetDateTimeMode, 0},
        {&CMxScrollNews::GetShowScrollAlone, 2},   {&CMxScrollNews::GetScrollSpeed, 80},
        {&CMxScrollNews::GetHorizonScrollWay, 3},  {&CMxScrollNews::GetVerticalScrollWay, 2},
        {&CMxScrollNews::GetIndexScrollSpeed, 2},  {&CMxScrollNews::GetCommStatusSiteDisplay, 2},
        {&CMxScrollNews::GetShowNewPrice, 1},      {&CMxScrollNews::Reserved3, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ((section.*c.get)(), c.expected);
    std::vector<std::string> names;
    // Codes and names come in one flat list, a code followed by its name: entry 0 is a code and
    // entry 1 the name that goes with it.
    EXPECT_EQ(section.GetStockNames(names), 4);
    EXPECT_EQ(names[0], "1A0001");
    EXPECT_EQ(names[1], "\xBB\xA6\xD6\xB8"); // 沪指
    StatusValueFormat total;
    EXPECT_EQ(section.GetTotal(total), 1);
    EXPECT_EQ(total.value, 1);
    EXPECT_EQ(total.decimal, -1);
    EXPECT_EQ(total.ltoa, -1);

    EXPECT_EQ(section.SetShowThirdIndex(0), 1);
    EXPECT_EQ(section.GetShowThirdIndex(), 0);
    // An odd count: the code without a type is dropped.
    EXPECT_EQ(section.SetFirstList({"600000.SH.stock", "4353", "600036.SH.stock"}), 1);
    std::vector<std::string> codes;
    EXPECT_EQ(section.GetFirstListCodes(codes), 1);
    EXPECT_EQ(codes[0], "600000.SH.stock");
    codes.clear();
    // Writing the first list leaves the second with its default entry, although both are parts of
    // the same section.
    EXPECT_EQ(section.GetSecondListCodes(codes), 1);
    EXPECT_EQ(codes[0], "399001.SZ.index");
    EXPECT_EQ(section.Save(), 1);
    const std::string saved = fileText(folder / "SystemUser.xml");
    EXPECT_NE(saved.find("codeType=\"4353\""), std::string::npos) << saved;
    EXPECT_EQ(saved.find("600036"), std::string::npos) << saved;
    // The default 7 passed here would show up if the entry were missing; the built-in layer still
    // answers 1 after the overlay was set to 0.
    EXPECT_EQ(storage.GetInt("//ScrollNews/Status/ShowThirdIndex", "value", 7, "", "", LAYER_BUILTIN), 1);

    std::vector<std::string> news;
    section.GetDynamicNews(news);
    // Each section of the ini file adds three texts, title, content and address, and a missing key
    // adds an empty one. Two sections give six entries, so a reader can step through the list by
    // threes.
    EXPECT_EQ(news, (std::vector<std::string>{"first", "", "", "t2", "c2", "http://127.0.0.1:28180/n"}));
    std::vector<std::string> none;
    CMxScrollNews::ReadDynamicNews((folder / "missing.ini").string(), none);
    EXPECT_TRUE(none.empty());
    storage.Close(0);
    setLanguageLibrary(nullptr);
}

using MenuBar = Folder;

// Follows one menu document through its whole life: loading, dynamic sub-menus, removal, buttons,
// tool bars and the end of the section. The steps build on each other, as the item counts and ids
// expected later depend on the calls before.
TEST_F(MenuBar, MenusDynamicSubMenusAndToolBarGroups)
{
    FixtureLanguage language;
    // Items get ids in document order, going down into sub-menus before going on: Status 1, the
    // separator 2, Plain 3, Sub 4, Inner 5, Slot 6, and the item of the second menu 7. The checks
    // below read the map by these ids.
    language.documents[3166] =
        "<?xml version=\"1.0\"?><root><MainMenu>"
        "<Menu caption=\"Sys(&amp;F)\"><Item caption=\"Status\" action=\"ZelTools.ClearHisData\"/>"
        "<Item caption=\"separator\"/><Item caption=\"Plain\" action=\"NoDot\" enable=\"false\"/>"
        "<Item caption=\"Sub\"><Item caption=\"Inner\" action=\"A.B.C\" check=\"true\"/>"
        "<Item caption=\"Slot\"/></Item></Menu>"
        "<Menu caption=\"Quote\"><Item caption=\"One\"/></Menu></MainMenu>"
        "<MenuButtons><Item id=\"7\" visible=\"FALSE\" caption=\"x\"/><Item id=\"8\"/></MenuButtons>"
        "<HorizontalToolBar><ToolBarBegin size=\"0.62\"><Item id=\"A\"/><Item id=\"B\"/>"
        "<Item><Item id=\"C\"/><Item id=\"D\"/></Item><Item id=\"E\" style=\"dropdown\" "
        "params=\"a,,b\"/></ToolBarBegin><ToolBarEnd size=\"\"><Item id=\"F\" style=\"separator\"/>"
        "</ToolBarEnd></HorizontalToolBar><Logo><Item id=\"3\" img=\"l.png\"/></Logo></root>";
    setLanguageLibrary(&language);
    CConfigBase storage;
    storage.Init(3166, "", (folder / "MenuBarUser.xml").string(), 0);
    auto section = std::make_unique<CMxMenuBarCfg>(&storage);

    std::vector<CMenuPopupInfo*> menus;
    ASSERT_EQ(section->GetMainMenus(&menus), 2);
    CMenuPopupInfo* sys = menus[0];
    // The access key is the letter after the ampersand in "Sys(&F)". A caption without an
    // ampersand gives its first letter, Q for "Quote".
    EXPECT_EQ(sys->accelerator, "F");
    EXPECT_EQ(menus[1]->accelerator, "Q");
    ASSERT_EQ(sys->items.size(), 6u);
    // An action is split at its first dot into module and command. "A.B.C" gives A and "B.C", so a
    // command may contain dots; "NoDot" has no module and is all command.
    EXPECT_EQ(sys->items[1]->module, "ZelTools");
    EXPECT_EQ(sys->items[1]->command, "ClearHisData");
    EXPECT_EQ(sys->items[2]->caption, "separator"); // a separator takes an id
    EXPECT_EQ(sys->items[3]->module, "");
    EXPECT_EQ(sys->items[3]->command, "NoDot");
    EXPECT_EQ(sys->items[3]->enabled, 0);
    EXPECT_EQ(sys->items[5]->command, "B.C");
    EXPECT_EQ(sys->items[5]->checked, 1);
    EXPECT_EQ(menus[1]->items.begin()->first, 7); // ids run on across menus
    // The window menu has four entries while the map has six: Inner and Slot belong to the pop-up
    // of the fourth.
    EXPECT_EQ(GetMenuItemCount(sys->menu), 4);
    EXPECT_EQ(GetMenuState(sys->menu, 3, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    EXPECT_EQ(section->GetMainMenus(&menus), 4); // loaded once, appended again

    // A dynamic sub-menu of 30 entries: columns start at entries 1 and 26.
    std::vector<CMenuItem> records(30);
    std::vector<CMenuItem*> given;
    for (size_t i = 0; i < records.size(); ++i) {
        records[i].caption = "entry" + std::to_string(i);
        given.push_back(&records[i]);
    }
    // Position 0 is the plain entry Status, which becomes the opener of a pop-up. It keeps its own
    // place in the map, so the count is 6 + 30 = 36. Setting the same position again must give 36
    // and not 66.
    EXPECT_EQ(section->SetMenuItems(&sys, 0, &given), 1);
    HMENU popup = GetSubMenu(sys->menu, 0);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(GetMenuItemCount(popup), 30);
    EXPECT_EQ(sys->items.size(), 36u);
    EXPECT_EQ(records[0].id, 0u); // the caller's records are copied, not changed
    // The column break is set on every index divisible by 25, so on 0, 25 and 50, and not on their
    // neighbours 1, 24 and 26.
    for (size_t i : {0u, 1u, 24u, 25u, 26u, 50u})
        EXPECT_EQ((CMxMenuBarCfg::DynamicEntryFlags(i, true) & CMxMenuBarCfg::kMenuBreak) != 0,
                  i % 25 == 0)
            << i;
    // Set again, the sub-menu's old entries leave the item map.
    EXPECT_EQ(section->SetMenuItems(&sys, 0, &given), 1);
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(sys->menu, 0)), 30);
    EXPECT_EQ(sys->items.size(), 36u);
    // Addresses an entry one level deeper: position 3 of the menu is Sub and entry 1 in it is
    // Slot. The map grows to 36 + 30 = 66 and stays there when the call is repeated.
    EXPECT_EQ(section->SetSubMenuItems(&sys, 3, &given, 1), 1);
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(GetSubMenu(sys->menu, 3), 1)), 30);
    EXPECT_EQ(section->SetSubMenuItems(&sys, 3, &given, 1), 1);
    EXPECT_EQ(sys->items.size(), 66u);
    // A position past the end and a null menu are refused with 0 and change nothing that the
    // following count of ids could show.
    EXPECT_EQ(section->SetMenuItems(&sys, 9, &given), 0);
    CMenuPopupInfo* none = nullptr;
    EXPECT_EQ(section->SetMenuItems(&none, 0, &given), 0);
    // Ids stay unique.
    std::set<uint32_t> ids;
    for (const auto& entry : sys->items)
        ids.insert(entry.second->id);
    EXPECT_EQ(ids.size(), sys->items.size());

    // Taking every entry out removes the menu and nulls the caller's pointer.
    CMenuPopupInfo* quote = menus[1];
    // The call gets the address of the local pointer and nulls that one alone. The list menus
    // still holds its own copy of the old pointer, which is why it is cleared before it is filled
    // again.
    EXPECT_EQ(section->RemoveMenuItems(&quote, {7}), 1);
    EXPECT_EQ(quote, nullptr);
    menus.clear();
    EXPECT_EQ(section->GetMainMenus(&menus), 1);

    std::vector<CMenuTopButton*> buttons;
    EXPECT_EQ(section->GetMenuButtons(&buttons), 2);
    // "FALSE" in capitals counts as false, and a button without the attribute is visible.
    EXPECT_EQ(buttons[0]->visible, 0);
    EXPECT_EQ(buttons[1]->visible, 1);
    CMenuTopButton* first = buttons[0];
    EXPECT_EQ(section->RemoveMenuButton(&first), 1);
    EXPECT_EQ(first, nullptr);
    // The document has no close, restore or hide button, so these names and ids are the section's
    // own defaults.
    EXPECT_EQ(section->GetCloseButton()->img, "top_btn_close_normal.png");
    EXPECT_EQ(section->GetRestoreButton()->id, 2);
    EXPECT_EQ(section->GetHideButton()->imgDown, "top_btn_hide_down.png");

    ToolBarLayout layout;
    // Six buttons: five at the beginning and one at the end. The item without an id around C and D
    // is a bracket and not a button; it puts both into one group, while A, B and E get one each.
    // That makes four groups for five buttons. An empty size reads as 0.
    EXPECT_EQ(section->GetToolBar("HorizontalToolBar", &layout), 6);
    ASSERT_EQ(layout.begin.size(), 5u);
    EXPECT_DOUBLE_EQ(layout.beginSize, 0.62);
    EXPECT_DOUBLE_EQ(layout.endSize, 0.0);
    const int a = layout.begin[0]->group, b = layout.begin[1]->group, c = layout.begin[2]->group,
              d = layout.begin[3]->group, e = layout.begin[4]->group;
    EXPECT_NE(a, b);
    EXPECT_EQ(c, d);
    EXPECT_EQ(std::set<int>({a, b, c, e}).size(), 4u);
    EXPECT_EQ(layout.begin[4]->style, CToolBarButton::DropDown);
    // Empty parts between commas are dropped, so "a,,b" gives two parameters and not three.
    EXPECT_EQ(layout.begin[4]->params, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(layout.end[0]->style, CToolBarButton::Separator);
    ToolBarLayout again;
    section->GetToolBar("HorizontalToolBar", &again);
    // Group numbers are not started afresh for a second layout, so buttons of two layouts alive at
    // the same time cannot fall into one group by accident.
    EXPECT_GT(again.begin[0]->group, e); // the counter only grows
    // The buttons of a layout are given back through the section that made them, which must
    // therefore still exist. The list is empty afterwards.
    section->ClearToolBar(&layout);
    section->ClearToolBar(&again);
    EXPECT_TRUE(layout.begin.empty());
    std::vector<CToolBarLogo*> logos;
    EXPECT_EQ(section->GetLogos(&logos), 1);
    EXPECT_EQ(logos[0]->id, 3);
    // The handle is copied first, because sys leads into the section and may not be read once the
    // section is gone. The section is ended before its storage is closed.
    HMENU kept = sys->menu;
    section.reset();
    EXPECT_FALSE(IsMenu(kept)); // handles destroyed with the section
    storage.Close(0);
    setLanguageLibrary(nullptr);
}

// The menu band's web entries name their pages on the install folder's web server ("{Base}" of
// the URL section's web entries), so a server moved in the install folder moves them too; an
// address written out, or a text without a placeholder, stays as it is.
TEST_F(MenuBar, WebEntriesTakeTheirServerFromTheUrlSection)
{
    class WebUrls : public IUrlMng {
    public:
        std::string ExpandApiUrl(const std::string& text) override { return text; }
        const char* GetApiUrl(const std::string&) override { return ""; }
        std::string ExpandWebUrl(const std::string& text) override
        {
            std::string out = text;
            for (size_t at = out.find("{Base}"); at != std::string::npos; at = out.find("{Base}"))
                out.replace(at, 6, "http://127.0.0.1:23456/web");
            return out;
        }
        const char* GetWebUrl(const std::string&) override { return ""; }
        void UseBackupBase() override {}
        std::vector<std::string> GetAllUrls() override { return {}; }
    } urls;
    FixtureLanguage language;
    language.documents[3166] =
        "<?xml version=\"1.0\"?><root><MainMenu><Menu caption=\"Info\">"
        "<Item caption=\"sse\" action=\"Infopop.Web\" extra=\"{Base}/sse.html\"/>"
        "<Item caption=\"help\" action=\"openQuoteBrowser.{Base}/help.html\"/>"
        "<Item caption=\"out\" action=\"Infopop.Web\" extra=\"http://example.test/a.html\"/>"
        "<Item caption=\"plain\" action=\"Tools.Calc\" extra=\"x\"/></Menu></MainMenu>"
        "<MenuButtons><Item id=\"89\" caption=\"p\" param=\"{Base}/f.html\"/></MenuButtons></root>";
    setLanguageLibrary(&language);
    CConfigBase storage;
    storage.Init(3166, "", (folder / "MenuBarUser.xml").string(), 0);
    {
        // The section gets plain pointers to the storage and the URL object, and the block ends it
        // before either of them goes.
        CMxMenuBarCfg section(&storage, &urls);
        std::vector<CMenuPopupInfo*> menus;
        ASSERT_EQ(section.GetMainMenus(&menus), 1);
        auto& items = menus[0]->items;
        // The placeholder is replaced in three different places: the extra text of an entry, the
        // command part of an action, and the parameter of a top button. Entries 3 and 4 show that
        // a full address and a plain word come through unchanged.
        EXPECT_EQ(items[1]->extra, "http://127.0.0.1:23456/web/sse.html");
        EXPECT_EQ(items[2]->module, "openQuoteBrowser");
        EXPECT_EQ(items[2]->command, "http://127.0.0.1:23456/web/help.html");
        EXPECT_EQ(items[3]->extra, "http://example.test/a.html");
        EXPECT_EQ(items[4]->command, "Calc");
        EXPECT_EQ(items[4]->extra, "x");
        std::vector<CMenuTopButton*> buttons;
        ASSERT_EQ(section.GetMenuButtons(&buttons), 1);
        EXPECT_EQ(buttons[0]->param, "http://127.0.0.1:23456/web/f.html");
    }
    setLanguageLibrary(nullptr);
    // The shipped menu bands name no server of their own.
    for (const char* band : {"3166", "3169", "3172", "3173", "3174", "3175", "3176", "3179", "3181", "3183"}) {
        // The ids are searched from the start of the button part on, so an equal id further up
        // among the menus does not count. If that part is missing, the search starts past the end
        // and finds nothing, and the check fails as it should.
        const std::string text = builtIn((std::string(band) + "-menubar.xml").c_str());
        EXPECT_EQ(text.find("127.0.0.1:"), std::string::npos) << band;
        // and carry the top buttons of the embedded browser and the quote browser pages
        for (const char* id : {"id=\"89\"", "id=\"90\"", "id=\"91\"", "id=\"92\""})
            EXPECT_NE(text.find(id, text.find("<MenuButtons>")), std::string::npos) << band << " " << id;
    }
}

// Three account sources are tried on the same document: two functions given by the test, none at
// all, and the account library. The source is static to the class, so a new section is made after
// each change to load the menus under it.
TEST_F(MenuBar, TheContestEntryAndSeparatorCaptionsComeFromTheAccount)
{
    FixtureLanguage language;
    language.documents[3166] =
        "<?xml version=\"1.0\"?><root><MainMenu><Menu caption=\"Sys\">"
        "<Item caption=\"\xB3\xB4\xB9\xC9\xB4\xF3\xC8\xFC\" action=\"Old.Page\"/>" // 炒股大赛
        "<Item caption=\"Other\" action=\"Old.Page\"/></Menu></MainMenu>"
        "<HorizontalToolBar><ToolBarBegin><Item id=\"S\" style=\"separator\" name=\"vip\" "
        "caption=\"doc\"/><Item id=\"T\" style=\"separator\" name=\"none\" caption=\"doc\"/>"
        "<Item id=\"B\" name=\"vip\" caption=\"button\"/></ToolBarBegin></HorizontalToolBar></root>";
    setLanguageLibrary(&language);
    std::vector<std::string> asked;
    // The first function gives the page of the contest entry, the second a caption for a name. The
    // second holds a reference to the local list asked, so it must be replaced before this test
    // ends; the call with empty braces further down does that.
    CMxMenuBarCfg::SetAccountTexts({[] { return std::string("http://127.0.0.1:28180/contest"); },
                                    [&](const std::string& name) {
                                        asked.push_back(name);
                                        return name == "vip" ? std::string("VIP") : std::string();
                                    }});
    CConfigBase storage;
    storage.Init(3166, "", (folder / "MenuBarUser.xml").string(), 0);
    {
        CMxMenuBarCfg section(&storage);
        std::vector<CMenuPopupInfo*> menus;
        ASSERT_EQ(section.GetMainMenus(&menus), 1);
        const CMenuItem* contest = menus[0]->items[1];
        EXPECT_EQ(contest->module, "openQuoteBrowser");
        EXPECT_EQ(contest->command, "http://127.0.0.1:28180/contest");
        EXPECT_EQ(menus[0]->items[2]->module, "Old") << "only the contest entry is redirected";
        ToolBarLayout layout;
        // The list asked shows who is asked and in what order: the two separators, in document
        // order. The button that is also named "vip" keeps its caption and adds no third question.
        ASSERT_EQ(section.GetToolBar("HorizontalToolBar", &layout), 3);
        EXPECT_EQ(layout.begin[0]->caption, "VIP");
        EXPECT_EQ(layout.begin[1]->caption, "doc") << "an empty answer keeps the document's caption";
        EXPECT_EQ(layout.begin[2]->caption, "button") << "only separators ask";
        EXPECT_EQ(asked, (std::vector<std::string>{"vip", "none"}));
        section.ClearToolBar(&layout);
    }
    // Without an account source the entry is still redirected, to no page.
    CMxMenuBarCfg::SetAccountTexts({});
    {
        CMxMenuBarCfg section(&storage);
        std::vector<CMenuPopupInfo*> menus;
        ASSERT_EQ(section.GetMainMenus(&menus), 1);
        EXPECT_EQ(menus[0]->items[1]->module, "openQuoteBrowser");
        EXPECT_EQ(menus[0]->items[1]->command, "");
    }
    // The account library's answers: the logged-in account's texts name the separators; its
    // activity manager has no contest page while the contest is not open for the user.
    CMxMenuBarCfg::UseAccountLibraryTexts();
    // The answers now come from the logged-in account, so a user is built whose texts name "vip"
    // and not "none". The second separator therefore keeps the caption of the document.
    LoginUserInfo user;
    user.token = "st-menu";
    user.statusCode = 700; // held without a quote token
    user.accountTexts["vip"] = "VIP2";
    ASSERT_TRUE(ILoginAccount::instance()->Login("", "", 3, user).success);
    {
        CMxMenuBarCfg section(&storage);
        std::vector<CMenuPopupInfo*> menus;
        ASSERT_EQ(section.GetMainMenus(&menus), 1);
        EXPECT_EQ(menus[0]->items[1]->command, "");
        ToolBarLayout layout;
        ASSERT_EQ(section.GetToolBar("HorizontalToolBar", &layout), 3);
        EXPECT_EQ(layout.begin[0]->caption, "VIP2");
        EXPECT_EQ(layout.begin[1]->caption, "doc");
        section.ClearToolBar(&layout);
    }
    // The account object is shared by the whole process. Without the logout, later tests would run
    // with this user logged in.
    ILoginAccount::instance()->Logout();
    storage.Close(0);
    setLanguageLibrary(nullptr);
}

namespace {
// The owner of a drawn pop-up menu: at the loop's first idle moment it looks at the menu
// window, then closes the menu with Esc.
struct MenuLook {
    HMENU popup = nullptr;
    HWND owner = nullptr;
    RECT first{}, second{}, twentySixth{}, window{};
    bool seen = false;
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // The pointer is stored in the window after it was created, so messages sent during
        // creation find none here and go to the default handling.
        auto* self = reinterpret_cast<MenuLook*>(GetWindowLongPtr(window, GWLP_USERDATA));
        if (self && message == WM_ENTERIDLE && wParam == MSGF_MENU && !self->seen) {
            // Set before anything else, as idle messages keep coming while the menu is open. The
            // menu is thus looked at once and Esc is sent once.
            self->seen = true;
            GetMenuItemRect(window, self->popup, 0, &self->first);
            GetMenuItemRect(window, self->popup, 1, &self->second);
            // Positions count from 0, so 25 is the twenty-sixth entry, the first of the second
            // column.
            GetMenuItemRect(window, self->popup, 25, &self->twentySixth);
            HWND menuWindow = platform::findMenuWindow(self->popup);
            GetWindowRect(menuWindow, &self->window);
            // The drawn menu, for a look.
            platform::saveWindowPng(menuWindow,
                (std::filesystem::temp_directory_path() / "config_menu_columns.png").string());
            // The test is inside TrackPopupMenu at this moment, and nobody is there to click. This
            // key is what makes the call return.
            platform::injectKeyPress(VK_ESCAPE);
        }
        return DefWindowProc(window, message, wParam, lParam);
    }
};
} // namespace

// The flags were checked above as numbers; here the menu is really opened and the places of its
// entries are measured.
TEST_F(MenuBar, ADynamicSubMenuIsDrawnInColumnsOfTwentyFive)
{
    FixtureLanguage language;
    language.documents[3166] = "<?xml version=\"1.0\"?><root><MainMenu><Menu caption=\"Blocks\">"
                               "<Item caption=\"Groups\"/></Menu></MainMenu></root>";
    setLanguageLibrary(&language);
    CConfigBase storage;
    storage.Init(3166, "", (folder / "MenuBarUser.xml").string(), 0);
    CMxMenuBarCfg section(&storage);
    std::vector<CMenuPopupInfo*> menus;
    ASSERT_EQ(section.GetMainMenus(&menus), 1);
    std::vector<CMenuItem> records(30);
    std::vector<CMenuItem*> given;
    for (size_t i = 0; i < records.size(); ++i) {
        records[i].caption = "G" + std::to_string(i + 1);
        given.push_back(&records[i]);
    }
    CMenuPopupInfo* blocks = menus[0];
    // The entry has no pop-up in the document. It is created by this call, so the handle can be
    // fetched only afterwards.
    ASSERT_EQ(section.SetMenuItems(&blocks, 0, &given), 1);
    MenuLook look;
    look.popup = GetSubMenu(blocks->menu, 0);
    ASSERT_NE(look.popup, nullptr);
    WNDCLASS windowClass;
    windowClass.lpfnWndProc = &MenuLook::Procedure;
    windowClass.lpszClassName = "MenuLookOwner";
    RegisterClass(&windowClass);
    look.owner = CreateWindowEx(0, "MenuLookOwner", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100,
                                nullptr, nullptr, nullptr, nullptr);
    // Has to come before the menu is tracked, since the window procedure reaches the look object
    // through this value.
    SetWindowLongPtr(look.owner, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&look));
    // Exchanges the function that runs pop-up menus for the one that draws them, and keeps the old
    // one. It is put back directly after the call, before any check that could leave the test
    // early.
    auto previous = platform::setPopupMenuTracker(platform::runDrawnPopupMenu);
    const UINT chosen = TrackPopupMenu(look.popup, TPM_RETURNCMD, 10, 10, 0, look.owner, nullptr);
    platform::setPopupMenuTracker(previous);
    // With TPM_RETURNCMD the call answers the id of the chosen entry, and 0 when the menu is
    // closed without a choice, as Esc does.
    EXPECT_EQ(chosen, 0u);
    ASSERT_TRUE(look.seen) << "the drawn menu ran its loop";
    // Entry 2 is below entry 1; entry 26 opens a second column at the top, right of the first.
    EXPECT_EQ(look.second.left, look.first.left);
    EXPECT_GT(look.second.top, look.first.top);
    EXPECT_EQ(look.twentySixth.top, look.first.top);
    EXPECT_GE(look.twentySixth.left, look.first.right);
    EXPECT_GE(look.window.right, look.twentySixth.right);
    // The distance between the first two entries is the height of one row. 25 rows plus the frame
    // must stay below 26 rows; thirty entries in a single column would be taller.
    EXPECT_LT(look.window.bottom - look.window.top, 26 * (look.second.top - look.first.top))
        << "the window is as tall as one column of 25";
    // The window still holds the address of the local look object, so it is destroyed while that
    // object exists.
    DestroyWindow(look.owner);
    storage.Close(0);
    setLanguageLibrary(nullptr);
}

// Runs the ten shipped menu documents through the same checks. The resource numbers do not follow
// from the edition numbers, so the table is written out; an edition past the last one gives 0.
TEST(MenuDocuments, EveryEditionHasItsMenusButtonsAndToolBars)
{
    const struct {
        int edition, resource;
    } editions[] = {{0, 3166}, {1, 3169}, {2, 3172}, {3, 3173}, {4, 3174},
                    {5, 3175}, {6, 3176}, {7, 3179}, {8, 3181}, {9, 3183}};
    EXPECT_EQ(menuBarResourceForEdition(10), 0);
    for (const auto& e : editions) {
        EXPECT_EQ(menuBarResourceForEdition(e.edition), e.resource);
        FixtureLanguage language;
        language.documents[e.resource] = builtIn((std::to_string(e.resource) + "-menubar.xml").c_str());
        setLanguageLibrary(&language);
        CConfigBase storage;
        // No file paths, so what is counted here comes from the built-in document alone.
        storage.Init(e.resource, "", "", 0);
        {
            CMxMenuBarCfg section(&storage);
            std::vector<CMenuPopupInfo*> menus;
            EXPECT_GE(section.GetMainMenus(&menus), 5) << e.resource;
            size_t entries = 0;
            for (CMenuPopupInfo* menu : menus) {
                entries += menu->items.size();
                EXPECT_FALSE(menu->accelerator.empty()) << e.resource << " " << menu->caption;
            }
            EXPECT_GT(entries, 30u) << e.resource;
            ToolBarLayout horizontal;
            EXPECT_GT(section.GetToolBar("HorizontalToolBar", &horizontal), 5) << e.resource;
            // The assistant's button ends the left-hand group (the right-hand one is full at 1600
            // pixels), and its pictures are shipped.
            const CToolBarButton* assistant = nullptr;
            for (const CToolBarButton* button : horizontal.begin)
                if (button->id == "quorvinAssistant")
                    assistant = button;
            ASSERT_NE(assistant, nullptr) << e.resource;
            // A button names five pictures, one for each state. A missing one would show only when
            // the button enters that state, so each file is looked for here.
            for (const std::string* picture : {&assistant->img, &assistant->imgOver, &assistant->imgDown,
                                               &assistant->imgDisable, &assistant->imgActive})
                EXPECT_TRUE(std::filesystem::exists(testpaths::sourceFolder("/topstrip/ship/ToolBar/" + *picture)))
                    << e.resource << " " << *picture;
            // The assistant pointer leads into this layout and must not be used after the buttons
            // are given back.
            section.ClearToolBar(&horizontal);
            ToolBarLayout vertical;
            EXPECT_GT(section.GetToolBar("VerticalToolBar", &vertical), 0) << e.resource;
            section.ClearToolBar(&vertical);
        }
        storage.Close(0);
        setLanguageLibrary(nullptr);
    }
}

using DataCache = Folder;

// Download sizes, cell widths and column rates are three parts of the same document. The default
// file written here holds rates only, so the other answers come from the built-in document.
TEST_F(DataCache, DownloadFiguresCellWidthsAndTickRatesOf3023)
{
    FixtureLanguage language;
    language.documents[3023] = builtIn("3023-system.xml");
    setLanguageLibrary(&language);
    write("Default.xml", "<?xml version=\"1.0\"?><root><ConfigTickColRate><Futures><Item colRate=\"50\"/>"
                         "<Item colRate=\"50\"/></Futures><Stock><Item colRate=\"40\"/><Item colRate=\"60\"/>"
                         "</Stock></ConfigTickColRate></root>");
    CConfigBase storage;
    storage.Init(3023, (folder / "Default.xml").string(), (folder / "User.xml").string(), 0);
    CMxStashboxCfg section(&storage);
    EXPECT_EQ(section.GetKLineIndexCount(48), 3000);
    EXPECT_EQ(section.GetKLineIndexCapability(48), 10);
    EXPECT_EQ(section.GetKLinePageCapability(16), 500);
    EXPECT_EQ(section.GetKLinePageCapability(192), 1000);
    EXPECT_EQ(section.GetKLineIndexCapability(80), 20); // an unknown period reads "day"
    const struct {
        const char* type;
        int expected;
    } widths[] = {{"hk", 150}, {"sz", 210}, {"sh", 180}, {"index", 230}, {"futures", 260}, {"SZ", 150}};
    for (const auto& w : widths)
        EXPECT_EQ(section.GetCellWidth(w.type, 150), w.expected) << w.type;

    std::vector<double> rates;
    // The default file's two-column list is not five columns: the built-in one answers.
    EXPECT_TRUE(section.GetTickColRates(&rates, "Futures", 5));
    ASSERT_EQ(rates.size(), 5u);
    EXPECT_DOUBLE_EQ(rates[0], 0.18);
    EXPECT_DOUBLE_EQ(rates[4], 0.12);
    // No layer has a list of four columns, so the answer is false. The vector still has four
    // entries afterwards, so a caller can index it by column without looking at the result.
    EXPECT_FALSE(section.GetTickColRates(&rates, "Futures", 4));
    EXPECT_EQ(rates.size(), 4u);
    EXPECT_TRUE(section.GetTickColRates(&rates, "Stock", 2));
    EXPECT_TRUE(section.GetTickColRates(&rates, "Futures", 2));
    EXPECT_DOUBLE_EQ(rates[1], 0.5);
    storage.Close(0);

    // Once found, a page capability is kept; a missing one is asked again.
    write("User.xml", "<?xml version=\"1.0\"?><root><Download><KLine><period type=\"min1\" "
                      "PageCapability=\"7\"/></KLine></Download></root>");
    CConfigBase overlay;
    overlay.Init(3023, "", (folder / "User.xml").string(), 0);
    CMxStashboxCfg user(&overlay);
    EXPECT_EQ(user.GetKLinePageCapability(192), 7);
    EXPECT_EQ(user.GetKLinePageCapability(16), -1); // the overlay's list answers alone
    EXPECT_EQ(user.GetKLineIndexCount(16), 0);
    // Changed through the storage, behind the section's back. The section has found 7 before and
    // goes on answering it, so a new value is seen only by a section made later.
    overlay.SetInt("//Download/KLine/period", "PageCapability", 9, "type", "min1");
    EXPECT_EQ(user.GetKLinePageCapability(192), 7);
    overlay.Close(0);
    setLanguageLibrary(nullptr);
}

// AddItemTextSelect reads ids and ranges from a text and answers how many ids it refused. A range
// leaves out its end: "10101-10110" gives the nine ids 10101 to 10109.
TEST(RightForm, TextChoiceListRanges)
{
    const struct {
        const char* text;
        size_t count;
        int refused;
    } cases[] = {
        {"10101-10110", 9, 0},    {"0,10001,10001", 1, 2}, {"5-5", 0, 0},  {"9-3", 0, 0},
        {"1 0, a2;3", 2, 0},      {"1-4,2", 3, 1},          {",,", 0, 0},   {"7-", 0, 0},
        {"1-999999999", 0, 0},    {"-5", 0, 0},
    };
    for (const auto& c : cases) {
        CMxQuoteRightFormConfig section("", "");
        EXPECT_EQ(section.AddItemTextSelect(c.text, false), c.refused) << c.text;
        EXPECT_EQ(section.TextSelectIds().size(), c.count) << c.text;
    }
    CMxQuoteRightFormConfig section("", "");
    section.AddItemTextSelect("10101-10110", false);
    EXPECT_TRUE(section.IsItemTextSelect(10109));
    EXPECT_FALSE(section.IsItemTextSelect(10110));
    // The flag marks the text as coming from the second source. Because ids are there already, it
    // is passed over as a whole; the two sources are alternatives and are not merged.
    section.AddItemTextSelect("20000", true); // a second source adds nothing once ids exist
    EXPECT_FALSE(section.IsItemTextSelect(20000));
    // A list longer than 511 characters is read whole.
    std::string longList;
    // 200 ids of six digits, each with a comma, make 1400 characters, so a reader that stops at
    // 511 would lose more than half of them.
    for (int id = 1; id <= 200; ++id)
        longList += std::to_string(100000 + id) + ",";
    CMxQuoteRightFormConfig longer("", "");
    longer.AddItemTextSelect(longList, false);
    EXPECT_GT(longList.size(), 511u);
    EXPECT_EQ(longer.TextSelectIds().size(), 200u);
}

// The first text is the user's file, the second the built-in document. A form in the file takes
// the place of the built-in form with the same name, and forms that the file does not have are
// still found in the built-in one. The id list is taken from the file alone if it has one.
TEST(RightForm, FormsFromTheFileFirstRowsIntoColumnsAndCellDefaults)
{
    // The rows of "grid" have 2, 4 and 3 cells. The section turns rows into columns, and the
    // widest row sets the number of columns.
    const std::string file =
        "<root><global_config><item_text_select>10001</item_text_select></global_config>"
        "<form name=\"stock_dynamic\" row_min_height=\"22\"/>"
        "<form name=\"grid\"><row><cell caption=\"a\"/><cell caption=\"b\"/></row>"
        "<row><cell/><cell/><cell/><cell caption=\"last\" text_color_mask=\"0x0004\" "
        "update_text_color_mask=\"0x000E\" format_text_mask=\"4096\" width_ratio=\"0.5x\"/></row>"
        "<row><cell update_text_color_mask=\"0x000E\" format_text_mask=\"0x1000\" field_id=\"12abc\"/>"
        "<cell/><cell/></row></form></root>";
    CMxQuoteRightFormConfig section(file, builtIn("3163-stockform.xml"));
    EXPECT_TRUE(section.IsItemTextSelect(10001));
    EXPECT_FALSE(section.IsItemTextSelect(10101)); // the built-in list is not read
    IMxQuoteRightForm* dynamic = section.GetForm("stock_dynamic");
    ASSERT_NE(dynamic, nullptr);
    EXPECT_EQ(dynamic->GetRowMinHeight(), 22); // the file's form wins
    EXPECT_EQ(dynamic->GetColumnCount(), 0);
    ASSERT_NE(section.GetForm("stock_level1_Ex"), nullptr);
    EXPECT_EQ(section.GetForm("Stock_level1_Ex"), nullptr);

    IMxQuoteRightForm* grid = section.GetForm("grid");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetColumnCount(), 4);
    EXPECT_EQ(grid->GetRowCount(), 3);
    IMxQuoteRightFormColumn* fourth = grid->GetColumn(3);
    ASSERT_NE(fourth, nullptr);
    // Just the second row reaches the fourth column, yet the column counts 3 cells: the missing
    // ones are null pointers, so that a cell's index stays equal to its row. A caller has to check
    // each cell before using it.
    EXPECT_EQ(fourth->GetCellCount(), 3);
    EXPECT_EQ(fourth->GetCell(0), nullptr);
    EXPECT_EQ(fourth->GetCell(2), nullptr);
    IMxQuoteRightFormCell* last = fourth->GetCell(1);
    ASSERT_NE(last, nullptr);
    EXPECT_STREQ(last->GetCaption(), "last");
    // Both masks are given in this cell and the answer is 0x0E, that is 14. In the cell checked
    // below the update mask stands alone and is ignored, leaving the default 2.
    EXPECT_EQ(last->GetTextColorMask(), 14);
    // "4096" here and "0x1000" in the other cell are the same number, so masks are read in decimal
    // as well as in hexadecimal. Numbers with a tail are read up to it: "0.5x" gives 0.5 and
    // "12abc" gives 12.
    EXPECT_EQ(last->GetFormatTextMask(), 0x1000);
    EXPECT_DOUBLE_EQ(last->GetWidthRatio(), 0.5);
    EXPECT_EQ(last->GetColorWith(), nullptr);
    EXPECT_EQ(grid->GetColumn(2)->GetCell(0), nullptr);
    IMxQuoteRightFormCell* first = grid->GetColumn(0)->GetCell(2);
    EXPECT_EQ(first->GetTextColorMask(), 2); // the update mask alone leaves the default
    EXPECT_EQ(first->GetFormatTextMask(), 0x1000);
    EXPECT_EQ(first->GetFieldId(), 12);
    EXPECT_EQ(first->GetFormatUnit(), 1);
    EXPECT_EQ(first->GetItemMask(), 1);
    EXPECT_EQ(grid->GetColumn(4), nullptr);
}

// Checks the built-in form document as data. The expected rows are written out by hand, so a
// change in the document that moves, drops or renames a field fails here with the name of the form
// and the row.
TEST(RightForm, Document3163HasItsTwentySixForms)
{
    CMxQuoteRightFormConfig section("", builtIn("3163-stockform.xml"));
    const struct {
        const char* name;
        int rows;
    } forms[] = {
        {"stock_level1_Ex", 19}, {"stock_level1", 22}, {"stock_level2", 11}, {"fund_level2", 10},
        {"etf_stock_level2", 10}, {"bond_level2", 10}, {"stock_level1_index", 11}, {"qszz_hq", 10},
        {"etf_stock_level1", 19}, {"hk_stock_level1", 18}, {"fund_level1", 19}, {"bond_level1", 19},
        {"future_level1", 10}, {"default_cae", 20}, {"default_cae_index", 5},
        {"cae_wuhanguanggu", 19}, {"cae_hunanwenhuayishupinchanquan", 19},
        {"cae_index_with_updown", 11}, {"cae_nmg", 20}, {"cae_aggregate", 18},
        {"cae_xhcommodity", 19}, {"stock_options", 19}, {"stock_Commodities", 11},
        {"stock_dynamic", 2}, {"stock_level1_httpindex", 6}, {"stock_depth_data", 1},
    };
    EXPECT_EQ(section.FormCount(), 26u);
    for (const auto& f : forms) {
        IMxQuoteRightForm* form = section.GetForm(f.name);
        ASSERT_NE(form, nullptr) << f.name;
        EXPECT_EQ(form->GetRowCount(), f.rows) << f.name;
        EXPECT_EQ(form->GetRowMinHeight(), 19) << f.name;
    }
    IMxQuoteRightForm* dynamic = section.GetForm("stock_dynamic");
    EXPECT_EQ(dynamic->GetColumnCount(), 8);
    EXPECT_EQ(dynamic->GetAlgorithmType(), 1);
    EXPECT_EQ(dynamic->GetInitColumnCount(), 1);
    EXPECT_EQ(dynamic->GetColumn(5)->GetCell(1)->GetNeedRedraw(), 1);
    EXPECT_DOUBLE_EQ(dynamic->GetColumn(0)->GetCell(0)->GetWidthRatio(), 0.7);
    EXPECT_EQ(dynamic->GetColumn(4)->GetCell(1)->GetTextOutputFormat(), "%d-%d-%d %02d:%02d:%02d");

    // stock_level1_Ex row by row: five asks, five bids, nine label pairs.
    IMxQuoteRightForm* ex = section.GetForm("stock_level1_Ex");
    ASSERT_EQ(ex->GetColumnCount(), 4);
    // Gives -1 where there is no cell, so that a label, which is a cell with field id 0, can be
    // told from a gap.
    const auto field = [&](int column, int row) {
        IMxQuoteRightFormCell* cell = ex->GetColumn(column)->GetCell(row);
        return cell ? cell->GetFieldId() : -1;
    };
    // The sell side runs downwards and the buy side upwards, so that the best prices meet in the
    // middle. Row 0 has 10405 and row 4 has 10401; row 5 has 10101 and row 9 has 10105. The
    // volumes and the last column follow the same way, each 100 higher.
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(field(1, row), 10405 - row);
        EXPECT_EQ(field(2, row), 10505 - row);
        EXPECT_EQ(field(3, row), 10605 - row);
        EXPECT_STREQ(ex->GetColumn(1)->GetCell(row)->GetColorWith(), "close");
        EXPECT_EQ(ex->GetColumn(2)->GetCell(row)->GetFormatUnit(), -2);
        EXPECT_EQ(ex->GetColumn(3)->GetCell(row)->GetFormatTextMask(), 0x1010);
        EXPECT_EQ(field(1, row + 5), 10101 + row);
        EXPECT_EQ(field(2, row + 5), 10201 + row);
        EXPECT_EQ(field(3, row + 5), 10301 + row);
    }
    // The border belongs to the last row of the sell side and not to the first of the buy side, so
    // the line between the two is drawn once.
    EXPECT_EQ(ex->GetColumn(0)->GetCell(4)->GetCellBorderMask(), 8);
    EXPECT_EQ(ex->GetColumn(0)->GetCell(5)->GetCellBorderMask(), 0);
    const int pairs[][2] = {{10002, 10003}, {20087, 20084}, {10001, 20079}, {20080, 20081},
                            {20089, 20077}, {20085, 20082}, {20086, 20083}, {20094, 20093},
                            {20130, 20131}};
    // Columns 0 and 2 hold the labels and columns 1 and 3 the values. With the ten rows of the
    // order book before them, these nine rows make up the 19 of the form.
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(field(1, 10 + i), pairs[i][0]) << i;
        EXPECT_EQ(field(3, 10 + i), pairs[i][1]) << i;
        EXPECT_EQ(field(0, 10 + i), 0) << i; // label cells
    }
    // The forms whose texts the detail panels give, row by row: captions and field ids from
    // left to right (the five order-book rows of each level-1 form as in stock_level1_Ex).
    const auto rowText = [&](IMxQuoteRightForm* form, int row) {
        std::string text;
        for (int column = 0; column < form->GetColumnCount(); ++column) {
            IMxQuoteRightFormCell* cell = form->GetColumn(column)->GetCell(row);
            if (!cell)
                continue;
            // The fixture reads the document's UTF-8 source; the literals here are GBK.
            const std::string piece = cell->GetFieldId() > 0
                                          ? std::to_string(cell->GetFieldId())
                                          : Convert::utf8_2_gbk(cell->GetCaption());
            if (!piece.empty())
                text += (text.empty() ? "" : " ") + piece;
        }
        return text;
    };
    const std::vector<std::string> level2 = {
        "最高 10002 最低 10003", "开盘 10001 均价 20079", "总量 20080 量比 20081",
        "总额 20089 换手 20077", "委比 20085 委差 20082", "外盘 20086 内盘 20083",
        "总笔 20108 每笔 20109", "涨停 20087 跌停 20084", "流通 20003 总股 20001",
        "市值 20088 总值 20078", "市盈[动] 20076 净资产 20023"};
    // Derives a form from the first ten of the eleven stock rows. Row 3 gets another second pair
    // and, for bonds, row 5 is exchanged as a whole; the remaining rows must be the same as for
    // stocks.
    auto level2Variant = [&](const std::string& beside, bool bond) {
        std::vector<std::string> rows(level2.begin(), level2.begin() + 10);
        rows[3] = "总额 20089 " + beside;
        if (bond)
            rows[5] = "利息 20107 全价 20105";
        return rows;
    };
    // The ten rows of the order book are copied from stock_level1_Ex, which was checked cell by
    // cell above, and nine rows follow: three common ones, three that may vary and three common
    // ones again, 19 in all.
    auto level1Variant = [&](const std::string& beside, bool bond) {
        std::vector<std::string> rows;
        for (int row = 0; row < 10; ++row)
            rows.push_back(rowText(ex, row));
        for (const char* r : {"最高 10002 最低 10003", "开盘 10001 均价 20079", "总量 20080 量比 20081"})
            rows.push_back(r);
        rows.push_back("总额 20089 " + beside);
        rows.push_back("委比 20085 委差 20082");
        rows.push_back(bond ? "利息 20104 全价 20105" : "外盘 20086 内盘 20083");
        for (const char* r : {"涨停 20087 跌停 20084", "流通 20003 总股 20001", "市值 20088 总值 20078"})
            rows.push_back(r);
        return rows;
    };
    EXPECT_EQ(rowText(ex, 0), "卖五 10405 10505 10605");
    EXPECT_EQ(rowText(ex, 9), "买五 10105 10205 10305");
    // The same caption may stand for different fields in different forms: the interest of a bond
    // is field 20107 in the level-2 form and 20104 in the level-1 form, and the net value of a
    // fund 20107 and 20110. The numbers here are therefore not to be made uniform.
    const struct {
        const char* name;
        std::vector<std::string> rows;
    } told[] = {
        {"stock_level2", level2},
        {"fund_level2", level2Variant("净值 20107", false)},
        {"etf_stock_level2", level2Variant("IOPV 20107", false)},
        {"bond_level2", level2Variant("换手 20077", true)},
        {"fund_level1", level1Variant("净值 20110", false)},
        {"etf_stock_level1", level1Variant("IOPV 20107", false)},
        {"bond_level1", level1Variant("换手 20077", true)},
        {"stock_level1_index",
         {"最新 10004 昨收 20093", "涨跌 20091 开盘 10001", "涨幅 20090 最高 10002",
          "总量 20080 最低 10003", "金额 20089 振幅 20094", "委比 20085 委差 20082",
          "委买数量 20095", "委卖数量 20096", "上涨家数 20097", "平盘家数 20099", "下跌家数 20098"}},
        {"stock_level1_httpindex",
         {"最新 10004 开盘 10001", "涨跌 20091 最高 10002", "涨幅 20090 最低 10003",
          "振幅 20094 昨收 20093", "总量 20080 金额 20089", "上涨家数 20097 下跌家数 20098"}},
        {"qszz_hq",
         {"最新 10010 昨收 20111", "涨跌 20091 开盘 10007", "涨幅 20090 最高 10008",
          "总量 20080 最低 10009", "金额 20089 振幅 20094", "总市值 20078", "流通市值 20003",
          "上涨家数 20097", "下跌家数 20098", "平盘家数 20099"}},
    };
    for (const auto& f : told) {
        IMxQuoteRightForm* form = section.GetForm(f.name);
        ASSERT_NE(form, nullptr) << f.name;
        // An ASSERT, because the loop below takes the expected rows by the row numbers of the form
        // and would run past the list if the form had more.
        ASSERT_EQ(form->GetRowCount(), int(f.rows.size())) << f.name;
        for (int row = 0; row < form->GetRowCount(); ++row)
            EXPECT_EQ(rowText(form, row), f.rows[size_t(row)]) << f.name << " row " << row;
    }
    // The other forms carry rows of their own kind of security: the order book where the
    // kind trades on one, futures-like forms their position and settlement fields, and no
    // field twice in a form.
    const struct {
        const char* name;
        bool book;
        std::vector<std::string> telling; // rows that must be there
        std::vector<int> absent;          // fields the kind does not show
    } ownRows[] = {
        {"stock_level1", true, {"今开 10001 最高 10002", "盘后量 20130 盘后额 20131"}, {22001, 20103}},
        {"hk_stock_level1", true, {"总值 20078 市盈[动] 20076"}, {20087, 20084, 20097, 22001}},
        {"future_level1", false, {"最新 10004 昨结 20104", "今开 10001 结算 20103", "持仓 22001 日增 20102"}, {20097, 20078}},
        {"stock_options", true, {"持仓 22001 日增 20102", "今开 10001 结算 20103"}, {20097, 20001}},
        {"stock_Commodities", false, {"持仓 22001 日增 20102", "委买数量 20095 委卖数量 20096"}, {20097}},
        {"default_cae", true, {"总市值 20100 流通值 20101"}, {22001}},
        {"default_cae_index", false, {"上涨家数 20097 下跌家数 20098"}, {10101, 22001}},
        {"cae_wuhanguanggu", true, {"涨停 20087 跌停 20084"}, {22001, 20097}},
        {"cae_hunanwenhuayishupinchanquan", true, {"总市值 20100 流通值 20101"}, {20087, 22001}},
        {"cae_index_with_updown", false, {"上涨家数 20097 下跌家数 20098", "平盘家数 20099 换手 20077"}, {10101}},
        {"cae_nmg", true, {"结算 20103 昨结 20104"}, {22001}},
        {"cae_aggregate", true, {"涨停 20087 跌停 20084"}, {20100, 22001}},
        {"cae_xhcommodity", true, {"持仓 22001 日增 20102", "最新 10004 昨结 20104"}, {20097}},
        {"stock_depth_data", false, {"委买数量 20095 委卖数量 20096"}, {}},
    };
    for (const auto& f : ownRows) {
        IMxQuoteRightForm* form = section.GetForm(f.name);
        ASSERT_NE(form, nullptr) << f.name;
        std::vector<std::string> rows;
        std::set<int> fields;
        for (int row = 0; row < form->GetRowCount(); ++row) {
            rows.push_back(rowText(form, row));
            for (int column = 0; column < form->GetColumnCount(); ++column)
                if (IMxQuoteRightFormCell* cell = form->GetColumn(column)->GetCell(row); cell && cell->GetFieldId() > 0) {
                    // Inserting into a set reports whether the value was new, so a field that is
                    // shown twice in a form is caught at its second place.
                    EXPECT_TRUE(fields.insert(cell->GetFieldId()).second)
                        << f.name << ": field " << cell->GetFieldId() << " twice";
                }
        }
        // The size is tested first so that rows 0 and 9 exist when they are read. The result is
        // compared with the flag in both directions: a form without an order book must not have
        // these two rows.
        EXPECT_EQ(rows.size() >= 10 && rows[0] == "卖五 10405 10505 10605" && rows[9] == "买五 10105 10205 10305",
                  f.book)
            << f.name;
        for (const std::string& telling : f.telling)
            EXPECT_NE(std::find(rows.begin(), rows.end(), telling), rows.end()) << f.name << ": " << telling;
        for (int field : f.absent)
            EXPECT_EQ(fields.count(field), 0u) << f.name << ": field " << field;
    }
    // A single-value row has its value in the fourth column.
    EXPECT_EQ(section.GetForm("stock_level1_index")->GetColumn(3)->GetCell(6)->GetFieldId(), 20095);
    // Every label of every form names its field as the detail panels caption it.
    for (const auto& f : forms) {
        IMxQuoteRightForm* form = section.GetForm(f.name);
        // A form of this algorithm type is left out: the rule that a label stands directly to the
        // left of its value is checked for the other forms.
        if (form->GetAlgorithmType() == 1)
            continue;
        for (int row = 0; row < form->GetRowCount(); ++row)
            for (int column = 0; column + 1 < form->GetColumnCount(); ++column) {
                IMxQuoteRightFormCell* label = form->GetColumn(column)->GetCell(row);
                IMxQuoteRightFormCell* value = form->GetColumn(column + 1)->GetCell(row);
                // Keeps the pairs of a label without a field and a value with one. Two values side
                // by side, as in the order book, and a value followed by the next label are passed
                // over.
                if (!label || !value || label->GetFieldId() > 0 || value->GetFieldId() <= 0)
                    continue;
                const std::string caption = Convert::utf8_2_gbk(label->GetCaption());
                if (caption.empty())
                    continue; // the empty cells before a single value
                if (value->GetFieldId() == 20090) {
                    EXPECT_EQ(caption, "涨幅") << f.name << " row " << row;
                }
                if (value->GetFieldId() == 20091) {
                    EXPECT_EQ(caption, "涨跌") << f.name << " row " << row;
                }
                if (value->GetFieldId() == 20097) {
                    EXPECT_EQ(caption, "上涨家数") << f.name << " row " << row;
                }
            }
    }
    // The list contains 10109 and not 10110, as the half-open reading of a range gives it.
    EXPECT_TRUE(section.IsItemTextSelect(10109));
    EXPECT_TRUE(section.IsItemTextSelect(20110));
    EXPECT_FALSE(section.IsItemTextSelect(10110));
    EXPECT_EQ(section.TextSelectIds().size(), 26u);
}

// The shipped files answer as their sections expect.
TEST(ShippedFiles, TradingDaysAuctionTimesUnitsGuideAndWizard)
{
    const fs::path dist =
        fs::path(testpaths::sourceFolder("/config/dist/kwosetting")).parent_path();
    CMxCalculateDaysMgr days((dist / "TradeDayFile").string());
    EXPECT_EQ(days.CountDaysBetween(20240101, 20241231, 1), 257); // 262 weekdays, 5 holidays
    // January 1 to 5 2024 is Monday to Friday. New Year's Day is no trading day, which leaves 4; a
    // count by weekday alone would give 5.
    EXPECT_EQ(days.CountDaysBetween(20240101, 20240105, 1), 4);
    // 2025 begins and ends on a Wednesday, so it has 52 * 5 + 1 = 261 weekdays, and the answer is
    // the same number.
    EXPECT_EQ(days.CountDaysBetween(20250101, 20251231, 1), 261);
    EXPECT_EQ(days.CountDaysBetween(20270101, 20271231, 0), 365);

    CMxCallAuctionTime auction((dist / "kwosetting/callauctiontime.xml").string());
    // 555 minutes is 9:15, the begin of the first period, and 900 is 15:00, the end of the second
    // one of the other market.
    EXPECT_EQ(auction.GetAuctionTime(0x1101, 0).begin, 555);
    EXPECT_EQ(auction.GetAuctionTime(0x1201, 1).end, 900);

    CMxUnitAdapter units((dist / "kwosetting/unitadapter.xml").string());
    // Type 0x1102 reaches the entry through its market class, as in the test of the unit adapter
    // above.
    EXPECT_EQ(units.LookupCode(code(0x1102, "900901")), 1);
    EXPECT_DOUBLE_EQ(units.GetMinPriceStep(), 0.001);

    CGuidingSetting guide((dist / "kwosetting/GuidingSetting.xml").string());
    EXPECT_EQ(guide.GetShowCorner(), 1);
    EXPECT_EQ(guide.GetShowGuid(), 1);
    // This section works on the shipped file itself. No setter is called on it, and after Release
    // a setter would no longer reach the file.
    guide.Release();

    FixtureLanguage language;
    language.documents[3023] = builtIn("3023-system.xml");
    setLanguageLibrary(&language);
    {
        CConfigBase system;
        // No overlay path is given, so no choice of a user can have a part in the answers.
        system.Init(3023, "", "", 0);
        CMxShortTermWizard wizard((dist / "kwosetting/market_monitor_config.xml").string(), &system);
        std::vector<unsigned> ids;
        std::vector<std::string> names;
        EXPECT_EQ(wizard.GetEventList(ids, names), 8);
        std::string name, suffix, seperator;
        int d1 = 0, d2 = 0;
        EXPECT_EQ(wizard.GetMarketEvent(0x1201, 5, name, d1, d2, suffix, seperator), 1);
        EXPECT_EQ(name, "\xB4\xF3\xB1\xCA\xC2\xF2\xC8\xEB"); // 大笔买入
        system.Close(0);
    }
    {
        CConfigBase formula;
        formula.Init(0, "", (dist / "kwoconfig/formula.xml").string(), 0);
        CMxFormualCfg section(&formula);
        EXPECT_EQ(section.GetOption(), 0);
        formula.Close(0);
    }
    std::ifstream formsFile(dist / "layout/right_stockform_config.xml", std::ios::binary);
    const std::string formsText((std::istreambuf_iterator<char>(formsFile)), std::istreambuf_iterator<char>());
    // Both texts are given as in the running program: the file's forms come first and the built-in
    // document fills up. Together they must give the 26 forms and 26 ids of the document and no
    // form twice under another name.
    CMxQuoteRightFormConfig forms(formsText, builtIn("3163-stockform.xml"));
    EXPECT_EQ(forms.FormCount(), 26u);
    EXPECT_EQ(forms.TextSelectIds().size(), 26u);
    std::vector<std::string> news;
    CMxScrollNews::ReadDynamicNews((dist / "kwosetting/dynnews.ini").string(), news);
    // One news section with its three texts.
    EXPECT_EQ(news.size(), 3u);
    setLanguageLibrary(nullptr);
}

} // namespace
