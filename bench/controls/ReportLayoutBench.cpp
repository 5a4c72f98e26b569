// Report layout: a 10,000 x 10 report laid out cold (the text-height cache empty) and again
// with the cache warm (every row marked for recalculation by a settings change), against
// measuring every cell's text with DrawText in the same run, which is what layout would cost
// without the cache.
#include "controls/report/ZuvedEverov.h"
#include "platform/headless.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 10000;
constexpr int kCols = 10;

struct Host : CWnd {
    Host()
    {
        WNDCLASS description{};
        description.lpfnWndProc = ::DefWindowProc;
        description.lpszClassName = "ReportBenchHost";
        RegisterClass(&description);
        CreateEx(0, "ReportBenchHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 700, nullptr, nullptr);
        CRect rect(0, 0, 1000, 700);
        report.CreateControl(1, this, &rect, TRUE);
    }
    // The child report window goes first, while its parent still exists.
    ~Host() override
    {
        report.DestroyWindow();
        DestroyWindow();
    }
    CZuvedEverov report;
};

double Milliseconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main()
{
    std::vector<std::string> texts;
    texts.reserve(size_t(kRows) * kCols);
    // Row-major order: cell (r, c) is at r * kCols + c. Column 1 repeats 97 texts, while the other
    // nine columns never repeat one: row 2, column 3 gives 74 + 3039 = 3113.
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            texts.push_back(c == 1 ? "名称" + std::to_string(r % 97) : std::to_string(r * 37 + c * 1013));
    std::vector<const char*> pointers;
    // These pointers borrow from the strings in texts, so texts must not grow or change while they
    // are in use.
    for (const auto& text : texts)
        pointers.push_back(text.c_str());

    Host host;
    std::vector<GRID_COLUMN> columns(kCols);
    for (int c = 0; c < kCols; ++c)
        columns[size_t(c)].strText = "列" + std::to_string(c), columns[size_t(c)].nWidth = 90;
    host.report.InitColumns(columns.data(), kCols);
    // Handles messages already queued by creating the window and setting its columns, so they
    // don't count towards the cold time.
    platform::pumpMessages();

    host.report.PushRows(pointers.data(), kRows, kCols);
    // The clock starts after PushRows returns, so the cold figure covers the work done while
    // pumping messages and not the handing over of the rows.
    auto start = std::chrono::steady_clock::now();
    platform::pumpMessages();
    const double cold = Milliseconds(start);

    REPORT_GLOBALINFO info = host.report.GetGlobalInfo();
    host.report.SetGlobalInfo(&info); // every block and row recalculated, heights cached
    start = std::chrono::steady_clock::now();
    platform::pumpMessages();
    const double warm = Milliseconds(start);

    HDC dc = ::GetDC(host.report.m_hWnd);
    HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    // DT_CALCRECT makes DrawText compute the rectangle without drawing anything.
    const UINT format = MakeDrawTextFormat(0, 1, 1) | DT_CALCRECT;
    start = std::chrono::steady_clock::now();
    int sum = 0;
    for (const auto& text : texts) {
        // A fresh rectangle for each text, because DrawText overwrites it with the measured size.
        // With top at 0, bottom is the text's height.
        RECT rect{0, 0, 79, 0};
        ::DrawText(dc, text.c_str(), int(text.size()), &rect, format & ~UINT(DT_SINGLELINE));
        sum += rect.bottom;
    }
    const double measured = Milliseconds(start);
    ::SelectObject(dc, old);
    ::ReleaseDC(host.report.m_hWnd, dc);

    // A ratio below 1 means layout took less time than measuring every cell: 100 ms against 200 ms
    // prints 0.50. Printing sum % 7 gives the measured heights a use, so the loop's result isn't
    // discarded.
    std::printf("layout of %d x %d report: cold %.1f ms (target 150 ms), warm height cache %.1f ms (target "
                "30 ms); measuring every cell with DrawText %.1f ms; ratios cold %.2f, warm %.2f (%d)\n",
                kRows, kCols, cold, warm, measured, cold / measured, warm / measured, sum % 7);
    return 0;
}
