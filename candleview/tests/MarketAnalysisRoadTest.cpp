// The market-analysis wrapper and the trend diagram through the data centre's market-analysis
// service against the analysis peer over loopback: a past date gets history only, today gets
// history and live pushes, and a diagram destroyed while pushes flow leaves the others going.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <thread>

#include "AnalysisPeer.h"
#include "MarketDiagrams.h"
#include "access/ConnectServer.h"
#include "access/ServerFactory.h"
#include "analysis/MarketAnalysis.h"
#include "analysis/MarketAnalysisServer.h"
#include "common/TimeHelper.h"
#include "userkeep/LoginAccount.h"

using namespace candleview::analysis;

namespace {

// One fixed instant for the whole test: the server time, the directory's clock and the peer's
// clock all take it, so they agree on which day is today. kToday is its date and has to change
// with it.
constexpr uint64_t kClockMs = 1717554600000ull; // 2024-06-05 10:30:00 Beijing, a Wednesday
constexpr uint32_t kToday = 20240605;

// The bound is 6000 sleeps of 5 ms, about 30 seconds. The condition is asked once more after the
// loop, so one met during the last sleep still counts; it should therefore be cheap, free of side
// effects and stay true once met.
template <class Condition> bool eventually(Condition condition)
{
    // Waits on counts nobody signals, within a bound that only ends a wait that never ends.
    for (int i = 0; i < 6000 && !condition(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return condition();
}

// Other statuses are ignored. The count is atomic so that SetUp can poll it while reports come in
// from another thread.
struct Ready : common::StatusCallBacker {
    std::atomic<int> ready{0};
    void onStatus(common::StatusType status, const common::Result&, int) override
    {
        if (status == common::StatusType_Ready)
            ++ready;
    }
};

class StepClock : public feedstore::IClock {
public:
    // The clock stands still: the milliseconds are divided down to 1717554600 seconds, and
    // serverTime gives the same moment as a date and the digits 10 30 00 000.
    int64_t nowSeconds() override { return int64_t(kClockMs / 1000); }
    bool serverTime(int& date, int& time) override
    {
        date = int(kToday);
        time = 103000000;
        return true;
    }
};

struct Counter : common::MarketAnalysisCallBacker {
    std::atomic<int> histories{0}, pushes{0}, historyRecords{0};
    void onHistoryTrendOfFluctuations(int, const common::Result&,
                                      const std::vector<TrendOfFluctuations>& d) override
    {
        // The record count is stored before the history count goes up, so a test that has seen the
        // history arrive reads the size belonging to it.
        historyRecords = int(d.size());
        ++histories;
    }
    void onRealTimeTrendOfFluctuations(int, const common::Result&,
                                       const TrendOfFluctuations&) override
    {
        ++pushes;
    }
};

// A trend diagram that counts the pushes reaching it.
class CountingTrend : public CDrawMarketTrend {
public:
    using CDrawMarketTrend::CDrawMarketTrend;
    void onRealTimeTrendOfFluctuations(int id, const common::Result& result,
                                       const TrendOfFluctuations& data) override
    {
        // Counted before the base class handles the push, so a test that sees the count may find
        // the diagram still taking the data in.
        ++pushes;
        CDrawMarketTrend::onRealTimeTrendOfFluctuations(id, result, data);
    }
    std::atomic<int> pushes{0};
};

class MarketAnalysisRoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This time is shared by the whole process, which is why TearDown resets it; otherwise
        // later tests would go on with this fixed day.
        TimeHelper::initServerTime(kClockMs);
        peerkit::TcpPeerOptions peerOptions;
        peerOptions.name = "analysis";
        peerOptions.maxLifetimeMs = 60000;
        peer = std::make_unique<peerkit::TcpPeer>(peerOptions);
        peeranalysis::AnalysisPeerOptions options;
        options.clock = [] { return kClockMs; };
        options.pushIntervalMs = 50;
        service = peeranalysis::setupAnalysisPeer(*peer, options);
        ASSERT_TRUE(peer->start().success);
        ILoginAccount::instance()->setAccountInfo({"4242", "token"});
        // The type has to be registered before the directory starts, because canMakeType and
        // makeServer below both look it up in the factory.
        feedstore::registerMarketAnalysisServerType();
        common::QuoteServerInfo site;
        site.type = 4;
        site.serverId = 5;
        site.defaultConnect = true;
        site.address = "127.0.0.1";
        // No port is set in the peer's options above, so the site takes the one the peer reports
        // once it has started.
        site.port = peer->port();
        site.name = "analysis peer";
        feedstore::ConnectServerServices services;
        services.clock = &clock;
        // The site is captured by value: it is a local of SetUp, while the directory may call this
        // reader later.
        services.readConfig = [site](feedstore::ServerSiteTable& table) {
            table[3] = {site};
            return common::Result::ok();
        };
        services.makeServer = [](const common::QuoteServerInfo& info) {
            return feedstore::ServerFactory::instance().create(info);
        };
        services.canMakeType = [](int type) {
            return feedstore::ServerFactory::instance().hasType(type);
        };
        // Maintenance tasks are dropped instead of being scheduled, so nothing runs them in the
        // background; SetUp calls doMaintainTask itself.
        services.addMaintainTask = [](IMaintainTask*) {};
        services.removeMaintainTask = [](IMaintainTask*) {};
        directory = std::make_shared<feedstore::ConnectServer>(services);
        statuses = std::make_shared<Ready>();
        // Registered before init, so that no status reported during the start is missed by the
        // wait below.
        directory->registerStatusCallBacker(statuses);
        directory->init();
        directory->doMaintainTask();
        ASSERT_TRUE(eventually([&] { return statuses->ready >= 2; }))
            << "the client did not log in";
        analysis = std::make_unique<feedstore::CMarketAnalysis>(
            [this] { return std::static_pointer_cast<IConnectServer>(directory); });
        MarketAnalysisWrapperServices wrapperServices;
        wrapperServices.service = [this] { return analysis.get(); };
        wrapper = std::make_shared<MarketAnalysisWrapper>(wrapperServices);
    }
    void TearDown() override
    {
        // Taken down from the user's end: the requests go first, while the service, the directory
        // and the peer are still there, then the directory, and the peer last.
        wrapper->clearRequests();
        if (directory)
            directory->release();
        if (peer)
            peer->stop();
        TimeHelper::resetServerTime();
    }

    // Members are destroyed in reverse order. The directory was given this clock's address and the
    // wrapper and service reach the members above them, so the clock stays first and the wrapper
    // last.
    StepClock clock;
    std::unique_ptr<peerkit::TcpPeer> peer;
    std::shared_ptr<peeranalysis::AnalysisPeerService> service;
    std::shared_ptr<feedstore::ConnectServer> directory;
    std::shared_ptr<Ready> statuses;
    std::unique_ptr<feedstore::CMarketAnalysis> analysis;
    std::shared_ptr<MarketAnalysisWrapper> wrapper;
};

} // namespace

TEST_F(MarketAnalysisRoadTest, PastDateHasHistoryOnlyTodayHasPushesToo)
{
    auto past = std::make_shared<Counter>(), today = std::make_shared<Counter>();
    // A date becomes a date-time number by appending nine zero digits: 20240604 turns into
    // 20240604000000000, midnight of that day. The product needs 64 bits, hence the ULL factors
    // and the cast of kToday.
    ASSERT_TRUE(wrapper
                    ->requestTrendOfFluctuations(wrapper->generateRequestID(),
                                                 20240604ULL * 1000000000ULL, past)
                    .success);
    ASSERT_TRUE(wrapper
                    ->requestTrendOfFluctuations(wrapper->generateRequestID(),
                                                 uint64_t(kToday) * 1000000000ULL, today)
                    .success);
    // Waiting for three of today's pushes also gives the past request time to receive one by
    // mistake, which gives weight to the zero checked next.
    ASSERT_TRUE(eventually(
        [&] { return past->histories == 1 && today->histories == 1 && today->pushes >= 3; }));
    EXPECT_EQ(past->pushes, 0) << "a past day is not followed live";
    EXPECT_GE(past->historyRecords, 1);
    EXPECT_GT(today->historyRecords, 0);
}

TEST_F(MarketAnalysisRoadTest, TrendDiagramsFollowTodayAndOneDestroyedLeavesTheOthers)
{
    // All three diagrams share one wrapper, so what is tested is that requests side by side in it
    // stay apart.
    std::vector<std::unique_ptr<CountingTrend>> diagrams;
    for (int i = 0; i < 3; ++i) {
        diagrams.push_back(std::make_unique<CountingTrend>(wrapper));
        diagrams.back()->Create(nullptr);
        diagrams.back()->SetRect(RECT{0, 0, 600, 300});
        diagrams.back()->GetRequestData(nullptr, nullptr, 1); // the latest trading day: today
    }
    // Checked before any waiting: the date and the id come from making the request, not from its
    // answer. Zero is a valid id, since the wrapper counts from 0.
    for (auto& diagram : diagrams) {
        EXPECT_EQ(diagram->Date(), kToday);
        EXPECT_GE(diagram->RequestId(), 0);
    }
    // Today's history (the peer's last minutes), then its pushes.
    ASSERT_TRUE(eventually([&] { return diagrams[1]->pushes > 0 && diagrams[2]->pushes > 0; }));
    EXPECT_GT(diagrams[0]->ValueCount(0), 0);
    // No cancel is called first; ending the request is left to the diagram's own destruction,
    // while the wrapper lives on and keeps delivering to the other two.
    diagrams[1].reset(); // while pushes flow
    // Read after the destruction, so the pushes waited for are new ones: with 4 here the wait ends
    // at 7.
    const int before = diagrams[2]->pushes;
    ASSERT_TRUE(eventually([&] { return diagrams[2]->pushes > before + 2; })) << "the others go on";
    EXPECT_GE(diagrams[0]->AxisTopValue(), 10);
}
