// Calculation series operations, the typed allocation of result buffers and the series a
// calculation item keeps per node.
#include <cstring>
#include <memory>
#include <string>

#include "FormulaFixture.h"
#include "formula/FormulaLine.h"

using namespace formula;
using namespace formula::test;

namespace {

CCalcDataInfo seriesOf(std::initializer_list<double> values)
{
    CCalcDataInfo series(-1);
    CCalcValueArray cells;
    for (double value : values)
        cells.emplace_back(value);
    series.SetValues(cells);
    return series;
}

std::vector<double> valuesOf(const CCalcDataInfo& series)
{
    std::vector<double> values;
    for (int i = 0; i < series.GetSize(); ++i)
        values.push_back(series.ValueAt(i));
    return values;
}

CCalcDrawExtra extraWithText(const char* text)
{
    CCalcDrawExtra extra;
    extra.kind = 11;
    extra.text = text;
    return extra;
}

} // namespace

// FillFrom grows from the last old cell, rewrites every cell when it shrinks, and starts at
// cell 0 on an empty series; n <= 0 leaves the series alone.
TEST(SeriesRecordsTest, FillFromRewritesFromTheLastOldCell)
{
    struct Case {
        std::initializer_list<double> start;
        int n;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {{1, 2, 3}, 5, {1, 2, 9, 9, 9}},
        {{1, 2, 3}, 2, {9, 9}},
        {{1, 2, 3}, 3, {1, 2, 9}},
        {{}, 3, {9, 9, 9}},
        {{1, 2, 3}, 0, {1, 2, 3}},
        {{1, 2, 3}, -3, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        CCalcDataInfo series = seriesOf(c.start);
        series.FillFrom(c.n, CCalcValue(9));
        EXPECT_EQ(valuesOf(series), c.expected) << "n " << c.n << " on " << c.start.size();
    }
}

// The filled cell's extra is copied into every written cell; a cell without extra leaves the
// extras the written cells had, and the cells FillFrom does not write keep theirs.
TEST(SeriesRecordsTest, FillFromCopiesTheCellsExtraOrKeepsTheTargets)
{
    CCalcDataInfo series = seriesOf({1, 2, 3});
    series.SetExtra(0, extraWithText("first"));
    series.SetExtra(2, extraWithText("last"));
    series.FillFrom(4, CCalcValue(7));
    ASSERT_NE(series.ExtraAt(2), nullptr);
    EXPECT_EQ(series.ExtraAt(2)->text, "last");
    EXPECT_EQ(series.ExtraAt(3), nullptr);

    const CCalcDrawExtra mark = extraWithText("mark");
    series.FillFrom(5, CCalcValue(8), &mark);
    EXPECT_EQ(valuesOf(series), (std::vector<double>{1, 2, 7, 8, 8}));
    ASSERT_NE(series.ExtraAt(0), nullptr);
    EXPECT_EQ(series.ExtraAt(0)->text, "first");
    ASSERT_NE(series.ExtraAt(2), nullptr) << "cell 2 is not written when growing from 4 cells";
    EXPECT_EQ(series.ExtraAt(2)->text, "last");
    for (int i = 3; i < 5; ++i) {
        ASSERT_NE(series.ExtraAt(i), nullptr) << i;
        EXPECT_EQ(series.ExtraAt(i)->text, "mark");
        EXPECT_EQ(series.ExtraAt(i)->kind, 11);
    }
}

// SetValues replaces every cell (the extras of the cells it replaces go with them) and clears
// the whole-copy flag; the given array stays the caller's.
TEST(SeriesRecordsTest, SetValuesReplacesTheWholeArray)
{
    CCalcDataInfo series(-1);
    EXPECT_EQ(series.GetWholeCopy(), 1);
    series.Fill(6, 4.0);
    series.SetExtra(1, extraWithText("old"));
    CCalcValueArray cells{CCalcValue(1.5), CCalcValue(), CCalcValue(-2)};
    series.SetValues(cells);
    cells[0].SetValue(100);
    EXPECT_EQ(series.GetWholeCopy(), 0);
    ASSERT_EQ(series.GetSize(), 3);
    EXPECT_EQ(series.ValueAt(0), 1.5);
    EXPECT_TRUE(IsInvalid(series.ValueAt(1)));
    EXPECT_EQ(series.ValueAt(2), -2);
    EXPECT_FALSE(series.HasExtras());
}

// A series given back for the next pass keeps its array's length for whole-series writes;
// cells that SetSize adds to it are new, empty cells, not the former pass's values.
TEST(SeriesRecordsTest, SetSizeOnARecycledSeriesAddsEmptyCells)
{
    CCalcDataInfo series(-1);
    series.Fill(5, 3.0);
    series.Recycle();
    series.SetSize(4);
    ASSERT_EQ(series.GetSize(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(IsInvalid(series.ValueAt(i))) << i;

    series.Recycle();
    series.FillFrom(2, CCalcValue(6));
    EXPECT_EQ(valuesOf(series), (std::vector<double>{6, 6}));
}

TEST(SeriesRecordsTest, AllocByTypeMakesWhatFreeByTypeReleases)
{
    // Byte blocks: zero-filled, none for a non-positive length.
    EXPECT_EQ(AllocByType(-1, 0), nullptr);
    EXPECT_EQ(AllocByType(0, 0), nullptr);
    auto* bytes = static_cast<uint8_t*>(AllocByType(16, 0));
    ASSERT_NE(bytes, nullptr);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(bytes[i], 0) << i;
    FreeByType(bytes, 0);

    // Value cells: empty, none for fewer than one or for a count whose bytes do not fit.
    EXPECT_EQ(AllocByType(0, 4), nullptr);
    EXPECT_EQ(AllocByType(-5, 4), nullptr);
    EXPECT_EQ(AllocByType(INTPTR_MAX / 8, 4), nullptr);
    auto* cells = static_cast<MxDrawData*>(AllocByType(3, 4));
    ASSERT_NE(cells, nullptr);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cells[i].value, kChartEmptyValue) << i;
        EXPECT_EQ(cells[i].other, nullptr) << i;
    }
    // Releasing the cells releases the extras they own (the leak checker of the sanitised
    // build sees one left behind).
    cells[1].other = static_cast<MxDrawDataOther*>(AllocByType(0, 3));
    FreeByType(cells, 4);

    // A drawing extra, fresh or a copy of all 100 text bytes (no terminator needed).
    auto* fresh = static_cast<MxDrawDataOther*>(AllocByType(0, 3));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->kind, 0);
    EXPECT_EQ(fresh->value, kChartEmptyValue);
    EXPECT_EQ(fresh->text[0], 0);
    MxDrawDataOther source;
    source.kind = 11;
    source.p3 = 7;
    source.value = 12.5;
    std::memset(source.text, 'a', sizeof source.text);
    auto* copy = static_cast<MxDrawDataOther*>(AllocByType(reinterpret_cast<intptr_t>(&source), 3));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->kind, 11);
    EXPECT_EQ(copy->p3, 7);
    EXPECT_EQ(copy->value, 12.5);
    EXPECT_EQ(std::memcmp(copy->text, source.text, sizeof source.text), 0);
    FreeByType(fresh, 3);
    FreeByType(copy, 3);

    // Texts: an empty one, and a copy of the source's text up to its first zero.
    auto* empty = static_cast<std::string*>(AllocByType(0, 5));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->empty());
    FreeByType(empty, 5);
    const std::string text("MA5\0tail", 8);
    auto* copied = static_cast<std::string*>(AllocByType(reinterpret_cast<intptr_t>(&text), 6));
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(*copied, "MA5");
    FreeByType(copied, 6);
    auto* blank = static_cast<std::string*>(AllocByType(0, 6));
    ASSERT_NE(blank, nullptr);
    EXPECT_TRUE(blank->empty());
    FreeByType(blank, 6);

    // Other types: nothing made, nothing released.
    EXPECT_EQ(AllocByType(4, 1), nullptr);
    EXPECT_EQ(AllocByType(4, 7), nullptr);
    FreeByType(nullptr, 4);
}

// A result line's cells are made and released by type: a line that grows keeps its extras,
// and the extras of dropped cells are released with them.
TEST(SeriesRecordsTest, ResultLinesAllocateTheirCellsByType)
{
    FormulaLine line;
    line.Resize(2);
    ASSERT_EQ(line.count, 2);
    line.values[1].other = static_cast<MxDrawDataOther*>(AllocByType(0, 3));
    line.values[1].other->kind = 3;
    line.SetCount(400);
    ASSERT_EQ(line.count, 400);
    ASSERT_NE(line.values[1].other, nullptr);
    EXPECT_EQ(line.values[1].other->kind, 3);
    EXPECT_EQ(line.values[399].value, kChartEmptyValue);
    line.Resize(0);
    EXPECT_EQ(line.values, nullptr);
    EXPECT_EQ(line.count, 0);
}

TEST(SeriesRecordsTest, NodeSeriesAreKeptByKeyUntilTheItemResets)
{
    Evaluator evaluator("A:C;", Bars::FromCloses({1, 2, 3}));
    CFormulaCalcItem& item = evaluator.Item();
    int keyed = 0;
    const NodeKey key = NodeKeyOf(&keyed), other = NodeKeyOf(&evaluator);

    EXPECT_EQ(item.GetTempData(key, false), nullptr);
    CCalcDataInfo* made = item.GetTempData(key, true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetDoneCount(), -1);
    EXPECT_EQ(made->GetSize(), 0);
    EXPECT_EQ(item.GetTempData(key, true), made);
    EXPECT_EQ(item.GetTempData(key, false), made);

    // SetNodeResult stores a copy of the first series only.
    CCalcDataInfo first = seriesOf({1, 2});
    first.SetColor(0xFF);
    first.AddStyle(SERIES_OWN_COLOUR);
    item.SetNodeResult(other, first);
    first.SetValueAt(0, 50);
    item.SetNodeResult(other, seriesOf({7, 8, 9}));
    item.SetNodeResult(key, seriesOf({4}));
    const CCalcDataInfo* stored = item.GetTempData(other, false);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(valuesOf(*stored), (std::vector<double>{1, 2}));
    EXPECT_EQ(stored->GetColor(), 0xFF);
    EXPECT_EQ(stored->GetStyle(), SERIES_OWN_COLOUR);
    EXPECT_EQ(item.GetTempData(key, false), made);
    EXPECT_EQ(made->GetSize(), 0);
    EXPECT_EQ(item.GetNodeSeriesCount(), 2u);

    // A pass over the same table keeps them; Reset drops them all.
    item.Calculate();
    EXPECT_EQ(item.GetTempData(key, false), made);
    item.Reset();
    EXPECT_EQ(item.GetNodeSeriesCount(), 0u);
    EXPECT_EQ(item.GetTempData(other, false), nullptr);
}

// SARTURN keeps the levels behind its flags as its node's series: one series over passes,
// and a pass over other bars gives the flags a fresh item gives.
TEST(SeriesRecordsTest, SarTurnKeepsItsLevelsAsTheNodesSeries)
{
    Bars rising;
    for (int i = 0; i < 20; ++i) {
        rising.high.push_back(i + 1);
        rising.low.push_back(i);
        rising.close.push_back(i + 0.5);
        rising.open.push_back(i + 0.5);
    }
    Bars falling = rising;
    for (int i = 0; i < 20; ++i) {
        falling.high[static_cast<size_t>(i)] = 21 - i;
        falling.low[static_cast<size_t>(i)] = 20 - i;
        falling.close[static_cast<size_t>(i)] = falling.open[static_cast<size_t>(i)] = 20.5 - i;
    }
    Evaluator kept("A:SARTURN(4,2,20);", rising);
    EXPECT_EQ(kept.Item().GetNodeSeriesCount(), 1u);
    kept.Update(falling);
    kept.Update(falling);
    EXPECT_EQ(kept.Item().GetNodeSeriesCount(), 1u);
    Evaluator fresh("A:SARTURN(4,2,20);", falling);
    const std::vector<double> flags = kept.Line("A");
    ASSERT_EQ(flags.size(), 20u);
    EXPECT_EQ(flags, fresh.Line("A"));
}
