// The group lock of the watch lists: a readers-writer lock whose readers take one of several
// shards (each thread always the same), so that threads that only read (table paints, several
// at a time) never contend on one cache line. A writer takes every shard, in order.
#pragma once

#include <atomic>
#include <cstddef>
#include <shared_mutex>

namespace feedstore {

class GroupLock {
public:
    void lock()
    {
        for (Shard& shard : m_shards)
            shard.mutex.lock();
    }
    void unlock()
    {
        for (size_t i = kShards; i-- > 0;)
            m_shards[i].mutex.unlock();
    }
    void lock_shared() { m_shards[threadShard()].mutex.lock_shared(); }
    void unlock_shared() { m_shards[threadShard()].mutex.unlock_shared(); }

private:
    static constexpr size_t kShards = 16;
    struct alignas(64) Shard {
        std::shared_mutex mutex;
    };
    static size_t threadShard()
    {
        static std::atomic<size_t> next{0};
        thread_local const size_t shard = next.fetch_add(1) % kShards;
        return shard;
    }
    Shard m_shards[kShards];
};

} // namespace feedstore
