// The information push centre "ZelTools.AutoPushInfoCenter": at most one information window is
// current; every new message closes it before the next one is made. Closed windows free
// themselves and the centre forgets them.
#pragma once

#include <string>
#include <vector>

#include "platform/afxwin.h"
#include "tools/IAutoPushInfoCenter.h"

namespace tools {

class CInfoWnd;

class CAutoPushInfoCenter : public IAutoPushInfoCenter {
public:
    CAutoPushInfoCenter() = default;
    ~CAutoPushInfoCenter() override;
    CAutoPushInfoCenter(const CAutoPushInfoCenter&) = delete;
    CAutoPushInfoCenter& operator=(const CAutoPushInfoCenter&) = delete;

    void ShowMessageItem(common::MessageItem item) override;
    void ShowMessage(const char* json, int kind) override;

    // Attaches the main-window object to the main frame once, on the first request of the
    // service (later requests do not attach again, also when the first found no frame).
    void AttachMainWindowOnce(HWND mainFrame);
    bool Attached() const { return m_attachTried; }
    CInfoWnd* Current() const { return m_current; }
    int ShownCount() const { return m_shown; }
    // Called by a window that is being destroyed.
    void Forget(CInfoWnd* window);

private:
    CInfoWnd* NewWindow();
    // Tells the main window's listeners (the status bar's news strip) of a pushed text.
    void AnnounceNews(const std::string& title, const std::string& content);

    int m_shown = 0;
    // The main frame by its handle: the window object of the frame is the host's own, and a
    // second object attached to the handle would take the frame's messages from it.
    HWND m_mainWindow = nullptr;
    bool m_attachTried = false;
    CInfoWnd* m_current = nullptr;
    std::vector<CInfoWnd*> m_closing; // earlier windows asked to close, not destroyed yet
};

} // namespace tools
