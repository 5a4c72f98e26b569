// What the status bar tests share: a bar as the layout makes it with a quote router of the
// test's own, quote records, a server directory and server clients of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include "../../chartbase/tests/RecordingMainWnd.h"
#include "../../topstrip/tests/BandTestFrame.h"
#include "RealTimeQuoteBase.h"
#include "StatuBar.h"
#include "datacenter/IConnectServer.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/headless.h"

namespace infobar_test {

using namespace infobar;

inline bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 5000)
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

inline common::TableQuote quote(const char* code, int market, double latest, double change);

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

inline common::TableQuote quote(const char* code, int market, double latest, double change)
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

inline std::string fixedClock() { return "10:30:00"; }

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

// A server directory whose reconnect waits until the test lets it finish; it lists the
// groups and records the servers asked to connect.
class HeldDirectory : public IConnectServer {
public:
    void registerStatusCallBacker(std::shared_ptr<common::StatusCallBacker> c) override { relay = c; }
    void unregisterStatusCallBacker(std::shared_ptr<common::StatusCallBacker>) override { relay.reset(); }
    common::Result init() override { return common::Result::ok(); }
    common::Result release() override { return common::Result::ok(); }
    common::Result getQuoteServerList(std::map<int, std::vector<common::QuoteServerInfo>>& out) override
    {
        out = groups;
        return common::Result::ok();
    }
    common::Result getConnectServerList(ServerSet& out, int) override
    {
        out = servers;
        return common::Result::ok();
    }
    common::Result connect(int id) override
    {
        connected.push_back(id);
        return common::Result::ok();
    }
    common::Result reconnect() override
    {
        started = true;
        {
            std::unique_lock<std::mutex> lock(mutex);
            wake.wait(lock, [&] { return released; });
        }
        // Only once the lock is let go: the test may end this object as soon as it sees it.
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
    std::map<int, std::vector<common::QuoteServerInfo>> groups;
    std::vector<int> connected; // the ids asked to connect, in order
    std::mutex mutex;
    std::condition_variable wake;
    bool released = false;
    std::atomic<bool> started{false}, finished{false};
};

class Server : public IServer {
public:
    Server(int id, bool connected) : connected(connected)
    {
        info.serverId = id;
        info.connected = connected;
    }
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

} // namespace infobar_test
