// The INI file of kind 2 read as an installation would hold it: any file must give a clean
// result, however many groups its COUNT claims.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "watchlist/ForeignWatchLists.h"

namespace fs = std::filesystem;

namespace {

// Created once per process; the process id in the name keeps fuzzers running side by side from
// overwriting each other's file.
const fs::path& installation()
{
    static const fs::path root = [] {
        fs::path base = fs::temp_directory_path() / ("foreign-ini-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(base / "system" / "kwoconfig" / "User" / "fuzz");
        return base;
    }();
    return root;
}

} // namespace

// Each input replaces the same file, which is then read through the ordinary path from folder to
// list, so opening and locating the file are exercised too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const fs::path file = installation() / "system" / "kwoconfig" / "User" / "fuzz" / "StockwayStock.ini";
    {
        // The inner block closes the stream, so all bytes are flushed before the reader opens the
        // file.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    tools::CSelfStockData record;
    record.kind = 2;
    record.folder = installation().string() + "/";
    std::vector<std::unique_ptr<tools::CSelfStockData>> found;
    // Answers every code with a fresh property, so no lookup comes back null.
    const tools::PropertyLookup any = [](const common::CodeID& code) {
        auto property = std::make_shared<common::CodeProperty>();
        property->codeId = code;
        return property;
    };
    tools::readForeignWatchList(record, found, any);
    return 0;
}
