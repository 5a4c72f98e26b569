// The code conversion tables: the shipped list and tables, lookups both ways, market texts,
// and the edge cases of repeated codes, server-type order and number texts.
#include "TestPaths.h"
#include "sections/CCodeConvertImp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include "common/XmlTree.h"
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string kShipped = testpaths::sourceFolder("/config/dist") + "/kwoconfig/";

// The code_convert_config element of a document text.
void loadItems(CCodeConvertImp& tables, const std::string& text)
{
    // The document lives only until this function returns, yet the tests go on to read ids and
    // remote paths from the list. LoadItems therefore may not keep pointers into the nodes it is
    // given.
    TiXmlDocument document;
    document.Parse(text.c_str());
    // An ASSERT leaves only the function it stands in, and that function must return void. On a
    // parse error loadItems ends here, before RootElement() is followed.
    ASSERT_FALSE(document.Error()) << document.ErrorDesc();
    TiXmlNode* node = document.RootElement()->FirstChildElement("code_convert_config");
    tables.LoadItems(node);
}

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// GoogleTest builds a new fixture object for each test, so no test sees tables another one
// changed. The order of the set-up is fixed: the list comes first, because LoadTableFile finds a
// file by the id the list gives it and refuses an id that is not listed.
class ShippedTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        loadItems(tables, fileText(kShipped + "ZelSystem.xml"));
        const std::string folder = kShipped + "CodeConvert/";
        int marketType = 0;
        for (int id : {1, 2, 3})
            ASSERT_TRUE(tables.LoadTableFile(id, folder.c_str(), &marketType)) << id;
        EXPECT_EQ(marketType, 0x1100); // the last one loaded, file 3
        ASSERT_TRUE(tables.LoadMarkets((folder + "market.xml").c_str()));
    }
    CCodeConvertImp tables;
};

// Takes each code to its long code, back again, and then forward once more through the record
// form, so both forward calls and the way back have to agree.
TEST_F(ShippedTables, CodesRoundTrip)
{
    struct Case {
        const char* code;
        WORD marketType;
        const char* longCode;
    };
    const Case cases[] = {
        {"600000", 0x1101, "600000.XSHG"},       {"688981", 0x1101, "688981.XSHG"},
        {"000001", 0x2101, "000001.XSHE"},       {"300750", 0x2101, "300750.XSHE"},
        {"000300", 0x1100, "000300.XSHG.INDEX"},
    };
    for (const Case& c : cases) {
        const char* longCode = tables.GetLongCode(c.code, c.marketType);
        ASSERT_NE(longCode, nullptr) << c.code;
        EXPECT_STREQ(longCode, c.longCode);
        // Seven filler letters and a terminator fill the eight bytes. GetShortCode writes six
        // characters, so the letter at index 6 must still be there afterwards.
        char code[8] = "xxxxxxx";
        WORD marketType = 0;
        ASSERT_TRUE(tables.GetShortCode(longCode, 0, code, &marketType));
        EXPECT_EQ(std::string(code, 6), c.code);
        EXPECT_EQ(code[6], 'x'); // no terminator added
        EXPECT_EQ(marketType, c.marketType);

        // The empty braces zero the record's code, and memcpy then copies six bytes without a
        // terminator. That fits because each code in the table is exactly six characters long.
        CodeConvertRecord record{c.marketType, {}};
        std::memcpy(record.code, c.code, 6);
        char buffer[64];
        // Set back to 0 because GetShortCode has just left the right value here, and the check
        // below would pass on that leftover.
        marketType = 0;
        ASSERT_TRUE(tables.GetLongCodeByRecord(&record, buffer, &marketType));
        EXPECT_STREQ(buffer, c.longCode);
        EXPECT_EQ(marketType, c.marketType);
    }
    // "000001" of Shanghai's market family answers from the lower server type's file first:
    // file 1 (type 0) does not hold it, file 3 (type 1) does.
    EXPECT_STREQ(tables.GetLongCode("000001", 0x1100), "000001.XSHG.INDEX");
    EXPECT_STREQ(tables.GetLongCode("0000019", 0x2101), "000001.XSHE"); // six characters
    EXPECT_EQ(tables.GetLongCode("600000", 0x2101), nullptr);           // other market family
    EXPECT_EQ(tables.GetLongCode(nullptr, 0x1101), nullptr);
    char code[8] = {};
    // The 7 is there to be overwritten: a failed lookup sets the market type to 0 instead of
    // leaving the caller's value.
    WORD marketType = 7;
    EXPECT_FALSE(tables.GetShortCode("999999.XSHG", 0, code, &marketType));
    EXPECT_EQ(marketType, 0);
    EXPECT_FALSE(tables.GetShortCode(nullptr, 0, code, &marketType));
}

TEST_F(ShippedTables, MarketTexts)
{
    char buffer[32];
    // Goes in as the room in the buffer. When that is too little it comes back as the size to
    // provide, so it must be set again before the next call.
    int size = sizeof buffer;
    // The low byte picks the group within the market. 0x1101 has one, so a dot and the group's
    // name follow the market's; 0x1105 below finds the same market without a group and gets the
    // bare name.
    ASSERT_TRUE(tables.GetMarketText(0x1101, buffer, &size));
    EXPECT_STREQ(buffer, "XSHG.ES");
    ASSERT_TRUE(tables.GetMarketText(0x1105, buffer, &size)); // same market, no group
    EXPECT_STREQ(buffer, "XSHG");
    ASSERT_TRUE(tables.GetMarketText(0x2101, buffer, &size));
    EXPECT_STREQ(buffer, "XSHE.ES");
    EXPECT_FALSE(tables.GetMarketText(0x3101, buffer, &size)); // unknown market
    EXPECT_FALSE(tables.GetMarketText(0, buffer, &size));
    EXPECT_FALSE(tables.GetMarketText(0x1101, nullptr, &size));
    // A buffer too small for the text reports failure and asks for 128.
    size = 5;
    // The full text "XSHG.ES" takes seven characters and a terminator. Five bytes hold four
    // characters and the terminator, which leaves "XSHG".
    EXPECT_FALSE(tables.GetMarketText(0x1101, buffer, &size));
    EXPECT_EQ(size, 128);
    EXPECT_STREQ(buffer, "XSHG"); // cut, terminated
}

TEST_F(ShippedTables, FileListsOfServerTypes)
{
    ICodeConvertFiles* files = tables.GetFiles(0);
    ASSERT_NE(files, nullptr);
    // GetAt answers null outside 0 to GetCount() - 1, so the count is asserted before its results
    // are followed.
    ASSERT_EQ(files->GetCount(), 2);
    EXPECT_EQ(files->GetAt(0)->GetId(), 1);
    EXPECT_STREQ(files->GetAt(1)->GetRemoteFile(), "codeconvert/sz_stock.xml");
    EXPECT_EQ(files->GetAt(-1), nullptr);
    EXPECT_EQ(files->GetAt(2), nullptr);
    EXPECT_EQ(tables.GetFiles(5), nullptr);
    int marketType = 0;
    EXPECT_FALSE(tables.LoadTableFile(9, "/tmp/", &marketType));
    EXPECT_FALSE(tables.LoadTableFile(1, nullptr, &marketType));
}

// The process id in the folder name keeps test programs that run at the same time apart. Within
// one program the tests share the name, so TearDown must remove the folder before the next SetUp
// makes it again.
class TableFiles : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(folder); }
    void TearDown() override { fs::remove_all(folder); }
    void write(const std::string& name, const std::string& text)
    {
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // loader opens the file. Writing the same name again replaces the old text.
        std::ofstream(folder / name, std::ios::binary) << text;
    }
    std::string prefix() const { return folder.string() + "/"; }
    fs::path folder = fs::temp_directory_path() / ("qv-codes-" + std::to_string(::getpid()));
};

TEST_F(TableFiles, RepeatedCodesUpdateInPlaceAndItemsNeedEveryAttribute)
{
    CCodeConvertImp tables;
    // Server type 2 stands before type 1, so answering in the order of the text would differ from
    // answering in the order of the types. File 7 gives its type as bare 1101, yet its code
    // answers under 0x1101 below: the list reads bare digits as hexadecimal, while ParseNumberText
    // takes them as decimal.
    loadItems(tables, R"(<root><code_convert_config>
        <items server_type="2"><item id="7" remote_file="r" local_file="b.xml" hq4_type="1101"/></items>
        <items server_type="1"><item id="6" remote_file="r" local_file="a.xml" hq4_type="0x1101"/>
            <item id="8" remote_file="r" local_file="c.xml"/></items>
        <items><item id="9" remote_file="r" local_file="d.xml" hq4_type="1101"/></items>
        </code_convert_config></root>)");
    ASSERT_NE(tables.GetFiles(1), nullptr);
    EXPECT_EQ(tables.GetFiles(1)->GetCount(), 1); // item 8 lacks hq4_type
    write("a.xml", R"(<x><block><other code="1"/><security code="600000" long_code="A.1"/>
        <security code="600000" long_code="A.2"/><item code="600001" long_code="A.3"/>
        <security long_code="A.4"/></block></x>)");
    // Gives A.2 to a second code, so that files 6 and 7 both hold this long code and their server
    // types must decide.
    write("b.xml", R"(<x><block><security code="600009" long_code="A.2"/></block></x>)");
    int marketType = 0;
    ASSERT_TRUE(tables.LoadTableFile(6, prefix().c_str(), &marketType));
    EXPECT_EQ(marketType, 0x1101);
    ASSERT_TRUE(tables.LoadTableFile(7, prefix().c_str(), &marketType));
    // The code's entry took the second entry's fields; both long codes are found.
    EXPECT_STREQ(tables.GetLongCode("600000", 0x1101), "A.2");
    char code[8] = {};
    WORD type = 0;
    ASSERT_TRUE(tables.GetShortCode("A.1", 0, code, &type));
    EXPECT_STREQ(code, "600000");
    // Server type 1 comes before 2: "A.2" answers from file 6.
    ASSERT_TRUE(tables.GetShortCode("A.2", 0, code, &type));
    EXPECT_STREQ(code, "600000");
    // Every element after the first security counts, whatever its name.
    EXPECT_STREQ(tables.GetLongCode("600001", 0x1101), "A.3");
    EXPECT_STREQ(tables.GetLongCode("600009", 0x1101), "A.2");
    // Loading again changes nothing.
    ASSERT_TRUE(tables.LoadTableFile(6, prefix().c_str(), &marketType));
    EXPECT_STREQ(tables.GetLongCode("600000", 0x1101), "A.2");
    write("a.xml", "<x><block>");
    EXPECT_FALSE(tables.LoadTableFile(6, prefix().c_str(), &marketType));
    EXPECT_STREQ(tables.GetLongCode("600000", 0x1101), "A.2"); // tables already loaded stay
}

TEST_F(TableFiles, MarketKeysInEveryNumberFormAndMissingFiles)
{
    // All of these spell 4352: hexadecimal 1100 is 4096 + 256, and octal 10400, marked by the
    // letter o, is 4096 + 4 * 64. A leading blank is skipped.
    for (const char* text : {"0x1100", "0X1100", "o10400", "4352", " 4352"})
        EXPECT_EQ(CCodeConvertImp::ParseNumberText(text), 4352) << text;
    EXPECT_EQ(CCodeConvertImp::ParseNumberText("x"), 0);
    EXPECT_EQ(CCodeConvertImp::ParseNumberText(nullptr), 0);
    EXPECT_EQ(CCodeConvertImp::ParseNumberText("0x"), 0);

    CCodeConvertImp tables;
    char buffer[64];
    int size = sizeof buffer;
    EXPECT_FALSE(tables.GetMarketText(0x1100, buffer, &size)); // nothing loaded
    EXPECT_FALSE(tables.LoadMarkets((prefix() + "missing.xml").c_str()));
    // The keys o10400 and 4352 are both 0x1100, so the second market repeats the first, and the
    // two groups share 0x1101 in the same way. The text that comes back shows which entry won.
    write("m.xml", R"(<m><market h3type="o10400" MIC="ABCDEFGHIJKLMNOPQRST">
        <group><hq4_type>0x1101</hq4_type><codetype>FIRST</codetype></group>
        <group><hq4_type>0x1101</hq4_type><codetype>SECOND</codetype></group></market>
        <market h3type="4352" MIC="LATER"/></m>)");
    ASSERT_TRUE(tables.LoadMarkets((prefix() + "m.xml").c_str()));
    ASSERT_TRUE(tables.GetMarketText(0x1101, buffer, &size));
    EXPECT_STREQ(buffer, "ABCDEFGHIJKLMNO.FIRST"); // mic cut to 15; first market, first group
}

// Tables that end inside a character (a UTF-8 lead byte, then nothing) are refused, and what
// was loaded before stays; reading them touches no byte past the text.
TEST_F(TableFiles, TablesCutInsideACharacterDoNotLoad)
{
    CCodeConvertImp tables;
    loadItems(tables, R"(<root><code_convert_config><items server_type="1">
        <item id="6" remote_file="r" local_file="a.xml" hq4_type="0x1101"/>
        </items></code_convert_config></root>)");
    write("a.xml", R"(<x><block><security code="600000" long_code="600000.XSHG"/></block></x>)");
    write("m.xml", R"(<m><market h3type="0x1100" MIC="XSHG"><group><hq4_type>0x1101</hq4_type>)"
                   R"(<codetype>ES</codetype></group></market></m>)");
    int marketType = 0;
    ASSERT_TRUE(tables.LoadTableFile(6, prefix().c_str(), &marketType));
    ASSERT_TRUE(tables.LoadMarkets((prefix() + "m.xml").c_str()));

    const std::string declared = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // E4 B8 8A is one whole character, and E8 opens another three-byte one whose other bytes are
    // missing. A hex escape swallows any hex digits after it, so E8 has to stand last in the
    // literal.
    write("a.xml", declared + "<x><block><security code=\"600001\" long_code=\"600001.\xE4\xB8\x8A\xE8");
    EXPECT_FALSE(tables.LoadTableFile(6, prefix().c_str(), &marketType));
    write("m.xml", declared + "<markets><market h3type=\"0x2100\" MIC=\"XSHE\"><group><name>\xE4\xB8\x8A\xE8");
    EXPECT_FALSE(tables.LoadMarkets((prefix() + "m.xml").c_str()));

    EXPECT_STREQ(tables.GetLongCode("600000", 0x1101), "600000.XSHG");
    // The refused file had already named 600001 before it broke off. None of its entries may get
    // into the tables.
    EXPECT_EQ(tables.GetLongCode("600001", 0x1101), nullptr);
    char buffer[64];
    int size = sizeof buffer;
    ASSERT_TRUE(tables.GetMarketText(0x1101, buffer, &size));
    EXPECT_STREQ(buffer, "XSHG.ES");
}

} // namespace
