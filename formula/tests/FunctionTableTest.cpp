// The vocabulary: the 203 rows, keyword text, help group names and error messages against the
// golden lists committed beside the tests.
#include <iconv.h>

#include <fstream>
#include <sstream>

#include "FormulaFixture.h"
#include "TestPaths.h"
#include "language/FunctionTable.h"

using namespace formula;
using namespace formula::test;

namespace {

// Blank lines and lines starting with # are skipped, so the sizes checked below count data rows
// only. A file that cannot be opened gives an empty list, which is why each test asserts the size
// before it uses an index.
std::vector<std::string> goldenLines(const std::string& file)
{
    std::ifstream in(testpaths::testData("/golden/") + file);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#')
            lines.push_back(line);
    return lines;
}

// Golden files are UTF-8; the system's texts are GBK in memory.
std::string toGbk(const std::string& utf8)
{
    // The target encoding comes first, the source second. GB18030 contains GBK, so characters of
    // GBK get the same bytes.
    iconv_t convert = iconv_open("GB18030", "UTF-8");
    // Twice the input is enough: a character takes at most 4 bytes in GB18030, and those longer
    // than one byte in UTF-8 take at least 2 there.
    std::string out(utf8.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size(), outLeft = out.size();
    char* outPtr = out.data();
    iconv(convert, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(convert);
    // iconv lowers outLeft by what it wrote. For "行情函数" the input is 12 bytes and the buffer 28;
    // 20 stay unused, so 8 remain.
    out.resize(out.size() - outLeft);
    return out;
}

} // namespace

TEST(FunctionTableTest, RowsMatchTheGoldenList)
{
    std::vector<std::string> golden = goldenLines("function_table.txt");
    ASSERT_EQ(golden.size(), 203u);
    const CFunctionTable& table = Functions();
    ASSERT_EQ(table.GetCount(), 203);
    for (int i = 0; i < 203; ++i) {
        const BuiltinFunction* row = table.GetAt(i);
        char text[64];
        // Builds the golden line's form, for example "MA 2 0x20008". Rows are compared by index,
        // so the order of registration is checked too.
        std::snprintf(text, sizeof text, "%s %d 0x%X", row->name.c_str(), row->argumentCount,
                      row->category);
        EXPECT_EQ(text, golden[static_cast<size_t>(i)]) << "row " << i;
    }
}

TEST(FunctionTableTest, KeywordTextMatchesTheGoldenList)
{
    std::vector<std::string> golden = goldenLines("keywords.txt");
    ASSERT_EQ(golden.size(), 1u);
    EXPECT_EQ(Functions().GetKeywordText(), golden[0]);
    // rfind with position 0 succeeds only at the start of the text, so this is a prefix check. The
    // four trading words come before the function names.
    EXPECT_EQ(Functions().GetKeywordText().rfind(
                  "ENTERLONG EXITLONG ENTERSHORT EXITSHORT OPEN O HIGH", 0),
              0u);
}

TEST(FunctionTableTest, HelpGroupNamesAreExact)
{
    const std::pair<int, const char*> groups[] = {
        {0x2, "行情函数"},     {0x4, "时间函数"},       {0x8, "引用函数"},   {0x10, "逻辑函数"},
        {0x20, "数学函数"},    {0x40, "统计函数"},      {0x80, "指数函数"},  {0x100, "指标函数"},
        {0x200, "财务函数"},   {0x400, "动态行情函数"}, {0x800, "绘图函数"}, {0x1000, "线形和颜色"},
        {0x2000, "操作符函数"}};
    for (auto& [bits, name] : groups)
        EXPECT_EQ(CategoryGroupName(bits), std::string(name)) << bits;
    // 0x4008 contains the bit of a known group and still has no name: the value is matched as a
    // whole, not bit by bit.
    EXPECT_STREQ(CategoryGroupName(0x4008), "");
    // The literals above compile to GBK: "行情函数" is 8 bytes there.
    EXPECT_EQ(std::string(CategoryGroupName(0x2)).size(), 8u);
}

TEST(FunctionTableTest, CompileErrorTextsMatchTheGoldenList)
{
    std::vector<std::string> golden = goldenLines("compile_errors.txt");
    ASSERT_EQ(golden.size(), 36u);
    for (const std::string& line : golden) {
        // The fields are separated by tabs because the texts themselves may contain blanks.
        std::istringstream fields(line);
        std::string code, simplified, traditional;
        std::getline(fields, code, '\t');
        std::getline(fields, simplified, '\t');
        std::getline(fields, traditional, '\t');
        int number = std::stoi(code);
        EXPECT_EQ(CompileErrorText(number), toGbk(simplified)) << number;
        // The traditional text is expected in GBK as well, not in Big5; GBK holds both forms of
        // the characters.
        EXPECT_EQ(CompileErrorText(number, true), toGbk(traditional)) << number;
    }
}

TEST(FunctionTableTest, LookupsAreExact)
{
    const CFunctionTable& table = Functions();
    // This lookup respects letter case, unlike the listing by prefix, where "cross" finds CROSS.
    EXPECT_EQ(table.FindFunction("ma"), nullptr);
    const BuiltinFunction* ma = table.FindFunction("MA");
    ASSERT_NE(ma, nullptr);
    EXPECT_EQ(ma->argumentCount, 2);
    EXPECT_EQ(ma->category, 0x20008);
    // Short and long names are separate rows that share one handler.
    EXPECT_EQ(table.FindFunction("O")->handler, table.FindFunction("OPEN")->handler);
    EXPECT_EQ(table.FindFunction("LINETHICK")->handler, table.FindFunction("LINETHICK1")->handler);
}

TEST(FunctionTableTest, ListByPrefixInRegistrationOrder)
{
    // A prefix without a match returns false and leaves the caller's text as it was.
    std::string text = "untouched";
    EXPECT_FALSE(Functions().ListFunctionsStartingWith("QQQ", text));
    EXPECT_EQ(text, "untouched");
    EXPECT_TRUE(Functions().ListFunctionsStartingWith("cross", text));
    EXPECT_EQ(text, "CROSS CROSSDOT");
    EXPECT_TRUE(Functions().ListFunctionsStartingWith("BARS", text));
    // BARSTATUS before BARSSINCE shows that the rows are not sorted by name.
    EXPECT_EQ(text, "BARSCOUNT BARSTATUS BARSSINCE BARSSINCEN BARSLAST BARSLASTCOUNT BARSNEXT");
    EXPECT_TRUE(Functions().ListFunctionsStartingWith("", text));
    // The listing holds functions only, so the four leading words and the blank after them are cut
    // from the keyword text before comparing.
    EXPECT_EQ(text, Functions().GetKeywordText().substr(
                        std::string("ENTERLONG EXITLONG ENTERSHORT EXITSHORT ").size()));
}

TEST(FunctionTableTest, OperatorMapHasTheTwentyTwoIds)
{
    int registered = 0;
    for (int id = 0; id <= 40; ++id)
        if (Functions().FindOperator(static_cast<uint16_t>(id)))
            ++registered;
    EXPECT_EQ(registered, 22);
    // The numbering has gaps: six of these ids lie inside the range counted above, and 1000 lies
    // far outside it. Both cases give null.
    for (int id : {2, 7, 23, 24, 26, 28, 1000})
        EXPECT_EQ(Functions().FindOperator(static_cast<uint16_t>(id)), nullptr) << id;
}

TEST(FunctionTableTest, LookAheadRowsAreMarked)
{
    // REFX is marked and REF is not, so the mark belongs to the row and cannot be derived from the
    // beginning of a name.
    for (const char* name : {"ZIG", "PEAK", "PEAKBARS", "TROUGH", "TROUGHBARS", "BACKSET",
                             "BARSNEXT", "CURRBARSCOUNT", "REFX", "REFXV", "FILTERX", "WMA"})
        EXPECT_TRUE(Functions().FindFunction(name)->LooksAhead()) << name;
    for (const char* name : {"MA", "REF", "SAR", "CROSS", "C"})
        EXPECT_FALSE(Functions().FindFunction(name)->LooksAhead()) << name;
}
