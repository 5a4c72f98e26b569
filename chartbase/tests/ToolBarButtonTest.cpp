/*
 * Drives a toolbar button by calling its mouse and timer methods directly with points and ids, so
 * no window message or real timer is involved. Each button sits on the window of a test node and
 * takes its style and texts from a shared description. No layout runs, so a test that hit-tests
 * first sets the rectangles by hand. Clicks and banner changes flow back through the bound event
 * sink, which records them for the checks. The remaining tests cover the image cache with its
 * merged badge, the parsing of service replies and the scaled menu font.
 */
#include <gtest/gtest.h>

#include "ChartbaseTestSupport.h"
#include "chartbase/ToolBarButton.h"
#include "util/AppFolder.h"

#include <filesystem>

namespace {

// Records what the button reports. Tests declare it before the button they bind it to, so it is
// destroyed after that button.
class ButtonOwner : public COnEnvent {
public:
    void OnButtonEvent(ButtonInfo* button, int index) override { events.push_back({button, index}); }
    void OnRollingImagesChanged() override { ++bannerChanges; }
    std::vector<std::pair<ButtonInfo*, int>> events;
    int bannerChanges = 0;
};

// Only the style differs between tests. Two parameters are given, which makes index 2 the first
// one past the end.
CToolBarButton description(CToolBarButton::eBtnStyle style)
{
    CToolBarButton d;
    d.style = style;
    d.id = "kline";
    d.caption = "K线";
    d.img = "kline.png";
    d.imgOver = "kline_over.png";
    d.params = {"日线", "周线"};
    return d;
}

} // namespace

TEST(ToolBarButtonTest, HoverMovesBetweenTheButtonAndItsArrow)
{
    chartbase_test::TestRegionNode node(200, 100);
    ButtonInfo button(node.Window());
    button.setButtonInfo(description(CToolBarButton::BTN_DROPDOWN));
    // The arrow starts at x = 40, where the button part ends, so x = 10 and x = 45 fall clearly
    // into different parts.
    button.getRectInfo().SetBtnRect(RECT{0, 0, 40, 24});
    button.getRectInfo().SetDropDownRect(RECT{40, 0, 52, 24});
    EXPECT_EQ(button.onSelect(POINT{10, 10}), SELECT_ENTER);
    // Crossing to the arrow is a change of part, not a leave followed by an enter: hoverButton
    // stays true while hoverArrow is true.
    EXPECT_EQ(button.onSelect(POINT{45, 10}), SELECT_PART_CHANGED);
    EXPECT_TRUE(button.hoverButton());
    EXPECT_TRUE(button.hoverArrow());
    EXPECT_EQ(button.onSelect(POINT{46, 10}), SELECT_NO_CHANGE);
    EXPECT_EQ(button.onSelect(POINT{10, 10}), SELECT_PART_CHANGED);
    EXPECT_FALSE(button.hoverArrow());
    EXPECT_EQ(button.onSelect(POINT{10, 11}), SELECT_NO_CHANGE);
    // Leaving is reported once. The same outside point then gives SELECT_NOTHING, because nothing
    // was hovered any more.
    EXPECT_EQ(button.onSelect(POINT{150, 80}), SELECT_LEAVE);
    EXPECT_EQ(button.onSelect(POINT{150, 80}), SELECT_NOTHING);
    // The pointer is outside at this moment, so the next call shows that a disabled button refuses
    // even the enter.
    button.setUnitEnable(false);
    EXPECT_EQ(button.onSelect(POINT{10, 10}), SELECT_NOTHING);
    EXPECT_EQ(button.getParam(1), "周线");
    EXPECT_EQ(button.getParam(2), "");
}

TEST(ToolBarButtonTest, AClickNeedsPressAndReleaseInsideAnEnabledVisibleButton)
{
    chartbase_test::TestRegionNode node(200, 100);
    ButtonOwner owner;
    ButtonInfo button(node.Window());
    button.bindOnEvent(&owner);
    button.setButtonInfo(description(CToolBarButton::BTN_PLAIN));
    button.getRectInfo().SetBtnRect(RECT{0, 0, 40, 24});
    EXPECT_TRUE(button.onLButtonDown(POINT{5, 5}));
    EXPECT_TRUE(button.pressed());
    // Press and release need not hit the same point; both only have to lie inside the button.
    EXPECT_TRUE(button.onLButtonUp(POINT{6, 6}));
    ASSERT_EQ(owner.events.size(), 1u);
    EXPECT_EQ(owner.events[0].first, &button);
    button.onLButtonDown(POINT{5, 5});
    EXPECT_FALSE(button.onLButtonUp(POINT{100, 50})) << "released outside";
    button.setUnitHide(true);
    button.onLButtonDown(POINT{5, 5});
    EXPECT_FALSE(button.onLButtonUp(POINT{5, 5}));
    // The count covers all the attempts above: the release outside and the click on the hidden
    // button added no event.
    EXPECT_EQ(owner.events.size(), 1u);
}

TEST(ToolBarButtonTest, BannersRotateEveryTickOnlyWhenThereAreSeveral)
{
    chartbase_test::TestRegionNode node(400, 100);
    ButtonOwner owner;
    ButtonInfo button(node.Window());
    button.bindOnEvent(&owner);
    button.setButtonInfo(description(CToolBarButton::BTN_ROLLING));
    EXPECT_EQ(button.getImageWidth(), 300);
    button.SetRollingImages(std::vector<BannerInfo>(1));
    // A single banner needs no timer, and a tick that arrives anyway leaves index 0 in place.
    EXPECT_EQ(button.rotationTimer(), 0u) << "one banner shows permanently";
    button.OnTimer(101);
    EXPECT_EQ(button.currentBanner(), 0u);
    button.SetRollingImages(std::vector<BannerInfo>(3));
    EXPECT_EQ(button.rotationTimer(), 101u);
    std::vector<unsigned> seen;
    for (int i = 0; i < 4; ++i) {
        // The index is read before the tick, so the list starts at 0 and its fourth entry shows
        // the wrap from 2 back to 0.
        seen.push_back(button.currentBanner());
        button.OnTimer(101);
    }
    EXPECT_EQ(seen, (std::vector<unsigned>{0, 1, 2, 0}));
    // Two calls of SetRollingImages account for both notifications; the rotations add none.
    EXPECT_EQ(owner.bannerChanges, 2);
    EXPECT_FALSE(button.IsRollingImagesEmpty());
}

TEST(ToolBarButtonTest, TheSamePathIsNotReadTwice)
{
    CImageStruct images;
    images.LoadImages("a.png", "b.png", "c.png", "d.png", MODULE_TAG_NONE);
    EXPECT_EQ(images.FileReads(), 4);
    // Only the fourth path differs from the first call, so one more file is read: 4 + 1 = 5.
    images.LoadImages("a.png", "b.png", "c.png", "e.png", MODULE_TAG_NONE);
    EXPECT_EQ(images.FileReads(), 5);
    EXPECT_NE(images.GetImage(5, FALSE), nullptr);
    EXPECT_EQ(images.GetImage(3, FALSE), nullptr);
    EXPECT_EQ(images.GetImage(1, TRUE), nullptr);
}

TEST(ToolBarButtonTest, TheModuleBadgeIsMergedOntoTheButtonImageAgainOnReload)
{
    // LoadImages is given bare file names, so the pictures must lie in the skin's ToolBar folder
    // before it runs.
    const std::string folder = GetSpecialFolder(FOLDER_SKIN) + "ToolBar/";
    std::filesystem::create_directories(folder);
    platform::CImage plain;
    ASSERT_TRUE(plain.Create(20, 20));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            plain.SetPixel(x, y, 0x000000, 255);
    ASSERT_TRUE(plain.SavePng(folder + "plain.png"));
    platform::CImage badge;
    ASSERT_TRUE(badge.Create(6, 6));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            badge.SetPixel(x, y, 0x0000FF, 255);
    ASSERT_TRUE(badge.SavePng(folder + "xggj.png"));
    CImageStruct images;
    images.LoadImages("plain.png", "plain.png", "plain.png", "plain.png", MODULE_TAG_BADGE);
    const platform::CImage* merged = images.GetImage(1, FALSE);
    ASSERT_TRUE(merged && merged->IsValid());
    COLORREF colour = 0;
    BYTE alpha = 0;
    // The 6-pixel badge on the 20-pixel image starts at x = (20 - 6) / 2 = 7 and y = 6 / 3 = 2.
    // Point (10, 3) is therefore on the badge, while (1, 15) still shows the plain image.
    ASSERT_TRUE(merged->GetPixel(10, 3, colour, alpha));
    EXPECT_EQ(colour, 0x0000FFu) << "the badge sits centred, a third of its height down";
    ASSERT_TRUE(merged->GetPixel(1, 15, colour, alpha));
    EXPECT_EQ(colour, 0x000000u);
    images.LoadImages("plain.png", "plain.png", "plain.png", "plain.png", MODULE_TAG_BADGE);
    // One name in four slots counts as four reads, so paths are compared slot by slot. Each load
    // merges four badges, which makes 8 after two loads.
    EXPECT_EQ(images.FileReads(), 4) << "the same paths are not read again";
    EXPECT_EQ(images.BadgeMerges(), 8) << "but the badge is merged again";
    std::filesystem::remove(folder + "xggj.png");
}

TEST(ToolBarButtonTest, ServiceRepliesAreCountedAndUnsafeAddressesRefused)
{
    // The result is the number of elements in the "data" array; any other shape gives 0.
    EXPECT_EQ(ButtonInfo::handleEventMsg(R"({"data":[1,2,3]})"), 3);
    EXPECT_EQ(ButtonInfo::handleEventMsg(R"({"data":{"a":1}})"), 0);
    EXPECT_EQ(ButtonInfo::handleEventMsg("not json"), 0);
    EXPECT_EQ(ButtonInfo::handleEventMsg("[1,2]"), 0);

    const auto banners = ParseBannerReply(R"J({"data":[
        {"url_pc":"https://x/a","banner_image_pc":"https://x/a.png","description":"a","pcIsSupportVersion":0},
        {"url_pc":"javascript:alert(1)","banner_image_pc":"http://x/b.png","description":"b"},
        {"url_pc":"https://x/c","banner_image_pc":"file:///etc/passwd","description":"c"},
        {"url_pc":5,"banner_image_pc":"HTTPS://x/d.png","description":"d"}]})J");
    // Four entries go in and three come out: the one with the file: image is dropped, so index 2
    // is the entry "d". Its numeric jump address does not drop it, and its upper-case HTTPS is
    // accepted.
    ASSERT_EQ(banners.size(), 3u);
    EXPECT_FALSE(banners[0].supported);
    EXPECT_EQ(banners[1].jumpUrl, "") << "a jump that is not http or https is cleared";
    // An entry without pcIsSupportVersion counts as supported; an explicit 0 does not.
    EXPECT_TRUE(banners[1].supported);
    EXPECT_EQ(banners[2].description, "d");
    EXPECT_TRUE(ParseBannerReply(R"({"data":"x"})").empty());

    std::string jump;
    EXPECT_TRUE(ParseNewUserColumnReply(R"({"data":{"displayFlag":true,"jumpUrlPC":"https://n"}})", jump));
    EXPECT_EQ(jump, "https://n");
    // The flag must be a JSON boolean; the string "yes" does not count as true.
    EXPECT_FALSE(ParseNewUserColumnReply(R"({"data":{"displayFlag":"yes"}})", jump));
}

TEST(ToolBarButtonTest, TheMenuFontIsTheSystemsScaledAndTruncated)
{
    LOGFONT system{};
    // GetObject returns the number of bytes it copied, so equality means the whole LOGFONT was
    // filled.
    ASSERT_EQ(GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof system, &system), int(sizeof system));
    ASSERT_NE(system.lfHeight, 0);
    for (double scale : {1.0, 1.25, 1.5, 2.0}) {
        HFONT font = GetSysMenuFont(scale);
        ASSERT_NE(font, nullptr) << scale;
        LOGFONT made{};
        ASSERT_EQ(GetObject(font, sizeof made, &made), int(sizeof made));
        // The cast cuts toward zero: a height of -11 at scale 1.25 gives -13.75, which becomes
        // -13.
        EXPECT_EQ(made.lfHeight, static_cast<LONG>(system.lfHeight * scale)) << scale;
        EXPECT_STREQ(made.lfFaceName, system.lfFaceName);
        DeleteObject(font);
    }
}

TEST(ToolBarButtonTest, RepliesNestedDeeperThan32LevelsAreRefusedBeforeParsing)
{
    // {"data":[x, [[...]]]}: the object and the array are two levels of their own.
    auto reply = [](int inner) {
        return "{\"data\":[1," + std::string(size_t(inner), '[') + std::string(size_t(inner), ']') + "]}";
    };
    EXPECT_EQ(ButtonInfo::handleEventMsg(reply(30)), 2) << "32 levels";
    EXPECT_EQ(ButtonInfo::handleEventMsg(reply(31)), 0) << "33 levels";
    // Brackets inside strings are text, not nesting.
    const std::string quoted = "{\"data\":[\"" + std::string(100, '[') + "\\\"{{{\",2]}";
    // The escaped quote keeps the string open, so the braces after it are text too. The two
    // elements are that string and the number 2.
    EXPECT_EQ(ButtonInfo::handleEventMsg(quoted), 2);
    EXPECT_EQ(ButtonInfo::handleEventMsg(std::string(100000, '[')), 0);
    EXPECT_TRUE(ParseBannerReply(std::string(5000, '{')).empty());
}
