// The page clients of Infopop's windows: CSimpleClientEx serves every CCefDlgBase dialog and
// turns the page messages into the dialog's operations; CSimpleClient serves the F10 window,
// a plain window, and opens a security only for a quote browser dialog owner.
#pragma once

#include <memory>
#include <string>

#include "platform/web.h"

namespace pageproto {
struct PageMessage;
}

namespace infopop {

class CCefDlgBase;

// What both clients share beyond the platform's client: loading the owner's address with the
// grey-release cookie, and keys the page leaves going to the owner's window.
class CClientBase : public platform::web::PageClient {
public:
    // Sets the cookie with the account's grey flag; false for an empty address.
    bool SetGrayCookie(const std::string& address);
    // The grey cookie, the account's address preparation, then the load.
    void loadOwnerAddress(platform::web::PageView& view, const std::string& address);

protected:
    void forwardKey(HWND owner, WPARAM key, LPARAM data);
};

// The F10 window's client: loads the page address its owner hands it once the page exists,
// and passes the keys the page leaves to the owner.
class CSimpleClient : public CClientBase {
public:
    explicit CSimpleClient(HWND owner) : m_owner(owner) {}
    void SetPageAddress(const std::string& address) { m_pageAddress = address; }
    const std::string& pageAddress() const { return m_pageAddress; }
    void NotifyPageChange(bool visible) { notifyPageChange(visible); }

    void onCreated(platform::web::PageView& view) override;
    void onKeyNotTaken(platform::web::PageView& view, WPARAM key, LPARAM data) override;
    // "changeCode_msg" with two entries opens the security when the owner is a quote browser
    // dialog (the F10 window never is); every other message is not this client's (false).
    bool dispatch(const pageproto::PageMessage& message);
    bool onPageMessage(platform::web::PageView& view, const pageproto::PageMessage& message) override;

private:
    HWND m_owner;
    std::string m_pageAddress;
};

class CSimpleClientEx : public CClientBase {
public:
    explicit CSimpleClientEx(CCefDlgBase* dialog) : m_dialog(dialog) {}

    // Hands a page message to the dialog's operation; false for an unknown name. Without a
    // dialog (its browser closed) the known names do nothing.
    bool dispatch(const pageproto::PageMessage& message);
    CCefDlgBase* dialog() const { return m_dialog; }
    void NotifyPageChange(bool visible, bool reload) { notifyPageChange(visible, &reload); }
    // The privilege values for the page's local storage (a frame script; service frames only).
    static std::string privilegeScript(const std::string& indexUtf8, const std::string& modelUtf8);

    void onCreated(platform::web::PageView& view) override;
    void onClosing(platform::web::PageView& view) override;
    void onClosed(platform::web::PageView& view) override;
    void onLoadStarted(platform::web::PageView& view) override;
    void onLoadFailed(platform::web::PageView& view) override;
    void onTitleChanged(platform::web::PageView& view, const std::string& title) override;
    bool onPageMessage(platform::web::PageView& view, const pageproto::PageMessage& message) override;
    void onKeyNotTaken(platform::web::PageView& view, WPARAM key, LPARAM data) override;

private:
    CCefDlgBase* m_dialog;
};

} // namespace infopop
