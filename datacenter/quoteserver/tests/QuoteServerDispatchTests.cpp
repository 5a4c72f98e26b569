// Replies handed to the client as the socket would, and the request messages it writes.
#include "QuotePeerFixture.h"

#include <thread>

#include "common/TimeHelper.h"
#include "indicators.pb.h"
#include "quoteserver/QuotePacket.h"
#include "quoteserver/WireBytes.h"

using namespace quotetest;

namespace {

// Packs one message with the library's own buildPacket, so a test gives only the id, the request
// id and the body. The body length in the head is taken from the body itself, so the two agree.
// The result is built from a pair of iterators, which keeps the zero bytes inside the packet.
std::string framed(uint16_t messageId, uint32_t requestId, const std::string& body)
{
    feedstore::Package head;
    head.messageId = messageId;
    head.requestId = requestId;
    head.bodyLength = static_cast<uint32_t>(body.size());
    const auto package = feedstore::buildPacket(head, body.data(), static_cast<int>(body.size()));
    return std::string(package.bytes.begin(), package.bytes.end());
}

// A QuoteServer that has no peer: feed() hands bytes straight to onData() on the test's own
// thread. The checks follow feed() with no wait and no lock, so they count on a status being
// recorded before onData() returns.
class Unconnected : public ::testing::Test {
protected:
    void SetUp() override
    {
        common::QuoteServerInfo info;
        info.serverId = kServerId;
        server = std::make_shared<feedstore::QuoteServer>(info);
        statuses = std::make_shared<StatusRecorder>();
        server->registerStatusCallBacker(statuses);
    }
    void feed(const std::string& bytes)
    {
        server->onData(bytes.data(), static_cast<int>(bytes.size()));
    }
    std::vector<int> statusNumbers()
    {
        std::vector<int> out;
        for (const auto& entry : statuses->entries)
            out.push_back(entry.status);
        return out;
    }
    std::shared_ptr<feedstore::QuoteServer> server;
    std::shared_ptr<StatusRecorder> statuses;
};

} // namespace

TEST_F(Unconnected, LoginRepliesMakeTheServerReadyOrReportTheFailure)
{
    server->setTokenSource([](bool) { return std::string(kToken); });
    server->setUserIdSource([](std::string& userId) {
        userId = "tester";
        return true;
    });
    // The length 2 is needed: built from the literal alone, the string would stop at the first
    // zero byte and be empty.
    feed(framed(101, 1, std::string("\0\0", 2)));
    EXPECT_TRUE(statusNumbers().empty()) << "a login reply that answers no login is ignored";
    EXPECT_FALSE(server->isReady());

    server->login(); // not sent (no connection), but its answer is now wanted
    // One byte more than the reply accepted below. The length is checked and the text of the
    // status quotes it as 3, while the server stays not ready.
    feed(framed(101, 1, std::string("\0\0\0", 3)));
    ASSERT_EQ(statusNumbers(), std::vector<int>{common::StatusType_Connect});
    EXPECT_EQ(statuses->entries[0].result.message, "登录回报长度错误！nBufLen[3]");
    EXPECT_FALSE(server->isReady());

    // login() is called once more so that the good reply answers a login, whatever the rejected
    // reply left behind.
    server->login();
    feed(framed(101, 1, std::string("\0\0", 2)));
    // The list goes on growing through the test: the failure above is still its first entry, so
    // the Ready entry is at index 2.
    EXPECT_EQ(statusNumbers(),
              (std::vector<int>{common::StatusType_Connect, common::StatusType_LoggedIn,
                                common::StatusType_Ready}));
    EXPECT_EQ(statuses->entries[2].serverId, kServerId);
    EXPECT_TRUE(server->isReady());
}

TEST_F(Unconnected, ReinitReportsReadyWithoutReconnecting)
{
    ASSERT_TRUE(server->reinit().success);
    // No login reply is fed here, so both statuses come from reinit() itself. The two checks after
    // it show that being ready and being connected are separate states.
    EXPECT_EQ(statusNumbers(),
              (std::vector<int>{common::StatusType_LoggedIn, common::StatusType_Ready}));
    EXPECT_TRUE(server->isReady());
    EXPECT_FALSE(server->isConnect());
}

TEST_F(Unconnected, ServerTimeNeedsExactlyEightBytes)
{
    // The server time is static and shared by the tests of one process. Without the reset, a time
    // left by an earlier test would make the hasServerTime() check fail.
    TimeHelper::resetServerTime();
    // The string already has its eight bytes, because writeU64 writes into existing storage.
    std::string seconds(8, '\0');
    feedstore::wire::writeU64(seconds.data(), 1717554600);
    // Bodies of seven and nine bytes, one on each side of the right length. They arrive in a
    // single call, so onData() also has to find the second packet behind the first.
    feed(framed(1111, 0, seconds.substr(0, 7)) + framed(1111, 0, seconds + "x"));
    EXPECT_FALSE(TimeHelper::hasServerTime());
    feed(framed(1111, 0, seconds));
    uint32_t date = 0, time = 0;
    // 1717554600 seconds is 02:30 UTC on 5 June 2024, which is 10:30 in Beijing, so the date comes
    // out as 20240605.
    ASSERT_TRUE(TimeHelper::getServerTime(date, time));
    EXPECT_EQ(date, kTradingDate);
    // Exactly one status for three messages: the two of the wrong length reported nothing.
    EXPECT_EQ(statusNumbers(), std::vector<int>{9});
}

TEST_F(Unconnected, SupportedCodesAndDataTypes)
{
    // Support depends on the pair, not on the market alone: MARKET_BJ is refused for type 1 and
    // accepted for type 8, MARKET_EX is accepted for 8 and refused for 4.
    const struct {
        int market;
        int dataType;
        bool supported;
    } cases[] = {{common::MARKET_SH, 1, true},     {common::MARKET_SZ, 3, true},
                 {common::MARKET_OTHER, 11, true}, {common::MARKET_SH, 4, false},
                 {common::MARKET_BJ, 1, false},    {common::MARKET_BJ, 8, true},
                 {common::MARKET_EX, 8, true},     {common::MARKET_EX, 4, false}};
    // The rows share one expectation, so the market and type are printed to tell which of them
    // failed.
    for (const auto& c : cases)
        EXPECT_EQ(server->isSupportCode(common::CodeID(0, c.market, "1"),
                                        static_cast<common::QuoteDataType>(c.dataType)),
                  c.supported)
            << c.market << "/" << c.dataType;
}

TEST_F(QuotePeerFixture, KlineRequestFieldsFollowBeginAndCount)
{
    connectReady();
    auto recorder = std::make_shared<DataRecorder>();
    common::KlineRequest request;
    request.code = stock("600000");
    request.period = 16;
    request.maxCount = 300;
    request.adjustMode = 2;
    request.endTime = 20240605000000000ull;
    request.callBacker = recorder;
    ASSERT_TRUE(server->requestKlineData(1, request).success);
    // The same request object is used again: the count of 300 and the end time stay set from the
    // first call, and the fields assigned here are the ones that differ.
    request.period = 5;
    request.adjustMode = 7;
    request.beginTime = 20230101093000000ull;
    ASSERT_TRUE(server->requestKlineData(2, request).success);
    // The messages travel over a real connection, so the test waits until the peer holds both
    // before it reads them by index.
    ASSERT_TRUE(peer->waitForReceived(2010, 2, 2000));
    const auto sent = peer->received(2010);
    hqtcp::KlineIndexReq first, second;
    ASSERT_TRUE(first.ParseFromString(sent[0].message.body));
    ASSERT_TRUE(second.ParseFromString(sent[1].message.body));
    EXPECT_EQ(first.code(), "600000.SH");
    EXPECT_EQ(first.level(), hqtcp::MINIUTE120);
    EXPECT_EQ(first.fqtype(), hqtcp::HFQ);
    EXPECT_EQ(first.count(), 300u);
    EXPECT_EQ(first.startdate(), 0u);
    // The end time 20240605000000000 goes out as a date, its last nine digits (the time of day)
    // cut off.
    EXPECT_EQ(first.enddate(), kTradingDate);
    // Period 5 has no K-line level and adjust mode 7 is not a known one. Neither makes the call
    // fail: they go out as the undefined level and as BFQ.
    EXPECT_EQ(second.level(), hqtcp::KlineLevel_UNDEFINED);
    EXPECT_EQ(second.fqtype(), hqtcp::BFQ);
    // The request still says 300, but a begin time takes the place of the count, which goes out as
    // 0.
    EXPECT_EQ(second.count(), 0u);
    EXPECT_EQ(second.startdate(), 20230101u);
    // Both head lengths carry the message's size.
    EXPECT_EQ(sent[0].message.inflatedLength, sent[0].message.body.size());
}

TEST_F(QuotePeerFixture, CostDistributionDateLosesItsDashes)
{
    connectReady();
    auto recorder = std::make_shared<DataRecorder>();
    common::CostDistributionRequest request;
    request.code = stock("600000");
    // These periods are numbered apart from the K-line ones: 8 goes out as YEAR here, while a
    // K-line request with period 8 is answered with minute bars.
    request.period = 8;
    request.adjust = "q";
    request.date = "2024-06-05";
    request.time = "1030";
    request.callBacker = recorder;
    ASSERT_TRUE(server->requestCostDistributionData(44, request).success);
    ASSERT_TRUE(peer->waitForReceived(4000, 1, 2000));
    const auto sent = peer->received(4000)[0].message;
    EXPECT_EQ(sent.requestId, 44u); // the subscriber's own id
    hqtcp::CmfbByDateReq message;
    ASSERT_TRUE(message.ParseFromString(sent.body));
    EXPECT_EQ(message.date(), 20240605u);
    EXPECT_EQ(message.time(), 1030u);
    EXPECT_EQ(message.level(), hqtcp::YEAR);
    EXPECT_EQ(message.fqtype(), hqtcp::QFQ);

    // The time of a day bar ("-1") asks for the whole day: no time on the wire.
    request.time = "-1";
    ASSERT_TRUE(server->requestCostDistributionData(46, request).success);
    ASSERT_TRUE(peer->waitForReceived(4000, 2, 2000));
    hqtcp::CmfbByDateReq day;
    ASSERT_TRUE(day.ParseFromString(peer->received(4000)[1].message.body));
    EXPECT_EQ(day.time(), 0u);
    EXPECT_EQ(day.date(), 20240605u);

    // Bad text is refused by the call itself. First a date with a letter among its digits, then,
    // with the date put right again so that the time alone is to blame, a negative time other than
    // the accepted "-1".
    request.date = "2024-06-0x";
    EXPECT_FALSE(server->requestCostDistributionData(45, request).success);
    request.date = "2024-06-05";
    request.time = "-2";
    EXPECT_FALSE(server->requestCostDistributionData(47, request).success);
}

TEST_F(QuotePeerFixture, PushItemWithoutSubscriberIsPassedOver)
{
    connectReady();
    auto recorder = std::make_shared<DataRecorder>();
    common::TimeShareSubscribe subscribe;
    subscribe.code = stock("600000");
    subscribe.callBacker = recorder;
    ASSERT_TRUE(server->subscribeDealTick(71, subscribe).success);
    ASSERT_TRUE(peer->waitForReceived(1060, 1, 2000));
    // The id is read back from the subscribe message and put into the push below, so that the push
    // belongs to this subscription.
    const uint64_t subscription = peer->received(1060)[0].message.requestId;
    // A first tick from the peer shows that the subscription is live before the hand-made push is
    // sent.
    ASSERT_TRUE(recorder->waitFor([&] { return !recorder->realTimeTicks.empty(); }));

    // Two items: a tick of a code nobody asked for, then one of 600000.SH at a price of its own.
    peermarket::Tick tick;
    tick.time = 103000;
    // Both prices, 99.5 and 12.25, are exact as floats, so their values in thousandths, 99500 and
    // 12250, can be compared with == later.
    tick.price = 99.5f;
    tick.volume = 700;
    std::string nobody = "600999.SH";
    std::string wanted = "600000.SH";
    // The unwanted item stands first on purpose: a reader that gave up on it, or stepped over it
    // by the wrong size, would not reach the wanted one. The tick is encoded at 99.5 here, before
    // its price is changed for the second item.
    std::string body = std::string("\0\2", 2) + nobody + std::string("\0\5", 2) +
                       peerquote::encodeDealTick(kTradingDate, tick) + wanted +
                       std::string("\0\5", 2);
    tick.price = 12.25f;
    body += peerquote::encodeDealTick(kTradingDate, tick);
    peerkit::PeerMessage push;
    push.messageId = 1080;
    push.requestId = subscription;
    push.body = body;
    peer->send(peer->clients().at(0), push);
    // The list already holds other ticks, so the wanted one is looked for by its price and not by
    // its position.
    ASSERT_TRUE(recorder->waitFor([&] {
        for (const auto& delivery : recorder->realTimeTicks)
            if (!delivery.data.empty() && delivery.data[0].price == 12250.0)
                return true;
        return false;
    }));
    std::lock_guard<std::mutex> lock(recorder->mutex);
    // The wanted item lies behind the unwanted one in the same body, so once it has arrived the
    // first has been dealt with, and its absence here is conclusive.
    for (const auto& delivery : recorder->realTimeTicks)
        EXPECT_NE(delivery.data.at(0).price, 99500.0);
}

TEST_F(QuotePeerFixture, SubscriptionResultOfWrongLengthChangesNothing)
{
    connectReady();
    auto recorder = std::make_shared<DataRecorder>();
    common::TimeShareSubscribe subscribe;
    subscribe.code = stock("600000");
    subscribe.callBacker = recorder;
    ASSERT_TRUE(server->subscribeDealTick(81, subscribe).success);
    ASSERT_TRUE(peer->waitForReceived(1060, 1, 2000));
    peerkit::PeerMessage result;
    result.messageId = 1061;
    result.requestId = peer->received(1060)[0].message.requestId;
    // Three bytes, with the length given because the text starts and ends with a zero byte.
    result.body = std::string("\0\1\0", 3);
    peer->send(peer->clients().at(0), result);
    peerkit::PeerMessage heartbeat;
    heartbeat.messageId = 120;
    peer->send(peer->clients().at(0), heartbeat);
    ASSERT_TRUE(roundTrip()); // the client has handled the result and the heartbeat
    // The subscription is still counted: a result that cannot be read does not end it.
    EXPECT_EQ(server->subscriptionCount(), 1u);
}
