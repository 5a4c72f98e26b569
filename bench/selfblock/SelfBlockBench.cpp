// Watch-list figures, measured against the loopback peer's 2,000-code group:
// - reads: isStockInGroup and isSelfStock of one code from four paint-like threads with no pass
//   running; the 99th percentile of single calls, and its ratio to a bare map look-up of the
//   same code timed the same way in the same run (the clock's own cost is in both);
// - the merge: how long one full pass holds the group lock (the fetching runs outside it), and
//   its ratio to copying the fetched group table once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include "BaseDataPeer.h"
#include "WatchListPeer.h"
#include "basedata/CodePropertyMng.h"
#include "journaler/MxLogger.h"
#include "selfblock/SelfBlockManager.h"

namespace {

// Both benchmarks draw on one World, which starts an in-process HTTP peer, loads a code store from
// it and fills a watch-list manager from the two. FixedSettings points the store at that peer by
// putting its three addresses under one root. The read benchmark times single calls through
// percentile99, then the same look-up in a local map; the merge benchmark runs passes and sets the
// manager's own lock figure beside a timed table copy. Results leave as counters, since the loop
// time of either benchmark also covers work that is not being measured.
class FixedSettings final : public feedstore::IBaseDataSettings {
public:
    explicit FixedSettings(std::string root) : m_root(std::move(root)) {}
    bool addresses(feedstore::BaseDataAddresses& out) override
    {
        out.base = m_root;
        out.bussMacd = m_root + "/bussmacd";
        out.stockNews = m_root + "/busshangqing";
        return true;
    }

private:
    std::string m_root;
};

// Member order matters: destruction runs in reverse, so the manager goes before the store it
// points to, and both go before the peer.
struct World {
    peerkit::HttpPeer peer;
    std::shared_ptr<peerselfblock::WatchListService> service;
    std::unique_ptr<feedstore::CodePropertyMng> store;
    std::unique_ptr<feedstore::SelfBlockManager> manager;
    common::CodeID code;

    World()
    {
        journaler::setThreshold(journaler::LOG_ERROR);
        peerbasedata::setupBaseDataPeer(peer);
        service = peerselfblock::setupWatchListPeer(peer);
        peer.start();
        feedstore::CodePropertyServices services;
        services.settings = std::make_shared<FixedSettings>(peer.baseUrl());
        services.cacheFolder = (std::filesystem::temp_directory_path() / "quorvin-selfblock-bench").string();
        std::filesystem::create_directories(services.cacheFolder);
        services.joinMaintenance = false;
        // Tasks handed over here are dropped without running, and the two callbacks below ignore
        // their data too.
        services.queueTask = [](std::function<void()>) {};
        services.handOverSectors = [](const feedstore::SectorConstituentMap&) {};
        services.setTradingDays = [](const std::set<uint32_t>&) {};
        store = std::make_unique<feedstore::CodePropertyMng>(services);
        store->updateBasicData();
        feedstore::SelfBlockServices self;
        self.selfUrl = peer.baseUrl() + peerselfblock::kSelfRoot;
        // A raw pointer: the store keeps ownership and has already been loaded by updateBasicData.
        self.codes = store.get();
        self.startWorker = false;
        self.pushMessage = [](common::MessageItem&) {};
        manager = std::make_unique<feedstore::SelfBlockManager>(self);
        // The first pass is made directly on this thread, so the groups are filled before a
        // benchmark reads them.
        manager->updateSelfBlockFromServerInternal();
        // The probe code is the middle one of the group: with 2,000 keys, index 1000.
        const auto& keys = service->groupCodes(peerselfblock::kLargeGroup);
        store->findCodeID(keys[keys.size() / 2], code);
    }
};

World& world()
{
    // Built on the first call, which both benchmarks make ahead of their timed loop; whatever one
    // leaves in the manager is there for the other.
    static World instance;
    return instance;
}

// 99th percentile in nanoseconds of one call, over four threads of samples.
template <typename Call> double percentile99(Call call, int samplesPerThread)
{
    // One vector per thread, so recording a sample needs no lock. The four threads share the one
    // call object, which must therefore bear concurrent use.
    std::vector<std::vector<uint32_t>> samples(4);
    std::vector<std::thread> threads;
    std::atomic<bool> go{false};
    for (auto& mine : samples)
        threads.emplace_back([&, &mine = mine] {
            mine.reserve(static_cast<size_t>(samplesPerThread));
            // Threads wait here until all four have been created, so that their calls overlap.
            while (!go)
                std::this_thread::yield();
            for (int i = 0; i < samplesPerThread; ++i) {
                const auto start = std::chrono::steady_clock::now();
                benchmark::DoNotOptimize(call());
                const auto end = std::chrono::steady_clock::now();
                // 32 bits hold about 4.29 seconds in nanoseconds, far above a single look-up.
                mine.push_back(static_cast<uint32_t>(
                    std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count()));
            }
        });
    go = true;
    for (auto& thread : threads)
        thread.join();
    std::vector<uint32_t> all;
    for (auto& mine : samples)
        all.insert(all.end(), mine.begin(), mine.end());
    std::sort(all.begin(), all.end());
    // With 100,000 samples per thread there are 400,000 in all, and index 396,000 is taken. At
    // least one sample per thread is required, or the index falls outside an empty vector.
    return all[all.size() * 99 / 100];
}

void BM_ReadsFromFourThreads(benchmark::State& state)
{
    World& w = world();
    // Holds the same codes as the group, so the baseline searches a map of comparable size.
    std::map<common::CodeID, int> bare;
    for (const auto& key : w.service->groupCodes(peerselfblock::kLargeGroup)) {
        common::CodeID code;
        w.store->findCodeID(key, code);
        bare[code] = 1;
    }
    double inGroup = 0, self = 0, baseline = 0;
    for (auto _ : state) {
        inGroup = percentile99([&] { return w.manager->isStockInGroup(w.code, peerselfblock::kLargeGroup); }, 100000);
        self = percentile99([&] { return w.manager->isSelfStock(w.code); }, 100000);
        baseline = percentile99([&] { return bare.count(w.code) != 0; }, 100000);
    }
    state.counters["isStockInGroup_p99_ns"] = inGroup;
    state.counters["isSelfStock_p99_ns"] = self;
    state.counters["bare_map_p99_ns"] = baseline;
    // The floor of 1 ns avoids dividing by zero when the clock is too coarse to see the bare
    // look-up.
    state.counters["isStockInGroup_ratio"] = inGroup / std::max(baseline, 1.0);
    state.counters["isSelfStock_ratio"] = self / std::max(baseline, 1.0);
}
// One iteration is enough: it already makes 1.2 million timed calls, three runs of 400,000.
BENCHMARK(BM_ReadsFromFourThreads)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FullPassLockHold(benchmark::State& state)
{
    World& w = world();
    double copyNs = 0;
    for (auto _ : state) {
        w.manager->syncFromServer("");
        w.manager->updateSelfBlockFromServerInternal();
        feedstore::SelfGroupTable table;
        feedstore::SelfStockTable stocks;
        w.manager->queryGroupStocks(peerselfblock::kLargeGroup, table, stocks);
        const auto start = std::chrono::steady_clock::now();
        feedstore::SelfGroupTable copy = table;
        benchmark::DoNotOptimize(copy);
        // Overwritten on each iteration, so the last copy's time is the one reported.
        copyNs = static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                         std::chrono::steady_clock::now() - start)
                                         .count());
    }
    const double hold = static_cast<double>(w.manager->longestMergeHoldNs());
    state.counters["merge_lock_hold_ms"] = hold / 1e6;
    state.counters["group_copy_ms"] = copyNs / 1e6;
    // Both values are in nanoseconds: a hold of 3,000,000 against a copy of 1,500,000 gives 2.
    state.counters["hold_ratio_to_copy"] = hold / std::max(copyNs, 1.0);
}
BENCHMARK(BM_FullPassLockHold)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
