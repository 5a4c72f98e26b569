// The panels on the whole road: their relays and quote wrappers, the data centre's directory,
// routers and quote server client, a loopback socket and the quote peer. The form, tick list,
// deal list and title bar of one stock fill from the peer and follow its pushes as its market
// clock runs on; panels destroyed while the peer pushes leave nothing behind.
#include <condition_variable>

#include "DrawRStockForm.h"
#include "DrawRTick.h"
#include "DrawRTitle.h"
#include "DrawTrendDetail.h"
#include "QuoteRoadFixture.h"
#include "PanelTestSupport.h"

namespace {

using namespace paneltest;

// A region that tells a waiting test of every repaint a panel asks for.
class WaitingRegion : public TestRegion {
public:
    int InvalidateRegion(const RECT* rect, int erase) override
    {
        TestRegion::InvalidateRegion(rect, erase);
        std::lock_guard<std::mutex> lock(m_waitLock);
        ++m_repaints;
        m_repainted.notify_all();
        return 1;
    }
    // Waits (at most the deadline) until done answers true, checked after every repaint.
    bool waitFor(const std::function<bool()>& done, int milliseconds = 10000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        std::unique_lock<std::mutex> lock(m_waitLock);
        while (true) {
            const int seen = m_repaints;
            lock.unlock();
            if (done())
                return true;
            lock.lock();
            if (!m_repainted.wait_until(lock, deadline, [&] { return m_repaints != seen; }))
                return done();
        }
    }

private:
    std::mutex m_waitLock;
    std::condition_variable m_repainted;
    int m_repaints = 0;
};

class PanelRoad : public quotetest::QuoteRoad {
protected:
    void SetUp() override
    {
        QuoteRoad::SetUp();
        if (HasFatalFailure())
            return;
        CChartbaseApp::Get().SetSections(&colours, &fonts);
        useUnitTable();
        quoteboard::Handles() = quoteboard::ModuleHandles();
        for (const auto& s : market().securities()) {
            common::CodeProperty& p = stores.add(common::CodeID(s.kind, s.market, s.code), s.name);
            p.preClose = s.previousClose * 1000;
            if (pick.code.empty() && s.kind == peermarket::Stock && s.market == peermarket::SH)
                pick = common::CodeID(s.kind, s.market, s.code);
        }
        ASSERT_FALSE(pick.code.empty());
        quoteboard::DataStores& stored = quoteboard::Stores();
        stored = quoteboard::DataStores();
        stored.properties = &stores;
        stored.sectors = &stores;
        stored.calendar = &calendar;
        stored.routers.history = history;
        stored.routers.realTime = realTime;
    }
    void TearDown() override
    {
        quoteboard::Stores() = quoteboard::DataStores();
        CChartbaseApp::Get().SetSections(nullptr, nullptr);
        QuoteRoad::TearDown();
    }
    // A reading of the panel under its mutex: pushes write it on the client's threads.
    template <class Panel, class Read>
    static auto locked(Panel& panel, Read read)
    {
        std::lock_guard<std::recursive_mutex> lock(panel.PanelMutex());
        return read();
    }
    template <class Panel>
    std::string itemText(Panel& panel, int cell, int item)
    {
        std::lock_guard<std::recursive_mutex> lock(panel.PanelMutex());
        CDrawItem* found = panel.GetItem(cell, item);
        return found != nullptr ? found->m_szText : std::string();
    }

    chartbase_test::TestColorSection colours;
    chartbase_test::TestFontSection fonts;
    TestStores stores;
    Calendar calendar;
    common::CodeID pick;
};

TEST_F(PanelRoad, FormTicksAndDealsFillFromThePeerAndFollowItsClock)
{
    WaitingRegion formRegion, tickRegion, dealRegion;
    CDrawRStockForm form(nullptr, &colours, nullptr, nullptr);
    form.SetFormSection(&shippedForms());
    form.SetRegionNode(&formRegion);
    form.Create(nullptr);
    form.SetRect(RECT{0, 0, 300, 390});
    CDrawRTick ticks(nullptr, &colours, nullptr);
    ticks.SetRegionNode(&tickRegion);
    ticks.Create(nullptr);
    ticks.SetRect(RECT{0, 0, 260, 6 + 24 + 10 * 20});
    CDrawTrendDetail deals(&colours);
    deals.SetRegionNode(&dealRegion);
    deals.SetRect(RECT{0, 0, 600, 300});
    for (CDrawBase* panel : std::initializer_list<CDrawBase*>{&form, &ticks, &deals}) {
        common::PtrCodeProperty property;
        ASSERT_TRUE(stores.getCodeProperty(pick, property).success);
        panel->SetCodeProperty(*property);
        common::CodeID asked = pick;
        panel->GetRequestData(nullptr, &asked, 0);
    }
    // Bid 1 of the form is the cell of column 1, row 5.
    const int bidCell = form.PointToIndex(POINT{1, 5});
    ASSERT_TRUE(formRegion.waitFor([&] { return itemText(form, bidCell, 0) != "-"; })) << "no quote";
    ASSERT_TRUE(tickRegion.waitFor([&] { return locked(ticks, [&] { return ticks.RowsUsed(); }) == 10; })) << "no history of deals";
    ASSERT_TRUE(dealRegion.waitFor([&] { return locked(deals, [&] { return deals.GetCellCount(); }) > 10; })) << "no deal list";
    const int before = locked(deals, [&] { return deals.GetCellCount(); });
    const std::string lastTick = itemText(ticks, 9, 0);
    // The peer's market runs on a minute: new deals reach both lists.
    peerClockMs += 60000;
    EXPECT_TRUE(dealRegion.waitFor([&] { return locked(deals, [&] { return deals.GetCellCount(); }) > before; })) << "no live deal";
    EXPECT_TRUE(tickRegion.waitFor([&] { return itemText(ticks, 9, 0) != lastTick; })) << "the ticks did not move";
    EXPECT_NE(deals.TitleText(), "分时成交列表(共0笔)");
}

TEST_F(PanelRoad, PanelsDestroyedWhileThePeerPushes)
{
    // Made and destroyed again and again while pushes arrive: a push in flight finishes before
    // its panel goes, none reaches a freed panel (run under the sanitizers).
    for (int round = 0; round < 12; ++round) {
        WaitingRegion region;
        auto form = std::make_unique<CDrawRStockForm>(nullptr, &colours, nullptr, nullptr);
        form->SetFormSection(&shippedForms());
        form->SetRegionNode(&region);
        form->SetRect(RECT{0, 0, 300, 390});
        auto ticks = std::make_unique<CDrawRTick>(nullptr, &colours, nullptr);
        ticks->SetRegionNode(&region);
        ticks->SetRect(RECT{0, 0, 260, 230});
        auto title = std::make_unique<CDrawRTitle>(nullptr, &colours, &fonts, nullptr, nullptr);
        title->SetRegionNode(&region);
        title->SetRect(RECT{0, 0, 300, 98});
        common::CodeID asked = pick;
        form->GetRequestData(nullptr, &asked, 0);
        ticks->GetRequestData(nullptr, &asked, 0);
        title->GetRequestData(nullptr, &asked, 0);
        if (round % 3 == 0)
            region.waitFor([&] { return locked(*ticks, [&] { return ticks->RowsUsed(); }) > 0; }, 5000);
        peerClockMs += 15000;
        title.reset();
        ticks.reset();
        form.reset();
    }
    SUCCEED();
}

} // namespace
