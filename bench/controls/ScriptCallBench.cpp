// An owner's call of a script function with two text arguments through the script host's
// dispatch (target: within 20 us), as a ratio to the same call made directly on the owner's own
// dispatch object in the same run.
#include "controls/web/ScriptHost.h"

#include <chrono>
#include <cstdio>
#include <functional>

using namespace widgetry;

namespace {

// The owner's own object: joins its two texts, as the script function does.
struct Joiner : IScriptDispatch {
    long GetIDsOfNames(const std::u16string&, long& dispid) override { return dispid = 1, kOk; }
    long Invoke(long, uint16_t, const std::vector<WebVariant>& args, WebVariant* result) override
    {
        *result = WebVariant::OfText(args[0].text + "|" + args[1].text);
        return kOk;
    }
};

double microsecondsPer(const std::function<void()>& call, int count)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i)
        call();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
           count;
}

} // namespace

int main()
{
    ScriptTypeLibrary library;
    RegisterScriptTypeLibrary("bench.tlb", &library);
    CScriptHostWrapper host;
    if (!host.Initialize("bench.tlb", nullptr) ||
        !host.ExecuteScript("function both(a, b) { return a + '|' + b; }")) {
        std::printf("the script host did not start\n");
        return 1;
    }
    auto script = host.GetScriptDispatch();
    long both = 0;
    script->GetIDsOfNames(u"both", both);
    const std::vector<WebVariant> args{WebVariant::OfText("600000"), WebVariant::OfText("浦发银行")};
    WebVariant result;
    Joiner direct;
    constexpr int kCalls = 20000;
    const double scripted =
        microsecondsPer([&] { script->Invoke(both, kDispatchMethod, args, &result); }, kCalls);
    const double owned = microsecondsPer([&] { direct.Invoke(1, kDispatchMethod, args, &result); }, kCalls);
    std::printf("script function with two texts: %.2f us per call (target 20 us), the owner's own "
                "dispatch %.3f us, ratio %.1f\n",
                scripted, owned, scripted / owned);
    RegisterScriptTypeLibrary("bench.tlb", nullptr);
    return 0;
}
