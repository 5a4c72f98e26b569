// What the window core needs of the drawing layer beyond the public calls: device contexts
// that draw on a window's backing surface at an origin, clipped to the window's visible area.
#pragma once

#include "platform/headless.h"
#include "platform/wingdi.h"

namespace platform::detail {

// A window DC on `surface` (a bitmap of the top-level window) whose device origin sits at
// `origin` in the surface, clipped to `visible` (surface coordinates, copied; null = all).
HDC createSurfaceDC(HBITMAP surface, POINT origin, HRGN visible, HWND window);
// The window a DC of createSurfaceDC was made for (null for memory DCs).
HWND windowOfDC(HDC dc);
// The bitmap a DC draws on: the selected bitmap of a memory DC, the surface of a window DC.
HBITMAP targetBitmapOfDC(HDC dc);
// Device origin of a DC inside its target bitmap.
POINT surfaceOriginOfDC(HDC dc);
// Marks a DC as printing (for the print colour rules of the windowed code).
void setDCPrinting(HDC dc, bool printing);
bool isDCPrinting(HDC dc);
// A bitmap that lives as long as the process (the headless screen): not counted, never
// deleted.
HBITMAP createSystemBitmap(int width, int height);
// The screen as GetDeviceCaps reports it (HORZRES, VERTRES, LOGPIXELSX/Y); the display sets
// it from the X screen, headless it is 1920 x 1080 at 96 dots per inch.
void setScreenMetrics(int width, int height, int dotsPerInch);
// A printer DC's own page as GetDeviceCaps reports it for that DC: its page in dots and its dots
// per inch (the screen's metrics stay with every other DC).
void setPrinterMetrics(HDC dc, int width, int height, int dotsPerInch);
// Fills the drawing-object part of the live counts.
void addGdiCounts(LiveObjectCounts& counts);

} // namespace platform::detail

typedef struct _cairo cairo_t;

namespace platform::detail {

// A cairo context on the pixels a DC draws on, with the DC's clip and its logical origin as
// the user-space origin, for the anti-aliased graphics object. End it with endCairoOnDC.
cairo_t* beginCairoOnDC(HDC dc);
void endCairoOnDC(HDC dc, cairo_t* cr);

} // namespace platform::detail
