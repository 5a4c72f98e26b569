// Runs the thread's messages until the condition holds, at most the given time: a wait for an
// event (a timer, a hover) with a deadline.
#pragma once

#include "platform/headless.h"

#include <chrono>
#include <functional>
#include <thread>

inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        platform::pumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
