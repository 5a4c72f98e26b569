#include "WideSegments.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "GdiObjects.h"
#include "Raster.h"

namespace platform::draw {

namespace {

// What decides a segment's coverage: its vector and the pen's width and ends.
struct ShapeKey {
    int dx, dy, width, cap, join;
    bool operator==(const ShapeKey&) const = default;
};

struct ShapeKeyHash {
    size_t operator()(const ShapeKey& k) const
    {
        uint64_t h = uint64_t(uint32_t(k.dx)) * 0x9E3779B97F4A7C15ull;
        h ^= uint64_t(uint32_t(k.dy)) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
        h ^= uint64_t(uint32_t(k.width) | (uint32_t(k.cap) << 16) | (uint32_t(k.join) << 24)) + (h << 6) + (h >> 2);
        return size_t(h);
    }
};

// A row's covered pixels [x0, x1), relative to the segment's start point.
struct Run {
    int y, x0, x1;
};

struct Shape {
    std::vector<Run> runs; // by row
    int left = 0, top = 0, right = 0, bottom = 0; // bounds of the runs, relative, exclusive ends
};

// Limits: a chart's lines fit many times over (a line across a 1080-row pane is about a
// thousand runs of 12 bytes); past them the sets start again.
constexpr size_t kMaxShapes = 2048;
constexpr size_t kMaxSeen = 8192;
constexpr size_t kMaxRuns = size_t(1) << 18;
constexpr int kMaxSide = 8192;
// A scratch surface larger than this is given back after its shape was read.
constexpr int kKeptScratchPixels = 1 << 20;

// Per thread: device contexts are not shared between threads while they draw.
struct Kept {
    std::unordered_map<ShapeKey, Shape, ShapeKeyHash> shapes;
    std::unordered_set<ShapeKey, ShapeKeyHash> seen;
    size_t runs = 0;
    // Kept black outside a rasterisation: every pixel cairo sets is cleared after reading.
    cairo_surface_t* scratch = nullptr;
    int scratchWidth = 0, scratchHeight = 0;
    ~Kept()
    {
        if (scratch)
            cairo_surface_destroy(scratch);
    }
};

Kept& kept()
{
    thread_local Kept instance;
    return instance;
}

bool ensureScratch(Kept& k, int width, int height)
{
    if (k.scratch && k.scratchWidth >= width && k.scratchHeight >= height)
        return true;
    if (k.scratch)
        cairo_surface_destroy(k.scratch);
    k.scratchWidth = std::max(width, k.scratchWidth);
    k.scratchHeight = std::max(height, k.scratchHeight);
    // The target's own format, so cairo takes the same compositing path as on a chart.
    k.scratch = cairo_image_surface_create(CAIRO_FORMAT_RGB24, k.scratchWidth, k.scratchHeight);
    if (cairo_surface_status(k.scratch) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(k.scratch);
        k.scratch = nullptr;
        k.scratchWidth = k.scratchHeight = 0;
        return false;
    }
    return true;
}

// Cairo's coverage of the segment from (0, 0) to the key's vector, read back as runs.
bool rasterise(Kept& k, const ShapeKey& key, const Pen& pen, Shape& shape)
{
    // Far enough for round and square ends of the width (a square end's corner lies at
    // width / 2 times the square root of two from the end point).
    const double reach = key.width * 0.75 + 2.0;
    const int margin = int(std::ceil(reach)) + 1;
    const int left = std::min(0, key.dx) - margin, top = std::min(0, key.dy) - margin;
    const int width = std::abs(key.dx) + 2 * margin + 1, height = std::abs(key.dy) + 2 * margin + 1;
    if (width > kMaxSide || height > kMaxSide || !ensureScratch(k, width, height))
        return false;
    // Odd widths centre on pixel centres, even widths on pixel edges, as the pen covers.
    const double half = (key.width & 1) ? 0.5 : 0.0;
    const double ax = -left + half, ay = -top + half;
    const double bx = ax + key.dx, by = ay + key.dy;
    cairo_t* cr = cairo_create(k.scratch);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(cr, 1, 1, 1);
    applyPenStyle(cr, &pen);
    cairo_move_to(cr, ax, ay);
    cairo_line_to(cr, bx, by);
    cairo_stroke(cr);
    cairo_destroy(cr);
    cairo_surface_flush(k.scratch);

    uint8_t* const base = cairo_image_surface_get_data(k.scratch);
    const size_t stride = size_t(cairo_image_surface_get_stride(k.scratch));
    shape.runs.clear();
    shape.left = shape.top = INT32_MAX;
    shape.right = shape.bottom = INT32_MIN;
    for (int row = 0; row < height; ++row) {
        // The part of the segment within reach of this row, widened by the reach.
        const double low = row - reach, high = row + 1 + reach;
        double t0 = 0, t1 = 1;
        if (key.dy != 0) {
            t0 = (low - ay) / key.dy;
            t1 = (high - ay) / key.dy;
            if (t0 > t1)
                std::swap(t0, t1);
            t0 = std::max(t0, 0.0);
            t1 = std::min(t1, 1.0);
            if (t0 > t1)
                continue;
        } else if (ay < low || ay > high) {
            continue;
        }
        const double xa = ax + key.dx * t0, xb = ax + key.dx * t1;
        const int from = std::max(0, int(std::floor(std::min(xa, xb) - reach)) - 1);
        const int to = std::min(width, int(std::ceil(std::max(xa, xb) + reach)) + 2);
        if (from >= to)
            continue;
        uint32_t* line = reinterpret_cast<uint32_t*>(base + size_t(row) * stride);
        for (int x = from; x < to;) {
            if (!line[x]) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < to && line[x])
                ++x;
            shape.runs.push_back(Run{row + top, start + left, x + left});
            shape.left = std::min(shape.left, start + left);
            shape.right = std::max(shape.right, x + left);
            shape.top = std::min(shape.top, row + top);
            shape.bottom = std::max(shape.bottom, row + top + 1);
        }
        std::fill(line + from, line + to, 0u);
    }
    cairo_surface_mark_dirty(k.scratch);
    if (k.scratchWidth * k.scratchHeight > kKeptScratchPixels) {
        cairo_surface_destroy(k.scratch);
        k.scratch = nullptr;
        k.scratchWidth = k.scratchHeight = 0;
    }
    return true;
}

void fillRuns(DeviceContext& dc, const Shape& shape, POINT at)
{
    if (shape.runs.empty())
        return;
    Bitmap* target = dc.target();
    // Cairo writes an opaque pixel; so do the runs.
    const uint32_t pixel = 0xFF000000u | pixelOf(dc.penColour());
    PixelAccess access(target);
    uint8_t* const base = target->data();
    const size_t stride = size_t(target->stride());
    const int left = std::max(0, at.x + shape.left), top = std::max(0, at.y + shape.top);
    const int right = std::min(target->width, at.x + shape.right);
    const int bottom = std::min(target->height, at.y + shape.bottom);
    forEachClipRect(dc, left, top, right, bottom, [&](int l, int t, int r, int b) {
        auto run = std::lower_bound(shape.runs.begin(), shape.runs.end(), t - at.y,
                                    [](const Run& run, int y) { return run.y < y; });
        for (; run != shape.runs.end() && run->y + at.y < b; ++run) {
            const int x0 = std::max(l, at.x + run->x0), x1 = std::min(r, at.x + run->x1);
            if (x0 < x1)
                fillPixelRun(reinterpret_cast<uint32_t*>(base + size_t(run->y + at.y) * stride) + x0, x1 - x0, pixel);
        }
    });
}

} // namespace

bool strokeKnownWideSegment(DeviceContext& dc, POINT from, POINT to)
{
    const Pen* pen = dc.state.pen.get();
    Bitmap* target = dc.target();
    // A flipped target is drawn through a mirroring matrix: cairo's coverage is not the mirror
    // of the upright one, so those stay with cairo.
    if (!pen || pen->style == PS_NULL || pen->width <= 1 || dc.state.rop2 != R2_COPYPEN || !target ||
        target->flipped)
        return false;
    const ShapeKey key{int(to.x - from.x), int(to.y - from.y), pen->width, pen->endCap, pen->join};
    Kept& k = kept();
    auto found = k.shapes.find(key);
    if (found == k.shapes.end()) {
        // A shape seen once may never come again (a chart scrolled): cairo draws it.
        if (k.seen.insert(key).second) {
            if (k.seen.size() > kMaxSeen) {
                k.seen.clear();
                k.seen.insert(key);
            }
            return false;
        }
        Shape shape;
        if (!rasterise(k, key, *pen, shape))
            return false;
        if (k.shapes.size() >= kMaxShapes || k.runs + shape.runs.size() > kMaxRuns) {
            k.shapes.clear();
            k.runs = 0;
        }
        k.runs += shape.runs.size();
        found = k.shapes.emplace(key, std::move(shape)).first;
    }
    fillRuns(dc, found->second, from);
    return true;
}

size_t keptWideSegmentShapes() { return kept().shapes.size(); }

void forgetWideSegmentShapes()
{
    Kept& k = kept();
    k.shapes.clear();
    k.seen.clear();
    k.runs = 0;
}

} // namespace platform::draw
