// The tools' pop-up browser: a resizable window holding one page of the embedded browser.
// A 550-wide request sits 550 x 400 in the screen's lower right corner, any other is centred
// over the main window; it never gets smaller than 350 x 230; closing hides it (the page goes
// to a neutral page so media stop), asking first for the live room "股市直播"; maximising a
// live pop-up before a broadcast was opened closes it and asks the live-status service.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/afxwin.h"

namespace platform::web {
class PageClient;
class PageView;
}

namespace tools {

constexpr UINT kCefPopTemplateId = 6023;

// The running broadcast's address of a live-status reply: the JSON object between the first
// "{" and the last "}" with "code" the text "301" and an http(s) "data"; empty otherwise.
std::string liveAddressFromReply(const std::string& reply);
// The live-status server of a live page's address: its scheme and host on port 8081; empty
// for an address that is no web address.
std::string liveStatusServer(const std::string& liveAddress);
// Where a pop-up with this requested rectangle goes on a screen of this size.
CRect popupPlacement(const CRect& requested, int screenWidth, int screenHeight, bool& centre);

class CDlgCefPop : public CDialog {
public:
    std::string m_url;
    std::string m_title;
    CRect m_rect;

    // The live-status query: the service address, the POST and the opener of a broadcast.
    std::string m_liveAddress;
    std::function<std::string()> m_token;
    std::function<bool(const std::string& address, const std::string& body, std::string& reply)> m_post;
    std::function<bool(const std::string& address)> m_openExternal;
    std::function<int(const std::string& text, const std::string& caption)> m_ask; // IDYES / IDNO

    BOOL CreateOver(CWnd* owner);
    platform::web::PageView* page() const { return m_page; }
    // The live-status query (run by a close after a maximise).
    void OpenWeblvie();

    // Process-wide: broadcasts handed to the desktop browser, and the query-on-close flag.
    static int& externalOpenCount();
    static int& checkOnClose();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override { OnClose(); }
    void OnClose() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnGetMinMaxInfo(MINMAXINFO* info) override;
    void OnShowWindow(BOOL show, UINT status) override;
    void OnDestroy() override;

private:
    std::shared_ptr<platform::web::PageClient> m_client;
    platform::web::PageView* m_page = nullptr; // owned by its child window
    int m_lastWidth = 0, m_lastHeight = 0;
};

} // namespace tools
