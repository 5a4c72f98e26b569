#include "platform/sys/FileSystem.h"

#include "platform/sys/Codepage.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace platform::sys {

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

std::string fromFsPath(const std::filesystem::path& path)
{
    std::string gbk;
    if (utf8ToGbk(path.string(), gbk))
        return gbk;
    return path.string();
}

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

bool writeFileAtomic(const std::string& gbkPath, const std::string& bytes)
{
    static std::atomic<unsigned> counter{0};
    std::filesystem::path path = toFsPath(gbkPath);
    std::error_code ignored;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ignored);
    std::string temp = path.string() + ".tmp" + std::to_string(::getpid()) + "_" +
                       std::to_string(counter.fetch_add(1));
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t count = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        done += static_cast<size_t>(count);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

} // namespace platform::sys
