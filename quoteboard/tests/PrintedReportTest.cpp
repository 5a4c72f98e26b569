// The quote report printed as the page view prints it: through the tools plug-in's print view
// into the platform's printer, one page at 96 dots per inch. The page holds the table's header
// and every shown row in black on white (the sorted column's caption too), at the table's place.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "GoldenFile.h"
#include "QuoteboardTestSupport.h"
#include "TestPaths.h"
#include "platform/commdlg.h"
#include "platform/headless.h"
#include "platform/wingdi.h"
#include "print/PrintView.h"
#include "tools/IPrintFrameNotify.h"

namespace {

using namespace qbtest;

// The page's print source: the table's printing form, as the layer asks it of each diagram.
struct TablePage : IPrintFrameNotify {
    CDrawMiniQuoteReport* table = nullptr;
    void PrintFrame(HDC dc) override { table->DrawPrint(dc); }
};

class PrintedReportTest : public QuoteboardFixture {};

TEST_F(PrintedReportTest, ThePrintedPageHoldsTheHeaderAndEveryShownRow)
{
    auto members = addSector("880001", 12);
    CDrawBaseParam param;
    param.SetString("colInfo", "1,2,3,4,9,25,10");
    param.SetString("code", "880001.BK.block");
    param.SetString("title", "板块880001 成分股");
    param.SetInt("defaultSort", 25);
    param.SetInt("defaultSortType", 1);
    TestRegion region;
    const RECT place{0, 0, 480, 300};
    auto table = makeTable(param, &region, place);
    table->GetRequestData(nullptr, nullptr, 0);
    auto rows = page(members);
    const int id = table->GetWantedRequest().requestId;
    std::thread([&] { table->onQuoteRTableQuoteEx(id, common::Result::ok(), rows); }).join();
    ASSERT_TRUE(table->WaitForWrittenPages(1, 5000));

    TablePage source;
    source.table = table.get();
    tools::CPrintView view;
    view.SetSource(&source);
    const RECT sheet = tools::defaultPageRect();
    tools::printArea() = tools::PrintArea{0, 0, sheet.right, sheet.bottom};
    std::vector<std::vector<uint32_t>> pages;
    int width = 0, height = 0;
    platform::PrintSink previous = platform::setPrintSink([&](const platform::PrintedDocument& document) {
        pages = document.pages;
        width = document.width;
        height = document.height;
        return true;
    });
    EXPECT_TRUE(view.Print());
    platform::setPrintSink(std::move(previous));
    tools::printArea() = tools::PrintArea{};
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_GE(width, place.right);
    ASSERT_GE(height, place.bottom);
    const auto at = [&](int x, int y) { return pages[0][size_t(y) * size_t(width) + size_t(x)] & 0xFFFFFFu; };

    const auto dark = [](uint32_t colour) {
        return (colour & 0xFF) < 0x80 && ((colour >> 8) & 0xFF) < 0x80 && (colour >> 16) < 0x80;
    };
    // Text lines of black print below the title: the header and the 11 rows the table shows.
    const RECT body = table->GetTableRect();
    int lines = 0;
    bool inLine = false;
    for (int y = body.top; y < body.bottom; ++y) {
        bool black = false;
        for (int x = body.left; x < body.right - 20 && !black; ++x) // the bar at the right aside
            black = dark(at(x, y));
        if (black && !inLine)
            ++lines;
        inLine = black;
    }
    EXPECT_EQ(lines, 1 + table->GetShowRowCount() - table->GetFixRowCount());
    EXPECT_GE(lines, 12);
    // Below and right of the table the page is white.
    EXPECT_EQ(at(place.right + 10, 10), 0xFFFFFFu);
    EXPECT_EQ(at(10, place.bottom + 10), 0xFFFFFFu);

    // The table's part of the page, pixel by pixel.
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, place.right, place.bottom);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int y = 0; y < place.bottom; ++y)
        for (int x = 0; x < place.right; ++x)
            SetPixel(dc, x, y, at(x, y));
    const std::string actual = (std::filesystem::temp_directory_path() /
                                ("quoteboard_printed_" + std::to_string(::getpid()) + ".png")).string();
    ASSERT_TRUE(platform::saveDCPng(dc, actual));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    expectSameAsGolden(actual, "printed_report", "printed");
}

} // namespace
