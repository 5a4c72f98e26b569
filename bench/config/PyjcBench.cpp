// Pinyin initials of 15,000 four-character names (the size of a market's name list) with the
// shipped table, against the same names' bytes only being copied (the baseline of the run).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "common/Convert.h"
#include "sections/CMxPyjcMgr.h"
#include "../support/BaselineRatio.h"

namespace {

std::vector<std::string> names()
{
    std::vector<std::string> out;
    out.reserve(15000);
    for (int i = 0; i < 15000; ++i) {
        std::u16string name;
        for (int c = 0; c < 4; ++c)
            name.push_back(static_cast<char16_t>(0x4E00 + (i * 7 + c * 131) % 20900));
        out.push_back(Convert::utf16_2_gbk(name));
    }
    return out;
}

void BM_PyjcCodesOf15000Names(benchmark::State& state)
{
    static prefstore::CMxPyjcMgr section; // <install>/system/kwosetting/pyjc.ini
    static const std::vector<std::string> list = names();
    char code[9];
    for (auto _ : state)
        for (const std::string& name : list) {
            section.GetPyjcCode(name.data(), static_cast<int>(name.size()), code, sizeof code);
            benchmark::DoNotOptimize(code);
        }
}
BENCHMARK(BM_PyjcCodesOf15000Names)->Unit(benchmark::kMillisecond);

void BM_BaselineCopyOf15000Names(benchmark::State& state)
{
    static const std::vector<std::string> list = names();
    char code[9];
    for (auto _ : state)
        for (const std::string& name : list) {
            name.copy(code, 8);
            benchmark::DoNotOptimize(code);
        }
}
BENCHMARK(BM_BaselineCopyOf15000Names)->Unit(benchmark::kMillisecond);

} // namespace

// Each case's time as a ratio to its baseline of this run.
int main(int argc, char** argv)
{
    return benchsupport::RunWithRatios(argc, argv, {
        {"BM_PyjcCodesOf15000Names", "BM_BaselineCopyOf15000Names"},
    });
}
