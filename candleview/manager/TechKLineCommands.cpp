// The user-command side of the K-line chart: the right-button context menu and its commands,
// the keyboard, the keyboard wizard's diagram messages, moving the selected bar and scrolling
// by a drag distance.
//
// The selected bar (selectedIndex) is always an index into the whole bar store; a pane is asked
// for coordinates at its position in the visible range (selectedIndex - m_nStartPos).
#include "TechKLineMgr.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "CandleviewLog.h"
#include "TechKLineImp.h"
#include "TStockTrendAdd.h"
#include "config/IUserDataCfg.h"
#include "datacenter/ICodePropertyMng.h"
#include "formula/IFormulaCalc.h"
#include "formula/IIndicalcMng.h"
#include "holder/IRegionNode.h"
#include "lang/ILexipack.h"
#include "platform/winmessages.h"
#include "platform/winuser.h"
#include "tools/ISundry.h"

extern "C" {
// The symbol is weak, so its address is null when no library provides it; the calls around the
// pop-up test for that first, and an unconditional call would jump to address zero.
__attribute__((weak)) int Veneer_Menu_EnableSkin(BOOL enable);
}

namespace candleview {

namespace {

// Right and bottom edges are excluded, so a point on the border of two adjoining rectangles
// belongs to one of them, and an empty rectangle contains no point.
bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The pop-up of a menu that holds the command, searched one level deep; -1 when none.
int PopupHolding(HMENU menu, UINT command)
{
    // On a bad menu handle GetMenuItemCount gives -1, so the loop does not run and the result is
    // -1, the same as for a command that is not found.
    const int n = GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i)
        if (HMENU sub = GetSubMenu(menu, i))
            if (GetMenuState(sub, command, MF_BYCOMMAND) != UINT(-1))
                return i;
    return -1;
}

// Removes the whole pop-up around a command. The pop-up has no command id of its own, so it is
// found through one of its items and deleted by position; if the command is absent the menu stays
// as it is.
void DeletePopupHolding(HMENU menu, UINT command)
{
    const int at = PopupHolding(menu, command);
    if (at >= 0)
        DeleteMenu(menu, UINT(at), MF_BYPOSITION);
}

// A command that is not in the menu makes this a no-op, as with Check and Delete below, so the
// preparation code can name commands that only some of the sub-menus hold.
void Gray(HMENU menu, UINT command) { EnableMenuItem(menu, command, MF_BYCOMMAND | MF_GRAYED); }
void Check(HMENU menu, UINT command, bool on)
{
    CheckMenuItem(menu, command, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}
void Delete(HMENU menu, UINT command) { DeleteMenu(menu, command, MF_BYCOMMAND); }

// GetKeyState reports a held key in the high bit of a signed short, so "down" shows as a negative
// value; the low toggle bit does not disturb the test.
bool ControlDown() { return GetKeyState(VK_CONTROL) < 0; }
// Either source is enough: the bit in the key message's flags or the current keyboard state.
bool AltDown(UINT flags) { return (flags & 0x2000) != 0 || GetKeyState(VK_MENU) < 0; }

} // namespace

// ---- context menu ----

BOOL CTechKLineMgr::RButtonUp(UINT, POINT point, HWND, mxRefMouseMsg*)
{
    if (toolBar && toolBarHeight > 0 && Contains(toolBar->GetRect(), point))
        return 1;
    // A right click on the range whose statistics are shown offers the range menu.
    if (CommandRButtonUp(0, point))
        return 0;
    // Owning the entry keeps it alive after the lock is released and while the menu is open, even
    // if the pane leaves the list in the meantime. It stays null for a click outside the titles.
    std::shared_ptr<PaneEntry> hit;
    // subMenu is a position in the loaded menu: 0 for an indicator-like title, 1 for the price
    // pane's title, 2 for the rest of the chart. hitKind tells RunMenuCommand what was named: 1 an
    // indicator, 4 the trade system, 8 the coloured K-line, 0 none of these.
    int subMenu = 2, hitKind = 0;
    std::string hitName;
    {
        // The lock covers the hit test only. It must be gone before the menu opens, because the
        // menu runs its own message loop and the commands take the same mutex again.
        std::lock_guard<std::mutex> guard(dataLock);
        for (auto& entry : CurrentPanes()) {
            if (!entry->shown || entry->overlay || !entry->pane)
                continue;
            // A pane without a usable title area gets a strip of 18 pixels at its top instead:
            // with rect.top at 100, clicks at y 100 to 117 count as title clicks.
            RECT title = entry->pane->GetTitleArea();
            if (title.right <= title.left || title.bottom <= title.top)
                title = RECT{entry->rect.left, entry->rect.top, entry->rect.right, entry->rect.top + 18};
            if (!Contains(title, point))
                continue;
            hit = entry;
            break;
        }
        if (hit)
            subMenu = hit->kind == kPaneOverlayStock ? 1 : hit->kind == kPaneIndicator ? 0 : 1;
        if (hit && hit->kind == kPanePrice && techType != 2)
            subMenu = 2; // the time-sharing price pane has no title items of its own
        // The trade system is tested first and wins where both title rectangles hold the point.
        // Either hit switches to sub-menu 0, so that the removal and formula commands act on that
        // name and not on the pane.
        if (hit && hit->kind == kPanePrice && techType == 2 && hit->pane) {
            // The trade system's and the coloured K-line's names in the price pane's title.
            if (!hit->pane->GetTradeSystem().empty() && Contains(hit->pane->TradeTitleRect(), point)) {
                subMenu = 0;
                hitKind = 4;
                hitName = hit->pane->GetTradeSystem();
            } else if (!hit->pane->GetColorKLine().empty() && Contains(hit->pane->ColourTitleRect(), point)) {
                subMenu = 0;
                hitKind = 8;
                hitName = hit->pane->GetColorKLine();
            }
        }
        if (hit && hit->kind == kPaneIndicator) {
            hitKind = 1;
            hitName = hit->name;
        }
    }
    if (!m_pRegionNode)
        return 0;
    // In special mode only the title menu of sub-menu 0 is offered here; other clicks go to the
    // separate indicator menu.
    if (special && subMenu != 0) {
        ShowIndicatorMenu();
        return 0;
    }
    if (!lang)
        return 0;
    HMENU menu = lang->GetMenu(3040);
    if (!menu)
        return 0;
    // The pop-up belongs to the loaded menu, so destroying that menu frees both, and the pop-up
    // handle must not be used afterwards.
    HMENU popup = GetSubMenu(menu, subMenu);
    if (!popup) {
        DestroyMenu(menu);
        return 0;
    }
    PrepareContextMenu(popup, subMenu, hit.get());
    // TrackPopupMenu expects screen coordinates, while the point arrives relative to the host
    // window.
    HWND owner = GetHostWnd();
    POINT screen = point;
    if (owner)
        ClientToScreen(owner, &screen);
    if (Veneer_Menu_EnableSkin != nullptr)
        Veneer_Menu_EnableSkin(TRUE);
    // The menu's loop may see the client close and release this chart (the gate outlives it).
    const std::shared_ptr<ChartTaskGate> gate = m_gate;
    // With TPM_RETURNCMD the choice comes back as the return value, with 0 for a dismissed menu,
    // and no WM_COMMAND is sent; that is why the command is run from here.
    const int command = int(TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0, owner, nullptr));
    if (Veneer_Menu_EnableSkin != nullptr)
        Veneer_Menu_EnableSkin(FALSE);
    // The menu is freed before the gate is tested so that it does not leak when the chart has
    // closed. Up to that test only locals may be used; once the gate is shut no member of this
    // object may be touched.
    DestroyMenu(menu);
    if (!gate->open.load())
        return 0;
    if (command > 0) {
        // Has to be stored before the command runs, since the formula dialog commands read the
        // name from this member.
        menuHitName = hitName;
        RunMenuCommand(command, hit.get(), hitKind);
    }
    return 0;
}

// Fits one sub-menu to the view, the security and the clicked pane. Some items are removed by
// position, so the order of the steps matters: an added or removed item shifts the positions that
// later deletions rely on.
void CTechKLineMgr::PrepareContextMenu(HMENU menu, int subMenu, PaneEntry* hit)
{
    const bool kline = techType == 2;
    const int kind = m_codeProperty.codeId.kind;
    CTechKLineImp* main = GetMainPane();
    // The price pane cannot be removed from its own title, so command 32786 goes, and with it the
    // first separator. A separator reports id 0, whereas a nested pop-up reports -1 and is passed
    // over.
    if (hit && hit->kind == kPanePrice && subMenu != 0) {
        Delete(menu, 32786);
        const int n = GetMenuItemCount(menu);
        for (int i = 0; i < n; ++i)
            if (GetMenuItemID(menu, i) == 0) {
                DeleteMenu(menu, UINT(i), MF_BYPOSITION);
                break;
            }
    }
    // The market and industry overlays exist for stocks only. For a stock the check marks come
    // from the main pane, which holds the state that RunMenuCommand toggles.
    if (kind != common::KIND_STOCK) {
        Gray(menu, 32912);
        Gray(menu, 32913);
    } else if (main) {
        Check(menu, 32912, main->MarketOverlay() != 0);
        Check(menu, 32913, main->IndustryOverlay() != 0);
    }
    if (subMenu == 2 && !kline) {
        // The K-line lists (gaps, expert system, main-pane shape) have no place in the trend.
        DeletePopupHolding(menu, 32908);
        DeletePopupHolding(menu, 32886);
        DeletePopupHolding(menu, 32791);
        for (UINT c : {32804u, 32805u, 32806u, 32854u, 32880u, 32882u})
            Delete(menu, c);
        // Drops the last two items. The count is read anew on each pass because it shrinks: with
        // 12 items left, positions 11 and 10 go. The test against zero keeps the position from
        // wrapping on an empty menu.
        for (int k = 0; k < 2 && GetMenuItemCount(menu) > 0; ++k)
            DeleteMenu(menu, UINT(GetMenuItemCount(menu) - 1), MF_BYPOSITION);
        Delete(menu, 32797);
        Delete(menu, 32798);
        DeleteMenu(menu, 0, MF_BYPOSITION);
    } else if (subMenu == 1 && !kline) {
        DeleteMenu(menu, 1, MF_BYPOSITION);
        for (UINT c = 32791; c <= 32796; ++c)
            Delete(menu, c);
    }
    if (subMenu == 2 && kline) {
        Delete(menu, 32880);
        Delete(menu, 32882);
        // One hidden indicator pane is enough to offer "show" (32905); "hide" (32904) appears only
        // when none is hidden. With three indicators and one hidden, the item therefore brings
        // that one back.
        bool anyHidden = false;
        for (auto& entry : klinePanes)
            if (entry->kind == kPaneIndicator && !entry->overlay && entry->pane && entry->pane->IsHidden())
                anyHidden = true;
        const UINT id = anyHidden ? 32905 : 32904;
        const std::string text = anyHidden ? Text(4745, "显示指标") : Text(4744, "隐藏指标");
        // Item 32803 serves as the anchor for the new entry, so its own deletion further down has
        // to come after this insertion. Without the anchor the entry goes to the end.
        if (GetMenuState(menu, 32803, MF_BYCOMMAND) != UINT(-1))
            InsertMenu(menu, 32803, MF_BYCOMMAND | MF_STRING, id, text.c_str());
        else
            AppendMenu(menu, MF_STRING, id, text.c_str());
        // A stored setting overrides the member before the check mark is drawn. The toggle in
        // RunMenuCommand then starts from the value the user has just seen.
        for (int i = 0; i < 3; ++i) {
            if (klineTabCfg)
                gapDisplay[i] = klineTabCfg->IsGapDisplay(i) ? 1 : 0;
            Check(menu, UINT(32908 + i), gapDisplay[i] != 0);
        }
        Delete(menu, 32797);
        Delete(menu, 32798);
        DeleteMenu(menu, 0, MF_BYPOSITION);
        // The formula search has no command here.
        Delete(menu, 32803);
    }
    // For an index these commands do not apply: sub-menu 0 keeps them visible but grayed, the
    // other sub-menus lose the first two altogether.
    if (kind == common::KIND_INDEX) {
        Gray(menu, 32797);
        Gray(menu, 32798);
        Gray(menu, 32880);
        if (subMenu != 0) {
            Delete(menu, 32797);
            Delete(menu, 32798);
        }
        if (subMenu == 2)
            Delete(menu, 32803);
    }
    Check(menu, 32853, memoMark != 0);
    // The mode is read as bits for the first two entries, while the third stands for no bit set.
    // RunMenuCommand writes 1, 2 or 0 for the same three commands.
    const int exright = GetExRightsMode();
    Check(menu, 32804, (exright & 1) != 0);
    Check(menu, 32805, (exright & 2) != 0);
    Check(menu, 32806, exright == 0);
    if (kline) {
        // This must follow the general check marks, since it overrides them: anything but a stock
        // shows the third entry as chosen, whatever mode is stored, and the mode itself is not
        // changed.
        if (kind != common::KIND_STOCK) {
            for (UINT c : {32804u, 32805u}) {
                Gray(menu, c);
                Check(menu, c, false);
            }
            Check(menu, 32806, true);
        }
        // Shapes 1011 to 1016 lie in the same order as commands 32791 to 32796, so shape 1013
        // checks 32793. The state query skips menus from which the list was removed above.
        if (GetMenuState(menu, 32791, MF_BYCOMMAND) != UINT(-1))
            for (int shape = 1011; shape <= 1016; ++shape)
                Check(menu, UINT(32791 + shape - 1011), shape == klineShape);
        if (!main || (main->GetTradeSystem().empty() && main->GetColorKLine().empty()))
            Gray(menu, 32888);
    }
    // Command 32891 acts on an existing mark, so it is grayed when the code has none or when there
    // is no user data to look in.
    if (!userDataCfg || !userDataCfg->FindMark(m_codeProperty.codeId.code))
        Gray(menu, 32891);
}

// Carries out a chosen command. hit is null when the click was not on a title, and the caller
// keeps the entry alive for the whole call, even when the command removes it from the list.
void CTechKLineMgr::RunMenuCommand(int command, PaneEntry* hit, int hitKind)
{
    CTechKLineImp* main = GetMainPane();
    auto hook = [&](const ChartCommandHooks::Action& action) {
        if (action)
            action(*this);
    };
    switch (command) {
    case 32786:
        if (!hit)
            break;
        // These two cases must be caught before the removal below, because hit is then the price
        // pane itself. The task holds its own reference to the pane, so the pane lives until the
        // names have been cleared.
        if (hitKind == 4 || hitKind == 8) {
            // The trade system or the coloured K-line of the price pane goes, the pane stays.
            // The names change on the task thread, between two calculations that read them.
            if (hit->pane)
                onTaskThread([pane = hit->pane, hitKind] {
                    if (hitKind == 4)
                        pane->SetTradeSystem("");
                    else
                        pane->SetColorKLine("");
                });
            layoutDirty = 1;
            Invalidate(RECT{});
            break;
        }
        // An index or industry overlay also has a switch in the main pane. It is turned off
        // together with the pane, otherwise the menu would go on showing the overlay as checked.
        // Each view keeps its own pair of slots.
        if (main && hit->kind != kPaneIndicator) {
            if (hit == (techType == 1 ? refIndexPaneF : refIndexPaneK).lock().get())
                main->SetChartOption(0, 0);
            if (hit == (techType == 1 ? relatedPaneF : relatedPaneK).lock().get())
                main->SetChartOption(1, 0);
        }
        RemoveIndicatorPane(hit);
        layoutDirty = 1;
        break;
    case 32787:
    case 32788:
        if (hit && !menuHitName.empty()) {
            // Without a hit kind the name counts as an indicator (1). Command 32787 opens the
            // dialog in mode 1 and 32788 in mode 2; the formula manager takes precedence over the
            // hook.
            const int kind = hitKind ? hitKind : 1, mode = command == 32787 ? 1 : 2;
            if (formulaMng)
                formulaMng->ShowFormulaDialog(menuHitName, kind, mode, GetHostWnd());
            else if (commandHooks.showFormulaDialog)
                commandHooks.showFormulaDialog(*this, menuHitName, kind, mode);
        }
        break;
    case 32791: case 32792: case 32793: case 32794: case 32795: case 32796: {
        // Command 32794 gives shape 1014. Overlaid securities receive the shape along with the
        // main pane, so that both are drawn alike.
        klineShape = 1011 + command - 32791;
        {
            std::lock_guard<std::mutex> guard(dataLock);
            for (auto& entry : CurrentPanes())
                if (entry->pane && (entry->kind == kPaneOverlayStock || entry->pane.get() == main))
                    entry->pane->SetPaneType(klineShape);
        }
        layoutDirty = 1;
        Invalidate(RECT{});
        break;
    }
    case 32800: {
        if (!m_pRegionNode)
            break;
        CDrawBaseParam param;
        param.SetString("diagram_msg_id", "1004");
        param.SetString("diagram_layout_name", "F10Info");
        param.SetCode(m_codeProperty.codeId);
        m_pRegionNode->PostLinkageMsg(10003, &param, "", 0, "public_owner", 1);
        break;
    }
    case 32804:
    case 32805:
    case 32806:
        if (techType == 2) {
            // The mode is set before the data is requested, so that the request is made under the
            // new mode.
            SetExRightsMode(command == 32804 ? 1 : command == 32805 ? 2 : 0);
            GetRequestData(nullptr, nullptr, 1);
            layoutDirty = 1;
        }
        break;
    case 32851:
        // An installed hook replaces the built-in memo function; the two do not run together.
        if (commandHooks.showMemoBrowser)
            hook(commandHooks.showMemoBrowser);
        else
            ShowMemoBrowser(*this);
        break;
    case 32852:
        if (commandHooks.addMemo)
            hook(commandHooks.addMemo);
        else
            AddMemoAtCursor(*this);
        break;
    case 32853:
        memoMark = !memoMark;
        Invalidate(RECT{});
        break;
    case 32854: ShowDrawToolPalette(); break;
    case 32855: ShowVisibleRangeStatistics(); break;
    case 32858:
        if (m_pRegionNode) {
            statRect = GetVisibleRangeRect();
            ExportRangeData();
        }
        break;
    case 32882: Invalidate(RECT{}); break;
    case 32886:
    case 32887:
        ChooseIndicator(command == 32886 ? 372 : 376);
        break;
    case 32888:
        // GetMainPane yields a raw pointer, so the list is searched for the entry that owns the
        // same pane. The task needs that shared ownership to outlast a removal, and it clears both
        // names in one step.
        for (auto& entry : CurrentPanes())
            if (entry->pane && entry->pane.get() == main)
                onTaskThread([pane = entry->pane] {
                    pane->SetTradeSystem("");
                    pane->SetColorKLine("");
                });
        Invalidate(RECT{});
        break;
    case 32891: MarkStock(-1, m_codeProperty.codeId.code, nullptr); break;
    case 32893: MarkStock(0, m_codeProperty.codeId.code, nullptr); break;
    case 32904:
    case 32905: {
        std::lock_guard<std::mutex> guard(dataLock);
        for (auto& entry : CurrentPanes())
            if (entry->kind == kPaneIndicator && !entry->overlay && entry->pane)
                entry->pane->SetHidden(command == 32904);
        Invalidate(RECT{});
        break;
    }
    case 32908:
    case 32909:
    case 32910: {
        // Command 32909 gives index 1. The flipped value goes to the member, the pane and the
        // stored settings; if the settings were left out, the next menu would read the old value
        // back.
        const int i = command - 32908;
        gapDisplay[i] = !gapDisplay[i];
        if (main)
            main->SetGapDisplay(i, gapDisplay[i]);
        if (klineTabCfg)
            klineTabCfg->SetGapDisplay(i, gapDisplay[i]);
        Invalidate(RECT{});
        break;
    }
    case 32912:
    case 32913: {
        if (!main)
            break;
        const int option = command == 32912 ? 0 : 1;
        const int on = !(option == 0 ? main->MarketOverlay() : main->IndustryOverlay());
        main->SetChartOption(option, on);
        // Refers to the slot of this view and this option. It is a weak pointer, so a pane that
        // has already been removed by another way simply fails to lock and nothing is removed
        // twice.
        std::weak_ptr<PaneEntry>& slot = option == 0 ? (techType == 1 ? refIndexPaneF : refIndexPaneK)
                                                     : (techType == 1 ? relatedPaneF : relatedPaneK);
        if (!on) {
            if (auto pane = slot.lock())
                RemoveIndicatorPane(pane.get());
            break;
        }
        const char* usage = option == 0 ? "叠加大盘指数" : "叠加行业指数";
        if (option == 0) {
            if (UsageLog())
                UsageLog()(usage, m_codeProperty.codeId.code, m_codeProperty.shortName, "");
            OverlayBenchmarkIndex(1);
            break;
        }
        ICodePropertyMng* properties = ICodePropertyMng::instance();
        common::PtrCodeProperty industry;
        if (properties && !m_codeProperty.bizBlockId.code.empty() &&
            properties->getCodeProperty(m_codeProperty.bizBlockId, industry).success && industry) {
            if (UsageLog())
                UsageLog()(usage, m_codeProperty.codeId.code, m_codeProperty.shortName, "");
            ToggleOverlaySecurity(*industry, 1, 1);
        }
        break;
    }
    case 4860: ShowWatchListGroupDialog(); break;
    case 4863:
        if (tools)
            tools->ShowStockBlocks(m_codeProperty.codeId);
        break;
    default:
        // Commands 32894 to 32903 become marks 1 to 10, for example 32896 gives 3. Marks 0 and -1
        // have cases of their own above.
        if (command >= 32894 && command <= 32903)
            MarkStock(command - 32893, m_codeProperty.codeId.code, nullptr);
        break; // 32880 and the trade, formula-search and zoom entries have no action here
    }
}

// ---- keys ----

BOOL CTechKLineMgr::OnKey(UINT key, UINT, UINT flags)
{
    // While history memory is active the keys are swallowed, except that Escape still turns off
    // the cross cursor. Without a cursor Escape is reported as not handled.
    if (historyMemory) {
        if (key != VK_ESCAPE)
            return 1;
        if (!crossCursorOn)
            return 0;
        SetCrossCursorOn(0);
        Invalidate(RECT{});
        return 1;
    }
    if (drawingController && techType == 2) {
        // The lock ends with this block. Several keys below take dataLock again, directly or
        // through the methods they call, and a std::mutex must not be locked twice by one thread.
        std::lock_guard<std::mutex> guard(dataLock);
        if (drawingController->OnKey(key, 0, flags)) {
            Invalidate(RECT{});
            return 1;
        }
    }
    switch (key) {
    case VK_TAB:
        if (special)
            return 0;
        if (techType == 2) {
            // Into the tick period only where the configured periods offer it (the tool bar
            // names no other); out of it to the day always.
            if (m_codeProperty.codeId.kind != common::KIND_INDEX &&
                (periodCode == 0 || periodMenuMap.count(0))) {
                SetPeriodCode(periodCode == 0 ? 16 : 0, 0);
                SyncPeriodButton();
                Invalidate(RECT{});
            }
        } else {
            ToggleSegmentView(nullptr);
        }
        return 1;
    case VK_RETURN:
    case VK_F5:
        if (special)
            return 0;
        PostTechType(techType == 2 ? 1 : 2);
        return 1;
    case VK_ESCAPE:
        if (!crossCursorOn)
            return 0;
        SetCrossCursorOn(0);
        Invalidate(RECT{});
        return 1;
    case VK_SPACE:
        if (special)
            return 0;
        ShowHisTrendDialog();
        return 1;
    case VK_END:
    case VK_HOME: {
        {
            std::lock_guard<std::mutex> guard(dataLock);
            // m_nEndPos is exclusive, so End selects the bar before it: a range of 100 to 160
            // gives 159. The maximum keeps an empty range from selecting a bar before its start.
            selectedIndex = key == VK_HOME ? m_nStartPos : std::max(m_nStartPos, m_nEndPos - 1);
        }
        PlaceCursorOnSelected();
        return 1;
    }
    case VK_LEFT:
    case VK_RIGHT: {
        // The first arrow press brings up the cross cursor. Clearing cursorX makes MoveSelectedBar
        // treat the chart as having no cursor, so the step starts from an edge and not from an old
        // selection.
        if (!crossCursorOn && !crossCursorLock) {
            SetCrossCursorOn(1);
            cursorX = -1;
        }
        // This call takes dataLock itself, so the lock for reading the bar comes only after it.
        MoveSelectedBar(key == VK_RIGHT, 0);
        std::lock_guard<std::mutex> guard(dataLock);
        const auto& bars = klineData.Bars();
        if (techType == 2 && selectedIndex >= 0 && selectedIndex < int(bars.size())) {
            char format[16], text[64];
            // The format is built at run time: two decimals give "%.2f", and a close of 12345 with
            // a scale of 100 becomes "123.45". Negative decimals count as 0, and a scale that is
            // not positive counts as 1.
            std::snprintf(format, sizeof format, "%%.%df", std::max(0, m_codeProperty.priceDecimals));
            const double unit = m_codeProperty.priceScale > 0 ? m_codeProperty.priceScale : 1;
            std::snprintf(text, sizeof text, format, bars[size_t(selectedIndex)].close / unit);
            scratchText = text;
        }
        return 1;
    }
    case VK_UP:
    case VK_DOWN:
        // Forgetting the cursor position makes the next arrow key start afresh, since the old
        // coordinates no longer fit the bars after the zoom.
        cursorX = cursorY = -1;
        ZoomByKey(key == VK_UP);
        return 1;
    case VK_DELETE:
    case VK_DECIMAL:
        if (special)
            return 0;
        RemoveOverlaySecurities();
        return 1;
    case 'M':
        if (special || !ControlDown() || !m_pRegionNode)
            return 0;
        PostLayoutSwitch("Composition", (techType == 2 ? (MapChartPeriodCode(periodCode) | 2) : 1) | 0x100);
        return 1;
    case 'R':
        if (special || isBlock || !ControlDown() || !m_pRegionNode)
            return 0;
        if (tools)
            tools->ShowStockBlocks(m_codeProperty.codeId);
        return 1;
    case 'Z':
        if (special || isBlock || !AltDown(flags))
            return 0;
        AddToSelfSelected();
        UpdateSelfSelectButtons();
        return 1;
    case VK_F7:
    case VK_F8: {
        if (special)
            return 0;
        if (techType != 2 || periodCodes.empty())
            return 1;
        const int n = int(periodCodes.size());
        // When the current period is not in the list, the code stays as it is and is simply set
        // again.
        auto at = std::find(periodCodes.begin(), periodCodes.end(), int(periodCode));
        int code = periodCode;
        if (at != periodCodes.end()) {
            // The user-defined entry (0xFFFF, 多日线) opens its dialog instead of switching: the
            // keys step over it, so that they go round the periods at both ends.
            const int step = key == VK_F7 ? n - 1 : 1;
            int i = int(at - periodCodes.begin());
            // Stepping back is done as n - 1 steps forward, modulo n: with 8 periods, F7 at index
            // 0 leads to 7. The limit of n tries ends the search even if the list holds nothing
            // but the user-defined entry.
            for (int tried = 0; tried < n; ++tried) {
                i = (i + step) % n;
                if (periodCodes[size_t(i)] != 0xFFFF)
                    break;
            }
            code = periodCodes[size_t(i)];
        }
        SetPeriodFromToolBar(code, 0);
        return 1;
    }
    case VK_F12:
        if (special || !AltDown(flags) || techType != 2)
            return 0;
        ShowDrawToolPalette();
        return 0;
    default:
        return 0;
    }
}

// In the K-line view this changes the bar width. In the time-sharing view it changes the number of
// days shown instead: down adds a day, up takes one away.
void CTechKLineMgr::ZoomByKey(bool up)
{
    if (techType == 2) {
        bool request = false;
        {
            std::lock_guard<std::mutex> guard(dataLock);
            CTechKLineImp* main = GetMainPane();
            if (!main)
                return;
            const int held = int(klineData.Bars().size());
            // Zooming out stops once the pane has more slots than there are bars. It goes on only
            // while the pane's bars are still wider than the stored width; the small tolerance
            // absorbs float rounding.
            if (!up && main->GetSlotCount() > held && !(main->GetBarWidth() > klineData.BarWidth() + 0.00001f))
                return;
            const float width = klineData.Zoom(up);
            klineData.SetBarWidth(width);
            // One width goes to the panes on show and to the overlaid securities even when these
            // are not shown, so that the bars stay in line with each other.
            for (auto& entry : klinePanes)
                if (entry->pane && (entry->shown || entry->kind == kPaneOverlayStock))
                    entry->pane->SetBarWidth(width);
            const int count = main->GetSlotCount();
            // More bars are requested only when the slots exceed both the bars held and the number
            // asked for before. With 300 held and asked for, 420 slots raise pointCount to 420 and
            // send a request; another press that still needs 420 sends none.
            if (!up && count > 0 && count > held && count > pointCount) {
                pointCount = count;
                request = true;
            }
            // The end may only grow here and stops at the data: start 200 with 150 slots and 300
            // bars gives 300, not 350.
            m_nEndPos = std::max(m_nEndPos, std::min(dataCount, m_nStartPos + count));
            FitViewToMainPane();
        }
        if (request)
            GetRequestData(nullptr, nullptr, 1);
        Invalidate(RECT{});
        return;
    }
    // A view with the auction off is first put back to the minute count plus one, starting at 0,
    // before the days are changed.
    if (GetAuctionOff()) {
        SetAuctionOff(0);
        ApplyPointCount(fenshiData.MinuteCount() + 1, 0);
        m_nStartPos = 0;
    }
    if (!up) {
        // One day more, up to ten: the days not loaded yet are asked for.
        const int days = std::max(1, fenshiData.Days()) + 1;
        if (days <= CFenshiData::kMaxDays && days > 1) {
            {
                std::lock_guard<std::mutex> guard(dataLock);
                fenshiData.SetDays(days);
            }
            ReloadLatestDay();
            RequestOverlayTrendDays(true);
        }
        Invalidate(RECT{});
        return;
    }
    // One day less: the oldest day goes, the indicators are calculated again on what is left.
    int count = 0;
    {
        std::lock_guard<std::mutex> guard(dataLock);
        if (fenshiData.Days() < 2)
            return;
        // One day is represented by an empty date list, so a list of two is cleared instead of
        // being cut to one entry. Otherwise the last date goes, along with the oldest day.
        if (timeShareDates.size() == 2)
            timeShareDates.clear();
        else if (timeShareDates.size() > 2)
            timeShareDates.pop_back();
        fenshiData.RemoveOldestDay();
        // Read after the removal, so it counts only the points that remain. The selection is
        // pulled into that range: 400 becomes 240 when 241 points are left. The day marks are
        // dropped because they numbered the former set of days.
        count = fenshiData.Capacity() - fenshiData.Offset();
        dataCount = count;
        m_nEndPos = count;
        m_nStartPos = 0;
        dayMark = daySubMark = -1;
        selectedIndex = std::clamp(selectedIndex, 0, std::max(0, count - 1));
    }
    // Called outside the block because it takes dataLock itself.
    ApplyPointCount(count, 1);
    RequestOverlayTrendDays(false);
    Invalidate(RECT{});
}

// Gives the panes of the current view a new slot count and, on request, has their formulas
// calculated again. pointCount follows only in the time-sharing view; in the K-line view zooming
// out raises it.
void CTechKLineMgr::ApplyPointCount(int count, int recalculate)
{
    if (special && periodCode == 0)
        return;
    // The entries are collected under the lock and queued after it. The shared pointers keep them
    // alive even if the list changes in between.
    PaneList panes;
    {
        std::lock_guard<std::mutex> guard(dataLock);
        if (techType == 1)
            pointCount = count;
        for (auto& entry : CurrentPanes())
            if (entry->pane) {
                entry->pane->SetSlotCount(count);
                panes.push_back(entry);
            }
    }
    if (recalculate)
        QueueFormulaUpdate(panes);
}

void CTechKLineMgr::RequestOverlayTrendDays(bool more)
{
    std::vector<uint32_t> dates;
    PaneList overlays;
    {
        std::lock_guard<std::mutex> guard(dataLock);
        // Dates and overlays are copied under the lock, so the requests can go out without holding
        // it and still agree on one set of days.
        dates.assign(timeShareDates.begin(), timeShareDates.end());
        for (auto& entry : fenshiPanes)
            if (entry->kind == kPaneOverlayStock && entry->pane)
                overlays.push_back(entry);
    }
    // More days: the pane widens to them and asks for the days it lacks; fewer: it asks for
    // exactly the chart's dates (one day when the list is empty).
    for (auto& entry : overlays)
        if (auto* trend = dynamic_cast<CDrawTStockTrendAdd*>(entry->pane.get()))
            trend->RequestTrendData(entry->security, dates, more ? 1 : 0);
}

// ---- the selected bar ----

void CTechKLineMgr::PlaceCursorOnSelected()
{
    int x = -1, y = -1, index;
    {
        std::lock_guard<std::mutex> guard(dataLock);
        CTechKLineImp* main = GetMainPane();
        // A marked day replaces only this local index, not the selection. With 241 points per day,
        // day mark 2 leads to point 482, or to the last point if there are fewer.
        index = selectedIndex;
        if (!main)
            return;
        // A marked day of a several-day trend: the cursor goes to its first point.
        if (techType == 1 && dayMark >= 0 && dayMark < GetDayCount())
            index = std::min(std::max(0, dataCount - 1), dayMark * fenshiData.PointsPerDay());
        const int position = index - m_nStartPos;
        x = main->GetBarX(position, -1);
        y = main->GetCloseY(position);
    }
    // Runs after the lock has been released, with the coordinates and index gathered under it.
    UpdateHoverTip(x, y, index);
    Invalidate(RECT{});
}

// Moves the selection by one step and returns the resulting index. A step moves the day mark in a
// several-day trend, a point in the other trend cases, or a bar in the K-line view, where the
// visible range scrolls along at its edges.
int CTechKLineMgr::MoveSelectedBar(int forward, int stopAtLast)
{
    bool loadMore = false;
    int previousX;
    {
        std::lock_guard<std::mutex> guard(dataLock);
        if (stopAtLast && forward && selectedIndex >= dataCount - 1)
            return selectedIndex;
        CTechKLineImp* main = GetMainPane();
        if (!main)
            return selectedIndex;
        previousX = cursorX;
        const bool noCursor = cursorX < 0 || cursorY < 0;
        if (noCursor)
            dayMark = daySubMark = -1;
        const int days = techType == 1 ? GetDayCount() : 0;
        if (days > 1 && (dayMark >= 0 || (noCursor && forward))) {
            // A several-day trend: the step moves the day mark, past the last day it goes.
            if (forward) {
                // With five days the marks run from 0 to 4. One more step forward clears the mark
                // and selects point 0, from where the following steps go point by point.
                if (++dayMark >= days) {
                    dayMark = -1;
                    selectedIndex = 0;
                }
            } else {
                dayMark = std::max(0, dayMark - 1);
            }
            if (IsCategory216011Stock(m_codeProperty))
                daySubMark = forward ? -1 : std::max(0, daySubMark - 1);
        } else if (techType == 1) {
            // Without a cursor the start lies just outside the data, so that the first step lands
            // on it: forward from -1 to 0, backward from dataCount to the last point.
            int index = noCursor ? (forward ? -1 : dataCount) : selectedIndex;
            if (index + (forward ? 1 : -1) < 0 && days > 1) {
                dayMark = days - 1; // before the first point: the last day is marked
            }
            index += forward ? 1 : -1;
            selectedIndex = std::clamp(index, 0, std::max(0, dataCount - 1));
        } else {
            int index = noCursor ? (forward ? m_nStartPos - 1 : m_nEndPos - 1) : selectedIndex;
            index += forward ? 1 : -1;
            // Past the left edge the whole range shifts by one, keeping its width: at 100 to 160,
            // a step to 99 gives 99 to 159. At the start of the data nothing shifts, the first bar
            // stays selected and older history is requested.
            if (index < m_nStartPos) {
                if (m_nStartPos > 0) {
                    --m_nStartPos;
                    --m_nEndPos;
                } else {
                    loadMore = true;
                }
                index = m_nStartPos;
            } else if (index >= m_nEndPos) {
                // The right edge mirrors this: a step to 160 turns 100 to 160 into 101 to 161. At
                // the last bar of the data the range and the selection stay where they are.
                if (m_nEndPos < dataCount) {
                    ++m_nEndPos;
                    ++m_nStartPos;
                }
                index = m_nEndPos - 1;
            }
            // The maximum guards an empty range, where the index could come out as -1. The flag
            // then records whether the range still reaches the newest bar.
            selectedIndex = std::max(0, index);
            atLatestBar = m_nEndPos == dataCount;
        }
    }
    // Loading waits until the lock is released and comes before the cursor is placed.
    if (loadMore)
        LoadMoreHistory();
    PlaceCursorOnSelected();
    if (cursorX == previousX)
        Invalidate(RECT{});
    return selectedIndex;
}

int CTechKLineMgr::ShowHisTrendDialog()
{
    if (techType != 2 || periodCode != 16)
        return 0;
    int date = 0;
    {
        std::lock_guard<std::mutex> guard(dataLock);
        const auto& bars = klineData.Bars();
        // The time carries the date in its leading digits; dividing by 10^9 cuts off the rest, so
        // 20240315093000000 gives 20240315. With no valid selection the date stays 0 and no dialog
        // opens.
        if (selectedIndex >= 0 && selectedIndex < int(bars.size()))
            date = int(bars[size_t(selectedIndex)].time / 1000000000ull);
    }
    if (date <= 0 || !commandHooks.showHisTrendDialog)
        return 0;
    // The history trend dialog is a side diagram of its own; it takes the day of the bar.
    hisTrendDate = date;
    // The hook receives only the chart, so the date has to be stored in it before this call.
    commandHooks.showHisTrendDialog(*this);
    return 1;
}

int CTechKLineMgr::ScrollByPixels(int dx, void*)
{
    bool loadMore = false;
    {
        std::lock_guard<std::mutex> guard(dataLock);
        CTechKLineImp* main = GetMainPane();
        if (!main)
            return 0;
        // The width is taken as at least one pixel, which also rules out a division by zero. The
        // bar count is cut towards zero: 25 pixels at width 8 scroll 3 bars, 5 pixels scroll none
        // and return 0, which tells the caller that nothing moved.
        const float width = std::max(1.0f, main->GetBarWidth());
        const int bars = int(float(dx) / width);
        if (bars == 0)
            return 0;
        // A positive distance moves towards older bars: from 100, three bars lead to 97. The upper
        // limit keeps the last bar in view; a start below 0 is set to 0 and triggers loading of
        // older history.
        m_nStartPos = std::min(m_nStartPos - bars, std::max(0, dataCount - 1));
        if (m_nStartPos < 0) {
            loadMore = true;
            m_nStartPos = 0;
        }
        // In history memory the end of the range is left alone; otherwise it follows the new start
        // by the number of slots, up to the end of the data.
        if (!historyMemory)
            m_nEndPos = std::min(dataCount, m_nStartPos + main->GetSlotCount());
        atLatestBar = m_nEndPos == dataCount;
    }
    if (loadMore)
        LoadMoreHistory();
    Invalidate(RECT{});
    return 1;
}

// ---- diagram messages ----

BOOL CTechKLineMgr::OnDiagramMsg(UINT message, LPARAM data)
{
    // History memory takes the messages without acting on them, so that neither indicator nor
    // period changes.
    if (historyMemory)
        return TRUE;
    switch (message) {
    case 4098: {
        if (!GetMainPane() || !data)
            return FALSE;
        // The meaning of data depends on the message: here and in 4115 it is a pointer, tested for
        // null before use, while in 4114 it is a plain number.
        const auto* request = reinterpret_cast<const formula::ExpPropery*>(data);
        if (SwitchIndicator(*request, 1))
            Invalidate(RECT{});
        return TRUE;
    }
    case 4115: {
        if (!GetMainPane() || !data)
            return FALSE;
        const auto* code = reinterpret_cast<const common::CodeID*>(data);
        // Only answers whether the message names a code at all; the chart does not switch here.
        return code->code.empty() ? FALSE : TRUE;
    }
    case 4114: {
        const int value = int(data);
        // Period codes in the order of the values 200 to 207: 205 selects 16, the same code that
        // Tab returns to from the tick period.
        static const int kPeriods[] = {192, 48, 64, 80, 96, 16, 128, 144};
        if (value == 103) {
            // The benchmark is overlaid only if the charted security is not itself a lead code. A
            // repaint follows only when the overlay reports a positive result.
            if (!IsLeadCode(0, &m_codeProperty.codeId, 0)) {
                common::CodeProperty index;
                if (GetBenchmarkIndex(m_codeProperty, index, nullptr) && ToggleOverlaySecurity(index, 1, 0) > 0)
                    Invalidate(RECT{});
            }
        } else if (value >= 200 && value <= 207) {
            SetPeriodCode(kPeriods[value - 200], 0);
            SyncPeriodButton();
        } else if (value == 208) {
            if (commandHooks.showUserPeriodDialog)
                commandHooks.showUserPeriodDialog(*this);
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

} // namespace candleview
