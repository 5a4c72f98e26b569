// The browser control's child view on the platform's web engine: a page of the running web
// runtime (WebKitGTK) in a child window of the control. Installed as the view factory when the
// library starts; without a running runtime (headless, or before the browser module started it)
// the factory makes no view and the control goes on without its page. The engine's page reports
// become the control's events. Left out: posted form data (the engine's request carries none, so
// such a navigation is refused with a log line) and the host's external object and message boxes
// (the page gets the engine's own).
#include "controls/web/PageChildView.h"

#include <cstdlib>
#include <memory>

#include "journaler/MxLogger.h"
#include "platform/web.h"
#include "platform/winuser.h"

namespace widgetry {
namespace {

CMxLoggerWrapper& viewLogger()
{
    static CMxLoggerWrapper logger("Widgetry");
    return logger;
}

// The page's reports, to the control's events.
class ChildClient : public platform::web::PageClient {
public:
    explicit ChildClient(IWebViewEvents* events) : m_events(events) {}
    void onLoadStarted(platform::web::PageView& view) override
    {
        bool cancel = false;
        m_events->OnBeforeNavigate(view.address(), std::string(), cancel);
        if (cancel)
            view.stopLoading();
    }
    void onLoadFailed(platform::web::PageView& view) override
    {
        bool cancel = false;
        m_events->OnNavigateError(view.address(), std::string(), 0, cancel);
        m_failed = true;
    }
    void onLoadFinished(platform::web::PageView& view) override
    {
        const bool failed = m_failed;
        m_failed = false;
        if (failed)
            return; // the client's error page: no document of the address
        m_events->OnNavigateComplete(view.address());
        m_events->OnDocumentComplete(view.address());
        readScripts(view);
    }
    void onTitleChanged(platform::web::PageView&, const std::string& title) override
    {
        m_events->OnTitleChange(title);
    }
    bool allowPopup(const std::string& address) override
    {
        bool cancel = false;
        m_events->OnNewWindow(address, cancel);
        return !cancel && PageClient::allowPopup(address);
    }
    // The document's script texts, read as it completes (a count, then each text).
    void readScripts(platform::web::PageView& view)
    {
        const unsigned generation = ++m_generation;
        m_scriptsRead = false;
        m_scripts.clear();
        // The answers come later: they reach this client only while it is there, and only for
        // the document they were asked for.
        std::weak_ptr<PageClient> self = weak_from_this();
        platform::web::PageView* page = &view;
        view.evaluate("String(document.scripts.length)", [self, generation, page](bool ok, const std::string& result) {
            auto client = std::static_pointer_cast<ChildClient>(self.lock());
            if (!client || generation != client->m_generation)
                return;
            const int count = ok ? std::atoi(result.c_str()) : 0;
            client->m_scripts.assign(size_t(count > 0 ? count : 0), std::string());
            if (count <= 0) {
                client->m_scriptsRead = true;
                return;
            }
            auto left = std::make_shared<int>(count);
            for (int i = 0; i < count; ++i)
                page->evaluate("document.scripts[" + std::to_string(i) + "].text",
                               [self, generation, i, left](bool ok, const std::string& text) {
                                   auto client = std::static_pointer_cast<ChildClient>(self.lock());
                                   if (!client || generation != client->m_generation)
                                       return;
                                   if (ok)
                                       client->m_scripts[size_t(i)] = text;
                                   if (--*left == 0)
                                       client->m_scriptsRead = true;
                               });
        });
    }
    bool scripts(std::vector<std::string>& out) const
    {
        if (!m_scriptsRead)
            return false;
        out = m_scripts;
        return true;
    }
    void forget() { ++m_generation; }

private:
    IWebViewEvents* m_events;
    bool m_failed = false;
    unsigned m_generation = 0;
    bool m_scriptsRead = false;
    std::vector<std::string> m_scripts;
};

class PageChildView : public IWebChildView {
public:
    ~PageChildView() override
    {
        if (m_client)
            m_client->forget();
        // The page goes with its window, which the control's window owns.
    }
    bool Create(HWND parent, const RECT& rect, IWebViewEvents* events, IWebViewHost*) override
    {
        if (!events)
            return false;
        m_client = std::make_shared<ChildClient>(events);
        platform::web::PageOptions options;
        options.backgroundArgb = 0xFFFFFFFF;
        m_view = platform::web::PageView::create(parent, rect, m_client, options);
        return m_view != nullptr;
    }
    void Move(const RECT& rect) override
    {
        if (m_view)
            ::MoveWindow(m_view->window(), rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
    }
    HWND Window() const override { return m_view ? m_view->window() : nullptr; }
    void Navigate(const std::string& url, const std::string& postData, const std::string&) override
    {
        if (!m_view)
            return;
        if (!postData.empty()) {
            MXLOG_INFO(viewLogger(), "web control: a navigation with posted data is not sent (the engine posts none)");
            return;
        }
        m_view->load(url);
    }
    bool HasDocument() const override { return m_view && m_view->loaded(); }
    void Evaluate(const std::string& script, Evaluated done) override
    {
        if (!m_view) {
            if (done)
                done(false, WebVariant(), "no page");
            return;
        }
        m_view->evaluate(script, [done](bool ok, const std::string& result) {
            if (done)
                done(ok, ok ? WebVariant::OfText(result) : WebVariant(), ok ? std::string() : result);
        });
    }
    bool ScriptTexts(std::vector<std::string>& texts) override
    {
        return m_view && m_client && m_client->scripts(texts);
    }

private:
    std::shared_ptr<ChildClient> m_client;
    platform::web::PageView* m_view = nullptr;
};

class PageChildViews : public IWebChildViewFactory {
public:
    std::unique_ptr<IWebChildView> CreateView() override
    {
        if (!platform::web::runtimeStarted())
            return nullptr;
        return std::make_unique<PageChildView>();
    }
};

} // namespace

IWebChildViewFactory& PageChildViewFactory()
{
    static PageChildViews factory;
    return factory;
}

} // namespace widgetry
