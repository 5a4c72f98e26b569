// A private cairo context on a DC's target for anti-aliased drawing, sharing the DC's clip
// and origin but not its state, so the DC's own non-antialiased context is left as it was.
#include "DeviceContext.h"
#include "platform/detail/drawbackend.h"

using namespace platform::draw;

cairo_t* platform::detail::beginCairoOnDC(HDC handle)
{
    DeviceContext* dc = findDC(handle);
    if (!dc || !dc->target())
        return nullptr;
    Bitmap* target = dc->target();
    target->beginAccess();
    cairo_t* cr = cairo_create(target->surface);
    if (target->flipped) {
        cairo_matrix_t flip;
        cairo_matrix_init(&flip, 1, 0, 0, -1, 0, target->height);
        cairo_set_matrix(cr, &flip);
    }
    const cairo_region_t* clip = dc->effectiveClip();
    int count = cairo_region_num_rectangles(clip);
    for (int i = 0; i < count; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(clip, i, &r);
        cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    }
    cairo_clip(cr);
    cairo_translate(cr, dc->offsetX(), dc->offsetY());
    return cr;
}

void platform::detail::endCairoOnDC(HDC handle, cairo_t* cr)
{
    if (!cr)
        return;
    cairo_surface_t* surface = cairo_get_target(cr);
    cairo_surface_flush(surface);
    cairo_destroy(cr);
    if (DeviceContext* dc = findDC(handle); dc && dc->target())
        dc->target()->endAccess(true);
}
