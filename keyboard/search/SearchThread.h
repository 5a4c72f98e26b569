// The wizard's search thread: woken by the input-changed event, it takes the pending text under
// its lock (resetting the event in the same step), runs the search, gives a run up between
// sources when a newer text has arrived, and after a completed run stores the searched text and
// hands the results over synchronously (the window's message 1035), waiting while the table
// is rebuilt. Stop() (the window's destructor) sets the stop event and joins.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "KeyboardSearch.h"

namespace keyboard {

class SearchThread {
public:
    // deliver runs on the search thread after a completed run, with the text searched; the
    // caller makes it synchronous (the window sends 1035 and returns after the refresh).
    using Deliver = std::function<void(const std::string& text)>;

    SearchThread(KeyboardSearchEngine& engine, Deliver deliver);
    ~SearchThread();
    SearchThread(const SearchThread&) = delete;
    SearchThread& operator=(const SearchThread&) = delete;

    // False when the thread could not be started (logged; no search ever runs).
    bool Start();
    // Sets the stop event (a run in flight gives up at its next check); Stop also joins.
    void RequestStop();
    void Stop();
    bool Running() const { return m_thread.joinable(); }
    // True once the loop has ended (the owner may then join without waiting).
    bool Finished() const { return m_finished.load(); }

    // The window's source bits and command filter (read at the start of each run).
    void SetSources(unsigned sources, int commandFilter);

    // UI thread: the pending text (copied in by the service's key collection) and the wake-up.
    void SetPendingText(const std::string& text);
    std::string PendingText();
    void SignalInputChanged();
    // The input-changed handling of the window: empty text clears both texts and answers
    // false; a text equal to the searched one answers false; else pending = text, the event
    // is set and true answered.
    bool InputChanged(const std::string& text);
    std::string SearchedText();
    void ClearTexts();

private:
    void Loop();
    bool InputPending();

    KeyboardSearchEngine& m_engine;
    Deliver m_deliver;
    std::thread m_thread;
    std::atomic<bool> m_finished{false};

    std::mutex m_eventLock;
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_inputChanged = false;

    std::mutex m_pendingLock;
    std::string m_pending;
    std::mutex m_searchedLock;
    std::string m_searched;

    std::mutex m_sourceLock;
    unsigned m_sources = 0;
    int m_filter = 0;
};

} // namespace keyboard
