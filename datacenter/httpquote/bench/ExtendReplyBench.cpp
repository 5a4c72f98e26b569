// Reading K-line replies grows linearly: 20,000 bars within 2.5 times the time of 10,000 in the
// same run ("ratio" of BM_KlineReplyScaling; the bars are read once and turned round once).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "httpquote/ExtendReplies.h"

namespace {

// Every bar holds the same day and prices and only the minute changes, as i % 60, so bar 60
// repeats the minute of bar 0 and the text grows almost exactly in step with the bar count.
std::string klineReply(int bars)
{
    std::string data = "{\"code\":0,\"msg\":\"ok\",\"data\":[";
    for (int i = 0; i < bars; ++i) {
        if (i)
            data += ',';
        data += "{\"mlDate\":\"2024-12-30\",\"time\":\"10:" + std::to_string(i % 60) +
                "\",\"mlOpenPrice\":\"1.01\",\"mlMaxPrice\":\"1.05\",\"mlMinPrice\":\"0.99\","
                "\"mlClosePrice\":\"1.02\",\"mlMoney\":\"123456.5\",\"mlTotal\":\"7450\"}";
    }
    return data + "]}";
}

double secondsToRead(const std::string& reply, int rounds)
{
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        // A fresh vector for each round keeps its allocation and growth inside the measured time.
        std::vector<common::KlineBar> bars;
        feedstore::parseKlineReply(reply, bars);
        benchmark::DoNotOptimize(bars.data());
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_KlineReply(benchmark::State& state)
{
    std::string reply = klineReply(int(state.range(0)));
    for (auto _ : state) {
        std::vector<common::KlineBar> bars;
        feedstore::parseKlineReply(reply, bars);
        benchmark::DoNotOptimize(bars.data());
    }
}
BENCHMARK(BM_KlineReply)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_KlineReplyScaling(benchmark::State& state)
{
    // Both replies are built before the loop, so only reading is measured.
    std::string small = klineReply(10000), large = klineReply(20000);
    double smallTotal = 0, largeTotal = 0;
    for (auto _ : state) {
        // Small and large are read in turn within one iteration, so a slow spell of the machine
        // tends to weigh on both sums.
        smallTotal += secondsToRead(small, 3);
        largeTotal += secondsToRead(large, 3);
    }
    // Time in proportion to the bars gives about 2; quadratic reading would give about 4.
    state.counters["ratio"] = largeTotal / smallTotal;
}
BENCHMARK(BM_KlineReplyScaling)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
