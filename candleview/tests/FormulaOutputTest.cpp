// The interpreter of server-computed indicator data: colours, descriptor lines, the last-value
// and last-bar rules, signal items, bands, K-line colours and the trailing lines.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "FormulaOutput.h"
#include "ColourSectionBase.h"
#include "config/IColorCfg.h"

using formula::FormulaLine;

namespace {

// A colour section whose indicator line colours are 1202 + n, told apart by their value.
class LineColours : public ColourSectionBase {
public:
    // The first default colour the tests see is 1203, so uncoloured lines are numbered from n = 1;
    // a result of 1204 tells that the second default was taken.
    COLORREF GetIndexLineColor(int n) override { return COLORREF(1202 + n); }
};

// Owns the raw lines that parseFormulaOutput returns. The destructor also runs when an ASSERT
// leaves a test early. An object of this type must not be copied, or two destructors would delete
// the same lines.
struct Lines {
    std::vector<FormulaLine*> lines;
    ~Lines()
    {
        for (FormulaLine* l : lines)
            delete l;
    }
};

class FormulaOutputTest : public ::testing::Test {
protected:
    // The colour configuration is set as a pointer to a member of the fixture, so TearDown takes
    // it back before that member is destroyed.
    void SetUp() override { SetColorConfig(&colours); }
    void TearDown() override { SetColorConfig(nullptr); }

    // Left at its defaults this is a drawn, titled line of type 0 without a colour; the empty
    // colour text makes the interpreter pick a default colour. The width is fixed at 2, which the
    // pen width check relies on.
    static feedstore::LineStyle Descriptor(const std::string& name, const std::string& colour = "",
                                           bool draw = true, bool title = true, uint32_t type = 0)
    {
        feedstore::LineStyle d;
        d.name = name;
        d.color = colour;
        d.draw = draw;
        d.showTitle = title;
        d.type = type;
        d.width = 2;
        return d;
    }
    static IndicatorSignalData Bars(int n)
    {
        IndicatorSignalData data;
        data.points.resize(size_t(n));
        return data;
    }
    // Goes through std::string so that EXPECT_EQ compares the characters and not addresses.
    static std::string Name(const FormulaLine* line) { return line->name; }

    LineColours colours;
};

TEST_F(FormulaOutputTest, ColourTextsOfThreeOrFourPartsOnly)
{
    // A wrong number of parts gives 0, the same value as black, and a fourth part is ignored.
    // Parts are cut to 8 bits: 256 becomes 0, 513 becomes 1 (513 - 2 * 256) and -1 becomes 255.
    // Blanks around a number are accepted, and parts that are not numbers end in 0 too.
    struct Case {
        const char* text;
        COLORREF expected;
    } cases[] = {
        {"255,0,0", RGB(255, 0, 0)}, {"255,0,0,128", RGB(255, 0, 0)}, {"255,0", 0},
        {"", 0},                     {"1,2,3,4,5", 0},                {"256,513,-1", RGB(0, 1, 255)},
        {"10, 20 ,30", RGB(10, 20, 30)}, {"x,y,z", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseColorText(c.text), c.expected) << c.text;
}

TEST_F(FormulaOutputTest, DescriptorLinesTakeStylesAndCountDefaultColoursOnlyWhenUncoloured)
{
    IndicatorSignalData data = Bars(3);
    // B and D bring their own colours and do not advance the counter of defaults: A takes number 1
    // (1203), C number 2 (1204) and E number 3 (1205).
    data.lineStyles = {Descriptor("A"), Descriptor("B", "1,2,3"), Descriptor("C"),
                       Descriptor("D", "4,5,6", false, false, 3), Descriptor("E"),
                       Descriptor("AVERYLONGLINENAMEOFMORETHAN19")};
    Lines out{parseFormulaOutput("X", &data)};
    ASSERT_EQ(out.lines.size(), 6u);
    EXPECT_EQ(Name(out.lines[0]), "A");
    EXPECT_EQ(int32_t(out.lines[0]->pen.colour), 1203);
    EXPECT_EQ(int32_t(out.lines[1]->pen.colour), int32_t(RGB(1, 2, 3)));
    EXPECT_EQ(int32_t(out.lines[2]->pen.colour), 1204);
    EXPECT_EQ(int32_t(out.lines[4]->pen.colour), 1205); // the third line without a colour
    EXPECT_EQ(out.lines[0]->style, 0x200000u);
    // Besides its colour, D differs from A in draw, showTitle and type, and its style has three
    // more bits set than A's: 0x230040 in total.
    EXPECT_EQ(out.lines[3]->style, 0x200000u + 0x10000 + 0x20000 + 0x40);
    EXPECT_EQ(int32_t(out.lines[3]->pen.penWidth), 2);
    EXPECT_EQ(Name(out.lines[5]), "AVERYLONGLINENAMEOF");
    // The points hold no values, yet the lines still get one cell per bar, preset to the empty
    // value.
    for (FormulaLine* line : out.lines) {
        ASSERT_EQ(line->count, 3);
        EXPECT_EQ(line->values[1].value, formula::kChartEmptyValue);
    }
}

TEST_F(FormulaOutputTest, ValuesGoToTheirLinesAndUnknownNamesOrInfinityAreIgnored)
{
    IndicatorSignalData data = Bars(2);
    data.lineStyles = {Descriptor("MA")};
    const double inf = std::numeric_limits<double>::infinity();
    // Values find their line by name. "NOPE" has no descriptor and must not create a line, so the
    // size below stays 1. The infinity on the next bar leaves its cell empty.
    data.points[0].values = {{"MA", 1.5}, {"NOPE", 9}};
    data.points[1].values = {{"MA", inf}};
    Lines out{parseFormulaOutput("X", &data)};
    ASSERT_EQ(out.lines.size(), 1u);
    EXPECT_EQ(out.lines[0]->values[0].value, 1.5);
    EXPECT_EQ(out.lines[0]->values[1].value, formula::kChartEmptyValue);
}

TEST_F(FormulaOutputTest, TimeSharingPowerShowsLastValuesAndItsLastBarTexts)
{
    IndicatorSignalData data = Bars(10);
    data.lineStyles = {Descriptor("阻力"), Descriptor("主力")};
    // The first line is flattened: its value on bar 9, 10.0 + 9 = 19, is expected on all ten bars.
    // The second keeps 100.0 + b, so the rule belongs to the one line and not to the whole
    // indicator.
    for (int b = 0; b < 10; ++b)
        data.points[size_t(b)].values = {{"阻力", 10.0 + b}, {"主力", 100.0 + b}};
    // The order of these assignments does not matter, as the interpreter goes by bar. "支撑" on
    // index 4 is dropped because it is not the last bar, while the one on index 9 stays; "买" is
    // kept on both of its bars.
    data.points[4].signal.texts = {{3.0, "支撑", "0,255,0"}, {4.0, "买", ""}};
    data.points[9].signal.texts = {{5.0, "支撑", ""}};
    data.points[2].signal.texts = {{6.0, "买", "0,0,255"}};
    Lines out{parseFormulaOutput("分时动力", &data)};
    const FormulaLine* resistance = out.lines[0];
    const FormulaLine* main = out.lines[1];
    for (int b = 0; b < 10; ++b) {
        EXPECT_EQ(resistance->values[b].value, 19.0) << b;
        EXPECT_EQ(main->values[b].value, 100.0 + b) << b;
    }
    // Lines: the two descriptors, then "Symbol_买" (bar 2 first), then "Symbol_支撑" (bar 10).
    ASSERT_EQ(out.lines.size(), 4u);
    const FormulaLine* buy = out.lines[2];
    const FormulaLine* support = out.lines[3];
    EXPECT_EQ(buy->style, 0x220100u);
    EXPECT_EQ(buy->values[2].value, 6.0);
    EXPECT_EQ(buy->values[4].value, 4.0); // the same content reuses one line
    ASSERT_NE(buy->values[4].other, nullptr);
    EXPECT_EQ(buy->values[4].other->kind, 3);
    EXPECT_STREQ(buy->values[4].other->text, "买");
    // The colour comes from the text on index 2. The empty colour text on index 4 reuses the line
    // and must not turn it to a default colour.
    EXPECT_EQ(int32_t(buy->pen.colour), int32_t(RGB(0, 0, 255)));
    EXPECT_EQ(support->values[4].value, formula::kChartEmptyValue); // not on bar 5
    EXPECT_EQ(support->values[4].other, nullptr);
    EXPECT_EQ(support->values[9].value, 5.0);
}

TEST_F(FormulaOutputTest, IconsSticksBandsAndLineMarks)
{
    IndicatorSignalData data = Bars(3);
    // Two icons on one bar need two lines, as a line has one cell per bar. The stored p1 is the
    // icon type less one, so 3 becomes 2. With the stick, one band line shared by two bars and the
    // line marks, that makes five lines.
    data.points[0].signal.icons = {{7.0, 3}, {8.0, 0}};
    // In the cell's extra record the second number, 2.0, becomes value, the flag becomes p2 = 1
    // and the last field p1 = 3.
    data.points[1].signal.sticks = {{1.0, 2.0, "9,9,9", true, 3}};
    data.points[1].signal.backgrounds = {{"1,1,1", 0, "", 0}, {"2,2,2", 0, "3,3,3", 1}};
    data.points[2].signal.backgrounds = {{"", 0, "", 0}};
    data.points[2].signal.lines = {{1, 2, 0, "4,4,4", 0}};
    Lines out{parseFormulaOutput("X", &data)};
    ASSERT_EQ(out.lines.size(), 5u);
    const FormulaLine* icon0 = out.lines[0];
    EXPECT_EQ(icon0->values[0].value, 7.0);
    EXPECT_EQ(icon0->values[0].other->kind, 1);
    EXPECT_EQ(icon0->values[0].other->p1, 2);
    EXPECT_EQ(out.lines[1]->values[0].other->p1, 255); // type 0 - 1 in 8 bits
    const FormulaLine* stick = out.lines[2];
    EXPECT_EQ(stick->values[1].other->kind, 5);
    EXPECT_EQ(stick->values[1].other->p1, 3);
    EXPECT_EQ(stick->values[1].other->p2, 1);
    EXPECT_EQ(stick->values[1].other->value, 2.0);
    EXPECT_EQ(int32_t(stick->pen.colour), int32_t(RGB(9, 9, 9)));
    const FormulaLine* band = out.lines[3];
    EXPECT_EQ(band->style, 0x220400u);
    EXPECT_EQ(band->values[1].other->kind, 11);
    // A band leaves the cell value empty and marks its bar through the extra record alone, so an
    // empty value does not mean that the bar has nothing to show.
    EXPECT_EQ(band->values[1].value, formula::kChartEmptyValue);
    EXPECT_EQ(band->values[2].other->kind, 11);
    // The last bar with a band sets the record: no stop colour, the default colour 1.
    EXPECT_EQ(band->background[0], 0);
    EXPECT_EQ(band->background[2], 1203);
    const FormulaLine* marks = out.lines[4];
    EXPECT_EQ(marks->style, 0x220100u);
    EXPECT_EQ(int32_t(marks->pen.colour), int32_t(RGB(4, 4, 4)));
    EXPECT_EQ(marks->values[2].value, formula::kChartEmptyValue);
}

TEST_F(FormulaOutputTest, TwoBackgroundsOnOneBarTakeTheSecond)
{
    IndicatorSignalData data = Bars(1);
    // The later entry replaces the earlier one completely: slot 2 holds its first colour and slot
    // 3 its stop colour, with nothing left of "1,1,1".
    data.points[0].signal.backgrounds = {{"1,1,1", 0, "", 0}, {"2,2,2", 0, "3,3,3", 1}};
    Lines out{parseFormulaOutput("X", &data)};
    ASSERT_EQ(out.lines.size(), 1u);
    EXPECT_EQ(out.lines[0]->background[0], 1);
    EXPECT_EQ(out.lines[0]->background[2], int32_t(RGB(2, 2, 2)));
    EXPECT_EQ(out.lines[0]->background[3], int32_t(RGB(3, 3, 3)));
}

TEST_F(FormulaOutputTest, BaseEditionIgnoresItsSignalsButKeepsLineMarks)
{
    IndicatorSignalData data = Bars(1);
    // This indicator name drops the text and the icon; the line that remains is the one for line
    // marks, known by its style.
    data.points[0].signal.texts = {{1, "买", ""}};
    data.points[0].signal.icons = {{1, 1}};
    data.points[0].signal.lines = {{1, 2, 0, "", 0}};
    Lines out{parseFormulaOutput("波段买卖基础版", &data)};
    ASSERT_EQ(out.lines.size(), 1u);
    EXPECT_EQ(out.lines[0]->style, 0x220100u);
}

TEST_F(FormulaOutputTest, KLineColoursCarryOnAndReachTheList)
{
    IndicatorSignalData data = Bars(4);
    // Of two colours on one bar the second wins, and "9,9,9" does not even reach the list. Index 2
    // has no entry and repeats 255, the value of RGB(255, 0, 0); the empty text on index 3 takes
    // the first default, 1203. Index 0 comes before any colour and stays empty.
    data.points[1].signal.candleColors = {{"9,9,9", 0}, {"255,0,0", 0}};
    data.points[3].signal.candleColors = {{"", 0}};
    Lines out{parseFormulaOutput("X", &data)};
    ASSERT_EQ(out.lines.size(), 1u);
    const FormulaLine* colour = out.lines[0];
    EXPECT_EQ(colour->style, 0x800u);
    EXPECT_EQ(colour->values[0].value, formula::kChartEmptyValue);
    EXPECT_EQ(colour->values[1].value, double(RGB(255, 0, 0)));
    EXPECT_EQ(colour->values[2].value, double(RGB(255, 0, 0)));
    EXPECT_EQ(colour->values[3].value, 1203.0);
    EXPECT_EQ(colour->klineColours, (std::vector<int32_t>{int32_t(RGB(255, 0, 0)), 1203}));
}

TEST_F(FormulaOutputTest, ActivityPutsItsShortAndLongLinesLast)
{
    IndicatorSignalData data = Bars(2);
    // The first two descriptors move behind the third but keep their order between themselves.
    data.lineStyles = {Descriptor("短"), Descriptor("长"), Descriptor("中线")};
    Lines out{parseFormulaOutput("活跃度", &data)};
    ASSERT_EQ(out.lines.size(), 3u);
    EXPECT_EQ(Name(out.lines[0]), "中线");
    EXPECT_EQ(Name(out.lines[1]), "短");
    EXPECT_EQ(Name(out.lines[2]), "长");
}

TEST_F(FormulaOutputTest, OrderedLookupMovesAnEntryToTheEnd)
{
    IndicatorSignalData data = Bars(2);
    OutputLineEntries entries;
    FormulaLine* a = GetOrAddOutputLine("a", entries, &data, 0);
    GetOrAddOutputLine("b", entries, &data, 0);
    EXPECT_EQ(GetOrAddOutputLine("a", entries, &data, 0), a);
    EXPECT_EQ(entries.front().first, "a");
    // A last argument of 1 moves the found entry to the end, while 0 leaves it in place. Either
    // way the same line comes back, so pointers taken earlier stay valid.
    EXPECT_EQ(GetOrAddOutputLine("a", entries, &data, 1), a);
    EXPECT_EQ(entries.back().first, "a");
    EXPECT_EQ(a->count, 2);
    // The entries hold plain pointers and do not free them, so the test does.
    for (auto& e : entries)
        delete e.second;
}

TEST_F(FormulaOutputTest, NoBarsGiveLinesWithoutCells)
{
    IndicatorSignalData data;
    data.lineStyles = {Descriptor("A")};
    Lines out{parseFormulaOutput("X", &data)};
    ASSERT_EQ(out.lines.size(), 1u);
    // Without bars the line exists but has no cell, so a reader must check count before touching
    // values. Null data gives no lines at all.
    EXPECT_EQ(out.lines[0]->count, 0);
    EXPECT_TRUE(parseFormulaOutput("X", nullptr).empty());
}

} // namespace
