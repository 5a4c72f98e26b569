// common::RelayTarget: what the data relays share. A relay forwards each callback unchanged to
// its target while holding its own mutex, so clearing the target waits for a callback in
// flight, and nothing reaches the target afterwards. The mutex is recursive: a target may
// clear the relay from inside its own callback.
#pragma once

#include <mutex>

namespace common {

template <class Target> class RelayTarget {
public:
    explicit RelayTarget(Target* target) : m_target(target) {}

    // Last operation: drops the target; returns once no callback is forwarding to it.
    void clearTarget()
    {
        std::lock_guard<std::recursive_mutex> guard(m_mutex);
        m_target = nullptr;
    }

    bool hasTarget()
    {
        std::lock_guard<std::recursive_mutex> guard(m_mutex);
        return m_target != nullptr;
    }

protected:
    // Runs the call on the target, when there still is one, under the relay's mutex.
    template <class Call> void forward(Call&& call)
    {
        std::lock_guard<std::recursive_mutex> guard(m_mutex);
        if (m_target)
            call(*m_target);
    }

private:
    std::recursive_mutex m_mutex;
    Target* m_target;
};

} // namespace common
