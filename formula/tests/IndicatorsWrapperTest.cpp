// The indicator data wrapper asks the service only for what its cache lacks and keeps the union
// of cached and answered rows by time.
#include <gtest/gtest.h>

#include "CalcFakes.h"
#include "calc/IndicatorsDataWrapper.h"

using namespace formula;
using namespace formula::test;

namespace {

int64_t day(int k)
{
    return (20240100LL + k) * 1000000000LL;
}

ProfitRatioRow row(int k, double value)
{
    ProfitRatioRow r;
    r.day = day(k);
    r.ratio = value;
    return r;
}

std::vector<int> daysOf(const std::vector<ProfitRatioRow>& rows)
{
    std::vector<int> out;
    for (const ProfitRatioRow& r : rows)
        out.push_back(static_cast<int>(r.day / 1000000000LL - 20240100LL));
    return out;
}

} // namespace

TEST(IndicatorsWrapperTest, RangesAgainstTheCachedRows)
{
    struct Case {
        const char* what;
        int start, end;
        bool fail;
        int askedStart, askedEnd; // 0, 0: the service is not asked
        std::vector<int> returned, cachedAfter;
    } cases[] = {
        {"inside", 4, 6, false, 0, 0, {4, 5, 6}, {3, 4, 5, 6, 7}},
        {"before, ending inside", 1, 5, false, 1, 3, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5, 6, 7}},
        {"after, starting inside", 5, 9, false, 7, 9, {5, 6, 7, 8, 9}, {3, 4, 5, 6, 7, 8, 9}},
        {"over both ends", 1, 9, false, 1, 9, {1, 2, 3, 4, 5, 6, 7, 8, 9},
         {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"disjoint before", 1, 2, false, 1, 3, {1, 2}, {1, 2, 3, 4, 5, 6, 7}},
        {"disjoint after", 9, 10, false, 7, 10, {9, 10}, {3, 4, 5, 6, 7, 8, 9, 10}},
        {"failed answer", 5, 9, true, 7, 9, {5, 6, 7}, {3, 4, 5, 6, 7}},
    };
    const common::CodeID code(common::KIND_STOCK, common::MARKET_SH, "600000");
    for (const Case& c : cases) {
        ScriptedIndicators service;
        for (int k = 1; k <= 10; ++k)
            service.ratios.push_back(row(k, k / 10.0));
        CIndicatorsDataWrapper wrapper(&service);
        std::vector<ProfitRatioRow> rows;
        ASSERT_TRUE(wrapper.GetHighLowRatio(code, {day(3), day(7)}, 0, rows).success) << c.what;
        EXPECT_EQ(daysOf(rows), (std::vector<int>{3, 4, 5, 6, 7})) << c.what;
        // The open day has a newer value by now: an answer row of the same time replaces it.
        service.ratios[6].ratio = 0.75;
        service.asked.clear();
        service.fail = c.fail;

        rows.clear();
        common::Result result = wrapper.GetHighLowRatio(code, {day(c.start), day(c.end)}, 0, rows);
        EXPECT_EQ(result.success, !c.fail) << c.what;
        if (c.fail) {
            EXPECT_EQ(result.message, "服务不可用") << c.what;
        } else if (c.askedStart == 0) {
            EXPECT_EQ(result.message, "成功") << c.what;
        }
        EXPECT_EQ(daysOf(rows), c.returned) << c.what;
        if (c.askedStart == 0) {
            EXPECT_TRUE(service.asked.empty()) << c.what;
        } else {
            ASSERT_EQ(service.asked.size(), 1u) << c.what;
            EXPECT_EQ(service.asked[0].start, day(c.askedStart)) << c.what;
            EXPECT_EQ(service.asked[0].end, day(c.askedEnd)) << c.what;
        }
        // What the cache holds now: a failing service leaves it and returns its rows.
        service.fail = true;
        std::vector<ProfitRatioRow> cached;
        wrapper.GetHighLowRatio(code, {day(0), day(11)}, 0, cached);
        EXPECT_EQ(daysOf(cached), c.cachedAfter) << c.what;
        const bool answeredDay7 = !c.fail && c.askedStart != 0 && c.askedStart <= 7 &&
                                  c.askedEnd >= 7;
        for (const ProfitRatioRow& r : cached) {
            if (r.day == day(7)) {
                EXPECT_EQ(r.ratio, answeredDay7 ? 0.75 : 0.7) << c.what;
            }
        }
    }
}

TEST(IndicatorsWrapperTest, CachedRowsAreKeptPerSecurityAndAdjustment)
{
    ScriptedIndicators service;
    for (int k = 1; k <= 5; ++k)
        service.ratios.push_back(row(k, k));
    CIndicatorsDataWrapper wrapper(&service);
    std::vector<ProfitRatioRow> rows;
    const common::CodeID a(0, 0, "600000"), b(0, 1, "000001");
    wrapper.GetHighLowRatio(a, {day(1), day(4)}, 0, rows);
    wrapper.GetHighLowRatio(a, {day(1), day(4)}, 1, rows);
    wrapper.GetHighLowRatio(b, {day(1), day(4)}, 0, rows);
    EXPECT_EQ(service.asked.size(), 3u);
    wrapper.GetHighLowRatio(a, {day(2), day(3)}, 1, rows);
    EXPECT_EQ(service.asked.size(), 3u);
}
