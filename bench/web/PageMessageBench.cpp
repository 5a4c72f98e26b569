// The page messages' road on the browser side: 1,000 ChangeCode calls from the extension's
// check over the wire to the dialog's operation, against 1,000 plain messages (a name without
// entries) over the same wire without a dialog, in the same run ("ratio" is the calls' time
// over the plain messages').
#include <benchmark/benchmark.h>

#include <chrono>

#include "CefDlgBase.h"
#include "SimpleClient.h"
#include "protocol/PageProtocol.h"
#include "protocol/PageWire.h"

namespace {

class CountingDialog : public infopop::CCefDlgBase {
public:
    CountingDialog() : CCefDlgBase(0, nullptr, nullptr, nullptr, nullptr) {}
    int count = 0;
    int ChangeCode(const std::string&, int) override { return ++count; }
};

double crossing(const pageproto::PageMessage& message, infopop::CSimpleClientEx* client)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 1000; ++i) {
        GVariant* parameters = g_variant_ref_sink(pageproto::encodeParameters("http://127.0.0.1:28180/a", message.entries));
        pageproto::PageMessage received{message.name, {}};
        std::string frame, error;
        pageproto::decodeBytes(g_variant_get_data(parameters), g_variant_get_size(parameters), frame,
                               received.entries, error);
        g_variant_unref(parameters);
        if (client)
            client->dispatch(received);
        benchmark::DoNotOptimize(received);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void ThousandChangeCodeCalls(benchmark::State& state)
{
    CountingDialog dialog;
    infopop::CSimpleClientEx client(&dialog);
    pageproto::PageMessage call, plain{"OpenQuotes_msg", {}};
    pageproto::buildMessage("ChangeCode", {{"600000", 0}, {"4353", 4353}}, call);
    double calls = 0, plains = 0;
    for (auto _ : state) {
        calls += crossing(call, &client);
        plains += crossing(plain, nullptr);
    }
    state.counters["calls_ms"] = calls * 1000 / double(state.iterations());
    state.counters["plain_ms"] = plains * 1000 / double(state.iterations());
    state.counters["ratio"] = calls / plains;
}
BENCHMARK(ThousandChangeCodeCalls)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
