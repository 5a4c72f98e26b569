// The status bar headless: the index subscription, quote tables handed over from another
// thread, routing by market and code, the roll and the double click, the connection state, the
// news ticker's pause and drag, and the look against golden pictures.
#include <gtest/gtest.h>

#include <future>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "../../chartbase/tests/RecordingMainWnd.h"
#include "../../topstrip/tests/BandTestFrame.h"
#include "GoldenImage.h"
#include "LogCapture.h"
#include "RealTimeQuoteBase.h"
#include "StatuBar.h"
#include "StatusBarFixture.h"
#include "tools/IAutoPushInfoCenter.h"
#include "InfobarApp.h"
#include "InfobarServices.h"
#include "datacenter/IConnectServer.h"
#include <condition_variable>
#include "common/Convert.h"
#include "common/LinkageParam.h"
#include "config/IMxInterfaceMng.h"
#include "config/IScrollNewsCfg.h"
#include "datacenter/IRealTimeQuote.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/headless.h"
#include "TestPaths.h"

using namespace infobar;

namespace {

// The install folder with the built skin and the shipped news items.
const auto* kHome = ::testing::AddGlobalTestEnvironment(new testhome::InstallFolder(testhome::Reset::OncePerProgram, [] {
    std::filesystem::create_directory_symlink(std::filesystem::path(testpaths::installFolder()) / "skin",
                                              testhome::home() / "skin");
    std::filesystem::create_directories(testhome::home() / "system/kwosetting");
    std::filesystem::copy_file(std::filesystem::path(testpaths::installFolder()) / "system/kwosetting/dynnews.ini",
                               testhome::home() / "system/kwosetting/dynnews.ini",
                               std::filesystem::copy_options::overwrite_existing);
}));

} // namespace

using namespace infobar_test;

TEST_F(StatusBar, SubscribesTheFourListsAndRoutesArrivingQuotes)
{
    ASSERT_GT(router.subscribed, 0);
    EXPECT_EQ(bar->RequestId(), router.subscribed);
    ASSERT_EQ(router.subscription.codes.size(), 4u);
    EXPECT_EQ(router.subscription.pageSize, 100);
    PushThree();
    EXPECT_EQ(bar->Record(0).direction, 1);
    EXPECT_EQ(bar->Record(0).texts[SLOT_PRICE], " 3062.96");
    EXPECT_EQ(bar->Record(0).texts[SLOT_CHANGE], "12.96"); // not the Shenzhen stock's 0.30
    EXPECT_EQ(bar->Record(1).direction, -1);
    EXPECT_EQ(bar->Record(1).texts[SLOT_CHANGE], "85.31");
    EXPECT_EQ(bar->Record(2).direction, 0);
    EXPECT_EQ(bar->Record(3).direction, -2);
    EXPECT_GT(bar->Record(0).widths[SLOT_PRICE], 0);

    // A table of an old request changes nothing; a new subscription ends the old one.
    const int old = router.subscribed;
    bar->RequestRealTimeData();
    EXPECT_EQ(router.ended.back(), old);
    router.Push(old, {quote("000688", common::MARKET_SH, 888.37, 8.37)});
    platform::pumpMessages();
    EXPECT_EQ(bar->Record(3).direction, -2);
    router.Push(router.subscribed, {quote("000688", common::MARKET_SH, 888.37, 8.37)});
    EXPECT_TRUE(pumpUntil([&] { return bar->Record(3).direction == 1; }));

    // A failed subscription is ended under its id at once: what the data centre placed of it
    // is not left subscribed with nobody to end it.
    router.fail = true;
    const int last = router.subscribed;
    bar->RequestRealTimeData();
    EXPECT_EQ(bar->RequestId(), -1);
    const int failed = router.subscribed;
    ASSERT_NE(failed, last);
    EXPECT_EQ(router.ended.back(), failed);
    bar->RequestRealTimeData(); // the failed id is not ended twice
    EXPECT_EQ(std::count(router.ended.begin(), router.ended.end(), failed), 1);
}

TEST_F(StatusBar, ANewSubscriptionDoesNotHoldTheBarWhileAPushOfTheOldOneLeaves)
{
    ASSERT_GT(router.subscribed, 0);
    router.pushWhileEnding = true;
    bar->RequestRealTimeData();
    EXPECT_TRUE(router.pushLeftInTime) << "ending the old subscription waited on a push that waited on the bar";
    EXPECT_GT(bar->RequestId(), 0);
}

TEST_F(StatusBar, RefreshRequestsOnlyOnTheFirstOrARefreshRecord)
{
    const int first = router.subscribed;
    CLinkageParam plain(1004);
    bar->SendMessage(kLinkageMessage, WPARAM(&plain), 0);
    const int afterFirst = router.subscribed; // the first 1004 of the process always asks
    bar->SendMessage(kLinkageMessage, WPARAM(&plain), 0);
    EXPECT_EQ(router.subscribed, afterFirst);
    CLinkageParam refresh(1004);
    refresh.AddParam("toolbar_id", "refresh");
    bar->SendMessage(kLinkageMessage, WPARAM(&refresh), 0);
    EXPECT_NE(router.subscribed, afterFirst);
    EXPECT_NE(router.subscribed, first);
}

// Pushed news (资讯推送, announced by the push centre to the main window's listeners) joins the
// strip after the news file's items and scrolls with them; the same text again is not added.
TEST_F(StatusBar, PushedNewsJoinsTheStrip)
{
    CScrollNewsBar* news = bar->NewsBar();
    ASSERT_NE(news, nullptr);
    const size_t shipped = news->Strip().EntryCount();
    CLinkageParam pushed(tools::kPushedNewsLinkage);
    pushed.AddParam("news_title", "资讯推送");
    pushed.AddParam("news_content", "沪深两市成交额突破万亿元，券商板块领涨。");
    bar->SendMessage(kLinkageMessage, WPARAM(&pushed), 0);
    bar->SendMessage(kLinkageMessage, WPARAM(&pushed), 0);
    EXPECT_EQ(news->Strip().EntryCount(), shipped + 1);
    ASSERT_FALSE(news->NewsTexts().empty());
    EXPECT_EQ(news->NewsTexts().back(), "资讯推送 沪深两市成交额突破万亿元，券商板块领涨。");
}

TEST_F(StatusBar, LooksRightWithRiseFallUnchangedAndNoData)
{
    PushThree();
    HBITMAP before = platform::renderWindow(bar->m_hWnd, false);
    EXPECT_TRUE(quorvin_test::matchesGolden(before, "bar_two_lines_1600"));
    DeleteObject(before);
}

TEST_F(StatusBar, NewsPausesUnderTheMouseAndTurnsWithADrag)
{
    CScrollNewsBar* news = bar->NewsBar();
    ASSERT_NE(news, nullptr);
    ASSERT_GT(news->Strip().EntryCount(), 0u);
    static POINT pointer{-100, -100};
    news->cursor = [](HWND) { return pointer; };
    ASSERT_EQ(news->Strip().Direction(), SCROLL_LEFT);
    HBITMAP first = platform::renderWindow(news->m_hWnd, false);
    ASSERT_FALSE(news->Strip().Items().empty());
    const LONG left = news->Strip().Items().front().rect.left;
    news->TickTimer(CScrollNewsBar::TIMER_SCROLL);
    news->TickTimer(CScrollNewsBar::TIMER_SCROLL);
    EXPECT_EQ(news->Strip().Items().front().rect.left, left - 2);
    // The pointer on an item: the next tick still moves, the one after stops.
    const RECT item = news->Strip().Items().front().rect;
    pointer = POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    news->TickTimer(CScrollNewsBar::TIMER_SCROLL);
    const LONG rested = news->Strip().Items().front().rect.left;
    news->TickTimer(CScrollNewsBar::TIMER_SCROLL);
    news->TickTimer(CScrollNewsBar::TIMER_SCROLL);
    EXPECT_EQ(news->Strip().Items().front().rect.left, rested);
    pointer = POINT{-100, -100};
    news->TickTimer(CScrollNewsBar::TIMER_SCROLL);
    news->TickTimer(CScrollNewsBar::TIMER_SCROLL);
    EXPECT_EQ(news->Strip().Items().front().rect.left, rested + -1);
    // A drag to the right turns the direction.
    news->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 10));
    news->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(80, 10));
    news->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(80, 10));
    EXPECT_EQ(news->Strip().Direction(), SCROLL_RIGHT);
    // Dragged back, so the stored direction stays the shipped one for the next bar.
    news->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(80, 10));
    news->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, 10));
    news->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(60, 10));
    EXPECT_EQ(news->Strip().Direction(), SCROLL_LEFT);
    DeleteObject(first);
}

TEST_F(StatusBar, TwoColumnsShareThePanel)
{
    IMxScrollNews* news = configuration()->GetScrollNews();
    ASSERT_NE(news, nullptr);
    news->SetShowThirdIndex(0);
    news->SetShowFourthIndex(0);
    // A bar made now reads the two settings.
    bar->DestroyWindow();
    MakeBar();
    PushThree();
    HBITMAP picture = platform::renderWindow(bar->m_hWnd, false);
    EXPECT_TRUE(quorvin_test::matchesGolden(picture, "bar_two_columns_1600"));
    DeleteObject(picture);
    // The second column ends where the panel does; a double click there opens its index.
    common::CodeID opened;
    EXPECT_TRUE(bar->SecurityAt(POINT{1590, 10}, opened));
    EXPECT_EQ(opened.code, "399001");
    // A double click on the first column: its index goes to every page through the main
    // window (no layout of the bar's own), and the F10 panel closes.
    main.sent.clear();
    main.shows.clear();
    ::SendMessage(bar->m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 10));
    ASSERT_EQ(main.sent.size(), 1u);
    EXPECT_EQ(main.sent[0].msgId, 10001);
    common::CodeID sentCode;
    main.sent[0].record.GetCodeID(sentCode);
    EXPECT_EQ(sentCode.code, "000001");
    EXPECT_EQ(main.sent[0].record.GetOwner(), "");
    EXPECT_EQ(main.shows, (std::vector<std::string>{"quote_f10_browse/3/public_owner"}));
    news->SetShowThirdIndex(1);
    news->SetShowFourthIndex(1);
}

TEST(InfobarCommands, ReloadServerReturnsAtOnceAndReconnectsOnThePool)
{
    HeldDirectory directory;
    CInfobarApp& app = CInfobarApp::Instance();
    ASSERT_TRUE(app.InitInstance(&directory));
    ASSERT_NE(directory.relay, nullptr);
    for (const char* command : {"ReloadServer", "ZelStatus.ReloadServer"}) {
        directory.released = false;
        directory.started = directory.finished = false;
        app.OnMenuMessage(command); // returns while the reconnect is still held
        EXPECT_FALSE(directory.finished.load()) << command;
        EXPECT_TRUE(pumpUntil([&] { return directory.started.load(); })) << command;
        directory.Release();
        EXPECT_TRUE(pumpUntil([&] { return directory.finished.load(); })) << command;
    }
    app.ExitInstance();
    EXPECT_EQ(directory.relay, nullptr); // unregistered: later notices find no target
}

namespace {
// The configuration with one section missing, the others the real ones.
class ConfigWithout : public IMxInterfaceMng {
public:
    ConfigWithout(IMxInterfaceMng* real, std::string missing) : real(real), missing(std::move(missing)) {}
    IMxColor* GetColor() override { return missing == "GetColor" ? nullptr : real->GetColor(); }
    IMxFont* GetFont() override { return missing == "GetFont" ? nullptr : real->GetFont(); }
    IMxQuoteSys* GetQuoteSys() override { return real->GetQuoteSys(); }
    IMxGraph* GetGraph() override { return real->GetGraph(); }
    IMxInfo* GetInfo() override { return real->GetInfo(); }
    IMxMiscellany* GetMiscellany() override { return real->GetMiscellany(); }
    IMxReportColProp* GetReportColProp() override { return real->GetReportColProp(); }
    IMxReportTab* GetReportTab() override { return real->GetReportTab(); }
    IMxCommunication* GetCommunication() override { return missing == "GetCommunication" ? nullptr : real->GetCommunication(); }
    IMxKeyboardCfg* GetKeyboardCfg() override { return real->GetKeyboardCfg(); }
    IMxUserDataCfg* GetUserDataCfg() override { return real->GetUserDataCfg(); }
    IMxDockMng* GetDockMng() override { return real->GetDockMng(); }
    IMxMenuBar* GetMenuBar() override { return real->GetMenuBar(); }
    IMxFormualCfg* GetFormualCfg() override { return real->GetFormualCfg(); }
    IMxKLinePosition* GetKLinePosition() override { return real->GetKLinePosition(); }
    IMxKLineTab* GetKLineTab() override { return real->GetKLineTab(); }
    IMxCostData* GetCostData() override { return real->GetCostData(); }
    IMxMemoData* GetMemoData() override { return real->GetMemoData(); }
    IMxKLineDrawToolGraph* GetKLineDrawToolGraph() override { return real->GetKLineDrawToolGraph(); }
    IMxDatcCacheCfg* GetDataCacheCfg() override { return real->GetDataCacheCfg(); }
    IMxScrollNews* GetScrollNews() override { return missing == "GetScrollNews" ? nullptr : real->GetScrollNews(); }
    IMxPyjcMgr* GetPyjcMgr() override { return real->GetPyjcMgr(); }
    IMxInformation* GetInformation() override { return real->GetInformation(); }
    IMxShortTermWizard* GetShortTermWizard() override { return missing == "GetShortTermWizard" ? nullptr : real->GetShortTermWizard(); }
    IMxCallAuctionTimeCfg* GetCallAuctionTimeCfg() override { return real->GetCallAuctionTimeCfg(); }
    IGuidingSetting* GetGuidingSetting() override { return real->GetGuidingSetting(); }
    IMxOptionMonitorCfg* GetOptionMonitorCfg() override { return real->GetOptionMonitorCfg(); }
    IMxCalculateDaysMgr* GetCalculateDaysMgr() override { return real->GetCalculateDaysMgr(); }
    IMxStringTable* GetStringTable() override { return real->GetStringTable(); }
    ICodeConvert* GetCodeConvert() override { return real->GetCodeConvert(); }
    ICodeConvertIniter* GetCodeConvertIniter() override { return real->GetCodeConvertIniter(); }
    IMxReleaseInfo* GetReleaseInfo() override { return real->GetReleaseInfo(); }
    IMxUnitAdapter* GetUnitAdapter() override { return real->GetUnitAdapter(); }
    IMxQuoteRightFormConfig* GetQuoteRightFormConfig() override { return real->GetQuoteRightFormConfig(); }
    IMxSafeCfg* GetSafeCfg() override { return real->GetSafeCfg(); }
    IQuoteReportConfig* GetQuoteReportConfig() override { return real->GetQuoteReportConfig(); }
    IUrlMng* GetUrlMng() override { return real->GetUrlMng(); }
    IMxHtmlQuotePageConfig* GetHtmlQuotePageConfig() override { return real->GetHtmlQuotePageConfig(); }

    IMxInterfaceMng* real;
    std::string missing;
};
} // namespace

TEST_F(StatusBar, EachMissingSectionStopsTheStartWithItsLogLine)
{
    const struct {
        const char* section;
        const char* line;
    } cases[] = {
        {"GetScrollNews", "Infobar.Dll加载IScrollNewCfg失败！"},
        {"GetCommunication", "Infobar.Dll加载ICommunication失败！"},
        {"GetColor", "Infobar.Dll加载IMxColor失败！"},
        {"GetFont", "Infobar.Dll加载IMxFont失败！"},
        {"GetShortTermWizard", "Infobar.Dll加载IMxShortTermWizard失败! "},
    };
    for (const auto& c : cases) {
        LogCapture log;
        ConfigWithout config(configuration(), c.section);
        QuoteRouter quiet;
        auto* lone = new CStatuBar(StatusServices{&quiet, nullptr, &config});
        ASSERT_TRUE(lone->CreateBar(host));
        EXPECT_EQ(lone->SetBizContext(&main, nullptr, nullptr), 0) << c.section;
        EXPECT_EQ(quiet.subscribed, 0) << c.section; // the bar stays empty: no subscription
        // Log files are UTF-8; the texts here are GBK like every text in memory.
        const std::string line = Convert::gbk_2_utf8(std::string("CStatuBar::OnInit ") + c.line);
        EXPECT_NE(log.text().find(line), std::string::npos) << c.section;
        lone->DestroyWindow();
    }
}

TEST(ConnectionProbe, StateCountsTheConnectedServers)
{
    const struct {
        std::vector<bool> connected;
        int state;
    } cases[] = {{{}, 0}, {{false, false}, 0}, {{true, false, true}, 1}, {{true, true}, 2}};
    for (const auto& c : cases) {
        HeldDirectory directory;
        for (size_t i = 0; i < c.connected.size(); ++i)
            directory.servers.insert(std::make_shared<Server>(int(i + 1), c.connected[i]));
        ConnectionProbe probe;
        probe.Check(&directory);
        EXPECT_EQ(probe.state.load(), c.state) << c.connected.size();
        EXPECT_TRUE(probe.idle.load()); // the next tick may check again
    }
    ConnectionProbe probe;
    probe.Check(nullptr);
    EXPECT_EQ(probe.state.load(), 0);
}
