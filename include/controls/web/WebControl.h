// The embedded browser of the plug-ins' panes and dialogs: a child window holding a page view
// (IWebChildView), whose events and host questions go to owner callbacks; the owner calls the
// page's functions by name with text arguments and gets their result; page script errors are
// shown in a message box with line, character, message, code and address while the page's
// scripts keep running; chosen keys are swallowed; the page may get the control's external
// object when its origin is allowed.
#pragma once

#include "controls/web/WebChildView.h"
#include "platform/afxwin.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

class CWebControl : public CWnd {
public:
    class IWebEvent {
    public:
        virtual void AttachControl(CWebControl* control) = 0;
        virtual void OnNavigateComplete2(const std::string& url) = 0;
        virtual void OnBeforeNavigate2(const std::string& url, DWORD flags,
                                       const std::string& frame, const std::string& postData,
                                       const std::string& headers, BOOL* cancel) = 0;
        virtual void OnTitleChange(const std::string& title) = 0;
        virtual void OnDocumentComplete(const std::string& url) = 0;
        virtual void OnNavigateError(const std::string& url, const std::string& frame, DWORD status,
                                     BOOL* cancel) = 0;

    protected:
        ~IWebEvent() = default;
    };
    // The host's answers; a negative result gives no answer and the default applies.
    class IWebUIHandler {
    public:
        virtual void AttachControl(CWebControl* control) = 0;
        virtual long ShowContextMenu(POINT point) = 0;
        virtual long GetExternal(const std::string& origin) = 0; // 0: hand it out, 1: refuse

    protected:
        ~IWebUIHandler() = default;
    };
    class IWebShowUI {
    public:
        virtual void AttachControl(CWebControl* control) = 0;
        // 0 (taken, `result` its answer) or 1 (the engine shows its own box).
        virtual long ShowMessage(HWND window, const std::string& text, const std::string& caption,
                                 UINT type, int* result) = 0;

    protected:
        ~IWebShowUI() = default;
    };
    class IWebSafeMon {
    public:
        virtual void AttachControl(CWebControl* control) = 0;
        virtual void OnNavigateError(const std::string& url, const std::string& frame, DWORD status,
                                     BOOL* cancel) = 0;

    protected:
        ~IWebSafeMon() = default;
    };
    class IWebControlConfig {
    public:
        virtual int IsMessageBoxAllowed() = 0;
        virtual int IsContextMenuAllowed() = 0;
        virtual int IsHostUIEnabled() = 0;
        virtual std::set<UINT> GetBlockedKeys() = 0;
        virtual std::set<UINT> GetBlockedCtrlKeys() = 0;

    protected:
        ~IWebControlConfig() = default;
    };

    static constexpr DWORD kExternalObject = 0x8; // the page may get the external object

    CWebControl();
    ~CWebControl() override;

    // The child window and the page view inside it (none while no view is installed).
    BOOL CreateBrowser(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    virtual void NavigateEx(const std::string& url, DWORD flags = 0, const std::string& frame = "",
                            const std::string& postData = "");
    // Calls the page function with the texts as its arguments, in order; FALSE with the last
    // error text when it fails. Waits for the page at most 5 s, running the thread's messages.
    // The texts given one by one (count of them, each a text or a GBK string literal).
    template <class... Texts>
    BOOL CallJScript(const std::string& function, widgetry::WebVariant* result, int count,
                     const Texts&... texts)
    {
        if (count != int(sizeof...(texts))) {
            ShowError("The parameter is incorrect.");
            return FALSE;
        }
        return CallJScript(function, std::vector<std::string>{std::string(texts)...}, result);
    }
    BOOL CallJScript(const std::string& function, const std::vector<std::string>& args,
                     widgetry::WebVariant* result);
    // Whether the document's script can be called; the document's script texts.
    BOOL GetJScript();
    BOOL GetJScripts(std::vector<std::string>& texts);
    std::string GetLastError() const { return m_lastError; }
    void ModifyFlag(DWORD set, DWORD clear) { m_flags = (m_flags & ~clear) | set; }
    DWORD GetFlags() const { return m_flags; }
    // Origins ("https://host:port") whose pages may get the external object.
    void SetExternalOrigins(const std::vector<std::string>& origins) { m_externalOrigins = origins; }

    void SetCallBack(IWebEvent* callback);
    void SetCallBack(IWebShowUI* callback);
    void SetCallBack(IWebUIHandler* callback);
    void SetCallBack(IWebSafeMon* callback);
    void SetConfig(IWebControlConfig* config) { m_config = config; }

    // The page asks for a new window: http and https addresses load in this control.
    void NewWindow3(const std::string& url, BOOL* cancel);
    // Whether the key is swallowed before the page (the blocked keys of the configuration).
    bool IsKeyBlocked(UINT virtualKey, bool control);
    BOOL PreTranslateMessage(MSG* message) override;

    virtual long ShowMessage(HWND window, const std::string& text, const std::string& caption,
                             UINT type, int* result);
    // The page's script error; shows the box when the values have their expected types.
    virtual void ShowScriptError(const widgetry::WebVariant& line,
                                 const widgetry::WebVariant& character,
                                 const widgetry::WebVariant& code,
                                 const widgetry::WebVariant& message,
                                 const widgetry::WebVariant& url);
    // A member of the external object called by the page; a derived control declares members,
    // this one none (an error value).
    virtual widgetry::WebVariant InvokeExternal(const std::string& member,
                                                const std::vector<widgetry::WebVariant>& args);

    widgetry::IWebChildView* View() const { return m_view.get(); }

protected:
    void ShowError(const std::string& message);
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;

    virtual void OnBeforeNavigate2(const std::string& url, DWORD flags, const std::string& frame,
                                   const std::string& postData, const std::string& headers,
                                   BOOL* cancel);
    virtual void OnNavigateComplete2(const std::string& url);
    virtual void OnDocumentComplete(const std::string& url);
    virtual void OnTitleChange(const std::string& title);
    virtual void OnNavigateError(const std::string& url, const std::string& frame, DWORD status,
                                 BOOL* cancel);

private:
    class Events;
    class CWebControlSite;

    DWORD m_flags = 0;
    IWebEvent* m_event = nullptr;
    IWebShowUI* m_showUI = nullptr;
    IWebUIHandler* m_uiHandler = nullptr;
    IWebControlConfig* m_config = nullptr;
    IWebSafeMon* m_safeMon = nullptr;
    std::string m_lastError;
    std::vector<std::string> m_externalOrigins;
    std::unique_ptr<Events> m_events;
    std::unique_ptr<CWebControlSite> m_site;
    std::unique_ptr<widgetry::IWebChildView> m_view;
};
