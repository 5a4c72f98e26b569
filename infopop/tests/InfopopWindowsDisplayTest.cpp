// Infopop's windows with real pages from the web peer under Xvfb: the F10 window driven by the
// service (load, reload, keys to the wizard and the page, Escape and Enter closing nothing), the
// page pop-up's two-step close and its page filling the client after a resize, and a quote
// browser diagram's dialog. Each leaves a screenshot in the build folder's infopop-shots/.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <filesystem>

#include "DisplayTestSupport.h"
#include "DialogQuorvinTool.h"
#include "DialogSiteBrowse.h"
#include "DlgCEF.h"
#include "EmbedBrowserWnd.h"
#include "HtmlDialogChild.h"
#include "DlgCefDpPop.h"
#include "DlgCefF10.h"
#include "DlgCefPop.h"
#include "DrawQuoteBrowser.h"
#include "InfopopFakes.h"
#include "InfopopService.h"
#include "SimpleClient.h"
#include "TestPaths.h"
#include "WebPeer.h"
#include "chartbase/DrawBase.h"
#include "peerkit/HttpPeer.h"
#include "platform/display.h"
#include "platform/headless.h"
#include "platform/web.h"
#include "protocol/PageProtocol.h"

using namespace quorvin_test;
namespace web = platform::web;

namespace {

::testing::Environment* const displayEnvironment =
    ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

std::string titleOf(web::PageView* view)
{
    const char* title = view ? webkit_web_view_get_title(view->widget()) : nullptr;
    return title ? title : "";
}

void shot(HWND window, const std::string& name)
{
    std::filesystem::create_directories(testpaths::buildFolder("/infopop-shots"));
    HBITMAP picture = platform::captureScreenshot(window);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(platform::saveBitmapPng(picture, testpaths::buildFolder("/infopop-shots/" + name + ".png")));
    DeleteObject(picture);
}

// The application's loop: each message is offered to the windows' PreTranslateMessage first.
bool runTranslatedUntil(const std::function<bool()>& done)
{
    auto deadline = std::chrono::steady_clock::now() + kPageGuard;
    UINT_PTR guard = SetTimer(nullptr, 0, 50, nullptr);
    bool reached = false;
    while (!(reached = done()) && std::chrono::steady_clock::now() < deadline) {
        MSG message;
        if (GetMessage(&message, nullptr, 0, 0) <= 0)
            break;
        if (AfxPreTranslateMessage(&message))
            continue;
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    KillTimer(nullptr, guard);
    return reached;
}

// What the screen shows at (x, y) of a pop-up (window coordinates), read through the window
// under it: the pop-up's own picture does not hold its page, the screen does.
COLORREF pixelOver(HWND under, HWND popup, int x, int y)
{
    RECT at{}, base{};
    ::GetWindowRect(popup, &at);
    ::GetWindowRect(under, &base);
    return screenPixel(under, at.left - base.left + x, at.top - base.top + y);
}

class FramedMain : public RecordingMainWindow {
public:
    HWND frame = nullptr;
    HWND GetHwnd() override { return frame; }
    int IsTopBarShown() override { return 0; }
};

class InfopopWindowsDisplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        peer = new peerkit::HttpPeer;
        peerweb::setupWebPeer(*peer);
        // A player page: its query in the title, and the player's end when asked.
        peer->get("/player.html", [](const peerkit::HttpRequestView&) {
            peerkit::HttpReply reply;
            reply.contentType = "text/html; charset=utf-8";
            reply.body = "<!DOCTYPE html><html><body style=\"background:#fff\"><script>document.title = 'player ' + location.search;"
                         "function playerDestory() { document.title = 'stopped'; }</script></body></html>";
            return reply;
        });
        // A page that is one field, with the focus from the start; keys the page sees in its title.
        peer->get("/field.html", [](const peerkit::HttpRequestView&) {
            peerkit::HttpReply reply;
            reply.contentType = "text/html; charset=utf-8";
            reply.body = "<!DOCTYPE html><html><body><input id=\"q\" autofocus style=\"position:fixed;left:0;top:0;width:100%;height:100%\"><script>document.title = 'field';"
                         "document.addEventListener('keydown', function (e) { document.title += ' ' + e.key; });"
                         "</script></body></html>";
            return reply;
        });
        ASSERT_TRUE(peer->start().success);
        web::RuntimeSettings settings;
        settings.extensionFolder = testpaths::installFolder("/bin/webext");
        settings.cacheFolder = testpaths::installFolder("/kwodata/browsercache");
        settings.serviceOrigins = {pageproto::originOf(peer->baseUrl())};
        ASSERT_EQ(web::startRuntime(settings), web::StartResult::Started);
    }
    static void TearDownTestSuite()
    {
        web::stopRuntime();
        delete peer;
    }
    void SetUp() override
    {
        static bool registered = [] {
            WNDCLASS windowClass{};
            windowClass.lpfnWndProc = DefWindowProc;
            windowClass.lpszClassName = "InfopopWindowsFrame";
            windowClass.hbrBackground = HBRUSH(GetStockObject(LTGRAY_BRUSH));
            return RegisterClass(&windowClass) != 0;
        }();
        ASSERT_TRUE(registered);
        frame = CreateWindowEx(0, "InfopopWindowsFrame", "InfopopWindows", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                               20, 20, 1000, 700, nullptr, nullptr, nullptr, nullptr);
        main.frame = frame;
    }
    void TearDown() override { DestroyWindow(frame); }
    static peerkit::HttpPeer* peer;
    HWND frame = nullptr;
    FramedMain main;
};

peerkit::HttpPeer* InfopopWindowsDisplayTest::peer = nullptr;

TEST_F(InfopopWindowsDisplayTest, TheF10WindowShowsThePageOfTheSecurityAndFollowsTheService)
{
    infopop::CInfopop service;
    service.CreateF10Window(frame, 0);
    ASSERT_EQ(service.HasF10Browser(), 1);
    infopop::CDlgCEFF10* f10 = service.f10Window();
    ASSERT_TRUE(f10->hasPage());
    service.MoveF10Window(0, 24, 31, 976, 669, 0);
    service.ShowF10Window(1);
    service.SetF10Address(peer->baseUrl() + "/f10/1B0018/");
    web::PageView* view = web::PageView::fromWindow(::GetWindow(f10->m_hWnd, GW_CHILD));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(runUntil([&] { return view->loaded() && titleOf(view) == "F10 1B0018"; }, kPageGuard));
    RECT page{};
    ::GetWindowRect(view->window(), &page);
    EXPECT_EQ(page.right - page.left, 976); // the page fills the window
    ASSERT_TRUE(runUntil([&] { return screenPixel(f10->m_hWnd, 30, 20) == RGB(0x1E, 0x5A, 0xA8); }, kPageGuard));
    shot(frame, "f10-window");

    // Escape and Enter typed in the page close nothing; both are the client's (the page sees
    // neither: a key after them that the page keeps, Tab, comes to its title alone).
    xMove(20 + 24 + 300, 20 + 31 + 300);
    xButton(1, true);
    xButton(1, false);
    for (const char* key : {"Escape", "Return", "Tab"}) {
        xKey(key, true);
        xKey(key, false);
    }
    ASSERT_TRUE(runUntil([&] { return titleOf(view) != "F10 1B0018"; }, kPageGuard)) << titleOf(view);
    EXPECT_EQ(titleOf(view), "F10 1B0018 Tab");
    EXPECT_TRUE(::IsWindowVisible(f10->m_hWnd));

    service.SetF10Address(peer->baseUrl() + "/f10/000001/");
    ASSERT_TRUE(runUntil([&] { return view->loaded() && titleOf(view) == "F10 000001"; }, kPageGuard));
    service.ReloadF10Page();
    EXPECT_FALSE(view->loaded());
    ASSERT_TRUE(runUntil([&] { return view->loaded() && titleOf(view) == "F10 000001"; }, kPageGuard));
    service.ShowF10Window(0);
    EXPECT_FALSE(::IsWindowVisible(f10->m_hWnd));
    service.DestroyF10Window();
    EXPECT_EQ(service.HasF10Browser(), 0);
}

TEST_F(InfopopWindowsDisplayTest, ACodeTypedInTheF10PageGoesToTheWizardNotThePage)
{
    RecordingKeyboard keyboard;
    infopop::CDlgCEFF10 f10(CWnd::FromHandle(frame), &keyboard);
    ASSERT_TRUE(f10.CreateUnder(CWnd::FromHandle(frame)));
    ::MoveWindow(f10.m_hWnd, 0, 0, 800, 600, TRUE);
    ::ShowWindow(f10.m_hWnd, SW_SHOW);
    f10.LoadAddress(peer->baseUrl() + "/f10/600000/");
    web::PageView* view = web::PageView::fromWindow(::GetWindow(f10.m_hWnd, GW_CHILD));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(runUntil([&] { return view->loaded() && titleOf(view) == "F10 600000"; }, kPageGuard));
    xMove(20 + 300, 20 + 300);
    xButton(1, true);
    xButton(1, false);
    xKey("6", true);
    xKey("6", false);
    ASSERT_TRUE(runTranslatedUntil([&] { return !keyboard.keys.empty(); })) << titleOf(view);
    EXPECT_EQ(keyboard.keys, std::vector<WPARAM>{WPARAM('6')});
    // The arrows and Enter move and pick in the wizard's list: the wizard's too, not the page's.
    for (const char* key : {"Down", "Up", "Return"}) {
        xKey(key, true);
        xKey(key, false);
    }
    ASSERT_TRUE(runTranslatedUntil([&] { return keyboard.keys.size() >= 4; })) << titleOf(view);
    EXPECT_EQ(keyboard.keys, (std::vector<WPARAM>{WPARAM('6'), VK_DOWN, VK_UP, VK_RETURN}));
    EXPECT_EQ(titleOf(view), "F10 600000");
}

// The F10 page of a quote browser as a user types into it: Escape twice goes back twice, 6,
// Enter and the arrows go to the keyboard wizard once each, and the page sees none of them (the
// demo page writes every key it sees into its body); in a page whose field has the focus, the
// field takes what is typed and the wizard gets nothing.
TEST_F(InfopopWindowsDisplayTest, KeysTypedIntoAQuoteBrowserPageBelongToTheClientOutsideItsFields)
{
    RecordingKeyboard keyboard;
    infopop::CDlgCEF dialog(CWnd::FromHandle(frame), nullptr, &main, nullptr, &keyboard);
    ASSERT_TRUE(dialog.CreateUnder(CWnd::FromHandle(frame)));
    ::MoveWindow(dialog.m_hWnd, 0, 0, 800, 600, TRUE);
    ::ShowWindow(dialog.m_hWnd, SW_SHOW);
    dialog.LoadPage(peer->baseUrl() + "/f10/600000/");
    web::PageView* view = dialog.client()->keptView();
    ASSERT_TRUE(view && runUntil([&] { return view->loaded() && titleOf(view) == "F10 600000"; }, kPageGuard))
        << titleOf(view);
    auto backs = [&] {
        int count = 0;
        for (const Sent& sent : main.sent)
            count += sent.message == 1004 && sent.params.count("toolbar_id") && sent.params.at("toolbar_id") == "back";
        return count;
    };
    auto sixes = [&] { return std::count(keyboard.keys.begin(), keyboard.keys.end(), WPARAM('6')); };
    xMove(20 + 300, 20 + 300);
    xButton(1, true);
    xButton(1, false);
    auto wizardKeys = [&](const std::vector<WPARAM>& keys) {
        size_t count = 0;
        for (WPARAM key : keys)
            count += size_t(std::count(keyboard.keys.begin(), keyboard.keys.end(), key));
        return count;
    };
    const std::vector<WPARAM> moves{VK_RETURN, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN};
    for (const char* key : {"Escape", "Escape", "6", "Return", "Left", "Up", "Right", "Down"}) {
        xKey(key, true);
        xKey(key, false);
    }
    ASSERT_TRUE(runTranslatedUntil([&] { return backs() >= 2 && sixes() >= 1 && wizardKeys(moves) >= 5; }))
        << backs() << " back, " << sixes() << " sixes, " << wizardKeys(moves) << " moves, title " << titleOf(view);
    // What else was on its way comes in too.
    bool settled = false;
    view->evaluate("document.getElementById('keys').textContent", [&](bool, const std::string& keys) {
        EXPECT_EQ(keys, "");
        settled = true;
    });
    ASSERT_TRUE(runTranslatedUntil([&] { return settled; }));
    EXPECT_EQ(backs(), 2);
    EXPECT_EQ(sixes(), 1);
    EXPECT_EQ(wizardKeys(moves), 5u);
    EXPECT_EQ(titleOf(view), "F10 600000");

    dialog.LoadPage(peer->baseUrl() + "/field.html");
    ASSERT_TRUE(runUntil([&] { return view->loaded() && titleOf(view) == "field"; }, kPageGuard)) << titleOf(view);
    xMove(20 + 300, 20 + 300); // on the field, which fills the page
    xButton(1, true);
    xButton(1, false);
    // The click has reached the page when the page says its field has the focus (the page's
    // report of the focus comes before that answer).
    auto active = std::make_shared<std::string>();
    auto asking = std::make_shared<bool>(false);
    ASSERT_TRUE(runTranslatedUntil([&] {
        if (*active == "q")
            return true;
        if (!*asking) {
            *asking = true;
            view->evaluate("document.activeElement ? document.activeElement.id : ''",
                           [active, asking](bool, const std::string& id) { *active = id, *asking = false; });
        }
        return false;
    })) << *active;
    const size_t movesBefore = wizardKeys(moves);
    for (const char* key : {"6", "Left", "Return"}) {
        xKey(key, true);
        xKey(key, false);
    }
    ASSERT_TRUE(runTranslatedUntil([&] { return titleOf(view) == "field 6 ArrowLeft Enter"; })) << titleOf(view);
    EXPECT_EQ(wizardKeys(moves), movesBefore);
    std::string value;
    settled = false;
    view->evaluate("document.getElementById('q').value", [&](bool, const std::string& text) {
        value = text;
        settled = true;
    });
    ASSERT_TRUE(runTranslatedUntil([&] { return settled; }));
    EXPECT_EQ(value, "6");
    EXPECT_EQ(sixes(), 1);
}

TEST_F(InfopopWindowsDisplayTest, ThePagePopupClosesInTwoStepsAndItsPageFillsItAfterAResize)
{
    infopop::CDlgCefPop room(CWnd::FromHandle(frame), true, &main);
    room.SetTitle("股市直播");
    room.SetUrl(peer->baseUrl() + "/web/course.html?courseId=42");
    room.SetModuleName("直播");
    ASSERT_TRUE(room.CreateModeless(CWnd::FromHandle(frame)));
    ::MoveWindow(room.m_hWnd, 100, 100, 640, 420, TRUE);
    ::ShowWindow(room.m_hWnd, SW_SHOW);
    web::PageView* view = room.client()->keptView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(runUntil([&] { return view->loaded(); }, kPageGuard));
    ::MoveWindow(room.m_hWnd, 100, 100, 720, 480, TRUE);
    RECT client{}, page{};
    ::GetClientRect(room.m_hWnd, &client);
    ::GetWindowRect(view->window(), &page);
    EXPECT_EQ(page.right - page.left, client.right);
    EXPECT_EQ(page.bottom - page.top, client.bottom);
    // The page's blue head band on screen, below the caption.
    ASSERT_TRUE(runUntil([&] { return pixelOver(frame, room.m_hWnd, 10, 40) == RGB(0x1E, 0x5A, 0xA8); }, kPageGuard));
    shot(frame, "page-popup");

    auto previous = platform::setMessageBoxResponder([](const platform::MessageBoxRequest&) { return IDYES; });
    HWND window = room.m_hWnd;
    ::SendMessage(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(room.hasPage());  // first the page
    EXPECT_TRUE(::IsWindow(window)); // the window closes on the posted second step
    ASSERT_TRUE(runUntil([&] { return !::IsWindow(window); }, kPageGuard));
    platform::setMessageBoxResponder(previous);
}

// A page pop-up asked for without a title (an announcement of a list that names none) takes its
// page's title as its caption; one with a title keeps it.
TEST_F(InfopopWindowsDisplayTest, APagePopupWithoutATitleTakesItsPagesTitle)
{
    for (const char* given : {"", "公告详情"}) {
        SCOPED_TRACE(given);
        infopop::CDlgCefPop notice(CWnd::FromHandle(frame), true, &main);
        notice.SetTitle(given);
        notice.SetUrl(peer->baseUrl() + "/news/600000?id=1");
        ASSERT_TRUE(notice.CreateModeless(CWnd::FromHandle(frame)));
        ::ShowWindow(notice.m_hWnd, SW_SHOW);
        web::PageView* view = notice.client()->keptView();
        ASSERT_NE(view, nullptr);
        const std::string pageTitle = reinterpret_cast<const char*>(u8"公告"); // the engine's text is UTF-8
        ASSERT_TRUE(runUntil([&] { return view->loaded() && titleOf(view) == pageTitle; }, kPageGuard));
        char caption[64] = {};
        ::GetWindowText(notice.m_hWnd, caption, sizeof caption);
        EXPECT_EQ(std::string(caption), *given ? std::string(given) : std::string("公告"));
        if (!*given)
            shot(frame, "announcement-popup");
        auto previous = platform::setMessageBoxResponder([](const platform::MessageBoxRequest&) { return IDYES; });
        HWND window = notice.m_hWnd;
        ::SendMessage(window, WM_CLOSE, 0, 0);
        ASSERT_TRUE(runUntil([&] { return !::IsWindow(window); }, kPageGuard));
        platform::setMessageBoxResponder(previous);
    }
}

TEST_F(InfopopWindowsDisplayTest, TheWatchAlertPopupAndAQuoteBrowserDiagramShowTheirPages)
{
    infopop::CDlgCefDpPop alert(CWnd::FromHandle(frame), &main);
    alert.SetTitle("盯盘预警设置");
    alert.SetSize({450, 600});
    alert.SetUrl(peer->baseUrl() + "/web/dingpan.html?stockCode=000001.SZ&token=&client_type=1");
    ASSERT_TRUE(alert.CreateModeless(CWnd::FromHandle(frame)));
    ::ShowWindow(alert.m_hWnd, SW_SHOW);
    web::PageView* view = alert.client()->keptView();
    const std::string title = reinterpret_cast<const char*>(u8"盯盘预警设置"); // the engine's UTF-8
    ASSERT_TRUE(view && runUntil([&] { return view->loaded() && titleOf(view) == title; }, kPageGuard))
        << titleOf(view);
    ASSERT_TRUE(runUntil([&] { return pixelOver(frame, alert.m_hWnd, 10, 40) == RGB(0x1E, 0x5A, 0xA8); }, kPageGuard));
    shot(frame, "watch-alert-popup");
    DestroyWindow(alert.m_hWnd);

    infopop::QuoteBrowserServices services;
    services.given = services.configured = true;
    services.mainWindow = &main;
    services.webBase = peer->baseUrl() + "/web";
    services.homePageKey = "kwohomePage3";
    services.f10Pattern = peer->baseUrl() + "/f10/%s/";
    infopop::CDrawQuoteBrowser diagram(0, services);
    CDrawBaseParam param;
    ASSERT_TRUE(diagram.Create(&param));
    diagram.SetRect(RECT{24, 0, 1000, 600});
    CDrawBaseParam f10;
    f10.SetString("id", "F10Info");
    f10.SetCode({2, 0, "000300"});
    diagram.OnLayoutNotify(1025, nullptr);
    diagram.OnLayoutNotify(1026, &f10);
    web::PageView* page = diagram.current()->client()->keptView();
    ASSERT_TRUE(page && runUntil([&] { return page->loaded() && titleOf(page) == reinterpret_cast<const char*>(u8"F10 000300 沪深300"); }, kPageGuard))
        << titleOf(page);
    // The page's heading band painted (at its top, below the page's own margin).
    const bool painted = runUntil(
        [&] {
            for (int y = 0; y < 120; y += 4)
                if (screenPixel(diagram.current()->m_hWnd, 30, y) == RGB(0x1E, 0x5A, 0xA8))
                    return true;
            return false;
        },
        kPageGuard);
    shot(frame, "quote-browser-diagram");
    ASSERT_TRUE(painted);

    // A clean reload sets pureIsShowDom=0 and keeps the other keys; style 0 stops the player;
    // the frame's closing closes the page.
    CDrawBaseParam open;
    open.SetString("id", "live");
    open.SetString("option", "{Base}/../player.html?a=1&pureIsShowDom=1&b=2");
    diagram.OnLayoutNotify(1026, &open);
    ASSERT_TRUE(runUntil([&] { return page->loaded() && titleOf(page) == "player ?a=1&pureIsShowDom=1&b=2"; },
                         kPageGuard))
        << titleOf(page);
    // The opened page is on the screen (its white body where the F10 page's heading was).
    ASSERT_TRUE(runUntil([&] { return screenPixel(diagram.current()->m_hWnd, 30, 20) == RGB(0xFF, 0xFF, 0xFF); },
                         kPageGuard));
    CDrawBaseParam button;
    button.SetString("strFrom", "Button");
    diagram.OnLayoutNotify(1027, &button);
    ASSERT_TRUE(runUntil([&] { return page->loaded() && titleOf(page) == "player ?a=1&pureIsShowDom=0&b=2"; },
                         kPageGuard))
        << titleOf(page);
    diagram.SetStyle(0);
    EXPECT_FALSE(::IsWindowVisible(diagram.current()->m_hWnd));
    ASSERT_TRUE(runUntil([&] { return titleOf(page) == "stopped"; }, kPageGuard)) << titleOf(page);
    diagram.CloseCurrent();
    EXPECT_FALSE(diagram.current()->hasPage());
}

} // namespace

TEST_F(InfopopWindowsDisplayTest, SiteBrowserTabsTakeThePagesTitlesAndNewWindowsBecomeTabs)
{
    infopop::CDialogSiteBrowse browser(&main);
    ASSERT_TRUE(browser.CreateUnder(CWnd::FromHandle(frame)));
    browser.MoveWindow(0, 0, 1000, 700);
    browser.ShowWindow(SW_SHOW);
    browser.OpenAddress(peer->baseUrl() + "/web/sse.html");
    EXPECT_EQ(browser.TabLabel(0), "正在加载...");
    ASSERT_TRUE(browser.Page(0)->hasPage());
    ASSERT_TRUE(runUntil([&] { return browser.TabLabel(0) == "上海证券交易所"; }, kPageGuard)) << browser.TabLabel(0);
    // The page's link aims at a window of its own: a tab, never a window of the engine.
    browser.Page(0)->View()->runScript("document.getElementById('szse').click();");
    ASSERT_TRUE(runUntil([&] { return browser.TabCount() == 2 && browser.TabLabel(1) == "深圳证券交易所"; }, kPageGuard))
        << browser.TabCount();
    EXPECT_EQ(browser.CurrentTab(), 1);
    EXPECT_TRUE(::IsWindowVisible(browser.Page(1)->m_hWnd));
    EXPECT_FALSE(::IsWindowVisible(browser.Page(0)->m_hWnd));
    // Following the link back makes history: back turns on for this tab.
    browser.Page(1)->View()->runScript("document.getElementById('sse').click();");
    ASSERT_TRUE(runUntil([&] { return ::IsWindowEnabled(::GetDlgItem(browser.m_hWnd, infopop::CDialogSiteBrowse::IDC_BACK)); },
                         kPageGuard));
    ASSERT_TRUE(runUntil([&] { return browser.TabLabel(1) == "上海证券交易所"; }, kPageGuard));
    ASSERT_TRUE(runUntil([&] { return screenPixel(browser.m_hWnd, 300, 45) == RGB(0x1E, 0x5A, 0xA8); }, kPageGuard));
    shot(frame, "site-browser");
    browser.DestroyWindow();
}

// A right click on a tab (XTest, as a user's mouse) opens that tab's menu; its "关闭" entry,
// clicked, closes that tab and leaves the other.
HWND g_openMenu = nullptr;

LRESULT CALLBACK menuIdleHook(int code, WPARAM wParam, LPARAM lParam)
{
    auto* call = reinterpret_cast<CWPSTRUCT*>(lParam);
    if (code >= 0 && call->message == WM_ENTERIDLE && call->wParam == MSGF_MENU && !g_openMenu)
        g_openMenu = reinterpret_cast<HWND>(call->lParam);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(InfopopWindowsDisplayTest, SiteBrowseTabMenuOpensOnARightClickAndClosesThatTab)
{
    infopop::CDialogSiteBrowse browser(&main);
    ASSERT_TRUE(browser.CreateUnder(CWnd::FromHandle(frame)));
    browser.MoveWindow(0, 0, 1000, 700);
    browser.ShowWindow(SW_SHOW);
    browser.OpenAddress(peer->baseUrl() + "/web/sse.html");
    ASSERT_TRUE(runUntil([&] { return browser.TabLabel(0) == "上海证券交易所"; }, kPageGuard)) << browser.TabLabel(0);
    browser.Page(0)->View()->runScript("document.getElementById('szse').click();");
    ASSERT_TRUE(runUntil([&] { return browser.TabCount() == 2 && browser.TabLabel(1) == "深圳证券交易所"; }, kPageGuard))
        << browser.TabCount();
    RECT first{};
    browser.Tabs().GetItemRect(0, &first);
    POINT at{(first.left + first.right) / 2, (first.top + first.bottom) / 2};
    ::ClientToScreen(browser.Tabs().m_hWnd, &at);

    g_openMenu = nullptr;
    HHOOK hook = SetWindowsHookEx(WH_CALLWNDPROC, menuIdleHook, nullptr, GetCurrentThreadId());
    bool clicked = false;
    std::vector<std::string> entries;
    withTimerSteps(
        [&] {
            if (!g_openMenu || clicked)
                return;
            HMENU menu = HMENU(::SendMessage(g_openMenu, MN_GETHMENU, 0, 0));
            char text[64];
            for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
                ::GetMenuString(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
                entries.push_back(text);
            }
            shot(frame, "site-browser-tab-menu");
            RECT item{};
            for (int i = 0; i < ::GetMenuItemCount(menu); ++i)
                if (::GetMenuItemID(menu, i) == infopop::CDialogSiteBrowse::ID_CLOSE_TAB)
                    ::GetMenuItemRect(nullptr, menu, UINT(i), &item);
            clicked = true;
            xMove((item.left + item.right) / 2, (item.top + item.bottom) / 2);
            xButton(1, true);
            xButton(1, false);
        },
        [&] {
            xMove(at.x, at.y);
            xButton(3, true);
            xButton(3, false);
            EXPECT_TRUE(runUntil([&] { return browser.TabCount() == 1; }, kPageGuard)) << "the tab stayed";
        });
    UnhookWindowsHookEx(hook);
    EXPECT_TRUE(clicked) << "no menu opened";
    EXPECT_EQ(entries.size(), 4u);
    if (entries.size() == 4u) {
        EXPECT_EQ(entries[2], "关闭");
    }
    ASSERT_EQ(browser.TabCount(), 1);
    EXPECT_EQ(browser.TabLabel(0), "深圳证券交易所");
    browser.DestroyWindow();
}

TEST_F(InfopopWindowsDisplayTest, TheAssistantShowsItsIndexAndOpensEveryLinkOnTheRight)
{
    auto* tool = new infopop::CDialogQuorvinTool(&main, peer->baseUrl() + "/cmenus/index.htm");
    ASSERT_TRUE(tool->CreateUnder(CWnd::FromHandle(frame)));
    tool->MoveWindow(0, 0, 1000, 700);
    tool->ShowWindow(SW_SHOW);
    ASSERT_EQ(tool->SetBizContext(&main, nullptr, nullptr), 1);
    ASSERT_NE(tool->LeftPane(), nullptr);
    ASSERT_NE(tool->RightPane(), nullptr);
    // getIndex names the first page; the "?" of its title shows as a blank.
    ASSERT_TRUE(runUntil([&] { return tool->Caption() == "新手入门 第一步"; }, kPageGuard)) << tool->Caption();
    EXPECT_TRUE(tool->indexLoaded());
    EXPECT_EQ(tool->RightPane()->address(), peer->baseUrl() + "/cmenus/start.html");
    RECT left{}, right{};
    ::GetWindowRect(tool->LeftPane()->window(), &left);
    ::GetWindowRect(tool->RightPane()->window(), &right);
    EXPECT_EQ(left.right - left.left, 160);
    EXPECT_EQ(right.right - right.left, 840);
    EXPECT_EQ(right.bottom - right.top, 675);
    // A link of the index aimed at a window of its own opens on the right.
    tool->LeftPane()->runScript("document.getElementById('keys').click();");
    ASSERT_TRUE(runUntil([&] { return tool->Caption() == "快捷键 一览"; }, kPageGuard)) << tool->Caption();
    // The index loading again does not take the right pane back.
    tool->LeftPane()->reload();
    ASSERT_TRUE(runUntil([&] { return tool->LeftPane()->loaded(); }, kPageGuard));
    MSG pending; // the load's notice to the dialog is queued: handle it
    while (::PeekMessage(&pending, nullptr, 0, 0, PM_REMOVE))
        ::DispatchMessage(&pending);
    EXPECT_EQ(tool->RightPane()->address(), peer->baseUrl() + "/cmenus/keys.html");
    ASSERT_TRUE(runUntil([&] { return screenPixel(tool->m_hWnd, 600, 45) == RGB(0x1E, 0x5A, 0xA8); }, kPageGuard));
    shot(frame, "assistant");
    main.panels.clear();
    ::SendMessage(tool->m_hWnd, WM_COMMAND, infopop::CDialogQuorvinTool::IDC_CLOSE, 0);
    EXPECT_EQ(main.panels, std::vector<std::string>{"quote_quorvin_tool/3/public_owner"});
    tool->DestroyWindow(); // deletes itself
}

TEST_F(InfopopWindowsDisplayTest, TheEmbeddedWindowShowsOnePageAndOpensNoNewWindow)
{
    infopop::CEmbedBrowserWnd window(&main);
    ASSERT_TRUE(window.CreateUnder(CWnd::FromHandle(frame)));
    window.MoveWindow(0, 0, 1000, 700);
    window.ShowWindow(SW_SHOW);
    ASSERT_NE(window.Page(), nullptr);
    window.Navigate(peer->baseUrl() + "/web/sse.html");
    web::PageView* view = window.Page()->View();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(runUntil([&] { return view->loaded() && window.Page()->m_title == "上海证券交易所"; }, kPageGuard));
    RECT page{};
    ::GetWindowRect(view->window(), &page);
    EXPECT_EQ(page.right - page.left, 1000);
    const int windows = web::webProcessCount();
    view->runScript("document.getElementById('szse').click();");
    ASSERT_TRUE(runUntil([&] { return !window.Page()->m_newWindowAddress.empty(); }, kPageGuard));
    EXPECT_EQ(view->address(), peer->baseUrl() + "/web/sse.html");
    // No page process more: a new window would have one of its own (one of an earlier page
    // may end meanwhile, which a slow build showed).
    EXPECT_LE(web::webProcessCount(), windows);
    ASSERT_TRUE(runUntil([&] { return screenPixel(window.m_hWnd, 300, 20) == RGB(0x1E, 0x5A, 0xA8); }, kPageGuard));
    shot(frame, "embedded-browser");
}

// The page children's script interface: a service page gets window.external with results at
// once and reaches the main window; "OpenMyself" runs the modal page dialog, which its page's
// OK button ends; a page of another origin has no window.external of ours.
TEST_F(InfopopWindowsDisplayTest, AServicePageCallsThePageChildsScriptInterface)
{
    std::vector<std::string> boxes;
    auto previous = platform::setMessageBoxResponder([&](const platform::MessageBoxRequest& box) {
        boxes.push_back(box.text + "|" + box.caption);
        return IDOK;
    });
    KnownCodes codes;
    codes.known = {common::CodeID(0, 0, "600000")};
    auto* page = new infopop::CHtmlDialogChild(nullptr, &main, &codes);
    ASSERT_TRUE(page->CreateUnder(CWnd::FromHandle(frame)));
    page->MoveWindow(0, 0, 1000, 700);
    page->ShowWindow(SW_SHOW);
    web::PageView* view = page->View();
    ASSERT_NE(view, nullptr);
    page->Navigate(peer->baseUrl() + "/web/tools.html");
    const std::string version = std::to_string(web::engineMajorVersion());
    ASSERT_TRUE(runUntil([&] { return titleOf(view) == "external 0 " + version; }, kPageGuard)) << titleOf(view);
    ASSERT_TRUE(runUntil([&] { return main.sent.size() == 1 && boxes.size() == 1; }, kPageGuard));
    EXPECT_EQ(main.sent[0].message, 10003);
    EXPECT_EQ(main.sent[0].codes, std::vector<common::CodeID>{common::CodeID(0, 0, "600000")});
    EXPECT_EQ(main.panels, std::vector<std::string>{"quote_diagram/1/public_owner"});
    EXPECT_EQ(boxes, std::vector<std::string>{version + "|当前IE版本"});

    // OpenMyself: the dialog runs modally; its page is shown, then its OK button ends it.
    HWND dialog = nullptr;
    std::string dialogTitle;
    RECT dialogRect{};
    bool okClicked = false;
    struct Watch {
        std::function<void()> step;
    } watch;
    const auto deadline = std::chrono::steady_clock::now() + kPageGuard;
    watch.step = [&] {
        if (okClicked)
            return;
        if (!dialog)
            dialog = ::FindWindow("QuorvinPageDialog", nullptr);
        if (dialog && std::chrono::steady_clock::now() > deadline) {
            ::PostMessage(dialog, WM_CLOSE, 0, 0); // the modal loop ends; the checks below fail
            return;
        }
        HWND child = dialog ? ::GetWindow(dialog, GW_CHILD) : nullptr;
        web::PageView* shown = child ? web::PageView::fromWindow(child) : nullptr;
        if (!shown || !shown->loaded() || titleOf(shown) != reinterpret_cast<const char*>(u8"模型设置"))
            return;
        RECT client{};
        ::GetClientRect(dialog, &client);
        if (screenPixel(child, client.right / 2, 20) != RGB(0x1E, 0x5A, 0xA8))
            return;
        char caption[64] = {};
        ::GetWindowText(dialog, caption, sizeof caption);
        dialogTitle = caption;
        ::GetWindowRect(dialog, &dialogRect);
        shot(dialog, "page-dialog-browser1");
        okClicked = true;
        shown->runScript("document.getElementById('ButtonOK').click();");
    };
    static Watch* current = nullptr;
    current = &watch;
    UINT_PTR timer = ::SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) { current->step(); });
    view->runScript("document.getElementById('model').click();");
    const bool closed = runUntil([&] { return okClicked && !::IsWindow(dialog); }, kPageGuard);
    // The timer goes first: it calls the watch, which ends with this case.
    ::KillTimer(nullptr, timer);
    current = nullptr;
    ASSERT_TRUE(closed);
    EXPECT_EQ(dialogTitle, "模型设置");
    EXPECT_EQ(dialogRect.right - dialogRect.left, 1200);
    EXPECT_EQ(dialogRect.bottom - dialogRect.top, 800);

    // A page of another origin: no functions of ours.
    peerkit::HttpPeer foreign;
    foreign.get("/tools.html", [](const peerkit::HttpRequestView&) {
        peerkit::HttpReply reply;
        reply.contentType = "text/html; charset=utf-8";
        reply.body = "<!DOCTYPE html><script>var e = window.external || {};"
                     "document.title = 'foreign ' + typeof e.ChangeCode;</script>";
        return reply;
    });
    ASSERT_TRUE(foreign.start().success);
    page->Navigate(foreign.baseUrl() + "/tools.html");
    ASSERT_TRUE(runUntil([&] { return titleOf(view) == "foreign undefined"; }, kPageGuard)) << titleOf(view);
    EXPECT_EQ(main.sent.size(), 1u);
    platform::setMessageBoxResponder(previous);
    page->DestroyWindow(); // deletes itself
}
