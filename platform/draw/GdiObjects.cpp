// The handle table of drawing objects, their live counters, stock objects and the calls that
// make, inspect and delete pens, brushes and bitmaps.
#include "GdiObjects.h"

#include <cstring>
#include <mutex>

#include "DeviceContext.h"
#include "platform/detail/drawbackend.h"
#include "platform/detail/threadcache.h"

namespace platform::draw {
namespace {

// A slot outlives the objects put in it. Its generation changes at every deletion, so a handle to
// an earlier object no longer matches once the slot is reused.
struct Slot {
    std::shared_ptr<GdiObject> object;
    uint32_t generation = 1;
};

// The lock guards slots and freeSlots; epoch alone is also read without it, by cachedLookup. The
// slot vector never shrinks, so an index once given out stays in range.
struct HandleTable {
    std::mutex lock;
    std::vector<Slot> slots;
    std::vector<uint32_t> freeSlots;
    // Bumped (under the lock) by every deletion: a lookup cached before it is no longer trusted.
    std::atomic<uint64_t> epoch{1};
};

HandleTable& table()
{
    static HandleTable* instance = new HandleTable; // outlives static destructors
    return *instance;
}

// Handle value: generation in the high half, slot index + 1 in the low half (never null).
uintptr_t encode(uint32_t index, uint32_t generation)
{
    // Index 4 with generation 2 gives 0x0000000200000005. The shift needs a 64-bit uintptr_t.
    return (uintptr_t(generation) << 32) | uintptr_t(index + 1);
}

// Only splits the value; a zero low half, as in a null handle, is refused. Whether the slot exists
// and the generation is current is for the caller to check under the lock.
bool decode(HGDIOBJ handle, uint32_t& index, uint32_t& generation)
{
    uintptr_t value = reinterpret_cast<uintptr_t>(handle);
    uint32_t low = uint32_t(value & 0xFFFFFFFFu);
    if (low == 0)
        return false;
    index = low - 1;
    generation = uint32_t(value >> 32);
    return true;
}

// Each thread keeps its last few lookups, so the handful of handles a paint uses (the DC, its
// brushes and pens) are found without taking the table's lock on every drawing call. An entry
// holds only while no handle has been deleted since it was filled: the epoch is read under the
// lock when the entry is made, and any deletion moves it on. A hit is thus a lookup ordered
// before that deletion, as a locked one would be. The object is kept by a weak reference, so a
// cache never holds a deleted object alive.
struct CachedLookup {
    HGDIOBJ handle = nullptr;
    // Zero cannot match a fresh table, whose epoch starts at 1.
    uint64_t epoch = 0;
    // Good only while the epoch still matches; it must not be followed after a deletion.
    GdiObject* raw = nullptr;
    std::weak_ptr<GdiObject> object;
};

// cacheEntryOf masks with cacheSize - 1, which picks a valid entry evenly only for a power of two.
// Handles whose slots are 8 apart share an entry and replace each other.
constexpr size_t cacheSize = 8; // a power of two

struct LookupCache {
    CachedLookup entries[cacheSize];
};

// This thread's cache; null once it is gone (drawing objects may still be looked up or deleted
// at thread exit, and those go to the table alone).
LookupCache* lookupCacheOfThread()
{
    return platform::detail::ThreadCache<LookupCache>::get();
}

CachedLookup& cacheEntryOf(LookupCache& cache, HGDIOBJ handle)
{
    // Slot index + 1 is the low half of the handle; neighbouring slots take different entries.
    return cache.entries[reinterpret_cast<uintptr_t>(handle) & (cacheSize - 1)];
}

// The cached entry for the handle if it is still valid, else null.
CachedLookup* cachedLookup(HGDIOBJ handle)
{
    LookupCache* cache = lookupCacheOfThread();
    if (!cache)
        return nullptr;
    CachedLookup& entry = cacheEntryOf(*cache, handle);
    // An unused entry holds a null handle, so a null argument would otherwise count as a hit.
    if (entry.handle != handle || entry.handle == nullptr)
        return nullptr;
    // The acquire load pairs with the release in unregisterObject. Any deletion, even of an
    // unrelated object, makes every entry filled before it miss once.
    if (entry.epoch != table().epoch.load(std::memory_order_acquire))
        return nullptr;
    return &entry;
}

// Looks the handle up under the lock and refreshes this thread's entry for it.
std::shared_ptr<GdiObject> lockedLookup(HGDIOBJ handle, uint32_t index, uint32_t generation)
{
    HandleTable& handles = table();
    std::lock_guard guard(handles.lock);
    // A different generation means the handle's object was deleted, even if the slot now holds a
    // new one.
    if (index >= handles.slots.size() || handles.slots[index].generation != generation)
        return nullptr;
    const std::shared_ptr<GdiObject>& object = handles.slots[index].object;
    // An empty slot gives null and is not cached.
    LookupCache* cache = object ? lookupCacheOfThread() : nullptr;
    if (cache) {
        CachedLookup& entry = cacheEntryOf(*cache, handle);
        entry.handle = handle;
        // Relaxed is enough, since the epoch changes only under the lock held here.
        entry.epoch = handles.epoch.load(std::memory_order_relaxed);
        entry.raw = object.get();
        entry.object = object;
    }
    // The returned copy is made before the guard lets go, so a deletion on another thread cannot
    // free the object in between.
    return object;
}

} // namespace

LiveCounters& liveCounters()
{
    static LiveCounters counters;
    return counters;
}

// registerObject calls this with 1 and unregisterObject with -1. Window and memory DCs share a
// counter, as do both pen kinds, and an unknown kind is ignored.
void countObject(DWORD kind, int delta)
{
    LiveCounters& counters = liveCounters();
    switch (kind) {
    case OBJ_DC:
    case OBJ_MEMDC:
        counters.dcs += delta;
        break;
    case OBJ_PEN:
    case OBJ_EXTPEN:
        counters.pens += delta;
        break;
    case OBJ_BRUSH:
        counters.brushes += delta;
        break;
    case OBJ_FONT:
        counters.fonts += delta;
        break;
    case OBJ_BITMAP:
        counters.bitmaps += delta;
        break;
    case OBJ_REGION:
        counters.regions += delta;
        break;
    default:
        break;
    }
}

// Stores the object and returns its handle; the table becomes an owner. A freed slot is reused
// before the vector grows, the most recently freed one first. A null object gives a null handle.
HGDIOBJ registerObject(std::shared_ptr<GdiObject> object)
{
    if (!object)
        return nullptr;
    HandleTable& handles = table();
    std::lock_guard guard(handles.lock);
    uint32_t index;
    if (!handles.freeSlots.empty()) {
        index = handles.freeSlots.back();
        handles.freeSlots.pop_back();
    } else {
        index = uint32_t(handles.slots.size());
        handles.slots.emplace_back();
    }
    Slot& slot = handles.slots[index];
    // Must come before the move below, which empties object. Stock objects are not counted, and
    // DeleteObject does not unregister them, so the totals stay balanced.
    if (!object->stock)
        countObject(object->kind, 1);
    slot.object = std::move(object);
    return reinterpret_cast<HGDIOBJ>(encode(index, slot.generation));
}

// Returns a shared reference, so the object lives as long as the caller holds it, even if another
// thread deletes the handle.
std::shared_ptr<GdiObject> findObject(HGDIOBJ handle)
{
    uint32_t index, generation;
    if (!decode(handle, index, generation))
        return nullptr;
    // If the weak reference has expired, the lookup falls through to the table, which gives the
    // final answer.
    if (CachedLookup* entry = cachedLookup(handle))
        if (auto object = entry->object.lock())
            return object;
    return lockedLookup(handle, index, generation);
}

// Cheaper than findObject because a cache hit touches no reference count. The pointer is borrowed:
// it is good only while the handle is not deleted.
GdiObject* findRawObject(HGDIOBJ handle)
{
    uint32_t index, generation;
    if (!decode(handle, index, generation))
        return nullptr;
    if (CachedLookup* entry = cachedLookup(handle))
        return entry->raw;
    return lockedLookup(handle, index, generation).get();
}

bool unregisterObject(HGDIOBJ handle)
{
    uint32_t index, generation;
    if (!decode(handle, index, generation))
        return false;
    // A destructor that came back to the table while the lock was held would deadlock, as the
    // mutex is not recursive. If a findObject caller still holds a reference, the object dies with
    // that one instead.
    std::shared_ptr<GdiObject> released; // destroyed outside the lock
    {
        HandleTable& handles = table();
        std::lock_guard guard(handles.lock);
        if (index >= handles.slots.size() || handles.slots[index].generation != generation ||
            !handles.slots[index].object)
            return false;
        Slot& slot = handles.slots[index];
        released = std::move(slot.object);
        slot.object.reset();
        // Makes existing handles to this slot stale: index 0 goes from 0x100000001 to 0x200000001.
        // When the counter wraps, 0 is skipped and it starts again at 1.
        ++slot.generation;
        if (slot.generation == 0)
            slot.generation = 1;
        handles.freeSlots.push_back(index);
        // Comes after the slot is emptied and still under the lock, so no lookup can cache the old
        // object with the new epoch.
        handles.epoch.fetch_add(1, std::memory_order_release);
    }
    // The local reference keeps the object alive, so its kind can still be read.
    countObject(released->kind, -1);
    return true;
}

// The kind is checked before the cast, so a pen or brush handle gives null. The pointer is
// borrowed, as with findRawObject.
DeviceContext* findDC(HDC dc)
{
    GdiObject* object = findRawObject(dc);
    if (!object || (object->kind != OBJ_DC && object->kind != OBJ_MEMDC))
        return nullptr;
    return static_cast<DeviceContext*>(object);
}

// The body runs before the members are destroyed, so the surface goes before the storage whose
// pixels it uses.
Bitmap::~Bitmap()
{
    if (surface)
        cairo_surface_destroy(surface);
}

// Cairo cannot draw on packed 24-bit rows, so such a DIB has a 32-bit surface beside its own bits.
// This copies the bits into the surface before use and endAccess copies them back; other bitmaps
// are left alone.
void Bitmap::beginAccess()
{
    if (!isDib || dibBitCount != 24)
        return;
    // Cairo must finish pending work before its pixels are written directly; the mark_dirty
    // afterwards makes it drop anything it remembered of them.
    cairo_surface_flush(surface);
    for (int y = 0; y < height; ++y) {
        // A bottom-up DIB stores its last row first: with height 10, row 0 of the surface comes
        // from row 9 in memory.
        const uint8_t* source = dibBits + size_t(dibBottomUp ? height - 1 - y : y) * dibStride;
        uint32_t* target = row(y);
        // Three bytes become one pixel with blue lowest: 0x10, 0x20, 0x30 give 0x00302010.
        for (int x = 0; x < width; ++x, source += 3)
            target[x] =
                uint32_t(source[0]) | (uint32_t(source[1]) << 8) | (uint32_t(source[2]) << 16);
    }
    cairo_surface_mark_dirty(surface);
}

// Pass true only after drawing: a read-only access then skips the copy. The padding at the end of
// each DIB row is not touched.
void Bitmap::endAccess(bool modified)
{
    if (!modified || !isDib || dibBitCount != 24)
        return;
    // Brings pending drawing into the pixels before they are read.
    cairo_surface_flush(surface);
    for (int y = 0; y < height; ++y) {
        uint8_t* target = dibBits + size_t(dibBottomUp ? height - 1 - y : y) * dibStride;
        const uint32_t* source = row(y);
        for (int x = 0; x < width; ++x, target += 3) {
            target[0] = BYTE(source[x]);
            target[1] = BYTE(source[x] >> 8);
            target[2] = BYTE(source[x] >> 16);
        }
    }
}

std::shared_ptr<Bitmap> makeBitmap(int width, int height)
{
    // The limits also keep the size computation below far from overflow.
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767)
        return nullptr;
    auto bitmap = std::make_shared<Bitmap>();
    // Rows a multiple of 128 bytes apart (a 1920-pixel row is 7,680) fall into a few cache
    // sets, so a tall one-pixel column, the common stroke of a chart, evicts itself; an odd
    // number of cache lines per row spreads the rows over all the sets.
    int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
    // Width 1920 gives 7,680 bytes, which becomes 7,744, or 121 lines of 64. Rows under 1,024
    // bytes stay as they are. Code walking the pixels must therefore not assume width * 4 bytes
    // per row.
    if (stride >= 1024 && stride % 128 == 0)
        stride += 64;
    // Zero pixels make a new bitmap black. The surface uses this memory directly, so the vector
    // must not be resized afterwards.
    bitmap->storage.assign(size_t(stride) * size_t(height), 0);
    bitmap->surface = cairo_image_surface_create_for_data(bitmap->storage.data(), CAIRO_FORMAT_RGB24,
                                                          width, height, stride);
    // On failure the bitmap's destructor releases the surface.
    if (cairo_surface_status(bitmap->surface) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    bitmap->width = width;
    bitmap->height = height;
    return bitmap;
}

// Returns the region still owned by its object; the caller must not destroy it. Null for a handle
// of another kind.
cairo_region_t* regionOf(HRGN region)
{
    GdiObject* object = findRawObject(region);
    if (!object || object->kind != OBJ_REGION)
        return nullptr;
    return static_cast<Region*>(object)->region;
}

} // namespace platform::draw

using namespace platform::draw;

namespace {

// Builds and registers one stock object. An index with no case gives null, so gaps in the
// numbering are harmless to GetStockObject.
HGDIOBJ makeStock(int index)
{
    std::shared_ptr<GdiObject> object;
    auto solidBrush = [](COLORREF colour, UINT style = BS_SOLID) {
        auto brush = std::make_shared<Brush>();
        brush->colour = colour;
        brush->style = style;
        return brush;
    };
    auto pen = [](COLORREF colour, int style = PS_SOLID) {
        auto made = std::make_shared<Pen>();
        made->colour = colour;
        made->style = style;
        return made;
    };
    auto font = [](LONG height, const char* face, LONG weight) {
        auto made = std::make_shared<Font>();
        made->logFont.lfHeight = height;
        made->logFont.lfWeight = weight;
        made->logFont.lfCharSet = GB2312_CHARSET;
        std::strncpy(made->logFont.lfFaceName, face, LF_FACESIZE - 1);
        return made;
    };
    switch (index) {
    case WHITE_BRUSH:
        object = solidBrush(RGB(255, 255, 255));
        break;
    case LTGRAY_BRUSH:
        object = solidBrush(RGB(192, 192, 192));
        break;
    case GRAY_BRUSH:
        object = solidBrush(RGB(128, 128, 128));
        break;
    case DKGRAY_BRUSH:
        object = solidBrush(RGB(64, 64, 64));
        break;
    case BLACK_BRUSH:
        object = solidBrush(RGB(0, 0, 0));
        break;
    case NULL_BRUSH:
        object = solidBrush(0, BS_NULL);
        break;
    case DC_BRUSH: {
        auto brush = solidBrush(RGB(255, 255, 255));
        brush->dcBrush = true;
        object = brush;
        break;
    }
    case WHITE_PEN:
        object = pen(RGB(255, 255, 255));
        break;
    case BLACK_PEN:
        object = pen(RGB(0, 0, 0));
        break;
    case NULL_PEN:
        object = pen(0, PS_NULL);
        break;
    case DC_PEN: {
        auto made = pen(RGB(0, 0, 0));
        made->dcPen = true;
        object = made;
        break;
    }
    case SYSTEM_FONT:
        // Positive 16 is a cell height, unlike the -12 em heights below. "System" maps to a CJK
        // face, where the ratio is 1, so the em is 16 as well.
        object = font(16, "System", FW_BOLD);
        break;
    case SYSTEM_FIXED_FONT:
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
        object = font(-12, "Courier New", FW_NORMAL);
        break;
    case ANSI_VAR_FONT:
    case DEVICE_DEFAULT_FONT:
    case DEFAULT_GUI_FONT:
        object = font(-12, "宋体", FW_NORMAL);
        break;
    default:
        return nullptr;
    }
    // Must be set before registering, because registerObject reads it to leave the object out of
    // the counters.
    object->stock = true;
    return registerObject(object);
}

} // namespace

// Makes each object on first request and returns the same handle from then on.
HGDIOBJ GetStockObject(int index)
{
    static std::mutex lock;
    static HGDIOBJ stock[DC_PEN + 1] = {};
    if (index < 0 || index > DC_PEN)
        return nullptr;
    // Held while makeStock takes the table's lock, so code already holding the table's lock must
    // not call this.
    std::lock_guard guard(lock);
    if (!stock[index])
        stock[index] = makeStock(index);
    return stock[index];
}

// DCs are refused here. Deleting a stock object reports success but does nothing, so callers may
// treat stock and own objects alike.
BOOL DeleteObject(HGDIOBJ handle)
{
    GdiObject* object = findRawObject(handle);
    if (!object || object->kind == OBJ_DC || object->kind == OBJ_MEMDC)
        return FALSE;
    if (object->stock)
        return TRUE;
    if (object->kind == OBJ_BITMAP && static_cast<Bitmap*>(object)->selectedCount > 0)
        return FALSE; // a bitmap selected into a DC stays until it is deselected
    // Can still fail if another thread deleted the handle after the lookup above.
    return unregisterObject(handle) ? TRUE : FALSE;
}

DWORD GetObjectType(HGDIOBJ handle)
{
    GdiObject* object = findRawObject(handle);
    if (!object)
        return 0;
    // Pens from ExtCreatePen are stored with kind OBJ_PEN like the others; only the flag tells
    // them apart.
    if (object->kind == OBJ_PEN && static_cast<Pen*>(object)->extended)
        return OBJ_EXTPEN;
    return object->kind;
}

// A null buffer asks for the size needed. A buffer too small gives 0, except for fonts, which are
// copied in part. The shared reference keeps the object alive while it is read.
int GetObject(HGDIOBJ handle, int size, LPVOID buffer)
{
    auto object = findObject(handle);
    if (!object)
        return 0;
    switch (object->kind) {
    case OBJ_PEN: {
        auto* pen = static_cast<Pen*>(object.get());
        if (!buffer)
            return sizeof(LOGPEN);
        if (size < int(sizeof(LOGPEN)))
            return 0;
        LOGPEN logPen;
        logPen.lopnStyle = UINT(pen->style);
        logPen.lopnWidth.x = pen->width;
        logPen.lopnColor = pen->colour;
        std::memcpy(buffer, &logPen, sizeof logPen);
        return sizeof(LOGPEN);
    }
    case OBJ_BRUSH: {
        auto* brush = static_cast<Brush*>(object.get());
        if (!buffer)
            return sizeof(LOGBRUSH);
        if (size < int(sizeof(LOGBRUSH)))
            return 0;
        LOGBRUSH logBrush;
        logBrush.lbStyle = brush->style;
        logBrush.lbColor = brush->colour;
        logBrush.lbHatch = ULONG_PTR(brush->hatch);
        std::memcpy(buffer, &logBrush, sizeof logBrush);
        return sizeof(LOGBRUSH);
    }
    case OBJ_FONT: {
        auto* font = static_cast<Font*>(object.get());
        if (!buffer)
            return sizeof(LOGFONT);
        // Copies as much of the LOGFONT as the caller has room for and returns that count.
        int copied = std::min<int>(size, sizeof(LOGFONT));
        std::memcpy(buffer, &font->logFont, size_t(copied));
        return copied;
    }
    case OBJ_BITMAP: {
        auto* bitmap = static_cast<Bitmap*>(object.get());
        BITMAP info;
        info.bmWidth = bitmap->width;
        info.bmHeight = bitmap->height;
        // A bitmap that is not a DIB is reported as 32-bit with width * 4 bytes per row and no
        // pointer to bits. The padding makeBitmap adds stays hidden: width 1920 reports 7,680
        // although rows are 7,744 apart.
        info.bmBitsPixel = WORD(bitmap->isDib ? bitmap->dibBitCount : 32);
        info.bmWidthBytes = bitmap->isDib ? bitmap->dibStride : bitmap->width * 4;
        info.bmBits = bitmap->isDib ? bitmap->dibBits : nullptr;
        if (!buffer)
            return sizeof(BITMAP);
        // The buffer size picks the answer: a DIB fills a DIBSECTION if there is room, else the
        // plain BITMAP below. A null buffer has already returned the size of BITMAP, for DIBs too.
        if (size >= int(sizeof(DIBSECTION)) && bitmap->isDib) {
            DIBSECTION section;
            section.dsBm = info;
            section.dsBmih.biWidth = bitmap->width;
            // The sign carries the row order: positive for bottom-up, negative for top-down.
            section.dsBmih.biHeight = bitmap->dibBottomUp ? bitmap->height : -bitmap->height;
            section.dsBmih.biBitCount = WORD(bitmap->dibBitCount);
            section.dsBmih.biSizeImage = DWORD(bitmap->dibStride * bitmap->height);
            std::memcpy(buffer, &section, sizeof section);
            return sizeof(DIBSECTION);
        }
        if (size < int(sizeof(BITMAP)))
            return 0;
        std::memcpy(buffer, &info, sizeof info);
        return sizeof(BITMAP);
    }
    default:
        return 0;
    }
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD, const DWORD*)
{
    if (!brush)
        return nullptr;
    auto pen = std::make_shared<Pen>();
    pen->style = int(style & PS_STYLE_MASK);
    // Only geometric pens keep the requested width; cosmetic ones are one pixel wide.
    pen->width = (style & PS_GEOMETRIC) ? int(width) : 1;
    pen->endCap = int(style & PS_ENDCAP_MASK);
    pen->join = int(style & PS_JOIN_MASK);
    pen->colour = brush->lbStyle == BS_NULL ? 0 : brush->lbColor;
    // A null brush makes a null pen, whatever line style was asked for.
    if (brush->lbStyle == BS_NULL)
        pen->style = PS_NULL;
    pen->extended = true;
    return static_cast<HPEN>(registerObject(pen));
}

HPEN CreatePen(int style, int width, COLORREF colour)
{
    // An unknown style becomes a solid pen instead of an error. A negative width becomes 1, but 0
    // is kept as given.
    if (style < PS_SOLID || style > PS_INSIDEFRAME)
        style = PS_SOLID;
    auto pen = std::make_shared<Pen>();
    pen->style = style;
    pen->width = width < 0 ? 1 : width;
    // Drops the high byte, which is not part of the colour: 0x02FF8040 becomes 0x00FF8040.
    pen->colour = colour & 0x00FFFFFF;
    return static_cast<HPEN>(registerObject(pen));
}

HPEN CreatePenIndirect(const LOGPEN* logPen)
{
    if (!logPen)
        return nullptr;
    return CreatePen(int(logPen->lopnStyle), logPen->lopnWidth.x, logPen->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF colour)
{
    auto brush = std::make_shared<Brush>();
    brush->colour = colour & 0x00FFFFFF;
    return static_cast<HBRUSH>(registerObject(brush));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF colour)
{
    // Unlike CreatePen, an unknown value fails here and gives a null handle.
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS)
        return nullptr;
    auto brush = std::make_shared<Brush>();
    brush->style = BS_HATCHED;
    brush->hatch = hatch;
    brush->colour = colour & 0x00FFFFFF;
    return static_cast<HBRUSH>(registerObject(brush));
}

// The brush gets its own copy of the pixels, so the caller may change or delete the bitmap
// afterwards.
HBRUSH CreatePatternBrush(HBITMAP bitmapHandle)
{
    auto source = findAs<Bitmap>(bitmapHandle, OBJ_BITMAP);
    if (!source)
        return nullptr;
    auto copy = makeBitmap(source->width, source->height);
    if (!copy)
        return nullptr;
    // Fetches the current bits of a 24-bit DIB, which may have changed since the last access. The
    // source is only read, so nothing needs copying back.
    source->beginAccess();
    cairo_surface_flush(source->surface);
    // Copied row by row because the two bitmaps may have different strides.
    for (int y = 0; y < source->height; ++y)
        std::memcpy(copy->row(y), source->row(y), size_t(source->width) * 4);
    cairo_surface_mark_dirty(copy->surface);
    auto brush = std::make_shared<Brush>();
    brush->style = BS_PATTERN;
    brush->pattern = copy;
    return static_cast<HBRUSH>(registerObject(brush));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* logBrush)
{
    if (!logBrush)
        return nullptr;
    switch (logBrush->lbStyle) {
    case BS_SOLID:
        return CreateSolidBrush(logBrush->lbColor);
    case BS_HATCHED:
        return CreateHatchBrush(int(logBrush->lbHatch), logBrush->lbColor);
    case BS_NULL:
        // Hands out the shared stock brush, not a new one; a later DeleteObject on it succeeds
        // without effect.
        return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case BS_PATTERN:
        // For a pattern, lbHatch holds the bitmap handle instead of a hatch number.
        return CreatePatternBrush(reinterpret_cast<HBITMAP>(logBrush->lbHatch));
    default:
        return nullptr;
    }
}

// Reads the counters one after another without the table's lock, so while other threads work the
// figures need not belong to one moment. Stock objects are not included.
void platform::detail::addGdiCounts(platform::LiveObjectCounts& counts)
{
    LiveCounters& counters = liveCounters();
    counts.deviceContexts = counters.dcs;
    counts.pens = counters.pens;
    counts.brushes = counters.brushes;
    counts.fonts = counters.fonts;
    counts.bitmaps = counters.bitmaps;
    counts.regions = counters.regions;
}
