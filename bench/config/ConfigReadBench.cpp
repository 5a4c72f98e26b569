// 100,000 GetInt reads through a storage of three layers (built-in resource, default file, user
// overlay), with the compiled-path cache and without it. The key lives in the built-in layer
// only, so every read tries all three layers. Prints the ratio of the two at the end.
#include "FixtureLanguage.h"
#include "config/XmlPath.h"
#include "storage/CConfigBase.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kReads = 100000;

// A colour scheme shaped like the system's: 160 colour elements under one scheme element.
std::string schemeDocument(const char* kind, int first, int count)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<root>\n"
                       "<ColorTemplet name=\"经典风格\"/>\n<ColorScheme name=\"经典风格\" kind=\"";
    text += kind;
    text += "\">\n";
    for (int id = first; id < first + count; ++id)
        text += "  <ID" + std::to_string(id) +
                " name=\"颜色\" PenStyle=\"PS_SOLID\" PenWidth=\"1\" "
                "ColorValue=\"RGB(18,18,18)\"/>\n";
    text += "</ColorScheme>\n</root>\n";
    return text;
}

struct ThreeLayers {
    FixtureLanguage language;
    fs::path folder;
    CConfigBase storage;

    ThreeLayers()
    {
        // Colour 190 is in the built-in layer only: every read tries all three layers.
        folder = fs::temp_directory_path() / ("qv-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        language.documents[3017] = schemeDocument("builtin", 1, 200);
        prefstore::setLanguageLibrary(&language);
        std::ofstream(folder / "ZelColor.xml") << schemeDocument("file", 1, 160);
        std::ofstream(folder / "ZelColorUser.xml") << schemeDocument("user", 1, 40);
        storage.Init(3017, (folder / "ZelColor.xml").string(), "", 0);
    }
    ~ThreeLayers()
    {
        prefstore::setLanguageLibrary(nullptr);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    long long readAll()
    {
        long long sum = 0;
        for (int i = 0; i < kReads; ++i)
            sum += storage.GetInt("//ColorScheme[@name=\"经典风格\"]/ID190", "PenWidth", -1, "", "",
                                  LAYER_ALL);
        return sum;
    }
};

ThreeLayers& layers()
{
    static ThreeLayers instance;
    return instance;
}

void readWithCache(bool cached, benchmark::State& state)
{
    xmlpath::setCacheEnabled(cached);
    for (auto _ : state)
        benchmark::DoNotOptimize(layers().readAll());
    xmlpath::setCacheEnabled(true);
    state.counters["reads"] = benchmark::Counter(static_cast<double>(kReads) * state.iterations(),
                                                 benchmark::Counter::kIsRate);
}

void BM_GetInt100kCachedPaths(benchmark::State& state)
{
    readWithCache(true, state);
}
void BM_GetInt100kUncachedPaths(benchmark::State& state)
{
    readWithCache(false, state);
}

BENCHMARK(BM_GetInt100kCachedPaths)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GetInt100kUncachedPaths)->Unit(benchmark::kMillisecond)->Iterations(5);

double secondsFor(bool cached)
{
    xmlpath::setCacheEnabled(cached);
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(layers().readAll());
    const auto end = std::chrono::steady_clock::now();
    xmlpath::setCacheEnabled(true);
    return std::chrono::duration<double>(end - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double cached = secondsFor(true);
    const double uncached = secondsFor(false);
    std::printf("100000 GetInt through three layers: cached %.1f ms, uncached %.1f ms, "
                "uncached/cached = %.2f\n",
                cached * 1000, uncached * 1000, uncached / cached);
    return 0;
}
