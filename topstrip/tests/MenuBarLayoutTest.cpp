// The band's geometry by width: titles with their adaptive padding and dropped from the right,
// top buttons from the right with entry 3 never placed, the logo between them or left out.
#include <gtest/gtest.h>

#include "MenuBarLayout.h"

using namespace topstrip;

namespace {

bool empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Close, maximise and minimise pictures of 36 by 31, entry 3 and one caption button.
std::vector<TopButtonBox> windowButtons(int captionWidth = -1)
{
    std::vector<TopButtonBox> boxes(4, TopButtonBox{SIZE{36, 31}, true, -1});
    if (captionWidth >= 0)
        boxes.push_back(TopButtonBox{SIZE{40, 25}, true, captionWidth});
    return boxes;
}

} // namespace

TEST(MenuBarLayout, TitlesTakeTheirPaddingFromTheFreeWidth)
{
    struct Case {
        int right;               // the titles' right bound
        std::vector<int> widths; // caption widths
        int padding;
        size_t placed;           // titles that get a rectangle
    };
    const Case cases[] = {
        {1280, std::vector<int>(10, 40), 11, 10}, // wide: the padding stops at 11
        {600, std::vector<int>(10, 40), 10, 10},  // (600 - 400) / 2 / 10 = 10
        {500, std::vector<int>(10, 40), 5, 10},   // exactly 5
        {450, std::vector<int>(10, 40), 5, 9},    // below 5: 5, and the last title is dropped
        {120, std::vector<int>(10, 40), 5, 2},
        {0, std::vector<int>(3, 40), 5, 0},       // no room at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.right);
        const RECT client{0, 0, 1280, 31};
        if (c.right > 0) {
            EXPECT_EQ(TitlePadding(c.right, 0, 400, 10), c.widths.size() == 10 ? c.padding : 5);
        }
        std::vector<RECT> titles = LayoutTitles(client, c.right, 27, c.widths);
        size_t placed = 0;
        int x = 0;
        for (const RECT& r : titles) {
            if (empty(r))
                break;
            EXPECT_EQ(r.left, x);
            EXPECT_EQ(r.right - r.left, 40 + 2 * c.padding);
            EXPECT_EQ(r.top, 2);
            EXPECT_EQ(r.bottom, 29);
            EXPECT_LE(r.right, c.right);
            x = r.right;
            ++placed;
        }
        EXPECT_EQ(placed, c.placed);
        for (size_t i = placed; i < titles.size(); ++i)
            EXPECT_TRUE(empty(titles[i])) << "title " << i << " after a dropped one";
    }
}

TEST(MenuBarLayout, TopButtonsFromTheRightWithoutEntryThree)
{
    const RECT client{0, 0, 1280, 31};
    TopButtonLayout layout = LayoutTopButtons(client, windowButtons(60), SIZE{1, 18});
    ASSERT_EQ(layout.buttons.size(), 5u);
    // Close, maximise, minimise from 8 pixels off the right edge.
    EXPECT_EQ(layout.buttons[0].right, 1272);
    EXPECT_EQ(layout.buttons[0].left, 1236);
    EXPECT_EQ(layout.buttons[1].right, 1236);
    EXPECT_EQ(layout.buttons[2].left, 1164);
    // The separator 8 further left, vertically centred (13 free pixels, 6 above).
    EXPECT_EQ(layout.separator.right, 1156);
    EXPECT_EQ(layout.separator.top, 6);
    EXPECT_TRUE(empty(layout.buttons[3]));
    // The caption button: 60 + 24 = 84 wide, 14 left of the separator, centred.
    EXPECT_EQ(layout.buttons[4].right, 1155 - 14);
    EXPECT_EQ(layout.buttons[4].right - layout.buttons[4].left, 84);
    EXPECT_EQ(layout.buttons[4].top, 3);
    // A short caption is at least 76 wide; a hidden button gets no place.
    std::vector<TopButtonBox> boxes = windowButtons(10);
    EXPECT_EQ(LayoutTopButtons(client, boxes, SIZE{1, 18}).buttons[4].right -
                  LayoutTopButtons(client, boxes, SIZE{1, 18}).buttons[4].left, 76);
    boxes[4].visible = false;
    EXPECT_TRUE(empty(LayoutTopButtons(client, boxes, SIZE{1, 18}).buttons[4]));
}

TEST(MenuBarLayout, ButtonThatDoesNotFitLeavesNoRoomForTitlesOrLogo)
{
    // 200 pixels: the window buttons fit, the 84-pixel caption button does not.
    const RECT client{0, 0, 200, 31};
    TopButtonLayout layout = LayoutTopButtons(client, windowButtons(60), SIZE{1, 18});
    EXPECT_FALSE(empty(layout.buttons[2]));
    EXPECT_TRUE(empty(layout.buttons[4]));
    EXPECT_EQ(TitleRightBound(client, layout.buttons), 0);
    std::vector<RECT> titles = LayoutTitles(client, 0, 27, {40, 40});
    EXPECT_TRUE(empty(titles[0]));
    std::string error;
    EXPECT_TRUE(empty(LogoRect(client, SIZE{64, 22}, titles, layout.buttons, &error)));
    EXPECT_EQ(error, "logo图片超过菜单和工具栏按钮的位置");
}

TEST(MenuBarLayout, LogoSitsInTheMiddleOrIsLeftOut)
{
    struct Case {
        int width;
        int titlesRight; // right edge of the last title; 0: no menus
        int buttonsLeft;
        SIZE logo;
        int left;        // -1: left out
        const char* error;
    };
    const Case cases[] = {
        {1280, 400, 1100, {64, 22}, 608, ""},                        // centred
        {1280, 700, 1100, {64, 22}, 700, ""},                        // pushed right of the titles
        {1280, 400, 620, {64, 22}, 556, ""},                         // pulled left of the buttons
        {1280, 600, 650, {64, 22}, -1, "logo图片超过菜单和工具栏按钮的位置"}, // the gap is too small
        {1280, 0, 1100, {64, 22}, -1, "logo图片超过菜单和工具栏按钮的位置"},  // no menus
        {60, 10, 50, {64, 22}, -1, "logo图片超过菜单栏大小"},              // wider than the band
        {1280, 400, 1100, {64, 40}, -1, "logo图片超过菜单栏大小"},         // higher than the band
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width * 10000 + c.titlesRight);
        const RECT client{0, 0, c.width, 31};
        std::vector<RECT> titles;
        if (c.titlesRight > 0)
            titles.push_back(RECT{0, 2, c.titlesRight, 29});
        std::vector<RECT> buttons{RECT{c.buttonsLeft, 0, c.buttonsLeft + 36, 31}};
        std::string error = "unset";
        RECT logo = LogoRect(client, c.logo, titles, buttons, &error);
        EXPECT_EQ(error, c.error);
        if (c.left < 0) {
            EXPECT_TRUE(empty(logo));
        } else {
            EXPECT_EQ(logo.left, c.left);
            EXPECT_EQ(logo.top, 4); // (31 - 22) / 2
            EXPECT_EQ(logo.right - logo.left, c.logo.cx);
        }
    }
}
