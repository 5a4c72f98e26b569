// The message queue of each thread: posted messages, messages sent from other threads (run
// on this thread while their sender waits, and while this thread itself waits on a send, so
// two threads sending to each other never lock up), quit, and the get/peek/dispatch calls.
#include <algorithm>
#include <chrono>
#include <unordered_map>

#include "WindowState.h"
#include "platform/detail/displayhooks.h"
#include "platform/headless.h"

namespace platform::core {
namespace {

// Holds weak references, so the registry never keeps a queue alive: the owning thread's QueueOwner
// does that, and a lookup after its end yields null.
struct QueueRegistry {
    std::mutex lock;
    std::unordered_map<DWORD, std::weak_ptr<ThreadQueue>> queues;
};

// Allocated once and never deleted, so a thread that ends late, during process exit, can still
// lock the registry and erase its entry.
QueueRegistry& registry()
{
    static QueueRegistry* instance = new QueueRegistry;
    return *instance;
}

DWORD thisThreadId()
{
    // Ids are given out in the order threads first ask: the first caller gets 1, the next 2. Each
    // thread keeps its number in a thread_local, so later calls return the same value.
    static std::atomic<DWORD> next{1};
    thread_local DWORD id = next++;
    return id;
}

void completeSent(SentMessage& sent, LRESULT result, ThreadQueue* sender);

// A queue of the display thread also wakes the display's poll.
void wakeDisplay(DWORD threadId)
{
    if (auto* hooks = platform::detail::displayHooks())
        hooks->wake(threadId);
}

// The display when the calling thread is the one that pumps it, else null.
platform::detail::DisplayHooks* displayOfThisThread()
{
    auto* hooks = platform::detail::displayHooks();
    return hooks && hooks->pumpsThisThread() ? hooks : nullptr;
}

// Owns the queue of a thread; at thread end pending senders are released with 0.
struct QueueOwner {
    std::shared_ptr<ThreadQueue> queue;
    ~QueueOwner()
    {
        if (!queue)
            return;
        // As the window system does, a thread's windows end with the thread.
        destroyWindowsOfThread(queue->threadId);
        std::deque<std::shared_ptr<SentMessage>> pending;
        {
            // Clearing alive and taking the waiting sends happen under one lock. A send therefore
            // either got in before and is released below, or sees alive false in sendAndWait and
            // fails at once; none can be left waiting in between.
            std::lock_guard guard(queue->lock);
            queue->alive = false;
            pending.swap(queue->incoming);
        }
        {
            std::lock_guard guard(registry().lock);
            registry().queues.erase(queue->threadId);
        }
        // The queue's own lock is no longer held here, because completeSent takes the sender's
        // lock and two queue locks are never to be nested.
        for (auto& sent : pending) {
            auto sender = queueOfThread(sent->senderThread);
            completeSent(*sent, 0, sender.get());
        }
    }
};

thread_local QueueOwner t_owner;

// Hands the result to the waiting thread. The result and done are written under the sender's lock,
// the same one sendAndWait holds when it tests done, so the wake cannot slip in between its test
// and its wait. A null sender means its queue is gone and there is nobody to wake.
void completeSent(SentMessage& sent, LRESULT result, ThreadQueue* sender)
{
    if (sender) {
        std::lock_guard guard(sender->lock);
        // The first answer wins. If a procedure calls ReplyMessage(5) and later returns 0, the
        // second completion stops here and the sender keeps 5.
        if (sent.done)
            return;
        sent.result = result;
        sent.done = true;
        ++sender->wakeCount;
        sender->wake.notify_all();
        wakeDisplay(sender->threadId);
    } else {
        sent.result = result;
        sent.done = true;
    }
}

// Both ends are included, and 0 with 0 means no filter. A low of 5 with a high of 9 accepts 5 and
// 9 but not 10.
bool inRange(UINT message, UINT low, UINT high)
{
    if (low == 0 && high == 0)
        return true;
    return message >= low && message <= high;
}

bool matchesWindow(HWND messageWindow, HWND filter)
{
    if (!filter)
        return true;
    // A filter of -1 selects only messages that belong to no window, such as those from
    // PostThreadMessage.
    if (filter == reinterpret_cast<HWND>(intptr_t(-1)))
        return messageWindow == nullptr;
    // Compares the handle itself, so filtering on a parent does not let its children's messages
    // through.
    return messageWindow == filter;
}

// The send itself: queue it on the receiver and wait, serving sends to this thread meanwhile.
bool sendAndWait(ThreadQueue& target, std::shared_ptr<SentMessage> sent, int timeout)
{
    // Asking for the own queue also creates and registers it if needed. Without that the receiver
    // could not find the sender to wake it.
    ThreadQueue& self = currentQueue();
    sent->senderThread = self.threadId;
    {
        std::lock_guard guard(target.lock);
        if (!target.alive)
            return false;
        target.incoming.push_back(sent);
        ++target.wakeCount;
    }
    target.wake.notify_all();
    wakeDisplay(target.threadId);
    // A notify send is finished once it is queued; nobody reads its result.
    if (sent->notify)
        return true;
    // Fixed once before the loop, so serving incoming sends does not extend the time allowed. A
    // negative timeout waits without limit and leaves the deadline unused.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
    while (true) {
        // Must run without self.lock held, since it takes that lock itself and calls window
        // procedures that may send or post again.
        runIncomingSends(self);
        std::unique_lock guard(self.lock);
        if (sent->done)
            return true;
        auto ready = [&] { return sent->done || !self.incoming.empty(); };
        if (timeout < 0) {
            self.wake.wait(guard, ready);
        } else if (!self.wake.wait_until(guard, deadline, ready)) {
            // Only the wait ends here. The message stays queued at the receiver and can still run
            // later, and the shared pointer there keeps its record valid.
            return false;
        }
        if (sent->done)
            return true;
    }
}

// Gives 0 both as a real answer and when the window or its queue is missing or time ran out;
// completed tells these apart. A negative timeout waits without limit.
LRESULT sendMessage(HWND handle, UINT message, WPARAM wParam, LPARAM lParam, int timeout,
                    bool* completed)
{
    if (completed)
        *completed = false;
    auto window = findWindow(handle);
    if (!window)
        return 0;
    // A send within the own thread is a plain call: it passes no queue, overtakes everything
    // posted and ignores the timeout.
    if (window->threadId == thisThreadId()) {
        if (completed)
            *completed = true;
        return callProcedure(handle, message, wParam, lParam);
    }
    auto target = queueOfThread(window->threadId);
    if (!target)
        return 0;
    auto sent = std::make_shared<SentMessage>();
    sent->message = {handle, message, wParam, lParam, tickNow(), cursorPosition()};
    bool done = sendAndWait(*target, sent, timeout);
    if (completed)
        *completed = done;
    // The result is read only after done was seen under the lock, so the receiver's write to it is
    // complete.
    return done ? sent->result : 0;
}

bool postTo(ThreadQueue& queue, const MSG& message)
{
    {
        std::lock_guard guard(queue.lock);
        // A caller may still hold the queue of a thread that has just ended; the memory is valid,
        // but nobody would read the message.
        if (!queue.alive)
            return false;
        queue.posted.push_back(message);
        ++queue.wakeCount;
    }
    queue.wake.notify_all();
    wakeDisplay(queue.threadId);
    return true;
}

// Quit is kept apart from Message because it comes from a flag on the queue and not from the
// posted list.
enum class Fetch { Message, Quit, Nothing };

// Looks in a fixed order: sends from other threads, posted messages, quit, paint, timers. A later
// source is reached only when the earlier ones have nothing that passes the filter, so painting
// and timers yield to posted input.
Fetch fetchMessage(MSG& out, HWND filter, UINT low, UINT high, bool remove, bool wait)
{
    ThreadQueue& queue = currentQueue();
    auto* display = displayOfThisThread();
    while (true) {
        uint64_t seen;
        {
            std::lock_guard guard(queue.lock);
            // Read before anything is looked at. If the count is 7 here and a post makes it 8
            // after the posted list was searched, the waits below see the difference and the
            // search starts again instead of sleeping over the message.
            seen = queue.wakeCount;
        }
        if (display)
            display->pump(); // input and exposure become queued messages
        runIncomingSends(queue);
        {
            std::lock_guard guard(queue.lock);
            for (auto it = queue.posted.begin(); it != queue.posted.end(); ++it) {
                if (!inRange(it->message, low, high) || !matchesWindow(it->hwnd, filter))
                    continue;
                out = *it;
                if (remove)
                    queue.posted.erase(it);
                return Fetch::Message;
            }
            // The flag is tested only after no posted message matched, so messages posted before
            // or after PostQuitMessage are still delivered ahead of the quit.
            if (queue.quitPosted && inRange(WM_QUIT, low, high)) {
                out = MSG();
                out.message = WM_QUIT;
                out.wParam = WPARAM(queue.quitCode);
                out.time = tickNow();
                if (remove)
                    queue.quitPosted = false;
                return Fetch::Quit;
            }
        }
        // Done with the queue unlocked. Paint messages are not stored in the posted list; they are
        // made on demand from a window that needs painting.
        if (inRange(WM_PAINT, low, high) && findWindowNeedingPaint(queue.threadId, filter, out))
            return Fetch::Message;
        if (inRange(WM_TIMER, low, high) && takeDueTimer(queue.threadId, filter, out, remove))
            return Fetch::Message;
        if (!wait)
            return Fetch::Nothing;
        int untilTimer = millisecondsToNextTimer(queue.threadId);
        if (display) {
            {
                std::lock_guard guard(queue.lock);
                if (queue.wakeCount != seen)
                    continue;
            }
            display->sleep(untilTimer); // a post from any thread wakes the display's poll
            continue;
        }
        // A post that does not pass the filter also ends this wait, but the next round takes a new
        // count, so the thread sleeps again instead of spinning. When the timer's time runs out,
        // the next round finds the timer due.
        std::unique_lock guard(queue.lock);
        auto changed = [&] { return queue.wakeCount != seen; };
        if (untilTimer < 0)
            queue.wake.wait(guard, changed);
        else
            queue.wake.wait_for(guard, std::chrono::milliseconds(untilTimer), changed);
    }
}

// Called only for messages really taken from the queue. lastMessage needs no lock, as just the
// owning thread reads and writes it, through currentQueue.
void rememberMessage(const MSG& message)
{
    ThreadQueue& queue = currentQueue();
    queue.lastMessage = message;
    updateKeyStateFromMessage(message);
}

} // namespace

// Creates the queue at the thread's first use. Until then other threads cannot find it, and posts
// or sends to this thread fail.
ThreadQueue& currentQueue()
{
    if (!t_owner.queue) {
        auto queue = std::make_shared<ThreadQueue>();
        queue->threadId = thisThreadId();
        std::lock_guard guard(registry().lock);
        registry().queues[queue->threadId] = queue;
        t_owner.queue = queue;
    }
    return *t_owner.queue;
}

std::shared_ptr<ThreadQueue> queueOfThread(DWORD threadId)
{
    // For the calling thread the queue is created if missing; for another thread it is only looked
    // up, and the result is null if that thread has none or has ended. The shared pointer keeps
    // the queue's memory valid while the caller uses it.
    if (threadId == thisThreadId()) {
        currentQueue();
        return t_owner.queue;
    }
    std::lock_guard guard(registry().lock);
    auto found = registry().queues.find(threadId);
    return found == registry().queues.end() ? nullptr : found->second.lock();
}

void wakeQueue(ThreadQueue& queue)
{
    {
        std::lock_guard guard(queue.lock);
        // Waiters test the count, not the notification, so a notify without this step would leave
        // them asleep.
        ++queue.wakeCount;
    }
    queue.wake.notify_all();
    wakeDisplay(queue.threadId);
}

// Runs sends until none is left and tells whether any ran. The lock is held only to take one out,
// as the procedure called may itself send, post or fetch messages on this queue.
bool runIncomingSends(ThreadQueue& queue)
{
    bool ran = false;
    while (true) {
        std::shared_ptr<SentMessage> sent;
        {
            std::lock_guard guard(queue.lock);
            if (queue.incoming.empty())
                return ran;
            sent = queue.incoming.front();
            queue.incoming.pop_front();
        }
        ran = true;
        // Procedures can nest: one that sends or fetches messages may serve another send inside
        // it. The outer send is put back afterwards, so that ReplyMessage answers the right
        // sender.
        auto previous = queue.currentSent;
        queue.currentSent = sent;
        ++queue.receivingDepth;
        const MSG& message = sent->message;
        LRESULT result = sent->invoke ? sent->invoke()
                                      : callProcedure(message.hwnd, message.message, message.wParam,
                                                      message.lParam);
        --queue.receivingDepth;
        queue.currentSent = previous;
        // If ReplyMessage already answered, this completion changes nothing.
        if (!sent->notify) {
            auto sender = queueOfThread(sent->senderThread);
            completeSent(*sent, result, sender.get());
        }
    }
}

// Runs a function on the thread that owns the window, carried by a WM_NULL send whose invoke
// replaces the procedure call. On the owning thread it is called directly. Gives 0 if the window
// or its queue is missing.
LRESULT callOnWindowThread(HWND handle, std::function<LRESULT()> function)
{
    auto window = findWindow(handle);
    if (!window)
        return 0;
    if (window->threadId == thisThreadId())
        return function();
    auto target = queueOfThread(window->threadId);
    if (!target)
        return 0;
    auto sent = std::make_shared<SentMessage>();
    sent->message = {handle, WM_NULL, 0, 0, tickNow(), cursorPosition()};
    sent->invoke = std::move(function);
    return sendAndWait(*target, sent, -1) ? sent->result : 0;
}

// A character made by TranslateMessage comes before messages posted after its key (the key's
// own character is read next, as typed).
bool postTranslated(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto window = findWindow(handle);
    if (!window)
        return false;
    auto target = queueOfThread(window->threadId);
    if (!target)
        return false;
    MSG translated{handle, message, wParam, lParam, tickNow(), cursorPosition()};
    {
        std::lock_guard guard(target->lock);
        if (!target->alive)
            return false;
        // With a later key B already waiting, the character a goes in front, and the order read is
        // a, then B. Two characters added one after the other would be read in reverse.
        target->posted.push_front(translated);
        ++target->wakeCount;
    }
    target->wake.notify_all();
    return true;
}

// Checks only what is already in the posted list and does not pump the display. The ranges take in
// presses, releases and double clicks of the left, right and middle buttons, in the client area
// and outside it, but not mouse moves.
bool mouseButtonQueued()
{
    ThreadQueue& queue = currentQueue();
    std::lock_guard guard(queue.lock);
    return std::any_of(queue.posted.begin(), queue.posted.end(), [](const MSG& posted) {
        return inRange(posted.message, WM_LBUTTONDOWN, WM_MBUTTONDBLCLK) ||
               inRange(posted.message, WM_NCLBUTTONDOWN, WM_NCMBUTTONDBLCLK);
    });
}

} // namespace platform::core

using namespace platform::core;

DWORD GetCurrentThreadId()
{
    return thisThreadId();
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (window == HWND_BROADCAST) {
        // Windows are served one after another, each send waiting for its answer; the answers are
        // dropped.
        for (HWND topLevel : topLevelWindows())
            sendMessage(topLevel, message, wParam, lParam, -1, nullptr);
        return 0;
    }
    return sendMessage(window, message, wParam, lParam, -1, nullptr);
}

LRESULT SendMessageTimeout(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT,
                           UINT timeoutMilliseconds, DWORD_PTR* result)
{
    bool completed = false;
    LRESULT answer =
        sendMessage(window, message, wParam, lParam, int(timeoutMilliseconds), &completed);
    // Written also on failure, with 0, so the caller must go by the return value.
    if (result)
        *result = DWORD_PTR(answer);
    return completed ? 1 : 0;
}

// For a window of another thread, TRUE means only that the message was queued. On the own thread
// the procedure has already run when this returns.
BOOL SendNotifyMessage(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto window = findWindow(handle);
    if (!window)
        return FALSE;
    if (window->threadId == thisThreadId()) {
        callProcedure(handle, message, wParam, lParam);
        return TRUE;
    }
    auto target = queueOfThread(window->threadId);
    if (!target)
        return FALSE;
    auto sent = std::make_shared<SentMessage>();
    sent->message = {handle, message, wParam, lParam, tickNow(), cursorPosition()};
    sent->notify = true;
    return sendAndWait(*target, sent, -1) ? TRUE : FALSE;
}

BOOL PostMessage(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!handle)
        return PostThreadMessage(thisThreadId(), message, wParam, lParam);
    if (handle == HWND_BROADCAST) {
        // The outcome of the single posts is not reported.
        for (HWND topLevel : topLevelWindows())
            PostMessage(topLevel, message, wParam, lParam);
        return TRUE;
    }
    auto window = findWindow(handle);
    if (!window)
        return FALSE;
    auto queue = queueOfThread(window->threadId);
    if (!queue)
        return FALSE;
    return postTo(*queue, {handle, message, wParam, lParam, tickNow(), cursorPosition()});
}

BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto queue = queueOfThread(threadId);
    if (!queue)
        return FALSE;
    return postTo(*queue, {nullptr, message, wParam, lParam, tickNow(), cursorPosition()});
}

// Sets a flag instead of posting, so a second call before the quit is read only replaces the exit
// code and one WM_QUIT is delivered.
void PostQuitMessage(int exitCode)
{
    ThreadQueue& queue = currentQueue();
    {
        std::lock_guard guard(queue.lock);
        queue.quitPosted = true;
        queue.quitCode = exitCode;
    }
    // Called after the block above has released the lock, which wakeQueue takes again.
    wakeQueue(queue);
}

BOOL GetMessage(LPMSG message, HWND window, UINT filterMin, UINT filterMax)
{
    if (!message)
        return -1;
    Fetch fetched;
    // A message for which the keyboard hook returns true is dropped, and the next one is fetched
    // as if it had never come.
    do
        fetched = fetchMessage(*message, window, filterMin, filterMax, true, true);
    while (fetched == Fetch::Message && runKeyboardHook(*message));
    rememberMessage(*message);
    runGetMessageHook(*message);
    // WM_QUIT ends a loop also when another thread posted it (PostThreadMessage).
    return fetched == Fetch::Quit || message->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessage(LPMSG message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    if (!message)
        return FALSE;
    bool remove = (removeFlags & PM_REMOVE) != 0;
    Fetch fetched;
    // The hook runs only when removing. A message left in the queue would be found again by the
    // next fetch, and a hook that keeps refusing it would make this loop endless.
    do
        fetched = fetchMessage(*message, window, filterMin, filterMax, remove, false);
    while (remove && fetched == Fetch::Message && runKeyboardHook(*message));
    if (fetched == Fetch::Nothing)
        return FALSE;
    // A message only looked at must not change the key state or the last message; that happens
    // when it is taken.
    if (remove) {
        rememberMessage(*message);
        runGetMessageHook(*message);
    }
    return TRUE;
}

BOOL WaitMessage()
{
    ThreadQueue& queue = currentQueue();
    MSG ignored;
    // Waits until something is ready, without taking it.
    auto* display = displayOfThisThread();
    while (fetchMessage(ignored, nullptr, 0, 0, false, false) == Fetch::Nothing) {
        int untilTimer = millisecondsToNextTimer(queue.threadId);
        if (display) {
            display->sleep(untilTimer);
            continue;
        }
        std::unique_lock guard(queue.lock);
        uint64_t seen = queue.wakeCount;
        if (!queue.incoming.empty())
            continue;
        auto changed = [&] { return queue.wakeCount != seen; };
        if (untilTimer < 0)
            queue.wake.wait(guard, changed);
        else
            queue.wake.wait_for(guard, std::chrono::milliseconds(untilTimer), changed);
    }
    return TRUE;
}

LRESULT DispatchMessage(const MSG* message)
{
    if (!message)
        return 0;
    // A timer with a procedure calls it, a thread timer (no window) too.
    if (message->message == WM_TIMER && message->lParam) {
        auto procedure = reinterpret_cast<TIMERPROC>(message->lParam);
        procedure(message->hwnd, WM_TIMER, UINT_PTR(message->wParam), tickNow());
        return 0;
    }
    if (!message->hwnd)
        return 0;
    // The window may have been destroyed after the message was queued.
    if (!IsWindow(message->hwnd))
        return 0;
    return callProcedure(message->hwnd, message->message, message->wParam, message->lParam);
}

// Only sends served by runIncomingSends raise the depth; a send within the own thread is a direct
// call and does not count.
BOOL InSendMessage()
{
    return currentQueue().receivingDepth > 0 ? TRUE : FALSE;
}

// Releases the sender early while the procedure goes on. FALSE means there is no send in progress,
// or one whose sender does not wait.
BOOL ReplyMessage(LRESULT result)
{
    ThreadQueue& queue = currentQueue();
    if (!queue.currentSent || queue.currentSent->notify)
        return FALSE;
    auto sender = queueOfThread(queue.currentSent->senderThread);
    completeSent(*queue.currentSent, result, sender.get());
    return TRUE;
}

DWORD GetMessagePos()
{
    const MSG& last = currentQueue().lastMessage;
    // x goes in the low word and y in the high one: (100, 50) gives 0x00320064. Negative
    // coordinates keep their low 16 bits, so callers must read the words as signed.
    return DWORD(MAKELONG(WORD(last.pt.x), WORD(last.pt.y)));
}

LONG GetMessageTime()
{
    return LONG(currentQueue().lastMessage.time);
}

UINT RegisterWindowMessage(LPCSTR name)
{
    static std::mutex lock;
    static std::map<std::string, UINT> messages;
    if (!name || !*name)
        return 0;
    std::lock_guard guard(lock);
    auto found = messages.find(name);
    if (found != messages.end())
        return found->second;
    // Entries are never removed, so the size is always the next free number: the first name gets
    // 0xC000, the second 0xC001, and a repeated name its earlier number.
    UINT number = 0xC000 + UINT(messages.size());
    messages.emplace(name, number);
    return number;
}

// Handles what is ready without waiting and returns how many messages were dispatched.
int platform::pumpMessages()
{
    int handled = 0;
    MSG message;
    while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // PeekMessage has already taken the quit, so it is set again with the same code. The
            // loop must stop here, or it would keep reading the quit it has just put back.
            PostQuitMessage(int(message.wParam)); // leave it for the real loop
            break;
        }
        TranslateMessage(&message);
        DispatchMessage(&message);
        ++handled;
    }
    return handled;
}
