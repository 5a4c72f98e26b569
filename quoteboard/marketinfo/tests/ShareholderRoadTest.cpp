// The top shareholders table against the base-data service of the HTTP peer over loopback:
// the rows and their cells, a new security empties the table while its request runs, a bad
// reply keeps the holders shown, the report's own reloads never rebuild the table, and the
// table as it paints.
#include "BaseDataPeer.h"
#include "GoldenSupport.h"
#include "MajorityShareholder.h"
#include "PanelTestSupport.h"
#include "TestQuoteSys.h"
#include "peerkit/HttpPeer.h"

namespace {

using namespace paneltest;
using namespace quoteboard::marketinfo;

class BaseQuoteSys : public TestQuoteSys {
public:
    std::string base;
    std::string GetBaseUrl() override { return base; }
};

class ShareholderRoadTest : public PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        columns.add(10040, "股东名称");
        columns.add(10042, "持股数量(股)");
        columns.add(10043, "占流通股比例");
        columns.add(10044, "股份类型");
        peer = std::make_unique<peerkit::HttpPeer>();
        baseData = peerbasedata::setupBaseDataPeer(*peer);
        ASSERT_TRUE(peer->start().success);
        system.base = peer->baseUrl();
    }
    void TearDown() override
    {
        peer->stop();
        PanelFixture::TearDown();
    }
    std::unique_ptr<CDrawMajorityShareholder> made()
    {
        auto table = std::make_unique<CDrawMajorityShareholder>(&system);
        CDrawBaseParam param;
        param.SetString("title", "大流通股东动态");
        param.SetString("pageType", "6666");
        param.SetString("colInfo", "1,10040,10042,10043,10044,10045");
        param.SetString("HorScroll", "1");
        table->SetRegionNode(&region);
        EXPECT_TRUE(table->Create(&param));
        table->SetRect(RECT{0, 0, 700, 300});
        return table;
    }
    // Chooses a security and waits for its request to end.
    void chooseAndWait(CDrawMajorityShareholder& table, const common::CodeID& code, int requests)
    {
        choose(table, code);
        ASSERT_TRUE(table.WaitRequests(requests, 20000));
    }
    static std::string cell(CDrawMajorityShareholder& table, int columnId, int row)
    {
        std::string text;
        table.GetCellText(table.GetRowCount() * table.ColumnPosition(columnId) + row, 0, text);
        return text;
    }
    size_t asked() { return peer->requestCount("/bussmacd/hlzz/kline/detailForFlowGd"); }
    std::unique_ptr<peerkit::HttpPeer> peer;
    std::shared_ptr<peerbasedata::BaseDataService> baseData;
    BaseQuoteSys system;
    TestRegion region;
};

TEST_F(ShareholderRoadTest, HoldersFillTheRowsAndCells)
{
    auto table = made();
    EXPECT_EQ(table->GetRowCount(), 1) << "the header alone before any reply";
    EXPECT_EQ(table->GetFixColCount(), 1) << "the first column stays when the table scrolls sideways";
    chooseAndWait(*table, stock("600000"), 1);
    const auto holders = table->Holders();
    ASSERT_EQ(holders.size(), 10u);
    EXPECT_EQ(table->GetRowCount(), 11);
    EXPECT_EQ(cell(*table, 1, 1), "1");
    EXPECT_EQ(cell(*table, 1, 10), "10");
    EXPECT_EQ(cell(*table, 10040, 1), holders[0].holderName);
    EXPECT_EQ(cell(*table, 10044, 3), "流通A股");
    EXPECT_EQ(cell(*table, 10043, 1).back(), '%') << cell(*table, 10043, 1);
    EXPECT_EQ(cell(*table, 10045, 1), "") << "a column the table does not fill";
    // the kind of the holder chooses the icon before its name: the peer's third is social security
    EXPECT_EQ(holders[2].holderKind, 3);
    const int nameColumn = table->GetRowCount() * table->ColumnPosition(10040);
    EXPECT_TRUE(table->GetItemType(nameColumn + 3, 0) & 0x40000);
    EXPECT_TRUE(table->GetItemType(nameColumn + 5, 0) & 0x20000) << "the fifth is another kind";
    // the report's reloads (sorting, paging, columns) leave the rows as they are
    table->ReloadRows(1);
    EXPECT_EQ(table->GetRowCount(), 11);
    EXPECT_EQ(asked(), 1u);
}

TEST_F(ShareholderRoadTest, NewSecurityEmptiesAndBadRepliesKeepTheShownHolders)
{
    auto table = made();
    chooseAndWait(*table, stock("600000"), 1);
    const auto first = table->Holders();
    ASSERT_FALSE(first.empty());
    // the same security asked again with every fault of the peer keeps the holders shown
    int requests = 1;
    for (auto fault : {peerbasedata::BaseDataFaults::Company::UnbalancedBraces,
                       peerbasedata::BaseDataFaults::Company::NonZeroCode}) {
        peerbasedata::BaseDataFaults faults;
        faults.shareholders = fault;
        baseData->setFaults(faults);
        chooseAndWait(*table, stock("600000"), ++requests);
        EXPECT_EQ(table->Holders().size(), first.size()) << int(fault);
        EXPECT_EQ(table->GetRowCount(), int(first.size()) + 1) << int(fault);
    }
    // another security whose request fails shows the header alone, not the holders before
    peerbasedata::BaseDataFaults broken;
    broken.shareholders = peerbasedata::BaseDataFaults::Company::UnbalancedBraces;
    baseData->setFaults(broken);
    chooseAndWait(*table, stock("000001", 1), ++requests);
    EXPECT_TRUE(table->Holders().empty());
    EXPECT_EQ(table->GetRowCount(), 1);
    // two securities asked quickly: the table ends with the second's holders
    baseData->setFaults({});
    choose(*table, stock("600000"));
    chooseAndWait(*table, stock("000001", 1), requests + 2);
    EXPECT_EQ(table->Holders().size(), 10u);
    const double ratio = table->Holders()[0].heldRatio;
    chooseAndWait(*table, stock("600000"), requests + 3);
    EXPECT_NE(table->Holders()[0].heldRatio, ratio) << "the peer gives each stock its own shares";
}

// Ten holders of the peer under the title and the header: the rank, the kind's icon before each
// name, shares, ratios with their percent sign and the share category.
TEST_F(ShareholderRoadTest, TenHoldersAsTheyPaint)
{
    // the widths of the shipped column file
    columns.add(1, "序", 42);
    columns.add(10040, "股东名称", 200);
    columns.add(10042, "持股数量(股)", 96);
    columns.add(10043, "占流通股比例", 96);
    columns.add(10044, "股份类型", 96);
    auto table = made();
    chooseAndWait(*table, stock("600000"), 1);
    ASSERT_EQ(table->Holders().size(), 10u);
    qbtest::expectGolden("shareholder_table", 700, 300, [&](HDC dc) { table->Draw(dc); });
}

TEST_F(ShareholderRoadTest, TableDestroyedWithRequestsQueuedIsNeverReached)
{
    peerkit::HttpFaults slow;
    slow.slowMs = 100;
    peer->setFaults(slow);
    for (int i = 0; i < 3; ++i) {
        auto table = made();
        choose(*table, stock("600000"));
        choose(*table, stock("000001", 1));
    } // destroyed at once: the tasks find no table (the sanitizer runs see any use after free)
    auto last = made();
    chooseAndWait(*last, stock("600000"), 1);
    EXPECT_EQ(last->Holders().size(), 10u);
}

} // namespace
