// The tick list: rows from the height, deal writing (same second, same minute, scrolling),
// the Shenzhen trade count, swallowed clicks, dropped answers, the date message, a golden list.
#include "DrawRTick.h"
#include "PanelSupport.h"
#include "PanelTestSupport.h"

#include <thread>

namespace {

using namespace paneltest;

// yyyymmdd hhmmss mmm of today.
uint64_t at(int hhmmss, int ms = 0) { return 20261217ull * 1000000000ull + uint64_t(hhmmss) * 1000 + ms; }

// Volumes in lots of 100 shares.
common::DealTick deal(int hhmmss, double price, double volume, int side = 0, int count = 1)
{
    common::DealTick d;
    d.time = at(hhmmss);
    d.price = price;
    d.volume = volume * 100;
    d.side = side;
    d.dealCount = count;
    return d;
}

class TickListTest : public PanelFixture {
protected:
    std::unique_ptr<CDrawRTick> makeList(const common::CodeID& code, RECT rect = RECT{0, 0, 260, 6 + 24 + 5 * 20})
    {
        auto list = std::make_unique<CDrawRTick>(&language, &colours, nullptr);
        list->SetRegionNode(&region);
        list->Create(nullptr);
        list->SetRect(rect);
        choose(*list, code);
        return list;
    }
    // The wrapper's own request to the data centre, answered as the data centre would.
    int historyId() { return routers->idsOf("requestDealTickData").back(); }
    int liveId() { return routers->idsOf("subscribeDealTick").back(); }
    void history(const std::vector<common::DealTick>& deals, common::Result result = common::Result::ok())
    {
        const int id = historyId();
        push(id, &common::QuoteDataCallBacker::onHistoryDealTick, deals, result);
    }
    void live(const common::DealTick& one)
    {
        const int id = liveId();
        push(id, &common::QuoteDataCallBacker::onRealTimeDealTick, std::vector<common::DealTick>{one});
    }
    std::vector<std::string> row(CDrawRTick& list, int r)
    {
        std::vector<std::string> texts;
        for (int i = 0; list.GetItem(r, i) != nullptr; ++i)
            texts.push_back(list.GetItem(r, i)->m_szText);
        return texts;
    }
    TestRegion region;
};

TEST_F(TickListTest, DealsFillRowsShortenMinutesAndScroll)
{
    auto list = makeList(stock("600000"));
    ASSERT_EQ(list->GetRowCount(), 5);
    history({deal(100000, 10100, 5), deal(100000, 10110, 7, 1), deal(100003, 10000, 2, 2),
             deal(100101, 9900, 3)});
    ASSERT_EQ(list->RowsUsed(), 3);
    struct Case {
        int row;
        std::vector<std::string> texts;
    };
    const Case before[] = {
        {0, {"10:00:00", " 10.11", " 7"}}, // the same second: the row is rewritten, its time stays
        {1, {"         :03", " 10.00", " 2"}}, // same minute: only the second
        {2, {"10:01:01", " 9.90", " 3"}},
    };
    for (const Case& c : before)
        EXPECT_EQ(row(*list, c.row), c.texts) << c.row;
    EXPECT_EQ(list->GetItem(0, 1)->m_wColorID, 8);  // above the previous close
    EXPECT_EQ(list->GetItem(0, 2)->m_wColorID, 10); // a sell
    EXPECT_EQ(list->GetItem(1, 2)->m_wColorID, 9);  // neither side
    for (int s : {102, 103, 104})
        live(deal(100100 + s, 10000, 1));
    // Full: the list scrolled by one; the new top row shows the hour and minute again.
    EXPECT_EQ(row(*list, 0)[0], "10:00:03");
    EXPECT_EQ(row(*list, 4)[0], "         :04");
    EXPECT_EQ(list->GetLastActiveRow(), 1); // the last row of the first batch, scrolled up with it
}

// Deals pushed while the layout gives the list another region reach only the region it has.
TEST_F(TickListTest, DealsPushedWhileTheRegionChangesReachOnlyTheCurrentRegion)
{
    auto list = makeList(stock("600000"));
    history({deal(100000, 10100, 5)});
    TestRegion next;
    std::thread feed([&] {
        for (int s = 1; s < 60; ++s)
            live(deal(100100 + s, 10000, 1));
    });
    for (int i = 0; i < 100; ++i)
        list->SetRegionNode(i % 2 ? &next : &region);
    list->SetRegionNode(&next);
    const int before = region.invalidations();
    feed.join();
    EXPECT_EQ(region.invalidations(), before);
    live(deal(100200, 10000, 1));
    EXPECT_GT(next.invalidations(), 0);
}

TEST_F(TickListTest, RowsItemsAndClicksByMarketAndHeight)
{
    auto small = makeList(stock("600000"), RECT{0, 0, 260, 18});
    EXPECT_EQ(small->GetRowCount(), 10); // under 20 pixels: 10 rows
    EXPECT_EQ(row(*small, 0).size(), 3u);
    auto shenzhen = makeList(stock("000001", 1));
    EXPECT_EQ(shenzhen->ShowCount(), 1);
    history({deal(93001, 12100, 10, 0, 4)});
    EXPECT_EQ(row(*shenzhen, 0), (std::vector<std::string>{"09:30:01", " 12.10", " 10", "4"}));
    // A click on an empty row is swallowed; one on a row with a deal goes to the table.
    RECT first;
    ASSERT_TRUE(shenzhen->GetCellRect(0, first));
    shenzhen->RemoveAllActiveRow();
    EXPECT_TRUE(shenzhen->MouseDown(0, POINT{first.left + 5, first.top + 25}, nullptr));
    EXPECT_EQ(shenzhen->GetActiveRowsCount(), 0);
    shenzhen->MouseDown(0, POINT{first.left + 5, first.top + 5}, nullptr);
    EXPECT_EQ(shenzhen->GetLastActiveRow(), 0);
}

TEST_F(TickListTest, OldAnswersHidingAndTheDateMessage)
{
    auto list = makeList(stock("600000"));
    const int firstHistory = historyId();
    EXPECT_EQ(list->Date(), quoteboard::panels::ServerDate());
    choose(*list, stock("000001", 1)); // a new security while the first answer is on its way
    push(firstHistory, &common::QuoteDataCallBacker::onHistoryDealTick,
         std::vector<common::DealTick>{deal(100000, 10100, 5)});
    EXPECT_EQ(list->RowsUsed(), 0);
    history({deal(100000, 12100, 5)}, common::Result::fail("no data"));
    EXPECT_EQ(list->RowsUsed(), 0);
    mainWnd.browserShown = 1; // the page browser is open: deals are dropped
    live(deal(100001, 12100, 5));
    EXPECT_EQ(list->RowsUsed(), 0);
    mainWnd.browserShown = 0;
    live(deal(100002, 12100, 5));
    EXPECT_EQ(list->RowsUsed(), 1);
    list->SetStyle(0);
    EXPECT_EQ(list->RequestId(), -1);
    CDrawBaseParam date;
    date.SetInt("Date", 20261216);
    date.SetInt("Time", 150000);
    list->OnLayoutNotify(1014, &date);
    EXPECT_EQ(list->Date(), 20261216u);
    EXPECT_EQ(list->RowsUsed(), 0);
    EXPECT_GT(list->RequestId(), 0);
}

// A deal carries no previous close: the price is coloured against the store's record as it is
// when the deal is written, the previous close a quote of the code filled in after the list
// took the record among it (an index's record has none after a base-data download).
TEST_F(TickListTest, PricesGoAgainstAPreviousCloseFilledInAfterTheChoice)
{
    auto list = makeList(stock("600000")); // an index keeps the rows it has
    const common::CodeID hs300(common::KIND_INDEX, 0, "000300");
    common::CodeProperty& record = stores.add(hs300, "沪深300");
    choose(*list, hs300);
    record.preClose = 3550000; // the title's quote of 000300 answered
    history({deal(102845, 3538230, 1), deal(102900, 3551000, 1), deal(102915, 3550000, 1)});
    live(deal(102930, 3549000, 1));
    const WORD expected[] = {10, 8, 9, 10};
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(list->GetItem(r, 1)->m_wColorID, expected[r]) << r;
}

// The history may come before the quote that fills the previous close in: its rows take the
// colours against it once it is there, when the list paints or writes the next deal.
TEST_F(TickListTest, RowsWrittenBeforeThePreviousCloseWasKnownAreColouredAgain)
{
    auto list = makeList(stock("600000"));
    const common::CodeID hs300(common::KIND_INDEX, 0, "000300");
    common::CodeProperty& record = stores.add(hs300, "沪深300");
    choose(*list, hs300);
    history({deal(102845, 3538230, 1), deal(102900, 3551000, 1), deal(102915, 3550000, 1)});
    record.preClose = 3550000;
    paintOnce(260, 160, [&](HDC dc) { list->Draw(dc); });
    const WORD painted[] = {10, 8, 9};
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(list->GetItem(r, 1)->m_wColorID, painted[r]) << r;
    record.preClose = 3540000; // another fill-in, seen by the next deal
    live(deal(102930, 3545000, 1));
    const WORD written[] = {10, 8, 8, 8};
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(list->GetItem(r, 1)->m_wColorID, written[r]) << r;
}

// The index page's list never shows anything but indices: chosen first for an index, it builds
// its rows and writes the index's deals (it kept no rows and stayed empty).
TEST_F(TickListTest, AListChosenFirstForAnIndexShowsItsDeals)
{
    const common::CodeID index(common::KIND_INDEX, 0, "000001");
    stores.add(index, "上证指数").preClose = 3050000;
    auto list = makeList(index);
    ASSERT_GT(list->GetCellCount(), 0) << "no rows";
    history({deal(102845, 3052000, 1), deal(102900, 3049000, 1)});
    EXPECT_EQ(row(*list, 0).at(0), "10:28:45");
    EXPECT_EQ(row(*list, 1).at(0), "10:29:00");
    EXPECT_EQ(list->GetItem(0, 1)->m_wColorID, 8);
    EXPECT_EQ(list->GetItem(1, 1)->m_wColorID, 10);
}

TEST_F(TickListTest, GoldenListWithShortenedTimes)
{
    auto list = makeList(stock("600000"), RECT{0, 0, 260, 6 + 24 + 8 * 20});
    history({deal(102958, 10050, 120, 1), deal(103000, 10060, 35, 0), deal(103002, 10060, 8, 2),
             deal(103005, 9990, 400, 1), deal(103011, 10000, 12, 0), deal(103102, 10120, 3050, 0)});
    expectGolden("tick_list", 260, 6 + 24 + 8 * 20, [&](HDC dc) { list->Draw(dc); });
}

} // namespace
