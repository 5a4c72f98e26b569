// The key figures on the whole road: the data centre's base-data store asking the base-data
// peer, the panel refreshing on its task thread and by its timer, a peer that fails keeping the
// figures shown.
#include "BaseDataPeer.h"
#include "DrawStockDepthData.h"
#include "PanelTestSupport.h"
#include "StoreFixture.h"
#include "peerkit/HttpPeer.h"

namespace {

using namespace paneltest;

class KeyFiguresRoad : public PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        peer = std::make_unique<peerkit::HttpPeer>();
        peerbasedata::setupBaseDataPeer(*peer);
        ASSERT_TRUE(peer->start().success);
        store = harness.makeStore(peer->baseUrl());
        ASSERT_TRUE(store->updateBasicData().success);
        quoteboard::Stores().properties = store.get();
    }
    void TearDown() override
    {
        quoteboard::Stores().properties = &stores;
        PanelFixture::TearDown();
    }
    std::unique_ptr<peerkit::HttpPeer> peer;
    basedatatest::StoreHarness harness;
    std::unique_ptr<feedstore::CodePropertyMng> store;
    TestRegion region;
};

} // namespace

TEST_F(KeyFiguresRoad, ThePeersFiguresAppearRepeatOnTheTimerAndSurviveAFailingPeer)
{
    DepthData expected;
    ASSERT_TRUE(store->getDepthData({0, 0, "600000"}, expected).success);
    ASSERT_GT(expected.pe, 0); // the peer's figures, not an empty record
    auto panel = std::make_unique<CStockDepthData>(&colours);
    panel->SetRegionNode(&region);
    panel->SetRect(RECT{0, 0, 280, 270});
    choose(*panel, stock("600000"));
    ASSERT_TRUE(panel->WaitRefreshes(1, 20000));
    EXPECT_EQ(panel->Figures().report_num, "2024Q1");
    EXPECT_EQ(panel->Figures().pe, expected.pe);
    EXPECT_EQ(panel->Figures().net_profit, expected.net_profit);
    ASSERT_NE(panel->TimerId(), 0u);

    // The peer answers every request with 500 from now on: the timer's refresh keeps what it had.
    peerkit::HttpFaults faults;
    faults.serverError = true;
    peer->setFaults(faults);
    CStockDepthData::OnTimer(nullptr, WM_TIMER, panel->TimerId(), 0);
    ASSERT_TRUE(panel->WaitRefreshes(2, 20000));
    EXPECT_EQ(panel->Figures().report_num, "2024Q1");
    EXPECT_EQ(panel->Figures().pe, expected.pe);
    panel->SetStyle(0); // hidden: the timer ends
    EXPECT_EQ(panel->TimerId(), 0u);
}
