// Drawing functions and drawing styles: extras, anchor values, style bits, colours.
#include "FormulaFixture.h"
#include "language/Utilities.h"

using namespace formula;
using namespace formula::test;

namespace {

// The extra belongs to the evaluator's series, so the pointer is good only while that evaluator
// lives. Null means that nothing is drawn on that bar, and the tests rely on this. The line name
// must be an output of the formula, because the series is used without a check.
const CCalcDrawExtra* extraAt(const Evaluator& evaluator, int bar, const char* line = "A")
{
    return evaluator.Series(line)->ExtraAt(bar);
}

// WithOpens takes the closes first, so the bars close at 2, 1, 3 and open at 1, 2, 2. C>O holds on
// bars 0 and 2 and C<O on bar 1 alone, which is what every null and non-null expectation on these
// bars rests on.
Bars candles()
{
    Bars bars = WithOpens({2, 1, 3}, {1, 2, 2});
    bars.high = {2.5, 2.2, 3.5};
    bars.low = {0.5, 0.6, 0.7};
    return bars;
}

} // namespace

TEST(DrawingTest, IconsTextsAndPolylines)
{
    Evaluator icons("A:DRAWICON(C>O,L,4)", candles());
    ExpectSeries(icons.Line("A"), {0.5, 0.6, 0.7}, "anchor is the low on every bar");
    ASSERT_NE(extraAt(icons, 0), nullptr);
    EXPECT_EQ(extraAt(icons, 0)->kind, 1);
    // The icon number is kept one lower: 4 in the formula becomes 3 here. Further down, 18 yields
    // no extra at all, while 0.5 still yields one, with 255 as its number.
    EXPECT_EQ(extraAt(icons, 0)->param1, 3);
    EXPECT_EQ(extraAt(icons, 1), nullptr);
    EXPECT_EQ(icons.Series("A")->GetStyle() & 0x2002, 0x2002);
    Evaluator outOfRange("A:DRAWICON(C>O,L,18)", candles());
    EXPECT_EQ(extraAt(outOfRange, 0), nullptr);
    Evaluator half("A:DRAWICON(C>O,L,0.5)", candles());
    EXPECT_EQ(extraAt(half, 0)->param1, 255);

    Evaluator texts("A:DRAWTEXT(C>O,L,'涨')", candles());
    ASSERT_NE(extraAt(texts, 2), nullptr);
    EXPECT_EQ(extraAt(texts, 2)->kind, 3);
    EXPECT_EQ(extraAt(texts, 2)->text, "涨");
    EXPECT_NE(extraAt(texts, 0), extraAt(texts, 2));
    Evaluator polyline("A:POLYLINE(C>O,H)", candles());
    EXPECT_EQ(extraAt(polyline, 0)->kind, 4);
    EXPECT_EQ(extraAt(polyline, 1), nullptr);
}

TEST(DrawingTest, LinesSticksAndCandles)
{
    Evaluator lines("A:DRAWLINE(C>O,H,C<O,L,1)", candles());
    const CCalcDrawExtra* first = extraAt(lines, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->kind, 2);
    // The line starts on bar 0 and ends on bar 1, the first bar with C<O, so its length is 1 bar.
    // The end price is that bar's low, 0.6.
    EXPECT_EQ(first->param1, 1);
    EXPECT_EQ(first->param3, 1);
    ASSERT_EQ(first->values.size(), 1u);
    EXPECT_DOUBLE_EQ(first->values[0], 0.6);
    ASSERT_NE(extraAt(lines, 2), nullptr); // a start without an end keeps no end price
    EXPECT_TRUE(extraAt(lines, 2)->values.empty());

    std::vector<double> closes(301, 1.0), opens(301, 1.0);
    closes[0] = 2;
    opens[300] = 2;
    Evaluator longLine("A:DRAWLINE(C>O,C,C<O,O,0)", WithOpens(closes, opens));
    // A length over 255 is split into a low and a high part: the end is on bar 300, and 300 = 1 *
    // 256 + 44, so param1 is 44 and param2 is 1.
    EXPECT_EQ(extraAt(longLine, 0)->param1, 44);
    EXPECT_EQ(extraAt(longLine, 0)->param2, 1);

    Evaluator sticks("A:STICKLINE(C>O,C,O,0.8,1);B:STICKLINE(C>O,C,O,3,0)", candles());
    EXPECT_EQ(extraAt(sticks, 0)->kind, 5);
    // The width loses its fraction, 0.8 becoming 0 while 3 stays 3. The last argument arrives in
    // param2, and the second price, the open of 1, in values.
    EXPECT_EQ(extraAt(sticks, 0)->param1, 0);
    EXPECT_EQ(extraAt(sticks, 0)->param2, 1);
    EXPECT_EQ(extraAt(sticks, 0, "B")->param1, 3);
    EXPECT_EQ(extraAt(sticks, 0, "B")->param2, 0);
    EXPECT_DOUBLE_EQ(extraAt(sticks, 0)->values[0], 1.0);

    Evaluator klines("A:DRAWKLINE(H,O,L,C)", candles());
    EXPECT_EQ(extraAt(klines, 1)->kind, 10);
    // Only open, low and close of bar 1 are listed, in that order; its high of 2.2 is not among
    // the values.
    EXPECT_EQ(extraAt(klines, 1)->values, (std::vector<double>{2, 0.6, 1}));
}

TEST(DrawingTest, BackgroundsAndMainColours)
{
    Evaluator gradient("A:DRAWGBK(C>O,STRIP(RGB(255,0,0),RGB(0,255,0),1))", candles());
    const CCalcDataInfo* series = gradient.Series("A");
    EXPECT_EQ(series->GetStyle() & 0x8002, 0x8002);
    // Colours hold red in the lowest byte, so RGB(255,0,0) reads back as 0x0000FF.
    EXPECT_EQ(std::vector<int>(series->m_background, series->m_background + 4),
              (std::vector<int>{1, 0x0000FF, 0x00FF00, 1}));
    EXPECT_EQ(extraAt(gradient, 0)->kind, 11);
    EXPECT_EQ(extraAt(gradient, 1), nullptr);
    Evaluator last("A:DRAWGBKLAST(C>O,COLORRED)", WithOpens({2, 1}, {1, 2}));
    // C>O holds on bar 0 but not on the last bar, and the whole line comes out empty.
    EXPECT_TRUE(last.Line("A").empty());
    Evaluator red("A:SETMAINKCOLOR(C>O,COLORRED,C<O,COLORGREEN)", WithOpens({2, 3, 3}, {1, 2, 3}));
    ExpectSeries(red.Line("A"), {0x0000FF, 0x0000FF, 0x0000FF}, "doji after red stays red");
    Evaluator first("A:SETMAINKCOLOR(C>O,COLORRED,C<O,COLORGREEN)",
                    WithOpens({1, 1, 2}, {1, 2, 1}));
    // Bar 0 is flat with no decision before it. It comes out red although the first decided bar is
    // green, so the later decision is not carried back.
    ExpectSeries(first.Line("A"), {0x0000FF, 0x00FF00, 0x0000FF}, "bars before the first decision");
    EXPECT_TRUE(first.Series("A")->GetStyle() & SERIES_MAIN_COLOURS);
}

TEST(DrawingTest, StylesAndColours)
{
    Bars bars = Bars::FromCloses({1, 2});
    Evaluator styled("A:C,COLORRED,LINETHICK3;B:C,COLOR00FFFF;D:C,RGB(300,128,0);E:C,POINTDOT;"
                     "F:C,DOTLINE;G:C,LINETHICK;I:C,LINETHICK1,STICK,NOTDRAWTEXT",
                     bars);
    ASSERT_TRUE(styled.Compiled());
    ExpectSeries(styled.Line("A"), {1, 2}, "values stay the line's");
    EXPECT_EQ(styled.Series("A")->GetColor(), 0x0000FF);
    EXPECT_EQ(styled.Series("A")->GetThickness(), 3);
    EXPECT_TRUE(styled.Series("A")->GetStyle() & SERIES_OWN_COLOUR);
    EXPECT_EQ(styled.Series("B")->GetColor(), 0x00FFFF);
    // 300 is outside a colour byte and ends as 0, neither cut to 255 nor wrapped to 44; the green
    // of 128 stays as 0x80 in the second byte.
    EXPECT_EQ(styled.Series("D")->GetColor(), 0x008000);
    EXPECT_EQ(ConvertLineStyle(styled.Item().FindOutput("E")->GetStyle()),
              ConvertLineStyle(styled.Item().FindOutput("F")->GetStyle()));
    EXPECT_EQ(ConvertLineStyle(styled.Item().FindOutput("E")->GetStyle()) & 0x40, 0x40);
    EXPECT_EQ(styled.Series("G")->GetThickness(), 1);
    EXPECT_EQ(styled.Series("I")->GetThickness(), 1);
    EXPECT_EQ(styled.Series("I")->GetStyle() & (SERIES_STICK | SERIES_NO_TEXT),
              SERIES_STICK | SERIES_NO_TEXT);
    EXPECT_EQ(styled.Item().FindOutput("I")->GetStyle() & 1, 1);
}
