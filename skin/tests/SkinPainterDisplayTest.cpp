// Skinned controls on screen under Xvfb, driven by real input (XTest): owner-drawn list-view
// rows under a skinned frame (the screen equals the headless golden picture; hover and a
// layout click), vertical tabs switched by clicks, a frame whose title menu bar wraps into two
// rows, and an MDI frame whose maximised child's buttons in the title menu bar take real clicks.
// Each screen is compared with the headless render of the same window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ControlPainterHost.h"
#include "DisplayTestSupport.h"
#include "GoldenImage.h"
#include "MdiTitleMenuHost.h"
#include "platform/commctrl.h"
#include "platform/winansi.h"
#include "skin/SkinControlPainters.h"
#include "skin/SkinEngine.h"
#include "skin/SkinFramePainters.h"
#include "skin/VeneerApi.h"
#include "skin/VeneerExports.h"

extern "C" int Veneer_SubclassWindowEx(HWND window, int kind, const char* name);

using namespace quorvin_test;

namespace {

// The program's one Xvfb and display are SkinDisplayTest.cpp's environment.

void clickAt(HWND window, POINT client)
{
    ClientToScreen(window, &client);
    xMove(client.x, client.y);
    xButton(1, true);
    xButton(1, false);
}

struct PainterDisplayFixture : ::testing::Test {
    void SetUp() override
    {
        host = skintest::openControlHost({20, 20, 440, 320});
        ASSERT_NE(host, nullptr);
        RegisterFramePainters();
        RegisterHeaderPainters();
        RegisterListViewPainters();
        RegisterTabPainters();
    }
    void TearDown() override
    {
        for (HWND window : frames)
            DestroyWindow(window);
        skintest::closeControlHost(host);
    }
    HWND skinnedFrame(const RECT& place, const char* title)
    {
        HWND frame = skintest::openControlHost(place, WS_OVERLAPPEDWINDOW | WS_VISIBLE, title);
        frames.push_back(frame);
        EXPECT_EQ(Veneer_SubclassWindowEx(frame, kSkinFrame, "window"), 1);
        return frame;
    }
    HWND host = nullptr;
    std::vector<HWND> frames;
};

TEST_F(PainterDisplayFixture, OwnerDrawnListRowsOnScreenEqualTheGoldenAndTakeHoverAndClicks)
{
    HWND frame = skinnedFrame({480, 20, 780, 260}, "自选股");
    HWND list = skintest::stockListView(frame, 7);
    ASSERT_EQ(Veneer_SubclassWindowEx(list, kSkinListView, "listview"), 1);
    auto* painter = dynamic_cast<CSkinListCtrlSB*>(CSkinBase::FromWindow(list));
    ASSERT_NE(painter, nullptr);
    ASSERT_EQ(painter->m_ownerDrawn, 1);
    ASSERT_TRUE(skintest::markStockRows(list));
    xMove(900, 700); // the cursor away from the list
    platform::pumpMessages();
    platform::flushDisplay();
    HBITMAP screen = nullptr;
    ASSERT_TRUE(runUntil([&] {
        if (screen)
            DeleteObject(screen);
        screen = platform::captureScreenshot(list, true);
        return screen && quorvin_test::matchesGolden(screen, "painter_listview_rows");
    })) << "the screen shows the headless golden picture";
    if (const char* folder = std::getenv("QUORVIN_SCREENSHOTS"))
        platform::saveBitmapPng(screen, std::string(folder) + "/skin_listview_rows.png");
    DeleteObject(screen);

    RECT cell{LVIR_LABEL, 1, 0, 0};
    ASSERT_TRUE(SendMessageA(list, LVM_GETSUBITEMRECT, 2, LPARAM(&cell)));
    POINT over{cell.left + 10, (cell.top + cell.bottom) / 2};
    ClientToScreen(list, &over);
    xMove(over.x, over.y);
    ASSERT_TRUE(runUntil([&] { return painter->m_hoverRow == 2; }));
    expectScreenIsTheRender(list, "skin_listview_hover");

    cell = RECT{LVIR_LABEL, 1, 0, 0};
    ASSERT_TRUE(SendMessageA(list, LVM_GETSUBITEMRECT, 3, LPARAM(&cell)));
    clickAt(list, POINT{cell.left + 30, (cell.top + cell.bottom) / 2});
    MSG posted{};
    ASSERT_TRUE(runUntil(
        [&] { return PeekMessageA(&posted, frame, SkinItemEventMessage, SkinItemEventMessage, PM_REMOVE) != 0; }));
    EXPECT_EQ(posted.lParam, MAKELPARAM(3, 1));
}

TEST_F(PainterDisplayFixture, VerticalTabsSwitchByClicksOnScreen)
{
    HWND tabs[2];
    const DWORD styles[2] = {TCS_VERTICAL, TCS_VERTICAL | TCS_RIGHT};
    for (int i = 0; i < 2; ++i) {
        tabs[i] = CreateWindowExA(0, WC_TABCONTROL, "", WS_CHILD | WS_VISIBLE | styles[i], i * 130, 0, 120, 200, host,
                                  HMENU(intptr_t(15 + i)), nullptr, nullptr);
        const char* names[] = {"行情", "资讯", "交易"};
        for (int t = 0; t < 3; ++t) {
            TCITEM item{};
            item.mask = TCIF_TEXT;
            item.pszText = const_cast<char*>(names[t]);
            SendMessageA(tabs[i], TCM_INSERTITEM, WPARAM(t), LPARAM(&item));
        }
        ASSERT_EQ(Veneer_SubclassWindowEx(tabs[i], kSkinTabCtrl, "tabctrl"), 1);
    }
    for (int i = 0; i < 2; ++i) {
        RECT third{};
        SendMessageA(tabs[i], TCM_GETITEMRECT, 2, LPARAM(&third));
        clickAt(tabs[i], POINT{(third.left + third.right) / 2, (third.top + third.bottom) / 2});
        ASSERT_TRUE(runUntil([&] { return SendMessageA(tabs[i], TCM_GETCURSEL, 0, 0) == 2; }));
        expectScreenIsTheRender(tabs[i], i ? "skin_tabs_right" : "skin_tabs_left");
    }
}

TEST_F(PainterDisplayFixture, AWrappedTitleMenuBarOnScreen)
{
    HWND frame = CreateWindowExA(0, "ControlPainterHost", "行情", WS_OVERLAPPEDWINDOW, 480, 300, 360, 160, nullptr,
                                 nullptr, nullptr, nullptr);
    frames.push_back(frame);
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, 101, "打开");
    AppendMenuA(bar, MF_POPUP, UINT_PTR(file), "文件");
    for (const char* text : {"视图", "帮助", "工具箱", "资讯中心", "自选股票", "系统设置", "窗口排列"})
        AppendMenuA(bar, MF_STRING, 400, text);
    SetMenu(frame, bar);
    ASSERT_EQ(Veneer_SubclassWindowEx(frame, kSkinFrame, "window"), 1);
    ShowWindow(frame, SW_SHOW);
    SetWindowPos(frame, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
    auto* painter = dynamic_cast<CSkinWndSB*>(CSkinBase::FromWindow(frame));
    ASSERT_NE(painter, nullptr);
    ASSERT_EQ(painter->m_menuRows, 2);
    // The cursor over the last item, on the second row, makes it the hot item.
    const int last = GetMenuItemCount(bar) - 1;
    const RECT item = painter->GetMenuItemBarRect(last);
    RECT outer;
    GetWindowRect(frame, &outer);
    xMove(outer.left + painter->m_menuRect.left + (item.left + item.right) / 2,
          outer.top + painter->m_menuRect.top + (item.top + item.bottom) / 2);
    ASSERT_TRUE(runUntil([&] { return painter->m_hotItem == last; }));
    expectScreenIsTheRender(frame, "skin_title_menu_rows", true);
}

TEST_F(PainterDisplayFixture, AMaximisedMdiChildsButtonsInTheTitleMenuBarTakeRealClicks)
{
    skintest::MdiMenuFrame one;
    ASSERT_TRUE(one.open({480, 300, 840, 460}, {}, false));
    CSkinWndSB* painter = one.painter();
    ASSERT_NE(painter, nullptr);
    HWND child = one.child->GetSafeHwnd();
    // The cursor over the close button's strip makes it the hot item.
    const int close = one.itemWith(HBMMENU_MBAR_CLOSE);
    ASSERT_GT(close, 0);
    POINT at = one.drawnCentre(close);
    xMove(at.x, at.y);
    ASSERT_TRUE(runUntil([&] { return painter->m_hotItem == close; }));
    expectScreenIsTheRender(one.window(), "skin_title_menu_mdi", true);
    auto click = [&](HBITMAP glyph) {
        const int item = one.itemWith(glyph);
        ASSERT_GE(item, 0);
        const POINT point = one.drawnCentre(item);
        xMove(point.x, point.y);
        xButton(1, true);
        xButton(1, false);
    };
    click(HBMMENU_MBAR_MINIMIZE);
    ASSERT_TRUE(runUntil([&] { return IsIconic(child) != FALSE; }));
    EXPECT_EQ(one.commands, std::vector<WPARAM>{0xF020});
    EXPECT_EQ(one.itemWith(HBMMENU_SYSTEM), -1);
    expectScreenIsTheRender(one.window(), "skin_title_menu_mdi_minimised", true);
    one.commands.clear();
    one.maximise();
    click(HBMMENU_MBAR_RESTORE);
    ASSERT_TRUE(runUntil([&] { return !one.child->IsMaximized(); }));
    EXPECT_EQ(one.commands, std::vector<WPARAM>{0xF120});
    one.commands.clear();
    one.maximise();
    click(HBMMENU_MBAR_CLOSE);
    ASSERT_TRUE(runUntil([&] { return !IsWindow(child); }));
    EXPECT_EQ(one.commands, std::vector<WPARAM>{0xF060});
    expectScreenIsTheRender(one.window(), "skin_title_menu_mdi_closed", true);
    xMove(900, 700);
}

} // namespace
