// The trend-turning form and tick list: the one form of market 5, the kept subscription,
// pushes of the shown security only, fields as pushed; merging by time range, the shown
// window, the row choice with its sums, and a new request ending the earlier deals.
#include "DrawRQSZZForm.h"
#include "DrawRQSZZTick.h"
#include "PanelTestSupport.h"
#include "config/IQuoteRightFormCfg.h"

// A namespace of its own: the program compiles in unity batches (cmake/CompileSpeed.cmake).
namespace trendturningtest {

namespace {

using namespace paneltest;

common::CodeID trend(const char* code) { return common::CodeID(common::KIND_INDEX, common::MARKET_EX, code); }

common::DealTick deal(int hhmmss, double price, double volume)
{
    common::DealTick d;
    d.time = 20261217ull * 1000000000ull + uint64_t(hhmmss) * 1000;
    d.price = price;
    d.volume = volume * 100; // lots of 100 shares
    return d;
}

class TrendTurningTest : public PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        stores.add(trend("QS0001"), "趋势一号").preClose = 1000000;
        stores.add(trend("QS0002"), "趋势二号").preClose = 2000000;
    }
    TestRegion region;
};

TEST_F(TrendTurningTest, TheFormKeepsItsSubscriptionAndShowsOnlyTheShownSecurity)
{
    CDrawRQSZZForm form(&language, &colours, nullptr, nullptr);
    form.SetFormSection(&shippedForms());
    form.SetRegionNode(&region);
    CDrawBaseParam param;
    param.SetInt("indexJiaShu", 3);
    param.SetInt("VolumeMask", 1);
    form.Create(&param);
    EXPECT_EQ(form.IndexJiaShu(), 3);
    EXPECT_EQ(form.Volumes().displayFlags, 1);
    form.SetRect(RECT{0, 0, 300, 220});
    choose(form, stock("600000")); // market 0: no cells
    EXPECT_EQ(form.GetCellCount(), 0);
    choose(form, trend("QS0001"));
    ASSERT_NE(form.CurrentForm(), nullptr);
    EXPECT_EQ(form.GetRowCount(), 10);
    const std::vector<int> ids = form.RequestIds();
    ASSERT_EQ(ids.size(), 1u);
    choose(form, trend("QS0002")); // the first subscription stays
    EXPECT_EQ(form.RequestIds(), ids);
    common::TableQuote q;
    q.code = trend("QS0001"); // another security's record: dropped
    q.latest = 1.5;
    push(ids[0], &common::QuoteDataCallBacker::onRealTimeQuoteTable, std::vector<common::TableQuote>{q});
    auto text = [&](int column, int row) { return std::string(form.GetItem(POINT{column, row}, 0)->m_szText); };
    EXPECT_EQ(text(1, 0), "-");
    q.code = trend("QS0002");
    q.latest = 2050.5;
    q.previousClose = 2000;
    q.change = 50.5;
    q.changeRatio = 0; // exactly 0 is a number
    push(ids[0], &common::QuoteDataCallBacker::onRealTimeQuoteTable, std::vector<common::TableQuote>{q});
    EXPECT_EQ(text(1, 0), " 2050.50"); // as pushed, unit 1
    EXPECT_EQ(form.GetItem(POINT{1, 0}, 0)->m_wColorID, 8);
    EXPECT_EQ(text(1, 2), " 0.00%");
    form.OnLayoutNotify(1007, nullptr);
    EXPECT_TRUE(form.RequestIds().empty());
    EXPECT_EQ(routers->endCounts()[ids[0]], 1);
    choose(form, trend("QS0002"));
    EXPECT_EQ(form.RequestIds().size(), 1u);
}

TEST(TrendTurningFields, TotalBidAndAskVolumesAreShownAsPushedWithoutDecimals)
{
    // The whole book's totals, not the first five levels.
    common::TableQuote q;
    const uint32_t levels[5] = {10, 20, 30, 40, 50};
    std::copy(std::begin(levels), std::end(levels), q.bidVolumes);
    std::copy(std::begin(levels), std::end(levels), q.offerVolumes);
    q.totalBidVolume = 5000000000ull; // beyond 32 bits
    q.totalAskVolume = 3;
    // A cell asking for 2 decimals still gets none; the unit is 1 (values as pushed).
    EXPECT_EQ(CDrawRQSZZForm::FormatTrendField(20095, 2, 1, q).text, " 50\xD2\xDA") << "50亿";
    EXPECT_EQ(CDrawRQSZZForm::FormatTrendField(20096, 2, 1, q).text, " 3");
    EXPECT_EQ(CDrawRQSZZForm::FormatTrendField(20104, 2, 1, q).text, ""); // not a field of the form
}

TEST_F(TrendTurningTest, BatchesMergeByTimeRange)
{
    std::vector<common::DealTick> list;
    CDrawRQSZZTick::MergeDeals(list, {deal(100000, 1, 1), deal(100003, 1, 1), deal(100006, 1, 1)});
    CDrawRQSZZTick::MergeDeals(list, {deal(100003, 2, 2), deal(100004, 2, 2)}); // replaces 10:00:03
    CDrawRQSZZTick::MergeDeals(list, {deal(100009, 3, 3)});
    CDrawRQSZZTick::MergeDeals(list, {deal(100000, 1, 1), deal(100003, 2, 2), deal(100004, 2, 2)}); // a repeat
    std::vector<uint64_t> times;
    for (const auto& d : list)
        times.push_back(d.time % 1000000000ull / 1000);
    EXPECT_EQ(times, (std::vector<uint64_t>{100000, 100003, 100004, 100006, 100009}));
}

TEST_F(TrendTurningTest, RowsFollowTheNoticesAndAChosenRowSendsItsSums)
{
    CDrawRQSZZTick ticks(&language, &colours, nullptr);
    ticks.SetRegionNode(&region);
    ticks.Create(nullptr);
    ticks.SetRect(RECT{0, 0, 260, 6 + 24 + 4 * 20});
    ticks.SetCodeProperty(property(trend("QS0001")));
    CDrawBaseParam notice;
    notice.SetCode(trend("QS0001"));
    ticks.OnLayoutNotify(1025, &notice);
    ASSERT_EQ(ticks.GetRowCount(), 4);
    const int firstHistory = routers->idsOf("requestDealTickData").back();
    const int firstLive = routers->idsOf("subscribeDealTick").back();
    push(firstHistory, &common::QuoteDataCallBacker::onHistoryDealTick,
         std::vector<common::DealTick>{deal(100000, 1000000, 1), deal(100003, 1001000, 2), deal(100006, 999000, 3)});
    push(firstLive, &common::QuoteDataCallBacker::onRealTimeDealTick,
         std::vector<common::DealTick>{deal(100009, 999000, 4), deal(100012, 998000, 5)});
    ASSERT_EQ(ticks.Deals().size(), 5u);
    EXPECT_EQ(ticks.RowsUsed(), 4); // the last rows plus one: it scrolled once
    EXPECT_EQ(std::string(ticks.GetItem(3, 0)->m_szText), "10:00:12");
    EXPECT_EQ(ticks.GetItem(3, 1)->m_dwType & 0x6000, 0x4000u); // below the deal before
    // Choosing the second row: the volumes below it and its own.
    region.layer.clear();
    ticks.RemoveAllActiveRow();
    ticks.SetActiveRow(1);
    ASSERT_EQ(region.layer.size(), 1u);
    EXPECT_EQ(region.layer[0].message, 1001u);
    EXPECT_EQ(region.layer[0].values["Begin"], "9");
    EXPECT_EQ(region.layer[0].values["Count"], "3");
    // Another security: the earlier live subscription ends, its late deals are dropped.
    notice.SetCode(trend("QS0002"));
    ticks.OnLayoutNotify(1027, &notice);
    EXPECT_EQ(routers->endCounts()[firstLive], 1);
    push(firstLive, &common::QuoteDataCallBacker::onRealTimeDealTick,
         std::vector<common::DealTick>{deal(100015, 1, 1)});
    EXPECT_TRUE(ticks.Deals().empty());
    ticks.OnLayoutNotify(1007, nullptr);
    EXPECT_TRUE(ticks.LiveIds().empty());
}

} // namespace

} // namespace trendturningtest
