// The login dialog on a real X server (Xvfb) with real keyboard input through XTest: the user
// types account and password and presses Enter, as on a desktop; the dialog takes the main
// window's title.
#include <gtest/gtest.h>

#include "DisplayTestSupport.h"
#include "InstallFolder.h"
#include "LoginDialog.h"
#include "LoginPeer.h"
#include "LoginService.h"
#include "RecordingMainWnd.h"
#include "Scripted.h"
#include "TestPaths.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/web.h"
#include "protocol/PageProtocol.h"
#include "userkeep/LoginAccount.h"

#include <atomic>
#include <cctype>
#include <condition_variable>
#include <mutex>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <initializer_list>

using namespace quorvin_test;

namespace {

peerkit::HttpPeer& peer()
{
    static peerkit::HttpPeer instance;
    return instance;
}

const auto* kHome = ::testing::AddGlobalTestEnvironment(
    new testhome::InstallFolder(testhome::Reset::OncePerProgram, [] {
        if (!peer().running()) {
            peerlogin::setupLoginPeer(peer());
            peer().start();
        }
        std::filesystem::copy_file(std::filesystem::path(testpaths::installFolder()) /
                                       "system/kwoconfig/ZelSystem.xml",
                                   testhome::home() / "system/kwoconfig/ZelSystem.xml");
        std::ifstream in(testpaths::installFolder("/system/kwoconfig/Url.xml"));
        std::string urls((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string base = "http://127.0.0.1:28180";
        for (size_t at; (at = urls.find(base)) != std::string::npos;)
            urls.replace(at, base.size(), peer().baseUrl());
        testhome::writeFile("system/kwoconfig/Url.xml", urls);
    }));
const auto* kDisplay = ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

// The main window as the dialog sees it: a hidden frame with a title.
class TitledMainWnd : public RecordingMainWnd {
public:
    TitledMainWnd()
    {
        static const bool registered = [] {
            WNDCLASS description{};
            description.lpfnWndProc = &DefWindowProc;
            description.lpszClassName = "QuorvinTitledFrame";
            return RegisterClass(&description) != 0;
        }();
        (void)registered;
        frame = CreateWindowEx(0, "QuorvinTitledFrame", "Quorvin XTest", WS_POPUP, 0, 0, 10, 10,
                               nullptr, nullptr, nullptr, nullptr);
    }
    ~TitledMainWnd() { DestroyWindow(frame); }
    HWND GetHwnd() override { return frame; }
    HWND frame = nullptr;
};

void key(const char* name)
{
    xKey(name, true);
    xKey(name, false);
}

// Types ASCII letters, digits and the few signs of the test's texts, with Shift where a
// keyboard needs it.
void typeText(const std::string& text)
{
    for (char c : text) {
        const bool shifted = std::isupper(static_cast<unsigned char>(c)) || c == '_' || c == '#';
        std::string name = c == '_' ? "underscore" : c == '#' ? "numbersign" : c == '.' ? "period"
                                                                                    : std::string(1, c);
        if (shifted)
            xKey("Shift_L", true);
        key(name.c_str());
        if (shifted)
            xKey("Shift_L", false);
    }
}

// Empties the focused field as a user would (a field may hold the remembered account).
void emptyField()
{
    key("End");
    for (int i = 0; i < 24; ++i)
        key("BackSpace");
}

// Waits (a failure guard of 5 s) until the keyboard focus is on a dialog control of these ids;
// answers that id, 0 when it never gets there.
int focusReachesOne(std::initializer_list<int> ids)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    auto reached = [ids] {
        HWND focus = GetFocus();
        char title[64] = {};
        if (IsWindow(focus))
            GetWindowText(GetParent(focus), title, sizeof title);
        if (!IsWindow(focus) || std::string(title) != "Quorvin XTest")
            return 0;
        for (int id : ids)
            if (GetDlgCtrlID(focus) == id)
                return id;
        return 0;
    };
    for (int id = reached(); ; id = reached()) {
        if (id)
            return id;
        if (std::chrono::steady_clock::now() > deadline)
            return 0;
        std::this_thread::yield();
    }
}

bool focusReaches(int id)
{
    return focusReachesOne({id}) == id;
}

} // namespace

TEST(LoginDisplayTest, TypedAccountAndPasswordLogInThroughTheDialog)
{
    ASSERT_TRUE(peer().running());
    ILoginAccount::instance()->Logout();
    login::applyServiceUrls();
    ASSERT_TRUE(login::loginDialogCanRun()); // the display, no owner needed
    TitledMainWnd main;
    IModulePluginMgr::getInstance()->RegisterMainWnd(&main);

    // The user, on the X server: finds the dialog by its title, types, presses Enter.
    // What an earlier run left in the thread's queue (a guard's quit message) goes first.
    for (MSG left; PeekMessage(&left, nullptr, 0, 0, PM_REMOVE);) {
    }
    std::atomic<bool> typed{false};
    std::atomic<int> stage{0};
    std::mutex endMutex;
    std::condition_variable ended;
    bool dialogEnded = false;
    const DWORD uiThread = GetCurrentThreadId();
    std::thread user([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!xFocusWindowNamed("Quorvin XTest")) {
            if (std::chrono::steady_clock::now() > deadline) {
                // The dialog never showed: end its loop, the test fails below.
                PostThreadMessage(uiThread, WM_QUIT, 0, 0);
                return;
            }
            std::this_thread::yield();
        }
        // The dialog puts the focus on the account field, or on the password when an earlier
        // run left the account remembered: then the user clicks into the account. Enter there
        // moves the focus on.
        stage = 1;
        if (focusReachesOne({login::IDC_ACCOUNT, login::IDC_PASSWORD}) == login::IDC_PASSWORD) {
            RECT field{};
            GetWindowRect(GetDlgItem(GetParent(GetFocus()), login::IDC_ACCOUNT), &field);
            xMove((field.left + field.right) / 2, (field.top + field.bottom) / 2);
            xButton(1, true);
            xButton(1, false);
        }
        if (focusReaches(login::IDC_ACCOUNT)) {
            stage = 2;
            emptyField();
            typeText("qv_alice");
            key("Return");
            if (focusReaches(login::IDC_PASSWORD)) {
                stage = 3;
                emptyField();
                typeText("Alice#2026");
                key("Return"); // logs in
                typed = true;
            }
        }
        // A failure guard, not a synchronisation: a dialog still open after 5 s is ended.
        std::unique_lock<std::mutex> lock(endMutex);
        if (!ended.wait_for(lock, std::chrono::seconds(5), [&] { return dialogEnded; })) {
            PostThreadMessage(uiThread, WM_QUIT, 0, 0);
        }
    });
    LoginResult result;
    const bool loggedIn = login::runLoginDialog(false, result);
    {
        std::lock_guard<std::mutex> lock(endMutex);
        dialogEnded = true;
    }
    ended.notify_all();
    user.join();
    IModulePluginMgr::getInstance()->RegisterMainWnd(nullptr);
    EXPECT_TRUE(typed) << "stage " << stage.load();
    EXPECT_TRUE(loggedIn);
    EXPECT_EQ(ILoginAccount::instance()->getAccountInfo().userId, "10001");
    EXPECT_EQ(ILoginAccount::instance()->getAccountInfo().quoteToken, peerlogin::demoQuoteToken);
    ILoginAccount::instance()->Logout();
}

TEST(LoginDisplayTest, EveryPageOnScreenEqualsTheHeadlessRender)
{
    // Each page of both editions, as the X server shows it, pixel for pixel the picture that
    // the headless goldens check.
    ILoginAccount::instance()->Logout();
    for (MSG left; PeekMessage(&left, nullptr, 0, 0, PM_REMOVE);) {
    }
    for (bool phone : {true, false}) {
        ScriptOwner owner;
        login::setLoginDialogOwner(owner.handle);
        login::resetPageFlags();
        auto looks = [&](HWND d, const std::string& page) {
            // The caret of a focused field blinks on the screen only: the focus goes to the
            // agreement box first.
            SetFocus(GetDlgItem(d, login::IDC_AGREE));
            platform::pumpMessages();
            platform::flushDisplay();
            HBITMAP headless = platform::renderWindow(d);
            HBITMAP screen = platform::captureScreenshot(d);
            ASSERT_NE(headless, nullptr);
            ASSERT_NE(screen, nullptr);
            BITMAP a{}, b{};
            GetObject(headless, sizeof a, &a);
            GetObject(screen, sizeof b, &b);
            ASSERT_EQ(a.bmWidth, b.bmWidth);
            ASSERT_EQ(a.bmHeight, b.bmHeight);
            const auto* pa = static_cast<const uint32_t*>(a.bmBits);
            const auto* pb = static_cast<const uint32_t*>(b.bmBits);
            long differing = 0;
            for (long i = 0; i < long(a.bmWidth) * a.bmHeight; ++i)
                differing += (pa[i] & 0xFFFFFF) != (pb[i] & 0xFFFFFF);
            EXPECT_EQ(differing, 0) << page;
            if (const char* keep = std::getenv("QUORVIN_DISPLAY_SHOTS"))
                platform::saveBitmapPng(screen, std::string(keep) + "/login_" + page + "_on_screen.png");
            DeleteObject(headless);
            DeleteObject(screen);
        };
        auto click = [](HWND d, int id) {
            SendMessage(d, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(d, id)));
        };
        const std::string edition = phone ? "phone" : "account";
        owner.play({
            [&](HWND d) {
                for (int id : {login::IDC_ACCOUNT, login::IDC_PASSWORD, login::IDC_PHONE, login::IDC_CODE})
                    SetDlgItemText(d, id, "");
                click(d, login::IDC_TAB_ACCOUNT);
                looks(d, edition + "_account");
            },
            [&](HWND d) {
                click(d, login::IDC_TAB_CODE);
                looks(d, edition + "_code");
            },
            [&](HWND d) {
                click(d, login::IDC_TAB_QR);
                looks(d, edition + "_qr");
            },
            [&](HWND d) { click(d, IDCANCEL); },
        });
        LoginResult result;
        EXPECT_FALSE(login::runLoginDialog(phone, result));
        login::setLoginDialogOwner(nullptr);
    }
    login::resetPageFlags();
}

namespace {

// The user of the forgot-password test, driven by a timer of the dialog's thread: clicks the
// link, sees the page in its window, closes the page, then the login dialog.
struct ForgotWalk {
    int stage = 0;
    int ticks = 0;
    COLORREF seen = CLR_INVALID;
    HWND login = nullptr;
};
ForgotWalk* walk = nullptr;

// The shown page dialog (the dialog's hidden browser has a window of the same class).
HWND shownPageDialog()
{
    for (HWND window = FindWindowEx(nullptr, nullptr, "QuorvinPageDialog", nullptr); window;
         window = FindWindowEx(nullptr, window, "QuorvinPageDialog", nullptr))
        if (IsWindowVisible(window))
            return window;
    return nullptr;
}

void CALLBACK walkForgot(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND page = shownPageDialog();
    if (++walk->ticks > 1200) { // a failure guard of 30 s
        KillTimer(nullptr, id);
        if (page)
            PostMessage(page, WM_CLOSE, 0, 0);
        if (walk->login)
            PostMessage(walk->login, WM_CLOSE, 0, 0);
        return;
    }
    if (walk->stage == 0) {
        walk->login = FindWindow(nullptr, "Quorvin XTest");
        HWND link = walk->login ? GetDlgItem(walk->login, login::IDC_FORGOT) : nullptr;
        if (!link || !IsWindowVisible(link) || !IsWindowVisible(walk->login))
            return;
        RECT area{};
        GetWindowRect(link, &area);
        xMove((area.left + area.right) / 2, (area.top + area.bottom) / 2);
        xButton(1, true);
        xButton(1, false);
        walk->stage = 1;
    } else if (walk->stage == 1 && page) {
        POINT inside{60, 60}; // the page's blue block, client coordinates
        ClientToScreen(page, &inside);
        RECT frame{};
        GetWindowRect(page, &frame);
        COLORREF colour = screenPixel(page, inside.x - frame.left, inside.y - frame.top);
        if (colour == RGB(0x1e, 0x90, 0xff)) {
            walk->seen = colour;
            PostMessage(page, WM_CLOSE, 0, 0);
            walk->stage = 2;
        }
    } else if (walk->stage == 2 && !page) {
        KillTimer(nullptr, id);
        PostMessage(walk->login, WM_CLOSE, 0, 0);
        walk->stage = 3;
    }
}

} // namespace

TEST(LoginDisplayTest, TheForgotPasswordLinkOpensItsPageInTheEmbeddedBrowser)
{
    ASSERT_TRUE(peer().running());
    ILoginAccount::instance()->Logout();
    login::applyServiceUrls();
    platform::web::RuntimeSettings settings;
    settings.extensionFolder = testpaths::installFolder("/bin/webext");
    settings.cacheFolder = (testhome::home() / "browsercache").string();
    settings.serviceOrigins = {pageproto::originOf(peer().baseUrl())};
    ASSERT_EQ(platform::web::startRuntime(settings), platform::web::StartResult::Started);
    TitledMainWnd main;
    IModulePluginMgr::getInstance()->RegisterMainWnd(&main);
    for (MSG left; PeekMessage(&left, nullptr, 0, 0, PM_REMOVE);) {
    }
    ForgotWalk state;
    walk = &state;
    SetTimer(nullptr, 0, 25, walkForgot);
    LoginResult result;
    EXPECT_FALSE(login::runLoginDialog(false, result)); // closed without logging in
    walk = nullptr;
    IModulePluginMgr::getInstance()->RegisterMainWnd(nullptr);
    platform::web::stopRuntime();
    EXPECT_EQ(state.stage, 3);
    EXPECT_EQ(state.seen, RGB(0x1e, 0x90, 0xff));
}


// A click anywhere in a field's box puts the focus in that field; the band at the dialog's top
// drags it as its caption would: a click there leaves it where it stands (a press taken in the
// dialog's own coordinates once moved it by its own place), and a drag moves it by the
// pointer's way.
TEST(LoginDisplayTest, FieldBoxesTakeTheirClicksAndTheTopBandDragsByThePointersWay)
{
    ASSERT_TRUE(peer().running());
    ILoginAccount::instance()->Logout();
    login::applyServiceUrls();
    ASSERT_TRUE(login::loginDialogCanRun());
    TitledMainWnd main;
    IModulePluginMgr::getInstance()->RegisterMainWnd(&main);
    for (MSG left; PeekMessage(&left, nullptr, 0, 0, PM_REMOVE);) {
    }
    const DWORD uiThread = GetCurrentThreadId();
    struct Place {
        int x = 0, y = 0, width = 0, height = 0;
    };
    std::atomic<bool> found{false}, passwordFocused{false}, accountFocused{false};
    Place before, afterDrag;
    std::thread user([&] {
        auto placeNow = [](Place& place) {
            return xWindowsNamed("Quorvin XTest", place.x, place.y, place.width, place.height) == 1;
        };
        auto settled = [&](Place& place, int x, int y) { // waits for the place the X server reports
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (std::chrono::steady_clock::now() < deadline) {
                if (placeNow(place) && place.x == x && place.y == y)
                    return;
                std::this_thread::yield();
            }
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!(xFocusWindowNamed("Quorvin XTest") && placeNow(before))) {
            if (std::chrono::steady_clock::now() > deadline) {
                PostThreadMessage(uiThread, WM_QUIT, 0, 0);
                return;
            }
            std::this_thread::yield();
        }
        found = true;
        // A click in the right part of a field's box (beside the narrower edit) is a click in
        // that field, the account's in the drag band too.
        xMove(before.x + 600, before.y + 203);
        xButton(1, true);
        xButton(1, false);
        passwordFocused = focusReaches(login::IDC_PASSWORD);
        xMove(before.x + 600, before.y + 148);
        xButton(1, true);
        xButton(1, false);
        accountFocused = focusReaches(login::IDC_ACCOUNT);
        // A click right of the tabs, 100 pixels down: the dialog's own face, in the drag band.
        const int x = before.x + before.width - 60, y = before.y + 100;
        xMove(x, y);
        xButton(1, true);
        xButton(1, false);
        // A drag of 40, 25 after it (from another point: no double click) ends where it should
        // only if the click moved nothing.
        const int from = x - 200;
        xMove(from, y);
        xButton(1, true);
        xMove(from + 20, y + 10);
        xMove(from + 40, y + 25);
        xButton(1, false);
        settled(afterDrag, before.x + 40, before.y + 25);
        PostThreadMessage(uiThread, WM_QUIT, 0, 0);
    });
    LoginResult result;
    login::runLoginDialog(false, result);
    user.join();
    IModulePluginMgr::getInstance()->RegisterMainWnd(nullptr);
    ASSERT_TRUE(found) << "the dialog never showed";
    EXPECT_TRUE(passwordFocused) << "a click in the password's box";
    EXPECT_TRUE(accountFocused) << "a click in the account's box";
    EXPECT_EQ(afterDrag.x, before.x + 40) << "from " << before.x << "," << before.y;
    EXPECT_EQ(afterDrag.y, before.y + 25) << "from " << before.x << "," << before.y;
    ILoginAccount::instance()->Logout();
}
