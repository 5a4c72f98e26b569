// The rerouted window calls: while the engine exists every call of these twenty functions in
// the process meets the replacement below first (the platform's interception table); the
// Real_ entries call the platform past it.
#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/reroutes.h"
#include "skin/SkinEngine.h"
#include "skin/SkinControlPainters.h"

namespace {

// Live redirect records: while there are none, the DC and paint reroutes need no property
// lookup at all.
std::atomic<int> g_paintRecords{0};
std::atomic<int> g_dcRecords{0};

// The skin state of a window is only read on the thread that owns it: calls for windows of
// other threads take the system path.
bool ownThread(HWND window)
{
    return GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId();
}

CSkinBase* painterOf(HWND window)
{
    return window && ownThread(window) ? static_cast<CSkinBase*>(GetPropA(window, kPainterProperty)) : nullptr;
}

bool hasSkinnedScrollBars(HWND window)
{
    return window && ownThread(window) && GetPropA(window, kScrollBarProperty) != nullptr;
}

// The skinned scroll-bar entries for a window that carries skinned scroll bars, else null.
const SkinScrollBarEntries* skinnedBars(HWND window)
{
    return hasSkinnedScrollBars(window) ? &GetSkinScrollBarEntries() : nullptr;
}

// The window procedure reads and writes go beneath the painter: the caller sees and replaces
// the procedure the window had before it was skinned.
LONG_PTR rerouteGetWindowLongPtr(HWND window, int index)
{
    CSkinBase* painter = index == GWLP_WNDPROC ? painterOf(window) : nullptr;
    if (!painter)
        return platform::real::GetWindowLongPtr(window, index);
    platform::real::SetWindowLongPtr(window, GWLP_WNDPROC, LONG_PTR(painter->m_oldProc));
    LONG_PTR value = platform::real::GetWindowLongPtr(window, GWLP_WNDPROC);
    painter->m_oldProc = reinterpret_cast<WNDPROC>(
        platform::real::SetWindowLongPtr(window, GWLP_WNDPROC, LONG_PTR(painter->m_ownProc)));
    return value;
}

LONG_PTR rerouteSetWindowLongPtr(HWND window, int index, LONG_PTR value)
{
    CSkinBase* painter = index == GWLP_WNDPROC ? painterOf(window) : nullptr;
    if (!painter)
        return platform::real::SetWindowLongPtr(window, index, value);
    platform::real::SetWindowLongPtr(window, GWLP_WNDPROC, LONG_PTR(painter->m_oldProc));
    LONG_PTR previous = platform::real::SetWindowLongPtr(window, GWLP_WNDPROC, value);
    painter->m_oldProc = reinterpret_cast<WNDPROC>(
        platform::real::SetWindowLongPtr(window, GWLP_WNDPROC, LONG_PTR(painter->m_ownProc)));
    return previous;
}

int rerouteSetWindowRgn(HWND window, HRGN region, BOOL redraw)
{
    CSkinBase* painter = painterOf(window);
    if (painter && painter->m_frame) {
        auto* frame = static_cast<CSkinFramePainter*>(painter);
        if (frame->m_frameKind != 0 && !frame->m_mdiChild) {
            if (region)
                DeleteObject(region); // the call owns the region it is given
            return 1;
        }
    }
    return platform::real::SetWindowRgn(window, region, redraw);
}

HWND rerouteWindowFromDC(HDC dc)
{
    if (HWND window = platform::real::WindowFromDC(dc))
        return window;
    CSkinWndManager* engine = PeekSkinEngine();
    return engine ? engine->WindowOfOffscreenDC(dc) : nullptr;
}

BOOL rerouteAnimateWindow(HWND window, DWORD time, DWORD flags)
{
    char name[260] = {};
    if (window && GetClassNameA(window, name, sizeof name) && std::strcmp(name, "ComboLBox") == 0) {
        ShowWindow(window, (flags & AW_HIDE) ? SW_HIDE : SW_SHOWNA);
        return 1;
    }
    return platform::real::AnimateWindow(window, time, flags);
}

HDC rerouteBeginPaint(HWND window, LPPAINTSTRUCT paint)
{
    auto* record = window && g_paintRecords.load(std::memory_order_relaxed) && ownThread(window)
                       ? static_cast<SkinPaintRedirectRecord*>(GetPropA(window, "VENEER_D"))
                       : nullptr;
    if (record && record->beginPaint)
        return record->beginPaint(window, paint, record);
    return platform::real::BeginPaint(window, paint);
}

BOOL rerouteEndPaint(HWND window, const PAINTSTRUCT* paint)
{
    auto* record = window && g_paintRecords.load(std::memory_order_relaxed) && ownThread(window)
                       ? static_cast<SkinPaintRedirectRecord*>(GetPropA(window, "VENEER_D"))
                       : nullptr;
    if (record && record->endPaint)
        return record->endPaint(window, paint, record);
    return platform::real::EndPaint(window, paint);
}

SkinDCRedirectRecord* dcRecordOf(HWND window)
{
    if (!window || !g_dcRecords.load(std::memory_order_relaxed) || !ownThread(window))
        return nullptr;
    return static_cast<SkinDCRedirectRecord*>(GetPropA(window, "VENEER_E"));
}

HDC rerouteGetDC(HWND window)
{
    SkinDCRedirectRecord* record = dcRecordOf(window);
    if (record && record->getDC && record->releaseDC)
        return record->getDC(window, record);
    return platform::real::GetDC(window);
}

HDC rerouteGetWindowDC(HWND window)
{
    SkinDCRedirectRecord* record = dcRecordOf(window);
    if (record && record->getWindowDC && record->releaseDC)
        return record->getWindowDC(window, record);
    return platform::real::GetWindowDC(window);
}

int rerouteReleaseDC(HWND window, HDC dc)
{
    SkinDCRedirectRecord* record = dcRecordOf(window);
    if (record && record->releaseDC && record->Holds(dc))
        return record->releaseDC(window, dc, record);
    return platform::real::ReleaseDC(window, dc);
}

// The painter that draws its own scroll bars, and the bar a call addresses (null: answer 0).
CSkinScroller* scrollerOf(HWND window)
{
    auto* scroller = dynamic_cast<CSkinScroller*>(painterOf(window));
    return scroller && scroller->m_drawsScrollBars ? scroller : nullptr;
}

CSkinScroller::Bar* barOf(CSkinScroller* scroller, int& bar)
{
    if (bar == SB_HORZ || bar == SB_VERT)
        return &scroller->m_bars[bar];
    if (bar == SB_CTL) {
        if (scroller->m_bars[SB_VERT].shown)
            return &scroller->m_bars[SB_VERT];
        if (scroller->m_bars[SB_HORZ].shown)
            return &scroller->m_bars[SB_HORZ];
    }
    return nullptr;
}

int clampPosition(const CSkinScroller::Bar& state, int position)
{
    int top = state.maximum - std::max(state.page - 1, 0);
    return std::max(state.minimum, std::min(position, top));
}

void redrawBars(HWND window, CSkinScroller* scroller, BOOL redraw)
{
    if (redraw && IsWindowVisible(window))
        scroller->DrawScrollBars(nullptr, 0);
}

void setShown(HWND window, CSkinScroller::Bar& state, int bar, int wanted)
{
    if (state.shown != wanted) {
        state.shown = wanted;
        ShowScrollBar(window, bar, wanted);
    }
}

int rerouteSetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL redraw)
{
    if (auto* bars = skinnedBars(window); bars && bars->setScrollInfo)
        return bars->setScrollInfo(window, bar, info, redraw);
    if (hasSkinnedScrollBars(window) || !scrollerOf(window))
        return platform::real::SetScrollInfo(window, bar, info, redraw);
    CSkinScroller* scroller = scrollerOf(window);
    int asked = bar;
    CSkinScroller::Bar* state = barOf(scroller, bar);
    if (!state || !info)
        return 0;
    if (info->fMask & SIF_RANGE) {
        state->minimum = info->nMin;
        state->maximum = info->nMax;
    }
    if (info->fMask & SIF_PAGE)
        state->page = int(std::min<unsigned>(info->nPage, unsigned(state->maximum - state->minimum + 1)));
    if (info->fMask & SIF_POS)
        state->position = clampPosition(*state, info->nPos);
    if (state->maximum - state->minimum <= 0)
        state->position = state->trackPosition = 0;
    if (asked == SB_HORZ || asked == SB_VERT) {
        int wanted;
        if (info->fMask & SIF_DISABLENOSCROLL) {
            state->disabled = state->page > state->maximum;
            wanted = 1;
        } else {
            bool hide = unsigned(state->page) > unsigned(state->maximum) ||
                        (state->page == 0 && state->maximum == 0) || state->maximum <= state->minimum;
            wanted = hide ? 0 : 1;
        }
        setShown(window, *state, asked, wanted);
    }
    redrawBars(window, scroller, redraw);
    return state->position;
}

BOOL rerouteGetScrollInfo(HWND window, int bar, LPSCROLLINFO info)
{
    if (auto* bars = skinnedBars(window); bars && bars->getScrollInfo)
        return bars->getScrollInfo(window, bar, info);
    CSkinScroller* scroller = hasSkinnedScrollBars(window) ? nullptr : scrollerOf(window);
    if (!scroller)
        return platform::real::GetScrollInfo(window, bar, info);
    CSkinScroller::Bar* state = barOf(scroller, bar);
    if (!state || !info)
        return 0;
    if (info->fMask & SIF_PAGE)
        info->nPage = UINT(state->page);
    if (info->fMask & SIF_POS)
        info->nPos = state->position;
    if (info->fMask & SIF_TRACKPOS)
        info->nTrackPos = state->trackPosition;
    if (info->fMask & SIF_RANGE) {
        info->nMin = state->minimum;
        info->nMax = state->maximum;
    }
    return 1;
}

int rerouteSetScrollPos(HWND window, int bar, int position, BOOL redraw)
{
    if (auto* bars = skinnedBars(window); bars && bars->setScrollPos)
        return bars->setScrollPos(window, bar, position, redraw);
    CSkinScroller* scroller = hasSkinnedScrollBars(window) ? nullptr : scrollerOf(window);
    if (!scroller)
        return platform::real::SetScrollPos(window, bar, position, redraw);
    CSkinScroller::Bar* state = barOf(scroller, bar);
    if (!state)
        return 0;
    int previous = state->position;
    state->position = clampPosition(*state, position);
    redrawBars(window, scroller, redraw);
    return previous;
}

int rerouteGetScrollPos(HWND window, int bar)
{
    if (auto* bars = skinnedBars(window); bars && bars->getScrollPos)
        return bars->getScrollPos(window, bar);
    CSkinScroller* scroller = hasSkinnedScrollBars(window) ? nullptr : scrollerOf(window);
    if (!scroller)
        return platform::real::GetScrollPos(window, bar);
    CSkinScroller::Bar* state = barOf(scroller, bar);
    return state ? state->position : 0;
}

BOOL rerouteSetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw)
{
    if (auto* bars = skinnedBars(window); bars && bars->setScrollRange)
        return bars->setScrollRange(window, bar, minimum, maximum, redraw);
    CSkinScroller* scroller = hasSkinnedScrollBars(window) ? nullptr : scrollerOf(window);
    if (!scroller)
        return platform::real::SetScrollRange(window, bar, minimum, maximum, redraw);
    int asked = bar;
    CSkinScroller::Bar* state = barOf(scroller, bar);
    if (!state)
        return 0;
    state->minimum = minimum;
    state->maximum = maximum;
    if (asked == SB_HORZ || asked == SB_VERT) {
        if (minimum == maximum && state->shown)
            setShown(window, *state, asked, 0);
        else if (minimum != maximum && !state->shown)
            setShown(window, *state, asked, 1);
    }
    redrawBars(window, scroller, redraw);
    return 1;
}

BOOL rerouteGetScrollRange(HWND window, int bar, LPINT minimum, LPINT maximum)
{
    if (auto* bars = skinnedBars(window); bars && bars->getScrollRange)
        return bars->getScrollRange(window, bar, minimum, maximum);
    CSkinScroller* scroller = hasSkinnedScrollBars(window) ? nullptr : scrollerOf(window);
    if (!scroller)
        return platform::real::GetScrollRange(window, bar, minimum, maximum);
    CSkinScroller::Bar* state = barOf(scroller, bar);
    if (!state || !minimum || !maximum)
        return 0;
    *minimum = state->minimum;
    *maximum = state->maximum;
    return 1;
}

BOOL rerouteShowScrollBar(HWND window, int bar, BOOL show)
{
    if (auto* bars = skinnedBars(window); bars && bars->showScrollBar)
        return bars->showScrollBar(window, bar, show);
    return platform::real::ShowScrollBar(window, bar, show);
}

BOOL rerouteEnableScrollBar(HWND window, UINT bar, UINT arrows)
{
    if (auto* bars = skinnedBars(window); bars && bars->enableScrollBar)
        return bars->enableScrollBar(window, bar, arrows);
    return platform::real::EnableScrollBar(window, bar, arrows);
}

const platform::UserReroutes kReroutes = [] {
    platform::UserReroutes table;
    table.GetWindowLongPtr = rerouteGetWindowLongPtr;
    table.SetWindowLongPtr = rerouteSetWindowLongPtr;
    table.SetWindowRgn = rerouteSetWindowRgn;
    table.WindowFromDC = rerouteWindowFromDC;
    table.AnimateWindow = rerouteAnimateWindow;
    table.BeginPaint = rerouteBeginPaint;
    table.EndPaint = rerouteEndPaint;
    table.GetDC = rerouteGetDC;
    table.GetWindowDC = rerouteGetWindowDC;
    table.ReleaseDC = rerouteReleaseDC;
    table.SetScrollInfo = rerouteSetScrollInfo;
    table.GetScrollInfo = rerouteGetScrollInfo;
    table.SetScrollPos = rerouteSetScrollPos;
    table.GetScrollPos = rerouteGetScrollPos;
    table.SetScrollRange = rerouteSetScrollRange;
    table.GetScrollRange = rerouteGetScrollRange;
    // Both answer from the real entries except for windows with skinned scroll bars.
    table.ShowScrollBar = rerouteShowScrollBar;
    table.EnableScrollBar = rerouteEnableScrollBar;
    return table;
}();

} // namespace

CSkinDetours::CSkinDetours()
{
    platform::setUserReroutes(&kReroutes);
}

CSkinDetours::~CSkinDetours()
{
    if (platform::userReroutes() == &kReroutes)
        platform::setUserReroutes(nullptr);
}

LONG_PTR Real_GetWindowLongA(HWND window, int index) { return platform::real::GetWindowLongPtr(window, index); }
LONG_PTR Real_GetWindowLongW(HWND window, int index) { return platform::real::GetWindowLongPtr(window, index); }
LONG_PTR Real_SetWindowLongA(HWND window, int index, LONG_PTR value) { return platform::real::SetWindowLongPtr(window, index, value); }
LONG_PTR Real_SetWindowLongW(HWND window, int index, LONG_PTR value) { return platform::real::SetWindowLongPtr(window, index, value); }
int Real_SetWindowRgn(HWND window, HRGN region, BOOL redraw) { return platform::real::SetWindowRgn(window, region, redraw); }
HWND Real_WindowFromDC(HDC dc) { return platform::real::WindowFromDC(dc); }
BOOL Real_AnimateWindow(HWND window, DWORD time, DWORD flags) { return platform::real::AnimateWindow(window, time, flags); }
HDC Real_BeginPaint(HWND window, LPPAINTSTRUCT paint) { return platform::real::BeginPaint(window, paint); }
BOOL Real_EndPaint(HWND window, const PAINTSTRUCT* paint) { return platform::real::EndPaint(window, paint); }
HDC Real_GetDC(HWND window) { return platform::real::GetDC(window); }
HDC Real_GetDCEx(HWND window, HRGN clip, DWORD flags) { return GetDCEx(window, clip, flags); }
HDC Real_GetWindowDC(HWND window) { return platform::real::GetWindowDC(window); }
int Real_ReleaseDC(HWND window, HDC dc) { return platform::real::ReleaseDC(window, dc); }
int Real_SetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL redraw) { return platform::real::SetScrollInfo(window, bar, info, redraw); }
BOOL Real_GetScrollInfo(HWND window, int bar, LPSCROLLINFO info) { return platform::real::GetScrollInfo(window, bar, info); }
int Real_SetScrollPos(HWND window, int bar, int position, BOOL redraw) { return platform::real::SetScrollPos(window, bar, position, redraw); }
int Real_GetScrollPos(HWND window, int bar) { return platform::real::GetScrollPos(window, bar); }
BOOL Real_SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw) { return platform::real::SetScrollRange(window, bar, minimum, maximum, redraw); }
BOOL Real_GetScrollRange(HWND window, int bar, LPINT minimum, LPINT maximum) { return platform::real::GetScrollRange(window, bar, minimum, maximum); }
BOOL Real_ShowScrollBar(HWND window, int bar, BOOL show) { return platform::real::ShowScrollBar(window, bar, show); }
BOOL Real_EnableScrollBar(HWND window, UINT bar, UINT arrows) { return platform::real::EnableScrollBar(window, bar, arrows); }

// ---- paint redirect --------------------------------------------------------------------------

SkinPaintRedirectRecord::SkinPaintRedirectRecord(HWND ownerWindow)
    : owner(ownerWindow), keyColour(GetSysColor(COLOR_BTNFACE))
{
    ++g_paintRecords;
}

SkinPaintRedirectRecord::~SkinPaintRedirectRecord()
{
    Clear();
    --g_paintRecords;
}

void SkinPaintRedirectRecord::SetMode(RedirectBeginPaintFn begin, RedirectEndPaintFn end, int newMode, RECT* newRect)
{
    beginPaint = begin;
    endPaint = end;
    mode = newMode;
    rect = newRect;
}

static void freeBuffer(const SkinPaintRedirectEntry& entry)
{
    if (CSkinWndManager* engine = PeekSkinEngine())
        engine->UnregisterOffscreenDC(entry.memoryDC);
    SelectObject(entry.memoryDC, entry.previousBitmap);
    DeleteDC(entry.memoryDC);
    if (!entry.kept)
        DeleteObject(entry.bitmap);
}

void SkinPaintRedirectRecord::Clear()
{
    for (const auto& entry : entries)
        freeBuffer(entry);
    entries.clear();
    if (keptBuffer)
        DeleteObject(keptBuffer);
    if (scratchBitmap)
        DeleteObject(scratchBitmap);
    keptBuffer = scratchBitmap = nullptr;
    keptSize = scratchSize = SIZE{0, 0};
}

// A bitmap of that size kept in the slot: the one there when the size matches, else a new one
// (the old one freed). Null when none can be made.
static HBITMAP keptBitmap(HBITMAP& slot, SIZE& slotSize, int width, int height, int* made = nullptr)
{
    if (slot && slotSize.cx == width && slotSize.cy == height)
        return slot;
    if (slot)
        DeleteObject(slot);
    slot = CreateSkinDib32(width, height);
    slotSize = slot ? SIZE{width, height} : SIZE{0, 0};
    if (slot && made)
        ++*made;
    return slot;
}

// An off-screen buffer of the window's client area (or its whole window area) holding what
// the DC shows now, registered with the window.
// With a record the buffer is the record's kept window buffer (the entry does not own it).
static bool openBuffer(HWND window, HDC dc, SkinPaintRedirectEntry& entry, bool windowArea = false,
                       SkinPaintRedirectRecord* record = nullptr)
{
    RECT area;
    if (windowArea) {
        GetWindowRect(window, &area);
        OffsetRect(&area, -area.left, -area.top);
    } else {
        GetClientRect(window, &area);
    }
    int width = area.right - area.left, height = area.bottom - area.top;
    CSkinWndManager* engine = GetSkinEngine();
    if (width < 1 || height < 1 || !engine)
        return false;
    entry.realDC = dc;
    entry.kind = windowArea ? 4 : 2;
    entry.memoryDC = CreateCompatibleDC(dc);
    // A bitmap compatible with the DC: drawing into a 24-bit section would re-sync its 32-bit
    // shadow on every call, which makes a full repaint a hundred times slower.
    entry.bitmap = record ? keptBitmap(record->keptBuffer, record->keptSize, width, height, &record->buffersMade)
                          : CreateSkinDib32(width, height);
    if (!entry.memoryDC || !entry.bitmap) {
        if (entry.memoryDC)
            DeleteDC(entry.memoryDC);
        if (entry.bitmap && !record)
            DeleteObject(entry.bitmap);
        return false;
    }
    entry.previousBitmap = SelectObject(entry.memoryDC, entry.bitmap);
    SelectObject(entry.memoryDC, GetStockObject(GRAY_BRUSH));
    BitBlt(entry.memoryDC, 0, 0, width, height, dc, 0, 0, SRCCOPY);
    engine->RegisterOffscreenDC(entry.memoryDC, window);
    return true;
}

HDC RedirectBeginPaint(HWND window, LPPAINTSTRUCT paint, SkinPaintRedirectRecord* record)
{
    HDC dc = Real_BeginPaint(window, paint);
    if (!dc)
        return dc;
    if (record->mode == 2 || record->mode == 3) {
        RECT area = record->rect ? *record->rect : RECT{};
        HRGN region = CreateRectRgn(area.left, area.top, area.right + 1, area.bottom + 1);
        if (record->mode == 2)
            ExtSelectClipRgn(dc, region, RGN_AND);
        else
            ExtSelectClipRgn(dc, region, RGN_DIFF);
        DeleteObject(region);
        return dc;
    }
    if (record->mode != 0 && record->mode != 1)
        return dc;
    SkinPaintRedirectEntry entry;
    // A paint inside a paint of the same window gets a buffer of its own.
    SkinPaintRedirectRecord* keeper = record->entries.empty() ? record : nullptr;
    if (!openBuffer(window, dc, entry, false, keeper))
        return dc;
    entry.kept = keeper != nullptr;
    record->entries.push_back(entry);
    ClipToRectInclusive(entry.memoryDC, paint->rcPaint);
    paint->hdc = entry.memoryDC;
    return entry.memoryDC;
}

BOOL RedirectEndPaint(HWND window, const PAINTSTRUCT* paint, SkinPaintRedirectRecord* record)
{
    PAINTSTRUCT real = paint ? *paint : PAINTSTRUCT{};
    auto found = std::find_if(record->entries.begin(), record->entries.end(),
                              [&](const SkinPaintRedirectEntry& e) { return paint && e.memoryDC == paint->hdc; });
    if ((record->mode == 0 || record->mode == 1) && found != record->entries.end()) {
        SkinPaintRedirectEntry entry = *found;
        const RECT& area = paint->rcPaint;
        int w = area.right - area.left, h = area.bottom - area.top;
        if (record->mode == 0 && w > 0 && h > 0) {
            HDC scratch = CreateCompatibleDC(entry.realDC);
            RECT client;
            GetClientRect(window, &client);
            // Sized to the client area, so that smaller repaints use its corner.
            const int scratchWidth = std::max<int>(w, client.right - client.left);
            const int scratchHeight = std::max<int>(h, client.bottom - client.top);
            HBITMAP bitmap = keptBitmap(record->scratchBitmap, record->scratchSize, scratchWidth, scratchHeight);
            HGDIOBJ old = SelectObject(scratch, bitmap);
            CSkinWndManager* engine = GetSkinEngine();
            CSkinBase* ownerPainter = CSkinBase::FromWindow(record->owner);
            if (ownerPainter && ownerPainter->m_frame) {
                HGDIOBJ oldBrush = SelectObject(scratch, static_cast<CSkinFramePainter*>(ownerPainter)->m_backBrush);
                PatBlt(scratch, 0, 0, w, h, PATCOPY);
                SelectObject(scratch, oldBrush);
            } else if (engine) {
                engine->DrawParentBackground(window, scratch, client.left, client.top, client.right, client.bottom, 255);
            }
            SelectClipRgn(entry.memoryDC, nullptr);
            SetMapMode(entry.memoryDC, MM_TEXT);
            SetWindowOrgEx(entry.memoryDC, 0, 0, nullptr);
            SetViewportOrgEx(entry.memoryDC, 0, 0, nullptr);
            TransparentStretchBlt(scratch, 0, 0, w, h, entry.memoryDC, area.left, area.top, w, h, record->keyColour);
            BitBlt(entry.realDC, area.left, area.top, w, h, scratch, 0, 0, SRCCOPY);
            SelectObject(scratch, old);
            DeleteDC(scratch);
        }
        real.hdc = entry.realDC;
        freeBuffer(entry); // a kept buffer stays with the record, only its DC goes
        record->entries.erase(found);
    }
    return Real_EndPaint(window, &real);
}

// ---- DC redirect -------------------------------------------------------------------------------

namespace {

HDC redirectGetDC(HWND window, SkinDCRedirectRecord* record, bool whole)
{
    HDC dc = whole ? Real_GetWindowDC(window) : Real_GetDC(window);
    if (!dc || record->mode > 3)
        return dc;
    if (record->mode == 2 || record->mode == 3) {
        RECT area = record->rect ? *record->rect : RECT{};
        HRGN region = CreateRectRgn(area.left, area.top, area.right + 1, area.bottom + 1);
        ExtSelectClipRgn(dc, region, record->mode == 2 ? RGN_AND : RGN_DIFF);
        DeleteObject(region);
        return dc;
    }
    SkinPaintRedirectEntry entry;
    if (!openBuffer(window, dc, entry, whole))
        return dc;
    record->entries.push_back(entry);
    return entry.memoryDC;
}

HDC redirectClientDC(HWND window, SkinDCRedirectRecord* record) { return redirectGetDC(window, record, false); }
HDC redirectWindowDC(HWND window, SkinDCRedirectRecord* record) { return redirectGetDC(window, record, true); }

int redirectReleaseDC(HWND window, HDC dc, SkinDCRedirectRecord* record)
{
    auto found = std::find_if(record->entries.begin(), record->entries.end(),
                              [&](const SkinPaintRedirectEntry& e) { return e.memoryDC == dc; });
    if (record->mode > 1 || found == record->entries.end())
        return Real_ReleaseDC(window, dc);
    SkinPaintRedirectEntry entry = *found;
    record->entries.erase(found);
    if (record->mode == 0) {
        RECT area;
        if (entry.kind == 4) {
            GetWindowRect(window, &area);
            OffsetRect(&area, -area.left, -area.top);
        } else {
            GetClientRect(window, &area);
        }
        int w = area.right, h = area.bottom;
        HDC scratch = CreateCompatibleDC(entry.realDC);
        HBITMAP bitmap = CreateSkinDib32(w, h);
        HGDIOBJ old = SelectObject(scratch, bitmap);
        HGDIOBJ oldBrush = SelectObject(scratch, GetStockObject(GRAY_BRUSH));
        PatBlt(scratch, 0, 0, w, h, PATCOPY);
        SelectObject(scratch, oldBrush);
        SetMapMode(entry.memoryDC, MM_TEXT);
        SetWindowOrgEx(entry.memoryDC, 0, 0, nullptr);
        SetViewportOrgEx(entry.memoryDC, 0, 0, nullptr);
        TransparentStretchBlt(scratch, 0, 0, w, h, entry.memoryDC, 0, 0, w, h, record->keyColour);
        BitBlt(entry.realDC, 0, 0, w, h, scratch, 0, 0, SRCCOPY);
        SelectObject(scratch, old);
        DeleteObject(bitmap);
        DeleteDC(scratch);
    }
    HDC real = entry.realDC;
    freeBuffer(entry);
    if (record->invalidate)
        InvalidateRect(window, nullptr, TRUE);
    return Real_ReleaseDC(window, real);
}

} // namespace

SkinDCRedirectRecord::SkinDCRedirectRecord(HWND ownerWindow)
    : owner(ownerWindow), keyColour(GetSysColor(COLOR_BTNFACE))
{
    ++g_dcRecords;
}

SkinDCRedirectRecord::~SkinDCRedirectRecord()
{
    Clear();
    --g_dcRecords;
}

void SkinDCRedirectRecord::SetMode(int newMode, RECT* newRect)
{
    mode = newMode;
    rect = newRect;
    getDC = redirectClientDC;
    getWindowDC = redirectWindowDC;
    releaseDC = redirectReleaseDC;
}

bool SkinDCRedirectRecord::Holds(HDC dc) const
{
    return std::any_of(entries.begin(), entries.end(),
                       [&](const SkinPaintRedirectEntry& e) { return e.memoryDC == dc; });
}

void SkinDCRedirectRecord::Clear()
{
    for (const auto& entry : entries) {
        HDC real = entry.realDC;
        freeBuffer(entry);
        Real_ReleaseDC(owner, real);
    }
    entries.clear();
}
