// The deal list: column widths by kind and market, merging deals of one time, the minute
// flag, the running count, dropped answers, and a golden list across three columns.
#include "DrawTrendDetail.h"
#include "PanelTestSupport.h"
#include "config/IDataCacheCfg.h"

#include <set>
#include <tuple>

// A namespace of its own: the program compiles in unity batches (cmake/CompileSpeed.cmake).
namespace deallisttest {

namespace {

using namespace paneltest;

uint64_t at(int hhmmss, int ms = 0) { return 20261217ull * 1000000000ull + uint64_t(hhmmss) * 1000 + ms; }

// Volumes in lots of 100 shares.
common::DealTick deal(uint64_t time, double price, double volume, int side = 0, int count = 1)
{
    common::DealTick d;
    d.time = time;
    d.price = price;
    d.volume = volume * 100;
    d.side = side;
    d.dealCount = count;
    return d;
}

// The configuration's cell widths as the default document has them.
class Widths : public IMxDatcCacheCfg {
public:
    int GetKLineIndexCount(int) override { return 0; }
    int GetKLineIndexCapability(int) override { return -1; }
    int GetKLinePageCapability(int) override { return -1; }
    int GetCellWidth(const std::string& type, int fallback) override
    {
        return type == "sh" ? 180 : type == "sz" ? 210 : type == "index" ? 230 : fallback;
    }
    bool GetTickColRates(std::vector<double>*, const std::string&, int) override { return false; }
};

class DealListTest : public PanelFixture {
protected:
    std::unique_ptr<CDrawTrendDetail> makeList(const common::CodeID& code, RECT rect = RECT{0, 0, 560, 200})
    {
        auto list = std::make_unique<CDrawTrendDetail>(&colours);
        list->SetRegionNode(&region);
        list->Create(nullptr);
        list->SetRect(rect);
        common::CodeID asked = code;
        list->GetRequestData(nullptr, &asked, 0);
        return list;
    }
    void history(const std::vector<common::DealTick>& deals)
    {
        const int id = routers->idsOf("requestDealTickData").back();
        push(id, &common::QuoteDataCallBacker::onHistoryDealTick, deals);
    }
    void live(const common::DealTick& one)
    {
        const int id = routers->idsOf("subscribeDealTick").back();
        push(id, &common::QuoteDataCallBacker::onRealTimeDealTick, std::vector<common::DealTick>{one});
    }
    std::string text(CDrawTrendDetail& list, int cell, int item)
    {
        CDrawItem* i = list.GetItem(cell, item);
        return i != nullptr ? i->m_szText : "<none>";
    }
    TestRegion region;
    Widths widths;
};

TEST_F(DealListTest, ColumnWidthsAndTradeCountByKindAndMarket)
{
    struct Case {
        common::CodeID code;
        int width;
        int showCount;
    };
    auto list = makeList(stock("600000"));
    EXPECT_EQ(list->ColumnWidth(), 180); // no configuration: the defaults
    quoteboard::Handles().dataCache = &widths;
    const Case cases[] = {
        {stock("600000"), 180, 0},
        {stock("000001", 1), 210, 1},
        {common::CodeID(common::KIND_INDEX, 0, "000001"), 230, 1}, // keeps the last setting
    };
    for (const Case& c : cases) {
        common::CodeID asked = c.code;
        EXPECT_EQ(list->GetRequestData(nullptr, &asked, 0), 1);
        EXPECT_EQ(list->ColumnWidth(), c.width) << c.code.code;
        EXPECT_EQ(list->ShowCount(), c.showCount) << c.code.code;
    }
    common::CodeID unknown = stock("600999");
    EXPECT_EQ(list->GetRequestData(nullptr, &unknown, 0), 0); // no property: nothing changes
    EXPECT_EQ(list->ColumnWidth(), 230);
}

TEST_F(DealListTest, DealsOfOneTimeMergeAndANewMinuteIsMarked)
{
    auto list = makeList(stock("000001", 1));
    EXPECT_EQ(list->TitleText(), "分时成交列表(共0笔)");
    history({deal(at(95958), 12000, 10), deal(at(100000), 12010, 5, 1, 2), deal(at(100000), 12020, 7, 0, 3),
             deal(at(100001), 11990, 1, 2)});
    ASSERT_EQ(list->GetCellCount(), 3);
    EXPECT_EQ(list->GetRowCount(), 3);
    EXPECT_EQ(text(*list, 1, 0), "10:00:00");
    EXPECT_EQ(text(*list, 1, 1), " 12.02"); // the last deal of the same time
    EXPECT_EQ(text(*list, 1, 2), " 7");
    EXPECT_EQ(text(*list, 1, 3), "3");
    EXPECT_EQ(list->GetItem(1, 2)->m_wColorID, 8);
    EXPECT_EQ(list->GetCellType(0), 0x1000u);
    EXPECT_EQ(list->GetCellType(1), 0x1004u); // the first deal of 10:00
    EXPECT_EQ(list->GetCellType(2), 0x1000u);
    EXPECT_EQ(list->TitleText(), "分时成交列表(共3笔)");
    live(deal(at(100001), 12000, 4)); // the same time again: the last cell
    EXPECT_EQ(list->GetCellCount(), 3);
    EXPECT_EQ(text(*list, 2, 1), " 12.00");
    live(deal(at(100002), 12000, 4));
    EXPECT_EQ(list->GetCellCount(), 4);
    EXPECT_EQ(list->TitleText(), "分时成交列表(共4笔)");
    // A new security: the title starts again, answers of the old request are dropped.
    const int old = routers->idsOf("requestDealTickData").back();
    common::CodeID pufa = stock("600000");
    list->GetRequestData(nullptr, &pufa, 0);
    EXPECT_EQ(list->TitleText(), "分时成交列表(共0笔)");
    push(old, &common::QuoteDataCallBacker::onHistoryDealTick, std::vector<common::DealTick>{deal(at(100000), 1, 1)});
    EXPECT_EQ(list->GetCellCount(), 0);
    list->SetStyle(0);
    EXPECT_EQ(list->RequestId(), -1);
}

TEST_F(DealListTest, LiveDealAsksToRepaintOnlyWhatChanged)
{
    const RECT all{0, 0, 560, 24 + 6 * 22};
    auto list = makeList(stock("600000"), all);
    std::vector<common::DealTick> deals;
    for (int i = 0; i < 40; ++i)
        deals.push_back(deal(at(100000 + i), 10000, 1));
    history(deals);
    paintOnce(560, all.bottom, [&](HDC dc) { list->Draw(dc); });
    auto covers = [&](const std::vector<RECT>& dirty, const RECT& cell) {
        for (const RECT& r : dirty)
            if (r.left <= cell.left && r.top <= cell.top && r.right >= cell.right && r.bottom >= cell.bottom)
                return true;
        return false;
    };
    // The area asked for, a rectangle asked twice counted once.
    auto area = [](const std::vector<RECT>& dirty) {
        std::set<std::tuple<long, long, long, long>> seen;
        long total = 0;
        for (const RECT& r : dirty)
            if (seen.insert({r.left, r.top, r.right, r.bottom}).second)
                total += long(r.right - r.left) * (r.bottom - r.top);
        return total;
    };
    const long whole = long(all.right) * all.bottom;
    // A history batch repaints the whole list.
    std::vector<RECT> dirty = region.takeDirty();
    ASSERT_FALSE(dirty.empty());
    EXPECT_GE(area(dirty), whole);
    struct Case {
        const char* what;
        common::DealTick deal;
    };
    const Case cases[] = {
        {"a deal of the same second rewrites the last cell", deal(at(100039), 10010, 2)},
        {"a deal of a new second fills the next cell", deal(at(100040), 10020, 3)},
    };
    for (const Case& c : cases) {
        const int cells = list->GetCellCount();
        live(c.deal);
        dirty = region.takeDirty();
        const int changed = list->GetCellCount() > cells ? cells : cells - 1;
        RECT cell;
        ASSERT_TRUE(list->GetCellRect(changed, cell)) << c.what;
        EXPECT_TRUE(covers(dirty, cell)) << c.what;
        EXPECT_LE(area(dirty), whole / 5 + 2 * (all.bottom * 20)) << c.what; // the cell, the title, the bar
    }
    // Scrolled back, a deal out of sight leaves the cells in sight alone.
    ASSERT_EQ(list->GetVerScroll()->Scroll(-3), 1);
    region.takeDirty();
    const int place = list->GetMove().y;
    live(deal(at(100041), 10000, 1));
    EXPECT_EQ(list->GetMove().y, place);
    for (const RECT& r : region.takeDirty())
        EXPECT_LT(long(r.right - r.left) * (r.bottom - r.top), whole / 2);
}

// A deal carries no previous close: the price is coloured against the store's record as it is
// when the deal is written, the previous close a quote of the code filled in after the list
// took the record among it (an index's record has none after a base-data download).
TEST_F(DealListTest, PricesGoAgainstAPreviousCloseFilledInAfterTheChoice)
{
    const common::CodeID hs300(common::KIND_INDEX, 0, "000300");
    common::CodeProperty& record = stores.add(hs300, "沪深300");
    auto list = makeList(hs300);
    record.preClose = 3550000; // the title's quote of 000300 answered
    history({deal(at(102845), 3538230, 1), deal(at(102900), 3551000, 1), deal(at(102915), 3550000, 1)});
    live(deal(at(102930), 3549000, 1));
    live(deal(at(102930), 3552000, 1)); // the same time: the last cell again
    ASSERT_EQ(list->GetCellCount(), 4);
    const WORD expected[] = {10, 8, 9, 8};
    for (int cell = 0; cell < 4; ++cell)
        EXPECT_EQ(list->GetItem(cell, 1)->m_wColorID, expected[cell]) << cell;
}

// The history may come before the quote that fills the previous close in: its cells take the
// colours against it once it is there, when the list paints or writes the next deal.
TEST_F(DealListTest, CellsWrittenBeforeThePreviousCloseWasKnownAreColouredAgain)
{
    const common::CodeID hs300(common::KIND_INDEX, 0, "000300");
    common::CodeProperty& record = stores.add(hs300, "沪深300");
    auto list = makeList(hs300);
    history({deal(at(102845), 3538230, 1), deal(at(102900), 3551000, 1), deal(at(102915), 3550000, 1)});
    record.preClose = 3550000;
    paintOnce(560, 200, [&](HDC dc) { list->Draw(dc); });
    const WORD painted[] = {10, 8, 9};
    for (int cell = 0; cell < 3; ++cell)
        EXPECT_EQ(list->GetItem(cell, 1)->m_wColorID, painted[cell]) << cell;
    record.preClose = 3540000; // another fill-in, seen by the next deal
    region.takeDirty();
    live(deal(at(102930), 3545000, 1));
    const WORD written[] = {10, 8, 8, 8};
    for (int cell = 0; cell < 4; ++cell)
        EXPECT_EQ(list->GetItem(cell, 1)->m_wColorID, written[cell]) << cell;
    // Not only the new cell: every cell in sight is painted again.
    const RECT table = list->GetTableRect();
    bool whole = false;
    for (const RECT& r : region.takeDirty())
        whole = whole || (r.left <= table.left && r.top <= table.top && r.right >= table.right &&
                          r.bottom >= table.bottom);
    EXPECT_TRUE(whole);
}

TEST_F(DealListTest, GoldenListAcrossThreeColumns)
{
    quoteboard::Handles().dataCache = &widths;
    auto list = makeList(stock("600000"), RECT{0, 0, 560, 24 + 6 * 22});
    std::vector<common::DealTick> deals;
    for (int i = 0; i < 16; ++i) {
        const int second = 5 * i;
        deals.push_back(deal(at(103000 + (second / 60) * 100 + second % 60), 10000 + ((i * 7) % 5 - 2) * 10,
                             10 + i * 13, i % 3));
    }
    history(deals);
    expectGolden("deal_list", 560, 24 + 6 * 22, [&](HDC dc) { list->Draw(dc); });
    EXPECT_EQ(list->GetShowColCount(), 3);
}

} // namespace

} // namespace deallisttest
