/*
 * Lets one process at a time hold a named lock, by way of flock on a file in a folder of the user.
 * acquire and holder both get the file from lockPath, so the same name leads both to the same
 * inode. The lock lives as long as the open descriptor in m_fd, where -1 means nothing is held;
 * release and the destructor end it by closing.
 */
#include "platform/sys/InstanceLock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::sys {

namespace {

std::string runtimeFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) {
        struct stat info {};
        if (::stat(runtime, &info) == 0 && S_ISDIR(info.st_mode))
            return runtime;
    }
    std::string folder = "/tmp/quorvin-" + std::to_string(::getuid());
    ::mkdir(folder.c_str(), 0700);
    return folder;
}

// Letters, digits, '-' and '_' stay; every other byte becomes %XX, so distinct names
// keep distinct files and no name can leave the folder.
std::string safeName(const std::string& name)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : name) {
        bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_';
        if (keep) {
            out += static_cast<char>(c);
        } else {
            // '%' is not among the kept bytes, so it is escaped too: "a/b" becomes "a%2Fb", and
            // "a%2Fb" becomes "a%252Fb".
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

} // namespace

CInstanceLock::~CInstanceLock()
{
    release();
}

std::string CInstanceLock::lockPath(const std::string& name)
{
    return runtimeFolder() + "/quorvin-" + safeName(name) + ".lock";
}

// From /proc/locks ("1: FLOCK ADVISORY WRITE pid maj:min:inode start end"; a waiting lock has
// "->" before its kind) the lock on the file's inode.
pid_t CInstanceLock::holder(const std::string& name)
{
    struct stat info {};
    if (::stat(lockPath(name).c_str(), &info) != 0)
        return -1;
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, device;
        long pid = 0;
        fields >> number >> kind;
        if (kind == "->")
            continue; // waiting, not holding
        fields >> mode >> access >> pid >> device;
        if (kind != "FLOCK")
            continue;
        // The inode follows the last colon: "08:01:1234" gives 1234.
        const size_t last = device.rfind(':');
        if (last == std::string::npos)
            continue;
        const unsigned long long inode = std::strtoull(device.c_str() + last + 1, nullptr, 10);
        if (inode == static_cast<unsigned long long>(info.st_ino) && pid > 0 && pid != ::getpid())
            return static_cast<pid_t>(pid);
    }
    return -1;
}

bool CInstanceLock::acquire(const std::string& name)
{
    // A lock already held by this object is dropped first, even when the new one then cannot be
    // had.
    release();
    std::string path = lockPath(name);
    // O_CLOEXEC matters: a program started from here would otherwise inherit the descriptor, and
    // the lock would outlive release().
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    int result;
    while ((result = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (result != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void CInstanceLock::release()
{
    // The file itself stays on disk; deleting it would let two processes lock different inodes
    // under one name.
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

} // namespace platform::sys
