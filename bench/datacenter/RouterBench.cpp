// Real-time router figures: one push fanned out to many subscribers of a code, and the sorted
// join of a large quote-table batch split across three servers.
#include <benchmark/benchmark.h>

#include "DirectoryFixture.h"
#include "journaler/MxLogger.h"
#include "quote/RealTimeQuote.h"

using namespace feedstore::testing;
using feedstore::RealTimeQuote;

namespace {

// Only counts what arrives, so that the subscriber adds next to nothing to the router's time.
class CountingSubscriber : public common::QuoteDataCallBacker {
public:
    size_t pushes = 0;
    size_t rows = 0;
    void onRealTimeKline(int, const common::Result&, const std::vector<common::KlineBar>& bars,
                         const feedstore::IndicatorPointMap&) override
    {
        ++pushes;
        rows += bars.size();
    }
    void onRealTimeQuoteTable(int, const common::Result&,
                              const std::vector<common::TableQuote>& quotes) override
    {
        ++pushes;
        rows += quotes.size();
    }
};

// The router is declared after the directory, so it is released before the directory is destroyed.
struct Router {
    DirectoryFixture directory;
    std::shared_ptr<RealTimeQuote> router;
    std::shared_ptr<FakeQuoteServer> main, sector, extend;

    Router()
    {
        journaler::setThreshold(journaler::LOG_ERROR); // debug lines off, as in production
        // The three lists share no number, and the markets joinBench uses (0, 4 and 5) fall one
        // into each, which is what splits its batch over three servers.
        main = directory.addServer(0, {0, 1, 6});
        sector = directory.addServer(1, {4}, 1, true, 1, 1 | 2);
        extend = directory.addServer(2, {5}, 2, true, 1, 1 | 2 | 4);
        // The servers are added before the start, and the router is built on the source of a
        // directory already started.
        directory.start();
        router = std::make_shared<RealTimeQuote>(directory.source());
    }
};

// One push of the server for a code, handed to every subscription of that code.
void BM_PushFanOut(benchmark::State& state)
{
    // Setup stays outside the state loop and is not timed.
    Router r;
    auto subscriber = std::make_shared<CountingSubscriber>();
    const int subscribers = static_cast<int>(state.range(0));
    for (int i = 0; i < subscribers; ++i) {
        common::KlineSubscribe subscribe;
        subscribe.code = common::CodeID(0, 0, "600000");
        subscribe.callBacker = subscriber;
        // A fresh request id each time makes these separate subscriptions of one code, though they
        // share one callback object.
        r.router->subscribeKline(r.router->generateRequestID(), subscribe);
    }
    std::vector<int> serverIds;
    // A push has to carry the id the server was given, not the subscriber's request id. Taking the
    // ids from the recorded calls works however many of them the router sent.
    for (const auto& call : r.main->calls("subscribeKline"))
        serverIds.push_back(call.id);
    const std::vector<common::KlineBar> bars(1);
    const feedstore::IndicatorPointMap indicators;
    const common::Result ok = common::Result::ok();
    for (auto _ : state)
        for (int serverId : serverIds)
            r.router->onRealTimeKline(serverId, ok, bars, indicators);
    state.counters["subscribers"] = subscribers;
    // Rate and invert together give elapsed time over iterations times subscribers, in seconds:
    // 1000 iterations for 100 subscribers in 0.01 s give 1e-7, shown as 100n.
    state.counters["per_subscriber_ns"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * subscribers,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    benchmark::DoNotOptimize(subscriber->pushes);
}
// A steady per-subscriber figure across the three sizes means the fan-out grows in line with the
// subscribers.
BENCHMARK(BM_PushFanOut)->Arg(1)->Arg(100)->Arg(1000);

// A 5,000-code batch over three servers; each iteration is one share's push joined with the
// other shares' last quotes, sorted by the latest price, paged and delivered.
void joinBench(benchmark::State& state, int sortOrder, common::FieldType field)
{
    Router r;
    auto subscriber = std::make_shared<CountingSubscriber>();
    common::RTableQuoteSubscribe batch;
    batch.sortOrder = sortOrder;
    batch.sortField = field;
    batch.pageSize = 50;
    batch.pageIndex = 0;
    batch.callBacker = subscriber;
    const int markets[] = {0, 4, 5};
    // The markets take turns, giving shares of 1667, 1667 and 1666 codes; the running number keeps
    // each code distinct.
    for (int i = 0; i < 5000; ++i)
        batch.codes.emplace_back(0, markets[i % 3], std::to_string(600000 + i));
    r.router->subscribeRTableQuoteBatch(1, batch);

    std::vector<std::pair<int, std::vector<common::TableQuote>>> pushes;
    uint32_t seed = 7;
    for (auto* server : {r.main.get(), r.sector.get(), r.extend.get()}) {
        // Readable only after the subscription above: the recorded call holds this server's share
        // of the codes and the id its pushes must carry.
        auto call = server->lastCall("subscribeRTableQuoteBatch");
        std::vector<common::TableQuote> quotes(call.codes.size());
        for (size_t i = 0; i < quotes.size(); ++i) {
            quotes[i].code = call.codes[i];
            // Unsigned arithmetic wraps by definition, and the fixed seed gives the same prices in
            // each run, between 1000 and 100999.
            seed = seed * 1103515245u + 12345u;
            quotes[i].latest = 1000 + seed % 100000;
        }
        pushes.emplace_back(call.id, std::move(quotes));
    }
    // One untimed push per share, so that the first timed push already finds last quotes for the
    // other two.
    for (const auto& [id, quotes] : pushes)
        r.router->onRealTimeQuoteTable(id, common::Result::ok(), quotes);
    size_t next = 0;
    for (auto _ : state) {
        auto& [id, quotes] = pushes[next];
        // Shares are pushed in turn, 0, 1, 2 and then 0 again, so the time is an average over all
        // three.
        next = (next + 1) % pushes.size();
        r.router->onRealTimeQuoteTable(id, common::Result::ok(), quotes);
    }
    // Both counts include the untimed pushes. Rows are those delivered after paging, not the 5000
    // joined.
    state.counters["rows_per_push"] =
        static_cast<double>(subscriber->rows) / static_cast<double>(subscriber->pushes);
}

void BM_SortedJoin5000Codes3Servers(benchmark::State& state)
{
    joinBench(state, 1, common::FieldType_Latest);
}
BENCHMARK(BM_SortedJoin5000Codes3Servers)->Unit(benchmark::kMicrosecond);

// The same batch and prices with another order and no sort field, so that its time can be set
// against the sort by price.
void BM_CodeOrderJoin5000Codes3Servers(benchmark::State& state)
{
    joinBench(state, 2, common::FieldType_None);
}
BENCHMARK(BM_CodeOrderJoin5000Codes3Servers)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
