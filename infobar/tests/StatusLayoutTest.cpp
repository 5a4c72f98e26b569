// Where the status bar's parts go, by width and settings.
#include <gtest/gtest.h>

#include "StatusLayout.h"

using namespace infobar;

namespace {
StatusLayoutInput oneLine(int width)
{
    StatusLayoutInput in;
    in.client = RECT{0, 0, width, 26};
    return in;
}
} // namespace

TEST(StatusLayout, PanelWidthIsTheSmallerOfColumnsAndRoomBeforeTheKeyboard)
{
    struct Case {
        int barWidth, columns, indexWidth;
        LONG panelRight;
    } cases[] = {
        {2000, 3, 0, 1050},          // 0 means 350 per column
        {2000, 3, -5, 1050},         // so does a negative width
        {2000, 4, 300, 1200},
        {1200, 4, 350, 1200 - 144 - 224 - 200}, // room runs out first
        {3000, 4, 2147483647, 3000 - 144 - 224 - 200}, // an absent width never wraps
    };
    for (const Case& c : cases) {
        StatusLayoutInput in = oneLine(c.barWidth);
        in.shownColumns = c.columns;
        in.indexWidth = c.indexWidth;
        const StatusAreas areas = LayOutStatusBar(in);
        EXPECT_EQ(areas.indexPanel.left, 0) << c.barWidth << " " << c.indexWidth;
        EXPECT_EQ(areas.indexPanel.right, c.panelRight) << c.barWidth << " " << c.indexWidth;
        EXPECT_EQ(areas.news.left, c.panelRight);
        EXPECT_EQ(areas.news.right, c.barWidth - 144 - 10);
    }
}

TEST(StatusLayout, RightEdgeAreasMoveWhenTheAlertButtonIsOff)
{
    const int R = 1600;
    StatusLayoutInput in = oneLine(R);
    StatusAreas areas = LayOutStatusBar(in);
    EXPECT_EQ(areas.clock.left, R - 75);
    EXPECT_EQ(areas.clock.right, R - 15);
    EXPECT_EQ(areas.connection.left, R - 116);
    EXPECT_EQ(areas.alert.left, R - 144);
    EXPECT_EQ(areas.keyboard.right, R - 144);
    EXPECT_EQ(areas.keyboard.left, R - 144 - 224);

    in.alter = 0;
    areas = LayOutStatusBar(in);
    EXPECT_EQ(areas.alert.right - areas.alert.left, 0);
    EXPECT_EQ(areas.keyboard.right, R - 116);
    EXPECT_EQ(areas.keyboard.left, R - 116 - 224);
}

TEST(StatusLayout, TwoLinesPutTheRightAreasOnTheLowerLine)
{
    StatusLayoutInput in;
    in.client = RECT{0, 0, 1600, 56};
    in.newsArrangement = 1;
    in.statusName = "ABCD";
    EXPECT_EQ(StatusBarHeight(in), 56);
    StatusAreas areas = LayOutStatusBar(in);
    EXPECT_EQ(areas.clock.top, 29);
    EXPECT_EQ(areas.connection.top, 29);
    EXPECT_EQ(areas.keyboard.top, 29);
    EXPECT_EQ(areas.statusName.top, 29); // the name too sits on the lower line
    EXPECT_EQ(areas.statusName.right, 4 * 15);
    EXPECT_EQ(areas.news.bottom, 26);
    EXPECT_EQ(areas.indexPanel.top, 26);
    EXPECT_EQ(areas.indexPanel.right, areas.keyboard.left);

    in.showIndex = 0;
    EXPECT_EQ(StatusBarHeight(in), 26);
    areas = LayOutStatusBar(in);
    EXPECT_EQ(areas.indexPanel.right - areas.indexPanel.left, 0);
    EXPECT_EQ(areas.clock.top, 0);
    EXPECT_EQ(areas.statusName.top, 0);
}
