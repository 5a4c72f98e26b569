// The Graphics object: a cairo context on a DC's pixels or on an image's premultiplied
// pixels; each call sets up smoothing, the pixel offset, the world transform and the clip
// inside a saved state, so the DC's own clip stays underneath.
#include <cairo.h>

#include <cmath>

#include "platform/detail/drawbackend.h"
#include "platform/gdiplus.h"

namespace Gdiplus {

// A failed DC leaves m_cairo null. The drawing calls test for that through begin() and answer
// WrongState, so a failed object can still be called.
Graphics::Graphics(HDC dc) : m_dc(dc)
{
    m_cairo = platform::detail::beginCairoOnDC(dc);
    if (!m_cairo)
        m_status = InvalidParameter;
}

// Draws straight into the picture's own pixels: cairo wraps the buffer without copying it, so the
// image must outlive this object and its buffer must stay where it is meanwhile.
Graphics::Graphics(Image* image) : m_image(image)
{
    if (!image || !image->picture().IsValid()) {
        m_status = InvalidParameter;
        return;
    }
    platform::CImage& picture = image->picture();
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(picture.MutablePixels()), CAIRO_FORMAT_ARGB32,
        picture.Width(), picture.Height(), picture.Width() * 4);
    // The context takes its own reference to the surface, so dropping ours leaves the context as
    // the owner, and destroying the context frees both.
    m_cairo = cairo_create(surface);
    cairo_surface_destroy(surface);
    // cairo_create never returns null; a failure shows only in the context's status, which is why
    // it is asked for here.
    if (cairo_status(m_cairo) != CAIRO_STATUS_SUCCESS)
        m_status = OutOfMemory;
}

Graphics::~Graphics()
{
    if (!m_cairo)
        return;
    // A context that came from beginCairoOnDC has to go back through endCairoOnDC; one created
    // here over an image is flushed, so that pending drawing reaches the image's pixels, and then
    // destroyed.
    if (m_dc) {
        platform::detail::endCairoOnDC(m_dc, m_cairo);
    } else {
        cairo_surface_flush(cairo_get_target(m_cairo));
        cairo_destroy(m_cairo);
    }
}

// Opens the saved state that a drawing call works in. The cairo_restore that closes it is in
// stroke(), in fill() or at the end of DrawImage, so a method that calls begin() must finish
// through one of them.
bool Graphics::begin()
{
    if (!m_cairo)
        return false;
    cairo_save(m_cairo);
    prepare();
    return true;
}

// Turns the stored settings into cairo state. The setters only record values, so a change takes
// effect at the next drawing call. This must run inside a cairo_save, because it multiplies the
// current matrix and narrows the current clip, and a second run would add to the first.
void Graphics::prepare()
{
    bool smooth = m_smoothing == SmoothingModeAntiAlias || m_smoothing == SmoothingModeHighQuality;
    cairo_set_antialias(m_cairo, smooth ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    cairo_matrix_t world;
    cairo_matrix_init(&world, m_matrix[0], m_matrix[1], m_matrix[2], m_matrix[3], m_matrix[4],
                      m_matrix[5]);
    // Multiplies onto the matrix already in the context instead of replacing it, so whatever base
    // mapping the context came with still applies after the world transform.
    cairo_transform(m_cairo, &world);
    // The clip is set before the half-pixel shift, so a clip rectangle at whole coordinates falls
    // on pixel edges and not through pixel centres. It also uses the antialias mode chosen above.
    if (m_clip) {
        cairo_rectangle(m_cairo, m_clipRect.X, m_clipRect.Y, m_clipRect.Width, m_clipRect.Height);
        cairo_clip(m_cairo);
    }
    // Integer coordinates name pixel centres unless the offset mode says half a pixel.
    if (m_pixelOffset != PixelOffsetModeHalf && m_pixelOffset != PixelOffsetModeHighQuality)
        cairo_translate(m_cairo, 0.5, 0.5);
    // cairo_save does not cover the path, so points left by an earlier call would otherwise become
    // part of the next shape.
    cairo_new_path(m_cairo);
}

Status Graphics::stroke(const Pen* pen)
{
    if (!pen)
        return InvalidParameter;
    pen->applyTo(m_cairo);
    cairo_stroke(m_cairo);
    cairo_restore(m_cairo);
    return Ok;
}

// Ends a drawing call like stroke(), for the inside of the path. The path must be complete before
// this, because applyToFill may measure it to decide how large a gradient picture is needed.
Status Graphics::fill(const Brush* brush, FillMode mode)
{
    if (!brush)
        return InvalidParameter;
    brush->applyToFill(m_cairo);
    cairo_set_fill_rule(m_cairo, mode == FillModeWinding ? CAIRO_FILL_RULE_WINDING
                                                         : CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(m_cairo);
    cairo_restore(m_cairo);
    return Ok;
}

Status Graphics::SetSmoothingMode(SmoothingMode mode)
{
    if (mode == SmoothingModeInvalid)
        return InvalidParameter;
    m_smoothing = mode;
    return Ok;
}

Status Graphics::SetPixelOffsetMode(PixelOffsetMode mode)
{
    m_pixelOffset = mode;
    return Ok;
}

// Overwrites every pixel inside the clip, alpha included.
Status Graphics::Clear(const Color& colour)
{
    if (!m_cairo)
        return WrongState;
    cairo_save(m_cairo);
    // Painting without a path covers the whole clip whatever the matrix is, so the world transform
    // matters here only when there is a clip rectangle to place.
    if (m_clip) {
        prepare();
        cairo_translate(m_cairo, -0.5, -0.5);
    }
    // With SOURCE the colour replaces what is there; the default operator would blend, and
    // clearing to a transparent colour would change nothing.
    cairo_set_operator(m_cairo, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(m_cairo, colour.GetR() / 255.0, colour.GetG() / 255.0,
                          colour.GetB() / 255.0, colour.GetA() / 255.0);
    cairo_paint(m_cairo);
    cairo_restore(m_cairo);
    return Ok;
}

Status Graphics::DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2)
{
    if (!begin())
        return WrongState;
    cairo_move_to(m_cairo, x1, y1);
    cairo_line_to(m_cairo, x2, y2);
    return stroke(pen);
}

Status Graphics::DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2)
{
    return DrawLine(pen, REAL(x1), REAL(y1), REAL(x2), REAL(y2));
}

Status Graphics::DrawLine(const Pen* pen, const PointF& from, const PointF& to)
{
    return DrawLine(pen, from.X, from.Y, to.X, to.Y);
}

Status Graphics::DrawLines(const Pen* pen, const PointF* points, INT count)
{
    // Checked before begin(), so that a refused call returns without leaving a saved state behind.
    if (!points || count < 2)
        return InvalidParameter;
    if (!begin())
        return WrongState;
    cairo_move_to(m_cairo, points[0].X, points[0].Y);
    for (INT i = 1; i < count; ++i)
        cairo_line_to(m_cairo, points[i].X, points[i].Y);
    return stroke(pen);
}

Status Graphics::DrawRectangle(const Pen* pen, REAL x, REAL y, REAL width, REAL height)
{
    if (!begin())
        return WrongState;
    cairo_rectangle(m_cairo, x, y, width, height);
    return stroke(pen);
}

Status Graphics::DrawRectangle(const Pen* pen, const RectF& rect)
{
    return DrawRectangle(pen, rect.X, rect.Y, rect.Width, rect.Height);
}

Status Graphics::DrawRectangle(const Pen* pen, const Rect& rect)
{
    return DrawRectangle(pen, REAL(rect.X), REAL(rect.Y), REAL(rect.Width), REAL(rect.Height));
}

// The 0.5 taken off here cancels the shift made in prepare(). With x = 10 and width = 5 the path
// runs from 9.5 to 14.5, which lands on 10 to 15 and covers exactly pixels 10 to 14. DrawRectangle
// keeps the shift, so its outline runs through pixel centres.
Status Graphics::FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height)
{
    if (!begin())
        return WrongState;
    // Fills cover from the pixel edge at x to the edge at x + width.
    cairo_rectangle(m_cairo, x - 0.5, y - 0.5, width, height);
    return fill(brush, FillModeAlternate);
}

Status Graphics::FillRectangle(const Brush* brush, const RectF& rect)
{
    return FillRectangle(brush, rect.X, rect.Y, rect.Width, rect.Height);
}

Status Graphics::FillRectangle(const Brush* brush, const Rect& rect)
{
    return FillRectangle(brush, REAL(rect.X), REAL(rect.Y), REAL(rect.Width), REAL(rect.Height));
}

namespace {

// Adds an ellipse to the path as a unit circle stretched to the box.
void ellipse(cairo_t* cr, double x, double y, double width, double height)
{
    // A zero factor in cairo_scale would put the context in an error state, after which cairo
    // ignores all further drawing on it. An empty box therefore adds nothing.
    if (width <= 0 || height <= 0)
        return;
    cairo_save(cr);
    cairo_translate(cr, x + width / 2, y + height / 2);
    cairo_scale(cr, width / 2, height / 2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    // Path points are already stored in device space, so the ellipse survives the restore, while
    // the stretch is gone before the pen is applied; otherwise the line would be thicker along the
    // longer axis.
    cairo_restore(cr);
}

} // namespace

Status Graphics::DrawEllipse(const Pen* pen, REAL x, REAL y, REAL width, REAL height)
{
    if (!begin())
        return WrongState;
    ellipse(m_cairo, x, y, width, height);
    return stroke(pen);
}

Status Graphics::DrawEllipse(const Pen* pen, const RectF& rect)
{
    return DrawEllipse(pen, rect.X, rect.Y, rect.Width, rect.Height);
}

Status Graphics::FillEllipse(const Brush* brush, REAL x, REAL y, REAL width, REAL height)
{
    if (!begin())
        return WrongState;
    ellipse(m_cairo, x - 0.5, y - 0.5, width, height);
    return fill(brush, FillModeAlternate);
}

Status Graphics::FillEllipse(const Brush* brush, const RectF& rect)
{
    return FillEllipse(brush, rect.X, rect.Y, rect.Width, rect.Height);
}

// Goes through a temporary path, so that degrees, negative sweeps and empty boxes are treated in
// one place, GraphicsPath::appendTo.
Status Graphics::DrawArc(const Pen* pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                         REAL sweepAngle)
{
    GraphicsPath path;
    path.AddArc(x, y, width, height, startAngle, sweepAngle);
    return DrawPath(pen, &path);
}

Status Graphics::DrawBezier(const Pen* pen, const PointF& p1, const PointF& p2, const PointF& p3,
                            const PointF& p4)
{
    if (!begin())
        return WrongState;
    cairo_move_to(m_cairo, p1.X, p1.Y);
    cairo_curve_to(m_cairo, p2.X, p2.Y, p3.X, p3.Y, p4.X, p4.Y);
    return stroke(pen);
}

Status Graphics::DrawPolygon(const Pen* pen, const PointF* points, INT count)
{
    if (!points || count < 2)
        return InvalidParameter;
    if (!begin())
        return WrongState;
    cairo_move_to(m_cairo, points[0].X, points[0].Y);
    for (INT i = 1; i < count; ++i)
        cairo_line_to(m_cairo, points[i].X, points[i].Y);
    // Draws the edge back to the first point and joins it there; a plain line to that point would
    // leave two butt ends at the corner.
    cairo_close_path(m_cairo);
    return stroke(pen);
}

// Needs three points where DrawPolygon accepts two, since two points enclose no area. The mode
// decides whether regions that the outline goes round twice are filled.
Status Graphics::FillPolygon(const Brush* brush, const PointF* points, INT count, FillMode mode)
{
    if (!points || count < 3)
        return InvalidParameter;
    if (!begin())
        return WrongState;
    // Undoes the shift from prepare() for all points at once. Both shifts are made in the same
    // user space, after the world transform, so they cancel under any scale or rotation.
    cairo_translate(m_cairo, -0.5, -0.5);
    cairo_move_to(m_cairo, points[0].X, points[0].Y);
    for (INT i = 1; i < count; ++i)
        cairo_line_to(m_cairo, points[i].X, points[i].Y);
    cairo_close_path(m_cairo);
    return fill(brush, mode);
}

Status Graphics::DrawPath(const Pen* pen, const GraphicsPath* path)
{
    if (!path)
        return InvalidParameter;
    if (!begin())
        return WrongState;
    path->appendTo(m_cairo);
    return stroke(pen);
}

Status Graphics::FillPath(const Brush* brush, const GraphicsPath* path)
{
    if (!path)
        return InvalidParameter;
    if (!begin())
        return WrongState;
    cairo_translate(m_cairo, -0.5, -0.5);
    // The points are transformed as they are added, so the translate has to come before this.
    path->appendTo(m_cairo);
    return fill(brush, path->GetFillMode());
}

// Draws at one unit per image pixel; only the world transform can then change the size.
Status Graphics::DrawImage(Image* image, REAL x, REAL y)
{
    if (!image)
        return InvalidParameter;
    return DrawImage(image, RectF(x, y, REAL(image->GetWidth()), REAL(image->GetHeight())), 0, 0,
                     REAL(image->GetWidth()), REAL(image->GetHeight()), UnitPixel);
}

Status Graphics::DrawImage(Image* image, INT x, INT y)
{
    return DrawImage(image, REAL(x), REAL(y));
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height)
{
    if (!image)
        return InvalidParameter;
    return DrawImage(image, RectF(x, y, width, height), 0, 0, REAL(image->GetWidth()),
                     REAL(image->GetHeight()), UnitPixel);
}

Status Graphics::DrawImage(Image* image, const RectF& target)
{
    return DrawImage(image, target.X, target.Y, target.Width, target.Height);
}

Status Graphics::DrawImage(Image* image, const Rect& target)
{
    return DrawImage(image, REAL(target.X), REAL(target.Y), REAL(target.Width),
                     REAL(target.Height));
}

// The form that does the work for the other overloads. The unit is ignored: the source rectangle
// is in image pixels.
Status Graphics::DrawImage(Image* image, const RectF& target, REAL sourceX, REAL sourceY,
                           REAL sourceWidth, REAL sourceHeight, Unit)
{
    // The source size is a divisor in the scale below, so zero has to be refused here.
    if (!image || !image->picture().IsValid() || sourceWidth <= 0 || sourceHeight <= 0)
        return InvalidParameter;
    // The target surface and the source would share one pixel buffer, and cairo would read pixels
    // it had already overwritten.
    if (image == m_image)
        return ObjectBusy;
    if (!begin())
        return WrongState;
    cairo_translate(m_cairo, -0.5, -0.5); // pictures sit on pixel edges
    const platform::CImage& picture = image->picture();
    cairo_surface_t* source = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(picture.PremultipliedPixels())),
        CAIRO_FORMAT_ARGB32, picture.Width(), picture.Height(), picture.Width() * 4);
    // cairo_paint fills the whole clip, so without this clip the parts of the picture outside the
    // source rectangle would show around the target.
    cairo_rectangle(m_cairo, target.X, target.Y, target.Width, target.Height);
    cairo_clip(m_cairo);
    cairo_translate(m_cairo, target.X, target.Y);
    // Maps the source rectangle onto the target. With sourceX = 20, sourceWidth = 100 and a target
    // 200 wide the scale is 2, and source pixel 20 lands at (20 - 20) * 2 = 0, the target's left
    // edge.
    cairo_scale(m_cairo, target.Width / sourceWidth, target.Height / sourceHeight);
    cairo_set_source_surface(m_cairo, source, -sourceX, -sourceY);
    // The filter belongs to the pattern that cairo_set_source_surface has just made, so it must be
    // set after it.
    cairo_pattern_set_filter(cairo_get_source(m_cairo), m_smoothing == SmoothingModeNone
                                                            ? CAIRO_FILTER_NEAREST
                                                            : CAIRO_FILTER_GOOD);
    cairo_paint(m_cairo);
    cairo_restore(m_cairo);
    // Released after the restore, which has dropped the context's own reference to the surface;
    // the surface only borrows the image's pixels.
    cairo_surface_destroy(source);
    return Ok;
}

// The new step acts on coordinates before the transforms already set. Scaling by 2 and then
// translating by 10 takes x = 5 to (5 + 10) * 2 = 30; the opposite order of calls gives 5 * 2 + 10
// = 20.
Status Graphics::TranslateTransform(REAL dx, REAL dy)
{
    cairo_matrix_t world, step;
    cairo_matrix_init(&world, m_matrix[0], m_matrix[1], m_matrix[2], m_matrix[3], m_matrix[4],
                      m_matrix[5]);
    cairo_matrix_init_translate(&step, dx, dy);
    cairo_matrix_multiply(&world, &step, &world);
    // m_matrix is kept in the argument order of cairo_matrix_init (xx, yx, xy, yy, x0, y0), which
    // prepare() relies on.
    double values[6] = {world.xx, world.yx, world.xy, world.yy, world.x0, world.y0};
    std::copy(values, values + 6, m_matrix);
    return Ok;
}

Status Graphics::ScaleTransform(REAL sx, REAL sy)
{
    cairo_matrix_t world, step;
    cairo_matrix_init(&world, m_matrix[0], m_matrix[1], m_matrix[2], m_matrix[3], m_matrix[4],
                      m_matrix[5]);
    cairo_matrix_init_scale(&step, sx, sy);
    cairo_matrix_multiply(&world, &step, &world);
    double values[6] = {world.xx, world.yx, world.xy, world.yy, world.x0, world.y0};
    std::copy(values, values + 6, m_matrix);
    return Ok;
}

// The angle is in degrees. Since y grows downwards, a positive angle turns clockwise on screen: 90
// takes (1, 0) to (0, 1).
Status Graphics::RotateTransform(REAL angle)
{
    cairo_matrix_t world, step;
    cairo_matrix_init(&world, m_matrix[0], m_matrix[1], m_matrix[2], m_matrix[3], m_matrix[4],
                      m_matrix[5]);
    cairo_matrix_init_rotate(&step, angle * M_PI / 180);
    cairo_matrix_multiply(&world, &step, &world);
    double values[6] = {world.xx, world.yx, world.xy, world.yy, world.x0, world.y0};
    std::copy(values, values + 6, m_matrix);
    return Ok;
}

// Resets only the world transform; the context's base matrix is not touched.
Status Graphics::ResetTransform()
{
    double identity[6] = {1, 0, 0, 1, 0, 0};
    std::copy(identity, identity + 6, m_matrix);
    return Ok;
}

// Replaces the earlier rectangle and does not intersect with it. Nothing reaches cairo until the
// next prepare().
Status Graphics::SetClip(const RectF& rect)
{
    m_clip = true;
    m_clipRect = rect;
    return Ok;
}

Status Graphics::SetClip(const Rect& rect)
{
    return SetClip(RectF(REAL(rect.X), REAL(rect.Y), REAL(rect.Width), REAL(rect.Height)));
}

// Only the flag counts; the old rectangle stays stored but is not used. A clip that belongs to the
// DC remains in force.
Status Graphics::ResetClip()
{
    m_clip = false;
    return Ok;
}

} // namespace Gdiplus
