// The browser control on the client's web engine under Xvfb: the library installs the engine's
// view as it starts, so a browser control made once the web runtime runs shows its page, reports
// its title and document, and hands the page's script texts out.
#include <gtest/gtest.h>

#include <filesystem>

#include "DisplayTestSupport.h"
#include "HostWindow.h"
#include "TestPaths.h"
#include "controls/web/PageChildView.h"
#include "controls/web/WebControl.h"
#include "peerkit/HttpPeer.h"
#include "platform/display.h"
#include "platform/headless.h"
#include "platform/web.h"
#include "protocol/PageProtocol.h"

using namespace quorvin_test;

namespace {

::testing::Environment* const displayEnvironment = ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

// Keeps what the control reports, in order of arrival, so the test can wait on it and compare
// addresses afterwards. The control is given only a pointer to it, so it has to outlive the
// control.
struct Events : CWebControl::IWebEvent {
    void AttachControl(CWebControl*) override {}
    void OnNavigateComplete2(const std::string& url) override { navigated.push_back(url); }
    // The BOOL* is left untouched, so this callback never asks for a navigation to be stopped.
    void OnBeforeNavigate2(const std::string& url, DWORD, const std::string&, const std::string&,
                           const std::string&, BOOL*) override
    {
        asked.push_back(url);
    }
    void OnTitleChange(const std::string& text) override { title = text; }
    void OnDocumentComplete(const std::string& url) override { documents.push_back(url); }
    void OnNavigateError(const std::string& url, const std::string&, DWORD, BOOL*) override { errors.push_back(url); }
    std::vector<std::string> navigated, asked, documents, errors;
    std::string title;
};

} // namespace

TEST(WebControlOnScreen, TheControlShowsItsPageOnTheClientsEngine)
{
    // Compared before the test sets anything up, so the factory can only have come from the
    // library's own start.
    EXPECT_EQ(widgetry::WebChildViewFactory(), &widgetry::PageChildViewFactory())
        << "the library installs the engine's view as it starts";
    peerkit::HttpPeer peer;
    peer.get("/quote.html", [](const peerkit::HttpRequestView&) {
        peerkit::HttpReply reply;
        reply.contentType = "text/html; charset=utf-8";
        // Each part is checked further down: the title, the text of the single script, and the red
        // body, whose zero margin lets the colour reach the edges.
        reply.body = "<!DOCTYPE html><html><head><title>quote</title><script>function add(a, b) { return a + b; }"
                     "</script></head><body style=\"margin:0;background:#ff0000\"></body></html>";
        return reply;
    });
    ASSERT_TRUE(peer.start().success);
    platform::web::RuntimeSettings settings;
    settings.extensionFolder = testpaths::installFolder("/bin/webext");
    settings.cacheFolder = testpaths::installFolder("/kwodata/browsercache");
    settings.serviceOrigins = {pageproto::originOf(peer.baseUrl())};
    ASSERT_EQ(platform::web::startRuntime(settings), platform::web::StartResult::Started);
    {
        // The inner scope ends the windows, the control and its callback object before the runtime
        // is stopped below.
        CWnd parent;
        static const char* name = HostWindowClass("WidgetryWebScreenHost");
        parent.CreateEx(0, name, "host", WS_POPUP | WS_VISIBLE, 40, 40, 400, 300, nullptr, nullptr);
        Events events;
        CWebControl control;
        control.SetCallBack(&events);
        ASSERT_TRUE(control.CreateBrowser(WS_VISIBLE, RECT{0, 0, 400, 300}, &parent, 5));
        ASSERT_NE(control.View(), nullptr) << "no page view";
        const std::string address = peer.baseUrl() + "/quote.html";
        control.NavigateEx(address);
        // Loading is asynchronous and the title and the finished document are separate reports, so
        // both are awaited, up to the guard time, before any address is compared.
        ASSERT_TRUE(runUntil([&] { return !events.documents.empty() && events.title == "quote"; }, kPageGuard))
            << events.title;
        EXPECT_EQ(events.documents.front(), address);
        EXPECT_EQ(events.navigated.front(), address);
        EXPECT_TRUE(events.errors.empty());
        // The control covers the parent's 400 by 300 area, so (200, 150) is its centre. Drawing
        // may come later than the document report, hence the polling.
        EXPECT_TRUE(runUntil([&] { return screenPixel(parent.m_hWnd, 200, 150) == RGB(255, 0, 0); }, kPageGuard));
        std::vector<std::string> scripts;
        // A false return means that the texts are not available yet, so the call is repeated until
        // it succeeds.
        ASSERT_TRUE(runUntil([&] { return control.GetJScripts(scripts); }, kPageGuard));
        ASSERT_EQ(scripts.size(), 1u);
        EXPECT_EQ(scripts[0], "function add(a, b) { return a + b; }");
        control.DestroyWindow();
        parent.DestroyWindow();
    }
    platform::web::stopRuntime();
}
