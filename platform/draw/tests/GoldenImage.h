// Golden pictures for drawing tests: a case paints into a fresh bitmap and is compared pixel
// by pixel with golden/<name>.png. QUORVIN_UPDATE_GOLDEN=1 writes the pictures instead.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "TestPaths.h"
#include "platform/headless.h"
#include "platform/wingdi.h"

namespace quorvin_test {

// These helpers turn a drawing callback into a bitmap and check it against a PNG on disk. A test
// calls paintCase and hands the bitmap to matchesGolden, which either writes the picture, when the
// environment asks for it, or loads it through cairo and compares it with what GetPixel reads
// back. samePixels compares two bitmaps directly and needs no picture. The bitmap from paintCase
// belongs to the caller, who must delete it; the comparing functions only borrow theirs.
inline std::string goldenPath(const std::string& name)
{
    return testpaths::testData("/golden/") + name + ".png";
}

// Unset, empty and exactly "0" mean compare; any other value means write, even a word such as
// "false".
inline bool updatingGoldens()
{
    const char* value = std::getenv("QUORVIN_UPDATE_GOLDEN");
    return value && *value && std::string(value) != "0";
}

// Paints a case on a white bitmap of the given size through a memory DC.
inline HBITMAP paintCase(int width, int height, const std::function<void(HDC)>& paint)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, width, height};
    FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    paint(dc);
    // The bitmap has to leave the DC before the DC goes, so that the caller can select it into
    // another one.
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

// Whether two pictures of one size show the same colours everywhere.
inline bool samePixels(HBITMAP a, HBITMAP b)
{
    BITMAP ia{}, ib{};
    GetObject(a, sizeof ia, &ia);
    GetObject(b, sizeof ib, &ib);
    if (ia.bmWidth != ib.bmWidth || ia.bmHeight != ib.bmHeight)
        return false;
    HDC da = CreateCompatibleDC(nullptr), db = CreateCompatibleDC(nullptr);
    HGDIOBJ oa = SelectObject(da, a), ob = SelectObject(db, b);
    // Both loop conditions test this flag, so reading stops at the first difference.
    bool same = true;
    for (int y = 0; same && y < ia.bmHeight; ++y)
        for (int x = 0; same && x < ia.bmWidth; ++x)
            same = GetPixel(da, x, y) == GetPixel(db, x, y);
    SelectObject(da, oa), SelectObject(db, ob);
    DeleteDC(da), DeleteDC(db);
    return same;
}

// Compares with the golden picture; answers a description of the first difference.
inline ::testing::AssertionResult matchesGolden(HBITMAP bitmap, const std::string& name)
{
    std::string path = goldenPath(name);
    if (updatingGoldens()) {
        if (!platform::saveBitmapPng(bitmap, path))
            return ::testing::AssertionFailure() << "cannot write " << path;
        return ::testing::AssertionSuccess();
    }
    cairo_surface_t* golden = cairo_image_surface_create_from_png(path.c_str());
    // cairo hands back a surface object even when loading fails, with the error in its status, so
    // this path still destroys it.
    if (cairo_surface_status(golden) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(golden);
        return ::testing::AssertionFailure()
               << "no golden picture " << path << " (run with QUORVIN_UPDATE_GOLDEN=1)";
    }
    BITMAP info;
    GetObject(bitmap, sizeof info, &info);
    int width = cairo_image_surface_get_width(golden);
    int height = cairo_image_surface_get_height(golden);
    if (width != info.bmWidth || height != info.bmHeight) {
        cairo_surface_destroy(golden);
        return ::testing::AssertionFailure()
               << name << ": size " << info.bmWidth << "x" << info.bmHeight << ", golden " << width
               << "x" << height;
    }
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const uint8_t* data = cairo_image_surface_get_data(golden);
    int stride = cairo_image_surface_get_stride(golden);
    int differences = 0;
    std::string first;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The stride counts bytes, so the row offset is added before the cast to 32-bit
            // pixels. A pixel 0xFF102030 gives RGB(0x10, 0x20, 0x30); the top byte is left out of
            // the comparison.
            uint32_t pixel = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
            COLORREF expected = RGB(BYTE(pixel >> 16), BYTE(pixel >> 8), BYTE(pixel));
            COLORREF actual = GetPixel(dc, x, y);
            // The post-increment counts all differences but describes only the first, going row by
            // row from the top.
            if (actual != expected && differences++ == 0)
                first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                        std::to_string(actual) + ", golden " + std::to_string(expected);
        }
    SelectObject(dc, old);
    DeleteDC(dc);
    cairo_surface_destroy(golden);
    if (differences)
        return ::testing::AssertionFailure()
               << name << ": " << differences << " pixels differ, first " << first;
    return ::testing::AssertionSuccess();
}

} // namespace quorvin_test
