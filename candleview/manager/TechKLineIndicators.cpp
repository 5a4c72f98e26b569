// Indicators as names and formulas: the indicator menu, adding a pane for an indicator, the
// formula service's selection dialog, the tick period's layout, saving the panes as a template
// and the chart's answer when a formula is renamed, changed or deleted.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "CandleviewLog.h"
#include "TechKLineImp.h"
#include "TechKLineMgr.h"
#include "config/IKLineTabCfg.h"
#include "formula/IIndicalcMng.h"
#include "platform/winuser.h"
#include "tools/ISundry.h"

// Declared weak, so the program links without a definition of it; its address is then null, and
// MenuSkin has to test that before the call.
extern "C" __attribute__((weak)) int Veneer_Menu_EnableSkin(BOOL enable);

namespace candleview {

namespace {

constexpr UINT kVolumeItem = 4354;
// Indicator i of the list gets the id 4800 + i. The volume item's id lies below this base, so the
// two cannot be mistaken for each other when the menu returns a command.
constexpr UINT kFirstIndicatorItem = 4800;

// Copies up to the first zero byte or to the field's size, whichever comes first, so a name that
// fills its whole array without a terminator is still read within its bounds.
std::string Field(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

void MenuSkin(BOOL on)
{
    if (Veneer_Menu_EnableSkin != nullptr)
        Veneer_Menu_EnableSkin(on);
}

} // namespace

// Takes no lock: the callers hold dataLock while the pane list is walked. The comparison ignores
// case, nameless panes are passed over and the first match wins. The shared pointer keeps the
// entry alive after the lock is given up.
std::shared_ptr<PaneEntry> CTechKLineMgr::FindPaneByIndicator(const std::string& name)
{
    for (auto& entry : CurrentPanes())
        if (!entry->name.empty() && strcasecmp(entry->name.c_str(), name.c_str()) == 0)
            return entry;
    return nullptr;
}

// Builds the menu, runs it and then acts on the id it returns. The data lock is taken for the two
// short look-ups and not while the menu is open, because the menu runs a message loop in which the
// chart must be able to paint and take data.
void CTechKLineMgr::ShowIndicatorMenu()
{
    HMENU menu = CreatePopupMenu();
    HMENU indicators = CreatePopupMenu();
    // Period code 0 is the tick period, in which price is the pane kept on show; both entries are
    // greyed there.
    const UINT grey = periodCode == 0 ? MF_GRAYED : 0;
    AppendMenu(menu, MF_POPUP | grey, UINT_PTR(indicators), Text(4457, "\xbc\xbc\xca\xf5\xd6\xb8\xb1\xea").c_str());
    bool volumeShown;
    {
        std::lock_guard<std::mutex> guard(dataLock);
        volumeShown = FindPaneByIndicator("VOL") != nullptr;
    }
    AppendMenu(menu, MF_STRING | grey | (volumeShown ? MF_CHECKED : 0), kVolumeItem,
               Text(4354, "\xb3\xc9\xbd\xbb\xc1\xbf").c_str());
    std::vector<TechIndex*> entries;
    if (klineTabCfg)
        klineTabCfg->GetIndexList(0, techType == 1 ? 1 : 2, &entries);
    for (size_t i = 0; i + 1 < entries.size(); ++i) {
        if (!entries[i])
            continue;
        char text[128];
        std::snprintf(text, sizeof text, "%s(%s)", Field(entries[i]->name, sizeof entries[i]->name).c_str(),
                      Field(entries[i]->show_name, sizeof entries[i]->show_name).c_str());
        // The id carries the index in entries and not the row in the menu. With a null entry at 1
        // the items get 4800 and 4802, and the look-up after the menu still reaches the right
        // element.
        AppendMenu(indicators, MF_STRING, kFirstIndicatorItem + UINT(i), text);
    }
    POINT at{};
    GetCursorPos(&at);
    MenuSkin(TRUE);
    // With TPM_RETURNCMD the call blocks and gives back the chosen id instead of posting it. A
    // dismissed menu gives 0, which fits neither branch below.
    const UINT command = UINT(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN, at.x, at.y, 0, GetHostWnd(), nullptr));
    MenuSkin(FALSE);
    DestroyMenu(menu); // with its sub-menu
    if (command == kVolumeItem) {
        // Looked up again, since the panes may have changed while the menu was open. The lock is
        // released before RemoveIndicatorPane, which takes it itself.
        std::shared_ptr<PaneEntry> volume;
        {
            std::lock_guard<std::mutex> guard(dataLock);
            volume = FindPaneByIndicator("VOL");
        }
        if (volume) {
            // The menu is closed: no pane is in use by its own handler any more.
            RemoveIndicatorPane(volume.get());
        } else {
            formula::ExpPropery entry;
            entry.name = "VOL";
            entry.kind = 1;
            AddIndicatorPane(entry, 0);
        }
    } else if (command >= kFirstIndicatorItem && command < kFirstIndicatorItem + entries.size()) {
        const TechIndex* chosen = entries[command - kFirstIndicatorItem];
        formula::ExpPropery entry;
        entry.name = Field(chosen->name, sizeof chosen->name);
        // An entry without a type counts as kind 1, the plain indicator.
        entry.kind = uint8_t(chosen->index_type ? chosen->index_type : 1);
        AddIndicatorPane(entry, 1);
    }
}

// Resolves the formula, writes the list of panes wanted and lets setSecondaryPanes make them all
// anew. atEnd 0 puts the new pane first below the price, 1 puts it last. Returns 0 when the
// formula is unknown, 0x20 when panes were rebuilt, or what SwitchIndicator returns.
int CTechKLineMgr::AddIndicatorPane(const formula::ExpPropery& entry, int atEnd)
{
    if (!formulaMng || entry.name.empty())
        return 0;
    const formula::ExpPropery property = formulaMng->GetFormula(entry.name, entry.kind ? entry.kind : 1);
    if (property.name.empty()) {
        CV_LOG(30000, "CTechKLineMgr::AddIndicatorPane", "the formula service holds no %s: no pane",
               entry.name.c_str());
        return 0;
    }
    // An indicator with style bit 0x8 lies over the price pane and gets no pane of its own.
    // SwitchIndicator takes dataLock, so this has to come before the locked block.
    if ((property.kind & 0x1) && (property.style & 0x8))
        return SwitchIndicator(property, 1);
    std::vector<std::shared_ptr<PaneEntry>> updates;
    {
        std::lock_guard<std::mutex> guard(dataLock);
        PaneList& panes = CurrentPanes();
        const std::string item = entry.name + ",1";
        std::vector<std::string> list;
        if (atEnd == 0)
            list.push_back(item);
        for (auto& pane : panes) {
            if (pane->kind == kPanePrice || pane->overlay || pane->kind == kPaneOverlayStock)
                continue;
            // A nameless pane here is the volume pane, and "VOLUMN" is the name from which
            // makePane builds it again.
            list.push_back((pane->name.empty() ? std::string("VOLUMN") : pane->name) + ",1");
        }
        if (atEnd == 1) {
            // The count includes the price pane and the overlays. Emptying the list leaves updates
            // empty, which sends the request on to SwitchIndicator once the lock is free.
            if (panes.size() > 6) {
                list.clear();
            } else {
                list.push_back(item);
            }
        }
        if (!list.empty()) {
            // The price pane weighs as much as two indicator panes. With three panes in the list
            // it gets 2 / 5 = 0.4 of the height and each of the others 0.2.
            const float share = 2.0f / float(list.size() + 2);
            setSecondaryPanes(share, list, updates);
            relayout(true);
        }
    }
    if (updates.empty() && atEnd == 1)
        return SwitchIndicator(property, 1); // a full chart: the active pane takes the indicator
    for (auto& pane : updates)
        QueuePaneFormulaUpdate(pane);
    Invalidate(RECT{});
    return 0x20;
}

// Rearranges the panes when the chart enters or leaves the tick period, and then changes the
// period. The layout goes first because the old periodCode tells entering from leaving, and
// SetPeriodCode comes after the locked block because it takes dataLock itself.
void CTechKLineMgr::SetPeriodWithTickLayout(int code)
{
    if (code == 0 || periodCode == 0) {
        std::lock_guard<std::mutex> guard(dataLock);
        RestorePanes();
        PaneList& panes = CurrentPanes();
        PaneEntry* price = nullptr;
        for (auto& entry : panes)
            if (entry->kind == kPanePrice && !entry->overlay) {
                price = entry.get();
                break;
            }
        // When both the old and the new code are 0 this is false and so is the test for leaving,
        // so the rectangles stay as RestorePanes left them.
        const int entering = code == 0 && periodCode != 0;
        const int bottomLine = m_rect.bottom - tabBarHeight - 20;
        if (price && (entering || (code != 0 && periodCode == 0))) {
            RECT r{m_rect.left, m_rect.top + toolBarHeight, m_rect.right, bottomLine};
            if (entering) {
                // Price stays on show with the unordered overlays on its rectangle. An overlay
                // belongs to the pane whose rectangle it equals, hence the memcmp.
                for (auto& entry : panes)
                    if (entry.get() != price && !(entry->overlay && entry->overlayIndex == 0 &&
                                                   std::memcmp(&entry->rect, &price->rect, sizeof(RECT)) == 0))
                        entry->shown = false;
                if (price->pane)
                    price->pane->SetPaneType(1012);
            } else {
                for (auto& entry : panes) {
                    entry->shown = true;
                    // The price pane gives back the room of the indicators: with indicator panes
                    // starting at 300 and 440 its bottom becomes 300.
                    if (entry->kind == kPaneIndicator && !entry->overlay)
                        r.bottom = std::min<int>(r.bottom, entry->rect.top);
                }
                if (price->pane)
                    price->pane->SetPaneType(1011);
            }
            r.bottom = std::min(r.bottom, bottomLine);
            for (auto& entry : panes)
                if (entry.get() == price ||
                    (entry->overlay && std::memcmp(&entry->rect, &price->rect, sizeof(RECT)) == 0)) {
                    entry->rect = r;
                    if (entry->pane)
                        entry->pane->SetRect(r);
                }
            relayout(true);
            LayoutZoomPanes();
        }
    }
    Invalidate(RECT{});
    SetPeriodCode(code, 0);
}

// An empty name from the service means that nothing was chosen. The name is returned whatever
// SwitchIndicator made of it; with removal allowed, choosing the overlay already on show can take
// it away.
std::string CTechKLineMgr::ChooseIndicator(int kinds)
{
    if (!formulaMng)
        return {};
    const formula::ExpPropery chosen = formulaMng->SelectFormula(kinds, 1, GetHostWnd());
    if (chosen.name.empty())
        return {};
    SwitchIndicator(chosen, 1);
    return chosen.name;
}

// Collects the names and the split under the data lock and hands them to the template service
// after it is released. The tab bar reads its configuration again last, when the new template is
// stored.
void CTechKLineMgr::SaveTemplateFromPanes()
{
    std::vector<std::string> list;
    double share = 0;
    {
        std::lock_guard<std::mutex> guard(dataLock);
        PaneList& panes = CurrentPanes();
        for (auto& entry : panes)
            if (!entry->name.empty())
                list.push_back(entry->name + ",1");
        // The volume pane of the time-sharing view may carry no name, so it would be missing from
        // the template without this entry.
        if (techType == 1 && panes.size() > 1 && list.empty())
            list.push_back("VOL,1");
        if (!list.empty() && paneLayout && !paneLayout->Splitters().empty())
            share = paneLayout->Splitters().front()->ratio;
    }
    if (tools)
        tools->SaveTechTemplateAs(int16_t(techType), list, share);
    if (indicatorTab)
        indicatorTab->ReLoadCfg();
}

// Finds the pane that uses the named formula: kind 1 is an indicator pane, 4 the price pane's
// trade system, 8 its candle colouring. Under dataLock the match is changed or merely noted;
// removal, closing the zoom and recomputing follow after the block, because the methods they call
// take that lock.
void CTechKLineMgr::OnIndexNotify(const std::string& name, int kind, const std::string& newName, int flags)
{
    // Compares the whole value and not one bit: a rename that comes with any other flag counts as
    // a change and is computed again.
    const bool renameOnly = flags == formula::INDEX_NOTIFY_RENAMED;
    const bool deleted = (flags & formula::INDEX_NOTIFY_DELETED) != 0;
    // For a deleted formula the empty name goes through the same setters as a new name, which
    // clears the price pane's trade system or colouring.
    const std::string replacement = deleted ? std::string() : newName;
    std::shared_ptr<PaneEntry> recompute, removed, closeZoom;
    bool matched = false;
    {
        std::lock_guard<std::mutex> guard(dataLock);
        auto handleIndicator = [&](const std::shared_ptr<PaneEntry>& entry, bool zoom) {
            if (deleted) {
                if (zoom)
                    closeZoom = entry;
                else
                    removed = entry;
                return;
            }
            // The count for the old name is given back before entry->name is overwritten, since
            // afterwards the old name is lost.
            UpdateIndicatorUse(entry->name, false);
            UpdateIndicatorUse(replacement, true);
            entry->name = replacement;
            // -1 stands for a style that did not change; it is tested before the flags are set.
            int style = -1;
            if (!renameOnly && (flags & formula::INDEX_NOTIFY_MAIN_STYLE) && formulaMng)
                style = formulaMng->GetFormula(replacement, 1).style;
            if (entry->pane)
                onTaskThread([pane = entry->pane, replacement, style, renameOnly] {
                    pane->SetIndicatorName(replacement);
                    if (style >= 0)
                        pane->SetIndicatorFlags(style);
                    if (!renameOnly)
                        pane->ClearSignalResults();
                });
            if (!renameOnly)
                recompute = entry;
        };
        for (auto& entry : CurrentPanes()) {
            if (!entry->pane)
                continue;
            if (entry->kind == kPanePrice) {
                if (kind == 8 && !entry->pane->GetColorKLine().empty() &&
                    strcasecmp(entry->pane->GetColorKLine().c_str(), name.c_str()) == 0) {
                    onTaskThread([pane = entry->pane, replacement] { pane->SetColorKLine(replacement); });
                    if (!renameOnly)
                        recompute = entry;
                    matched = true;
                    break;
                }
                if (kind == 4 && !entry->pane->GetTradeSystem().empty() &&
                    strcasecmp(entry->pane->GetTradeSystem().c_str(), name.c_str()) == 0) {
                    onTaskThread([pane = entry->pane, replacement] { pane->SetTradeSystem(replacement); });
                    if (!renameOnly)
                        recompute = entry;
                    matched = true;
                    break;
                }
                continue;
            }
            if (kind == 1 && entry->kind == kPaneIndicator && strcasecmp(entry->name.c_str(), name.c_str()) == 0) {
                handleIndicator(entry, false);
                matched = true;
                break;
            }
        }
        // A deleted indicator is looked for among the zoomed panes even when a normal pane
        // matched, so that its enlarged copy closes too. For other changes the first match is
        // enough.
        if ((!matched || deleted) && kind == 1 && IsPaneZoomed())
            for (auto& entry : techType == 1 ? zoomPanesF : zoomPanesK)
                if (entry->shown && strcasecmp(entry->name.c_str(), name.c_str()) == 0) {
                    handleIndicator(entry, true);
                    matched = true;
                    break;
                }
    }
    if (removed) {
        {
            std::lock_guard<std::mutex> guard(dataLock);
            outOfLayout.erase(removed.get()); // the set never names a pane that is gone
        }
        RemoveIndicatorPane(removed.get());
        layoutDirty = 1;
    }
    if (closeZoom) {
        // MaximizePane takes a point, so the middle of the zoomed pane stands for it: a rectangle
        // from 0 to 800 gives x = 400.
        const RECT r = closeZoom->rect;
        MaximizePane((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    if (recompute)
        QueuePaneFormulaUpdate(recompute);
    if (matched)
        Invalidate(RECT{});
}

} // namespace candleview
