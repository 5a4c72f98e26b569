/*
 * Checks the queries of SystemBlockManager from stock to sectors, from category to sectors and
 * from sector to stocks, and then its change notices. The fixture first loads code properties into
 * a store, then hands the manager one map that holds both sector members and category lists. The
 * manager reads the store while it builds its index, so the properties must be in place before
 * initMarketBlock. Query tests run the rebuild inline; the listener test keeps the tasks and runs
 * them by hand.
 */
#include <gtest/gtest.h>

#include <json/json.h>

#include "basic.pb.h"

#include "StoreFixture.h"
#include "basedata/SystemBlockManager.h"

namespace feedstore {
// Declared by hand, so the parameters must match the definition or the link fails.
bool parseJsonText(const std::string& text, Json::Value& root);
}

namespace {

// Messages of the manager print such an id with the suffix ".SH", as in 600005.SH.
common::CodeID stock(const char* code)
{
    return {0, 0, code};
}
// Used for sectors and equally for category keys such as 101003, which share the map with them.
common::CodeID sector(const char* code)
{
    return {4, 4, code};
}

// The manager holds a plain pointer to the store, and the store's callbacks point into the
// harness. Members are destroyed in reverse order of declaration, so harness, store, manager must
// stay in this order.
class SystemBlockManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = harness.makeStore("http://127.0.0.1:9");
        Json::Value reply;
        // The category code sorts a sector: 101003 is industry, 101002 concept, 101001 region. The
        // 102001 of 880005 is none of these, and that sector is answered under 101999.
        ASSERT_TRUE(feedstore::parseJsonText(R"({"gp":{"600000.SH":{}},"jj":{"510010.SH":{}},
            "zq":{"113001.SH":{}},"zs":{"000300.SH":{}},"bk":{
            "880001":{"category_code":"101003"},"880002":{"category_code":"101003"},
            "880003":{"category_code":"101002"},"880004":{"category_code":"101001"},
            "880005":{"category_code":"102001"},"880006":{"category_code":"101003"}}})",
                                             reply));
        BasicData message;
        ASSERT_TRUE(store->parseBaseData(reply, message));
        // Runs each task at once, so the stocks' sectors are ready when initMarketBlock returns.
        manager = std::make_unique<feedstore::SystemBlockManager>(
            store.get(), [](std::function<void()> task) { task(); });
        feedstore::SystemBlockManager::SectorMap map;
        // 880002 is entered before 880001 on purpose: the answers must follow the key order, not
        // the order of insertion.
        map[sector("880002")] = {stock("600000"), stock("600001")};
        map[sector("880001")] = {stock("600000")};
        map[sector("880003")] = {stock("600000")};
        map[sector("880004")] = {stock("600000")};
        map[sector("880005")] = {stock("600005")};
        map[sector("880006")] = {};
        map[sector("880099")] = {stock("600000")}; // no code property: not indexed
        // Entries from here on list sectors, not stocks. There is none for 101001, although 880004
        // has that category code.
        map[sector("101004")] = {sector("880005")};
        map[sector("101003")] = {sector("880001"), sector("880002")};
        manager->initMarketBlock(map);
    }
    basedatatest::StoreHarness harness;
    std::unique_ptr<feedstore::CodePropertyMng> store;
    std::unique_ptr<feedstore::SystemBlockManager> manager;
};

} // namespace

TEST_F(SystemBlockManagerTest, StockQueries)
{
    common::CodeID industry;
    ASSERT_TRUE(manager->getStockBusinessBlockInfo(stock("600000"), industry).success);
    EXPECT_EQ(industry.code, "880001"); // first in key order
    // The earlier entry "keep" shows that getStockBlockInfo appends to the caller's vector.
    std::vector<common::CodeID> sectors{sector("keep")};
    ASSERT_TRUE(manager->getStockBlockInfo(stock("600000"), sectors).success);
    std::string codes;
    for (const auto& s : sectors)
        codes += s.code + ",";
    EXPECT_EQ(codes, "keep,880001,880002,880003,880004,"); // industry, concept, region
    ASSERT_TRUE(manager->getStockBusinessBlockInfo(stock("600001"), industry).success);
    EXPECT_EQ(industry.code, "880002");
    // 600005 is only in a 101999 sector, whose members are not indexed.
    EXPECT_EQ(manager->getStockBusinessBlockInfo(stock("600005"), industry).message,
              "找不到股票[600005.SH]行业板块信息！");
    EXPECT_EQ(manager->getStockBlockInfo(stock("600009"), sectors).message,
              "找不到股票[600009.SH]板块列表！");
}

TEST_F(SystemBlockManagerTest, SectorQueries)
{
    std::vector<common::CodeID> list;
    ASSERT_TRUE(manager->getBlockList(101999, list).success);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].code, "880005");
    // The list is reused and ends at 2, not 3, so getBlockList replaces its content. 880006 has
    // the same category code but is not in the 101003 entry and is not counted.
    ASSERT_TRUE(manager->getBlockList(101003, list).success);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(manager->getBlockList(101004, list).message, "找不到板块！");
    // Category lists come from the map entries, not from the code properties: 880004 is a region,
    // yet without a 101001 entry nothing is found.
    EXPECT_EQ(manager->getBlockList(101001, list).message, "找不到板块！");

    ASSERT_TRUE(manager->getBlockStock(sector("880002"), list).success);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_TRUE(manager->getBlockStock(sector("880099"), list).success); // no property, still there
    std::vector<common::CodeID> empty;
    EXPECT_EQ(manager->getBlockStock(sector("880006"), empty).message, "个股列表为空");
    EXPECT_EQ(manager->getBlockStock(sector("889999"), empty).message, "个股列表为空");
    // For the same unknown sector the message depends on the vector passed in: an empty one gives
    // the "list is empty" text above, a filled one the text that names the sector.
    std::vector<common::CodeID> kept{stock("x")};
    EXPECT_EQ(manager->getBlockStock(sector("889999"), kept).message,
              "找不到板块[889999]的个股列表！");

    ASSERT_TRUE(manager->getAllBlocks(list).success);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].code, "880005");
    // A 101999 sector is not listed among the stock's sectors.
    std::vector<common::CodeID> of600001;
    ASSERT_TRUE(manager->getStockBlockInfo(stock("600001"), of600001).success);
    EXPECT_EQ(of600001.size(), 1u);
}

namespace {

// Records each notice with what the queries answer while it runs.
class RecordingListener : public ISystemBlockCallBacker {
public:
    explicit RecordingListener(feedstore::SystemBlockManager& manager) : m_manager(manager) {}
    void onSystemBlockChanged() override
    {
        // Both queries re-enter the manager from inside its own notice, so it must not hold a lock
        // they need while it calls the listeners.
        std::vector<common::CodeID> regions, ofStock;
        m_manager.getBlockList(101001, regions);
        m_manager.getStockBlockInfo(stock("600002"), ofStock);
        notices.push_back({regions.size(), ofStock.size()});
    }
    std::vector<std::pair<size_t, size_t>> notices; // regions listed, sectors of 600002

private:
    // A reference only: the manager has to outlive the listener.
    feedstore::SystemBlockManager& m_manager;
};

} // namespace

TEST_F(SystemBlockManagerTest, ListenersAreToldOfChangedListsOnceTheStocksFollow)
{
    // A first start: the manager holds no lists when the tab strip listens; the download's
    // lists come later, and their stocks' sectors are rebuilt on the pool.
    std::vector<std::function<void()>> pool;
    // Tasks are stored instead of run, which opens the gap between new lists and rebuilt stocks
    // that the test looks into.
    feedstore::SystemBlockManager fresh(store.get(),
                                        [&pool](std::function<void()> task) { pool.push_back(task); });
    RecordingListener listener(fresh);
    fresh.registerCallBacker(&listener);
    fresh.registerCallBacker(&listener); // once only
    feedstore::SystemBlockManager::SectorMap lists;
    lists[sector("101001")] = {sector("880004")};
    lists[sector("880004")] = {stock("600000"), stock("600002")};
    fresh.initMarketBlock(lists);
    EXPECT_TRUE(listener.notices.empty()); // not before the stocks' sectors are rebuilt
    ASSERT_EQ(pool.size(), 1u);
    pool[0]();
    // One notice despite two registrations. It saw one region, 880004, and one sector for 600002,
    // so the index was already rebuilt when the listener was called.
    EXPECT_EQ(listener.notices, (std::vector<std::pair<size_t, size_t>>{{1, 1}}));

    // A later download with the same lists (a later start, the maintenance) tells nobody;
    // changed lists tell again.
    fresh.initMarketBlock(lists);
    pool.back()();
    EXPECT_EQ(listener.notices.size(), 1u);
    // 880098 has no code property but still counts in the category list: regions go from 1 to 2,
    // while 600002 stays in one sector.
    lists[sector("101001")].push_back(sector("880098"));
    fresh.initMarketBlock(lists);
    pool.back()();
    ASSERT_EQ(listener.notices.size(), 2u);
    EXPECT_EQ(listener.notices.back(), (std::pair<size_t, size_t>{2, 1}));

    fresh.unregisterCallBacker(&listener);
    // Removing the sector is a real change that would be told to a registered listener; the count
    // stays at 2 because of the line before.
    lists.erase(sector("880004"));
    fresh.initMarketBlock(lists);
    pool.back()();
    EXPECT_EQ(listener.notices.size(), 2u);
}
