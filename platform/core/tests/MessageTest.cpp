// Message order and delivery: sent versus posted, sends from other threads carried out on the
// window's own thread (also while that thread waits or runs a modal loop), quit, creation and
// destruction sequences, subclassing and hooks.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "TestWindow.h"

using namespace quorvin_test;

namespace {

// WM_USER is 1024, so the two numbers are 2024 and 2025. Both lie between WM_USER and WM_APP, the
// range the order test uses to filter creation messages out of its log.
constexpr UINT WM_DIAGRAM_SENT = WM_USER + 1000;
constexpr UINT WM_DIAGRAM_POSTED = WM_USER + 1001;

// Serves all windows of the calling thread, and its thread messages, until WM_QUIT makes
// GetMessage return 0; the quit code is then in wParam. Something must end it with a quit message,
// or it waits forever.
int runLoop()
{
    MSG message;
    while (GetMessage(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    return int(message.wParam);
}

TEST(MessageNumbersTest, AreTheSystemValues)
{
    EXPECT_EQ(WM_USER, 0x400u);
    EXPECT_EQ(WM_DIAGRAM_SENT, 2024u);
    EXPECT_EQ(WM_DIAGRAM_POSTED, 2025u);
    // WM_APP is 0x8000, so the sum is 32768 + 1000.
    EXPECT_EQ(WM_APP + 1000, 33768u);
    EXPECT_EQ(WM_TIMER, 0x113u);
    EXPECT_EQ(WM_PAINT, 0x0Fu);
}

TEST(MessageOrderTest, SentRunsAtOncePostedWaitsForTheLoopInOrder)
{
    TestWindow state;
    HWND window = createTestWindow(state, WS_OVERLAPPED, 0, 0, 100, 100);
    ASSERT_TRUE(window);
    PostMessage(window, WM_DIAGRAM_POSTED, 1, 0);
    PostMessage(window, WM_DIAGRAM_POSTED, 2, 0);
    // The send comes after two posts and still overtakes them, because a send within one thread
    // calls the window procedure directly and does not pass through the queue.
    EXPECT_EQ(SendMessage(window, WM_DIAGRAM_SENT, 0, 0), 0);
    EXPECT_EQ(state.messages(WM_USER, WM_APP), (std::vector<UINT>{WM_DIAGRAM_SENT}));
    platform::pumpMessages();
    ASSERT_EQ(state.messages(WM_USER, WM_APP),
              (std::vector<UINT>{WM_DIAGRAM_SENT, WM_DIAGRAM_POSTED, WM_DIAGRAM_POSTED}));
    // The two posts carry the same message number, so their order can be told only by the wParam
    // values 1 and 2.
    EXPECT_EQ(state.log[state.log.size() - 2].wParam, 1u);
    EXPECT_EQ(state.log.back().wParam, 2u);
    DestroyWindow(window);
}

TEST(MessageOrderTest, QuitEndsTheLoopAfterEarlierPostsWithItsCode)
{
    TestWindow state;
    HWND window = createTestWindow(state, WS_OVERLAPPED, 0, 0, 10, 10);
    PostMessage(window, WM_DIAGRAM_POSTED, 0, 0);
    // The quit is requested while a post is still waiting. The loop must deliver that post first
    // and only then end with 7.
    PostQuitMessage(7);
    EXPECT_EQ(runLoop(), 7);
    EXPECT_EQ(state.messages(WM_DIAGRAM_POSTED, WM_DIAGRAM_POSTED).size(), 1u);
    MSG message;
    // The loop has to use the quit up; one left behind would end the next loop on this thread at
    // once.
    EXPECT_FALSE(PeekMessage(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    DestroyWindow(window);
}

TEST(MessageOrderTest, ThreadMessagesArriveWithoutWindow)
{
    DWORD mainThread = GetCurrentThreadId();
    MSG warmUp;
    // Makes the thread's queue, as usual, and takes what earlier tests left in it.
    while (PeekMessage(&warmUp, nullptr, 0, 0, PM_REMOVE)) {
    }
    std::thread worker([&] { PostThreadMessage(mainThread, WM_APP + 1, 42, 0); });
    // The worker has finished before GetMessage is called, so the message is already in the queue
    // and the main thread does not depend on timing.
    worker.join();
    MSG message;
    ASSERT_TRUE(GetMessage(&message, nullptr, 0, 0));
    EXPECT_EQ(message.hwnd, nullptr);
    EXPECT_EQ(message.message, WM_APP + 1);
    EXPECT_EQ(message.wParam, 42u);
    // The call is expected to fail because no thread with this id is assumed to exist.
    EXPECT_FALSE(PostThreadMessage(0xFFFFFF, WM_APP, 0, 0));

    // A quit message from another thread ends a GetMessage loop as PostQuitMessage does.
    std::thread quitter([&] { PostThreadMessage(mainThread, WM_QUIT, 3, 0); });
    quitter.join();
    // GetMessage answers 0 for WM_QUIT but still fills in the message, so the code 3 can be read
    // from wParam.
    EXPECT_FALSE(GetMessage(&message, nullptr, 0, 0));
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 3u);
}

TEST(CrossThreadSendTest, RunsOnTheOwnerThreadWhileTheSenderWaits)
{
    TestWindow state;
    DWORD owner = GetCurrentThreadId();
    state.handler = [](HWND window, UINT message, WPARAM wParam, LPARAM, bool& handled) {
        if (message == WM_DIAGRAM_SENT) {
            handled = true;
            return LRESULT(wParam * 2);
        }
        // This is how the test ends: the posted WM_CLOSE is left to default handling, which
        // destroys the window, and the quit posted here makes runLoop return.
        if (message == WM_DESTROY)
            PostQuitMessage(0);
        (void)window;
        return LRESULT(0);
    };
    HWND window = createTestWindow(state, WS_OVERLAPPED, 0, 0, 10, 10);
    std::atomic<LRESULT> answer{0};
    std::thread worker([&] {
        // Blocks the worker until the main thread has run the handler, which answers 21 * 2 = 42.
        // WM_CLOSE is posted afterwards, so the window cannot go away before the send is done.
        answer = SendMessage(window, WM_DIAGRAM_SENT, 21, 0);
        PostMessage(window, WM_CLOSE, 0, 0);
    });
    // The loop must run before the join. The worker's send is served by this thread, and joining
    // first would leave both waiting for each other.
    runLoop();
    worker.join();
    EXPECT_EQ(answer.load(), 42);
    bool found = false;
    for (const Received& r : state.log)
        if (r.message == WM_DIAGRAM_SENT) {
            found = true;
            // The log notes the thread on which the procedure ran, which must be the window's own
            // and not the sender's.
            EXPECT_EQ(r.threadId, owner);
        }
    EXPECT_TRUE(found);
}

TEST(CrossThreadSendTest, SendingBackToTheWaitingSenderDoesNotLockUp)
{
    // The main thread sends to a worker's window; its handler sends back to the main thread's
    // window, which must be served while the main thread waits for its own send.
    TestWindow mainState;
    mainState.handler = [](HWND, UINT message, WPARAM wParam, LPARAM, bool& handled) {
        if (message == WM_APP + 2) {
            handled = true;
            return LRESULT(wParam + 1);
        }
        return LRESULT(0);
    };
    HWND mainWindow = createTestWindow(mainState, WS_OVERLAPPED, 0, 0, 10, 10);
    // The worker hands its window over through this atomic, and null means that it is not created
    // yet.
    std::atomic<HWND> workerWindow{nullptr};
    TestWindow workerState;
    workerState.handler = [&](HWND, UINT message, WPARAM wParam, LPARAM, bool& handled) {
        if (message == WM_APP + 1) {
            handled = true;
            // Runs on the worker's thread while the main thread still waits in its own send. With
            // wParam 4 it sends 40, gets 41 back and answers 4100.
            return SendMessage(mainWindow, WM_APP + 2, wParam * 10, 0) * 100;
        }
        if (message == WM_DESTROY)
            PostQuitMessage(0);
        return LRESULT(0);
    };
    std::thread worker([&] {
        workerWindow = createTestWindow(workerState, WS_OVERLAPPED, 0, 0, 10, 10);
        runLoop();
    });
    // The window has to be created by the worker itself to belong to its thread, so the main
    // thread waits here for the handle.
    while (!workerWindow.load())
        std::this_thread::yield();
    // No message loop runs on the main thread. Its window can answer only because SendMessage
    // serves incoming sends while it waits.
    EXPECT_EQ(SendMessage(workerWindow, WM_APP + 1, 4, 0), 4100);
    PostMessage(workerWindow, WM_CLOSE, 0, 0);
    worker.join();
    EXPECT_FALSE(IsWindow(workerWindow));
    DestroyWindow(mainWindow);
}

TEST(CrossThreadSendTest, ServedInsideANestedModalLoop)
{
    // A handler runs its own get/dispatch loop (as a modal dialog or a drag does); a worker's
    // send arrives meanwhile and the modal loop ends on a posted message.
    TestWindow state;
    std::atomic<bool> modalRunning{false};
    // Needs no lock: the handler runs on the window's thread, which is also the one that reads the
    // entries at the end.
    std::vector<std::string> order;
    state.handler = [&](HWND window, UINT message, WPARAM, LPARAM, bool& handled) {
        switch (message) {
        case WM_APP + 1: {
            handled = true;
            order.push_back("modal begins");
            // Releases the worker only once the handler is about to enter its own loop, so the
            // send arrives while the outer message is still being handled.
            modalRunning = true;
            bool done = false;
            MSG inner;
            // Sends from other threads are carried out inside GetMessage, which does not return
            // them. Only the posted WM_APP + 3 comes out and can end the loop.
            while (!done && GetMessage(&inner, nullptr, 0, 0)) {
                if (inner.message == WM_APP + 3)
                    done = true;
                // The ending message is still dispatched after done is set, which puts "end
                // posted" before "modal ends".
                DispatchMessage(&inner);
            }
            order.push_back("modal ends");
            return LRESULT(0);
        }
        case WM_DIAGRAM_SENT:
            handled = true;
            order.push_back("send served");
            // This has to be a post. A send would call the handler directly, and the inner loop
            // would never see the message it waits for.
            PostMessage(window, WM_APP + 3, 0, 0);
            return LRESULT(5);
        case WM_APP + 3:
            order.push_back("end posted");
            return LRESULT(0);
        default:
            return LRESULT(0);
        }
    };
    HWND window = createTestWindow(state, WS_OVERLAPPED, 0, 0, 10, 10);
    std::atomic<LRESULT> answer{0};
    std::thread worker([&] {
        while (!modalRunning)
            std::this_thread::yield();
        answer = SendMessage(window, WM_DIAGRAM_SENT, 0, 0);
    });
    // Returns only when the nested loop has ended, so the worker's send has been served by then
    // and the join cannot block on it.
    SendMessage(window, WM_APP + 1, 0, 0);
    worker.join();
    EXPECT_EQ(answer.load(), 5);
    EXPECT_EQ(order, (std::vector<std::string>{"modal begins", "send served", "end posted",
                                               "modal ends"}));
    DestroyWindow(window);
}

TEST(WindowLifetimeTest, CreationSendsTheSystemSequence)
{
    TestWindow state;
    HWND window = createTestWindow(state, WS_OVERLAPPED | WS_VISIBLE, 10, 20, 200, 100);
    ASSERT_TRUE(window);
    std::vector<UINT> all = state.messages();
    // Only the first five messages have a fixed order here. WM_SHOWWINDOW comes at some later
    // point and is merely looked for.
    std::vector<UINT> firstFive(all.begin(), all.begin() + 5);
    EXPECT_EQ(firstFive,
              (std::vector<UINT>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}));
    EXPECT_NE(std::find(all.begin(), all.end(), UINT(WM_SHOWWINDOW)), all.end());
    EXPECT_TRUE(IsWindowVisible(window));
    state.log.clear();
    DestroyWindow(window);
    EXPECT_FALSE(IsWindow(window));
}

TEST(WindowLifetimeTest, ChildrenGetDestroyAfterParentAndNcDestroyBefore)
{
    // Both windows write into one list, since two separate logs could not show the order between
    // parent and child.
    std::vector<std::pair<HWND, UINT>> order;
    TestWindow parent, child;
    auto record = [&](HWND window, UINT message, WPARAM, LPARAM, bool&) {
        if (message == WM_DESTROY || message == WM_NCDESTROY)
            order.emplace_back(window, message);
        return LRESULT(0);
    };
    parent.handler = record;
    child.handler = record;
    HWND p = createTestWindow(parent, WS_OVERLAPPED, 0, 0, 100, 100);
    HWND c = createTestWindow(child, WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, p, 5);
    EXPECT_EQ(GetParent(c), p);
    EXPECT_EQ(GetDlgItem(p, 5), c);
    DestroyWindow(p);
    // WM_DESTROY goes downwards, so the parent hears it while the child still exists. WM_NCDESTROY
    // comes back upwards, and the parent's is the last message of all.
    EXPECT_EQ(order, (std::vector<std::pair<HWND, UINT>>{
                         {p, WM_DESTROY}, {c, WM_DESTROY}, {c, WM_NCDESTROY}, {p, WM_NCDESTROY}}));
    EXPECT_FALSE(IsWindow(c));
}

TEST(WindowLifetimeTest, FailedCreateLeavesNoWindowAndStaleHandlesStayDead)
{
    int before = platform::liveObjectCounts().windows;
    TestWindow refusing;
    refusing.handler = [](HWND, UINT message, WPARAM, LPARAM, bool& handled) {
        if (message == WM_CREATE) {
            // Answering -1 to WM_CREATE refuses the window. The creation then yields null, and the
            // window count must be back at its old value, so nothing half-made remains.
            handled = true;
            return LRESULT(-1);
        }
        return LRESULT(0);
    };
    EXPECT_EQ(createTestWindow(refusing, WS_OVERLAPPED, 0, 0, 10, 10), nullptr);
    EXPECT_EQ(platform::liveObjectCounts().windows, before);

    TestWindow first, second;
    HWND old = createTestWindow(first, WS_OVERLAPPED, 0, 0, 10, 10);
    DestroyWindow(old);
    // Created right after the other window was destroyed, which gives a freed slot the best chance
    // of being used again while the old handle must stay invalid.
    HWND fresh = createTestWindow(second, WS_OVERLAPPED, 0, 0, 10, 10);
    EXPECT_NE(old, fresh); // the slot may be reused, the handle is not
    EXPECT_FALSE(IsWindow(old));
    EXPECT_EQ(SendMessage(old, WM_APP, 0, 0), 0);
    EXPECT_FALSE(PostMessage(old, WM_APP, 0, 0));
    DestroyWindow(fresh);
    EXPECT_EQ(platform::liveObjectCounts().windows, before);
}

TEST(WindowLifetimeTest, AHandleLookedUpBeforeStaysDeadWhileItsWindowIsStillHeld)
{
    // The main thread looks the window up; a third thread's send keeps the window's record
    // held while the window's own thread destroys it inside that very send. Until the send
    // returns, the main thread must already see a dead handle.
    TestWindow state;
    // The two promises fix the order between threads: destroyed tells the main thread that the
    // window is gone, and checked lets the handler return after the main thread has looked.
    std::promise<void> destroyed, checked;
    std::shared_future<void> checkedSeen = checked.get_future().share();
    state.handler = [&](HWND window, UINT message, WPARAM, LPARAM, bool& handled) {
        if (message == WM_APP + 5) {
            handled = true;
            DestroyWindow(window);
            destroyed.set_value();
            // Waiting here keeps the sender's call open, and with it the moment in which the
            // window is destroyed but still in use.
            checkedSeen.wait();
            return LRESULT(9);
        }
        // Arrives nested inside the DestroyWindow call above. The quit is picked up by the owner's
        // loop only after the outer handler has returned.
        if (message == WM_DESTROY)
            PostQuitMessage(0);
        return LRESULT(0);
    };
    std::promise<HWND> created;
    std::thread owner([&] {
        created.set_value(createTestWindow(state, WS_OVERLAPPED, 0, 0, 10, 10));
        runLoop();
    });
    const HWND window = created.get_future().get();
    ASSERT_TRUE(IsWindow(window));
    // Looks the window up from this thread while it is alive. The same query must answer 0 once
    // the window is destroyed, so an earlier successful lookup may not keep the handle valid.
    const LONG_PTR record = GetWindowLongPtr(window, GWLP_USERDATA);
    EXPECT_EQ(record, LONG_PTR(&state));
    std::atomic<LRESULT> answer{0};
    std::thread sender([&] { answer = SendMessage(window, WM_APP + 5, 0, 0); });
    destroyed.get_future().wait();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(GetWindowLongPtr(window, GWLP_USERDATA), 0);
    // Must come before the joins, as the handler waits for it on the owner's thread and the sender
    // waits for the handler.
    checked.set_value();
    sender.join();
    owner.join();
    // The result of the handler still reaches the sender although its window was destroyed during
    // the call.
    EXPECT_EQ(answer.load(), 9);
}

// A window procedure is a plain function without captured state, so the procedure it replaces is
// kept in a global.
WNDPROC previousProcedure = nullptr;
// Passes each message on to the old procedure and adds 700 to the answer for one of them. The
// handler answers 7, so the sum 707 shows that both procedures ran.
LRESULT CALLBACK subclassProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_APP + 7)
        return 700 + CallWindowProc(previousProcedure, window, message, wParam, lParam);
    return CallWindowProc(previousProcedure, window, message, wParam, lParam);
}

TEST(WindowLifetimeTest, SubclassingReplacesTheProcedureAndChainsToTheOld)
{
    TestWindow state;
    state.handler = [](HWND, UINT message, WPARAM, LPARAM, bool& handled) {
        handled = message == WM_APP + 7;
        return LRESULT(handled ? 7 : 0);
    };
    HWND window = createTestWindow(state, WS_OVERLAPPED, 0, 0, 10, 10);
    previousProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(window, GWLP_WNDPROC, LONG_PTR(subclassProcedure)));
    EXPECT_EQ(previousProcedure, testWindowProcedure);
    EXPECT_EQ(SendMessage(window, WM_APP + 7, 0, 0), 707);
    DestroyWindow(window);
}

std::vector<std::string> hookedClasses;
HHOOK creationHook = nullptr;
// Notes the class of each window about to be created; for HCBT_CREATEWND wParam is the new
// window's handle. The result of the next hook is returned unchanged, because a nonzero value here
// would forbid the creation.
LRESULT CALLBACK cbtProcedure(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND) {
        char name[64];
        GetClassName(HWND(wParam), name, sizeof name);
        hookedClasses.push_back(name);
    }
    return CallNextHookEx(creationHook, code, wParam, lParam);
}

TEST(WindowLifetimeTest, CreationHookSeesEveryNewWindowBeforeItsFirstMessage)
{
    hookedClasses.clear();
    creationHook = SetWindowsHookEx(WH_CBT, cbtProcedure, nullptr, GetCurrentThreadId());
    ASSERT_TRUE(creationHook);
    TestWindow state;
    HWND window = createTestWindow(state, WS_OVERLAPPED, 0, 0, 10, 10);
    // Removed right after the creation, so windows made by later tests are not recorded.
    UnhookWindowsHookEx(creationHook);
    EXPECT_EQ(hookedClasses, (std::vector<std::string>{"QuorvinTestWindow"}));
    EXPECT_EQ(state.messages().front(), UINT(WM_NCCREATE));
    DestroyWindow(window);
}

std::vector<std::pair<WPARAM, LPARAM>> hookedKeys;
HHOOK keyboardHook = nullptr;
// Records each key message it is asked about and eats the key-down of A by returning nonzero. Bit
// 31 of lParam is set for a release, so the key-up of A passes.
LRESULT CALLBACK keyboardProcedure(int code, WPARAM wParam, LPARAM lParam)
{
    EXPECT_EQ(code, HC_ACTION);
    hookedKeys.push_back({wParam, lParam});
    if (wParam == 'A' && !(lParam & (LPARAM(1) << 31)))
        return 1; // the key-down of A is eaten
    return CallNextHookEx(keyboardHook, code, wParam, lParam);
}

TEST(WindowLifetimeTest, KeyboardHookSeesKeysLeavingTheQueueAndMayEatThem)
{
    TestWindow state;
    HWND window = createTestWindow(state, WS_POPUP, 0, 0, 10, 10);
    hookedKeys.clear();
    keyboardHook = SetWindowsHookEx(WH_KEYBOARD, keyboardProcedure, nullptr, GetCurrentThreadId());
    ASSERT_TRUE(keyboardHook);
    // Describes a release: repeat count 1, bit 30 for a key that was down before and bit 31 for
    // letting go.
    const LPARAM up = LPARAM(1) | (LPARAM(1) << 30) | (LPARAM(1) << 31);
    PostMessage(window, WM_KEYDOWN, 'A', 1);
    PostMessage(window, WM_KEYUP, 'A', up);
    // Bit 29 says that Alt was held, which is the usual mark of a system key.
    PostMessage(window, WM_SYSKEYDOWN, 'B', 1 | (1 << 29));
    PostMessage(window, WM_CHAR, 'b', 1); // no key message: the hook is not asked
    // Serves as the end mark for the loop below, which would otherwise block in GetMessage on an
    // empty queue.
    PostMessage(window, WM_NULL, 0, 0);
    MSG message;
    std::vector<std::pair<UINT, WPARAM>> delivered;
    // PeekMessage takes from the queue as GetMessage does; a peek that leaves it asks no hook.
    ASSERT_TRUE(PeekMessage(&message, window, 0, 0, PM_NOREMOVE));
    EXPECT_TRUE(hookedKeys.empty());
    while (GetMessage(&message, window, 0, 0) && message.message != WM_NULL)
        delivered.push_back({message.message, message.wParam});
    UnhookWindowsHookEx(keyboardHook);
    // The key-down of A is missing here but present in hookedKeys, so the hook saw it and kept it
    // from the caller. For WM_CHAR it is the other way round.
    EXPECT_EQ(delivered, (std::vector<std::pair<UINT, WPARAM>>{{WM_KEYUP, 'A'}, {WM_SYSKEYDOWN, 'B'}, {WM_CHAR, 'b'}}));
    EXPECT_EQ(hookedKeys, (std::vector<std::pair<WPARAM, LPARAM>>{{'A', 1}, {'A', up}, {'B', 1 | (1 << 29)}}));
    // Removed, the hook is asked no more.
    PostMessage(window, WM_KEYDOWN, 'A', 1);
    // The same key-down that was eaten before now comes through, and the number of recorded keys
    // stays at 3.
    ASSERT_TRUE(PeekMessage(&message, window, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.wParam, WPARAM('A'));
    EXPECT_EQ(hookedKeys.size(), 3u);
    DestroyWindow(window);
}

int olderCalls = 0, newerCalls = 0;
HHOOK olderHook = nullptr;
LRESULT CALLBACK olderProcedure(int code, WPARAM wParam, LPARAM lParam)
{
    ++olderCalls;
    return CallNextHookEx(olderHook, code, wParam, lParam);
}
// Passes on without naming itself, so the system has to know which hook is running to find the
// next one.
LRESULT CALLBACK newerProcedure(int code, WPARAM wParam, LPARAM lParam)
{
    ++newerCalls;
    return CallNextHookEx(nullptr, code, wParam, lParam); // no handle, as the system allows
}

TEST(WindowLifetimeTest, HookWithoutItsHandleStillPassesOn)
{
    TestWindow state;
    HWND window = createTestWindow(state, WS_POPUP, 0, 0, 10, 10);
    olderCalls = newerCalls = 0;
    olderHook = SetWindowsHookEx(WH_CALLWNDPROC, olderProcedure, nullptr, GetCurrentThreadId());
    // The hook installed last is called first. The older one is therefore reached only if the
    // newer one's call without a handle really continues the chain.
    HHOOK newer = SetWindowsHookEx(WH_CALLWNDPROC, newerProcedure, nullptr, GetCurrentThreadId());
    SendMessage(window, WM_NULL, 0, 0);
    UnhookWindowsHookEx(newer);
    UnhookWindowsHookEx(olderHook);
    EXPECT_EQ(newerCalls, 1);
    EXPECT_EQ(olderCalls, 1);
    DestroyWindow(window);
}

// One procedure installed twice keeps only the later handle, as a module installed twice does:
// the older entry passes on with the newer handle. The chain goes on from the hook that runs,
// not from the handle given, so it ends instead of coming back to the older entry forever.
int twiceCalls = 0;
HHOOK twiceHook = nullptr;
LRESULT CALLBACK twiceProcedure(int code, WPARAM wParam, LPARAM lParam)
{
    // Stops a ring after ten passes, so that a chain that loops fails the count check instead of
    // using up the stack.
    if (++twiceCalls > 10)
        return 0; // the chain looped
    return CallNextHookEx(twiceHook, code, wParam, lParam);
}

TEST(WindowLifetimeTest, AHookInstalledTwiceWithOneHandleCallsEachEntryOnce)
{
    TestWindow state;
    HWND window = createTestWindow(state, WS_POPUP, 0, 0, 10, 10);
    twiceCalls = 0;
    // The procedure never sees this handle; it is kept only so that the first entry can be removed
    // again.
    HHOOK first = SetWindowsHookEx(WH_CALLWNDPROC, twiceProcedure, nullptr, GetCurrentThreadId());
    twiceHook = SetWindowsHookEx(WH_CALLWNDPROC, twiceProcedure, nullptr, GetCurrentThreadId());
    SendMessage(window, WM_NULL, 0, 0);
    UnhookWindowsHookEx(twiceHook);
    UnhookWindowsHookEx(first);
    // One message and two entries make two calls.
    EXPECT_EQ(twiceCalls, 2);
    DestroyWindow(window);
}

TEST(WindowLifetimeTest, WindowsOfAThreadEndWithTheThread)
{
    int before = platform::liveObjectCounts().windows;
    // The two states live outside the worker because its windows still send messages to them while
    // they are destroyed at the end of the thread.
    TestWindow topLevel, messageOnly;
    HWND windows[2] = {};
    std::thread worker([&] {
        windows[0] = createTestWindow(topLevel, WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
        windows[1] = createTestWindow(messageOnly, 0, 0, 0, 0, 0, HWND_MESSAGE);
    });
    // The worker destroys nothing itself. When join returns, its windows must already be gone,
    // with WM_NCDESTROY delivered once to the visible one.
    worker.join();
    EXPECT_TRUE(windows[0] && windows[1]);
    EXPECT_FALSE(IsWindow(windows[0]));
    EXPECT_FALSE(IsWindow(windows[1]));
    EXPECT_EQ(topLevel.messages(WM_NCDESTROY, WM_NCDESTROY).size(), 1u);
    EXPECT_EQ(platform::liveObjectCounts().windows, before);
}

TEST(WindowLifetimeTest, MessageOnlyWindowsReceiveButAreNotTopLevel)
{
    TestWindow state;
    HWND window = createTestWindow(state, 0, 0, 0, 0, 0, HWND_MESSAGE);
    ASSERT_TRUE(window);
    bool listed = false;
    // Walks the top-level windows from the top downwards; a window created under HWND_MESSAGE must
    // not turn up among them.
    for (HWND top = GetTopWindow(nullptr); top; top = GetWindow(top, GW_HWNDNEXT))
        listed = listed || top == window;
    EXPECT_FALSE(listed);
    std::thread worker([&] { PostMessage(window, WM_DIAGRAM_POSTED, 3, 0); });
    // Joined before pumping, so the post is already in the queue and one pass is enough to deliver
    // it.
    worker.join();
    platform::pumpMessages();
    EXPECT_EQ(state.messages(WM_DIAGRAM_POSTED, WM_DIAGRAM_POSTED).size(), 1u);
    DestroyWindow(window);
}

} // namespace
