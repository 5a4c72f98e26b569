// The main of a Google Benchmark program whose cases stand beside baselines of the same run:
// it runs the benchmarks as BENCHMARK_MAIN does and then prints each named case's real time
// per iteration as a ratio to its baseline's ("BM_Case / BM_Baseline: 1.84").
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace benchsupport {

// The console reporter that also keeps each run's real time per iteration, by name.
class KeepingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                times[run.benchmark_name()] =
                    run.real_accumulated_time / static_cast<double>(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

// pairs: (case, baseline) by benchmark name. A pair whose runs were filtered out is skipped.
inline int RunWithRatios(int argc, char** argv,
                         const std::vector<std::pair<std::string, std::string>>& pairs)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // A case's runs with arguments or threads ("BM_Case/threads:4") pair with the baseline's
    // run of the same suffix.
    for (const auto& [name, baseline] : pairs)
        for (const auto& [run, seconds] : reporter.times) {
            if (run.compare(0, name.size(), name) != 0 ||
                (run.size() > name.size() && run[name.size()] != '/'))
                continue;
            const std::string suffix = run.substr(name.size());
            auto base = reporter.times.find(baseline + suffix);
            if (base == reporter.times.end() || base->second <= 0)
                continue;
            std::printf("%s / %s: %.2f\n", run.c_str(), base->first.c_str(),
                        seconds / base->second);
        }
    return 0;
}

} // namespace benchsupport
