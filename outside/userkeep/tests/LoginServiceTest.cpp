// The account manager's logins against the login peer over loopback.
#include <gtest/gtest.h>

#include "LoginPeer.h"
#include "common/HttpHelper.h"
#include "userkeep/ActivityMgr.h"
#include "userkeep/LoginAccount.h"

using peerkit::HttpFaults;
using peerkit::HttpPeer;

namespace {

class LoginServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        state = peerlogin::setupLoginPeer(peer);
        ASSERT_TRUE(peer.start().success);
        ILoginAccount::instance()->Logout();
        ILoginAccount::instance()->setServiceUrls({peer.baseUrl() + "/account/login",
                                                   peer.baseUrl() + "/account/authCodeLogin",
                                                   peer.baseUrl() + "/account/quoteToken",
                                                   peer.baseUrl() + "/account/authority", {}});
    }
    void TearDown() override
    {
        ILoginAccount::instance()->Logout();
        ILoginAccount::instance()->setServiceUrls({});
    }

    HttpPeer peer;
    std::shared_ptr<peerlogin::LoginPeerState> state;
};

} // namespace

TEST_F(LoginServiceTest, AccountAndCodeLoginsAnswerAsThePeerDecides)
{
    struct Case {
        const char* first;
        const char* second;
        int mode;
        bool success;
        int code;
        const char* message; // GBK
        const char* userId;  // held after the login; "" nobody
    } cases[] = {
        {"qv_alice", "Alice#2026", 1, true, 0, "", "10001"},
        {"qv_alice", "wrong", 1, false, 1001, "账号或密码错误", ""},
        {"nobody", "Alice#2026", 1, false, 1001, "账号或密码错误", ""},
        {"qv_bob", "Bob#2026", 1, true, 0, "", ""},
        {"13800000003", peerlogin::demoSmsCode, 2, true, 0, "", ""},
        {"13800000001", peerlogin::demoSmsCode, 2, true, 0, "", "10001"},
        {"13800000001", "000000", 2, false, 1002, "验证码错误", ""},
        {"qv_alice", "Alice#2026", 4, false, 0, "登录失败，请稍后再试", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " mode " + std::to_string(c.mode));
        ILoginAccount::instance()->Logout();
        LoginUserInfo info;
        const common::Result result =
            ILoginAccount::instance()->Login(c.first, c.second, c.mode, info);
        EXPECT_EQ(result.success, c.success);
        if (!c.success) {
            EXPECT_EQ(result.message, c.message);
        }
        EXPECT_EQ(result.code, c.code);
        EXPECT_EQ(ILoginAccount::instance()->getAccountInfo().userId, c.userId);
        LoginUserInfo held;
        ILoginAccount::instance()->GetUserInfo(held);
        if (c.success && info.statusCode != 0) {
            // 700 and 701: accepted with a status the dialog acts on; no quote token held.
            EXPECT_TRUE(std::string(c.first) == "qv_bob" ? info.statusCode == 700
                                                          : info.statusCode == 701);
            EXPECT_EQ(held.statusCode, info.statusCode);
            EXPECT_TRUE(ILoginAccount::instance()->getAccountInfo().quoteToken.empty());
        } else if (c.success) {
            EXPECT_EQ(ILoginAccount::instance()->getAccountInfo().quoteToken,
                      peerlogin::demoQuoteToken);
            EXPECT_EQ(ILoginAccount::instance()->GetUserInfo(held), 1);
            EXPECT_EQ(held.token, "st-10001");
            EXPECT_EQ(HttpHelper::getInstance()->userToken(), "st-10001");
            EXPECT_EQ(HttpHelper::getInstance()->userUcId(), "uc10001");
        }
    }
}

TEST_F(LoginServiceTest, QrLoginTakesTheUserOfTheStateReply)
{
    LoginUserInfo info;
    ASSERT_TRUE(userkeep::parseUserObject(
        R"({"token":"st-10001","userid":"10001","ucId":"uc10001","isInterest":"1"})", info));
    EXPECT_EQ(info.interest, 1);
    EXPECT_TRUE(ILoginAccount::instance()->Login("", "", 3, info).success);
    EXPECT_EQ(ILoginAccount::instance()->getAccountInfo().userId, "10001");
    EXPECT_EQ(ILoginAccount::instance()->getAccountInfo().quoteToken, peerlogin::demoQuoteToken);
    ILoginAccount::instance()->Logout();
    LoginUserInfo stranger;
    stranger.token = "st-99";
    EXPECT_FALSE(ILoginAccount::instance()->Login("", "", 3, stranger).success);
    LoginUserInfo empty;
    EXPECT_FALSE(ILoginAccount::instance()->Login("", "", 3, empty).success);
    EXPECT_TRUE(ILoginAccount::instance()->getAccountInfo().userId.empty());
    LoginUserInfo held;
    EXPECT_EQ(ILoginAccount::instance()->GetUserInfo(held), 0);
    EXPECT_TRUE(held.token.empty());
}

TEST_F(LoginServiceTest, FailingPeerNeverReplacesTheHeldAccount)
{
    LoginUserInfo info;
    ASSERT_TRUE(ILoginAccount::instance()->Login("qv_alice", "Alice#2026", 1, info).success);
    for (int fault = 0; fault < 4; ++fault) {
        SCOPED_TRACE(fault);
        HttpFaults faults;
        faults.serverError = fault == 0;
        faults.malformedJson = fault == 1;
        faults.cutBody = fault == 2;
        faults.onlyPath = fault == 3 ? "/account/quoteToken" : "";
        faults.serverError = faults.serverError || fault == 3;
        peer.setFaults(faults);
        LoginUserInfo other;
        const common::Result result =
            ILoginAccount::instance()->Login("qv_alice", "Alice#2026", 1, other);
        EXPECT_FALSE(result.success);
        EXPECT_FALSE(result.message.empty());
        EXPECT_EQ(ILoginAccount::instance()->getAccountInfo().userId, "10001");
    }
    peer.setFaults({});
    // A peer that is gone fails the login with the general message.
    peer.stop();
    LoginUserInfo other;
    EXPECT_EQ(ILoginAccount::instance()->Login("qv_alice", "Alice#2026", 1, other).message,
              "登录失败，请稍后再试");
}

TEST(LoginBodyTest, TextsGoIntoBodiesAsEscapedJsonStrings)
{
    EXPECT_EQ(userkeep::jsonString("a\"b\\c\n"), R"("a\"b\\c\n")");
    EXPECT_EQ(userkeep::jsonString("\",\"type\":\"9"), R"("\",\"type\":\"9")");
}

TEST_F(LoginServiceTest, PagesGetTheTokenPrivilegesAndGreyFlagOfTheLoggedInUser)
{
    ILoginAccount* account = ILoginAccount::instance();
    EXPECT_EQ(account->PrepareUrl("http://p.example/a"), "http://p.example/a"); // nobody yet
    EXPECT_EQ(account->GetUserPrivilegeIndex(), "");
    LoginUserInfo user;
    ASSERT_TRUE(account->Login("qv_alice", "Alice#2026", 1, user).success);
    // The token goes only to the account services' origin (http on the loopback) and to the
    // configured https pages; other hosts, schemes and ports never see it.
    LoginServiceUrls urls{peer.baseUrl() + "/account/login", peer.baseUrl() + "/account/authCodeLogin",
                          peer.baseUrl() + "/account/quoteToken", peer.baseUrl() + "/account/authority",
                          {"https://p.example/web"}};
    account->setServiceUrls(urls);
    const std::string base = peer.baseUrl();
    struct Case {
        std::string address;
        std::string prepared;
    } cases[] = {
        {base + "/a", base + "/a?token=st-10001"},
        {base + "/a?x=1#top", base + "/a?x=1&token=st-10001#top"},
        {base + "/a#x?y", base + "/a?token=st-10001#x?y"},
        {base + "/a?token=mine", base + "/a?token=mine"},
        {base + "/a?mytoken=1", base + "/a?mytoken=1&token=st-10001"},
        {"https://p.example/a?x=1", "https://p.example/a?x=1&token=st-10001"},
        {"http://p.example/a", "http://p.example/a"},   // configured, but in the clear
        {"https://q.example/a", "https://q.example/a"}, // not a service
        {"file:///etc/passwd", "file:///etc/passwd"},   // never a token outside http(s)
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(account->PrepareUrl(c.address), c.prepared) << c.address;
    EXPECT_EQ(account->GetUserPrivilegeIndex(), "quote,f10");
    EXPECT_EQ(account->GetUserPrivilegeModel(), "basic");
    std::string logo = "x";
    EXPECT_EQ(account->GetLogoUrl(logo), 0);
    EXPECT_EQ(logo, "");
    account->SetGrayFlag(true);
    EXPECT_TRUE(account->GetGrayFlag());
    account->SetGrayFlag(false);
    account->Logout();
    EXPECT_EQ(account->PrepareUrl("http://p.example/a"), "http://p.example/a");
}

TEST_F(LoginServiceTest, AuthorityRouteAnswersOnlyAKnownSessionToken)
{
    std::string reply;
    ASSERT_TRUE(HttpHelper::getInstance()->post(peer.baseUrl() + "/account/authority",
                                                R"({"token":"st-10001"})", reply));
    EXPECT_NE(reply.find("\"privilegeIndex\":\"quote,f10\""), std::string::npos) << reply;
    reply.clear();
    HttpHelper::getInstance()->post(peer.baseUrl() + "/account/authority", R"({"token":"st-x"})", reply);
    EXPECT_NE(reply.find("\"code\":401"), std::string::npos) << reply;
}

TEST_F(LoginServiceTest, ActivitiesOpenForTheLoggedInUserOnlyAndABadRefreshKeepsThem)
{
    IActivityMgr* activities = IActivityMgr::instance();
    EXPECT_FALSE(activities->IsActivityOpen(1)); // nobody logged in
    LoginUserInfo user;
    ASSERT_TRUE(ILoginAccount::instance()->Login("qv_alice", "Alice#2026", 1, user).success);
    EXPECT_TRUE(activities->IsActivityOpen(1));
    EXPECT_FALSE(activities->IsActivityOpen(2));
    EXPECT_TRUE(activities->UseStockContestUrl(1));
    EXPECT_FALSE(activities->UseStockContestUrl(2));
    const size_t asked = peer.requestCount("/account/authority");
    activities->refresh();
    EXPECT_EQ(peer.requestCount("/account/authority"), asked + 1);
    EXPECT_TRUE(activities->IsActivityOpen(1));
    // A refresh whose reply does not parse keeps the state.
    HttpFaults faults;
    faults.malformedJson = true;
    peer.setFaults(faults);
    activities->refresh();
    peer.setFaults({});
    EXPECT_TRUE(activities->IsActivityOpen(1));
    ILoginAccount::instance()->Logout();
    EXPECT_FALSE(activities->IsActivityOpen(1));
}

TEST_F(LoginServiceTest, TheAccountsWelcomeToolBarTextsAndActivityPagesComeWithItsLogin)
{
    LoginUserInfo info;
    ASSERT_TRUE(userkeep::parseUserObject(
        R"({"token":"st-10001","userid":"10001","ucId":"uc10001","activities":[1,2],)"
        R"("isNewUser":true,"newUserUrl":"https://p.example/welcome",)"
        R"("toolbarTexts":{"vip":"\u4f1a\u5458","n":7},)"
        R"("activityUrls":{"1":"https://p.example/contest","2":"file:///etc/passwd","x":"http://p.example/x"}})",
        info));
    EXPECT_EQ(info.newUser, 1);
    EXPECT_EQ(info.newUserLink, "https://p.example/welcome");
    EXPECT_EQ(info.accountTexts.size(), 1u) << "only texts";
    EXPECT_EQ(info.activityPages.size(), 1u) << "only http(s) pages under a number";
    ILoginAccount* account = ILoginAccount::instance();
    IActivityMgr* activities = IActivityMgr::instance();
    EXPECT_EQ(account->GetAccountText("vip"), "") << "nobody logged in yet";
    EXPECT_EQ(activities->GetActivityUrl(1), "");
    ASSERT_TRUE(account->Login("", "", 3, info).success);
    EXPECT_EQ(account->GetAccountText("vip"), "\xBB\xE1\xD4\xB1"); // 会员 in GBK
    EXPECT_EQ(account->GetAccountText("n"), "");
    EXPECT_EQ(activities->GetActivityUrl(1), "https://p.example/contest");
    EXPECT_EQ(activities->GetActivityUrl(2), "") << "open, but no web page";
    LoginUserInfo held;
    ASSERT_EQ(account->GetUserInfo(held), 1);
    EXPECT_EQ(held.newUser, 1);
    account->Logout();
    EXPECT_EQ(account->GetAccountText("vip"), "");
    EXPECT_EQ(activities->GetActivityUrl(1), "");
    // Plain login replies without the members: an old account, no texts.
    ASSERT_TRUE(userkeep::parseUserObject(R"({"token":"st-1","isNewUser":"0"})", info));
    EXPECT_EQ(info.newUser, 0);
    EXPECT_TRUE(info.accountTexts.empty());
}
