// The sector client's receive path: 100,000 mixed packets built from the generated market as
// the sector peer sends them (rankings and head-to-head replies, sector and tick pushes,
// K-line replies and pushes with the BS indicator, heartbeats; the larger bodies
// zlib-compressed) fed in random chunk splits through reassembly, inflation, dispatch and the
// protobuf parse. The denominator is zlib's own uncompress of the same compressed bodies. The
// indicator parse (18 indicators x 5 lines x 2,000 bars, 500 signals) runs serial and parallel.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>
#include <zlib.h>

#include "PeerMarket.h"
#include "block.pb.h"
#include "blockhqtcp/BlockRecords.h"
#include "blockhqtcp/SystemBlockServer.h"
#include "journaler/MxLogger.h"
#include "peerkit/Framer.h"

namespace {

constexpr size_t kPackets = 100000;

// The stream and its chunk lengths drive the receive path, and the compressed messages feed the
// zlib baseline. All of it is plain bytes and sizes, so nothing refers back to the market that
// produced it.
struct Recording {
    std::string stream;
    std::vector<size_t> chunks;
    std::vector<peerkit::PeerMessage> compressed;
};

// Fills one sector row for both the single pushes and the twenty-row rankings. Prices and the
// change rate are narrowed to float, while volume and amount go in as they are. The name and the
// top stock are fixed texts, so rows differ in code and figures only.
void fillRecord(blockhqtcp::PKRecord* record, const peermarket::Security& s,
                const peermarket::Snapshot& snap)
{
    record->set_code(s.key());
    record->set_name("sector");
    record->set_preclose(static_cast<float>(snap.previousClose));
    record->set_open(static_cast<float>(snap.open));
    record->set_high(static_cast<float>(snap.high));
    record->set_low(static_cast<float>(snap.low));
    record->set_close(static_cast<float>(snap.latest));
    record->set_pxchangerate(static_cast<float>(snap.changeRatio));
    record->set_totalvol(snap.volume);
    record->set_totalamt(snap.amount);
    record->set_upcount(snap.rising);
    record->set_downcount(snap.falling);
    record->set_topstockcode("600000.SH");
    record->set_topstockname("top");
}

// A template because replies and pushes are separate generated types; any message with
// add_signalgroupmap and add_records will do.
template <typename Reply> void fillKlines(Reply& reply, const std::vector<peermarket::Bar>& bars)
{
    blockhqtcp::SignalGroupMap* group = reply.add_signalgroupmap();
    group->set_indexname(blockhqtcp::IndexName_BS);
    blockhqtcp::Line* ma5 = group->mutable_signalgroup()->add_lines();
    ma5->set_name("MA5");
    for (const auto& bar : bars) {
        blockhqtcp::KlineRecord* record = reply.add_records();
        record->set_date(bar.date);
        record->set_time(bar.time);
        record->set_open(bar.open);
        record->set_high(bar.high);
        record->set_low(bar.low);
        record->set_close(bar.close);
        record->set_vol(bar.volume);
        record->set_amt(bar.amount);
        // The line named MA5 simply repeats the close and is no average. What counts for the load
        // is that it has one value per record.
        ma5->add_data(bar.close);
    }
}

const Recording& recording()
{
    // The market is generated and 100,000 packets are serialized only on the first call; later
    // calls return the same object.
    static const Recording recorded = [] {
        Recording r;
        peermarket::PeerMarket market(20240605, 20240605);
        peerkit::CheckedPacketFramer framer;
        // The fixed seed repeats the same mix and the same chunk splits from run to run, which
        // keeps results comparable.
        std::mt19937 random(42);
        // These point at the market's own securities and are used only while market lives. The
        // draws below take a remainder by the size of this list, so the market must have at least
        // one Block security.
        std::vector<const peermarket::Security*> sectors;
        for (const auto& security : market.securities())
            if (security.kind == peermarket::Block)
                sectors.push_back(&security);
        for (size_t n = 0; n < kPackets; ++n) {
            const auto& s = *sectors[random() % sectors.size()];
            // Gives a minute count from 30 to 229, so snapshots and bars are taken at varying
            // points of the day.
            const int minutes = 30 + static_cast<int>(random() % 200);
            peerkit::PeerMessage message;
            message.requestId = static_cast<uint32_t>(n);
            // A draw from 0 to 99 against rising limits, so each branch's share is the gap to the
            // limit before it: 45% sector pushes, 15% rankings, 10% K-line replies, 15% K-line
            // pushes, 10% tick pushes and 5% heartbeats. A draw of 62 makes a K-line reply. Only
            // rankings and K-line replies are compressed, about a quarter of the packets.
            const int kind = static_cast<int>(random() % 100);
            if (kind < 45) { // sector pushes
                message.messageId = blockhqtcp::MSGID_SUBSCRIBE_PK_RSP;
                blockhqtcp::SubscribePKRsp push;
                fillRecord(push.add_records(), s, market.snapshot(s, minutes));
                message.body = push.SerializeAsString();
            } else if (kind < 60) { // rankings of twenty sectors, compressed
                message.messageId = blockhqtcp::MSGID_SORT_RSP;
                blockhqtcp::SortRsp reply;
                for (int i = 0; i < 20; ++i) {
                    // Drawn anew for each row, so a ranking may hold the same sector twice.
                    const auto& other = *sectors[random() % sectors.size()];
                    fillRecord(reply.add_records(), other, market.snapshot(other, minutes));
                }
                message.body = reply.SerializeAsString();
                // Has to follow the serialization, because it works on the finished body.
                peerkit::compressBody(message);
            } else if (kind < 70) { // K-line replies with the indicator, compressed
                message.messageId = blockhqtcp::MSGID_KLINE_INDEX_RSP;
                blockhqtcp::KLineIndexRsp reply;
                fillKlines(reply, market.klineBars(s, 1, minutes, 60, 0, 0));
                message.body = reply.SerializeAsString();
                peerkit::compressBody(message);
            } else if (kind < 85) { // K-line pushes with the indicator
                message.messageId = blockhqtcp::MSGID_PUSH_KLINE_INDEX_RSP;
                blockhqtcp::PushKLineIndexRsp push;
                fillKlines(push, market.klineBars(s, 1, minutes, 5, 0, 0));
                message.body = push.SerializeAsString();
            } else if (kind < 95) { // tick pushes
                message.messageId = blockhqtcp::MSGID_SUBSCRIBE_TICK_RSP;
                blockhqtcp::SubscribeTickRsp push;
                for (const auto& tick : market.ticks(s, 1)) {
                    blockhqtcp::TickRecord* record = push.add_records();
                    record->set_newprice(tick.price);
                    record->set_vol(tick.volume);
                    // Puts the date in front of the tick's time and adds three zero digits: a time
                    // of 93015 becomes 20240605093015000. The sum needs 64 bits, hence the ULL
                    // constants.
                    record->set_time(20240605000000000ULL + tick.time * 1000ULL);
                }
                message.body = push.SerializeAsString();
            } else {
                // The body stays empty, so this packet exercises framing and dispatch without
                // inflation or a large parse.
                message.messageId = blockhqtcp::MSGID_HEARTBEAT_REQ;
            }
            // Decided by the message's own flag and not by its kind, so the baseline inflates
            // exactly the bodies that are marked compressed in the stream.
            if (message.compressed)
                r.compressed.push_back(message);
            r.stream += framer.encode(message, false);
        }
        size_t left = r.stream.size();
        while (left > 0) {
            // With 500 bytes left, a draw of 3,000 is cut to 500, so the lengths end exactly at
            // the end of the stream. The smallest chunk is one byte, which can split even a packet
            // header.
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
    auto server = std::make_shared<feedstore::SystemBlockServer>(info);
    // The lookup finds no code and leaves its output untouched, so the measurement does not depend
    // on any code table.
    server->setCodeLookup([](const std::string&, common::CodeID&) { return false; });
    for (auto _ : state) {
        const char* at = r.stream.data();
        for (size_t chunk : r.chunks) {
            server->onData(at, static_cast<int>(chunk));
            at += chunk;
        }
    }
    // A stream that lost its place would skip packets and look fast, so such a run is reported as
    // an error.
    if (server->outOfStepCount() != 0)
        state.SkipWithError("stream fell out of step");
    // Counts bytes as received, with compressed bodies at their compressed size, so this rate is
    // lower than that of the inflated data.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * r.stream.size()));
    state.counters["packets/s"] = benchmark::Counter(static_cast<double>(kPackets),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReceivePath)->Unit(benchmark::kMillisecond);

void BM_ZlibInflateAlone(benchmark::State& state)
{
    const Recording& r = recording();
    // One buffer serves all messages, which keeps allocation out of the baseline. zlib is told
    // inflatedLength as the room and not the size of this buffer, so every body must inflate to 1
    // MiB at most.
    std::vector<char> out(1 << 20);
    for (auto _ : state) {
        for (const auto& message : r.compressed) {
            uLongf produced = message.inflatedLength;
            uncompress(reinterpret_cast<Bytef*>(out.data()), &produced,
                       reinterpret_cast<const Bytef*>(message.body.data()), message.body.size());
            benchmark::DoNotOptimize(out.data());
        }
    }
    // Divided over all 100,000 packets although only the compressed ones are inflated here, so
    // that the figure stands directly beside that of BM_ReceivePath.
    state.counters["packets/s"] = benchmark::Counter(static_cast<double>(kPackets),
                                                     benchmark::Counter::kIsIterationInvariantRate);
    state.counters["compressed"] = static_cast<double>(r.compressed.size());
}
BENCHMARK(BM_ZlibInflateAlone)->Unit(benchmark::kMillisecond);

// The two belong together: each line in groups has one value for each entry in bars, and the
// signal keys use the days of those bars.
struct IndicatorReply {
    feedstore::block::SignalGroupList groups;
    std::vector<common::KlineBar> bars;
};

const IndicatorReply& indicatorReply()
{
    static const IndicatorReply reply = [] {
        IndicatorReply r;
        constexpr int kBars = 2000;
        for (int i = 0; i < kBars; ++i) {
            common::KlineBar bar;
            // The days are counted up as plain numbers, so i = 31 gives 20200132, which is no
            // calendar date. They serve as distinct, rising stamps.
            bar.time = feedstore::block::recordStamp(20200101 + i, 0);
            r.bars.push_back(bar);
        }
        std::mt19937 random(7);
        for (int g = 0; g < 18; ++g) {
            blockhqtcp::SignalGroupMap* group = r.groups.Add();
            group->set_indexname(static_cast<blockhqtcp::IndexName>(g));
            for (int l = 0; l < 5; ++l) {
                blockhqtcp::Line* line = group->mutable_signalgroup()->add_lines();
                line->set_name("L" + std::to_string(l));
                for (int i = 0; i < kBars; ++i)
                    line->add_data(i * 0.5 + l);
            }
        }
        for (int s = 0; s < 500; ++s) {
            // Signals are dealt out in turn, so groups 0 to 13 get 28 and the last four get 27.
            blockhqtcp::SignalGroupMap* group = r.groups.Mutable(s % 18);
            // A day number of one of the bars followed by four zero digits: a draw of 5 gives
            // 202001060000. That exceeds 32 bits, so the arithmetic is done in 64.
            const uint64_t key = (20200101ULL + random() % kBars) * 10000ULL;
            (*group->mutable_signalgroup()->mutable_signals())[key].add_texts()->set_content("B");
        }
        return r;
    }();
    return reply;
}

void BM_IndicatorParse(benchmark::State& state)
{
    const IndicatorReply& r = indicatorReply();
    const bool parallel = state.range(0) != 0;
    for (auto _ : state) {
        // A new map for each iteration, so each parse fills an empty one and does not overwrite
        // earlier results.
        feedstore::IndicatorSeriesMap out;
        feedstore::block::parseIndicatorsData(r.groups, r.bars, out, parallel);
        benchmark::DoNotOptimize(out);
    }
}
// Real time is needed to compare the two modes, because CPU time of the benchmark thread would
// leave out work done on other threads.
BENCHMARK(BM_IndicatorParse)->Arg(0)->Arg(1)->ArgNames({"parallel"})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
