// The base data against the HTTP peer's services on the generated market: the download, the
// caches and their reload without the network, the detail queries and the trading days.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "BaseDataPeer.h"
#include "LogCapture.h"
#include "StoreFixture.h"
#include "basedata/SystemBlockManager.h"
#include "basedata/TradeableStockMgr.h"
#include "common/Convert.h"
#include "common/FilePath.h"
#include "common/TimeHelper.h"
#include "journaler/MxLogger.h"

namespace {

constexpr const char* kNowhere = "http://127.0.0.1:9"; // nothing listens there

// Gives the expected table size for one kind; each comparison adds 0 or 1.
size_t countOfKind(const peermarket::PeerMarket& market, int kind)
{
    size_t count = 0;
    for (const auto& security : market.securities())
        count += security.kind == kind;
    return count;
}

// Each test runs against its own peer and its own cache folder. The members are destroyed in
// reverse order, so the store goes before the harness that receives its sectors and trading days,
// and the peer goes last.
class BaseDataPeerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        peer = std::make_unique<peerkit::HttpPeer>();
        // The routes are registered before the peer starts, and the store is made after it,
        // because the base URL handed to the store is that of the running peer.
        service = peerbasedata::setupBaseDataPeer(*peer);
        ASSERT_TRUE(peer->start().success);
        store = harness.makeStore(peer->baseUrl());
    }
    void TearDown() override
    {
        // The clock source and the server time are shared by the whole process. Some tests install
        // a clock that reads one of their local variables, so leaving it in place would make later
        // tests read a variable that no longer exists.
        TimeHelper::setClockSource({});
        TimeHelper::resetServerTime();
    }
    std::string cachePath(const char* name) const { return (harness.folder / name).string(); }
    // A started peer of its own whose clock stands at that moment.
    static std::unique_ptr<peerkit::HttpPeer> peerAt(uint64_t moment)
    {
        auto clocked = std::make_unique<peerkit::HttpPeer>();
        peerbasedata::BaseDataPeerOptions options;
        // The moment is captured by value, because the clock is called long after this function
        // has returned.
        options.clock = [moment] { return moment; };
        peerbasedata::setupBaseDataPeer(*clocked, options);
        // An ASSERT cannot be used in a function that returns a value, so a failed start is
        // recorded here and the caller still gets the peer.
        EXPECT_TRUE(clocked->start().success);
        return clocked;
    }

    std::unique_ptr<peerkit::HttpPeer> peer;
    std::shared_ptr<peerbasedata::BaseDataService> service;
    basedatatest::StoreHarness harness;
    std::unique_ptr<feedstore::CodePropertyMng> store;
};

} // namespace

TEST_F(BaseDataPeerTest, DownloadFillsTablesAndTheCachesReloadWithoutTheNetwork)
{
    ASSERT_TRUE(store->updateBasicData().success);
    const auto& market = service->market();
    std::vector<common::PtrCodeProperty> list;
    store->getStockCodeProperty(list);
    EXPECT_EQ(list.size(), countOfKind(market, peermarket::Stock));
    // The same vector is passed to each getter. The exact counts hold only when a getter replaces
    // the content and does not append to it.
    store->getFundCodeProperty(list);
    EXPECT_EQ(list.size(), countOfKind(market, peermarket::Fund));
    store->getBondCodeProperty(list);
    EXPECT_EQ(list.size(), countOfKind(market, peermarket::Bond));
    store->getIndexCodeProperty(list);
    EXPECT_EQ(list.size(), countOfKind(market, peermarket::Index));
    store->getSysBlockCodeProperty(list);
    EXPECT_EQ(list.size(), countOfKind(market, peermarket::Block) + 3); // and the three market blocks
    common::PtrCodeProperty first;
    ASSERT_TRUE(store->getCodeProperty({0, 0, "600000"}, first).success);
    EXPECT_EQ(first->shortName, market.find("600000.SH")->name);
    EXPECT_EQ(first->stockType, 1);
    // The board codes of STAR Market and ChiNext stocks.
    common::PtrCodeProperty star, chiNext;
    ASSERT_TRUE(store->getCodeProperty({0, 0, "688001"}, star).success);
    EXPECT_EQ(star->stockType, 216011);
    ASSERT_TRUE(store->getCodeProperty({0, 1, "300001"}, chiNext).success);
    EXPECT_EQ(chiNext->stockType, 216003);
    EXPECT_EQ(store->detailBaseUrl(), peer->baseUrl() + "/busshangqing/sjzData");
    EXPECT_TRUE(std::filesystem::exists(cachePath("basicData.data")));
    EXPECT_TRUE(std::filesystem::exists(cachePath("blockData.data")));
    // This copy is taken before the restart so that the sectors read from the cache can be
    // compared with those of the download.
    const auto downloadedSectors = harness.sectors;
    ASSERT_FALSE(downloadedSectors.empty());

    // With the peer stopped and the new store pointed at an address without a listener, the
    // records below can come from the cache files alone.
    peer->stop();
    // The second harness works on the folder of the first but collects its own hand-overs, so its
    // sectors are those of the reload.
    basedatatest::StoreHarness restart(harness.folder);
    auto reloaded = restart.makeStore(kNowhere);
    ASSERT_TRUE(reloaded->readLocalBaseData().success);
    ASSERT_TRUE(reloaded->readLocalBKIndexConstituentData().success);
    // firstDifference gives an empty text when both descriptions agree; otherwise the failure
    // message shows the place where they part.
    EXPECT_EQ(basedatatest::firstDifference(basedatatest::describeAll(*reloaded),
                                            basedatatest::describeAll(*store)),
              "");
    EXPECT_EQ(restart.sectors, downloadedSectors); // every generated sector has members
    restart.folder.clear();                        // the first harness removes the folder
}

TEST_F(BaseDataPeerTest, SectorManagerAnswersFromTheDownload)
{
    ASSERT_TRUE(store->updateBasicData().success);
    // The task queue given here runs each task at once on the calling thread, so whatever
    // initMarketBlock queues is finished before the first query below.
    feedstore::SystemBlockManager manager(store.get(), [](std::function<void()> task) { task(); });
    manager.initMarketBlock(harness.sectors);
    const auto& market = service->market();
    const int firstSector = market.indexOf("880001.BK");
    ASSERT_GE(firstSector, 0);
    std::vector<common::CodeID> members;
    ASSERT_TRUE(manager.getBlockStock({4, 4, "880001"}, members).success);
    ASSERT_EQ(members.size(), market.constituents(firstSector).size());
    // The members must keep the order of the constituent list, so the first one is compared with
    // the first constituent of the market.
    EXPECT_EQ(CodeIdToCodeMarket(members[0]),
              market.securities()[market.constituents(firstSector)[0]].key());
    common::CodeID industry;
    ASSERT_TRUE(manager.getStockBusinessBlockInfo(members[0], industry).success);
    EXPECT_EQ(industry.code, "880001"); // the first generated sector is an industry sector
    std::vector<common::CodeID> industries;
    ASSERT_TRUE(manager.getBlockList(101003, industries).success);
    EXPECT_FALSE(industries.empty());
    // The market blocks, in code order: all A shares, then those of Shanghai and of Shenzhen.
    std::vector<common::CodeID> blocks;
    ASSERT_TRUE(manager.getAllBlocks(blocks).success);
    std::vector<std::string> codes;
    for (const common::CodeID& block : blocks)
        codes.push_back(block.code);
    ASSERT_EQ(codes, (std::vector<std::string>{"990001", "990002", "990003"}));
    std::vector<common::CodeID> all, shanghai, shenzhen;
    ASSERT_TRUE(manager.getBlockStock(blocks[0], all).success);
    ASSERT_TRUE(manager.getBlockStock(blocks[1], shanghai).success);
    ASSERT_TRUE(manager.getBlockStock(blocks[2], shenzhen).success);
    // The two city blocks have to add up to the first block. A stock of a third market counted
    // there, such as one from Beijing, would break the sum.
    EXPECT_EQ(all.size(), shanghai.size() + shenzhen.size());
    for (const common::CodeID& stock : shanghai)
        EXPECT_TRUE(stock.kind == common::KIND_STOCK && stock.market == common::MARKET_SH) << CodeIdToCodeMarket(stock);
    for (const common::CodeID& stock : shenzhen)
        EXPECT_TRUE(stock.kind == common::KIND_STOCK && stock.market == common::MARKET_SZ) << CodeIdToCodeMarket(stock);
    common::PtrCodeProperty record;
    // The market blocks are not part of the downloaded reply, yet the store must have a record
    // with a name for them as well.
    ASSERT_TRUE(store->getCodeProperty(blocks[1], record).success);
    EXPECT_EQ(record->shortName, "上证A股");
}

TEST_F(BaseDataPeerTest, QuoteServerTableSetsThePreviousClosesOfTheSameMarket)
{
    ASSERT_TRUE(store->updateBasicData().success);
    std::vector<feedstore::CodePropertyRecord> stocks, indexes;
    for (const auto& security : service->market().securities()) {
        if (security.kind == peermarket::Stock)
            stocks.push_back({security.code,
                              security.market == peermarket::SH   ? 211001
                              : security.market == peermarket::SZ ? 211002
                                                                  : 211014,
                              static_cast<float>(security.previousClose)});
        else if (security.kind == peermarket::Index)
            indexes.push_back({security.key(), 0, static_cast<float>(security.previousClose)});
    }
    ASSERT_TRUE(store->initProperty(stocks, indexes, {}, {}, {}).success);
    for (const auto& key : {"600000.SH", "300001.SZ", "830001.BJ", "399001.SZ"}) {
        const peermarket::Security* security = service->market().find(key);
        common::CodeID code;
        ASSERT_TRUE(store->findCodeID(key, code).success) << key;
        common::PtrCodeProperty property;
        ASSERT_TRUE(store->getCodeProperty(code, property).success) << key;
        // The record holds the price times 1000, so 10.5 becomes 10500. The expected value is
        // multiplied as a float and widened afterwards, because the row carried a float and a
        // product in double could differ in its last digits, which an exact comparison would
        // reject.
        EXPECT_EQ(property->preClose,
                  static_cast<double>(static_cast<float>(security->previousClose) * 1000.0f))
            << key;
        // The quote server's rows have no names, so a name that is still there shows that
        // initProperty updates the downloaded records and does not replace them.
        EXPECT_FALSE(property->shortName.empty()) << key;
    }
}

TEST_F(BaseDataPeerTest, DamagedCacheIsNeverLoadedAndIsReplacedFromTheNetwork)
{
    ASSERT_TRUE(store->updateBasicData().success);
    const auto whole = std::filesystem::file_size(cachePath("basicData.data"));
    // The first round cuts the file to half its length. The second overwrites one byte at a third
    // of it and leaves the length as it was, so a check of the size alone would not notice the
    // damage.
    for (int damage = 0; damage < 2; ++damage) {
        if (damage == 0) {
            std::filesystem::resize_file(cachePath("basicData.data"), whole / 2);
        } else {
            std::fstream file(cachePath("basicData.data"),
                              std::ios::in | std::ios::out | std::ios::binary);
            file.seekp(static_cast<std::streamoff>(whole / 3));
            file.put('\x7f');
        }
        std::filesystem::resize_file(cachePath("blockData.data"), 7);
        basedatatest::StoreHarness restart(harness.folder);
        auto damaged = restart.makeStore(peer->baseUrl());
        EXPECT_FALSE(damaged->readLocalBaseData().success);
        EXPECT_FALSE(damaged->readLocalBKIndexConstituentData().success);
        std::vector<common::PtrCodeProperty> stocks;
        damaged->getStockCodeProperty(stocks);
        EXPECT_TRUE(stocks.empty()); // nothing of the damaged file, not half of it
        // A constituent file that cannot be read must not hand over an empty sector map, which
        // would wipe the sectors that the receiver already holds.
        EXPECT_EQ(restart.handOvers, 0);

        ASSERT_TRUE(damaged->updateBasicData().success);
        // The peer serves the same market again, so the rewritten cache must come out at exactly
        // the length it had before the damage.
        EXPECT_EQ(std::filesystem::file_size(cachePath("basicData.data")), whole);
        auto again = restart.makeStore(kNowhere);
        ASSERT_TRUE(again->readLocalBaseData().success);
        ASSERT_TRUE(again->readLocalBKIndexConstituentData().success);
        EXPECT_EQ(basedatatest::firstDifference(basedatatest::describeAll(*again),
                                                basedatatest::describeAll(*store)),
                  "");
        // The folder belongs to the fixture's harness and is needed by the next round, so this
        // round's harness must not remove it.
        restart.folder.clear();
    }
}

TEST_F(BaseDataPeerTest, FileAddressesAreTakenOnlyOnTheConfiguredHosts)
{
    peerkit::HttpPeer elsewhere;
    auto elsewhereService = peerbasedata::setupBaseDataPeer(elsewhere);
    ASSERT_TRUE(elsewhere.start().success);
    peerkit::HttpPeer pointing;
    const std::string target = elsewhere.baseUrl();
    // This peer is the configured host, but the file addresses it answers with lead to the other
    // peer, which runs on the same IP address under another port.
    pointing.get(peerbasedata::kFileAddressPath, [target](const peerkit::HttpRequestView&) {
        return peerkit::HttpReply::json(
            R"({"code":0,"data":{"queryBasicUrl":")" + target + peerbasedata::kBasicDataPath +
            R"(","queryBKIndexConstituentUrl":"http://user@)" + target.substr(7) +
            peerbasedata::kConstituentPath + R"("}})");
    });
    ASSERT_TRUE(pointing.start().success);
    auto misled = harness.makeStore(pointing.baseUrl());
    // The result is left aside; the request counts of the other peer show whether one of the
    // addresses was followed.
    misled->updateBasicData();
    EXPECT_EQ(elsewhere.requestCount(peerbasedata::kBasicDataPath), 0u);
    EXPECT_EQ(elsewhere.requestCount(peerbasedata::kConstituentPath), 0u);
    std::vector<common::PtrCodeProperty> stocks;
    misled->getStockCodeProperty(stocks);
    EXPECT_TRUE(stocks.empty());
    EXPECT_FALSE(std::filesystem::exists(cachePath("basicData.data")));

    // The scheme is compared without regard to case, and the path does not have to match the
    // configured one; the host and port do.
    EXPECT_TRUE(feedstore::isConfiguredServiceAddress("HTTP://127.0.0.1:28180/files/x",
                                                      {"http://127.0.0.1:28180/bussmacd", "", ""}));
    EXPECT_FALSE(feedstore::isConfiguredServiceAddress("http://127.0.0.1:28181/x",
                                                       {"http://127.0.0.1:28180/a", "", ""}));
    // An address of another scheme is refused even though it names no foreign host.
    EXPECT_FALSE(feedstore::isConfiguredServiceAddress("file:///etc/passwd",
                                                       {"http://127.0.0.1:28180/a", "", ""}));
}

TEST_F(BaseDataPeerTest, OverlappingRefreshesTakeTurns)
{
    peerkit::HttpPeer counting;
    std::atomic<int> inFlight{0}, most{0};
    // The base URL depends on the port, which is known after the start, so the handler asks for it
    // through this pointer when a request arrives.
    peerkit::HttpPeer* self = &counting;
    counting.get(peerbasedata::kFileAddressPath, [self](const peerkit::HttpRequestView&) {
        return peerkit::HttpReply::json(R"({"code":0,"data":{"queryBasicUrl":")" + self->baseUrl() +
                                        peerbasedata::kBasicDataPath +
                                        R"(","queryBKIndexConstituentUrl":")" + self->baseUrl() +
                                        peerbasedata::kConstituentPath + R"("}})");
    });
    auto json = service;
    counting.get(peerbasedata::kBasicDataPath, [&, json](const peerkit::HttpRequestView&) {
        const int now = ++inFlight;
        int seen = most.load();
        // Raises the recorded maximum without a lock. When another thread changed it first,
        // compare_exchange_weak loads the new value into seen, and the loop ends once that value
        // is at least as large as now.
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        // Holding each download open for 150 ms gives the other refreshes time to arrive, so two
        // running at once would be counted.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        --inFlight;
        return peerkit::HttpReply::json(json->basicDataJson());
    });
    counting.get(peerbasedata::kConstituentPath, [json](const peerkit::HttpRequestView&) {
        return peerkit::HttpReply::json(json->constituentText());
    });
    ASSERT_TRUE(counting.start().success);
    auto shared = harness.makeStore(counting.baseUrl());
    std::vector<std::thread> refreshes;
    for (int i = 0; i < 3; ++i)
        refreshes.emplace_back([&] { shared->updateBasicData(); });
    for (auto& thread : refreshes)
        thread.join();
    // Three refreshes make three downloads: a waiting refresh is not merged with the one before it
    // but runs in full afterwards.
    EXPECT_EQ(counting.requestCount(peerbasedata::kBasicDataPath), 3u);
    EXPECT_EQ(most.load(), 1);
    basedatatest::StoreHarness restart(harness.folder);
    // After three writes of the same files the cache must still be readable as a whole.
    EXPECT_TRUE(restart.makeStore(kNowhere)->readLocalBaseData().success);
    restart.folder.clear();
}

TEST_F(BaseDataPeerTest, FailedDetailQueriesAreNotCachedAndAreAskedAgainAfterBackoff)
{
    ASSERT_TRUE(store->updateBasicData().success);
    uint64_t now = TimeHelper::beijingToMilliseconds(20240605, 100000000);
    // The clock reads the variable by reference, so adding to now moves the time of the store
    // without waiting.
    TimeHelper::setClockSource([&now] { return now; });
    const std::string bonusPath = "/busshangqing/sjzData/getStockBonusByCode";
    const std::string financePath = "/busshangqing/sjzData/getStockFinance";

    std::vector<common::ExcludeRightInfo> infos;
    EXPECT_FALSE(store->getExitRightInfo({0, 0, "999999"}, infos).success); // rejected by service
    EXPECT_FALSE(store->getExitRightInfo({0, 0, "999999"}, infos).success);
    EXPECT_EQ(peer->requestCount(bonusPath), 1u); // within the back-off: no second exchange
    // The clock advances by exactly the first delay, so this also checks the boundary: the query
    // is allowed again at that moment and not one millisecond later.
    now += feedstore::QueryBackoff::kFirstDelayMs;
    EXPECT_FALSE(store->getExitRightInfo({0, 0, "999999"}, infos).success);
    EXPECT_EQ(peer->requestCount(bonusPath), 2u);

    ASSERT_TRUE(store->getExitRightInfo({0, 0, "600000"}, infos).success);
    EXPECT_EQ(infos.size(), 2u);
    std::vector<common::ExcludeRightInfo> cached;
    ASSERT_TRUE(store->getExitRightInfo({0, 0, "600000"}, cached).success);
    EXPECT_EQ(cached.size(), 2u);
    // Two requests belong to 999999 and one to 600000, whose second query was answered from the
    // cache.
    EXPECT_EQ(peer->requestCount(bonusPath), 3u);

    peerkit::HttpFaults faults;
    faults.serverError = true;
    // The fault is limited to the finance route, so the other queries of the peer go on working.
    faults.onlyPath = financePath;
    peer->setFaults(faults);
    common::PtrFinanceData finance;
    const common::Result failed = store->getStockFinanceData({0, 0, "600000"}, finance);
    EXPECT_FALSE(failed.success);
    EXPECT_EQ(failed.message, "发送查询财务数据HTTP请求失败！");
    EXPECT_FALSE(finance); // no zero record handed out as if it were data
    // This query falls within the back-off and sends nothing. That is why the count below is 2,
    // one failed and one successful exchange, and not 3.
    EXPECT_FALSE(store->getStockFinanceData({0, 0, "600000"}, finance).success);
    peer->setFaults({});
    now += feedstore::QueryBackoff::kFirstDelayMs;
    ASSERT_TRUE(store->getStockFinanceData({0, 0, "600000"}, finance).success);
    ASSERT_TRUE(finance);
    EXPECT_EQ(finance->sec_name, service->market().find("600000.SH")->name);
    EXPECT_GT(finance->total_shares, 0);
    common::PtrFinanceData again;
    ASSERT_TRUE(store->getStockFinanceData({0, 0, "600000"}, again).success);
    // The cache hands out the same object again and not a fresh copy with equal values.
    EXPECT_EQ(again.get(), finance.get());
    EXPECT_EQ(peer->requestCount(financePath), 2u);
    store->initProperty({}, {}, {}, {}, {}); // a new quote-server table empties the cache
    ASSERT_TRUE(store->getStockFinanceData({0, 0, "600000"}, again).success);
    EXPECT_EQ(peer->requestCount(financePath), 3u);
}

TEST_F(BaseDataPeerTest, FinanceExchangeDoesNotHoldTheCacheLock)
{
    ASSERT_TRUE(store->updateBasicData().success);
    common::PtrFinanceData cached;
    // This puts the finance data of 600000 into the cache before the route is slowed down, so the
    // later query for it needs no exchange.
    ASSERT_TRUE(store->getStockFinanceData({0, 0, "600000"}, cached).success);
    peerkit::HttpFaults faults;
    faults.slowMs = 1500;
    faults.onlyPath = "/busshangqing/sjzData/getStockFinance";
    peer->setFaults(faults);
    std::atomic<bool> slowDone{false};
    // The count is taken before the thread starts; a higher one then shows that its request has
    // arrived. The loop below gives up after ten seconds so that a lost request fails the test and
    // does not hang it.
    const size_t asked = peer->requestCount(faults.onlyPath);
    std::thread slow([&] {
        common::PtrFinanceData other;
        store->getStockFinanceData({0, 0, "600001"}, other);
        slowDone = true;
    });
    // The other exchange has reached the peer, which holds its answer back for 1.5 s.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (peer->requestCount(faults.onlyPath) == asked && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GT(peer->requestCount(faults.onlyPath), asked);
    common::PtrFinanceData fromCache;
    // If the cache lock were held during an exchange, this call would wait for the slow answer,
    // and slowDone would already be true at the check below.
    ASSERT_TRUE(store->getStockFinanceData({0, 0, "600000"}, fromCache).success);
    EXPECT_FALSE(slowDone.load()); // answered while the other exchange was still running
    // The thread uses local variables of this test by reference, so it has to end before they do.
    slow.join();
}

TEST_F(BaseDataPeerTest, DepthChipAndSearch)
{
    store->updateBasicData();
    DepthData depth;
    ASSERT_TRUE(store->getDepthData({0, 0, "600000"}, depth).success);
    EXPECT_GT(depth.pe, 0);
    EXPECT_EQ(depth.report_num, "2024Q1");
    DepthData untouched;
    // A marker value in the caller's structure: the refused query for an index must leave it as it
    // is.
    untouched.pe = 5;
    EXPECT_FALSE(store->getDepthData({2, 0, "000001"}, untouched).success);
    EXPECT_EQ(untouched.pe, 5);

    CostDistributionRequest request;
    request.type = 1;
    request.tdDate = "2024-06-05";
    request.secCode = "600000.SH";
    request.afType = "q";
    CostDistributionData chip;
    ASSERT_TRUE(store->getChipDistribution(request, chip).success);
    EXPECT_GT(chip.list.size(), 20u);
    EXPECT_EQ(chip.secCode, "600000.SH");
    EXPECT_GT(chip.min90, 0);
    EXPECT_LT(chip.min90, chip.max90);
    EXPECT_GT(chip.closeRatio, 0); // a percent, as the quote server's
    EXPECT_GT(chip.concentration90, chip.concentration70);

    feedstore::TradeableStockMgr search(
        std::make_shared<basedatatest::FixedSettings>(peer->baseUrl()));
    const std::string path = "/bussselfchoice/search/stock";
    EXPECT_TRUE(search.searchStock({0, 0, "600000"}));
    EXPECT_TRUE(search.searchStock({0, 0, "600000"}));
    EXPECT_EQ(peer->requestCount(path), 1u);
    // Negative answers are not remembered, so both queries reach the service and the count goes
    // from 1 to 3.
    EXPECT_FALSE(search.searchStock({2, 0, "000001"}));
    EXPECT_FALSE(search.searchStock({2, 0, "000001"}));
    EXPECT_EQ(peer->requestCount(path), 3u);
    EXPECT_EQ(peer->requests(path)[0].body,
              R"({"searchString":"600000.SH","typeCode":1,"moduleType":1})");
    const struct {
        int kind;
        // Kind 4, a sector, has no type code of its own and falls back to 1, the code of stocks.
        int typeCode;
    } types[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 1}};
    for (const auto& t : types)
        EXPECT_NE(feedstore::TradeableStockMgr::searchBody({t.kind, 0, "1"})
                      .find("\"typeCode\":" + std::to_string(t.typeCode) + ","),
                  std::string::npos);
}

TEST_F(BaseDataPeerTest, ServerTimeIsReadAsBeijingTimeInAnyZone)
{
    const auto clockPeer = peerAt(TimeHelper::beijingToMilliseconds(20240605, 93015000));
    const char* zone = std::getenv("TZ");
    // The zone is copied because the pointer from getenv may become invalid once setenv changes
    // the variable.
    const std::string savedZone = zone ? zone : "";
    // A zone twelve hours or more away from Beijing makes a conversion in local time give a
    // clearly wrong hour or date.
    setenv("TZ", "America/New_York", 1);
    tzset();
    auto timed = harness.makeStore(clockPeer->baseUrl());
    // The result is kept and the zone put back before the first assertion, since a failed ASSERT
    // leaves the test at once and would pass the changed zone on to later tests.
    const common::Result result = timed->getServerTime();
    if (savedZone.empty())
        unsetenv("TZ");
    else
        setenv("TZ", savedZone.c_str(), 1);
    tzset();
    ASSERT_TRUE(result.success) << result.message;
    uint32_t date = 0, time = 0;
    ASSERT_TRUE(TimeHelper::getServerTime(date, time));
    EXPECT_EQ(date, 20240605u);
    // Times are written as HHMMSSmmm, so 93015000 is 09:30:15. The tolerance of 3000 allows three
    // seconds either way for the time that passes during the exchange.
    EXPECT_NEAR(static_cast<double>(time), 93015000.0, 3000.0);
}

// The demo market trades on its clock's date, a Saturday too (the market opened for a demo at
// the weekend): the calendar counts that day, so the client's timed table queries run as on a
// weekday, and no other weekend day.
TEST_F(BaseDataPeerTest, TheMarketsOwnTradingDayIsATradingDayOnAWeekend)
{
    const uint64_t saturday = TimeHelper::beijingToMilliseconds(20261219, 103000000);
    const auto saturdayPeer = peerAt(saturday);
    // The store takes its current date from the server time, so that is set to the same Saturday
    // as the clock of the peer.
    TimeHelper::initServerTime(saturday);
    auto timed = harness.makeStore(saturdayPeer->baseUrl());
    timed->initTradeDays();
    EXPECT_TRUE(harness.tradingDays.count(20261219)); // the market's Saturday
    EXPECT_TRUE(harness.tradingDays.count(20261218)); // Friday
    EXPECT_FALSE(harness.tradingDays.count(20261220)); // Sunday
    EXPECT_FALSE(harness.tradingDays.count(20261212)); // the Saturday before
}

TEST_F(BaseDataPeerTest, TradingDaysCompleteTheCacheAndAFailedYearIsAskedAgain)
{
    TimeHelper::initServerTime(TimeHelper::beijingToMilliseconds(20240605, 100000000));
    const std::string path = cachePath("tradingDay.data");
    const std::string tradingDayPath = "/busshangqing/tradingDay/";
    // The cache ends in 2022 while the server time stands in 2024, so exactly the years 2023 and
    // 2024 are missing.
    ASSERT_TRUE(IFilePath::instance()->WriteFileText(path, {R"({"data":[20221230]})"}));

    peerkit::HttpFaults faults;
    faults.serverError = true;
    faults.onlyPath = tradingDayPath;
    peer->setFaults(faults);
    store->initTradeDays();
    // The failure of 2023 does not stop the request for 2024.
    EXPECT_EQ(peer->requestCount(tradingDayPath), 2u); // 2023 and 2024
    // Even when every request fails, the days already in the cache are handed over.
    EXPECT_EQ(harness.tradingDays, (std::set<uint32_t>{20221230}));

    peer->setFaults({});
    store->initTradeDays(); // the failed years are asked again
    // Both years failed before, so both are asked for again: 2 + 2 = 4.
    EXPECT_EQ(peer->requestCount(tradingDayPath), 4u);
    EXPECT_TRUE(harness.tradingDays.count(20230103));
    EXPECT_TRUE(harness.tradingDays.count(20240605));
    EXPECT_TRUE(harness.tradingDays.count(20221230));

    store->initTradeDays(); // the current year is cached: no request
    EXPECT_EQ(peer->requestCount(tradingDayPath), 4u);
    // This day lies after the server time of June 2024: the whole calendar of a year is taken and
    // not just the days up to now.
    EXPECT_TRUE(harness.tradingDays.count(20241231));
}

// A release ends the trading-day requests in the middle of an exchange; the years not fetched
// stay out of the cache and are asked for at the next start, so no day is lost.
TEST_F(BaseDataPeerTest, ReleaseEndsTheTradingDayRequestsAndTheNextStartCompletesThem)
{
    TimeHelper::initServerTime(TimeHelper::beijingToMilliseconds(20240605, 100000000));
    const std::string path = cachePath("tradingDay.data");
    const std::string tradingDayPath = "/busshangqing/tradingDay/";
    // With a cache that ends in 2021, three years are missing, 2022 to 2024, so the release can
    // come while two are still to be asked for.
    ASSERT_TRUE(IFilePath::instance()->WriteFileText(path, {R"({"data":[20211231]})"}));
    peerkit::HttpFaults faults;
    faults.slowMs = 10 * 60 * 1000; // answered only when the peer stops
    faults.onlyPath = tradingDayPath;
    peer->setFaults(faults);
    // initTradeDays blocks on the held answer, so it needs a thread of its own while this one
    // calls release.
    std::thread start([&] { store->initTradeDays(); });
    for (int i = 0; i < 30000 && peer->requestCount(tradingDayPath) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(peer->requestCount(tradingDayPath), 1u); // 2022, waiting for its answer
    store->release();
    // The peer would hold its answer for ten minutes, so this join returns soon only if release
    // breaks off the running exchange.
    start.join();
    // The peer also answers when it stops; that it still runs shows that release ended the
    // exchange and not the peer.
    EXPECT_TRUE(peer->running());
    EXPECT_EQ(peer->requestCount(tradingDayPath), 1u); // 2023 and 2024 were not asked for
    EXPECT_EQ(store->initTradeDays().success, true);   // released: nothing asked
    EXPECT_EQ(peer->requestCount(tradingDayPath), 1u);

    peer->setFaults({});
    // A released store sends no requests until it is started again, so start has to come before
    // the next query.
    store->start();
    store->initTradeDays();
    // One request was made before the release and three after the restart, 2022 among them again
    // because its first exchange was not completed.
    EXPECT_EQ(peer->requestCount(tradingDayPath), 4u); // 2022 to 2024 again
    EXPECT_TRUE(harness.tradingDays.count(20211231));
    EXPECT_TRUE(harness.tradingDays.count(20220104));
    EXPECT_TRUE(harness.tradingDays.count(20241231));
}

namespace {

// Settings whose "BUSSMACD" address a test can take away.
class SwitchableSettings final : public feedstore::IBaseDataSettings {
public:
    explicit SwitchableSettings(std::string root) : root(std::move(root)) {}
    bool addresses(feedstore::BaseDataAddresses& out) override
    {
        out.base = root;
        out.bussMacd = withBussMacd ? root + "/bussmacd" : "";
        // Taking the address away leaves it empty while the call still reports success, so the
        // store has to notice the empty text itself. The other two addresses stay usable.
        out.stockNews = root + "/busshangqing";
        return true;
    }
    std::string root;
    std::atomic<bool> withBussMacd{true};
};

} // namespace

TEST_F(BaseDataPeerTest, AnEarlierFailureOfARefreshIsNotOverwrittenBySuccess)
{
    auto settings = std::make_shared<SwitchableSettings>(peer->baseUrl());
    // The services are put together by hand because this store needs the switchable settings,
    // which makeStore with its plain base address does not offer.
    feedstore::CodePropertyServices services;
    services.settings = settings;
    services.cacheFolder = harness.folder.string();
    services.joinMaintenance = false;
    services.handOverSectors = [](const feedstore::SectorConstituentMap&) {};
    feedstore::CodePropertyMng switching(services);
    // A first good refresh is needed so that the store knows file addresses to fall back on when
    // the next query for them fails.
    ASSERT_TRUE(switching.updateBasicData().success);
    settings->withBussMacd = false;
    const size_t downloads = peer->requestCount(peerbasedata::kBasicDataPath);
    // The refresh goes on after the failed address query, and the later steps succeed. The result
    // must still report the first failure.
    const common::Result result = switching.updateBasicData();
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message, "获取BizMacd地址失败");
    // The download still ran from the addresses of the last good query.
    EXPECT_EQ(peer->requestCount(peerbasedata::kBasicDataPath), downloads + 1);
}

namespace {

// Reads the bytes without line-end conversion, so that cache files can be compared exactly. A file
// that does not exist gives an empty text, which is why callers check that a baseline is not
// empty.
std::string wholeFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

size_t errorLines(const std::string& log)
{
    size_t count = 0;
    // Counts the level marker with its blanks, so a word such as "ERRORS" in a message is not
    // counted. A line that held the marker twice would count as two.
    for (size_t at = log.find(" ERROR "); at != std::string::npos; at = log.find(" ERROR ", at + 1))
        ++count;
    return count;
}

// Bodies that a peer of the test's own serves on the base-data and constituent routes.
struct ServedBodies {
    // The handlers run on the threads of the peer while the test swaps the bodies, so both sides
    // take this lock.
    std::mutex mutex;
    std::string basic, constituents;
};

} // namespace

// Error pages with status 200 and replies in another code page replace nothing: the tables, the
// sectors handed over and both cache files stay byte for byte, with one log line each.
TEST_F(BaseDataPeerTest, ErrorBodiesAndForeignTextsLeaveTablesAndCachesAsTheyWere)
{
    auto bodies = std::make_shared<ServedBodies>();
    bodies->basic = service->basicDataJson();
    bodies->constituents = service->constituentText();
    peerkit::HttpPeer twin;
    peerkit::HttpPeer* self = &twin;
    twin.get(peerbasedata::kFileAddressPath, [self](const peerkit::HttpRequestView&) {
        // The twin names itself as the host of both files, so the store accepts the addresses and
        // fetches the bodies that the test has set.
        return peerkit::HttpReply::json(R"({"code":0,"data":{"queryBasicUrl":")" + self->baseUrl() +
                                        peerbasedata::kBasicDataPath +
                                        R"(","queryBKIndexConstituentUrl":")" + self->baseUrl() +
                                        peerbasedata::kConstituentPath + R"("}})");
    });
    twin.get(peerbasedata::kBasicDataPath, [bodies](const peerkit::HttpRequestView&) {
        std::lock_guard<std::mutex> lock(bodies->mutex);
        return peerkit::HttpReply::json(bodies->basic);
    });
    twin.get(peerbasedata::kConstituentPath, [bodies](const peerkit::HttpRequestView&) {
        std::lock_guard<std::mutex> lock(bodies->mutex);
        peerkit::HttpReply reply = peerkit::HttpReply::json(bodies->constituents);
        reply.contentType = "text/plain; charset=utf-8";
        return reply;
    });
    ASSERT_TRUE(twin.start().success);
    auto twinStore = harness.makeStore(twin.baseUrl());
    ASSERT_TRUE(twinStore->updateBasicData().success);
    // The state after one good refresh is the baseline: sectors, tables and the bytes of both
    // cache files. Each case below is compared with it.
    const auto sectors = harness.sectors;
    ASSERT_FALSE(sectors.empty());
    int handOvers = harness.handOvers;
    const std::string tables = basedatatest::describeAll(*twinStore);
    const std::string basicCache = wholeFile(cachePath("basicData.data"));
    const std::string blockCache = wholeFile(cachePath("blockData.data"));
    ASSERT_FALSE(basicCache.empty());
    ASSERT_FALSE(blockCache.empty());

    const std::string goodBasic = bodies->basic, goodList = bodies->constituents;
    peerkit::HttpFaults cut;
    // The fault makes the body end before its announced length, which an otherwise good list
    // cannot reveal by its content.
    cut.cutBody = true;
    cut.onlyPath = peerbasedata::kConstituentPath;
    const struct {
        const char* name;
        std::string basic, constituents;
        peerkit::HttpFaults faults;
        std::string quoted = {}; // UTF-8, as the log must show it
    } cases[] = {
        {"an HTML page", goodBasic,
         "<!DOCTYPE html>\n<html><body><h1>502 Bad Gateway</h1></body></html>\n", {}},
        {"a JSON error object", goodBasic, R"({"code":500,"msg":"internal error","data":null})",
         {}},
        {"a Chinese error page", goodBasic, Convert::gbk_2_utf8("<html><h1>网关错误</h1></html>"), {},
         Convert::gbk_2_utf8("网关错误")},
        {"a body cut short of its length", goodBasic, goodList, cut},
        {"a list with control bytes", goodBasic, goodList.substr(0, 40) + '\x01' + goodList.substr(40),
         {}},
        {"base data in GBK", Convert::utf8_2_gbk(goodBasic), goodList, {}},
    };
    const std::filesystem::path logs = harness.folder / "log";
    std::filesystem::create_directories(logs);
    journaler::setLogFolder(logs.string());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::lock_guard<std::mutex> lock(bodies->mutex);
            bodies->basic = c.basic;
            bodies->constituents = c.constituents;
        }
        twin.setFaults(c.faults);
        // Flushing before the length is taken means that the text after this offset holds the
        // lines of this case alone.
        journaler::flushAll();
        const size_t logged = wholeFile(logs / "Feedstore.log").size();
        twinStore->updateBasicData();
        journaler::flushAll();
        // A refused body must be told once: no line would hide the failure, and several would
        // report one failure more than once.
        EXPECT_EQ(errorLines(wholeFile(logs / "Feedstore.log").substr(logged)), 1u)
            << wholeFile(logs / "Feedstore.log").substr(logged);
        if (!c.quoted.empty()) { // the body in its own code page
            EXPECT_NE(wholeFile(logs / "Feedstore.log").substr(logged).find(c.quoted),
                      std::string::npos);
        }
        // In the case of GBK base data the constituent list is good and may be handed over again,
        // so the count is checked just for a bad or cut list.
        if (c.constituents != goodList || c.faults.cutBody) {
            EXPECT_EQ(harness.handOvers, handOvers) << "the sectors were handed over again";
        }
        // The count is taken over anew, so that a hand-over allowed in this case does not fail the
        // next one.
        handOvers = harness.handOvers;
        EXPECT_EQ(harness.sectors, sectors);
        EXPECT_EQ(basedatatest::firstDifference(basedatatest::describeAll(*twinStore), tables), "");
        EXPECT_EQ(wholeFile(cachePath("basicData.data")), basicCache);
        EXPECT_EQ(wholeFile(cachePath("blockData.data")), blockCache);
    }
    // The log folder is a setting of the whole process and points into the folder of this test,
    // which is removed at the end.
    journaler::setLogFolder("");
}

// The constituent list has no count or end mark. A cut that shows (the last field longer than
// a type and shorter than a code) replaces nothing; one that cannot show is taken, and the loss
// is told with both counts.
TEST_F(BaseDataPeerTest, CutConstituentListsReplaceNothingWhereTheCutShows)
{
    ASSERT_TRUE(store->updateBasicData().success);
    const std::string list = service->constituentText();
    // The first member code starts behind the second '|', so the offsets built from it cut inside
    // or right after a code.
    const size_t firstMember = list.find('|', list.find('|') + 1) + 1;
    // The search starts one character before the end, so a '=' that closes the list is passed
    // over. In "A|t|x=B|t|y=" it finds the '=' at 5 and gives 6, where the last record starts.
    const size_t lastRecord = list.rfind('=', list.size() - 2) + 1;
    const std::string cutLine = Convert::gbk_2_utf8("最后一个字段被截断");
    const std::string lossLine = Convert::gbk_2_utf8("板块成分减少");
    const struct {
        const char* name;
        size_t cutAt; // 0: whole
        bool refused;
        bool loss;
    } cases[] = {
        {"whole", 0, false, false},
        {"cut inside a code", firstMember + 3, true, false},
        {"cut inside a code, two bytes", firstMember + 2, true, false},
        {"cut at a field boundary", list.find('|', firstMember), false, true},
        {"cut before the last record", lastRecord, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service->setFaults({});
        // Without this refresh a case would be compared with the shortened list of the case
        // before, and the loss would not be noticed. It runs before the log capture, so its lines
        // are not counted.
        ASSERT_TRUE(store->updateBasicData().success); // the whole list held again
        const auto sectors = harness.sectors;
        const int handOvers = harness.handOvers;
        const std::string blockCache = wholeFile(cachePath("blockData.data"));
        peerbasedata::BaseDataFaults faults;
        faults.cutConstituentsAt = c.cutAt;
        service->setFaults(faults);
        LogCapture logs;
        store->updateBasicData();
        EXPECT_EQ(logs.count(cutLine), c.refused ? 1u : 0u) << logs.text();
        EXPECT_EQ(logs.count(lossLine), c.loss ? 1u : 0u) << logs.text();
        // A refusal and a loss are each told with one error line, and the whole list with none.
        EXPECT_EQ(errorLines(logs.text()), c.refused || c.loss ? 1u : 0u) << logs.text();
        if (c.refused) {
            EXPECT_EQ(harness.handOvers, handOvers);
            EXPECT_EQ(harness.sectors, sectors);
            EXPECT_EQ(wholeFile(cachePath("blockData.data")), blockCache);
        } else {
            EXPECT_EQ(harness.handOvers, handOvers + 1);
            // A cut that cannot be seen is handed over as a new list, so the sectors differ from
            // before exactly in the cases that report a loss.
            EXPECT_EQ(harness.sectors != sectors, c.loss);
        }
    }
}

// Finance and chip replies in GBK read as empty names: each is a failure with one log line that shows
// the name as it came, and what the caller held stays.
TEST_F(BaseDataPeerTest, DetailRepliesInAnotherCodePageFailAndKeepWhatWasHeld)
{
    ASSERT_TRUE(store->updateBasicData().success);
    uint64_t now = TimeHelper::beijingToMilliseconds(20240605, 100000000);
    TimeHelper::setClockSource([&now] { return now; });
    peerbasedata::BaseDataFaults faults;
    faults.gbkDetails = true;
    service->setFaults(faults);
    // The market holds its names in the client code page while the log is written in UTF-8, so the
    // name is converted before it is searched for in the log.
    const std::string name = Convert::gbk_2_utf8(service->market().find("600000.SH")->name);
    const common::CodeID code{0, 0, "600000"};
    {
        LogCapture logs;
        common::PtrFinanceData finance;
        EXPECT_FALSE(store->getStockFinanceData(code, finance).success);
        EXPECT_FALSE(finance);
        EXPECT_EQ(errorLines(logs.text()), 1u) << logs.text();
        EXPECT_NE(logs.text().find(name), std::string::npos) << logs.text();
    }
    {
        LogCapture logs;
        CostDistributionRequest request;
        request.type = 1;
        request.tdDate = "2024-06-05";
        request.secCode = "600000.SH";
        request.afType = "q";
        CostDistributionData chip;
        // Values set beforehand stand for what a caller already holds; the failed query must not
        // overwrite them or leave half a reply in the list.
        chip.secName = "浦发";
        chip.secCode = "held";
        EXPECT_FALSE(store->getChipDistribution(request, chip).success);
        EXPECT_EQ(chip.secName, "浦发");
        EXPECT_EQ(chip.secCode, "held");
        EXPECT_TRUE(chip.list.empty());
        EXPECT_EQ(errorLines(logs.text()), 1u) << logs.text();
        // The reply is quoted cut to 1 KiB: its distribution comes before the name.
        EXPECT_NE(logs.text().find("[600000.SH]"), std::string::npos) << logs.text();
    }
    // The same replies in UTF-8 are taken (once the failure's back-off has passed).
    service->setFaults({});
    // The failure above started a back-off for this security, and a query within it would be
    // refused without asking the peer.
    now += feedstore::QueryBackoff::kFirstDelayMs;
    common::PtrFinanceData finance;
    ASSERT_TRUE(store->getStockFinanceData(code, finance).success);
    EXPECT_EQ(Convert::gbk_2_utf8(finance->sec_name), name);
}

// The trading-day cache as a cut-off save or a damage leaves it: a first save's temporary is
// taken when it is a whole cache (no request then), else kept aside and named, and a damaged
// cache is kept under its own name and named before the days fetched anew replace it.
TEST_F(BaseDataPeerTest, TheTradingDayCacheTakesAWholeFirstSaveAndKeepsWhatDoesNotRead)
{
    TimeHelper::initServerTime(TimeHelper::beijingToMilliseconds(20240605, 100000000));
    const std::string path = cachePath("tradingDay.data");
    const std::string tradingDayPath = "/busshangqing/tradingDay/";
    const struct {
        const char* name;
        const char* file;      // null: none yet
        const char* temporary; // null: none
        const char* kept;      // the name the unread bytes are kept under, or null
        bool fetched;          // the years asked for again
    } cases[] = {
        {"first save, whole", nullptr, R"({"data":[20240104]})", nullptr, false},
        {"first save, cut", nullptr, R"({"data":[2024)", ".unfinished-", true},
        {"damaged cache", R"({"data":[2024)", nullptr, ".broken-", true},
    };
    // The peer counts its requests over all cases, so each case compares with the count that the
    // one before left.
    size_t asked = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the cache, its temporaries and the files kept aside by the case before; the name
        // has to begin with "tradingDay.data" to match.
        for (const auto& entry : std::filesystem::directory_iterator(harness.folder))
            if (entry.path().filename().string().rfind("tradingDay.data", 0) == 0)
                std::filesystem::remove(entry.path());
        if (c.file)
            std::ofstream(path) << c.file;
        // The temporary carries the process id in its name, as in "tradingDay.data.tmp1234_4".
        if (c.temporary)
            std::ofstream(path + ".tmp" + std::to_string(::getpid()) + "_4") << c.temporary;
        LogCapture logs;
        store->initTradeDays();
        EXPECT_EQ(peer->requestCount(tradingDayPath) > asked, c.fetched);
        asked = peer->requestCount(tradingDayPath);
        // The day is expected in each case: it comes from the temporary in the first and from the
        // fetched year in the other two.
        EXPECT_TRUE(harness.tradingDays.count(20240104));
        std::string keptAs;
        size_t files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(harness.folder)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("tradingDay.data", 0) != 0)
                continue;
            ++files;
            if (name != "tradingDay.data")
                keptAs = entry.path().string();
        }
        // One file is the cache itself and a second is allowed only when unreadable bytes were
        // kept aside.
        EXPECT_EQ(files, c.kept ? 2u : 1u) << "a temporary stays";
        if (c.kept) {
            EXPECT_NE(keptAs.find(c.kept), std::string::npos) << keptAs;
            std::ifstream in(keptAs);
            // The kept file must hold exactly the bytes that could not be read, whether they came
            // from the cache or from the temporary.
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.file ? c.file : c.temporary);
            EXPECT_NE(logs.text().find(keptAs), std::string::npos) << "not named: " << logs.text();
        }
    }
}
