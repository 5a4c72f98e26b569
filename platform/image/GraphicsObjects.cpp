// Pens, brushes, paths, images and bitmaps of the anti-aliased graphics object.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Decoders.h"
#include "GradientPictures.h"
#include "platform/gdiplus.h"

namespace Gdiplus {

namespace {

// Colour bytes become fractions of 1, so 51 gives 0.2. cairo expects the colour not multiplied by
// its alpha here, so the channels are passed as they are.
void setColour(cairo_t* cr, const Color& colour)
{
    cairo_set_source_rgba(cr, colour.GetR() / 255.0, colour.GetG() / 255.0, colour.GetB() / 255.0,
                          colour.GetA() / 255.0);
}

} // namespace

Status SolidBrush::GetColor(Color* colour) const
{
    if (!colour)
        return InvalidParameter;
    *colour = m_colour;
    return Ok;
}

Status SolidBrush::SetColor(const Color& colour)
{
    m_colour = colour;
    return Ok;
}

void SolidBrush::applyTo(cairo_t* cr) const
{
    setColour(cr, m_colour);
}

LinearGradientBrush::LinearGradientBrush(const PointF& from, const PointF& to, const Color& first,
                                         const Color& second)
    : m_from(from), m_to(to), m_first(first), m_second(second)
{
}

LinearGradientBrush::LinearGradientBrush(const Point& from, const Point& to, const Color& first,
                                         const Color& second)
    : m_from(REAL(from.X), REAL(from.Y)), m_to(REAL(to.X), REAL(to.Y)), m_first(first),
      m_second(second)
{
}

// Turns a rectangle and a direction into the two end points of the gradient line; the rectangle
// itself is not kept, and the colours repeat beyond it.
LinearGradientBrush::LinearGradientBrush(const RectF& rect, const Color& first, const Color& second,
                                         LinearGradientMode mode)
    : m_first(first), m_second(second)
{
    switch (mode) {
    case LinearGradientModeVertical:
        // Both ends get the very same X, and in the default case the same Y.
        // setAxisGradientPicture compares them exactly to recognise an axis gradient, so they must
        // not be computed in different ways.
        m_from = {rect.X, rect.Y};
        m_to = {rect.X, rect.Y + rect.Height};
        break;
    case LinearGradientModeForwardDiagonal:
        m_from = {rect.X, rect.Y};
        m_to = {rect.X + rect.Width, rect.Y + rect.Height};
        break;
    case LinearGradientModeBackwardDiagonal:
        // From the top right corner to the bottom left: a rectangle at (0, 0) of 100 by 50 gives
        // (100, 0) to (0, 50).
        m_from = {rect.X + rect.Width, rect.Y};
        m_to = {rect.X, rect.Y + rect.Height};
        break;
    default:
        m_from = {rect.X, rect.Y};
        m_to = {rect.X + rect.Width, rect.Y};
        break;
    }
}

LinearGradientBrush::LinearGradientBrush(const Rect& rect, const Color& first, const Color& second,
                                         LinearGradientMode mode)
    : LinearGradientBrush(RectF(REAL(rect.X), REAL(rect.Y), REAL(rect.Width), REAL(rect.Height)),
                          first, second, mode)
{
}

// Gradient pictures are looked up by their colours among other things, so new colours simply
// select another picture and nothing has to be discarded here.
Status LinearGradientBrush::SetLinearColors(const Color& first, const Color& second)
{
    m_first = first;
    m_second = second;
    return Ok;
}

// The gradient's points are read in the user space in force at this call, so the transform must be
// set up first.
void LinearGradientBrush::applyTo(cairo_t* cr) const
{
    cairo_pattern_t* pattern = detail::linearGradientPattern(m_from, m_to, m_first, m_second);
    cairo_set_source(cr, pattern);
    // The context holds its own reference to the pattern; this drops the one made by
    // linearGradientPattern.
    cairo_pattern_destroy(pattern);
}

// Tries the kept picture first and falls back to the gradient itself, which works because a
// refusal leaves the source unchanged. The path must already be in the context. Pens use applyTo
// instead: the picture is sized by the path's own extents, and a wide stroke reaches beyond them.
void LinearGradientBrush::applyToFill(cairo_t* cr) const
{
    if (!detail::setAxisGradientPicture(cr, m_from, m_to, m_first, m_second))
        applyTo(cr);
}

Status Pen::SetColor(const Color& colour)
{
    m_colour = colour;
    // applyTo prefers the brush to the colour, so a brush left in place would hide the new colour.
    m_brush = nullptr;
    return Ok;
}

Status Pen::GetColor(Color* colour) const
{
    if (!colour)
        return InvalidParameter;
    *colour = m_colour;
    return Ok;
}

// Zero is accepted and drawn as width 1; a negative width is refused and the old one kept.
Status Pen::SetWidth(REAL width)
{
    if (width < 0)
        return InvalidParameter;
    m_width = width;
    return Ok;
}

Status Pen::SetDashStyle(DashStyle style)
{
    m_dash = style;
    return Ok;
}

// Sets everything a stroke depends on, so that nothing left in the context shows through. The
// width is in user units and is scaled by the transform in force at the stroke.
void Pen::applyTo(cairo_t* cr) const
{
    if (m_brush)
        m_brush->applyTo(cr);
    else
        setColour(cr, m_colour);
    double width = m_width > 0 ? m_width : 1.0;
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    // Lengths drawn and skipped in turn, in multiples of the pen width.
    static const double dash[] = {3, 1};
    static const double dot[] = {1, 1};
    static const double dashDot[] = {3, 1, 1, 1};
    static const double dashDotDot[] = {3, 1, 1, 1, 1, 1};
    const double* pattern = nullptr;
    int count = 0;
    switch (m_dash) {
    case DashStyleDash:
        pattern = dash, count = 2;
        break;
    case DashStyleDot:
        pattern = dot, count = 2;
        break;
    case DashStyleDashDot:
        pattern = dashDot, count = 4;
        break;
    case DashStyleDashDotDot:
        pattern = dashDotDot, count = 6;
        break;
    default:
        break;
    }
    if (pattern) {
        // Holds the longest pattern above, six entries; a longer one needs a larger array. For a
        // dashed pen of width 2, {3, 1} becomes 6 drawn and 2 skipped.
        double scaled[6];
        for (int i = 0; i < count; ++i)
            scaled[i] = pattern[i] * width; // dash lengths are in pen widths
        cairo_set_dash(cr, scaled, count, 0);
    } else {
        // A count of zero turns dashing off, so a solid pen is not drawn with dashes set earlier.
        cairo_set_dash(cr, nullptr, 0, 0);
    }
}

// One recorded step of a path. Move and Line use two values, x and y; Curve uses six, its two
// control points and its end; Arc uses x, y, width, height, start angle and sweep in degrees;
// Close uses none.
struct GraphicsPath::Segment {
    enum Kind { Move, Line, Curve, Arc, Close } kind;
    double values[6];
};

GraphicsPath::GraphicsPath(FillMode mode) : m_segments(new std::vector<Segment>), m_fillMode(mode)
{
}

// The path owns the segment vector that its constructor allocated.
GraphicsPath::~GraphicsPath()
{
    delete m_segments;
}

// The first point starts a figure or, in an open one, is joined to the last point. After
// (0,0)-(10,0), adding (10,5)-(0,5) also draws the edge from (10,0) to (10,5).
Status GraphicsPath::AddLine(REAL x1, REAL y1, REAL x2, REAL y2)
{
    m_segments->push_back({m_newFigure ? Segment::Move : Segment::Line, {x1, y1}});
    m_segments->push_back({Segment::Line, {x2, y2}});
    m_newFigure = false;
    return Ok;
}

Status GraphicsPath::AddLine(const PointF& from, const PointF& to)
{
    return AddLine(from.X, from.Y, to.X, to.Y);
}

Status GraphicsPath::AddLines(const PointF* points, INT count)
{
    if (!points || count < 2)
        return InvalidParameter;
    // Only the first point can start a figure; the flag is cleared after the loop, so the index
    // has to be tested as well.
    for (INT i = 0; i < count; ++i) {
        m_segments->push_back(
            {m_newFigure && i == 0 ? Segment::Move : Segment::Line, {points[i].X, points[i].Y}});
    }
    m_newFigure = false;
    return Ok;
}

// Starting a figure first keeps the corners from being joined to an open figure; closing it makes
// the next shape start afresh.
Status GraphicsPath::AddRectangle(const RectF& rect)
{
    StartFigure();
    PointF corners[4] = {{rect.X, rect.Y},
                         {rect.X + rect.Width, rect.Y},
                         {rect.X + rect.Width, rect.Y + rect.Height},
                         {rect.X, rect.Y + rect.Height}};
    AddLines(corners, 4);
    return CloseFigure();
}

Status GraphicsPath::AddEllipse(REAL x, REAL y, REAL width, REAL height)
{
    StartFigure();
    m_segments->push_back({Segment::Arc, {x, y, width, height, 0, 360}});
    return CloseFigure();
}

Status GraphicsPath::AddEllipse(const RectF& rect)
{
    return AddEllipse(rect.X, rect.Y, rect.Width, rect.Height);
}

Status GraphicsPath::AddArc(REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                            REAL sweepAngle)
{
    m_segments->push_back({Segment::Arc, {x, y, width, height, startAngle, sweepAngle}});
    // Lines and curves added next continue from the arc's end.
    m_newFigure = false;
    return Ok;
}

Status GraphicsPath::AddBezier(const PointF& p1, const PointF& p2, const PointF& p3,
                               const PointF& p4)
{
    // A curve begins at the current point, so p1 is recorded as its own step ahead of the curve.
    m_segments->push_back({m_newFigure ? Segment::Move : Segment::Line, {p1.X, p1.Y}});
    m_segments->push_back({Segment::Curve, {p2.X, p2.Y, p3.X, p3.Y, p4.X, p4.Y}});
    m_newFigure = false;
    return Ok;
}

Status GraphicsPath::AddPolygon(const PointF* points, INT count)
{
    if (!points || count < 3)
        return InvalidParameter;
    StartFigure();
    AddLines(points, count);
    return CloseFigure();
}

// Records nothing by itself: it only makes the next line, polyline or curve begin with a Move. The
// figure before it stays open.
Status GraphicsPath::StartFigure()
{
    m_newFigure = true;
    return Ok;
}

Status GraphicsPath::CloseFigure()
{
    // An empty path has nothing to close, so no step is recorded for it.
    if (!m_segments->empty())
        m_segments->push_back({Segment::Close, {}});
    m_newFigure = true;
    return Ok;
}

// Forgets the segments but keeps the fill mode.
Status GraphicsPath::Reset()
{
    m_segments->clear();
    m_newFigure = true;
    return Ok;
}

Status GraphicsPath::SetFillMode(FillMode mode)
{
    m_fillMode = mode;
    return Ok;
}

// Replays the recorded steps into the context under its current matrix, adding to any path already
// there. The path itself is unchanged, so it can be drawn repeatedly and under different
// transforms.
void GraphicsPath::appendTo(cairo_t* cr) const
{
    for (const Segment& segment : *m_segments) {
        const double* v = segment.values;
        switch (segment.kind) {
        case Segment::Move:
            cairo_move_to(cr, v[0], v[1]);
            break;
        case Segment::Line:
            // There may be no current point even though the step is a Line: an arc with an empty
            // box, recorded before it, is skipped below.
            if (cairo_has_current_point(cr))
                cairo_line_to(cr, v[0], v[1]);
            else
                cairo_move_to(cr, v[0], v[1]);
            break;
        case Segment::Curve:
            cairo_curve_to(cr, v[0], v[1], v[2], v[3], v[4], v[5]);
            break;
        case Segment::Arc: {
            // An empty box would mean scaling by zero, which puts the whole context in an error
            // state.
            if (v[2] <= 0 || v[3] <= 0)
                break;
            // Angles in degrees, clockwise on screen, from the x axis of the ellipse's box.
            double start = v[4] * M_PI / 180, end = (v[4] + v[5]) * M_PI / 180;
            cairo_save(cr);
            cairo_translate(cr, v[0] + v[2] / 2, v[1] + v[3] / 2);
            cairo_scale(cr, v[2] / 2, v[3] / 2);
            // cairo_arc raises the end angle by full turns until it passes the start. A sweep of
            // -90 from 0 would then be drawn as 270 degrees the other way round, so negative
            // sweeps need cairo_arc_negative.
            if (v[5] >= 0)
                cairo_arc(cr, 0, 0, 1, start, end);
            else
                cairo_arc_negative(cr, 0, 0, 1, start, end);
            // Only the matrix is put back; the arc's points stay in the path, and a pen applied
            // later is not stretched with the ellipse.
            cairo_restore(cr);
            break;
        }
        case Segment::Close:
            cairo_close_path(cr);
            break;
        }
    }
}

Image::Image(const char* gbkPath)
{
    // The kind of failure is read from the wording of the loader's message. If that text changes,
    // unreadable files are reported as UnknownImageFormat.
    if (!gbkPath || !m_image.LoadFile(gbkPath))
        m_status = m_image.LastError().find("cannot read") != std::string::npos
                       ? FileNotFound
                       : UnknownImageFormat;
}

Image::Image(const void* data, size_t size)
{
    if (!m_image.LoadMemory(data, size))
        m_status = UnknownImageFormat;
}

// The caller owns the result. A file that fails to load still gives an object, with the failure in
// its status, so testing for null is not enough.
Image* Image::FromFile(const char* gbkPath)
{
    return new Image(gbkPath);
}

Status Image::SelectActiveFrame(UINT index)
{
    return m_image.SelectFrame(int(index)) ? Ok : InvalidParameter;
}

Bitmap::Bitmap(INT width, INT height)
{
    if (!m_image.Create(width, height))
        m_status = InvalidParameter;
}

// The palette is ignored.
Bitmap::Bitmap(HBITMAP bitmap, HPALETTE)
{
    if (!m_image.FromBitmap(bitmap, false))
        m_status = InvalidParameter;
}

Bitmap* Bitmap::FromHBITMAP(HBITMAP bitmap, HPALETTE palette)
{
    return new Bitmap(bitmap, palette);
}

// A COLORREF carries no alpha, so the alpha comes back separately and the two are put together
// here. On failure the caller's colour is left as it was.
Status Bitmap::GetPixel(INT x, INT y, Color* colour) const
{
    COLORREF value;
    BYTE alpha;
    if (!colour || !m_image.GetPixel(x, y, value, alpha))
        return InvalidParameter;
    *colour = Color(alpha, GetRValue(value), GetGValue(value), GetBValue(value));
    return Ok;
}

Status Bitmap::SetPixel(INT x, INT y, const Color& colour)
{
    return m_image.SetPixel(x, y, colour.ToCOLORREF(), colour.GetA()) ? Ok : InvalidParameter;
}

// Makes a bitmap of the image laid over the background colour. The work is done on a temporary
// picture, so the image itself keeps its transparency.
Status Bitmap::GetHBITMAP(const Color& background, HBITMAP* bitmap) const
{
    if (!bitmap || !m_image.IsValid())
        return InvalidParameter;
    platform::CImage flat;
    flat.Create(m_image.Width(), m_image.Height());
    // The picture's pixels are stored premultiplied, so the background must be converted before it
    // is written to them directly.
    uint32_t fill = platform::image::premultiply(background.GetR(), background.GetG(),
                                                 background.GetB(), background.GetA());
    uint32_t* pixels = flat.MutablePixels();
    // The sizes are widened before multiplying, as 50000 by 50000 pixels would overflow an int.
    // The fill has to come before the paste, which blends the image over it.
    std::fill(pixels, pixels + size_t(m_image.Width()) * size_t(m_image.Height()), fill);
    flat.AlphaPaste(m_image, 0, 0, 255);
    *bitmap = flat.CreateBitmap();
    return *bitmap ? Ok : OutOfMemory;
}

} // namespace Gdiplus
