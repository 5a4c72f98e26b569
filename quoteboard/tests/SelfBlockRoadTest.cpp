// The self-selected report against the real watch-list manager and its HTTP peer: the rows of a
// group, a row drag storing the order on the server and announcing it, a removal; tables made
// before the manager's first sync after the login.
#include "DrawQuoteReportSelfBlock.h"
#include "QuoteboardTestSupport.h"
#include "RecordingMainWnd.h"
#include "WatchListFixture.h"
#include "modhost/IModulePluginMgr.h"

#include <thread>

namespace {

using namespace qbtest;

const std::string kDefaultGroup = "默认分组";

// One stored column page for the default key.
class OnePage : public TestColumns {
public:
    std::vector<unsigned> pairs{1, 60, 3, 60, 4, 80, 9, 60, 25, 60};
    int GetTableGroups(const char*, std::vector<std::string>* out) override
    {
        out->push_back("行情");
        return 1;
    }
    int GetDispColumns(const std::string&, const std::string& name, std::vector<unsigned>** out) override
    {
        if (name != "行情")
            return -1;
        *out = &pairs;
        return int(pairs.size());
    }
};

class SelfBlockRoad : public selfblocktest::WatchListTest {
protected:
    void SetUp() override
    {
        WatchListTest::SetUp();
        if (syncAtStart)
            synced();
        else
            makeManager(); // as after the login: the worker's first pass has not ended yet
        CChartbaseApp::Get().SetSections(&colours, &processFonts());
        DrawTool::EmptyCache();
        useUnitTable();
        quoteboard::ModuleHandles& handles = quoteboard::Handles();
        handles = quoteboard::ModuleHandles();
        handles.columns = &pages;
        handles.codeMarks = &marks;
        handles.language = &language;
        handles.color = &colours;
        quoteboard::DataStores& s = quoteboard::Stores();
        s = quoteboard::DataStores();
        s.properties = store.get();
        s.sectors = &sectors;
        s.watchLists = manager.get();
        s.userLog = &userLog;
        s.routers.history = std::make_shared<candletest::HistoryFace>(routers);
        s.routers.realTime = std::make_shared<candletest::RealTimeFace>(routers);
        IModulePluginMgr::getInstance()->RegisterMainWnd(&main);
    }
    void TearDown() override
    {
        report.reset();
        IModulePluginMgr::getInstance()->RegisterMainWnd(nullptr);
        quoteboard::Handles() = quoteboard::ModuleHandles();
        quoteboard::Stores() = quoteboard::DataStores();
        CChartbaseApp::Get().SetSections(nullptr, nullptr);
        DrawTool::EmptyCache();
        WatchListTest::TearDown();
    }
    std::vector<common::CodeID> groupCodes()
    {
        std::vector<common::CodeID> codes;
        manager->getGroupStocksArray(kDefaultGroup, codes);
        return codes;
    }
    std::string cellText(int columnId, int row)
    {
        std::string text;
        report->GetCellText(report->GetRowCount() * report->ColumnPosition(columnId) + row, 0, text);
        return text;
    }

    chartbase_test::TestColorSection colours;
    OnePage pages;
    TestMarks marks;
    TestLexipack language;
    TestStores sectors;
    TestUserLog userLog;
    RecordingMainWnd main;
    TestRegion region;
    std::shared_ptr<candletest::ScriptedRouters> routers = std::make_shared<candletest::ScriptedRouters>();
    std::unique_ptr<CDrawQuoteReportSelfBlock> report;
    bool syncAtStart = true;
};

// The home page's table comes up while the watch lists are still on their way from the server.
class FirstSyncRoad : public SelfBlockRoad {
protected:
    FirstSyncRoad() { syncAtStart = false; }
};

TEST_F(SelfBlockRoad, TheGroupsRowsADragAndARemovalGoThroughTheManagerToTheServer)
{
    report = std::make_unique<CDrawQuoteReportSelfBlock>();
    report->SetRegionNode(&region);
    CDrawBaseParam param;
    report->Create(&param);
    report->SetRect(RECT{0, 0, 600, 400});
    report->GetRequestData(nullptr, nullptr, 0);
    report->SetCurBlock(kDefaultGroup);
    const std::vector<common::CodeID> codes = groupCodes();
    ASSERT_GE(codes.size(), 4u);
    EXPECT_EQ(report->GetRowList(), codes);
    EXPECT_EQ(report->GetCurPage(), "行情");
    // Names come from the base data's code properties.
    common::PtrCodeProperty first;
    ASSERT_TRUE(store->getCodeProperty(codes[0], first).success);
    EXPECT_EQ(cellText(3, 1), codes[0].code);
    EXPECT_EQ(cellText(4, 1), first->shortName);

    // The first row dragged before the fourth: the new order is the manager's and the server's
    // (the manager stores an order on the server before it answers).
    report->MoveRow(1, 4);
    std::vector<common::CodeID> moved{codes[1], codes[2], codes[0]};
    moved.insert(moved.end(), codes.begin() + 3, codes.end());
    EXPECT_EQ(groupCodes(), moved);
    EXPECT_EQ(report->GetRowList(), moved);
    ASSERT_FALSE(main.sent.empty());
    EXPECT_EQ(main.sent.back().msgId, 10011);
    EXPECT_EQ(service->groupCodes(kDefaultGroup), selfblocktest::keysOf(moved));

    // The selected security removed from the group: gone from the manager, the rows and the server.
    report->RemoveAllActiveRow();
    report->SetActiveRow(1);
    std::vector<common::CodeID> selected;
    ASSERT_EQ(report->GetSelectedCodes(selected), 1);
    EXPECT_EQ(selected[0], moved[0]);
    const int before = recorder.notices();
    report->RemoveFromGroup(selected);
    EXPECT_FALSE(manager->isStockInGroup(moved[0], kDefaultGroup));
    EXPECT_EQ(report->GetRowList(), std::vector<common::CodeID>(moved.begin() + 1, moved.end()));
    ASSERT_TRUE(recorder.waitNotices(before + 1));
    const auto server = service->groupCodes(kDefaultGroup);
    EXPECT_EQ(std::count(server.begin(), server.end(), CodeIdToCodeMarket(moved[0])), 0);
}

TEST_F(FirstSyncRoad, TablesMadeBeforeTheFirstSyncTakeTheGroupsRowsWhenItEnds)
{
    // A quote table on the watch lists (no security, no page type) and the self-selected report.
    CDrawBaseParam miniParam;
    miniParam.SetString("colInfo", "1,4,25,10,9");
    miniParam.SetInt("defaultSort", 25); // sorted by the quote server, a page at a time
    std::unique_ptr<CDrawMiniQuoteReport> mini = makeTable(miniParam, &region);
    report = std::make_unique<CDrawQuoteReportSelfBlock>();
    report->SetRegionNode(&region);
    CDrawBaseParam param;
    param.SetInt("defaultSort", 25);
    report->Create(&param);
    report->SetRect(RECT{0, 0, 600, 400});
    // One more, left before the sync: the notice must not reach it.
    auto gone = makeTable(miniParam, &region);
    gone.reset();
    ASSERT_TRUE(mini->GetRowList().empty());
    ASSERT_TRUE(report->GetRowList().empty());
    EXPECT_TRUE(mini->GetSubscribedRequest().codes.empty());

    // The worker's first pass ends and tells the listeners.
    const int before = recorder.notices();
    ASSERT_TRUE(manager->updateSelfBlockFromServerInternal().success);
    ASSERT_GT(recorder.notices(), before);
    const std::vector<common::CodeID> codes = groupCodes();
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(mini->GetSelfGroupName(), kDefaultGroup);
    EXPECT_EQ(mini->GetRowList(), codes);
    EXPECT_EQ(mini->GetRowCount(), mini->GetFixRowCount() + int(codes.size()));
    EXPECT_EQ(mini->GetSubscribedRequest().codes, codes) << "the group's codes were not subscribed";
    EXPECT_GE(mini->GetSubscribedRequest().requestId, 0);
    EXPECT_EQ(report->GetRowList(), codes);
    EXPECT_EQ(report->GetSubscribedRequest().codes.size(), codes.size());

    // A later pass with the same lists reloads nothing: the subscription stays.
    const int request = mini->GetSubscribedRequest().requestId;
    ASSERT_TRUE(manager->updateSelfBlockFromServerInternal().success);
    EXPECT_EQ(mini->GetSubscribedRequest().requestId, request);

    // A table on a hidden page waits until it is shown again.
    mini->SetStyle(0);
    const std::vector<common::CodeID> added{codeOf(stockKeys().back())};
    ASSERT_TRUE(manager->addStockToGroup(kDefaultGroup, added).success);
    ASSERT_TRUE(manager->updateSelfBlockFromServerInternal().success);
    EXPECT_TRUE(mini->GetSubscribedRequest().codes.empty());
    mini->SetStyle(1);
    EXPECT_EQ(mini->GetRowList(), groupCodes());
    EXPECT_EQ(mini->GetSubscribedRequest().codes, groupCodes());
    mini.reset();
}

TEST_F(FirstSyncRoad, ATableHiddenAndShownWhileTheManagerSyncsOnItsThreadTakesTheRows)
{
    // The page hides and shows its table on its own thread while the manager's passes tell the
    // table on theirs: the style a notice reads is written under the table's lock.
    CDrawBaseParam miniParam;
    miniParam.SetString("colInfo", "1,4,25,10,9");
    std::unique_ptr<CDrawMiniQuoteReport> mini = makeTable(miniParam, &region);
    std::thread passes([this] {
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(manager->updateSelfBlockFromServerInternal().success);
    });
    for (int i = 0; i < 200; ++i)
        mini->SetStyle(DWORD(i % 2));
    passes.join();
    mini->SetStyle(1);
    EXPECT_EQ(mini->GetRowList(), groupCodes());
    mini.reset();
}

} // namespace
