// Every kind of real-time subscription against the quote server peer: pushes arrive while it
// lasts and stop once it has ended.
#include <functional>

#include "QuotePeerFixture.h"

using namespace quotetest;

namespace {

// Counts the pushes of every kind by subscriber id.
struct PushCounter : common::QuoteDataCallBacker, Waiter {
    // Keyed by subscriber id, so one counter can serve several subscriptions. count() changes both
    // maps under the mutex that comes with Waiter, because pushes and the test's own reads can
    // meet.
    std::map<int, int> pushes, failures;
    // All the callbacks below end here. A push counts as good only if it succeeded and carries
    // records: a successful result with an empty list goes to failures, so a failure count of 0
    // also rules out empty pushes.
    void count(int id, const common::Result& result, size_t records)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (result.success && records > 0)
                ++pushes[id];
            else
                ++failures[id];
        }
        // Called after the inner block has released the mutex, so a woken waiter can take it at
        // once to test its condition.
        notify();
    }
    // Takes the mutex itself, and std::mutex is not recursive: code that already holds it has to
    // read the map directly, as the waitFor conditions in the test do.
    int pushesOf(int id)
    {
        std::lock_guard<std::mutex> lock(mutex);
        // An id that has had no push yet is inserted with 0, so asking early is harmless.
        return pushes[id];
    }
    void onRealTimeKline(int id, const common::Result& r, const std::vector<common::KlineBar>& d,
                         const feedstore::IndicatorPointMap&) override
    {
        count(id, r, d.size());
    }
    void onRealTimeTimeShare(int id, const common::Result& r,
                             const std::vector<common::TimeShareData>& d,
                             const feedstore::IndicatorPointMap&) override
    {
        count(id, r, d.size());
    }
    void onRealTimeDealTick(int id, const common::Result& r,
                            const std::vector<common::DealTick>& d) override
    {
        count(id, r, d.size());
    }
    void onRealTimeCallAuction(int id, const common::Result& r,
                               const std::vector<common::CallAuctionItem>& d) override
    {
        count(id, r, d.size());
    }
    void onRealTimeAfterHours(int id, const common::Result& r,
                              const std::vector<common::AfterHoursQuote>& d) override
    {
        count(id, r, d.size());
    }
    void onRealTimeShortTerm(int id, const common::Result& r,
                             const std::vector<common::ShortTermEvent>& d) override
    {
        count(id, r, d.size());
    }
};

// One row of the test table. The kinds take different subscribe structures, so each row wraps its
// pair of calls in functions of one shape and the loop can run the same steps over all of them.
struct KindCase {
    const char* name;
    // The message whose arrivals at the peer are counted to learn that the leave got there. Four
    // of the kinds share 1070, so only the growth of the count means something.
    uint16_t unsubscribeMessage;
    std::function<common::Result(feedstore::QuoteServer&, int, std::shared_ptr<PushCounter>)>
        subscribe;
    std::function<common::Result(feedstore::QuoteServer&, int)> unsubscribe;
};

// Time-share, deal ticks and call auction take the same structure. Short-term events build their
// own below, because they set no code.
common::TimeShareSubscribe timeShare(std::shared_ptr<PushCounter> counter)
{
    common::TimeShareSubscribe subscribe;
    subscribe.code = stock("600000");
    subscribe.callBacker = std::move(counter);
    return subscribe;
}

TEST_F(QuotePeerFixture, EveryRealTimeSubscriptionKindPushesAndStops)
{
    const KindCase cases[] = {
        {"K-line", 2030,
         [](feedstore::QuoteServer& server, int id, std::shared_ptr<PushCounter> counter) {
             common::KlineSubscribe subscribe;
             subscribe.code = stock("600000");
             subscribe.period = 7; // five-minute bars
             subscribe.callBacker = std::move(counter);
             return server.subscribeKline(id, subscribe);
         },
         [](feedstore::QuoteServer& server, int id) { return server.unsubscribeKline(id); }},
        {"time-share", 2060,
         [](feedstore::QuoteServer& server, int id, std::shared_ptr<PushCounter> counter) {
             return server.subscribeTimeShare(id, timeShare(std::move(counter)));
         },
         [](feedstore::QuoteServer& server, int id) { return server.unsubscribeTimeShare(id); }},
        {"deal ticks", 1070,
         [](feedstore::QuoteServer& server, int id, std::shared_ptr<PushCounter> counter) {
             return server.subscribeDealTick(id, timeShare(std::move(counter)));
         },
         [](feedstore::QuoteServer& server, int id) { return server.unsubscribeDealTick(id); }},
        {"call auction", 1070,
         [](feedstore::QuoteServer& server, int id, std::shared_ptr<PushCounter> counter) {
             return server.subscribeCallAuction(id, timeShare(std::move(counter)));
         },
         [](feedstore::QuoteServer& server, int id) { return server.unsubscribeCallAuction(id); }},
        {"after hours of one code", 1070,
         [](feedstore::QuoteServer& server, int id, std::shared_ptr<PushCounter> counter) {
             common::AfterHoursQuoteSubscribe subscribe;
             subscribe.codes = {stock("600000")};
             subscribe.callBacker = std::move(counter);
             return server.subscribeAfterHours(id, subscribe);
         },
         [](feedstore::QuoteServer& server, int id) { return server.unsubscribeAfterHours(id); }},
        {"short-term events", 1070,
         [](feedstore::QuoteServer& server, int id, std::shared_ptr<PushCounter> counter) {
             common::TimeShareSubscribe subscribe;
             subscribe.callBacker = std::move(counter);
             return server.subscribeShortTerm(id, subscribe);
         },
         [](feedstore::QuoteServer& server, int id) { return server.unsubscribeShortTerm(id); }},
    };
    connectReady();
    // A K-line subscription of another code that lasts through every case: its pushes come on
    // the same connection, so they show what the peer sent after a case's subscription ended.
    constexpr int witnessId = 79;
    // A counter of its own keeps the witness's pushes and failures apart from those of the case
    // under test.
    auto witness = std::make_shared<PushCounter>();
    common::KlineSubscribe lasting;
    lasting.code = stock("600036");
    lasting.period = 7;
    lasting.callBacker = witness;
    ASSERT_TRUE(server->subscribeKline(witnessId, lasting).success);
    // The argument is a total since the start, not a number of further pushes, so callers add to a
    // count they have read before.
    auto witnessed = [&](int pushes) {
        return witness->waitFor([&] { return witness->pushes[witnessId] >= pushes; });
    };
    // The witness must be running before the first case, since it serves as the clock for every
    // check below.
    ASSERT_TRUE(witnessed(1));
    auto counter = std::make_shared<PushCounter>();
    // Raised before each use, so the cases run as 81 to 86. Each starts from zero in the shared
    // counter and none meets the witness's 79.
    int id = 80;
    for (const KindCase& kind : cases) {
        SCOPED_TRACE(kind.name);
        ++id;
        // Read before the case subscribes. By the second kind that uses 1070 the count is already
        // 1 or more, and waiting for a fixed 1 would return before this leave arrived.
        const size_t unsubscribesBefore = peer->receivedCount(kind.unsubscribeMessage);
        ASSERT_TRUE(kind.subscribe(*server, id, counter).success);
        // Two deliveries: the pushes repeat while the subscription lasts.
        ASSERT_TRUE(counter->waitFor([&] { return counter->pushes[id] >= 2; }));
        ASSERT_TRUE(kind.unsubscribe(*server, id).success);
        ASSERT_TRUE(peer->waitForReceived(kind.unsubscribeMessage, unsubscribesBefore + 1, 2000));
        // Two witness pushes for what was already on its way, then three more push intervals:
        // nothing more for the subscription that ended.
        const int before = witness->pushesOf(witnessId);
        ASSERT_TRUE(witnessed(before + 2));
        const int afterEnd = counter->pushesOf(id);
        ASSERT_TRUE(witnessed(before + 5));
        // Compared with the earlier count and not with zero, because the case had at least two
        // pushes while it lasted.
        EXPECT_EQ(counter->pushesOf(id), afterEnd);
        EXPECT_EQ(counter->failures[id], 0);
    }
    // The witness has to end too, or the counts below could not reach zero.
    ASSERT_TRUE(server->unsubscribeKline(witnessId).success);
    ASSERT_TRUE(roundTrip()); // the peer has handled every leave
    // Both objects are asked, so a subscription dropped on one side but kept on the other still
    // fails the test.
    EXPECT_EQ(server->subscriptionCount(), 0u);
    EXPECT_EQ(service->subscriptionCount(), 0u);
}

} // namespace
