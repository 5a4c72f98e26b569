// The trading quote server pushes as the main quote server does: a quote request stays its
// client's subscription, and each quote that changed on the market clock comes again by itself,
// at the price the counter fills at.
#include "CMxDSEngine.h"
#include "CounterPeer.h"
#include "PeerMarket.h"
#include "ServerLoginPeer.h"
#include "Wirevale.h"
#include "peerkit/MarketClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>

namespace {

uint32_t quoteWord(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<uint8_t>(bytes.at(at + static_cast<size_t>(i)));
    return value;
}

class QuoteSink : public trading::ITickwellSink {
public:
    int IsAlive(const trading::TickwellStatus*) override { return 1; }
    void OnReceive(const uint8_t* bytes, int length, intptr_t) override
    {
        std::lock_guard<std::mutex> guard(lock);
        answers.emplace_back(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
        changed.notify_all();
    }
    // The last price of the count-th quote (from 1) in thousandths, once it came; 0 when not.
    uint32_t lastPriceOf(size_t count)
    {
        std::unique_lock<std::mutex> guard(lock);
        if (!changed.wait_for(guard, std::chrono::seconds(10), [&] { return answers.size() >= count; }))
            return 0;
        const std::string& quote = answers[count - 1];
        return quote.size() >= 20 + 36 + 136 ? quoteWord(quote, 20 + 40 + 12) : 1;
    }
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::string> answers;
};

TEST(TradingQuotePushTest, ASubscribedQuoteMovesWithTheMarketClockAtTheCountersPrice)
{
    peerkit::openMarket(); // 10:30: the sixtieth minute of the session
    counterpeer::CounterPeer counter;
    counterpeer::followDemoMarket(counter);
    counterpeer::ServerLoginPeer servers;
    servers.setPushIntervalMs(50);
    servers.setQuoteSource([&counter] { return counter.quotedSecurities(); });
    peerkit::TcpPeer peer{peerkit::TcpPeerOptions{"channel", 0, 60000}};
    servers.install(peer);
    ASSERT_TRUE(peer.start().success);

    uint32_t date = 0, time = 0;
    counterpeer::beijingMinuteClock(peerkit::marketNowMs(), date, time);
    const peermarket::PeerMarket market(peermarket::kDemoMarketSeed, date);
    const peermarket::Security* security = market.find("600000.SH");
    ASSERT_NE(security, nullptr);
    auto thousandths = [&](int minute) {
        return static_cast<uint32_t>(std::lround(market.snapshot(*security, minute).latest * 1000));
    };
    // Two minutes later of another price, and a third minute of a price other than that.
    int later = 61;
    while (later < 120 && thousandths(later) == thousandths(60))
        ++later;
    int third = later + 1;
    while (third < 120 && thousandths(third) == thousandths(later))
        ++third;
    ASSERT_LT(third, 120);

    wirevale::ChannelConfig config;
    wirevale::ServerEntry entry;
    entry.channelType = 1;
    entry.name = "level1";
    entry.host = "127.0.0.1";
    entry.port = peer.port();
    config.servers.push_back(entry);
    tickwell::CMxDSEngine engine;
    wirevale::CWirevale channels(config);
    channels.attachEngine(&engine);
    QuoteSink sink;
    const intptr_t handle = engine.RegisterSink(&sink, 0, "basket");
    ASSERT_NE(channels.openQuoteConnection(), 0);
    std::string request(28, '\0');
    request[0] = static_cast<char>(527 & 0xFF), request[1] = static_cast<char>(527 >> 8);
    request[16] = 1;
    request[20] = 0x01, request[21] = 0x11; // a Shanghai stock
    std::memcpy(&request[22], "600000", 6);
    ASSERT_EQ(engine.SendRequestPacket(handle, reinterpret_cast<const uint8_t*>(request.data()),
                                       static_cast<int>(request.size())),
              1);
    EXPECT_EQ(sink.lastPriceOf(1), thousandths(60));

    // The market moves on: the quote comes by itself, once for each price.
    peerkit::stepMarketClock(int64_t(later - 60) * 60 * 1000);
    EXPECT_EQ(sink.lastPriceOf(2), thousandths(later));
    peerkit::stepMarketClock(int64_t(third - later) * 60 * 1000);
    EXPECT_EQ(sink.lastPriceOf(3), thousandths(third)) << "no quote of an unchanged price in between";
    {
        // The counter fills at the price it reported.
        std::lock_guard<std::mutex> guard(counter.account().lock);
        EXPECT_EQ(std::lround(counter.account().marketPrices.at("600000") * 1000), long(thousandths(third)));
    }
    EXPECT_EQ(servers.requests(527), 1u) << "one request, the rest pushed";
    engine.UnregisterSink(handle);
    peer.stop();
    peerkit::closeMarketClock();
}

// The demo's trading quote server quotes any security of the generated market a client asks
// for, as the quote peers name and price it, not only those the counter traded: a basket's
// Shanghai and a Shenzhen stock it has not traded come with 600000, and the counter knows them
// from then on.
TEST(TradingQuotePushTest, AnySecurityOfTheMarketIsQuotedAsTheQuotePeersShowIt)
{
    peerkit::openMarket();
    auto counter = std::make_shared<counterpeer::CounterPeer>();
    counterpeer::followDemoMarket(*counter);
    counterpeer::ServerLoginPeer servers;
    servers.setPushIntervalMs(0);
    servers.setQuoteSource(counterpeer::counterQuotes(counter));
    servers.setQuoteFollower(counterpeer::counterQuoteFollower(counter));
    peerkit::TcpPeer peer{peerkit::TcpPeerOptions{"channel", 0, 60000}};
    servers.install(peer);
    ASSERT_TRUE(peer.start().success);
    uint32_t date = 0, time = 0;
    counterpeer::beijingMinuteClock(peerkit::marketNowMs(), date, time);
    const peermarket::PeerMarket market(peermarket::kDemoMarketSeed, date);

    wirevale::ChannelConfig config;
    wirevale::ServerEntry entry;
    entry.channelType = 1;
    entry.name = "level1";
    entry.host = "127.0.0.1";
    entry.port = peer.port();
    config.servers.push_back(entry);
    tickwell::CMxDSEngine engine;
    wirevale::CWirevale channels(config);
    channels.attachEngine(&engine);
    QuoteSink sink;
    const intptr_t handle = engine.RegisterSink(&sink, 0, "basket");
    ASSERT_NE(channels.openQuoteConnection(), 0);
    struct Asked {
        std::string key;
        uint16_t marketType;
    };
    std::vector<Asked> asked = {{"600000.SH", 0x1101}};
    for (const char exchange : {'6', '0'})
        for (const peermarket::Security& security : market.securities())
            if (security.kind == peermarket::Stock && security.code[0] == exchange &&
                counter->quotedSecurities().count(security.code) == 0) {
                asked.push_back({security.key(), uint16_t(exchange == '6' ? 0x1101 : 0x1201)});
                break;
            }
    ASSERT_EQ(asked.size(), 3u) << "the market has stocks of both exchanges";
    // Funds of both exchanges, a basket's ETF among them: a Shanghai one is Shanghai's.
    for (const char first : {'5', '1'})
        for (const peermarket::Security& security : market.securities())
            if (security.kind == peermarket::Fund && security.code[0] == first) {
                asked.push_back({security.key(), uint16_t(first == '5' ? 0x1101 : 0x1201)});
                break;
            }
    ASSERT_EQ(asked.size(), 5u) << "the market has funds of both exchanges";
    std::string request(20, '\0');
    request[0] = static_cast<char>(527 & 0xFF), request[1] = static_cast<char>(527 >> 8);
    request[16] = static_cast<char>(asked.size());
    for (const Asked& one : asked) {
        std::string code(8, '\0');
        code[0] = static_cast<char>(one.marketType & 0xFF), code[1] = static_cast<char>(one.marketType >> 8);
        std::memcpy(&code[2], one.key.data(), 6);
        request += code;
    }
    ASSERT_EQ(engine.SendRequestPacket(handle, reinterpret_cast<const uint8_t*>(request.data()),
                                       static_cast<int>(request.size())),
              1);
    ASSERT_NE(sink.lastPriceOf(1), 0u) << "no answer";
    std::string answer;
    {
        std::lock_guard<std::mutex> guard(sink.lock);
        answer = sink.answers.front();
    }
    ASSERT_EQ(answer.size(), 20 + asked.size() * (36 + 136)) << "a security left out";
    const auto quoted = counter->quotedSecurities();
    for (size_t at = 0; at < asked.size(); ++at) {
        SCOPED_TRACE(asked[at].key);
        const peermarket::Security* security = market.find(asked[at].key);
        ASSERT_NE(security, nullptr);
        const size_t entryAt = 20 + at * (36 + 136);
        EXPECT_EQ(answer.substr(entryAt + 6, 6), security->code);
        EXPECT_EQ(uint16_t(uint8_t(answer[entryAt + 4]) | uint8_t(answer[entryAt + 5]) << 8), asked[at].marketType)
            << "its exchange's market type";
        EXPECT_EQ(quoteWord(answer, entryAt + 40 + 12),
                  static_cast<uint32_t>(std::lround(market.snapshot(*security, 60).latest * 1000)));
        ASSERT_EQ(quoted.count(security->code), 1u) << "the counter knows it now";
        EXPECT_EQ(quoted.at(security->code).name, security->name);
        // On the board's step, as the quote peers show it: a stock's cent, a fund's thousandth.
        const double step = security->kind == peermarket::Fund ? 1000.0 : 100.0;
        EXPECT_DOUBLE_EQ(quoted.at(security->code).previousClose,
                         std::round(market.snapshot(*security, 60).previousClose * step) / step);
    }
    engine.UnregisterSink(handle);
    peer.stop();
    peerkit::closeMarketClock();
}

} // namespace
