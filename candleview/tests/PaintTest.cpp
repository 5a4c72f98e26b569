// The chart colour table, the drawing helpers, the painting engine and the value scale with
// its painters: vectors, a recording of the texts the engine writes, and golden pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Graphics.h"
#include "MxBaseDC.h"
#include "PaneTestOwner.h"
#include "ColourSectionBase.h"
#include "config/IColorCfg.h"
#include "config/IMxStringTable.h"
#include "util/StringTableCfg.h"

using namespace panetest;
using quorvin_test::matchesGolden;
using quorvin_test::paintCase;

namespace {

// A colour section with a few configured ids.
class FakeColours : public ColourSectionBase {
public:
    // ReloadChartColors asks this before it reads the colours again, so a test decides with the
    // field whether a change is taken up.
    int IsModified() override { return modified; }
    // Ids are compared as 16-bit values, and the first record with the id wins. The pointer leads
    // into the vector, so a later Add can leave it dangling; the test adds its records before it
    // loads the table.
    ColorProperty* GetColorProperty(WORD id, std::string) override
    {
        for (ColorProperty& c : records)
            if (c.id == int16_t(id))
                return &c;
        return nullptr;
    }
    COLORREF GetIndexLineColor(int) override { return 0xFFFFFF; }

    void Add(int id, COLORREF colour, int style = 0, int width = 1)
    {
        ColorProperty c;
        c.id = int16_t(id);
        std::snprintf(c.name, sizeof c.name, "cfg%d", id);
        c.colour = colour;
        c.penStyle = style;
        c.penWidth = width;
        records.push_back(c);
    }
    std::vector<ColorProperty> records;
    int modified = 0;
};

// A value scale laid over a whole picture: no margins, one unit a pixel.
struct Box {
    // Has no pane behind it: the painters used with a Box get their slots, bars and colours as
    // arguments.
    CMxLinearDouble scale{nullptr};
    Box(int w, int h, double minimum, double maximum, uint32_t style = 0)
    {
        // The margins follow from the style flags, so the style is set first. With style 0 there
        // are none, and a window of w by h units over a rectangle of w by h pixels makes one unit
        // one pixel. A style with margins would break that.
        scale.SetStyle(style);
        scale.CalcMargins(nullptr, 0, nullptr);
        scale.SetValueWindow(0, 0, w, h);
        scale.SetDrawRect(RECT{0, 0, w, h});
        scale.SetValueRange(minimum, maximum, 0, 1, 2);
    }
};

// Makes one entry more than there are bars; the last gives the position after the final bar.
// Slots(3, 10, 20) has x at 10, 30, 50 and 70, and a bar is drawn around its x.
std::vector<SlotEntry> Slots(int n, float start, float step)
{
    std::vector<SlotEntry> slots(size_t(n) + 1);
    for (int i = 0; i <= n; ++i)
        slots[size_t(i)] = SlotEntry{start + step * i, i};
    return slots;
}

// Most pixel checks paint the picture black with this first, so that any other colour means
// something was drawn.
void Fill(HDC dc, int w, int h, COLORREF colour)
{
    RECT all{0, 0, w, h};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
}

// Sets the numbers alone; tests that need drawing records attach them to the cells themselves.
std::vector<formula::MxDrawData> Cells(const std::vector<double>& values)
{
    std::vector<formula::MxDrawData> cells(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        cells[i].value = values[i];
    return cells;
}

// The string table's unit words.
class WordTable : public IMxStringTable {
public:
    // Answers every name with an empty text. The buffer is touched just when it has room for the
    // terminator.
    int GetTextByName(const char*, char* buffer, unsigned size, const char*) override
    {
        if (size)
            buffer[0] = 0;
        return 0;
    }
    int GetTextById(int id, char* buffer, unsigned size, const char*) override
    {
        // Three ids have a word, for thousand, ten thousand and hundred million. The result is the
        // length in bytes plus one for the terminator, or -1 for any other id.
        const char* text = id == 10012 ? "千" : id == 10013 ? "万" : id == 10014 ? "亿" : "";
        std::snprintf(buffer, size, "%s", text);
        return *text ? int(std::strlen(text)) + 1 : -1;
    }
};

class PaintTest : public ::testing::Test {
protected:
    void SetUp() override { InitColours(); }
    // The colour table is shared by the whole process. It is set up again here because one test
    // loads its own colours into it.
    void TearDown() override { InitColours(); }
};

} // namespace

// ---- colour table ----

TEST_F(PaintTest, ColourTableDefaultsExtraListAndFonts)
{
    EXPECT_EQ(ChartColour(3), RGB(229, 13, 34));
    EXPECT_EQ(ChartColour(4), RGB(77, 220, 35));
    EXPECT_EQ(COLORREF(GetChartColor(27)->colour), RGB(255, 84, 84));
    // The extra list covers the table's entries 104 to 134: index 0 is entry 104 and index 8 is
    // entry 112. An index outside 0 to 30 falls back to entry 104, as 31 and -1 show.
    EXPECT_EQ(GetExtraColorCount(), 31);
    EXPECT_EQ(GetColorPropertyAt(0)->id, 104);
    EXPECT_EQ(GetColorPropertyAt(8)->id, 112);
    EXPECT_EQ(GetColorPropertyAt(31), GetChartColor(104));
    EXPECT_EQ(GetColorPropertyAt(-1), GetChartColor(104));
    EXPECT_EQ(COLORREF(GetChartColor(134)->colour), RGB(255, 255, 255));
    EXPECT_EQ(GetChartColor(135), GetChartColor(0)); // beyond the table: the fallback entry
    EXPECT_EQ(g_chartStyle, 0x254730f8u);
    // Font kinds by their low byte.
    EXPECT_EQ(GetChartFont(4), GetChartFontEntry(135)->font);
    // The last kind is 0x105, whose low byte is 5, so it must get the font of kind 5.
    for (int kind : {5, 6, 8, 9, 0x105})
        EXPECT_EQ(GetChartFont(kind), GetChartFontEntry(136)->font) << kind;
    EXPECT_EQ(GetChartFont(10), GetChartFontEntry(137)->font);
    EXPECT_EQ(GetChartFont(11), GetChartFontEntry(138)->font);
    EXPECT_EQ(GetChartFont(12), GetChartFontEntry(139)->font);
    EXPECT_NE(GetChartFont(12), nullptr);
}

TEST_F(PaintTest, LoadingFollowsConfigurationIdsAndMarksMissingOnes)
{
    // The ids added here are configuration ids, not table positions. One id can feed several
    // entries: 131 sets both 57 and 85, while 117 sets entry 26 and, through it, 35.
    FakeColours colours;
    colours.Add(131, RGB(1, 2, 3));
    colours.Add(114, RGB(9, 9, 9));     // entry 20
    colours.Add(117, RGB(7, 7, 7));     // entry 26
    colours.Add(141, RGB(4, 5, 6), 2, 3); // entry 104
    colours.Add(3, RGB(8, 8, 8));
    InitChartColorTable(&colours, nullptr, nullptr);
    EXPECT_EQ(ChartColour(57), RGB(1, 2, 3));
    EXPECT_EQ(ChartColour(85), RGB(1, 2, 3));
    EXPECT_EQ(GetChartColor(57)->id, 131);
    EXPECT_STREQ(GetChartColor(57)->name, "cfg131");
    EXPECT_EQ(ChartColour(21), RGB(9, 9, 9)); // follows entry 20 whatever its own
    EXPECT_EQ(ChartColour(35), RGB(7, 7, 7));
    EXPECT_EQ(ChartColour(1), RGB(8, 8, 8));
    EXPECT_EQ(COLORREF(GetColorPropertyAt(0)->colour), RGB(4, 5, 6));
    EXPECT_EQ(int(GetColorPropertyAt(0)->penWidth), 3);
    // Configured ids that the section lacks: cyan, dashed, width 1, no id.
    const ColorProperty* missing = GetChartColor(4);
    EXPECT_EQ(COLORREF(missing->colour), RGB(0, 255, 255));
    EXPECT_EQ(missing->id, -1);
    EXPECT_EQ(int(missing->penStyle), 1);
    EXPECT_EQ(int(missing->penWidth), 1);
    // Entries without a configuration id keep their defaults.
    EXPECT_EQ(ChartColour(2), RGB(10, 36, 106));
    // A change is reloaded only when the section says so.
    colours.records[0].colour = RGB(50, 50, 50);
    // Takes no argument, so it works on the section given to InitChartColorTable. That section is
    // a local of this test, and the table must be set up anew before anyone reloads after the test
    // ends.
    ReloadChartColors();
    EXPECT_EQ(ChartColour(57), RGB(1, 2, 3));
    colours.modified = 1;
    ReloadChartColors();
    EXPECT_EQ(ChartColour(57), RGB(50, 50, 50));
}

// ---- drawing helpers ----

TEST_F(PaintTest, PrintRuleOfTheDcWrapper)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBRUSH black = CreateSolidBrush(0), red = CreateSolidBrush(RGB(255, 0, 0));
    // On screen the colours pass through. A print without colour gets a white background and black
    // text and takes no brush. A colour print keeps the background and turns white text black,
    // since it would vanish on paper; it refuses the black brush and takes the red one.
    struct Case {
        bool printing;
        int colourPrint;
        COLORREF bk, text, expectBk, expectText;
        bool blackSelected, redSelected;
    } cases[] = {
        {false, 0, 0x123456, 0xFFFFFF, 0x123456, 0xFFFFFF, true, true},
        {true, 0, 0x123456, 0x00FF00, 0xFFFFFF, 0x000000, false, false},
        {true, 1, 0x123456, 0xFFFFFF, 0x123456, 0x000000, false, true},
        {true, 1, 0x123456, 0x00FF00, 0x123456, 0x00FF00, false, true},
    };
    for (const Case& c : cases) {
        CMxBaseDC wrapper(dc, c.printing);
        wrapper.colourPrint = c.colourPrint;
        wrapper.SetBkColor(c.bk);
        wrapper.SetTextColor(c.text);
        EXPECT_EQ(GetBkColor(dc), c.expectBk);
        EXPECT_EQ(GetTextColor(dc), c.expectText);
        // A brush is put in first so that a successful selection has an old object to return. That
        // makes a null result mean that the brush was refused.
        HGDIOBJ before = SelectObject(dc, GetStockObject(WHITE_BRUSH));
        EXPECT_EQ(SelectBrushPrint(&wrapper, black) != nullptr, c.blackSelected);
        // Takes the black brush out again where it was accepted, so the red one starts from the
        // same state.
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
        EXPECT_EQ(SelectBrushPrint(&wrapper, red) != nullptr, c.redSelected);
        HPEN pen = CreatePen(PS_SOLID, 1, 0);
        EXPECT_NE(SelectPenPrint(&wrapper, pen), nullptr); // pens always
        SelectObject(dc, before);
        // An object must not be deleted while a DC still has it selected, so the stock pen takes
        // the place of the test's pen first.
        SelectObject(dc, GetStockObject(BLACK_PEN));
        DeleteObject(pen);
    }
    DeleteObject(black);
    DeleteObject(red);
    DeleteDC(dc);
}

TEST_F(PaintTest, ColourListItemNineIsGreenInBothModes)
{
    CMxListBox list;
    for (int mode : {1, 2}) {
        list.colourMode = mode;
        list.red1 = 40;
        list.blue1 = 90;
        list.red2 = 70;
        // Item 9 is an exception to the mixing rule: its blue is 0 in mode 1 too, although blue1
        // is 90.
        const COLORREF nine = list.ItemColour(9);
        EXPECT_EQ(GetGValue(nine), 255);
        EXPECT_EQ(GetBValue(nine), 0);
    }
    list.colourMode = 1;
    // Mode 1 keeps red and blue from the fields and varies green with the item. In mode 2 red2
    // alone is kept, and the blue of 143 does not come from blue1.
    EXPECT_EQ(list.ItemColour(3), RGB(40, 84, 90));
    list.colourMode = 2;
    EXPECT_EQ(list.ItemColour(3), RGB(70, 112, 143));
}

// ---- engine geometry and conversions ----

TEST_F(PaintTest, DefaultFlagsGiveLeftAndRightMarginsBeforeMeasurement)
{
    CMxLinearDouble scale(nullptr);
    EXPECT_EQ(scale.GetStyle(), 0x50010u);
    // Without a DC no text can be measured, so fixed widths of 66 and 50 are used. The tests below
    // rely on this to get the same plot whatever the fonts are.
    scale.CalcMargins(nullptr, 0, nullptr);
    EXPECT_EQ(scale.MarginLeft(), 66);
    EXPECT_EQ(scale.MarginRight(), 50);
    EXPECT_EQ(scale.MarginTop(), 0);
    EXPECT_EQ(scale.MarginBottom(), 0);
    // Measured with the fonts: the title band is 21 pixels.
    scale.SetStyle(0x50010 | GS_TOP_MARGIN);
    HDC dc = CreateCompatibleDC(nullptr);
    scale.CalcMargins(nullptr, 0, dc);
    DeleteDC(dc);
    EXPECT_EQ(scale.MarginTop(), 21);
    EXPECT_GT(scale.MarginLeft(), 0);
    scale.SetValueWindow(0, 0, 100, 100);
    scale.SetDrawRect(RECT{10, 20, 410, 320});
    // The margins are taken off the drawing rectangle, not off the picture: the top is 20 + 21 =
    // 41. The title lies inside its band of 21 pixels, one pixel in from each end.
    EXPECT_EQ(scale.PlotRect().left, 10 + scale.MarginLeft());
    EXPECT_EQ(scale.PlotRect().top, 41);
    EXPECT_EQ(scale.TitleRect().top, 21);
    EXPECT_EQ(scale.TitleRect().bottom, 40);
}

TEST_F(PaintTest, ValueToPixelAndBack)
{
    Box box(200, 100, 1000, 2000);
    CMxLinearDouble& s = box.scale;
    // The height is counted in pixels up from the minimum: (1500 - 1000) / 1000 of 100 pixels is
    // 50. ValueToPoint then turns it into a row counted from the top.
    EXPECT_EQ(s.ValueToHeight(1000), 0);
    EXPECT_EQ(s.ValueToHeight(2000), 100);
    EXPECT_EQ(s.ValueToHeight(1500), 50);
    POINT p;
    s.ValueToPoint(&p, 30, s.ValueToHeight(1000));
    EXPECT_EQ(p.x, 30);
    // Rows are kept between 1 and 99. Height 0 would be row 100, just below the plot, and height
    // 100 would be row 0, so both are moved in by one.
    EXPECT_EQ(p.y, 99); // the minimum lands on the row above the bottom edge
    s.ValueToPoint(&p, 30, s.ValueToHeight(2000));
    EXPECT_EQ(p.y, 1); // never the top row itself
    s.ValueToPoint(&p, 50, 40);
    EXPECT_EQ(p.y, 60);
    double x = -1, y = -1;
    // Undoes ValueToPoint: row 60 of 100 is height 40 again. This holds for rows that were not
    // moved in at the edges.
    s.PointToValue(&p, &x, &y);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 40);
    const POINT bottomLeft{0, 100};
    s.PointToValue(&bottomLeft, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // Huge, infinite and NaN values become bounded pixels.
    for (double v : {1e300, -1e300, double(INFINITY), -double(INFINITY), double(NAN)}) {
        const int hgt = s.ValueToHeight(v);
        // Such values cannot be turned into an int as they are, so the scale has to limit them
        // first. The bound of 2 to the power 24 leaves room for later sums without overflow.
        EXPECT_LE(std::abs(hgt), 1 << 24) << v;
        s.ValueToPoint(&p, v, v);
        EXPECT_GT(p.y, 0);
        EXPECT_LT(p.y, 100);
    }
    // Equal minimum and maximum: the minimum itself is 0.
    s.SetValueRange(5, 5, 0, 1, 2);
    // The span is 0 here, and dividing by it would give NaN.
    EXPECT_EQ(s.ValueToHeight(5), 0);
    // Logarithmic.
    s.SetValueRange(10, 1000, 0, 1, 2);
    s.SetScaleType(4);
    // The logarithms of 10, 100 and 1000 are 1, 2 and 3, so 100 sits in the middle. On the linear
    // scale it would be at about 9.
    EXPECT_EQ(s.ValueToHeight(100), 50);
}

TEST_F(PaintTest, ZeroPlotSizeAnswersTheEdge)
{
    CMxLinearDouble s(nullptr);
    s.SetStyle(0);
    s.CalcMargins(nullptr, 0, nullptr);
    s.SetValueWindow(0, 0, 100, 100);
    // Leaves a plot of width and height 0. Both conversions work with a ratio of pixels to units
    // that does not exist here, so they have to come back with 0 and not divide.
    s.SetDrawRect(RECT{5, 5, 5, 5});
    POINT p;
    s.ValueToPoint(&p, 50, 50);
    EXPECT_EQ(p.x, 0);
    double x = -1, y = -1;
    s.PointToValue(&p, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST_F(PaintTest, NumberFormatting)
{
    struct Case {
        double value;
        int decimals;
        const char* text;
    } cases[] = {{2.5, 2, "2.50"}, {3, 0, "3"}, {1e-7, 2, "0.00"}, {-12.345, 1, "-12.3"}};
    // The third case shows that small values stay in fixed notation and do not turn into an
    // exponent.
    for (const Case& c : cases) {
        std::string out;
        FormatValue(c.value, c.decimals, out);
        EXPECT_EQ(out, c.text) << c.value;
    }
    CMxLinearDouble s(nullptr);
    std::string out;
    // The sample text sets the room for the number: five characters. 250000000 is divided by a
    // hundred million and fits as 2.50. The check looks at the start of the text alone, since the
    // word after it depends on the string table.
    s.FormatWithUnit(out, "99999", 2, 250000000.0);
    EXPECT_EQ(out.rfind("2.50", 0), 0u) << out; // the word for hundred million follows
    s.FormatWithUnit(out, "99999", 2, 1234.5);
    // With two decimals it would be 1234.50, seven characters against five in the sample.
    EXPECT_EQ(out, "1234"); // the decimals do not fit the sample
}

TEST_F(PaintTest, ValueLabelRowsAndUnitWordsAreRecorded)
{
    struct Case {
        uint32_t flags;
        double minimum, maximum;
        // From 0 to 1000 there are ten steps, and the nine values between the ends get a label.
        // The flags for the first and last value add the two ends, which makes eleven.
        size_t labels;
    } cases[] = {
        {GS_LEFT_SCALE, 0, 1000, 9},
        {GS_LEFT_SCALE | GS_FIRST_VALUE_LABEL | GS_LAST_VALUE_LABEL, 0, 1000, 11},
        // A range of 3 units: interval 2 and 6 steps, labels at 2 and 4.
        {GS_LEFT_SCALE, 10, 13, 2},
    };
    for (const Case& c : cases) {
        CMxLinearDouble s(nullptr);
        s.SetStyle(c.flags);
        s.CalcMargins(nullptr, 0, nullptr);
        s.SetValueWindow(0, 0, 200, 100);
        s.SetDrawRect(RECT{0, 0, 300, 100});
        s.SetValueRange(c.minimum, c.maximum, 0, 1, 0);
        std::vector<DrawnText> log;
        // The log is filled while painting, so the labels can be checked as text, which a
        // comparison of pixels could not do.
        s.textLog = &log;
        HBITMAP picture = paintCase(300, 100, [&](HDC dc) {
            CMxBaseDC wrapper(dc);
            s.BeginDraw(&wrapper);
            s.DrawLeftScale();
            s.EndDraw();
        });
        DeleteObject(picture);
        EXPECT_EQ(log.size(), c.labels) << c.flags;
    }
    // Large values get the unit word of the string table.
    WordTable words;
    // The scale reads its unit words while it is constructed, so the table is needed for just the
    // next line. It is taken out right after, so that no later reader meets a pointer to this
    // local.
    GetStringTableCfg().setSection(&words);
    CMxLinearDouble s(nullptr);
    GetStringTableCfg().setSection(nullptr);
    s.SetStyle(GS_LEFT_SCALE | GS_LEFT_MARGIN);
    s.CalcMargins(nullptr, 0, nullptr);
    s.SetValueWindow(0, 0, 200, 100);
    // 266 is the fixed left margin of 66 plus the window of 200, so one unit is still one pixel.
    s.SetDrawRect(RECT{0, 0, 266, 100});
    s.SetValueRange(0, 5e8, 0, 1, 0);
    std::vector<DrawnText> log;
    s.textLog = &log;
    HBITMAP picture = paintCase(266, 100, [&](HDC dc) {
        CMxBaseDC wrapper(dc);
        s.BeginDraw(&wrapper);
        s.DrawLeftScale();
        s.EndDraw();
    });
    DeleteObject(picture);
    ASSERT_EQ(log.size(), 9u);
    // The labels are logged from the top down. Nine tenths of 5e8 reaches a hundred million and
    // takes that word; the lowest, 5e7, stays below it and is written as 5000 of ten thousand.
    EXPECT_EQ(log[0].text, "4.50亿");
    EXPECT_EQ(log[8].text, "5000万");
    EXPECT_EQ(log[0].y, 10); // the row of step 5 of 50 on a 100-pixel plot
}

// A high or low mark near the right edge puts its label to the left: no label runs past the
// plot, also when the mark is less than the text's width plus the 5-pixel gap from the edge.
TEST_F(PaintTest, HighLowLabelsStayInsideThePlot)
{
    PaneOwner owner;
    CTechKLineImp pane(&owner, nullptr, 8.0f);
    CMxLinearDouble s(&pane);
    s.SetStyle(GS_LEFT_SCALE);
    s.CalcMargins(nullptr, 0, nullptr);
    s.SetValueWindow(0, 0, 200, 100);
    s.SetDrawRect(RECT{0, 0, 300, 100});
    s.SetValueRange(0, 100, 0, 1, 0);
    const RECT plot = s.PlotRect();
    MarkRecord mark;
    mark.index = 0;
    mark.value = 55;
    // Walks the mark towards the edge pixel by pixel, so the place where the label changes sides
    // is passed whatever the width of the font.
    for (int fromRight = 40; fromRight >= 1; --fromRight) {
        std::vector<DrawnText> log;
        s.textLog = &log;
        int width = 0;
        HBITMAP picture = paintCase(300, 100, [&](HDC dc) {
            CMxBaseDC wrapper(dc);
            s.BeginDraw(&wrapper);
            s.DrawHighLowMarks(plot.right - fromRight, 50, 50, &mark, nullptr);
            // The width is measured in the DC that was painted on and with the font of the label.
            // The text is 55 because the mark's value is written without decimals.
            HGDIOBJ old = SelectObject(dc, GetChartFont(12));
            SIZE size{};
            GetTextExtentPoint32(dc, "55", 2, &size);
            width = size.cx;
            SelectObject(dc, old);
            s.EndDraw();
        });
        DeleteObject(picture);
        // There is no low mark, so the high mark's label is the one text expected.
        ASSERT_EQ(log.size(), 1u) << fromRight;
        EXPECT_LE(log[0].x + width, plot.right) << "mark " << fromRight << " px from the right edge";
    }
}

TEST_F(PaintTest, PercentageAndTrendScales)
{
    // Takes the painter as a pointer to a member function, so the left scale and the trend scale
    // are tested with the same setup. The result is the list of texts in the order in which they
    // were written.
    auto labels = [](uint32_t flags, int type, double minimum, double maximum, double base,
                     void (CGraphics::*draw)()) {
        CMxLinearDouble s(nullptr);
        s.SetStyle(flags);
        s.CalcMargins(nullptr, 0, nullptr);
        s.SetValueWindow(0, 0, 200, 100);
        s.SetDrawRect(RECT{0, 0, 300, 100});
        s.SetValueRange(minimum, maximum, base, 1, 2);
        s.SetScaleType(type);
        std::vector<DrawnText> log;
        s.textLog = &log;
        HBITMAP picture = paintCase(300, 100, [&](HDC dc) {
            CMxBaseDC wrapper(dc);
            s.BeginDraw(&wrapper);
            (s.*draw)();
            s.EndDraw();
        });
        DeleteObject(picture);
        return log;
    };
    // Percentages of the base value, a minus below it.
    auto pct = labels(GS_LEFT_SCALE | GS_FIRST_VALUE_LABEL | GS_LAST_VALUE_LABEL, 6, 90, 110, 100,
                      &CGraphics::DrawLeftScale);
    // Ten steps of 2 plus both ends. The top is (110 - 100) / 100 = 10%, the sixth label stands at
    // the base value itself, and the labels below it turn negative.
    ASSERT_EQ(pct.size(), 11u);
    EXPECT_EQ(pct[0].text, "10.00%");
    EXPECT_EQ(pct[5].text, "0.00%");
    EXPECT_EQ(pct[10].text, "-10.00%");
    // Trend right scale: 2 decimals when the top percentage is at most 0.5, else 1.
    auto small = labels(GS_FIRST_VALUE_LABEL, 0, 99.6, 100.4, 100, &CGraphics::DrawTrendRightScale);
    ASSERT_FALSE(small.empty());
    // The top lies 0.4% above the base, within the limit of 0.5, so it gets two decimals. The next
    // case has 3.2% and gets one.
    EXPECT_EQ(small[0].text, "0.40%");
    auto large = labels(GS_FIRST_VALUE_LABEL, 0, 96.8, 103.2, 100, &CGraphics::DrawTrendRightScale);
    ASSERT_FALSE(large.empty());
    EXPECT_EQ(large[0].text, "3.2%");
    // Golden-section levels of the left scale.
    auto golden = labels(GS_LEFT_SCALE, 7, 0, 100, 0, &CGraphics::DrawLeftScale);
    // Scale type 7 labels five fixed levels instead of ten even steps. They come highest first, so
    // the third is the middle of the range.
    ASSERT_EQ(golden.size(), 5u);
    EXPECT_EQ(golden[0].text, "80.90");
    EXPECT_EQ(golden[2].text, "50.00");
    // Nothing without a range.
    EXPECT_TRUE(labels(GS_LEFT_SCALE, 0, 0, 0, 0, &CGraphics::DrawLeftScale).empty());
}

TEST_F(PaintTest, SymbolsTextsAndClipping)
{
    Box box(160, 60, 0, 100);
    CMxLinearDouble& s = box.scale;
    HBITMAP picture = paintCase(160, 60, [&](HDC dc) {
        CMxBaseDC wrapper(dc);
        s.BeginDraw(&wrapper);
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 200));
        HBRUSH brush = CreateSolidBrush(RGB(0, 160, 0));
        HGDIOBJ op = SelectObject(dc, pen), ob = SelectObject(dc, brush);
        // Single bits first, then 3, which sets two bits at once.
        const int kinds[] = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 0x4000, 3};
        int x = 8;
        for (int kind : kinds) {
            // Kinds below 256 go into the upper row and the others into the lower one. After 128 x
            // starts again at 8; the last kind, 3, returns to the upper row at x = 8 + 6 * 20 =
            // 128.
            s.DrawSymbol(x, kind >= 256 ? 40 : 15, kind, 4, "A");
            x += kind >= 256 ? 20 : 18;
            if (kind == 128)
                x = 8;
        }
        // The old pen and brush go back in before the new ones are deleted, because a selected
        // object must not be deleted.
        SelectObject(dc, op);
        SelectObject(dc, ob);
        DeleteObject(pen);
        DeleteObject(brush);
        s.EndDraw();
    });
    EXPECT_TRUE(matchesGolden(picture, "engine_symbols"));
    DeleteObject(picture);
}

// ---- value scale: selection marks and hit tests ----

TEST_F(PaintTest, SelectionMarksKeepTheirGap)
{
    Box box(200, 100, 0, 100);
    HBITMAP picture = paintCase(200, 100, [&](HDC dc) {
        CMxBaseDC wrapper(dc);
        box.scale.BeginDraw(&wrapper);
        // Holds the x of the last mark drawn and is moved on by the call. 60 is 10 pixels from 50,
        // less than the gap of 30, so it is skipped and last stays at 50; 100 is then measured
        // from 50 and drawn.
        int last = 0;
        EXPECT_EQ(box.scale.DrawSelectionMark(50, 50, &last, 30), 1);
        EXPECT_EQ(box.scale.DrawSelectionMark(60, 50, &last, 30), 0);
        EXPECT_EQ(box.scale.DrawSelectionMark(100, 50, &last, 30), 1);
        EXPECT_EQ(last, 100);
        box.scale.EndDraw();
    });
    DeleteObject(picture);
}

TEST_F(PaintTest, KLineHitTestsBodiesNotTheirRightEdge)
{
    Box box(200, 100, 0, 100);
    std::vector<common::KlineBar> bars = {Bar(1, 20, 60, 10, 50), Bar(2, 50, 70, 20, 30)};
    std::vector<SlotEntry> slots = Slots(2, 50, 50);
    // One unit is one pixel, so the row is 100 minus the value: a body from 20 to 50 covers rows
    // 50 to 80. With width 10 around x = 50 it covers the columns from 45 up to, but not
    // including, 55.
    auto hit = [&](int x, int y) {
        KLineHitArgs a;
        a.pt = POINT{x, y};
        a.slots = SlotRange{slots.data(), 0, 2};
        a.bars = BarRange{bars.data(), 0, 2};
        a.barWidth = 10;
        return box.scale.HitTestKLine(a);
    };
    EXPECT_EQ(hit(50, 60), 0);   // rising body rows 50..80
    EXPECT_EQ(hit(100, 60), 1);  // falling body rows 50..70
    EXPECT_EQ(hit(55, 60), -1);  // the right edge is outside
    EXPECT_EQ(hit(45, 60), 0);   // the left edge is inside
    EXPECT_EQ(hit(50, 20), -1);  // above the body
    // The call just before was a miss, and the number is there all the same. So the return value
    // tells whether a bar was hit, not this field.
    EXPECT_EQ(box.scale.selectedItem, 241);
}

TEST_F(PaintTest, SeriesHitTestsHonourTheTolerance)
{
    Box box(200, 100, 0, 100);
    // The points stand at x = 20, 60, 100 and 140. The second and third both have the value 50,
    // which gives a level piece of line at row 50.
    std::vector<SlotEntry> slots = Slots(4, 20, 40);
    auto cells = Cells({10, 50, 50, 90});
    auto hit = [&](int style, int x, int y, int tolerance) {
        SeriesHitArgs a;
        a.style = style;
        a.pt = POINT{x, y};
        a.slots = SlotRange{slots.data(), 0, 4};
        a.cells = CellRange{cells.data(), 0, 4};
        a.barWidth = 8;
        // A hit returns this number, the line's own, not the index of the bar under the point.
        a.lineIndex = 3;
        a.tolerance = tolerance;
        return box.scale.HitTestSeries(a);
    };
    // Plain line: the band of 4 pixels around the segment from bar 1 to bar 2 (row 50).
    EXPECT_EQ(hit(0, 80, 52, 0), 3);
    EXPECT_EQ(hit(0, 80, 30, 0), -1);
    // Sticks stand at x from the value to the zero line: hit within the tolerance.
    EXPECT_EQ(hit(0x1, 61, 70, 4), 3);
    EXPECT_EQ(hit(0x2, 99, 70, 4), 3);
    EXPECT_EQ(hit(0x1, 70, 70, 4), -1);
    // Dots: around the point.
    EXPECT_EQ(hit(0x40, 62, 52, 4), 3);
    EXPECT_EQ(hit(0x40, 62, 80, 4), -1);
    EXPECT_EQ(hit(0x40, 62, 52, 0), -1); // without a tolerance only the point itself
    EXPECT_EQ(hit(0x40, 60, 50, 0), 3);
    // Not drawn: never hit.
    EXPECT_EQ(hit(0x10000, 80, 52, 4), -1);
}

// ---- golden pictures of the painters ----

TEST_F(PaintTest, SixBarStylesGolden)
{
    const int W = 480, H = 240;
    std::vector<common::KlineBar> bars;
    const double closes[] = {60, 64, 58, 52, 55, 63, 70, 66, 61, 68, 74, 72};
    double previous = 56;
    for (int i = 0; i < 12; ++i) {
        const double c = closes[i];
        // Each bar opens at the close of the one before, so rising and falling bars both occur.
        // The volumes grow by 300 a bar, which lets a style that uses volume show different bars.
        bars.push_back(Bar(i + 1, previous, std::max(previous, c) + 3, std::min(previous, c) - 3, c, 1000 + i * 300));
        previous = c;
    }
    HBITMAP picture = paintCase(W, H, [&](HDC dc) {
        Fill(dc, W, H, 0);
        const int styles[] = {1011, 1012, 1013, 1014, 1015, 1016};
        for (int k = 0; k < 6; ++k) {
            // Lays the six styles out in two rows of three fields, each 160 by 120 pixels.
            const int ox = (k % 3) * 160, oy = (k / 3) * 120;
            CMxLinearDouble s(nullptr);
            s.SetStyle(0);
            s.CalcMargins(nullptr, 0, nullptr);
            s.SetValueWindow(0, 0, 150, 110);
            s.SetDrawRect(RECT{ox + 5, oy + 5, ox + 155, oy + 115});
            s.SetValueRange(45, 80, 0, 1, 0);
            std::vector<SlotEntry> slots = Slots(12, float(ox + 15), 11.5f);
            PaintResultBlock block;
            // These fields are filled by hand because no pane stands behind the scale. The twelve
            // volumes add up to 31800.
            block.barStyle = styles[k];
            for (const auto& b : bars)
                block.totalVolume += double(b.volume);
            block.visibleFraction = 0.9f;
            CMxBaseDC wrapper(dc);
            s.BeginDraw(&wrapper);
            s.DrawKLine(&block, SlotRange{slots.data(), 0, 12}, BarRange{bars.data(), 0, 12}, 8,
                        GetChartColor(27), GetChartColor(28), GetChartColor(29), GetChartColor(30), 0, 0, 0);
            s.EndDraw();
        }
    });
    EXPECT_TRUE(matchesGolden(picture, "bar_styles"));
    DeleteObject(picture);
}

TEST_F(PaintTest, NarrowCandlesAreOneColumn)
{
    Box box(60, 100, 0, 100);
    std::vector<common::KlineBar> bars = {Bar(1, 40, 80, 20, 60), Bar(2, 60, 70, 30, 50), Bar(3, 60, 70, 30, 50)};
    // The second and third bars lie 0.4 pixels apart and so share a pixel column, as happens when
    // a chart is zoomed far out.
    std::vector<SlotEntry> slots{{10, 0}, {30, 1}, {30.4f, 2}, {50, 3}};
    HBITMAP picture = paintCase(60, 100, [&](HDC dc) {
        Fill(dc, 60, 100, 0);
        CMxBaseDC wrapper(dc);
        box.scale.BeginDraw(&wrapper);
        PaintResultBlock block;
        ColorProperty up = *GetChartColor(27), down = *GetChartColor(28);
        // Both widths must give the same picture, so the pane is painted black again before each.
        for (int width : {0, 1}) {
            Fill(dc, 60, 100, 0);
            box.scale.DrawKLine(&block, SlotRange{slots.data(), 0, 3}, BarRange{bars.data(), 0, 3}, width,
                                &up, &down, &up, &down, 0, 0, 0);
            for (int y = 0; y < 100; ++y) {
                // The upper row belongs to the candle and the lower one does not, so 60 rows are
                // lit. Column 11 must stay black, or the candle would be two pixels wide.
                const bool wick = y >= 20 && y < 80; // rows of the high 80 down to the low 20
                EXPECT_EQ(GetPixel(dc, 10, y) != 0, wick) << width << " " << y;
                EXPECT_EQ(GetPixel(dc, 11, y), 0u);
            }
        }
        box.scale.EndDraw();
    });
    DeleteObject(picture);
}

TEST_F(PaintTest, PanModeLeavesOutBarsBeyondTheRange)
{
    Box box(60, 100, 0, 100);
    // The first bar lies wholly above the range, from 150 to 200, and the second wholly inside it.
    std::vector<common::KlineBar> bars = {Bar(1, 160, 200, 150, 180), Bar(2, 40, 60, 30, 50)};
    std::vector<SlotEntry> slots{{10, 0}, {30, 1}, {50, 2}};
    ColorProperty up = *GetChartColor(27), down = *GetChartColor(28);
    // The same bars go through both painters. The normal one moves rows outside the plot to its
    // edge, which leaves a flat mark there; while panning that mark would be wrong, so the bar is
    // skipped.
    for (bool panned : {false, true}) {
        HBITMAP picture = paintCase(60, 100, [&](HDC dc) {
            Fill(dc, 60, 100, 0);
            CMxBaseDC wrapper(dc);
            box.scale.BeginDraw(&wrapper);
            PaintResultBlock block;
            if (panned)
                box.scale.DrawKLinePanned(&block, SlotRange{slots.data(), 0, 2}, BarRange{bars.data(), 0, 2}, 6,
                                          &up, &down, &up, &down, 0, 0, 0);
            else
                box.scale.DrawKLine(&block, SlotRange{slots.data(), 0, 2}, BarRange{bars.data(), 0, 2}, 6,
                                    &up, &down, &up, &down, 0, 0, 0);
            box.scale.EndDraw();
            // The bar above the range: flat on the top row normally, left out while panning.
            EXPECT_EQ(GetPixel(dc, 10, 1) != 0, !panned);
            EXPECT_NE(GetPixel(dc, 30, 50), 0u); // the bar in range is drawn either way
        });
        DeleteObject(picture);
    }
}

TEST_F(PaintTest, EveryLineStyleGolden)
{
    const int W = 420, H = 300;
    // Plain line and single styles first; the last one combines two flags.
    const int styles[] = {0, 0x8000, 0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x40, 0x80000, 0x1000, 0x1 | 0x1000};
    // Holds both signs, a zero and two equal neighbours, so that sticks on either side of the zero
    // line and level pieces of line get into the picture.
    std::vector<double> values = {2, 5, 3, -1, -4, 0, 3, 6, 6, 2, -2, 1, 4, 4, 7};
    HBITMAP picture = paintCase(W, H, [&](HDC dc) {
        Fill(dc, W, H, 0);
        for (int k = 0; k < 12; ++k) {
            const int ox = (k % 4) * 105, oy = (k / 4) * 100;
            CMxLinearDouble s(nullptr);
            s.SetStyle(0);
            s.CalcMargins(nullptr, 0, nullptr);
            s.SetValueWindow(0, 0, 100, 90);
            s.SetDrawRect(RECT{ox + 3, oy + 5, ox + 103, oy + 95});
            // The range has 0 inside it, so the zero line runs through each field.
            s.SetValueRange(-5, 8, 0, 1, 0);
            std::vector<SlotEntry> slots = Slots(15, float(ox + 8), 6.3f);
            auto cells = Cells(values);
            cells[7].value = 2147483647.0; // an empty cell breaks plain lines
            ColorProperty pen = *GetChartColor(113);
            CMxBaseDC wrapper(dc);
            s.BeginDraw(&wrapper);
            s.DrawSeries(styles[k], SlotRange{slots.data(), 0, 15}, CellRange{cells.data(), 0, 15}, 4,
                         &pen, GetChartColor(27), GetChartColor(28), GetChartColor(27), GetChartColor(28), 0, nullptr);
            s.EndDraw();
        }
    });
    EXPECT_TRUE(matchesGolden(picture, "line_styles"));
    DeleteObject(picture);
}

TEST_F(PaintTest, ColourSticksTakeTheirPensFromTheSign)
{
    // Ten pixels to the unit, with 0 at row 50: -2 reaches down to row 70 and 3 up to row 20.
    Box box(60, 100, -5, 5);
    std::vector<SlotEntry> slots = Slots(3, 10, 20);
    auto cells = Cells({-2, 0, 3});
    HBITMAP picture = paintCase(60, 100, [&](HDC dc) {
        Fill(dc, 60, 100, 0);
        CMxBaseDC wrapper(dc);
        box.scale.BeginDraw(&wrapper);
        ColorProperty pen = *GetChartColor(113);
        ColorProperty up = *GetChartColor(3), down = *GetChartColor(4);
        // A solid pen, since a dashed one could leave a gap at the very pixel that is checked.
        // These are copies, so the shared table keeps its own styles.
        up.penStyle = down.penStyle = 0;
        EXPECT_EQ(box.scale.DrawSeries(0x2, SlotRange{slots.data(), 0, 3}, CellRange{cells.data(), 0, 3}, 6,
                                       &pen, &up, &down, &up, &down, 0, nullptr),
                  50);
        box.scale.EndDraw();
        EXPECT_EQ(GetPixel(dc, 10, 60), ChartColour(4)); // -2 below the zero row
        // Zero takes the pen of the positive side. It still leaves a mark, so an empty cell and a
        // value of 0 can be told apart.
        EXPECT_EQ(GetPixel(dc, 30, 50), ChartColour(3)); // 0: a stub at the zero row
        EXPECT_EQ(GetPixel(dc, 50, 40), ChartColour(3)); // 3
    });
    DeleteObject(picture);
    // A line that is not drawn answers 0 and paints nothing.
    EXPECT_EQ(box.scale.DrawSeries(0x10000, SlotRange{slots.data(), 0, 3}, CellRange{cells.data(), 0, 3}, 6,
                                   GetChartColor(113), nullptr, nullptr, nullptr, nullptr, 0, nullptr),
              0);
}

// The cell range is [first, count): the visible cells from first take the slots from the slot
// range's first, however far first lies past the number of slots. Panned, a cell and its slot
// share one index.
TEST_F(PaintTest, SeriesCellsFromFarPastTheSlotCountTakeTheSlots)
{
    Box box(60, 100, -5, 5);
    // Filled with 0, which would show as stubs in the rising colour if the painter took the wrong
    // cells.
    std::vector<double> values(40, 0.0);
    values[30] = -2;
    values[31] = 0;
    values[32] = 3;
    auto cells = Cells(values);
    std::vector<SlotEntry> slots = Slots(3, 10, 20);
    ColorProperty pen = *GetChartColor(113);
    ColorProperty up = *GetChartColor(3), down = *GetChartColor(4);
    up.penStyle = down.penStyle = 0;
    HBITMAP picture = paintCase(60, 100, [&](HDC dc) {
        Fill(dc, 60, 100, 0);
        CMxBaseDC wrapper(dc);
        box.scale.BeginDraw(&wrapper);
        // The range ends before cell 33. Cell 30 takes the slot at x = 10, cell 31 the one at 30
        // and cell 32 the one at 50, so the picture matches that of the three cells in the test
        // above.
        EXPECT_EQ(box.scale.DrawSeries(0x2, SlotRange{slots.data(), 0, 3}, CellRange{cells.data(), 30, 33}, 6,
                                       &pen, &up, &down, &up, &down, 0, nullptr),
                  50);
        box.scale.EndDraw();
        EXPECT_EQ(GetPixel(dc, 10, 60), ChartColour(4));
        EXPECT_EQ(GetPixel(dc, 50, 40), ChartColour(3));
    });
    DeleteObject(picture);
    // Panned, cells past the slots have none and paint nothing.
    picture = paintCase(60, 100, [&](HDC dc) {
        Fill(dc, 60, 100, 0);
        CMxBaseDC wrapper(dc);
        box.scale.BeginDraw(&wrapper);
        // Cell 30 would need slot 30 and there are three. The answer is 0 as for a line that is
        // not drawn, not the zero row 50.
        EXPECT_EQ(box.scale.DrawSeriesPanned(0x2, SlotRange{slots.data(), 0, 3}, CellRange{cells.data(), 30, 33},
                                             6, &pen, &up, &down, &up, &down, 0, nullptr),
                  0);
        box.scale.EndDraw();
        EXPECT_EQ(GetPixel(dc, 10, 60), COLORREF(0));
    });
    DeleteObject(picture);
}

TEST_F(PaintTest, DrawingItemsGolden)
{
    const int W = 320, H = 160;
    HBITMAP list = nullptr;
    (void)list;
    HBITMAP picture = paintCase(W, H, [&](HDC dc) {
        Fill(dc, W, H, 0);
        Box box(W, H, 0, 100);
        CMxLinearDouble& s = box.scale;
        std::vector<SlotEntry> slots = Slots(20, 10, 15);
        std::vector<formula::MxDrawData> cells(20);
        // Gives a cell its drawing record: the kind, three parameters and a text. It returns the
        // record so that a caller can set the second value, which some kinds need as an end point
        // or a slope.
        auto extra = [&](int i, uint8_t kind, double value, uint8_t p1 = 0, uint8_t p2 = 0, uint8_t p3 = 0,
                         const char* text = "") {
            cells[size_t(i)].value = value;
            auto* o = new formula::MxDrawDataOther();
            o->kind = kind;
            o->p1 = p1;
            o->p2 = p2;
            o->p3 = p3;
            std::strncpy(o->text, text, sizeof o->text - 1);
            cells[size_t(i)].other = o;
            return o;
        };
        // Starts at x = 25 in row 128, which is 20 on a height of 160, and ends three slots on at
        // x = 70 in row 64.
        extra(1, 2, 20, 0, 3, 0)->value = 60;      // segment to 3 bars later at 60
        extra(5, 3, 80, 0, 0, 0, "Text");          // text
        extra(7, 4, 30);                           // polyline start
        extra(8, 4, 45);
        extra(9, 4, 35);
        extra(11, 5, 70, 3, 0)->value = 40;        // filled stick
        extra(12, 5, 75, 3, 1)->value = 35;        // hollow stick
        extra(14, 6, 50, 1);                       // line with circle
        extra(16, 8, 20, 0, 2, 0)->value = -0.5;   // ray with a slope
        extra(18, 7, 50, 1, 0, 1);                 // buy signal
        // One candle is spread over three places: the cell's value is the high, the record's value
        // is the open, and the text holds the low and the close. The next item has its close below
        // its open, so both directions are painted.
        extra(3, 10, 95)->value = 85;              // DRAWKLINE: high 95, open 85, low 70, close 90
        std::strcpy(cells[3].other->text, "70 90");
        extra(4, 10, 92)->value = 88;              // high 92, open 88, low 60, close 65
        std::strcpy(cells[4].other->text, "60 65");
        ColorProperty pen = *GetChartColor(131);
        CMxBaseDC wrapper(dc);
        s.BeginDraw(&wrapper);
        s.DrawSeries(0x100, SlotRange{slots.data(), 0, 20}, CellRange{cells.data(), 0, 20}, 6, &pen,
                     GetChartColor(27), GetChartColor(28), GetChartColor(29), GetChartColor(30), 0, nullptr);
        s.EndDraw();
        // Painting writes to the records: p1 marks where a polyline begins. The cells were all
        // made with 0, so the 1 here was set by DrawSeries, and the cells are not the same after a
        // paint.
        EXPECT_EQ(cells[7].other->p1, 1); // the first polyline point starts the polyline
        EXPECT_EQ(cells[8].other->p1, 0);
    });
    EXPECT_TRUE(matchesGolden(picture, "drawing_items"));
    DeleteObject(picture);
}

TEST_F(PaintTest, IconItemsNeedTheirImageListAndAPositiveCounter)
{
    Box box(100, 100, 0, 100);
    HBITMAP picture = paintCase(100, 100, [&](HDC dc) {
        CMxBaseDC wrapper(dc);
        box.scale.BeginDraw(&wrapper);
        formula::MxDrawDataOther icon;
        icon.kind = 1;
        icon.p1 = 2;
        POINT a{50, 50}, b{50, 50};
        // With a counter of 1 the icon is due, but there is no image list to take it from, which
        // gives -3.
        EXPECT_EQ(box.scale.PaintDrawItem(&icon, a, b, GetChartColor(3), 1, 6, nullptr), -3);
        // With a counter of 0 the item is left before the image list is looked at, so its absence
        // is no error.
        EXPECT_EQ(box.scale.PaintDrawItem(&icon, a, b, GetChartColor(3), 0, 6, nullptr), 0);
        box.scale.EndDraw();
    });
    DeleteObject(picture);
}

TEST_F(PaintTest, BandLiesBehindExistingDrawing)
{
    const int W = 220, H = 120;
    HBITMAP picture = paintCase(W, H, [&](HDC dc) {
        Fill(dc, W, H, 0);
        Box box(W, H, 0, 100);
        CMxLinearDouble& s = box.scale;
        std::vector<SlotEntry> slots = Slots(10, 15, 20);
        std::vector<formula::MxDrawData> cells(10);
        // Cells 3 to 5 stand at x = 75, 95 and 115. With a bar width of 20 the band covers about
        // 65 to 125, so the checks at 40 and 160 lie clear of it on both sides.
        for (int i = 3; i <= 5; ++i) {
            cells[size_t(i)].other = new formula::MxDrawDataOther();
            cells[size_t(i)].other->kind = 11;
        }
        // Existing drawing: a white line across the whole pane.
        HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
        // The line is drawn before the band on purpose. A band simply painted over it would hide
        // it at column 95, and the first pixel check would fail.
        HGDIOBJ old = SelectObject(dc, white);
        MoveToEx(dc, 0, 60, nullptr);
        LineTo(dc, W, 60);
        SelectObject(dc, old);
        DeleteObject(white);
        const int32_t record[4] = {1, 0, int32_t(RGB(200, 0, 0)), int32_t(RGB(0, 0, 200))};
        CMxBaseDC wrapper(dc);
        s.BeginDraw(&wrapper);
        s.DrawBackgroundBand(0x400, SlotRange{slots.data(), 0, 10}, CellRange{cells.data(), 0, 10}, 20, record);
        s.EndDraw();
        EXPECT_EQ(GetPixel(dc, 95, 60), RGB(255, 255, 255)); // the line stays in front
        EXPECT_NE(GetPixel(dc, 95, 30), RGB(0, 0, 0));       // the band behind it
        EXPECT_EQ(GetPixel(dc, 40, 30), RGB(0, 0, 0));       // no band outside its cells
        EXPECT_EQ(GetPixel(dc, 160, 30), RGB(0, 0, 0));
    });
    EXPECT_TRUE(matchesGolden(picture, "background_band"));
    DeleteObject(picture);
}

TEST_F(PaintTest, CenterBarsRiseHalfThePlot)
{
    Box box(40, 100, 0, 100);
    std::vector<SlotEntry> slots = Slots(2, 10, 20);
    // The bars are measured against the 200000 passed below, over the full 100 rows: 100000 fills
    // the 50 rows from 0 to 49, and -50000 fills the 25 rows from 50 to 74.
    const int values[] = {100000, -50000};
    HBITMAP picture = paintCase(40, 100, [&](HDC dc) {
        Fill(dc, 40, 100, 0);
        CMxBaseDC wrapper(dc);
        box.scale.BeginDraw(&wrapper);
        ColorProperty up = *GetChartColor(3), down = *GetChartColor(4);
        up.penStyle = down.penStyle = 0;
        box.scale.DrawCenterBars(0, SlotRange{slots.data(), 0, 2}, values, 0, 2, 200000, 0, &up, &down, 0, 0, 0);
        box.scale.EndDraw();
        EXPECT_EQ(GetPixel(dc, 10, 0), ChartColour(3)); // half the plot above the centre row 50
        EXPECT_EQ(GetPixel(dc, 10, 49), ChartColour(3));
        EXPECT_EQ(GetPixel(dc, 30, 74), ChartColour(4)); // a quarter below it
        // The first row past the end of the lower bar, which proves its length and not just its
        // colour.
        EXPECT_EQ(GetPixel(dc, 30, 75), RGB(0, 0, 0));
    });
    DeleteObject(picture);
}
