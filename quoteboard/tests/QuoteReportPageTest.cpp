// The quote report with its page: watch-alert states and the watch cell, the after-hours
// detail subscription of the after-hours lists, page messages, and the active security.
#include <future>
#include <thread>

#include "QuoteboardTestSupport.h"

// A namespace of its own: the program compiles in unity batches (cmake/CompileSpeed.cmake).
namespace quotereportpagetest {

namespace {

using namespace qbtest;

// Drives reports 699 pixels high, tall enough for the header and 30 rows, through pushed pages,
// mouse input and layout messages. The fixture's report() builds a table and asks for its data,
// which gives the request id that push() answers under; text() then reads what a cell shows. The
// effects are observed in the test doubles: router calls by name, messages posted to the region,
// and the alert pages recorded in a global list.
constexpr RECT kThirtyRows{0, 0, 600, 7 + 22 * 31 + 10};

std::vector<common::CodeID> g_alertPages;
// The hook is set as a plain function, which can capture nothing, so the codes go to a global list
// that SetUp empties for each test.
void recordAlertPage(const common::CodeID& code) { g_alertPages.push_back(code); }

class QuoteReportPageTest : public QuoteboardFixture {
protected:
    void SetUp() override
    {
        QuoteboardFixture::SetUp();
        g_alertPages.clear();
        members = addSector("880001", 40);
    }
    void TearDown() override
    {
        // The hook is program-wide and would otherwise stay set for the tests that follow.
        quoteboard::SetWatchAlertPage(nullptr);
        QuoteboardFixture::TearDown();
    }
    // The data request is made here, so a test can push straight after. Sorting is by column 9
    // with type 1 in each table made this way.
    std::unique_ptr<CDrawMiniQuoteReport> report(const std::string& columns,
                                                 const std::string& code = "880001.BK.block",
                                                 const std::string& pageType = "")
    {
        CDrawBaseParam param;
        param.SetString("colInfo", columns);
        param.SetString("code", code);
        param.SetString("pageType", pageType);
        param.SetInt("defaultSort", 9);
        param.SetInt("defaultSortType", 1);
        auto table = makeTable(param, &region, kThirtyRows);
        table->GetRequestData(nullptr, nullptr, 0);
        return table;
    }
    // Takes the page count before delivering, so the wait is for one page more than before: with 1
    // written it waits for 2. Delivery runs on a thread of its own, as pushes do not come from the
    // table's thread. A failed ASSERT leaves only this helper, not the calling test.
    void push(CDrawMiniQuoteReport& table, const std::vector<QuoteTableEntry>& rows)
    {
        const int before = table.WrittenPages();
        const int id = table.GetWantedRequest().requestId;
        std::thread([&] { table.onQuoteRTableQuoteEx(id, common::Result::ok(), rows); }).join();
        ASSERT_TRUE(table.WaitForWrittenPages(before + 1, 5000));
    }
    std::string text(CDrawMiniQuoteReport& table, int columnId, int row)
    {
        std::string out;
        // Cells are numbered column by column: with 41 rows, column position 3 and row 2 give 3 *
        // 41 + 2 = 125. Row 0 is the header.
        table.GetCellText(table.GetRowCount() * table.ColumnPosition(columnId) + row, 0, out);
        return out;
    }

    TestRegion region;
    std::vector<common::CodeID> members;
};

TEST_F(QuoteReportPageTest, WatchCellsShowTheCachedStatesOrNothingWhenOneIsMissing)
{
    auto table = report("1,3,4,10039");
    // State 1 gives the edit text and state 0 the add text. members[3] is left out on purpose for
    // the second push.
    watchLists.alerts = {{members[0], 1}, {members[1], 0}, {members[2], 1}};
    push(*table, page({members[0], members[1], members[2]}));
    EXPECT_EQ(text(*table, 10039, 1), "编辑盯盘");
    EXPECT_EQ(text(*table, 10039, 2), "+添加盯盘");
    EXPECT_EQ(text(*table, 10039, 3), "编辑盯盘");
    push(*table, page({members[0], members[3]})); // 600003 has no cached state
    // One missing state blanks the whole page's watch cells, even that of members[0], whose state
    // is cached.
    EXPECT_EQ(text(*table, 10039, 1), "");
    EXPECT_EQ(text(*table, 10039, 2), "");
}

TEST_F(QuoteReportPageTest, DoubleClickingTheWatchCellOfAStockOpensItsPageAndShowsTheNewState)
{
    quoteboard::SetWatchAlertPage(&recordAlertPage);
    stores.add(common::CodeID(common::KIND_INDEX, 0, "000001"), "上证指数");
    auto table = report("1,3,4,10039");
    watchLists.alerts = {{members[0], 0}};
    auto rows = page({members[0], common::CodeID(common::KIND_INDEX, 0, "000001")});
    push(*table, rows);
    // The index has no cached state, so the stock's cell is empty too.
    ASSERT_EQ(text(*table, 10039, 1), "");
    // Selects the row first, then double-clicks 3 pixels inside the watch cell. GetCellRect takes
    // the column position as x and the row as y.
    auto clickWatch = [&](int row) {
        table->RemoveAllActiveRow();
        table->SetActiveRow(row);
        RECT rect;
        ASSERT_TRUE(table->GetCellRect(POINT{table->ColumnPosition(10039), row}, rect));
        table->MouseDBDown(0, POINT{rect.left + 3, rect.top + 3}, nullptr);
    };
    // Differs from the cached 0, so the edit text after the click can only come from a refreshed
    // state.
    watchLists.refreshedState = 1;
    clickWatch(1);
    ASSERT_EQ(g_alertPages.size(), 1u);
    EXPECT_EQ(g_alertPages[0], members[0]);
    EXPECT_EQ(text(*table, 10039, 1), "编辑盯盘");
    EXPECT_TRUE(region.posted.empty()) << "the watch cell opens no chart";
    clickWatch(2); // an index row: nothing
    EXPECT_EQ(g_alertPages.size(), 1u);
    EXPECT_TRUE(region.posted.empty());
}

TEST_F(QuoteReportPageTest, TheAfterHoursListsSubscribeThePagesSecuritiesOnlyWhenTheyChange)
{
    stores.add(common::CodeID(common::KIND_INDEX, 0, "999011"), "盘后固定价格");
    auto table = report("1,3,4,30,31", "999011.SH.index", "1792");
    ASSERT_EQ(table->GetSubscribedRequest().codes.size(), 1u);
    push(*table, page({members[0], members[1]}));
    ASSERT_EQ(routers->idsOf("subscribeAfterHoursQuote").size(), 1u);
    // The order differs but the set does not, so the running detail subscription is kept.
    push(*table, page({members[1], members[0]})); // the same set
    EXPECT_EQ(routers->idsOf("subscribeAfterHoursQuote").size(), 1u);
    push(*table, page({members[2]}));
    EXPECT_EQ(routers->idsOf("subscribeAfterHoursQuote").size(), 2u);
    // Just the first detail has been ended; the one for members[2] is still running.
    EXPECT_EQ(routers->idsOf("unsubscribeAfterHoursQuote"),
              std::vector<int>{routers->idsOf("subscribeAfterHoursQuote").front()});

    // An ordinary list makes none.
    auto plain = report("1,3,4");
    push(*plain, page({members[0]}));
    EXPECT_EQ(routers->idsOf("subscribeAfterHoursQuote").size(), 2u);
}

TEST_F(QuoteReportPageTest, ADetailPushInFlightEndsWhileThePageChangeCancelsItsDetail)
{
    stores.add(common::CodeID(common::KIND_INDEX, 0, "999011"), "盘后固定价格");
    auto table = report("1,3,4,30,31", "999011.SH.index", "1792");
    push(*table, page({members[0], members[1]}));
    const std::vector<int> details = routers->idsOf("subscribeAfterHoursQuote");
    ASSERT_EQ(details.size(), 1u);
    // As the data centre: ending the old detail's route waits for its push in flight, which
    // had passed the wrapper and is delivered to the table on the data centre's own thread.
    std::future<void> inFlight;
    bool delivered = false;
    // Runs inside the table's own cancelling of a detail; the id check limits it to the old one.
    routers->beforeEnd = [&](int id) {
        if (id != details[0])
            return;
        CDrawMiniQuoteReport* receiver = table.get();
        inFlight = std::async(std::launch::async, [receiver] {
            receiver->onQuoteRTableQuoteEx(-1, common::Result::ok(), {}); // the table drops it
        });
        // If the table held its lock while cancelling, the callback could not return. The limit of
        // 10 seconds turns that deadlock into a failed expectation.
        delivered = inFlight.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    };
    push(*table, page({members[2]}));
    // The hook refers to locals of this test, so it is removed before they go.
    routers->beforeEnd = nullptr;
    // Keeps the table alive until the callback has returned, also when the wait above ran out.
    inFlight.wait();
    EXPECT_TRUE(delivered) << "the old detail was cancelled while the table held the lock its pushes take";
    EXPECT_EQ(routers->idsOf("subscribeAfterHoursQuote").size(), 2u);
}

TEST_F(QuoteReportPageTest, PageMessagesSelectACodeRefreshAndFollowTheWatchListGroup)
{
    auto table = report("1,3,4");
    CDrawBaseParam select;
    select.SetCode(members[35]);
    table->OnLayoutNotify(1023, &select);
    // Row 0 is the header, so members[35] is row 36. That lies beyond the first 30 rows, so the
    // table must also have scrolled to show it.
    EXPECT_EQ(table->GetLastActiveRow(), 36);
    EXPECT_TRUE(table->IsRowShow(36));

    const size_t subscriptions = routers->idsOf("subscribeRTableQuoteBatch").size();
    table->OnLayoutNotify(1027, nullptr);
    EXPECT_EQ(routers->idsOf("subscribeRTableQuoteBatch").size(), subscriptions + 1)
        << "a refreshed layout subscribes anew";
    // These two messages, sent without a parameter, must not subscribe again.
    table->OnLayoutNotify(1007, nullptr);
    table->OnLayoutNotify(1025, nullptr);
    EXPECT_EQ(routers->idsOf("subscribeRTableQuoteBatch").size(), subscriptions + 1);

    watchLists.groups = {{"我的自选", {members[0]}}, {"第二组", {members[1], members[2]}}};
    CDrawBaseParam param;
    param.SetString("colInfo", "1,3,4");
    param.SetString("title", "我的自选");
    auto self = makeTable(param, &region, kThirtyRows);
    ASSERT_EQ(self->GetRowList().size(), 1u);
    watchLists.groups.erase(watchLists.groups.begin()); // the shown group was deleted
    CDrawBaseParam changed;
    changed.SetString("message_from", "12345");
    self->OnLayoutNotify(1024, &changed);
    // With its group gone, the table moves to the first one left and takes over its name, title
    // and two members.
    EXPECT_EQ(self->GetSelfGroupName(), "第二组");
    EXPECT_EQ(self->GetTitle()->GetText(0), "第二组");
    EXPECT_EQ(self->GetRowList().size(), 2u);
    table->OnLayoutNotify(1024, &changed); // not a self-selected table
    EXPECT_EQ(table->GetRowList().size(), 40u);
}

TEST_F(QuoteReportPageTest, TheActiveSecurityComesWithTheCodePropertiesOfTheWholeList)
{
    auto table = report("1,3,4");
    // Clears any row the table selected by itself, so the empty record below really tests having
    // no selection.
    table->RemoveAllActiveRow();
    common::CodeProperty current;
    std::vector<common::CodeProperty> all;
    EXPECT_TRUE(table->GetActiveCodeInfo(&current, &all));
    EXPECT_TRUE(current.codeId.code.empty()) << "no selection: an empty record";
    table->SetActiveRow(3);
    EXPECT_TRUE(table->GetActiveCodeInfo(&current, &all));
    EXPECT_EQ(current.codeId, members[2]);
    // No page has been pushed here: the properties cover all 40 members of the list, not just the
    // shown rows.
    EXPECT_EQ(all.size(), members.size());
    common::CodeID code;
    EXPECT_TRUE(table->GetActiveRowCode(code));
    EXPECT_EQ(code, members[2]);
}

} // namespace

} // namespace quotereportpagetest
