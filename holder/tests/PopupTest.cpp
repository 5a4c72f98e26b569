// The advertising pop-ups against the HTTP peer's routes, one fixture per reply case.
#include <filesystem>
#include <fstream>

#include "AdPopup.h"
#include "HolderTestSupport.h"
#include "TestFolder.h"
#include "TestPaths.h"
#include "handlers/AdPopHandlers.h"
#include "peerkit/HttpPeer.h"
#include "userkeep/LoginAccount.h"

using namespace holder;
using namespace holder_test;

namespace {

// Runs the pop-up functions against a local HTTP peer and watches both ends: the requests land in
// `seen`, the pop-ups in `shown`. SetUp swaps the services that would open windows for lambdas
// that note a line and answer with `clickThrough`. The peer's lambdas read the fixture's fields at
// the moment of a request, so a test can set its reply or picture after the peer has started, then
// run the function and compare both lists.
class HolderPopupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        installTestServices(&mainWnd);
        resetPopupServices();
        peerhandlers::addAdPopRoutes(
            peer, [this] { return dialogsReply; }, [this] { return recordReply; },
            [this](const std::string& path, const std::string& body) { seen.emplace_back(path, body); });
        // The type stays image/png whatever bytes `picture` holds, so a refusal of other bytes
        // cannot come from the header.
        peer.get("/pictures/banner.png", [this](const peerkit::HttpRequestView&) {
            peerkit::HttpReply reply;
            reply.body = picture;
            reply.contentType = "image/png";
            return reply;
        });
        ASSERT_TRUE(peer.start().success);
        // The port is read after start() has succeeded; the lambdas below read `base` later, when
        // a service is asked for it.
        base = "http://127.0.0.1:" + std::to_string(peer.port());
        PopupServices& s = popupServices();
        s.baseAddress = [this] { return base; };
        s.platform = [] { return 2; };
        s.bannerFile = [this] { return folder.file("skin/Picturebanner.png"); };
        s.showPicture = [this](PopupRecord& record, const std::string& file) {
            shown.push_back("picture " + record.serialNo + " " + file);
            return clickThrough;
        };
        s.showText = [this](PopupRecord& record) {
            shown.push_back("text " + record.serialNo + " " + record.title + " " + record.image);
            return clickThrough;
        };
    }
    void TearDown() override
    {
        // The peer stops first because its routes still read this fixture. The services are reset
        // next, since their lambdas hold `this`, which is gone after the test.
        peer.stop();
        resetPopupServices();
        resetServices();
    }
    // Both arguments are pasted in as raw JSON. The default serial number therefore brings its own
    // quotes, and a caller that passes 12345 without quotes gets a JSON number.
    std::string textDialog(const std::string& jumpType = "1", const std::string& serial = "\"T1\"")
    {
        return "\"textDialog\":{\"serialNo\":" + serial +
               ",\"textDialogTitle\":\"标题\",\"textDialogImg\":\"内容\",\"jumpType\":" + jumpType +
               ",\"jumpUrl\":\"https://ad.test/t\"}";
    }
    std::vector<std::string> paths()
    {
        std::vector<std::string> out;
        for (const auto& [path, body] : seen)
            out.push_back(path);
        return out;
    }

    FakeMainWnd mainWnd;
    peerkit::HttpPeer peer{peerkit::HttpPeerOptions{"adpop", 0, 60000}};
    std::string base;
    std::string dialogsReply = peerhandlers::defaultAdPopReply();
    std::string recordReply = peerhandlers::defaultAdRecordReply();
    std::string picture;
    std::vector<std::pair<std::string, std::string>> seen;
    std::vector<std::string> shown;
    int clickThrough = 0;
    TestFolder folder;
};

TEST_F(HolderPopupTest, TextOnlyShowsTheTextPopUpAndReportsItRead)
{
    dialogsReply = "{\"success\":true,\"body\":{" + textDialog() + "}}";
    clickThrough = 1;
    RunAdvertisingPopups();
    EXPECT_EQ(shown, std::vector<std::string>{"text T1 标题 内容"});
    ASSERT_EQ(seen.size(), 2u);
    // The platform "2" is the number that SetUp's lambda returns, sent as text.
    EXPECT_EQ(seen[0].second, "{\"devicePlatform\":\"2\",\"position\":\"1\"}");
    EXPECT_EQ(seen[1].first, peerhandlers::adPopRecordPath);
    EXPECT_EQ(seen[1].second, "{\"dialogType\":\"3\",\"type\":\"1\",\"dialogSerialNo\":\"T1\" }");
    ASSERT_EQ(mainWnd.sent.size(), 1u);
    EXPECT_EQ(mainWnd.sent[0].msgId, 1004);
    EXPECT_EQ(mainWnd.sent[0].record.GetParamText("toolbar_option"), "https://ad.test/t");
    // The showing is logged before the click, with the serial number and title taken from the
    // reply.
    EXPECT_EQ(userLogs, (std::vector<std::string>{"显示广告|T1|标题", "点击广告|T1|标题"}));
}

TEST_F(HolderPopupTest, JumpType3OpensTheLinkWithoutAReport)
{
    dialogsReply = "{\"success\":true,\"body\":{" + textDialog("3") + "}}";
    clickThrough = 1;
    RunAdvertisingPopups();
    // With jump type 1 a read report follows as a second request. Here the question for the
    // dialogs stays the sole one, although the link message still reaches the main window.
    EXPECT_EQ(paths(), std::vector<std::string>{peerhandlers::adPopDialogsPath});
    EXPECT_EQ(mainWnd.sent.size(), 1u);
}

TEST_F(HolderPopupTest, RepliesThatShowNothing)
{
    // The first reply has a complete dialog but "true" as a string, the second a complete dialog
    // with success false: a body alone is not enough. The explicit std::string on the last two
    // gives the braced list one element type, which the loop needs.
    for (const std::string& reply : {"{\"success\":\"true\",\"body\":{" + textDialog() + "}}",
                                    "{\"success\":false,\"message\":\"x\",\"body\":{" + textDialog() + "}}",
                                    std::string("{\"body\":{}}"), std::string("not json")}) {
        dialogsReply = reply;
        shown.clear();
        RunAdvertisingPopups();
        EXPECT_TRUE(shown.empty()) << reply;
    }
}

TEST_F(HolderPopupTest, ASerialNumberThatIsANumberIsIgnored)
{
    dialogsReply = "{\"success\":true,\"body\":{" + textDialog("1", "12345") + "}}";
    clickThrough = 1;
    RunAdvertisingPopups();
    // The pop-up still runs and reports, so there are two requests; 12345 is not turned into text
    // for the second.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].second, "{\"dialogType\":\"3\",\"type\":\"1\",\"dialogSerialNo\":\"\" }");
}

TEST_F(HolderPopupTest, ASerialNumberWithQuotesStaysOneJsonString)
{
    // Pasted in as it is, this value would close its string after the a and add a second "type" of
    // 9. Escaped quotes keep it all inside dialogSerialNo.
    const std::string body = ReadReportBody(2, "a\",\"type\":\"9");
    EXPECT_EQ(body, "{\"dialogType\":\"2\",\"type\":\"1\",\"dialogSerialNo\":\"a\\\",\\\"type\\\":\\\"9\" }");
    // The reply counts when success and body are both the boolean true; the two refused ones each
    // break one of these.
    EXPECT_TRUE(ParseReadReportReply("{\"success\":true,\"body\":true}"));
    EXPECT_FALSE(ParseReadReportReply("{\"success\":true,\"body\":false}"));
    EXPECT_FALSE(ParseReadReportReply("{\"success\":\"true\",\"body\":true}"));
}

TEST_F(HolderPopupTest, APictureThatDoesNotDownloadEndsThePicturePopUpOnly)
{
    // This is the path that SetUp's bannerFile returns, so the check looks where the run would
    // have stored the picture.
    const std::string target = folder.file("skin/Picturebanner.png");
    dialogsReply = "{\"success\":true,\"body\":{\"imgDialog\":{\"serialNo\":\"P1\",\"imgDialogImg\":\"" + base +
                   "/pictures/missing.png\"}," + textDialog() + "}}";
    RunAdvertisingPopups();
    EXPECT_FALSE(std::filesystem::exists(target));
    ASSERT_EQ(shown.size(), 2u); // the picture pop-up opens on no picture and ends at once
    EXPECT_EQ(shown[1], "text T1 标题 内容");
    // Bytes that are no PNG picture, and an address that is no web address, are not kept.
    picture = "GIF89a not a png";
    EXPECT_FALSE(FetchPicture(base + "/pictures/banner.png", target));
    EXPECT_FALSE(FetchPicture("file:///etc/passwd", target));
    // A real PNG, read in binary mode so that no byte changes on the way. Address and target are
    // those refused above, which leaves the content as the difference.
    std::ifstream sample(testpaths::testData("/golden/fenshichart_page.png"), std::ios::binary);
    picture.assign(std::istreambuf_iterator<char>(sample), {});
    EXPECT_TRUE(FetchPicture(base + "/pictures/banner.png", target));
    EXPECT_TRUE(std::filesystem::exists(target));
}

TEST_F(HolderPopupTest, ANewAccountOfTheAccountLibrarySeesTheWelcomePicture)
{
    LoginUserInfo user;
    user.token = "st-new";
    user.statusCode = 700; // held without a quote token: no service needed
    user.newUser = 1;
    user.newUserLink = "https://ad.test/welcome";
    ASSERT_TRUE(ILoginAccount::instance()->Login("", "", 3, user).success);
    RunNewUserWelcome();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("Diagram/new_user_popup.png"), std::string::npos) << shown[0];
    EXPECT_TRUE(seen.empty()) << "the welcome picture asks no service";
    // The second login differs in this flag alone, so the welcome depends on the latest login.
    user.newUser = 0;
    ASSERT_TRUE(ILoginAccount::instance()->Login("", "", 3, user).success);
    shown.clear();
    RunNewUserWelcome();
    EXPECT_TRUE(shown.empty()) << "an old account sees nothing";
    // The account object is shared by the whole process, so the login is ended here rather than
    // left to later tests.
    ILoginAccount::instance()->Logout();
}

TEST_F(HolderPopupTest, WithoutTheSystemSectionNothingIsAsked)
{
    // Overrides the address from SetUp in the shared services object; TearDown's reset takes it
    // out again.
    popupServices().baseAddress = [] { return std::string(); };
    RunAdvertisingPopups();
    EXPECT_TRUE(seen.empty());
    RunNewUserWelcome(); // no new-user flag: nothing shown, nothing asked
    EXPECT_TRUE(shown.empty());
}

} // namespace
