// A named single-instance lock: an exclusive flock on "<runtime dir>/quorvin-<name>.lock"
// ($XDG_RUNTIME_DIR, else /tmp/quorvin-<uid>). The lock ends with the holder (also when the
// process dies). Two holders in one process exclude each other as well.
#pragma once

#include <string>
#include <sys/types.h>

namespace platform::sys {

class CInstanceLock {
public:
    CInstanceLock() = default;
    ~CInstanceLock();
    CInstanceLock(const CInstanceLock&) = delete;
    CInstanceLock& operator=(const CInstanceLock&) = delete;

    // True when this object now holds the lock of that name; false when another holder has it
    // or the lock file cannot be made. The name may hold any characters; those unsafe in a
    // file name are replaced.
    bool acquire(const std::string& name);
    void release();
    bool held() const { return m_fd >= 0; }

    // Where the lock file of a name lies.
    static std::string lockPath(const std::string& name);
    // The process, other than the calling one, that holds the lock of that name; -1 for none.
    static pid_t holder(const std::string& name);

private:
    int m_fd = -1;
};

} // namespace platform::sys
