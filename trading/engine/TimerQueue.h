// One-shot timers of the trading engine (the connections' self-delete, the business logics'
// start after login), run on one timer thread of the process.
#pragma once

#include <cstdint>
#include <functional>

namespace trading {

// Runs the task once after delayMs on the timer thread; returns its id (never 0).
uint64_t startOneShotTimer(int delayMs, std::function<void()> task);
// True when the timer was pending and will not run; false when it ran, runs now or is unknown.
// A call from another thread than the timer's returns only when a running task has ended.
bool killTimer(uint64_t id);

} // namespace trading
