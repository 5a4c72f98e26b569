// The title bar: the sector by business block or the first sector, resubscription rules,
// pushes, layout and a change of region while pushes arrive, the sector double click, and
// golden pictures wide and narrow.
#include <thread>

#include "DrawRTitle.h"
#include "PanelTestSupport.h"
#include "util/CodeText.h"

namespace {

using namespace paneltest;

class TitleBarTest : public PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        stores.addSector(sector("880471"), "银行", {stock("600000"), stock("000001", 1)});
        stores.addSector(sector("880999"), "沪股通", {stock("600000")});
        stores.industry[stock("000001", 1)] = sector("880471");
        stores.add(stock("600000"), "浦发银行").marginTrading = 1; // "R"
        stores.add(sector("880471"), "银行").preClose = 1000000;
    }
    std::unique_ptr<CDrawRTitle> makeTitle(RECT rect)
    {
        auto title = std::make_unique<CDrawRTitle>(&marks, &colours, &fonts, &language, nullptr);
        title->SetRegionNode(&region);
        title->SetRect(rect);
        return title;
    }
    void pushQuote(int id, double latest, double previousClose, double rate)
    {
        common::TableQuote q;
        q.latest = latest;
        q.previousClose = previousClose;
        q.change = latest - previousClose;
        q.changeRatio = rate;
        push(id, &common::QuoteDataCallBacker::onRealTimeQuoteTable, std::vector<common::TableQuote>{q});
    }
    TestRegion region;
};

TEST_F(TitleBarTest, TheSectorIsTheBusinessBlockElseTheFirstSector)
{
    auto title = makeTitle(RECT{0, 0, 300, 98});
    common::CodeID shenzhen = stock("000001", 1);
    title->GetRequestData(nullptr, &shenzhen, 0);
    EXPECT_EQ(title->Sector(), sector("880471"));
    ASSERT_GT(title->SectorRequestId(), 0);
    common::CodeID pufa = stock("600000");
    title->GetRequestData(nullptr, &pufa, 0); // no business block: its first sector
    EXPECT_EQ(title->Sector(), sector("880471"));
    common::CodeID unknown = stock("600999");
    title->GetRequestData(nullptr, &unknown, 0);
    EXPECT_TRUE(title->Sector().code.empty());
    EXPECT_EQ(title->SectorRequestId(), -1);
}

TEST_F(TitleBarTest, OnlyForceResubscribesTheSameSecurity)
{
    auto title = makeTitle(RECT{0, 0, 300, 98});
    common::CodeID pufa = stock("600000");
    title->GetRequestData(nullptr, &pufa, 0);
    const int first = title->RequestId();
    title->GetRequestData(nullptr, &pufa, 0);
    EXPECT_EQ(title->RequestId(), first);
    title->GetRequestData(nullptr, &pufa, 1);
    EXPECT_NE(title->RequestId(), first);
    EXPECT_EQ(routers->endCounts()[first], 1);
    title->SetStyle(0);
    EXPECT_EQ(title->RequestId(), -1);
    EXPECT_EQ(title->SectorRequestId(), -1);
    title->OnLayoutNotify(1027, nullptr);
    EXPECT_GT(title->RequestId(), 0);
}

// Pushes come on a data thread while the UI thread lays the bar out and moves it to another
// region (a region that goes detaches its diagrams first): no push reaches the old region once
// the move is made, and none reads the rectangle while it is written.
TEST_F(TitleBarTest, PushesDuringLayoutAndARegionChangeReachOnlyTheCurrentRegion)
{
    auto title = makeTitle(RECT{0, 0, 300, 98});
    common::CodeID pufa = stock("600000");
    title->GetRequestData(nullptr, &pufa, 0);
    const int id = title->RequestId();
    ASSERT_GT(id, 0);
    TestRegion next;
    std::thread feed([&] {
        for (int i = 0; i < 100; ++i)
            pushQuote(id, 10.5 + i, 10, 5);
    });
    for (int i = 0; i < 200; ++i)
        title->SetRect(RECT{0, 0, 300 + i % 7, 98});
    title->SetRegionNode(&next);
    const int before = region.invalidations();
    feed.join();
    EXPECT_EQ(region.invalidations(), before);
    pushQuote(id, 11, 10, 10);
    EXPECT_GT(next.invalidations(), 0);
    title->SetRegionNode(nullptr);
    pushQuote(id, 12, 10, 20); // with no region: stored, nothing invalidated
    EXPECT_EQ(region.invalidations(), before);
}

TEST_F(TitleBarTest, ADoubleClickOnTheSectorStripOpensTheSector)
{
    auto title = makeTitle(RECT{0, 0, 300, 98});
    common::CodeID pufa = stock("600000");
    title->GetRequestData(nullptr, &pufa, 0);
    title->MouseDBDown(0, POINT{40, 30}, nullptr); // above top + 64: nothing
    EXPECT_TRUE(region.posted.empty());
    title->MouseDBDown(0, POINT{40, 80}, nullptr);
    ASSERT_EQ(region.posted.size(), 1u);
    EXPECT_EQ(region.posted[0].message, 10003u);
    EXPECT_EQ(region.posted[0].values["diagram_msg_id"], "1005");
    EXPECT_EQ(region.posted[0].values["code"], CodeIdToString(sector("880471")));
    EXPECT_EQ(region.posted[0].values["@owner"], "public_owner");
    EXPECT_EQ(region.posted[0].values.count("diagram_no_req_stocklist"), 1u);
}

TEST_F(TitleBarTest, GoldenWideAndNarrowWithAndWithoutTheSector)
{
    auto wide = makeTitle(RECT{0, 0, 300, 98});
    common::CodeID pufa = stock("600000");
    wide->GetRequestData(nullptr, &pufa, 0);
    pushQuote(wide->RequestId(), 10200, 10000, 2.0);
    pushQuote(wide->SectorRequestId(), 990000, 1000000, -1.0);
    // A push of two records or a failed one changes nothing.
    push(wide->RequestId(), &common::QuoteDataCallBacker::onRealTimeQuoteTable,
         std::vector<common::TableQuote>(2));
    // Nor do the same security asked again and the reply its new subscriptions get before the
    // server's quotes (records with the code only): the values shown stay.
    wide->GetRequestData(nullptr, &pufa, 1);
    for (const auto& [id, code] : {std::pair{wide->RequestId(), pufa},
                                   std::pair{wide->SectorRequestId(), sector("880471")}}) {
        common::TableQuote bare;
        bare.code = code;
        push(id, &common::QuoteDataCallBacker::onRealTimeQuoteTable,
             std::vector<common::TableQuote>{bare});
    }
    expectGolden("title_wide", 300, 98, [&](HDC dc) { wide->Draw(dc); });
    EXPECT_FALSE(wide->DrewNarrow());

    auto narrow = makeTitle(RECT{0, 0, 170, 98});
    common::CodeID unknown = stock("600999"); // no sector, no property
    stores.add(stock("600999"), "某某股份");
    narrow->GetRequestData(nullptr, &unknown, 0);
    pushQuote(narrow->RequestId(), 98765, 100000, -1.24);
    expectGolden("title_narrow", 170, 98, [&](HDC dc) { narrow->Draw(dc); });
    EXPECT_TRUE(narrow->DrewNarrow());
}

} // namespace
