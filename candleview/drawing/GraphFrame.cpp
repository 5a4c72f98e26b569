#include "GraphFrame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace drawing {

namespace {

// How far outside its pane an anchor may lie, in pixels: some two hundred screens, which only
// a damaged record's value reaches. Farther anchors are drawn at that distance, so that the
// value is an int and the tools' products of pixel distances (a height by a pane's width) stay
// ints.
constexpr double kFarPixels = 1 << 18;

int toInt(int64_t value) { return int(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

} // namespace

int GRAPH_FRAME::YOfValue(double value) const
{
    const double bottom = double(area.bottom) + double(originY);
    if (valuePerPixel == 0)
        return area.bottom + originY;
    const double y = bottom - (value - minValue) / valuePerPixel;
    if (std::isnan(y))
        return area.bottom + originY;
    return int(std::clamp(y, double(area.top) + double(originY) - kFarPixels, bottom + kFarPixels));
}

int GRAPH_FRAME::CellAtX(int x) const
{
    if (barCount <= 0)
        return barCount - 1;
    // The bar's right pixel (int)((i - firstBar + 1) * barWidth) grows with i: the first i that
    // reaches x - originX is found by bisection instead of a scan, with the same answer.
    const int target = x - originX;
    auto reaches = [&](int i) { return int(float(i - firstBar + 1) * barWidth) >= target; };
    if (barWidth <= 0)
        return reaches(0) ? 0 : barCount - 1;
    int low = 0, high = barCount; // answer in [low, high]; high = none
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (reaches(mid))
            high = mid;
        else
            low = mid + 1;
    }
    return low < barCount ? low : barCount - 1;
}

int GRAPH_FRAME::OutCode(int x, int y) const
{
    int code = 0;
    if (x - originX < 0)
        code = 1;
    else if (x - originX > area.right)
        code = 2;
    if (y - originY > area.bottom)
        code |= 8;
    else if (y - originY < area.top)
        code |= 4;
    return code;
}

int GRAPH_FRAME::EdgeIntersection(int x1, int y1, int x2, int y2, int edge, POINT& out) const
{
    // In 64 bits: the products of far anchors overflow an int.
    const int64_t ax1 = int64_t(x1) - originX, ax2 = int64_t(x2) - originX;
    const int64_t dx = ax1 - ax2, dy = int64_t(y1) - y2;
    if (edge == 1 || edge == 2) {
        if (dx == 0)
            return 0;
        const int64_t e = edge == 1 ? area.left : area.right;
        out = POINT{toInt(e + originX), toInt((e * dy) / dx + y1 - (ax1 * dy) / dx)};
        return 1;
    }
    if (dy == 0)
        return 0;
    const int64_t e = edge == 4 ? area.top : area.bottom;
    const int64_t x = dx == 0 ? ax1 : dx * ((ax1 * dy) / dx + originY + e - y1) / dy;
    out = POINT{toInt(x + originX), toInt(e + originY)};
    return 1;
}

void GRAPH_FRAME::SetValueRange(double maximum, double minimum)
{
    maxValue = maximum;
    minValue = minimum;
    const int height = area.bottom - area.top;
    valuePerPixel = height > 0 ? (maximum - minimum) / height : 0;
}

void FillFrameFromPane(GRAPH_FRAME& f, const DrawingPane& pane)
{
    f.originX = pane.rect.left + pane.insets.left;
    f.originY = pane.rect.top + pane.insets.top;
    f.area = RECT{0, 0, pane.rect.right - pane.insets.right - f.originX, pane.rect.bottom - pane.insets.bottom - f.originY};
    f.titleHeight = pane.insets.top;
    f.barWidth = pane.barWidth;
    f.SetValueRange(pane.maxValue, pane.minValue);
}

int FindBarOfTime(const std::vector<int64_t>& times, int64_t time)
{
    const auto at = std::lower_bound(times.begin(), times.end(), time);
    return at != times.end() && *at == time ? int(at - times.begin()) : -1;
}

} // namespace drawing
