// The news service against the information peer: the lists as served, requests as sent,
// faulty replies that leave the lists, the refresh cadence on a hand-set clock and a release
// while the server holds a request.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "InfoPeer.h"
#include "common/Convert.h"
#include "common/ThreadPool.h"
#include "info/News.h"
#include "info/NewsReplies.h"

using feedstore::info::News;
using feedstore::info::NewsWiring;

namespace {

// Counts refreshes and lets a test wait for the n-th.
struct Refreshes {
    // Guards done and lastGood: add runs inside the refreshed hook while the test thread sits in
    // waitFor.
    std::mutex mutex;
    std::condition_variable changed;
    int done = 0;
    bool lastGood = false;
    // lastGood is overwritten each time, so it tells about the n-th refresh only when read before
    // the next one is started. The tests therefore wait, check it, and only then move the clock
    // on.
    void add(const common::Result& result)
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++done;
        lastGood = result.success;
        changed.notify_all();
    }
    // Counts from the start of the test, not from the call: waitFor(2) returns at once when two
    // refreshes are already done. The 20 s limit turns a refresh that never comes into a failed
    // assertion instead of a hang.
    bool waitFor(int count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), [&] { return done >= count; });
    }
};

class NewsPeerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        service = peerinfo::setupInfoPeer(peer);
        ASSERT_TRUE(peer.start().success);
    }
    // The clock and refreshed hooks capture the fixture, so a News built from this wiring must not
    // outlive it; the tests keep it as a local of the test body. With edition 0 the hot list is
    // asked from kHotspotPath, with edition 5 from kHotNewsPath.
    NewsWiring wiring(int edition = 0)
    {
        NewsWiring w;
        w.newsAddress = peer.baseUrl() + peerinfo::kNewsRoot;
        w.watchListAddress = peer.baseUrl() + feedstore::info::kWatchListPath;
        w.edition = edition;
        w.pool = &pool;
        w.clock = [this] { return clock.load(); };
        w.refreshed = [this](const common::Result& result) { refreshes.add(result); };
        return w;
    }
    // Sets the route faults only. Faults set with peer.setFaults are a separate layer and stay as
    // they are, so a test that mixes both has to reset each.
    void setAllFaults(peerinfo::IndicatorFault fault)
    {
        for (const char* path : {peerinfo::kHotspotPath, peerinfo::kBriefPath,
                                 peerinfo::kWatchNewsPath, peerinfo::kHotNewsPath})
            service->setFault(path, fault);
    }
    void expectEntries(const std::vector<NewsItem>& items, const char* path) const
    {
        // The links name the peer the client asked.
        auto entries = peerinfo::InfoService::newsEntries(service->market(), path, peer.baseUrl().substr(7));
        // The sizes must agree before the loop indexes both lists. A failed ASSERT leaves only
        // this helper; the calling test goes on.
        ASSERT_EQ(items.size(), entries.size()) << path;
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i].secCode, entries[i].secCode) << path;
            EXPECT_EQ(items[i].title, entries[i].title) << path;
            EXPECT_EQ(items[i].link, entries[i].link) << path;
            EXPECT_EQ(items[i].releaseTime, entries[i].releaseTime) << path;
        }
    }

    peerkit::HttpPeer peer;
    std::shared_ptr<peerinfo::InfoService> service;
    CThreadPool pool{2};
    // Atomic because the test sets it while the service may read it through the clock hook on
    // another thread.
    std::atomic<int64_t> clock{1000};
    Refreshes refreshes;
};

} // namespace

TEST_F(NewsPeerTest, ListsAsServedAndRequestsAsSent)
{
    News news(wiring());
    ASSERT_TRUE(news.updateNewsFromServer().success);
    // second starts with three blank items, so finding it empty below shows that
    // getSecondBriefNews clears what it is given.
    std::vector<NewsItem> hot, brief, self, second(3);
    news.getHotspotInformation(hot);
    news.getBriefNews(brief);
    news.getSelfGroupNews(self);
    EXPECT_TRUE(news.getSecondBriefNews(second).success);
    expectEntries(hot, peerinfo::kHotspotPath);
    expectEntries(brief, peerinfo::kBriefPath);
    expectEntries(self, peerinfo::kWatchNewsPath);
    EXPECT_TRUE(second.empty());
    auto posted = peer.requests(peerinfo::kWatchNewsPath);
    ASSERT_EQ(posted.size(), 1u);
    // The body is compared byte for byte, including the blank after "limit": and the UTF-8 bytes
    // of the group name. A change in how it is put together fails here even if the JSON means the
    // same.
    EXPECT_EQ(posted[0].body, "{\"limit\": 100,\"groupName\":\"\xE9\xBB\x98\xE8\xAE\xA4\xE5\x88\x86\xE7\xBB\x84\"}");
    EXPECT_EQ(peer.requestCount(peerinfo::kHotNewsPath), 0u);
    EXPECT_TRUE(news.reserved1(1).success);
    EXPECT_TRUE(news.reserved3(1, 2).success);
    EXPECT_TRUE(news.reserved7(1, 2).success);
    EXPECT_TRUE(news.reserved9(1, 2).success);

    // A second service on the same peer. The first one never asked kHotNewsPath, as checked above,
    // so the count of 1 below belongs to this one alone.
    News edition5(wiring(5));
    ASSERT_TRUE(edition5.updateNewsFromServer().success);
    std::vector<NewsItem> hotNews;
    edition5.getHotspotInformation(hotNews);
    expectEntries(hotNews, peerinfo::kHotNewsPath);
    ASSERT_EQ(peer.requestCount(peerinfo::kHotNewsPath), 1u);
    EXPECT_EQ(peer.requests(peerinfo::kHotNewsPath)[0].body, R"({"pageSize":50, "pageIndex":1})");
    // Only the hot news route refuses, and that is enough to fail the whole update. The message
    // carries the server's own code and text.
    service->setFault(peerinfo::kHotNewsPath, peerinfo::IndicatorFault::Refusal);
    common::Result refused = edition5.updateNewsFromServer();
    EXPECT_EQ(refused.message, "获取热点情报资讯失败！errorCode[10001],message[;重复签订]");
    // hotNews still holds the earlier list, so the equal size also shows that the getter replaces
    // the contents and does not append.
    edition5.getHotspotInformation(hotNews);
    expectEntries(hotNews, peerinfo::kHotNewsPath);
}

TEST_F(NewsPeerTest, FaultyRepliesLeaveTheLists)
{
    using peerinfo::IndicatorFault;
    News news(wiring());
    ASSERT_TRUE(news.updateNewsFromServer().success);
    // Two layers of faults: the route faults change what the news service answers, the HttpFaults
    // act on the peer's HTTP replies in general. The table below keeps references to these four
    // objects, so they have to stay alive beside it.
    peerkit::HttpFaults none, serverError, malformed, cut;
    serverError.serverError = true;
    malformed.malformedJson = true;
    cut.cutBody = true;
    const struct {
        const char* what;
        IndicatorFault route;
        const peerkit::HttpFaults& framework;
    } faults[] = {
        {"error object", IndicatorFault::ErrorObject, none},
        {"unpaired braces", IndicatorFault::UnpairedBraces, none},
        {"elements no objects", IndicatorFault::NotObjects, none},
        {"GBK bytes", IndicatorFault::GbkBytes, none},
        {"status 500", IndicatorFault::None, serverError},
        {"malformed", IndicatorFault::None, malformed},
        {"cut body", IndicatorFault::None, cut},
    };
    // Each round sets both layers, which also clears the fault of the round before. The lists
    // compared are still those of the one good update at the top, carried through all seven
    // rounds.
    for (const auto& f : faults) {
        setAllFaults(f.route);
        peer.setFaults(f.framework);
        EXPECT_FALSE(news.updateNewsFromServer().success) << f.what;
        std::vector<NewsItem> hot, brief, self;
        news.getHotspotInformation(hot);
        news.getBriefNews(brief);
        news.getSelfGroupNews(self);
        expectEntries(hot, peerinfo::kHotspotPath);
        expectEntries(brief, peerinfo::kBriefPath);
        expectEntries(self, peerinfo::kWatchNewsPath);
    }
    // Texts of another type keep the previous element's; an empty array empties the list.
    peer.setFaults(none);
    // The table's last row left the HTTP layer cutting bodies, hence the reset just before;
    // otherwise this update would fail for the wrong reason.
    setAllFaults(IndicatorFault::WrongTypes);
    ASSERT_TRUE(news.updateNewsFromServer().success);
    std::vector<NewsItem> hot;
    news.getHotspotInformation(hot);
    ASSERT_FALSE(hot.empty());
    // The first element has no predecessor, so its code stays empty, and the second takes over
    // that empty text.
    EXPECT_EQ(hot[0].secCode, "");
    EXPECT_EQ(hot[1].secCode, "");
    // An empty array is a good reply, unlike the faults above: the update succeeds and the old
    // list goes.
    setAllFaults(IndicatorFault::EmptyArray);
    ASSERT_TRUE(news.updateNewsFromServer().success);
    news.getHotspotInformation(hot);
    EXPECT_TRUE(hot.empty());
}

TEST(NewsReplyTest, ElementsKeepTheTextsTheyLack)
{
    // One item is present beforehand; a size of 3 after the read means the reply replaced it.
    std::vector<NewsItem> items(1);
    // The second element has no secCode and takes "600000" from the first. The third has the
    // number 7 there, which counts as lacking, so "600000" is carried on once more.
    ASSERT_TRUE(feedstore::info::readNewsListReply(
        R"({"data":[{"secCode":"600000","informationTitle":"a"},{"informationTitle":"b"},)"
        R"({"secCode":7,"sourceAddress":"http://x"}]})",
        items));
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1].secCode, "600000");
    EXPECT_EQ(items[1].title, "b");
    EXPECT_EQ(items[2].secCode, "600000");
    EXPECT_EQ(items[2].link, "http://x");
    // One unreadable element of three is left out; two of three refuse the reply.
    const std::string bad = "{\"informationTitle\":\"\xD2\xF8\"}"; // no UTF-8
    ASSERT_TRUE(feedstore::info::readNewsListReply("{\"data\":[{},{}," + bad + "]}", items));
    EXPECT_EQ(items.size(), 2u);
    // The refused reply leaves items as the previous call filled it, so the size is still 2.
    EXPECT_FALSE(feedstore::info::readNewsListReply("{\"data\":[{}," + bad + "," + bad + "]}", items));
    EXPECT_EQ(items.size(), 2u);
    // Neither a null data nor a success flag without a list passes as an empty list.
    EXPECT_FALSE(feedstore::info::readSelfGroupReply(R"({"data":null})", items));
    EXPECT_FALSE(feedstore::info::readHotNewsReply(R"({"success":true})", items));
    // Caps the quoted text: 3000 characters come back as 1024.
    EXPECT_EQ(feedstore::info::quotedReply(std::string(3000, 'x')).size(), 1024u);
}

TEST_F(NewsPeerTest, RefreshAtOnceThenEverySixtySecondsAndThirtyAfterAFailure)
{
    News news(wiring());
    // doMaintainTask only queues the refresh on the pool, so each pass that should refresh is
    // followed by waitFor before anything is checked.
    news.doMaintainTask(); // t 1000: the first pass refreshes at once
    ASSERT_TRUE(refreshes.waitFor(1));
    EXPECT_TRUE(refreshes.lastGood);
    EXPECT_EQ(news.lastRefresh(), 1000);
    clock = 1059;
    news.doMaintainTask(); // too early: nothing queued
    clock = 1060;
    news.doMaintainTask();
    ASSERT_TRUE(refreshes.waitFor(2));
    EXPECT_EQ(news.lastRefresh(), 1060);
    // Two requests for two refreshes: the pass at 1059, 59 s after the first, sent none.
    EXPECT_EQ(peer.requestCount(peerinfo::kHotspotPath), 2u);

    peerkit::HttpFaults failing;
    failing.serverError = true;
    peer.setFaults(failing);
    clock = 1120;
    news.doMaintainTask();
    ASSERT_TRUE(refreshes.waitFor(3));
    EXPECT_FALSE(refreshes.lastGood);
    // The failure at 1120 stores 1120 - 30 = 1090 as the last refresh. The usual 60 s then end at
    // 1150, so the pass at 1149 is still too early.
    EXPECT_EQ(news.lastRefresh(), 1090); // tried again 30 s later
    peer.setFaults({});
    clock = 1149;
    news.doMaintainTask();
    clock = 1150;
    news.doMaintainTask();
    ASSERT_TRUE(refreshes.waitFor(4));
    EXPECT_TRUE(refreshes.lastGood);
    // Exactly four, so neither 1059 nor 1149 started a refresh. The failed one is counted too.
    EXPECT_EQ(refreshes.done, 4);
    EXPECT_EQ(peer.requestCount(peerinfo::kHotspotPath), 4u);
}

TEST(NewsReleaseTest, ReleaseWhileTheServerHoldsARequest)
{
    peerkit::HttpPeer held;
    std::mutex mutex;
    std::condition_variable changed;
    // Both flags are guarded by mutex: the handler sets arrived, the test sets letGo.
    bool arrived = false, letGo = false;
    // Waiting on changed gives the mutex back, so the test can see arrived and later set letGo
    // while this handler is still inside. After 20 s it answers anyway.
    held.get("/news/stockNewsNoticeReport/getReDianZs", [&](const peerkit::HttpRequestView&) {
        std::unique_lock<std::mutex> lock(mutex);
        arrived = true;
        changed.notify_all();
        changed.wait_for(lock, std::chrono::seconds(20), [&] { return letGo; });
        return peerkit::HttpReply::json(R"({"data":[]})");
    });
    ASSERT_TRUE(held.start().success);
    CThreadPool pool(1);
    NewsWiring wiring;
    wiring.newsAddress = held.baseUrl() + "/news";
    wiring.pool = &pool;
    wiring.clock = [] { return int64_t(1000); };
    News news(wiring);
    news.doMaintainTask();
    {
        // release has to meet a request already on its way; without this wait it could run before
        // the refresh was sent.
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return arrived; }));
    }
    // Readers do not wait for the refresh; release gives up the held exchange.
    std::vector<NewsItem> items;
    EXPECT_TRUE(news.getHotspotInformation(items).success);
    // letGo is still false here, so the server has not answered when release is called.
    news.release();
    {
        std::lock_guard<std::mutex> lock(mutex);
        letGo = true;
        changed.notify_all();
    }
    news.doMaintainTask(); // released: nothing is queued any more
    EXPECT_EQ(held.requestCount("/news/stockNewsNoticeReport/getReDianZs"), 1u);
}
