// The login service and both edition dialogs, driven headless against the login peer.
#include <gtest/gtest.h>

#include "GoldenImage.h"
#include "InstallFolder.h"
#include "LoginDialog.h"
#include "LoginPeer.h"
#include "LoginService.h"
#include "Scripted.h"
#include "common/HttpHelper.h"
#include "config/IMxCommunication.h"
#include "config/IMxInterfaceMng.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/headless.h"
#include "platform/winctrl.h"
#include "userkeep/LoginAccount.h"

#include <dlfcn.h>

#include <filesystem>
#include <fstream>

using namespace login;
using quorvin_test::ScriptOwner;

namespace {

peerkit::HttpPeer& peer()
{
    static peerkit::HttpPeer instance;
    return instance;
}
std::shared_ptr<peerlogin::LoginPeerState>& peerState()
{
    static std::shared_ptr<peerlogin::LoginPeerState> state;
    return state;
}

const auto* kEnvironment = ::testing::AddGlobalTestEnvironment(
    new testhome::InstallFolder(testhome::Reset::BeforeEachTest, [] {
        if (!peer().running()) {
            peerState() = peerlogin::setupLoginPeer(peer());
            peer().start();
        }
        std::filesystem::copy_file(std::filesystem::path(QUORVIN_DIST_DIR) /
                                       "system/kwoconfig/ZelSystem.xml",
                                   testhome::home() / "system/kwoconfig/ZelSystem.xml");
        std::ifstream in(std::string(QUORVIN_DIST_DIR) + "/system/kwoconfig/Url.xml");
        std::string urls((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string base = "http://127.0.0.1:28180";
        for (size_t at; (at = urls.find(base)) != std::string::npos;)
            urls.replace(at, base.size(), peer().baseUrl());
        testhome::writeFile("system/kwoconfig/Url.xml", urls);
    }));

struct Box {
    std::string text;
    UINT type;
};

class LoginFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peer().running());
        peerState()->setSwitches({});
        peer().setFaults({});
        ILoginAccount::instance()->Logout();
        ASSERT_NE(configuration(), nullptr);
        applyServiceUrls();
        owner = std::make_unique<ScriptOwner>();
        setLoginDialogOwner(owner->handle);
        setCountdownStepMs(3600 * 1000);
        setQrPollMs(3600 * 1000);
        resetPageFlags();
        platform::setMessageBoxResponder([this](const platform::MessageBoxRequest& request) {
            boxes.push_back({request.text, request.type});
            return IDOK;
        });
    }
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
        owner->play(std::move(script));
        LoginResult result;
        return runLoginDialog(phoneEdition, result);
    }
    static void type(HWND dialog, int id, const char* text) { SetDlgItemText(dialog, id, text); }
    static void click(HWND dialog, int id)
    {
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dialog, id)));
    }
    static void enter(HWND dialog, int id)
    {
        HWND control = GetDlgItem(dialog, id);
        SetFocus(control);
        PostMessage(control, WM_KEYDOWN, VK_RETURN, 0);
    }
    // Logged in: the fields stay disabled and the close timer (4) ends the dialog.
    static void closeTimer(HWND dialog)
    {
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_LOGIN)));
        SendMessage(dialog, WM_TIMER, 4, 0);
    }
    static bool visible(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)); }
    static std::string text(HWND dialog, int id)
    {
        char buffer[128] = {};
        GetDlgItemText(dialog, id, buffer, sizeof buffer);
        return buffer;
    }

    std::unique_ptr<ScriptOwner> owner;
    std::vector<Box> boxes;
};

} // namespace

TEST(LoginReplyTest, AnnouncementMembersCountOnlyWithTheirTypes)
{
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
        common::AnnouncePage page;
        EXPECT_EQ(parseAnnounceReply(c.reply, page), c.parses);
        EXPECT_EQ(page.isDistributing, c.distributing);
        EXPECT_EQ(page.canClose, c.canClose);
        EXPECT_EQ(page.pcImgUrl, c.image);
    }
    EXPECT_EQ(parseSmsReply(R"({"code":200,"status":503,"message":"y"})", true).code, 503);
    EXPECT_EQ(parseSmsReply(R"({"code":200,"status":503,"message":"y"})", false).code, 200);
    EXPECT_EQ(parseSmsReply("not json", true).code, 0);
    EXPECT_TRUE(IsPhoneNumber("13800000001"));
    for (const char* bad : {"", "1380000000", "138000000011", "23800000001", "1380000000a"})
        EXPECT_FALSE(IsPhoneNumber(bad)) << bad;
}

TEST(DeviceTokenTest, FirstNonLoopbackAdapterInUpperCaseWithDashes)
{
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("qv-sys-" + std::to_string(::getpid()));
    fs::remove_all(root);
    EXPECT_EQ(GetDeviceToken(root.string()), "");
    auto adapter = [&](const char* name, const char* address) {
        fs::create_directories(root / "class/net" / name);
        std::ofstream(root / "class/net" / name / "address") << address << "\n";
    };
    adapter("lo", "00:00:00:00:00:00");
    EXPECT_EQ(GetDeviceToken(root.string()), "");
    adapter("eth0", "52:54:0a:bc:de:f1");
    adapter("wlan0", "11:22:33:44:55:66");
    EXPECT_EQ(GetDeviceToken(root.string()), "52-54-0A-BC-DE-F1");
    fs::remove_all(root);
}

TEST_F(LoginFixture, ServiceAnswersOnlyMode8AndStopsForADistributingAnnouncement)
{
    int dialogs = 0;
    std::vector<common::AnnouncePage> shown;
    setLoginWindows({[&](bool, LoginResult&) { return ++dialogs, true; },
                     [&](const common::AnnouncePage& page) { shown.push_back(page); }});
    CDoLogin service;
    LoginResult result;
    result.advertFlag = 7;
    EXPECT_EQ(service.Login(0, 7, &result), 1);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(service.Login(0, 8, &result), 2);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(result.advertFlag, 0);
    peerState()->setSwitches({0, false, true});
    EXPECT_EQ(service.Login(0, 8, &result), 1);
    EXPECT_EQ(dialogs, 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].isDistributing, 1);
    // A failing announcement service lets the login go on.
    peer().setFaults({0, true});
    EXPECT_EQ(service.Login(0, 8, &result), 2);
    setLoginWindows({});
}

TEST(LoginEntryTest, ServiceObjectOnlyForTheExactName)
{
    void* library = dlopen((std::string(QUORVIN_DIST_DIR) + "/bin/Login.so").c_str(), RTLD_NOW);
    ASSERT_NE(library, nullptr) << dlerror();
    using Get = void* (*)(const char*, void*);
    auto get = reinterpret_cast<Get>(dlsym(library, "GetServiceObject"));
    auto notify = reinterpret_cast<int (*)(int)>(dlsym(library, "OnFrameNotify"));
    auto uninit = reinterpret_cast<int (*)()>(dlsym(library, "UninitEntity"));
    ASSERT_TRUE(get && notify && uninit);
    EXPECT_EQ(get("loginobj", nullptr), nullptr);
    EXPECT_EQ(get("Other", nullptr), nullptr);
    void* first = get("LoginObj", nullptr);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(get("LoginObj", nullptr), first);
    EXPECT_EQ(notify(42), 1);
    EXPECT_EQ(uninit(), 1);
    dlclose(library);
}

TEST_F(LoginFixture, AccountDialogChecksFieldsAndLogsIn)
{
    const bool ok = run(false, {
        [](HWND d) {
            type(d, IDC_ACCOUNT, "");
            click(d, IDC_LOGIN);
        },
        [](HWND d) {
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
            CheckDlgButton(d, IDC_AGREE, BST_UNCHECKED);
            click(d, IDC_LOGIN);
        },
        [](HWND d) {
            CheckDlgButton(d, IDC_AGREE, BST_CHECKED);
            click(d, IDC_LOGIN);
        },
        [](HWND d) {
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
