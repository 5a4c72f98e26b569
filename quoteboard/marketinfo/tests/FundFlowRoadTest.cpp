// The capital-flow table against the capital-flow service of the information peer over
// loopback: a page fills the rows, and every fault of the peer leaves the rows shown.
#include <gtest/gtest.h>

#include <algorithm>

#include "FundFlowReport.h"
#include "InfoPeer.h"
#include "PanelTestSupport.h"
#include "info/FundFlow.h"
#include "peerkit/HttpPeer.h"

namespace {

using namespace paneltest;
using peerinfo::IndicatorFault;

class FundFlowRoadTest : public PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        for (int id : {1, 3, 4, 10084})
            columns.add(id, "列");
        service = peerinfo::setupInfoPeer(peer);
        ASSERT_TRUE(peer.start().success);
        flows.setBaseAddress(peer.baseUrl() + peerinfo::kFundFlowRoot);
    }
    void TearDown() override
    {
        peer.stop();
        PanelFixture::TearDown();
    }
    // The texts of the first page's rows (later rows wait empty for their pages).
    std::vector<std::string> shown(CDrawFundFlowReport& table)
    {
        std::lock_guard<std::recursive_timed_mutex> lock(table.TableMutex());
        std::vector<std::string> texts;
        for (int row = 1; row < std::min(table.GetRowCount(), 51); ++row)
            for (int id : {3, 4, 10084}) {
                std::string text;
                table.GetCellText(table.GetRowCount() * table.ColumnPosition(id) + row, 0, text);
                texts.push_back(text);
            }
        return texts;
    }
    peerkit::HttpPeer peer;
    std::shared_ptr<peerinfo::InfoService> service;
    feedstore::info::FundFlowMgr flows;
    TestRegion region;
};

TEST_F(FundFlowRoadTest, PagesFillAndEveryFaultKeepsTheRowsShown)
{
    CDrawFundFlowReport table(&flows);
    CDrawBaseParam param;
    param.SetString("colInfo", "1,3,4,10084");
    param.SetInt("Type", 4);
    table.SetRegionNode(&region);
    ASSERT_TRUE(table.Create(&param));
    table.SetRect(RECT{0, 0, 800, 400});
    table.SetLinkValue(1);
    table.SetDateRange(1, "", "", "");
    ASSERT_TRUE(table.WaitForAppliedPages(1, 20000));
    EXPECT_GT(table.Total(), 0);
    const std::vector<std::string> good = shown(table);
    ASSERT_FALSE(good.empty());
    EXPECT_FALSE(good[0].empty()) << "the first row's code";
    EXPECT_FALSE(good[2].empty()) << "the first row's main-force flow";
    EXPECT_EQ(peer.requestCount(peerinfo::kStockFlowPath), 1u);

    // the fetch counts itself after handing its page over: wait for its count as well
    ASSERT_TRUE(table.WaitForEndedFetches(1, 20000));
    int fetches = 1;
    // ("code" as a text is no refusal to the capital-flow service: its rows are shown)
    for (IndicatorFault fault :
         {IndicatorFault::ErrorObject, IndicatorFault::UnpairedBraces, IndicatorFault::NotObjects, IndicatorFault::EmptyArray}) {
        service->setFault(peerinfo::kStockFlowPath, fault);
        table.OnLayoutNotify(1027, nullptr); // the page asks the table to reload
        ASSERT_TRUE(table.WaitForEndedFetches(++fetches, 20000)) << int(fault);
        EXPECT_EQ(table.AppliedPages(), 1) << int(fault);
        EXPECT_EQ(shown(table), good) << int(fault);
    }
    service->setFault(peerinfo::kStockFlowPath, IndicatorFault::None);
    table.SetDateRange(2, "", "", "");
    ASSERT_TRUE(table.WaitForAppliedPages(2, 20000)) << "a good reply is shown again";
    EXPECT_EQ(table.GetTitle(), nullptr);
    EXPECT_EQ(shown(table).size(), good.size());
}

} // namespace
