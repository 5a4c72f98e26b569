/*
 * Reads and writes whole files named by GBK paths, and tidies up after saves that were cut off. A
 * write goes to a temporary beside the target, is synced, and is then renamed over it, so the
 * target name holds either the old content or the new. The outcome is kept as a per-thread error
 * code and in a process-wide list of files whose last write failed. The settling functions look
 * for temporaries whose process is gone, adopt or set aside the newest when the target is missing,
 * and delete the others.
 */
#include "platform/sys/FileSystem.h"

#include "platform/sys/Codepage.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <mutex>
#include <set>

namespace platform::sys {
namespace {

// Set by the latest write on this thread, 0 after a success; it has to be read on the thread that
// wrote.
thread_local int t_lastWriteError = 0;
// While this is not 0, writes that get as far as opening their temporary fail with it as their
// errno.
std::atomic<int> g_failWrites{0};

// The files whose last write failed, of every thread (the configuration store saves at its
// unload on a thread of its own).
std::mutex g_unwrittenMutex;
std::vector<UnwrittenFile> g_unwritten;

// Keeps one entry per path: a success removes it, a repeated failure only updates its code. Paths
// are compared byte for byte, so two spellings of one file count as two files.
void noteWrite(const std::string& gbkPath, int error)
{
    std::lock_guard<std::mutex> lock(g_unwrittenMutex);
    auto known = std::find_if(g_unwritten.begin(), g_unwritten.end(),
                              [&](const UnwrittenFile& file) { return file.path == gbkPath; });
    if (error == 0) {
        if (known != g_unwritten.end())
            g_unwritten.erase(known);
    } else if (known != g_unwritten.end()) {
        known->error = error;
    } else {
        g_unwritten.push_back({gbkPath, error});
    }
}

// Records why the write failed and answers false.
bool failed(int error)
{
    // 0 means no error to the readers of this value, so a failure without a code is stored as EIO.
    t_lastWriteError = error ? error : EIO;
    return false;
}

// "<name>.tmp<pid>_<n>": the pid when the name is one of the temporaries of the file "<name>".
bool leftoverPid(const std::string& entry, const std::string& name, pid_t& pid)
{
    // For the name "a.ini", the entry "a.ini.tmp120_3" gives pid 120, while "a.ini.tmp120" and
    // "a.ini.tmp120_x" are refused. The form must match the one writeThroughTemporary builds.
    const std::string prefix = name + ".tmp";
    if (entry.size() <= prefix.size() || entry.compare(0, prefix.size(), prefix) != 0)
        return false;
    const char* digits = entry.c_str() + prefix.size();
    // strtol would also accept leading blanks or a sign, which such a name never has.
    if (*digits < '0' || *digits > '9')
        return false;
    char* end = nullptr;
    // strtol reports an overflow through errno but does not clear it on success.
    errno = 0;
    const long value = std::strtol(digits, &end, 10);
    if (end == digits || *end != '_' || errno != 0 || value <= 0)
        return false;
    const char* counter = end + 1;
    if (*counter == 0)
        return false;
    for (const char* c = counter; *c; ++c)
        if (*c < '0' || *c > '9')
            return false;
    pid = static_cast<pid_t>(value);
    return true;
}

} // namespace

std::filesystem::path toFsPath(const std::string& gbkPath)
{
    // A GBK trail byte may be 0x5C ('\'), so separators are swapped only after conversion,
    // in UTF-8, where 0x5C is always the character itself.
    std::string utf8;
    if (!gbkToUtf8(gbkPath, utf8))
        utf8 = gbkPath; // not GBK: taken as UTF-8 bytes as they stand
    for (char& c : utf8) {
        if (c == '\\')
            c = '/';
    }
    return std::filesystem::path(utf8);
}

// Goes back to GBK but leaves '/' separators as they are. A path that cannot be converted is
// returned in its own bytes.
std::string fromFsPath(const std::filesystem::path& path)
{
    std::string gbk;
    if (utf8ToGbk(path.string(), gbk))
        return gbk;
    return path.string();
}

// An empty file gives true with empty bytes, a failure gives false with empty bytes, so only the
// result tells them apart.
bool readWholeFile(const std::string& gbkPath, std::string& bytes)
{
    bytes.clear();
    std::filesystem::path path = toFsPath(gbkPath);
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char chunk[65536];
    while (true) {
        ssize_t count = ::read(fd, chunk, sizeof chunk);
        if (count < 0) {
            // A signal arrived before any data was read; the read is simply repeated.
            if (errno == EINTR)
                continue;
            ::close(fd);
            bytes.clear();
            return false;
        }
        if (count == 0)
            break;
        bytes.append(chunk, static_cast<size_t>(count));
    }
    ::close(fd);
    return true;
}

namespace {

bool writeThroughTemporary(const std::string& gbkPath, const std::string& bytes)
{
    // Together with the pid this keeps the temporaries of parallel saves apart, between processes
    // and between threads of this one.
    static std::atomic<unsigned> counter{0};
    t_lastWriteError = 0;
    std::filesystem::path path = toFsPath(gbkPath);
    // A folder that cannot be created is not reported here: the open below then fails and supplies
    // the errno.
    std::error_code ignored;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ignored);
    // Placed in the target's own folder, because a rename cannot cross file systems.
    std::string temp = path.string() + ".tmp" + std::to_string(::getpid()) + "_" +
                       std::to_string(counter.fetch_add(1));
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return failed(errno);
    if (const int injected = g_failWrites.load()) {
        ::close(fd);
        ::unlink(temp.c_str());
        return failed(injected);
    }
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t count = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (count < 0) {
            // Saved first, since close and unlink may overwrite errno.
            const int error = errno;
            if (error == EINTR)
                continue;
            ::close(fd);
            ::unlink(temp.c_str());
            return failed(error);
        }
        // write may take fewer bytes than offered; the loop sends the rest.
        done += static_cast<size_t>(count);
    }
    // The content must reach the disk before the rename. Otherwise a power cut could leave the
    // target's name on a file whose data was never stored.
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return failed(error);
    }
    // Some file systems report a write error only at close, so the target is not replaced until
    // this has succeeded.
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return failed(error);
    }
    // Replaces an existing target in one step; until here the old file is untouched, and each
    // failure above has left it so.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return failed(error);
    }
    return true;
}

} // namespace

bool writeFileAtomic(const std::string& gbkPath, const std::string& bytes)
{
    const bool written = writeThroughTemporary(gbkPath, bytes);
    noteWrite(gbkPath, written ? 0 : t_lastWriteError);
    return written;
}

std::vector<UnwrittenFile> unwrittenFiles()
{
    // The list is copied under the lock, so the caller can walk it while other threads save.
    std::lock_guard<std::mutex> lock(g_unwrittenMutex);
    return g_unwritten;
}

void forgetUnwrittenFilesForTests()
{
    std::lock_guard<std::mutex> lock(g_unwrittenMutex);
    g_unwritten.clear();
}

int lastWriteError()
{
    return t_lastWriteError;
}

std::string systemTextToGbk(const char* text)
{
    if (!text)
        return std::string();
    std::string gbk;
    // System texts are taken as UTF-8; one that does not convert is passed on unchanged.
    if (utf8ToGbk(text, gbk))
        return gbk;
    return text;
}

std::string systemErrorText(int error)
{
    char buffer[256];
    // The GNU form: the text may be a static one rather than the buffer.
    const char* text = ::strerror_r(error, buffer, sizeof buffer);
    return text ? systemTextToGbk(text) : std::to_string(error);
}

std::string writeErrorText(int error)
{
    // Without a code there is no system text to add in brackets.
    if (error == 0)
        return "无法写入文件";
    const char* kind = nullptr;
    switch (error) {
    // Quota and file-size limits are told to the user as a full disk; the system's exact reason
    // follows in brackets.
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        kind = "磁盘空间已满";
        break;
    case EROFS:
    case EACCES:
    case EPERM:
    case ENOTDIR:
    case EISDIR:
        kind = "文件夹不可写";
        break;
    default:
        kind = "无法写入文件";
        break;
    }
    return std::string(kind) + "（" + systemErrorText(error) + "）";
}

std::string saveFailureText(const std::string& what, int error)
{
    return what + "未能保存。\n原因：" + writeErrorText(error) +
           "\n\n修改仍保留在程序中；腾出磁盘空间或检查文件夹后，下一次保存会再次写入。";
}

namespace {

// The temporaries of cut-off saves of the file (of processes that no longer run), newest first.
std::vector<std::filesystem::path> leftoversOf(const std::string& gbkPath)
{
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> found;
    const std::filesystem::path path = toFsPath(gbkPath);
    const std::string name = path.filename().string();
    if (name.empty())
        return {};
    // A bare file name has no parent, so its temporaries are looked for in the current folder.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error)
        return {};
    for (const auto& entry : entries) {
        // Signal 0 sends nothing and only asks whether the pid exists; EPERM means it does, under
        // another user. Temporaries with this process's own pid are listed too, so no save of the
        // same file may be under way here meanwhile.
        pid_t pid = 0;
        if (!leftoverPid(entry.path().filename().string(), name, pid))
            continue;
        // Another process of the client that still runs may be in the middle of this save.
        if (pid != ::getpid() && (::kill(pid, 0) == 0 || errno == EPERM))
            continue;
        std::error_code ignored;
        if (!entry.is_regular_file(ignored))
            continue;
        found.emplace_back(entry.last_write_time(ignored), entry.path());
    }
    // settleSaveLeftovers relies on this order when it takes the front element as the newest.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::filesystem::path> out;
    for (auto& [time, leftover] : found)
        out.push_back(std::move(leftover));
    return out;
}

std::string keptName(const std::string& gbkPath, const char* kind, int attempt)
{
    // For "a.ini" and the kind "broken" the first attempt gives "a.ini.broken-<stamp>", the second
    // adds "-2". The local time is read anew at each attempt.
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string name = gbkPath + "." + kind + "-" + stamp;
    return attempt == 1 ? name : name + "-" + std::to_string(attempt);
}

// Moves (else copies) the file to "<file>.<kind>-<time>", "-2", "-3"...: a copy kept earlier is
// never replaced.
std::string keepUnder(const std::filesystem::path& from, const std::string& gbkPath, const char* kind,
                      std::error_code& error)
{
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        const std::string aside = keptName(gbkPath, kind, attempt);
        const auto to = toFsPath(aside);
        error.clear();
        // The check for an existing target and the rename are one step, so no file created in
        // between can be overwritten.
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
            return aside;
        if (errno == EEXIST)
            continue;
        // A rename the file system refuses: a copy that never replaces an existing file.
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::none, error);
        // After a copy the original stays where it was; after a rename it is gone.
        if (!error)
            return aside;
        // The name is returned although nothing was kept there, so callers must look at error
        // before they use it.
        if (error != std::errc::file_exists)
            return aside;
    }
    // All 1000 names were taken.
    error = std::make_error_code(std::errc::file_exists);
    return std::string();
}

} // namespace

int removeSaveLeftovers(const std::string& gbkPath)
{
    int removed = 0;
    // Deletes without looking at the contents, and even when the file itself is missing.
    for (const auto& leftover : leftoversOf(gbkPath)) {
        std::error_code ignored;
        if (std::filesystem::remove(leftover, ignored))
            ++removed;
    }
    return removed;
}

std::string keepDamagedFile(const std::string& gbkPath, std::error_code& error)
{
    return keepUnder(toFsPath(gbkPath), gbkPath, "broken", error);
}

SettledLeftovers settleSaveLeftovers(const std::string& gbkPath,
                                     const std::function<bool(const std::string& gbkTemporary)>& whole)
{
    SettledLeftovers settled;
    std::error_code error;
    std::vector<std::filesystem::path> leftovers = leftoversOf(gbkPath);
    if (leftovers.empty())
        return settled;
    // An exists() that fails also counts as missing; the no-replace rename below still keeps a
    // file that is there from being overwritten.
    if (!std::filesystem::exists(toFsPath(gbkPath), error)) {
        // The newest temporary is the only copy of the file's first save.
        const std::filesystem::path newest = leftovers.front();
        // Taken off the list so that the loop below cannot delete it. If it can be neither adopted
        // nor set aside, it stays on disk under its old name.
        leftovers.erase(leftovers.begin());
        // Without a whole function nothing can vouch for the content, so the temporary is set
        // aside rather than adopted.
        if (whole && whole(fromFsPath(newest)) &&
            ::renameat2(AT_FDCWD, newest.c_str(), AT_FDCWD, toFsPath(gbkPath).c_str(), RENAME_NOREPLACE) == 0) {
            settled.taken = fromFsPath(newest);
        } else {
            settled.setAside = keepUnder(newest, gbkPath, "unfinished", error);
            // keepUnder may answer a name together with an error; clearing it makes a non-empty
            // setAside mean that a copy was kept.
            if (error)
                settled.setAside.clear();
        }
    }
    for (const auto& leftover : leftovers) {
        std::error_code ignored;
        if (std::filesystem::remove(leftover, ignored))
            ++settled.removed;
    }
    return settled;
}

SettledLeftovers settleSaveLeftoversOnce(const std::string& gbkPath,
                                         const std::function<bool(const std::string& gbkTemporary)>& whole)
{
    static std::mutex mutex;
    static std::set<std::string> settled;
    {
        // The path is entered before the work starts and the lock covers only that. A second
        // caller gets an empty result at once, perhaps while the first is still settling.
        std::lock_guard<std::mutex> lock(mutex);
        if (!settled.insert(gbkPath).second)
            return {};
    }
    return settleSaveLeftovers(gbkPath, whole);
}

std::vector<std::string> settledLeftoversText(const std::string& gbkPath, const SettledLeftovers& settled)
{
    std::vector<std::string> lines;
    // settleSaveLeftovers fills either taken or setAside, never both, so its results give at most
    // two lines.
    if (!settled.taken.empty())
        lines.push_back(gbkPath + " 不存在，采用其未完成改名的保存 " + settled.taken);
    if (!settled.setAside.empty())
        lines.push_back(gbkPath + " 不存在，其未完成的保存不完整，已另存为 " + settled.setAside);
    if (settled.removed)
        lines.push_back(gbkPath + " 旁有 " + std::to_string(settled.removed) + " 个未完成保存的临时文件，已删除");
    return lines;
}

void failWritesForTests(int error)
{
    g_failWrites.store(error);
}

} // namespace platform::sys
