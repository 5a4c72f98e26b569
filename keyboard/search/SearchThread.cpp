/*
 * Runs searches on one worker thread, which sleeps until an input or stop flag is set under the
 * event lock. Callers store text first and raise the flag second; the loop takes both together,
 * passes the text to the engine and publishes it only if the run completes. Pending text, searched
 * text, source settings and flags each have their own lock, so callers aren't held up by a running
 * search.
 */
#include "SearchThread.h"

#include <system_error>

#include "journaler/MxLogger.h"

namespace keyboard {

namespace {
CMxLoggerWrapper& Log()
{
    static CMxLoggerWrapper logger("KeyBoard");
    return logger;
}
} // namespace

SearchThread::SearchThread(KeyboardSearchEngine& engine, Deliver deliver)
    : m_engine(engine), m_deliver(std::move(deliver))
{
}

SearchThread::~SearchThread()
{
    Stop();
}

bool SearchThread::Start()
{
    if (m_thread.joinable())
        return true;
    {
        std::lock_guard<std::mutex> guard(m_eventLock);
        m_stop = false;
    }
    // Reset before the thread exists; afterwards it could overwrite the true set by a loop that
    // ended at once.
    m_finished = false;
    try {
        m_thread = std::thread([this] { Loop(); });
    } catch (const std::system_error&) {
        Log().FormatLog(40000, "%d>%s ", "键盘精灵创建搜索线程失败！", __LINE__,
                        "CKeyboardWizardDlg::CreateSearchThread");
        return false;
    }
    return true;
}

void SearchThread::RequestStop()
{
    {
        // Changing the flag under the lock keeps the wake-up from falling between the loop's check
        // and its sleep.
        std::lock_guard<std::mutex> guard(m_eventLock);
        m_stop = true;
    }
    m_wake.notify_all();
}

void SearchThread::Stop()
{
    RequestStop();
    if (m_thread.joinable())
        m_thread.join();
}

void SearchThread::SetSources(unsigned sources, int commandFilter)
{
    // One lock covers both values, so a run never pairs new sources with an old filter.
    std::lock_guard<std::mutex> guard(m_sourceLock);
    m_sources = sources;
    m_filter = commandFilter;
}

void SearchThread::SetPendingText(const std::string& text)
{
    std::lock_guard<std::mutex> guard(m_pendingLock);
    m_pending = text;
}

std::string SearchThread::PendingText()
{
    std::lock_guard<std::mutex> guard(m_pendingLock);
    return m_pending;
}

void SearchThread::SignalInputChanged()
{
    {
        std::lock_guard<std::mutex> guard(m_eventLock);
        m_inputChanged = true;
    }
    m_wake.notify_all();
}

bool SearchThread::InputChanged(const std::string& text)
{
    const std::string searched = SearchedText();
    if (text.empty()) {
        // Forgetting the searched text lets the same input count as new: "600", then empty, then
        // "600" searches again.
        ClearTexts();
        return false;
    }
    if (text == searched)
        return false;
    // Text goes before the signal; reversed, the loop could take the old text, reset the flag and
    // sleep on the new one.
    SetPendingText(text);
    SignalInputChanged();
    return true;
}

std::string SearchThread::SearchedText()
{
    std::lock_guard<std::mutex> guard(m_searchedLock);
    return m_searched;
}

void SearchThread::ClearTexts()
{
    {
        std::lock_guard<std::mutex> guard(m_searchedLock);
        m_searched.clear();
    }
    std::lock_guard<std::mutex> guard(m_pendingLock);
    m_pending.clear();
}

bool SearchThread::InputPending()
{
    std::lock_guard<std::mutex> guard(m_eventLock);
    return m_inputChanged || m_stop;
}

void SearchThread::Loop()
{
    // The destructor marks the loop finished on leaving the function, whichever return is taken.
    struct Done {
        std::atomic<bool>& flag;
        ~Done() { flag = true; }
    } done{m_finished};
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_eventLock);
            m_wake.wait(lock, [this] { return m_stop || m_inputChanged; });
            if (m_stop)
                return;
        }
        std::string text;
        {
            // The pending text and the reset of the event in one locked step.
            std::lock_guard<std::mutex> pending(m_pendingLock);
            // This is the one place holding two locks, pending before event; code nesting them the
            // other way round could deadlock.
            std::lock_guard<std::mutex> events(m_eventLock);
            text = m_pending;
            m_inputChanged = false;
        }
        if (text.empty())
            continue;
        unsigned sources;
        int filter;
        {
            std::lock_guard<std::mutex> guard(m_sourceLock);
            sources = m_sources;
            filter = m_filter;
        }
        // The check leaves the flag set, so after an abandoned run the next wait returns
        // immediately.
        if (!m_engine.Run(text, sources, filter, [this] { return InputPending(); }))
            continue;
        {
            // Released before delivery, so the callback can call SearchedText() without blocking
            // on this lock.
            std::lock_guard<std::mutex> guard(m_searchedLock);
            m_searched = text;
        }
        if (m_deliver)
            m_deliver(text);
    }
}

} // namespace keyboard
