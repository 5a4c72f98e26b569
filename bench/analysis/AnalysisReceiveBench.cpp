// The 21-byte servers' receive path. BM_ReceivePath: 100,000 market-analysis packets (pushed
// distributions, trend and strength lists, history lists; half of them zlib-compressed) in
// random chunks of 1..8192 bytes through reassembly, check, inflation and the body decoders.
// BM_ZlibInflateAlone is the baseline: zlib's uncompress of the same compressed bodies alone
// (the path should reach at least half its rate). BM_NoticeIntake: the socket thread's time
// per pushed notice of the push client while the maintenance thread hands the queue on to a
// subscriber that takes 0 or 1 ms per notice (the two should be within 1.2 of each other: the
// socket thread never waits for subscribers).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>
#include <zlib.h>

#include "analysis/MarketAnalysisServer.h"
#include "analysis/PushMessageServer.h"
#include "journaler/MxLogger.h"
#include "peerkit/Framer.h"

namespace {

constexpr size_t kPackets = 100000;

// Writes the low width bytes of value, highest first, as the packet bodies need numbers in network
// order: be(11, 2) gives the bytes 00 0B. Higher bytes are dropped silently, so the value must fit
// the width.
std::string be(uint64_t value, int width)
{
    std::string out;
    for (int i = width - 1; i >= 0; --i)
        out.push_back(static_cast<char>(value >> (8 * i)));
    return out;
}

// The chunk lengths add up to exactly stream.size(), so a reader can walk the stream by them
// without a bounds check. The compressed list holds copies of the messages as they were after
// compression.
struct Recording {
    std::string stream;
    std::vector<size_t> chunks;
    std::vector<peerkit::PeerMessage> compressed;
};

const Recording& recording()
{
    // Built once, on the first call, and then shared by both benchmarks. They fetch it before
    // their timed loops, so building it costs them nothing in the figures.
    static const Recording recorded = [] {
        Recording r;
        peerkit::CheckedPacketFramer framer(peerkit::PacketLayout::analysis());
        std::mt19937 random(42);
        const int64_t day = 20240605ll * 1000000000ll;
        for (size_t n = 0; n < kPackets; ++n) {
            peerkit::PeerMessage message;
            message.requestId = n % 64;
            // Kind 0 is a distribution, 1 and 2 are short lists of one to three entries, and 3 is
            // a long list of 240 entries, each about a quarter of the packets.
            const int kind = static_cast<int>(random() % 4);
            if (kind == 0) {
                message.messageId = 1001 + 20 * (random() % 2);
                // The fixed part takes 8 + 4 + 4 + 2 = 18 bytes and ends with the band count. That
                // count must equal the number of turns of the loop below, whose 11 bands of 4
                // bytes bring the body to 62.
                message.body =
                    be(day + n, 8) + be(random() % 3000, 4) + be(random() % 3000, 4) + be(11, 2);
                for (int band = 0; band < 11; ++band)
                    message.body += be(random() % 500, 4);
            } else {
                const int entries = kind == 3 ? 240 : 1 + static_cast<int>(random() % 3);
                const bool trend = random() % 2 == 0;
                // The id has to agree with the entry layout written below: trend entries take 20
                // bytes, the others 16. A long trend list is therefore 2 + 240 * 20 = 4,802 bytes
                // before compression.
                message.messageId = trend ? (kind == 3 ? 1051 : 1031) : (kind == 3 ? 1081 : 1061);
                message.body = be(static_cast<uint64_t>(entries), 2);
                for (int e = 0; e < entries; ++e) {
                    message.body +=
                        be(day + e * 60000, 8) + be(random() % 100, 4) + be(random() % 100, 4);
                    if (trend)
                        message.body += be(random() % 100, 4);
                }
            }
            // Every even n is compressed, which gives 50,000 packets. The copy for the baseline
            // and the encoding into the stream both come after this step, so the two benchmarks
            // inflate the same bodies.
            if (n % 2 == 0) {
                peerkit::compressBody(message);
                r.compressed.push_back(message);
            }
            r.stream += framer.encode(message, false);
        }
        size_t left = r.stream.size();
        while (left > 0) {
            // The last chunk is cut to what is left. Chunk borders ignore packet borders, so a
            // packet may arrive in pieces and several may arrive in one call.
            const size_t chunk = std::min<size_t>(left, 1 + random() % 8192);
            r.chunks.push_back(chunk);
            left -= chunk;
        }
        return r;
    }();
    return recorded;
}

void BM_ReceivePath(benchmark::State& state)
{
    const Recording& r = recording();
    journaler::setThreshold(journaler::LOG_ERROR + 1); // logging is not what is measured
    common::QuoteServerInfo info;
    info.serverId = 1;
    // One server takes all the iterations. The stream ends on a packet border, so each pass starts
    // in step with the one before.
    auto server = std::make_shared<feedstore::CMarketAnalysisServer>(info);
    for (auto _ : state) {
        const char* at = r.stream.data();
        for (size_t chunk : r.chunks) {
            server->onData(at, static_cast<int>(chunk));
            at += chunk;
        }
    }
    // Checked once after the loop, over all passes, because lost packets would make the rate look
    // better than it is.
    if (server->outOfStepCount() != 0 || server->droppedCount() != 0)
        state.SkipWithError("the stream fell out of step or packets were dropped");
    // The library multiplies the value by the iterations and divides by the time: 10 passes in 2
    // seconds show as 500,000 packets/s.
    state.counters["packets/s"] = benchmark::Counter(static_cast<double>(kPackets),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReceivePath)->Unit(benchmark::kMillisecond);

void BM_ZlibInflateAlone(benchmark::State& state)
{
    const Recording& r = recording();
    std::vector<char> out(1 << 20);
    for (auto _ : state) {
        for (const auto& message : r.compressed) {
            // uncompress reads this as the room available and overwrites it with the length
            // produced, so it must be set again for each message.
            uLongf produced = message.inflatedLength;
            uncompress(reinterpret_cast<Bytef*>(out.data()), &produced,
                       reinterpret_cast<const Bytef*>(message.body.data()), message.body.size());
            benchmark::DoNotOptimize(out.data());
        }
    }
    // Rated per packet of the whole recording, so the two rates compare directly.
    state.counters["packets/s"] = benchmark::Counter(static_cast<double>(kPackets),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ZlibInflateAlone)->Unit(benchmark::kMillisecond);

// Time stands still unless the benchmark moves it. The field is atomic because the maintenance
// thread advances it while the client may read it from another thread.
struct HandSetClock : feedstore::IClock {
    std::atomic<int64_t> seconds{0};
    int64_t nowSeconds() override { return seconds.load(); }
    bool serverTime(int&, int&) override { return false; }
};

struct SlowSubscriber : common::IMessageCallbacker {
    int milliseconds = 0;
    void OnMessage(const common::MessageItem&) override
    {
        // With 0 the sleep call is skipped altogether, since even a sleep of no length may cost a
        // trip to the scheduler.
        if (milliseconds > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

void BM_NoticeIntake(benchmark::State& state)
{
    journaler::setThreshold(journaler::LOG_ERROR + 1);
    constexpr int kNotices = 2000;
    peerkit::CheckedPacketFramer framer(peerkit::PacketLayout::analysis());
    std::string stream;
    for (int n = 0; n < kNotices; ++n)
        stream += framer.encode(
            peerkit::PeerMessage::make(0, "{\"data\":{\"title\":\"notice " + std::to_string(n) +
                                              "\",\"columnId\":7,\"content\":\"text\"}}"),
            false);
    common::QuoteServerInfo info;
    info.serverId = 1;
    auto client = std::make_shared<feedstore::CMessageServer>(info);
    HandSetClock clock;
    client->setClock(&clock);
    auto subscriber = std::make_shared<SlowSubscriber>();
    // Set before the subscription, because the field is a plain int and notices may be delivered
    // on the maintenance thread afterwards.
    subscriber->milliseconds = static_cast<int>(state.range(0));
    client->subscirbeMessage(1, 1, subscriber);
    std::atomic<bool> stop{false};
    std::thread maintenance([&] {
        while (!stop) {
            // Each round moves the clock by three seconds, so time-based work in the client comes
            // due without real waiting.
            clock.seconds += 3;
            client->doMaintainTask();
            std::this_thread::yield();
        }
    });
    for (auto _ : state) {
        // Slices of 4,096 bytes cut through notices; the last slice is only as long as the rest of
        // the stream.
        for (size_t at = 0; at < stream.size(); at += 4096)
            client->onData(stream.data() + at,
                           static_cast<int>(std::min<size_t>(4096, stream.size() - at)));
    }
    // The flag must be set before the join, or the join never returns. The thread uses this
    // function's locals by reference, so it has to end before they go.
    stop = true;
    maintenance.join();
    state.counters["notices/s"] = benchmark::Counter(static_cast<double>(kNotices),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}
// The fixed 20 iterations push 40,000 notices for either delay, so both runs put the same load on
// the queue.
BENCHMARK(BM_NoticeIntake)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
BENCHMARK_MAIN();
