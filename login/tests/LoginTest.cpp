// The login service and both edition dialogs, driven headless against the login peer.
#include <gtest/gtest.h>

#include "GoldenImage.h"
#include "InstallFolder.h"
#include "LoginDialog.h"
#include "LoginPeer.h"
#include "LoginService.h"
#include "QuotePeer.h"
#include "Scripted.h"
#include "TestPaths.h"
#include "common/Convert.h"
#include "common/HttpHelper.h"
#include "config/IMxCommunication.h"
#include "config/IMxInterfaceMng.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/headless.h"
#include "platform/webview.h"
#include "platform/commctrl.h"
#include "platform/winctrl.h"
#include "skin/SkinBase.h"
#include "quoteserver/QuoteServer.h"
#include "skin/SkinEngine.h"
#include "skin/SkinResourceManager.h"
#include "skin/VeneerApi.h"
#include "LoginSkin.h"
#include "skin/VeneerExports.h"
#include "userkeep/LoginAccount.h"

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <fstream>

using namespace login;
using quorvin_test::ScriptOwner;

namespace {

// The server object is made on the first call and lives as long as the process, so the
// environment, the fixture and the plain tests all talk to the same one. It is not started here;
// the environment's setup does that.
peerkit::HttpPeer& peer()
{
    static peerkit::HttpPeer instance;
    return instance;
}
// Empty until the environment's setup has assigned it, which is why a reference is returned. The
// assignment and the peer's start sit in the same branch, so a running peer means a filled
// pointer; SetUp relies on that when it dereferences this after checking running().
std::shared_ptr<peerlogin::LoginPeerState>& peerState()
{
    static std::shared_ptr<peerlogin::LoginPeerState> state;
    return state;
}

// Registered during static initialisation, before any test runs; googletest takes ownership of the
// object. The setup prepares the folder's configuration files so that their service addresses lead
// to the local peer.
const auto* kEnvironment = ::testing::AddGlobalTestEnvironment(
    new testhome::InstallFolder(testhome::Reset::BeforeEachTest, [] {
        // The setup can run more than once, but the peer is set up and started only the first
        // time. A second pass must not replace the state object that the tests switch through
        // peerState().
        if (!peer().running()) {
            peerState() = peerlogin::setupLoginPeer(peer());
            peer().start();
        }
        // Without an overwrite option copy_file throws when the target exists, so the fresh folder
        // must not hold a ZelSystem.xml yet.
        std::filesystem::copy_file(std::filesystem::path(testpaths::installFolder()) /
                                       "system/kwoconfig/ZelSystem.xml",
                                   testhome::home() / "system/kwoconfig/ZelSystem.xml");
        std::ifstream in(testpaths::installFolder("/system/kwoconfig/Url.xml"));
        std::string urls((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string base = "http://127.0.0.1:28180";
        // Each pass starts at the beginning again and ends when no occurrence is left. This holds
        // only while the peer's own base address does not contain the searched text; otherwise
        // every replacement would be found again.
        for (size_t at; (at = urls.find(base)) != std::string::npos;)
            urls.replace(at, base.size(), peer().baseUrl());
        // The forgot-password page with a query of its own.
        const std::string forget = "{Base}/tuc/forget.html\"";
        // When the entry is missing, find gives npos and replace throws out_of_range, so a changed
        // Url.xml stops the setup here instead of weakening the link test. That test needs the
        // query: a parameter added to an address with "?from=pc" has to follow with "&".
        urls.replace(urls.find(forget), forget.size(), "{Base}/tuc/forget.html?from=pc\"");
        testhome::writeFile("system/kwoconfig/Url.xml", urls);
        // The shipped document as the source tree has it (a program run may have saved the
        // install folder's copy in packed form).
        std::ifstream shipped(testpaths::sourceFolder("/config/dist/kwoconfig/ZelSystem.xml"),
                              std::ios::binary);
        std::string system((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
        // Goes in before the last closing tag and so becomes the root's last child; without a
        // "</root>" the insert throws. The two addresses are the ones the link test expects for
        // the change-account link and for the account-completion page.
        system.insert(system.rfind("</root>"),
                      "<ViDevore><TucConfig Product=\"Quorvin\" "
                      "FindAccUrl=\"" + peer().baseUrl() + "/web/tuc/forget.html\" "
                      "FindAccCmpUrl=\"" + peer().baseUrl() + "/web/tuc/complete.html\"/></ViDevore>");
        testhome::writeFile("system/kwoconfig/ZelSystem.xml", system);
    }));

// Records what the dialog asked of the web view.
struct RecordingWebView : platform::IWebView {
    // Answers at once, so the link that was clicked returns to the script without a modal page in
    // between. The description is stored as a copy and can be checked after the dialog has gone.
    INT_PTR runPageDialog(const platform::WebPageDialog& page) override
    {
        pages.push_back(page);
        return IDOK;
    }
    // The 7 is only a recognisable id: the link test expects the same number back in
    // closeHiddenBrowser.
    int openHiddenBrowser(const platform::HiddenBrowser& browser) override
    {
        hidden.push_back(browser);
        return 7;
    }
    void closeHiddenBrowser(int id, bool force) override { closed.push_back({id, force}); }
    std::vector<platform::WebPageDialog> pages;
    std::vector<platform::HiddenBrowser> hidden;
    std::vector<std::pair<int, bool>> closed;
};

// One message box the dialog wanted to show. The flags are kept beside the text because a test
// also checks for MB_TOPMOST.
struct Box {
    std::string text;
    UINT type;
};

// Runs the real login dialog by script: run() hands the steps to the owner window and blocks until
// a step has ended the dialog, while message boxes are answered and collected in boxes. The peer,
// the account manager and the dialog's settings are shared by the whole process, so SetUp puts
// them back to a known state before each test.
class LoginFixture : public ::testing::Test {
protected:
    // The order matters at two points: the peer must be known to run before its state is used, and
    // the configuration must exist before the service addresses are taken from it. A failed ASSERT
    // leaves SetUp and the test body is not run.
    void SetUp() override
    {
        ASSERT_TRUE(peer().running());
        // Switches set by an earlier test, such as an expired QR code or a refused SMS, would
        // otherwise still be in force.
        peerState()->reset();
        // The scripted dialog polls the QR state by hand: each poll is one step of the road.
        peerState()->setQrScanAtOnce(true);
        // Tests count requests, for example three to the SMS path, so those of earlier tests must
        // be gone.
        peer().clearRequests();
        peer().setFaults({});
        ILoginAccount::instance()->Logout();
        ASSERT_NE(configuration(), nullptr);
        applyServiceUrls();
        owner = std::make_unique<ScriptOwner>();
        setLoginDialogOwner(owner->handle);
        // 3600 * 1000 ms is one hour, for this step and for the QR poll below, so neither goes on
        // by itself within a test. The countdown stays at its first text, and the QR test sends
        // the poll timer's message by hand.
        setCountdownStepMs(3600 * 1000);
        setQrPollMs(3600 * 1000);
        // The flags outlive a dialog, so tests that open both editions in one body reset them
        // again between the two.
        resetPageFlags();
        // Every box is answered with IDOK at once, so a refusal cannot block the script. The
        // entries stand in the order of the boxes, which is what the tests index by. The lambda
        // holds this, so it has to be removed before the fixture goes.
        platform::setMessageBoxResponder([this](const platform::MessageBoxRequest& request) {
            boxes.push_back({request.text, request.type});
            return IDOK;
        });
    }
    // The responder goes first because it points into this fixture. The dialog is told to forget
    // the owner before the owner is destroyed, so it never holds a dead handle. Pumping afterwards
    // takes leftover messages out of the thread's queue before the next test opens a dialog.
    void TearDown() override
    {
        platform::setMessageBoxResponder({});
        setLoginDialogOwner(nullptr);
        owner.reset();
        platform::pumpMessages();
        ILoginAccount::instance()->Logout();
    }
    // Runs the dialog with the script; the last step is the test's.
    bool run(bool phoneEdition, std::vector<std::function<void(HWND)>> script)
    {
        // The script must be in place before the dialog starts, since runLoginDialog returns only
        // when the dialog has ended. A script therefore needs a step that ends it, with cancel or
        // the close timer. The LoginResult is dropped; tests look at the return value and the
        // account manager.
        owner->play(std::move(script));
        LoginResult result;
        return runLoginDialog(phoneEdition, result);
    }
    // Replaces the whole content, so an empty text clears what a remembered login filled in.
    static void type(HWND dialog, int id, const char* text) { SetDlgItemText(dialog, id, text); }
    // Sends the notification straight to the dialog and returns after it was handled, so the next
    // line of a step can check the effect. It does not look at whether the control is visible or
    // enabled; a test that cares has to check that itself.
    static void click(HWND dialog, int id)
    {
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dialog, id)));
    }
    // The key is posted, not sent, so that it passes through the dialog's message loop like a real
    // one. It is handled only after the step has returned: what Enter did can be checked in the
    // following step, not in the same one.
    static void enter(HWND dialog, int id)
    {
        HWND control = GetDlgItem(dialog, id);
        SetFocus(control);
        PostMessage(control, WM_KEYDOWN, VK_RETURN, 0);
    }
    // Logged in: the fields stay disabled and the close timer (4) ends the dialog.
    static void closeTimer(HWND dialog)
    {
        // A disabled login button tells a successful login from a refused one, after which the
        // dialog is enabled again.
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_LOGIN)));
        // Sent by hand so that the test does not wait for the real timer.
        SendMessage(dialog, WM_TIMER, 4, 0);
    }
    // Has the signature of a script step, so it can stand in a script by its bare name.
    static void cancel(HWND dialog) { click(dialog, IDCANCEL); }
    // IsWindowVisible also looks at the parents, so this is true only while the dialog itself is
    // shown.
    static bool visible(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)); }
    // Text beyond 127 bytes would be cut; the captions and entries compared here are far shorter.
    // An empty field gives an empty string.
    static std::string text(HWND dialog, int id)
    {
        char buffer[128] = {};
        GetDlgItemText(dialog, id, buffer, sizeof buffer);
        return buffer;
    }

    // A pointer, so that SetUp can make the owner after the login state is reset and TearDown can
    // destroy it before the last pumping of messages.
    std::unique_ptr<ScriptOwner> owner;
    // Starts empty for each test, as googletest makes a new fixture object. Tests that open the
    // dialog in a loop clear it themselves between passes.
    std::vector<Box> boxes;
};

} // namespace

TEST(LoginReplyTest, AnnouncementMembersCountOnlyWithTheirTypes)
{
    // Members of the wrong type are ignored, not converted: in the second row "1" and "0" are
    // strings and 5 is no text, so the page keeps its defaults of 0, 1 and an empty picture
    // although the reply parses. The last row is cut short, so parsing fails and the same defaults
    // remain.
    struct Case {
        const char* reply;
        bool parses;
        int distributing, canClose;
        const char* image;
    } cases[] = {
        {R"({"data":{"isDistributing":1,"canClose":0,"pcImgUrl":"x"}})", true, 1, 0, "x"},
        {R"({"data":{"isDistributing":"1","canClose":"0","pcImgUrl":5}})", true, 0, 1, ""},
        {R"({"code":0})", true, 0, 1, ""},
        {R"({"data":{"isDistributing":1)", false, 0, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        // A new page for each row, so a member the reply does not set shows its default and not
        // the previous row's value.
        common::AnnouncePage page;
        EXPECT_EQ(parseAnnounceReply(c.reply, page), c.parses);
        EXPECT_EQ(page.isDistributing, c.distributing);
        EXPECT_EQ(page.canClose, c.canClose);
        EXPECT_EQ(page.pcImgUrl, c.image);
    }
    // The second argument decides which member gives the code. From the same reply, true reads
    // status (503) and false reads code (200). Text that is no JSON gives 0.
    EXPECT_EQ(parseSmsReply(R"({"code":200,"status":503,"message":"y"})", true).code, 503);
    EXPECT_EQ(parseSmsReply(R"({"code":200,"status":503,"message":"y"})", false).code, 200);
    EXPECT_EQ(parseSmsReply("not json", true).code, 0);
    // The refused texts differ from a valid number in one way each: empty, ten digits, twelve
    // digits, a first digit other than 1, and a letter in the last place.
    EXPECT_TRUE(IsPhoneNumber("13800000001"));
    for (const char* bad : {"", "1380000000", "138000000011", "23800000001", "1380000000a"})
        EXPECT_FALSE(IsPhoneNumber(bad)) << bad;
}

TEST(DeviceTokenTest, FirstNonLoopbackAdapterInUpperCaseWithDashes)
{
    namespace fs = std::filesystem;
    // Stands in for the system folder that the function takes as its argument. The process id
    // keeps test programs that run side by side apart.
    const fs::path root = fs::temp_directory_path() / ("qv-sys-" + std::to_string(::getpid()));
    // A folder left by an earlier process with the same id would spoil the first check, which
    // wants no adapter at all.
    fs::remove_all(root);
    // A missing folder gives an empty token and no exception.
    EXPECT_EQ(GetDeviceToken(root.string()), "");
    // Builds class/net/<name>/address with a line break after the address. The expected token has
    // none, so the reader has to drop it.
    auto adapter = [&](const char* name, const char* address) {
        fs::create_directories(root / "class/net" / name);
        std::ofstream(root / "class/net" / name / "address") << address << "\n";
    };
    adapter("lo", "00:00:00:00:00:00");
    // The loopback adapter alone does not count, so the token is still empty.
    EXPECT_EQ(GetDeviceToken(root.string()), "");
    adapter("eth0", "52:54:0a:bc:de:f1");
    adapter("wlan0", "11:22:33:44:55:66");
    // With two adapters present eth0 gives the token and wlan0 is left out. A part such as "0a:bc"
    // comes out as "0A-BC".
    EXPECT_EQ(GetDeviceToken(root.string()), "52-54-0A-BC-DE-F1");
    fs::remove_all(root);
}

TEST_F(LoginFixture, ServiceAnswersOnlyMode8AndStopsForADistributingAnnouncement)
{
    int dialogs = 0;
    std::vector<common::AnnouncePage> shown;
    // Both windows are replaced: the login window counts its calls and reports success, the
    // announcement window stores its page. They hold references to the locals above, so the
    // replacement must be undone before the test returns.
    setLoginWindows({[&](bool, LoginResult&) { return ++dialogs, true; },
                     [&](const common::AnnouncePage& page) { shown.push_back(page); }});
    CDoLogin service;
    LoginResult result;
    // A mark that Login has to clear: the replaced window does not touch the result, so the 0
    // checked after the mode 8 call comes from the service itself.
    result.advertFlag = 7;
    // The answer 1 means not logged in and 2 means logged in. Mode 7 is turned away before a
    // window opens, so the dialog count stays 0.
    EXPECT_EQ(service.Login(0, 7, &result), 1);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(service.Login(0, 8, &result), 2);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(result.advertFlag, 0);
    // The third switch makes the peer report a distributing announcement. The service then shows
    // that page and answers 1 without opening the login window, so the count stays at 1.
    peerState()->setSwitches({0, false, true});
    EXPECT_EQ(service.Login(0, 8, &result), 1);
    EXPECT_EQ(dialogs, 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].isDistributing, 1);
    // A failing announcement service lets the login go on.
    peerkit::HttpFaults failing;
    failing.serverError = true;
    peer().setFaults(failing);
    EXPECT_EQ(service.Login(0, 8, &result), 2);
    setLoginWindows({});
}

TEST_F(LoginFixture, WithoutADisplayNobodyIsLoggedIn)
{
    // The real windows, no display and no owner: nobody could type into the dialog, so the
    // answer is "not logged in" and the account manager holds nobody.
    ASSERT_FALSE(platform::displayBackendActive());
    // Takes away the owner that SetUp installed; with it the dialog could run by script even
    // without a display.
    setLoginDialogOwner(nullptr);
    setLoginWindows({});
    CDoLogin service;
    LoginResult result;
    EXPECT_EQ(service.Login(0, 8, &result), 1);
    EXPECT_TRUE(ILoginAccount::instance()->getAccountInfo().quoteToken.empty());
    LoginUserInfo user;
    ILoginAccount::instance()->GetUserInfo(user);
    EXPECT_TRUE(user.token.empty());
}

TEST_F(LoginFixture, HintsOverEmptyFieldsGoWithAClickOrText)
{
    run(false, {
        [](HWND d) {
            for (int id : {IDC_ACCOUNT, IDC_PASSWORD})
                type(d, id, "");
            // Entering a page decides anew which hints show, so the tab is clicked again wherever
            // a field was changed before a hint is expected to come back.
            click(d, IDC_TAB_ACCOUNT);
            EXPECT_TRUE(visible(d, IDC_HINT_ACCOUNT));
            EXPECT_TRUE(visible(d, IDC_HINT_PASSWORD));
            // The hint goes although the field is still empty. Two lines of checks later the page
            // is entered again and the hint is back.
            click(d, IDC_HINT_ACCOUNT); // a click on the hint is one into the field
            EXPECT_FALSE(visible(d, IDC_HINT_ACCOUNT));
            EXPECT_EQ(GetFocus(), GetDlgItem(d, IDC_ACCOUNT));
            type(d, IDC_PASSWORD, "x"); // text in the field
            EXPECT_FALSE(visible(d, IDC_HINT_PASSWORD));
            click(d, IDC_TAB_QR);
            click(d, IDC_TAB_ACCOUNT); // back on a page whose fields hold text: no hint
            EXPECT_TRUE(visible(d, IDC_HINT_ACCOUNT)); // the account is still empty
            EXPECT_FALSE(visible(d, IDC_HINT_PASSWORD));
            type(d, IDC_ACCOUNT, "demo");
            type(d, IDC_PASSWORD, "");
            click(d, IDC_TAB_ACCOUNT);
            EXPECT_FALSE(visible(d, IDC_HINT_ACCOUNT));
            EXPECT_TRUE(visible(d, IDC_HINT_PASSWORD));
            // The account edition's code page has 6155 over the empty phone field.
            click(d, IDC_TAB_CODE);
            // The phone field can hold a saved number, so it is emptied and the tab clicked once
            // more. The hint is then the account's label, not the one named for the phone.
            type(d, IDC_PHONE, "");
            click(d, IDC_TAB_CODE);
            EXPECT_TRUE(visible(d, IDC_HINT_ACCOUNT));
            EXPECT_FALSE(visible(d, IDC_HINT_PHONE));
            // One character is enough; the hint does not wait for a valid number.
            type(d, IDC_PHONE, "1");
            EXPECT_FALSE(visible(d, IDC_HINT_ACCOUNT));
        },
        cancel,
    });
}

TEST_F(LoginFixture, DemoAccountsOfThePeerSettingsLogIn)
{
    struct Case {
        const char* text;
        bool ok;
        // The number of accounts after a successful parse; not used for a row that must fail.
        size_t accounts;
    };
    // The second row covers the allowed form: a password ends at the comma, the phone after it may
    // be missing, and indented comment lines are skipped. The failing rows each break one rule.
    const Case cases[] = {
        {"# none\n\n", true, 0},
        {"demo = De#mo, 13800000009\n  # note\nsecond = x\n", true, 2},
        {"demo Demo\n", false, 0},               // no "="
        {"demo = \n", false, 0},                   // no password
        {"qv_alice = other\n", false, 0},          // a built-in account
        {"a = x\na = y\n", false, 0},              // twice
        {"demo = Demo, 138-0000\n", false, 0},    // not a phone number
    };
    for (const Case& c : cases) {
        // Filled with one account beforehand to show what happens to the list: success replaces
        // it, giving 0 or 2 and never 1 or 3, while failure leaves that one account in place.
        std::vector<peerlogin::DemoAccount> accounts{{"keep", "me", "", ""}};
        const common::Result result = peerlogin::parseDemoAccounts(c.text, accounts);
        EXPECT_EQ(result.success, c.ok) << c.text;
        EXPECT_EQ(accounts.size(), c.ok ? c.accounts : 1u) << c.text; // a failure takes nothing
        if (!c.ok) {
            // The message has to name the line, so that a user can find the mistake in the
            // settings.
            EXPECT_NE(result.message.find("line "), std::string::npos) << result.message;
        } else if (c.accounts == 2) {
            EXPECT_EQ(accounts[0].password, "De#mo"); // '#' inside a password is no comment
        }
    }
    // The shipped settings hold the demo account of the README; it logs in through the dialog.
    std::vector<peerlogin::DemoAccount> shipped;
    ASSERT_TRUE(
        peerlogin::readDemoAccounts(testpaths::installFolder("/bin/login-accounts.conf"), shipped)
            .success);
    ASSERT_FALSE(shipped.empty());
    // The peer keeps these accounts for the whole process, so the list is emptied again at the end
    // of the test.
    peerlogin::setDemoAccounts(shipped);
    const peerlogin::DemoAccount demo = shipped[0];
    EXPECT_TRUE(run(false, {[&](HWND d) {
                             type(d, IDC_ACCOUNT, demo.account.c_str());
                             type(d, IDC_PASSWORD, demo.password.c_str());
                             click(d, IDC_LOGIN);
                         },
                         closeTimer}));
    EXPECT_EQ(ILoginAccount::instance()->getAccountInfo().quoteToken, peerlogin::demoQuoteToken);
    peerlogin::setDemoAccounts({});
}

TEST_F(LoginFixture, LinksOpenTheAccountCentrePagesInTheWebView)
{
    RecordingWebView view;
    // The platform keeps only the pointer to this local object, so it is set back to null before
    // the test ends.
    platform::setWebView(&view);
    const std::string base = peer().baseUrl();
    for (bool phone : {true, false}) {
        // The checks below go by index, so each edition has to start with an empty list. The
        // hidden-browser lists are not cleared, which is why those are read with back().
        view.pages.clear();
        resetPageFlags();
        run(phone, {
            [&](HWND d) {
                // The order of the clicks gives the indexes below: privacy 0, the three account
                // links 1 to 3, and the page opened by the unfinished login 4.
                click(d, IDC_PRIVACY);
                click(d, IDC_FORGOT);
                click(d, IDC_FORGOT2);
                click(d, IDC_FORGOT_ACC);
                // Status 700: the account-completion page for the account just read.
                type(d, IDC_ACCOUNT, phone ? "13800000002" : "qv_bob");
                type(d, IDC_PASSWORD, "Bob#2026");
                if (phone) { // the phone edition logs in by phone on the code page
                    click(d, IDC_TAB_CODE);
                    type(d, IDC_PHONE, "13800000002");
                    type(d, IDC_CODE, peerlogin::demoSmsCode);
                }
                click(d, IDC_LOGIN);
                // An incomplete account is no login: the page opens, but the dialog stays usable
                // and has to be cancelled.
                EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDC_LOGIN))); // the dialog stays
            },
            cancel,
        });
        ASSERT_EQ(view.pages.size(), 5u) << phone;
        using Kind = platform::WebPageDialog;
        EXPECT_EQ(view.pages[0].kind, Kind::SystemHtml);
        EXPECT_EQ(view.pages[0].address, base + "/web/tuc/privacy.html");
        EXPECT_EQ(view.pages[0].title, Convert::gbk_2_utf8("隐私协议"));
        EXPECT_EQ(view.pages[0].width, 1000);
        // The account edition's forgot-password link names its client type; 6122 does not.
        EXPECT_EQ(view.pages[1].address, base + "/web/tuc/forget.html?from=pc" +
                                             (phone ? "" : "&client_type=1"));
        EXPECT_EQ(view.pages[1].title, Convert::gbk_2_utf8("修改密码"));
        EXPECT_EQ(view.pages[1].kind, Kind::EmbeddedBrowser);
        EXPECT_EQ(view.pages[2].address, base + "/web/tuc/forget.html?from=pc");
        // rfind with start 0 compared with 0 tests for a prefix. The account at the end depends on
        // what the field held at the click and is left open here.
        EXPECT_EQ(view.pages[3].address.rfind(base + "/web/tuc/forget.html?account=", 0), 0u);
        EXPECT_EQ(view.pages[3].title, Convert::gbk_2_utf8("修改账号"));
        // Both editions expect qv_bob, although the phone edition typed a number: the address
        // carries the account name that belongs to the login, not the text of the phone field.
        EXPECT_EQ(view.pages[4].address, base + "/web/tuc/complete.html?account=qv_bob");
        EXPECT_EQ(view.pages[4].title, Convert::gbk_2_utf8("修改账号"));
        // The hidden browser lived as long as the dialog.
        ASSERT_FALSE(view.hidden.empty());
        EXPECT_EQ(view.hidden.back().address, base + "/web/404");
        EXPECT_EQ(view.hidden.back().backgroundArgb, 0xFF000000u);
        ASSERT_FALSE(view.closed.empty());
        // The 7 is the id that openHiddenBrowser gave out, so the dialog closed the browser it had
        // opened, and without force.
        EXPECT_EQ(view.closed.back(), std::make_pair(7, false));
    }
    // Status 700 must not leave a quote token behind in the account manager.
    EXPECT_TRUE(ILoginAccount::instance()->getAccountInfo().quoteToken.empty());
    platform::setWebView(nullptr);
}

TEST_F(LoginFixture, TheRoadFromTheDialogToTheQuoteServerLogin)
{
    // The quote peer takes only the token that the login peer issues.
    peerkit::TcpPeerOptions peerOptions;
    peerOptions.name = "quote";
    peerOptions.maxLifetimeMs = 60000;
    peerkit::TcpPeer quotePeer(peerOptions);
    peerquote::QuotePeerOptions options;
    options.token = peerlogin::demoQuoteToken;
    auto quoteService = peerquote::setupQuotePeer(quotePeer, options);
    ASSERT_TRUE(quotePeer.start().success);
    common::QuoteServerInfo info;
    info.serverId = 7;
    info.address = "127.0.0.1";
    info.port = quotePeer.port();
    info.name = "quote peer";
    // The data centre's quote server client with its own sources: the account manager's.
    auto connectOnce = [&] {
        // A new client for each attempt, so nothing of the refused first one can help or harm the
        // second. Disconnect and release follow after a failed connect too.
        auto server = std::make_shared<feedstore::QuoteServer>(info);
        EXPECT_TRUE(server->init().success);
        const common::Result result = server->connect();
        server->disconnect();
        server->release();
        return result.success;
    };
    EXPECT_FALSE(connectOnce()); // nobody logged in: no token, no quote login
    // The first attempt ended before any login was counted by the quote peer, so the refusal does
    // not depend on the peer turning down an empty token.
    EXPECT_EQ(quoteService->loginCount(), 0u);

    ASSERT_TRUE(run(false, {[](HWND d) {
                               type(d, IDC_ACCOUNT, "qv_alice");
                               type(d, IDC_PASSWORD, "Alice#2026");
                               enter(d, IDC_PASSWORD);
                           },
                           closeTimer}));
    EXPECT_TRUE(connectOnce());
    EXPECT_EQ(quoteService->loginCount(), 1u);
    const auto logins = quotePeer.received(100);
    ASSERT_FALSE(logins.empty());
    const std::string& body = logins.back().message.body;
    // The 48 bytes are read at two fixed places: the user id at offset 0 and the token at offset
    // 16. A change in the layout of the login body shows up here first.
    ASSERT_EQ(body.size(), 48u);
    EXPECT_EQ(body.substr(16, std::strlen(peerlogin::demoQuoteToken)), peerlogin::demoQuoteToken);
    EXPECT_EQ(body.substr(0, 5), "10001"); // the user id of the account
    quotePeer.stop();
}

TEST(LoginEntryTest, ServiceObjectOnlyForTheExactName)
{
    // RTLD_NOW resolves every symbol while loading, so a missing one fails here with a message
    // from dlerror and not later in the middle of a call.
    void* library = dlopen((testpaths::installFolder("/bin/Login.so")).c_str(), RTLD_NOW);
    ASSERT_NE(library, nullptr) << dlerror();
    using Get = void* (*)(const char*, void*);
    auto get = reinterpret_cast<Get>(dlsym(library, "GetServiceObject"));
    auto notify = reinterpret_cast<int (*)(int)>(dlsym(library, "OnFrameNotify"));
    auto uninit = reinterpret_cast<int (*)()>(dlsym(library, "UninitEntity"));
    ASSERT_TRUE(get && notify && uninit);
    // The name is compared with its case: "loginobj" gets nothing, "LoginObj" gets the object.
    EXPECT_EQ(get("loginobj", nullptr), nullptr);
    EXPECT_EQ(get("Other", nullptr), nullptr);
    void* first = get("LoginObj", nullptr);
    EXPECT_NE(first, nullptr);
    // A second request gives the same object, so a caller must not treat it as its own copy.
    EXPECT_EQ(get("LoginObj", nullptr), first);
    EXPECT_EQ(notify(42), 1);
    // Has to come before dlclose: after that the function pointers and the object no longer lead
    // to loaded code.
    EXPECT_EQ(uninit(), 1);
    dlclose(library);
}

// With the account remembered, the caret is in the password field, at its end: what the user
// types goes there and Enter logs in (it was at the start of the account, over its first letter).
TEST_F(LoginFixture, ARememberedAccountPutsTheCaretInThePassword)
{
    // As a login without 记住密码 leaves it.
    ASSERT_EQ(ILoginAccount::instance()->SaveLoginInfo("qv_alice", "", "", 0), 1);
    int focused = 0;
    // Both start at 1, so an EM_GETSEL that wrote nothing would fail the checks for 0.
    DWORD start = 1, end = 1;
    const bool ok = run(false, {
        [&](HWND d) {
            HWND focus = GetFocus();
            focused = GetDlgCtrlID(focus);
            SendMessage(focus, EM_GETSEL, WPARAM(&start), LPARAM(&end));
            EXPECT_EQ(text(d, IDC_ACCOUNT), "qv_alice");
            // Goes to whatever has the focus, unlike type(), which names its control. The login
            // can succeed only if the dialog itself put the focus on the password.
            platform::injectText("Alice#2026");
        },
        [](HWND) { platform::injectKeyPress(VK_RETURN); },
        closeTimer,
    });
    EXPECT_EQ(focused, IDC_PASSWORD);
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 0u) << "the caret at the end of the empty password";
    EXPECT_TRUE(ok) << "typed into the password and logged in";
}

TEST_F(LoginFixture, AccountDialogChecksFieldsAndLogsIn)
{
    // Four attempts are refused before the last one logs in, each with one box: no account, no
    // password, agreement not ticked, wrong password. The first three are found before the
    // password is judged, so the order of the boxes also checks the order of the dialog's own
    // tests.
    const bool ok = run(false, {
        [](HWND d) {
            type(d, IDC_ACCOUNT, "");
            click(d, IDC_LOGIN);
        },
        [](HWND d) {
            // After the refusal the focus is back in the field that has to be filled.
            EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_ACCOUNT);
            type(d, IDC_ACCOUNT, "qv_alice");
            enter(d, IDC_ACCOUNT); // Enter in the account field moves on
        },
        [](HWND d) {
            EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_PASSWORD);
            click(d, IDC_LOGIN);
        },
        [](HWND d) {
            type(d, IDC_PASSWORD, "wrong");
            // The password is wrong as well, yet the box that follows is about the agreement: that
            // check comes before the peer's answer.
            CheckDlgButton(d, IDC_AGREE, BST_UNCHECKED);
            click(d, IDC_LOGIN);
        },
        [](HWND d) {
            CheckDlgButton(d, IDC_AGREE, BST_CHECKED);
            click(d, IDC_LOGIN);
        },
        [](HWND d) {
            // The refused login has enabled the dialog again; the account typed earlier is still
            // there and only the password is replaced.
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDC_LOGIN)));
            type(d, IDC_PASSWORD, "Alice#2026");
            enter(d, IDC_PASSWORD); // Enter in the password field logs in
        },
        closeTimer,
    });
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].text, "请输入账号！");
    EXPECT_EQ(boxes[1].text, "请输入密码！");
    EXPECT_EQ(boxes[2].text, "请勾选隐私协议！");
    EXPECT_TRUE(boxes[2].type & MB_TOPMOST);
    EXPECT_EQ(boxes[3].text, "账号或密码错误");
    EXPECT_TRUE(ok);
    EXPECT_EQ(ILoginAccount::instance()->getAccountInfo().userId, "10001");
    EXPECT_EQ(ILoginAccount::instance()->getAccountInfo().quoteToken, peerlogin::demoQuoteToken);
}

TEST_F(LoginFixture, ControlsCarryTheirSkinNamesAndARefusedLoginKeepsItsCaption)
{
    // The dialog has its frame painter, which carries its record's name; the controls' painters
    // are not built into this program, so the engine keeps their names for them.
    const auto skinName = [](HWND window) {
        // A window with a painter answers from the painter. For the others the engine holds the
        // name until a painter comes, and an empty name means the control was given none.
        if (CSkinBase* painter = CSkinBase::FromWindow(window))
            return painter->m_skinName;
        return GetSkinEngine()->AwaitingSkinName(window);
    };
    // What differs between the editions: the account that may be typed and the skin names of two
    // controls. The other names in the table below hold for both.
    struct Edition {
        bool phone;
        const char* account;
        const char* selectedTab;
        const char* getCode;
    };
    const Edition editions[] = {{true, "13800000001", "static8", "login.btn.bg"},
                                {false, "qv_alice", "static10", "static10"}};
    for (const Edition& edition : editions) {
        run(edition.phone, {
            [&](HWND d) {
                const std::pair<int, const char*> names[] = {
                    {IDC_LOGIN, "login.btn.login"}, {IDCANCEL, "login.btn.close"},
                    {IDC_ACCOUNT, "edit"},          {IDC_PASSWORD, "edit"},
                    {IDC_REMEMBER, "checkbutton"},  {IDC_AGREE, "checkbutton"},
                    {IDC_PRIVACY, "static5"},       {IDC_FORGOT, "static2"},
                    {IDC_TAB_CODE, "static2"},      {IDC_TAB_ACCOUNT_SEL, edition.selectedTab},
                    {IDC_GETCODE, edition.getCode}, {IDC_UNDERLINE, "login.linebg"},
                    {IDC_VERSION, "static7"},       {IDC_PHONE, ""},
                };
                for (const auto& [id, name] : names)
                    EXPECT_EQ(skinName(GetDlgItem(d, id)), name) << id << " phone " << edition.phone;
                EXPECT_EQ(skinName(d), "loginMain2") << "the account page's dialog skin";
                // Changing the page also changes the dialog's own skin: the QR page has loginMain,
                // and going back to the account page brings loginMain2 again.
                click(d, IDC_TAB_QR);
                EXPECT_EQ(skinName(d), "loginMain");
                click(d, IDC_TAB_ACCOUNT);
                type(d, IDC_ACCOUNT, edition.account);
                type(d, IDC_PASSWORD, "wrong");
                click(d, IDC_LOGIN);
            },
            [](HWND d) {
                // Refused: no skin picture draws the caption, so the button keeps its text.
                EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDC_LOGIN)));
                EXPECT_EQ(text(d, IDC_LOGIN), "登录");
                cancel(d);
            },
        });
    }
    EXPECT_EQ(boxes.size(), 2u) << "one refusal per edition";
}

TEST_F(LoginFixture, FieldsKeepTheirBoxesEmptyFilledAndAfterARefusal)
{
    // The two fields of a page sit in boxes as wide as the login button (x 360 to 640): the
    // hint of an empty field, the text of a filled one and the same text after a refused login
    // all show inside the same box. The code's box ends before the get-code command.
    struct Picture {
        // The colours of both boxes in one list, so that two pictures can be compared as a whole.
        std::vector<COLORREF> rows; // the rows of both field boxes
        COLORREF edgeLeft, edgeRight, inside;
    };
    // top is the upper field's row and the second field lies 55 pixels below it. With code set,
    // the right edge is looked for at 509 and not at 639, since the code's box is the shorter one.
    auto picture = [](HWND d, int top, bool code = false) {
        platform::pumpMessages();
        HBITMAP bitmap = platform::renderWindow(d); // the whole window: client pixels lie inside its edge
        POINT client{0, 0};
        ClientToScreen(d, &client);
        RECT frame{};
        GetWindowRect(d, &frame);
        // The checks use client coordinates but the bitmap starts at the window's outer corner, so
        // the distance between the two is added to every point.
        const int dx = client.x - frame.left, dy = client.y - frame.top;
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        auto at = [&](int x, int y) { return GetPixel(dc, x + dx, y + dy); };
        Picture out;
        // For top 140 this reads rows 128 to 167 and 183 to 222, each from x 355 to 644: 2 * 40 *
        // 290 = 23200 colours. Five pixels on either side of the box are included, so something
        // drawn just outside it is noticed too.
        for (int y : {top, top + 55})
            for (int row = y - 12; row < y + 28; ++row)
                for (int x = 355; x < 645; ++x)
                    out.rows.push_back(at(x, row));
        // The left edge is taken from the upper box and the right edge from the lower one, each 8
        // rows below its field's top; for top 140 that is row 148 and row 203.
        out.edgeLeft = at(360, top + 8);
        out.edgeRight = at(code ? 509 : 639, top + 55 + 8);
        out.inside = at(600, top + 8);
        // The bitmap must be out of the device context before it is deleted, as a selected bitmap
        // cannot be.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
        return out;
    };
    for (bool phone : {true, false}) {
        Picture empty, filled, refused, code;
        run(phone, {
            [&](HWND d) {
                for (int id : {IDC_ACCOUNT, IDC_PASSWORD, IDC_PHONE, IDC_CODE})
                    type(d, id, "");
                click(d, IDC_TAB_ACCOUNT);
                empty = picture(d, 140);
                type(d, IDC_ACCOUNT, phone ? "13800000001" : "qv_alice");
                type(d, IDC_PASSWORD, "wrong");
                // Moves the caret out of the fields. The same is done before the picture after the
                // refusal; otherwise a caret could make two equal pages differ.
                SetFocus(GetDlgItem(d, IDC_AGREE));
                filled = picture(d, 140);
                click(d, IDC_LOGIN);
            },
            [&](HWND d) {
                ASSERT_EQ(boxes.size(), 1u) << "the refusal";
                SetFocus(GetDlgItem(d, IDC_AGREE));
                refused = picture(d, 140);
                click(d, IDC_TAB_CODE);
                for (int id : {IDC_PHONE, IDC_CODE})
                    type(d, id, "");
                code = picture(d, 140, true);
                cancel(d);
            },
        });
        // The next edition expects exactly one box of its own.
        boxes.clear();
        const COLORREF edge = RGB(150, 160, 175);
        for (const Picture* look : {&empty, &filled, &refused, &code}) {
            EXPECT_EQ(look->edgeLeft, edge) << "phone " << phone;
            EXPECT_EQ(look->edgeRight, edge) << "phone " << phone;
            EXPECT_NE(look->inside, edge) << "phone " << phone;
        }
        EXPECT_NE(empty.rows, filled.rows) << "the text shows";
        EXPECT_TRUE(filled.rows == refused.rows) << "phone " << phone << ": the fields look as before the refusal";
        resetPageFlags();
    }
}

TEST_F(LoginFixture, PhoneDialogSmsCodeRefusalsCountdownAnd701)
{
    const bool ok = run(true, {
        [](HWND d) {
            // An account name is refused by the phone edition before the password matters; this
            // gives the first box.
            type(d, IDC_ACCOUNT, "qv_alice");
            type(d, IDC_PASSWORD, "x");
            click(d, IDC_LOGIN); // the phone edition wants a phone number
        },
        [](HWND d) {
            click(d, IDC_TAB_CODE);
            EXPECT_TRUE(visible(d, IDC_PHONE));
            EXPECT_FALSE(visible(d, IDC_ACCOUNT));
            EXPECT_TRUE(visible(d, IDC_GETCODE));
            type(d, IDC_PHONE, "13800000003");
            // The first switch is the code the peer answers to an SMS request. 500 and 503 each
            // give a box and leave the command visible; 0 accepts the request and starts the
            // countdown.
            peerState()->setSwitches({500, false, false});
            click(d, IDC_GETCODE);
            EXPECT_TRUE(visible(d, IDC_GETCODE)); // refused: no countdown
            peerState()->setSwitches({503, false, false});
            click(d, IDC_GETCODE);
            EXPECT_TRUE(visible(d, IDC_GETCODE));
            peerState()->setSwitches({0, false, false});
            click(d, IDC_GETCODE);
            // The command is hidden within the click itself, while the countdown's label follows
            // by a posted message and is therefore checked in the next step.
            EXPECT_FALSE(visible(d, IDC_GETCODE));
        },
        [](HWND d) {
            // The countdown's first step arrived as a posted message on this thread.
            EXPECT_TRUE(visible(d, IDC_COUNTDOWN));
            EXPECT_EQ(text(d, IDC_COUNTDOWN), "重新获取(30s)");
            type(d, IDC_CODE, peerlogin::demoSmsCode);
            // This number is refused with status 701 and a request to use the account; the dialog
            // stays open for the other number.
            click(d, IDC_LOGIN); // 701: use the account
        },
        [](HWND d) {
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDC_LOGIN)));
            type(d, IDC_PHONE, "13800000001");
            type(d, IDC_CODE, "000000");
            click(d, IDC_LOGIN);
        },
        [](HWND d) {
            type(d, IDC_CODE, peerlogin::demoSmsCode);
            enter(d, IDC_CODE);
        },
        closeTimer,
    });
    ASSERT_EQ(boxes.size(), 5u);
    EXPECT_EQ(boxes[0].text, "手机号不合法！");
    EXPECT_EQ(boxes[1].text, "发送过于频繁，请稍后再试");
    EXPECT_EQ(boxes[2].text, "短信服务暂不可用");
    EXPECT_EQ(boxes[3].text, "为了您的信息安全，请用账号（非手机号）登录，谢谢！");
    EXPECT_EQ(boxes[4].text, "验证码错误");
    EXPECT_TRUE(ok);
    EXPECT_EQ(ILoginAccount::instance()->getAccountInfo().userId, "10001");
    // The two refused requests count as well: one each for 500, 503 and the accepted one.
    ASSERT_EQ(peer().requests("/account/sms").size(), 3u);
    EXPECT_EQ(peer().requests("/account/sms")[0].body, R"({"phone":"13800000003","type":"1"})");
}

TEST_F(LoginFixture, QrRoadNoscanScanLoginAndExpireWithANewCode)
{
    // Timer 3 asks for the QR state. Sent by hand, it is handled before the next line, so each
    // call is exactly one poll.
    auto poll = [](HWND d) { SendMessage(d, WM_TIMER, 3, 0); };
    const bool ok = run(false, {
        [](HWND d) {
            click(d, IDC_TAB_QR);
            EXPECT_TRUE(visible(d, IDC_QR_CAPTION));
            EXPECT_FALSE(visible(d, IDC_LOGIN));
        },
        [&](HWND d) {
            poll(d); // NOSCAN
            EXPECT_FALSE(visible(d, IDC_QR_OVERLAY));
            peerState()->setSwitches({0, true, false});
            poll(d); // EXPIRE
            // The overlay is used for two states: enabled after the code has expired, when a click
            // fetches a new one, and disabled after a scan, when there is nothing to click.
            EXPECT_TRUE(visible(d, IDC_QR_OVERLAY));
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDC_QR_OVERLAY)));
            // The switch must be off before the click, or the new code would be reported as
            // expired too.
            peerState()->setSwitches({});
            click(d, IDC_QR_OVERLAY); // a new code
            EXPECT_FALSE(visible(d, IDC_QR_OVERLAY));
            poll(d); // NOSCAN of the new code
            poll(d); // SCAN
            EXPECT_TRUE(visible(d, IDC_QR_OVERLAY));
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_QR_OVERLAY)));
            poll(d); // LOGIN
        },
        [](HWND d) { SendMessage(d, WM_TIMER, 4, 0); },
    });
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(ok);
    EXPECT_EQ(ILoginAccount::instance()->getAccountInfo().quoteToken, peerlogin::demoQuoteToken);
    ASSERT_EQ(peer().requests("/qrcode").size(), 2u);
    const auto states = peer().requests("/qrcode/state");
    // Two polls of the first code (no scan, expired) and three of the second (no scan, scan,
    // login), which is why entry 0 names qr-1 and entry 4 names qr-2.
    ASSERT_EQ(states.size(), 5u);
    EXPECT_EQ(states[0].body, R"({"uuid":"qr-1"})");
    EXPECT_EQ(states[4].body, R"({"uuid":"qr-2"})");
    EXPECT_TRUE(std::filesystem::exists(testhome::home() / "skin/ZelSkins/Login/qr.png"));
}

TEST_F(LoginFixture, FailingPeerNeverHangsTheDialog)
{
    // Short limits keep a reply that never completes from holding up the test. The helper is one
    // object for the whole process, so the values are set again at the end.
    HttpHelper::getInstance()->setTimeouts(2000, 2000);
    for (int fault = 0; fault < 3; ++fault) {
        SCOPED_TRACE(fault);
        boxes.clear();
        peerkit::HttpFaults faults;
        // Exactly one fault is on in each pass: an error status, broken JSON, or a body that ends
        // early.
        faults.serverError = fault == 0;
        faults.malformedJson = fault == 1;
        faults.cutBody = fault == 2;
        peer().setFaults(faults);
        const bool ok = run(false, {
            [](HWND d) {
                type(d, IDC_ACCOUNT, "qv_alice");
                type(d, IDC_PASSWORD, "Alice#2026");
                click(d, IDC_LOGIN);
                click(d, IDC_TAB_CODE);
                type(d, IDC_PHONE, "13800000001");
                click(d, IDC_GETCODE); // a failed request still counts down
                EXPECT_FALSE(visible(d, IDC_GETCODE));
            },
            cancel,
        });
        EXPECT_FALSE(ok);
        // The login gives the first box. The SMS request may add another, so only a lower bound is
        // checked.
        ASSERT_GE(boxes.size(), 1u);
        EXPECT_FALSE(boxes[0].text.empty());
        EXPECT_TRUE(ILoginAccount::instance()->getAccountInfo().userId.empty());
    }
    peer().setFaults({});
    HttpHelper::getInstance()->setTimeouts(5000, 30000);
}

TEST_F(LoginFixture, RememberedPasswordIsStoredProtectedAndComesBack)
{
    auto login = [this](bool remember) {
        return run(false, {
            [remember](HWND d) {
                type(d, IDC_ACCOUNT, "qv_alice");
                type(d, IDC_PASSWORD, "Alice#2026");
                // CheckDlgButton changes the tick without telling the dialog; the click sent after
                // it lets the dialog notice the new state.
                CheckDlgButton(d, IDC_REMEMBER, remember ? BST_CHECKED : BST_UNCHECKED);
                click(d, IDC_REMEMBER);
                click(d, IDC_LOGIN);
            },
            closeTimer,
        });
    };
    ASSERT_TRUE(login(true));
    // Nothing on disk holds the password in clear.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(testhome::home())) {
        if (!entry.is_regular_file() || entry.path().extension() == ".so")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string content((std::istreambuf_iterator<char>(in)), {});
        // Searches each file for the plain bytes of the password, whatever the file's format.
        EXPECT_EQ(content.find("Alice#2026"), std::string::npos) << entry.path();
    }
    std::string shownPassword, shownAccount;
    run(false, {[&](HWND d) {
        shownAccount = text(d, IDC_ACCOUNT);
        shownPassword = text(d, IDC_PASSWORD);
        EXPECT_EQ(IsDlgButtonChecked(d, IDC_REMEMBER), UINT(BST_CHECKED));
    }, cancel});
    EXPECT_EQ(shownAccount, "qv_alice");
    EXPECT_EQ(shownPassword, "Alice#2026");
    // Logging in again without the tick must remove what the first login stored: the next dialog
    // still shows the account but an empty password.
    ASSERT_TRUE(login(false));
    run(false, {[&](HWND d) {
        shownAccount = text(d, IDC_ACCOUNT);
        shownPassword = text(d, IDC_PASSWORD);
    }, cancel});
    EXPECT_EQ(shownAccount, "qv_alice");
    EXPECT_EQ(shownPassword, "");
}

TEST_F(LoginFixture, PagesOfBothEditionsLookRight)
{
    auto looks = [](HWND d, const std::string& name) {
        // Drawing that is still pending is finished before the window is rendered.
        platform::pumpMessages();
        HBITMAP picture = platform::renderWindow(d);
        // The name selects the stored picture, for example "login_phone_qr"; two editions with
        // three pages each make six pictures.
        EXPECT_TRUE(quorvin_test::matchesGolden(picture, name));
        DeleteObject(picture);
    };
    for (bool phone : {true, false}) {
        const std::string edition = phone ? "phone" : "account";
        run(phone, {
            [&](HWND d) {
                // What earlier logins left in the fields is no part of the picture.
                for (int id : {IDC_ACCOUNT, IDC_PASSWORD, IDC_PHONE, IDC_CODE})
                    type(d, id, "");
                // nor is the caret that a remembered account put in the password field
                SetFocus(GetDlgItem(d, IDC_ACCOUNT));
                click(d, IDC_TAB_ACCOUNT);
                looks(d, "login_" + edition + "_account");
            },
            [&](HWND d) {
                click(d, IDC_TAB_CODE);
                type(d, IDC_PHONE, ""); // a phone that an earlier test saved is no part of it
                // Leaving the page and coming back makes the dialog decide on the hint again, now
                // over an emptied phone field.
                click(d, IDC_TAB_ACCOUNT);
                click(d, IDC_TAB_CODE);
                // The code page's first visit fills in a phone number an earlier test of
                // this process saved; it is no part of the picture either.
                for (int id : {IDC_PHONE, IDC_CODE})
                    type(d, id, "");
                looks(d, "login_" + edition + "_code");
            },
            [&](HWND d) {
                click(d, IDC_TAB_QR);
                looks(d, "login_" + edition + "_qr");
            },
            cancel,
        });
        resetPageFlags();
    }
}

TEST_F(LoginFixture, CountdownEndsWithTheGetCodeLabelOnlyOnTheCodePage)
{
    // No wait between the steps, so the whole countdown runs within the test.
    setCountdownStepMs(0);
    bool shownAgain = false, hiddenElsewhere = false;
    run(true, {
        [&](HWND d) {
            click(d, IDC_TAB_CODE);
            type(d, IDC_PHONE, "13800000001");
            click(d, IDC_GETCODE);
            // The thread's 30 steps arrive as posted messages; wait for the last one.
            for (int i = 0; i < 1000000 && !visible(d, IDC_GETCODE); ++i)
                platform::pumpMessages();
            shownAgain = visible(d, IDC_GETCODE) && !visible(d, IDC_COUNTDOWN);
            click(d, IDC_GETCODE);
            click(d, IDC_TAB_ACCOUNT);
            // Waits for the label's text and not for its visibility, because the account page is
            // showing now and the code page's controls are hidden.
            for (int i = 0; i < 1000000 && text(d, IDC_COUNTDOWN) != "重新获取(0s)"; ++i)
                platform::pumpMessages();
            click(d, IDC_TAB_CODE);
            // True when the countdown reached its last step although another page was open.
            hiddenElsewhere = text(d, IDC_COUNTDOWN) == "重新获取(0s)";
        },
        cancel,
    });
    EXPECT_TRUE(shownAgain);
    EXPECT_TRUE(hiddenElsewhere);
}

TEST_F(LoginFixture, UserInformationAnswersTheAccountOfTheSessionToken)
{
    ASSERT_TRUE(run(false, {[](HWND d) {
                             type(d, IDC_ACCOUNT, "qv_alice");
                             type(d, IDC_PASSWORD, "Alice#2026");
                             click(d, IDC_LOGIN);
                         },
                         closeTimer}));
    const std::string address = peer().baseUrl() + peerlogin::userInfoPath;
    HttpHelper::Request asUser;
    asUser.userService = address; // the session token rides with it
    std::string reply;
    ASSERT_TRUE(HttpHelper::getInstance()->post(address, "{}", reply, asUser));
    EXPECT_NE(reply.find("\"qv_alice\""), std::string::npos) << reply;
    const std::string picture = peer().baseUrl() + peerlogin::headPicturePath;
    // The picture's address is searched with its quotes, so it has to be the whole value and not
    // the start of a longer one.
    EXPECT_NE(reply.find("\"" + picture + "\""), std::string::npos) << reply;
    std::string png;
    ASSERT_TRUE(HttpHelper::getInstance()->get(picture, png));
    // The eight bytes with which every PNG file begins, so the reply is a picture and not an error
    // text.
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // Without the token nobody is known.
    ASSERT_TRUE(HttpHelper::getInstance()->post(address, "{}", reply));
    // The post itself succeeds; the refusal stands in the reply's body.
    EXPECT_NE(reply.find("401"), std::string::npos) << reply;
    EXPECT_EQ(reply.find("qv_alice"), std::string::npos) << reply;
}

namespace {

// The shipped skin's login button draws its window text over its pictures: the caption must
// stay after a refused login (it was blank once the button had pictures of its own).
TEST(LoginSkinTest, TheShippedLoginButtonKeepsItsCaption)
{
    // The folder is asked for only when an engine already exists. An empty string means there was
    // none, and then nothing is loaded again at the end.
    const std::string before = PeekSkinEngine() != nullptr ? GetSkinResourceManager()->GetSkinFolder() : std::string();
    ASSERT_EQ(Veneer_LoadSkinResourceFromFolder(testpaths::sourceFolder("/skin/ZelSkins").c_str()), 1);
    InitCommonControls();
    HWND button = CreateWindow(WC_BUTTON, "登录", WS_POPUP | BS_PUSHBUTTON, 0, 0, 240, 40, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(button, nullptr);
    // Needs the skin loaded above, where the record of this name comes from. The next check makes
    // sure that a painter was really built, as without one the caption check would prove nothing.
    ASSERT_EQ(Veneer_SubclassWindow(button, "login.btn.login"), 1);
    ASSERT_NE(CSkinBase::FromWindow(button), nullptr) << "the button has its painter";
    EXPECT_FALSE(login::skinDrawsLoginCaption(button));
    // The window goes before the skin is unloaded, so its painter is not left without the
    // resources it draws from.
    DestroyWindow(button);
    UnstallVeneer();
    // Gives later tests of the same process the skin folder they had before.
    if (!before.empty())
        Veneer_LoadSkinResourceFromFolder(before.c_str());
}

} // namespace
