/*
 * Drives CDiagramTab through layout, mouse presses and painting, and checks tab rectangles, notify
 * calls and finished pixels. A strip gets its style and rectangle, then its tabs, and
 * ReCalTabItemSize turns these into the tab rectangles that the checks, the presses and Draw rely
 * on. TabOwner stands in for the strip's owner and records what it is told. The paint test
 * compares a PNG byte for byte with a stored golden picture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ChartbaseTestSupport.h"
#include "TestPaths.h"
#include "chartbase/DiagramTab.h"
#include "platform/headless.h"

// A namespace of its own: the program compiles in unity batches (cmake/CompileSpeed.cmake).
namespace diagramtabtest {

namespace {

// Records each callback as plain integers, so a test can compare whole calls at once. A null tab
// is stored as index -1, which keeps "no tab" apart from the first tab, index 0.
class TabOwner : public IDiagramTabNotify {
public:
    void OnTabChanged(CDiagramTabItem* now, CDiagramTabItem* previous) override
    {
        changes.push_back({now ? now->GetIndex() : -1, previous ? previous->GetIndex() : -1});
    }
    void OnTabMenu(int active, int x, int y) override { menus.push_back({active, x, y}); }
    std::vector<std::pair<int, int>> changes;
    std::vector<std::vector<int>> menus;
};

class DiagramTabTest : public ::testing::Test {
protected:
    void SetUp() override { chartbase_test::InstallTestSections(); }
    // Indexes follow insertion order from 0. The six captions repeat for larger counts: tab 6
    // would again be "分时". A test that removes by caption must allow for such duplicates.
    static void fill(CDiagramTab& tabs, int count)
    {
        const char* captions[] = {"分时", "日线", "周线", "月线", "分钟", "设置"};
        for (int i = 0; i < count; ++i)
            tabs.AddTabItem(captions[i % 6], i);
    }
};

// A file that cannot be opened gives an empty string, which the paint test uses to tell a missing
// golden from a differing one. Binary mode keeps the PNG bytes untranslated.
std::string readAll(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

} // namespace

TEST_F(DiagramTabTest, EvenStripsShareTheLengthWithTheirOverlap)
{
    CDiagramTab row;
    row.SetStyle(CDiagramTab::POS_TOP | CDiagramTab::SIZE_EVEN);
    row.SetRect(RECT{0, 0, 301, 24});
    fill(row, 3);
    row.ReCalTabItemSize();
    // Neighbours share one pixel, so three tabs of 101 pixels fill 3 * 101 - 2 = 301.
    const int spans[3][2] = {{0, 101}, {100, 201}, {200, 301}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(row.GetAt(i)->GetRect().left, spans[i][0]) << i;
        EXPECT_EQ(row.GetAt(i)->GetRect().right, spans[i][1]) << i;
    }
    CDiagramTab column;
    column.SetStyle(CDiagramTab::POS_LEFT | CDiagramTab::SIZE_EVEN);
    column.SetRect(RECT{0, 0, 24, 200});
    fill(column, 3);
    column.ReCalTabItemSize();
    // The column does not come out in equal parts like the row: starts lie 61 pixels apart and the
    // last tab takes what remains, 122 to 200, or 78 pixels.
    EXPECT_EQ(column.GetAt(0)->GetRect().top, 0);
    EXPECT_EQ(column.GetAt(1)->GetRect().top, 61);
    EXPECT_EQ(column.GetAt(2)->GetRect().top, 122);
    EXPECT_EQ(column.GetAt(2)->GetRect().bottom, 200);
}

TEST_F(DiagramTabTest, MinsizeKeepsTheRightEightyPixelsFreeAndCapsColumns)
{
    CDiagramTab row;
    row.SetStyle(CDiagramTab::POS_TOP | CDiagramTab::SIZE_MINSIZE);
    row.SetRect(RECT{0, 0, 400, 24});
    fill(row, 4);
    row.ReCalTabItemSize();
    // The strip is 400 wide, so with 80 pixels kept free no tab may reach beyond 320.
    for (int i = 0; i < row.GetSize(); ++i)
        EXPECT_LE(row.GetAt(i)->GetRect().right, 320) << i;

    CDiagramTab column;
    column.SetStyle(CDiagramTab::POS_LEFT | CDiagramTab::SIZE_MINSIZE);
    column.SetRect(RECT{0, 0, 24, 1000});
    fill(column, 2);
    column.ReCalTabItemSize();
    // Two tabs in 1000 pixels have far more room than 120 each, so the bound tests the cap and not
    // a lack of space.
    const RECT first = column.GetAt(0)->GetRect();
    EXPECT_LE(first.bottom - first.top, 120);
    CDiagramTab adaptive;
    adaptive.SetStyle(CDiagramTab::POS_LEFT | CDiagramTab::SIZE_ADAPTIVE);
    adaptive.SetRect(RECT{0, 0, 24, 1000});
    fill(adaptive, 2);
    adaptive.ReCalTabItemSize();
    // Same rectangle and tabs as the capped column; only the size style differs, and the first tab
    // must now exceed that cap.
    const RECT wide = adaptive.GetAt(0)->GetRect();
    EXPECT_GE(wide.bottom - wide.top, 180);
}

TEST_F(DiagramTabTest, PressesChooseTabsAndTheSettingsTabHidesItsArea)
{
    CDiagramTab tabs;
    tabs.SetStyle(CDiagramTab::POS_TOP | CDiagramTab::SIZE_EVEN);
    tabs.SetRect(RECT{0, 0, 600, 24});
    fill(tabs, 6);
    tabs.SetActiveItem(0);
    tabs.ReCalTabItemSize();
    // x = 150 lies in the second of six tabs, each about 100 wide. The press is reported as a hit,
    // yet the active tab stays 0 while no notify is set.
    EXPECT_EQ(tabs.OnLButtonDown(0, POINT{150, 10}), 1) << "inside without a notify";
    EXPECT_EQ(tabs.GetActiveItem(), 0);
    EXPECT_EQ(tabs.OnLButtonDown(0, POINT{700, 10}), 0);

    TabOwner owner;
    tabs.SetNotify(&owner);
    tabs.SetIsSetting(true, 5);
    // The active tab's right overlap pixel hands the press to the next tab.
    const int edge = tabs.GetAt(0)->GetRect().right - 1;
    tabs.OnLButtonDown(0, POINT{edge, 10});
    ASSERT_EQ(owner.changes.size(), 1u);
    EXPECT_EQ(owner.changes[0], std::make_pair(1, 0));
    tabs.OnLButtonDown(0, POINT{550, 10}); // the settings tab
    EXPECT_EQ(tabs.GetActiveItem(), 5);
    EXPECT_FALSE(tabs.SettingsAreaShown());
    // x = 250 lies in tab 2; leaving the settings tab brings its area back.
    tabs.OnLButtonDown(0, POINT{250, 10});
    EXPECT_TRUE(tabs.SettingsAreaShown());
    EXPECT_TRUE(owner.menus.empty());
    tabs.OnLButtonDown(0, POINT{590, 10}); // the settings area itself, tab 5 again
    EXPECT_FALSE(tabs.SettingsAreaShown());

    // The caption now belongs to index 1 from fill and to the new index 7. The loop below proves
    // that removal by caption takes out both, not just the first match.
    tabs.AddTabItem("日线", 7);
    tabs.RemoveTabItem(std::string("日线"));
    for (int i = 0; i < tabs.GetSize(); ++i)
        EXPECT_NE(tabs.GetAt(i)->GetCaption(), "日线");
    // With no tab of index 99 the caption lookup answers an empty string.
    tabs.SetActiveItem(99);
    EXPECT_EQ(tabs.GetActiveItemCaption(), "");
}

TEST_F(DiagramTabTest, PaintsTheFourPositions)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 420, 260);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, 420, 260};
    // The bitmap is filled first so that pixels no strip covers have a known value; the byte
    // comparison depends on them too.
    HBRUSH background = CreateSolidBrush(0x202020);
    FillRect(dc, &all, background);
    DeleteObject(background);
    struct Strip {
        DWORD style;
        RECT rect;
        bool settings;
    } strips[] = {
        {CDiagramTab::POS_TOP | CDiagramTab::SIZE_COMPACT, RECT{30, 0, 390, 24}, true},
        {CDiagramTab::POS_BOTTOM | CDiagramTab::SIZE_EVEN, RECT{30, 236, 390, 260}, false},
        {CDiagramTab::POS_LEFT | CDiagramTab::SIZE_ADAPTIVE, RECT{0, 30, 24, 230}, false},
        {CDiagramTab::POS_RIGHT | CDiagramTab::SIZE_EVEN, RECT{396, 30, 420, 230}, false},
    };
    for (const Strip& s : strips) {
        CDiagramTab tabs;
        tabs.SetStyle(s.style);
        tabs.SetRect(s.rect);
        fill(tabs, 3);
        tabs.SetActiveItem(1);
        // The tabs have indexes 0 to 2, so the settings index 5 names none of them, even in the
        // strip that has settings switched on.
        tabs.SetIsSetting(s.settings, 5);
        tabs.ReCalTabItemSize();
        tabs.Draw(dc);
    }
    const std::string actual = (std::filesystem::temp_directory_path() / "chartbase_tabs.png").string();
    ASSERT_TRUE(platform::saveDCPng(dc, actual));
    // The bitmap must leave the device context before it is deleted, and the context must go
    // before the screen handle is released.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    const std::string golden = testpaths::testData("/golden/tab_strips.png");
    // With the variable set, the new picture replaces the golden before it is read, so that run
    // compares the picture with its own copy.
    if (std::getenv("QUORVIN_UPDATE_GOLDEN") != nullptr)
        std::filesystem::copy_file(actual, golden, std::filesystem::copy_options::overwrite_existing);
    const std::string expected = readAll(golden);
    ASSERT_FALSE(expected.empty()) << "golden " << golden << " missing";
    EXPECT_TRUE(readAll(actual) == expected) << "painted " << actual << " differs from " << golden;
}

} // namespace diagramtabtest
