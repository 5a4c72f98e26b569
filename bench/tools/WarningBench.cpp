// Evaluating 2,000 running warnings (two conditions each, never both holding, so every one is
// checked each time) on one table-quote batch of their 2,000 securities, against decoding that
// batch from its 1001 body. "vs_decode" is the evaluation's time over the decoding's, both
// measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "QuotePeer.h"
#include "quoteserver/TableQuoteReaders.h"
#include "warning/WarnEvaluator.h"

namespace {

constexpr int kWarnings = 2000;

// Writes the low 16 bits of the number, high byte first: 2000 is 0x07D0 and becomes the bytes 07
// D0.
std::string u16(int v) { return std::string{char(v >> 8), char(v)}; }

// Built on the first call and kept for the process, so later calls cost only a reference. A caller
// that times decoding should have called this once before its clock starts, or the building counts
// as decoding.
const std::string& batchBody()
{
    static const std::string body = [] {
        peermarket::PeerMarket market(20240605, 20240605);
        std::string text;
        int count = 0;
        for (const auto& security : market.securities()) {
            // Once 2,000 are in, the rest are passed over rather than the loop left; blocks never
            // count towards the 2,000.
            if (security.kind == peermarket::Block || count == kWarnings)
                continue;
            text += u16(peerquote::tableKindOf(security)) +
                    peerquote::encodeTableQuote(security, market.snapshot(security, 90));
            ++count;
        }
        // The count goes in front but is known only after the loop, since blocks are skipped and a
        // smaller market would give fewer than kWarnings.
        return u16(count) + text;
    }();
    return body;
}

std::vector<common::TableQuote> decoded()
{
    std::vector<common::TableQuote> quotes;
    std::string problem;
    feedstore::decodeTableQuote(batchBody().data(), int(batchBody().size()), quotes, problem);
    return quotes;
}

double decodeSeconds(int rounds)
{
    const auto start = std::chrono::steady_clock::now();
    for (int n = 0; n < rounds; ++n) {
        std::vector<common::TableQuote> quotes = decoded();
        benchmark::DoNotOptimize(quotes.data());
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}

void BM_DecodeBatch(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<common::TableQuote> quotes = decoded();
        benchmark::DoNotOptimize(quotes.data());
    }
    state.counters["quotes"] = double(decoded().size());
}
BENCHMARK(BM_DecodeBatch)->Unit(benchmark::kMicrosecond);

void BM_EvaluateRunningWarnings(benchmark::State& state)
{
    // Fetching the quotes first also builds the static body, which keeps that work out of
    // decodeSeconds below.
    const std::vector<common::TableQuote> quotes = decoded();
    tools::CWarnConditionMng set(nullptr, nullptr);
    for (const common::TableQuote& quote : quotes) {
        auto warning = std::make_unique<tools::CWarnConditionData>();
        common::CodeProperty security;
        security.codeId = quote.code;
        warning->AddSecurity(security);
        for (int op : {tools::kOperatorAtLeast, tools::kOperatorAtMost}) {
            // A copy of the kind's template, so the operator and threshold set below belong to
            // this condition alone.
            auto condition = std::make_unique<tools::CWarnConditionItem>(*set.KindTemplate(9));
            condition->op = op;
            // No value is both at least 0 and at most -1, so the pair cannot hold together
            // whatever the quote says.
            condition->threshold = op == tools::kOperatorAtLeast ? 0 : -1; // the second never holds
            warning->AddCondition(std::move(condition));
        }
        set.AddWarning(std::move(warning));
    }
    tools::CWarnEvaluator evaluator(set, nullptr, [] {});
    // The mean of 50 decodings, taken before the evaluation's clock starts.
    const double decode = decodeSeconds(50);
    int alerts = 0;
    const auto start = std::chrono::steady_clock::now();
    // Counted by hand because the clock runs around the whole loop; dividing by it gives the
    // seconds of one Evaluate.
    int64_t rounds = 0;
    for (auto _ : state) {
        alerts += evaluator.Evaluate(quotes);
        ++rounds;
    }
    const double evaluate =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(rounds);
    state.counters["warnings"] = double(set.Warnings().size());
    // Summed over all iterations; with conditions that cannot hold together, 0 is the expected
    // figure.
    state.counters["alerts"] = alerts;
    state.counters["vs_decode"] = evaluate / decode;
}
BENCHMARK(BM_EvaluateRunningWarnings)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
