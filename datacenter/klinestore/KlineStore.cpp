/*
 * Keeps K-line bars in one binary file per market, code and period: a header followed by
 * fixed-size records in strictly ascending time. A store reads the present file, merges the new
 * bars by time and rewrites the whole file atomically, so the order decodeFile insists on comes
 * from mergeBars. Reading first settles temporaries left in the folder, once per folder and run. A
 * missing file counts as valid and empty, while a damaged one is put aside under another name
 * before new bars take its place.
 */
#include "KlineStore.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>

#include "journaler/MxLogger.h"
#include "platform/sys/FileSystem.h"

namespace klinestore {

namespace {

constexpr char kMagic[4] = {'Q', 'K', 'L', 'S'};
constexpr uint32_t kVersion = 1;

// Writes the lowest byte first whatever the machine's own byte order: 0x0102 in 4 bytes becomes 02
// 01 00 00. Higher bytes that do not fit are dropped.
void put(std::string& out, uint64_t value, int bytes)
{
    for (int at = 0; at < bytes; ++at)
        out += char((value >> (8 * at)) & 0xFF);
}

// The reverse of put, reading from the highest byte down. It does not check the range, so the
// caller must make sure that at + bytes lies within in. The cast to uint8_t keeps a byte above
// 0x7F from being sign-extended into the value.
uint64_t take(const std::string& in, std::size_t at, int bytes)
{
    uint64_t value = 0;
    for (int index = bytes - 1; index >= 0; --index)
        value = (value << 8) | uint8_t(in[at + std::size_t(index)]);
    return value;
}

// Stores the bit pattern, not a rounded text, so each double comes back exactly as it was.
void putDouble(std::string& out, double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    put(out, bits, 8);
}

double takeDouble(const std::string& in, std::size_t at)
{
    const uint64_t bits = take(in, at, 8);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Lets through 1 to 32 ASCII letters and digits. The code becomes part of a file name, so
// separators, dots and the "_" between the name's parts must not occur in it.
bool codeIsPlain(const std::string& code)
{
    if (code.empty() || code.size() > 32)
        return false;
    return std::all_of(code.begin(), code.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

CMxLoggerWrapper& logger()
{
    static CMxLoggerWrapper wrapper("Klinestore");
    return wrapper;
}

// What stores cut off before their rename left in the folder ("<file>.tmp<pid>_<n>"), settled
// once a run at the folder's first read: a temporary beside a missing file becomes the file when
// it decodes whole, else it is kept aside and named; the others are removed.
void settleFolderOnce(const std::string& path)
{
    const std::filesystem::path fsPath = platform::sys::toFsPath(path);
    const std::filesystem::path folder = fsPath.has_parent_path() ? fsPath.parent_path() : ".";
    static std::mutex mutex;
    static std::set<std::filesystem::path> settled;
    {
        // The lock covers only the set of folders, not the scan that follows.
        std::lock_guard<std::mutex> lock(mutex);
        if (!settled.insert(folder).second)
            return;
    }
    // A set, because several temporaries can belong to the same file, which is then settled once.
    std::set<std::string> files;
    std::error_code error;
    // With the error argument a missing folder gives an empty loop instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        const std::size_t at = name.find(".kln.tmp");
        // Cuts behind ".kln": "1_600000_5.kln.tmp77_1" has the match at 10, and its first 14
        // characters are "1_600000_5.kln".
        if (at != std::string::npos)
            files.insert(platform::sys::fromFsPath(folder / name.substr(0, at + 4)));
    }
    for (const std::string& file : files) {
        const platform::sys::SettledLeftovers done = platform::sys::settleSaveLeftovers(file, [](const std::string& temporary) {
            std::string bytes;
            return platform::sys::readWholeFile(temporary, bytes) && decodeFile(bytes).valid;
        });
        for (const std::string& line : platform::sys::settledLeftoversText(file, done))
            MXLOG_ERROR(logger(), "K线文件 %s", line.c_str());
    }
}

} // namespace

// Market 1, code 600000 and period 5 in folder "data" give "data/1_600000_5.kln". A code that is
// not plain or a period of 0 or less gives an empty path, which storeBars answers with "no path".
std::string storePath(const std::string& folder, const common::CodeID& code, int period)
{
    if (!codeIsPlain(code.code) || period <= 0)
        return {};
    std::string path = folder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path + std::to_string(uint32_t(code.market)) + "_" + code.code + "_" + std::to_string(period) + ".kln";
}

// Writes the bars in the order given. They must ascend strictly by time, or decodeFile will refuse
// the file. Field order and widths have to match the offsets there.
std::string encodeFile(int period, const std::vector<common::KlineBar>& bars)
{
    std::string out(kMagic, sizeof kMagic);
    put(out, kVersion, 4);
    put(out, kRecordSize, 4);
    put(out, uint32_t(period), 4);
    out.reserve(kHeaderSize + bars.size() * kRecordSize);
    for (const common::KlineBar& bar : bars) {
        put(out, bar.time, 8);
        putDouble(out, bar.open);
        putDouble(out, bar.high);
        putDouble(out, bar.low);
        putDouble(out, bar.close);
        put(out, uint64_t(bar.volume), 8);
        putDouble(out, bar.amount);
        putDouble(out, bar.turnoverRate);
    }
    return out;
}

KlineFile decodeFile(const std::string& bytes)
{
    KlineFile file;
    // The size is checked first, so the comparison and the header reads below stay within bytes.
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        file.error = "no store header";
        return file;
    }
    if (take(bytes, 4, 4) != kVersion || take(bytes, 8, 4) != kRecordSize) {
        file.error = "unknown version or record size";
        return file;
    }
    // With a 16-byte header and 64-byte records, 144 bytes hold two bars; 150 leave 6 over and are
    // refused as a whole.
    if ((bytes.size() - kHeaderSize) % kRecordSize != 0) {
        file.error = "cut in a record";
        return file;
    }
    file.period = int(take(bytes, 12, 4));
    const std::size_t count = (bytes.size() - kHeaderSize) / kRecordSize;
    file.bars.reserve(count);
    for (std::size_t index = 0; index < count; ++index) {
        const std::size_t at = kHeaderSize + index * kRecordSize;
        common::KlineBar bar;
        bar.time = take(bytes, at, 8);
        bar.open = takeDouble(bytes, at + 8);
        bar.high = takeDouble(bytes, at + 16);
        bar.low = takeDouble(bytes, at + 24);
        bar.close = takeDouble(bytes, at + 32);
        bar.volume = int64_t(take(bytes, at + 40, 8));
        bar.amount = takeDouble(bytes, at + 48);
        bar.turnoverRate = takeDouble(bytes, at + 56);
        // Equal times are refused too. The bars read so far are dropped, so an invalid file never
        // carries part of its records.
        if (!file.bars.empty() && bar.time <= file.bars.back().time) {
            file.error = "records out of order";
            file.bars.clear();
            return file;
        }
        file.bars.push_back(bar);
    }
    file.valid = true;
    return file;
}

KlineFile readFile(const std::string& path)
{
    // Has to come before the check for existence, since settling can turn a temporary into the
    // very file asked for.
    settleFolderOnce(path);
    std::error_code error;
    if (!std::filesystem::exists(platform::sys::toFsPath(path), error)) {
        KlineFile empty;
        empty.valid = true;
        return empty;
    }
    std::string bytes;
    if (!platform::sys::readWholeFile(path, bytes)) {
        KlineFile unreadable;
        unreadable.error = "cannot read";
        return unreadable;
    }
    return decodeFile(bytes);
}

// A new bar replaces the stored one of the same time, and only times not seen before are counted.
// Stored 1, 2 with new 2, 3, 3 gives 1, 2, 3 and newRecords 1, the last bar for 3 winning.
std::vector<common::KlineBar> mergeBars(const std::vector<common::KlineBar>& stored,
                                        const std::vector<common::KlineBar>& bars, int& newRecords)
{
    newRecords = 0;
    std::map<uint64_t, common::KlineBar> merged;
    for (const common::KlineBar& bar : stored)
        merged.emplace(bar.time, bar);
    for (const common::KlineBar& bar : bars)
        if (merged.insert_or_assign(bar.time, bar).second)
            ++newRecords;
    std::vector<common::KlineBar> sorted;
    sorted.reserve(merged.size());
    for (const auto& [time, bar] : merged)
        sorted.push_back(bar);
    return sorted;
}

StoreResult storeBars(const std::string& path, int period, const std::vector<common::KlineBar>& bars)
{
    StoreResult result;
    if (path.empty()) {
        result.error = "no path";
        return result;
    }
    KlineFile file = readFile(path);
    if (!file.valid) {
        // Kept under its own name and named before the new bars replace it.
        std::error_code error;
        result.keptAs = platform::sys::keepDamagedFile(path, error);
        // When the damaged file cannot be put aside, nothing is written, so its bytes are not lost
        // to the new ones.
        if (error) {
            MXLOG_ERROR(logger(), "K线文件 %s 无法读取（%s），且无法另存（%s），未写入", path.c_str(), file.error.c_str(),
                        error.message().c_str());
            result.error = "damaged file not kept";
            return result;
        }
        MXLOG_ERROR(logger(), "K线文件 %s 无法读取（%s），已另存为 %s，重新写入", path.c_str(), file.error.c_str(),
                    result.keptAs.c_str());
        result.rebuilt = true;
        file.bars.clear();
    }
    const std::vector<common::KlineBar> sorted = mergeBars(file.bars, bars, result.newRecords);
    // The file is replaced as a whole, even for a single new bar.
    result.written = platform::sys::writeFileAtomic(path, encodeFile(period, sorted));
    if (!result.written) {
        result.error = "cannot write";
        // None of the new bars reached the file, so none is counted; keptAs and rebuilt still tell
        // what happened to a damaged one.
        result.newRecords = 0;
    }
    return result;
}

// Returns 0 for a missing, an empty and a damaged file alike; the caller cannot tell them apart
// here.
uint64_t lastStoredTime(const std::string& path)
{
    const KlineFile file = readFile(path);
    return file.valid && !file.bars.empty() ? file.bars.back().time : 0;
}

} // namespace klinestore
