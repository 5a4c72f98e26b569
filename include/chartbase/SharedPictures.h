// The count of a drawn class's live instances, whose pictures all of them share: the first
// instance loads the pictures, the last frees them. Charts are made and destroyed on task
// threads as well as on the interface thread, so a count changes, and the pictures load and
// free, under the count's lock; the count itself reads without it.
#pragma once

#include <atomic>
#include <mutex>

namespace chartbase {

class SharedPictureCount {
public:
    template <class Load>
    void Acquire(Load load)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_count.fetch_add(1) == 0)
            load();
    }
    template <class Free>
    void Release(Free free)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_count.fetch_sub(1) == 1)
            free();
    }
    int Count() const { return m_count.load(); }

private:
    std::mutex m_mutex;
    std::atomic<int> m_count{0};
};

} // namespace chartbase
