// The plug-in's small shared routines.
#include "language/Utilities.h"
#include "FormulaFixture.h"
#include "language/CalcItem.h"

using namespace formula;

TEST(UtilitiesTest, SplitDropsEmptyPieces)
{
    // The old entry shows that the call replaces the vector's contents instead of appending to
    // them.
    std::vector<std::string> out = {"stale"};
    EXPECT_EQ(SplitToStringArray(",,A,,B,", ",", &out), 2);
    EXPECT_EQ(out, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(SplitToStringArray("", ",", &out), 0);
    EXPECT_TRUE(out.empty());
    // Each character of the separator text splits on its own; it is not matched as one string.
    EXPECT_EQ(SplitToStringArray("a b;c", " ;", &out), 3);
}

TEST(UtilitiesTest, FormulaKey)
{
    EXPECT_EQ(MakeFormulaKey("MACD", 1), "MACD-1");
}

// Flags translate independently and their results are joined: 0x21 is 0x1 and 0x20, giving
// 0x200000 | 0x2. The pair 0x1800 shares one target bit, and 0x4008 yields nothing.
TEST(UtilitiesTest, ConvertLineStyleMapsBitByBit)
{
    const int cases[][2] = {{0x1, 0x200000}, {0x1800, 0x40},   {0x4008, 0},      {0x2, 0x20000},
                            {0x4, 0x10000},  {0x10, 0x1},      {0x20, 0x2},      {0x40, 0x4},
                            {0x80, 0x8},     {0x100, 0x80000}, {0x200, 0x10},    {0x400, 0x20},
                            {0x2000, 0x100}, {0x8000, 0x400},  {0x10000, 0x800}, {0x21, 0x200002}};
    for (const auto& c : cases)
        EXPECT_EQ(ConvertLineStyle(c[0]), c[1]) << std::hex << c[0];
}

TEST(UtilitiesTest, PeriodNumbers)
{
    // The mapping has no unique inverse: codes 16 and 32 both give 5.
    const int cases[][2] = {{192, 0}, {48, 1},  {64, 2}, {80, 3},   {96, 4},   {16, 5}, {128, 6},
                            {144, 7}, {176, 8}, {-1, 9}, {208, 10}, {224, 11}, {0, 12}, {32, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(PeriodNumberFromCode(static_cast<short>(c[0])), c[1]) << c[0];
}

TEST(UtilitiesTest, TrimNumberText)
{
    // Zeros go only after a decimal point, and a point left bare goes with them, so "100" keeps
    // its zeros.
    EXPECT_EQ(TrimNumberText("12.500"), "12.5");
    EXPECT_EQ(TrimNumberText("3.000"), "3");
    EXPECT_EQ(TrimNumberText("100"), "100");
    EXPECT_EQ(TrimNumberText("0.0"), "0");
}

// The third argument picks the comparison. Operator 0 asks whether the values differ, and its two
// lines bracket the tolerance: a gap of 0.0000009 is no difference, 0.0000011 is one. Operator 5
// rejects 1.0 against 1.0000009, although the first is strictly smaller.
TEST(UtilitiesTest, CompareWithTolerance)
{
    EXPECT_EQ(CompareWithTolerance(1.0, 1.0000005, 4), 1);
    EXPECT_EQ(CompareWithTolerance(1.0000005, 1.0, 1), 1);
    EXPECT_EQ(CompareWithTolerance(1.0, 1.0000009, 0), 0);
    EXPECT_EQ(CompareWithTolerance(1.0, 1.0000011, 0), 1);
    EXPECT_EQ(CompareWithTolerance(1.0, 1.0000009, 5), 0);
    EXPECT_EQ(CompareWithTolerance(2.0, 1.0, 2), 1);
    EXPECT_EQ(CompareWithTolerance(1.0, 1.0000009, 3), 1);
    EXPECT_EQ(CompareWithTolerance(1.0, 2.0, 6), 0);
    // The limit itself, 0.00001, still counts as near zero.
    EXPECT_TRUE(IsNearZero(0.00001));
    EXPECT_FALSE(IsNearZero(0.000011));
}

// Names match by exact case. The codes are the ones the period number table takes: WEEK gives 128,
// which is period 6 there. DEFAULT gets the same -1 as an unknown name.
TEST(UtilitiesTest, PeriodNames)
{
    EXPECT_EQ(PeriodCodeFromName("MINUTE5"), 48);
    EXPECT_EQ(PeriodCodeFromName("minute5"), -1);
    EXPECT_EQ(PeriodCodeFromName("WEEK"), 128);
    EXPECT_EQ(PeriodCodeFromName("SEASON"), 208);
    EXPECT_EQ(PeriodCodeFromName("DEFAULT"), -1);
}

TEST(UtilitiesTest, OutputEntryOwnsItsSeries)
{
    CFormulaOutputEntry entry;
    entry.m_name = "MA5";
    // The name stands in until a display text is set.
    EXPECT_EQ(entry.GetDisplayName(), "MA5");
    entry.m_displayText = "MA 5";
    EXPECT_EQ(entry.GetDisplayName(), "MA 5");
    // The entry takes over this pointer, so the test must not delete it.
    auto* series = new CCalcDataInfo();
    series->Fill(3, 1.0);
    entry.SetSeries(series);
    entry.SetSeries(series); // the series it holds already: kept, not deleted
    ASSERT_EQ(entry.GetSeries(), series);
    EXPECT_EQ(entry.GetSeries()->GetSize(), 3);
    entry.AddStyle(0x10);
    // One shared bit is enough: 0x10 is set and 0x1 is not, yet asking for 0x11 succeeds.
    EXPECT_TRUE(entry.HasStyle(0x11));
    EXPECT_FALSE(entry.HasStyle(0x1));
}
