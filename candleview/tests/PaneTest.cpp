// The K-line pane with a test owner: layout, formula binding, value range and gaps, painting,
// the trend painters that need an owner, mouse, tips, hit tests and the order of operations.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PaneTestOwner.h"
#include "common/TimeHelper.h"
#include "platform/commctrl.h"
#include "platform/headless.h"
#include "platform/winuser.h"

using namespace panetest;
using quorvin_test::matchesGolden;
using quorvin_test::paintCase;

namespace {

// Fixture with one owner per test. Panes are locals of the test body and keep a raw pointer to the
// owner, so the owner has to outlive them; as a fixture member it does. Tests adjust the owner's
// public fields first and then build or paint a pane.
class PaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The colour table is shared by the whole process and some tests write to it through
        // GetChartColor. Resetting it before and after each test keeps one test's colours out of
        // the next one's pictures.
        InitColours();
        owner = std::make_unique<PaneOwner>();
        owner->code.codeId.code = "600000";
        // Stored prices are thousandths shown with two decimals, so 10500 reads 10.50. With a lot
        // of 100, a volume of 8000 reads 80.
        owner->code.priceScale = 1000;
        owner->code.priceDecimals = 2;
        owner->code.lotSize = 100;
        owner->code.shortName = "TEST";
    }
    void TearDown() override { InitColours(); }

    // The returned pointer owns the pane; the owner gets only a raw pointer to it. A second call
    // makes the owner point at the newer pane. Tests that construct CTechKLineImp directly leave
    // the owner's pointer unset.
    std::unique_ptr<CTechKLineImp> MakePane(float barWidth, RECT rect)
    {
        auto pane = std::make_unique<CTechKLineImp>(owner.get(), nullptr, barWidth);
        owner->pane = pane.get();
        pane->SetRect(rect);
        return pane;
    }

    std::unique_ptr<PaneOwner> owner;
};

// A title image list of sixteen coloured squares, so signal icons show.
HIMAGELIST SquareIcons()
{
    // One strip of 256 by 16 pixels becomes sixteen images. Each square is 10 by 10 with a 3-pixel
    // border left in magenta, the mask colour, so the border is transparent. The last square, i =
    // 15, is RGB(235, 65, 210): no component overflows and no square can equal the mask colour.
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 16, 1);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP strip = CreateCompatibleBitmap(screen, 16 * 16, 16);
    HGDIOBJ old = SelectObject(dc, strip);
    RECT all{0, 0, 256, 16};
    HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
    FillRect(dc, &all, magenta);
    DeleteObject(magenta);
    for (int i = 0; i < 16; ++i) {
        RECT r{i * 16 + 3, 3, i * 16 + 13, 13};
        HBRUSH b = CreateSolidBrush(RGB(40 + i * 13, 200 - i * 9, 90 + i * 8));
        FillRect(dc, &r, b);
        DeleteObject(b);
    }
    // The strip must leave the device context before it is handed to the image list and deleted,
    // because a bitmap that is still selected can't be used for either.
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    // The image list copies the pixels, so the strip can be deleted right after. The list itself
    // goes to the caller.
    ImageList_AddMasked(list, strip, RGB(255, 0, 255));
    DeleteObject(strip);
    return list;
}

// Builds a repeatable price walk for the golden pictures. Each bar opens at the previous close and
// moves by -300 to 300: bar 0 goes from 10000 to 9700, bar 1 to 9640, bar 2 to 9820. Since 37 and
// 11 share no factor, eleven bars use each step once and the steps add up to zero, so the walk is
// back at 10000 after every eleven bars and never drifts. Changing a constant changes the
// pictures.
std::vector<common::KlineBar> Walk(int n)
{
    std::vector<common::KlineBar> bars;
    double previous = 10000;
    for (int i = 0; i < n; ++i) {
        const double c = previous + ((i * 37) % 11 - 5) * 60;
        bars.push_back(Bar(i + 1, previous, std::max(previous, c) + 80, std::min(previous, c) - 70, c, 5000 + i * 10));
        previous = c;
    }
    return bars;
}

// Makes a result line by hand, as if a formula had been calculated. The caller owns it until
// SetSignalResults takes it over. Positions not listed in values stay as Resize left them.
formula::FormulaLine* SignalLine(const char* name, int bars, std::vector<std::pair<int, double>> values)
{
    auto* line = new formula::FormulaLine();
    std::strncpy(line->name, name, sizeof line->name - 1);
    line->style = 0x200000;
    line->Resize(bars);
    // Indexes aren't checked: each must be below bars, and Resize has to run first to give the
    // line its records.
    for (auto [i, v] : values)
        line->values[i].value = v;
    return line;
}

// A calculator that reports lines of the formulas it was given.
class SignalCalc : public candletest::CountingCalc {
public:
    // Looks for the name among the keys of added, not at a count. A formula that was removed again
    // still reports two lines, because its key stays.
    int GetLineCount(const std::string& name, int) override { return added.count(name) ? 2 : 0; }
    // Writes names into records the caller has already created and creates none itself. With a
    // null list or fewer than two records it answers 0 and touches no record, though the call is
    // still counted.
    int GetResult(const std::string&, int kind, std::vector<formula::FormulaLine*>* out) override
    {
        ++results;
        lastKind = kind;
        if (!out || out->size() < 2)
            return 0;
        std::strcpy((*out)[0]->name, "ENTERLONG");
        std::strcpy((*out)[1]->name, "EXITLONG");
        return 1;
    }
    int results = 0, lastKind = 0;
};

} // namespace

// ---- layout and settings ----

TEST_F(PaneTest, BarCountsAndSlots)
{
    CTechKLineImp wide(owner.get(), nullptr, 0.5f);
    EXPECT_EQ(wide.GetMaxBars(), 3930); // 1920 / 0.5 + 90
    CTechKLineImp thin(owner.get(), nullptr, 0.1f);
    // The same formula would give 1920 / 0.1 + 90 = 19290 here, so this pins the upper limit of
    // 10000 bars.
    EXPECT_EQ(thin.GetMaxBars(), 10000);
    auto narrow = MakePane(30, RECT{0, 0, 10, 100});
    // Ten pixels are less than the scale margins need, so the graph area is empty, and the slot
    // count has to be 0 rather than negative.
    RECT graph = narrow->GetGraphRect();
    EXPECT_TRUE(IsRectEmpty(&graph));
    EXPECT_EQ(narrow->GetSlotCount(), 0);
    auto pane = MakePane(10, RECT{0, 0, 400, 200});
    const int inner = 400 - pane->Scale()->MarginLeft() - pane->Scale()->MarginRight();
    // Five pixels are kept free before dividing, and the result is cut down to whole bars: an
    // inner width of 340 would give 33 slots.
    EXPECT_EQ(pane->GetSlotCount(), int((inner - 5) / 10));
    // The list holds one entry more than the slot count, so code that walks the slots must use
    // GetSlotCount and not the size of the list.
    ASSERT_EQ(int(pane->Slots().size()), pane->GetSlotCount() + 1);
    // The first slot lies a full bar width right of the left margin, not half of one; after it the
    // slots are one bar width apart.
    EXPECT_EQ(pane->Slots()[0].x, float(pane->Scale()->MarginLeft() + 10));
    EXPECT_EQ(pane->Slots()[1].x - pane->Slots()[0].x, 10.0f);
    // The same width of 1.2 gives a body of 0.9 from the constructor but 0 from SetBarWidth. Both
    // results are pinned, so the two paths can't be merged without changing this test.
    CTechKLineImp body(owner.get(), nullptr, 1.2f);
    EXPECT_FLOAT_EQ(body.BodyWidth(), 0.9f);
    body.SetBarWidth(1.2f);
    EXPECT_EQ(body.BodyWidth(), 0.0f);
}

TEST_F(PaneTest, BarStyleTextsAndStyleFlags)
{
    CTechKLineImp pane(owner.get(), nullptr, 6);
    struct Case {
        const char* text;
        int style;
    } cases[] = {{"2", 1012}, {"6", 1016}, {"7", 1011}, {"1", 1011}, {"", 1011}};
    // Digits 2 and 6 map to 1010 plus the digit. A digit beyond the known styles and an empty text
    // both fall back to 1011, and in the other direction an unknown style such as 999 falls back
    // to "1".
    for (const Case& c : cases)
        EXPECT_EQ(pane.PaneTypeFromText(c.text), c.style) << c.text;
    EXPECT_EQ(pane.PaneTypeToText(1011), "1");
    EXPECT_EQ(pane.PaneTypeToText(1015), "5");
    EXPECT_EQ(pane.PaneTypeToText(999), "1");
    EXPECT_EQ(pane.GetPaneType(), 1011);
    // Value axis on the right (side setting 0): right scale flags.
    EXPECT_EQ(pane.Scale()->GetStyle(), 0x8020000u | 0x2040040u);
    // The side is changed before a new pane is built, so the flags are checked on a freshly
    // constructed scale and not on one that was switched over.
    owner->axisSide = 1;
    CTechKLineImp left(owner.get(), nullptr, 6);
    EXPECT_EQ(left.Scale()->GetStyle(), 0x8020000u | 0x10010u);
    // The first argument adds flags and the second removes them: 0x10010 loses 0x10, leaving
    // 0x10000, and gains 0x80. The return value is the new style, the same one the scale then
    // reports.
    EXPECT_EQ(left.ModifyStyle(0x80, 0x10), int(0x8020000u | 0x10000u | 0x80));
    EXPECT_EQ(left.Scale()->GetStyle(), 0x8020000u | 0x10000u | 0x80);
}

TEST_F(PaneTest, FormulaBindingRegistersOnceAndRebindsOnRename)
{
    SignalCalc calc;
    owner->formulaCalc = &calc;
    CTechKLineImp pane(owner.get(), nullptr, 6);
    pane.SetTradeSystem("MA_TRADE");
    pane.SetTradeSystem("MA_TRADE");
    // Setting the same name twice must register it once. A second registration would need a second
    // removal, and the pane removes a name once on rename.
    EXPECT_EQ(calc.added["MA_TRADE"], 1);
    pane.SetTradeSystem("MA_TRADE2"); // renamed
    EXPECT_EQ(calc.removed["MA_TRADE"], 1);
    EXPECT_EQ(calc.added["MA_TRADE2"], 1);
    // An empty name unbinds the formula: the old one is removed and nothing is registered in its
    // place, which is why added still has two keys.
    pane.SetTradeSystem("");
    EXPECT_EQ(calc.removed["MA_TRADE2"], 1);
    EXPECT_EQ(calc.added.size(), 2u);
    pane.SetColorKLine("COLOUR_K");
    EXPECT_EQ(calc.added["COLOUR_K"], 1);
    // The calculation fills new records of the bar count.
    pane.SetTradeSystem("MA_TRADE");
    // Twelve bars are set before the calculation because the records are sized from the bar count.
    // There are two records since the calculator reports two lines, and the name ENTERLONG shows
    // that GetResult was given those same records.
    owner->SetBars(Walk(12));
    std::vector<formula::FormulaLine*> trade, colour;
    pane.CalcSignalFormulas(trade, colour);
    ASSERT_EQ(trade.size(), 2u);
    EXPECT_EQ(trade[0]->count, 12);
    EXPECT_STREQ(trade[0]->name, "ENTERLONG");
    EXPECT_EQ(colour.size(), 2u);
    // The pane takes over the lines and empties the caller's list. The test must neither delete
    // nor read them through trade afterwards; TradeResults is the way to reach them.
    pane.SetSignalResults(trade, colour);
    EXPECT_TRUE(trade.empty());
    EXPECT_EQ(pane.TradeResults().size(), 2u);
    // Not in K-line mode: nothing is calculated.
    owner->techType = 1;
    std::vector<formula::FormulaLine*> t2, c2;
    EXPECT_EQ(pane.CalcSignalFormulas(t2, c2), 0);
    EXPECT_TRUE(t2.empty());
    // The owner outlives calc, which is a local of this test, so the pointer is cleared before
    // calc goes out of scope.
    owner->formulaCalc = nullptr;
}

// ---- value range and gaps ----

TEST_F(PaneTest, GapAboveTheZoneIsFoundAndLabelled)
{
    // Newest first: 10.0-11.0, 10.5-11.5, 12.0-13.0 (prices in thousandths).
    owner->SetBars({Bar(1, 12500, 13000, 12000, 12800), Bar(2, 11000, 11500, 10500, 11000),
                    Bar(3, 10800, 11000, 10000, 10500)});
    // Index 0 is the oldest bar, so the list above runs the opposite way to the note. Price fell
    // from a low of 12000 in bar 0 to a high of 11500 in bar 1, and nothing traded in between.
    // Bars 1 and 2 overlap from 10500 to 11000, so they form no second gap.
    auto pane = MakePane(20, RECT{0, 0, 400, 300});
    // This call isn't what makes the search run: SecondGapAndServerDateTime finds its gaps without
    // it.
    pane->SetGapDisplay(0, 1);
    formula::MxDrawData maxCell, minCell, refCell;
    ASSERT_EQ(pane->CalcValueRange(&maxCell, &minCell, &refCell), 1);
    const PriceGap& gap = pane->Gap(0);
    ASSERT_TRUE(gap.found);
    EXPECT_EQ(gap.upper, 12000);
    EXPECT_EQ(gap.lower, 11500);
    // The bar index names the bar on the upper side of the zone, here bar 0, whose low is the
    // upper edge.
    EXPECT_EQ(gap.upperBar, 0);
    EXPECT_FALSE(pane->Gap(1).found);
    EXPECT_EQ(maxCell.value, 13000);
    EXPECT_EQ(minCell.value, 10000);
    // The reference is the close of bar 0, not the newest close of 10500.
    EXPECT_EQ(refCell.value, 12800);
    EXPECT_EQ(pane->HighestMark().index, 0);
    EXPECT_EQ(pane->LowestMark().index, 2);
    // The label text and the rectangles are read only after this painting, since they describe
    // what was drawn.
    HBITMAP picture = paintCase(400, 300, [&](HDC dc) { EXPECT_EQ(pane->Draw(dc), 0); });
    EXPECT_EQ(pane->GapLabel(0), "12.00-11.50");
    const RECT zone = pane->GapRect(0), label = pane->GapLabelRect(0);
    EXPECT_EQ(label.bottom, zone.top); // a downward gap is labelled above its zone
    EXPECT_TRUE(matchesGolden(picture, "kline_gap"));
    DeleteObject(picture);
    // Checked while exactly one Draw has run; the second painting below would otherwise be part of
    // the count.
    EXPECT_EQ(owner->topLayers, 1);
    // A security without a code paints with unit 1000 and 2 decimals, whatever its record says.
    owner->code.codeId.code.clear();
    // Taken from the record, these settings would turn 12000 and 11500 into 120.000 and 115.000.
    // The unchanged label below proves that the defaults win when the code is empty.
    owner->code.priceScale = 100;
    owner->code.priceDecimals = 3;
    HBITMAP again = paintCase(400, 300, [&](HDC dc) { EXPECT_EQ(pane->Draw(dc), 0); });
    DeleteObject(again);
    EXPECT_EQ(pane->GapLabel(0), "12.00-11.50");
    EXPECT_EQ(pane->Scale()->Divisor(), 1000);
    EXPECT_EQ(pane->Scale()->Decimals(), 2);
}

TEST_F(PaneTest, MarginsAndRisingBars)
{
    owner->SetBars({Bar(1, 100, 120, 90, 110), Bar(2, 110, 130, 100, 110), Bar(3, 110, 115, 95, 100)});
    // Bar 0 has no earlier bar to compare with, so its direction is judged against this previous
    // close. Later bars use the close of the bar before them.
    owner->code.preClose = 105;
    auto pane = MakePane(20, RECT{0, 0, 400, 300});
    EXPECT_EQ(pane->IsRisingBar(0), 1);  // 110 >= reference 105
    EXPECT_EQ(pane->IsRisingBar(1), 1);  // flat at the previous close
    EXPECT_EQ(pane->IsRisingBar(2), 0);
    // Index 3 is one past the last bar and answers 0, the same as a falling bar, so callers can't
    // tell the two apart by the result.
    EXPECT_EQ(pane->IsRisingBar(3), 0);
    // With margins set, the range is built around the reference close of 110 and no longer from
    // the extremes: 110 * 1.1 = 121 at the top and 110 * 0.8 = 88 at the bottom. The top lies
    // below the real high of 130.
    pane->SetUpperMargin(0.1f);
    pane->SetLowerMargin(0.2f);
    formula::MxDrawData maxCell, minCell, refCell;
    pane->CalcValueRange(&maxCell, &minCell, &refCell);
    EXPECT_NEAR(maxCell.value, 110 * 1.1, 1e-4);
    EXPECT_NEAR(minCell.value, 110 * 0.8, 1e-4);
    // The ratios still use the real extremes: (130 - 110) / 110 for the rise and (110 - 90) / 110
    // for the fall.
    EXPECT_NEAR(pane->GetRiseRatio(), 20.0 / 110, 1e-6);
    EXPECT_NEAR(pane->GetFallRatio(), 20.0 / 110, 1e-6);
}

TEST_F(PaneTest, SecondGapAndServerDateTime)
{
    // Newest first: 10-11, 12-13 (first gap 12.0/11.0), 12.5-13.5, 15-16 (second gap 15.0/13.5).
    owner->SetBars({Bar(1, 15500, 16000, 15000, 15800), Bar(2, 13000, 13500, 12500, 13200),
                    Bar(3, 12500, 13000, 12000, 12800), Bar(4, 10500, 11000, 10000, 10200)});
    // The search starts at the newest bar, the last in the list. Bar 3 tops at 11000 and bar 2
    // bottoms at 12000, which gives gap 0. Bars 2 and 1 overlap. Bar 1 tops at 13500 and bar 0
    // bottoms at 15000, which gives gap 1.
    auto pane = MakePane(20, RECT{0, 0, 400, 300});
    formula::MxDrawData maxCell, minCell, refCell;
    pane->CalcValueRange(&maxCell, &minCell, &refCell);
    ASSERT_TRUE(pane->Gap(0).found);
    EXPECT_EQ(pane->Gap(0).upper, 12000);
    EXPECT_EQ(pane->Gap(0).lower, 11000);
    ASSERT_TRUE(pane->Gap(1).found);
    EXPECT_EQ(pane->Gap(1).upper, 15000);
    EXPECT_EQ(pane->Gap(1).lower, 13500);
    EXPECT_EQ(pane->Gap(1).upperBar, 0);
    // A place in the gap list that the search didn't fill reports not found.
    EXPECT_FALSE(pane->Gap(2).found);
    // Bars before a valid time are left out of the range.
    owner->klineData.Bars()[0].time = 5;
    // With bar 0 left out, its high of 16000 no longer counts and bar 1's 13500 becomes the
    // maximum.
    pane->CalcValueRange(&maxCell, &minCell, &refCell);
    EXPECT_EQ(maxCell.value, 13500);

    // The server clock is static state. It is reset first to see the unset case, where the seconds
    // are 0, and again at the end so that later tests start without a server time.
    TimeHelper::resetServerTime();
    EXPECT_EQ(ServerDateTime().seconds, 0);
    TimeHelper::initServerTime(1700000000123ull);
    const ServerDateTime now;
    // The time is given in milliseconds and falls on 14 November 2023. The limits are loose on
    // purpose: 100000 seconds of slack is more than a day, enough for any time zone offset and for
    // the time that passes during the test.
    EXPECT_GT(now.date, 20231100);
    EXPECT_GT(now.seconds, 1699900000);
    TimeHelper::resetServerTime();
}

// ---- painting ----

// A coloured-K-line formula paints a bar in the colour of each of its lines that marks it (the
// last one ends on top); a bar no line marks keeps its fill but takes the falling outline; the
// per-bar colour list colours a bar no line marked.
TEST_F(PaneTest, ColouredKLineFormulaColoursItsBars)
{
    owner->SetBars({Bar(1, 10000, 10600, 9900, 10500), Bar(2, 10000, 10600, 9900, 10500),
                    Bar(3, 10000, 10600, 9900, 10500), Bar(4, 10000, 10600, 9900, 10500)});
    // Colours that appear nowhere else in the picture, so a matching pixel can only come from the
    // fill or the outline being tested. All four bars rise, which makes a falling outline on bar 0
    // stand out.
    const COLORREF upFill = RGB(1, 2, 3), downLine = RGB(4, 5, 6);
    GetChartColor(CLR_KLINE_UP_FILL)->colour = upFill;
    GetChartColor(CLR_KLINE_DOWN)->colour = downLine;
    GetChartColor(CLR_KLINE_DOWN)->penStyle = 0;
    GetChartColor(CLR_KLINE_DOWN)->penWidth = 1;
    auto pane = MakePane(20, RECT{0, 0, 400, 300});
    auto colourLine = [](COLORREF c, std::vector<std::pair<int, double>> values) {
        formula::FormulaLine* line = SignalLine("K", 4, values);
        line->pen.colour = int32_t(c);
        line->pen.penStyle = 0;
        line->pen.penWidth = 1;
        return line;
    };
    const COLORREF red = RGB(200, 0, 0), blue = RGB(0, 0, 200), green = RGB(0, 200, 0);
    std::vector<formula::FormulaLine*> trade;
    // Red marks bars 1 and 2, blue marks bar 2 and gives bar 3 a zero, which doesn't count as a
    // mark. So bar 1 stays red, bar 2 ends blue and bar 3 is left to the colour list.
    std::vector<formula::FormulaLine*> colour{colourLine(red, {{1, 1}, {2, 1}}), colourLine(blue, {{2, 1}, {3, 0}})};
    pane->SetColorKLine("COLOUR");
    pane->SetSignalResults(trade, colour);
    // One entry per bar; 0 means no colour, so bar 0 keeps its normal fill.
    pane->KLineColours() = {0, 0, 0, int(green)};
    HBITMAP picture = paintCase(400, 300, [&](HDC dc) {
        // A fatal assertion leaves only this lambda, not the test, so the bitmap is still deleted
        // below. The lambda must return void for this to compile.
        ASSERT_EQ(pane->Draw(dc), 0);
        // 10250 is halfway between the open of 10000 and the close of 10500, so the sampled pixel
        // lies inside the body, away from outline and wicks.
        const int y = pane->ValueToY(10250);
        const int half = int(pane->BodyWidth()) / 2;
        auto body = [&](int i) { return GetPixel(dc, pane->GetBarX(i, -1), y); };
        EXPECT_EQ(body(0), upFill);
        EXPECT_EQ(GetPixel(dc, pane->GetBarX(0, -1) - half, y), downLine);
        EXPECT_EQ(body(1), red);
        EXPECT_EQ(body(2), blue);
        EXPECT_EQ(body(3), green);
    });
    DeleteObject(picture);
}

TEST_F(PaneTest, KLinePaneGolden)
{
    owner->SetBars(Walk(60));
    // The signal icons are drawn from image list 0, so it has to be set before painting.
    SetChartImageList(0, SquareIcons());
    auto pane = MakePane(8, RECT{0, 0, 560, 300});
    // The second name is in lower case and still has to be recognised, so the name match ignores
    // case.
    std::vector<formula::FormulaLine*> trade{SignalLine("ENTERLONG", 60, {{10, 1}, {40, 1}}),
                                             SignalLine("exitlong", 60, {{25, 1}, {50, 0.4}})};
    std::vector<formula::FormulaLine*> colour;
    pane->SetTradeSystem("TRADE");
    pane->SetSignalResults(trade, colour);
    HBITMAP picture = paintCase(560, 300, [&](HDC dc) {
        // The picture starts out white, as the check on the low pane below shows, so the black
        // background has to be filled in first.
        RECT all{0, 0, 560, 300};
        FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
        EXPECT_EQ(pane->Draw(dc), 0);
    });
    // Icons at bars 10, 40 (below the low) and 25 (above the high); 0.4 truncates to nothing.
    ASSERT_EQ(pane->SignalHits().size(), 3u);
    // The kinds run 1, 2: hits are stored in bar order, 10 then 25. Stored line by line, the
    // second hit would be bar 40 with kind 1.
    EXPECT_EQ(pane->SignalHits()[0].kind, 1);
    EXPECT_EQ(pane->SignalHits()[1].kind, 2);
    EXPECT_TRUE(matchesGolden(picture, "kline_pane"));
    DeleteObject(picture);
    // A pane too low for its scale draws only its bottom line.
    auto low = MakePane(8, RECT{0, 0, 560, 40});
    low->ModifyStyle(0, 0);
    HBITMAP flat = paintCase(560, 40, [&](HDC dc) {
        // A pane too low to draw its scale still reports success; only the missing owner below
        // gives -1.
        EXPECT_EQ(low->Draw(dc), 0);
        EXPECT_EQ(GetPixel(dc, 100, 39), ChartColour(19));
        EXPECT_EQ(GetPixel(dc, 100, 20), RGB(255, 255, 255)); // no candles, no scale
    });
    DeleteObject(flat);
    // Without an owner nothing is painted.
    CTechKLineImp orphan(nullptr, nullptr, 8);
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(orphan.Draw(dc), -1);
    DeleteDC(dc);
}

TEST_F(PaneTest, MultiDayTrendLinesBreakPerDay)
{
    owner->stockType.totalMinutes = 20; // days 20 points apart, the last one 21 points long
    CTechKLineImp pane(owner.get(), nullptr, 4);
    // From here the scale is driven directly, without the pane's Draw: style, margins, value
    // window and rectangle must be set by hand before BeginDraw.
    CMxLinearDouble& s = *pane.Scale();
    s.SetStyle(0);
    s.CalcMargins(nullptr, 0, nullptr);
    s.SetValueWindow(0, 0, 300, 150);
    s.SetDrawRect(RECT{0, 0, 300, 150});
    std::vector<SlotEntry> slots(62);
    for (int i = 0; i < 62; ++i)
        slots[size_t(i)] = SlotEntry{4.0f + i * 4.6f, i};
    std::vector<TrendPricePoint> prices(61);
    std::vector<int> average(61);
    for (int i = 0; i < 61; ++i) {
        // The remainder gives a jagged line and each day adds a step of 40. The min keeps point 60
        // in the third day, because 60 / 20 would otherwise start a fourth. Values stay between
        // 1000 and 1240, inside the range of 950 to 1300 passed to the painters.
        prices[size_t(i)].price = 1000 + ((i * 13) % 17) * 10 + std::min(i / 20, 2) * 40;
        average[size_t(i)] = 1050 + i * 2;
    }
    prices[30].price = 0; // drawn at the previous price, not at the bottom
    HBITMAP picture = paintCase(300, 150, [&](HDC dc) {
        RECT all{0, 0, 300, 150};
        FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
        CMxBaseDC wrapper(dc);
        s.BeginDraw(&wrapper);
        // The area goes first so that the average line is painted over its fill.
        s.DrawTrendArea(0, SlotRange{slots.data(), 0, 61}, prices.data(), 61, 1300, 950, GetChartColor(10), 0, 0, nullptr);
        s.DrawTrendLine(0, SlotRange{slots.data(), 0, 61}, average.data(), 61, 1300, 950, GetChartColor(9), 0, 0, nullptr);
        s.EndDraw();
        // Both lines are broken between points 19 and 20, where the second day starts (the
        // price line broke one point later, inside the second day).
        const int xPrice = int(slots[19].x + slots[20].x) / 2 + 1;
        // The height repeats the scale's own mapping: 350 price units over 150 pixels. Point 20
        // has price 1000 + 50 + 40 = 1090, which lies at 150 - 60 = 90. The column is 94, between
        // the slots at 91.4 and 96; a price line joining the two days would pass close by.
        const int hPrice20 = 150 - int((prices[20].price - 950) / 350.0 * 150);
        EXPECT_NE(GetPixel(dc, xPrice, hPrice20), ChartColour(10));
    });
    EXPECT_TRUE(matchesGolden(picture, "trend_days"));
    DeleteObject(picture);
}

TEST_F(PaneTest, VolumeLinesFromMinimumToMaximum)
{
    CTechKLineImp pane(owner.get(), nullptr, 4);
    CMxLinearDouble& s = *pane.Scale();
    s.SetStyle(0);
    s.CalcMargins(nullptr, 0, nullptr);
    s.SetValueWindow(0, 0, 40, 100);
    s.SetDrawRect(RECT{0, 0, 40, 100});
    std::vector<SlotEntry> slots{{10, 0}, {20, 1}, {30, 2}, {40, 3}};
    // With the minimum at 100 and the maximum at 1100, heights are measured from the minimum: 100
    // gives nothing, 600 about half of the 99 pixels, 1100 all of them.
    const uint64_t volumes[] = {100, 1100, 600};
    const TrendPricePoint prices[] = {{1000, 0}, {990, 0}, {995, 0}};
    HBITMAP picture = paintCase(40, 100, [&](HDC dc) {
        RECT all{0, 0, 40, 100};
        FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
        CMxBaseDC wrapper(dc);
        s.BeginDraw(&wrapper);
        // These are copies, so forcing a solid pen here leaves the shared colour table unchanged.
        ColorProperty up = *GetChartColor(12), down = *GetChartColor(11);
        up.penStyle = down.penStyle = 0;
        s.DrawVolumeLines(0, SlotRange{slots.data(), 0, 3}, prices, volumes, 3, 1100, 100, 1000, &up, &down, 0, 0, 0);
        s.EndDraw();
        for (int y = 0; y < 100; ++y)
            EXPECT_EQ(GetPixel(dc, 10, y), RGB(0, 0, 0)) << y; // the minimum draws nothing
        // The second price, 990, is below 1000 before it, so this column takes the down colour.
        EXPECT_EQ(GetPixel(dc, 20, 2), ChartColour(11));        // the maximum: height 99
        EXPECT_EQ(GetPixel(dc, 20, 98), ChartColour(11));
        EXPECT_EQ(GetPixel(dc, 30, 60), ChartColour(12));        // 995 above 990: up
    });
    DeleteObject(picture);
}

// ---- mouse, tips and hit tests ----

namespace {
// The length is tested first because the subtraction is unsigned: a text shorter than the tail
// would wrap to a huge start position and compare would throw.
bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}
// The pane that receives the host window's input. While it is null, messages go only to the
// default handling, which covers those sent during creation and destruction of the window.
CTechKLineImp* g_hosted = nullptr;
// Passes mouse messages on to the pane in client coordinates. The answer to a double click is kept
// in the window's user data, since a window procedure has no other way to hand it to the test.
// Each message then also goes to the default handling.
LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM w, LPARAM l)
{
    if (g_hosted) {
        const POINT p{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
        if (message == WM_MOUSEMOVE)
            g_hosted->MouseMove(UINT(w), p, nullptr);
        else if (message == WM_LBUTTONDOWN)
            g_hosted->MouseDown(UINT(w), p, nullptr);
        else if (message == WM_LBUTTONDBLCLK)
            SetWindowLongPtr(window, GWLP_USERDATA, g_hosted->MouseDBDown(UINT(w), p, nullptr));
    }
    return DefWindowProc(window, message, w, l);
}
// Runs the queue until it is empty. Injected input reaches the pane only through this, so each
// check must come after a Pump.
void Pump()
{
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}
} // namespace

TEST_F(PaneTest, InjectedMouseShowsBarTipsAndSelectsSignals)
{
    std::vector<common::KlineBar> bars = {Bar(1, 10000, 10600, 9800, 10500, 12000),
                                          Bar(2, 10500, 10900, 10300, 10500, 8000),
                                          Bar(3, 10500, 11200, 10400, 11000, 9000)};
    bars[2].turnoverRate = 1.25;
    owner->SetBars(bars);
    SetChartImageList(0, SquareIcons());
    WNDCLASS wc{};
    // Without this style Windows sends a second plain button press instead of a double-click
    // message, and the last check of the test would fail.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = HostProc;
    wc.lpszClassName = "PaneTestHost";
    RegisterClass(&wc);
    // A popup without a border at 0,0 makes screen, client and pane coordinates the same, so pane
    // positions can be injected unchanged.
    HWND host = CreateWindowEx(0, "PaneTestHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(host, nullptr);
    auto pane = MakePane(40, RECT{0, 0, 400, 300});
    std::vector<formula::FormulaLine*> trade{SignalLine("ENTERLONG", 3, {{1, 1}})}, colour;
    pane->SetTradeSystem("TRADE");
    pane->SetSignalResults(trade, colour);
    g_hosted = pane.get();
    // The pane is painted before the first mouse event, because the icon positions in SignalHits
    // come from painting.
    HBITMAP picture = paintCase(400, 300, [&](HDC dc) { pane->Draw(dc); });
    DeleteObject(picture);
    ASSERT_EQ(pane->SignalHits().size(), 1u);
    const SignalHit icon = pane->SignalHits()[0];

    // Over bar 1 (same close as bar 0): the change shows a dash.
    const int x1 = int(pane->Slots()[1].x);
    const int yMid = (pane->GetCloseY(1) + pane->GetCloseY(1)) / 2;
    platform::injectMouseMove(x1, yMid);
    Pump();
    EXPECT_EQ(pane->TipTitle(), "2024/01/02");
    ASSERT_EQ(pane->TipRows().size(), 8u);
    // Rows are the language's caption and the value; the captions depend on the language pack.
    EXPECT_TRUE(EndsWith(pane->TipRows()[0].GetText(), ": 10.50")) << pane->TipRows()[0].GetText();
    // Row 1 is the high of 10900. Rows 0 and 3 both read 10.50, as this bar opened and closed at
    // 10500.
    EXPECT_TRUE(EndsWith(pane->TipRows()[1].GetText(), ": 10.90"));
    EXPECT_TRUE(EndsWith(pane->TipRows()[3].GetText(), ": 10.50"));
    EXPECT_TRUE(EndsWith(pane->TipRows()[4].GetText(), ": 80")) << pane->TipRows()[4].GetText(); // 8,000 shares in lots of 100
    EXPECT_TRUE(EndsWith(pane->TipRows()[6].GetText(), ": -"));
    // Over bar 2: a rise of 4.76 percent with its sign.
    platform::injectMouseMove(int(pane->Slots()[2].x), pane->GetCloseY(2) + 2);
    // The point is two pixels below the close. Since y grows downwards and this bar rose, that
    // lies inside its body.
    Pump();
    EXPECT_EQ(pane->TipTitle(), "2024/01/03");
    ASSERT_EQ(pane->TipRows().size(), 8u);
    // From 10500 to 11000 is 500 / 10500 = 4.76 percent. For a rise the plus sign follows the
    // colon directly, where the other rows have a space.
    EXPECT_TRUE(EndsWith(pane->TipRows()[6].GetText(), ":+4.76%")) << pane->TipRows()[6].GetText();
    // Over the signal icon: its meaning, titled by the formula.
    platform::injectMouseMove(icon.left + 8, icon.top + 8);
    Pump();
    EXPECT_EQ(pane->TipTitle(), "TRADE");
    ASSERT_EQ(pane->TipRows().size(), 1u);
    EXPECT_EQ(pane->TipRows()[0].GetText(), "多头买入");
    // Away from everything: no anchor.
    platform::injectMouseMove(5, 5);
    Pump();
    // The anchor has to be emptied on leaving, or the tip of the signal icon would still count as
    // showing.
    RECT anchor = pane->TipAnchor();
    EXPECT_TRUE(IsRectEmpty(&anchor));
    // A click on the icon selects the signals; a click elsewhere clears them and repaints once.
    const int before = owner->invalidations;
    platform::injectMouseClick(platform::MouseButton::Left, icon.left + 4, icon.top + 4);
    Pump();
    EXPECT_EQ(pane->SignalSelected(), 1);
    // Both this count and the one after the next click are measured from before, so each click
    // must cause exactly one repaint.
    EXPECT_EQ(owner->invalidations, before + 1);
    platform::injectMouseClick(platform::MouseButton::Left, 200, 20);
    Pump();
    EXPECT_EQ(pane->SignalSelected(), 0);
    EXPECT_EQ(owner->invalidations, before + 2);
    // A double click on a candle is reported, elsewhere not.
    platform::injectMouseClick(platform::MouseButton::Left, x1, yMid);
    // The second press at the same place within the double-click time becomes a double click. The
    // earlier click at 200,20 is too far away to pair with the first one.
    platform::injectMouseClick(platform::MouseButton::Left, x1, yMid);
    Pump();
    EXPECT_EQ(GetWindowLongPtr(host, GWLP_USERDATA), 1);
    // Cleared before the window goes, so that messages sent while it is destroyed no longer reach
    // the pane. The class can be unregistered only once its window is gone.
    g_hosted = nullptr;
    DestroyWindow(host);
    UnregisterClass("PaneTestHost", nullptr);
}

TEST_F(PaneTest, SlotHitTests)
{
    // Five bars in a pane with room for more, so there are empty slots to the right of bar 4.
    owner->SetBars(Walk(5));
    auto pane = MakePane(20, RECT{0, 0, 400, 200});
    const auto& slots = pane->Slots();
    EXPECT_EQ(pane->HitBarIndex(int(slots[4].x) + 50, 100, -1), 4); // right of the last visible slot
    // Inside the pane a point beyond either end is pulled to the nearest bar; outside it, as at x
    // = 500 below, the answer is -1.
    EXPECT_EQ(pane->HitBarIndex(int(slots[0].x) - 5, 100, -1), 0);
    EXPECT_EQ(pane->HitBarIndex(int(slots[2].x) + 3, 100, -1), 2);
    EXPECT_EQ(pane->HitBarIndex(500, 100, -1), -1); // outside the pane
    pane->SetHidden(1);
    // A hidden pane hits nothing, even directly on a bar.
    EXPECT_EQ(pane->HitBarIndex(int(slots[2].x), 100, -1), -1);
    pane->SetHidden(0);
    EXPECT_EQ(pane->SnapToBar(int(slots[0].x) - 7, 50).x, int(slots[0].x));
    EXPECT_EQ(pane->SnapToBar(int(slots[3].x) + 4, 50).x, int(slots[3].x));
    // Outside the pane the point comes back unchanged, so a caller can't use the result to tell
    // whether it snapped.
    EXPECT_EQ(pane->SnapToBar(500, 50).x, 500);
    // Starts at -1 so that the 0 checked below proves FindSlotAt wrote to it.
    int inSecond = -1;
    EXPECT_EQ(pane->FindSlotAt(int(slots[3].x) + 2, 0, &inSecond, 0), 3);
    EXPECT_EQ(inSecond, 0);
    EXPECT_EQ(pane->FindSlotAt(-5, 0, &inSecond, 0), -1);
    EXPECT_EQ(pane->GetBarX(2, -1), int(slots[2].x));
    EXPECT_EQ(pane->GetBarX(-1, -1), pane->GetScaleRect(0).right); // a right-handed pane
    EXPECT_EQ(pane->HitSecondSlot(10, 10), -1);
    EXPECT_EQ(pane->HitTestLine(10, 10), -1);
    // A value that can't be placed gives -1, so callers must check for it before using the result
    // as a height.
    EXPECT_EQ(pane->ValueToY(1e12), -1);
}

TEST_F(PaneTest, TitleItemsOfThePane)
{
    CTechKLineImp pane(owner.get(), nullptr, 6);
    pane.SetTradeSystem("TRADE");
    pane.SetColorKLine("COLOUR");
    std::vector<TitleItem*> items;
    // The list gets the security's name first, then one icon for each bound formula: 7 for the
    // trade system and 8 for the coloured K-line.
    EXPECT_EQ(pane.GetTitleItems(items, 0), 1);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->text, "TEST");
    EXPECT_EQ(items[0]->colour, ChartColour(55));
    EXPECT_EQ(items[1]->image, 7);
    EXPECT_EQ(items[2]->image, 8);
    // The items are allocated for the caller, who has to delete them.
    for (TitleItem* item : items)
        delete item;
    owner->hasCode = false;
    std::vector<TitleItem*> none;
    EXPECT_EQ(pane.GetTitleItems(none, 0), 0);
}

TEST_F(PaneTest, TitleBarSeparatesPanesAndReportsAreas)
{
    // Two panes share one title bar drawn by the scale of a. Items 1 and 2 belong to a and item 3
    // to b, so the bar has to change panes once.
    CTechKLineImp a(owner.get(), nullptr, 6), b(owner.get(), nullptr, 6);
    CMxLinearDouble& s = *a.Scale();
    s.SetStyle(GS_TOP_MARGIN);
    HDC measure = CreateCompatibleDC(nullptr);
    // The top margin depends on text height, so a device context is needed for measuring here; the
    // tests with style 0 can pass null.
    s.CalcMargins(nullptr, 0, measure);
    DeleteDC(measure);
    s.SetValueWindow(0, 0, 300, 80);
    s.SetDrawRect(RECT{0, 0, 300, 100});
    TitleItem i1("MACD", RGB(255, 255, 0), &a, 2, 0, -1, 0.0);
    TitleItem i2("DIF", RGB(230, 230, 230), &a, 2, 1, -1, 1.25);
    TitleItem i3("VOL", ChartColour(4), &b, 0, 1, -1, -3.0);
    std::vector<DrawnText> log;
    // The scale writes each text it draws into this list through a raw pointer, so the list must
    // live as long as it is set.
    s.textLog = &log;
    HBITMAP picture = paintCase(300, 100, [&](HDC dc) {
        RECT all{0, 0, 300, 100};
        FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
        CMxBaseDC wrapper(dc);
        s.BeginDraw(&wrapper);
        const int end = s.DrawTitleBar({&i1, &i2, &i3});
        EXPECT_GT(end, 100);
        s.EndDraw();
    });
    // Texts: MACD (no value), DIF 1.25, VOL -3.
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0].text, "MACD");
    EXPECT_EQ(log[2].text, "1.25");
    // Trailing zeros are dropped: -3.0 is drawn as -3, while 1.25 keeps both decimals.
    EXPECT_EQ(log[4].text, "-3");
    // The 20 pixels cover the width of the text 1.25 as well as the separator.
    EXPECT_GE(log[3].x, log[2].x + 20); // the 10-pixel separator between panes
    // Drawing the bar also stores in each pane the stretch its own items take up. The areas must
    // not overlap, or a click on a title could belong to two panes.
    RECT areaA = a.GetTitleArea(), areaB = b.GetTitleArea();
    EXPECT_EQ(areaA.left, s.PlotRect().left + 1);
    EXPECT_LE(areaA.right, areaB.left);
    EXPECT_GT(areaB.right, areaB.left);
    EXPECT_TRUE(matchesGolden(picture, "title_line"));
    DeleteObject(picture);
    // The legend row in the right margin.
    std::vector<DrawnText> legend;
    // A new list, so the legend's text isn't added to the five counted above.
    s.textLog = &legend;
    HBITMAP legendPicture = paintCase(300, 100, [&](HDC dc) {
        CMxBaseDC wrapper(dc);
        s.BeginDraw(&wrapper);
        s.DrawLegend(RGB(255, 0, 0), 1, "600000");
        s.EndDraw();
    });
    DeleteObject(legendPicture);
    ASSERT_EQ(legend.size(), 1u);
    EXPECT_EQ(legend[0].text, "600000");
    EXPECT_GE(legend[0].x, s.PlotRect().right);
    // An empty list answers the plot's left edge + 1.
    HBITMAP empty = paintCase(300, 100, [&](HDC dc) {
        CMxBaseDC wrapper(dc);
        s.BeginDraw(&wrapper);
        EXPECT_EQ(s.DrawTitleBar({}), s.PlotRect().left + 1);
        s.EndDraw();
    });
    DeleteObject(empty);
}

// ---- the order of the virtual operations ----

namespace {
// The slot of a virtual member function (Itanium ABI: 1 + the byte offset in the table).
template <class F>
long SlotOf(F function)
{
    // A pointer to a member function is two words in this ABI: the function word and an adjustment
    // of this. The assertion stops the build where the layout differs.
    static_assert(sizeof(F) == 2 * sizeof(void*));
    uintptr_t raw[2];
    std::memcpy(raw, &function, sizeof raw);
    // With 8-byte pointers, the entry in slot 9 is stored as 73, and (73 - 1) / 8 gives 9 again.
    // For a function that isn't virtual the word is an address, so the result would mean nothing.
    return long((raw[0] - 1) / sizeof(void*));
}
} // namespace

TEST_F(PaneTest, OperationsKeepTheirSlotOrder)
{
    // Row n of the operation table is vtable entry n + 1 (the two destructor entries come
    // first, the element's Create is row 1).
    struct Row {
        // Rows 1 to 29 are samples; from 41 to 131 the table is complete. A virtual function
        // inserted or moved in the class shifts the ones after it, and the lowest failing row
        // shows where the order changed.
        int row;
        long slot;
    } rows[] = {
        {1, SlotOf(&CTechKLineImp::Create)},         {9, SlotOf(&CTechKLineImp::SetRect)},
        {18, SlotOf(&CTechKLineImp::MouseDown)},     {21, SlotOf(&CTechKLineImp::MouseMove)},
        {29, SlotOf(&CTechKLineImp::Draw)},          {41, SlotOf(&CTechKLineImp::Detach)},
        {42, SlotOf(&CTechKLineImp::SetParentDraw)}, {43, SlotOf(&CTechKLineImp::GetParentDraw)},
        {44, SlotOf(&CTechKLineImp::ClearSignalResults)},
        {45, SlotOf(&CTechKLineImp::CalcSignalFormulas)},
        {46, SlotOf(&CTechKLineImp::SetSignalResults)},
        {47, SlotOf(&CTechKLineImp::UpdateCaption)}, {48, SlotOf(&CTechKLineImp::GetPaneKind)},
        {49, SlotOf(&CTechKLineImp::SetIndicatorName)}, {50, SlotOf(&CTechKLineImp::GetIndicatorName)},
        {51, SlotOf(&CTechKLineImp::SetExtraName)},  {52, SlotOf(&CTechKLineImp::GetExtraName)},
        {53, SlotOf(&CTechKLineImp::SetIndicatorFlags)}, {54, SlotOf(&CTechKLineImp::GetIndicatorFlags)},
        {55, SlotOf(&CTechKLineImp::UsesSpecialData)}, {56, SlotOf(&CTechKLineImp::CalcValueRange)},
        {57, SlotOf(&CTechKLineImp::SetFixedRange)}, {58, SlotOf(&CTechKLineImp::IsRisingBar)},
        {59, SlotOf(&CTechKLineImp::SetPaneFlag)},   {60, SlotOf(&CTechKLineImp::GetPaneFlag)},
        {61, SlotOf(&CTechKLineImp::GetOwner)},      {62, SlotOf(&CTechKLineImp::IsMainPane)},
        {63, SlotOf(&CTechKLineImp::GetScaleRect)},  {64, SlotOf(&CTechKLineImp::SetBarWidth)},
        {65, SlotOf(&CTechKLineImp::GetBarWidth)},   {66, SlotOf(&CTechKLineImp::SetSlotCount)},
        {67, SlotOf(&CTechKLineImp::GetSlotCount)},  {68, SlotOf(&CTechKLineImp::GetMaxBars)},
        {69, SlotOf(&CTechKLineImp::SetHidden)},     {70, SlotOf(&CTechKLineImp::IsHidden)},
        {71, SlotOf(&CTechKLineImp::GetTitleItems)}, {72, SlotOf(&CTechKLineImp::GetBarX)},
        {73, SlotOf(&CTechKLineImp::GetCloseY)},     {74, SlotOf(&CTechKLineImp::ClampY)},
        {75, SlotOf(&CTechKLineImp::ValueToY)},      {76, SlotOf(&CTechKLineImp::HitBarIndex)},
        {77, SlotOf(&CTechKLineImp::FormatCursorValue)}, {78, SlotOf(&CTechKLineImp::SetCompanionPane)},
        {79, SlotOf(&CTechKLineImp::IsCompanionPane)}, {80, SlotOf(&CTechKLineImp::ModifyStyle)},
        {81, SlotOf(&CTechKLineImp::SetTitleArea)},  {82, SlotOf(&CTechKLineImp::GetTitleArea)},
        {83, SlotOf(&CTechKLineImp::SetExtraRect)},  {84, SlotOf(&CTechKLineImp::GetExtraRect)},
        {85, SlotOf(&CTechKLineImp::GetRiseRatio)},  {86, SlotOf(&CTechKLineImp::SetUpperMargin)},
        {87, SlotOf(&CTechKLineImp::GetFallRatio)},  {88, SlotOf(&CTechKLineImp::SetLowerMargin)},
        {89, SlotOf(&CTechKLineImp::PaneTypeFromText)}, {90, SlotOf(&CTechKLineImp::PaneTypeToText)},
        {91, SlotOf(&CTechKLineImp::SetPaneType)},   {92, SlotOf(&CTechKLineImp::GetPaneType)},
        {93, SlotOf(&CTechKLineImp::SetSharedObject)}, {94, SlotOf(&CTechKLineImp::GetSharedObject)},
        {95, SlotOf(&CTechKLineImp::ResetData)},     {96, SlotOf(&CTechKLineImp::SetDisplayFlag)},
        {97, SlotOf(&CTechKLineImp::GetDisplayFlag)}, {98, SlotOf(&CTechKLineImp::HitTestLine)},
        {99, SlotOf(&CTechKLineImp::SetPaneValue)},  {100, SlotOf(&CTechKLineImp::GetPaneValue)},
        {101, SlotOf(&CTechKLineImp::GetItemList)},  {102, SlotOf(&CTechKLineImp::GetGraphRect)},
        {103, SlotOf(&CTechKLineImp::SetOffsetSwitch)}, {104, SlotOf(&CTechKLineImp::GetOffsetSwitch)},
        {105, SlotOf(&CTechKLineImp::SetOffsetPixels)}, {106, SlotOf(&CTechKLineImp::GetOffsetPixels)},
        {107, SlotOf(&CTechKLineImp::CalcRangeOffset)}, {108, SlotOf(&CTechKLineImp::GetScaleMargins)},
        {109, SlotOf(&CTechKLineImp::DrawBottomLine)}, {110, SlotOf(&CTechKLineImp::SetPaneValue2)},
        {111, SlotOf(&CTechKLineImp::GetPaneValue2)}, {112, SlotOf(&CTechKLineImp::GetSecondSlotRect)},
        {113, SlotOf(&CTechKLineImp::HitSecondSlot)}, {114, SlotOf(&CTechKLineImp::ClearRecords)},
        {115, SlotOf(&CTechKLineImp::GetRecordCount)}, {116, SlotOf(&CTechKLineImp::GetRecord)},
        {117, SlotOf(&CTechKLineImp::IsGapMarkOff)}, {118, SlotOf(&CTechKLineImp::GetAuxRect)},
        {119, SlotOf(&CTechKLineImp::GetInnerRect)}, {120, SlotOf(&CTechKLineImp::IsLinePane)},
        {121, SlotOf(&CTechKLineImp::GetToolsAllowed)}, {122, SlotOf(&CTechKLineImp::SetToolsAllowed)},
        {123, SlotOf(&CTechKLineImp::GetPaneValue3)}, {124, SlotOf(&CTechKLineImp::SetPaneValue3)},
        {125, SlotOf(&CTechKLineImp::GetPaneValue4)}, {126, SlotOf(&CTechKLineImp::SetPaneValue4)},
        {127, SlotOf(&CTechKLineImp::SetIntArray)},  {128, SlotOf(&CTechKLineImp::GetIntArray)},
        {129, SlotOf(&CTechKLineImp::SetDecimals)},  {130, SlotOf(&CTechKLineImp::FindSlotAt)},
        {131, SlotOf(&CTechKLineImp::SnapToBar)},
    };
    // Row 1 has to be entry 2, after the destructor entries 0 and 1.
    for (const Row& r : rows)
        EXPECT_EQ(r.slot, r.row + 1) << "row " << r.row;
    // The engine's twenty and the value scale's own after them.
    EXPECT_EQ(SlotOf(&CGraphics::SetValueWindow), 0);
    // Here the first operation is entry 0, so no offset is added. Entries 0 to 19 belong to
    // CGraphics, and what CMxLinearDouble adds starts at 20; a new virtual function in the base
    // would move all of those.
    EXPECT_EQ(SlotOf(&CGraphics::ValueToPoint), 19);
    EXPECT_EQ(SlotOf(&CMxLinearDouble::PointToValue), 20);
    EXPECT_EQ(SlotOf(&CMxLinearDouble::DrawKLine), 27);
    EXPECT_EQ(SlotOf(&CMxLinearDouble::DrawListIcon), 36);
}
