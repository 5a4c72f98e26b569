// The tool bar's geometry apart from any window: cells, groups along the four modes, pages and
// page buttons; where the extended bar splits its two rows; the picture names taken from
// addresses; and the business answers the bars and the user panel read.
#include <gtest/gtest.h>

#include "DlgSelfBlockList.h"
#include "DlgToolBarEx.h"
#include "ServerAnswer.h"
#include "ToolBarLayout.h"

using namespace topstrip;

namespace {

ToolCell cell(int group, int w, int h, bool captioned = false)
{
    ToolCell c;
    c.group = group;
    c.image = SIZE{w, h};
    c.captioned = captioned;
    return c;
}

int width(const RECT& r) { return int(r.right - r.left); }
bool empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

ToolLayout layout(const std::vector<ToolCell>& cells, int mode, const ToolBarSpacing& spacing, RECT client)
{
    return LayoutToolBar(cells, ComputeToolSizes(cells, mode, spacing), mode, spacing, client);
}

} // namespace

TEST(ToolBarGeometry, CellsFollowTheModesGroupRules)
{
    // A stacked pair in a row takes the wider width for both; side by side in a column each
    // keeps its own width and the pair takes the taller height, a caption counting under the
    // second button.
    const std::vector<ToolCell> cells = {cell(1, 40, 24), cell(1, 60, 20, true), cell(2, 30, 50)};
    ToolBarSpacing spacing;
    const ToolSizes rows = ComputeToolSizes(cells, kRowsFromLeft, spacing);
    EXPECT_EQ(rows.cells[0].cx, 60);
    EXPECT_EQ(rows.cells[1].cx, 60);
    EXPECT_EQ(rows.cells[1].cy, 20);
    EXPECT_EQ(rows.tallest, 50);
    const ToolSizes columns = ComputeToolSizes(cells, kColumnsFromTop, spacing);
    EXPECT_EQ(columns.cells[0].cx, 40);
    EXPECT_EQ(columns.cells[0].cy, 36); // 20 + the caption's 16 beats the first button's 24
    EXPECT_EQ(columns.cells[1].cy, 36);
    EXPECT_EQ(columns.widest, 60);
}

TEST(ToolBarGeometry, PagesCutWhereGroupsNoLongerFit)
{
    // Six groups of 50 pixels: all on one page at 320 wide, three pages at 120.
    std::vector<ToolCell> cells;
    for (int g = 0; g < 6; ++g)
        cells.push_back(cell(g, 50, 40));
    ToolBarSpacing spacing;
    const ToolLayout wide = layout(cells, kRowsFromLeft, spacing, {0, 0, 320, 57});
    ASSERT_EQ(wide.pages.size(), 1u);
    EXPECT_EQ(wide.pages[0].last, 5);
    const ToolLayout narrow = layout(cells, kRowsFromLeft, spacing, {0, 0, 120, 57});
    ASSERT_EQ(narrow.pages.size(), 3u);
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(narrow.pages[size_t(p)].first, 2 * p);
        EXPECT_EQ(narrow.pages[size_t(p)].last, 2 * p + 1);
        // Every page starts again at the left margin.
        EXPECT_EQ(narrow.places[size_t(2 * p)].button.left, 1);
    }
    // A group centred by the tallest cell: 40 in 40 sits at the top; a button that crosses
    // the bottom is hidden, not clipped.
    EXPECT_EQ(narrow.places[0].button.top, 0);
    const ToolLayout shallow = layout(cells, kRowsFromLeft, spacing, {0, 0, 320, 30});
    EXPECT_TRUE(empty(shallow.places[0].button));
}

TEST(ToolBarGeometry, ACaptionStaysOnThePageOfItsButtons)
{
    // The vertical bar: three captions, each over a group of buttons.
    std::vector<ToolCell> cells;
    for (int g = 0; g < 3; ++g) {
        ToolCell heading = cell(2 * g, 60, 16);
        heading.heading = true;
        cells.push_back(heading);
        cells.push_back(cell(2 * g + 1, 40, 40));
    }
    ToolBarSpacing spacing;
    const ToolLayout tall = layout(cells, kColumnsFromTop, spacing, {0, 0, 80, 2000});
    ASSERT_EQ(tall.pages.size(), 1u);
    // Room for the third caption but not for its buttons: both go to the next page.
    const int bottom = int(tall.places[5].button.top) + 20;
    ASSERT_LE(tall.places[4].button.bottom + spacing.bottom, bottom);
    const ToolLayout cut = layout(cells, kColumnsFromTop, spacing, {0, 0, 80, bottom});
    ASSERT_EQ(cut.pages.size(), 2u);
    EXPECT_EQ(cut.pages[0].last, 3);
    EXPECT_EQ(cut.pages[1].first, 4);
    EXPECT_EQ(cut.places[4].button.top, tall.places[0].button.top); // at the top of its page
    // A caption whose buttons never fit stays where it is (no empty pages).
    const ToolLayout tiny = layout(cells, kColumnsFromTop, spacing, {0, 0, 80, 30});
    for (const auto& page : tiny.pages)
        EXPECT_LE(page.first, page.last);
}

TEST(ToolBarGeometry, EdgesAndCentringOfEachMode)
{
    ToolBarSpacing spacing;
    spacing.groupGap = 15;
    // From the right: the last group ends the right margin plus one group gap before the edge.
    const std::vector<ToolCell> row = {cell(1, 40, 40), cell(2, 40, 40)};
    const ToolLayout right = layout(row, kRowsFromRight, spacing, {0, 0, 500, 57});
    EXPECT_EQ(right.places[1].button.right, 500 - 12 - 15);
    // Groups that fit only without their gaps start the next page; none starts off the bar.
    const std::vector<ToolCell> five = {cell(1, 40, 40), cell(2, 54, 40), cell(3, 54, 40), cell(4, 44, 40),
                                        cell(5, 40, 40), cell(6, 40, 40)};
    const ToolLayout crowded = layout(five, kRowsFromRight, spacing, {0, 0, 304, 57});
    for (const ToolPlace& place : crowded.places)
        if (!empty(place.button)) {
            EXPECT_GE(place.button.left, 0);
        }
    EXPECT_GE(crowded.pages.size(), 2u);
    // A stacked pair taller than the tallest cell moves up, by half the excess.
    const std::vector<ToolCell> tall = {cell(1, 40, 24), cell(1, 40, 24), cell(2, 40, 30)};
    const ToolLayout rows = layout(tall, kRowsFromLeft, ToolBarSpacing{}, {0, 0, 500, 57});
    EXPECT_EQ(rows.places[0].button.top, (30 - 48) / 2);
    EXPECT_EQ(rows.places[1].button.top, 24 + (30 - 48) / 2);
    // In a column a lone button narrower than half the widest is set in by half of the
    // widest less twice its width; a pair as wide as the widest stays at the edge.
    const std::vector<ToolCell> column = {cell(1, 150, 24), cell(2, 40, 50), cell(3, 75, 50), cell(3, 75, 50)};
    const ToolLayout top = layout(column, kColumnsFromTop, ToolBarSpacing{}, {0, 0, 150, 400});
    EXPECT_EQ(top.places[1].button.left, (150 - 2 * 40) / 2);
    EXPECT_EQ(top.places[2].button.left, 0);
    EXPECT_EQ(top.places[3].button.left, 75);
    EXPECT_EQ(top.places[2].button.top, 24 + 50);
    // From the bottom: the groups end the bottom margin above the edge.
    ToolBarSpacing bottom;
    bottom.bottom = 18;
    const ToolLayout up = layout({cell(1, 150, 30)}, kColumnsFromBottom, bottom, {0, 0, 150, 400});
    EXPECT_EQ(up.places[0].button.bottom, 400 - 18);
    // A bad mode or an empty client lays nothing out.
    EXPECT_TRUE(layout(row, 4, spacing, {0, 0, 500, 57}).places.empty());
    EXPECT_TRUE(layout(row, kRowsFromLeft, spacing, {0, 0, 0, 57}).pages.empty());
}

TEST(ToolBarGeometry, DropDownArrowSitsAtTheCellsRightEnd)
{
    ToolCell self = cell(1, 48, 52);
    self.dropDown = true;
    self.dropWidth = 12;
    const ToolLayout placed = layout({self}, kRowsFromLeft, ToolBarSpacing{}, {0, 0, 300, 57});
    EXPECT_EQ(width(placed.places[0].caption), 60);
    EXPECT_EQ(placed.places[0].button.right, 1 + 48);
    EXPECT_EQ(placed.places[0].dropDown.left, 1 + 48);
    EXPECT_EQ(placed.places[0].dropDown.bottom, 51);
}

TEST(ToolBarGeometry, PageButtonsFormAColumnOrARow)
{
    const std::vector<RECT> column = LayoutPageButtons(kRowsFromLeft, {0, 0, 600, 57}, {16, 16}, 3);
    ASSERT_EQ(column.size(), 3u);
    EXPECT_EQ(column[0].left, 600 - 16 - 2);
    EXPECT_EQ(column[0].top, (57 - 20 * 3 + 4) / 2);
    EXPECT_EQ(column[1].top - column[0].top, 20);
    const std::vector<RECT> row = LayoutPageButtons(kColumnsFromTop, {0, 0, 150, 400}, {16, 16}, 2);
    EXPECT_EQ(row[0].bottom, 398);
    EXPECT_EQ(row[0].left, (150 - 26 * 2 + 10) / 2);
    EXPECT_EQ(row[1].left - row[0].left, 26);
}

TEST(ToolBarGeometry, BeginRowSplit)
{
    struct Case {
        int start, end;
        double size;
        int split;
    } cases[] = {
        {0, 1000, 0.6, 600}, // a fraction of the length
        {0, 500, 700, 500},  // more pixels than there are: the begin row takes it all
        {0, 800, 300, 300},  // pixels
        {10, 110, 1, 110},
        {0, 1000, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitPosition(c.start, c.end, c.size), c.split) << c.size << " of " << c.end - c.start;
}

TEST(ToolBarGeometry, PictureNamesStayPlainFiles)
{
    struct Case {
        const char* address;
        const char* name;
    } cases[] = {
        {"http://127.0.0.1/img/btn_a_normal.png", "btn_a_normal.png"},
        {"http://h/img/图标.png", "图标.png"},
        {"http://h/img/..", ""},
        {"http://h/img/a..b.png", ""},
        {"http://h/img/", ""},
        {"http://h/img/a\\b.png", ""},
        {"http://h/img/a\x01.png", ""},
        {"http://h/img/\x81\x5c.png", "\x81\x5c.png"}, // a GBK character whose trail byte is a backslash
    };
    for (const Case& c : cases)
        EXPECT_EQ(SafePictureName(c.address), c.name) << c.address;
}

TEST(ToolBarGeometry, GroupCaptionsCutLongNames)
{
    EXPECT_EQ(SelfGroupCaption("短线", 4), "    短线(4)");
    EXPECT_EQ(SelfGroupCaption("一二三四五六七", 9), "    一二三四五六...(9)");
    EXPECT_EQ(SelfGroupCaption("ab一二三四五六", 1), "    ab一二三四五...(1)"); // never half a character
    EXPECT_EQ(SelfGroupCaption("长线", -1), "    长线(0)");
}

TEST(ServerAnswers, CheckTellsWhatWentWrong)
{
    struct Case {
        const char* answer;
        bool success;
        const char* message;
    } cases[] = {
        {R"({"code":0,"data":{}})", true, "成功"},
        {"<html>", false, "json解析失败！\r\n respond----<html>"},
        {R"({"data":1})", false, "解析返回码code失败！"},
        {R"({"code":"0"})", false, "解析返回码code失败！"},
        {R"({"code":7,"msg":"\u6ee1"})", false, "服务器返回失败，错误代码[7]，错误信息[满]。"},
        {R"({"code":7})", false, "服务器返回失败，错误代码[7]，错误信息[]。"},
    };
    for (const Case& c : cases) {
        const ServerCheck check = CheckServerAnswer(c.answer);
        EXPECT_EQ(check.success, c.success) << c.answer;
        EXPECT_EQ(check.message, c.message) << c.answer;
    }
}

TEST(ServerAnswers, Marks)
{
    EXPECT_TRUE(ResearchReportMark(R"({"code":0,"data":{"hasNewReport":2}})"));
    EXPECT_FALSE(ResearchReportMark(R"({"code":0,"data":{"hasNewReport":0}})"));
    EXPECT_FALSE(ResearchReportMark(R"({"code":0,"data":{}})"));
    EXPECT_FALSE(ResearchReportMark(R"({"code":1,"data":{"hasNewReport":1}})"));
    EXPECT_TRUE(MainForceMark(R"({"code":0,"data":1})"));
    EXPECT_FALSE(MainForceMark(R"({"code":0,"data":"1"})"));
    EXPECT_FALSE(MainForceMark("not json"));
}

TEST(ServerAnswers, UserRecordChangesOnlyOnAGoodAnswer)
{
    UserRecord record{"旧名", "http://h/old.png"};
    std::string log;
    EXPECT_EQ(ApplyUserAnswer(R"({"code":0,"data":{"nickName":"","mphone":"13800000001"}})", record, log),
              UserAnswer::kApplied);
    EXPECT_EQ(record.name, "13800000001");
    EXPECT_EQ(record.headPicture, "http://h/old.png"); // no "headPic": it stays
    EXPECT_EQ(ApplyUserAnswer(R"({"code":0,"data":{"nickName":"\u5f20\u4e09","headPic":"http://h/new.png"}})",
                              record, log),
              UserAnswer::kApplied);
    EXPECT_EQ(record.name, "张三");
    EXPECT_EQ(record.headPicture, "http://h/new.png");
    const UserRecord kept = record;
    EXPECT_EQ(ApplyUserAnswer(R"({"code":0})", record, log), UserAnswer::kNoData);
    EXPECT_EQ(log, R"(valueRoot无法解析[{"code":0}])");
    EXPECT_EQ(ApplyUserAnswer(R"({"code":401,"msg":"x"})", record, log), UserAnswer::kCheckFailed);
    EXPECT_EQ(record.name, kept.name);
    EXPECT_EQ(record.headPicture, kept.headPicture);
    // Neither a nick name nor a phone number: no name.
    ApplyUserAnswer(R"({"code":0,"data":{"mphone":5}})", record, log);
    EXPECT_EQ(record.name, "");
}
