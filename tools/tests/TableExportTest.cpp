// Table export: the exporter's delimited files byte for byte, rows kept whole however short,
// formula-looking and separator-holding cells made harmless, the save sequence's questions and
// failures, the 10 x 10 picture, and the grid's HTML table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "export/DataOutputMng.h"
#include "export/TableText.h"
#include "platform/headless.h"
#include "platform/winctrl.h"
#include "platform/winuser.h"

using namespace tools;
namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct ExportFolder : ::testing::Test {
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("table-export-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

CDataOutputMng twoByOne()
{
    CDataOutputMng table;
    table.SetHeadRow({"h1", "h2"});
    table.AddRow({"a", "b"});
    return table;
}

TEST(TableExport, TextAndCsvBytesOfTwoHeadsAndOneRow)
{
    const CDataOutputMng table = twoByOne();
    EXPECT_EQ(table.Text(Separator::DoubleTab), "h1\t\th2\t\t\r\na\t\tb\t\t\r\n");
    EXPECT_EQ(table.Text(Separator::Tab), "h1\th2\t\r\na\tb\t\r\n");
    EXPECT_EQ(table.Text(Separator::Comma), "h1,h2\r\na,b\r\n");
}

TEST(TableExport, HeadAndTitleLinesFollowWhatWasGiven)
{
    CDataOutputMng noHeads;
    noHeads.AddRow({"lost"});
    noHeads.AddRow({});
    EXPECT_EQ(noHeads.Text(Separator::Comma), "\r\n\r\n"); // no head line, one empty line per row

    CDataOutputMng titled;
    titled.SetTitleRow({"自选股"});
    titled.SetHeadRow({"代码", "名称", "", "涨幅"});
    titled.AddRow({"600000", "浦发银行", "x", "1.2", "extra"});
    // The head line ends at the empty head; rows keep the full width and drop extra cells.
    EXPECT_EQ(titled.Text(Separator::Comma), "自选股\r\n代码,名称\r\n600000,浦发银行,x,1.2\r\n");
}

TEST(TableExport, ShortRowsAndColumnsNeverShiftCellsIntoTheNextRow)
{
    CDataOutputMng table;
    table.SetHeadRow({"c1", "c2", "c3"});
    table.AddRow({"a1"});             // short
    table.AddRow({"b1", "b2", "b3"});
    table.AddColumn("c4", {"a4", "b4"});
    table.AddColumn("c5", {"a5"});    // short value list
    EXPECT_EQ(table.ColumnCount(), 5);
    EXPECT_EQ(table.Text(Separator::Comma), "c1,c2,c3,c4,c5\r\na1,,,a4,a5\r\nb1,b2,b3,b4,\r\n");
}

TEST(TableExport, FormulaCellsAndSeparatorsAreMadeHarmless)
{
    struct Case {
        const char* cell;
        const char* text; // tab-separated forms
        const char* csv;
    } cases[] = {
        {"=1+1", "'=1+1", "'=1+1"},
        {"@SUM(A1)", "'@SUM(A1)", "'@SUM(A1)"},
        {"+cmd|'/c calc'!A0", "'+cmd|'/c calc'!A0", "'+cmd|'/c calc'!A0"},
        {"-", "'-", "'-"},
        {"-2+3", "'-2+3", "'-2+3"},
        {"-1.25", "-1.25", "-1.25"},
        {"+3.10%", "+3.10%", "+3.10%"},
        {"1,234", "1,234", "\"1,234\""},
        {"say \"hi\"", "say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "two\nlines", "\"two\nlines\""},
        {"浦发银行", "浦发银行", "浦发银行"},
    };
    for (const Case& c : cases) {
        CDataOutputMng table;
        table.SetHeadRow({"h"});
        table.AddRow({c.cell});
        EXPECT_EQ(table.Text(Separator::Tab), std::string("h\t\r\n") + c.text + "\t\r\n") << c.cell;
        EXPECT_EQ(table.Text(Separator::Comma), std::string("h\r\n") + c.csv + "\r\n") << c.cell;
    }
}

TEST_F(ExportFolder, SaveAsAsksFirstAndWritesByTheEnding)
{
    CDataOutputMng table = twoByOne();
    std::string chosen, filter, question, failure;
    table.m_choosePath = [&](const std::string& f, const std::string&) { filter = f; return chosen; };
    bool answer = true;
    table.m_confirm = [&](const std::string& text) { question = text; return answer; };
    table.m_failure = [&](const std::string& text) { failure = text; };

    EXPECT_FALSE(table.SaveAs(7, "Mx")); // cancelled
    EXPECT_EQ(filter, "Text Files(*.txt)|*.txt|Excel Files(*.xls)|*.xls|Bitmap Files(*.bmp)|*.bmp|");

    chosen = (folder / "quotes.CSV").string();
    EXPECT_TRUE(table.SaveAs(15, "Mx"));
    EXPECT_EQ(question, "确定输出文件到：" + chosen + "吗？");
    EXPECT_EQ(readFile(chosen), "h1,h2\r\na,b\r\n");

    answer = false;
    table.AddRow({"c", "d"});
    EXPECT_FALSE(table.SaveAs(15, "Mx"));
    EXPECT_EQ(question, "文件：" + chosen + "已存在，确定要覆盖吗？");
    EXPECT_EQ(readFile(chosen), "h1,h2\r\na,b\r\n"); // No keeps the file

    answer = true;
    chosen = (folder / "page.htm").string();
    EXPECT_FALSE(table.SaveAs(15, "Mx"));
    chosen = (folder / "picture.bmp").string(); // no capture area
    EXPECT_FALSE(table.SaveAs(15, "Mx"));
    EXPECT_FALSE(fs::exists(folder / "page.htm"));
    EXPECT_FALSE(fs::exists(folder / "picture.bmp"));
    EXPECT_EQ(failure, "");

    // A file another program holds open is replaced whole: the reader keeps the old text.
    chosen = (folder / "quotes.CSV").string();
    std::ifstream reader(chosen, std::ios::binary);
    EXPECT_TRUE(table.SaveAs(15, "Mx"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(reader), std::istreambuf_iterator<char>()),
              "h1,h2\r\na,b\r\n");
    EXPECT_EQ(readFile(chosen), "h1,h2\r\na,b\r\nc,d\r\n");
    EXPECT_EQ(failure, "");

    // A path that cannot be written (its folder is a file) gets the failure message.
    std::ofstream(folder / "plain").put('x');
    chosen = (folder / "plain" / "table.txt").string();
    EXPECT_FALSE(table.SaveAs(15, "Mx"));
    EXPECT_EQ(failure, "数据导出失败，可能是文件已经打开，请关闭文件后再导出数据！");
}

TEST_F(ExportFolder, PictureOfATenByTenAreaIs458Bytes)
{
    RegisterStandardControlClasses(); // the captured window is a plain static control
    HWND window = ::CreateWindowEx(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30, nullptr, nullptr,
                                   nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    CDataOutputMng table = twoByOne();
    RECT area{5, 5, 15, 15};
    table.SetCaptureWindow(&window);
    table.SetCaptureRect(&area);
    const fs::path path = folder / "area.bmp";
    ASSERT_TRUE(table.WriteFile(path.string()));
    const std::string bytes = readFile(path);
    ASSERT_EQ(bytes.size(), 458u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(uint8_t(bytes[2]) | uint8_t(bytes[3]) << 8, 458);
    EXPECT_EQ(uint8_t(bytes[10]), 58);         // pixel offset
    EXPECT_EQ(uint8_t(bytes[28]), 32);         // bits per pixel
    EXPECT_EQ(bytes.substr(54, 4), std::string(4, '\0'));
    ::DestroyWindow(window);
}

TEST(TableExport, GridTextsAndHtmlTable)
{
    const TableRows cells = {{"代码", "名称"}, {"600000", "A&B <\"x\">"}};
    EXPECT_EQ(gridSpreadsheetText(cells), "代码\t名称\t\r\n600000\tA&B <\"x\">\t");
    EXPECT_EQ(gridPlainText(cells), "代码\t名称\t\r\n600000\tA&B <\"x\">\t\r\n\r\n");
    std::tm at{};
    at.tm_year = 126;
    at.tm_mon = 11;
    at.tm_mday = 8;
    at.tm_hour = 9;
    at.tm_min = 5;
    at.tm_sec = 3;
    const std::string opening = "<table border=\"1\" cellspacing=\"0\" cellpadding=\"0\"  width=\"100%\">\r\n";
    EXPECT_EQ(gridHtml(cells, at),
              "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">\r\n" + opening +
                  "<tr>\r\n<td>代码</td>\r\n<td>名称</td>\r\n</tr>\r\n"
                  "<tr>\r\n<td>600000</td>\r\n<td>A&amp;B &lt;&quot;x&quot;&gt;</td>\r\n</tr>\r\n</table>\r\n" +
                  opening + "<tr><td nowrap>制作完成于2026-12-08 09:05:03</td>\r\n</tr></table>");
}

} // namespace
