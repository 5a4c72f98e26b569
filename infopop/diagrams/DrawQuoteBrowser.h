// The diagrams that place web pages in a page layout: CDrawQuoteBrowser ("QuoteBrowser", module
// pages prefetched into hidden dialogs, switched between later, and the F10 page of a
// security) and CDrawQuoteBrowserEx ("QuoteBrowserEx", one page, the 7x24 news with the
// user's token). They draw nothing: each owns its quote browser dialogs (children of the main
// window) and keeps the shown one over its rectangle.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "chartbase/DrawBase.h"

class CWnd;
class IMainWnd;
class IInfopop;

namespace infopop {

class CDlgCEF;

// The neighbours a diagram reaches and what it reads of the configuration (looked up through
// the plug-in manager at Create when not given).
struct QuoteBrowserServices {
    IMainWnd* mainWindow = nullptr;
    IInfopop* infopop = nullptr;
    bool configured = false; // the configuration service exists
    std::string webBase;     // the URL configuration's web "Base"
    std::string homePageKey; // the default page option
    std::string f10Pattern;  // the F10 address pattern
    std::string newsUrl;     // the 7x24 news address
    bool given = false;      // a test gives them
};
QuoteBrowserServices lookUpQuoteBrowserServices(QuoteBrowserServices given);

// Where a browser dialog sits in the main window for a diagram rectangle: shifted down below
// the frame bars (87 with the tool bar shown, 31 without), taller by the extra pixels.
RECT browserPlacement(const RECT& diagram, bool toolBarShown, int extraHeight = 0);
// The same for a diagram of a page view: the rectangle is the view's, so it is moved by where the
// view's client sits in the owner's (a panel docked on the left moves the page, not only the
// bars above it). Without both windows, the fixed shift.
RECT browserPlacementOver(const RECT& diagram, HWND view, HWND owner, bool toolBarShown, int extraHeight = 0);

class CDrawQuoteBrowser : public CDrawBase {
public:
    explicit CDrawQuoteBrowser(int creationValue = 0, QuoteBrowserServices services = {});
    ~CDrawQuoteBrowser() override;

    BOOL Create(IDrawBaseParam* param) override;
    BOOL SetRect(RECT rect) override;
    void SetStyle(DWORD style) override;
    void OnLayoutNotify(UINT message, IDrawBaseParam* param) override;

    CDlgCEF* current() const { return m_current; }
    CDlgCEF* browser(const std::string& module) const;
    size_t browserCount() const { return m_browsers.size(); }
    const std::string& option() const { return m_option; }
    const std::string& pageId() const { return m_pageId; }
    // Closes the shown page (the plug-in's frame notice 1).
    void CloseCurrent();
    // The most recently created diagram of this kind (null when none lives).
    static CDrawQuoteBrowser* latest();

protected:
    // Makes a dialog's window under the owner (a test may make it without a page).
    virtual std::unique_ptr<CDlgCEF> makeBrowser(CWnd* owner);

private:
    void place(CDlgCEF* dialog);
    void openPage(IDrawBaseParam* param);
    void openF10(IDrawBaseParam* param);
    void bringForward(CDlgCEF* dialog, bool move);
    void show(CDlgCEF* dialog, bool visible);
    IMainWnd* mainWindow() const;

    int m_creationValue;
    QuoteBrowserServices m_services;
    CDlgCEF* m_current = nullptr;
    bool m_placed = false; // the shown dialog was put over the rectangle once
    bool m_showPending = false; // asked to show while the rectangle was empty
    std::string m_pageId, m_option, m_moduleId;
    std::map<std::string, std::unique_ptr<CDlgCEF>> m_browsers;
};

class CDrawQuoteBrowserEx : public CDrawBase {
public:
    explicit CDrawQuoteBrowserEx(int creationValue = 0, QuoteBrowserServices services = {});
    ~CDrawQuoteBrowserEx() override;

    BOOL Create(IDrawBaseParam* param) override;
    BOOL SetRect(RECT rect) override;
    void SetStyle(DWORD style) override;
    void OnLayoutNotify(UINT message, IDrawBaseParam* param) override;

    CDlgCEF* browser() const { return m_browser.get(); }
    // The page address: the 7x24 news address for that title (an other title has none), then
    // the token and the H5 version.
    // The token goes only to a service origin (see ServiceToken.h).
    static std::string newsAddress(const std::string& title, const std::string& newsUrl, const std::string& token,
                                   const std::string& h5Version, const std::vector<std::string>& serviceOrigins);

protected:
    virtual std::unique_ptr<CDlgCEF> makeBrowser(CWnd* owner);

private:
    void place();
    IMainWnd* mainWindow() const;
    int m_creationValue;
    QuoteBrowserServices m_services;
    std::unique_ptr<CDlgCEF> m_browser;
    std::string m_pageId, m_option, m_token, m_title;
};

// The plug-in's diagrams by name ("QuoteBrowser", "QuoteBrowserEx"); null for other names.
CDrawBase* makeQuoteBrowserDiagram(const char* name);

} // namespace infopop
