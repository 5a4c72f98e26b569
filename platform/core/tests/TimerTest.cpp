// Window timers fire at their interval and stop when killed or when their window goes;
// multimedia timers run periodic and one-shot callbacks on their own thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "TestWindow.h"
#include "platform/mmsystem.h"

using namespace quorvin_test;
using namespace std::chrono;

namespace {

// Runs the loop until `done` or a generous deadline (a hung loop fails instead of hanging).
template <typename Done> bool runUntil(Done done, milliseconds limit = milliseconds(5000))
{
    auto deadline = steady_clock::now() + limit;
    while (!done()) {
        if (steady_clock::now() > deadline)
            return false;
        MSG message;
        if (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&message);
        else
            std::this_thread::sleep_for(milliseconds(1));
    }
    return true;
}

TEST(WindowTimerTest, FiresByIdRepeatedlyAndStopsWhenKilled)
{
    TestWindow state;
    HWND window = createTestWindow(state, WS_OVERLAPPED, 0, 0, 10, 10);
    EXPECT_EQ(SetTimer(window, 11, 20, nullptr), 11u);
    EXPECT_EQ(SetTimer(window, 12, 30, nullptr), 12u);
    auto count = [&](UINT_PTR id) {
        int n = 0;
        for (const Received& r : state.log)
            n += r.message == WM_TIMER && r.wParam == id;
        return n;
    };
    auto start = steady_clock::now();
    ASSERT_TRUE(runUntil([&] { return count(11) >= 3 && count(12) >= 2; }));
    // Three ticks of 20 ms cannot come sooner than 60 ms.
    EXPECT_GE(duration_cast<milliseconds>(steady_clock::now() - start).count(), 55);
    EXPECT_TRUE(KillTimer(window, 11));
    EXPECT_FALSE(KillTimer(window, 11));
    int afterKill = count(11);
    int other = count(12);
    ASSERT_TRUE(runUntil([&] { return count(12) >= other + 3; }));
    EXPECT_EQ(count(11), afterKill);
    DestroyWindow(window);
}

std::atomic<int> procedureCalls{0};
UINT_PTR procedureId = 0;
void CALLBACK timerProcedure(HWND, UINT message, UINT_PTR id, DWORD)
{
    if (message == WM_TIMER && id == procedureId)
        ++procedureCalls;
}

TEST(WindowTimerTest, TimerProcedureRunsInsteadOfTheWindowAndThreadTimersGetIds)
{
    TestWindow state;
    HWND window = createTestWindow(state, WS_OVERLAPPED, 0, 0, 10, 10);
    procedureId = 5;
    SetTimer(window, 5, 10, timerProcedure);
    ASSERT_TRUE(runUntil([] { return procedureCalls >= 2; }));
    EXPECT_TRUE(state.messages(WM_TIMER, WM_TIMER).empty());
    KillTimer(window, 5);

    UINT_PTR first = SetTimer(nullptr, 0, 10, timerProcedure);
    UINT_PTR second = SetTimer(nullptr, 0, 10, timerProcedure);
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    // A thread timer's procedure runs as a window timer's does.
    procedureId = first;
    procedureCalls = 0;
    EXPECT_TRUE(runUntil([] { return procedureCalls >= 1; }));
    KillTimer(nullptr, first);
    KillTimer(nullptr, second);
    DestroyWindow(window);
}

TEST(WindowTimerTest, DestroyingTheWindowStopsItsTimers)
{
    TestWindow state;
    HWND window = createTestWindow(state, WS_OVERLAPPED, 0, 0, 10, 10);
    SetTimer(window, 1, 10, nullptr);
    DestroyWindow(window);
    EXPECT_FALSE(KillTimer(window, 1));
}

std::atomic<int> mediaCalls{0};
std::atomic<bool> insideCallback{false};
void CALLBACK mediaProcedure(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR)
{
    insideCallback = true;
    reinterpret_cast<std::atomic<int>*>(user)->fetch_add(1);
    std::this_thread::sleep_for(milliseconds(5));
    insideCallback = false;
}

TEST(MultimediaTimerTest, PeriodicRepeatsOneShotOnceAndKillWaitsForTheCallback)
{
    std::atomic<int> periodic{0}, once{0};
    UINT periodicId = timeSetEvent(10, 1, mediaProcedure, DWORD_PTR(&periodic), TIME_PERIODIC);
    UINT onceId = timeSetEvent(10, 1, mediaProcedure, DWORD_PTR(&once), TIME_ONESHOT);
    ASSERT_NE(periodicId, 0u);
    ASSERT_NE(onceId, 0u);
    auto deadline = steady_clock::now() + seconds(5);
    while (periodic < 4 && steady_clock::now() < deadline)
        std::this_thread::sleep_for(milliseconds(2));
    EXPECT_GE(periodic.load(), 4);
    EXPECT_EQ(once.load(), 1);
    EXPECT_EQ(timeKillEvent(periodicId), TIMERR_NOERROR);
    EXPECT_FALSE(insideCallback.load()); // returned only after a running callback ended
    int stopped = periodic;
    std::this_thread::sleep_for(milliseconds(50));
    EXPECT_EQ(periodic.load(), stopped);
    EXPECT_NE(timeKillEvent(onceId), TIMERR_NOERROR); // already fired and gone
    EXPECT_EQ(timeSetEvent(10, 1, nullptr, 0, TIME_PERIODIC), 0u);
}

// The timer thread waits for the earliest due time; killing that timer frees its entry while
// the thread waits (a read of the freed entry shows under the address sanitizer), and the next
// timer still fires on time.
TEST(MultimediaTimerTest, KillingTheTimerTheThreadWaitsForLeavesTheOthersOnTime)
{
    std::atomic<int> never{0}, soon{0};
    UINT late = timeSetEvent(60000, 1, mediaProcedure, DWORD_PTR(&never), TIME_ONESHOT);
    ASSERT_NE(late, 0u);
    std::this_thread::sleep_for(milliseconds(20)); // the thread now waits for the late one
    EXPECT_EQ(timeKillEvent(late), TIMERR_NOERROR);
    std::this_thread::sleep_for(milliseconds(20));
    auto started = steady_clock::now();
    ASSERT_NE(timeSetEvent(10, 1, mediaProcedure, DWORD_PTR(&soon), TIME_ONESHOT), 0u);
    while (soon == 0 && steady_clock::now() < started + seconds(5))
        std::this_thread::sleep_for(milliseconds(2));
    EXPECT_EQ(soon.load(), 1);
    EXPECT_LT(steady_clock::now() - started, seconds(1));
    EXPECT_EQ(never.load(), 0);
}

TEST(TickCountTest, AdvancesMonotonically)
{
    DWORD first = GetTickCount();
    std::this_thread::sleep_for(milliseconds(20));
    DWORD second = GetTickCount();
    EXPECT_GE(second - first, 15u);
    EXPECT_GE(timeGetTime(), 0u);
}

} // namespace
