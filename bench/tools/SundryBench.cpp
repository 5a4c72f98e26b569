// The file CRC-32 of the tools service over 64 MiB, against zlib's crc32 of the same bytes in
// the same run. "zlib_ratio" is our time over zlib's (1 means as fast): eight tables folding
// eight bytes a step came to about 1.2 where one byte a step was about 3.1.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <zlib.h>

#include "Crc32.h"

namespace {

constexpr std::size_t kSize = 64u << 20;

// 64 MiB of random bytes in the run's temporary folder; removed when the benchmark ends.
std::string writeDataFile()
{
    const auto file = std::filesystem::temp_directory_path() / "sundry-bench-crc.bin";
    std::string bytes(kSize, '\0');
    std::mt19937 random(11);
    for (char& c : bytes)
        c = static_cast<char>(random());
    std::ofstream(file, std::ios::binary) << bytes;
    return file.string();
}

// zlib over the same file, read in the same 1024-byte pieces.
uint32_t zlibFileCrc(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return 0;
    uLong crc = crc32(0, nullptr, 0);
    unsigned char piece[1024];
    std::size_t got;
    while ((got = std::fread(piece, 1, sizeof piece, file)) > 0)
        crc = crc32(crc, piece, static_cast<uInt>(got));
    std::fclose(file);
    return static_cast<uint32_t>(crc);
}

void FileCrc32Of64MiB(benchmark::State& state)
{
    const std::string path = writeDataFile();
    const tools::Crc32Table table;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const uint32_t ours = tools::fileCrc32(path, table);
        const double oursSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const auto zlibStart = std::chrono::steady_clock::now();
        const uint32_t theirs = zlibFileCrc(path);
        const double zlibSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - zlibStart).count();
        if (ours != theirs)
            state.SkipWithError("the two CRC-32 values differ");
        state.counters["zlib_ratio"] = oursSeconds / zlibSeconds;
        state.counters["MiB_per_s"] = 64.0 / oursSeconds;
    }
    std::filesystem::remove(path);
}
BENCHMARK(FileCrc32Of64MiB)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
