// Wide two-point strokes replayed as pixel runs. A wide pen's segment is rasterised by cairo
// (no antialiasing); its coverage depends only on the segment's vector, the pen's width and
// its end caps, not on where it lies, since the points are whole pixels (or half pixels for odd
// widths) and a whole-pixel shift is exact in cairo's fixed point. A shape drawn a second time
// is rasterised once more by cairo into a scratch surface, kept as runs, and from then on filled
// from the runs: a chart that repaints unchanged lines pays for the pixels only.
#pragma once

#include "DeviceContext.h"

namespace platform::draw {

// Strokes the segment from `from` to `to` (surface coordinates) with the DC's wide solid pen
// and copy mode through the kept runs. False when it does not take the call (the pen, mode or
// target does not fit, or the shape is new): the caller strokes it through cairo.
bool strokeKnownWideSegment(DeviceContext& dc, POINT from, POINT to);

// Sets a wide pen's width, ends and joins on a cairo context.
void applyPenStyle(cairo_t* cr, const Pen* pen);

// How many shapes the calling thread keeps (for tests).
size_t keptWideSegmentShapes();
void forgetWideSegmentShapes();

} // namespace platform::draw
