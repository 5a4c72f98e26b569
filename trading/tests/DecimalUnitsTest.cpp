// Decimal texts and doubles in integer units of a decimal place.
#include "engine/DecimalUnits.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace trading;

TEST(DecimalUnitsTest, PriceStepTextsGiveExactUnits)
{
    struct Case {
        const char* text;
        int decimals;
        int64_t units;
    } cases[] = {
        {"0.29", 2, 29},        {"0.2", 1, 2},         {"0.01", 2, 1},        {"0.001", 3, 1},
        {"12.345", 2, 1235},    {"-12.345", 2, -1235}, {"  7", 2, 700},       {"5.", 1, 50},
        {".5", 1, 5},           {"0.0049", 2, 0},      {"2.00005", 4, 20001}, {"1.5abc", 1, 15},
        {"+3.14159", 4, 31416},
    };
    for (const Case& c : cases) {
        auto units = decimalTextToUnits(c.text, c.decimals);
        ASSERT_TRUE(units.has_value()) << c.text;
        EXPECT_EQ(*units, c.units) << c.text << " at " << c.decimals << " decimals";
    }
    EXPECT_FALSE(decimalTextToUnits("", 2).has_value());
    EXPECT_FALSE(decimalTextToUnits("abc", 2).has_value());
    EXPECT_FALSE(decimalTextToUnits("-", 2).has_value());
    EXPECT_FALSE(decimalTextToUnits("99999999999999999999", 2).has_value());
}

TEST(DecimalUnitsTest, DoublesRoundToTheNearestUnitWhereTruncationLosesOne)
{
    // Truncating 0.29 * 100 in double precision gives 28.
    EXPECT_EQ(static_cast<int64_t>(0.29 * 100), 28);
    EXPECT_EQ(doubleToUnits(0.29, 2), 29);
    EXPECT_EQ(doubleToUnits(0.2, 1), 2);
    EXPECT_EQ(doubleToUnits(1.005, 3), 1005);
    EXPECT_EQ(doubleToUnits(-0.29, 2), -29);
    EXPECT_DOUBLE_EQ(unitsToDouble(29, 2), 0.29);
}
