// The report variant's watch-list group menu, and the relay the library's panels register as
// their data-centre callback.
#include <condition_variable>
#include <thread>

#include "DrawMiniQuoteReportEx.h"
#include "QuoteDataRelay.h"
#include "QuoteboardTestSupport.h"
#include "platform/headless.h"
#include "SundryBase.h"

namespace {

using namespace qbtest;


// One menu row copied out while the popup is being tracked, so that a test can still check it
// after OnTitleBtnClick has returned.
struct MenuItem {
    UINT id;
    std::string text;
    bool checked;
    bool separator;
};

// Swaps the blocking popup for a callback that records the rows and answers with choice, so a
// click on the title button runs to its end inside the test.
class VariantTest : public QuoteboardFixture {
protected:
    void SetUp() override
    {
        QuoteboardFixture::SetUp();
        quoteboard::Handles().tools = &tools;
        // Five of the members are split into groups of two and three with none in common, so a row
        // list shows by itself which group is loaded.
        auto members = addSector("880001", 6);
        first = {members[0], members[1]};
        second = {members[2], members[3], members[4]};
        watchLists.groups = {{"我的自选", first}, {"第二组", second}};
        host = std::make_unique<chartbase_test::TestRegionNode>(400, 300);
        region.host = host->Window();
        // The callback captures this and reads choice when the menu opens, so a test can change
        // the answer between clicks. The tracker it replaces is kept for TearDown.
        previous = platform::setPopupMenuTracker([this](const platform::PopupMenuRequest& r) {
            ++shown;
            // Only the latest menu is kept, whereas shown counts all of them.
            items.clear();
            const int count = GetMenuItemCount(r.menu);
            for (int i = 0; i < count; ++i) {
                // Zeroed so that a row without text, such as the separator, reads as an empty
                // string.
                char text[128] = {};
                GetMenuString(r.menu, UINT(i), text, sizeof text, MF_BYPOSITION);
                const UINT state = GetMenuState(r.menu, UINT(i), MF_BYPOSITION);
                items.push_back({GetMenuItemID(r.menu, i), text, (state & MF_CHECKED) != 0,
                                 (state & MF_SEPARATOR) != 0});
            }
            // Taken as the id of the chosen row; 0 stands for a menu closed without a choice.
            return choice;
        });
    }
    void TearDown() override
    {
        // The callback points into this fixture, so it has to be gone before the fixture is
        // destroyed.
        platform::setPopupMenuTracker(previous);
        QuoteboardFixture::TearDown();
    }
    // An empty code gives a report of the user's own groups, and a sector code gives a report of
    // that sector, which has no group menu.
    std::unique_ptr<CDrawMiniQuoteReportEx> variant(const std::string& code)
    {
        CDrawBaseParam param;
        param.SetString("colInfo", "1,3,4");
        param.SetString("title", "我的自选");
        param.SetString("title_button_text", "切换");
        param.SetString("tool_bar_id", "tb1");
        param.SetString("code", code);
        auto table = std::make_unique<CDrawMiniQuoteReportEx>();
        table->SetRegionNode(&region);
        table->Create(&param);
        table->SetRect(RECT{0, 0, 400, 300});
        return table;
    }

    TestSundry tools;
    std::unique_ptr<chartbase_test::TestRegionNode> host;
    TestRegion region;
    std::vector<common::CodeID> first, second;
    platform::PopupMenuTracker previous;
    std::vector<MenuItem> items;
    UINT choice = 0;
    int shown = 0;
};

// Ids run on across the groups and the two commands: two groups take 1 and 2, import 3 and
// management 4. The separator takes a position but no id, which is why the row at index 3 has id
// 3.
TEST_F(VariantTest, TheGroupMenuListsTheGroupsThenImportAndManagement)
{
    auto table = variant("");
    ASSERT_TRUE(table->IsSelfBlockReport());
    choice = 3;
    table->OnTitleBtnClick(0);
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].id, 1u);
    EXPECT_EQ(items[0].text, "我的自选");
    EXPECT_TRUE(items[0].checked);
    EXPECT_EQ(items[1].id, 2u);
    EXPECT_FALSE(items[1].checked);
    EXPECT_TRUE(items[2].separator);
    EXPECT_EQ(items[3].id, 3u);
    EXPECT_EQ(items[3].text, "自选股导入");
    EXPECT_EQ(items[4].id, 4u);
    EXPECT_EQ(items[4].text, "自选股管理");
    choice = 4;
    table->OnTitleBtnClick(0);
    // A dismissed menu must add no call, so the list checked below still holds just two entries.
    choice = 0;
    table->OnTitleBtnClick(0);
    EXPECT_EQ(tools.calls, (std::vector<std::string>{"import", "manage"}));
    EXPECT_TRUE(region.posted.empty()) << "the variant posts no tool-bar linkage";
}

TEST_F(VariantTest, ChoosingAnotherGroupRetitlesAndReloadsAndTheShownOneChangesNothing)
{
    auto table = variant("");
    EXPECT_EQ(table->GetRowList(), first);
    choice = 2;
    table->OnTitleBtnClick(0);
    EXPECT_EQ(table->GetSelfGroupName(), "第二组");
    EXPECT_EQ(table->GetRowList(), second);
    EXPECT_EQ(table->GetTitle()->GetText(0), "第二组");
    // The stored group now has four codes while the table shows three, so a reload on the next
    // click would show up as a fourth row.
    watchLists.groups[1].second.push_back(first[0]);
    table->OnTitleBtnClick(0); // 2 again: the group shown
    EXPECT_EQ(table->GetRowList(), second);
}

TEST_F(VariantTest, AReportOfASectorOrWithoutARegionShowsNoMenu)
{
    auto table = variant("880001.BK.block");
    ASSERT_FALSE(table->IsSelfBlockReport());
    table->OnTitleBtnClick(0);
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(region.posted.empty());
    auto unhosted = variant("");
    // The region is taken away after creation, so the table is still a group report and only the
    // missing region can suppress the menu.
    unhosted->SetRegionNode(nullptr);
    unhosted->OnTitleBtnClick(0);
    EXPECT_EQ(shown, 0);
    // The base report posts its tool-bar linkage for the same button.
    CDrawBaseParam param;
    param.SetString("colInfo", "1");
    param.SetString("code", "880001.BK.block");
    param.SetString("title_button_text", "更多");
    param.SetString("tool_bar_id", "tb1");
    auto base = makeTable(param, &region);
    base->OnTitleBtnClick(0);
    ASSERT_EQ(region.posted.size(), 1u);
    EXPECT_EQ(region.posted[0].message, 1004u);
    EXPECT_EQ(region.posted[0].values.at("toolbar_id"), "tb1");
}

// A panel's callback that records and can hold a call until released.
class Panel : public common::QuoteDataCallBacker {
public:
    // Signals that the call has arrived, then waits while hold is set. The wait gives up the
    // mutex, which lets the test thread see entered and later clear hold. With hold false it
    // returns at once.
    void onRealTimeQuoteTable(int, const common::Result&, const std::vector<common::TableQuote>&) override
    {
        std::unique_lock<std::mutex> lock(mutex);
        ++tables;
        entered = true;
        changed.notify_all();
        changed.wait(lock, [this] { return !hold; });
        sawDetached = detached.load();
    }
    void onCostDistribution(int, const common::Result&, const common::CostDistributionData&) override
    {
        ++costs;
    }
    std::mutex mutex;
    std::condition_variable changed;
    bool hold = false;
    bool entered = false;
    int tables = 0;
    int costs = 0;
    // Atomic because the detaching thread sets it without taking the mutex.
    std::atomic<bool> detached{false};
    bool sawDetached = false;
};

TEST(QuoteDataRelayTest, ForwardsUntilDetachedAndNeverForwardsCostDistributions)
{
    Panel panel;
    auto relay = std::make_shared<quoteboard::QuoteDataRelay>(&panel);
    // Calls go through the callback interface, the type under which the relay is registered.
    common::QuoteDataCallBacker& callback = *relay;
    callback.onRealTimeQuoteTable(1, common::Result::ok(), {});
    callback.onCostDistribution(1, common::Result::ok(), {});
    EXPECT_EQ(panel.tables, 1);
    EXPECT_EQ(panel.costs, 0);
    relay->Detach();
    callback.onRealTimeQuoteTable(2, common::Result::ok(), {});
    callback.onHistoryDealTick(2, common::Result::ok(), {});
    EXPECT_EQ(panel.tables, 1);
}

// One thread is parked inside the panel while another detaches. Had Detach returned early, the
// flag could already be set when the panel wakes, and sawDetached would record it.
TEST(QuoteDataRelayTest, DetachWaitsForACallInFlight)
{
    Panel panel;
    panel.hold = true;
    auto relay = std::make_shared<quoteboard::QuoteDataRelay>(&panel);
    std::thread push([&] { relay->onRealTimeQuoteTable(1, common::Result::ok(), {}); });
    {
        std::unique_lock<std::mutex> lock(panel.mutex);
        // Without this wait Detach could win the race, and the call would be dropped before it
        // reached the panel.
        panel.changed.wait(lock, [&] { return panel.entered; });
    }
    std::thread detach([&] {
        relay->Detach();
        panel.detached = true;
    });
    {
        // Cleared under the mutex so the change cannot slip in between the panel's check of hold
        // and its going to sleep, which would lose the wake-up.
        std::lock_guard<std::mutex> lock(panel.mutex);
        panel.hold = false;
    }
    panel.changed.notify_all();
    // Both threads use locals by reference, so they must end before the test returns. Joining also
    // makes the unlocked read of sawDetached below well ordered.
    push.join();
    detach.join();
    EXPECT_FALSE(panel.sawDetached) << "detach returned while the call was still running";
    EXPECT_TRUE(panel.detached);
}

} // namespace
