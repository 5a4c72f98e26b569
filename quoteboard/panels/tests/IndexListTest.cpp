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
