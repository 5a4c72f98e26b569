// The string table section: built-in texts, the override file, lookups and buffer rules.
#include "sections/CMxStringTable.h"

#include "common/Convert.h"
#include "util/ChineseText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Gives each test an install folder through QUORVIN_HOME. The folder name holds the process id
// alone, so tests of one process use the same path in turn and TearDown has to clear it, or an
// override file would leak into the next test.
class StringTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("qv-strings-" + std::to_string(::getpid()));
        fs::create_directories(folder / "system" / "kwoconfig");
        setenv("QUORVIN_HOME", folder.c_str(), 1);
    }
    void TearDown() override
    {
        // The forced answer outlives a test, so it is dropped here; otherwise tests after the Big5
        // one could read Big5 texts as well.
        util::overrideTraditionalChineseSystem(std::nullopt);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    void writeOverride(const std::string& text)
    {
        std::ofstream(folder / "system" / "kwoconfig" / "ZelStringTable.xml") << text;
    }
    // Turns a lookup into a string that is easy to compare. A text that does not fit still gives a
    // positive size and leaves the buffer zeroed, so it would show as an empty string and not as
    // the marker for a missing text.
    static std::string text(CMxStringTable& table, int id, const char* group)
    {
        char buffer[512] = {};
        return table.GetTextById(id, buffer, sizeof buffer, group) > 0 ? buffer : "<none>";
    }

    fs::path folder;
};

TEST_F(StringTableTest, BuiltinTextsByNumberWithTheBufferRules)
{
    CMxStringTable table;
    table.Load();
    char buffer[512] = {};
    // The result counts the terminating zero: two characters of two bytes each plus one make 5.
    // The 4-byte buffer further down could hold the characters but not the zero, so it is refused.
    EXPECT_EQ(table.GetTextById(10061, buffer, sizeof buffer, "system"), 5);
    EXPECT_STREQ(buffer, "确定");
    char small[4] = {'x', 'x', 'x', '\0'};
    EXPECT_EQ(table.GetTextById(10061, small, sizeof small, "system"), 5);
    EXPECT_STREQ(small, "xxx"); // too small: untouched, the answer says how much is needed
    EXPECT_EQ(table.GetTextById(10061, nullptr, 0, "system"), 5);
    EXPECT_EQ(table.GetTextById(0, buffer, sizeof buffer, "system"), -1);
    EXPECT_EQ(table.GetTextByName("nobody", buffer, sizeof buffer, nullptr), -1);
    EXPECT_EQ(table.GetTextById(10061, buffer, sizeof buffer, "nogroup"), -1);
    // Without a group the groups are searched in name order: "quote" first.
    EXPECT_EQ(text(table, 10000, nullptr), text(table, 10000, "quote"));
    // The number exists in both groups with different texts, which is what lets the previous check
    // show the search order.
    EXPECT_NE(text(table, 10000, nullptr), text(table, 10000, "system"));
    EXPECT_EQ(text(table, 10013, "system"), "万");
    EXPECT_EQ(text(table, 10036, "system"), "%D天%H小时%M分%S秒");
}

// Texts other modules show by number with their own defaults: the built-in table must not
// contradict them (ranking titles, market names, trade directions, confirmations).
TEST_F(StringTableTest, BuiltinTextsAgreeWithWhatTheirReadersShow)
{
    CMxStringTable table;
    table.Load();
    const struct {
        int id;
        const char* group;
        const char* text;
    } cases[] = {
        {10129, "quote", "综合排名"}, {10130, "quote", "涨幅排名"}, {10137, "quote", "今日"},
        {10138, "quote", "快速"},     {10139, "quote", "%d分钟"},   {10042, "quote", "上证A股"},
        {10044, "quote", "上A"},      {10026, "quote", "中小板"},   {10021, "quote", "上证"},
        {10253, "quote", "双开"},     {10260, "quote", "空换"},     {10303, "quote", "自定义"},
        {10063, "system", "确认"},    {10101, "system", "是否退出程序？"},
        {10138, "system", "当前登录信息已失效，请重新登录！"},     {10107, "system", "手"},
        {12038, "trade", "没有需要委托的数据！"},
        // The trading operations' success texts and notices, with the arguments they are given.
        {10016, "trade", "直接还款成功，流水号：%s"}, {10017, "trade", "成本价设置成功！"},
        {10043, "trade", "批量委托的应答证券代码%s与委托行不符"},
        {12004, "trade", "方案委托成功，方案号：%s"}, {12005, "trade", "方案撤单成功，方案号：%s"},
        {12006, "trade", "方案暂停成功，方案号：%s"}, {12007, "trade", "方案恢复成功，方案号：%s"},
        {13001, "trade", "指令[%s]状态：%s"},         {13002, "trade", "指令[%s]产品审核状态：%s"}};
    for (const auto& c : cases)
        EXPECT_EQ(text(table, c.id, c.group), c.text) << c.group << " " << c.id;
}

TEST_F(StringTableTest, OverrideFileReplacesTextsAndAddsGroups)
{
    // The strings have a number, a name, both or neither, and one section name is empty. The
    // unusable entries have to be passed over without spoiling the rest of the file.
    writeOverride(R"(<?xml version="1.0" encoding="GB2312"?>
<root>
    <sections><section>system</section><section>extra</section><section></section></sections>
    <system><string id="10062">放弃</string><string name="greeting">你好</string></system>
    <extra><string id="1" name="one">壹</string><string>no id nor name</string></extra>
</root>)");
    CMxStringTable table;
    table.Load();
    EXPECT_EQ(text(table, 10062, "system"), "放弃");
    // Not named in the file, so the built-in text stays: the override works entry by entry and
    // does not replace a whole group.
    EXPECT_EQ(text(table, 10061, "system"), "确定");
    EXPECT_EQ(text(table, 1, "extra"), "壹");
    char buffer[64];
    ASSERT_EQ(table.GetTextByName("greeting", buffer, sizeof buffer, "system"), 5);
    EXPECT_STREQ(buffer, "你好");
    // A null group makes the name search run through the groups too, the added one included. 3 is
    // one two-byte character plus the zero.
    ASSERT_EQ(table.GetTextByName("one", buffer, sizeof buffer, nullptr), 3);
}

TEST_F(StringTableTest, BrokenOverrideFileIsSkipped)
{
    // The section element is closed by the wrong tag, so the document does not parse and the
    // built-in texts stand alone.
    writeOverride("<root><sections><section>system</sections>");
    CMxStringTable table;
    table.Load();
    EXPECT_EQ(text(table, 10061, "system"), "确定");
}

TEST_F(StringTableTest, TraditionalSystemHoldsBig5)
{
    util::overrideTraditionalChineseSystem(true);
    CMxStringTable table;
    table.Load();
    EXPECT_EQ(text(table, 10061, "system"), Convert::gbk_2_big5("确定"));
    // A plain ASCII text has the same bytes in both encodings.
    EXPECT_EQ(text(table, 10041, "system"), "%");
}

} // namespace
