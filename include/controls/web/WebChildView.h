// The child view a browser control shows its page in: an interface of Widgetry's own, apart from
// the platform's page dialogs (platform/webview.h). The module that brings a browser engine
// installs a factory; while none is installed there is no view and the control goes on without
// its page. Texts cross this interface in UTF-8; the control converts them to GBK once.
#pragma once

#include "controls/web/WebVariant.h"
#include "platform/wintypes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace widgetry {

// Browser events, always delivered to the control.
class IWebViewEvents {
public:
    virtual void OnBeforeNavigate(const std::string& url, const std::string& frame, bool& cancel) = 0;
    virtual void OnNavigateComplete(const std::string& url) = 0;
    virtual void OnDocumentComplete(const std::string& url) = 0;
    virtual void OnTitleChange(const std::string& title) = 0;
    // A page asks for a new window: cancel keeps the engine from opening one.
    virtual void OnNewWindow(const std::string& url, bool& cancel) = 0;
    virtual void OnNavigateError(const std::string& url, const std::string& frame, int status,
                                 bool& cancel) = 0;
    // A key press on its way to the page: true swallows it.
    virtual bool OnKeyBeforePage(UINT virtualKey, bool control) = 0;

protected:
    ~IWebViewEvents() = default;
};

// The questions of the page's host (the control's site); only given when the control has one.
class IWebViewHost {
public:
    // A page message box (alert, confirm): true when the host took it (`result` its answer),
    // false to let the engine show its own.
    virtual bool ShowMessage(const std::string& text, const std::string& caption, UINT type,
                             int& result) = 0;
    // The page's context menu at a client point: true when the host took it (no engine menu).
    virtual bool ShowContextMenu(POINT point) = 0;
    // A script error of the page with its line, character, code, message and address as the
    // page reports them; the page's scripts always keep running.
    virtual void ShowScriptError(const WebVariant& line, const WebVariant& character,
                                 const WebVariant& code, const WebVariant& message,
                                 const WebVariant& url) = 0;
    // Whether the page of this origin gets the host's external object.
    virtual bool GetExternal(const std::string& origin) = 0;
    // The page called a member of the external object.
    virtual WebVariant CallExternal(const std::string& member, const std::vector<WebVariant>& args) = 0;

protected:
    ~IWebViewHost() = default;
};

class IWebChildView {
public:
    virtual ~IWebChildView() = default;
    // The view as a child of `parent` over the rectangle (parent client coordinates).
    virtual bool Create(HWND parent, const RECT& rect, IWebViewEvents* events,
                        IWebViewHost* host) = 0;
    virtual void Move(const RECT& rect) = 0;
    virtual HWND Window() const = 0;
    virtual void Navigate(const std::string& url, const std::string& postData,
                          const std::string& headers) = 0;
    // Whether a document is loaded (its script can be called).
    virtual bool HasDocument() const = 0;
    // Runs the script text in the page; `done` gets the value or the error message (UTF-8)
    // once it is known, on the view's thread, possibly before this returns.
    using Evaluated = std::function<void(bool ok, const WebVariant& value, const std::string& error)>;
    virtual void Evaluate(const std::string& script, Evaluated done) = 0;
    // The texts of the document's script elements; false without a document.
    virtual bool ScriptTexts(std::vector<std::string>& texts) = 0;
};

class IWebChildViewFactory {
public:
    virtual std::unique_ptr<IWebChildView> CreateView() = 0;

protected:
    ~IWebChildViewFactory() = default;
};

// The installed factory, or null while none is.
void SetWebChildViewFactory(IWebChildViewFactory* factory);
IWebChildViewFactory* WebChildViewFactory();

} // namespace widgetry
