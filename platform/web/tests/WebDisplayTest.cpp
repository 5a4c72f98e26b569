// Pages on screen under Xvfb: a web view over a child window of a top-level window, on the
// loopback HTTP peer, with real XTest input.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <filesystem>
#include <chrono>
#include <memory>
#include <thread>

#include "DisplayTestSupport.h"
#include "peerkit/HttpPeer.h"
#include "platform/nativechild.h"
#include "platform/webview.h"
#include "platform/winctrl.h"
#include "platform/web.h"
#include "protocol/PageProtocol.h"
#include "TestPaths.h"

using namespace quorvin_test;
namespace web = platform::web;

namespace {

::testing::Environment* const displayEnvironment =
    ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

constexpr const char* kBlockPage =
    "<!DOCTYPE html><html><body style=\"margin:0;background:#ffffff\">"
    "<div style=\"position:absolute;left:0;top:0;width:100px;height:60px;background:#ff0000\"></div>"
    "<input id=\"field\" style=\"position:absolute;left:10px;top:120px;width:150px\" "
    "onfocus=\"document.title='focused'\" oninput=\"document.title=this.value\"></body></html>";

class RecordingClient : public web::PageClient {
public:
    std::vector<WPARAM> keys;
    int failures = 0;
    void onKeyNotTaken(web::PageView&, WPARAM key, LPARAM) override { keys.push_back(key); }
    void onLoadFailed(web::PageView&) override { ++failures; }
    void onLoadFinished(web::PageView&) override { ++finished; }
    int finished = 0;
};

// The slow page's answer waits until the case lets it go (5 s at most).
std::atomic<bool> slowAsked{false}, slowReleased{false};
// The stalling page answers a request only when it asks for a fresh copy; any other waits
// until the case lets it go (30 s at most).
std::atomic<bool> stallReleased{false};
std::atomic<int> freshStallRequests{0};

// A window that takes the focus when clicked, as our controls do; the clicks it got.
std::atomic<int> plainClicks{0};
LRESULT CALLBACK plainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_LBUTTONDOWN) {
        ++plainClicks;
        SetFocus(window);
    }
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT all{};
        GetClientRect(window, &all);
        HBRUSH green = CreateSolidBrush(RGB(0, 160, 0));
        FillRect(dc, &all, green);
        DeleteObject(green);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// A band across a window that lights while the pointer is over it, as the menu band's buttons
// do: it asks for the leave on each move and counts the moves and leaves it gets.
std::atomic<int> bandMoves{0}, bandLeaves{0};
LRESULT CALLBACK bandProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MOUSEMOVE) {
        ++bandMoves;
        TRACKMOUSEEVENT track{};
        track.cbSize = sizeof track;
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = window;
        TrackMouseEvent(&track);
        return 0;
    }
    if (message == WM_MOUSELEAVE) {
        ++bandLeaves;
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

class WebDisplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        peer = new peerkit::HttpPeer;
        const auto html = [](std::string body) {
            return [body = std::move(body)](const peerkit::HttpRequestView&) {
                peerkit::HttpReply reply;
                reply.contentType = "text/html; charset=utf-8";
                reply.body = body;
                return reply;
            };
        };
        peer->get("/shut.html", html("<html><body><script>window.onload = function () { window.external.ShutMyself(5); };"
                                     "</script></body></html>"));
        peer->get("/block.html", html(kBlockPage));
        // Red, and its own style hides what a script adds to its body.
        peer->get("/stubborn.html",
                  html("<!DOCTYPE html><html><head><style>body > div { display: none !important; }</style></head>"
                       "<body style=\"margin:0;background:#ff0000\"></body></html>"));
        peer->get("/yellow.html", html("<!DOCTYPE html><html><body style=\"margin:0;background:#ffff00\"></body></html>"));
        peer->get("/stall.html", [](const peerkit::HttpRequestView& request) {
            bool fresh = false;
            for (const auto& [name, value] : request.headers)
                fresh = fresh || ((name == "Cache-Control" || name == "cache-control") &&
                                  value.find("no-cache") != std::string::npos);
            if (fresh)
                ++freshStallRequests;
            for (int waited = 0; !fresh && waited < 3000 && !stallReleased; ++waited)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            peerkit::HttpReply reply;
            reply.contentType = "text/html; charset=utf-8";
            reply.body = kBlockPage;
            return reply;
        });
        peer->get("/slow.html", [](const peerkit::HttpRequestView&) {
            slowAsked = true;
            for (int waited = 0; waited < 500 && !slowReleased; ++waited)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            peerkit::HttpReply reply;
            reply.contentType = "text/html; charset=utf-8";
            reply.body = "<html><body>slow</body></html>";
            return reply;
        });
        ASSERT_TRUE(peer->start().success);
        web::RuntimeSettings settings;
        settings.extensionFolder = testpaths::installFolder("/bin/webext");
        settings.cacheFolder = testpaths::installFolder("/kwodata/browsercache");
        settings.serviceOrigins = {pageproto::originOf(peer->baseUrl())};
        ASSERT_EQ(web::startRuntime(settings), web::StartResult::Started);
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = plainProc;
        windowClass.lpszClassName = "WebDisplayTestWindow";
        RegisterClass(&windowClass);
        WNDCLASS bandClass{};
        bandClass.lpfnWndProc = bandProc;
        bandClass.lpszClassName = "WebDisplayTestBand";
        RegisterClass(&bandClass);
    }
    static void TearDownTestSuite()
    {
        web::stopRuntime();
        delete peer;
        peer = nullptr;
    }
    void TearDown() override
    {
        if (top)
            DestroyWindow(top);
    }
    // A top-level window at (100, 100) with a child window at (50, 40) of 300 x 200.
    web::PageView* showPage(std::shared_ptr<web::PageClient> client)
    {
        top = CreateWindowEx(0, "WebDisplayTestWindow", "WebDisplayTest", WS_POPUP | WS_VISIBLE,
                             100, 100, 600, 400, nullptr, nullptr, nullptr, nullptr);
        web::PageOptions options;
        options.backgroundArgb = 0xFF0000FF;
        web::PageView* view = web::PageView::create(top, RECT{50, 40, 350, 240}, std::move(client), options);
        if (!view)
            return nullptr;
        view->load(peer->baseUrl() + "/block.html");
        return view;
    }
    // The same window with a shown child window there, the page's own: a page of it asked for
    // is held until drawn (holdUntilDrawn), blue meanwhile.
    web::PageView* heldPage(HWND& panel)
    {
        top = CreateWindowEx(0, "WebDisplayTestWindow", "WebDisplayTest", WS_POPUP | WS_VISIBLE, 100, 100, 600, 400,
                             nullptr, nullptr, nullptr, nullptr);
        panel = CreateWindowEx(0, "WebDisplayTestWindow", "", WS_CHILD | WS_VISIBLE, 50, 40, 300, 200, top, nullptr,
                               nullptr, nullptr);
        web::PageOptions options;
        options.backgroundArgb = 0xFF0000FF;
        options.holdUntilDrawn = true;
        return web::PageView::create(panel, RECT{0, 0, 300, 200}, std::make_shared<RecordingClient>(), options);
    }
    static peerkit::HttpPeer* peer;
    HWND top = nullptr;
};

peerkit::HttpPeer* WebDisplayTest::peer = nullptr;

TEST_F(WebDisplayTest, PageShowsOverItsChildWindowAndFollowsItsMovesAndSizes)
{
    web::PageView* view = showPage(std::make_shared<RecordingClient>());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(runUntil([&] { return view->loaded() && screenPixel(top, 55, 45) == RGB(255, 0, 0); }, kPageGuard));
    // Around the page our own picture shows.
    EXPECT_EQ(screenPixel(top, 20, 20), RGB(0, 160, 0));
    EXPECT_EQ(screenPixel(top, 250, 45), RGB(255, 255, 255));
    SetWindowPos(view->window(), nullptr, 200, 100, 200, 150, SWP_NOZORDER);
    ASSERT_TRUE(runUntil([&] { return screenPixel(top, 205, 105) == RGB(255, 0, 0); }, kPageGuard));
    EXPECT_NE(screenPixel(top, 55, 45), RGB(255, 0, 0));
    // Hidden with its window, shown again with it.
    ShowWindow(view->window(), SW_HIDE);
    ASSERT_TRUE(runUntil([&] { return screenPixel(top, 205, 105) == RGB(0, 160, 0); }, kPageGuard));
    ShowWindow(view->window(), SW_SHOW);
    ASSERT_TRUE(runUntil([&] { return screenPixel(top, 205, 105) == RGB(255, 0, 0); }, kPageGuard));
}

// A window shown above a panel that clips its siblings (an MDI child, say) covers the panel's
// page there; above a window that does not clip them it covers nothing.
TEST_F(WebDisplayTest, AWindowAboveThePageCoversIt)
{
    top = CreateWindowEx(0, "WebDisplayTestWindow", "WebDisplayTest", WS_POPUP | WS_VISIBLE, 100, 100, 600, 400,
                         nullptr, nullptr, nullptr, nullptr);
    HWND panel = CreateWindowEx(0, "WebDisplayTestWindow", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 50, 40, 300,
                                200, top, nullptr, nullptr, nullptr);
    web::PageOptions options;
    web::PageView* view = web::PageView::create(panel, RECT{0, 0, 300, 200}, std::make_shared<RecordingClient>(), options);
    ASSERT_NE(view, nullptr);
    view->load(peer->baseUrl() + "/block.html");
    ASSERT_TRUE(runUntil([&] { return view->loaded() && screenPixel(top, 120, 70) == RGB(255, 0, 0); }, kPageGuard));
    HWND cover = CreateWindowEx(0, "WebDisplayTestWindow", "", WS_CHILD | WS_VISIBLE, 100, 60, 60, 60, top, nullptr,
                                nullptr, nullptr);
    ASSERT_NE(cover, nullptr);
    SetWindowPos(cover, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); // a new child starts at the bottom
    ASSERT_TRUE(runUntil([&] { return screenPixel(top, 120, 70) == RGB(0, 160, 0); }, kPageGuard));
    EXPECT_EQ(screenPixel(top, 60, 45), RGB(255, 0, 0)); // the rest of the page stays
    ShowWindow(cover, SW_HIDE);
    ASSERT_TRUE(runUntil([&] { return screenPixel(top, 120, 70) == RGB(255, 0, 0); }, kPageGuard));
    // The panel drawing over its siblings: the page stays in front of the window above.
    SetWindowLong(panel, GWL_STYLE, GetWindowLong(panel, GWL_STYLE) & ~WS_CLIPSIBLINGS);
    ShowWindow(cover, SW_SHOW);
    ASSERT_TRUE(::IsWindowVisible(cover));
    for (int i = 0; i < 20; ++i)
        platform::pumpMessages();
    EXPECT_EQ(screenPixel(top, 120, 70), RGB(255, 0, 0));
    DestroyWindow(cover);
}

TEST_F(WebDisplayTest, FocusGoesBothWaysAndKeysThePageLeavesComeBack)
{
    auto client = std::make_shared<RecordingClient>();
    web::PageView* view = showPage(client);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(runUntil([&] { return view->loaded() && screenPixel(top, 55, 45) == RGB(255, 0, 0); }, kPageGuard));
    GtkWidget* widget = platform::nativeChildOf(view->window());
    ASSERT_NE(widget, nullptr);
    // A click on the page's background gives its window our focus and the page the keys.
    xMove(150 + 250, 140 + 80);
    xButton(1, true);
    xButton(1, false);
    ASSERT_TRUE(runUntil([&] { return GetFocus() == view->window() && gtk_widget_has_focus(widget); }, kPageGuard));
    xKey("k", true);
    xKey("k", false);
    ASSERT_TRUE(runUntil([&] { return !client->keys.empty(); }, kPageGuard));
    EXPECT_EQ(client->keys.front(), WPARAM('K'));
    // Typed into the page's field, the keys stay in the page.
    client->keys.clear();
    xMove(150 + 50, 140 + 130);
    xButton(1, true);
    xButton(1, false);
    // Mouse and key events reach the page in queues of their own: the key waits for the focus.
    ASSERT_TRUE(runUntil([&] {
        const char* title = webkit_web_view_get_title(view->widget());
        return title && std::string(title) == "focused";
    }, kPageGuard));
    xKey("m", true);
    xKey("m", false);
    ASSERT_TRUE(runUntil([&] {
        const char* title = webkit_web_view_get_title(view->widget());
        return title && std::string(title) == "m";
    }, kPageGuard));
    EXPECT_TRUE(client->keys.empty());
    // A click on our own picture takes the focus back from the page.
    xMove(100 + 20, 100 + 20);
    xButton(1, true);
    xButton(1, false);
    ASSERT_TRUE(runUntil([&] { return GetFocus() != view->window() && !gtk_widget_has_focus(widget); }, kPageGuard));
}

// The pointer goes from a window of ours straight onto the page (the engine's own X window,
// which takes its moves itself) or off our windows altogether: the window it left hears of it,
// and hears of it again after the pointer came back to it.
TEST_F(WebDisplayTest, AWindowThePointerLeavesForThePageOrTheDesktopHearsOfIt)
{
    web::PageView* view = showPage(std::make_shared<RecordingClient>());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(runUntil([&] { return view->loaded() && screenPixel(top, 55, 45) == RGB(255, 0, 0); }, kPageGuard));
    // Under the page: (0, 300) to (600, 400) of the top-level window, on the screen from (100, 400).
    HWND band = CreateWindowEx(0, "WebDisplayTestBand", "", WS_CHILD | WS_VISIBLE, 0, 300, 600, 100, top, nullptr,
                               nullptr, nullptr);
    ASSERT_NE(band, nullptr);
    const struct {
        const char* where;
        int x, y;
    } away[] = {{"onto the page", 300, 250}, {"off our windows", 900, 700}};
    for (const auto& [where, x, y] : away) {
        SCOPED_TRACE(where);
        const int moves = bandMoves, leaves = bandLeaves;
        xMove(300, 450);
        ASSERT_TRUE(runUntil([&] { return bandMoves > moves; }, kPageGuard));
        EXPECT_EQ(bandLeaves, leaves);
        xMove(x, y);
        EXPECT_TRUE(runUntil([&] { return bandLeaves == leaves + 1; }))
            << "the band was not told the pointer left it";
    }
    DestroyWindow(band);
}

struct CookieRead {
    bool done = false;
    std::string value, domain;
};

void cookiesRead(GObject* source, GAsyncResult* result, gpointer data)
{
    auto* read = static_cast<CookieRead*>(data);
    GList* cookies = webkit_cookie_manager_get_cookies_finish(WEBKIT_COOKIE_MANAGER(source), result, nullptr);
    for (GList* item = cookies; item; item = item->next) {
        auto* cookie = static_cast<SoupCookie*>(item->data);
        if (std::string(soup_cookie_get_name(cookie)) == "ktwGray") {
            read->value = soup_cookie_get_value(cookie);
            read->domain = soup_cookie_get_domain(cookie);
        }
    }
    g_list_free_full(cookies, reinterpret_cast<GDestroyNotify>(soup_cookie_free));
    read->done = true;
}

TEST_F(WebDisplayTest, TheGreyCookieIsStoredForTheHostWithoutItsPort)
{
    auto client = std::make_shared<RecordingClient>();
    web::PageView* view = showPage(client);
    ASSERT_NE(view, nullptr);
    WebKitCookieManager* cookies = webkit_website_data_manager_get_cookie_manager(
        webkit_web_context_get_website_data_manager(webkit_web_view_get_context(view->widget())));
    const std::string address = "http://127.0.0.1:8080/web/home.html";
    for (bool gray : {true, false}) {
        SCOPED_TRACE(gray);
        ASSERT_TRUE(client->setGrayCookie(address, gray));
        CookieRead read;
        webkit_cookie_manager_get_cookies(cookies, address.c_str(), nullptr, cookiesRead, &read);
        ASSERT_TRUE(runUntil([&] { return read.done; }, kPageGuard));
        EXPECT_EQ(read.value, gray ? "1" : "0");
        EXPECT_EQ(read.domain, "127.0.0.1");
    }
    EXPECT_FALSE(client->setGrayCookie("", true));
}

// While a page dialog runs: what the screen shows at a point of its client area once the page
// is there, then the dialog is closed as by its system menu.
struct DialogWatch {
    COLORREF seen = CLR_INVALID;
    int ticks = 0;
};
DialogWatch* watch = nullptr;

void CALLBACK watchDialog(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND dialog = FindWindow("QuorvinPageDialog", nullptr);
    if (!dialog || !IsWindowVisible(dialog))
        return;
    POINT inside{30, 30}; // the block of the page, client coordinates
    ClientToScreen(dialog, &inside);
    RECT frame{};
    GetWindowRect(dialog, &frame);
    COLORREF colour = screenPixel(dialog, inside.x - frame.left, inside.y - frame.top);
    if (colour == RGB(255, 0, 0) || ++watch->ticks > 1200) {
        watch->seen = colour;
        KillTimer(nullptr, id);
        PostMessage(dialog, WM_CLOSE, 0, 0);
    }
}

TEST_F(WebDisplayTest, ThePageDialogsShowTheirPageAndEndAsThePageOrTheUserSays)
{
    platform::IWebView* view = platform::webView();
    ASSERT_NE(view, nullptr);
    platform::WebPageDialog system;
    system.kind = platform::WebPageDialog::SystemHtml;
    system.address = peer->baseUrl() + "/shut.html";
    system.title = "\xe9\x9a\x90\xe7\xa7\x81\xe5\x8d\x8f\xe8\xae\xae";
    EXPECT_EQ(view->runPageDialog(system), 5);
    DialogWatch seen;
    watch = &seen;
    SetTimer(nullptr, 0, 25, watchDialog);
    platform::WebPageDialog browser;
    browser.kind = platform::WebPageDialog::EmbeddedBrowser;
    browser.address = peer->baseUrl() + "/block.html";
    browser.width = 400;
    browser.height = 300;
    EXPECT_EQ(view->runPageDialog(browser), IDCANCEL);
    watch = nullptr;
    EXPECT_EQ(seen.seen, RGB(255, 0, 0));
    EXPECT_EQ(FindWindow("QuorvinPageDialog", nullptr), nullptr);
}

TEST_F(WebDisplayTest, APageIsClippedToItsParentsClientArea)
{
    top = CreateWindowEx(0, "WebDisplayTestWindow", "WebDisplayTest", WS_POPUP | WS_VISIBLE, 100, 100, 600,
                         400, nullptr, nullptr, nullptr, nullptr);
    // A parent of 100 x 100 at (20, 20); the page's window reaches out of it.
    HWND parent = CreateWindowEx(0, "WebDisplayTestWindow", "", WS_CHILD | WS_VISIBLE, 20, 20, 100, 100, top,
                                 nullptr, nullptr, nullptr);
    web::PageOptions options;
    web::PageView* view = web::PageView::create(parent, RECT{50, 10, 350, 210}, std::make_shared<RecordingClient>(), options);
    ASSERT_NE(view, nullptr);
    view->load(peer->baseUrl() + "/block.html");
    // Inside the parent the block shows; outside it our own picture.
    ASSERT_TRUE(runUntil([&] { return view->loaded() && screenPixel(top, 20 + 55, 20 + 15) == RGB(255, 0, 0); }, kPageGuard));
    EXPECT_EQ(screenPixel(top, 20 + 120, 20 + 15), RGB(0, 160, 0));
    EXPECT_EQ(screenPixel(top, 20 + 55, 20 + 105), RGB(0, 160, 0));
}

// A load given up for another address is no failure: the client hears of none and the new
// page shows; a page that cannot be reached at all is one.
TEST_F(WebDisplayTest, ALoadReplacedByAnotherIsNoFailure)
{
    top = CreateWindowEx(0, "WebDisplayTestWindow", "WebDisplayTest", WS_POPUP | WS_VISIBLE, 100, 100, 600,
                         400, nullptr, nullptr, nullptr, nullptr);
    auto client = std::make_shared<RecordingClient>();
    web::PageView* view = web::PageView::create(top, RECT{50, 40, 350, 240}, client, web::PageOptions{});
    ASSERT_NE(view, nullptr);
    slowAsked = false;
    slowReleased = false;
    view->load(peer->baseUrl() + "/slow.html");
    ASSERT_TRUE(runUntil([&] { return slowAsked.load(); }, kPageGuard));
    view->load(peer->baseUrl() + "/block.html");
    const bool shown = runUntil([&] { return view->loaded() && screenPixel(top, 55, 45) == RGB(255, 0, 0); }, kPageGuard);
    slowReleased = true;
    ASSERT_TRUE(shown);
    EXPECT_EQ(client->failures, 0);

    // Replaced while the engine still decides on its answer (a busy machine's wait between the
    // answer and the page): the engine gives it up as stopped by its policy, which is no failure
    // either, and the page that replaced it reports its end.
    struct Held {
        WebKitPolicyDecision* decision = nullptr; // the answer's, held until the case lets it go
    } held;
    const gulong holding = g_signal_connect(
        view->widget(), "decide-policy",
        G_CALLBACK(+[](WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                       gpointer data) -> gboolean {
            auto* held = static_cast<Held*>(data);
            if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE || held->decision)
                return FALSE;
            WebKitURIResponse* response =
                webkit_response_policy_decision_get_response(WEBKIT_RESPONSE_POLICY_DECISION(decision));
            if (std::string(webkit_uri_response_get_uri(response)).find("/stubborn.html") == std::string::npos)
                return FALSE;
            held->decision = WEBKIT_POLICY_DECISION(g_object_ref(decision));
            return TRUE;
        }),
        &held);
    const int finishedBefore = client->finished;
    view->load(peer->baseUrl() + "/stubborn.html");
    ASSERT_TRUE(runUntil([&] { return held.decision != nullptr; }, kPageGuard));
    view->load(peer->baseUrl() + "/yellow.html");
    const bool replaced =
        runUntil([&] { return view->loaded() && screenPixel(top, 55, 45) == RGB(255, 255, 0); }, kPageGuard);
    g_signal_handler_disconnect(view->widget(), holding);
    webkit_policy_decision_use(held.decision); // too late: the load it was for is gone
    g_object_unref(held.decision);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(client->failures, 0);
    EXPECT_TRUE(runUntil([&] { return client->finished > finishedBefore; }, kPageGuard))
        << "the page that replaced it never reported its end";
    std::string closed;
    {
        peerkit::HttpPeer gone;
        ASSERT_TRUE(gone.start().success);
        closed = gone.baseUrl() + "/refused";
    }
    view->load(closed);
    EXPECT_TRUE(runUntil([&] { return client->failures == 1; }, kPageGuard));
}

// A page that cannot be reached shows the client's own page (Chinese, with a retry) in place
// of the engine's; the retry asks for the address again and, the server there now, shows it.
TEST_F(WebDisplayTest, APageThatCannotBeReachedShowsTheClientsPageWithARetry)
{
    top = CreateWindowEx(0, "WebDisplayTestWindow", "WebDisplayTest", WS_POPUP | WS_VISIBLE, 100, 100, 600,
                         400, nullptr, nullptr, nullptr, nullptr);
    auto client = std::make_shared<RecordingClient>();
    web::PageView* view = web::PageView::create(top, RECT{0, 0, 600, 400}, client, web::PageOptions{});
    ASSERT_NE(view, nullptr);
    std::string base;
    {
        peerkit::HttpPeer gone;
        ASSERT_TRUE(gone.start().success);
        base = gone.baseUrl();
    }
    view->load(base + "/block.html?token=secret");
    auto title = [&] {
        const char* text = webkit_web_view_get_title(view->widget());
        return std::string(text ? text : "");
    };
    const std::string errorTitle = reinterpret_cast<const char*>(u8"页面无法打开");
    ASSERT_TRUE(runUntil([&] { return client->failures == 1 && title() == errorTitle; }, kPageGuard)) << title();
    // Painted: the retry button's blue below the text, on the page's white box.
    ASSERT_TRUE(runUntil([&] {
        HBITMAP shot = platform::captureScreenshot(top, false);
        BITMAP info{};
        GetObject(shot, sizeof info, &info);
        int blue = 0;
        for (int y = 0; y < info.bmHeight; ++y)
            for (int x = 0; x < info.bmWidth; ++x)
                blue += (static_cast<const uint32_t*>(info.bmBits)[size_t(y) * size_t(info.bmWidth) + size_t(x)] &
                         0xFFFFFF) == 0x1E5AA8;
        DeleteObject(shot);
        return blue > 1000;
    }, kPageGuard));
    std::filesystem::create_directories(testpaths::buildFolder("/web-shots"));
    HBITMAP picture = platform::captureScreenshot(top);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(platform::saveBitmapPng(picture, testpaths::buildFolder("/web-shots/load-error-page.png")));
    DeleteObject(picture);

    peerkit::HttpPeerOptions options;
    options.port = std::atoi(base.substr(base.rfind(':') + 1).c_str());
    peerkit::HttpPeer back(options);
    back.get("/block.html", [](const peerkit::HttpRequestView&) {
        peerkit::HttpReply reply;
        reply.contentType = "text/html; charset=utf-8";
        reply.body = kBlockPage;
        return reply;
    });
    ASSERT_TRUE(back.start().success);
    view->runScript("document.getElementById('retry').click();");
    EXPECT_TRUE(runUntil([&] { return screenPixel(top, 5, 5) == RGB(255, 0, 0); }, kPageGuard));
    EXPECT_EQ(client->failures, 1);
}

// A page the server answers with an error (a page it does not have, a fault of its own) did
// not load either: the client's page shows, with what the server said, once per load.
TEST_F(WebDisplayTest, APageTheServerRefusesShowsTheClientsPage)
{
    top = CreateWindowEx(0, "WebDisplayTestWindow", "WebDisplayTest", WS_POPUP | WS_VISIBLE, 100, 100, 600,
                         400, nullptr, nullptr, nullptr, nullptr);
    auto client = std::make_shared<RecordingClient>();
    web::PageView* view = web::PageView::create(top, RECT{0, 0, 600, 400}, client, web::PageOptions{});
    ASSERT_NE(view, nullptr);
    peerkit::HttpPeer server;
    server.get("/broken.html", [](const peerkit::HttpRequestView&) {
        peerkit::HttpReply reply;
        reply.status = 500;
        reply.contentType = "text/html; charset=utf-8";
        reply.body = "<html><head><title>Internal Server Error</title></head><body>oops</body></html>";
        return reply;
    });
    ASSERT_TRUE(server.start().success);
    auto title = [&] {
        const char* text = webkit_web_view_get_title(view->widget());
        return std::string(text ? text : "");
    };
    const std::string errorTitle = reinterpret_cast<const char*>(u8"页面无法打开");
    const struct {
        const char* path;
        const char* said;
    } cases[] = {{"/missing.html", "404"}, {"/broken.html", "500"}};
    int failures = 0;
    for (const auto& [path, said] : cases) {
        view->load(server.baseUrl() + path);
        ++failures;
        // The failed load finishes before the client's page for it is in (the last one's, of the
        // same title, still shows): the page's text is read until it is this load's. What the
        // engine answers lands in a state of its own (an answer may come after a failed case).
        struct Reading {
            std::string text;
            bool asking = false;
        };
        auto reading = std::make_shared<Reading>();
        const std::string address = server.baseUrl() + path;
        ASSERT_TRUE(runUntil(
            [&] {
                if (reading->text.find(said) != std::string::npos && reading->text.find(address) != std::string::npos)
                    return true;
                if (!reading->asking && client->failures == failures && title() == errorTitle && view->loaded()) {
                    reading->asking = true;
                    view->evaluate("document.body.innerText", [reading](bool, const std::string& body) {
                        reading->text = body;
                        reading->asking = false;
                    });
                }
                return false;
            },
            kPageGuard))
            << path << ": " << title() << ": " << reading->text;
    }
    EXPECT_EQ(client->failures, 2);
}

// A load the engine gets no answer for is asked once more, fresh, and then shows.
TEST_F(WebDisplayTest, AStalledLoadIsAskedOnceMore)
{
    top = CreateWindowEx(0, "WebDisplayTestWindow", "WebDisplayTest", WS_POPUP | WS_VISIBLE, 100, 100, 600,
                         400, nullptr, nullptr, nullptr, nullptr);
    auto client = std::make_shared<RecordingClient>();
    web::PageView* view = web::PageView::create(top, RECT{50, 40, 350, 240}, client, web::PageOptions{});
    ASSERT_NE(view, nullptr);
    // Two seconds of silence make a stall here (eight in the client): the fresh request must
    // reach the peer within as long again, which a loaded machine's page process can take
    // more than a fraction of a second for.
    web::setStalledLoadMs(2000);
    freshStallRequests = 0;
    stallReleased = false;
    view->load(peer->baseUrl() + "/stall.html");
    const bool shown =
        runUntil([&] { return view->loaded() && screenPixel(top, 55, 45) == RGB(255, 0, 0); }, kPageGuard);
    stallReleased = true;
    web::setStalledLoadMs(8000);
    EXPECT_TRUE(shown);
    EXPECT_EQ(freshStallRequests.load(), 1);
    EXPECT_EQ(client->failures, 0);
}

} // namespace

// A page put away with its window (holdUntilDrawn) and shown again: with nothing asked, it comes
// back once the turn that showed it is done; with a page asked in that turn, nothing of the page
// before it shows on the way, even where the turn runs the display before it asks.
TEST_F(WebDisplayTest, APagePutAwayShowsAgainAfterItsShowingsTurnUnlessAPageIsAsked)
{
    HWND panel = nullptr;
    web::PageView* view = heldPage(panel);
    ASSERT_NE(view, nullptr);
    view->load(peer->baseUrl() + "/block.html");
    const auto red = [&] { return screenPixel(top, 55, 45) == RGB(255, 0, 0); };
    ASSERT_TRUE(runUntil([&] { return view->loaded() && !view->held() && red(); }, kPageGuard));
    auto awayAndBack = [&] {
        view->putAway();
        ShowWindow(panel, SW_HIDE);
        ASSERT_TRUE(runUntil([&] { return screenPixel(top, 55, 45) == RGB(0, 160, 0); }, kPageGuard));
        EXPECT_TRUE(view->held());
        ShowWindow(panel, SW_SHOW);
        view->showing();
    };

    // 1. Shown again, nothing asked: the page as it was.
    awayAndBack();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ASSERT_TRUE(runUntil([&] { return !view->held() && red(); }, kPageGuard));

    // 2. Shown again, the display run a while (messages looked at, none taken) before a page is
    // asked in the same turn: the page before it is never seen, the page asked is.
    awayAndBack();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    bool before = false;
    for (auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
         std::chrono::steady_clock::now() < until;) {
        MSG message;
        PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE);
        before = before || red();
    }
    view->load(peer->baseUrl() + "/yellow.html");
    ASSERT_TRUE(runUntil([&] {
        before = before || red();
        return screenPixel(top, 55, 45) == RGB(255, 255, 0);
    }, kPageGuard)) << "the page asked did not show";
    EXPECT_FALSE(before) << "the page put away showed before the page asked with its showing";
}

// A page asked while its window shows is held in the background colour until it has drawn: the
// page before it never shows meanwhile, also while a page beside it, over a corner of it, is
// moved (the native windows are shaped anew then), and that page stays in front.
TEST_F(WebDisplayTest, APageHeldWhileItsWindowShowsNeverShowsThePageBeforeIt)
{
    HWND panel = nullptr;
    web::PageView* view = heldPage(panel);
    ASSERT_NE(view, nullptr);
    // (A page whose style hides the background the client draws over a page it leaves.)
    view->load(peer->baseUrl() + "/stubborn.html");
    ASSERT_TRUE(runUntil([&] { return view->loaded() && !view->held() && screenPixel(top, 55, 45) == RGB(255, 0, 0); },
                         kPageGuard));
    // The page beside it covers its bottom right corner (x 300 to 350, y 150 to 240 of the top).
    web::PageView* other = web::PageView::create(top, RECT{300, 150, 500, 350}, std::make_shared<RecordingClient>());
    ASSERT_NE(other, nullptr);
    other->load(peer->baseUrl() + "/yellow.html");
    const auto yellowAt = [&](int x, int y) { return screenPixel(top, x, y) == RGB(255, 255, 0); };
    ASSERT_TRUE(runUntil([&] { return other->loaded() && yellowAt(330, 200); }, kPageGuard));

    slowAsked = false;
    slowReleased = false;
    view->load(peer->baseUrl() + "/slow.html");
    ASSERT_TRUE(view->held());
    // Looked at for a while, each look counted where the page was held from before it to after it:
    // past the hold's limit (1.5 s) too, which counts once the server has answered (its answer
    // comes five seconds after it was asked).
    bool before = false, background = false, otherHidden = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2000);
    for (int step = 0; std::chrono::steady_clock::now() < until && view->held(); ++step) {
        SetWindowPos(other->window(), nullptr, 300 + (step % 2) * 10, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        for (const auto moved = std::chrono::steady_clock::now();
             std::chrono::steady_clock::now() < moved + std::chrono::milliseconds(10);) {
            MSG message;
            while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessage(&message);
            }
        }
        bool red = false, blue = false;
        for (const POINT at : {POINT{55, 45}, POINT{200, 140}, POINT{340, 145}}) {
            const COLORREF pixel = screenPixel(top, at.x, at.y);
            red = red || pixel == RGB(255, 0, 0);
            blue = blue || pixel == RGB(0, 0, 255);
        }
        const bool covered = !yellowAt(330, 200);
        if (view->held()) {
            before = before || red;
            background = background || blue;
            otherHidden = otherHidden || covered;
        }
    }
    const bool heldThrough = view->held();
    slowReleased = true;
    EXPECT_TRUE(slowAsked);
    EXPECT_TRUE(heldThrough) << "let go past the hold's limit with the page asked still on its way";
    EXPECT_FALSE(before) << "the page before the one asked showed while that one was on its way";
    EXPECT_TRUE(background) << "the held page's place did not show the background colour";
    EXPECT_FALSE(otherHidden) << "the page over the held one's corner was covered";
    // (A page of no background of its own: the view's shows through.)
    ASSERT_TRUE(runUntil([&] { return view->loaded() && !view->held() && screenPixel(top, 55, 45) == RGB(0, 0, 255); },
                         kPageGuard))
        << "the page asked did not show";
}

// A view made ahead (paintAhead) in a hidden window makes its first picture while it is hidden
// (the engine takes it as shown, which a hidden page is not), nothing of it shows on the screen
// (another page shown beside it too) nor takes a click or the focus, and its client hears of its
// own pages only; once shown, the client's page is on the screen.
TEST_F(WebDisplayTest, AViewMadeAheadPaintsItsFirstPictureWhileHidden)
{
    class CountingClient : public web::PageClient {
    public:
        int started = 0, finished = 0, titles = 0;
        void onLoadStarted(web::PageView&) override { ++started; }
        void onLoadFinished(web::PageView&) override { ++finished; }
        void onTitleChanged(web::PageView&, const std::string&) override { ++titles; }
    };
    top = CreateWindowEx(0, "WebDisplayTestWindow", "WebDisplayTest", WS_POPUP | WS_VISIBLE, 100, 100, 600, 400,
                         nullptr, nullptr, nullptr, nullptr);
    HWND panel = CreateWindowEx(0, "WebDisplayTestWindow", "", WS_CHILD, 50, 40, 300, 200, top, nullptr, nullptr,
                                nullptr);
    auto client = std::make_shared<CountingClient>();
    web::PageOptions options;
    options.paintAhead = true;
    web::PageView* view = web::PageView::create(panel, RECT{0, 0, 300, 200}, client, options);
    ASSERT_NE(view, nullptr);
    // The engine takes the page as shown; its page is of text in Chinese, read as such.
    auto asking = std::make_shared<bool>(false);
    auto answer = std::make_shared<std::string>();
    ASSERT_TRUE(runUntil([&] {
        if (!*asking) {
            *asking = true;
            view->evaluate("document.visibilityState + ' ' + (document.body ? document.body.textContent.indexOf('\\u8d44\\u6599') : -2)",
                           [asking, answer](bool, const std::string& text) { *answer = text, *asking = false; });
        }
        return *answer == "visible 0";
    }, kPageGuard)) << "the page made ahead is not shown to the engine: " << *answer;
    EXPECT_EQ(screenPixel(top, 60, 50), RGB(0, 160, 0)); // the panel's place shows the window's own picture
    // Another page shown in the window leaves the unseen one unseen.
    web::PageView* other = web::PageView::create(top, RECT{400, 40, 580, 240}, std::make_shared<RecordingClient>());
    ASSERT_NE(other, nullptr);
    other->load(peer->baseUrl() + "/block.html");
    ASSERT_TRUE(runUntil([&] { return other->loaded() && screenPixel(top, 405, 45) == RGB(255, 0, 0); }, kPageGuard));
    for (const POINT at : {POINT{5, 5}, POINT{60, 50}, POINT{250, 150}})
        EXPECT_EQ(screenPixel(top, at.x, at.y), RGB(0, 160, 0)) << at.x << ", " << at.y;
    // A click there is the window's, and the keys stay ours.
    const int clicks = plainClicks;
    xMove(100 + 60, 100 + 50);
    xButton(1, true);
    xButton(1, false);
    ASSERT_TRUE(runUntil([&] { return plainClicks > clicks; }, kPageGuard)) << "the unseen page took the click";
    EXPECT_EQ(GetFocus(), top);
    EXPECT_FALSE(view->loaded());
    EXPECT_EQ(client->started + client->finished + client->titles, 0);

    view->load(peer->baseUrl() + "/block.html");
    ShowWindow(panel, SW_SHOW);
    ASSERT_TRUE(runUntil([&] { return view->loaded() && screenPixel(top, 55, 45) == RGB(255, 0, 0); }, kPageGuard));
    EXPECT_EQ(client->started, 1);
    EXPECT_EQ(client->finished, 1);
    EXPECT_FALSE(view->canGoBack()) << "the page made ahead stands in the page's history";
}
