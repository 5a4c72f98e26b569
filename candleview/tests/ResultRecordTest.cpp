/*
 * Checks the cells of a formula line, the text made from them, the typed allocator and the colour
 * defaults, with no pane or chart involved. A FormulaLine holds a count and an array of MxDrawData
 * cells, and a cell may carry an MxDrawDataOther record with text of its own. The first test
 * follows that array through resizes, the second turns cell values into strings, and the third
 * goes through the type codes of AllocByType. kChartEmptyValue links them: it marks a cell that
 * has no value.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ColorProperty.h"
#include "common/VersionDefine.h"
#include "formula/FormulaLine.h"

using formula::FormulaLine;
using formula::kChartEmptyValue;
using formula::MxDrawData;
using formula::MxDrawDataOther;

TEST(ResultRecordTest, ResizeValuesEmptiesCellsAndKeepsAKeptArraysExtras)
{
    FormulaLine line;
    // The second argument is the count the line held before the call: 0 here, then 3, 3 and 5.
    line.resizeValues(3, 0);
    ASSERT_EQ(line.count, 3);
    line.values[1].value = 5;
    line.values[1].other = new MxDrawDataOther();
    MxDrawData* kept = line.values;
    // An unchanged count keeps the same array: values go back to empty while the extras record
    // stays attached.
    line.resizeValues(3, 3);
    EXPECT_EQ(line.values, kept);
    EXPECT_EQ(line.values[1].value, kChartEmptyValue);
    EXPECT_NE(line.values[1].other, nullptr);
    // Growing from 3 to 5 does not carry the extras over, so cell 1 ends up without its record.
    line.resizeValues(5, 3);
    EXPECT_EQ(line.count, 5);
    EXPECT_EQ(line.values[1].other, nullptr);
    line.resizeValues(0, 5);
    EXPECT_EQ(line.values, nullptr);
    EXPECT_EQ(line.count, 0);
}

TEST(ResultRecordTest, FormatValueFollowsTheLinesFormat)
{
    FormulaLine line;
    MxDrawData cell;
    std::string out;
    // "%d" drops the fraction (12.9 gives 12, -3.7 gives -3). An empty, "%s" or double "%d" format
    // falls back to three decimals. 2.25 is exact in binary, so "%.1f" rounds the tie to the even
    // digit, 2.2.
    struct Case {
        const char* format;
        double value;
        const char* text;
    } cases[] = {
        {"", 1.23456, "1.235"},          {"%.1f", 2.25, "2.2"},
        {"%d手", 12.9, "12手"},          {"%5d", -3.7, "   -3"},
        {"%.2f%%", 7.5, "7.50%"},        {"%s", 1.5, "1.500"}, // never handed to printf
        {"%d%d", 1, "1.000"},            {"Idx %.1f", 3.14, "Idx 3.1"},
    };
    for (const Case& c : cases) {
        // Clearing first and copying at most size - 1 characters keeps the format terminated and
        // free of the previous case's tail.
        std::memset(line.valueFormat, 0, sizeof line.valueFormat);
        std::strncpy(line.valueFormat, c.format, sizeof line.valueFormat - 1);
        cell.value = c.value;
        line.formatValue(out, cell);
        EXPECT_EQ(out, c.text) << c.format;
    }
    // out still holds "Idx 3.1" from the last case, so an empty cell must clear it.
    cell.value = kChartEmptyValue;
    line.formatValue(out, cell);
    EXPECT_TRUE(out.empty());
    // Text in the extras record is shown even though the value is still empty.
    cell.other = new MxDrawDataOther();
    std::strcpy(cell.other->text, "B");
    line.formatValue(out, cell);
    EXPECT_EQ(out, "B");
}

TEST(ResultRecordTest, TypedValuesAndColourDefaults)
{
    // The first argument changes meaning with the type code: a byte count for 0, the address of a
    // source record or 0 for 3, a cell count for 4, the address of a string for 6.
    EXPECT_EQ(formula::AllocByType(0, 0), nullptr);
    std::unique_ptr<uint8_t[]> block(static_cast<uint8_t*>(formula::AllocByType(8, 0)));
    ASSERT_TRUE(block);
    EXPECT_EQ(block[7], 0);
    MxDrawDataOther source;
    source.kind = 4;
    std::strcpy(source.text, "up");
    std::unique_ptr<MxDrawDataOther> copy(static_cast<MxDrawDataOther*>(
        formula::AllocByType(reinterpret_cast<uintptr_t>(&source), 3)));
    EXPECT_EQ(copy->kind, 4);
    EXPECT_STREQ(copy->text, "up");
    std::unique_ptr<MxDrawDataOther> fresh(static_cast<MxDrawDataOther*>(formula::AllocByType(0, 3)));
    EXPECT_EQ(fresh->value, kChartEmptyValue);
    std::unique_ptr<MxDrawData[]> cells(static_cast<MxDrawData*>(formula::AllocByType(4, 4)));
    EXPECT_EQ(cells[3].value, kChartEmptyValue);
    EXPECT_EQ(formula::AllocByType(-1, 4), nullptr);
    const std::string text = "abc";
    std::unique_ptr<std::string> copied(
        static_cast<std::string*>(formula::AllocByType(reinterpret_cast<uintptr_t>(&text), 6)));
    EXPECT_EQ(*copied, "abc");
    EXPECT_EQ(formula::AllocByType(1, 9), nullptr);

    ColorProperty colour = NewColorProperty();
    EXPECT_EQ(colour.id, -1);
    EXPECT_EQ(colour.colour, IVersionDefine::instance()->GetColorStyle() == 1 ? 0 : 0xFFFFFF);
    EXPECT_EQ(colour.penWidth, 0);
}
