// Drawing objects behind the GDI handles, and the handle table that validates every handle
// before use, so a stale or foreign handle is refused instead of touching freed memory.
#pragma once

#include <cairo.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/wingdi.h"

typedef struct _PangoFontDescription PangoFontDescription;

namespace platform::draw {

struct GdiObject {
    explicit GdiObject(DWORD objectKind) : kind(objectKind) {}
    virtual ~GdiObject() = default;
    DWORD kind;
    bool stock = false;
};

struct Pen : GdiObject {
    Pen() : GdiObject(OBJ_PEN) {}
    int style = PS_SOLID; // PS_SOLID .. PS_INSIDEFRAME
    int width = 1;        // 0 and 1 are the cosmetic one-pixel pen
    int endCap = PS_ENDCAP_ROUND;
    int join = PS_JOIN_ROUND;
    COLORREF colour = 0;
    bool extended = false;
    bool dcPen = false; // the DC_PEN stock pen: colour comes from the DC
};

struct Bitmap;

struct Brush : GdiObject {
    Brush() : GdiObject(OBJ_BRUSH) {}
    UINT style = BS_SOLID;
    COLORREF colour = 0;
    int hatch = 0;
    std::shared_ptr<Bitmap> pattern; // BS_PATTERN: a copy of the bitmap at creation
    bool dcBrush = false;
};

struct Font : GdiObject {
    Font() : GdiObject(OBJ_FONT), serial(nextSerial()) {}
    ~Font() override;
    // Names this font for the shaped-line cache: a later font at the same address gets another.
    const uint64_t serial;
    LOGFONT logFont;
    PangoFontDescription* description = nullptr; // made on first use
    int ascent = -1;                             // metrics cached on first use (pixels)
    int descent = 0;
    int averageWidth = 0;
    int maxWidth = 0;
    int internalLeading = 0;

private:
    static uint64_t nextSerial()
    {
        static std::atomic<uint64_t> counter{0};
        return ++counter;
    }
};

// Pixels of a bitmap: a cairo RGB24 image surface (0x00RRGGBB per pixel, the byte order of a
// 32-bit DIB). A bottom-up DIB keeps the DIB's own row order in memory and is drawn through a
// flipped matrix; a 24-bit DIB keeps its own memory and a 32-bit shadow kept in step.
struct Bitmap : GdiObject {
    Bitmap() : GdiObject(OBJ_BITMAP) {}
    ~Bitmap() override;
    cairo_surface_t* surface = nullptr;
    int width = 0;
    int height = 0;
    bool flipped = false; // rows stored bottom-up
    bool isDib = false;
    bool dibBottomUp = false; // the caller's DIB rows run bottom-up
    int dibBitCount = 32;
    uint8_t* dibBits = nullptr; // DIB pixel memory given to the caller
    int dibStride = 0;
    std::vector<uint8_t> storage;      // owned pixel memory of DIBs
    std::vector<uint8_t> dibStorage24; // the caller's memory of 24-bit DIBs
    std::atomic<int> selectedCount{0};

    uint8_t* data() const { return cairo_image_surface_get_data(surface); }
    int stride() const { return cairo_image_surface_get_stride(surface); }
    uint32_t* row(int y) const
    {
        int memoryRow = flipped ? height - 1 - y : y;
        return reinterpret_cast<uint32_t*>(data() + size_t(memoryRow) * size_t(stride()));
    }
    // Brings the shadow in step with a 24-bit DIB's memory before use, and back after changes.
    void beginAccess();
    void endAccess(bool modified);
};

struct Region : GdiObject {
    Region() : GdiObject(OBJ_REGION), region(cairo_region_create()) {}
    ~Region() override { cairo_region_destroy(region); }
    cairo_region_t* region;
};

struct DeviceContext;

// The handle table. Handles carry a generation so a deleted handle never finds a new object.
HGDIOBJ registerObject(std::shared_ptr<GdiObject> object);
std::shared_ptr<GdiObject> findObject(HGDIOBJ handle);
GdiObject* findRawObject(HGDIOBJ handle);
bool unregisterObject(HGDIOBJ handle);
DeviceContext* findDC(HDC dc);

template <typename T> std::shared_ptr<T> findAs(HGDIOBJ handle, DWORD kind)
{
    auto object = findObject(handle);
    if (!object || object->kind != kind)
        return nullptr;
    return std::static_pointer_cast<T>(object);
}

struct LiveCounters {
    std::atomic<int> dcs{0}, pens{0}, brushes{0}, fonts{0}, bitmaps{0}, regions{0};
};
LiveCounters& liveCounters();
void countObject(DWORD kind, int delta);

// A new bitmap with its surface, counted; nullptr when the size is refused.
std::shared_ptr<Bitmap> makeBitmap(int width, int height);
cairo_region_t* regionOf(HRGN region); // null for a bad handle

constexpr uint32_t pixelOf(COLORREF colour)
{
    return (uint32_t(GetRValue(colour)) << 16) | (uint32_t(GetGValue(colour)) << 8) |
           uint32_t(GetBValue(colour));
}
constexpr COLORREF colourOf(uint32_t pixel)
{
    return RGB(BYTE(pixel >> 16), BYTE(pixel >> 8), BYTE(pixel));
}

} // namespace platform::draw
