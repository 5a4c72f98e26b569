// The base-data cache files (basicData.data, blockData.data) hold the bare serialized message.
// Beside each lies "<file>.check" with its length and CRC-32, written after the file: a cache
// whose check is missing or differs (cut off, damaged, left by a failed write) is not loaded.
// Both files are written to a temporary file that is then renamed, never in place.
#pragma once

#include <functional>
#include <string>

namespace feedstore {

enum class CacheRead { Loaded, Missing, Damaged };

bool writeCacheFile(const std::string& path, const std::string& bytes);
// Loaded: bytes hold the whole checked content. Damaged: why holds the reason for the log.
CacheRead readCacheFile(const std::string& path, std::string& bytes, std::string& why);

std::string cacheCheckText(const std::string& bytes);

// What saves of a cache file cut off before their rename left beside it, settled before its
// read (platform::sys::settleSaveLeftovers) and said in the log: `whole` checks a temporary
// that is the only copy of the file's first save.
void settleCacheLeftovers(const std::string& file, const std::function<bool(const std::string&)>& whole);

} // namespace feedstore
