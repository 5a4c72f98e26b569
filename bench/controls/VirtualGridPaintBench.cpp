// Virtual grid painting: a grid showing 40 x 30 cells repainted whole with an owner that answers
// from a ready table, against the same owner's answers alone (every notification one repaint
// sends, replayed without drawing) in the same run.
#include "controls/vgrid/VirtualGrid.h"
#include "platform/headless.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The owner's table, the window size and the replay loop are all computed from these two sizes, so
// a change here carries through all of them.
constexpr int kCols = 40;
constexpr int kRows = 30;
constexpr int kRepeats = 50;

struct Owner : CWnd {
    Owner()
    {
        // The class has to be registered before CreateEx below names it.
        WNDCLASS description{};
        description.lpfnWndProc = ::DefWindowProc;
        description.lpszClassName = "VirtualGridBenchOwner";
        RegisterClass(&description);
        // Filled before the windows exist, because OnNotify indexes this table. Cells lie row
        // after row: row 2, column 3 is entry 2 * 40 + 3 = 83 and reads "3113.25" (2 * 37 + 3 *
        // 1013).
        for (int r = 0; r < 200; ++r)
            for (int c = 0; c < kCols; ++c)
                texts.push_back(c == 1 ? "名称" + std::to_string(r % 97)
                                       : std::to_string(r * 37 + c * 1013) + ".25");
        CreateEx(0, "VirtualGridBenchOwner", "", WS_POPUP | WS_VISIBLE, 0, 0, 40 * kCols + 30,
                 17 * (kRows + 1) + 30, nullptr, nullptr);
        grid.Create(CRect(0, 0, 40 * kCols + 30, 17 * (kRows + 1) + 30), this, 1);
    }
    ~Owner() override
    {
        // The grid goes first, while its parent window still exists.
        grid.DestroyWindow();
        DestroyWindow();
    }
    // Counts a notification whatever its code, but fills in a text only when one is asked for. The
    // table's 200 rows repeat down the grid: row 205, column 3 takes entry 5 * 40 + 3 = 203.
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* result) override
    {
        auto* info = reinterpret_cast<VG_DISPINFO*>(lParam);
        ++notifications;
        if (info->hdr.code == VGN_GETDISPINFO && (info->item.mask & VGIF_TEXT))
            info->item.text = texts[size_t(info->item.row % 200) * kCols + size_t(info->item.col)];
        *result = 0;
        return TRUE;
    }
    std::vector<std::string> texts;
    CVirtualGridCtrl grid;
    long notifications = 0;
};

double Milliseconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

} // namespace

int main()
{
    Owner owner;
    CVirtualGridCtrl& grid = owner.grid;
    for (int c = 0; c < kCols; ++c)
        grid.AddColumn(("列" + std::to_string(c)).c_str(), 40, c >= 2 ? 1 : 0);
    grid.SetFixedCount(2);
    grid.SetRowCount(10000);
    // Messages left over from the setup are handled here, before the visible cells are counted and
    // the clock starts.
    platform::pumpMessages();
    const int visible = grid.GetVisibleColCount() * grid.GetVisibleRowCount();

    // Drops the notifications of the setup, so that the count covers the timed repaints alone.
    owner.notifications = 0;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRepeats; ++i) {
        grid.Invalidate(FALSE);
        // Paints at once; without it the invalidations would merge into a single later paint.
        grid.UpdateWindow();
    }
    const double paint = Milliseconds(start) / kRepeats;
    // Whole division: 60,020 notifications over 50 repaints count as 1200 each.
    const long perPaint = owner.notifications / kRepeats;

    // The owner's share: the same number of notifications, the record filled as a paint fills it.
    VG_DISPINFO& info = grid.DispInfo();
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRepeats; ++i)
        for (long n = 0; n < perPaint; ++n) {
            info.item.mask = VGIF_TEXT;
            // Walks the cells row by row: n = 85 is column 5 of row 2.
            info.item.col = int(n % kCols);
            info.item.row = int(n / kCols);
            info.item.text.clear();
            grid.Notify(VGN_GETDISPINFO);
        }
    const double answers = Milliseconds(start) / kRepeats;

    std::printf(
        "repaint of a virtual grid showing %d cells: %.2f ms (target 8 ms), %ld notifications; the "
        "owner's answers alone %.3f ms; ratio %.1f\n",
        visible, paint, perPaint, answers, paint / answers);
    return 0;
}
