// Skinned pop-up menus with our skin's "menu" record: the drawn menu of the platform shown by
// TrackPopupMenu, captured while its loop idles; items made owner-drawn while it is open and
// every item as before once it closed; the owner's measure requests for Veneer's items never
// reach the owner, an application's owner-drawn item is drawn by its owner into the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SkinHostClass.h"
#include "GoldenImage.h"
#include "platform/commctrl.h"
#include "platform/headless.h"
#include "platform/menuwindow.h"
#include "platform/winansi.h"
#include "skin/SkinEngine.h"
#include "skin/SkinMenuPainters.h"
#include "skin/VeneerApi.h"
#include "skin/VeneerExports.h"

namespace {

constexpr UINT kOwnerDrawnId = 150;

struct OwnerLog {
    std::vector<UINT> measured; // the items whose measure requests reached the owner
    int draws = 0;             // draw requests of the owner-drawn item that reached the owner
    HDC lastDrawDC = nullptr;
    std::vector<std::string> captures; // what was seen while the menu loop idled
};
OwnerLog g_owner;
HBITMAP g_shot = nullptr;
int g_idles = 0;

LRESULT CALLBACK ownerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MEASUREITEM) {
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (std::find(g_owner.measured.begin(), g_owner.measured.end(), measure->itemID) == g_owner.measured.end())
            g_owner.measured.push_back(measure->itemID);
        measure->itemWidth = 90;
        measure->itemHeight = 26;
        return 1;
    }
    if (message == WM_DRAWITEM) {
        auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        if (draw->itemID == kOwnerDrawnId) {
            ++g_owner.draws;
            g_owner.lastDrawDC = draw->hDC;
            HBRUSH brush = CreateSolidBrush(RGB(200, 60, 40));
            RECT mark{draw->rcItem.left + 30, draw->rcItem.top + 6, draw->rcItem.left + 60, draw->rcItem.bottom - 6};
            FillRect(draw->hDC, &mark, brush);
            DeleteObject(brush);
        }
        return 1;
    }
    if (message == WM_ENTERIDLE && wParam == MSGF_MENU) {
        // The menu is up: take its picture once, then let it go.
        if (g_idles++ == 0) {
            HWND menuWindow = HWND(lParam);
            SendMessageA(menuWindow, MN_SELECTITEM, 0, 0); // the first item under the mouse
            g_shot = platform::renderWindow(menuWindow, true);
        }
        EndMenu();
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

struct MenuFixture : ::testing::Test {
    void SetUp() override
    {
        InitCommonControls();
        skintest::registerHostClass("MenuOwner", ownerProcedure);
        g_owner = OwnerLog{};
        g_shot = nullptr;
        g_idles = 0;
        previousTracker = platform::setPopupMenuTracker(platform::runDrawnPopupMenu);
        ASSERT_EQ(Veneer_LoadSkinResourceFromFolder("skin\\ZelSkins"), 1);
        RegisterMenuPainters();
        owner = CreateWindowExA(0, "MenuOwner", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                                nullptr, nullptr);
    }
    void TearDown() override
    {
        Veneer_Menu_EnableSkin(0);
        if (menu)
            DestroyMenu(menu);
        DestroyWindow(owner);
        if (g_shot)
            DeleteObject(g_shot);
        UnstallVeneer();
        platform::setPopupMenuTracker(previousTracker);
        platform::pumpMessages();
    }
    // The items of a quote table's context menu, and the cases of the drawing: a shortcut after
    // a tab, check and radio marks, an image by command id and by text, a separator, a
    // disabled item, a sub-menu and an application's owner-drawn item.
    HMENU makeMenu()
    {
        HMENU sub = CreatePopupMenu();
        AppendMenuA(sub, MF_STRING, 201, "MACD");
        AppendMenuA(sub, MF_STRING, 202, "KDJ");
        menu = CreatePopupMenu();
        AppendMenuA(menu, MF_STRING, 101, "刷新\tF5");
        AppendMenuA(menu, MF_STRING | MF_CHECKED, 102, "显示网格");
        AppendMenuA(menu, MF_STRING, 103, "日线");
        AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(menu, MF_STRING | MF_GRAYED, 104, "删除自选股\tDel");
        AppendMenuA(menu, MF_POPUP, UINT_PTR(sub), "指标");
        AppendMenuA(menu, MF_STRING, kOwnerDrawnId, "owner");
        MENUITEMINFO radio{};
        radio.cbSize = sizeof radio;
        radio.fMask = MIIM_FTYPE | MIIM_STATE;
        radio.fType = MFT_RADIOCHECK;
        radio.fState = MFS_CHECKED;
        SetMenuItemInfo(menu, 103, FALSE, &radio);
        MENUITEMINFO owned{};
        owned.cbSize = sizeof owned;
        owned.fMask = MIIM_FTYPE | MIIM_DATA;
        owned.fType = MFT_OWNERDRAW;
        owned.dwItemData = 0x1234;
        SetMenuItemInfo(menu, kOwnerDrawnId, FALSE, &owned);
        return menu;
    }
    struct ItemState {
        UINT type;
        ULONG_PTR data;
        HBITMAP bitmap;
        bool operator==(const ItemState&) const = default;
    };
    std::vector<ItemState> states(HMENU m)
    {
        std::vector<ItemState> all;
        for (int i = 0; i < GetMenuItemCount(m); ++i) {
            MENUITEMINFO info{};
            info.cbSize = sizeof info;
            info.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_BITMAP;
            GetMenuItemInfo(m, UINT(i), TRUE, &info);
            all.push_back({info.fType, info.dwItemData, info.hbmpItem});
        }
        return all;
    }
    platform::PopupMenuTracker previousTracker;
    HWND owner = nullptr;
    HMENU menu = nullptr;
};

TEST_F(MenuFixture, APopupIsDrawnFromTheSkinAndEveryItemComesBack)
{
    ASSERT_EQ(Veneer_Menu_EnableSkin(1), 1);
    EXPECT_EQ(Veneer_Menu_EnableSkin(1), 0) << "already on";
    Veneer_Menu_SetItemImage("101", "cmd_refresh", TRUE);
    Veneer_Menu_SetItemImage("指标", "cmd_print", TRUE);
    HMENU popup = makeMenu();
    const auto before = states(popup);
    TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RETURNCMD, 20, 20, 0, owner, nullptr);

    ASSERT_NE(g_shot, nullptr) << "the menu loop idled with the menu up";
    EXPECT_EQ(g_owner.measured, std::vector<UINT>{kOwnerDrawnId}) << "Veneer's items are measured from the skin";
    EXPECT_GE(g_owner.draws, 1) << "the painter asks the owner to draw its item";
    EXPECT_EQ(states(popup), before) << "types, data and bitmaps as before the menu opened";
    CSkinWndManager* engine = PeekSkinEngine();
    ASSERT_NE(engine, nullptr);
    EXPECT_TRUE(engine->m_popupItems.empty()) << "no converted item left behind";
    EXPECT_TRUE(engine->m_menuWindows.empty());
    EXPECT_EQ(MenuState().owner, nullptr);
    EXPECT_TRUE(quorvin_test::matchesGolden(g_shot, "painter_menu"));
}

TEST_F(MenuFixture, WithoutSkinningTheMenuKeepsThePlatformLook)
{
    HMENU popup = makeMenu();
    TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RETURNCMD, 20, 20, 0, owner, nullptr);
    ASSERT_NE(g_shot, nullptr);
    EXPECT_EQ(g_owner.measured, std::vector<UINT>{kOwnerDrawnId});
    CSkinWndManager* engine = PeekSkinEngine();
    EXPECT_TRUE(!engine || engine->m_popupItems.empty());
}

} // namespace
