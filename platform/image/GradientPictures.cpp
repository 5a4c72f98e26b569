// Pictures of axis gradients. A linear gradient along a device axis is constant across it, so
// cairo paints one line of it (the same pixman gradient, at the same device pixels, so the same
// values) and the line is repeated into a picture of the fill's extents. The fill then composites
// the picture through the path's coverage, which pixman does in one pass, where a gradient source
// costs a fetch, a combine and a store per row. Pictures are kept by what their pixels depend on
// and grown when a fill of the same gradient reaches further.
#include "GradientPictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <list>

namespace Gdiplus::detail {

namespace {

void addStop(cairo_pattern_t* pattern, double offset, const Color& colour)
{
    cairo_pattern_add_color_stop_rgba(pattern, offset, colour.GetR() / 255.0, colour.GetG() / 255.0,
                                      colour.GetB() / 255.0, colour.GetA() / 255.0);
}

// A rectangle of device pixels, right and bottom excluded.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
    long long area() const { return empty() ? 0 : (long long)(right - left) * (bottom - top); }
    bool contains(const Box& other) const
    {
        return other.left >= left && other.top >= top && other.right <= right && other.bottom <= bottom;
    }
    Box meet(const Box& other) const
    {
        return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                std::min(bottom, other.bottom)};
    }
    Box join(const Box& other) const
    {
        return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
                std::max(bottom, other.bottom)};
    }
};

// The device pixels touched by a user-space rectangle, one more on each side.
Box deviceBox(cairo_t* cr, double x1, double y1, double x2, double y2)
{
    double xs[4] = {x1, x2, x1, x2}, ys[4] = {y1, y1, y2, y2};
    double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
    for (int i = 0; i < 4; ++i) {
        cairo_user_to_device(cr, &xs[i], &ys[i]);
        left = std::min(left, xs[i]), right = std::max(right, xs[i]);
        top = std::min(top, ys[i]), bottom = std::max(bottom, ys[i]);
    }
    auto pixel = [](double v) { return int(std::clamp(v, -1e6, 1e6)); };
    return {pixel(std::floor(left)) - 1, pixel(std::floor(top)) - 1, pixel(std::ceil(right)) + 1,
            pixel(std::ceil(bottom)) + 1};
}

// What a picture's pixels depend on. Along the gradient's device axis a device coordinate d is
// the user coordinate (d - offset) / scale; the gradient's ends on that axis and its colours do
// the rest. Across the axis nothing changes.
struct Key {
    bool vertical = false;
    double scale = 0, offset = 0;
    REAL from = 0, to = 0;
    ARGB first = 0, second = 0;
    bool operator==(const Key&) const = default;
};

struct Picture {
    Key key;
    Box box;
    cairo_surface_t* surface = nullptr;
};

// At most this many pictures and pixels per thread (three full-HD screens of 4-byte pixels,
// 25 MB); a fill larger than that composites the gradient itself.
constexpr size_t kMostPictures = 16;
constexpr long long kMostPixels = 3ll * 1920 * 1080;

// Each thread keeps its own pictures: a picture is a cairo surface, and pixman counts the
// references of a surface's image without atomics, so two threads must not share one.
struct Pictures {
    std::list<Picture> list; // the most recently used first
    long long pixels = 0;
    Pictures() = default;
    Pictures(const Pictures&) = delete;
    Pictures& operator=(const Pictures&) = delete;
    ~Pictures()
    {
        for (Picture& p : list)
            cairo_surface_destroy(p.surface);
    }
};
thread_local Pictures t_pictures;

// Paints the gradient over `box` (device pixels) into a new picture, or answers null.
cairo_surface_t* paintPicture(const cairo_matrix_t& userToDevice, const Box& box, bool vertical,
                              const PointF& from, const PointF& to, const Color& first, const Color& second)
{
    const int width = box.right - box.left, height = box.bottom - box.top;
    // One line across the axis, painted by cairo at the device pixels of the picture's first
    // column (a vertical gradient) or row (a horizontal one).
    cairo_surface_t* line = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, vertical ? 1 : width, vertical ? height : 1);
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(line) != CAIRO_STATUS_SUCCESS || cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(line);
        cairo_surface_destroy(picture);
        return nullptr;
    }
    cairo_t* cr = cairo_create(line);
    cairo_matrix_t matrix = userToDevice;
    matrix.x0 -= box.left;
    matrix.y0 -= box.top;
    cairo_set_matrix(cr, &matrix);
    cairo_pattern_t* gradient = linearGradientPattern(from, to, first, second);
    cairo_set_source(cr, gradient);
    cairo_pattern_destroy(gradient);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(line);
    cairo_surface_flush(picture);
    const unsigned char* lineData = cairo_image_surface_get_data(line);
    const int lineStride = cairo_image_surface_get_stride(line);
    unsigned char* data = cairo_image_surface_get_data(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
        if (vertical)
            std::fill_n(row, width, *reinterpret_cast<const uint32_t*>(lineData + size_t(y) * size_t(lineStride)));
        else
            std::memcpy(row, lineData, size_t(width) * 4);
    }
    cairo_surface_mark_dirty(picture);
    cairo_surface_destroy(line);
    return picture;
}

// A picture of the gradient that covers `need`, with a reference for the caller, and its device
// pixels in `box`; null when there is no memory for one.
cairo_surface_t* pictureFor(const Key& key, const Box& need, const cairo_matrix_t& userToDevice,
                            const PointF& from, const PointF& to, const Color& first, const Color& second,
                            Box& box)
{
    std::list<Picture>& pictures = t_pictures.list;
    long long& pixels = t_pictures.pixels;
    auto found = std::find_if(pictures.begin(), pictures.end(), [&](const Picture& p) { return p.key == key; });
    if (found != pictures.end() && found->box.contains(need)) {
        pictures.splice(pictures.begin(), pictures, found);
        box = found->box;
        return cairo_surface_reference(found->surface);
    }
    // A fill of a known gradient that reaches further grows its picture, so a line that moves
    // does not paint a picture per frame.
    box = need;
    if (found != pictures.end() && found->box.join(need).area() <= kMostPixels)
        box = found->box.join(need);
    cairo_surface_t* surface = paintPicture(userToDevice, box, key.vertical, from, to, first, second);
    if (!surface)
        return nullptr;
    if (found != pictures.end()) {
        pixels -= found->box.area();
        cairo_surface_destroy(found->surface);
        pictures.erase(found);
    }
    pictures.push_front({key, box, surface});
    pixels += box.area();
    while (pictures.size() > 1 && (pictures.size() > kMostPictures || pixels > kMostPixels)) {
        pixels -= pictures.back().box.area();
        cairo_surface_destroy(pictures.back().surface);
        pictures.pop_back();
    }
    return cairo_surface_reference(surface);
}

} // namespace

cairo_pattern_t* linearGradientPattern(const PointF& from, const PointF& to, const Color& first, const Color& second)
{
    cairo_pattern_t* pattern = cairo_pattern_create_linear(from.X, from.Y, to.X, to.Y);
    addStop(pattern, 0, first);
    addStop(pattern, 1, second);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT); // the library's default tiling
    return pattern;
}

bool setAxisGradientPicture(cairo_t* cr, const PointF& from, const PointF& to, const Color& first,
                            const Color& second)
{
    const bool vertical = from.X == to.X && from.Y != to.Y;
    const bool horizontal = from.Y == to.Y && from.X != to.X;
    cairo_matrix_t userToDevice;
    cairo_get_matrix(cr, &userToDevice);
    if ((!vertical && !horizontal) || userToDevice.xy != 0 || userToDevice.yx != 0 || userToDevice.xx == 0 ||
        userToDevice.yy == 0)
        return false;
    // Device space must be the target's pixels: an image surface without offset or scale.
    cairo_surface_t* target = cairo_get_group_target(cr);
    if (target != cairo_get_target(cr) || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE)
        return false;
    double dx = 0, dy = 0, sx = 1, sy = 1;
    cairo_surface_get_device_offset(target, &dx, &dy);
    cairo_surface_get_device_scale(target, &sx, &sy);
    if (dx != 0 || dy != 0 || sx != 1 || sy != 1)
        return false;
    double x1, y1, x2, y2;
    cairo_path_extents(cr, &x1, &y1, &x2, &y2);
    Box need = deviceBox(cr, x1, y1, x2, y2);
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    need = need.meet(deviceBox(cr, x1, y1, x2, y2))
               .meet(Box{0, 0, cairo_image_surface_get_width(target), cairo_image_surface_get_height(target)});
    if (need.empty() || need.area() > kMostPixels)
        return false;
    Key key;
    key.vertical = vertical;
    key.scale = vertical ? userToDevice.yy : userToDevice.xx;
    key.offset = vertical ? userToDevice.y0 : userToDevice.x0;
    key.from = vertical ? from.Y : from.X;
    key.to = vertical ? to.Y : to.X;
    key.first = first.GetValue();
    key.second = second.GetValue();
    Box box;
    cairo_surface_t* picture = pictureFor(key, need, userToDevice, from, to, first, second, box);
    if (!picture)
        return false;
    // The picture sits at its device pixels whatever the user space: it is set in device space
    // and the user space is put back (the path is already in device space).
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, picture, box.left, box.top);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_set_matrix(cr, &userToDevice);
    cairo_surface_destroy(picture); // the source holds it
    return true;
}

} // namespace Gdiplus::detail
