// Real pages under Xvfb on two loopback HTTP peers (a service origin and a foreign one): the
// page functions of nested frames reach the dialog, a foreign frame has none, the reply's
// alert, the system HTML control's end, the page pop-up's shared client, the runtime's start
// and shut-down.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>

#include "BrowserRuntime.h"
#include "CefDlgBase.h"
#include "DlgCefPop.h"
#include "InfopopFakes.h"
#include "DisplayTestSupport.h"
#include "SimpleClient.h"
#include "TestPaths.h"
#include "peerkit/HttpPeer.h"
#include "platform/web.h"
#include "protocol/PageProtocol.h"

using namespace quorvin_test;
namespace web = platform::web;

namespace {

::testing::Environment* const displayEnvironment =
    ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

// Takes the dialog's place behind a client and writes down what pages call, as text. It is built
// without a parent and no window is made for it.
class RecordingDialog : public infopop::CCefDlgBase {
public:
    RecordingDialog() : CCefDlgBase(0, nullptr, nullptr, nullptr, nullptr) {}
    std::vector<std::string> calls;
    int ChangeCode(const std::string& code, int market) override
    {
        // Arguments are joined without quotes or spaces: ChangeCode('600001', 4353) in a page
        // becomes "ChangeCode(600001,4353)", and the checks must spell it that way.
        calls.push_back("ChangeCode(" + code + "," + std::to_string(market) + ")");
        return 0;
    }
    void SetModuleName(const std::string& name) override { calls.push_back("SetModuleName(" + name + ")"); }
    void ShowSysMenu(bool show) override { calls.push_back(show ? "ShowSysMenu(1)" : "ShowSysMenu(0)"); }
    void SetClosing() override { calls.push_back("SetClosing()"); }
    // Looks for the call anywhere in the list, because the order between frames is not fixed.
    bool has(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
};

// The dialog's client with fixed privilege values in place of the account's; the addresses of
// the loads that failed.
class FixedPrivilegeClient : public infopop::CSimpleClientEx {
public:
    using CSimpleClientEx::CSimpleClientEx;
    // The script is set as the load starts, before the page's own scripts read the storage. The
    // base method is not called, so these fixed values are the ones the pages find.
    void onLoadStarted(web::PageView& view) override
    {
        view.setFrameScript(privilegeScript("index-1", "model-2"));
    }
    void onLoadFailed(web::PageView& view) override
    {
        // Noted before the base handles the failure, which still runs, so the dialog is told as
        // usual.
        failed.push_back(view.address());
        CSimpleClientEx::onLoadFailed(view);
    }
    std::vector<std::string> failed;
};

// The zero margin matters for the mouse tests: a position in the page is then the same as a
// position in the window.
peerkit::HttpReply html(const std::string& body)
{
    peerkit::HttpReply reply;
    reply.contentType = "text/html; charset=utf-8";
    reply.body = "<!DOCTYPE html><html><body style=\"margin:0;background:#fff\">" + body + "</body></html>";
    return reply;
}

// The engine returns null while a page has no title, and a string must not be built from null;
// such a page gives "".
std::string titleOf(web::PageView* view)
{
    const char* title = webkit_web_view_get_title(view->widget());
    return title ? title : "";
}

// The two peers and the runtime are shared by the tests of the suite, while each test has its own
// dialog and top window. The runtime may be stopped by a test, and SetUp starts it again.
class InfopopDisplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        service = new peerkit::HttpPeer;
        foreign = new peerkit::HttpPeer;
        // A peer's routes are all added before it starts: its HTTP workers read them unlocked.
        foreign->get("/foreign.html", [](const peerkit::HttpRequestView&) {
            // Reading the storage may throw in a foreign frame, so it is caught and p stays null.
            // The frame tries ChangeCode if there is one, then reports to the top page; without
            // functions or values the report is "undefined null".
            return html("<script>var p = null; try { p = localStorage.getItem('queryUserPrivilegeIndex'); } catch (e) {}"
                        "if (window.ChangeCode) ChangeCode('666666', 4353);"
                        "parent.postMessage(typeof window.ChangeCode + ' ' + p, '*');</script>");
        });
        ASSERT_TRUE(foreign->start().success);
        // The nested page embeds this address, and the port is known once the peer runs, so the
        // foreign peer is started first. The route keeps a copy, as it is called after this
        // function has returned.
        const std::string foreignBase = foreign->baseUrl();
        // Three nested frames of the service, each opening a security; a foreign frame tells
        // the top page what it has.
        service->get("/nested.html", [foreignBase](const peerkit::HttpRequestView&) {
            // The message listener stands before the frames in the page, so the foreign frame's
            // report cannot arrive too early.
            return html("<script>ChangeCode('600001', 4353);"
                        "SetModuleName('top ' + localStorage.getItem('queryUserPrivilegeIndex'));"
                        "window.addEventListener('message', function (e) { SetModuleName('foreign ' + e.data); });"
                        "</script><iframe src=\"/frame1.html\"></iframe>"
                        "<iframe src=\"" + foreignBase + "/foreign.html\"></iframe>");
        });
        service->get("/frame1.html", [](const peerkit::HttpRequestView&) {
            // A call whose argument throws when read as text still returns undefined.
            return html("<script>ChangeCode('600002', 4353);"
                        "try { SetModuleName('returned ' + ChangeCode({ toString: function () { throw 1; } }, 1)); }"
                        " catch (e) { SetModuleName('threw'); }"
                        "</script><iframe src=\"/frame2.html\"></iframe>");
        });
        // The third level, inside frame1. It reads the other of the two privilege values, so both
        // are covered by the nested page.
        service->get("/frame2.html", [](const peerkit::HttpRequestView&) {
            return html("<script>ChangeCode('600003', 4353);"
                        "SetModuleName('deep ' + localStorage.getItem('queryUserPrivilegeModelForHomePagePc'));"
                        "</script>");
        });
        service->get("/reply.html", [](const peerkit::HttpRequestView&) {
            return html("<script>ChangeCode('600000', 1);</script>");
        });
        service->get("/shut.html", [](const peerkit::HttpRequestView&) {
            // Called from onload, with 5 as a result that cannot be mistaken for the 0 the test
            // starts from or the 1 of the OK button.
            return html("<script>window.onload = function () { window.external.ShutMyself(5); };</script>");
        });
        service->get("/buttons.html", [](const peerkit::HttpRequestView&) {
            // The title changes when the page has loaded, which tells the test that the button is
            // there to be clicked.
            return html("<button id=\"ButtonOK\" style=\"position:absolute;left:0;top:0;width:120px;height:60px\">OK</button>"
                        "<script>window.onload = function () { document.title = 'ready'; };</script>");
        });
        service->get("/opener.html", [](const peerkit::HttpRequestView&) {
            return html("<script>window.open('/popup.html', 'pop', 'width=300,height=200');</script>");
        });
        service->get("/notice.html", [](const peerkit::HttpRequestView&) {
            // The block is as large as the test window, so a right click inside the window hits
            // it. Both the notice and the click are shown through the title, which the test can
            // read.
            return html("<div style=\"position:absolute;left:0;top:0;width:500px;height:400px\" "
                        "oncontextmenu=\"document.title='menu'\"></div>"
                        "<script>function onMsg(text) { document.title = text; }</script>");
        });
        service->get("/agent.html", [](const peerkit::HttpRequestView& request) {
            // The header that arrived is written into the page's script, so the page itself
            // compares it with navigator.userAgent. Names are compared exactly, hence the two
            // spellings; scriptString makes the value a script literal.
            std::string agent;
            for (const auto& [name, value] : request.headers)
                if (name == "User-Agent" || name == "user-agent")
                    agent = value;
            return html("<script>document.title = (navigator.userAgent === " + pageproto::scriptString(agent) +
                        ") ? 'same agent' : 'other agent';</script>");
        });
        service->get("/buy.html", [](const peerkit::HttpRequestView&) {
            // Calls from onload, with no click needed.
            return html("<div style=\"position:absolute;left:0;top:0;width:200px;height:100px;background:#1e90ff\"></div>"
                        "<script>window.onload = function () { ChangeCode('600000', 4353); };</script>");
        });
        service->get("/popup.html", [](const peerkit::HttpRequestView&) {
            return html("<script>ChangeCode('600009', 4353);</script>");
        });
        ASSERT_TRUE(service->start().success);
        // Comes after the service peer's start, because the settings need its address.
        startRuntime();
    }
    static void startRuntime()
    {
        web::RuntimeSettings settings;
        settings.extensionFolder = testpaths::installFolder("/bin/webext");
        settings.cacheFolder = testpaths::installFolder("/kwodata/browsercache");
        // The service's origin is listed and the foreign peer's is not. Both are on loopback, but
        // an origin includes the port, so they differ.
        settings.serviceOrigins = {pageproto::originOf(service->baseUrl())};
        settings.userAgent = infopop::kUserAgent;
        ASSERT_EQ(web::startRuntime(settings), web::StartResult::Started);
    }
    static void TearDownTestSuite()
    {
        // The runtime stops before the peers are deleted, so its pages have no requests left for
        // them.
        web::stopRuntime();
        delete service;
        delete foreign;
    }
    void SetUp() override
    {
        // The shut-down test leaves the runtime stopped; whichever test runs next needs it again.
        if (!web::runtimeStarted())
            startRuntime();
        // The window class is registered once for the process, as a second registration under the
        // same name would fail.
        static bool registered = [] {
            WNDCLASS windowClass{};
            windowClass.lpfnWndProc = DefWindowProc;
            windowClass.lpszClassName = "InfopopDisplayTestWindow";
            return RegisterClass(&windowClass) != 0;
        }();
        ASSERT_TRUE(registered);
        // The window's corner is at 50, 50 on the screen, which is why the mouse tests add 50 to
        // each page position.
        top = CreateWindowEx(0, "InfopopDisplayTestWindow", "InfopopDisplayTest", WS_POPUP | WS_VISIBLE, 50,
                             50, 500, 400, nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override { DestroyWindow(top); }
    web::PageView* open(std::shared_ptr<web::PageClient> client, const std::string& path,
                        const web::PageOptions& options = {})
    {
        // The returned pointer does not own the page: it ends with the top window in TearDown. It
        // can be null, so tests check it before use.
        web::PageView* view = web::PageView::create(top, RECT{0, 0, 500, 400}, std::move(client), options);
        if (view)
            view->load(service->baseUrl() + path);
        return view;
    }
    static peerkit::HttpPeer* service;
    static peerkit::HttpPeer* foreign;
    RecordingDialog dialog; // outlives the pages of the window (TearDown)
    HWND top = nullptr;
};

peerkit::HttpPeer* InfopopDisplayTest::service = nullptr;
peerkit::HttpPeer* InfopopDisplayTest::foreign = nullptr;

TEST_F(InfopopDisplayTest, NestedServiceFramesReachTheDialogAndAForeignFrameHasNoFunctions)
{
    // The test keeps its own share of the client, to read the failed addresses from it.
    auto client = std::make_shared<FixedPrivilegeClient>(&dialog);
    ASSERT_NE(open(client, "/nested.html"), nullptr);
    // Until every frame has made every call it makes (the frames call in no fixed order), or the
    // page failed to load (told as that at once).
    const bool ended = runUntil([&] {
        // A failed load ends the wait at once, where the calls would be awaited until the guard
        // runs out.
        return !client->failed.empty() ||
               (dialog.has("ChangeCode(600001,4353)") && dialog.has("ChangeCode(600002,4353)") &&
                dialog.has("ChangeCode(600003,4353)") && dialog.has("SetModuleName(foreign undefined null)") &&
                dialog.has("SetModuleName(top index-1)") && dialog.has("SetModuleName(deep model-2)") &&
                dialog.has("SetModuleName(returned undefined)"));
    }, kPageGuard);
    // Must come before the check of the wait's result: a failed load also ends the wait with true,
    // and this line names the address.
    ASSERT_TRUE(client->failed.empty()) << "the page did not load: " << ::testing::PrintToString(client->failed)
                                        << " (the web log names the engine's error)";
    ASSERT_TRUE(ended) << "not every frame called within " << kPageGuard.count()
                       << " s: " << ::testing::PrintToString(dialog.calls);
    // The privilege values are in the service frames' storage, not in the foreign frame's.
    EXPECT_TRUE(dialog.has("SetModuleName(top index-1)")) << ::testing::PrintToString(dialog.calls);
    EXPECT_TRUE(dialog.has("SetModuleName(deep model-2)"));
    // Worth checking because the foreign frame's report has arrived by now, and the frame sends it
    // after its attempt to call.
    EXPECT_FALSE(dialog.has("ChangeCode(666666,4353)"));
    EXPECT_TRUE(dialog.has("SetModuleName(returned undefined)")) << ::testing::PrintToString(dialog.calls);
}

TEST_F(InfopopDisplayTest, TheWebWindowClientsReplyShowsThePagesAlert)
{
    // The page has no alert of its own, it just calls ChangeCode, so the text found below can come
    // from nowhere but the client's reply.
    web::PageView* view = open(web::makeWebWindowClient(), "/reply.html");
    ASSERT_NE(view, nullptr);
    std::string alert;
    g_signal_connect(view->widget(), "script-dialog", G_CALLBACK(+[](WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) -> gboolean {
                         *static_cast<std::string*>(data) = webkit_script_dialog_get_message(dialog);
                         // TRUE tells the engine that the dialog has been dealt with, so it shows
                         // none of its own.
                         return TRUE;
                     }),
                     &alert);
    ASSERT_TRUE(runUntil([&] { return !alert.empty(); }, kPageGuard));
    EXPECT_EQ(alert, "Got ChangeCode Reply from Browser process");
}

TEST_F(InfopopDisplayTest, TheSystemHtmlControlEndsByShutMyselfAndByTheOkButton)
{
    web::PageOptions options;
    options.systemHtml = true;
    int result = 0;
    // A plain client, with no dialog behind it: the end is reported through the view's own
    // callback.
    web::PageView* view = open(std::make_shared<web::PageClient>(), "/shut.html", options);
    ASSERT_NE(view, nullptr);
    // Set after the load was requested but before the loop runs, so the page cannot end unheard.
    view->onExternalEnd = [&](int value) { result = value; };
    ASSERT_TRUE(runUntil([&] { return result != 0; }, kPageGuard));
    EXPECT_EQ(result, 5);
    // Back to zero, or the second wait would end at once on the 5.
    result = 0;
    // The same view is loaded again, so an end reported by one page does not use up the view or
    // its callback.
    view->load(service->baseUrl() + "/buttons.html");
    ASSERT_TRUE(runUntil([&] {
        const char* title = webkit_web_view_get_title(view->widget());
        return title && std::string(title) == "ready";
    }, kPageGuard));
    // Screen position 90, 80 is 40, 30 in the page, inside the button of 120 by 60.
    xMove(50 + 40, 50 + 30);
    xButton(1, true);
    xButton(1, false);
    ASSERT_TRUE(runUntil([&] { return result != 0; }, kPageGuard));
    EXPECT_EQ(result, 1); // IDOK
}

TEST_F(InfopopDisplayTest, APagesPopupSharesItsClientAndALoadErrorGivesTheSystemMenu)
{
    auto client = std::make_shared<infopop::CSimpleClientEx>(&dialog);
    web::PageView* view = open(client, "/opener.html");
    ASSERT_NE(view, nullptr);
    // The opener calls nothing itself. The code 600009 comes from the window it opens, so its
    // arrival in this dialog shows the shared client.
    ASSERT_TRUE(runUntil([&] { return dialog.has("ChangeCode(600009,4353)"); }, kPageGuard));
    // A port nobody listens on any more.
    std::string closed;
    {
        // Started to be given a real port, then ended with this block, so the address is well
        // formed but the connection fails.
        peerkit::HttpPeer gone;
        ASSERT_TRUE(gone.start().success);
        closed = gone.baseUrl() + "/refused";
    }
    view->load(closed);
    ASSERT_TRUE(runUntil([&] { return dialog.has("ShowSysMenu(1)"); }, kPageGuard));
}

TEST_F(InfopopDisplayTest, ASecondStartIsRefusedAndShutDownEndsTheWebProcesses)
{
    web::RuntimeSettings again;
    // Empty settings are refused while the runtime runs, and the next check shows that they have
    // not replaced the first ones.
    EXPECT_EQ(web::startRuntime(again), web::StartResult::AlreadyStarted);
    EXPECT_EQ(web::runtimeSettings().userAgent, infopop::kUserAgent);
    // The page and its requests carry the runtime's user agent.
    service->clearRequests();
    web::PageView* view = open(std::make_shared<web::PageClient>(), "/agent.html");
    ASSERT_NE(view, nullptr);
    // The page's script sets the title after the load has ended: wait for the title itself.
    ASSERT_TRUE(runUntil([&] { return view->loaded() && !titleOf(view).empty(); }, kPageGuard));
    EXPECT_EQ(titleOf(view), "same agent");
    // The earlier requests were cleared before the load, so exactly one is expected here.
    const std::vector<peerkit::HttpRequestView> requests = service->requests("/agent.html");
    ASSERT_EQ(requests.size(), 1u);
    // The page compared its own agent with the header; this compares the header with the constant,
    // so the three are shown to be equal.
    std::string sent;
    for (const auto& [name, value] : requests[0].headers)
        if (name == "User-Agent" || name == "user-agent")
            sent = value;
    EXPECT_EQ(sent, infopop::kUserAgent);
    // Waits until there is a process, since a count of zero after the stop would otherwise prove
    // nothing.
    ASSERT_TRUE(runUntil([&] { return web::webProcessCount() > 0; }, kPageGuard));
    web::stopRuntime();
    EXPECT_FALSE(web::runtimeStarted());
    // The processes end on their own time after the stop, so the count is awaited and not read
    // once.
    ASSERT_TRUE(runUntil([&] { return web::webProcessCount() == 0; }, kPageGuard));
}

// A global, as the hook is a plain function. It holds a reference of its own, which the test gives
// back.
WebKitContextMenu* shownMenu = nullptr;

gboolean contextMenuEmitted(GSignalInvocationHint*, guint count, const GValue* values, gpointer)
{
    // The signal's values are the view first, then the menu. The first menu is kept and
    // referenced, so that it can still be examined after the emission has ended.
    if (count >= 2 && !shownMenu)
        shownMenu = WEBKIT_CONTEXT_MENU(g_object_ref(g_value_get_object(&values[1])));
    // TRUE keeps the hook installed. With FALSE the library would remove it, and the test's own
    // removal by id would find nothing.
    return TRUE;
}

TEST_F(InfopopDisplayTest, ThePageChangeNoticeReachesOnMsgAndThePageHasNoContextMenu)
{
    auto client = std::make_shared<infopop::CSimpleClientEx>(&dialog);
    web::PageView* view = open(client, "/notice.html");
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(runUntil([&] { return view->loaded(); }, kPageGuard));
    client->NotifyPageChange(true, false);
    ASSERT_TRUE(runUntil([&] { return titleOf(view).find("pageChange") != std::string::npos; }, kPageGuard));
    // The notice carries the host alone, without port or path, and the two arguments as visible
    // and reload.
    EXPECT_EQ(titleOf(view), "{\"event\":\"pageChange\",\"url\":\"127.0.0.1\",\"visible\":true,\"reload\":false}");
    // A right click: the page sees it, the engine's menu comes and is emptied and not shown.
    guint signal = g_signal_lookup("context-menu", WEBKIT_TYPE_WEB_VIEW);
    // The hook sees the menu before the connected handlers do; its items are counted after the
    // emission, when the client has had its turn.
    gulong hook = g_signal_add_emission_hook(signal, 0, contextMenuEmitted, nullptr, nullptr);
    xMove(50 + 200, 50 + 200);
    xButton(3, true);
    xButton(3, false);
    // Two separate signs are needed, the engine's menu and the page's own event, and they may come
    // in either order.
    ASSERT_TRUE(runUntil([&] { return shownMenu != nullptr && titleOf(view) == "menu"; }, kPageGuard));
    g_signal_remove_emission_hook(signal, hook);
    EXPECT_EQ(webkit_context_menu_get_n_items(shownMenu), 0u);
    g_object_unref(shownMenu);
    shownMenu = nullptr;
}

// The pop-up page dialog of the service's operation 0, watched from a timer of its loop.
struct PopupWatch {
    RecordingMainWindow* main = nullptr;
    bool closed = false;
    int ticks = 0;
};
// A timer procedure is given no user data, so the watch is reached through this pointer. It is set
// before the timer starts.
PopupWatch* popupWatch = nullptr;

void CALLBACK watchPopup(HWND, UINT, UINT_PTR id, DWORD)
{
    // Found by the title the test sets; null until the dialog is open, and then this tick does
    // nothing.
    HWND dialog = FindWindow(nullptr, "Page dialog");
    // Closes the dialog once the main window has received something, or after about 30 seconds
    // (1200 ticks of 25 ms). Ticks count while the dialog is open and nothing was sent, so a page
    // that never calls fails the test and does not hang it.
    if (dialog && (!popupWatch->main->sent.empty() || ++popupWatch->ticks > 1200)) {
        // Stopped before the close is posted, so that no later tick posts a second one.
        KillTimer(nullptr, id);
        // Posted, so the callback returns before the dialog starts to close.
        PostMessage(dialog, WM_CLOSE, 0, 0);
        popupWatch->closed = true;
    }
}

TEST_F(InfopopDisplayTest, ThePopupPageDialogsPageOpensASecurityInTheMainWindow)
{
    KnownCodes codes;
    codes.known = {{0, 0, "600000"}};
    RecordingMainWindow main;
    infopop::CDlgCefPop popup(nullptr, false, &main, &codes);
    popup.SetUrl(infopop::CDlgCefPop::completeAddress(service->baseUrl() + "/buy.html", 1, ""));
    popup.SetTitle("Page dialog");
    PopupWatch watch{&main};
    popupWatch = &watch;
    // Must be set before Run, which does not return until the dialog is closed. With no window
    // given, the system picks the timer's id, and the callback receives it.
    SetTimer(nullptr, 0, 25, watchPopup);
    popup.Run();
    // The watch is a local of this test, so the pointer is cleared before it goes.
    popupWatch = nullptr;
    EXPECT_TRUE(watch.closed);
    ASSERT_EQ(main.sent.size(), 1u);
    EXPECT_EQ(main.sent[0].message, 10003);
    // The page passed '600000' with 4353, but the main window gets the entry from the known codes,
    // {0, 0, "600000"}.
    EXPECT_EQ(main.sent[0].codes, (std::vector<common::CodeID>{{0, 0, "600000"}}));
    EXPECT_EQ(main.panels, std::vector<std::string>{"quote_diagram/1/public_owner"});
    EXPECT_TRUE(popup.closing()); // its page closed with it and marked it closing
}

} // namespace
