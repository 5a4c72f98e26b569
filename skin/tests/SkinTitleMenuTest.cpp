// The frame painter's title menu bar with our skin's "window" and "menubar" records: the bar's
// place below or inside the caption and what it takes of the client, clicks on its items by
// injected input (a command on release, a sub-menu at the item), and both places as golden
// pictures with a hovered item. The bar's items made owner-drawn (the application's own kept)
// and given back on detach; a maximised MDI child's icon and buttons in the bar, drawn in both
// places in one and two rows, and each clicked.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "ControlPainterHost.h"
#include "GoldenImage.h"
#include "MdiTitleMenuHost.h"
#include "SkinHostClass.h"
#include "platform/commctrl.h"
#include "platform/headless.h"
#include "platform/winansi.h"
#include "skin/SkinEngine.h"
#include "skin/SkinFramePainters.h"
#include "skin/SkinMenuPainters.h"
#include "skin/VeneerApi.h"
#include "skin/VeneerExports.h"

namespace {

constexpr UINT kHelpCommand = 301;
constexpr ULONG_PTR kApplicationItem = 0xA99; // an item the application draws itself
std::vector<WPARAM> g_commands;
std::vector<MEASUREITEMSTRUCT> g_applicationMeasures;
std::vector<HMENU> g_opened;
// At each popup's opening: the positioning flag and where the engine says the popup belongs.
std::vector<int> g_positioning;
std::vector<POINT> g_popupPoints;

LRESULT CALLBACK menuHostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND)
        g_commands.push_back(LOWORD(wParam));
    if (message == WM_MEASUREITEM) {
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (measure->CtlType == ODT_MENU && measure->itemData == kApplicationItem) {
            g_applicationMeasures.push_back(*measure);
            measure->itemWidth = 30;
            measure->itemHeight = 30;
            return TRUE;
        }
    }
    if (message == WM_INITMENUPOPUP) {
        g_opened.push_back(HMENU(wParam));
        g_positioning.push_back(MenuState().positioning);
        CSkinWndManager* engine = PeekSkinEngine();
        g_popupPoints.push_back(engine ? engine->GetMenuPopupPoint(HMENU(wParam)) : POINT{-100, -100});
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

struct TitleMenuFixture : ::testing::Test {
    void SetUp() override
    {
        InitCommonControls();
        skintest::registerHostClass("TitleMenuHost", menuHostProcedure, CS_DBLCLKS);
        g_commands.clear();
        g_applicationMeasures.clear();
        g_opened.clear();
        g_positioning.clear();
        g_popupPoints.clear();
        ASSERT_EQ(Veneer_LoadSkinResourceFromFolder("skin\\ZelSkins"), 1);
        RegisterFramePainters();
    }
    void TearDown() override
    {
        skintest::closeWindows(windows);
    }
    HWND frame(int x, int y)
    {
        HWND window = CreateWindowExA(0, "TitleMenuHost", "行情", WS_OVERLAPPEDWINDOW, x, y, 360, 160, nullptr,
                                      nullptr, nullptr, nullptr);
        fileMenu = CreatePopupMenu();
        AppendMenuA(fileMenu, MF_STRING, 101, "打开");
        viewMenu = CreatePopupMenu();
        AppendMenuA(viewMenu, MF_STRING, 201, "分时图");
        HMENU bar = CreateMenu();
        AppendMenuA(bar, MF_POPUP, UINT_PTR(fileMenu), "文件");
        AppendMenuA(bar, MF_POPUP, UINT_PTR(viewMenu), "视图");
        AppendMenuA(bar, MF_STRING, kHelpCommand, "帮助");
        AppendMenuA(bar, MF_STRING | MF_GRAYED, 302, "交易");
        SetMenu(window, bar);
        windows.push_back(window);
        EXPECT_EQ(Veneer_SubclassWindowEx(window, kSkinFrame, "window"), 1);
        ShowWindow(window, SW_SHOW);
        platform::pumpMessages();
        return window;
    }
    static CSkinWndSB* painter(HWND window) { return dynamic_cast<CSkinWndSB*>(CSkinBase::FromWindow(window)); }
    static int clientTop(HWND window)
    {
        RECT outer;
        GetWindowRect(window, &outer);
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        return origin.y - outer.top;
    }
    // The centre of a bar item in screen coordinates.
    static POINT itemCentre(HWND window, int item)
    {
        CSkinWndSB* p = painter(window);
        RECT r = p->GetMenuItemBarRect(item);
        RECT outer;
        GetWindowRect(window, &outer);
        return POINT{outer.left + p->m_menuRect.left + (r.left + r.right) / 2,
                     outer.top + p->m_menuRect.top + (r.top + r.bottom) / 2};
    }
    std::vector<HWND> windows;
    HMENU fileMenu = nullptr, viewMenu = nullptr;
};

TEST_F(TitleMenuFixture, TheBarSitsBelowOrInsideTheCaption)
{
    HWND window = frame(40, 40);
    CSkinWndSB* p = painter(window);
    const int rowHeight = p->m_menuBarSkin.menubarHeight;
    const int band = p->captionHeight() + p->borders().top;
    ASSERT_GT(rowHeight, 0);
    EXPECT_EQ(p->m_menuRows, 1);
    EXPECT_EQ(p->m_menuRect.top, band) << "right below the caption";
    EXPECT_EQ(p->m_menuRect.bottom - p->m_menuRect.top, rowHeight);
    EXPECT_EQ(clientTop(window), band + rowHeight) << "the client gives the row up";
    const POINT help = itemCentre(window, 2);
    EXPECT_EQ(SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(help.x, help.y)), kHitTitleMenuBar);

    ASSERT_EQ(Veneer_EnableTitleMenuBar(window, TRUE), 1);
    platform::pumpMessages();
    SendMessageA(window, WM_NCHITTEST, 0, 0); // lays the frame out again
    EXPECT_EQ(clientTop(window), band) << "inside the caption the bar takes nothing of the client";
    EXPECT_LT(p->m_menuRect.bottom, band);
    EXPECT_GT(p->m_menuRect.top, 0);
    EXPECT_EQ(p->m_titleRect.right, p->m_menuRect.left) << "the title ends where the bar begins";
    EXPECT_EQ(p->m_menuRect.right, p->m_minRect.left) << "right-aligned against the buttons";
}

TEST_F(TitleMenuFixture, AWrappedMenuGetsARowOfTheSkinsHeightPerRow)
{
    HWND window = frame(40, 40);
    CSkinWndSB* p = painter(window);
    HMENU bar = GetMenu(window);
    for (const char* text : {"工具箱", "资讯中心", "自选股票", "系统设置", "窗口排列"})
        AppendMenuA(bar, MF_STRING, 400, text);
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
    platform::pumpMessages();
    const int count = GetMenuItemCount(bar);
    RECT first, last;
    ASSERT_TRUE(GetMenuItemRect(window, bar, 0, &first));
    ASSERT_TRUE(GetMenuItemRect(window, bar, UINT(count - 1), &last));
    ASSERT_GT(last.top, first.top) << "the platform wraps the bar of a 360-pixel frame";
    const int rowHeight = p->m_menuBarSkin.menubarHeight;
    const int band = p->captionHeight() + p->borders().top;
    EXPECT_EQ(p->m_menuRows, 2);
    EXPECT_EQ(p->m_menuRect.bottom - p->m_menuRect.top, 2 * rowHeight);
    EXPECT_EQ(clientTop(window), band + 2 * rowHeight) << "the client gives up both rows";
    const RECT second = p->GetMenuItemBarRect(count - 1);
    EXPECT_EQ(second.top, rowHeight);
    EXPECT_EQ(second.bottom, 2 * rowHeight);
    const POINT end = itemCentre(window, count - 1);
    EXPECT_EQ(SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(end.x, end.y)), kHitTitleMenuBar);
    p->m_hotItem = count - 1;
    p->m_hotPart = CSkinWndSB::kMenuHover;
    HBITMAP picture = quorvin_test::paintCase(360, 160, [&](HDC dc) { skintest::drawRendered(window, dc, 0, 0, 360, 160); });
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "painter_title_menu_rows"));
    DeleteObject(picture);
}

TEST_F(TitleMenuFixture, ClicksByInjectedInput)
{
    HWND window = frame(40, 40);
    CSkinWndSB* p = painter(window);
    // A command item: nothing on the press, the command on the release.
    const POINT help = itemCentre(window, 2);
    platform::injectMouseMove(help.x, help.y);
    platform::pumpMessages();
    EXPECT_EQ(p->m_hotItem, 2);
    EXPECT_EQ(p->m_hotPart, CSkinWndSB::kMenuHover);
    platform::injectMouseButton(platform::MouseButton::Left, true, help.x, help.y);
    platform::pumpMessages();
    EXPECT_TRUE(g_commands.empty());
    EXPECT_EQ(p->m_hotPart, CSkinWndSB::kMenuDown);
    platform::injectMouseButton(platform::MouseButton::Left, false, help.x, help.y);
    platform::pumpMessages();
    EXPECT_EQ(g_commands, std::vector<WPARAM>{kHelpCommand});
    // A disabled item does nothing.
    const POINT trade = itemCentre(window, 3);
    platform::injectMouseClick(platform::MouseButton::Left, trade.x, trade.y);
    platform::pumpMessages();
    EXPECT_EQ(g_commands.size(), 1u);
    // An item with a sub-menu opens it below the item; Escape closes it.
    const POINT view = itemCentre(window, 1);
    platform::injectMouseMove(view.x, view.y);
    platform::injectMouseButton(platform::MouseButton::Left, true, view.x, view.y);
    platform::injectKeyPress(VK_ESCAPE);
    platform::pumpMessages();
    EXPECT_EQ(g_opened, std::vector<HMENU>{viewMenu});
    EXPECT_EQ(p->m_menuTracking, 0);
    RECT outer;
    GetWindowRect(window, &outer);
    const RECT item = p->GetMenuItemBarRect(1);
    const POINT origin = p->GetPopupOrigin();
    EXPECT_EQ(origin.x, outer.left + p->m_menuRect.left + item.left);
    EXPECT_EQ(origin.y, outer.top + p->m_menuRect.top + item.bottom);
    // While the bar's popup is open the popup-menu painter may place it: the flag is up and the
    // popup's point is registered, one pixel in from the item's left; down again once it closed.
    ASSERT_EQ(g_positioning.size(), 1u);
    EXPECT_EQ(g_positioning[0], 1);
    EXPECT_EQ(g_popupPoints[0].x, origin.x + 1);
    EXPECT_EQ(g_popupPoints[0].y, origin.y);
    EXPECT_EQ(MenuState().positioning, 0);
    // A loop the bar did not start (the window's own menu) raises the flag until it ends.
    SendMessageA(window, WM_ENTERMENULOOP, FALSE, 0);
    EXPECT_EQ(MenuState().positioning, 1);
    SendMessageA(window, WM_EXITMENULOOP, FALSE, 0);
    EXPECT_EQ(MenuState().positioning, 0);
    // Leaving the bar for the client clears the hover look by the 200 ms hover timer.
    platform::injectMouseMove(outer.left + 100, outer.bottom - 20);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (p->m_hotItem != -1 && std::chrono::steady_clock::now() < deadline) {
        platform::pumpMessages();
        std::this_thread::yield();
    }
    EXPECT_EQ(p->m_hotItem, -1);
    EXPECT_EQ(p->m_hotPart, CSkinWndSB::kHotNone);
    // The button pressed on the sub-menu's item goes up again (in the client, where it does
    // nothing): held down, it would turn the next case's moves into drags.
    platform::injectMouseButton(platform::MouseButton::Left, false, outer.left + 100, outer.bottom - 20);
    platform::pumpMessages();
}

TEST_F(TitleMenuFixture, BothPlacesAsGolden)
{
    HWND below = frame(40, 40);
    HWND inside = frame(40, 240);
    ASSERT_EQ(Veneer_EnableTitleMenuBar(inside, TRUE), 1);
    platform::pumpMessages();
    for (HWND window : {below, inside}) {
        CSkinWndSB* p = painter(window);
        SendMessageA(window, WM_NCHITTEST, 0, 0);
        p->m_hotItem = 1;
        p->m_hotPart = CSkinWndSB::kMenuHover;
    }
    HBITMAP picture = quorvin_test::paintCase(360, 330, [&](HDC dc) {
        RECT all{0, 0, 360, 330};
        FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
        int y = 0;
        for (HWND window : {below, inside}) {
            skintest::drawRendered(window, dc, 0, y, 360, 160);
            y += 170;
        }
    });
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "painter_title_menu"));
    DeleteObject(picture);
}

// Every caption of the bar becomes owner-drawn with an engine record, measured by the frame in
// its font: the widths stay the captions'. An item the application draws keeps its data and its
// owner's measure; detaching gives every caption its type and data back.
TEST_F(TitleMenuFixture, ItemsAreOwnerDrawnWhileAttachedAndTheirOwnAgainAfter)
{
    HWND window = CreateWindowExA(0, "TitleMenuHost", "行情", WS_OVERLAPPEDWINDOW, 40, 40, 360, 160, nullptr,
                                  nullptr, nullptr, nullptr);
    windows.push_back(window);
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_STRING, 101, "文件");
    AppendMenuA(bar, MF_STRING, kHelpCommand, "帮助");
    AppendMenuA(bar, MF_OWNERDRAW, 303, reinterpret_cast<LPCSTR>(kApplicationItem));
    MENUITEMINFO data{};
    data.fMask = MIIM_DATA;
    data.dwItemData = 0x5150;
    SetMenuItemInfo(bar, 1, TRUE, &data);
    SetMenu(window, bar);
    RECT plain;
    ASSERT_TRUE(GetMenuItemRect(window, bar, 1, &plain));
    ASSERT_EQ(Veneer_SubclassWindowEx(window, kSkinFrame, "window"), 1);
    ShowWindow(window, SW_SHOW);
    platform::pumpMessages();
    CSkinWndManager* engine = PeekSkinEngine();
    ASSERT_NE(engine, nullptr);
    auto item = [&](int position) {
        MENUITEMINFO info{};
        info.fMask = MIIM_FTYPE | MIIM_DATA;
        GetMenuItemInfo(bar, UINT(position), TRUE, &info);
        return info;
    };
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const MENUITEMINFO info = item(i);
        EXPECT_TRUE(info.fType & MFT_OWNERDRAW);
        auto* record = static_cast<SkinMenuItemRecord*>(
            engine->FindMenuBarItem(reinterpret_cast<SkinOwnerDrawItem*>(info.dwItemData)));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->menu, bar);
        EXPECT_EQ(record->position, i);
    }
    EXPECT_EQ(item(2).dwItemData, kApplicationItem) << "the application's item is left alone";
    EXPECT_EQ(engine->IsOwnerDrawnMenu(bar), bar);
    // The frame measures its records with the text in the window's font (none given: the DC's).
    CSkinWndSB* p = painter(window);
    HDC dc = GetDC(window);
    SIZE text{};
    GetTextExtentPoint32A(dc, "帮助", 4, &text);
    ReleaseDC(window, dc);
    RECT help, own;
    ASSERT_TRUE(GetMenuItemRect(window, bar, 1, &help));
    ASSERT_TRUE(GetMenuItemRect(window, bar, 2, &own));
    EXPECT_EQ(help.right - help.left, text.cx + platform::kMenuBarItemMargins);
    EXPECT_EQ(own.right - own.left, 30 + platform::kMenuBarItemMargins) << "as its owner measured it";
    ASSERT_FALSE(g_applicationMeasures.empty());
    EXPECT_EQ(g_applicationMeasures.back().itemID, 303u);
    // With the pop-up menus skinned, the menu manager takes the frame's menu measures: the same.
    ASSERT_EQ(Veneer_Menu_EnableSkin(TRUE), 1);
    ASSERT_TRUE(GetMenuItemRect(window, bar, 1, &help));
    EXPECT_EQ(help.right - help.left, text.cx + platform::kMenuBarItemMargins);
    Veneer_Menu_EnableSkin(FALSE);
    // A command still comes on release of the owner-drawn caption.
    const POINT at = itemCentre(window, 1);
    platform::injectMouseMove(at.x, at.y);
    platform::injectMouseClick(platform::MouseButton::Left, at.x, at.y);
    platform::pumpMessages();
    EXPECT_EQ(g_commands, std::vector<WPARAM>{kHelpCommand});
    EXPECT_EQ(p->m_hotItem, 1);

    ASSERT_EQ(Veneer_UnsubclassWindow(window), 1);
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(item(i).fType & MFT_OWNERDRAW) << i;
    EXPECT_EQ(item(0).dwItemData, 0u);
    EXPECT_EQ(item(1).dwItemData, ULONG_PTR(0x5150));
    EXPECT_TRUE(item(2).fType & MFT_OWNERDRAW);
    EXPECT_EQ(item(2).dwItemData, kApplicationItem);
    EXPECT_TRUE(engine->m_menuBarItems.empty());
    EXPECT_EQ(engine->IsOwnerDrawnMenu(bar), nullptr);
    RECT back;
    ASSERT_TRUE(GetMenuItemRect(window, bar, 1, &back));
    EXPECT_EQ(back.right - back.left, plain.right - plain.left) << "the platform's caption width again";
    DestroyMenu(bar);
}

struct MdiTitleMenuFixture : TitleMenuFixture {
    void TearDown() override
    {
        for (auto& one : frames)
            one->close();
        TitleMenuFixture::TearDown();
    }
    skintest::MdiMenuFrame& open(const RECT& place, const std::vector<const char*>& extra, bool inCaption)
    {
        frames.push_back(std::make_unique<skintest::MdiMenuFrame>());
        EXPECT_TRUE(frames.back()->open(place, extra, inCaption));
        return *frames.back();
    }
    std::vector<std::unique_ptr<skintest::MdiMenuFrame>> frames;
};

// Below the caption and inside it, in one row and in two: the child's icon at the bar's left,
// its three strips at the right; a hovered close and a pressed restore button.
TEST_F(MdiTitleMenuFixture, TheMaximisedChildsIconAndButtonsAsGolden)
{
    const std::vector<const char*> more{"工具箱", "资讯中心"};
    skintest::MdiMenuFrame& below = open({40, 40, 400, 200}, {}, false);
    skintest::MdiMenuFrame& belowRows = open({40, 220, 400, 380}, more, false);
    skintest::MdiMenuFrame& inside = open({440, 40, 920, 200}, {}, true);
    skintest::MdiMenuFrame& insideRows = open({440, 220, 800, 380}, more, true);
    for (auto* one : {&below, &belowRows, &inside, &insideRows}) {
        ASSERT_EQ(one->itemWith(HBMMENU_SYSTEM), 0);
        CSkinWndSB* p = one->painter();
        EXPECT_EQ(p->m_menuRows, one == &below || one == &inside ? 1 : 2);
        // The buttons end the bar's last row: right-justified by the platform.
        const int close = one->itemWith(HBMMENU_MBAR_CLOSE);
        ASSERT_EQ(close, GetMenuItemCount(one->bar) - 1);
        RECT first, last;
        GetMenuItemRect(one->window(), one->bar, 0, &first);
        GetMenuItemRect(one->window(), one->bar, UINT(close), &last);
        RECT client;
        GetClientRect(one->window(), &client);
        EXPECT_EQ(last.right - first.left, client.right);
    }
    below.painter()->m_hotItem = below.itemWith(HBMMENU_MBAR_CLOSE);
    below.painter()->m_hotPart = CSkinWndSB::kMenuHover;
    inside.painter()->m_hotItem = inside.itemWith(HBMMENU_MBAR_RESTORE);
    inside.painter()->m_hotPart = CSkinWndSB::kMenuDown;
    HBITMAP picture = quorvin_test::paintCase(480, 680, [&](HDC dc) {
        RECT all{0, 0, 480, 680};
        FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
        skintest::drawRendered(below.window(), dc, 0, 0, 360, 160);
        skintest::drawRendered(belowRows.window(), dc, 0, 170, 360, 160);
        skintest::drawRendered(inside.window(), dc, 0, 340, 480, 160);
        skintest::drawRendered(insideRows.window(), dc, 0, 510, 360, 160);
    });
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "painter_title_menu_mdi"));
    DeleteObject(picture);
}

// Each button sends the child its system command on release, the icon opens the child's window
// menu; the bar follows (no buttons once the child is restored, minimised or closed).
TEST_F(MdiTitleMenuFixture, EachButtonDoesItsCommandByInjectedInput)
{
    skintest::MdiMenuFrame& one = open({40, 40, 400, 200}, {}, false);
    CSkinWndSB* p = one.painter();
    HWND child = one.child->GetSafeHwnd();
    auto click = [&](HBITMAP glyph) {
        const int item = one.itemWith(glyph);
        ASSERT_GE(item, 0);
        const POINT at = one.drawnCentre(item);
        platform::injectMouseMove(at.x, at.y);
        platform::pumpMessages();
        EXPECT_EQ(p->m_hotItem, item) << "the strip is the button";
        platform::injectMouseButton(platform::MouseButton::Left, true, at.x, at.y);
        platform::pumpMessages();
        EXPECT_TRUE(one.commands.empty() || glyph == HBMMENU_SYSTEM) << "nothing on the press";
        platform::injectMouseButton(platform::MouseButton::Left, false, at.x, at.y);
        platform::pumpMessages();
    };
    click(HBMMENU_MBAR_MINIMIZE);
    EXPECT_EQ(one.commands, std::vector<WPARAM>{0xF020});
    EXPECT_TRUE(IsIconic(child));
    EXPECT_EQ(one.itemWith(HBMMENU_MBAR_MINIMIZE), -1);
    EXPECT_EQ(one.itemWith(HBMMENU_SYSTEM), -1);
    one.commands.clear();
    one.maximise();
    click(HBMMENU_MBAR_RESTORE);
    EXPECT_EQ(one.commands, std::vector<WPARAM>{0xF120});
    EXPECT_FALSE(one.child->IsMaximized());
    EXPECT_EQ(one.itemWith(HBMMENU_MBAR_RESTORE), -1);
    // The icon: the child's window menu opens at it; its restore item restores the child.
    one.commands.clear();
    one.maximise();
    std::vector<UINT> offered;
    platform::PopupMenuTracker previous =
        platform::setPopupMenuTracker([&](const platform::PopupMenuRequest& request) {
            for (int i = 0; i < GetMenuItemCount(request.menu); ++i)
                offered.push_back(GetMenuItemID(request.menu, i));
            return UINT(0xF120);
        });
    click(HBMMENU_SYSTEM);
    platform::setPopupMenuTracker(previous);
    EXPECT_EQ(offered, (std::vector<UINT>{0xF120, 0xF020, 0, 0xF060}));
    EXPECT_EQ(one.commands, std::vector<WPARAM>{0xF120});
    EXPECT_FALSE(one.child->IsMaximized());
    one.commands.clear();
    one.maximise();
    // The captions' records follow the icon's insertion at the front.
    CSkinWndManager* engine = PeekSkinEngine();
    for (int i = 1; i < 5; ++i) {
        MENUITEMINFO info{};
        info.fMask = MIIM_DATA;
        GetMenuItemInfo(one.bar, UINT(i), TRUE, &info);
        auto* record = static_cast<SkinMenuItemRecord*>(
            engine->FindMenuBarItem(reinterpret_cast<SkinOwnerDrawItem*>(info.dwItemData)));
        ASSERT_NE(record, nullptr) << i;
        EXPECT_EQ(record->position, i);
    }
    click(HBMMENU_MBAR_CLOSE);
    EXPECT_EQ(one.commands, std::vector<WPARAM>{0xF060});
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(GetMenuItemCount(one.bar), 4) << "the captions only";
    platform::injectMouseMove(100, 700); // the cursor away for the next case
    platform::pumpMessages();
}

} // namespace
