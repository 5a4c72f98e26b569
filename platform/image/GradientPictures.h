// Pictures of linear gradients that run along a device axis, kept for the fills that come back
// with the same gradient (the time-sharing charts fill the area under their price line with one
// in every frame).
#pragma once

#include <cairo.h>

#include "platform/gdiplus.h"

namespace Gdiplus::detail {

// The two-colour gradient from `from` to `to`, repeated past its ends (the library's tiling), in
// the user space of the context it is set on; the caller destroys it.
cairo_pattern_t* linearGradientPattern(const PointF& from, const PointF& to, const Color& first,
                                       const Color& second);

// Sets the source of `cr` for filling its current path with that gradient from a picture in
// device space that holds the pixels the gradient gives there: compositing a picture is several
// times cheaper than compositing the gradient. Answers false, with the source unchanged, when the
// gradient does not run along a device axis, the path covers no pixel of the target or the
// target is not a plain image surface; the caller then sets the gradient itself.
bool setAxisGradientPicture(cairo_t* cr, const PointF& from, const PointF& to, const Color& first,
                            const Color& second);

} // namespace Gdiplus::detail
