// The STLS date-quote service against the information peer: first deliveries, the refresh on a
// hand-set clock, failures, and release or unsubscribe while deliveries are on their way.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "InfoPeer.h"
#include "common/ThreadPool.h"
#include "info/STLSQuote.h"

using feedstore::info::CSTLSQuoteImp;
using feedstore::info::STLSWiring;

namespace {

// Holds copies, since the callback receives its message and dates by reference.
struct Delivery {
    int requestId;
    bool success;
    std::string message;
    std::vector<int> dates;
};

// Collects what the service delivers, in order of arrival. The callback can run on pool threads,
// so each access to deliveries inside the class takes the mutex.
class Recorder final : public common::STLSQuoteCallBacker {
public:
    void onSTLSQuote(int requestId, const common::Result& result,
                     const std::vector<int>& dates) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        deliveries.push_back({requestId, result.success, result.message, dates});
        changed.notify_all();
    }
    bool waitFor(size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20),
                                [&] { return deliveries.size() >= count; });
    }
    // Returns a copy taken under the lock, so a test can walk through it while further deliveries
    // come in.
    std::vector<Delivery> taken()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return deliveries;
    }
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Delivery> deliveries;
};

// Counts refresh passes, including those that deliver nothing. Only so can a test tell "the pass
// is over and was silent" from "the pass has not run yet".
struct Passes {
    std::mutex mutex;
    std::condition_variable changed;
    int done = 0;
    bool waitFor(int count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), [&] { return done >= count; });
    }
};

class STLSPeerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        service = peerinfo::setupInfoPeer(peer);
        ASSERT_TRUE(peer.start().success);
    }
    // Hands out a raw pointer that the tests give back with release() and never delete. With
    // maintained false they call doMaintainTask themselves, so a refresh happens only at the clock
    // values they set.
    ISTLSQuote* make()
    {
        STLSWiring wiring;
        wiring.base = peer.baseUrl() + peerinfo::kStlsRoot;
        wiring.clock = [this] { return clock.load(); };
        wiring.pool = &pool;
        wiring.maintained = false;
        wiring.refreshed = [this] {
            // done is raised under the mutex, so the change cannot slip between waitFor's check
            // and its sleep.
            std::lock_guard<std::mutex> lock(passes.mutex);
            ++passes.done;
            passes.changed.notify_all();
        };
        return new CSTLSQuoteImp(wiring);
    }
    // The key must be one the peer's market holds, such as "600000.SH", because the result of find
    // is dereferenced directly.
    std::vector<int> datesOf(const char* key)
    {
        return service->stlsDates(*service->market().find(key));
    }

    peerkit::HttpPeer peer;
    std::shared_ptr<peerinfo::InfoService> service;
    CThreadPool pool{2};
    std::atomic<int64_t> clock{1000};
    Passes passes;
};

} // namespace

TEST(STLSReplyTest, DatesAndFailures)
{
    // The 1 put in beforehand must be gone after the read: the dates are replaced, not appended
    // to.
    std::vector<int> dates{1};
    EXPECT_TRUE(feedstore::info::readStlsReply(
        R"({"code":200,"msg":"ok","data":["2024-06-03","2024-5-7","x",7]})", dates));
    // A date becomes year * 10000 + month * 100 + day, so "2024-5-7" gives 20240507 even without
    // leading zeros. Text that is no date and the bare number 7 become 0 and keep their place in
    // the list.
    EXPECT_EQ(dates, (std::vector<int>{20240603, 20240507, 0, 0}));
    // Only the number 200 is success; the text "200" is reported as code 0. A reply without its
    // closing brace also gives code 0 and an empty message, while one with paired braces but
    // broken JSON gives the parse message, which quotes the reply.
    const struct {
        const char* reply;
        const char* message;
    } failures[] = {
        {R"({"code":500,"msg":"\u5fd9"})", "服务器返回失败，错误代码[500]，错误信息[忙]。"},
        {R"({"code":"200","data":[]})", "服务器返回失败，错误代码[0]，错误信息[]。"},
        {R"({"code":200,"data":[])", "服务器返回失败，错误代码[0]，错误信息[]。"},
        {R"({"code":200,}x)", "json解析失败！\r\n respond----{\"code\":200,}x"},
    };
    for (const auto& f : failures) {
        // Filled anew each round, so the check for empty shows that every failing reply clears the
        // dates.
        dates = {1};
        common::Result result = feedstore::info::readStlsReply(f.reply, dates);
        EXPECT_FALSE(result.success) << f.reply;
        EXPECT_EQ(result.message, f.message) << f.reply;
        EXPECT_TRUE(dates.empty()) << f.reply;
    }
    EXPECT_EQ(CSTLSQuoteImp::requestAddress("http://h/q", {0, 0, "600000"}),
              "http://h/q/stls/getKespByDate?sec_code=600000.SH");
}

TEST_F(STLSPeerTest, SubscribeDeliversAndRefreshDeliversOnlyANewerFirstDate)
{
    ISTLSQuote* quote = make();
    const int first = quote->generateRequestID();
    const int second = quote->generateRequestID();
    EXPECT_EQ(second, first + 1);
    Recorder recorder;
    const common::CodeID stock{0, 0, "600000"};
    // The higher id subscribes first on purpose: the refresh below must deliver by ascending id,
    // not in the order of subscribing.
    ASSERT_TRUE(quote->subscribe(second, {stock, &recorder}).success);
    ASSERT_TRUE(quote->subscribe(first, {stock, &recorder}).success);
    // The refused duplicate must not deliver either; the exact counts further down would show it.
    EXPECT_EQ(quote->subscribe(first, {stock, &recorder}).message, "subscribe id 已经存在");
    ASSERT_TRUE(recorder.waitFor(2));
    const std::vector<int> dates = datesOf("600000.SH");
    ASSERT_FALSE(dates.empty());
    // The two first requests can finish in either order on the pool, so only the contents are
    // compared here, not the ids.
    for (const Delivery& d : recorder.taken()) {
        EXPECT_TRUE(d.success);
        EXPECT_EQ(d.dates, dates);
    }
    EXPECT_EQ(peer.requests(peerinfo::kStlsPath)[0].query.find("sec_code")->second, "600000.SH");

    // A cast across to the other interface of the same object; quote itself gives no access to
    // doMaintainTask.
    auto* maintained = dynamic_cast<IMaintainTask*>(quote);
    ASSERT_NE(maintained, nullptr);
    maintained->doMaintainTask(); // t 1000: the first refresh delivers again (newest was 0)
    ASSERT_TRUE(passes.waitFor(1));
    auto after = recorder.taken();
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[2].requestId, first); // ascending ids
    EXPECT_EQ(after[3].requestId, second);
    clock = 1059;
    maintained->doMaintainTask(); // too early
    clock = 1060;
    // This pass does ask the server, but the first date has not changed, so the count stays at 4.
    maintained->doMaintainTask(); // the same first date: nothing
    ASSERT_TRUE(passes.waitFor(2));
    EXPECT_EQ(recorder.taken().size(), 4u);
    service->setNewerStlsDate(true);
    clock = 1120;
    maintained->doMaintainTask();
    ASSERT_TRUE(passes.waitFor(3));
    after = recorder.taken();
    ASSERT_EQ(after.size(), 6u);
    // The newer first date reaches both subscribers, again with the lower id first.
    EXPECT_EQ(after[4].dates.front(), 20240604);
    EXPECT_EQ(after[4].requestId, first);
    EXPECT_EQ(after[5].requestId, second);
    // Both subscriptions are for the same code and share one request per refresh; a request for
    // each would make 2 + 6 = 8.
    EXPECT_EQ(peer.requestCount(peerinfo::kStlsPath), 5u); // 2 first requests, 3 refreshes

    EXPECT_EQ(quote->unsubscribe(99999).message, "没找到请求id[99999]！");
    EXPECT_TRUE(quote->unsubscribe(first).success);
    EXPECT_TRUE(quote->unsubscribe(second).success);
    quote->release();
}

TEST_F(STLSPeerTest, AFailedFirstRequestIsDeliveredAsAFailure)
{
    ISTLSQuote* quote = make();
    Recorder recorder;
    peerkit::HttpFaults failing;
    failing.serverError = true;
    peer.setFaults(failing);
    // subscribe itself succeeds although the request will fail: the failure arrives later, through
    // the callback.
    ASSERT_TRUE(quote->subscribe(quote->generateRequestID(), {{0, 0, "600000"}, &recorder}).success);
    ASSERT_TRUE(recorder.waitFor(1));
    // The HTTP fault has to go first, or the second request would fail with the status again and
    // never show the service the unpaired braces.
    peer.setFaults({});
    service->setFault(peerinfo::kStlsPath, peerinfo::IndicatorFault::UnpairedBraces);
    ASSERT_TRUE(quote->subscribe(quote->generateRequestID(), {{0, 1, "000001"}, &recorder}).success);
    ASSERT_TRUE(recorder.waitFor(2));
    for (const Delivery& d : recorder.taken()) {
        EXPECT_FALSE(d.success);
        EXPECT_TRUE(d.dates.empty());
    }
    quote->release();
}

TEST(STLSReleaseTest, NothingReachesTheCallbackAfterUnsubscribeOrRelease)
{
    peerkit::HttpPeer held;
    std::mutex mutex;
    std::condition_variable changed;
    int arrived = 0;
    bool letGo = false;
    // Counts arrivals and holds each request until letGo. The reply it then gives is a good one,
    // so silence at the callback cannot come from a failed read.
    held.get("/q/stls/getKespByDate", [&](const peerkit::HttpRequestView&) {
        std::unique_lock<std::mutex> lock(mutex);
        ++arrived;
        changed.notify_all();
        changed.wait_for(lock, std::chrono::seconds(20), [&] { return letGo; });
        return peerkit::HttpReply::json(R"({"code":200,"data":["2024-06-03"]})");
    });
    ASSERT_TRUE(held.start().success);
    // Two workers, because both requests must be held at the same time; with one, the second would
    // not start while the first is held.
    CThreadPool pool(2);
    STLSWiring wiring;
    wiring.base = held.baseUrl() + "/q";
    wiring.pool = &pool;
    wiring.maintained = false;
    ISTLSQuote* quote = new CSTLSQuoteImp(wiring);
    Recorder recorder;
    // One id for each way out: dropped is unsubscribed while its request is held, kept is still
    // subscribed when release comes.
    const int kept = quote->generateRequestID(), dropped = quote->generateRequestID();
    ASSERT_TRUE(quote->subscribe(kept, {{0, 0, "600000"}, &recorder}).success);
    ASSERT_TRUE(quote->subscribe(dropped, {{0, 0, "600001"}, &recorder}).success);
    {
        // Both requests must be at the server before either is given up.
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return arrived == 2; }));
    }
    // Both requests are held: unsubscribe and release return without waiting for the server.
    EXPECT_TRUE(quote->unsubscribe(dropped).success);
    // The last use of quote; it is not touched after release.
    quote->release();
    {
        std::lock_guard<std::mutex> lock(mutex);
        letGo = true;
        changed.notify_all();
    }
    EXPECT_TRUE(recorder.taken().empty());
}
