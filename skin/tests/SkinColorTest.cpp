// The colour model: tables, the shift of one colour and of a bitmap's pixels.
#include <gtest/gtest.h>

#include <vector>

#include "skin/SkinColor.h"

namespace {

HBITMAP makeDib(int width, int height, const std::vector<COLORREF>& colours)
{
    BITMAPINFO info{};
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* pixels = static_cast<uint32_t*>(bits);
    for (size_t i = 0; i < colours.size(); ++i)
        pixels[i] = (uint32_t(GetRValue(colours[i])) << 16) | (uint32_t(GetGValue(colours[i])) << 8) |
                    GetBValue(colours[i]);
    return bitmap;
}

COLORREF pixelAt(HBITMAP bitmap, int x, int y)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    COLORREF colour = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return colour;
}

} // namespace

TEST(SkinColorTest, TablesFollowTheAdjustmentValues)
{
    struct Case {
        int hue, saturation, brightness;
        int hueIn, hueOut; // hue table
        int saturationIn, saturationOut;
        int levelIn, levelOut; // brightness table
    };
    const Case cases[] = {
        {100, 100, 100, 40, 40, 200, 200, 77, 77},   // no change
        {200, 100, 200, 200, 72, 100, 100, 0, 127},  // +180 degrees wraps by 255; brighter
        {200, 100, 200, 10, 137, 100, 100, 255, 255},
        {0, 0, 0, 10, 138, 255, 0, 255, 128},        // -180 degrees, grey, half to black
        {100, 200, 100, 100, 100, 100, 200, 0, 0},   // saturation doubled
        {100, 200, 100, 100, 100, 200, 255, 0, 0},   // ... and clamped
        {-50, 300, 500, 0, 128, 200, 255, 0, 127},   // out-of-range values are clamped
    };
    for (const Case& c : cases) {
        CColor::BuildTables(c.hue, c.saturation, c.brightness);
        for (int sector = 0; sector < 6; ++sector) {
            EXPECT_EQ(CColor::HueEntry(sector, c.hueIn), c.hueOut) << c.hue;
            EXPECT_EQ(CColor::SaturationEntry(sector, c.saturationIn), c.saturationOut)
                << c.saturation;
        }
        EXPECT_EQ(CColor::BrightnessEntry(c.levelIn), c.levelOut) << c.brightness;
    }
}

TEST(SkinColorTest, ShiftingOneColour)
{
    CColor::BuildTables(100, 100, 100);
    for (int grey : {0, 1, 77, 128, 254, 255})
        EXPECT_EQ(ShiftColorHSB(RGB(grey, grey, grey), 100, 100, 100, 0xFF00FF),
                  RGB(grey, grey, grey));
    // The key colour is never shifted, whatever the tables say.
    CColor::BuildTables(200, 0, 200);
    EXPECT_EQ(ShiftColorHSB(0xFF00FF, 200, 0, 200, 0xFF00FF), COLORREF(0xFF00FF));
    // Saturation 0 makes grey with the lightness kept, then brightness applies per channel.
    CColor::BuildTables(100, 0, 100);
    COLORREF grey = ShiftColorHSB(RGB(255, 0, 0), 100, 0, 100, 0xFF00FF);
    EXPECT_EQ(GetRValue(grey), GetGValue(grey));
    EXPECT_EQ(GetGValue(grey), GetBValue(grey));
    EXPECT_NEAR(GetRValue(grey), 127, 1);
    // Half a turn of hue makes red cyan.
    CColor::BuildTables(200, 100, 100);
    COLORREF cyan = ShiftColorHSB(RGB(255, 0, 0), 200, 100, 100, 0xFF00FF);
    EXPECT_LE(GetRValue(cyan), 8);
    EXPECT_GE(GetGValue(cyan), 245);
    EXPECT_GE(GetBValue(cyan), 245);
    // The top byte of the input is not kept.
    CColor::BuildTables(100, 100, 100);
    EXPECT_EQ(ShiftColorHSB(0x01808080, 100, 100, 100, 0xFF00FF), COLORREF(0x808080));
}

TEST(SkinColorTest, HslRoundTrip)
{
    for (COLORREF colour : {RGB(255, 0, 0), RGB(0, 128, 255), RGB(20, 200, 90), RGB(250, 250, 5)}) {
        double h, l, s;
        CColor::RgbToHsl(colour, h, l, s);
        EXPECT_GE(h, 0.0);
        EXPECT_LT(h, 1.0);
        COLORREF back = CColor::HslToRgb(h, l, s);
        EXPECT_NEAR(GetRValue(back), GetRValue(colour), 1);
        EXPECT_NEAR(GetGValue(back), GetGValue(colour), 1);
        EXPECT_NEAR(GetBValue(back), GetBValue(colour), 1);
    }
    EXPECT_EQ(CColor::SectorOf(20.9), 0);
    EXPECT_EQ(CColor::SectorOf(21), 1);
    EXPECT_EQ(CColor::SectorOf(233.9), 5);
    EXPECT_EQ(CColor::SectorOf(234), 0);
}

TEST(SkinColorTest, BitmapShiftLeavesTheKeyColour)
{
    // A key that is not symmetric in red and blue shows the byte order is right.
    COLORREF key = RGB(0, 0, 255);
    HBITMAP bitmap = makeDib(3, 1, {RGB(255, 0, 0), key, RGB(255, 0, 0)});
    CColor::BuildTables(200, 100, 100);
    EXPECT_EQ(ShiftBitmapHSB(nullptr, 0, 0, -1, -1, 200, 100, 100, key, 1), 0);
    EXPECT_EQ(ShiftBitmapHSB(bitmap, 0, 0, -1, -1, 200, 100, 100, key, 1), 1);
    EXPECT_EQ(pixelAt(bitmap, 1, 0), key);
    EXPECT_EQ(pixelAt(bitmap, 0, 0), ShiftColorHSB(RGB(255, 0, 0), 200, 100, 100, key));
    EXPECT_EQ(pixelAt(bitmap, 2, 0), pixelAt(bitmap, 0, 0));
    // Without the skip flag the key pixel is shifted too.
    EXPECT_EQ(ShiftBitmapHSB(bitmap, 0, 0, -1, -1, 200, 100, 100, key, 0), 1);
    EXPECT_NE(pixelAt(bitmap, 1, 0), key);
    DeleteObject(bitmap);
}
