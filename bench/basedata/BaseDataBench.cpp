// getCodeProperty under load while whole tables are swapped, and the cold start from a
// basicData.data cache of 15,000 securities.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include "basic.pb.h"

#include "basedata/CacheFile.h"
#include "basedata/CodePropertyMng.h"
#include "common/Convert.h"

namespace feedstore {
// Declared here by hand, so the signature must stay the same as that of the definition, or the
// benchmark no longer links.
bool serializeDeterministic(const google::protobuf::MessageLite& message, std::string& bytes);
}

namespace {

// The branch limits in makeMessage are running totals up to this number. Changing it alone changes
// only the number of sectors, which take whatever follows 14,800.
constexpr int kSecurities = 15000;

// 13,000 stocks, 1,000 funds, 600 bonds, 200 indexes and 200 sectors.
BasicData makeMessage()
{
    BasicData message;
    char key[32];
    for (int n = 0; n < kSecurities; ++n) {
        if (n < 13000) {
            // The number in the key comes from n, so no key repeats and no map entry is
            // overwritten: stocks run from 600000 to 612999, funds from 513000 to 513999. Odd n
            // goes to SZ and even n to SH, a rule the lookup codes of the swap benchmark repeat.
            std::snprintf(key, sizeof key, "%06d.%s.stock", 600000 + n, n % 2 ? "SZ" : "SH");
            StockData& stock = (*message.mutable_stockbasicdatas())[key];
            stock.set_secname(Convert::gbk_2_utf8("测试股票"));
            stock.set_chispelling("CSGP");
            stock.set_nlistingdate(20100104);
            stock.set_nlistingstatus(213001);
            stock.set_codeofbizblock("880001.BK.block");
        } else if (n < 14000) {
            std::snprintf(key, sizeof key, "%06d.SH.fund", 500000 + n);
            (*message.mutable_fundbasicdatas())[key].set_secshortnamecn(
                Convert::gbk_2_utf8("测试基金"));
        } else if (n < 14600) {
            std::snprintf(key, sizeof key, "%06d.SZ.bond", 100000 + n);
            (*message.mutable_bondbasicdatas())[key].set_secshortnamecn(
                Convert::gbk_2_utf8("测试转债"));
        } else if (n < 14800) {
            // The zero padding matters here: n = 14600 becomes 014600, which keeps the code at six
            // digits.
            std::snprintf(key, sizeof key, "%06d.SH.index", n);
            IndexData& index = (*message.mutable_indexbasicdatas())[key];
            index.set_indexname(Convert::gbk_2_utf8("测试指数"));
            index.add_naffiliatedseriescode(1);
        } else {
            std::snprintf(key, sizeof key, "%06d.BK.block", 880000 + n);
            (*message.mutable_blockbasicdatas())[key].set_conceptualclassiname(
                Convert::gbk_2_utf8("测试板块"));
        }
    }
    return message;
}

std::unique_ptr<feedstore::CodePropertyMng> makeStore(const std::string& folder)
{
    feedstore::CodePropertyServices services;
    services.cacheFolder = folder;
    services.joinMaintenance = false;
    // Queued tasks are dropped without being run, so no deferred work disturbs the timing. The
    // callbacks are empty lambdas and not left unset, because calling an unset std::function
    // throws.
    services.queueTask = [](std::function<void()>) {};
    services.handOverSectors = [](const feedstore::SectorConstituentMap&) {};
    services.setTradingDays = [](const std::set<uint32_t>&) {};
    return std::make_unique<feedstore::CodePropertyMng>(services);
}

// Both benchmarks share this folder, and it stays in place after the run. Creating it again when
// it exists does no harm.
std::string benchFolder()
{
    const auto folder = std::filesystem::temp_directory_path() / "quorvin-basedata-bench";
    std::filesystem::create_directories(folder);
    return folder.string();
}

// 8 readers share 1,000,000 lookups of stocks spread over the table while another thread
// replaces all five tables from the message again and again.
void BM_GetCodePropertyDuringSwaps(benchmark::State& state)
{
    const BasicData message = makeMessage();
    auto store = makeStore(benchFolder());
    // Loaded once before any reader starts, so that the first lookups already find full tables.
    store->parseBaseDataFromPB(message);
    constexpr int kThreads = 8;
    constexpr int kCalls = 1000000 / kThreads;
    std::vector<common::CodeID> codes;
    char code[16];
    // Every seventh stock gives 1,858 codes. As 7 is odd, the two markets alternate: n = 7 gives
    // 600007 with market 1, matching the SZ key of makeMessage. If the two rules differed, the
    // lookups would count as misses.
    for (int n = 0; n < 13000; n += 7) {
        std::snprintf(code, sizeof code, "%06d", 600000 + n);
        codes.emplace_back(0, n % 2 ? 1 : 0, code);
    }
    for (auto _ : state) {
        // Each reader has its own list at full length, so it stores results without a lock and
        // without allocating between lookups.
        std::vector<std::vector<uint32_t>> latencies(kThreads, std::vector<uint32_t>(kCalls));
        std::atomic<bool> readersDone{false};
        std::atomic<int> swaps{0};
        std::atomic<int64_t> longestSwapUs{0};
        std::thread swapper([&] {
            while (!readersDone) {
                const auto start = std::chrono::steady_clock::now();
                store->parseBaseDataFromPB(message);
                const int64_t us = std::chrono::duration_cast<std::chrono::microseconds>(
                                       std::chrono::steady_clock::now() - start)
                                       .count();
                // Reading and storing are two separate steps here, which is enough because the
                // swapper is the only writer.
                longestSwapUs = std::max<int64_t>(longestSwapUs, us);
                ++swaps;
            }
        });
        std::vector<std::thread> readers;
        std::atomic<int> misses{0};
        for (int t = 0; t < kThreads; ++t) {
            // t is captured by value because the loop changes it while the threads already run;
            // the rest is shared by reference and outlives the joins.
            readers.emplace_back([&, t] {
                common::PtrCodeProperty property;
                // The offsets spread the readers over the list: reader 1 starts at entry 131,
                // reader 7 at 917. The remainder below wraps each of them round the 1,858 codes.
                size_t next = static_cast<size_t>(t) * 131;
                for (int i = 0; i < kCalls; ++i) {
                    const common::CodeID& id = codes[next++ % codes.size()];
                    const auto start = std::chrono::steady_clock::now();
                    const bool found = store->getCodeProperty(id, property).success;
                    const auto end = std::chrono::steady_clock::now();
                    // The latency includes the cost of reading the clock. 32 bits of nanoseconds
                    // hold up to about 4.29 seconds.
                    latencies[t][i] = static_cast<uint32_t>(
                        std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count());
                    if (!found)
                        ++misses;
                }
            });
        }
        const auto readStart = std::chrono::steady_clock::now();
        for (auto& reader : readers)
            reader.join();
        const auto readEnd = std::chrono::steady_clock::now();
        // Set only after all readers have joined, so swaps go on for as long as anyone reads. The
        // swapper then finishes the swap in hand, and its counters are final after its join.
        readersDone = true;
        swapper.join();
        std::vector<uint32_t> all;
        all.reserve(static_cast<size_t>(kThreads) * kCalls);
        for (const auto& list : latencies)
            all.insert(all.end(), list.begin(), list.end());
        std::sort(all.begin(), all.end());
        // The percentiles are positions in the sorted list of 1,000,000 samples: 500,000 for the
        // median and 990,000 for p99.
        state.counters["p50_ns"] = all[all.size() / 2];
        state.counters["p99_ns"] = all[all.size() * 99 / 100];
        state.counters["max_ns"] = all.back();
        state.counters["swaps"] = swaps.load();
        state.counters["readers_ms"] =
            std::chrono::duration<double, std::milli>(readEnd - readStart).count();
        state.counters["misses"] = misses.load();
        // The slowest swap and not the mean, turned from microseconds into milliseconds: 2,500
        // shows as 2.5.
        state.counters["reload_ms"] = longestSwapUs.load() / 1000.0;
    }
}
// One iteration already holds the million lookups. Real time is used because the work runs on
// other threads while the benchmark thread mostly waits in join.
BENCHMARK(BM_GetCodePropertyDuringSwaps)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Start-up: the checked cache of 15,000 securities read, parsed and loaded into the tables.
void BM_ColdStartFromCache(benchmark::State& state)
{
    const std::string folder = benchFolder();
    std::string bytes;
    feedstore::serializeDeterministic(makeMessage(), bytes);
    // Written before the timed loop into the folder that each store is given, so the iterations
    // only read it.
    feedstore::writeCacheFile(folder + "/basicData.data", bytes);
    for (auto _ : state) {
        auto store = makeStore(folder);
        if (!store->readLocalBaseData().success) {
            // After SkipWithError the loop has to be left by hand, hence the break.
            state.SkipWithError("cache not loaded");
            break;
        }
        std::vector<common::PtrCodeProperty> stocks;
        // The timed part ends only when the stocks have been fetched from the store, not as soon
        // as the file is read.
        store->getStockCodeProperty(stocks);
        benchmark::DoNotOptimize(stocks.size());
        // The store is destroyed while the timer is stopped, so taking down its tables does not
        // count as start-up.
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ColdStartFromCache)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
