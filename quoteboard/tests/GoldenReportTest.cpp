// The quote report drawn headless: header with the sort arrow, code marks, the selected row.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "GoldenFile.h"
#include "QuoteboardTestSupport.h"
#include "TestPaths.h"
#include "platform/wingdi.h"

namespace {

using namespace qbtest;

// Paints one quote report into a memory bitmap and compares the saved PNG with the golden picture.
// The fixture first fixes the colours the picture depends on. The test then lays out a 12-member
// sector table, answers its request from a second thread and draws only after the page has been
// written, as an earlier paint could miss the rows.
class GoldenReportTest : public QuoteboardFixture {
protected:
    void SetUp() override
    {
        // The base goes first, so the colours set below stand over any it sets itself.
        QuoteboardFixture::SetUp();
        // Colour entries of ids 11 to 15 (amounts, bid and ask volumes, volumes, ratios).
        colours.set(13, RGB(0, 200, 200));
        colours.set(14, RGB(255, 128, 0));
        colours.set(15, RGB(0, 160, 255));
        colours.set(16, RGB(255, 255, 0));
        colours.set(17, RGB(200, 200, 255));
        DrawTool::EmptyCache();
    }
};

TEST_F(GoldenReportTest, ASortedPageWithMarksAndASelectedRow)
{
    auto members = addSector("880001", 12);
    // members[i] lands on row i + 1, so the marks fall on rows 2 and 4, either side of the
    // selected row 3.
    marks.mark(members[1], 2);
    marks.mark(members[3], -1);
    CDrawBaseParam param;
    param.SetString("colInfo", "1,2,3,4,9,25,10");
    param.SetString("code", "880001.BK.block");
    param.SetString("title", "板块880001 成分股");
    param.SetInt("defaultSort", 25);
    param.SetInt("defaultSortType", 1);
    TestRegion region;
    auto table = makeTable(param, &region, RECT{0, 0, 480, 260});
    // The title bar keeps a height (and its text) also where the skin has no title images.
    ASSERT_NE(table->GetTitle(), nullptr);
    const RECT title = table->GetTitle()->GetRect();
    EXPECT_GT(title.bottom - title.top, 0);
    EXPECT_GE(table->GetTableRect().top, title.bottom);
    EXPECT_EQ(table->GetTitle()->GetText(0), "板块880001 成分股");
    table->GetRequestData(nullptr, nullptr, 0);
    auto rows = page(members);
    for (size_t i = 0; i < rows.size(); ++i) {
        // Falling by row: the server's descending change percent.
        rows[i].quote.latest = 10600 - double(i) * 100;
        // The ratios run from 6.0 at i = 0 through 0.0 at i = 6 to -5.0 at i = 11, so the data
        // holds rises, a standstill and falls.
        rows[i].quote.changeRatio = 6.0 - double(i);
        rows[i].quote.change = rows[i].quote.latest - 10000;
    }
    const int id = table->GetWantedRequest().requestId;
    // join ends the callback before the captured locals can go. The page may still be written
    // later, hence the wait that follows.
    std::thread([&] { table->onQuoteRTableQuoteEx(id, common::Result::ok(), rows); }).join();
    ASSERT_TRUE(table->WaitForWrittenPages(1, 5000));
    table->RemoveAllActiveRow();
    table->SetActiveRow(3);

    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 480, 260);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, 480, 260};
    HBRUSH background = CreateSolidBrush(0x000000);
    FillRect(dc, &all, background);
    DeleteObject(background);
    ASSERT_TRUE(table->Draw(dc));
    // The process id keeps test programs running side by side from overwriting each other's
    // picture.
    const std::string actual =
        (std::filesystem::temp_directory_path() /
         ("quoteboard_report_" + std::to_string(::getpid()) + ".png")).string();
    ASSERT_TRUE(platform::saveDCPng(dc, actual));
    // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back
    // first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);

    expectSameAsGolden(actual, "quote_report", "painted");
}

} // namespace
