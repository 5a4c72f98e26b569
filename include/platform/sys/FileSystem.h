// File helpers for GBK paths: every path of the system is GBK text that may use backslashes;
// the file system wants UTF-8 with slashes.
#pragma once

#include <filesystem>
#include <string>

namespace platform::sys {

// The file-system path of a GBK path ("\" becomes "/"). A path that is not valid GBK is
// taken as UTF-8 bytes as it stands (it may already be a UTF-8 path).
std::filesystem::path toFsPath(const std::string& gbkPath);
// A file-system path back as GBK text (UTF-8 that is not convertible stays as it is).
std::string fromFsPath(const std::filesystem::path& path);

// Reads the whole file; false when it cannot be opened or read.
bool readWholeFile(const std::string& gbkPath, std::string& bytes);
// Writes the bytes to a temporary file beside the target, flushes it and renames it over the
// target, making missing parent folders first. False when any step fails (the target is then
// unchanged).
bool writeFileAtomic(const std::string& gbkPath, const std::string& bytes);

} // namespace platform::sys
