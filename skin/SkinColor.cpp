// The colour model and the hue, saturation and brightness shift.
#include "skin/SkinColor.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Process-wide tables; written by the thread that sets the adjustment, read while painting.
int g_hueTable[6][256];
int g_saturationTable[6][256];
int g_brightnessTable[256];

int clampInt(int value, int low, int high)
{
    return std::min(std::max(value, low), high);
}

int channel(double m1, double m2, double t)
{
    if (t > 6.0)
        t -= 6.0;
    else if (t < 0.0)
        t += 6.0;
    double value;
    if (t < 1.0)
        value = m1 + (m2 - m1) * t;
    else if (t < 3.0)
        value = m2;
    else if (t < 4.0)
        value = m1 + (m2 - m1) * (4.0 - t);
    else
        value = m1;
    return clampInt(int(value * 255.0), 0, 255);
}

// Steps 2 to 6 of the colour shift, shared by the colour and the bitmap form.
COLORREF shiftThroughTables(COLORREF colour)
{
    double hue, lightness, saturation;
    CColor::RgbToHsl(colour, hue, lightness, saturation);
    int sector = CColor::SectorOf(hue * 255.0);
    int hueIndex = clampInt(int(hue * 255.0), 0, 255);
    int saturationIndex = clampInt(int(saturation * 255.0), 0, 255);
    double newHue = g_hueTable[sector][hueIndex] / 255.0;
    double newSaturation = g_saturationTable[sector][saturationIndex] / 255.0;
    COLORREF shifted = CColor::HslToRgb(newHue, lightness, newSaturation);
    int r = GetRValue(shifted), g = GetGValue(shifted), b = GetBValue(shifted);
    return COLORREF(g_brightnessTable[r] | (g_brightnessTable[g] << 8) |
                    (g_brightnessTable[b] << 16));
}

} // namespace

void CColor::RgbToHsl(COLORREF colour, double& hue, double& lightness, double& saturation)
{
    int r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
    int maxValue = std::max({r, g, b});
    int minValue = std::min({r, g, b});
    lightness = (maxValue + minValue) * 0.5 / 255.0;
    if (maxValue == minValue) {
        hue = 0.0;
        saturation = 0.0;
        return;
    }
    double big = maxValue / 255.0, small = minValue / 255.0, d = big - small;
    saturation = lightness < 0.5 ? d / (big + small) : d / (2.0 - big - small);
    double h;
    if (r == maxValue)
        h = (g / 255.0 - b / 255.0) / d;
    else if (g == maxValue)
        h = (b / 255.0 - r / 255.0) / d + 2.0;
    else
        h = (r / 255.0 - g / 255.0) / d + 4.0;
    h /= 6.0;
    if (h < 0.0)
        h += 1.0;
    hue = h;
}

COLORREF CColor::HslToRgb(double hue, double lightness, double saturation)
{
    if (saturation < 1.1920928955078125e-7) {
        int grey = clampInt(int(lightness * 255.0), 0, 255);
        return RGB(grey, grey, grey);
    }
    double m2 = lightness < 0.5 ? (saturation + 1.0) * lightness
                                : lightness + saturation - lightness * saturation;
    double m1 = 2.0 * lightness - m2;
    int r = channel(m1, m2, 6.0 * hue + 2.0);
    int g = channel(m1, m2, 6.0 * hue);
    int b = channel(m1, m2, 6.0 * hue - 2.0);
    return COLORREF(r | (g << 8) | (b << 16));
}

void CColor::BuildTables(int hueValue, int saturationValue, int brightnessValue)
{
    int v = clampInt(brightnessValue, 0, 200) - 100;
    for (int i = 0; i < 256; ++i) {
        int entry = i + (v > 0 ? v * (255 - i) : v * i) / 200;
        g_brightnessTable[i] = clampInt(entry, 0, 255);
    }
    int a = clampInt(hueValue, 0, 200) - 100;
    int degrees = a * 180 / 100;
    int k = degrees * 255 / 360;
    for (int j = 0; j < 256; ++j) {
        int n = j + k;
        if (n < 0)
            n += 255;
        if (n > 255)
            n -= 255;
        for (int sector = 0; sector < 6; ++sector)
            g_hueTable[sector][j] = n;
    }
    int s = clampInt(saturationValue, 0, 200) - 100;
    int m = clampInt(s * 255 / 100, -255, 255);
    for (int j = 0; j < 256; ++j) {
        int entry = clampInt(j * (m + 255) / 255, 0, 255);
        for (int sector = 0; sector < 6; ++sector)
            g_saturationTable[sector][j] = entry;
    }
}

int CColor::HueEntry(int sector, int index)
{
    return g_hueTable[sector][index];
}

int CColor::SaturationEntry(int sector, int index)
{
    return g_saturationTable[sector][index];
}

int CColor::BrightnessEntry(int index)
{
    return g_brightnessTable[index];
}

int CColor::SectorOf(double h)
{
    if (h < 21)
        return 0;
    if (h < 64)
        return 1;
    if (h < 106)
        return 2;
    if (h < 149)
        return 3;
    if (h < 192)
        return 4;
    if (h < 234)
        return 5;
    return 0;
}

COLORREF ShiftColorHSB(COLORREF colour, int, int, int, COLORREF keyColour)
{
    if (colour == keyColour)
        return colour;
    return shiftThroughTables(colour);
}

int ShiftBitmapHSB(HBITMAP bitmap, int x, int y, int width, int height, int, int, int,
                   COLORREF keyColour, int skipKey)
{
    if (bitmap == nullptr)
        return 0;
    BITMAP description;
    if (GetObject(bitmap, sizeof description, &description) == 0)
        return 0;
    BITMAPINFO info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = description.bmWidth;
    info.bmiHeader.biHeight = description.bmHeight; // bottom-up
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    int bitmapWidth = description.bmWidth, bitmapHeight = description.bmHeight;
    std::vector<uint32_t> pixels(size_t(bitmapWidth) * size_t(bitmapHeight));
    HDC screen = CreateCompatibleDC(nullptr);
    GetDIBits(screen, bitmap, 0, UINT(bitmapHeight), pixels.data(), &info, DIB_RGB_COLORS);
    if (width == -1)
        width = bitmapWidth;
    if (height == -1)
        height = bitmapHeight;
    // The key in the pixels' byte order (blue lowest); the fourth byte is not part of a colour.
    uint32_t key = (uint32_t(GetRValue(keyColour)) << 16) | (uint32_t(GetGValue(keyColour)) << 8) |
                   GetBValue(keyColour);
    bool cached = false;
    uint32_t cachedIn = 0, cachedOut = 0;
    // Rows outside the bitmap are left alone (callers pass the whole bitmap).
    for (int row = std::max(y, 0); row < std::min(y + height, bitmapHeight); ++row) {
        uint32_t* line = pixels.data() + size_t(bitmapHeight - 1 - row) * size_t(bitmapWidth);
        for (int column = std::max(x, 0); column < std::min(x + width, bitmapWidth); ++column) {
            uint32_t pixel = line[column];
            uint32_t rgb = pixel & 0xFFFFFFu;
            if (skipKey && rgb == key)
                continue;
            if (!cached || rgb != cachedIn) {
                COLORREF colour = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
                COLORREF out = shiftThroughTables(colour);
                cachedIn = rgb;
                cachedOut = (uint32_t(GetRValue(out)) << 16) | (uint32_t(GetGValue(out)) << 8) |
                            GetBValue(out);
                cached = true;
            }
            line[column] = (pixel & 0xFF000000u) | cachedOut;
        }
    }
    SetDIBits(screen, bitmap, 0, UINT(bitmapHeight), pixels.data(), &info, DIB_RGB_COLORS);
    DeleteDC(screen);
    return 1;
}
