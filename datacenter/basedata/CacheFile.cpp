/*
 * Saves a cache as two files, the bytes and a one-line check text, and hands the bytes back only
 * when the two agree. cacheCheckText is the one source of that text: the writer stores it, and the
 * reader and the leftover test recompute it and compare whole strings. Changing its format
 * therefore makes existing caches read as damaged.
 */
#include "basedata/CacheFile.h"

#include <zlib.h>

#include <cstdio>
#include <filesystem>

#include "common/FilePath.h"
#include "platform/sys/FileSystem.h"
#include "support/FeedstoreLog.h"

namespace feedstore {

std::string cacheCheckText(const std::string& bytes)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    // crc32_z takes a size_t length, so a large cache is not cut to zlib's narrower uInt. The
    // bytes "123456789" give length=9 crc32=cbf43926.
    crc = crc32_z(crc, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
    char text[96];
    std::snprintf(text, sizeof text, "quorvin-cache length=%zu crc32=%08lx\n", bytes.size(),
                  static_cast<unsigned long>(crc));
    return text;
}

bool writeCacheFile(const std::string& path, const std::string& bytes)
{
    IFilePath* files = IFilePath::instance();
    const std::string folder = std::filesystem::path(path).parent_path().string();
    if (!folder.empty())
        files->CreateFolder(folder, 1);
    if (!files->WriteFileText(path, {bytes}))
        return false;
    // When this write fails, new bytes may lie beside an older check; the next read then reports
    // Damaged unless the content is unchanged.
    return files->WriteFileText(path + ".check", {cacheCheckText(bytes)});
}

void settleCacheLeftovers(const std::string& file, const std::function<bool(const std::string&)>& whole)
{
    const platform::sys::SettledLeftovers settled = platform::sys::settleSaveLeftovers(file, whole);
    for (const std::string& line : platform::sys::settledLeftoversText(file, settled))
        FEEDSTORE_ERROR("settleCacheLeftovers", "%s", line.c_str());
}

namespace {

// A temporary of the cache or of its check that a cut-off save left: taken when the pair then
// checks, else kept aside (named in the log) or removed.
void settleLeftovers(const std::string& path)
{
    const auto checks = [](const std::string& data, const std::string& check) {
        std::string bytes, text;
        return platform::sys::readWholeFile(data, bytes) && platform::sys::readWholeFile(check, text) &&
               text == cacheCheckText(bytes);
    };
    // The data file is settled first, so a leftover check is then judged against the data file
    // that stays.
    for (const bool check : {false, true}) {
        const std::string file = check ? path + ".check" : path;
        settleCacheLeftovers(file, [&](const std::string& temporary) {
            return check ? checks(path, temporary) : checks(temporary, path + ".check");
        });
    }
}

} // namespace

CacheRead readCacheFile(const std::string& path, std::string& bytes, std::string& why)
{
    // Must precede the reads, since settling can change which files lie at these paths.
    settleLeftovers(path);
    IFilePath* files = IFilePath::instance();
    bytes.clear();
    if (!files->ReadFileText(path, bytes))
        return CacheRead::Missing;
    std::string check;
    if (!files->ReadFileText(path + ".check", check)) {
        why = "校验文件缺失";
        // Callers get no unchecked content: bytes is emptied on both damaged paths.
        bytes.clear();
        return CacheRead::Damaged;
    }
    if (check != cacheCheckText(bytes)) {
        why = "长度或校验和不符（期望 " + check + "，实际 " + cacheCheckText(bytes) + "）";
        bytes.clear();
        return CacheRead::Damaged;
    }
    return CacheRead::Loaded;
}

} // namespace feedstore
