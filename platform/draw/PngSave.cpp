// PNG files of bitmaps and DCs, written by cairo's PNG writer (opaque RGB, the way the window
// system's pixels look on screen).
#include <cairo.h>

#include <cstring>

#include "DeviceContext.h"
#include "platform/detail/drawbackend.h"
#include "platform/sys/FileSystem.h"

using namespace platform::draw;

namespace {

// Copies the wanted rectangle into a fresh surface and has cairo write that one, so the bitmap
// itself isn't changed and may be stored in either row order. The rectangle may reach outside the
// bitmap.
bool writePng(Bitmap& bitmap, int left, int top, int width, int height, const std::string& path)
{
    if (width <= 0 || height <= 0)
        return false;
    // Brings the pixels of a 24-bit DIB up to date before they are read; nothing is modified here,
    // so no endAccess follows.
    bitmap.beginAccess();
    cairo_surface_flush(bitmap.surface);
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    uint8_t* data = cairo_image_surface_get_data(copy);
    int stride = cairo_image_surface_get_stride(copy);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        int sourceRow = top + y;
        for (int x = 0; x < width; ++x) {
            int sourceColumn = left + x;
            // Columns and rows outside the bitmap come out black: with left = -5 the first five
            // pixels of each row are 0.
            bool inside = sourceRow >= 0 && sourceRow < bitmap.height && sourceColumn >= 0 &&
                          sourceColumn < bitmap.width;
            row[x] = inside ? (bitmap.row(sourceRow)[sourceColumn] & 0x00FFFFFFu) : 0u;
        }
    }
    cairo_surface_mark_dirty(copy);
    std::string utf8Path = platform::sys::toFsPath(path).string();
    bool written = cairo_surface_write_to_png(copy, utf8Path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(copy);
    return written;
}

} // namespace

bool platform::saveBitmapPng(HBITMAP handle, const std::string& path)
{
    auto bitmap = findAs<Bitmap>(handle, OBJ_BITMAP);
    if (!bitmap)
        return false;
    return writePng(*bitmap, 0, 0, bitmap->width, bitmap->height, path);
}

bool platform::saveDCPng(HDC handle, const std::string& path)
{
    // A memory DC is saved whole, whatever its clip. For other DCs the bounding box of systemClip
    // is cut out, so gaps inside a clip of several rectangles are saved too.
    DeviceContext* dc = findDC(handle);
    if (!dc || !dc->target())
        return false;
    Bitmap* target = dc->target();
    if (dc->kind == OBJ_MEMDC)
        return writePng(*target, 0, 0, target->width, target->height, path);
    // A window DC: the part of the window surface its visible area covers.
    cairo_rectangle_int_t extents{0, 0, target->width, target->height};
    if (dc->systemClip)
        cairo_region_get_extents(dc->systemClip.get(), &extents);
    return writePng(*target, extents.x, extents.y, extents.width, extents.height, path);
}
