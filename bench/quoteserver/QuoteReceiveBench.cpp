// The quote server client's receive path: 100,000 mixed packets recorded from the quote server
// peer's records (pushes, K-line, time-share, tick and table replies, heartbeats; the larger
// replies zlib-compressed) fed in random chunk splits through reassembly, inflation and
// dispatch into the record decoders. The denominator is zlib's own uncompress of the same
// compressed bodies, alone.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>
#include <zlib.h>

#include "QuotePeer.h"
#include "journaler/MxLogger.h"
#include "peerkit/Framer.h"
#include "quoteserver/QuoteServer.h"

namespace {

constexpr size_t kPackets = 100000;

struct Recording {
    std::string stream;
    std::vector<size_t> chunks;                   // random split of the stream
    std::vector<peerkit::PeerMessage> compressed; // the compressed packets, for zlib alone
    size_t compressedBytes = 0;
};

std::string u16(int v)
{
    return std::string{char(v >> 8), char(v)};
}

const Recording& recording()
{
    static const Recording recorded = [] {
        Recording r;
        peermarket::PeerMarket market(20240605, 20240605);
        peerkit::CheckedPacketFramer framer;
        std::mt19937 random(42);
        std::vector<const peermarket::Security*> securities;
        for (const auto& security : market.securities())
            if (security.kind != peermarket::Block)
                securities.push_back(&security);
        for (size_t n = 0; n < kPackets; ++n) {
            const auto& s = *securities[random() % securities.size()];
            std::string key = s.key();
            key.resize(9, '\0');
            peerkit::PeerMessage message;
            message.requestId = static_cast<uint32_t>(n);
            const int kind = static_cast<int>(random() % 100);
            const int minutes = 30 + static_cast<int>(random() % 200);
            if (kind < 55) { // pushes of table quotes and ticks, plain
                message.messageId = 1080;
                message.body = u16(2) + key + u16(peerquote::tableKindOf(s)) +
                               peerquote::encodeTableQuote(s, market.snapshot(s, minutes)) + key +
                               u16(5) +
                               peerquote::encodeDealTick(20240605, market.ticks(s, 1).back());
            } else if (kind < 70) { // K-line replies, compressed
                message.messageId = 1031;
                const auto bars = market.klineBars(s, 1, minutes, 120, 0, 0);
                message.body = key + u16(static_cast<int>(bars.size()));
                for (const auto& bar : bars)
                    message.body += peerquote::encodeKlineBar(bar);
                peerkit::compressBody(message);
            } else if (kind < 80) { // time-share replies, compressed
                message.messageId = 1023;
                const auto bars = market.minuteBars(s, minutes);
                message.body = key + std::string(8, '\0') + std::string("\x00\x00\x20\x41", 4) +
                               u16(static_cast<int>(bars.size()));
                for (const auto& bar : bars)
                    message.body += peerquote::encodeTimeSharePoint(bar, bar.close);
                peerkit::compressBody(message);
            } else if (kind < 90) { // table replies of twenty codes, compressed
                message.messageId = 1001;
                message.body = u16(20);
                for (int i = 0; i < 20; ++i) {
                    const auto& other = *securities[random() % securities.size()];
                    message.body +=
                        u16(peerquote::tableKindOf(other)) +
                        peerquote::encodeTableQuote(other, market.snapshot(other, minutes));
                }
                peerkit::compressBody(message);
            } else if (kind < 95) { // deal ticks, plain
                message.messageId = 1011;
                const auto ticks = market.ticks(s, 10);
                message.body = key + u16(static_cast<int>(ticks.size()));
                for (const auto& tick : ticks)
                    message.body += peerquote::encodeDealTick(20240605, tick);
            } else {
                message.messageId = 120;
            }
            if (message.compressed) {
                r.compressed.push_back(message);
                r.compressedBytes += message.body.size();
            }
            r.stream += framer.encode(message, false);
        }
        size_t left = r.stream.size();
        while (left > 0) {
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
    auto server = std::make_shared<feedstore::QuoteServer>(info);
    for (auto _ : state) {
        const char* at = r.stream.data();
        for (size_t chunk : r.chunks) {
            server->onData(at, static_cast<int>(chunk));
            at += chunk;
        }
    }
    if (server->outOfStepCount() != 0)
        state.SkipWithError("stream fell out of step");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kPackets));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * r.stream.size()));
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
            uLongf produced = message.inflatedLength;
            uncompress(reinterpret_cast<Bytef*>(out.data()), &produced,
                       reinterpret_cast<const Bytef*>(message.body.data()), message.body.size());
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kPackets));
    state.counters["packets/s"] = benchmark::Counter(static_cast<double>(kPackets),
                                                     benchmark::Counter::kIsIterationInvariantRate);
    state.counters["compressed"] = static_cast<double>(r.compressed.size());
}
BENCHMARK(BM_ZlibInflateAlone)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
