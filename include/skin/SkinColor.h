// The colour model of the skin: RGB to hue, lightness and saturation and back, the three lookup
// tables that the hue, saturation and brightness adjustment is turned into, and the shift of
// one colour or of the pixels of a bitmap. Colours are COLORREF values (red in the low byte).
#pragma once

#include "platform/wingdi.h"

class CColor {
public:
    // Hue in [0, 1), lightness and saturation in [0, 1].
    static void RgbToHsl(COLORREF colour, double& hue, double& lightness, double& saturation);
    static COLORREF HslToRgb(double hue, double lightness, double saturation);
    // Rebuilds the process-wide tables from the engine's values (0 to 200, 100 = no change).
    static void BuildTables(int hueValue, int saturationValue, int brightnessValue);

    // The tables as they stand (for the shifts and for tests).
    static int HueEntry(int sector, int index);
    static int SaturationEntry(int sector, int index);
    static int BrightnessEntry(int index);
    // The hue sector of h = hue x 255.
    static int SectorOf(double h);
};

// The colour shifted through the tables; the key colour itself is returned unchanged. The three
// values are not used: the tables were built from them.
COLORREF ShiftColorHSB(COLORREF colour, int hueValue, int saturationValue, int brightnessValue,
                       COLORREF keyColour);

// Shifts the pixels of the bitmap in place (width or height -1: the whole bitmap). With the
// skip-key flag set, pixels of the key colour stay. 0 for a null bitmap, else 1.
int ShiftBitmapHSB(HBITMAP bitmap, int x, int y, int width, int height, int hueValue,
                   int saturationValue, int brightnessValue, COLORREF keyColour, int skipKey);
