// The quote report on the whole road: its own quote wrapper, the data centre's directory,
// routers and quote server client, a loopback socket and the quote server peer, which sorts
// and pages the sector's members itself. The page's region is the small holder of the tests.
#include <cmath>
#include <cstdlib>

#include "QuoteRoadFixture.h"
#include "QuoteboardTestSupport.h"

namespace {

using namespace qbtest;

class QuoteReportRoad : public quotetest::QuoteRoad {
protected:
    void SetUp() override
    {
        QuoteRoad::SetUp();
        if (HasFatalFailure())
            return;
        CChartbaseApp::Get().SetSections(&colours, &fonts);
        useUnitTable();
        quoteboard::Handles() = quoteboard::ModuleHandles();
        quoteboard::Handles().columns = &columns;
        // The code properties and sector members of the peer's market.
        const auto& all = market().securities();
        for (size_t i = 0; i < all.size(); ++i) {
            const auto& s = all[i];
            common::CodeProperty& p =
                stores.add(common::CodeID(s.kind, s.market, s.code), s.name);
            p.preClose = s.previousClose * 1000;
            if (s.kind == peermarket::Block &&
                (sectorIndex < 0 || market().constituents(int(i)).size() >
                                        market().constituents(sectorIndex).size()))
                sectorIndex = int(i);
        }
        ASSERT_GE(sectorIndex, 0);
        const auto& sector = all[size_t(sectorIndex)];
        // The main quote server serves Shanghai and Shenzhen; Beijing members have a server of
        // their own, which this road does not have.
        for (int member : market().constituents(sectorIndex)) {
            const auto& s = all[size_t(member)];
            if (s.market == peermarket::SH || s.market == peermarket::SZ)
                members.push_back(common::CodeID(s.kind, s.market, s.code));
        }
        ASSERT_GE(members.size(), 40u);
        sectorKey = sector.code + ".BK.block";
        stores.addSector(common::CodeID(common::KIND_BLOCK, common::MARKET_BK, sector.code),
                         sector.name, members);
        quoteboard::DataStores& s = quoteboard::Stores();
        s = quoteboard::DataStores();
        s.properties = &stores;
        s.sectors = &stores;
        s.watchLists = &watchLists;
        s.userLog = &userLog;
        s.routers.history = history;
        s.routers.realTime = realTime;
    }
    void TearDown() override
    {
        table.reset();
        quoteboard::Stores() = quoteboard::DataStores();
        quoteboard::Handles() = quoteboard::ModuleHandles();
        CChartbaseApp::Get().SetSections(nullptr, nullptr);
        QuoteRoad::TearDown();
    }
    // 上证A股 (list 999006, the peer's Shanghai A shares), which the table does not hold itself:
    // the server sorts and pages it.
    void makeMarketListReport()
    {
        CDrawBaseParam param;
        param.SetString("colInfo", "1,3,4,9,25");
        param.SetString("code", "999006.OTHER.block");
        param.SetInt("defaultSort", 25);
        param.SetInt("defaultSortType", 1);
        table = makeTable(param, &region, RECT{0, 0, 600, 7 + 22 * 31 + 10});
        ASSERT_TRUE(table->GetRowList().empty());
        for (const auto& s : market().securities())
            if (s.market == peermarket::SH && s.kind == peermarket::Stock && s.code[0] == '6' &&
                !s.bShare())
                shanghaiA.insert(common::CodeID(s.kind, s.market, s.code));
    }
    // Every shown row carries a security of the list.
    bool shownRowsFilled()
    {
        const auto rowMap = table->GetRowMap();
        const int top = table->GetMove().y;
        for (int row = top + 1; row <= top + 30 && row < table->GetRowCount(); ++row) {
            auto found = rowMap.find(row);
            if (found == rowMap.end() || !shanghaiA.count(found->second))
                return false;
        }
        return true;
    }
    // The subscribed page covers the shown rows.
    bool pageCoversShownRows()
    {
        const PageRequest sent = table->GetSubscribedRequest();
        const int top = table->GetMove().y;
        const int last = std::min(top + 29, table->GetRowCount() - 2);
        return sent.requestId >= 0 && sent.pageSize * sent.pageIndex <= top &&
               last <= sent.pageSize * sent.pageIndex + sent.pageSize - 1;
    }
    void makeReport()
    {
        CDrawBaseParam param;
        param.SetString("colInfo", "1,3,4,9,25");
        // The members' table sends the member list, which the main quote server sorts and pages
        // (a sector code itself goes to the sector quote server).
        param.SetString("pageType", "1536");
        param.SetString("code", sectorKey);
        param.SetInt("defaultSort", 25);
        param.SetInt("defaultSortType", 1);
        table = makeTable(param, &region, RECT{0, 0, 600, 7 + 22 * 31 + 10});
        ASSERT_EQ(table->GetShowRowCount() - table->GetFixRowCount(), 30);
    }
    // Waits page by page until the table shows what done looks for: pushes of the page shown
    // before are written too, so the next written page need not be the asked-for one.
    bool waitForTable(const std::function<bool()>& done)
    {
        for (int written = table->WrittenPages(); !done(); written = table->WrittenPages())
            if (!table->WaitForWrittenPages(written + 1, 5000))
                return done();
        return true;
    }
    std::vector<double> changeColumn(int rows)
    {
        std::vector<double> values;
        const int position = table->ColumnPosition(25);
        for (int row = 1; row <= rows; ++row) {
            std::string text;
            table->GetCellText(table->GetRowCount() * position + row, 0, text);
            values.push_back(std::atof(text.c_str()));
        }
        return values;
    }

    chartbase_test::TestColorSection colours;
    chartbase_test::TestFontSection fonts;
    TestColumns columns;
    TestStores stores;
    TestWatchLists watchLists;
    TestUserLog userLog;
    TestRegion region;
    int sectorIndex = -1;
    std::string sectorKey;
    std::vector<common::CodeID> members;
    std::set<common::CodeID> shanghaiA;
    std::unique_ptr<CDrawMiniQuoteReport> table;
};

TEST_F(QuoteReportRoad, ASectorsMembersArriveSortedByThePeerAPageAtATime)
{
    makeReport();
    table->GetRequestData(nullptr, nullptr, 0);
    const PageRequest sent = table->GetSubscribedRequest();
    EXPECT_EQ(sent.pageSize, 50);
    EXPECT_EQ(sent.pageIndex, 0);
    ASSERT_GE(sent.requestId, 0) << "the data centre refused the page";
    ASSERT_TRUE(peer->waitForReceived(1050, 1, 5000)) << "no sorted list query reached the peer";
    ASSERT_TRUE(table->WaitForWrittenPages(1, 5000)) << "no page was written";

    const auto rowMap = table->GetRowMap();
    ASSERT_EQ(rowMap.size(), std::min<size_t>(50, members.size()));
    const std::set<common::CodeID> inSector(members.begin(), members.end());
    for (const auto& [row, code] : rowMap)
        EXPECT_TRUE(inSector.count(code)) << code.code << " is no member";
    const auto changes = changeColumn(int(std::min<size_t>(50, members.size())));
    EXPECT_TRUE(std::is_sorted(changes.rbegin(), changes.rend())) << "not largest first";
    EXPECT_EQ(table->GetLastActiveRow(), 1);

    // Rows 40 to 69 need one page of 70 from the start.
    const size_t queries = peer->receivedCount(1050);
    table->IScrollNotify_SetPosition(40, 1, 1);
    EXPECT_EQ(table->GetSubscribedRequest().pageSize, 70);
    EXPECT_EQ(table->GetSubscribedRequest().pageIndex, 0);
    ASSERT_TRUE(peer->waitForReceived(1050, queries + 1, 5000));
    const size_t wanted = std::min<size_t>(70, members.size());
    EXPECT_TRUE(waitForTable([&] { return table->GetRowMap().size() == wanted; }))
        << table->GetRowMap().size() << " rows";
}

// A slow start: the table asks for its page while the quote server is not up yet. The page is
// kept under the table's request, and its rows come once the server has logged in, without the
// page being asked for again.
TEST_F(QuoteReportRoad, APageAskedForBeforeTheServerIsUpFillsOnceItLoggedIn)
{
    ASSERT_TRUE(directory->disconnect(3).success);
    makeReport();
    table->GetRequestData(nullptr, nullptr, 0);
    const PageRequest sent = table->GetSubscribedRequest();
    ASSERT_GE(sent.requestId, 0) << "the table forgot its page";
    EXPECT_EQ(table->GetWantedRequest().requestId, sent.requestId);
    EXPECT_EQ(table->WrittenPages(), 0);

    runDirectoryCheck(); // connects the server, which logs in
    ASSERT_TRUE(table->WaitForWrittenPages(1, 5000)) << "no page was written";
    EXPECT_EQ(table->GetSubscribedRequest().requestId, sent.requestId);
    const auto rowMap = table->GetRowMap();
    EXPECT_EQ(rowMap.size(), std::min<size_t>(50, members.size()));
    const std::set<common::CodeID> inSector(members.begin(), members.end());
    for (const auto& [row, code] : rowMap)
        EXPECT_TRUE(inSector.count(code)) << code.code << " is no member";
}

TEST_F(QuoteReportRoad, TheSelectedSecurityStaysSelectedAcrossPushesAndHidingEndsThem)
{
    makeReport();
    table->GetRequestData(nullptr, nullptr, 0);
    ASSERT_TRUE(table->WaitForWrittenPages(1, 5000));
    table->RemoveAllActiveRow();
    table->SetActiveRow(6);
    const common::CodeID chosen = table->GetCurrentCode();
    ASSERT_FALSE(chosen.code.empty());
    // The page asks for its data again (a new subscription of the same page): a pushed page.
    table->GetRequestData(nullptr, nullptr, 0);
    ASSERT_TRUE(table->WaitForWrittenPages(2, 5000)) << "no second page";
    int row = -1;
    ASSERT_TRUE(table->FindRowOfCode(chosen, row));
    EXPECT_EQ(table->GetLastActiveRow(), row);

    // A header click sorts the other way: the first page comes smallest first.
    const int pages = table->WrittenPages();
    RECT rect;
    ASSERT_TRUE(table->GetCellRect(POINT{table->ColumnPosition(25), 0}, rect));
    table->MouseMove(0, POINT{rect.left + 5, rect.top + 5}, nullptr);
    table->OnFixedRowClick();
    EXPECT_EQ(table->GetWantedRequest().sortDirection, 0);
    ASSERT_TRUE(table->WaitForWrittenPages(pages + 1, 5000));
    EXPECT_TRUE(waitForTable([&] {
        const auto changes = changeColumn(30);
        return std::is_sorted(changes.begin(), changes.end());
    })) << "not smallest first";

    table->SetStyle(0);
    EXPECT_FALSE(table->HasTask());
    EXPECT_EQ(table->GetWantedRequest().requestId, -1);
    EXPECT_EQ(client->timedQueryCount(), 0u) << "the sector query was not ended";
}

// Page Down through the whole of 上证A股 ranked by rise: every page the keys show is subscribed
// and written, the last row is reached, and one more Page Down wraps to the top. The list
// ends on a page boundary, so the page after the last full one is asked for and comes empty.
TEST_F(QuoteReportRoad, PageDownReachesTheLastRowOfAServerPagedListAndThenWraps)
{
    makeMarketListReport();
    const int total = int(shanghaiA.size());
    ASSERT_GT(total, 200);
    table->GetRequestData(nullptr, nullptr, 0);
    ASSERT_TRUE(table->WaitForWrittenPages(1, 5000)) << "no page was written";
    std::set<int> pagesAsked;
    int lastTop = -1;
    for (int press = 0; press < total / 30 + 5; ++press) {
        table->OnKey(VK_NEXT, 1, 0);
        if (table->GetMove().y == 0)
            break;
        ASSERT_TRUE(waitForTable([&] { return shownRowsFilled() && pageCoversShownRows(); }))
            << "rows from " << table->GetMove().y + 1 << " did not come";
        lastTop = table->GetMove().y;
        pagesAsked.insert(table->GetSubscribedRequest().pageIndex);
        EXPECT_EQ(table->GetLastActiveRow(), lastTop + 1) << "the first shown row is selected";
    }
    EXPECT_GE(lastTop, total - 30) << "the last page of the list was not reached";
    EXPECT_LE(lastTop, table->GetScrollRange(1));
    EXPECT_EQ(table->GetMove().y, 0) << "Page Down on the last page wraps to the top";
    EXPECT_EQ(table->GetRowCount(), total + 1) << "rows beyond the list's end";
    EXPECT_GT(pagesAsked.size(), size_t(total / 60));

    // Every security of the list was shown once, ranked by rise over the whole board.
    const auto rowMap = table->GetRowMap();
    std::set<common::CodeID> shown;
    for (const auto& [row, code] : rowMap)
        if (row >= 1 && row <= total)
            shown.insert(code);
    EXPECT_EQ(shown.size(), shanghaiA.size());
    EXPECT_TRUE(shown == shanghaiA) << "rows of other securities";
    const auto changes = changeColumn(total);
    EXPECT_TRUE(std::is_sorted(changes.rbegin(), changes.rend())) << "not largest first";
}

// The wheel scrolls on past the first pages to the list's last row and stops there: the rows
// past the end that the table made room for while the end was unknown are gone again.
TEST_F(QuoteReportRoad, TheWheelScrollsThroughAServerPagedListToItsLastRow)
{
    makeMarketListReport();
    const int total = int(shanghaiA.size());
    table->GetRequestData(nullptr, nullptr, 0);
    ASSERT_TRUE(table->WaitForWrittenPages(1, 5000));
    auto atEnd = [&] {
        return table->GetRowCount() == total + 1 &&
               table->GetMove().y == table->GetScrollRange(1) && shownRowsFilled();
    };
    for (int notch = 0; notch < 4 * total && !atEnd(); ++notch) {
        const int before = table->GetMove().y;
        const int written = table->WrittenPages();
        table->OnMouseWheel(0, -120, POINT{100, 100});
        if (table->GetMove().y != before || atEnd())
            continue;
        ASSERT_TRUE(table->WaitForWrittenPages(written + 1, 5000))
            << "the wheel stopped at row " << before + 30 << " of " << table->GetRowCount() - 1;
    }
    ASSERT_TRUE(atEnd()) << table->GetMove().y << " " << table->GetRowCount();
    EXPECT_GE(table->GetMove().y, total - 30);
    EXPECT_TRUE(waitForTable([&] { return shownRowsFilled() && pageCoversShownRows(); }));
    // More notches show nothing beyond the last row.
    for (int notch = 0; notch < 3; ++notch)
        table->OnMouseWheel(0, -120, POINT{100, 100});
    EXPECT_LE(table->GetMove().y, total - 29);
    EXPECT_EQ(table->GetRowCount(), total + 1);
}

} // namespace
