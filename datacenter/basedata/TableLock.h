// TableLock: the readers-writer lock of the property tables. Writer-preferring: a writer that
// waits blocks new readers, so a table swap is not starved by the steady stream of lookups
// (the default rwlock of glibc prefers readers and let a swap wait for as long as they came).
#pragma once

#include <pthread.h>

namespace feedstore {

class TableLock {
public:
    TableLock()
    {
        pthread_rwlockattr_t attributes;
        pthread_rwlockattr_init(&attributes);
        pthread_rwlockattr_setkind_np(&attributes, PTHREAD_RWLOCK_PREFER_WRITER_NONRECURSIVE_NP);
        pthread_rwlock_init(&m_lock, &attributes);
        pthread_rwlockattr_destroy(&attributes);
    }
    ~TableLock() { pthread_rwlock_destroy(&m_lock); }
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;

    void lock() { pthread_rwlock_wrlock(&m_lock); }
    void unlock() { pthread_rwlock_unlock(&m_lock); }
    void lock_shared() { pthread_rwlock_rdlock(&m_lock); }
    void unlock_shared() { pthread_rwlock_unlock(&m_lock); }

private:
    pthread_rwlock_t m_lock;
};

} // namespace feedstore
