// 10,000 pushed order states applied to an account's entrust list and told to its listener,
// against the same rows applied by a full refresh (the gathered rows replacing the list's and
// the listener handed the list) in the same run. "refresh_ratio" is the push path's time over
// the refresh's.
#include <benchmark/benchmark.h>

#include "TestAccount.h"
#include "business/StockAnswers.h"
#include "business/StockAutoPushLogic.h"
#include "engine/TradeDataCore.h"

#include <chrono>
#include <string>

namespace {

using namespace trading;

constexpr int kOrders = 10000;

class BenchAccount final : public TestAccount {
public:
    ITradeDataCore* GetTradeDataCore() override
    {
        if (!core)
            core = new CTradeDataCore(this);
        return core;
    }
    ~BenchAccount()
    {
        if (core)
            core->Release();
    }
    CTradeDataCore* core = nullptr;
};

// Counts what it is told; reads every row of a list it is handed, as a window would.
class CountingListener final : public ITradeDataCallBack {
public:
    unsigned GetDataKinds() override { return kDataStockEntrust; }
    void OnDataList(IDataList* list, unsigned, IAccount*) override
    {
        for (int index = 0; list && index < list->GetCount(); ++index)
            touched += list->GetAt(index)->GetValue("entrust_status").size();
    }
    void OnDataChange(IDataItem* row, int, unsigned, IAccount*) override
    {
        touched += row->GetValue("entrust_status").size();
    }
    size_t touched = 0;
};

void fillOrders(IDataList* list, const char* status)
{
    for (int index = 1; index <= kOrders; ++index) {
        IDataItem* row = list->CreateItem();
        row->SetValue("entrust_no", std::to_string(index).c_str());
        row->SetValue("exchange_type", "1");
        row->SetValue("stock_code", "600000");
        row->SetValue("entrust_status", status);
        row->SetValue("business_amount", "0");
        list->Add(row);
    }
}

void PushedStatesAgainstFullRefresh(benchmark::State& state)
{
    for (auto _ : state) {
        BenchAccount account;
        CTradeDataCore* core = static_cast<CTradeDataCore*>(account.GetTradeDataCore());
        IDataList* current = core->manager(kDataStockEntrust)->list();
        fillOrders(current, "2");
        CountingListener listener;
        CStockAutoPushLogic push(&account, nullptr, nullptr);
        push.SetPushProcessing(true);
        core->AddCallBack(&push);
        core->AddCallBack(&listener);
        listener.touched = 0; // the list handed over on registering is no part of the run

        auto* request = new CReqQueryStockAutoPush();
        request->SetReqType(20600);
        auto* pushes = new CStockAutoPushList();
        pushes->setPacketType(5);
        pushes->setMessageType(1000);
        for (int index = 1; index <= kOrders; ++index) {
            auto* row = new CStockAutoPushItem();
            row->SetValue("entrust_no", std::to_string(index).c_str());
            row->SetValue("exchange_type", "1");
            row->SetValue("entrust_status", "8");
            row->SetValue("business_amount", "100");
            pushes->Add(row);
        }
        request->SetAnswerList(pushes);
        const auto start = std::chrono::steady_clock::now();
        push.OnQvNotify(request);
        push.OnTimeEvent();
        const double pushSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        size_t pushTouched = listener.touched;

        // The refresh: a gathered page takes the place of the list's rows, then the listener.
        auto* page = new CStockEntrustList();
        fillOrders(page, "8");
        const auto refreshStart = std::chrono::steady_clock::now();
        current->Lock();
        current->DeleteAll();
        current->Append(page, 0);
        page->RemoveAll();
        current->Unlock();
        page->Release();
        core->DeliverAll(kDataStockEntrust);
        const double refreshSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - refreshStart).count();
        if (pushTouched != kOrders || push.pendingPushes() != 0)
            state.SkipWithError("not every pushed state reached the list and the listener");
        core->RemoveCallBack(&listener);
        core->RemoveCallBack(&push);
        state.counters["refresh_ratio"] = pushSeconds / refreshSeconds;
        state.counters["pushes_per_ms"] = kOrders / (pushSeconds * 1000);
    }
}
BENCHMARK(PushedStatesAgainstFullRefresh)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
