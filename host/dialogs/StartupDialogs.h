// Start-up windows of the main program: CDlgNewWaitingAd, the borderless slideshow shown while
// the modules load after login, and CDlgAdvertising, the advertising page the login result may
// ask for.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/afxwin.h"
#include "platform/image.h"

class CDlgNewWaitingAd : public CDialog {
public:
    static constexpr UINT_PTR kTimerId = 1000;
    static constexpr INT_PTR kEndedByHost = 2000;

    // Loads every "*.png" of the program folder's "img" folder (by name; pictures that do not
    // load are skipped). `folder` replaces that folder for tests.
    explicit CDlgNewWaitingAd(CWnd* parent = nullptr, std::string folder = {});
    ~CDlgNewWaitingAd() override;

    void SetRunning(bool running) { m_running = running; }
    // From any thread: running 0, and a tick at once instead of up to a second later.
    void Stop();
    bool IsRunning() const { return m_running; }
    // The program icon of the edition for the window (the caller keeps it).
    void SetProgramIcon(HICON icon) { m_icon = icon; }
    // Runs modally; answers 2000 when it ended because running became 0.
    INT_PTR DoModal() override;
    // Modeless, for pictures and tests.
    BOOL CreateShown();

    int PictureCount() const { return int(m_pictures.size()); }
    int CurrentPicture() const { return m_current; }

protected:
    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR id) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    // Esc turns into Enter and Enter does nothing: no key closes the slideshow.
    void OnOK() override {}
    void OnCancel() override { OnOK(); }

private:
    void OnDestroy() override;
    std::atomic<bool> m_running {true};
    std::atomic<HWND> m_window {nullptr};
    bool m_ended = false; // the slideshow's own thread only
    INT_PTR m_result = -1;
    UINT_PTR m_timer = 0;
    int m_current = 0;
    HICON m_icon = nullptr;
    std::vector<std::unique_ptr<platform::CImage>> m_pictures;
};

// The advertising page. The embedded browser is not part of this client: the window shows its
// built-in light-grey page, and an address is logged and never run.
namespace platform::web {
class PageView;
}

class CDlgAdvertising : public CDialog {
public:
    explicit CDlgAdvertising(CWnd* parent = nullptr);
    ~CDlgAdvertising() override;

    std::string m_strUrl; // the page address, filled before navigating

    // Creates the window modeless without owner, navigates to the address, sizes it to
    // 800 x 600, shows and centres it (what the host does after login).
    BOOL CreateAndShow(const std::string& url);
    // Answers whether the address may be shown (http or https).
    static bool IsWebAddress(const std::string& url);
    // The address navigated to last (empty: the built-in page).
    const std::string& NavigatedAddress() const { return m_navigated; }
    // The embedded browser's page over the built-in one (null without a running browser).
    platform::web::PageView* Page() const { return m_page; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Navigate(const std::string& url);

private:
    std::string m_navigated;
    platform::web::PageView* m_page = nullptr; // owned by its child window
};
