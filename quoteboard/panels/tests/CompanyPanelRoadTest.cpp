// The company panel against the base-data service of the HTTP peer over loopback: the text
// appears and repeats on the timer (driven headless), hiding stops it, and every fault of the
// peer leaves "无 信 息" or the lines shown before, never a crash or a waiting UI thread.
#include <chrono>

#include "BaseDataPeer.h"
#include "DrawStockBlockInfo.h"
#include "PanelTestSupport.h"
#include "TestQuoteSys.h"
#include "peerkit/HttpPeer.h"

namespace {

using namespace paneltest;
using quoteboard::panels::kNoInformation;

// Points the panel's base-data address at the loopback peer; SetUp fills in base once the peer has
// started.
class PeerQuoteSys : public TestQuoteSys {
public:
    std::string base;
    std::string GetSjzDataUrl() override { return base; }
};

class CompanyPanelRoadTest : public PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        peer = std::make_unique<peerkit::HttpPeer>();
        service = peerbasedata::setupBaseDataPeer(*peer);
        ASSERT_TRUE(peer->start().success);
        system.base = peer->baseUrl() + peerbasedata::kStockNewsRoot + "/sjzData";
    }
    void TearDown() override
    {
        peer->stop();
        PanelFixture::TearDown();
    }
    // The panel gets plain pointers to the fixture's system and region. Tests keep it in a local,
    // so it is destroyed before both of them.
    std::unique_ptr<CStockBlockInfo> makePanel()
    {
        auto panel = std::make_unique<CStockBlockInfo>(&system);
        panel->SetRegionNode(&region);
        panel->SetRect(RECT{0, 0, 270, 300});
        return panel;
    }
    // Counts the requests that reached the peer, which shows that a refresh really made an
    // exchange and did not just repaint.
    size_t asked() { return peer->requestCount(std::string(peerbasedata::kStockNewsRoot) + "/sjzData/getModuleInformation"); }
    std::unique_ptr<peerkit::HttpPeer> peer;
    std::shared_ptr<peerbasedata::BaseDataService> service;
    PeerQuoteSys system;
    TestRegion region;
};

TEST_F(CompanyPanelRoadTest, TextAppearsRepeatsOnTheTimerAndStopsWhenHidden)
{
    auto panel = makePanel();
    choose(*panel, stock("600000"));
    ASSERT_TRUE(panel->WaitRefreshes(1, 20000));
    std::vector<std::string> lines = panel->Lines();
    // Four captions with at least one line of text under each make eight.
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines.front(), "主要板块：");
    EXPECT_NE(lines[1], kNoInformation);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "公司名称："), lines.end());
    // The table keeps one row more than there are text lines.
    EXPECT_EQ(panel->GetRowCount(), int(lines.size()) + 1);
    EXPECT_EQ(asked(), 1u);
    ASSERT_NE(panel->TimerId(), 0u);
    // Calling the timer procedure with the running timer's id stands in for a tick, so the test
    // needs no message loop.
    CTimedRefreshPanel::OnTimer(nullptr, WM_TIMER, panel->TimerId(), 0);
    ASSERT_TRUE(panel->WaitRefreshes(2, 20000));
    EXPECT_EQ(asked(), 2u);
    EXPECT_EQ(panel->Lines(), lines);
    panel->SetStyle(0);
    EXPECT_EQ(panel->TimerId(), 0u);
}

// Each case breaks one thing, refreshes, checks the lines, then mends the peer and refreshes
// again. The second half proves that the panel recovers, and it gives the next case the good lines
// to start from.
TEST_F(CompanyPanelRoadTest, EveryFaultLeavesNoInformationOrTheLinesBefore)
{
    auto panel = makePanel();
    choose(*panel, stock("600000"));
    ASSERT_TRUE(panel->WaitRefreshes(1, 20000));
    const std::vector<std::string> shown = panel->Lines();
    using Company = peerbasedata::BaseDataFaults::Company;
    struct Case {
        const char* what;
        peerkit::HttpFaults http;
        Company company;
        bool keepsLines; // a failed exchange keeps the lines; a bad reply shows 无 信 息
    };
    // The slow reply is late but complete, so the lines it brings equal those already shown.
    peerkit::HttpFaults slow;
    slow.slowMs = 300;
    peerkit::HttpFaults error;
    error.serverError = true;
    peerkit::HttpFaults malformed;
    malformed.malformedJson = true;
    const Case cases[] = {
        {"slow", slow, Company::Normal, true},
        {"500", error, Company::Normal, true},
        {"malformed JSON", malformed, Company::Normal, false},
        {"unbalanced braces", {}, Company::UnbalancedBraces, false},
        {"non-zero code", {}, Company::NonZeroCode, false},
        {"missing members", {}, Company::MissingMembers, false},
    };
    // WaitRefreshes takes a running total, not a number of new answers. The first fetch made it 1
    // and each case adds two: the first waits for 2 and then 3, the sixth ends at 13.
    int refreshes = 1;
    for (const Case& c : cases) {
        peer->setFaults(c.http);
        peerbasedata::BaseDataFaults faults;
        faults.company = c.company;
        service->setFaults(faults);
        CTimedRefreshPanel::OnTimer(nullptr, WM_TIMER, panel->TimerId(), 0);
        // The UI thread does not wait for the exchange: the panel paints meanwhile.
        paintOnce(270, 300, [&](HDC dc) { panel->Draw(dc); });
        // A failed fetch counts too: Deliver raises the count after ApplyAnswer even when the
        // answer is null, so this wait also ends for the faults.
        ASSERT_TRUE(panel->WaitRefreshes(++refreshes, 20000)) << c.what;
        const std::vector<std::string> lines = panel->Lines();
        if (c.keepsLines) {
            EXPECT_EQ(lines, shown) << c.what;
        } else {
            const std::vector<std::string> none = {"主要板块：", kNoInformation, "主营业务：", kNoInformation,
                                                   "公司名称：", kNoInformation, "公司地址：", kNoInformation};
            EXPECT_EQ(lines, none) << c.what;
        }
        // The good reply again.
        peer->setFaults({});
        service->setFaults({});
        CTimedRefreshPanel::OnTimer(nullptr, WM_TIMER, panel->TimerId(), 0);
        ASSERT_TRUE(panel->WaitRefreshes(++refreshes, 20000)) << c.what;
        EXPECT_EQ(panel->Lines(), shown) << c.what;
    }
}

// Destroys panels while their fetches are pending. The 200 ms delay makes it likely that a request
// is still under way when the panel goes; a task that starts later finds the link cleared and
// returns without fetching.
TEST_F(CompanyPanelRoadTest, PanelsDestroyedWithRequestsQueuedAndRunning)
{
    peerkit::HttpFaults slow;
    slow.slowMs = 200;
    peer->setFaults(slow);
    for (int round = 0; round < 4; ++round) {
        auto panel = makePanel();
        choose(*panel, stock("600000"));
        CTimedRefreshPanel::OnTimer(nullptr, WM_TIMER, panel->TimerId(), 0);
        // Read before the reset, because the late tick below needs the id of a panel that no
        // longer exists.
        const UINT_PTR timer = panel->TimerId();
        panel.reset(); // one request running or queued, another queued
        // The destroyed panel has taken its id out of the timer table, so this tick finds no entry
        // and returns before it could touch freed memory.
        CTimedRefreshPanel::OnTimer(nullptr, WM_TIMER, timer, 0);
    }
    peer->setFaults({});
    // A fresh panel must still get its answer, which shows that the abandoned tasks did not block
    // the task thread. The longer limit leaves time for what is still queued.
    auto panel = makePanel();
    choose(*panel, stock("600000"));
    EXPECT_TRUE(panel->WaitRefreshes(1, 30000));
}

TEST_F(CompanyPanelRoadTest, GoldenTextAtTwoWidths)
{
    for (int width : {270, 420}) {
        auto panel = makePanel();
        panel->SetRect(RECT{0, 0, width, 300});
        choose(*panel, stock("600000"));
        // Painting before the first answer would compare a picture without the fetched text. Each
        // width has its own golden, company_text_270 and company_text_420, since the text wraps
        // differently.
        ASSERT_TRUE(panel->WaitRefreshes(1, 20000));
        expectGolden("company_text_" + std::to_string(width), width, 300, [&](HDC dc) { panel->Draw(dc); });
    }
}

} // namespace
