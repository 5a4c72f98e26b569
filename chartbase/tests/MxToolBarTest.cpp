/*
 * Builds CMxToolBar and CDrawToolBarItem objects on a test window and drives them with direct
 * mouse calls, checking layout, hiding, menus, commands, tips and painting. A bar gets its window
 * and rectangle first, then its items on the left or right; with self sizing switched off they are
 * placed when added, otherwise while the bar paints. A press and its release form one action,
 * whose command reaches BarOwner. The hover test instead sends injected pointer moves through real
 * windows, because it is about moves the bar does not receive.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <thread>

#include "ChartbaseTestSupport.h"
#include "TestPaths.h"
#include "chartbase/MxToolBar.h"
#include "platform/headless.h"

namespace {

class BarOwner : public IToolBarNotify {
public:
    void OnItemCommand(MenuListStruct*, CDrawToolBarItem*, CDrawToolBarItem* pressed) override
    {
        // The entry is asked of the pressed item, so commands holds the text of what was chosen,
        // in the order of the calls.
        MenuListStruct entry;
        pressed->GetMenuItem(entry);
        commands.push_back(entry.GetText());
    }
    void OnHideChanged(int state) override { hides.push_back(state); }
    std::vector<std::string> commands;
    std::vector<int> hides;
};

// Most items need just one menu entry; this wraps it in the list that Add expects.
std::vector<MenuListStruct> one(const std::string& text, int command)
{
    return {MenuListStruct(0, command, text)};
}

class MxToolBarTest : public ::testing::Test {
protected:
    void SetUp() override { chartbase_test::InstallTestSections(); }
    chartbase_test::TestRegionNode node{500, 100};
};

} // namespace

TEST_F(MxToolBarTest, FixedItemsTakeFiftyPixelsUntilTheBarIsFull)
{
    CMxToolBar bar;
    // SetStyle takes the bits to set and then the bits to clear. Clearing SELF_SIZING gives each
    // item a fixed 50 pixels.
    bar.SetStyle(0, CMxToolBar::SELF_SIZING);
    bar.SetParentWnd(node.Window());
    // 120 pixels hold two items of 50; the 20 left over are not given to a narrower third one.
    bar.SetRect(RECT{0, 0, 120, 28});
    for (int i = 0; i < 3; ++i)
        bar.Add(CDrawToolBarItem::TEXT_ITEM, 0, one("项" + std::to_string(i), i + 1), TRUE, "", TRUE);
    // The fifth argument chooses the side, TRUE for the left and FALSE for the right. Each side
    // has its own indexes.
    CDrawToolBarItem* right = bar.Add(CDrawToolBarItem::TEXT_ITEM, 0, one("右", 9), FALSE, "", TRUE);
    EXPECT_EQ(bar.GetToolBarItem(0, TRUE)->GetRect().right, 50);
    EXPECT_EQ(bar.GetToolBarItem(1, TRUE)->GetRect().right, 100);
    EXPECT_EQ(bar.GetToolBarItem(2, TRUE)->GetRect().right, 0) << "the third gets nothing";
    EXPECT_EQ(right->GetRect().right, 0) << "nor does anything after it";
    EXPECT_EQ(bar.GetToolBarItem(0, TRUE)->GetID(), 1001);
    // Ids run from 1001 in the order of adding, over both sides, so the fourth item has 1004
    // although it is the first on the right.
    EXPECT_EQ(right->GetID(), 1004);
}

TEST_F(MxToolBarTest, TheHideAreaHidesShowsForTheMomentAndShowsForGood)
{
    BarOwner owner;
    CMxToolBar bar;
    bar.SetToolBarNotify(&owner);
    bar.SetStyle(CMxToolBar::HIDE_AREA, 0);
    bar.SetParentWnd(node.Window());
    bar.SetRect(RECT{0, 0, 300, 28});
    // The hide area is the last 19 pixels of the bar, 281 to 300.
    EXPECT_EQ(bar.HideArea().left, 281);
    EXPECT_EQ(bar.MouseDown(0, POINT{290, 10}), 1);
    EXPECT_EQ(bar.MouseUp(0, POINT{290, 10}), 1);
    // 0 is shown, 1 hidden and 2 shown for the moment. A press and release on the hide area takes
    // the bar from 0 to 1.
    EXPECT_EQ(bar.GetHideVisible(), 1);
    EXPECT_EQ(owner.hides, std::vector<int>{1});
    // Moving into the area of the hidden bar brings it back for as long as the pointer stays
    // there; y 60 is below its 28 pixels.
    EXPECT_EQ(bar.MouseMove(0, POINT{100, 2}), 1);
    EXPECT_EQ(bar.GetHideVisible(), 2) << "shown for the moment";
    EXPECT_EQ(bar.MouseMove(0, POINT{100, 60}), 1);
    EXPECT_EQ(bar.GetHideVisible(), 1) << "hidden again on leaving";
    bar.MouseMove(0, POINT{100, 2});
    // The same click made in state 2 keeps the bar, so the state becomes 0 and not 1.
    bar.MouseDown(0, POINT{290, 10});
    bar.MouseUp(0, POINT{290, 10});
    EXPECT_EQ(bar.GetHideVisible(), 0);
    // The owner hears of the two clicks only; showing for the moment and hiding again on leaving
    // are not reported.
    EXPECT_EQ(owner.hides, (std::vector<int>{1, 0}));
}

TEST_F(MxToolBarTest, DropDownItemsCycleEnabledEntriesAndFixedHeadsKeepTheirText)
{
    // An item also works without a bar, given a window and a rectangle of its own.
    CDrawToolBarItem item;
    item.SetHostWnd(node.Window());
    item.SetStyle(CDrawToolBarItem::DROPDOWN, 0);
    std::vector<MenuListStruct> entries = {MenuListStruct(0, 1, "A"),
                                           MenuListStruct(0, 2, "B", MenuListStruct::DISABLED),
                                           MenuListStruct(0, 3, "C")};
    item.SetMenuList(entries);
    item.SetRect(RECT{0, 0, 80, 24});
    EXPECT_EQ(item.GetText(), "A");
    EXPECT_EQ(item.MouseDown(0, POINT{5, 5}), 1);
    // A click moves on to the next enabled entry: A skips the disabled B and reaches C, and the
    // next click wraps around to A.
    item.MouseUp(0, POINT{5, 5});
    EXPECT_EQ(item.GetText(), "C");
    item.MouseDown(0, POINT{5, 5});
    item.MouseUp(0, POINT{5, 5});
    EXPECT_EQ(item.GetText(), "A");
    item.SetMenuList({MenuListStruct(0, 1, "A"), MenuListStruct(0, 2, "B", MenuListStruct::DISABLED)});
    // The press returns 0 because A is the only enabled entry, so there is nothing to change to.
    EXPECT_EQ(item.MouseDown(0, POINT{5, 5}), 0) << "no other enabled entry";
    item.MouseUp(0, POINT{5, 5});

    CDrawToolBarItem head;
    head.SetHostWnd(node.Window());
    head.SetStyle(CDrawToolBarItem::DROPDOWN | CDrawToolBarItem::FIXED_HEAD, 0);
    // The first entry is the head that stays on the button; the others are the choices.
    head.SetMenuList({MenuListStruct(0, 10, "周期"), MenuListStruct(0, 11, "日线"), MenuListStruct(0, 12, "周线")});
    head.SetRect(RECT{0, 0, 80, 24});
    // Replaces the popup menu with a function that returns command 12 at once, so the test does
    // not wait for a user. It is taken out again below, before other tests could meet it.
    platform::setPopupMenuTracker([](const platform::PopupMenuRequest&) { return 12u; });
    const RECT arrow = head.GetArrowRect();
    // The click is aimed two pixels into the arrow, which makes sense only if the arrow has a
    // width.
    ASSERT_GT(arrow.right, arrow.left);
    head.MouseDown(0, POINT{arrow.left + 2, 5});
    head.MouseUp(0, POINT{arrow.left + 2, 5});
    platform::setPopupMenuTracker(nullptr);
    EXPECT_EQ(head.GetText(), "周期");
    MenuListStruct chosen;
    // The head still shows 周期, but the current entry is the chosen one, so owners must read the
    // entry and not the text.
    head.GetMenuItem(chosen);
    EXPECT_EQ(chosen.GetText(), "周线");

    CDrawToolBarItem disabled;
    disabled.SetStyle(CDrawToolBarItem::DISABLED, 0);
    disabled.SetRect(RECT{0, 0, 50, 24});
    // A disabled item still takes the mouse, returning 1, so the event goes no further; it just
    // does not become pressed.
    EXPECT_EQ(disabled.MouseDown(0, POINT{5, 5}), 1);
    EXPECT_FALSE(disabled.IsPressed());
    EXPECT_EQ(disabled.MouseMove(0, POINT{5, 5}), 1);
}

TEST_F(MxToolBarTest, APressReleasedElsewhereReachesItsItemAndCommandsGoToTheOwner)
{
    BarOwner owner;
    CMxToolBar bar;
    bar.SetToolBarNotify(&owner);
    bar.SetStyle(0, CMxToolBar::SELF_SIZING);
    bar.SetParentWnd(node.Window());
    bar.SetRect(RECT{0, 0, 300, 28});
    bar.Add(CDrawToolBarItem::TEXT_ITEM | CDrawToolBarItem::TOGGLE, 0, one("十字", 1), TRUE, "光标", TRUE);
    EXPECT_EQ(bar.MouseDown(0, POINT{10, 10}), 1);
    // The toggle changes on the press already, while the command is sent on the release.
    EXPECT_TRUE(bar.GetToolBarItem(0, TRUE)->IsSelected());
    // The item ends at 50, so x 200 is well outside. The release still belongs to the item that
    // took the press, otherwise that would stay pressed.
    EXPECT_EQ(bar.MouseUp(0, POINT{200, 10}), 1);
    EXPECT_EQ(owner.commands, std::vector<std::string>{"十字"});
    EXPECT_FALSE(bar.GetToolBarItem(0, TRUE)->IsPressed());
    bar.DeleteItem(0, TRUE);
    // A release at the old place of the deleted item must not reach it through a kept pointer.
    EXPECT_EQ(bar.MouseUp(0, POINT{10, 10}), 0) << "the deleted item is forgotten";
}

TEST_F(MxToolBarTest, AuctionAndStallisSwitchesSetOnlyTheFlags)
{
    CMxToolBar bar;
    // All five entries share command 1, so the command cannot tell them apart. The bar has no
    // window or rectangle, as only visibility is read.
    for (const char* text : {"分时", "K线", "打开竞价", "关闭竞价", "Stallis"})
        bar.Add(CDrawToolBarItem::TEXT_ITEM, 0, one(text, 1), TRUE, "", TRUE);
    bar.setOAMV(true, false, true, true, false);
    EXPECT_FALSE(bar.GetToolBarItem(0, TRUE)->GetVisible());
    EXPECT_TRUE(bar.GetToolBarItem(1, TRUE)->GetVisible());
    EXPECT_FALSE(bar.GetToolBarItem(2, TRUE)->GetVisible()) << "open auction hides while it is on";
    EXPECT_TRUE(bar.GetToolBarItem(3, TRUE)->GetVisible());
    EXPECT_FALSE(bar.GetToolBarItem(4, TRUE)->GetVisible());
    // With the flags turned round, the entries 分时 and Stallis hidden by the first call must come
    // back; hiding is not permanent.
    bar.setOAMV(false, true, false, false, true);
    EXPECT_TRUE(bar.GetToolBarItem(0, TRUE)->GetVisible());
    EXPECT_TRUE(bar.GetToolBarItem(4, TRUE)->GetVisible());
}

// Each operation on a bar with a drop-down (日线/周线), a toggle on the left and one item on
// the right: what it changes, and that a repaint of the item is asked for where it should be.
TEST_F(MxToolBarTest, BarOperationsReachTheItemAtTheIndex)
{
    auto item = [](CMxToolBar& bar, int index, BOOL left) { return bar.GetToolBarItem(index, left); };
    auto text = [&](CMxToolBar& bar, int index) { return item(bar, index, TRUE)->GetText(); };
    // act performs one operation, holds tests its outcome, and repaints says whether the window
    // must have an invalid area afterwards. A false there is checked just as strictly as a true.
    const struct Case {
        const char* name;
        std::function<void(CMxToolBar&)> act;
        std::function<bool(CMxToolBar&)> holds;
        bool repaints;
    } cases[] = {
        {"SetColorPen",
         [](CMxToolBar& bar) { bar.SetColorPen(MxLOGPEN{0, PS_SOLID, 2, 0, 0, 0x0000FF}, 0x123456); },
         [](CMxToolBar& bar) { return bar.GetPen().colour == 0x0000FF && bar.GetPen().width == 2 && bar.GetColor() == 0x123456; },
         false},
        {"SetStyle with a text styles the first left item",
         [](CMxToolBar& bar) { bar.SetStyle("不是名字", CDrawToolBarItem::UNDERLINE, CDrawToolBarItem::DEFAULT_BIT); },
         [&](CMxToolBar& bar) {
             // 0x90 is what a plain item carries after Add. The left one gains the underline and
             // loses the default bit, while the right item and the style of the bar itself stay
             // unchanged.
             return item(bar, 0, TRUE)->GetStyle() == ((0x90 | CDrawToolBarItem::DROPDOWN | CDrawToolBarItem::UNDERLINE) & ~DWORD(CDrawToolBarItem::DEFAULT_BIT)) &&
                    item(bar, 0, FALSE)->GetStyle() == 0x90 && bar.GetStyle() == CMxToolBar::DEFAULT_BIT;
         },
         false},
        {"SetStyle with a text and no left item styles the first right item",
         [](CMxToolBar& bar) {
             // With the left side empty the call falls back to the right. Removing items changes
             // the picture, so this case expects a repaint.
             bar.DeleteAll(TRUE);
             bar.SetStyle("", CDrawToolBarItem::UNDERLINE, 0);
         },
         [&](CMxToolBar& bar) { return item(bar, 0, FALSE)->GetStyle() == (0x90 | CDrawToolBarItem::UNDERLINE); },
         true},
        {"Add of one entry",
         [](CMxToolBar& bar) {
             // The entry lives only inside this function, and holds runs after it has gone, so the
             // bar has to keep a copy.
             const MenuListStruct entry(3, 40, "画线");
             bar.Add(CDrawToolBarItem::TEXT_ITEM, 0, &entry, TRUE, "画线工具", TRUE);
         },
         [&](CMxToolBar& bar) {
             // Two items are on the left already, which makes this index 2; three exist in all,
             // which makes its id 1004.
             CDrawToolBarItem* added = item(bar, 2, TRUE);
             MenuListStruct current;
             added->GetMenuItem(current);
             return added->GetText() == "画线" && current.commandId == 40 && added->GetID() == 1004 &&
                    added->GetTipText() == "画线工具";
         },
         false},
        {"SetSelectedItem", [](CMxToolBar& bar) { bar.SetSelectedItem(0, 2, TRUE); },
         [&](CMxToolBar& bar) { return text(bar, 0) == "周线"; }, true},
        {"SetSelectedItem of another item index changes nothing",
         [](CMxToolBar& bar) { bar.SetSelectedItem(1, 2, TRUE); },
         [&](CMxToolBar& bar) { return text(bar, 0) == "日线" && text(bar, 1) == "十字"; }, false},
        {"ModifyItemStyle",
         [](CMxToolBar& bar) { bar.ModifyItemStyle(0, 2, MenuListStruct::DISABLED, MenuListStruct::CAN_BE_CURRENT, TRUE); },
         [&](CMxToolBar& bar) { return item(bar, 0, TRUE)->GetItemByIndex(2)->style == MenuListStruct::DISABLED; },
         false},
        {"ModifyItemText of the shown entry", [](CMxToolBar& bar) { bar.ModifyItemText(0, 1, "日K", TRUE); },
         [&](CMxToolBar& bar) { return text(bar, 0) == "日K" && std::string(item(bar, 0, TRUE)->GetItemByIndex(1)->text) == "日K"; },
         true},
        {"ModifyItemText of another entry", [](CMxToolBar& bar) { bar.ModifyItemText(0, 2, "周K", TRUE); },
         [&](CMxToolBar& bar) { return text(bar, 0) == "日线" && std::string(item(bar, 0, TRUE)->GetItemByIndex(2)->text) == "周K"; },
         false},
        {"SetSelectedToolBarItem", [](CMxToolBar& bar) { bar.SetSelectedToolBarItem(1, TRUE, TRUE); },
         [&](CMxToolBar& bar) { return item(bar, 1, TRUE)->IsSelected() && !item(bar, 0, FALSE)->IsSelected(); }, true},
        {"SetSelectedToolBarItem on the right", [](CMxToolBar& bar) { bar.SetSelectedToolBarItem(0, TRUE, FALSE); },
         [&](CMxToolBar& bar) { return item(bar, 0, FALSE)->IsSelected() && !item(bar, 1, TRUE)->IsSelected(); }, true},
        {"ReSetToolBarItem",
         [](CMxToolBar& bar) { bar.ReSetToolBarItem(0, {MenuListStruct(0, 7, "分时"), MenuListStruct(0, 8, "五日")}, TRUE); },
         [&](CMxToolBar& bar) { return text(bar, 0) == "分时" && item(bar, 0, TRUE)->GetItemByIndex(8) && !item(bar, 0, TRUE)->GetItemByIndex(1); },
         true},
        {"an index past the items changes nothing",
         [](CMxToolBar& bar) {
             // Indexes beyond either end, 5 and -1, must be ignored by each of these calls,
             // without a change and without a repaint.
             bar.SetSelectedItem(5, 2, TRUE);
             bar.ModifyItemText(5, 1, "x", TRUE);
             bar.SetSelectedToolBarItem(5, TRUE, TRUE);
             bar.ReSetToolBarItem(-1, {}, TRUE);
         },
         [&](CMxToolBar& bar) { return text(bar, 0) == "日线" && !item(bar, 1, TRUE)->IsSelected(); }, false},
    };
    for (const Case& c : cases) {
        // Each case gets a new bar, so no operation sees what an earlier one left behind.
        CMxToolBar bar;
        bar.SetStyle(0, CMxToolBar::SELF_SIZING);
        bar.SetParentWnd(node.Window());
        bar.SetRect(RECT{0, 0, 300, 28});
        bar.Add(CDrawToolBarItem::DROPDOWN, 0, {MenuListStruct(0, 1, "日线"), MenuListStruct(0, 2, "周线")}, TRUE, "", TRUE);
        bar.Add(CDrawToolBarItem::TOGGLE, 0, one("十字", 5), TRUE, "", TRUE);
        bar.Add(0, 0, one("复权", 9), FALSE, "", TRUE);
        // Adding the items has invalidated the window. Clearing that here leaves only what act
        // causes for the check at the end.
        ValidateRect(node.Window(), nullptr);
        c.act(bar);
        EXPECT_TRUE(c.holds(bar)) << c.name;
        RECT update{};
        // GetUpdateRect returns nonzero only if some area is waiting to be painted; FALSE keeps it
        // from erasing the background.
        EXPECT_EQ(GetUpdateRect(node.Window(), &update, FALSE) != FALSE, c.repaints) << c.name;
    }
}

TEST_F(MxToolBarTest, TheBarTakesDoubleClicksAndTheRightButtonWhereItShows)
{
    CMxToolBar bar;
    bar.SetStyle(CMxToolBar::HIDE_AREA, 0);
    bar.SetParentWnd(node.Window());
    bar.SetRect(RECT{0, 0, 300, 28});
    // The right and bottom edges do not belong to the bar: 299, 27 is its last pixel, while x 300
    // or y 28 is outside. The last row repeats the first point with the bar hidden, where it must
    // not be taken.
    const struct {
        POINT point;
        bool hidden;
        BOOL taken;
    } cases[] = {{{10, 10}, false, TRUE}, {{299, 27}, false, TRUE}, {{300, 10}, false, FALSE},
                 {{10, 28}, false, FALSE}, {{10, 10}, true, FALSE}};
    for (const auto& c : cases) {
        // Clicks the hide area only if the bar is not yet in the state the row needs, as a further
        // click would switch it back.
        if ((bar.GetHideVisible() == 1) != c.hidden) {
            bar.MouseDown(0, POINT{290, 10});
            bar.MouseUp(0, POINT{290, 10});
        }
        ASSERT_EQ(bar.GetHideVisible() == 1, c.hidden);
        EXPECT_EQ(bar.MouseDBDown(0, c.point), c.taken) << c.point.x << "," << c.point.y;
        EXPECT_EQ(bar.RButtonDown(0, c.point), c.taken) << c.point.x << "," << c.point.y;
        EXPECT_EQ(bar.RButtonUp(0, c.point), c.taken) << c.point.x << "," << c.point.y;
    }
}

TEST_F(MxToolBarTest, DrawRectDrawsTheBottomLineInTheBarPen)
{
    CMxToolBar bar;
    bar.SetColorPen(MxLOGPEN{0, PS_SOLID, 1, 0, 0, 0x00FF00}, 0);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 120, 30);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, 120, 30};
    // A black ground makes 0 mean that a pixel was not touched.
    FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
    bar.DrawRect(dc, RECT{10, 0, 100, 20});
    // The rectangle ends at 20, exclusive, so the line lies in row 19. The following checks cover
    // its left end at 10, the rows above and below, and points beyond both sides.
    EXPECT_EQ(GetPixel(dc, 50, 19), COLORREF(0x00FF00));
    EXPECT_EQ(GetPixel(dc, 10, 19), COLORREF(0x00FF00));
    EXPECT_EQ(GetPixel(dc, 50, 18), COLORREF(0));
    EXPECT_EQ(GetPixel(dc, 50, 20), COLORREF(0));
    EXPECT_EQ(GetPixel(dc, 5, 19), COLORREF(0));
    EXPECT_EQ(GetPixel(dc, 105, 19), COLORREF(0));
    // The old bitmap goes back in first, because one still selected into a device context cannot
    // be deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

TEST_F(MxToolBarTest, PaintsASelfSizingBar)
{
    CMxToolBar bar;
    bar.SetParentWnd(node.Window());
    bar.SetStyle(CMxToolBar::HIDE_AREA, 0);
    bar.SetRect(RECT{0, 0, 420, 28});
    bar.Add(CDrawToolBarItem::TEXT_ITEM, 0, one("分时", 1), TRUE, "", TRUE);
    // Selected below, so the picture holds a button in that state beside a plain one, one with a
    // drop-down and one on the right.
    CDrawToolBarItem* day = bar.Add(CDrawToolBarItem::TEXT_ITEM | CDrawToolBarItem::TOGGLE, 0, one("日线", 2), TRUE, "", TRUE);
    day->SetSelected(TRUE);
    bar.Add(CDrawToolBarItem::TEXT_ITEM | CDrawToolBarItem::DROPDOWN, 0,
            {MenuListStruct(0, 3, "分钟"), MenuListStruct(0, 4, "5分钟")}, TRUE, "", TRUE);
    CDrawToolBarItem* adjust = bar.Add(CDrawToolBarItem::TEXT_ITEM, 0, one("复权", 5), FALSE, "", TRUE);
    // Colours the items keep for their owner but do not paint with leave the picture alone.
    for (CDrawToolBarItem* coloured : {day, adjust}) {
        coloured->SetBkColor(0x0000FF);
        coloured->SetMDBkColor(0x00FF00);
        coloured->SetMMTextColor(0xFF0000);
        coloured->SetMenuBtnColor(0x00FFFF, 0xFF00FF, 0xFFFF00);
    }
    // Colours are in blue, green, red order from the high byte down, so 0x0000FF is a red pen,
    // here 3 pixels wide.
    bar.SetColorPen(MxLOGPEN{0, PS_SOLID, 3, 0, 0, 0x0000FF}, 0x00FF00);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 420, 28);
    HGDIOBJ old = SelectObject(dc, bitmap);
    bar.Draw(dc);
    const std::string actual = (std::filesystem::temp_directory_path() / "chartbase_toolbar.png").string();
    // The picture is saved while the bitmap is still selected; afterwards the device context no
    // longer shows it.
    ASSERT_TRUE(platform::saveDCPng(dc, actual));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    EXPECT_GT(bar.GetToolBarItem(0, TRUE)->GetRect().right, 0);
    const std::string golden = testpaths::testData("/golden/tool_bar.png");
    // Stores the new picture as the expected one, after which the comparison below is bound to
    // pass. Meant for runs after a wanted change in the painting.
    if (std::getenv("QUORVIN_UPDATE_GOLDEN") != nullptr)
        std::filesystem::copy_file(actual, golden, std::filesystem::copy_options::overwrite_existing);
    auto read = [](const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    };
    const std::string expected = read(golden);
    ASSERT_FALSE(expected.empty()) << "golden " << golden << " missing";
    // Compares the bytes of the two files, so any changed pixel fails; the message names both
    // files for viewing side by side.
    EXPECT_TRUE(read(actual) == expected) << "painted " << actual << " differs from " << golden;
}

// A bar built anew (the chart's bar when it switches between time-sharing and K-line) keeps no
// tip of its old buttons, and a button hidden under a shown tip takes the tip with it.
TEST_F(MxToolBarTest, TipsGoWithTheirButtons)
{
    CMxToolBar bar;
    bar.SetParentWnd(node.Window());
    bar.SetRect(RECT{0, 0, 200, 28});
    // The buttons take their places, and their tips with them, as the bar paints.
    auto paint = [&bar] {
        // A new memory device context holds a single-pixel bitmap, so one of the bar's size is
        // selected before drawing.
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP canvas = CreateBitmap(200, 28, 1, 32, nullptr);
        HGDIOBJ old = SelectObject(dc, canvas);
        bar.Draw(dc);
        SelectObject(dc, old);
        DeleteObject(canvas);
        DeleteDC(dc);
    };
    bar.Add(CDrawToolBarItem::TEXT_ITEM, 0, one("10%", 37), TRUE, "按涨跌停幅度显示标尺", TRUE);
    paint();
    // Taken from the first button and kept, since the same spot is tried again after that button
    // is gone.
    const RECT place = bar.GetToolBarItem(0, TRUE)->GetRect();
    const POINT inside{(place.left + place.right) / 2, (place.top + place.bottom) / 2};
    ASSERT_EQ(bar.Tip().MouseMove(0, inside), 1) << "the tip at its button";
    // Moves off the anchor, so the next move at the button counts as entering it and not as
    // staying where the tip already is.
    bar.Tip().MouseMove(0, POINT{300, 300});
    bar.DeleteAll(TRUE);
    // The same button again, but with FALSE for visible: neither the old tip nor that of the
    // hidden button may answer.
    bar.Add(CDrawToolBarItem::TEXT_ITEM, 0, one("10%", 37), TRUE, "按涨跌停幅度显示标尺", FALSE);
    paint();
    EXPECT_EQ(bar.Tip().MouseMove(0, inside), 0) << "a tip where no button shows";

    bar.SetToolBarItemVisible(0, TRUE, TRUE);
    paint();
    // One pixel beside the last point, so that it is a real move and arms the delay.
    bar.MouseMove(0, POINT{inside.x + 1, inside.y});
    ASSERT_TRUE(bar.Tip().ShowTimerRunning());
    // Makes the tip due at once instead of waiting for the timer. The assertions ensure that it
    // shows before the button is hidden.
    ASSERT_EQ(bar.Tip().UpdateTip(POINT{inside.x + 1, inside.y}), 1);
    ASSERT_EQ(bar.Tip().Visible(), 1);
    bar.SetToolBarItemVisible(0, FALSE, TRUE);
    EXPECT_EQ(bar.Tip().Visible(), 0) << "the hidden button's tip still shows";
}

// The tip of a button at the bar's right end shows whole within the bar's columns (the chart's
// width): it opens left of the pointer where there is no room right of it; elsewhere it opens
// right of the pointer and below.
TEST_F(MxToolBarTest, ATipAtTheRightEndShowsWholeWithinTheBar)
{
    CMxToolBar bar;
    bar.SetParentWnd(node.Window());
    bar.SetRect(RECT{0, 0, 300, 28}); // the window is 500 wide: the tip could show past the bar
    bar.Add(CDrawToolBarItem::TEXT_ITEM, 0, one("线", 36), TRUE, "画线工具", TRUE);
    bar.Add(CDrawToolBarItem::TEXT_ITEM, 0, one("移", 35), FALSE, "平移图形", TRUE);
    HDC dc = CreateCompatibleDC(nullptr);
    // Wider and higher than the bar, so a tip running past its right end at 300 would still have
    // pixels to be drawn on.
    HBITMAP canvas = CreateBitmap(500, 100, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, canvas);
    bar.Draw(dc);
    struct Case {
        const char* name;
        BOOL left;
        int dx; // the pointer, from the button's right edge
        bool leftOfPointer;
    };
    for (const Case c : {Case{"移 at the right end", FALSE, -3, true}, Case{"线 at the left end", TRUE, -25, false}}) {
        SCOPED_TRACE(c.name);
        const RECT button = bar.GetToolBarItem(0, c.left)->GetRect();
        // The right button is entered 3 pixels from its edge, where no tip fits to the right; the
        // left one 25 pixels from its edge, with most of the bar free beside it.
        const POINT pointer{button.right + c.dx, (button.top + button.bottom) / 2};
        // Two moves one pixel apart, so the pointer comes to rest on the button after a real
        // change of place.
        bar.MouseMove(0, POINT{pointer.x - 1, pointer.y});
        bar.MouseMove(0, pointer);
        ASSERT_EQ(bar.Tip().UpdateTip(pointer), 1);
        // The tip is laid out when it is drawn, so its rectangle is read only after this call.
        bar.DrawTop(dc);
        const RECT tip = bar.Tip().OuterRect();
        EXPECT_GT(tip.right - tip.left, 30) << "the tip is drawn";
        EXPECT_GE(tip.left, 0);
        EXPECT_LE(tip.right, 300) << "the tip runs past the bar's right end";
        EXPECT_GT(tip.top, pointer.y) << "below the pointer";
        // A tip opening to the left still ends a little right of the pointer: 10 for its starting
        // point and 1 for the ring, within the 12 allowed. One opening to the right is over 30
        // wide and ends well beyond.
        EXPECT_EQ(tip.right <= pointer.x + 12, c.leftOfPointer);
        bar.MouseMove(0, POINT{150, 90}); // off the buttons
    }
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
}

namespace {

// A host window that hands the bar the moves over its left 300 pixels only, as a page's window
// hands each diagram the moves over its own region (the right part is another diagram's).
CMxToolBar* g_routedBar = nullptr;

// Moves at x 300 and beyond are swallowed without a word to the bar, which is the situation under
// test: the bar gets no event that tells it the pointer has gone.
LRESULT CALLBACK routingHost(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MOUSEMOVE && g_routedBar) {
        const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (point.x < 300)
            g_routedBar->MouseMove(static_cast<UINT>(wParam), point);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// A popup window without a frame has its client area start at its own corner, so for a host at 0,
// 0 client and screen coordinates are the same. The class has to be registered before the window
// is created.
HWND popup(const char* className, WNDPROC procedure, int x, int width)
{
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.lpszClassName = className;
    RegisterClass(&windowClass);
    return CreateWindowEx(0, className, "", WS_POPUP | WS_VISIBLE, x, 0, width, 100, nullptr, nullptr, nullptr,
                          nullptr);
}

} // namespace

// The pointer leaving a hovered button for another diagram of the window or for another window
// takes the button's hover look away, though no move of that reaches the bar.
TEST_F(MxToolBarTest, AButtonLosesItsHoverLookWhenThePointerLeavesTheBar)
{
    // The host covers x 0 to 500 and the other window 500 to 700, side by side, so each target
    // point below belongs to exactly one of them.
    HWND host = popup("MxToolBarTestHost", &routingHost, 0, 500);
    HWND other = popup("MxToolBarTestOther", &DefWindowProc, 500, 200);
    CMxToolBar bar;
    // Set before the first injected move, as the host drops moves while there is no bar.
    g_routedBar = &bar;
    bar.SetStyle(0, CMxToolBar::SELF_SIZING); // the buttons 50 pixels wide from the ends
    bar.SetParentWnd(host);
    bar.SetRect(RECT{0, 0, 300, 28});
    CDrawToolBarItem* move = bar.Add(CDrawToolBarItem::TEXT_ITEM, 0, one("移", 35), FALSE, "平移图形", TRUE);
    const RECT button = move->GetRect(); // 250 to 300, at the bar's right end
    // Waits on the hover check's verdict, the messages pumped.
    auto hoverGoes = [&] {
        // Ends as soon as the hover look is gone; the 5 seconds only bound a failing run. Without
        // pumping, the check would not get its turn and the loop would run into that limit.
        for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5); move->GetMouseMove();) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            platform::pumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    };
    struct Case {
        const char* name;
        POINT to; // screen
    };
    // 350 is still in the host but right of the bar's 300 pixels, 560 is in the other window. The
    // button is lit anew for each.
    for (const Case c : {Case{"to another diagram of the window", POINT{350, 14}},
                         Case{"to another window", POINT{560, 14}}}) {
        SCOPED_TRACE(c.name);
        platform::injectMouseMove(button.left + 10, 14);
        platform::pumpMessages();
        // Without this a button that never lit up would pass the check below.
        ASSERT_TRUE(move->GetMouseMove()) << "the pointer on 移 lights it";
        platform::injectMouseMove(c.to.x, c.to.y);
        platform::pumpMessages();
        EXPECT_TRUE(hoverGoes()) << "移 stays lit";
        // Once the look is gone the check has to stop by itself and not go on running for an idle
        // bar.
        EXPECT_FALSE(bar.HoverCheckRunning());
    }
    // The window procedure must not hold the address of the bar beyond this test, and messages
    // sent while the windows are destroyed should no longer reach it.
    g_routedBar = nullptr;
    DestroyWindow(other);
    DestroyWindow(host);
}
