// Device contexts: creation, selection, attributes, saved states, origins and the cairo
// context each one draws through.
#include "DeviceContext.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/detail/drawbackend.h"

namespace platform::draw {

// Gives each DC handle a DeviceContext that holds the selected objects and attributes and draws
// into a bitmap through a cairo context built on demand. The API functions look the object up by
// handle and read or edit its current state, which saving and restoring copy to and from a stack.
// cairo() and effectiveClip() cache what they derive from the target and the clips, so code that
// changes a clip must call clipChanged(), and code that swaps the target must call
// targetChanged(). Brushes can be read two ways, as a cairo source or pixel by pixel, both
// anchored at the same origin. Map modes convert coordinates through window and viewport extents,
// separately from the cairo matrix.
RegionPointer makeRegion(cairo_region_t* region)
{
    return RegionPointer(region, cairo_region_destroy);
}

RegionPointer makeRectRegion(int left, int top, int right, int bottom)
{
    // An inverted or empty box gives a zero size instead of a negative one: left 8, right 5
    // becomes width 0. Right and bottom are exclusive.
    cairo_rectangle_int_t r{left, top, std::max(0, right - left), std::max(0, bottom - top)};
    return makeRegion(cairo_region_create_rectangle(&r));
}

DeviceContext::~DeviceContext()
{
    if (m_layout)
        g_object_unref(m_layout);
    if (m_cairo)
        cairo_destroy(m_cairo);
    if (m_effectiveClip)
        cairo_region_destroy(m_effectiveClip);
    // The current state and each saved state hold one selectedCount on their bitmap, so every one
    // of them has to be given back here.
    if (state.bitmap)
        --state.bitmap->selectedCount;
    for (auto& savedState : saved)
        if (savedState.bitmap)
            --savedState.bitmap->selectedCount;
}

// Drops only the derived clip. The cairo context stays, and its clip and matrix are rebuilt on the
// next cairo() call, so several clip changes in a row cost one rebuild.
void DeviceContext::clipChanged()
{
    m_cairoClipValid = false;
    if (m_effectiveClip) {
        cairo_region_destroy(m_effectiveClip);
        m_effectiveClip = nullptr;
    }
}

// Everything tied to the old surface goes, including the layout, which was created from the old
// cairo context. Pointers handed out earlier by cairo() or layout() are dead after this.
void DeviceContext::targetChanged()
{
    clipChanged();
    if (m_cairo) {
        cairo_destroy(m_cairo);
        m_cairo = nullptr;
    }
    m_cairoTarget = nullptr;
    if (m_layout) {
        g_object_unref(m_layout);
        m_layout = nullptr;
    }
    // The next layout starts without the old one's font, so the record of what it was set up for
    // must not match.
    layoutFont = nullptr;
}

// Intersects the target bounds, the system clip and the DC's own clip, and caches the result until
// clipChanged(). The region remains owned by the DC. Without a target the bounds are 0 by 0, so
// the clip is empty rather than null.
const cairo_region_t* DeviceContext::effectiveClip()
{
    if (m_effectiveClip)
        return m_effectiveClip;
    Bitmap* bitmap = target();
    cairo_rectangle_int_t bounds{0, 0, bitmap ? bitmap->width : 0, bitmap ? bitmap->height : 0};
    m_effectiveClip = cairo_region_create_rectangle(&bounds);
    if (systemClip)
        cairo_region_intersect(m_effectiveClip, systemClip.get());
    if (state.clip) {
        // The DC clip is in device coordinates and its region may be shared with saved states, so
        // a copy is moved. With a surface origin of (10, 20), a clip from (0, 0) to (5, 5) becomes
        // (10, 20) to (15, 25).
        cairo_region_t* moved = cairo_region_copy(state.clip.get());
        cairo_region_translate(moved, surfaceOrigin.x, surfaceOrigin.y);
        cairo_region_intersect(m_effectiveClip, moved);
        cairo_region_destroy(moved);
    }
    return m_effectiveClip;
}

// Returns the DC's one long-lived context, which callers must not destroy. It is created on first
// use, and the clip and matrix are reapplied only after they were marked invalid.
cairo_t* DeviceContext::cairo()
{
    Bitmap* bitmap = target();
    if (!bitmap)
        return nullptr;
    // A context stays bound to the surface it was created on, so one made for another bitmap has
    // to be dropped before it is used again.
    if (m_cairo && m_cairoTarget != bitmap)
        targetChanged();
    if (!m_cairo) {
        m_cairo = cairo_create(bitmap->surface);
        m_cairoTarget = bitmap;
        cairo_set_antialias(m_cairo, CAIRO_ANTIALIAS_NONE);
        cairo_set_line_cap(m_cairo, CAIRO_LINE_CAP_BUTT);
        // A new context has neither clip nor flip matrix yet, so the block below must run even if
        // the region itself is still cached.
        m_cairoClipValid = false;
    }
    if (!m_cairoClipValid) {
        // cairo_clip can only narrow the clip in force, so it is reset first; otherwise a clip
        // that grew would never show more. The matrix is reset too, so a target that is not
        // flipped gets plain coordinates.
        cairo_reset_clip(m_cairo);
        cairo_identity_matrix(m_cairo);
        const cairo_region_t* clip = effectiveClip();
        int count = cairo_region_num_rectangles(clip);
        cairo_rectangle_int_t extents;
        cairo_region_get_extents(clip, &extents);
        // A single rectangle covering the whole bitmap needs no clip, because cairo already stops
        // at the surface edge.
        bool wholeTarget = count == 1 && extents.x == 0 && extents.y == 0 &&
                           extents.width == bitmap->width && extents.height == bitmap->height;
        if (bitmap->flipped) {
            // Drawing and clip are both given in picture rows, top first.
            cairo_matrix_t flip;
            // Maps y to height - y: in a bitmap 100 rows high, picture row 0 (y from 0 to 1) lands
            // on surface rows 99 to 100. It must be set before the clip path is built, since path
            // points are transformed as they are added.
            cairo_matrix_init(&flip, 1, 0, 0, -1, 0, bitmap->height);
            cairo_set_matrix(m_cairo, &flip);
        }
        if (!wholeTarget) {
            // cairo_clip uses the current path, so anything left over from earlier drawing would
            // widen the clip.
            cairo_new_path(m_cairo);
            for (int i = 0; i < count; ++i) {
                cairo_rectangle_int_t r;
                cairo_region_get_rectangle(clip, i, &r);
                cairo_rectangle(m_cairo, r.x, r.y, r.width, r.height);
            }
            // With an empty region the loop adds no rectangles, and clipping to an empty path
            // shuts out all drawing, as it should.
            cairo_clip(m_cairo);
        }
        m_cairoClipValid = true;
    }
    return m_cairo;
}

// Creates the text layout once per cairo context and then reuses it. The font is not set here;
// layoutFont and layoutExtra record what the layout was last prepared for.
PangoLayout* DeviceContext::layout()
{
    // This has to come before m_layout is tested, because cairo() may call targetChanged() and
    // discard the layout.
    cairo_t* cr = cairo();
    if (!cr)
        return nullptr;
    if (!m_layout) {
        m_layout = pango_cairo_create_layout(cr);
        cairo_font_options_t* options = cairo_font_options_create();
        // Text gets its own grey antialiasing here, although the context has antialiasing switched
        // off for shapes.
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
        // The context belongs to the layout and is only borrowed, so it is not released here.
        PangoContext* context = pango_layout_get_context(m_layout);
        pango_cairo_context_set_font_options(context, options);
        pango_cairo_context_set_resolution(context, 96.0);
        // Pango does not notice changes made to a context behind a layout; this call makes the
        // layout drop what it computed from the old options and resolution.
        pango_layout_context_changed(m_layout);
        cairo_font_options_destroy(options);
    }
    return m_layout;
}

// Holds the bitmap open for direct pixel work from construction to destruction. A null bitmap
// makes both ends do nothing.
PixelAccess::PixelAccess(Bitmap* bitmap, bool writes) : m_bitmap(bitmap), m_writes(writes)
{
    if (!m_bitmap)
        return;
    m_bitmap->beginAccess();
    // Cairo may still hold pending drawing; the flush gets it into the pixel memory before that
    // memory is read or written directly.
    cairo_surface_flush(m_bitmap->surface);
}

PixelAccess::~PixelAccess()
{
    if (!m_bitmap)
        return;
    // Cairo has to be told that pixels changed behind its back, and this comes before endAccess
    // closes the bracket. Read-only access skips it.
    if (m_writes)
        cairo_surface_mark_dirty(m_bitmap->surface);
    m_bitmap->endAccess(m_writes);
}

// Needs no flush or dirty mark, unlike PixelAccess, because the drawing inside the bracket goes
// through cairo itself. The end is always reported as a write.
CairoAccess::CairoAccess(Bitmap* bitmap) : m_bitmap(bitmap)
{
    if (m_bitmap)
        m_bitmap->beginAccess();
}

CairoAccess::~CairoAccess()
{
    if (m_bitmap)
        m_bitmap->endAccess(true);
}

void setColourSource(cairo_t* cr, COLORREF colour)
{
    cairo_set_source_rgb(cr, GetRValue(colour) / 255.0, GetGValue(colour) / 255.0,
                         GetBValue(colour) / 255.0);
}

namespace {

// Decides whether a pixel lies on a line of the 8 by 8 hatch cell. Both brush functions use it, so
// sampled and cairo-filled hatches have the same shape.
bool hatchBit(int hatch, int x, int y)
{
    // Masking also wraps negative coordinates the right way: -1 becomes 7, where the remainder
    // operator would give -1.
    x &= 7;
    y &= 7;
    switch (hatch) {
    case HS_HORIZONTAL:
        return y == 0;
    case HS_VERTICAL:
        return x == 0;
    case HS_FDIAGONAL:
        return x == y;
    case HS_BDIAGONAL:
        return x + y == 7;
    case HS_CROSS:
        return x == 0 || y == 0;
    case HS_DIAGCROSS:
        return x == y || x + y == 7;
    default:
        return false;
    }
}

} // namespace

// Takes surface coordinates. False means the pixel is to be left alone, either because the brush
// is null or because it falls in a hatch gap with a background mode other than OPAQUE; the output
// is then not written.
bool samplePixelOfBrush(DeviceContext& dc, int x, int y, uint32_t& pixel)
{
    Brush* brush = dc.state.brush.get();
    if (!brush || brush->style == BS_NULL)
        return false;
    // Measures from the brush origin, which is itself relative to the DC's origin on the surface,
    // so the pattern moves with the DC.
    int px = x - dc.surfaceOrigin.x - dc.state.brushOrigin.x;
    int py = y - dc.surfaceOrigin.y - dc.state.brushOrigin.y;
    switch (brush->style) {
    case BS_HATCHED:
        if (hatchBit(brush->hatch, px, py)) {
            pixel = pixelOf(brush->colour);
            return true;
        }
        if (dc.state.backgroundMode != OPAQUE)
            return false;
        pixel = pixelOf(dc.state.backgroundColour);
        return true;
    case BS_PATTERN: {
        Bitmap* pattern = brush->pattern.get();
        int w = pattern->width, h = pattern->height;
        // The remainder keeps the sign of a negative coordinate, so the size is added and the
        // remainder taken again: for w = 8, px = -3 gives -3, then 5. The mask clears the top
        // byte.
        pixel = pattern->row(((py % h) + h) % h)[((px % w) + w) % w] & 0x00FFFFFF;
        return true;
    }
    default:
        pixel = pixelOf(dc.brushColour());
        return true;
    }
}

// Does for whole cairo fills what samplePixelOfBrush does for one pixel. A transparent hatch still
// returns true here, its gaps being transparent tile pixels; only a missing or null brush returns
// false and leaves the source as it was.
bool setBrushSource(DeviceContext& dc, cairo_t* cr)
{
    Brush* brush = dc.state.brush.get();
    if (!brush || brush->style == BS_NULL)
        return false;
    if (brush->style == BS_SOLID) {
        setColourSource(cr, dc.brushColour());
        return true;
    }
    cairo_surface_t* tile = nullptr;
    if (brush->style == BS_HATCHED) {
        tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
        auto* data = cairo_image_surface_get_data(tile);
        int stride = cairo_image_surface_get_stride(tile);
        // ARGB32 pixels carry alpha in the top byte, so visible colours get 0xFF there. A gap that
        // is not painted is 0, fully transparent.
        uint32_t fore = 0xFF000000u | pixelOf(brush->colour);
        uint32_t back = dc.state.backgroundMode == OPAQUE
                            ? 0xFF000000u | pixelOf(dc.state.backgroundColour)
                            : 0u;
        for (int y = 0; y < 8; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
            for (int x = 0; x < 8; ++x)
                row[x] = hatchBit(brush->hatch, x, y) ? fore : back;
        }
        cairo_surface_mark_dirty(tile);
    } else {
        // Takes an extra reference so that the release at the end is right for both the freshly
        // made tile and the brush's own surface.
        tile = cairo_surface_reference(brush->pattern->surface);
    }
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    // Nearest sampling keeps tile pixels exact instead of blending neighbours.
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    cairo_matrix_t matrix;
    // A pattern matrix maps from user space to the tile, the reverse of placing the tile, hence
    // the minus signs: with a total origin of 3, user x = 3 reads tile x = 0.
    cairo_matrix_init_translate(&matrix, -(dc.surfaceOrigin.x + dc.state.brushOrigin.x),
                                -(dc.surfaceOrigin.y + dc.state.brushOrigin.y));
    cairo_pattern_set_matrix(pattern, &matrix);
    cairo_set_source(cr, pattern);
    // The context now holds the pattern and the pattern holds the tile, so the local references
    // can go.
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(tile);
    return true;
}

namespace {

// One 1 by 1 bitmap, made on first use and shared by all memory DCs that have nothing else
// selected.
HBITMAP defaultBitmapHandle()
{
    static HBITMAP handle = [] {
        auto bitmap = makeBitmap(1, 1);
        bitmap->stock = true;
        return static_cast<HBITMAP>(registerObject(bitmap));
    }();
    return handle;
}

// Handle and object are stored as a pair: the handle is what SelectObject gives back, the object
// is what drawing uses. No bitmap is set, since only memory DCs have one in their state.
void selectDefaults(DeviceContext& dc)
{
    dc.state.penHandle = GetStockObject(BLACK_PEN);
    dc.state.pen = findAs<Pen>(dc.state.penHandle, OBJ_PEN);
    dc.state.brushHandle = GetStockObject(WHITE_BRUSH);
    dc.state.brush = findAs<Brush>(dc.state.brushHandle, OBJ_BRUSH);
    dc.state.fontHandle = GetStockObject(SYSTEM_FONT);
    dc.state.font = findAs<Font>(dc.state.fontHandle, OBJ_FONT);
}

} // namespace

} // namespace platform::draw

using namespace platform::draw;

HDC platform::detail::createSurfaceDC(HBITMAP surface, POINT origin, HRGN visible, HWND window)
{
    auto bitmap = findAs<Bitmap>(surface, OBJ_BITMAP);
    if (!bitmap)
        return nullptr;
    auto dc = std::make_shared<DeviceContext>(OBJ_DC);
    selectDefaults(*dc);
    dc->windowSurface = bitmap;
    dc->surfaceOrigin = origin;
    // The region is copied, so later changes to the caller's region do not reach this DC. If there
    // is none, systemClip stays null and the whole surface may be drawn on.
    if (cairo_region_t* region = regionOf(visible))
        dc->systemClip = makeRegion(cairo_region_copy(region));
    dc->window = window;
    return static_cast<HDC>(registerObject(dc));
}

HWND platform::detail::windowOfDC(HDC handle)
{
    DeviceContext* dc = findDC(handle);
    return dc ? dc->window : nullptr;
}

// Only a memory DC answers with a bitmap; for a DC made on a surface the result is null, even
// though it has a target.
HBITMAP platform::detail::targetBitmapOfDC(HDC handle)
{
    DeviceContext* dc = findDC(handle);
    if (!dc)
        return nullptr;
    if (dc->kind == OBJ_MEMDC)
        return static_cast<HBITMAP>(dc->state.bitmapHandle);
    return nullptr;
}

POINT platform::detail::surfaceOriginOfDC(HDC handle)
{
    DeviceContext* dc = findDC(handle);
    return dc ? dc->surfaceOrigin : POINT{};
}

void platform::detail::setDCPrinting(HDC handle, bool printing)
{
    if (DeviceContext* dc = findDC(handle))
        dc->printing = printing;
}

bool platform::detail::isDCPrinting(HDC handle)
{
    DeviceContext* dc = findDC(handle);
    return dc && dc->printing;
}

// The reference DC is ignored; each memory DC starts on the shared 1 by 1 bitmap, so drawing shows
// little until a real bitmap is selected.
HDC CreateCompatibleDC(HDC)
{
    auto dc = std::make_shared<DeviceContext>(OBJ_MEMDC);
    selectDefaults(*dc);
    dc->state.bitmapHandle = defaultBitmapHandle();
    dc->state.bitmap = findAs<Bitmap>(dc->state.bitmapHandle, OBJ_BITMAP);
    // Matches the decrement made when this bitmap is replaced or the DC is destroyed.
    ++dc->state.bitmap->selectedCount;
    return static_cast<HDC>(registerObject(dc));
}

BOOL DeleteDC(HDC dc)
{
    if (!findDC(dc))
        return FALSE;
    return unregisterObject(dc) ? TRUE : FALSE;
}

// Returns the handle that was selected before, so callers can put it back. The casts below rely on
// kind matching the object's real type.
HGDIOBJ SelectObject(HDC handle, HGDIOBJ objectHandle)
{
    DeviceContext* dc = findDC(handle);
    auto object = findObject(objectHandle);
    if (!dc || !object)
        return nullptr;
    DcState& state = dc->state;
    HGDIOBJ previous = nullptr;
    switch (object->kind) {
    case OBJ_PEN:
        previous = state.penHandle;
        state.pen = std::static_pointer_cast<Pen>(object);
        state.penHandle = objectHandle;
        return previous;
    case OBJ_BRUSH:
        previous = state.brushHandle;
        state.brush = std::static_pointer_cast<Brush>(object);
        state.brushHandle = objectHandle;
        return previous;
    case OBJ_FONT:
        previous = state.fontHandle;
        state.font = std::static_pointer_cast<Font>(object);
        state.fontHandle = objectHandle;
        return previous;
    case OBJ_BITMAP: {
        // Other DCs draw on a fixed surface, so a bitmap cannot be selected into them.
        if (dc->kind != OBJ_MEMDC)
            return nullptr;
        previous = state.bitmapHandle;
        auto bitmap = std::static_pointer_cast<Bitmap>(object);
        // Counting up before down means that selecting the same bitmap again never brings its
        // count to zero in between.
        ++bitmap->selectedCount;
        if (state.bitmap)
            --state.bitmap->selectedCount;
        state.bitmap = bitmap;
        state.bitmapHandle = objectHandle;
        state.clip.reset(); // selecting a bitmap resets the clip to the whole bitmap
        dc->targetChanged();
        return previous;
    }
    case OBJ_REGION:
        // No previous region handle exists to return; the result is SelectClipRgn's integer code
        // carried in a pointer-sized value.
        return reinterpret_cast<HGDIOBJ>(intptr_t(SelectClipRgn(handle, HRGN(objectHandle))));
    default:
        return nullptr;
    }
}

HGDIOBJ GetCurrentObject(HDC handle, UINT kind)
{
    DeviceContext* dc = findDC(handle);
    if (!dc)
        return nullptr;
    switch (kind) {
    case OBJ_PEN:
        return dc->state.penHandle;
    case OBJ_BRUSH:
        return dc->state.brushHandle;
    case OBJ_FONT:
        return dc->state.fontHandle;
    case OBJ_BITMAP:
        return dc->state.bitmapHandle;
    default:
        return nullptr;
    }
}

// Copies the whole state and returns the new depth, counted from 1, which RestoreDC accepts as a
// level. The surface, its origin and the system clip are not part of the state and are not saved.
int SaveDC(HDC handle)
{
    DeviceContext* dc = findDC(handle);
    if (!dc)
        return 0;
    dc->saved.push_back(dc->state);
    // The saved copy holds the bitmap as well, so it takes a count of its own.
    if (dc->state.bitmap)
        ++dc->state.bitmap->selectedCount;
    return int(dc->saved.size());
}

BOOL RestoreDC(HDC handle, int savedState)
{
    DeviceContext* dc = findDC(handle);
    if (!dc || dc->saved.empty())
        return FALSE;
    int depth = int(dc->saved.size());
    // Negative levels count back from the top: at depth 3, -1 means level 3 and -3 means level 1.
    // Zero stays 0 and is refused below.
    int level = savedState < 0 ? depth + 1 + savedState : savedState;
    if (level < 1 || level > depth)
        return FALSE;
    Bitmap* before = dc->target();
    if (dc->state.bitmap)
        --dc->state.bitmap->selectedCount;
    // The saved entry's bitmap count passes to the current state, so it is neither raised nor
    // lowered. At depth 3, restoring level 2 releases the count of entry 3 only and leaves one
    // entry on the stack.
    dc->state = dc->saved[size_t(level - 1)];
    for (size_t i = size_t(level); i < dc->saved.size(); ++i)
        if (dc->saved[i].bitmap)
            --dc->saved[i].bitmap->selectedCount;
    dc->saved.resize(size_t(level - 1));
    // Saved states can differ in their clip even when the bitmap is the same, so the clip is
    // always rebuilt, while the cairo context is dropped only for a different target.
    if (dc->target() != before)
        dc->targetChanged();
    else
        dc->clipChanged();
    return TRUE;
}

namespace {
// Each value is atomic by itself but they are not updated as a group, so a reader may see a new
// width with the old height.
struct ScreenMetrics {
    std::atomic<int> width{1920};
    std::atomic<int> height{1080};
    std::atomic<int> dotsPerInch{96};
};
ScreenMetrics& screenMetrics()
{
    static ScreenMetrics metrics;
    return metrics;
}
} // namespace

// Zero or negative arguments leave the matching value as it is, so one metric can be changed
// alone.
void platform::detail::setScreenMetrics(int width, int height, int dotsPerInch)
{
    if (width > 0)
        screenMetrics().width = width;
    if (height > 0)
        screenMetrics().height = height;
    if (dotsPerInch > 0)
        screenMetrics().dotsPerInch = dotsPerInch;
}

// A positive resolution is what makes GetDeviceCaps treat the DC as a printer.
void platform::detail::setPrinterMetrics(HDC handle, int width, int height, int dotsPerInch)
{
    if (DeviceContext* dc = findDC(handle)) {
        dc->printerPage = SIZE{width, height};
        dc->printerDotsPerInch = dotsPerInch;
    }
}

int GetDeviceCaps(HDC handle, int index)
{
    // A printer answers with its page and resolution, not the screen's.
    if (const DeviceContext* dc = handle ? findDC(handle) : nullptr; dc && dc->printerDotsPerInch > 0) {
        switch (index) {
        case HORZRES:
            return dc->printerPage.cx;
        case VERTRES:
            return dc->printerPage.cy;
        case LOGPIXELSX:
        case LOGPIXELSY:
            return dc->printerDotsPerInch;
        default:
            // Indexes that do not depend on the page, such as BITSPIXEL, fall through to the
            // common answers below.
            break;
        }
    }
    switch (index) {
    case HORZRES:
        return screenMetrics().width.load();
    case VERTRES:
        return screenMetrics().height.load();
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    case NUMCOLORS:
        // The API's answer for devices with more than 8 bits per pixel, which have no fixed colour
        // count.
        return -1;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return screenMetrics().dotsPerInch.load();
    default:
        return 0;
    }
}

// Generates a setter and getter pair for one DcState field. The setter stores the value unchecked
// and returns the old one; both return the failure value when the handle is no DC. These fields do
// not feed the cached clip or context, so nothing is invalidated.
#define QUORVIN_DC_ATTRIBUTE(Type, Setter, Getter, field, failure)                                 \
    Type Setter(HDC handle, Type value)                                                            \
    {                                                                                              \
        DeviceContext* dc = findDC(handle);                                                        \
        if (!dc)                                                                                   \
            return failure;                                                                        \
        Type previous = dc->state.field;                                                           \
        dc->state.field = value;                                                                   \
        return previous;                                                                           \
    }                                                                                              \
    Type Getter(HDC handle)                                                                        \
    {                                                                                              \
        DeviceContext* dc = findDC(handle);                                                        \
        return dc ? dc->state.field : failure;                                                     \
    }

// Colours fail with CLR_INVALID because 0 is a valid colour, black.
QUORVIN_DC_ATTRIBUTE(COLORREF, SetTextColor, GetTextColor, textColour, CLR_INVALID)
QUORVIN_DC_ATTRIBUTE(COLORREF, SetBkColor, GetBkColor, backgroundColour, CLR_INVALID)
QUORVIN_DC_ATTRIBUTE(COLORREF, SetDCBrushColor, GetDCBrushColor, dcBrushColour, CLR_INVALID)
QUORVIN_DC_ATTRIBUTE(COLORREF, SetDCPenColor, GetDCPenColor, dcPenColour, CLR_INVALID)
QUORVIN_DC_ATTRIBUTE(int, SetBkMode, GetBkMode, backgroundMode, 0)
QUORVIN_DC_ATTRIBUTE(int, SetROP2, GetROP2, rop2, 0)
QUORVIN_DC_ATTRIBUTE(int, SetStretchBltMode, GetStretchBltMode, stretchMode, 0)
QUORVIN_DC_ATTRIBUTE(int, SetPolyFillMode, GetPolyFillMode, polyFillMode, 0)
QUORVIN_DC_ATTRIBUTE(UINT, SetTextAlign, GetTextAlign, textAlign, GDI_ERROR)
QUORVIN_DC_ATTRIBUTE(int, SetTextCharacterExtra, GetTextCharacterExtra, characterExtra,
                     int(0x80000000))
QUORVIN_DC_ATTRIBUTE(int, SetArcDirection, GetArcDirection, arcDirection, 0)
#undef QUORVIN_DC_ATTRIBUTE

namespace {

// Scaled to the nearest whole unit, halves away from zero (as MulDiv rounds).
int scaleRound(int value, int numerator, int denominator)
{
    // A zero denominator passes the value through unscaled instead of dividing by it.
    if (denominator == 0)
        return value;
    // Working in double keeps the product from overflowing int: 100000 * 96000 is beyond 32 bits.
    double exact = double(value) * numerator / denominator;
    return int(exact >= 0 ? exact + 0.5 : exact - 0.5);
}

// The fixed map modes at the screen's 96 pixels per inch: window extent (units per inch) and
// viewport extent (pixels, y up).
bool fixedExtents(int mode, SIZE& window, SIZE& viewport)
{
    int units = 0;
    switch (mode) {
    case MM_LOMETRIC: units = 254; break;    // 0.1 mm
    case MM_HIMETRIC: units = 2540; break;   // 0.01 mm
    case MM_LOENGLISH: units = 100; break;   // 0.01 inch
    case MM_HIENGLISH: units = 1000; break;  // 0.001 inch
    case MM_TWIPS: units = 1440; break;      // 1/1440 inch
    default: return false;
    }
    window = SIZE{units, units};
    // The negative height makes y grow upwards: in MM_LOMETRIC, 254 units down the logical axis
    // maps to 96 pixels, but with y = 254 giving device y = -96.
    viewport = SIZE{96, -96};
    return true;
}

// MM_ISOTROPIC: one logical unit is as long on both axes; the viewport extent shrinks on the
// axis that would stretch more.
void keepIsotropic(DcState& state)
{
    if (state.mapMode != MM_ISOTROPIC)
        return;
    // Window extents are divisors here. They start at 1, the fixed modes set positive values and
    // setExtent refuses zero, so they are not zero.
    double scaleX = std::abs(double(state.viewportExtent.cx) / state.windowExtent.cx);
    double scaleY = std::abs(double(state.viewportExtent.cy) / state.windowExtent.cy);
    // The smaller scale wins: window 100 by 100 with viewport 300 by 200 gives scales 3 and 2, so
    // the viewport width is cut to 200.
    double scale = std::min(scaleX, scaleY);
    auto fit = [scale](LONG viewport, LONG window) {
        LONG size = LONG(std::lround(scale * std::abs(double(window))));
        // A very small scale could round the extent to 0, which would collapse the axis.
        size = std::max<LONG>(1, size);
        return (viewport < 0) != (window < 0) ? -size : size;
    };
    if (scaleX > scale)
        state.viewportExtent.cx = fit(state.viewportExtent.cx, state.windowExtent.cx);
    if (scaleY > scale)
        state.viewportExtent.cy = fit(state.viewportExtent.cy, state.windowExtent.cy);
}

} // namespace

// Moves to the window origin, scales, then adds the viewport origin. The result is relative to the
// DC and leaves out surfaceOrigin. In MM_LOMETRIC with origins at 0, x = 100 gives 100 * 96 / 254
// = 37.8, so 38.
POINT DeviceContext::toDevice(int x, int y) const
{
    if (state.mapMode == MM_TEXT)
        return POINT{x - state.windowOrigin.x + state.viewportOrigin.x,
                     y - state.windowOrigin.y + state.viewportOrigin.y};
    return POINT{scaleRound(x - state.windowOrigin.x, state.viewportExtent.cx,
                            state.windowExtent.cx) +
                     state.viewportOrigin.x,
                 scaleRound(y - state.windowOrigin.y, state.viewportExtent.cy,
                            state.windowExtent.cy) +
                     state.viewportOrigin.y};
}

// The inverse of toDevice up to rounding: in MM_LOMETRIC, logical 100 becomes device 38, which
// comes back as 38 * 254 / 96 = 100.5, so 101.
POINT DeviceContext::toLogical(int x, int y) const
{
    if (state.mapMode == MM_TEXT)
        return POINT{x - state.viewportOrigin.x + state.windowOrigin.x,
                     y - state.viewportOrigin.y + state.windowOrigin.y};
    return POINT{scaleRound(x - state.viewportOrigin.x, state.windowExtent.cx,
                            state.viewportExtent.cx) +
                     state.windowOrigin.x,
                 scaleRound(y - state.viewportOrigin.y, state.windowExtent.cy,
                            state.viewportExtent.cy) +
                     state.windowOrigin.y};
}

RECT DeviceContext::toDevice(const RECT& rect) const
{
    // When an axis points the other way the mapped corners swap order, so bottom can end up less
    // than top.
    POINT a = toDevice(rect.left, rect.top), b = toDevice(rect.right, rect.bottom);
    return RECT{a.x, a.y, b.x, b.y};
}

int SetMapMode(HDC handle, int mode)
{
    DeviceContext* dc = findDC(handle);
    // Relies on the map mode constants being consecutive, from MM_TEXT to MM_ANISOTROPIC.
    if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return 0;
    int previous = dc->state.mapMode;
    DcState& state = dc->state;
    // Has to be stored before keepIsotropic runs, since that function looks at the mode. Origins
    // are kept across a mode change.
    state.mapMode = mode;
    if (mode == MM_TEXT) {
        state.windowExtent = state.viewportExtent = SIZE{1, 1};
    } else if (!fixedExtents(mode, state.windowExtent, state.viewportExtent)) {
        // Isotropic and anisotropic modes start from the extents in force (a fixed mode's,
        // or 1:1 after MM_TEXT).
        keepIsotropic(state);
    }
    return previous;
}

int GetMapMode(HDC handle)
{
    DeviceContext* dc = findDC(handle);
    return dc ? dc->state.mapMode : 0;
}

namespace {

// Shared by the window and viewport setters, with the field chosen by member pointer. The previous
// extent is written before the checks, so it is filled in even when a zero extent makes the call
// fail.
BOOL setExtent(HDC handle, SIZE DcState::*field, int x, int y, LPSIZE previous)
{
    DeviceContext* dc = findDC(handle);
    if (!dc)
        return FALSE;
    if (previous)
        *previous = dc->state.*field;
    // Only the isotropic and anisotropic modes take extents; the others keep theirs.
    if (dc->state.mapMode != MM_ISOTROPIC && dc->state.mapMode != MM_ANISOTROPIC)
        return TRUE;
    if (x == 0 || y == 0)
        return FALSE;
    dc->state.*field = SIZE{x, y};
    // Only the viewport is adjusted, whichever extent was set, so the window extent is best set
    // first. From 1:1, window 100 by 50 and then viewport 300 by 200 gives scales 3 and 4, and the
    // viewport becomes 300 by 150.
    keepIsotropic(dc->state);
    return TRUE;
}

BOOL getExtent(HDC handle, SIZE DcState::*field, LPSIZE extent)
{
    DeviceContext* dc = findDC(handle);
    if (!dc || !extent)
        return FALSE;
    *extent = dc->state.*field;
    return TRUE;
}

BOOL scaleExtent(HDC handle, SIZE DcState::*field, int xn, int xd, int yn, int yd,
                 LPSIZE previous)
{
    DeviceContext* dc = findDC(handle);
    if (!dc || xd == 0 || yd == 0)
        return FALSE;
    SIZE now = dc->state.*field;
    int x = scaleRound(now.cx, xn, xd), y = scaleRound(now.cy, yn, yd);
    // Going through setExtent applies the same mode and zero rules, so a factor that rounds an
    // extent to 0 is refused. An extent of 100 scaled by 3/2 becomes 150.
    return setExtent(handle, field, x, y, previous);
}

} // namespace

BOOL SetViewportExtEx(HDC dc, int x, int y, LPSIZE previous)
{
    return setExtent(dc, &DcState::viewportExtent, x, y, previous);
}
BOOL GetViewportExtEx(HDC dc, LPSIZE extent)
{
    return getExtent(dc, &DcState::viewportExtent, extent);
}
BOOL SetWindowExtEx(HDC dc, int x, int y, LPSIZE previous)
{
    return setExtent(dc, &DcState::windowExtent, x, y, previous);
}
BOOL GetWindowExtEx(HDC dc, LPSIZE extent)
{
    return getExtent(dc, &DcState::windowExtent, extent);
}
BOOL ScaleViewportExtEx(HDC dc, int xn, int xd, int yn, int yd, LPSIZE previous)
{
    return scaleExtent(dc, &DcState::viewportExtent, xn, xd, yn, yd, previous);
}
BOOL ScaleWindowExtEx(HDC dc, int xn, int xd, int yn, int yd, LPSIZE previous)
{
    return scaleExtent(dc, &DcState::windowExtent, xn, xd, yn, yd, previous);
}

// Both modes are accepted, but nothing is stored and the mode reported is GM_COMPATIBLE each time.
int SetGraphicsMode(HDC handle, int mode)
{
    return findDC(handle) && (mode == GM_COMPATIBLE || mode == GM_ADVANCED) ? GM_COMPATIBLE : 0;
}

namespace {

// Sets or, with offset true, moves one of the state's points. The clip is held in device
// coordinates, so moving an origin does not invalidate it.
BOOL setPoint(HDC handle, POINT DcState::*field, int x, int y, LPPOINT previous, bool offset)
{
    DeviceContext* dc = findDC(handle);
    if (!dc)
        return FALSE;
    POINT& point = dc->state.*field;
    // point refers to the live field, so the old value has to be copied out before the assignment.
    if (previous)
        *previous = point;
    point = offset ? POINT{point.x + x, point.y + y} : POINT{x, y};
    return TRUE;
}

BOOL getPoint(HDC handle, POINT DcState::*field, LPPOINT point)
{
    DeviceContext* dc = findDC(handle);
    if (!dc || !point)
        return FALSE;
    *point = dc->state.*field;
    return TRUE;
}

} // namespace

BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous)
{
    return setPoint(dc, &DcState::viewportOrigin, x, y, previous, false);
}
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT previous)
{
    return setPoint(dc, &DcState::viewportOrigin, dx, dy, previous, true);
}
BOOL GetViewportOrgEx(HDC dc, LPPOINT origin)
{
    return getPoint(dc, &DcState::viewportOrigin, origin);
}
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous)
{
    return setPoint(dc, &DcState::windowOrigin, x, y, previous, false);
}
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, LPPOINT previous)
{
    return setPoint(dc, &DcState::windowOrigin, dx, dy, previous, true);
}
BOOL GetWindowOrgEx(HDC dc, LPPOINT origin)
{
    return getPoint(dc, &DcState::windowOrigin, origin);
}
BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT previous)
{
    return setPoint(dc, &DcState::brushOrigin, x, y, previous, false);
}
BOOL GetCurrentPositionEx(HDC dc, LPPOINT point)
{
    return getPoint(dc, &DcState::position, point);
}

BOOL LPtoDP(HDC handle, LPPOINT points, int count)
{
    DeviceContext* dc = findDC(handle);
    // A null array is accepted when there is nothing to convert; a count of zero or less succeeds
    // without touching any point.
    if (!dc || (!points && count > 0))
        return FALSE;
    for (int i = 0; i < count; ++i)
        points[i] = dc->toDevice(points[i].x, points[i].y);
    return TRUE;
}

// Converts in place like LPtoDP, with the rounding of toLogical, so a round trip in a scaled mode
// may be off by a unit.
BOOL DPtoLP(HDC handle, LPPOINT points, int count)
{
    DeviceContext* dc = findDC(handle);
    if (!dc || (!points && count > 0))
        return FALSE;
    for (int i = 0; i < count; ++i)
        points[i] = dc->toLogical(points[i].x, points[i].y);
    return TRUE;
}
