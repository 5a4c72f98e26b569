// How a pool task reaches the window object that queued it: through a link the window stops
// when it goes. The task touches its owner only inside With(), under the link's mutex, so a
// task that finishes after the window was destroyed touches nothing; the stop flag also ends a
// running HTTP exchange early.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

namespace topstrip {

template <class Owner>
class OwnerLink {
public:
    explicit OwnerLink(Owner* owner) : m_owner(owner) {}

    // Runs action(owner) while the owner is there; false once stopped.
    template <class Action>
    bool With(Action&& action)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (!m_owner)
            return false;
        action(*m_owner);
        return true;
    }

    // Called by the owner before it goes (not under a lock the actions take); waits for a
    // running action.
    void Stop()
    {
        m_stopped = true;
        std::lock_guard<std::mutex> guard(m_mutex);
        m_owner = nullptr;
    }

    const std::atomic<bool>& Stopped() const { return m_stopped; }

private:
    std::mutex m_mutex;
    Owner* m_owner;
    std::atomic<bool> m_stopped{false};
};

} // namespace topstrip
