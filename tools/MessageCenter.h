// The message centre: takes every message of the data centre's message service on that
// service's thread, ends the program through Reboot for a forced quit, passes linkage notices
// to the main window, and queues the rest for the user-interface thread (one window message
// 2034 per queued record), where each is shown through the tools service.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "datacenter/MessageRecords.h"
#include "tools/IMessageCenter.h"

class ISundry;
class IMessages;

namespace tools {

// "forcequit" and the text as one argument of the program's command-line splitter (quotes
// and the backslashes before them escaped), the text cut to 4 KiB.
std::string forcedQuitCommandLine(const std::string& text);

class CMessageCenter : public common::IMessageCallbacker,
                       public IMessageCenter,
                       public std::enable_shared_from_this<CMessageCenter> {
public:
    struct Environment {
        std::function<IMessages*()> messages;
        std::function<void(HWND window)> postNotice;                 // posts 2034 to the window
        std::function<void(HWND window, int linkageType)> postLinkage; // to the main window, UI thread
        std::function<bool(const std::string& program, const std::string& commandLine)> startProgram;
        std::function<void(const std::string& button)> markButton;   // the tool bar's news mark
    };

    CMessageCenter();
    explicit CMessageCenter(Environment environment);
    ~CMessageCenter() override;

    void Start(HWND window) override;
    void Stop() override;
    void OnMessage(const common::MessageItem& item) override;
    // User-interface thread, once per 2034: shows the oldest queued record.
    void handle_msg();
    // Set each time the service is asked for; records wait in the queue until then.
    void SetSundry(ISundry* sundry) { m_sundry = sundry; }

    std::size_t QueuedCount();
    int SubscriptionId() const { return m_subscription; }

private:
    Environment m_environment;
    std::atomic<HWND> m_window{nullptr};
    ISundry* m_sundry = nullptr;
    std::mutex m_mutex;
    std::deque<common::MessageItem> m_queue;
    // The last message shown (user-interface thread): the same one pushed again is not shown.
    bool m_shownAny = false;
    int m_lastColumn = 0;
    std::string m_lastTitle, m_lastContent;
    int m_subscription = -1;
};

} // namespace tools
