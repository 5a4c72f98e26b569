// The index tickers apart from any window: quote routing, records, the column walk, the roll.
#include <gtest/gtest.h>

#include "IndexTicker.h"

using namespace infobar;
using common::CodeID;

namespace {
IndexLists defaultLists()
{
    return {ParseIndexList({"000001.SH.index"}), ParseIndexList({"399001.SZ.index"}),
            ParseIndexList({"399006.SZ.index"}), ParseIndexList({"000688.SH.index"})};
}
common::TableQuote quoteOf(const char* code, int market)
{
    common::TableQuote quote;
    quote.code = CodeID(2, market, code);
    return quote;
}
} // namespace

TEST(IndexTicker, QuotesReachAColumnByCodeAndMarket)
{
    const IndexLists lists = defaultLists();
    struct Case {
        const char* code;
        int market;
        int column;
    } cases[] = {
        {"000001", common::MARKET_SH, 0},  {"399001", common::MARKET_SZ, 1}, {"399006", common::MARKET_SZ, 2},
        {"000688", common::MARKET_SH, 3},  {"000001", common::MARKET_SZ, -1}, // Ping An is no index
        {"000300", common::MARKET_SH, -1}, {"00001", common::MARKET_SH, -1},  {"0000010", common::MARKET_SH, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColumnOfQuote(quoteOf(c.code, c.market), lists), c.column) << c.code << "." << c.market;

    // A list that holds another code never takes the column's code from elsewhere.
    IndexLists other = lists;
    other[0] = ParseIndexList({"000300.SH.index"});
    EXPECT_EQ(ColumnOfQuote(quoteOf("000300", common::MARKET_SH), other), -1);
    EXPECT_EQ(ColumnOfQuote(quoteOf("000001", common::MARKET_SH), other), -1);
}

TEST(IndexTicker, ListsKeepUnparsableEntriesForTheSubscription)
{
    IndexLists lists = defaultLists();
    lists[1] = ParseIndexList({"399001.SZ.index", "garbage"});
    ASSERT_EQ(lists[1].size(), 2u);
    EXPECT_EQ(lists[1][1].code, "");
    const auto codes = SubscribedCodes(lists);
    ASSERT_EQ(codes.size(), 5u);
    EXPECT_EQ(codes[0].code, "000001");
    EXPECT_EQ(codes[4].code, "000688");
}

TEST(IndexTicker, RecordHoldsAbsoluteChangeAndDirection)
{
    // The formatter's texts as they come (its sign column a blank), but the change without its
    // blank and sign: "0" unchanged, the absolute value otherwise.
    struct Case {
        double change;
        int16_t direction;
        const char* changeText;
        const char* rateText;
    } cases[] = {{12.5, 1, "12.50", " 0.42%"}, {-7.25, -1, "7.25", " -0.24%"}, {0, 0, "0", " 0.00%"}};
    for (const Case& c : cases) {
        common::TableQuote quote = quoteOf("000001", common::MARKET_SH);
        quote.latest = 3050120; // stored times 1000
        quote.change = c.change * 1000;
        quote.changeRatio = c.change / 30.0;
        quote.amount = 3.2e11;
        quote.volume = 12345;
        IndexRecord record;
        FillRecordTexts(record, quote, "上证指数", 2, 1000);
        EXPECT_EQ(record.direction, c.direction);
        EXPECT_EQ(record.texts[SLOT_NAME], "上证指数");
        EXPECT_EQ(record.texts[SLOT_PRICE], " 3050.12");
        EXPECT_EQ(record.texts[SLOT_CHANGE], c.changeText) << c.change;
        EXPECT_EQ(record.texts[SLOT_RATE], c.rateText) << c.change;
        EXPECT_EQ(record.texts[SLOT_AMOUNT].rfind(" 3200", 0), 0u) << record.texts[SLOT_AMOUNT]; // scaled to 亿
        EXPECT_EQ(record.texts[SLOT_VOLUME].rfind(" 1.23", 0), 0u) << record.texts[SLOT_VOLUME]; // scaled to 万
    }
    // No price yet: the dash.
    common::TableQuote empty = quoteOf("000001", common::MARKET_SH);
    IndexRecord record;
    FillRecordTexts(record, empty, "上证指数", 2, 1000);
    EXPECT_EQ(record.texts[SLOT_PRICE], " -");
}

TEST(IndexTicker, ColumnsCountOnlyShownListsWithEntries)
{
    IndexLists lists;
    lists[0] = ParseIndexList({"000001.SH.index"});
    ItemSwitches switches;
    EXPECT_EQ(CountColumns(lists, switches), 1);
    std::array<IndexRecord, kColumnCount> records;
    for (auto& record : records)
        record.widths = {56, 50, 40, 44, 60, 60};
    PanelPlan plan = PlanPanel(1050, lists, switches, records);
    EXPECT_EQ(plan.columnWidth, 1050); // the single column takes the whole panel
    lists = defaultLists();
    switches.third = false;
    plan = PlanPanel(1050, lists, switches, records);
    EXPECT_EQ(plan.columns, 3);
    EXPECT_EQ(plan.columnWidth, (1050 - 6 + 2) / 3);
}

TEST(IndexTicker, ColumnWalkDropsHiddenItemsAndWhatDoesNotFit)
{
    const IndexLists lists = defaultLists();
    std::array<IndexRecord, kColumnCount> records;
    for (auto& record : records)
        record.widths = {56, 50, 40, 44, 60, 60};
    auto items = [](const PanelPlan& plan) {
        std::string out;
        for (const PanelCell& cell : plan.cells)
            out += "NLPCRVA|"[cell.item];
        return out;
    };
    ItemSwitches switches; // volume hidden by default
    EXPECT_EQ(items(PlanPanel(4 * 350, lists, switches, records)), "NLP|C|R|A");
    // Narrow: the walk ends early and trailing separators go.
    EXPECT_EQ(items(PlanPanel(4 * 190, lists, switches, records)), "NLP|C");
    // Shown items without data yet keep their places and separators; only trailing empty
    // ones go.
    std::array<IndexRecord, kColumnCount> waiting;
    for (auto& record : waiting)
        record.widths = {56, 0, 0, 0, 0, 0};
    EXPECT_EQ(items(PlanPanel(4 * 350, lists, switches, waiting)), "NLP|C");
    for (auto& record : waiting)
        record.widths[SLOT_AMOUNT] = 60; // the amount came first
    EXPECT_EQ(items(PlanPanel(4 * 350, lists, switches, waiting)), "NLP|C|R|A");
    switches.price = switches.change = switches.rate = switches.amount = false;
    EXPECT_EQ(items(PlanPanel(4 * 350, lists, switches, records)), "");
}

TEST(IndexTicker, DoubleClickOpensTheRolledSecurity)
{
    const auto list = ParseIndexList({"000001.SH.index", "000300.SH.index"});
    RollState roll;
    CodeID chosen;
    ASSERT_TRUE(RolledSecurity(list, roll.counter, chosen));
    EXPECT_EQ(chosen.code, "000001");
    int ticks = 0;
    for (int round = 1; round <= 2; ++round) {
        roll.Start();
        while (!roll.Tick())
            ++ticks;
        ASSERT_TRUE(RolledSecurity(list, roll.counter, chosen));
        EXPECT_EQ(chosen.code, round == 1 ? "000300" : "000001") << round;
    }
    EXPECT_EQ(ticks, 2 * 19); // 10 steps out, 10 back in, the last ends the fade
    EXPECT_FALSE(RolledSecurity({}, 3, chosen));
}
