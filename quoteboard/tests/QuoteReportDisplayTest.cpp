// The quote report on screen under Xvfb: a window that paints a sorted page with marks and a
// selected row shows exactly what the headless render of the same window gives (which the
// golden picture of GoldenReportTest pins down).
#include <thread>

#include "DisplayTestSupport.h"
#include "QuoteboardTestSupport.h"

using namespace quorvin_test;

namespace {

::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

// The window procedure and the test meet in these two globals: g_table is the table to paint, null
// while there is none, and g_paints counts finished paints. The test fills a table with a pushed
// page, shows it in a real window and waits for a paint. It then compares a headless render of
// that window with a screenshot of it, pixel by pixel.
CDrawMiniQuoteReport* g_table = nullptr;
int g_paints = 0;

LRESULT CALLBACK reportWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        // BeginPaint validates the update region; without it WM_PAINT would keep coming.
        HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        if (g_table != nullptr)
            g_table->Draw(dc);
        EndPaint(window, &paint);
        ++g_paints;
        return 0;
    }
    // Returning 1 reports the background as erased, since WM_PAINT fills it black itself.
    if (message == WM_ERASEBKGND)
        return 1;
    return DefWindowProc(window, message, wParam, lParam);
}

class QuoteReportDisplayTest : public qbtest::QuoteboardFixture {};

TEST_F(QuoteReportDisplayTest, TheReportOnScreenEqualsItsRender)
{
    auto members = addSector("880001", 12);
    marks.mark(members[1], 2);
    CDrawBaseParam param;
    param.SetString("colInfo", "1,2,3,4,9,25");
    param.SetString("code", "880001.BK.block");
    param.SetInt("defaultSort", 25);
    param.SetInt("defaultSortType", 1);
    qbtest::TestRegion region;
    auto table = qbtest::makeTable(param, &region, RECT{0, 0, 420, 240});
    table->GetRequestData(nullptr, nullptr, 0);
    auto rows = qbtest::page(members);
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].quote.latest = 10600 - double(i) * 100;
        rows[i].quote.changeRatio = 6.0 - double(i);
    }
    const int id = table->GetWantedRequest().requestId;
    std::thread([&] { table->onQuoteRTableQuoteEx(id, common::Result::ok(), rows); }).join();
    ASSERT_TRUE(table->WaitForWrittenPages(1, 5000));
    table->RemoveAllActiveRow();
    table->SetActiveRow(2);

    WNDCLASS description;
    description.lpfnWndProc = reportWindow;
    description.lpszClassName = "QuoteReportDisplay";
    RegisterClass(&description);
    // WS_POPUP has no frame, so the client area is the full 420 by 240 the table was laid out for.
    HWND window = CreateWindowEx(0, "QuoteReportDisplay", "", WS_POPUP, 100, 100, 420, 240,
                                  nullptr, nullptr, nullptr, nullptr);
    // Both are set before ShowWindow, so that the first paint already finds the table and is
    // counted from zero.
    g_table = table.get();
    g_paints = 0;
    ShowWindow(window, SW_SHOW);
    ASSERT_TRUE(runUntil([] { return g_paints > 0; }));
    platform::pumpMessages();

    HBITMAP headless = platform::renderWindow(window);
    HBITMAP screen = platform::captureScreenshot(window);
    ASSERT_NE(headless, nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(differingPixels(headless, screen), 0);
    // Not two empty pictures: the rows' texts and the selection are on it.
    BITMAP info{};
    GetObject(headless, sizeof info, &info);
    const auto* pixels = static_cast<const uint32_t*>(info.bmBits);
    long lit = 0;
    // The mask drops the top byte, so only colour counts: more than 5000 of the 100800 pixels must
    // differ from black.
    for (long i = 0; i < long(info.bmWidth) * info.bmHeight; ++i)
        lit += (pixels[i] & 0xFFFFFF) != 0;
    EXPECT_GT(lit, 5000);
    DeleteObject(headless);
    DeleteObject(screen);
    // Cleared before the window goes, so a late paint cannot reach the table.
    g_table = nullptr;
    DestroyWindow(window);
}

} // namespace
