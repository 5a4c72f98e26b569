// The information window and its push centre: texts from records and JSON, the size and the
// place, the sound query, the restart commands, what a click opens, and that closed windows
// free themselves (none is left after many messages).
#include <gtest/gtest.h>

#include <memory>

#include "AutoPushInfoCenter.h"
#include "GoldenImage.h"
#include "InfoWnd.h"
#include "../../chartbase/tests/RecordingMainWnd.h"
#include "modhost/IModulePluginMgr.h"
#include "WindowHostRecorder.h"
#include "platform/headless.h"

using namespace tools;
using tools_test::RecordingHost;

namespace {

struct InfoFixture : ::testing::Test {
    void SetUp() override
    {
        CInfoWnd::PendingPageAddress().clear();
        start = platform::liveObjectCounts();
    }
    void TearDown() override
    {
        centre.reset();
        platform::pumpMessages();
        EXPECT_EQ(platform::liveObjectCounts().windows, start.windows) << "every information window is gone";
    }
    CRect windowRect() const
    {
        CRect r;
        centre->Current()->GetWindowRect(&r);
        return r;
    }
    void clickBody()
    {
        const CRect r = windowRect();
        platform::injectMouseClick(platform::MouseButton::Left, r.left + 100, r.top + 100);
        platform::pumpMessages();
    }

    RecordingHost host;
    platform::LiveObjectCounts start;
    std::unique_ptr<CAutoPushInfoCenter> centre = std::make_unique<CAutoPushInfoCenter>();
};

} // namespace

TEST_F(InfoFixture, SizesTitlesAndPlace)
{
    common::MessageItem item;
    item.columnId = 15;
    item.title = "600519 放量上涨";
    item.content = "贵州茅台5分钟涨幅超过3%。";
    centre->ShowMessageItem(item);
    ASSERT_NE(centre->Current(), nullptr);
    EXPECT_EQ(centre->Current()->Title(), "盯盘消息：600519 放量上涨");
    EXPECT_EQ(centre->Current()->Content(), "贵州茅台5分钟涨幅超过3%。");
    EXPECT_EQ(windowRect().Size(), CSize(300, 180));
    EXPECT_TRUE(host.queries.empty()) << "a record plays no sound";

    item.columnId = 7;
    centre->ShowMessageItem(item);
    EXPECT_EQ(centre->Current()->Title(), "系统消息：600519 放量上涨");

    centre->ShowMessage(R"({"title":"直播提醒","content":"今晚八点直播","param":"5"})", 10007);
    EXPECT_EQ(windowRect().Size(), CSize(300, 500));
    centre->ShowMessage(R"({"title":"直播提醒","content":"今晚八点直播","param":"5"})", 42);
    const CRect r = windowRect();
    EXPECT_EQ(r.Size(), CSize(300, 180));
    EXPECT_EQ(r.right, ::GetSystemMetrics(SM_CXFULLSCREEN) - 20);
    EXPECT_EQ(r.bottom, ::GetSystemMetrics(SM_CYFULLSCREEN) + 20);
    EXPECT_EQ(centre->Current()->Index(), 1) << "the second JSON window";
    EXPECT_EQ(centre->ShownCount(), 2);
    // The window is dragged by its title band only.
    const CRect band = centre->Current()->TitleBand();
    EXPECT_EQ(::SendMessage(centre->Current()->GetSafeHwnd(), WM_NCHITTEST, 0, MAKELPARAM(r.left + 40, r.top + 10)),
              HTCAPTION);
    EXPECT_EQ(band.Height(), 34);
}

// Pushed while the user types in the main window: the keys stay there.
TEST_F(InfoFixture, AShownWindowTakesNeitherTheActivationNorTheKeys)
{
    ::ShowWindow(host.frame, SW_SHOW);
    ::SetActiveWindow(host.frame);
    ::SetFocus(host.frame);
    ASSERT_EQ(::GetFocus(), host.frame);
    common::MessageItem item;
    item.columnId = 15;
    item.title = "600519 放量上涨";
    centre->ShowMessageItem(item);
    platform::pumpMessages();
    ASSERT_NE(centre->Current(), nullptr);
    EXPECT_TRUE(centre->Current()->IsWindowVisible());
    EXPECT_EQ(::GetActiveWindow(), host.frame);
    EXPECT_EQ(::GetFocus(), host.frame);
}

TEST_F(InfoFixture, JsonTextsAndTheirCommands)
{
    // A page address shows no window and is not kept.
    centre->ShowMessage(R"({"title":"t","url":"http://x.test/page"})", 0);
    EXPECT_EQ(centre->Current(), nullptr);
    EXPECT_TRUE(CInfoWnd::PendingPageAddress().empty());

    // Not JSON, or not an object: empty texts, still a window; texts that are not strings go.
    centre->ShowMessage("<html>", 0);
    ASSERT_NE(centre->Current(), nullptr);
    EXPECT_EQ(centre->Current()->Title(), "");
    centre->ShowMessage(R"({"title":7,"content":"正文","msgtype":"2","other":"x"})", 0);
    EXPECT_EQ(centre->Current()->Title(), "");
    EXPECT_EQ(centre->Current()->Content(), "正文");

    // logout: the box, then Reboot restart; timeOut: Reboot without the box.
    centre->ShowMessage(R"({"content":"您的账号已在别处登录","param":"logout"})", 0);
    EXPECT_EQ(host.boxes, std::vector<std::string>{"提示:您的账号已在别处登录"});
    EXPECT_EQ(host.programs, std::vector<std::string>{"Reboot restart"});
    centre->ShowMessage(R"({"content":"登录超时","param":"timeOut"})", 0);
    EXPECT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.programs.size(), 2u);
}

TEST_F(InfoFixture, SoundQueryAndSwitch)
{
    const struct {
        const char* reply;
        bool answers;
        bool plays;
    } cases[] = {{R"(xx{"isOpenMusic":"1"}yy)", true, true},
                 {R"({"isOpenMusic":"0"})", true, false},
                 {R"({"isOpenMusic":1})", true, false}, // not a text
                 {R"({"code":0})", true, false},
                 {R"(}{)", true, false},
                 {R"({"isOpenMusic":"1"})", false, false}}; // the query failed
    for (const auto& c : cases) {
        host.sounds.clear();
        host.queries.clear();
        host.soundReply = c.reply;
        host.soundAnswers = c.answers;
        centre->ShowMessage(R"({"title":"t","content":"c"})", 0);
        ASSERT_EQ(host.queries.size(), 1u);
        EXPECT_EQ(host.queries[0], "http://user.centre/companyMessage/getIsOpenMusic?clientId=8001");
        EXPECT_EQ(host.timeouts.back(), 3000);
        EXPECT_EQ(host.sounds.size(), c.plays ? 1u : 0u) << c.reply;
        if (c.plays) {
            EXPECT_EQ(host.sounds[0], "/settings/message.wav wait");
        }
        EXPECT_TRUE(centre->Current()->IsWindowVisible()) << "shown with or without sound";
    }
}

TEST_F(InfoFixture, ClicksOpenTheirPages)
{
    const struct {
        const char* param;
        int edition;
        const char* page; // null: nothing opened
        bool closes;
    } cases[] = {{"3", 0, "smart_gc/show", true},           {"10", 0, "stock_zhibo", true},
                 {"210", 3, "kwoleadIndex3_honour", true},   {"210", 1, "jumpLeadAndThrow", true},
                 {"218", 0, "thematic/thematicLayout", true}, {"999", 0, nullptr, true},
                 {"logout", 0, nullptr, true},                {"42", 0, nullptr, false}};
    for (const auto& c : cases) {
        host.linkages.clear();
        host.edition = c.edition;
        const int toggles = host.toggles;
        centre->ShowMessage((std::string(R"({"content":"点击","param":")") + c.param + "\"}").c_str(), 0);
        clickBody();
        EXPECT_EQ(host.toggles, toggles + 1) << c.param;
        if (c.page) {
            ASSERT_EQ(host.linkages.size(), 1u) << c.param;
            EXPECT_EQ(host.linkages[0].message, 1004);
            EXPECT_EQ(host.param(0, "toolbar_option"), c.page);
            EXPECT_EQ(host.panels.back(), "quote_diagram/1/public_owner");
        } else {
            EXPECT_TRUE(host.linkages.empty()) << c.param;
        }
        EXPECT_EQ(centre->Current() == nullptr, c.closes) << c.param;
    }
    EXPECT_EQ(host.restarts, std::vector<std::string>{"logout"});
}

TEST_F(InfoFixture, HundredMessagesLeaveOneWindow)
{
    for (int i = 0; i < 100; ++i) {
        centre->ShowMessage(R"({"title":"t","content":"c"})", i % 2 ? 10007 : 0);
        platform::pumpMessages();
    }
    EXPECT_EQ(platform::liveObjectCounts().windows, start.windows + 2) << "the last window and its close button";
    ASSERT_NE(centre->Current(), nullptr);
    // The close button closes it; the centre forgets it.
    ::SendMessage(centre->Current()->GetSafeHwnd(), WM_COMMAND, kInfoCloseButtonId, 0);
    platform::pumpMessages();
    EXPECT_EQ(centre->Current(), nullptr);
}

TEST_F(InfoFixture, Pictures)
{
    centre->ShowMessage(R"({"title":"系统公告","content":"尊敬的用户：系统将于今晚22:00至23:00进行升级维护，期间行情可能短暂中断，敬请谅解。"})", 0);
    HBITMAP picture = platform::renderWindow(centre->Current()->GetSafeHwnd(), true);
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "infownd_short"));
    ::DeleteObject(picture);
    centre->ShowMessage(R"({"title":"今日策略","content":"早盘关注：\n1. 半导体板块资金持续流入；\n2. 新能源车产业链回调企稳；\n3. 消费电子关注业绩预告。\n盘中注意控制仓位，逢低布局优质标的。"})", 10007);
    picture = platform::renderWindow(centre->Current()->GetSafeHwnd(), true);
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "infownd_tall"));
    ::DeleteObject(picture);
}

// A pushed text (资讯推送) reaches the main window's listeners as news for the status bar's
// strip, title and content; a push without text tells nobody.
TEST_F(InfoFixture, PushedTextsAreAnnouncedAsNews)
{
    RecordingMainWnd main;
    IModulePluginMgr::getInstance()->RegisterMainWnd(&main);
    centre->ShowMessage(R"({"title":"资讯推送","content":"沪深两市成交额突破万亿元，券商板块领涨。"})", 42);
    centre->ShowMessage(R"({"title":"","content":""})", 42);
    IModulePluginMgr::getInstance()->RegisterMainWnd(nullptr);
    ASSERT_EQ(main.sent.size(), 1u);
    EXPECT_EQ(main.sent[0].msgId, kPushedNewsLinkage);
    EXPECT_EQ(main.sent[0].record.GetParamText("news_title"), "资讯推送");
    EXPECT_EQ(main.sent[0].record.GetParamText("news_content"), "沪深两市成交额突破万亿元，券商板块领涨。");
}
