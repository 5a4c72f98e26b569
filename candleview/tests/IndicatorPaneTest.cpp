// The indicator pane with a test owner: where featured indicators apply, the title values and
// arrows, the close button and drop-down, formula binding and use counts, point geometry, the
// paint of lines, sticks and a featured indicator that does not apply.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DrawTechLine.h"
#include "FormulaOutput.h"
#include "PaneTestOwner.h"
#include "chartbase/ToolBarButton.h"
#include "config/IUrlMng.h"
#include "platform/headless.h"

using namespace panetest;
using quorvin_test::matchesGolden;
using quorvin_test::paintCase;

namespace {

class LineOwner : public PaneOwner {
public:
    int GetPeriodCode() override { return period; }
    int GetDayCount() override { return days; }
    // Only notes the request. The pane stays alive and in use, so a test can go on clicking it and
    // compare pointers.
    int RemovePaneLater(int, std::shared_ptr<CTechKLineImp> pane) override
    {
        removed.push_back(pane.get());
        return 0;
    }
    // The tests use 16 for the day period and 128 for the weekly one. Changing it on a living
    // owner affects the next paint.
    int period = 16;
    int days = 1;
    std::vector<CTechKLineImp*> removed;
};

// A calculator that answers two lines of its own for "TWO".
class TwoLineCalc : public candletest::CountingCalc {
public:
    // Every other name has no lines, so a pane for "MACD" or "DDX" gets its lines from the test
    // and not from here.
    int GetLineCount(const std::string& name, int) override { return name == "TWO" ? 2 : 0; }
    std::string GetTitle(const std::string& name, int) override { return name + "(5,10)"; }
    // Fills lines that the caller has already sized, and fails with 0 if there are fewer than two.
    // The kind is noted before that check, so it is recorded for a failed call too.
    int GetResult(const std::string&, int kind, std::vector<formula::FormulaLine*>* out) override
    {
        lastKind = kind;
        if (!out || out->size() < 2)
            return 0;
        std::strcpy((*out)[0]->name, "A");
        std::strcpy((*out)[1]->name, "B");
        // Each cell gets its own index as its value, so a test can tell from a single cell whether
        // a line was filled up to its end: cell 39 holds 39.
        for (formula::FormulaLine* line : *out) {
            line->style = 0x200000;
            for (int i = 0; i < line->count; ++i)
                line->values[i].value = i;
        }
        return 1;
    }
    int lastKind = 0;
};

// Makes a line that the caller has to delete, as Give does. The tests vary the style to get sticks
// or to keep a line out of the title or the range.
formula::FormulaLine* Line(const char* name, std::vector<double> values, uint32_t style = 0x200000,
                           COLORREF colour = RGB(255, 255, 0))
{
    auto* line = new formula::FormulaLine();
    // Copies at most one byte less than the array holds, which leaves the last byte for the
    // terminator.
    std::strncpy(line->name, name, sizeof line->name - 1);
    line->style = style;
    line->pen.colour = int32_t(colour);
    line->pen.penWidth = 1;
    line->pen.penStyle = 0;
    // The cells have to exist before they are written, so the line is sized to the values first.
    line->Resize(int(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        line->values[i].value = values[i];
    return line;
}

std::vector<std::string> Texts(const std::vector<TitleItem*>& items)
{
    std::vector<std::string> out;
    for (TitleItem* item : items)
        out.push_back(item->text);
    return out;
}

// The items handed out by GetTitleItems belong to the caller. The list is cleared as well, so it
// can be filled again without old pointers in it.
void Free(std::vector<TitleItem*>& items)
{
    for (TitleItem* item : items)
        delete item;
    items.clear();
}

class IndicatorPaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitColours();
        owner.code.codeId.code = "600000";
        owner.code.priceScale = 1000;
        owner.code.priceDecimals = 2;
        owner.code.shortName = "TEST";
        // Set before any pane is made, because naming a pane registers its formula with this
        // calculator.
        owner.formulaCalc = &calc;
        // Forty day bars opening at 10000, with closes cycling from 10000 to 10080 in steps of 20.
        // With the price scale of 1000 that is 10.00 to 10.08.
        std::vector<common::KlineBar> bars;
        for (int i = 0; i < 40; ++i)
            bars.push_back(Bar(i + 1, 10000, 10100, 9900, 10000 + (i % 5) * 20));
        owner.SetBars(bars);
    }
    // With points left at 0 the pane is laid out by the owner's bars; a count gives it the fixed
    // point geometry of a time-sharing chart. The name is set before the rectangle, so the formula
    // is already bound when the pane is laid out.
    std::shared_ptr<CDrawTechLine> MakePane(const std::string& name, RECT rect, int points = 0)
    {
        auto pane = std::make_shared<CDrawTechLine>(&owner, nullptr, points, 8.0f);
        pane->SetIndicatorName(name);
        pane->SetRect(rect);
        return pane;
    }
    // For lines made by the test: the pane takes their contents, and what remains in the vector is
    // deleted here. Lines obtained from CalcSignalFormulas go another way, as the pane takes those
    // out of the vector itself.
    void Give(CDrawTechLine& pane, std::vector<formula::FormulaLine*> lines)
    {
        std::vector<formula::FormulaLine*> second;
        pane.SetSignalResults(lines, second);
        pane.UpdateCaption();
        for (formula::FormulaLine* l : lines)
            delete l;
    }
    LineOwner owner;
    TwoLineCalc calc;
};

bool emptyClose(const CDrawTechLine& pane)
{
    const RECT r = pane.CloseButtonRect();
    return IsRectEmpty(&r) != 0;
}

} // namespace

TEST(IndicatorApplicability, FeaturedIndicatorsApplyWhereTheirGroupsSay)
{
    // The last column is the expected message, and an empty one means that the indicator applies.
    // The first two rows differ only in the period, 128 against 16; the two for 分时动力 differ only
    // in the kind. MACD is in no group, so it applies even with a kind and period that others
    // refuse.
    struct Case {
        const char* name;
        int mode, kind, period;
        const char* message; // empty: applies
    } cases[] = {
        {"dde决策系统", 2, 0, 128, "该指标只在个股日线级别显示"},
        {"dde决策系统", 2, 0, 16, ""},
        {"资金监控", 1, 0, 16, "该指标仅适用K线图表"},
        {"分时动力", 1, 0, 16, ""},
        {"分时动力", 1, 4, 16, "该指标只在非板块中显示"},
        {"DAzezo", 2, 4, 16, "该指标只在非板块中显示"},
        {"AI估值", 2, 4, 16, "该指标只在个股显示"},
        {"活跃度", 2, 1, 16, "该指标只在个股或板块中显示"},
        {"活跃度", 2, 4, 16, ""},
        {"主力控盘", 2, 2, 16, "该指标只在个股显示"},
        {"MACD", 1, 4, 128, ""},
    };
    for (const Case& c : cases) {
        const IndicatorApplicability r = TestIndicatorApplies(c.name, c.mode, c.kind, c.period);
        // The two answers have to agree: an indicator that applies has no message, and one that
        // does not has the reason to show.
        EXPECT_EQ(r.applies, *c.message == 0) << c.name << " " << c.kind;
        EXPECT_EQ(r.message, c.message) << c.name << " " << c.kind;
    }
}

TEST_F(IndicatorPaneTest, TitleValuesAtTheCursorWithArrows)
{
    auto pane = MakePane("TWO", RECT{0, 0, 400, 150});
    pane->UpdateCaption(); // the title
    // 2147483647 stands for "no value" in a cell and is shown as a dash. The first line moves by
    // less than a thousandth at its end, to test how the arrow compares.
    std::vector<formula::FormulaLine*> lines{
        Line("短", {2.25, 2.5, 2.25, 2.2504, 2.2501}),
        Line("VAL", {1, 2, 2147483647.0, 4, 5}),
        Line("", {1, 1, 1, 1, 1}),                       // no name: no item
        Line("HIDDEN", {1, 1, 1, 1, 1}, 0x220000),       // left out of the title
    };
    // The calculator's lines are replaced by these.
    std::vector<formula::FormulaLine*> second;
    pane->SetSignalResults(lines, second);
    // The titles below are read after the lines are gone, so the pane must work on its own copies.
    for (formula::FormulaLine* l : lines)
        delete l;
    struct Case {
        // An arrow compares the value with the one before it: 2.5 after 2.25 rises, 2.25 after 2.5
        // falls. Both are cut to thousandths first, so 2.2501 after 2.2504 is 2250 against 2250,
        // and equal counts as a rise. VAL shows no arrow although it rises from 4 to 5 at index 4.
        int cursor;
        std::vector<std::string> texts;
    } cases[] = {
        {1, {"TWO(5,10)", "短:2.500 ↑", "VAL:2.000 "}},
        {2, {"TWO(5,10)", "短:2.250 ↓", "VAL: -  "}},
        {4, {"TWO(5,10)", "短:2.250 ↑", "VAL:5.000 "}},   // 2250 thousandths both
        {0, {"TWO(5,10)", "短:2.250 ↑", "VAL:1.000 "}},   // previous 0 at the first index
        {30, {"TWO(5,10)", "短:2.250 ", "VAL:5.000 "}},   // beyond the values: last, no arrow
        {-1, {"TWO(5,10)", "短: -  ", "VAL: -  "}},
    };
    for (const Case& c : cases) {
        std::vector<TitleItem*> items;
        EXPECT_EQ(pane->GetTitleItems(items, c.cursor), 1);
        EXPECT_EQ(Texts(items), c.texts) << c.cursor;
        // The size is checked again because a wrong item count above does not stop the test, and
        // items[1] must exist.
        if (items.size() > 1) {
            EXPECT_EQ(items[1]->colour, RGB(255, 255, 0));
            EXPECT_EQ(items[1]->owner, pane.get());
        }
        Free(items);
    }
    pane->SetPaneValue(1);
    std::vector<TitleItem*> items;
    pane->GetTitleItems(items, 1);
    EXPECT_EQ(items[0]->text.front(), '<');
    EXPECT_EQ(items[0]->text.back(), '>');
    Free(items);
    // With this value set the pane gives no title at all: it returns 0 and adds nothing to the
    // list.
    pane->SetPaneValue4(1);
    EXPECT_EQ(pane->GetTitleItems(items, 1), 0);
    EXPECT_TRUE(items.empty());
}

TEST_F(IndicatorPaneTest, FormulaBindingFetchesLinesAndCountsUses)
{
    {
        auto pane = MakePane("TWO", RECT{0, 0, 400, 150});
        EXPECT_EQ(calc.added["TWO"], 1);
        // A second pane of the same name shares the registration. The calculator hears of a name
        // at its first use and again when the last pane lets it go.
        auto other = MakePane("TWO", RECT{0, 0, 400, 150});
        EXPECT_EQ(calc.added["TWO"], 1); // registered once, counted twice
        std::vector<formula::FormulaLine*> lines, second;
        // The pane asks how many lines the name has, sizes each to the 40 bars and lets the
        // calculator fill them. They stay outside the shown results until SetSignalResults.
        pane->CalcSignalFormulas(lines, second);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(calc.lastKind, 1);
        EXPECT_EQ(lines[0]->count, 40);
        EXPECT_EQ(pane->Title(), "TWO(5,10)");
        pane->SetSignalResults(lines, second);
        EXPECT_TRUE(lines.empty());
        // Counts the cells of a line, 40 for 40 bars, and not the two lines.
        EXPECT_EQ(pane->LineCount(), 40);
        pane->SetIndicatorName("MACD");
        EXPECT_EQ(calc.removed["TWO"], 0); // the other pane still shows it
        EXPECT_EQ(calc.added["MACD"], 1);
        EXPECT_EQ(pane->GetPaneKind(), 2);
        EXPECT_EQ(pane->IsMainPane(), 0);
        EXPECT_EQ(pane->IsLinePane(), 1);
        EXPECT_EQ(pane->UsesSpecialData(), 0);
        pane->SetIndicatorName("DDY");
        EXPECT_EQ(pane->UsesSpecialData(), 1);
    }
    // Both panes are gone here. The first had moved on from TWO to MACD and then DDY, so the other
    // was the last user of TWO, and each name is released once.
    EXPECT_EQ(calc.removed["TWO"], 1);
    EXPECT_EQ(calc.removed["DDY"], 1);
}

// A pane keeps two sets of result lines: each calculation fills the set the one before last
// showed, in place (no line or cell array made or freed while the bars and lines stay the
// same), the shown set stays untouched until the swap, and the caller gets nothing back to free.
TEST_F(IndicatorPaneTest, PushesRefillTheLinesOfThePassBeforeInPlace)
{
    auto pane = MakePane("TWO", RECT{0, 0, 400, 150});
    // Pointers are compared, not contents: equal pointers two pushes apart prove that the same
    // line objects and cell arrays were filled again.
    std::vector<std::vector<formula::FormulaLine*>> sets;
    std::vector<std::vector<formula::MxDrawData*>> cells;
    for (int push = 0; push < 6; ++push) {
        std::vector<formula::FormulaLine*> lines, second;
        pane->CalcSignalFormulas(lines, second);
        ASSERT_EQ(lines.size(), 2u);
        for (const formula::FormulaLine* line : lines)
            for (const formula::FormulaLine* shown : pane->TradeResults())
                EXPECT_NE(line, shown) << "push " << push << ": the shown lines are not refilled";
        // Copied before the swap, because SetSignalResults empties the vector.
        sets.push_back(lines);
        cells.push_back({lines[0]->values, lines[1]->values});
        pane->SetSignalResults(lines, second);
        EXPECT_TRUE(lines.empty()) << "push " << push;
        EXPECT_EQ(pane->TradeResults(), sets.back());
        EXPECT_EQ(pane->TradeResults()[1]->values[39].value, 39);
        // The first two pushes create the two sets. From push 2 on, each fills the set of two
        // pushes earlier: 2 and 4 use the set of push 0, 3 and 5 that of push 1.
        if (push >= 2) {
            EXPECT_EQ(sets[size_t(push)], sets[size_t(push) - 2]) << "push " << push;
            EXPECT_EQ(cells[size_t(push)], cells[size_t(push) - 2]) << "push " << push;
        }
    }
    // A bar appended: the kept lines grow to it.
    std::vector<common::KlineBar> more = owner.klineData.Bars();
    more.push_back(Bar(41, 10000, 10100, 9900, 10000));
    owner.SetBars(more);
    std::vector<formula::FormulaLine*> lines, second;
    pane->CalcSignalFormulas(lines, second);
    ASSERT_EQ(lines.size(), 2u);
    // This is the seventh calculation. Push 5 is on show, so the set of push 4 is the one to fill,
    // and it grows from 40 to 41 cells without a new line object.
    EXPECT_EQ(lines[0], sets[4][0]);
    EXPECT_EQ(lines[0]->count, 41);
    EXPECT_EQ(lines[1]->values[40].value, 40);
    pane->SetSignalResults(lines, second);
}

TEST_F(IndicatorPaneTest, CloseButtonRemovesThePaneOnlyWhenShown)
{
    auto pane = MakePane("TWO", RECT{0, 100, 400, 250});
    const RECT close = pane->CloseButtonRect();
    const RECT margins = pane->GetScaleMargins();
    // The 12-pixel button ends 2 pixels short of the right margin and is centred in the top
    // margin: a top margin of 20 would put it at 100 + (20 - 12) / 2 = 104.
    EXPECT_EQ(close.left, 400 - margins.right - 14);
    EXPECT_EQ(close.right - close.left, 12);
    EXPECT_EQ(close.top, 100 + (margins.top - 12) / 2);
    pane->MouseDown(0, POINT{close.left + 5, close.top + 5}, nullptr);
    ASSERT_EQ(owner.removed.size(), 1u);
    EXPECT_EQ(owner.removed[0], pane.get());
    pane->SetCloseButtonVisible(0);
    // The button is placed while the pane is laid out, so each change of its visibility is
    // followed by SetRect before the result is read.
    pane->SetRect(RECT{0, 100, 400, 250});
    EXPECT_TRUE(emptyClose(*pane));
    // Clicks where the button was before it was hidden; the count of removals must stay at one.
    pane->MouseDown(0, POINT{close.left + 5, close.top + 5}, nullptr);
    EXPECT_EQ(owner.removed.size(), 1u);
    // The button was hidden by SetCloseButtonVisible and comes back through SetHidden, so both
    // calls act on the same state.
    pane->SetHidden(0); // any value but 1 shows it again
    pane->SetRect(RECT{0, 100, 400, 250});
    EXPECT_FALSE(emptyClose(*pane));
    pane->SetHidden(1);
    pane->SetRect(RECT{0, 100, 400, 250});
    EXPECT_TRUE(emptyClose(*pane));
    // A pane too narrow for the button has none.
    pane->SetHidden(0);
    pane->SetRect(RECT{0, 100, 10, 250});
    EXPECT_TRUE(emptyClose(*pane));
    // A click outside the pane is not the pane's.
    EXPECT_EQ(pane->MouseDown(0, POINT{500, 500}, nullptr), 0);
}

// The help mark after a featured indicator's name opens its explanation page: the web "Base"
// address, "/" and the indicator's key, titled with the indicator's name.
TEST_F(IndicatorPaneTest, HelpMarkOpensTheExplanationPage)
{
    // Only the key "Base" has an address, so a pane that asks for any other key would open an
    // incomplete one and fail the comparison.
    struct WebBase final : IUrlMng {
        std::string ExpandApiUrl(const std::string& text) override { return text; }
        const char* GetApiUrl(const std::string&) override { return ""; }
        std::string ExpandWebUrl(const std::string& text) override { return text; }
        const char* GetWebUrl(const std::string& key) override { return key == "Base" ? "http://w.example" : ""; }
        void UseBackupBase() override {}
        std::vector<std::string> GetAllUrls() override { return {}; }
    } urls;
    std::vector<std::pair<std::string, std::string>> opened;
    // Replaces the opener for the whole program and refers to a local list, which is why it is
    // taken out again at the end of the test.
    SetExplanationOpener([&](HWND, const std::string& title, const std::string& url) { opened.emplace_back(title, url); });
    // The indicator's key is appended as it stands, with its query part where it has one. MACD has
    // no key, so its address ends with the slash.
    const struct {
        const char* name;
        const char* url;
    } cases[] = {{"资金监控", "http://w.example/explainZjjk"},
                 {"DAzezo", "http://w.example/explainBs2?upgrade=1"},
                 {"MACD", "http://w.example/"}};
    for (const auto& c : cases) {
        opened.clear();
        auto pane = MakePane(c.name, RECT{0, 0, 400, 150});
        pane->SetUrlSection(&urls);
        // Nothing is painted in this test, so the mark's place is set by hand. It spans x from 100
        // to 115: the click at 200 misses it and the one at 105 hits it.
        pane->SetExtraRect(100, 0, 115, 15);
        pane->MouseDown(0, POINT{200, 5}, nullptr); // beside the mark
        EXPECT_TRUE(opened.empty()) << c.name;
        pane->MouseDown(0, POINT{105, 5}, nullptr);
        ASSERT_EQ(opened.size(), 1u) << c.name;
        EXPECT_EQ(opened[0].first, c.name);
        EXPECT_EQ(opened[0].second, c.url);
    }
    SetExplanationOpener(nullptr);
}

TEST_F(IndicatorPaneTest, DropDownOnlyForSeveralIndicators)
{
    auto pane = MakePane("TWO", RECT{0, 0, 400, 150});
    // A choice of one is no choice, so no button is made; the list of three below makes one with a
    // parameter for each indicator.
    pane->MakeMoreIndicatorsButton({"MACD"}, "kline_sub_index", nullptr);
    EXPECT_EQ(pane->MoreButton(), nullptr);
    pane->MakeMoreIndicatorsButton({"MACD", "KDJ", "RSI"}, "kline_sub_index", nullptr);
    ASSERT_NE(pane->MoreButton(), nullptr);
    EXPECT_EQ(pane->MoreButton()->getCaption(), "更多指标");
    EXPECT_EQ(pane->MoreButton()->getName(), "kline_sub_index");
    EXPECT_EQ(pane->MoreButton()->getStyle(), CToolBarButton::BTN_DROPDOWN);
    EXPECT_EQ(pane->MoreButton()->description().params.size(), 3u);
}

TEST_F(IndicatorPaneTest, PointGeometryOfTwoDaysHasOneDayGap)
{
    owner.days = 2;
    // Two days of 240 points and the newest day's close: the gap before the second day's first.
    auto pane = MakePane("TWO", RECT{0, 0, 600, 150}, 481);
    // Slots has one entry more than there are points, 482 for 481. The last valid index is
    // therefore 481, and GetBarX answers -1 for 482.
    ASSERT_TRUE(pane->PointGeometry());
    const auto& slots = pane->Slots();
    ASSERT_EQ(slots.size(), 482u);
    // The ordinary step between two points. Only the step from slot 239 to 240 differs from it,
    // being a fixed 3 pixels; the next one is an ordinary step again.
    const float w = slots[1].x - slots[0].x;
    EXPECT_NEAR(slots[240].x - slots[239].x, 3.0f, 1e-3);
    EXPECT_NEAR(slots[241].x - slots[240].x, w, 1e-3);
    EXPECT_NEAR(slots[300].x - slots[299].x, w, 1e-3);
    // Positions are kept as fractions and rounded to the nearest pixel only when asked for, so
    // rounding errors do not add up across the pane.
    EXPECT_EQ(pane->GetBarX(10, -1), int(slots[10].x + 0.5f));
    EXPECT_EQ(pane->GetBarX(482, -1), -1);
    owner.days = 1;
    auto single = MakePane("TWO", RECT{0, 0, 600, 150}, 241);
    // With a single day there is no gap, so each step must equal the first.
    for (size_t p = 1; p < 241; ++p)
        EXPECT_NEAR(single->Slots()[p].x - single->Slots()[p - 1].x, single->Slots()[1].x - single->Slots()[0].x, 1e-3);
}

TEST_F(IndicatorPaneTest, RangeOfTheVisibleDrawnLines)
{
    auto pane = MakePane("TWO", RECT{0, 0, 400, 150});
    std::vector<double> a(40, 5.0), b(40, 1.0);
    a[3] = 9.5;
    b[7] = -2;
    // The 0x210000 style keeps this line out of the range. If it counted, its value of 100 would
    // make the maximum 100000.
    auto* excluded = Line("X", std::vector<double>(40, 100.0), 0x210000);
    auto* sticks = Line("S", std::vector<double>(40, 3.0), 0x200004);
    Give(*pane, {Line("A", a), Line("B", b), excluded, sticks});
    formula::MxDrawData maxCell, minCell, refCell;
    pane->CalcValueRange(&maxCell, &minCell, &refCell);
    // The range is in thousandths, so 9.5 gives 9500 and -2 gives -2000, while the reference cell
    // keeps the line's own unit, 5.0.
    EXPECT_EQ(maxCell.value, 9500);
    EXPECT_EQ(minCell.value, -2000);
    EXPECT_EQ(refCell.value, 5.0);
    owner.m_nStartPos = 10; // 9.5 and -2 scroll out; the sticks keep zero in
    pane->CalcValueRange(&maxCell, &minCell, &refCell);
    EXPECT_EQ(maxCell.value, 5000);
    // The lowest value still in view is 1, but sticks are drawn from zero, so the minimum becomes
    // 0 and not 1000.
    EXPECT_EQ(minCell.value, 0);
}

// Volume sticks take the up or down colours of their own bar's rise or fall, also when the
// view starts far into the bars.
TEST_F(IndicatorPaneTest, VolumeSticksFollowTheRiseOfTheirOwnBars)
{
    std::vector<common::KlineBar> bars;
    // The first 20 bars close above their open, 10200 against 10000, and the last 20 below it.
    for (int i = 0; i < 40; ++i)
        bars.push_back(i < 20 ? Bar(i + 1, 10000, 10300, 9900, 10200) : Bar(i + 1, 10200, 10300, 9900, 10000));
    owner.SetBars(bars);
    const COLORREF upFill = RGB(10, 20, 30), downFill = RGB(40, 50, 60);
    // Writes into the shared colour table with two colours that are easy to tell apart.
    // InitColours at the end puts the usual ones back for the following tests.
    GetChartColor(CLR_KLINE_UP_FILL)->colour = upFill;
    GetChartColor(CLR_KLINE_DOWN_FILL)->colour = downFill;
    auto pane = MakePane("VOL", RECT{0, 0, 400, 160});
    // Equal values give sticks of equal height, so one sample height in the middle of the plot
    // falls inside every stick.
    Give(*pane, {Line("VOLUME", std::vector<double>(40, 5.0), 0x200000 | 0x4)});
    struct Case {
        int first, last;
        COLORREF fill;
    } cases[] = {{0, 20, upFill}, {20, 40, downFill}};
    for (const Case& c : cases) {
        owner.m_nStartPos = c.first;
        owner.m_nEndPos = c.last;
        HBITMAP picture = paintCase(400, 160, [&](HDC dc) {
            ASSERT_EQ(pane->Draw(dc), 0);
            const RECT plot = pane->Scale()->PlotRect();
            const int y = (plot.top + plot.bottom) / 2;
            // A slot counts from the left edge of the view, not from the first bar. In the second
            // view slot 2 is bar 22, which falls; taking the colour from bar 2, which rises, would
            // give the wrong fill.
            for (int slot = 2; slot < 18; slot += 5)
                EXPECT_EQ(GetPixel(dc, pane->GetBarX(slot, -1), y), c.fill)
                    << "bar " << c.first + slot;
        });
        DeleteObject(picture);
    }
    InitColours();
}

TEST_F(IndicatorPaneTest, PaintsLinesSticksAndTitle)
{
    auto pane = MakePane("TWO", RECT{0, 0, 400, 160});
    pane->UpdateCaption();
    std::vector<double> dif(40), dea(40), macd(40);
    for (int i = 0; i < 40; ++i) {
        // A wave, a lower one that follows three bars behind it, and twice their difference for
        // the sticks, so the sticks go above and below zero.
        dif[size_t(i)] = std::sin(i / 4.0) * 2;
        dea[size_t(i)] = std::sin((i - 3) / 4.0) * 1.6;
        macd[size_t(i)] = (dif[size_t(i)] - dea[size_t(i)]) * 2;
    }
    Give(*pane, {Line("MACD", macd, 0x200000 | 0x2, RGB(200, 200, 200)), Line("DIF", dif, 0x200000, RGB(0, 255, 0)),
                 Line("DEA", dea, 0x200000, RGB(255, 255, 0))});
    HBITMAP picture = paintCase(400, 160, [&](HDC dc) {
        EXPECT_EQ(pane->Draw(dc), 0);
        std::vector<TitleItem*> items;
        pane->GetTitleItems(items, 20);
        // The title and one value for each of the three lines.
        EXPECT_EQ(Texts(items).size(), 4u);
        CMxBaseDC wrapper(dc);
        // Draw is followed by a separate pass for the title: the scale needs a device wrapper
        // between BeginDraw and EndDraw.
        pane->Scale()->BeginDraw(&wrapper);
        pane->Scale()->DrawTitleBar(items);
        pane->Scale()->EndDraw();
        Free(items);
    });
    EXPECT_TRUE(matchesGolden(picture, "indicator_pane"));
    DeleteObject(picture);
}

TEST_F(IndicatorPaneTest, FeaturedIndicatorThatDoesNotApplyShowsItsMessageAndNoLines)
{
    owner.period = 128; // weekly
    auto pane = MakePane("dde决策系统", RECT{0, 0, 400, 160});
    pane->UpdateCaption();
    std::vector<double> values;
    for (int i = 0; i < 40; ++i)
        values.push_back(i % 7);
    Give(*pane, {Line("DDE", values, 0x200000, RGB(255, 255, 0))});
    std::vector<TitleItem*> items;
    pane->GetTitleItems(items, 5);
    // The message takes the place of the values: the title and one red item, though a line with 40
    // values was given.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1]->text, "该指标只在个股日线级别显示");
    EXPECT_EQ(items[1]->colour, RGB(255, 0, 0));
    // Counts pixels of the line's colour in every second column, from row 30 down so that the
    // title is left out. A line that is drawn crosses many of these columns.
    auto yellowPixels = [&](HDC dc) {
        int n = 0;
        for (int y = 30; y < 140; ++y)
            for (int x = 0; x < 400; x += 2)
                n += GetPixel(dc, x, y) == RGB(255, 255, 0);
        return n;
    };
    HBITMAP picture = paintCase(400, 160, [&](HDC dc) {
        EXPECT_EQ(pane->Draw(dc), 0);
        // Counted before the title bar is painted, so the figure is that of the pane's own
        // drawing.
        EXPECT_EQ(yellowPixels(dc), 0);
        CMxBaseDC wrapper(dc);
        pane->Scale()->BeginDraw(&wrapper);
        pane->Scale()->DrawTitleBar(items);
        pane->Scale()->EndDraw();
    });
    EXPECT_TRUE(matchesGolden(picture, "indicator_not_applicable"));
    DeleteObject(picture);
    Free(items);
    // The same pane with the same lines draws after this change alone, so the period is asked for
    // again at each paint and not kept from the time the pane was made.
    owner.period = 16; // on the day period it draws
    HBITMAP day = paintCase(400, 160, [&](HDC dc) {
        EXPECT_EQ(pane->Draw(dc), 0);
        EXPECT_GT(yellowPixels(dc), 0);
    });
    DeleteObject(day);
}

TEST_F(IndicatorPaneTest, ValueTipOverALine)
{
    auto pane = MakePane("TWO", RECT{0, 0, 400, 160});
    std::vector<double> values;
    for (int i = 0; i < 40; ++i)
        values.push_back(1 + (i % 10) * 0.5);
    Give(*pane, {Line("LINE", values, 0x200000, RGB(255, 255, 0))});
    // The picture itself is thrown away. The paint is done for the pane's layout, and the slot and
    // value positions read next are those it left.
    HBITMAP picture = paintCase(400, 160, [&](HDC dc) { pane->Draw(dc); });
    DeleteObject(picture);
    // The value at slot 6 is 1 + 6 * 0.5 = 4, hence the tip's "4.000".
    const int slot = 6;
    const int x = int(pane->Slots()[slot].x);
    const int y = pane->ValueToY(values[slot]);
    ASSERT_GE(y, 0);
    pane->MouseMove(0, POINT{x, y}, nullptr);
    EXPECT_EQ(pane->TipTitle().substr(0, 4), "TWO ");
    ASSERT_EQ(pane->TipRows().size(), 1u);
    EXPECT_EQ(pane->TipRows()[0].GetText(), "LINE: 4.000");
    EXPECT_EQ(pane->TipAnchor().top, y - 3);
    // The hit test answers with the index of the line, 0 for the only one here, and -1 where no
    // line is near.
    EXPECT_EQ(pane->HitTestLine(x, y), 0);
    EXPECT_EQ(pane->HitTestLine(x, 2), -1);
    // Over the close button: the hand cursor, no tip.
    const RECT close = pane->CloseButtonRect();
    EXPECT_EQ(pane->MouseMove(0, POINT{close.left + 2, close.top + 2}, nullptr), 1);
}

TEST_F(IndicatorPaneTest, TimeSharingIndicatorPaneInPointGeometry)
{
    owner.techType = 1;
    std::vector<common::KlineBar> bars;
    for (int i = 0; i < 241; ++i)
        bars.push_back(Bar(1, 10000, 10000, 10000, 10000));
    owner.SetBars(bars);
    // The pane reads the minutes from the time-sharing data, so the same 241 bars are put there as
    // well as in the bar data.
    owner.fenshiData.Bars().Bars() = bars; // a time-sharing chart's bars are its minutes
    auto pane = MakePane("VOLX", RECT{0, 0, 480, 120}, 241);
    std::vector<double> a, b;
    for (int i = 0; i < 150; ++i) {
        a.push_back(std::sin(i / 12.0) * 30 + 50);
        b.push_back(std::cos(i / 15.0) * 20 + 45);
    }
    // Only 150 minutes have passed. The rest is filled with the "no value" number, so the lines
    // stop there; zeros would draw them down to the bottom of the pane.
    a.resize(241, 2147483647.0);
    b.resize(241, 2147483647.0);
    Give(*pane, {Line("A", a, 0x200000, RGB(255, 255, 0)), Line("B", b, 0x200000, RGB(255, 0, 255))});
    HBITMAP picture = paintCase(480, 120, [&](HDC dc) { EXPECT_EQ(pane->Draw(dc), 0); });
    EXPECT_TRUE(matchesGolden(picture, "indicator_points"));
    DeleteObject(picture);
}

TEST_F(IndicatorPaneTest, DDXFamilyWithoutItsBarsShowsNothing)
{
    auto pane = MakePane("DDX", RECT{0, 0, 400, 160});
    pane->UpdateCaption();
    std::vector<double> values;
    for (int i = 0; i < 40; ++i)
        values.push_back(i % 9);
    Give(*pane, {Line("DDX", values, 0x200000, RGB(255, 255, 0))});
    std::vector<TitleItem*> items;
    pane->GetTitleItems(items, 5);
    // Values were given, but the owner lacks the separate data that this family needs, so the
    // title, the paint and the hit test all behave as if there were no lines.
    EXPECT_EQ(items.size(), 1u); // the title, no values
    Free(items);
    HBITMAP picture = paintCase(400, 160, [&](HDC dc) {
        EXPECT_EQ(pane->Draw(dc), 0);
        int yellow = 0;
        for (int y = 30; y < 140; ++y)
            for (int x = 0; x < 400; x += 2)
                yellow += GetPixel(dc, x, y) == RGB(255, 255, 0);
        EXPECT_EQ(yellow, 0);
    });
    DeleteObject(picture);
    EXPECT_EQ(pane->HitTestLine(100, 80), -1);
}

TEST_F(IndicatorPaneTest, ServerIndicatorThroughTheInterpreter)
{
    // Server data of a featured indicator: two value lines, a band and texts on some bars.
    IndicatorSignalData data;
    feedstore::LineStyle main;
    main.name = "主力";
    main.color = "255,255,0";
    main.draw = main.showTitle = true;
    main.width = 1;
    // Takes over the switches and the width of the first style, so only the name and the colour
    // differ.
    feedstore::LineStyle retail = main;
    retail.name = "散户";
    retail.color = "0,200,255";
    data.lineStyles = {main, retail};
    for (int i = 0; i < 40; ++i) {
        feedstore::IndicatorPoint point;
        point.values = {{"主力", std::sin(i / 5.0) * 40 + 50}, {"散户", std::cos(i / 6.0) * 30 + 45}};
        // Bars 10 to 17 carry the band. Bar 12 has both band and text, while bar 30 has a text
        // outside the band.
        if (i >= 10 && i < 18)
            point.signal.backgrounds = {{"60,0,0", 0, "", 0}};
        if (i == 12 || i == 30)
            point.signal.texts = {{95, "买", "255,0,0"}};
        data.points.push_back(point);
    }
    // The caller owns these lines. Bands and texts become lines of their own next to the two value
    // lines, even though only some bars have them.
    std::vector<formula::FormulaLine*> lines = parseFormulaOutput("资金监控", &data);
    ASSERT_EQ(lines.size(), 4u); // 主力, 散户, the band, the text line
    auto pane = MakePane("资金监控", RECT{0, 0, 400, 160});
    pane->UpdateCaption();
    std::vector<formula::FormulaLine*> second;
    pane->SetSignalResults(lines, second);
    for (formula::FormulaLine* l : lines)
        delete l;
    std::vector<TitleItem*> items;
    pane->GetTitleItems(items, 12);
    // The title and the two value lines; the band and the text line have no title item.
    ASSERT_EQ(items.size(), 3u);
    // Five bytes: two for each of the two characters and one for the colon.
    EXPECT_EQ(items[1]->text.substr(0, 5), "主力:");
    HBITMAP picture = paintCase(400, 160, [&](HDC dc) {
        // The chart fills its background before the panes paint.
        RECT all{0, 0, 400, 160};
        HBRUSH background = CreateSolidBrush(ChartColour(CLR_BACKGROUND));
        FillRect(dc, &all, background);
        DeleteObject(background);
        EXPECT_EQ(pane->Draw(dc), 0);
        // The band lies behind the lines over bars 10 to 17 only.
        const int x = int(pane->Slots()[14].x);
        // Slot 14 lies well inside the band. Of the 110 rows counted, more than 50 must show its
        // colour; the rest may be covered by the lines drawn over it.
        int banded = 0;
        for (int y = 40; y < 150; ++y)
            banded += GetPixel(dc, x, y) == RGB(60, 0, 0);
        EXPECT_GT(banded, 50);
        // Outside the band no column of it stays, also between two bars.
        for (int gx = int(pane->Slots()[25].x); gx <= int(pane->Slots()[26].x); ++gx)
            EXPECT_NE(GetPixel(dc, gx, 100), RGB(60, 0, 0)) << gx;
        CMxBaseDC wrapper(dc);
        pane->Scale()->BeginDraw(&wrapper);
        pane->Scale()->DrawTitleBar(items);
        pane->Scale()->EndDraw();
    });
    Free(items);
    EXPECT_TRUE(matchesGolden(picture, "indicator_server"));
    DeleteObject(picture);
}
