// The index list: rows for the known indices, one subscription of the sixteen codes, pushes
// matched by code, the near-equal colour and the arrows, hiding, and a golden list.
#include "DrawIndex.h"
#include "PanelTestSupport.h"

namespace {

using namespace paneltest;

common::CodeID index(const char* code, int market) { return common::CodeID(common::KIND_INDEX, market, code); }

class IndexListTest : public PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        stores.add(index("399001", 1), "深证成指").preClose = 10000000;
        stores.add(index("399006", 1), "创业板指").preClose = 2000000;
    }
    common::TableQuote quote(const common::CodeID& code, double latest, double change)
    {
        common::TableQuote q;
        q.code = code;
        q.latest = latest;
        q.change = change;
        return q;
    }
    std::unique_ptr<CDrawIndex> makeList()
    {
        auto list = std::make_unique<CDrawIndex>(&colours, &fonts);
        list->SetRegionNode(&region);
        list->SetRect(RECT{0, 0, 260, 3 * 30});
        return list;
    }
    TestRegion region;
};

TEST_F(IndexListTest, RowsForKnownIndicesAndPushesByCode)
{
    auto list = makeList();
    ASSERT_EQ(list->Rows(), 3);
    EXPECT_EQ(std::string(list->GetItem(POINT{0, 1}, 0)->m_szText), "深证成指");
    common::CodeID any = stock("600000");
    list->GetRequestData(nullptr, &any, 0);
    ASSERT_GT(list->RequestId(), 0);
    // The one push of every index, and another id's: both applied, an unknown code skipped.
    push(list->RequestId(), &common::QuoteDataCallBacker::onRealTimeQuoteTable,
         std::vector<common::TableQuote>{quote(index("000001", 0), 3021500, 21500), quote(index("000300", 0), 1, 1),
                                         quote(index("399001", 1), 9950000, -50000)});
    push(list->RequestId(), &common::QuoteDataCallBacker::onRealTimeQuoteTable,
         std::vector<common::TableQuote>{quote(index("399006", 1), 2000000.0004, 0.0004)}, common::Result::fail("x"));
    struct Case {
        int row;
        std::string last, change;
        int lastColour, changeColour;
        DWORD arrow;
    };
    const Case cases[] = {
        {0, " 3021.50", " 21.50", 8, 8, 0x2000},
        {1, " 9950.00", " -50.00", 10, 10, 0x4000},
        {2, " 2000.00", " 0.00", 9, 9, 0x2000}, // within 0.001: unchanged colour, still the up arrow
    };
    for (const Case& c : cases) {
        CDrawItem* last = list->GetItem(POINT{1, c.row}, 0);
        CDrawItem* change = list->GetItem(POINT{2, c.row}, 0);
        EXPECT_EQ(std::string(last->m_szText), c.last) << c.row;
        EXPECT_EQ(std::string(change->m_szText), c.change) << c.row;
        EXPECT_EQ(last->m_wColorID, c.lastColour) << c.row;
        EXPECT_EQ(change->m_wColorID, c.changeColour) << c.row;
        EXPECT_EQ(change->m_dwType & 0x6000, c.arrow) << c.row;
    }
}

// A batch the router answers "部分代码行情订阅失败：" keeps the codes a server took under its id:
// the list drops the id and ends the batch at once, so those codes are not pushed on unseen.
TEST_F(IndexListTest, APartlyFailedSubscriptionIsEndedAtOnce)
{
    routers->unservedTableCodes = {"399006"};
    auto list = makeList();
    common::CodeID any = stock("600000");
    list->GetRequestData(nullptr, &any, 0);
    EXPECT_EQ(list->RequestId(), -1);
    const auto asked = routers->idsOf("subscribeRTableQuoteBatch");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(routers->endCounts()[asked[0]], 1);
    list->SetStyle(0);
    EXPECT_EQ(routers->endCounts()[asked[0]], 1);
}

// A push that carries the day's previous close colours the price and sets the arrow against
// it, as the change is reckoned: the record the panel copied may have none yet (a base-data
// download replaced the index table after the server's code table) or a stale one.
TEST_F(IndexListTest, PriceAndArrowFollowThePushedPreviousClose)
{
    stores.add(index("000300", 0), "沪深300"); // no previous close when the panel is made
    stores.add(index("000016", 0), "上证50").preClose = 2500000; // a stale one
    auto list = makeList();
    ASSERT_EQ(list->Rows(), 5);
    list->GetRequestData(nullptr, nullptr, 0);
    auto withClose = [&](const common::CodeID& code, double previousClose, double latest) {
        common::TableQuote q = quote(code, latest, latest - previousClose);
        q.previousClose = previousClose;
        return q;
    };
    push(list->RequestId(), &common::QuoteDataCallBacker::onRealTimeQuoteTable,
         std::vector<common::TableQuote>{withClose(index("000300", 0), 3550000, 3538230),
                                         withClose(index("000016", 0), 2450000, 2451730),
                                         withClose(index("399001", 1), 9500000, 9561820)});
    struct Case {
        int row;
        std::string last, change;
        int colour; // of both cells
        DWORD arrow;
    };
    const Case cases[] = {
        {3, " 3538.23", " -11.77", 10, 0x4000}, // the store had none: not above 0
        {4, " 2451.73", " 1.73", 8, 0x2000},    // the stale 2500.00 is not the reference
        {1, " 9561.82", " 61.82", 8, 0x2000},   // the push's 9500.00, not the record's 10000.00
    };
    for (const Case& c : cases) {
        CDrawItem* last = list->GetItem(POINT{1, c.row}, 0);
        CDrawItem* change = list->GetItem(POINT{2, c.row}, 0);
        EXPECT_EQ(std::string(last->m_szText), c.last) << c.row;
        EXPECT_EQ(std::string(change->m_szText), c.change) << c.row;
        EXPECT_EQ(last->m_wColorID, c.colour) << c.row;
        EXPECT_EQ(change->m_wColorID, c.colour) << c.row;
        EXPECT_EQ(change->m_dwType & 0x6000, c.arrow) << c.row;
    }
}

TEST_F(IndexListTest, AnEmptyStoreGivesNoRowsAndHidingEndsTheSubscription)
{
    TestStores empty;
    quoteboard::Stores().properties = &empty;
    auto none = makeList();
    EXPECT_EQ(none->Rows(), 0);
    quoteboard::Stores().properties = &stores;
    auto list = makeList();
    list->GetRequestData(nullptr, nullptr, 0);
    const int id = list->RequestId();
    list->SetStyle(0);
    list->SetStyle(1);
    EXPECT_EQ(list->RequestId(), -1); // only the next GetRequestData subscribes again
    EXPECT_EQ(routers->endCounts()[id], 1);
    list->GetRequestData(nullptr, nullptr, 0);
    EXPECT_GT(list->RequestId(), id);
}

TEST_F(IndexListTest, GoldenListWithArrows)
{
    auto list = makeList();
    list->GetRequestData(nullptr, nullptr, 0);
    push(list->RequestId(), &common::QuoteDataCallBacker::onRealTimeQuoteTable,
         std::vector<common::TableQuote>{quote(index("000001", 0), 3021500, 21500),
                                         quote(index("399001", 1), 9950000, -50000),
                                         quote(index("399006", 1), 2000000, 0)});
    expectGolden("index_list", 260, 90, [&](HDC dc) { list->Draw(dc); });
}

} // namespace
