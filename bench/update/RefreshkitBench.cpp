// The selection of a manifest's files (5,000 installed entries, 1 GB in all: each is read for
// its CRC-32 and, as it matches, for its SHA-256) and the two digests of downloaded files,
// each against reading the same bytes in the same run. "read_ratio" is the step's time over
// the plain read's (the selection reads every byte twice, so about 2 and more is expected).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "FileCheck.h"
#include "UpdateList.h"

namespace fs = std::filesystem;

namespace {

constexpr int kEntries = 5000;
constexpr std::size_t kEntrySize = 200 * 1000; // 5,000 × 200 kB = 1 GB

// Writes the files and a manifest whose digests and size come from the very bytes written, so that
// every entry matches its file. The fixed seed gives the same bytes in each run.
struct Installed {
    fs::path folder;
    std::string manifest;
    Installed()
    {
        folder = fs::temp_directory_path() / "refreshkit-bench";
        // Clears what an interrupted run may have left, as only the destructor removes the folder
        // otherwise.
        fs::remove_all(folder);
        fs::create_directories(folder / "data");
        std::mt19937 random(7);
        std::string bytes(kEntrySize, '\0');
        manifest = "<files version=\"1.0.0.1\">";
        for (int i = 0; i < kEntries; ++i) {
            for (char& c : bytes)
                c = static_cast<char>(random());
            const std::string name = "f" + std::to_string(i);
            std::ofstream(folder / "data" / name, std::ios::binary) << bytes;
            manifest += "<file name=\"" + name + "\" path=\"data/\" checksum=\"" +
                        refreshkit::crcText(CFileCRC32::ofBytes(bytes)) + "\" sha256=\"" +
                        refreshkit::bytesSha256(bytes) + "\" size=\"" + std::to_string(bytes.size()) +
                        "\" servername=\"" + name + "\" serverpath=\"data/\" compressed=\"0\"/>";
        }
        manifest += "</files>";
        std::ofstream(folder / "update.xml", std::ios::binary) << manifest;
    }
    ~Installed() { fs::remove_all(folder); }
};

// Built on the first call, shared by both benchmarks, and removed with its folder when the process
// exits.
Installed& installed()
{
    static Installed data;
    return data;
}

// The yardstick: every file read once, in blocks of 64 KiB. A file of 200,000 bytes takes three
// full blocks (196,608), one of 3,392, and a last read of 0 that ends the loop.
double readAll()
{
    const auto start = std::chrono::steady_clock::now();
    std::vector<char> block(64 * 1024);
    for (int i = 0; i < kEntries; ++i) {
        std::FILE* file = std::fopen((installed().folder / "data" / ("f" + std::to_string(i))).c_str(), "rb");
        while (std::fread(block.data(), 1, block.size(), file) > 0) {
        }
        std::fclose(file);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <typename Step>
double timed(Step step)
{
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void SelectFilesOf5000Entries(benchmark::State& state)
{
    // This first use of installed() also writes the 1 GB, before readAll starts its clock.
    CUpdateList list(installed().folder.string(), false);
    if (!list.Load((installed().folder / "update.xml").string())) {
        state.SkipWithError("manifest not loaded");
        return;
    }
    for (auto _ : state) {
        // Read anew in each iteration, right before the step it is compared with; it also tends to
        // leave the files in the system's cache for that step.
        const double read = readAll();
        std::vector<refreshkit::ManifestEntry> selected;
        const double select = timed([&] { list.SelectFiles(selected); });
        // Every file matches its manifest entry, so nothing should be selected. A selected file
        // would mean that a digest differed, and the ratio would no longer stand for the full
        // double reading.
        if (!selected.empty())
            state.SkipWithError("installed files were selected");
        // If the plain read takes 0.5 s and the selection 1.2 s, the ratio is 2.4.
        state.counters["read_ratio"] = select / read;
    }
}
BENCHMARK(SelectFilesOf5000Entries)->Iterations(2)->Unit(benchmark::kMillisecond);

void DigestChecks(benchmark::State& state)
{
    // One object serves all files, so its construction stays outside the timed steps.
    CFileCRC32 crc;
    for (auto _ : state) {
        const double read = readAll();
        // Opening the files and building their paths count here as they do in readAll.
        // DoNotOptimize keeps the unused digests from being dropped.
        const double crcTime = timed([&] {
            for (int i = 0; i < kEntries; ++i)
                benchmark::DoNotOptimize(crc.GetFileCRC32((installed().folder / "data" / ("f" + std::to_string(i))).string()));
        });
        const double shaTime = timed([&] {
            for (int i = 0; i < kEntries; ++i)
                benchmark::DoNotOptimize(refreshkit::fileSha256((installed().folder / "data" / ("f" + std::to_string(i))).string()));
        });
        // Both digests are divided by the same read. Each iteration goes over the 1 GB three
        // times: plain, CRC-32 and SHA-256.
        state.counters["crc_read_ratio"] = crcTime / read;
        state.counters["sha256_read_ratio"] = shaTime / read;
    }
}
BENCHMARK(DigestChecks)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
