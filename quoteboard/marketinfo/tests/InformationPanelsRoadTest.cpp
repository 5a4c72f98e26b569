// The fund analysis and main-force tracking panels against the base-data and information
// services of the HTTP peer over loopback: the values appear and repeat on the timer (driven
// headless), a reply for the security shown before is dropped, every fault of the peer leaves
// the last good values, and panels destroyed with requests queued or running are never reached.
#include <chrono>
#include <set>
#include <thread>

#include "AnnounceReport.h"
#include "common/Convert.h"
#include "BaseDataPeer.h"
#include "FundAnalyse.h"
#include "InfoPeer.h"
#include "MainForceTracke.h"
#include "MarketInfoFactory.h"
#include "PanelTestSupport.h"
#include "QuoteboardModule.h"
#include "TestQuoteSys.h"
#include "peerkit/HttpPeer.h"

namespace {

using namespace paneltest;
using namespace quoteboard::marketinfo;

// The addresses are plain members read at every call, so a test can point the panels at a peer
// whose address is known only once it is running. They stay empty until the fixture's SetUp fills
// them.
class PeerQuoteSys : public TestQuoteSys {
public:
    std::string data, flows;
    std::string GetSjzDataUrl() override { return data; }
    std::string GetZjlxUrl() override { return flows; }
    std::string GetStockNewsUrl() override { return news; }
    std::string news;
};

// Owns the loopback peer, its two services and the quote system the panels ask for their
// addresses. The panels are locals of each test body, so they are gone before TearDown stops the
// peer and before system and region are destroyed.
class InformationPanelsRoadTest : public PanelFixture {
protected:
    // Both services are installed on the peer before it starts, and the addresses are built after
    // it, because baseUrl belongs to the running peer. If the start fails, the assertion leaves
    // the addresses empty and the test body does not run.
    void SetUp() override
    {
        PanelFixture::SetUp();
        peer = std::make_unique<peerkit::HttpPeer>();
        baseData = peerbasedata::setupBaseDataPeer(*peer);
        // The day's flows follow the trades up to the peer's minute: a minute of the session
        // of its own, whatever the hour the test runs at.
        peerinfo::InfoPeerOptions flowOptions;
        // The value is in milliseconds: 1717554600 s is 02:30 UTC, which is 10:30 in Beijing. A
        // fixed minute also keeps the expected flows equal between the refreshes of one test.
        flowOptions.clock = [] { return uint64_t(1717554600000ull); }; // 2024-06-05 10:30 Beijing
        info = peerinfo::setupInfoPeer(*peer, flowOptions);
        ASSERT_TRUE(peer->start().success);
        // This is only the root for the main-force data: the panel adds "/getMainInformation"
        // itself, which is the path forceRequests counts. The flows address on the next line is
        // already the whole path.
        system.data = peer->baseUrl() + peerbasedata::kStockNewsRoot + "/sjzData";
        system.flows = peer->baseUrl() + peerinfo::kFundAnalysisPath;
        system.news = peer->baseUrl() + peerbasedata::kStockNewsRoot;
    }
    void TearDown() override
    {
        peer->stop();
        PanelFixture::TearDown();
    }
    template <class Panel>
    void placed(Panel& panel, int height)
    {
        panel.SetRegionNode(&region);
        panel.SetRect(RECT{0, 0, 270, height});
    }
    // The count runs on for the whole test, so a test that asks several times compares with a
    // count it took earlier.
    size_t newsRequests()
    {
        return peer->requestCount(std::string(peerbasedata::kStockNewsRoot) + "/stockNewsNoticeReport/list");
    }
    size_t flowRequests() { return peer->requestCount(peerinfo::kFundAnalysisPath); }
    size_t forceRequests()
    {
        return peer->requestCount(std::string(peerbasedata::kStockNewsRoot) + "/sjzData/getMainInformation");
    }
    // The result of find is dereferenced at once, so the key must be one the peer's market holds,
    // written with its exchange as in "600000.SH".
    const peermarket::Security& security(const char* key) { return *baseData->market().find(key); }
    // Compares with what the service itself computes for the key. The first and the last of the
    // eight values are checked, so a shifted order of the fields shows up. The eight shares must
    // add up to exactly 100 after rounding, so this does not suit a day without flows, where they
    // are all 0.
    void expectFlowsOf(const FundFlows& flows, const char* key)
    {
        const auto values = info->fundAnalysisValues(*info->market().find(key));
        EXPECT_DOUBLE_EQ(flows.sp_in, values[0]) << key;
        EXPECT_DOUBLE_EQ(flows.little_out, values[7]) << key;
        int sum = 0;
        for (int share : flows.percent)
            sum += share;
        EXPECT_EQ(sum, 100) << key;
    }
    // Blocks 0, 1 and 2 hold the periods 3, 5 and 10, hence the 5 and 10 passed to mainForceValue
    // for blocks 1 and 2. For period 3 it is enough that the inflow was filled at all.
    void expectBlocksOf(const ForceBlocks& blocks, const char* key)
    {
        const peermarket::Security& s = security(key);
        EXPECT_DOUBLE_EQ(blocks[1].values[ForceBlock::large_buy_amt], peerbasedata::BaseDataService::mainForceValue(s, 5, 0));
        EXPECT_DOUBLE_EQ(blocks[2].values[ForceBlock::small_sell_amt],
                         peerbasedata::BaseDataService::mainForceValue(s, 10, 7));
        EXPECT_NE(blocks[0].values[ForceBlock::capital_inflow], 0);
    }
    std::unique_ptr<peerkit::HttpPeer> peer;
    std::shared_ptr<peerbasedata::BaseDataService> baseData;
    std::shared_ptr<peerinfo::InfoService> info;
    PeerQuoteSys system;
    TestRegion region;
};

TEST_F(InformationPanelsRoadTest, FundFlowsFillRepeatOnTheTimerAndSkipOtherMarkets)
{
    CFundAnalyse panel(&colours, &fonts, &system);
    placed(panel, 400);
    choose(panel, stock("600000"));
    // The argument is the total number of refreshes since the panel was made, not the number still
    // to come, so later waits in a test count on from here: 1, 2, 3.
    ASSERT_TRUE(panel.WaitRefreshes(1, 20000));
    expectFlowsOf(panel.Flows(), "600000.SH");
    EXPECT_EQ(flowRequests(), 1u);
    ASSERT_NE(panel.TimerId(), 0u);
    // The callback is called directly, as no message loop runs here. The timer id alone tells it
    // which panel to refresh, which is why the id is checked for zero first.
    CTimedRefreshPanel::OnTimer(nullptr, WM_TIMER, panel.TimerId(), 0);
    ASSERT_TRUE(panel.WaitRefreshes(2, 20000));
    EXPECT_EQ(flowRequests(), 2u);
    // a security of another market is not asked for and keeps what is shown
    const FundFlows shown = panel.Flows();
    choose(panel, common::CodeID(common::KIND_STOCK, 2, "00700"));
    // A choice that sends no request still counts as a finished refresh. Waiting for it makes the
    // unchanged request count below meaningful, because the panel has then already decided not to
    // ask.
    ASSERT_TRUE(panel.WaitRefreshes(3, 20000));
    EXPECT_EQ(flowRequests(), 2u);
    EXPECT_EQ(panel.Flows().sp_in, shown.sp_in);
    // the holder's stop notice ends the timer
    CDrawBaseParam notice;
    panel.OnLayoutNotify(1007, &notice);
    EXPECT_EQ(panel.TimerId(), 0u);
}

TEST_F(InformationPanelsRoadTest, ReplyForThePreviousSecurityIsDropped)
{
    peerkit::HttpFaults slow;
    // The delay keeps the first replies outstanding long enough for the security to change under
    // them.
    slow.slowMs = 150;
    peer->setFaults(slow);
    CFundAnalyse flows(&colours, &fonts, &system);
    CMainForceTracke force(&colours, &system);
    placed(flows, 400);
    placed(force, 270);
    choose(flows, stock("600000"));
    choose(force, stock("600000"));
    // the security changes while the peer holds both requests for 600000
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Choosing again before the peer has received both requests could replace them while still
    // queued, and no late reply would exist to drop. The loop gives up after 20 seconds, and the
    // two assertions after it then report the missing request.
    while ((flowRequests() < 1 || forceRequests() < 1) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_EQ(flowRequests(), 1u);
    ASSERT_EQ(forceRequests(), 1u);
    choose(flows, stock("000001", 1));
    choose(force, stock("000001", 1));
    // Two requests go out but one refresh is awaited: the dropped reply must not count. If it did,
    // this wait could return with the values of 600000 or with none.
    ASSERT_TRUE(flows.WaitRefreshes(1, 20000));
    ASSERT_TRUE(force.WaitRefreshes(1, 20000));
    expectFlowsOf(flows.Flows(), "000001.SZ");
    expectBlocksOf(force.Blocks(), "000001.SZ");
    EXPECT_EQ(flowRequests(), 2u);
}

TEST_F(InformationPanelsRoadTest, EveryFaultLeavesTheLastGoodValues)
{
    CFundAnalyse flows(&colours, &fonts, &system);
    CMainForceTracke force(&colours, &system);
    placed(flows, 400);
    placed(force, 270);
    choose(flows, stock("600000"));
    choose(force, stock("600000"));
    ASSERT_TRUE(flows.WaitRefreshes(1, 20000));
    ASSERT_TRUE(force.WaitRefreshes(1, 20000));
    using Company = peerbasedata::BaseDataFaults::Company;
    using peerinfo::IndicatorFault;
    // One row drives both panels. The HTTP fault hits every path of the peer, while the other two
    // each spoil the reply of one service, so in the last row only the flows are faulty and the
    // main-force panel gets a good reply.
    struct Case {
        const char* what;
        peerkit::HttpFaults http;
        IndicatorFault flowFault;
        Company forceFault;
    };
    peerkit::HttpFaults slow, error, malformed;
    slow.slowMs = 300;
    error.serverError = true;
    malformed.malformedJson = true;
    const Case cases[] = {
        {"slow", slow, IndicatorFault::None, Company::Normal},
        {"500", error, IndicatorFault::None, Company::Normal},
        {"malformed JSON", malformed, IndicatorFault::None, Company::Normal},
        {"refusal or non-zero code", {}, IndicatorFault::ErrorObject, Company::NonZeroCode},
        {"unpaired braces", {}, IndicatorFault::UnpairedBraces, Company::UnbalancedBraces},
        {"code as text / no data", {}, IndicatorFault::CodeAsText, Company::MissingMembers},
        {"rows that are not objects", {}, IndicatorFault::NotObjects, Company::Normal},
    };
    // Starts at 1 for the refresh that brought the good values. A failed refresh counts too, so
    // the seven rows wait for 2 to 8 and the empty list at the end for 9.
    int refreshes = 1;
    for (const Case& c : cases) {
        // The faults are set before the ticks that send the requests. Both panels finished the
        // previous row's refresh, so no request of that row meets the new faults.
        peer->setFaults(c.http);
        info->setFault(peerinfo::kFundAnalysisPath, c.flowFault);
        peerbasedata::BaseDataFaults faults;
        faults.mainForce = c.forceFault;
        baseData->setFaults(faults);
        CTimedRefreshPanel::OnTimer(nullptr, WM_TIMER, flows.TimerId(), 0);
        CTimedRefreshPanel::OnTimer(nullptr, WM_TIMER, force.TimerId(), 0);
        // the UI thread does not wait for the exchange: the panels paint meanwhile
        paintOnce(270, 400, [&](HDC dc) {
            flows.Draw(dc);
            force.Draw(dc);
        });
        ++refreshes;
        ASSERT_TRUE(flows.WaitRefreshes(refreshes, 20000)) << c.what;
        ASSERT_TRUE(force.WaitRefreshes(refreshes, 20000)) << c.what;
        expectFlowsOf(flows.Flows(), "600000.SH");
        expectBlocksOf(force.Blocks(), "600000.SH");
    }
    // an empty list is the day without flows
    peer->setFaults({});
    baseData->setFaults({});
    // Replaces the fault left by the last row. Unlike the faults, this reply is valid, so it must
    // overwrite the shown values with zeros instead of keeping them.
    info->setFault(peerinfo::kFundAnalysisPath, IndicatorFault::EmptyArray);
    CTimedRefreshPanel::OnTimer(nullptr, WM_TIMER, flows.TimerId(), 0);
    ASSERT_TRUE(flows.WaitRefreshes(++refreshes, 20000));
    EXPECT_EQ(flows.Flows().sp_in, 0);
    EXPECT_EQ(flows.Flows().percent, (std::array<int, 8>{}));
}

// The page layouts' 资讯 and F10资讯 (Quoteboard.DiagramInfo): the news of the shown security,
// whatever the caption says, following the stock the page's table chose.
TEST_F(InformationPanelsRoadTest, TheInformationListShowsTheSecuritysNews)
{
    // The row is negative when the name is unknown, and it is used as an index from here on, so
    // the test stops if it is.
    const int row = quoteboard::ChooseDiagramRow("DiagramInfo");
    ASSERT_GE(row, 0);
    EXPECT_STREQ(quoteboard::DiagramName(row), "DiagramInfo");
    std::unique_ptr<CDrawBase> made(MakeAnyPanel(row));
    auto* fromFactory = dynamic_cast<CDrawInfo*>(made.get());
    ASSERT_NE(fromFactory, nullptr) << "the information list is made, not left unloaded";
    EXPECT_EQ(fromFactory->Kind(), kNewsKind);

    for (const char* caption : {"资讯:Quoteboard.DiagramInfo", "F10资讯:Quoteboard.DiagramInfo"}) {
        SCOPED_TRACE(caption);
        // Hides the fixture's info service inside the loop; here the name means the panel.
        CDrawInfo info(&system);
        placed(info, 200);
        info.SetRect(RECT{0, 0, 400, 200});
        info.SetStrAttr(caption);
        // The peer keeps counting across both captions, so each round measures from its own start.
        const size_t before = newsRequests();
        choose(info, stock("600000")); // asked for before it is shown, as the holder does
        ASSERT_TRUE(info.WaitRefreshes(1, 20000));
        // The first refresh ended without a request because the list is not shown yet. SetStyle(1)
        // shows it and causes the second refresh, which does ask.
        EXPECT_EQ(newsRequests(), before);
        info.SetStyle(1);
        ASSERT_TRUE(info.WaitRefreshes(2, 20000));
        EXPECT_EQ(info.Kind(), kNewsKind);
        EXPECT_EQ(newsRequests(), before + 1);
        EXPECT_EQ(peer->requests(std::string(peerbasedata::kStockNewsRoot) + "/stockNewsNoticeReport/list").back().body,
                  AnnounceBody(stock("600000"), kNewsKind));
        const auto entries = info.Entries();
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries[0].marker, "·");
        std::set<std::string> titles;
        for (const auto& entry : entries)
            EXPECT_TRUE(titles.insert(entry.title).second) << "a repeated item: " << Convert::gbk_2_utf8(entry.title);
        // The page's table chooses another stock (1020), then a list without rows (an empty one).
        CDrawBaseParam chosen;
        chosen.SetCode(stock("000001", 1));
        // The panel takes over the code carried by the notice, as GetCodeProperty shows, and asks
        // for it at once without waiting for the timer.
        info.OnLayoutNotify(1020, &chosen);
        ASSERT_TRUE(info.WaitRefreshes(3, 20000));
        EXPECT_EQ(info.GetCodeProperty().codeId, stock("000001", 1));
        EXPECT_EQ(peer->requests(std::string(peerbasedata::kStockNewsRoot) + "/stockNewsNoticeReport/list").back().body,
                  AnnounceBody(stock("000001", 1), kNewsKind));
        ASSERT_FALSE(info.Entries().empty());
        EXPECT_NE(info.Entries()[0].title, entries[0].title);
        CDrawBaseParam none;
        // A default code stands for no security. The list must then become empty, whereas a failed
        // request keeps the old entries.
        none.SetCode(common::CodeID());
        info.OnLayoutNotify(1020, &none);
        ASSERT_TRUE(info.WaitRefreshes(4, 20000));
        EXPECT_TRUE(info.Entries().empty());
        info.SetStyle(0);
    }
}

TEST_F(InformationPanelsRoadTest, AnnouncementsFillWhenShownAndKeepTheirEntriesOnFaults)
{
    // The three lists differ in one condition each: the first has a kind but is not shown, the
    // second is shown but its caption gives no kind, and the third has both. Only the third may
    // ask.
    CAnnounceReport hidden(&system), unnamed(&system), notices(&system);
    for (CAnnounceReport* panel : {&hidden, &unnamed, &notices}) {
        placed(*panel, 200);
        panel->SetRect(RECT{0, 0, 1000, 200});
    }
    hidden.SetStrAttr("个股新闻:Quoteboard.DiagramAnnounceReport");
    unnamed.SetStrAttr("公告:Quoteboard.DiagramAnnounceReport");
    notices.SetStrAttr("个股公告:Quoteboard.DiagramAnnounceReport");
    unnamed.SetStyle(1);
    notices.SetStyle(1);
    for (CAnnounceReport* panel : {&hidden, &unnamed, &notices})
        choose(*panel, stock("600000"));
    ASSERT_TRUE(hidden.WaitRefreshes(1, 20000));
    ASSERT_TRUE(unnamed.WaitRefreshes(1, 20000));
    ASSERT_TRUE(notices.WaitRefreshes(1, 20000));
    EXPECT_EQ(newsRequests(), 1u); // neither the hidden list nor the list of no kind asks
    EXPECT_TRUE(hidden.Entries().empty());
    const auto shown = notices.Entries();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].marker.front(), '[');
    EXPECT_EQ(shown[0].date.size(), 10u);
    // Index 0 is the single request sent so far. The caption 个股公告 must have selected kind 2.
    EXPECT_EQ(peer->requests(std::string(peerbasedata::kStockNewsRoot) + "/stockNewsNoticeReport/list")[0].body,
              AnnounceBody(stock("600000"), 2));
    // the hidden list asks as soon as its tab comes into view, as the holder shows it after asking
    hidden.SetStyle(1);
    ASSERT_TRUE(hidden.WaitRefreshes(2, 20000));
    EXPECT_EQ(newsRequests(), 2u);
    ASSERT_FALSE(hidden.Entries().empty());
    EXPECT_EQ(hidden.Entries()[0].marker, "·");
    EXPECT_NE(hidden.TimerId(), 0u);
    hidden.SetStyle(0);
    EXPECT_EQ(hidden.TimerId(), 0u);

    using Company = peerbasedata::BaseDataFaults::Company;
    peerkit::HttpFaults error, malformed;
    error.serverError = true;
    malformed.malformedJson = true;
    // Each pair spoils either the HTTP layer or the service's reply, never both, so a failing row
    // points to one cause.
    const std::pair<peerkit::HttpFaults, Company> faults[] = {{error, Company::Normal},
                                                              {malformed, Company::Normal},
                                                              {{}, Company::NonZeroCode},
                                                              {{}, Company::UnbalancedBraces},
                                                              {{}, Company::MissingMembers}};
    int refreshes = 1;
    for (const auto& [http, reply] : faults) {
        peer->setFaults(http);
        peerbasedata::BaseDataFaults set;
        set.news = reply;
        baseData->setFaults(set);
        CTimedRefreshPanel::OnTimer(nullptr, WM_TIMER, notices.TimerId(), 0);
        // The counter is raised before the wait: the five faults wait for refreshes 2 to 6, and
        // the foreign security below for 7.
        ASSERT_TRUE(notices.WaitRefreshes(++refreshes, 20000));
        const auto entries = notices.Entries();
        ASSERT_EQ(entries.size(), shown.size());
        EXPECT_EQ(entries[0].title, shown[0].title);
    }
    // a security outside Shanghai and Shenzhen is not asked for
    const size_t asked = newsRequests();
    choose(notices, common::CodeID(common::KIND_STOCK, 2, "00700"));
    ASSERT_TRUE(notices.WaitRefreshes(++refreshes, 20000));
    EXPECT_EQ(newsRequests(), asked);
}

TEST_F(InformationPanelsRoadTest, PanelsDestroyedWithRequestsQueuedAndRunning)
{
    peerkit::HttpFaults slow;
    // The first request of a panel is held this long, so the ticks that follow find it unfinished
    // when the panels are destroyed.
    slow.slowMs = 200;
    peer->setFaults(slow);
    for (int round = 0; round < 4; ++round) {
        auto flows = std::make_unique<CFundAnalyse>(&colours, &fonts, &system);
        auto force = std::make_unique<CMainForceTracke>(&colours, &system);
        placed(*flows, 400);
        placed(*force, 270);
        choose(*flows, stock("600000"));
        choose(*force, stock("600000"));
        CTimedRefreshPanel::OnTimer(nullptr, WM_TIMER, flows->TimerId(), 0);
        CTimedRefreshPanel::OnTimer(nullptr, WM_TIMER, force->TimerId(), 0);
        // Read before the panels are freed. The ticks sent afterwards use these ids, and the
        // callback must find no panel behind them rather than touch freed memory.
        const UINT_PTR timers[2] = {flows->TimerId(), force->TimerId()};
        flows.reset(); // one request running or queued, another queued
        force.reset();
        for (UINT_PTR timer : timers)
            CTimedRefreshPanel::OnTimer(nullptr, WM_TIMER, timer, 0); // a tick due for a freed panel
    }
    peer->setFaults({});
    // A new panel must still get its refresh after the four rounds, so requests left by destroyed
    // panels must not block later ones.
    CMainForceTracke force(&colours, &system);
    placed(force, 270);
    choose(force, stock("600000"));
    EXPECT_TRUE(force.WaitRefreshes(1, 30000));
}

} // namespace
