#include "basedata/CacheFile.h"

#include <zlib.h>

#include <cstdio>
#include <filesystem>

#include "common/FilePath.h"

namespace feedstore {

std::string cacheCheckText(const std::string& bytes)
{
    uLong crc = crc32(0L, Z_NULL, 0);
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
    return files->WriteFileText(path + ".check", {cacheCheckText(bytes)});
}

CacheRead readCacheFile(const std::string& path, std::string& bytes, std::string& why)
{
    IFilePath* files = IFilePath::instance();
    bytes.clear();
    if (!files->ReadFileText(path, bytes))
        return CacheRead::Missing;
    std::string check;
    if (!files->ReadFileText(path + ".check", check)) {
        why = "校验文件缺失";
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
