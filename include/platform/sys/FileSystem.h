// File helpers for GBK paths: every path of the system is GBK text that may use backslashes;
// the file system wants UTF-8 with slashes.
#pragma once

#include <filesystem>
#include <functional>
#include <system_error>
#include <string>
#include <vector>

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
// unchanged, and lastWriteError() tells why).
bool writeFileAtomic(const std::string& gbkPath, const std::string& bytes);

// The error number (errno) of the last writeFileAtomic of this thread that failed; 0 when the
// last one succeeded or none ran yet.
int lastWriteError();

// A file whose last writeFileAtomic failed: its GBK path and the error number.
struct UnwrittenFile {
    std::string path;
    int error = 0;
};
// The files of the process, of any thread, whose last write failed (a later write of the same
// path that works takes it off), in the order they first failed: what is not on disk as the
// program last meant it to be.
std::vector<UnwrittenFile> unwrittenFiles();
// Why a write failed, for the user (GBK): the kind of failure in Chinese (the disk is full, the
// folder cannot be written) followed by the system's own text in brackets; 0 (the reason is
// not known) gives the kind alone.
std::string writeErrorText(int error);
// The user's message of a save that failed: what was not saved (GBK, as the user knows it),
// why, and that the changes are kept for the next save.
std::string saveFailureText(const std::string& what, int error);
// A text of the system (strerror, gai_strerror: UTF-8 in a Chinese locale, else ASCII) as GBK,
// so that it reads right inside the GBK texts of the logs and messages; bytes that are not UTF-8
// stay as they are.
std::string systemTextToGbk(const char* text);
// The system's text of an error number, as GBK.
std::string systemErrorText(int error);

// Removes what a save of this file left behind when the process ended between its write and
// its rename: the temporaries "<file>.tmp<pid>_<n>" beside it, except those of another process
// that still runs (it may be writing them now). Answers how many were removed. Call it only
// when the file itself was read whole: a leftover is then an older or unfinished copy.
int removeSaveLeftovers(const std::string& gbkPath);

// What settleSaveLeftovers did with the temporaries beside a file.
struct SettledLeftovers {
    int removed = 0;      // older or unfinished copies removed
    std::string taken;    // the temporary that became the file (GBK), or empty
    std::string setAside; // where an unchecked temporary of a first save was kept (GBK), or empty
};
// Every reader of a file written through writeFileAtomic calls this at its first read of a run,
// before reading: it clears what saves cut off between their write and their rename left beside
// the file. When the file is there, its temporaries are older or unfinished copies and are
// removed. When it is missing, the newest temporary is the only copy of the file's first save:
// it becomes the file when `whole` accepts it (its path is given: the reader checks the whole
// document as it would read it), else it is kept as "<file>.unfinished-<time>" ("-2", "-3"...)
// for the reader to name in its log or to the user; the older ones are removed.
SettledLeftovers settleSaveLeftovers(const std::string& gbkPath,
                                     const std::function<bool(const std::string& gbkTemporary)>& whole);

// settleSaveLeftovers at the path's first call in the process; a later call of the same path
// does nothing (its answer is empty). For readers that read a file again and again.
SettledLeftovers settleSaveLeftoversOnce(const std::string& gbkPath,
                                         const std::function<bool(const std::string& gbkTemporary)>& whole);
// What settleSaveLeftovers did beside the file, as lines for the reader's log (GBK, the file
// named first); none when it did nothing.
std::vector<std::string> settledLeftoversText(const std::string& gbkPath, const SettledLeftovers& settled);

// Keeps a damaged file before the reader starts without it: moves it (where a rename is refused,
// copies it) to "<file>.broken-<time>", then "-2", "-3"... for more in the same second, never
// over a copy kept earlier. Answers the kept copy's path (GBK); error set when none was made.
std::string keepDamagedFile(const std::string& gbkPath, std::error_code& error);

// Tests only: from now on every writeFileAtomic of the process fails at its write step with
// this error number, as a full disk does (the temporary file is made, then the write fails);
// 0 lets writes work again.
void failWritesForTests(int error);
// Tests only: unwrittenFiles() empty again.
void forgetUnwrittenFilesForTests();

} // namespace platform::sys
