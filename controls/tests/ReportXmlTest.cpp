// The report's XML file: a round trip of every block kind, the reading rules for missing
// attributes, another root name, settings-only imports, bad files that leave the report as
// it was (or emptied, as documented), and a failed write that keeps the old file.
#include <gtest/gtest.h>

#include "LiveObjects.h"

#include "controls/report/BarChart3D.h"
#include "controls/report/CurveChart.h"
#include "controls/report/ZuvedEverov.h"
#include "platform/sys/FileSystem.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct XmlFolder {
    XmlFolder() : path(fs::temp_directory_path() / ("qv-report-xml-" + std::to_string(::getpid())))
    {
        fs::create_directories(path);
    }
    ~XmlFolder() { fs::remove_all(path); }
    std::string file(const char* name) const { return (path / name).string(); }
    std::string write(const char* name, const std::string& text) const
    {
        std::ofstream(path / name, std::ios::binary) << text;
        return file(name);
    }
    fs::path path;
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

GRID_COLUMN Column(const char* caption, int width)
{
    GRID_COLUMN column;
    column.strText = caption;
    column.nWidth = width;
    return column;
}

// A report that holds every block kind, filled without a window.
void FillReport(CZuvedEverov& report)
{
    GRID_COLUMN columns[] = {Column("代码", 90), Column("名称 & <简称>", 120)};
    columns[1].nLayoutType = 1;
    columns[1].nScale = 60;
    columns[1].clrCellFont = RGB(200, 0, 0);
    report.InitColumns(columns, 2);
    REPORT_GLOBALINFO info = report.GetGlobalInfo();
    info.nGridLineMode = 2;
    info.clrCellBgEx = RGB(250, 250, 200);
    report.SetGlobalInfo(&info);
    const char* texts[] = {"600000", "浦发银行", "000001", "平安银行"};
    report.PushRows(texts, 2, 2);
    report.GetRow(1)->GetCell(1)->SetAlign(AlignRight);

    CDataGrid grid;
    grid.SetTitle("第二表 & <注>");
    grid.SetBgColor(RGB(1, 2, 3), RGB(4, 5, 6));
    CDataGridRow row;
    row.InsertCell(1, "只有第二列");
    grid.PushRow(row);
    grid.PushRow(CDataGridRow());
    report.PushSubForm(grid);
    CDataGrid third;
    third.PushRow(row);
    report.PushSubForm(third);

    CBarChart3D bars;
    bars.SetTitle("柱图");
    bars.SetMaxMinValue(50, -50);
    bars.PushBar("甲", 12.5);
    bars.PushBar("乙", -7.25);
    report.PushSubForm(bars);

    CCurveChart curve;
    curve.SetCurveMode(CurveDots);
    curve.EnableAverageLine(1);
    curve.InsertPoint(1, 2);
    curve.InsertPoint(2, -3.5);
    curve.InsertComment(1.5, "午间");
    report.PushSubForm(curve);

    CComplexCurveChart complex;
    complex.Enable2CoorMode(1);
    complex.AddCurve(SINGLE_CURVE{0, "价", {{0, 1}, {1, 2}}}, 0, 0, 0);
    complex.AddCurve(SINGLE_CURVE{1, "量", {{0, 100}}}, 1, 1, RGB(9, 8, 7));
    complex.InsertComment(0.5, "注");
    report.PushSubForm(complex);
}

} // namespace

TEST(ReportXml, ExportThenImportGivesTheSameReport)
{
    LiveObjectsCheck liveObjects;
    XmlFolder folder;
    CZuvedEverov source;
    FillReport(source);
    const std::string path = folder.file("report.xml");
    ASSERT_EQ(source.ExportXml(path.c_str()), 1);
    const std::string text = ReadFile(path);
    EXPECT_EQ(text.rfind("<ZuvedEverov b2ColorMode=\"0\" bAutoClearSelected=\"1\"", 0), 0u) << text.substr(0, 80);
    EXPECT_NE(text.find("m_lfMaxValue=\"50.0000000000\""), std::string::npos);
    EXPECT_NE(text.find("lfValue=\"-7.2500000000\""), std::string::npos);

    CZuvedEverov copy;
    ASSERT_EQ(copy.ImportXml(path.c_str(), FALSE), 1);
    ASSERT_EQ(copy.GetColumns().size(), 2u);
    EXPECT_EQ(copy.GetColumns()[1].strText, "名称 & <简称>");
    EXPECT_EQ(copy.GetColumns()[1].nLayoutType, 1);
    EXPECT_EQ(copy.GetColumns()[1].nScale, 60);
    EXPECT_EQ(copy.GetColumns()[1].clrCellFont, RGB(200, 0, 0));
    EXPECT_EQ(copy.GetGlobalInfo().nGridLineMode, 2);
    EXPECT_EQ(copy.GetGlobalInfo().clrCellBgEx, RGB(250, 250, 200));
    ASSERT_EQ(copy.GetRowCount(-1), 2);
    EXPECT_EQ(copy.GetRow(1)->GetCell(1)->GetText(), "平安银行");
    EXPECT_EQ(copy.GetRow(1)->GetCell(1)->GetAlign(), AlignRight);
    ASSERT_EQ(copy.GetSubFormCount(), 5);
    EXPECT_EQ(copy.GetSubForm(0)->GetTitle(), "第二表 & <注>");
    const auto& grid = static_cast<CDataGrid&>(*copy.GetSubForm(0));
    EXPECT_EQ(grid.m_clrBgEx, RGB(4, 5, 6));
    EXPECT_EQ(copy.GetRowCount(0), 2);
    EXPECT_EQ(copy.GetRow(0, 0)->GetCell(0), nullptr);
    EXPECT_EQ(copy.GetRow(0, 0)->GetCell(1)->GetText(), "只有第二列");
    EXPECT_TRUE(copy.GetRow(1, 0)->Cells().empty());
    const auto& bars = static_cast<CBarChart3D&>(*copy.GetSubForm(2));
    ASSERT_EQ(bars.GetBarCount(), 2);
    EXPECT_EQ(bars.GetBar(1)->lfValue, -7.25);
    EXPECT_EQ(bars.m_lfMinValue, -50.0);
    const auto& curve = static_cast<CCurveChart&>(*copy.GetSubForm(3));
    EXPECT_EQ(curve.m_nCurvMode, CurveDots);
    ASSERT_EQ(curve.Points().size(), 2u);
    EXPECT_EQ(curve.Points()[1].lfYVal, -3.5);
    ASSERT_EQ(curve.Comments().size(), 1u);
    EXPECT_EQ(curve.Comments()[0].strComment, "午间");
    const auto& complex = static_cast<CComplexCurveChart&>(*copy.GetSubForm(4));
    EXPECT_EQ(complex.m_bEnable2Coor, 1);
    ASSERT_EQ(complex.GetCurveCount(), 1);
    ASSERT_EQ(complex.GetExCurveCount(), 1);
    EXPECT_EQ(complex.GetCurve(0, 1)->m_clrCurve, RGB(9, 8, 7));
    EXPECT_EQ(complex.GetCurve(0, 0)->points.size(), 2u);
    EXPECT_EQ(complex.m_nDefColorIndex, 1);

    // A second export of the copy writes the same bytes.
    const std::string again = folder.file("again.xml");
    ASSERT_EQ(copy.ExportXml(again.c_str()), 1);
    EXPECT_EQ(ReadFile(again), text);
}

TEST(ReportXml, MissingIndexesReuseTheLastAndAnyRootNameReads)
{
    XmlFolder folder;
    const std::string path = folder.write("cells.xml",
                                          "<OtherName nGridLineMode=\"1\"><ColumnSet><Column strText=\"a\"/>"
                                          "<Column strText=\"b\" nWidth=\"77\"/></ColumnSet>"
                                          "<MainGrid><Row><Cell m_strText=\"first\"/><Cell Index=\"3\" "
                                          "m_strText=\"three\"/><Cell m_strText=\"replaces three\"/></Row>"
                                          "<Row><Cell m_strText=\"still three\"/></Row></MainGrid>"
                                          "<Unknown/><ComplexCurveChart m_nDefColorIndex=\"9\" m_nVGridSection=\"0\" "
                                          "m_lfVMaxValue=\"1\" m_lfVMinValue=\"5\" m_nChartWidth=\"2000000000\"/>"
                                          "</OtherName>");
    CZuvedEverov report;
    ASSERT_EQ(report.ImportXml(path.c_str(), FALSE), 1);
    EXPECT_EQ(report.GetGlobalInfo().nGridLineMode, 1);
    EXPECT_EQ(report.GetColumns()[1].nWidth, 77);
    EXPECT_EQ(report.GetColumns()[0].nWidth, 100) << "the column default";
    ASSERT_EQ(report.GetRowCount(-1), 2);
    EXPECT_EQ(report.GetRow(0)->GetCell(0)->GetText(), "first") << "no Index before the first: column 0";
    EXPECT_EQ(report.GetRow(0)->GetCell(3)->GetText(), "replaces three");
    EXPECT_EQ(report.GetRow(0)->Cells().size(), 2u);
    EXPECT_EQ(report.GetRow(1)->GetCell(3)->GetText(), "still three") << "the Index carries into the next row";
    ASSERT_EQ(report.GetSubFormCount(), 1);
    const auto& complex = static_cast<CComplexCurveChart&>(*report.GetSubForm(0));
    EXPECT_EQ(complex.m_nDefColorIndex, 0) << "an index outside 0 to 5 reads as 0";
    EXPECT_EQ(complex.m_nVGridSection, 6) << "no sections is refused";
    EXPECT_EQ(complex.m_lfVMaxValue, 100.0) << "a reversed scale is refused";
    EXPECT_EQ(complex.m_nChartWidth, 550) << "a picture too large to make is refused";
}

TEST(ReportXml, RowsOnlyKeepsSettingsAndBadFilesChangeNothingOrEmptyAsDocumented)
{
    XmlFolder folder;
    CZuvedEverov report;
    FillReport(report);
    const std::string rows = folder.write("rows.xml", "<ZuvedEverov nGridLineMode=\"3\"><MainGrid><Row>"
                                                       "<Cell m_strText=\"only row\"/></Row></MainGrid></ZuvedEverov>");
    ASSERT_EQ(report.ImportXml(rows.c_str(), TRUE), 1);
    EXPECT_EQ(report.GetColumns().size(), 2u) << "columns kept";
    EXPECT_EQ(report.GetGlobalInfo().nGridLineMode, 2) << "settings kept";
    EXPECT_EQ(report.GetRowCount(-1), 1);
    EXPECT_EQ(report.GetSubFormCount(), 0);

    FillReport(report);
    const int blocks = report.GetSubFormCount();
    for (const char* bad : {"", "<ZuvedEverov", "not xml at all", "<a><b></a>"}) {
        const std::string path = folder.write("bad.xml", bad);
        EXPECT_EQ(report.ImportXml(path.c_str(), FALSE), 0) << bad;
        EXPECT_EQ(report.GetSubFormCount(), blocks) << "unchanged after " << bad;
    }
    EXPECT_EQ(report.ImportXml(folder.file("missing.xml").c_str(), FALSE), 0);
    EXPECT_EQ(report.ImportXml(nullptr, FALSE), 0);

    const std::string noColumns = folder.write("nocolumns.xml", "<ZuvedEverov bEnableSort=\"0\"><MainGrid/></ZuvedEverov>");
    EXPECT_EQ(report.ImportXml(noColumns.c_str(), FALSE), 0);
    EXPECT_TRUE(report.GetColumns().empty()) << "emptied";
    EXPECT_EQ(report.GetSubFormCount(), 0);
    EXPECT_EQ(report.GetGlobalInfo().bEnableSort, 0) << "with the file's settings";
}

TEST(ReportXml, AFailedWriteReportsZeroAndLeavesFilesAlone)
{
    XmlFolder folder;
    CZuvedEverov report;
    FillReport(report);
    const std::string path = folder.write("kept.xml", "old contents");
    EXPECT_EQ(report.ExportXml(nullptr), 0);
    EXPECT_EQ(report.ExportXml((path + "/below-a-file.xml").c_str()), 0) << "a path below a file";
    EXPECT_EQ(ReadFile(path), "old contents");
    ASSERT_EQ(report.ExportXml(path.c_str()), 1);
    EXPECT_NE(ReadFile(path), "old contents");
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.path))
        ++files;
    EXPECT_EQ(files, 1u) << "no temporary file is left beside the target";
}
