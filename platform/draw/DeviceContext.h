// The device context behind an HDC: selected objects, attributes, the saved-state stack, and
// the target surface with its origin and clip. Drawing files reach the pixels through it.
#pragma once

#include <cairo.h>

#include <memory>
#include <vector>

#include "GdiObjects.h"

typedef struct _PangoLayout PangoLayout;

namespace platform::draw {

using RegionPointer = std::shared_ptr<cairo_region_t>;
RegionPointer makeRegion(cairo_region_t* region); // takes ownership
RegionPointer makeRectRegion(int left, int top, int right, int bottom);

struct DcState {
    std::shared_ptr<Pen> pen;
    std::shared_ptr<Brush> brush;
    std::shared_ptr<Font> font;
    std::shared_ptr<Bitmap> bitmap;
    HGDIOBJ penHandle = nullptr;
    HGDIOBJ brushHandle = nullptr;
    HGDIOBJ fontHandle = nullptr;
    HGDIOBJ bitmapHandle = nullptr;
    COLORREF textColour = RGB(0, 0, 0);
    COLORREF backgroundColour = RGB(255, 255, 255);
    COLORREF dcBrushColour = RGB(255, 255, 255);
    COLORREF dcPenColour = RGB(0, 0, 0);
    int backgroundMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int stretchMode = BLACKONWHITE;
    int polyFillMode = ALTERNATE;
    UINT textAlign = TA_LEFT | TA_TOP;
    int characterExtra = 0;
    int arcDirection = AD_COUNTERCLOCKWISE;
    int mapMode = MM_TEXT;
    POINT viewportOrigin;
    POINT windowOrigin;
    SIZE windowExtent{1, 1};
    SIZE viewportExtent{1, 1};
    POINT brushOrigin;
    POINT position;
    RegionPointer clip; // device coordinates; null = no clip
};

struct DeviceContext : GdiObject {
    explicit DeviceContext(DWORD kind) : GdiObject(kind) {}
    ~DeviceContext() override;

    DcState state;
    std::vector<DcState> saved;
    std::shared_ptr<Bitmap> windowSurface; // target of a window DC
    POINT surfaceOrigin;                   // device (0, 0) inside the target
    RegionPointer systemClip;              // surface coordinates; null = whole target
    HWND window = nullptr;
    bool printing = false;
    SIZE printerPage{0, 0}; // a printer DC's page in dots (0: not a printer)
    int printerDotsPerInch = 0;

    Bitmap* target() const { return kind == OBJ_MEMDC ? state.bitmap.get() : windowSurface.get(); }
    // Logical to target-surface offsets.
    int offsetX() const { return surfaceOrigin.x + state.viewportOrigin.x - state.windowOrigin.x; }
    int offsetY() const { return surfaceOrigin.y + state.viewportOrigin.y - state.windowOrigin.y; }
    // Whether logical units are scaled (a map mode other than MM_TEXT with unequal extents);
    // the drawing calls that follow such a mapping convert to device units first and draw
    // with the mapping set aside (DeviceUnits).
    bool mapped() const
    {
        return state.mapMode != MM_TEXT && (state.windowExtent.cx != state.viewportExtent.cx ||
                                            state.windowExtent.cy != state.viewportExtent.cy);
    }
    POINT toDevice(int x, int y) const;
    POINT toLogical(int x, int y) const;
    // A logical rectangle in device units (corners mapped; not normalised).
    RECT toDevice(const RECT& rect) const;

    // The cairo context on the current target with the clip applied, antialiasing off and
    // (for bottom-up DIBs) the flipping matrix; null when there is no target.
    cairo_t* cairo();
    // The effective clip in surface coordinates (target bounds, system clip, DC clip).
    const cairo_region_t* effectiveClip();
    bool clipIsEmpty() { return cairo_region_is_empty(effectiveClip()); }
    // Called when the clip, the target or the system clip changes.
    void clipChanged();
    void targetChanged();
    PangoLayout* layout();

    COLORREF penColour() const
    {
        return state.pen && state.pen->dcPen ? state.dcPenColour
                                             : (state.pen ? state.pen->colour : 0);
    }
    COLORREF brushColour() const
    {
        return state.brush && state.brush->dcBrush ? state.dcBrushColour
                                                   : (state.brush ? state.brush->colour : 0);
    }

    int dashPosition = 0;             // styled-pen phase carried from one LineTo to the next
    const Font* layoutFont = nullptr; // font and extra spacing the layout was set up for
    int layoutExtra = 0;

private:
    cairo_t* m_cairo = nullptr;
    Bitmap* m_cairoTarget = nullptr;
    bool m_cairoClipValid = false;
    cairo_region_t* m_effectiveClip = nullptr;
    PangoLayout* m_layout = nullptr;
};

// Brackets direct pixel access to the DC's target: keeps cairo and 24-bit DIBs in step.
class PixelAccess {
public:
    explicit PixelAccess(Bitmap* bitmap, bool writes = true);
    ~PixelAccess();
    PixelAccess(const PixelAccess&) = delete;
    PixelAccess& operator=(const PixelAccess&) = delete;

private:
    Bitmap* m_bitmap;
    bool m_writes;
};

// A logical box (x, y, width, height) in device units; sizes keep their sign, so an axis
// that points the other way mirrors, as a stretch does.
inline void deviceBox(const DeviceContext* dc, int& x, int& y, int& width, int& height)
{
    if (!dc)
        return;
    POINT a = dc->toDevice(x, y), b = dc->toDevice(x + width, y + height);
    x = a.x;
    y = a.y;
    width = b.x - a.x;
    height = b.y - a.y;
}
// The same with the box normalised to positive sizes (for calls that do not mirror).
inline void deviceBoxNormalised(const DeviceContext* dc, int& x, int& y, int& width, int& height)
{
    deviceBox(dc, x, y, width, height);
    if (width < 0) {
        x += width;
        width = -width;
    }
    if (height < 0) {
        y += height;
        height = -height;
    }
}
inline RECT deviceRectNormalised(const DeviceContext* dc, const RECT& rect)
{
    RECT r = dc->toDevice(rect);
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    return r;
}

// Sets a DC's mapping aside for one call made in device units (MM_TEXT, origins at 0).
class DeviceUnits {
public:
    explicit DeviceUnits(DeviceContext* dc) : m_dc(dc)
    {
        if (!m_dc)
            return;
        m_mode = dc->state.mapMode;
        m_window = dc->state.windowOrigin;
        m_viewport = dc->state.viewportOrigin;
        dc->state.mapMode = MM_TEXT;
        dc->state.windowOrigin = POINT{0, 0};
        dc->state.viewportOrigin = POINT{0, 0};
    }
    ~DeviceUnits()
    {
        if (!m_dc)
            return;
        m_dc->state.mapMode = m_mode;
        m_dc->state.windowOrigin = m_window;
        m_dc->state.viewportOrigin = m_viewport;
    }
    DeviceUnits(const DeviceUnits&) = delete;
    DeviceUnits& operator=(const DeviceUnits&) = delete;

private:
    DeviceContext* m_dc;
    int m_mode = MM_TEXT;
    POINT m_window{}, m_viewport{};
};

// Brackets cairo drawing on a target that may be a 24-bit DIB.
class CairoAccess {
public:
    explicit CairoAccess(Bitmap* bitmap);
    ~CairoAccess();
    CairoAccess(const CairoAccess&) = delete;
    CairoAccess& operator=(const CairoAccess&) = delete;

private:
    Bitmap* m_bitmap;
};

// Calls `visit(left, top, right, bottom)` for each rectangle of the effective clip inside
// the bounds (surface coordinates, right and bottom exclusive).
template <typename Visit>
void forEachClipRect(DeviceContext& dc, int left, int top, int right, int bottom, Visit visit)
{
    const cairo_region_t* clip = dc.effectiveClip();
    int count = cairo_region_num_rectangles(clip);
    for (int i = 0; i < count; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(clip, i, &r);
        int l = std::max(left, r.x), t = std::max(top, r.y);
        int rr = std::min(right, r.x + r.width), b = std::min(bottom, r.y + r.height);
        if (l < rr && t < b)
            visit(l, t, rr, b);
    }
}

// Sets the cairo source to the DC's brush (solid, hatch or pattern); false for a null brush.
bool setBrushSource(DeviceContext& dc, cairo_t* cr);
void setColourSource(cairo_t* cr, COLORREF colour);

// The colour a brush gives at a surface pixel; false where a hatch gap is transparent.
bool samplePixelOfBrush(DeviceContext& dc, int x, int y, uint32_t& pixel);

} // namespace platform::draw
