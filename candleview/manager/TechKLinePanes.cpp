// Interactive pane operations of the chart: maximising indicator panes over the lower part of the
// chart and restoring them, dragging a pane's title onto another pane (it becomes an overlay
// there) or out again, dragging the chart to pan it, and the segment view of a one-day chart.
// The drag loops pump the thread's messages themselves and end on the loss of the capture as on
// a cancel.
#include <algorithm>
#include <cstring>

#include "CandleviewLog.h"
#include "DrawTechLine.h"
#include "DrawTechLineSTLS.h"
#include "TStockTrend.h"
#include "TechKLineImp.h"
#include "TechKLineMgr.h"
#include "IQuoteWrapper.h"
#include "common/QuoteDataRelay.h"
#include "common/TimeHelper.h"
#include "common/TradeCalendar.h"
#include "platform/winmessages.h"
#include "platform/winmonitor.h"
#include "platform/winuser.h"

namespace candleview {

namespace {

// The right and bottom edges are excluded, so a point on the border of two stacked panes hits one
// of them. With panes at 0 to 100 and 100 to 200, y = 100 belongs to the lower one.
bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }
// Panes drawn on one plot are recognised by identical rectangles, so code that resizes a pane must
// give the same rectangle to whatever overlays it, or the group falls apart. RECT is four integers
// without padding, which is why a byte comparison is enough.
bool Same(const RECT& a, const RECT& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The pointer is owned by the list. Use it while the list stays unchanged, and under dataLock
// where the caller holds that lock.
PaneEntry* PriceEntry(PaneList& panes)
{
    for (auto& entry : panes)
        if (entry->kind == kPanePrice && !entry->overlay)
            return entry.get();
    return nullptr;
}

// The volume pane is recognised by the class of its drawing object, not by its kind, and the
// result is null when there is none. Callers test for null before treating it as part of the block
// under the price pane.
std::shared_ptr<PaneEntry> TrendVolume(PaneList& panes)
{
    for (auto& entry : panes)
        if (entry->pane && dynamic_cast<CDrawTStockTrendVolume*>(entry->pane.get()))
            return entry;
    return nullptr;
}

// The caption row of a pane: its title area once painted, else the row above its plot.
RECT TitleRect(PaneEntry& entry)
{
    RECT title = entry.pane ? entry.pane->GetTitleArea() : RECT{};
    // The fallback row is 16 pixels high but never reaches below the pane: with top 200 and bottom
    // 210 it is 200 to 210.
    if (Empty(title))
        title = RECT{entry.rect.left, entry.rect.top, entry.rect.right, std::min(entry.rect.bottom, entry.rect.top + 16)};
    return title;
}

// Ends a drag loop: what the loop saw last.
enum class DragEnd { Drop, Cancel };

} // namespace

// Types 1 and 2 keep separate zoom states, so switching between them leaves the other's zoom as it
// was; any other type reports 0.
int CTechKLineMgr::IsPaneZoomed() { return techType == 1 ? paneZoomedF : techType == 2 ? paneZoomedK : 0; }

// The list is a copy, but its entries are shared with the chart: adding or removing elements has
// no effect here, while changing an entry does.
PaneList CTechKLineMgr::GetZoomPanes()
{
    if (techType == 1)
        return zoomPanesF;
    if (techType == 2)
        return zoomPanesK;
    return {};
}

// Rebuilds drawToolObjects on every call. While a zoom is on, the panes in outOfLayout are left
// out and the shown zoom panes come in their place. The result holds raw pointers, which do not
// keep the panes alive.
std::vector<CTechKLineImp*> CTechKLineMgr::GetDrawablePanes()
{
    drawToolObjects.clear();
    for (auto& entry : CurrentPanes())
        if (entry->shown && entry->pane && !outOfLayout.count(entry.get()))
            drawToolObjects.push_back(entry->pane.get());
    if (IsPaneZoomed())
        for (auto& entry : techType == 1 ? zoomPanesF : zoomPanesK)
            if (entry->shown && entry->pane)
                drawToolObjects.push_back(entry->pane.get());
    return drawToolObjects;
}

// Any type other than 1 writes the K slot, the same choice RestorePanes and MaximizePane make for
// their zoom lists.
void CTechKLineMgr::SetZoomSourcePane(std::shared_ptr<PaneEntry> pane)
{
    (techType == 1 ? zoomSourceF : zoomSourceK) = std::move(pane);
}

// The zoom area runs from below the price block to 20 pixels above the tab bar. With the price
// pane ending at 300, an adjoining volume pane at 380, the chart at 600 and a tab bar of 24, it
// spans 380 to 556. Without a price pane the rectangle is empty.
RECT CTechKLineMgr::ZoomArea()
{
    PaneList& panes = CurrentPanes();
    PaneEntry* price = PriceEntry(panes);
    if (!price)
        return RECT{};
    int top = price->rect.bottom;
    // The volume pane extends the fixed upper block when it starts exactly where the price pane
    // ends; placed elsewhere, it is ignored and the area starts right under the price pane.
    if (techType == 1)
        if (auto volume = TrendVolume(panes); volume && volume->rect.top == price->rect.bottom)
            top = volume->rect.bottom;
    return RECT{m_rect.left, top, m_rect.right, m_rect.bottom - tabBarHeight - 20};
}

std::shared_ptr<PaneEntry> CTechKLineMgr::CreateZoomPane()
{
    auto entry = std::make_shared<PaneEntry>();
    entry->kind = kPaneIndicator;
    CTechKLineImp* main = GetMainPane();
    if (techType == 1) {
        // For type 1 a zoom pane needs the slot count of the main pane so that its points line up
        // with the chart above. Before the main pane has slots, the count comes from the data, at
        // least one more than MinuteCount().
        const int points = main && main->GetSlotCount() > 0 ? main->GetSlotCount()
                                                           : std::max(fenshiData.Capacity(), fenshiData.MinuteCount() + 1);
        entry->pane = std::make_shared<CDrawTechLine>(this, m_pRegionNode, points, klineData.BarWidth());
        entry->pane->ModifyStyle(344080, 0x2000040);
    } else {
        entry->pane = std::make_shared<CDrawTechLine>(this, m_pRegionNode, 0, klineData.BarWidth());
    }
    if (main)
        entry->pane->SetUpperMargin(main->GetRiseRatio());
    entry->pane->SetCompanionPane(1); // marks a zoom pane
    return entry;
}

// Fits the shown zoom panes to the current ZoomArea(), so it has to run again after the price pane
// or the chart rectangle changes. They all get the same rectangle, because a zoomed indicator and
// its overlays share one plot.
void CTechKLineMgr::LayoutZoomPanes()
{
    if (!IsPaneZoomed())
        return;
    const RECT area = ZoomArea();
    for (auto& entry : techType == 1 ? zoomPanesF : zoomPanesK)
        if (entry->shown) {
            entry->rect = area;
            if (entry->pane)
                entry->pane->SetRect(area);
        }
}

void CTechKLineMgr::RestorePanes()
{
    int& zoomed = techType == 1 ? paneZoomedF : paneZoomedK;
    if (!zoomed)
        return;
    // The zoom panes are hidden, not destroyed, and MaximizePane reuses them the next time.
    // Clearing outOfLayout below is what brings the ordinary panes back.
    for (auto& entry : techType == 1 ? zoomPanesF : zoomPanesK)
        entry->shown = false;
    zoomed = 0;
    SetZoomSourcePane(nullptr);
    outOfLayout.clear();
}

// Works as a toggle: a first click copies the indicators under the point into zoom panes, a click
// on a zoom pane puts the layout back. False means the point was not its concern, such as the
// price pane; true is also returned when the click was accepted but nothing could be zoomed.
bool CTechKLineMgr::MaximizePane(int x, int y)
{
    PaneList updates;
    {
        std::lock_guard<std::mutex> guard(dataLock);
        PaneList& panes = CurrentPanes();
        PaneEntry* price = PriceEntry(panes);
        if (!price || !price->pane || Inside(price->pane->GetGraphRect(), x, y) || Inside(price->rect, x, y))
            return false;
        auto volume = techType == 1 ? TrendVolume(panes) : nullptr;
        if (volume && (Inside(volume->rect, x, y) || volume->rect.top != price->rect.bottom))
            return false;
        int& zoomed = techType == 1 ? paneZoomedF : paneZoomedK;
        PaneList& zoomList = techType == 1 ? zoomPanesF : zoomPanesK;
        // Already zoomed: a click on a zoom pane ends the zoom, and a click elsewhere below the
        // price block changes nothing but still counts as handled.
        if (zoomed) {
            bool hidden = false;
            for (auto& entry : zoomList)
                if (entry->shown && Inside(entry->rect, x, y)) {
                    entry->shown = false;
                    hidden = true;
                }
            if (hidden) {
                zoomed = 0;
                SetZoomSourcePane(nullptr);
                outOfLayout.clear();
                Invalidate(RECT{});
            }
            return true;
        }
        // Rows are splitters plus one. A zoom needs at least two rows below the fixed block: two
        // splitters give three rows, enough beside a price pane alone but not when a volume pane
        // takes one of them.
        const int rows = paneLayout ? int(paneLayout->Splitters().size()) + 1 : 0;
        if (rows <= (volume ? 3 : 2))
            return true;
        PaneList clicked, others;
        // Indicators drawn over the price pane share its rectangle and are skipped. An indicator
        // and its overlays have equal rectangles, so the whole group under the point lands in
        // clicked together.
        for (auto& entry : panes) {
            if (!entry->shown || entry->kind != kPaneIndicator || entry.get() == volume.get() ||
                Same(entry->rect, price->rect))
                continue;
            (Inside(entry->rect, x, y) ? clicked : others).push_back(entry);
        }
        if (clicked.empty())
            return true;
        // The list grows to the largest group zoomed so far and never shrinks; entries beyond the
        // present group are hidden so that an earlier zoom does not show through.
        while (zoomList.size() < clicked.size())
            zoomList.push_back(CreateZoomPane());
        for (size_t i = clicked.size(); i < zoomList.size(); ++i)
            zoomList[i]->shown = false;
        const RECT area = ZoomArea();
        for (size_t i = 0; i < clicked.size(); ++i) {
            PaneEntry& from = *clicked[i];
            auto& to = zoomList[i];
            // The entry with index 0 is the base of the group and is remembered as the source of
            // the zoom.
            if (from.overlayIndex == 0)
                SetZoomSourcePane(clicked[i]);
            to->pane->ClearSignalResults();
            to->shown = true;
            to->rect = area;
            to->pane->SetRect(area);
            // The use of an indicator is reported as a pair: the name the reused pane had before
            // is given up and the new one taken. An unchanged name is skipped, which keeps the two
            // in balance.
            if (to->name != from.name) {
                if (!to->name.empty())
                    UpdateIndicatorUse(to->name, false);
                UpdateIndicatorUse(from.name, true);
            }
            to->name = from.name;
            to->pane->SetIndicatorName(from.name);
            if (from.pane) {
                to->pane->SetIndicatorFlags(from.pane->GetIndicatorFlags());
                if (techType == 2)
                    to->pane->SetBarWidth(from.pane->GetBarWidth());
                else
                    to->pane->SetSlotCount(from.pane->GetSlotCount());
            }
            to->overlay = from.overlay;
            to->overlayIndex = from.overlayIndex;
            updates.push_back(to);
        }
        // The clicked panes leave the layout as well as the others, since their copies now stand
        // in for them. Their shown flag stays set, so ending the zoom needs no record of what was
        // visible.
        for (auto& entry : clicked)
            outOfLayout.insert(entry.get());
        for (auto& entry : others)
            outOfLayout.insert(entry.get());
        zoomed = 1;
    }
    // Queueing and repainting wait until dataLock is released, as a std::mutex must not be locked
    // twice by one thread.
    QueueFormulaUpdate(updates);
    Invalidate(RECT{});
    return true;
}

// Overlays are passed over, so the result is the base pane that stands for everything drawn on
// that plot. It takes no lock itself; DragPaneTitle calls it with dataLock held.
std::shared_ptr<PaneEntry> CTechKLineMgr::FindPaneAt(int x, int y)
{
    for (auto& entry : CurrentPanes())
        if (entry->shown && !entry->overlay && !Empty(entry->rect) && Inside(entry->rect, x, y))
            return entry;
    return nullptr;
}

// Appends the overlays with an index above 0 that share the rectangle and are not yet listed. The
// result is the size of the whole list, including what the caller put in beforehand; for types
// other than 2 nothing is added.
int CTechKLineMgr::FindSameRectPanes(PaneList& list, const PaneEntry& pane)
{
    if (techType == 2)
        for (auto& entry : klinePanes)
            if (entry->shown && entry->overlay && entry->overlayIndex > 0 && Same(entry->rect, pane.rect) &&
                std::find(list.begin(), list.end(), entry) == list.end())
                list.push_back(entry);
    return int(list.size());
}

// Runs a whole drag before it returns: hit test, message loop, then the drop. The point is in
// client coordinates of the host window. dataLock is held for the first and last step but not in
// the loop, where dispatched messages may run handlers that need it. The result is 1 once the
// mouse has moved, even if the drop changed nothing.
int CTechKLineMgr::DragPaneTitle(UINT, int x, int y)
{
    // The shared pointer keeps the entry alive through the loop, during which dispatched messages
    // may alter the pane list.
    std::shared_ptr<PaneEntry> dragged;
    {
        std::lock_guard<std::mutex> guard(dataLock);
        for (auto& entry : klinePanes)
            if (entry->shown && entry->kind != kPanePrice && entry->kind != kPaneOverlayStock && entry->pane &&
                !outOfLayout.count(entry.get()) && Inside(TitleRect(*entry), x, y)) {
                dragged = entry;
                break;
            }
    }
    if (!dragged)
        return 0;
    Invalidate(RECT{});
    HWND host = GetHostWnd();
    if (!host)
        return 0;
    RECT area = m_rect;
    area.top += toolBarHeight;
    // ClipCursor works in screen coordinates while the chart's rectangle is in client coordinates,
    // so both corners are converted.
    POINT corner{area.left, area.top}, far{area.right, area.bottom};
    ClientToScreen(host, &corner);
    ClientToScreen(host, &far);
    const RECT screenArea{corner.x, corner.y, far.x, far.y};
    SetCapture(host);
    POINT last{x, y};
    bool moved = false;
    DragEnd end = DragEnd::Cancel;
    for (;;) {
        if (GetCapture() != host) {
            end = DragEnd::Cancel; // another window took the mouse
            break;
        }
        MSG message{};
        // GetMessage returns 0 for WM_QUIT. It is posted again so that the outer message loop sees
        // it and ends too, and the drag counts as cancelled.
        if (!GetMessage(&message, nullptr, 0, 0)) {
            PostQuitMessage(int(message.wParam));
            break;
        }
        if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) {
            end = DragEnd::Drop;
            break;
        }
        if (message.message == WM_LBUTTONUP) {
            end = DragEnd::Drop;
            break;
        }
        if (message.message == WM_RBUTTONDOWN || message.message == WM_CAPTURECHANGED) {
            end = DragEnd::Cancel;
            break;
        }
        if (message.message == WM_MOUSEMOVE && message.hwnd == host) {
            ClipCursor(&screenArea);
            last = POINT{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
            moved = true;
            const bool over = Inside(dragged->rect, last.x, last.y);
            HCURSOR previous = SetCursor(over ? cursorA : cursorB);
            // The cursor in use before the first move is kept; later calls return one of the drag
            // cursors and must not replace it.
            if (!savedCursor)
                savedCursor = previous;
            continue;
        }
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    if (savedCursor) {
        SetCursor(savedCursor);
        savedCursor = nullptr;
    }
    ClipCursor(nullptr);
    // The capture is released while it is still the host's, so that a window which took the mouse
    // meanwhile does not lose it.
    if (GetCapture() == host)
        ReleaseCapture();
    if (end == DragEnd::Cancel)
        return moved ? 1 : 0;
    bool changed = false;
    {
        std::lock_guard<std::mutex> guard(dataLock);
        PaneList& panes = klinePanes;
        PaneEntry* price = PriceEntry(panes);
        // A drop on the pane's own plot or outside the chart leaves everything as it is. The check
        // also means that a target found below has a rectangle different from the dragged pane's.
        if (!Inside(dragged->rect, last.x, last.y) && Inside(m_rect, last.x, last.y) && paneLayout && price) {
            std::shared_ptr<PaneEntry> target = FindPaneAt(last.x, last.y);
            if (target == dragged)
                target.reset();
            const bool wasOverlay = dragged->overlay;
            if (target) {
                const bool onPrice = target.get() == price;
                int n = 0;
                for (auto& entry : panes)
                    if (entry != dragged && entry->shown && entry->kind == kPaneIndicator && entry->overlay &&
                        Same(entry->rect, target->rect))
                        ++n;
                int overlayIndex;
                // On the price pane, index 0 goes to an indicator with flag 0x8 when no other
                // indicator lies there. Otherwise the new index follows the overlays present: one
                // with index 0 and two with higher ones make a list of three, so the dragged pane
                // gets 4.
                if (onPrice) {
                    const int style = dragged->pane ? dragged->pane->GetIndicatorFlags() : 0;
                    if (n < 1 && (style & 0x8)) {
                        overlayIndex = 0;
                    } else {
                        PaneList list;
                        for (auto& entry : panes)
                            if (entry != dragged && entry->shown && entry->kind == kPaneIndicator && entry->overlay &&
                                Same(entry->rect, target->rect) && entry->overlayIndex == 0)
                                list.push_back(entry);
                        overlayIndex = FindSameRectPanes(list, *target) + 1;
                        std::erase(list, dragged);
                    }
                } else {
                    // On an indicator pane the base itself has no overlay number, so the first
                    // overlay gets 1, the second 2.
                    overlayIndex = n + 1;
                }
                // A pane with its own row must go out through the layout, which manages the rows;
                // an overlay has none and just leaves the list.
                if (!wasOverlay)
                    paneLayout->RemovePane(dragged.get(), panes);
                else
                    std::erase(panes, dragged);
                dragged->overlay = true;
                dragged->overlayIndex = overlayIndex;
                dragged->bottom = false;
                dragged->rect = target->rect;
                panes.push_back(dragged);
                changed = true;
            } else {
                int others = 0;
                for (auto& entry : panes)
                    if (entry != dragged && entry->shown && entry->kind == kPaneIndicator && !entry->overlay)
                        ++others;
                // No pane lies under the drop point. An overlay can always become a pane of its
                // own, but a pane that already has a row moves only if another indicator row
                // remains.
                if (wasOverlay || others >= 1) {
                    if (!wasOverlay)
                        paneLayout->RemovePane(dragged.get(), panes);
                    else
                        std::erase(panes, dragged);
                    dragged->overlay = false;
                    dragged->overlayIndex = 0;
                    // It takes the lower half of the lowest pane.
                    PaneEntry* lowest = nullptr;
                    for (auto& entry : panes)
                        if (entry->shown && !entry->overlay && (!lowest || entry->rect.bottom >= lowest->rect.bottom))
                            lowest = entry.get();
                    if (lowest) {
                        const RECT r = lowest->rect;
                        // With the lowest pane at 400 to 601 the middle is 500: that pane keeps
                        // 400 to 500 and the dragged one gets 500 to 601, so an odd pixel goes to
                        // the new pane. Overlays on the lowest pane shrink with it and stay one
                        // group.
                        const int middle = r.top + (r.bottom - r.top) / 2;
                        for (auto& entry : panes)
                            if (entry->shown && Same(entry->rect, r)) {
                                entry->rect.bottom = middle;
                                entry->bottom = false;
                                if (entry->pane)
                                    entry->pane->SetRect(entry->rect);
                            }
                        dragged->rect = RECT{r.left, middle, r.right, r.bottom};
                    }
                    dragged->bottom = true;
                    panes.push_back(dragged);
                    changed = true;
                }
            }
            if (changed) {
                if (dragged->pane)
                    dragged->pane->SetRect(dragged->rect);
                // The new rectangles are in place before the layout is rebuilt, and the call runs
                // with dataLock held.
                relayout(true);
            }
        }
    }
    if (changed)
        Invalidate(RECT{});
    return moved ? 1 : 0;
}

// Pans until the button is released, Escape is pressed or the capture is lost. Movement is applied
// as it happens and is not undone on any of these ends. False means there was no host window or no
// pane.
bool CTechKLineMgr::DragChart(std::shared_ptr<PaneEntry> pane, int x, int y)
{
    HWND host = GetHostWnd();
    if (!host || !pane)
        return false;
    // The price pane and an overlay with index 0 move vertically as one group with the overlaid
    // stocks, through the shared verticalPanOffset; other panes keep an offset of their own.
    const bool group = pane->kind == kPanePrice || (pane->overlay && pane->overlayIndex == 0);
    if (group) {
        verticalPanActive = 1;
        for (auto& entry : CurrentPanes())
            if (entry->kind == kPaneOverlayStock && entry->pane)
                entry->pane->SetOffsetSwitch(1);
    } else if (!pane->overlay && pane->pane) {
        pane->pane->SetOffsetSwitch(1);
    }
    RECT r = pane->rect;
    POINT corner{r.left, r.top}, far{r.right, r.bottom};
    ClientToScreen(host, &corner);
    ClientToScreen(host, &far);
    const RECT screenArea{corner.x, corner.y, far.x, far.y};
    SetCapture(host);
    POINT last{x, y};
    for (;;) {
        if (GetCapture() != host)
            break; // another window took the mouse: what moved so far stays
        MSG message{};
        if (!GetMessage(&message, nullptr, 0, 0)) {
            PostQuitMessage(int(message.wParam));
            break;
        }
        if ((message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) || message.message == WM_LBUTTONUP ||
            message.message == WM_RBUTTONDOWN || message.message == WM_CAPTURECHANGED)
            break;
        if (message.message == WM_MOUSEMOVE && message.hwnd == host) {
            ClipCursor(&screenArea);
            const POINT now{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
            // Windows can send WM_MOUSEMOVE without any movement, for example after a cursor
            // change; such messages would cause needless repaints.
            if (now.x == last.x && now.y == last.y)
                continue;
            if (cursorC)
                SetCursor(cursorC);
            const int dy = now.y - last.y;
            {
                std::lock_guard<std::mutex> guard(dataLock);
                if (group) {
                    verticalPanOffset += dy;
                    for (auto& entry : CurrentPanes())
                        if (entry->kind == kPaneOverlayStock && entry->pane)
                            entry->pane->SetOffsetPixels(verticalPanOffset);
                } else if (pane->pane) {
                    pane->pane->SetOffsetPixels(pane->pane->GetOffsetPixels() + dy);
                }
            }
            Invalidate(pane->rect);
            // The horizontal origin advances only when a scroll took place, so small steps add up:
            // three refused moves of 3 pixels are offered as 3, 6 and 9. The vertical origin
            // advances each time, because dy has already been applied in full.
            if (ScrollByPixels(now.x - last.x, nullptr))
                last.x = now.x;
            last.y = now.y;
            continue;
        }
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    ClipCursor(nullptr);
    if (GetCapture() == host)
        ReleaseCapture();
    return true;
}

// Without a title this switches the segment view on or off. With one it can only switch the view
// off, and then leaves the repaint to the caller.
void CTechKLineMgr::ToggleSegmentView(const char* title)
{
    if (GetAuctionOff()) {
        SetAuctionOff(0);
        ApplyPointCount(std::max(fenshiData.Capacity(), fenshiData.MinuteCount() + 1), 0);
        m_nStartPos = 0;
        segmentTitle.clear();
        if (!title)
            Invalidate(RECT{});
        return;
    }
    if (title)
        return;
    SetAuctionOff(1); // refused by the base while more than one day is shown
    // The switch is read back because the request can be refused; without this check the view
    // would be cut to a segment while the mode is off.
    if (!GetAuctionOff())
        return;
    if (sessionOffsets.empty())
        BuildSessionOffsets();
    // m_nEndPos is one past the last visible point, so the segment holding the newest visible
    // point is chosen.
    const int last = m_nEndPos - 1;
    int start = 0, count = 0;
    // An offset is the last index of its segment. With offsets 120 and 240, a last point of 200
    // gives start 121 and count 120, while a point in the first segment gives start 0 and count
    // 121. Points beyond the final offset fall into the final segment.
    for (size_t i = 0; i < sessionOffsets.size(); ++i) {
        const int boundary = sessionOffsets[i];
        const int previous = i == 0 ? 0 : sessionOffsets[i - 1];
        if (last <= boundary || i + 1 == sessionOffsets.size()) {
            start = i == 0 ? 0 : previous + 1;
            count = i == 0 ? boundary + 1 : boundary - previous;
            break;
        }
    }
    CTechKLineImp* main = GetMainPane();
    // The old values are read before ApplyPointCount, which may change them, so that the
    // comparison below tells whether the view really differs.
    const int oldStart = m_nStartPos, oldCount = main ? main->GetSlotCount() : 0;
    if (count > 0 && count != oldCount)
        ApplyPointCount(count, 0);
    m_nStartPos = start;
    if (start == oldStart && count == oldCount)
        return;
    int64_t time = 0;
    std::string first, end;
    IndexToTime(time, start, first, 3, nullptr);
    IndexToTime(time, start + count - 1, end, 4, nullptr);
    segmentTitle = Text(4718, "\xc7\xf8\xb6\xce") + first + "--" + end;
    std::vector<int> marks;
    // Marks stand every 30 points inside the segment, not at its start: start 121 and count 120
    // give 151, 181 and 211.
    for (int i = start + 30; i < start + count; i += 30)
        marks.push_back(i);
    {
        std::lock_guard<std::mutex> guard(dataLock);
        for (auto& entry : fenshiPanes)
            if (entry->shown && entry->pane)
                entry->pane->SetIntArray(marks);
        for (auto& entry : zoomPanesF)
            if (entry->shown && entry->pane)
                entry->pane->SetIntArray(marks);
    }
    Invalidate(RECT{});
}

// If the days asked for are loaded, or there is just one, this only resets the point count and
// repaints. Otherwise it makes room for the missing days, moves the view to the newest point and
// requests the data by date.
void CTechKLineMgr::ReloadLatestDay()
{
    if (historyMemory || !m_pRegionNode)
        return;
    const int days = fenshiData.Days();
    if (!(days > 1 && fenshiData.LoadedDays() < days)) {
        {
            std::lock_guard<std::mutex> guard(dataLock);
            dataCount = fenshiData.Capacity() - fenshiData.Offset();
        }
        Invalidate(RECT{});
        return;
    }
    int filled = 0, slots = 0;
    {
        std::lock_guard<std::mutex> guard(dataLock);
        slots = fenshiData.ExpandToDays(filled);
        dataCount = slots;
    }
    ApplyPointCount(slots, 0);
    {
        // The loaded points moved to the end with their days: the view ends after the newest.
        std::lock_guard<std::mutex> guard(dataLock);
        m_nStartPos = 0;
        m_nEndPos = filled;
    }
    auto calendar = common::ITradeCalendar::instance();
    if (!calendar)
        return;
    uint32_t date = 0, time = 0;
    TimeHelper::getServerTime(date, time);
    // Before the market opens the day to complete is the trading day before the server date.
    if (time < 90000000u)
        date = calendar->getPrevTradingDay(date);
    // The calendar lists the days oldest first; the chart keeps them newest first (the first
    // date is the day the pushes build, and the request subscribes to it when it is today).
    std::vector<uint32_t> dates = calendar->getTradingDays(date, days);
    std::reverse(dates.begin(), dates.end());
    {
        std::lock_guard<std::mutex> guard(dataLock);
        timeShareDates.assign(dates.begin(), dates.end());
    }
    // The request goes out only when the calendar supplied exactly as many dates as the chart has
    // days; the dates are stored either way.
    if (int(dates.size()) != days || !quoteWrapper)
        return;
    TimeShareDatesRequest request;
    request.code = m_codeProperty.codeId;
    request.dates = dates;
    request.callBacker = quoteRelay;
    const int id = quoteWrapper->generateRequestID();
    {
        // The id is registered before the request is sent, so an answer that arrives at once
        // already finds it.
        std::lock_guard<std::mutex> guard(requestLock);
        timeShareRequestIds.insert(id);
    }
    quoteWrapper->requestMultiDayTimeShareData(id, request);
}

void CTechKLineMgr::SetStatisticsRange(int start, int end)
{
    // The old rectangle is worked out before the members change; both the old and the new range
    // are repainted, so no trace of the former selection remains.
    const RECT old = GetRangeRect(statisticsStart, statisticsEnd);
    statisticsStart = start;
    statisticsEnd = end;
    Invalidate(old);
    Invalidate(GetRangeRect(start, end));
}

// ---- the Stallis marks ----

namespace {
// This mutex guards the factory alone. ShowStallisPane takes it while holding dataLock, so code
// holding it must not go on to take dataLock, or two threads could block each other.
std::mutex g_stallisMutex;
std::function<ISTLSQuote*()> g_stallisFactory;
} // namespace

void CTechKLineMgr::SetStallisQuoteFactory(std::function<ISTLSQuote*()> factory)
{
    std::lock_guard<std::mutex> guard(g_stallisMutex);
    g_stallisFactory = std::move(factory);
}

// Adds or removes the single Stallis pane. Switching on when it exists and switching off when it
// does not are both no-ops; without a price pane nothing is made, and the call has to be repeated
// once there is one.
void CTechKLineMgr::ShowStallisPane(bool on)
{
    std::shared_ptr<PaneEntry> made;
    {
        std::lock_guard<std::mutex> guard(dataLock);
        if (!on) {
            if (!stallisPane)
                return;
            std::erase(klinePanes, stallisPane);
            // Others may still hold the entry, as UpdateStallisStyle does during its call, so it
            // is hidden and its style cleared before this reference is dropped.
            stallisPane->shown = false;
            if (stallisPane->pane) {
                stallisPane->pane->SetHidden(1);
                stallisPane->pane->SetStyle(0);
            }
            stallisPane.reset();
            return;
        }
        CTechKLineImp* main = nullptr;
        for (auto& entry : klinePanes)
            if (entry->kind == kPanePrice && !entry->overlay && entry->pane) {
                main = entry->pane.get();
                break;
            }
        if (stallisPane || !main)
            return;
        std::function<ISTLSQuote*()> factory;
        {
            std::lock_guard<std::mutex> hook(g_stallisMutex);
            factory = g_stallisFactory;
        }
        auto entry = std::make_shared<PaneEntry>();
        entry->pane = std::make_shared<CDrawTechLineSTLS>(this, m_pRegionNode, 0, main->GetBarWidth(), factory);
        // The separate kind keeps it out of the loops that look for kPaneIndicator: it is neither
        // maximised nor counted when a dragged indicator gets its overlay index.
        entry->kind = kPaneStallis;
        entry->name = "Stallis";
        entry->overlay = true;
        entry->shown = true;
        entry->rect = main->GetRect();
        entry->pane->SetIndicatorName("Stallis");
        entry->pane->SetIndicatorFlags(0x48);
        entry->pane->SetRect(entry->rect);
        // Its marks belong to the day bars of a stock.
        entry->pane->SetStyle(techType == 2 && m_codeProperty.codeId.kind == common::KIND_STOCK && periodCode == 16 ? 1 : 0);
        klinePanes.push_back(entry);
        stallisPane = entry;
        made = entry;
    }
    // The marks are computed from the bars the chart holds, with the chart's other lines.
    QueuePaneFormulaUpdate(made);
}

// Applies the same condition as at creation, so it must run after the type, the stock or the
// period changes. The style is written only when it differs.
void CTechKLineMgr::UpdateStallisStyle()
{
    std::shared_ptr<PaneEntry> entry = stallisPane;
    if (!entry || !entry->pane)
        return;
    const DWORD style = techType == 2 && m_codeProperty.codeId.kind == common::KIND_STOCK && periodCode == 16 ? 1 : 0;
    if (entry->pane->GetStyle() != style)
        entry->pane->SetStyle(style);
}

} // namespace candleview
