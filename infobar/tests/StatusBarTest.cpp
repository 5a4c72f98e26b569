// The status bar headless: the index subscription, quote tables handed over from another
// thread, routing by market and code, the roll and the double click, the connection state, the
// news ticker's pause and drag, and the look against golden pictures.
#include <gtest/gtest.h>

#include <future>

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

bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        platform::pumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

common::TableQuote quote(const char* code, int market, double latest, double change);

// The quote router as the bar uses it: it keeps the last subscription and its callback.
class QuoteRouter : public CRealTimeQuoteBase {
public:
    common::Result subscribeRTableQuoteBatch(int id, const common::RTableQuoteSubscribe& s) override
    {
        std::lock_guard<std::mutex> guard(mutex);
        subscribed = id;
        subscription = s;
        return fail ? common::Result::fail("refused") : common::Result::ok();
    }
    common::Result unsubscribeRTableQuoteBatch(int id) override
    {
        if (pushWhileEnding)
            pushLeftInTime = PushInFlightWhileEnding(id);
        std::lock_guard<std::mutex> guard(mutex);
        ended.push_back(id);
        return common::Result::ok();
    }

    // As the data centre's delivery gate does, ending a subscription waits for a push of it
    // that is in flight: the push comes now, on a thread of its own, and must leave (5 s at
    // most) before the end returns.
    bool PushInFlightWhileEnding(int id)
    {
        std::shared_ptr<common::QuoteDataCallBacker> target;
        {
            std::lock_guard<std::mutex> guard(mutex);
            target = subscription.callBacker;
        }
        if (!target)
            return true;
        auto left = std::make_shared<std::promise<void>>();
        std::future<void> done = left->get_future();
        std::thread push([left, target, id] {
            target->onRealTimeQuoteTable(id, common::Result::ok(), {quote("000001", common::MARKET_SH, 3062.96, 12.96)});
            left->set_value();
        });
        const bool inTime = done.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        if (inTime)
            push.join();
        else
            push.detach(); // it waits on the bar's lock that this thread holds: the test fails
        return inTime;
    }
    bool pushWhileEnding = false;
    bool pushLeftInTime = true;

    // Pushes a table on a thread of its own, as the data centre does.
    void Push(int id, std::vector<common::TableQuote> rows)
    {
        std::shared_ptr<common::QuoteDataCallBacker> target;
        {
            std::lock_guard<std::mutex> guard(mutex);
            target = subscription.callBacker;
        }
        std::thread([=] { target->onRealTimeQuoteTable(id, common::Result::ok(), rows); }).join();
    }

    std::mutex mutex;
    int subscribed = 0;
    bool fail = false;
    common::RTableQuoteSubscribe subscription;
    std::vector<int> ended;
};

common::TableQuote quote(const char* code, int market, double latest, double change)
{
    common::TableQuote q;
    q.code = common::CodeID(2, market, code);
    q.latest = latest * 1000;
    q.change = change * 1000;
    q.previousClose = (latest - change) * 1000;
    q.changeRatio = change / (latest - change) * 100;
    q.amount = 1.4018e10;
    q.volume = 1165000000;
    return q;
}

std::string fixedClock() { return "10:30:00"; }

// The message the layout delivers linkage records with.
constexpr UINT kLinkageMessage = 0x0400 + 1001;

class StatusBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        CStatuBar::clockSource = &fixedClock;
        IModulePluginMgr::getInstance()->RegisterMainWnd(&main);
        host = bandtest::MakeTopWindow("InfobarTestHost", "host", WS_POPUP | WS_VISIBLE, 1600, 56);
        MakeBar();
    }
    // A bar as the layout makes it, its settings read now.
    void MakeBar()
    {
        bar = new CStatuBar(StatusServices{&router, nullptr});
        ASSERT_TRUE(bar->CreateBar(host));
        ASSERT_EQ(bar->SetBizContext(&main, nullptr, nullptr), 1);
        bar->ShowWindow(SW_SHOW);
        bar->MoveWindow(0, 0, 1600, 56, TRUE);
        HoldNews();
        platform::pumpMessages();
    }
    // The news moves only on the test's own ticks, so pictures do not depend on the pace.
    void HoldNews()
    {
        if (bar->NewsBar())
            ::KillTimer(bar->NewsBar()->m_hWnd, CScrollNewsBar::TIMER_SCROLL);
    }
    void TearDown() override
    {
        if (bar && bar->m_hWnd)
            bar->DestroyWindow(); // the bar deletes itself
        DestroyWindow(host);
        IModulePluginMgr::getInstance()->RegisterMainWnd(nullptr);
        CStatuBar::clockSource = nullptr;
    }
    // The four columns: a rise, a fall, an unchanged index; the fourth has no data.
    void PushThree()
    {
        router.Push(router.subscribed, {quote("000001", common::MARKET_SH, 3062.96, 12.96),
                                        quote("000001", common::MARKET_SZ, 11.2, -0.3), // a stock
                                        quote("399001", common::MARKET_SZ, 9685.31, -85.31),
                                        quote("399006", common::MARKET_SZ, 1919.52, 0),
                                        quote("000300", common::MARKET_SH, 3587.51, 5)});
        ASSERT_TRUE(pumpUntil([&] { return bar->Record(2).direction != -2; }));
    }

    QuoteRouter router;
    RecordingMainWnd main;
    HWND host = nullptr;
    CStatuBar* bar = nullptr;
};

} // namespace

TEST_F(StatusBar, SubscribesTheFourListsAndRoutesArrivingQuotes)
{
    ASSERT_GT(router.subscribed, 0);
    EXPECT_EQ(bar->RequestId(), router.subscribed);
    ASSERT_EQ(router.subscription.codes.size(), 4u);
    EXPECT_EQ(router.subscription.pageSize, 100);
    PushThree();
    EXPECT_EQ(bar->Record(0).direction, 1);
    EXPECT_EQ(bar->Record(0).texts[SLOT_PRICE], "3062.96");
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

    router.fail = true;
    bar->RequestRealTimeData();
    EXPECT_EQ(bar->RequestId(), -1);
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
    news->SetShowThirdIndex(1);
    news->SetShowFourthIndex(1);
}

namespace {
// A server directory whose reconnect waits until the test lets it finish.
class HeldDirectory : public IConnectServer {
public:
    void registerStatusCallBacker(std::shared_ptr<common::StatusCallBacker> c) override { relay = c; }
    void unregisterStatusCallBacker(std::shared_ptr<common::StatusCallBacker>) override { relay.reset(); }
    common::Result init() override { return common::Result::ok(); }
    common::Result release() override { return common::Result::ok(); }
    common::Result getQuoteServerList(std::map<int, std::vector<common::QuoteServerInfo>>&) override
    {
        return common::Result::ok();
    }
    common::Result getConnectServerList(ServerSet& out, int) override
    {
        out = servers;
        return common::Result::ok();
    }
    common::Result connect(int) override { return common::Result::ok(); }
    common::Result reconnect() override
    {
        started = true;
        std::unique_lock<std::mutex> lock(mutex);
        wake.wait(lock, [&] { return released; });
        finished = true;
        return common::Result::ok();
    }
    common::Result reinit() override { return common::Result::ok(); }
    common::Result disconnect(int) override { return common::Result::ok(); }
    std::shared_ptr<IServer> getServer(int, int) override { return nullptr; }
    void Release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        wake.notify_all();
    }

    std::shared_ptr<common::StatusCallBacker> relay;
    ServerSet servers;
    std::mutex mutex;
    std::condition_variable wake;
    bool released = false;
    std::atomic<bool> started{false}, finished{false};
};
} // namespace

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

namespace {
class Server : public IServer {
public:
    Server(int id, bool connected) : connected(connected) { info.serverId = id; }
    const common::QuoteServerInfo& getServerInfo() override { return info; }
    common::ServerLabel getServerLabel() const override { return {}; }
    void registerStatusCallBacker(std::shared_ptr<common::StatusCallBacker>) override {}
    void unregisterStatusCallBacker(std::shared_ptr<common::StatusCallBacker>) override {}
    common::Result init() override { return common::Result::ok(); }
    common::Result release() override { return common::Result::ok(); }
    common::Result connect() override { return common::Result::ok(); }
    common::Result disconnect() override { return common::Result::ok(); }
    bool isConnect() override { return connected; }
    common::QuoteServerInfo info;
    bool connected;
};
} // namespace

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
