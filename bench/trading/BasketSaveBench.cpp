// Saving a basket run of 500 rows and 500 order records in one transaction, against the same
// rows stored one statement at a time without a transaction, in the same run and on the same
// kind of fresh database. "transaction_ratio" is the transaction's time over the one-by-one.
#include <benchmark/benchmark.h>

#include "CSqlite3DB.h"
#include "TestPaths.h"
#include "programmes/BasketStore.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

using namespace trading;
namespace fs = std::filesystem;

constexpr int kRows = 500;

// Each row comes from the list's own NewItem and goes back to it through Add. The amounts rise by
// 100 a row: 500 rows run from 100 to 50000, and rowsOf(1) gives a single row of 100.
std::unique_ptr<CBasketProcessDetailList> rowsOf(int count)
{
    auto rows = std::make_unique<CBasketProcessDetailList>();
    for (int index = 0; index < count; ++index) {
        IBasketProcessDetailItem* row = rows->NewItem();
        row->SetStockCode("600000");
        row->SetStockName("\xC6\xD6\xB7\xA2\xD2\xF8\xD0\xD0");
        row->SetNeedEntrustAmount(100 * (index + 1));
        rows->Add(row);
    }
    return rows;
}

// Numbers start at 1000, so 500 orders carry 1000 to 1499.
std::unique_ptr<CBasketEntrustDetailList> ordersOf(int count)
{
    auto orders = std::make_unique<CBasketEntrustDetailList>();
    for (int index = 0; index < count; ++index) {
        IBasketEntrustDetailItem* order = orders->NewItem();
        order->SetEntrustNo(std::to_string(1000 + index).c_str());
        order->SetTradeUnit("A1");
        order->SetEntrustStatus("2");
        orders->Add(order);
    }
    return orders;
}

// A store on a folder named after the process id, so two processes do not meet. Within one process
// all instances share that path: one must be destroyed, and its folder with it, before the next is
// made, which the separate blocks in the benchmark see to.
struct FreshStore {
    explicit FreshStore(const std::string& account)
    {
        store.SetService(&sqlite);
        store.SetFolders(testpaths::installFolder("/system/kwoconfig/QvData.db"), folder.string());
        // Only recorded here; the benchmark looks at it after its clock has stopped and skips with
        // an error if the store did not open.
        opened = store.Open(account) == 1;
    }
    ~FreshStore() { fs::remove_all(folder); }
    fs::path folder = fs::temp_directory_path() / ("basket-save-bench-" + std::to_string(::getpid()));
    // Declared before the store, which is given its address: members are destroyed in reverse
    // order, so the store goes first.
    stashbox::CSqlite3DB sqlite;
    CBasketStore store;
    bool opened = false;
};

void RunSavedInOneTransaction(benchmark::State& state)
{
    for (auto _ : state) {
        double transactionSeconds = 0, oneByOneSeconds = 0;
        {
            FreshStore fresh("bench1");
            // Rows and orders are built before the clock starts, so this half times the database
            // calls only.
            auto rows = rowsOf(kRows);
            auto orders = ordersOf(kRows);
            CBasketProcessItem run;
            run.SetBasketName("Bench");
            const auto start = std::chrono::steady_clock::now();
            fresh.store.Connection()->BeginTransaction();
            // The run is stored first because its id is what ties the detail rows to it.
            const int id = fresh.store.AddProcess(&run);
            const bool stored = fresh.store.AddProcessDetails(id, rows.get()) && fresh.store.AddEntrustDetails(orders.get());
            // The commit lies inside the timed stretch, as that is where SQLite makes the whole
            // transaction durable.
            const bool committed = fresh.store.CommitOrRollback() != 0;
            transactionSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (!fresh.opened || !stored || !committed)
                state.SkipWithError("the run was not saved in one transaction");
        }
        {
            FreshStore fresh("bench2");
            CBasketProcessItem run;
            run.SetBasketName("Bench");
            const auto start = std::chrono::steady_clock::now();
            // No BeginTransaction here: outside a transaction SQLite commits each writing
            // statement by itself, and that cost is what the ratio sets against the single commit
            // above.
            const int id = fresh.store.AddProcess(&run);
            bool stored = id > 0;
            for (int index = 0; index < kRows; ++index) {
                auto row = rowsOf(1);
                auto order = ordersOf(1);
                // The earlier result stands last so that && does not skip the calls after a
                // failure; one failed row still leaves the flag false to the end.
                stored = fresh.store.AddProcessDetails(id, row.get()) && fresh.store.AddEntrustDetails(order.get()) && stored;
            }
            oneByOneSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (!fresh.opened || !stored)
                state.SkipWithError("the rows were not stored one by one");
        }
        // Set anew in each iteration, so the figures shown are those of the last of the three.
        state.counters["transaction_ratio"] = transactionSeconds / oneByOneSeconds;
        state.counters["transaction_ms"] = transactionSeconds * 1000;
        state.counters["one_by_one_ms"] = oneByOneSeconds * 1000;
    }
}
BENCHMARK(RunSavedInOneTransaction)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
