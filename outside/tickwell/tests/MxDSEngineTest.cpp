// The data source engine stand-in: sends through the transport, answers on the engine's own
// thread to the sink that asked, nothing after a sink is gone, and code lookups.
#include "CMxDSEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace trading;
using tickwell::CMxDSEngine;

namespace {

class CRecordingSink : public ITickwellSink {
public:
    int IsAlive(const TickwellStatus*) override { return 1; }
    void OnReceive(const uint8_t* bytes, int length, intptr_t) override
    {
        std::lock_guard<std::mutex> guard(lock);
        received.emplace_back(bytes, bytes + length);
        threads.push_back(std::this_thread::get_id());
    }
    std::mutex lock;
    std::vector<std::vector<uint8_t>> received;
    std::vector<std::thread::id> threads;
};

class CRecordingTransport : public ITickwellTransport {
public:
    int SendTrading(int channel, const uint8_t* bytes, int length, int serial) override
    {
        trading.push_back({channel, serial, std::vector<uint8_t>(bytes, bytes + length)});
        return accept;
    }
    int SendQuoteRequest(const uint8_t* bytes, int length) override
    {
        quotes.emplace_back(bytes, bytes + length);
        return accept;
    }
    void EngineGone() override { ++gone; }
    struct Sent {
        int channel;
        int serial;
        std::vector<uint8_t> bytes;
    };
    std::vector<Sent> trading;
    std::vector<std::vector<uint8_t>> quotes;
    int accept = 1;
    int gone = 0;
};

// Takes reports and answers in one order; answers the alive test with 0 (as a basket run does),
// which must not keep answers from it.
class CReportSink : public ITickwellSink {
public:
    int IsAlive(const TickwellStatus* status) override
    {
        std::lock_guard<std::mutex> guard(lock);
        if (!status)
            return 0;
        uint8_t bytes[sizeof *status];
        std::memcpy(bytes, status, sizeof bytes);
        int32_t state;
        std::memcpy(&state, bytes + 4, sizeof state); // the state at byte 4
        events.push_back("state " + std::to_string(state));
        return 1;
    }
    void OnReceive(const uint8_t*, int length, intptr_t) override
    {
        std::lock_guard<std::mutex> guard(lock);
        events.push_back("answer " + std::to_string(length));
    }
    std::mutex lock;
    std::vector<std::string> events;
};

const uint8_t kRequest[] = {1, 2, 3};
const uint8_t kAnswer[] = {9, 8};

} // namespace

TEST(MxDSEngineTest, SendsFailWithoutTransportOrSink)
{
    CMxDSEngine engine;
    CRecordingSink sink;
    EXPECT_EQ(engine.RegisterSink(nullptr, 0, "none"), 0);
    intptr_t handle = engine.RegisterSink(&sink, 0, "CTrading");
    ASSERT_NE(handle, 0);
    EXPECT_EQ(engine.SendAsync(5, handle, kRequest, 3, 77, 1), 0);
    CRecordingTransport transport;
    engine.setTransport(&transport);
    EXPECT_EQ(engine.SendAsync(5, handle + 100, kRequest, 3, 77, 1), 0);
    transport.accept = 0;
    EXPECT_EQ(engine.SendAsync(5, handle, kRequest, 3, 77, 1), 0);
    EXPECT_FALSE(engine.deliverTradingAnswer(77, kAnswer, 2)); // the failed send waits for nothing
    engine.setTransport(nullptr);
}

TEST(MxDSEngineTest, TradingAnswersReachTheirSinkOnTheEngineThread)
{
    CMxDSEngine engine;
    CRecordingSink first, second;
    CRecordingTransport transport;
    engine.setTransport(&transport);
    intptr_t firstHandle = engine.RegisterSink(&first, 0, "first");
    intptr_t secondHandle = engine.RegisterSink(&second, 0, "second");
    EXPECT_EQ(engine.SendAsync(5, firstHandle, kRequest, 3, 10, 1), 1);
    EXPECT_EQ(engine.SendAsync(6, secondHandle, kRequest, 3, 11, 1), 1);
    ASSERT_EQ(transport.trading.size(), 2u);
    EXPECT_EQ(transport.trading[1].channel, 6);
    EXPECT_EQ(transport.trading[1].serial, 11);
    EXPECT_TRUE(engine.deliverTradingAnswer(11, kAnswer, 2));
    EXPECT_FALSE(engine.deliverTradingAnswer(11, kAnswer, 2)); // answered already
    engine.drain();
    EXPECT_TRUE(first.received.empty());
    ASSERT_EQ(second.received.size(), 1u);
    EXPECT_EQ(second.received[0], std::vector<uint8_t>({9, 8}));
    EXPECT_NE(second.threads[0], std::this_thread::get_id());
    engine.setTransport(nullptr);
}

TEST(MxDSEngineTest, QuoteAnswersGoToSinksThatAskedAndStopAtUnregister)
{
    CMxDSEngine engine;
    CRecordingSink asking, silent;
    CRecordingTransport transport;
    engine.setTransport(&transport);
    intptr_t askingHandle = engine.RegisterSink(&asking, 0, "monitor");
    engine.RegisterSink(&silent, 0, "other");
    EXPECT_EQ(engine.SendRequestPacket(askingHandle, kRequest, 3), 1);
    ASSERT_EQ(transport.quotes.size(), 1u);
    EXPECT_EQ(engine.deliverQuoteAnswer(kAnswer, 2), 1);
    engine.drain();
    EXPECT_EQ(asking.received.size(), 1u);
    EXPECT_TRUE(silent.received.empty());
    engine.UnregisterSink(askingHandle);
    EXPECT_EQ(engine.deliverQuoteAnswer(kAnswer, 2), 0);
    engine.drain();
    EXPECT_EQ(asking.received.size(), 1u);
    engine.setTransport(nullptr);
}

namespace {

// A sink that unregisters itself from its own call.
class CLeavingSink : public ITickwellSink {
public:
    int IsAlive(const TickwellStatus*) override { return 1; }
    void OnReceive(const uint8_t*, int, intptr_t) override
    {
        ++calls;
        engine->UnregisterSink(handle);
    }
    CMxDSEngine* engine = nullptr;
    intptr_t handle = 0;
    std::atomic<int> calls{0};
};

} // namespace

TEST(MxDSEngineTest, SinkMayUnregisterDuringItsOwnCall)
{
    CMxDSEngine engine;
    CRecordingTransport transport;
    engine.setTransport(&transport);
    CLeavingSink sink;
    sink.engine = &engine;
    sink.handle = engine.RegisterSink(&sink, 0, "leaving");
    engine.SendRequestPacket(sink.handle, kRequest, 3);
    engine.deliverQuoteAnswer(kAnswer, 2);
    engine.deliverQuoteAnswer(kAnswer, 2);
    engine.drain();
    EXPECT_EQ(sink.calls.load(), 1);
    engine.setTransport(nullptr);
}

TEST(MxDSEngineTest, CodeLookupByTextAndMarketMask)
{
    CMxDSEngine engine;
    TickwellSecurity stock;
    stock.code.marketType = 0x1101;
    std::memcpy(stock.code.code, "600000", 6);
    std::strcpy(stock.name, "浦发银行");
    stock.priceDivisor = 1000;
    TickwellSecurity futures;
    futures.code.marketType = 0x4301;
    std::memcpy(futures.code.code, "IF2409", 6);
    engine.addSecurity(stock);
    engine.addSecurity(futures);

    TickwellCode found;
    EXPECT_TRUE(engine.LookupCode("600000", 6, 0, &found));
    EXPECT_EQ(found.marketType, 0x1101);
    EXPECT_FALSE(engine.LookupCode("600000", 6, 0x4000, &found));
    EXPECT_TRUE(engine.LookupCode("IF2409", 6, 0x4000, &found));
    EXPECT_EQ(found.marketType, 0x4301);
    EXPECT_FALSE(engine.LookupCode("6000", 4, 0, &found)); // a prefix is not a code
    EXPECT_FALSE(engine.LookupCode(nullptr, 6, 0, &found));

    TickwellSecurity record;
    ASSERT_TRUE(engine.GetSecurity(stock.code, &record));
    EXPECT_STREQ(record.name, "浦发银行");
    EXPECT_EQ(record.priceDivisor, 1000);
    TickwellCode unknown;
    EXPECT_FALSE(engine.GetSecurity(unknown, &record));

    // The stock information: a market class alone (0x1000) takes any market of the class.
    struct Case {
        const char* code;
        int market;
        bool found;
    };
    for (const Case& c :
         {Case{"600000", 0x1000, true}, Case{"600000", 0x1101, true}, Case{"600000", 0x1201, false},
          Case{"600000", 0x4000, false}, Case{"IF2409", 0x1000, false}, Case{"IF2409", 0, true}}) {
        StockUserInfo info;
        EXPECT_EQ(engine.LookupStockInfo(c.code, 6, c.market, &info, 0), c.found)
            << c.code << " " << c.market;
        if (c.found) {
            EXPECT_EQ(info.code.marketType, std::string(c.code) == "600000" ? 0x1101 : 0x4301);
        }
    }
}

TEST(MxDSEngineTest, ItsTransportLearnsWhenTheEngineGoes)
{
    CRecordingTransport transport;
    {
        CMxDSEngine engine;
        engine.setTransport(&transport);
        engine.setTransport(nullptr);
    }
    EXPECT_EQ(transport.gone, 0); // a transport already let go of is not told
    {
        CMxDSEngine engine;
        engine.setTransport(&transport);
    }
    EXPECT_EQ(transport.gone, 1);
}

TEST(MxDSEngineTest, StatusReportsReachEverySinkInOrderWithTheAnswers)
{
    CMxDSEngine engine;
    CRecordingTransport transport;
    engine.setTransport(&transport);
    CReportSink asked, quiet;
    const intptr_t first = engine.RegisterSink(&asked, 0, "asked");
    engine.RegisterSink(&quiet, 0, "quiet");
    ASSERT_EQ(engine.SendRequestPacket(first, kRequest, sizeof kRequest), 1);
    engine.deliverQuoteAnswer(kAnswer, sizeof kAnswer);
    // A new quote connection: the kept request goes again and every sink is told state 1;
    // a trading connection's replacement tells nobody.
    engine.ConnectionReplaced(7, 1, 3);
    engine.ConnectionReplaced(8, 1001, 4);
    EXPECT_EQ(engine.reportStatus(TickwellStatus::SecuritiesTaken), 2);
    engine.drain();
    EXPECT_EQ(asked.events, (std::vector<std::string>{"answer 2", "state 1", "state 2"}));
    EXPECT_EQ(quiet.events, (std::vector<std::string>{"state 1", "state 2"}));
    EXPECT_EQ(transport.quotes.size(), 2u);
    EXPECT_EQ(engine.connectionOf(1), 7);
    EXPECT_EQ(engine.connectionOf(1001), 8);
}

TEST(MxDSEngineTest, RegisteredConnectionsAreKeptByKindAndGoneSinksHearNoReport)
{
    CMxDSEngine engine;
    engine.RegisterConnection(12, 1000, 0, 0);
    EXPECT_EQ(engine.connectionOf(1000), 12);
    EXPECT_EQ(engine.connectionOf(1001), 0);
    CReportSink sink;
    engine.UnregisterSink(engine.RegisterSink(&sink, 0, "gone"));
    EXPECT_EQ(engine.reportStatus(TickwellStatus::QuoteConnected), 0);
    engine.drain();
    EXPECT_TRUE(sink.events.empty());
}
