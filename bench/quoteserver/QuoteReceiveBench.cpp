// The quote server client's receive path: 100,000 mixed packets recorded from the quote server
// peer's records (pushes, K-line, time-share, tick and table replies, heartbeats; the larger
// replies zlib-compressed) fed in random chunk splits through reassembly, inflation and
// dispatch into the record decoders. The baseline is libdeflate's whole-body inflation of the
// same compressed bodies, alone, into one buffer (zlib's uncompress alone is printed beside
// it). Counts are what each side does: the receive path takes every packet and inflates the
// compressed ones (bytes in: the stream; bytes out: the plain bodies and the inflated ones);
// the inflaters alone inflate the compressed bodies only.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>
#include <libdeflate.h>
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

double secondsOf(const std::function<void()>& work)
{
    auto start = std::chrono::steady_clock::now();
    work();
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

// The receive path over the whole stream and the inflaters alone over its compressed bodies,
// in interleaved rounds of the same run; each figure is the fastest round. The receive path's
// ratio to libdeflate alone must stay at or under 1.35 (exit status 1 otherwise).
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const Recording& r = recording();
    journaler::setThreshold(journaler::LOG_ERROR + 1); // logging is not what is measured
    common::QuoteServerInfo info;
    info.serverId = 1;
    auto server = std::make_shared<feedstore::QuoteServer>(info);
    size_t inflatedBytes = 0;
    for (const auto& message : r.compressed)
        inflatedBytes += message.inflatedLength;

    auto receive = [&] {
        const char* at = r.stream.data();
        for (size_t chunk : r.chunks) {
            server->onData(at, static_cast<int>(chunk));
            at += chunk;
        }
    };
    std::vector<char> out(1 << 20);
    size_t zlibFailures = 0;
    auto zlibAlone = [&] {
        for (const auto& message : r.compressed) {
            uLongf produced = message.inflatedLength;
            if (uncompress(reinterpret_cast<Bytef*>(out.data()), &produced,
                           reinterpret_cast<const Bytef*>(message.body.data()),
                           message.body.size()) != Z_OK)
                ++zlibFailures;
            benchmark::DoNotOptimize(out.data());
        }
    };
    libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
    size_t deflateFailures = 0;
    auto libdeflateAlone = [&] {
        for (const auto& message : r.compressed) {
            size_t produced = 0;
            if (libdeflate_zlib_decompress(decompressor, message.body.data(), message.body.size(),
                                           out.data(), message.inflatedLength,
                                           &produced) != LIBDEFLATE_SUCCESS)
                ++deflateFailures;
            benchmark::DoNotOptimize(out.data());
        }
    };
    receive();
    // "receive": the receive path once, for a profiler.
    if (argc > 1 && std::string(argv[1]) == "receive")
        return server->outOfStepCount() == 0 ? 0 : 1;
    zlibAlone();
    libdeflateAlone();
    double receiveSeconds = 1e30, zlibSeconds = 1e30, deflateSeconds = 1e30;
    for (int round = 0; round < 9; ++round) {
        receiveSeconds = std::min(receiveSeconds, secondsOf(receive));
        zlibSeconds = std::min(zlibSeconds, secondsOf(zlibAlone));
        deflateSeconds = std::min(deflateSeconds, secondsOf(libdeflateAlone));
    }
    libdeflate_free_decompressor(decompressor);
    if (server->outOfStepCount() != 0 || zlibFailures != 0 || deflateFailures != 0) {
        std::printf("the stream fell out of step or a body did not inflate\n");
        return 1;
    }
    const double mb = 1024.0 * 1024.0;
    std::printf("%-22s %9s %10s %10s %10s %11s %11s\n", "", "ms/pass", "packets", "inflated",
                "packets/s", "MB in/s", "MB out/s");
    std::printf("%-22s %9.1f %10zu %10zu %10.0f %11.1f %11.1f\n", "receive path",
                receiveSeconds * 1e3, kPackets, r.compressed.size(), kPackets / receiveSeconds,
                r.stream.size() / mb / receiveSeconds,
                (r.stream.size() - r.compressedBytes + inflatedBytes) / mb / receiveSeconds);
    std::printf("%-22s %9.1f %10zu %10zu %10.0f %11.1f %11.1f\n", "zlib inflate alone",
                zlibSeconds * 1e3, r.compressed.size(), r.compressed.size(),
                r.compressed.size() / zlibSeconds, r.compressedBytes / mb / zlibSeconds,
                inflatedBytes / mb / zlibSeconds);
    std::printf("%-22s %9.1f %10zu %10zu %10.0f %11.1f %11.1f\n", "libdeflate alone",
                deflateSeconds * 1e3, r.compressed.size(), r.compressed.size(),
                r.compressed.size() / deflateSeconds, r.compressedBytes / mb / deflateSeconds,
                inflatedBytes / mb / deflateSeconds);
    std::printf("receive path / zlib inflate alone: %.2f\n", receiveSeconds / zlibSeconds);
    const double ratio = receiveSeconds / deflateSeconds;
    std::printf("receive path / libdeflate alone: %.2f (bound 1.35)%s\n", ratio,
                ratio <= 1.35 ? "" : "  OVER");
    return ratio <= 1.35 ? 0 : 1;
}
