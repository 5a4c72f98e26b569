// Order of subscription keys and the indicator levels of data types and periods.
#include <gtest/gtest.h>

#include "quoteserver/QuoteServer.h"
#include "quoteserver/SubscribeKey.h"

using namespace feedstore;

TEST(SubscribeKeyTest, OrderByCodeAndTypeTextThenExRights)
{
    // The type is compared as text behind the code, so 12 comes before 2. Comparing numbers would
    // turn this order round.
    const SubscribeMessageEx daily("600000.SH", 12);
    const SubscribeMessageEx timeShare("600000.SH", 2);
    EXPECT_TRUE(daily < timeShare); // "600000.SH12" before "600000.SH2"
    EXPECT_FALSE(timeShare < daily);

    SubscribeMessageEx first("600000.SH", 6, 0), second("600000.SH", 6, 1);
    EXPECT_TRUE(first < second);
    // The server's subscription id takes no part in the order. Keys with ids 5 and 9 are
    // equivalent, so an ordered map finds the entry whatever id it holds.
    first.serverSubscriptionId = 5;
    SubscribeMessageEx same("600000.SH", 6, 0);
    same.serverSubscriptionId = 9;
    EXPECT_FALSE(first < same);
    EXPECT_FALSE(same < first);
}

TEST(SubscribeKeyTest, LevelsOfTypesAndPeriods)
{
    // The three mappings are independent: input 19 has indicator level 11 but K-line level 0.
    const struct {
        int input, indicator, kline, dataType;
    } cases[] = {{5, 0, 0, 20},    {6, 1, 1, 6},    {11, 6, 6, 11},
                 {15, 10, 10, 15}, {16, 0, 11, 19}, {19, 11, 0, 20}};
    for (const auto& c : cases) {
        EXPECT_EQ(toIndicatorPeriod(c.input), c.indicator) << c.input;
        EXPECT_EQ(klineLevelOfPeriod(c.input), c.kline) << c.input;
        EXPECT_EQ(klineDataTypeOfPeriod(c.input), c.dataType) << c.input;
    }
    // Not simply index + 1: level 9 is skipped, so index 8 gives 10.
    const int levels[] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 11};
    for (int index = 0; index < 10; ++index)
        EXPECT_EQ(costDistributionLevel(index), levels[index]);
    // An index outside 0 to 9 falls back to level 6.
    EXPECT_EQ(costDistributionLevel(-1), 6);
    EXPECT_EQ(costDistributionLevel(10), 6);
}
