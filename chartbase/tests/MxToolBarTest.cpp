#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ChartbaseTestSupport.h"
#include "chartbase/MxToolBar.h"
#include "platform/headless.h"

namespace {

class BarOwner : public IToolBarNotify {
public:
    void OnItemCommand(MenuListStruct*, CDrawToolBarItem*, CDrawToolBarItem* pressed) override
    {
        MenuListStruct entry;
        pressed->GetMenuItem(entry);
        commands.push_back(entry.GetText());
    }
    void OnHideChanged(int state) override { hides.push_back(state); }
    std::vector<std::string> commands;
    std::vector<int> hides;
};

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
    bar.SetStyle(0, CMxToolBar::SELF_SIZING);
    bar.SetParentWnd(node.Window());
    bar.SetRect(RECT{0, 0, 120, 28});
    for (int i = 0; i < 3; ++i)
        bar.Add(CDrawToolBarItem::TEXT_ITEM, 0, one("项" + std::to_string(i), i + 1), TRUE, "", TRUE);
    CDrawToolBarItem* right = bar.Add(CDrawToolBarItem::TEXT_ITEM, 0, one("右", 9), FALSE, "", TRUE);
    EXPECT_EQ(bar.GetToolBarItem(0, TRUE)->GetRect().right, 50);
    EXPECT_EQ(bar.GetToolBarItem(1, TRUE)->GetRect().right, 100);
    EXPECT_EQ(bar.GetToolBarItem(2, TRUE)->GetRect().right, 0) << "the third gets nothing";
    EXPECT_EQ(right->GetRect().right, 0) << "nor does anything after it";
    EXPECT_EQ(bar.GetToolBarItem(0, TRUE)->GetID(), 1001);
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
    EXPECT_EQ(bar.HideArea().left, 281);
    EXPECT_EQ(bar.MouseDown(0, POINT{290, 10}), 1);
    EXPECT_EQ(bar.MouseUp(0, POINT{290, 10}), 1);
    EXPECT_EQ(bar.GetHideVisible(), 1);
    EXPECT_EQ(owner.hides, std::vector<int>{1});
    EXPECT_EQ(bar.MouseMove(0, POINT{100, 2}), 1);
    EXPECT_EQ(bar.GetHideVisible(), 2) << "shown for the moment";
    EXPECT_EQ(bar.MouseMove(0, POINT{100, 60}), 1);
    EXPECT_EQ(bar.GetHideVisible(), 1) << "hidden again on leaving";
    bar.MouseMove(0, POINT{100, 2});
    bar.MouseDown(0, POINT{290, 10});
    bar.MouseUp(0, POINT{290, 10});
    EXPECT_EQ(bar.GetHideVisible(), 0);
    EXPECT_EQ(owner.hides, (std::vector<int>{1, 0}));
}

TEST_F(MxToolBarTest, DropDownItemsCycleEnabledEntriesAndFixedHeadsKeepTheirText)
{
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
    item.MouseUp(0, POINT{5, 5});
    EXPECT_EQ(item.GetText(), "C");
    item.MouseDown(0, POINT{5, 5});
    item.MouseUp(0, POINT{5, 5});
    EXPECT_EQ(item.GetText(), "A");
    item.SetMenuList({MenuListStruct(0, 1, "A"), MenuListStruct(0, 2, "B", MenuListStruct::DISABLED)});
    EXPECT_EQ(item.MouseDown(0, POINT{5, 5}), 0) << "no other enabled entry";
    item.MouseUp(0, POINT{5, 5});

    CDrawToolBarItem head;
    head.SetHostWnd(node.Window());
    head.SetStyle(CDrawToolBarItem::DROPDOWN | CDrawToolBarItem::FIXED_HEAD, 0);
    head.SetMenuList({MenuListStruct(0, 10, "周期"), MenuListStruct(0, 11, "日线"), MenuListStruct(0, 12, "周线")});
    head.SetRect(RECT{0, 0, 80, 24});
    platform::setPopupMenuTracker([](const platform::PopupMenuRequest&) { return 12u; });
    const RECT arrow = head.GetArrowRect();
    ASSERT_GT(arrow.right, arrow.left);
    head.MouseDown(0, POINT{arrow.left + 2, 5});
    head.MouseUp(0, POINT{arrow.left + 2, 5});
    platform::setPopupMenuTracker(nullptr);
    EXPECT_EQ(head.GetText(), "周期");
    MenuListStruct chosen;
    head.GetMenuItem(chosen);
    EXPECT_EQ(chosen.GetText(), "周线");

    CDrawToolBarItem disabled;
    disabled.SetStyle(CDrawToolBarItem::DISABLED, 0);
    disabled.SetRect(RECT{0, 0, 50, 24});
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
    EXPECT_TRUE(bar.GetToolBarItem(0, TRUE)->IsSelected());
    EXPECT_EQ(bar.MouseUp(0, POINT{200, 10}), 1);
    EXPECT_EQ(owner.commands, std::vector<std::string>{"十字"});
    EXPECT_FALSE(bar.GetToolBarItem(0, TRUE)->IsPressed());
    bar.DeleteItem(0, TRUE);
    EXPECT_EQ(bar.MouseUp(0, POINT{10, 10}), 0) << "the deleted item is forgotten";
}

TEST_F(MxToolBarTest, AuctionAndStallisSwitchesSetOnlyTheFlags)
{
    CMxToolBar bar;
    for (const char* text : {"分时", "K线", "打开竞价", "关闭竞价", "Stallis"})
        bar.Add(CDrawToolBarItem::TEXT_ITEM, 0, one(text, 1), TRUE, "", TRUE);
    bar.setOAMV(true, false, true, true, false);
    EXPECT_FALSE(bar.GetToolBarItem(0, TRUE)->GetVisible());
    EXPECT_TRUE(bar.GetToolBarItem(1, TRUE)->GetVisible());
    EXPECT_FALSE(bar.GetToolBarItem(2, TRUE)->GetVisible()) << "open auction hides while it is on";
    EXPECT_TRUE(bar.GetToolBarItem(3, TRUE)->GetVisible());
    EXPECT_FALSE(bar.GetToolBarItem(4, TRUE)->GetVisible());
    bar.setOAMV(false, true, false, false, true);
    EXPECT_TRUE(bar.GetToolBarItem(0, TRUE)->GetVisible());
    EXPECT_TRUE(bar.GetToolBarItem(4, TRUE)->GetVisible());
}

TEST_F(MxToolBarTest, PaintsASelfSizingBar)
{
    CMxToolBar bar;
    bar.SetParentWnd(node.Window());
    bar.SetStyle(CMxToolBar::HIDE_AREA, 0);
    bar.SetRect(RECT{0, 0, 420, 28});
    bar.Add(CDrawToolBarItem::TEXT_ITEM, 0, one("分时", 1), TRUE, "", TRUE);
    CDrawToolBarItem* day = bar.Add(CDrawToolBarItem::TEXT_ITEM | CDrawToolBarItem::TOGGLE, 0, one("日线", 2), TRUE, "", TRUE);
    day->SetSelected(TRUE);
    bar.Add(CDrawToolBarItem::TEXT_ITEM | CDrawToolBarItem::DROPDOWN, 0,
            {MenuListStruct(0, 3, "分钟"), MenuListStruct(0, 4, "5分钟")}, TRUE, "", TRUE);
    bar.Add(CDrawToolBarItem::TEXT_ITEM, 0, one("复权", 5), FALSE, "", TRUE);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 420, 28);
    HGDIOBJ old = SelectObject(dc, bitmap);
    bar.Draw(dc);
    const std::string actual = (std::filesystem::temp_directory_path() / "chartbase_toolbar.png").string();
    ASSERT_TRUE(platform::saveDCPng(dc, actual));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    EXPECT_GT(bar.GetToolBarItem(0, TRUE)->GetRect().right, 0);
    const std::string golden = std::string(QUORVIN_TEST_DATA "/golden/tool_bar.png");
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
    EXPECT_TRUE(read(actual) == expected) << "painted " << actual << " differs from " << golden;
}
