// The anti-aliased graphics object in the shape the windowed code uses: Graphics on a DC or
// an image, pens, solid and linear-gradient brushes, paths, images and bitmaps. Drawn with
// cairo; antialiasing is on unless the smoothing mode turns it off. Coordinates name pixel
// centres (pixel offset mode none), as the library this shape comes from does.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/image.h"
#include "platform/wingdi.h"

// Gives drawing code GDI+-shaped objects that end up as calls on a cairo context. Colours and
// geometry are plain values; brushes and pens carry them and set themselves as the cairo source
// through applyTo, and a GraphicsPath replays its stored segments with appendTo. Graphics ties
// these together: it holds the target DC or image, the cairo context, the world transform, the
// clip and the modes that its draw and fill calls work under. Failures come back as a Status
// rather than as exceptions, so a new Graphics, Image or brush should be asked for GetLastStatus
// before use.
typedef struct _cairo cairo_t;

namespace Gdiplus {

typedef float REAL;
typedef DWORD ARGB;

// Ok is 0, so a Status used as a condition is true on failure. The numbers have gaps (7 and 9 are
// absent), so they cannot serve as indexes into a dense table.
enum Status {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    WrongState = 8,
    FileNotFound = 10,
    UnknownImageFormat = 13,
};

enum SmoothingMode {
    SmoothingModeInvalid = -1,
    SmoothingModeDefault = 0,
    SmoothingModeHighSpeed = 1,
    SmoothingModeHighQuality = 2,
    SmoothingModeNone = 3,
    SmoothingModeAntiAlias = 4,
};

enum PixelOffsetMode {
    PixelOffsetModeDefault = 0,
    PixelOffsetModeHighSpeed = 1,
    PixelOffsetModeHighQuality = 2,
    PixelOffsetModeNone = 3,
    PixelOffsetModeHalf = 4,
};

// The two rules differ where an outline winds round an area more than once. The centre of a
// five-pointed star drawn in one stroke is wound twice: alternate sees an even count and leaves it
// empty, winding sees a non-zero count and fills it.
enum FillMode { FillModeAlternate = 0, FillModeWinding = 1 };
// Values count up from 0 in the order written, DashStyleSolid = 0 to DashStyleDashDotDot = 4, so a
// style inserted in the middle renumbers those after it.
enum DashStyle {
    DashStyleSolid,
    DashStyleDash,
    DashStyleDot,
    DashStyleDashDot,
    DashStyleDashDotDot
};
enum LinearGradientMode {
    LinearGradientModeHorizontal,
    LinearGradientModeVertical,
    LinearGradientModeForwardDiagonal,
    LinearGradientModeBackwardDiagonal,
};
enum Unit { UnitWorld = 0, UnitDisplay = 1, UnitPixel = 2 };

class Color {
public:
    // Opaque black, not transparent: the alpha byte is FF.
    Color() : m_value(0xFF000000u) {}
    Color(BYTE red, BYTE green, BYTE blue) : m_value(MakeARGB(255, red, green, blue)) {}
    // Alpha comes first here, unlike the three-byte form, which is opaque. Color(128, 255, 0, 0)
    // is half-transparent red, 0x80FF0000.
    Color(BYTE alpha, BYTE red, BYTE green, BYTE blue) : m_value(MakeARGB(alpha, red, green, blue))
    {
    }
    // Explicit, so that a bare number is not silently taken as a colour. A COLORREF passed here
    // would have red and blue swapped and alpha 0; SetFromCOLORREF does that conversion.
    explicit Color(ARGB value) : m_value(value) {}
    BYTE GetA() const { return BYTE(m_value >> 24); }
    // The BYTE cast cuts off the higher channels: 0x80FF4020 >> 16 is 0x80FF, and the cast keeps
    // FF.
    BYTE GetR() const { return BYTE(m_value >> 16); }
    BYTE GetG() const { return BYTE(m_value >> 8); }
    BYTE GetB() const { return BYTE(m_value); }
    BYTE GetAlpha() const { return GetA(); }
    BYTE GetRed() const { return GetR(); }
    BYTE GetGreen() const { return GetG(); }
    BYTE GetBlue() const { return GetB(); }
    ARGB GetValue() const { return m_value; }
    void SetValue(ARGB value) { m_value = value; }
    // A COLORREF has no alpha, so the result is made opaque. Red as a COLORREF, 0x000000FF,
    // becomes 0xFFFF0000.
    void SetFromCOLORREF(COLORREF colour)
    {
        m_value = MakeARGB(255, GetRValue(colour), GetGValue(colour), GetBValue(colour));
    }
    // Alpha is dropped without blending, so a trip through COLORREF and back turns a translucent
    // colour opaque.
    COLORREF ToCOLORREF() const { return RGB(GetR(), GetG(), GetB()); }
    static ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b)
    {
        // Each byte is widened to the unsigned ARGB before its shift. A bare BYTE would be
        // promoted to int, and 255 << 24 does not fit a signed 32-bit int.
        return (ARGB(a) << 24) | (ARGB(r) << 16) | (ARGB(g) << 8) | ARGB(b);
    }

private:
    ARGB m_value;
};

struct PointF {
    PointF() = default;
    PointF(REAL x, REAL y) : X(x), Y(y) {}
    REAL X = 0, Y = 0;
};
struct Point {
    Point() = default;
    Point(INT x, INT y) : X(x), Y(y) {}
    INT X = 0, Y = 0;
};
// Holds a size, not a right and bottom edge: RectF(10, 20, 30, 40) reaches to x = 40 and y = 60.
struct RectF {
    RectF() = default;
    RectF(REAL x, REAL y, REAL width, REAL height) : X(x), Y(y), Width(width), Height(height) {}
    REAL X = 0, Y = 0, Width = 0, Height = 0;
};
struct Rect {
    Rect() = default;
    Rect(INT x, INT y, INT width, INT height) : X(x), Y(y), Width(width), Height(height) {}
    INT X = 0, Y = 0, Width = 0, Height = 0;
};

class Brush {
public:
    virtual ~Brush() = default;
    Status GetLastStatus() const { return m_status; }
    // Sets the cairo source for filling (internal).
    virtual void applyTo(cairo_t* cr) const = 0;
    // Sets the cairo source for filling the context's current path (internal); a brush may
    // answer with a picture of its own that gives the same pixels over the path.
    virtual void applyToFill(cairo_t* cr) const { applyTo(cr); }

protected:
    Status m_status = Ok;
};

class SolidBrush : public Brush {
public:
    explicit SolidBrush(const Color& colour) : m_colour(colour) {}
    Status GetColor(Color* colour) const;
    Status SetColor(const Color& colour);
    void applyTo(cairo_t* cr) const override;

private:
    Color m_colour;
};

class LinearGradientBrush : public Brush {
public:
    LinearGradientBrush(const PointF& from, const PointF& to, const Color& first,
                        const Color& second);
    LinearGradientBrush(const Point& from, const Point& to, const Color& first,
                        const Color& second);
    LinearGradientBrush(const RectF& rect, const Color& first, const Color& second,
                        LinearGradientMode mode);
    LinearGradientBrush(const Rect& rect, const Color& first, const Color& second,
                        LinearGradientMode mode);
    Status SetLinearColors(const Color& first, const Color& second);
    void applyTo(cairo_t* cr) const override;
    // Filling a path may use another source than applyTo does, but both must give the same pixels
    // over the path. A change to how the gradient is computed has to keep the two in step.
    void applyToFill(cairo_t* cr) const override;

private:
    // Whichever constructor is used, two end points and two colours are all the brush keeps, so a
    // rectangle and its mode must be reduced to a line when the brush is made.
    PointF m_from, m_to;
    Color m_first, m_second;
};

class Pen {
public:
    explicit Pen(const Color& colour, REAL width = 1.0f) : m_colour(colour), m_width(width) {}
    // Keeps the pointer, not a copy of the brush, so the brush must outlive the pen and any copy
    // of it. m_colour stays at its default, opaque black.
    Pen(const Brush* brush, REAL width = 1.0f) : m_brush(brush), m_width(width) {}
    Status SetColor(const Color& colour);
    Status GetColor(Color* colour) const;
    Status SetWidth(REAL width);
    REAL GetWidth() const { return m_width; }
    Status SetDashStyle(DashStyle style);
    DashStyle GetDashStyle() const { return m_dash; }
    // A pen stores no status, so a setter's failure can be seen only in that setter's own return
    // value.
    Status GetLastStatus() const { return Ok; }
    void applyTo(cairo_t* cr) const;

private:
    Color m_colour;
    const Brush* m_brush = nullptr;
    REAL m_width;
    DashStyle m_dash = DashStyleSolid;
};

class GraphicsPath {
public:
    explicit GraphicsPath(FillMode mode = FillModeAlternate);
    ~GraphicsPath();
    // m_segments is a raw pointer; a member-wise copy would leave two paths sharing one segment
    // list.
    GraphicsPath(const GraphicsPath&) = delete;
    GraphicsPath& operator=(const GraphicsPath&) = delete;
    Status AddLine(REAL x1, REAL y1, REAL x2, REAL y2);
    Status AddLine(const PointF& from, const PointF& to);
    Status AddLines(const PointF* points, INT count);
    Status AddRectangle(const RectF& rect);
    Status AddEllipse(REAL x, REAL y, REAL width, REAL height);
    Status AddEllipse(const RectF& rect);
    Status AddArc(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
    Status AddBezier(const PointF& p1, const PointF& p2, const PointF& p3, const PointF& p4);
    Status AddPolygon(const PointF* points, INT count);
    Status StartFigure();
    Status CloseFigure();
    Status Reset();
    FillMode GetFillMode() const { return m_fillMode; }
    Status SetFillMode(FillMode mode);
    // Replays the path on a cairo context (internal).
    void appendTo(cairo_t* cr) const;

private:
    // Only declared here, which is why the vector is held by pointer. Code that creates, deletes
    // or walks the list needs the full definition of Segment.
    struct Segment;
    std::vector<Segment>* m_segments;
    FillMode m_fillMode;
    bool m_newFigure = true;
};

class Image {
public:
    explicit Image(const char* gbkPath);
    Image(const void* data, size_t size);
    virtual ~Image() = default;
    static Image* FromFile(const char* gbkPath);
    UINT GetWidth() const { return UINT(m_image.Width()); }
    UINT GetHeight() const { return UINT(m_image.Height()); }
    Status GetLastStatus() const { return m_status; }
    UINT GetFrameCount() const { return UINT(m_image.FrameCount()); }
    Status SelectActiveFrame(UINT index);
    // Refers to the member itself, so edits change this image, and the reference is valid only
    // while the image lives.
    platform::CImage& picture() { return m_image; }
    const platform::CImage& picture() const { return m_image; }

protected:
    // For derived classes that fill m_image themselves; m_status stays Ok unless they record a
    // failure.
    Image() = default;
    platform::CImage m_image;
    Status m_status = Ok;
};

class Bitmap : public Image {
public:
    Bitmap(INT width, INT height);
    explicit Bitmap(const char* gbkPath) : Image(gbkPath) {}
    Bitmap(HBITMAP bitmap, HPALETTE palette);
    static Bitmap* FromHBITMAP(HBITMAP bitmap, HPALETTE palette);
    Status GetPixel(INT x, INT y, Color* colour) const;
    Status SetPixel(INT x, INT y, const Color& colour);
    // A 32-bit bitmap of the picture laid over `background` (the caller deletes it).
    Status GetHBITMAP(const Color& background, HBITMAP* bitmap) const;
};

class Graphics {
public:
    explicit Graphics(HDC dc);
    explicit Graphics(Image* image);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;
    // The caller owns the result and deletes it. Failure does not show as null, so check
    // GetLastStatus.
    static Graphics* FromHDC(HDC dc) { return new Graphics(dc); }
    static Graphics* FromImage(Image* image) { return new Graphics(image); }

    Status GetLastStatus() const { return m_status; }
    Status SetSmoothingMode(SmoothingMode mode);
    SmoothingMode GetSmoothingMode() const { return m_smoothing; }
    Status SetPixelOffsetMode(PixelOffsetMode mode);
    Status Clear(const Color& colour);

    Status DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
    // All four coordinates must be of one kind: mixing int and float fits neither overload better
    // and does not compile.
    Status DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2);
    Status DrawLine(const Pen* pen, const PointF& from, const PointF& to);
    Status DrawLines(const Pen* pen, const PointF* points, INT count);
    Status DrawRectangle(const Pen* pen, REAL x, REAL y, REAL width, REAL height);
    Status DrawRectangle(const Pen* pen, const RectF& rect);
    Status DrawRectangle(const Pen* pen, const Rect& rect);
    Status FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
    Status FillRectangle(const Brush* brush, const RectF& rect);
    Status FillRectangle(const Brush* brush, const Rect& rect);
    Status DrawEllipse(const Pen* pen, REAL x, REAL y, REAL width, REAL height);
    Status DrawEllipse(const Pen* pen, const RectF& rect);
    Status FillEllipse(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
    Status FillEllipse(const Brush* brush, const RectF& rect);
    Status DrawArc(const Pen* pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                   REAL sweepAngle);
    Status DrawBezier(const Pen* pen, const PointF& p1, const PointF& p2, const PointF& p3,
                      const PointF& p4);
    Status DrawPolygon(const Pen* pen, const PointF* points, INT count);
    // The fill rule comes from the argument here, while FillPath has no such argument and the path
    // carries its own.
    Status FillPolygon(const Brush* brush, const PointF* points, INT count,
                       FillMode mode = FillModeAlternate);
    Status DrawPath(const Pen* pen, const GraphicsPath* path);
    Status FillPath(const Brush* brush, const GraphicsPath* path);
    Status DrawImage(Image* image, REAL x, REAL y);
    Status DrawImage(Image* image, INT x, INT y);
    Status DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height);
    Status DrawImage(Image* image, const RectF& target);
    Status DrawImage(Image* image, const Rect& target);
    Status DrawImage(Image* image, const RectF& target, REAL sourceX, REAL sourceY,
                     REAL sourceWidth, REAL sourceHeight, Unit unit);

    Status TranslateTransform(REAL dx, REAL dy);
    Status ScaleTransform(REAL sx, REAL sy);
    Status RotateTransform(REAL angle);
    Status ResetTransform();
    Status SetClip(const RectF& rect);
    Status SetClip(const Rect& rect);
    Status ResetClip();

private:
    bool begin();
    void prepare();
    Status stroke(const Pen* pen);
    Status fill(const Brush* brush, FillMode mode);

    HDC m_dc = nullptr;
    // Not owned: the caller's image must stay alive while this object draws on it.
    Image* m_image = nullptr;
    cairo_t* m_cairo = nullptr;
    SmoothingMode m_smoothing = SmoothingModeAntiAlias;
    // Whole coordinates name pixel centres in this mode, while cairo puts them on pixel edges, so
    // the centre of pixel 3 is 3 here and 3.5 to cairo.
    PixelOffsetMode m_pixelOffset = PixelOffsetModeNone;
    // Starts as the identity, two unit axes and then a zero offset: (3, 4) maps to 3*1 + 4*0 + 0 =
    // 3 and 3*0 + 4*1 + 0 = 4.
    double m_matrix[6] = {1, 0, 0, 1, 0, 0}; // world transform
    // Tells whether m_clipRect counts. The rectangle alone cannot, since its default 0 x 0 would
    // read as a clip that hides everything.
    bool m_clip = false;
    RectF m_clipRect;
    Status m_status = Ok;
};

} // namespace Gdiplus
