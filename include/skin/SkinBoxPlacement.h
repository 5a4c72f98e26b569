// Placing small pictures and short texts inside item rectangles by a nine-position alignment
// code (2 top centre, 4 top right, 16 middle left, 32 centre, 64 middle right, 256 bottom left,
// 512 bottom centre, 1024 bottom right, anything else top left).
#pragma once

#include "platform/wingdi.h"

// The text's extent; a leading "&" is not measured; with swap cx and cy are exchanged.
SIZE MeasureText(HDC dc, const char* text, int swap);
void AlignRectInBox(int left, int top, int right, int bottom, RECT* rect, int alignment);
RECT* PlaceRectInBox(RECT* rect, int left, int top, int right, int bottom, int width, int height, int alignment);
// Arrangement 1 image above text, 2 text above image, 4 image left of text, 8 text left of
// image, else both in the whole box; direction 0/1 horizontal, 2/3 turned by a quarter.
void PlaceImageAndText(HDC dc, RECT* imageRect, RECT* textRect, int left, int top, int right, int bottom,
                       int imageWidth, int imageHeight, const char* text, int imageAlignment,
                       int textAlignment, int arrangement, int direction);
void DrawTextInBox(HDC dc, int left, int top, int right, int bottom, const char* text, int alignment,
                   int direction);
