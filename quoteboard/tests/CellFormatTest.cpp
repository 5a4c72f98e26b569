// What every column of the quote report shows: text, colour id, font id and alignment.
#include "QuoteboardTestSupport.h"
#include "chartbase/MxCalculate.h"
#include "common/TradeCalendar.h"

namespace {

using namespace qbtest;

// A calendar whose after-hours answer the test sets.
class TestCalendar : public common::ITradeCalendar {
public:
    // Returned by isBeforeAfterHours(), and the one answer a case can change. The setters do
    // nothing and the other queries return a constant or their own argument, so no result here
    // depends on the real clock.
    bool beforeAfterHours = false;
    void setHolidays(const std::set<uint32_t>&) override {}
    void setTradingDays(const std::set<uint32_t>&) override {}
    bool isTradingDay(uint32_t) const override { return true; }
    std::vector<uint32_t> getTradingDays(uint32_t, int32_t) const override { return {}; }
    uint32_t getNextTradingDay(uint32_t date) const override { return date; }
    uint32_t getPrevTradingDay(uint32_t date) const override { return date; }
    uint32_t getDate(int32_t) const override { return 0; }
    bool isBeforeOpen(uint32_t) const override { return false; }
    bool isInTradingTime(uint32_t) const override { return false; }
    bool isTradingNow() const override { return false; }
    bool isNoonBreak(uint32_t) const override { return false; }
    bool isCallAuction(uint32_t) const override { return false; }
    bool isAfterClose(uint32_t) const override { return false; }
    bool isTradingToday() const override { return true; }
    int32_t countTradingDays(uint32_t, uint32_t) const override { return 0; }
    std::set<uint32_t> getHolidays() const override { return {}; }
    std::set<uint32_t> getTradingDaySet() const override { return {}; }
    bool isAfterHoursTime(uint32_t) const override { return false; }
    bool isBeforeAfterHours() const override { return beforeAfterHours; }
};

// A copy of one grid cell. format() keeps rewriting the same cell, so a case that compares two
// results needs copies, not pointers to the item.
struct Cell {
    std::string text;
    int colour = 0;
    int font = 0;
    // Holds just the bits of the item type that format() lets through its mask 0x10007, not the
    // whole type.
    DWORD alignment = 0;
};

class CellFormatTest : public QuoteboardFixture {
protected:
    void SetUp() override
    {
        // The calendar is set after the base set-up, so nothing done there can replace it, and
        // before the table is made.
        QuoteboardFixture::SetUp();
        quoteboard::Stores().calendar = &calendar;
        CDrawBaseParam param;
        // The column id is handed to FormatCell directly, so this one table serves all the ids the
        // cases try; the cell they write is column 0.
        param.SetString("colInfo", "1");
        param.SetString("pageType", "6666");
        table = makeTable(param, nullptr);
        // The rows must exist before format() can write to row 1 and read its item back.
        table->CreateRowCell(3);
    }
    // Writes one cell of row 1 from the record and reads it back.
    Cell format(int columnId, const QuoteTableEntry& record, const common::CodeProperty* property,
                int watch = 0, bool withoutFinance = false)
    {
        // Fills the cell with marker values first. If FormatCell skips an id, "untouched"
        // survives; if it sets the text but not the font, the 99 survives. Without this, a result
        // left by the previous call could pass for a new one.
        table->SetCellText(1, 0, "untouched", 99, 99, 0, 0xFFFFFFFF, 0);
        table->FormatCell(columnId, 1, 1, record, watch, withoutFinance, property);
        CDrawItem* item = table->GetItem(1, 0);
        // The mask keeps the low three bits and bit 16. Flags such as 0x100 for a code mark drop
        // out here, so cases that need them read GetCellType() from the table after the call.
        return Cell{item->m_szText, item->m_wColorID, item->m_wFontID, item->m_dwType & 0x10007};
    }

    // Stores() holds a plain pointer to this member. It is declared before the table, so the table
    // is destroyed first and never outlives its calendar.
    TestCalendar calendar;
    std::unique_ptr<CDrawMiniQuoteReport> table;
};

// A consistent quote with prices in thousandths: 10300 against a close of 10000 gives the change
// 300 and 3.0 percent, and (10500 - 9900) / 10000 gives the amplitude 6.0. The low is under the
// close and the high over it, so one record yields both rising and falling cells. Each call
// returns a fresh copy that a case may alter.
QuoteTableEntry rising()
{
    QuoteTableEntry e;
    e.quote.code = stock("600000");
    e.quote.previousClose = 10000;
    e.quote.open = 10100;
    e.quote.high = 10500;
    e.quote.low = 9900;
    e.quote.latest = 10300;
    e.quote.volume = 123456;
    e.quote.amount = 1.5e8;
    e.quote.changeRatio = 3.0;
    e.quote.change = 300;
    e.quote.amplitude = 6.0;
    e.quote.fiveMinuteChange = -0.25;
    e.quote.orderRatio = -12.5;
    e.quote.orderDifference = 400;
    e.quote.volumeRatio = 1.2;
    e.quote.bidPrices[0] = 10290;
    e.quote.offerPrices[0] = 10300;
    e.quote.bidVolumes[0] = 500;
    e.quote.offerVolumes[0] = 700;
    e.quote.peRatio = -4;
    e.quote.limitUpPrice = 11000;
    e.quote.limitDownPrice = 9000;
    e.quote.risingCount = 12;
    e.quote.previousNetAssetValue = 2;
    return e;
}

TEST_F(CellFormatTest, EveryColumnHasItsColourFontAndAlignment)
{
    common::CodeProperty property(stock("600000"));
    property.shortName = "浦发银行";
    const QuoteTableEntry record = rising();
    // Expected colour, font and masked alignment for each column id. The font listed for 40001 is
    // not compared, because the loop expects the marker 99 for that id.
    const struct {
        int id;
        int colour, font;
        DWORD alignment;
    } columns[] = {
        {1, 2, 2, 2},        {2, 8, 1, 4},        {3, 5, 8, 1},        {4, 6, 9, 0x10001},
        {5, 9, 2, 4},        {6, 8, 2, 4},        {7, 8, 2, 4},        {8, 10, 2, 4},
        {9, 8, 2, 4},        {10, 14, 2, 4},      {11, 11, 2, 4},      {12, 12, 2, 4},
        {13, 13, 2, 4},      {14, 8, 2, 4},       {15, 8, 2, 4},       {17, 14, 2, 4},
        {18, 10, 2, 4},      {19, 8, 2, 4},       {20, 10, 2, 4},      {22, 10, 2, 4},
        {23, 8, 2, 4},       {24, 9, 2, 4},       {25, 8, 2, 4},       {26, 10, 2, 4},
        {27, 8, 2, 4},       {28, 15, 2, 4},      {30, 11, 2, 4},      {31, 14, 2, 4},
        {32, 6, 9, 0x10000}, {33, 3, 2, 0},       {10001, 8, 2, 4},    {10006, 12, 2, 4},
        {10011, 8, 2, 4},    {10016, 13, 2, 4},   {10021, 11, 2, 0},   {10022, 8, 2, 0},
        {10023, 10, 2, 0},   {10033, 15, 2, 4},   {10034, 10, 2, 4},   {10035, 15, 2, 4},
        {10037, 8, 2, 4},    {10038, 8, 2, 4},    {10039, 14, 9, 2},   {20001, 8, 2, 4},
        {20002, 10, 2, 4},   {20005, 8, 2, 4},    {20006, 10, 2, 4},   {20017, 6, 9, 2},
        {20018, 9, 2, 4},    {20019, 6, 9, 2},    {20020, 9, 2, 4},    {20023, 6, 8, 2},
        {20024, 6, 8, 2},    {21001, 8, 2, 4},    {21002, 9, 2, 4},    {23001, 14, 2, 4},
        {40001, 15, 2, 0},
    };
    for (const auto& c : columns) {
        const Cell cell = format(c.id, record, &property);
        // Any written text passes, even an empty one; the exact texts are checked by the cases
        // below.
        EXPECT_NE(cell.text, "untouched") << c.id;
        EXPECT_EQ(cell.colour, c.colour) << "colour of " << c.id;
        // Finance cells keep the font (font id 0).
        EXPECT_EQ(cell.font, c.id == 40001 ? 99 : c.font) << "font of " << c.id;
        EXPECT_EQ(cell.alignment, c.alignment) << "alignment of " << c.id;
    }
    // An id that FormatCell does not know must leave the cell alone. 16, 29 and 34 sit in or just
    // past the gaps of the low ids, so a range check that is too wide would show up here.
    for (int unknown : {0, 16, 29, 34, 9999, 60000})
        EXPECT_EQ(format(unknown, record, &property).text, "untouched") << unknown;
}

TEST_F(CellFormatTest, ArrowsPricesAndLimitsFollowThePreviousClose)
{
    common::CodeProperty property(stock("600000"));
    QuoteTableEntry record = rising();
    EXPECT_EQ(format(2, record, &property).text, "↑");
    // 9000 is below the close of 10000, so the arrow turns down and the colour goes from 8 to 10.
    record.quote.latest = 9000;
    Cell below = format(2, record, &property);
    EXPECT_EQ(below.text, "↓");
    EXPECT_EQ(below.colour, 10);
    // A latest price of zero means there is no price yet, not a fall of 10000: the arrow becomes a
    // blank and the colour is the level one, 9.
    record.quote.latest = 0;
    Cell none = format(2, record, &property);
    EXPECT_EQ(none.text, " ");
    EXPECT_EQ(none.colour, 9);
    EXPECT_EQ(format(9, rising(), &property).text, " 10.30");
    EXPECT_EQ(format(5, rising(), &property).colour, 9) << "the previous close is always level";

    record = rising();
    // Divided by the price unit 1000 this is 999999990.00, which the column treats as no upper
    // limit and shows as a dash. The lower limit has its own such value, 0.01, set below. Ordinary
    // limits of 11000 and 9000 print as 11.00 and 9.00.
    record.quote.limitUpPrice = 999999990.0 * 1000;
    EXPECT_EQ(format(10022, record, &property).text, " -");
    record.quote.limitDownPrice = 0.01 * 1000;
    EXPECT_EQ(format(10023, record, &property).text, " -");
    EXPECT_EQ(format(10022, rising(), &property).text, " 11.00");
    EXPECT_EQ(format(10023, rising(), &property).text, " 9.00");
}

// The counts are unsigned 32-bit on the wire; the top half must not print as negative.
TEST_F(CellFormatTest, CountColumnsShowTheWholeUnsignedRange)
{
    common::CodeProperty property(stock("000001"));
    // Zero shows a dash. 2147483647 is the largest signed value; one more would print as
    // -2147483648 if it went through a signed int, and 4294967295 as -1.
    const struct {
        uint32_t count;
        const char* text;
    } counts[] = {{0u, " -"},
                  {2147483647u, " 2147483647"},
                  {2147483648u, " 2147483648"},
                  {3000000000u, " 3000000000"},
                  {4294967295u, " 4294967295"}};
    for (const auto& c : counts) {
        QuoteTableEntry record = rising();
        record.quote.risingCount = c.count;
        EXPECT_EQ(format(20001, record, &property).text, c.text) << c.count;
    }
}

TEST_F(CellFormatTest, BidAndAskVolumesAreTheWholeBooksTotals)
{
    // 委买量 and 委卖量: the record's total bid and ask volumes (64-bit), in lots, not the first
    // five levels (which the row also has).
    common::CodeProperty property(stock("600000"));
    QuoteTableEntry record = rising();
    // 987600 shares at 100 to the lot are 9876 lots. The ask total does not fit in 32 bits, so
    // cutting it short on the way would change the text.
    record.quote.totalBidVolume = 987600;
    record.quote.totalAskVolume = 500000000000ull;
    EXPECT_EQ(format(12, record, &property).text, " 9876");
    EXPECT_EQ(format(13, record, &property).text, " 50.00\xD2\xDA") << "5e9 lots are 50.00亿";
    // A zero total shows a dash; it is not replaced by the 500 that rising() puts in the first bid
    // level.
    record.quote.totalBidVolume = 0;
    EXPECT_EQ(format(12, record, &property).text, " -") << "no total with five levels filled";
}

TEST_F(CellFormatTest, MissingPropertiesUseTheDefaultsAndTheMarksNeedAStock)
{
    QuoteTableEntry record = rising();
    // Without a property there is no name to show, hence the dash, while the code in column 3
    // still comes from the record itself.
    EXPECT_EQ(format(4, record, nullptr).text, "-");
    EXPECT_EQ(format(3, record, nullptr).text, "600000");
    EXPECT_EQ(format(9, record, nullptr).text, format(9, record, &stores.add(stock("600000"), "x")).text)
        << "default unit 1000 and two decimals";

    common::CodeProperty depositary(stock("689009"));
    const struct {
        int kind;
        int mark;
        const char* text;
    } marks[] = {{0, 1, "R"}, {0, 3, "R"}, {0, 0, ""}, {0, 4, ""}, {1, 2, ""}};
    for (const auto& m : marks) {
        // Both fields are rewritten in each round, so nothing carries over. Kind 0 gives "R" for
        // marks 1 and 3 but not for 0 or 4, and kind 1 gives none. The expected "" also proves the
        // cell was cleared, since format() had put "untouched" in it.
        depositary.codeId.kind = m.kind;
        depositary.cdrType = m.mark;
        EXPECT_EQ(format(33, record, &depositary).text, m.text) << m.kind << "/" << m.mark;
    }
    EXPECT_EQ(format(33, record, nullptr).text, "");
}

TEST_F(CellFormatTest, WatchCellsNeedAStockAndAfterHoursValuesOfStarStocksWaitForTheSession)
{
    QuoteTableEntry record = rising();
    // The watch argument picks the text: 0 offers to add, 1 to edit, and 2 leaves the cell empty.
    // A sector code gets an empty cell even with 0.
    EXPECT_EQ(format(10039, record, nullptr, 0).text, "+添加盯盘");
    EXPECT_EQ(format(10039, record, nullptr, 1).text, "编辑盯盘");
    EXPECT_EQ(format(10039, record, nullptr, 2).text, "");
    QuoteTableEntry sectorRow = rising();
    sectorRow.quote.code = sector("880001");
    EXPECT_EQ(format(10039, sectorRow, nullptr, 0).text, "");

    common::CodeProperty star(stock("688001"));
    // This board type, not the code 688001, is what sets the property apart from the ordinary
    // stock at the end of the case.
    star.boardType = 216011;
    record.afterHoursFirst = 5000;
    record.afterHoursSecond = 123400;
    // The record stays the same for both pairs of calls and the calendar alone changes, so any
    // difference in text comes from the session check.
    calendar.beforeAfterHours = true;
    const std::string zeroAmount = format(30, record, &star).text;
    const std::string zeroVolume = format(31, record, &star).text;
    calendar.beforeAfterHours = false;
    const std::string amount = format(30, record, &star).text;
    const std::string volume = format(31, record, &star).text;
    EXPECT_NE(zeroAmount, amount);
    EXPECT_NE(zeroVolume, volume);
    EXPECT_EQ(volume, " 50") << "5000 shares are 50 lots";
    // An ordinary stock shows its values whatever the calendar says.
    common::CodeProperty main(stock("600000"));
    calendar.beforeAfterHours = true;
    EXPECT_EQ(format(31, record, &main).text, volume);
}

TEST_F(CellFormatTest, FinanceColumnsAskTheStoreUnlessTheRowIsWrittenWithoutFinance)
{
    auto finance = std::make_shared<common::FinanceData>();
    stores.finance[stock("600000")] = finance;
    QuoteTableEntry record = rising();
    char expected[256] = {};
    // Fills the expected text from the same finance object the store holds. The buffer starts
    // zeroed, so an item that yields no text is seen as empty and the cell must then show the
    // dash.
    CMxCalculate::GetTextByID(40001, finance.get(), expected);
    const std::string shown = format(40001, record, nullptr).text;
    EXPECT_EQ(shown, expected[0] ? std::string(expected) : std::string(" -"));
    // The stored data is still there; the last argument alone makes the cell show a dash.
    EXPECT_EQ(format(40001, record, nullptr, 0, true).text, " -");
    // The lookup goes by the record's code, as no property is passed, and the store has no entry
    // for this one.
    record.quote.code = stock("600001");
    EXPECT_EQ(format(40001, record, nullptr).text, " -") << "no finance data";
}

TEST_F(CellFormatTest, NameCellsCarryTheCodeMarkAndAreDraggableOnlyInSelfSelectedTables)
{
    QuoteTableEntry record = rising();
    marks.mark(stock("600000"), 3);
    // The result is ignored because format() masks the flags off. The mark shows as bit 0x100 in
    // the cell type, with its value 3 in the item's extent; bit 64, for dragging, stays clear on
    // this page type.
    format(4, record, nullptr);
    EXPECT_TRUE(table->GetCellType(1) & 0x100);
    EXPECT_EQ(table->GetItemExtent(1, 0), 3);
    EXPECT_FALSE(table->GetCellType(1) & 64);
    marks.marks.clear();
    // Writing the cell again after the mark is gone must clear both the flag and the extent, or a
    // row reused for another stock would keep the old mark.
    format(4, record, nullptr);
    EXPECT_FALSE(table->GetCellType(1) & 0x100);
    EXPECT_EQ(table->GetItemExtent(1, 0), 0);
}

} // namespace
