// Test receiver for SocketHelper: records statuses and chunks, reassembles quote packets from the
// chunks as a real client does, and lets a test wait (with a bound) for what it expects.
#pragma once

#include "common/SocketHelper.h"
#include "peerkit/Framer.h"

#include <dirent.h>

#include <atomic>
#include <cstdlib>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

struct StatusRecord {
    common::StatusType status;
    bool success;
    std::string message;
};

class SocketRecorder : public SocketCallbacker {
public:
    void onData(const char* data, int length) override
    {
        std::function<void()> hook;
        {
            std::lock_guard lock(m_mutex);
            ++m_chunks;
            m_bytes += static_cast<size_t>(length);
            std::string error;
            if (m_framer.feed(data, static_cast<size_t>(length), m_packets, error) !=
                peerkit::FeedResult::Ok)
                m_framingErrors.push_back(error);
            hook = m_onData;
        }
        m_changed.notify_all();
        ++m_calls;
        if (hook)
            hook();
    }

    void onStatus(common::StatusType status, const common::Result& result) override
    {
        std::function<void()> hook;
        {
            std::lock_guard lock(m_mutex);
            m_statuses.push_back({status, result.success, result.message});
            hook = m_onStatus;
        }
        m_changed.notify_all();
        ++m_calls;
        if (hook)
            hook();
    }

    template <typename Condition> bool waitFor(Condition condition, int timeoutMs = 5000)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [&] { return condition(*this); });
    }

    bool waitForPackets(size_t count, int timeoutMs = 5000)
    {
        return waitFor([count](SocketRecorder& r) { return r.m_packets.size() >= count; },
                       timeoutMs);
    }

    bool waitForStatuses(size_t count, int timeoutMs = 5000)
    {
        return waitFor([count](SocketRecorder& r) { return r.m_statuses.size() >= count; },
                       timeoutMs);
    }

    std::vector<peerkit::PeerMessage> packets()
    {
        std::lock_guard lock(m_mutex);
        return m_packets;
    }
    std::vector<StatusRecord> statuses()
    {
        std::lock_guard lock(m_mutex);
        return m_statuses;
    }
    size_t chunks()
    {
        std::lock_guard lock(m_mutex);
        return m_chunks;
    }
    std::vector<std::string> framingErrors()
    {
        std::lock_guard lock(m_mutex);
        return m_framingErrors;
    }
    void setOnData(std::function<void()> hook)
    {
        std::lock_guard lock(m_mutex);
        m_onData = std::move(hook);
    }
    void setOnStatus(std::function<void()> hook)
    {
        std::lock_guard lock(m_mutex);
        m_onStatus = std::move(hook);
    }

    std::atomic<int> m_calls{0};

    // Fields read inside waitFor conditions (the lock is held there).
    std::vector<peerkit::PeerMessage> m_packets;
    std::vector<StatusRecord> m_statuses;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    peerkit::CheckedPacketFramer m_framer;
    std::vector<std::string> m_framingErrors;
    size_t m_chunks = 0;
    size_t m_bytes = 0;
    std::function<void()> m_onData;
    std::function<void()> m_onStatus;
};

// Threads of this process, from /proc/self/task.
inline int threadCount()
{
    int count = 0;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
                ++count;
        closedir(dir);
    }
    return count;
}

// The ids of the process's threads now.
inline std::set<int> threadIds()
{
    std::set<int> ids;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
                ids.insert(std::atoi(entry->d_name));
        closedir(dir);
    }
    return ids;
}

// True when a thread runs that is not among the given ones.
inline bool threadBeyond(const std::set<int>& known)
{
    for (int id : threadIds())
        if (!known.count(id))
            return true;
    return false;
}

// Waits (bounded) until every thread that runs is among the given ones, and at least fewer of
// those have ended. (A thread an earlier case let go may still be listed when the set is taken;
// it ends on its own, so it never keeps a wait from ending.)
inline bool waitForThreadsWithin(const std::set<int>& known, size_t fewer = 0, int timeoutMs = 5000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const std::set<int> now = threadIds();
        bool within = now.size() + fewer <= known.size();
        for (int id : now)
            within = within && known.count(id) != 0;
        if (within)
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Waits (bounded) until the thread count falls to at most the given number.
inline bool waitForThreadCount(int atMost, int timeoutMs = 5000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (threadCount() > atMost) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
