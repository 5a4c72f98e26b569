// The sector client against the sector peer over loopback sockets: session, tables with their
// 3-second repetition, K-lines with indicators, trends, ticks, shared subscriptions, the
// re-subscription after a drop and corrupt streams.
#include "BlockPeerFixture.h"

#include <atomic>

#include "BaseDataPeer.h"
#include "StoreFixture.h"
#include "common/Convert.h"
#include "peerkit/HttpPeer.h"
#include "util/CodeText.h"

namespace blocktest {
namespace {

// Gives a default-constructed message when nothing with this id has arrived, so a missing packet
// shows up as failed field expectations and not as a crash on back(). It doesn't wait: the caller
// must already know that the packet reached the peer.
template <typename Message> Message lastReceived(peerkit::TcpPeer& peer, uint32_t messageId)
{
    Message message;
    const auto received = peer.received(messageId);
    if (!received.empty())
        message.ParseFromString(received.back().message.body);
    return message;
}

// The sort and page values here are the ones the ranking test looks for on the wire: order 1 goes
// out as UP2DOWN, ChangeRatio as ZHANGFU, and page index 0 as page 1, since the wire counts pages
// from 1.
common::RTableQuoteSubscribe tableOf(const std::shared_ptr<DataRecorder>& recorder,
                                     std::vector<common::CodeID> codes)
{
    common::RTableQuoteSubscribe subscribe;
    subscribe.codes = std::move(codes);
    subscribe.sortOrder = 1;
    subscribe.sortField = common::FieldType_ChangeRatio;
    subscribe.pageSize = 5;
    subscribe.pageIndex = 0;
    subscribe.callBacker = recorder;
    return subscribe;
}

TEST_F(BlockPeerTest, LogsInWithTheTokenAndRefusesRequestsBeforeIt)
{
    common::KlineRequest request;
    request.code = sector("880001");
    request.period = 11;
    request.callBacker = data;
    // The three calls run while the list is built, before the first pass of the loop and before
    // any connect. Each must be refused by its return value alone, with the same text.
    for (const common::Result& refused :
         {client->requestKlineData(1, request),
          client->subscribeRTableQuoteBatch(2, tableOf(data, {sector("880001")})),
          client->subscribeDealTick(3, common::TimeShareSubscribe{sector("880001"), true, {}, data})}) {
        EXPECT_FALSE(refused.success);
        EXPECT_EQ(refused.message, "行情服务正在初始化...");
    }
    // The refusals above have to come from the client itself: a request that was merely queued or
    // sent would be counted here or after the login.
    EXPECT_EQ(peer->receivedCount(blockhqtcp::MSGID_KLINE_INDEX_REQ), 0u);

    connectAndLogIn();
    EXPECT_TRUE(client->isConnect());
    EXPECT_EQ(statuses->countNow(common::StatusType_LoggedIn), 1u);
    const auto login = lastReceived<blockhqtcp::LoginReq>(*peer, blockhqtcp::MSGID_LOGIN_REQ);
    EXPECT_EQ(login.token(), kToken);
    EXPECT_EQ(login.userid(), "10086");
    // The heartbeat goes out every 3 s on its own.
    ASSERT_TRUE(peer->waitForReceived(blockhqtcp::MSGID_HEARTBEAT_REQ, 1, 8000));
    const auto beats = peer->received(blockhqtcp::MSGID_HEARTBEAT_REQ);
    EXPECT_TRUE(beats.back().message.body.empty());
    EXPECT_EQ(beats.back().message.check, 100u);
}

// Two different ways to be refused: the peer rejects a client holding the right token, then the
// peer works normally but the token is wrong. The return codes -1 and 1 tell them apart in the
// message text.
TEST_F(BlockPeerTest, RefusedLoginsReachTheListenersAsStatusTwo)
{
    struct Case {
        bool refuse;
        std::string token;
        std::string text;
    } cases[] = {
        {true, kToken, "登录服务器失败！ServerID[5],nRetCode[-1],Msg[拒绝登录]"},
        {false, "wrong-token", "登录服务器失败！ServerID[5],nRetCode[1],Msg[行情令牌无效]"},
    };
    for (const Case& c : cases) {
        // SetUp has already made a client with the right token, so each case discards the current
        // one and builds its own. The peer stays the same, and its faults are set before
        // connecting because the login is what they must affect.
        client->disconnect();
        client->release();
        makeClient(c.token);
        peerkit::TcpFaults faults;
        faults.refuseLogins = c.refuse;
        peer->setFaults(faults);
        const size_t before = statuses->countNow(common::StatusType_Connect);
        // connectAndLogIn can't be used here, as it waits for a Ready that a refused login doesn't
        // bring. connect() itself still succeeds; the refusal arrives later as a status.
        ASSERT_TRUE(client->connect().success);
        ASSERT_TRUE(statuses->waitForCount(common::StatusType_Connect, before + 1));
        // Entries are appended by the recorder's callbacks, so they are read under its mutex. The
        // refusal is expected to be the newest entry.
        std::lock_guard<std::mutex> lock(statuses->mutex);
        EXPECT_EQ(statuses->entries.back().result.message, c.text); // texts are GBK in memory
        EXPECT_FALSE(statuses->entries.back().result.success);
        EXPECT_EQ(statuses->entries.back().result.code, 0); // the server's code is in the text
        EXPECT_FALSE(client->isLoggedIn());
    }
}

// The last sector of a ranking page gives its code property the previous close, through the
// store and only while the property has none; the sectors come from the base-data peer of the
// same generated market.
TEST_F(BlockPeerTest, RankingsGiveTheLastSectorItsPreviousCloseThroughTheStore)
{
    peerkit::HttpPeer basePeer;
    peerbasedata::setupBaseDataPeer(basePeer);
    ASSERT_TRUE(basePeer.start().success);
    basedatatest::StoreHarness harness;
    auto store = harness.makeStore(basePeer.baseUrl());
    ASSERT_TRUE(store->updateBasicData().success);
    std::atomic<int> updates{0};
    // Replaces the fixture's parseCode, so the codes in the replies are resolved by the store and
    // the closes land on properties that the store knows.
    client->setCodeLookup([&](const std::string& text, common::CodeID& code) {
        return store->findCodeID(text, code).success;
    });
    // The store is updated in the same callback that counts, so a count of at least 1 means an
    // update was begun for some sector; the properties checked below show which one.
    client->setPreCloseUpdate([&](const common::CodeID& code, double preClose) {
        ++updates;
        store->updatePreClose(code, preClose, true);
    });
    connectAndLogIn();
    ASSERT_TRUE(client->subscribeRTableQuoteBatch(11, tableOf(data, {sector("101003")})).success);
    ASSERT_TRUE(data->waitFor([&] { return data->countFor(data->tables, 11) >= 1; }));
    common::TableQuote last, first;
    {
        // The rows are copied under the lock because a second reply may append to the tables at
        // any moment. Front and back of the first page are kept: one must have changed the store,
        // the other must not.
        std::lock_guard<std::mutex> lock(data->mutex);
        ASSERT_FALSE(data->tables.front().data.empty());
        first = data->tables.front().data.front();
        last = data->tables.front().data.back();
    }
    // A table query goes out twice at once (by itself and as the stored query), so one or two
    // replies may have come by now; each hands the store the last sector's close.
    EXPECT_GE(updates.load(), 1);
    // Without this guard a close of 0 would equal an untouched property, and the comparison below
    // would prove nothing.
    ASSERT_GT(last.previousClose, 0);
    common::PtrCodeProperty property;
    ASSERT_TRUE(store->getCodeProperty(last.code, property).success);
    // The property's preClose is a plain double that a client callback may be writing, so it is
    // loaded through atomic_ref. Exact equality is right here because the value is handed on, not
    // recalculated.
    EXPECT_EQ(std::atomic_ref<double>(property->preClose).load(), last.previousClose);
    ASSERT_TRUE(store->getCodeProperty(first.code, property).success);
    EXPECT_EQ(std::atomic_ref<double>(property->preClose).load(), 0.0); // only the last one
    ASSERT_TRUE(client->unsubscribeRTableQuoteBatch(11).success);
}

TEST_F(BlockPeerTest, RankingOfACategoryIsSentAgainEveryThreeSecondsUntilUnsubscribed)
{
    connectAndLogIn();
    ASSERT_TRUE(client->subscribeRTableQuoteBatch(11, tableOf(data, {sector("101002")})).success);
    ASSERT_TRUE(data->waitFor([&] { return data->countFor(data->tables, 11) >= 1; }));
    const auto sort = lastReceived<blockhqtcp::SortReq>(*peer, blockhqtcp::MSGID_SORT_REQ);
    // The category comes from the sector code passed to tableOf: 101002 is sent as GAILIAN. A code
    // of this sort stands for a list to rank, not for one sector to quote.
    EXPECT_EQ(sort.category(), blockhqtcp::GAILIAN);
    EXPECT_EQ(sort.sortupdown(), blockhqtcp::UP2DOWN);
    EXPECT_EQ(sort.sorttype(), blockhqtcp::ZHANGFU);
    EXPECT_EQ(sort.page().page(), 1);
    EXPECT_EQ(sort.page().pagesize(), 5);
    EXPECT_EQ(client->subscriptionCount(), 0u); // a ranking has no server subscription
    {
        std::lock_guard<std::mutex> lock(data->mutex);
        const auto& table = data->tables.front();
        EXPECT_TRUE(table.result.success);
        ASSERT_EQ(table.data.size(), 5u);
        // Neighbours are compared with >=, so equal change ratios are allowed; what must hold is
        // that the page never rises from one row to the next.
        for (size_t i = 1; i < table.data.size(); ++i)
            EXPECT_GE(table.data[i - 1].changeRatio, table.data[i].changeRatio);
        EXPECT_EQ(table.data[0].code.market, common::MARKET_BK);
        EXPECT_GT(table.data[0].latest, 0);
    }

    // Sent twice at once (by itself and by the stored query), the same packet both times.
    ASSERT_TRUE(peer->waitForReceived(blockhqtcp::MSGID_SORT_REQ, 2, 5000));
    {
        const auto sent = peer->received(blockhqtcp::MSGID_SORT_REQ);
        // Exactly two are expected, which sets the baseline for the steps below: the stored query
        // must not go out again until its interval has passed.
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[0].message.body, sent[1].message.body);
        EXPECT_EQ(sent[0].message.requestId, sent[1].message.requestId);
    }
    client->doMaintainTask(); // starts the clock
    // The first maintenance call ran at 1000 and sent nothing. At 1002 two seconds have passed and
    // the count stays at 2; at 1003 the three seconds are reached and the third request goes out.
    clockSeconds += 2;
    client->doMaintainTask();
    EXPECT_EQ(peer->receivedCount(blockhqtcp::MSGID_SORT_REQ), 2u);
    clockSeconds += 1;
    client->doMaintainTask();
    ASSERT_TRUE(peer->waitForReceived(blockhqtcp::MSGID_SORT_REQ, 3, 5000));
    ASSERT_TRUE(data->waitFor([&] { return data->countFor(data->tables, 11) >= 2; }));

    EXPECT_TRUE(client->unsubscribeRTableQuoteBatch(11).success);
    // The timing query is what causes the repetition, so it must be gone as soon as unsubscribing
    // returns. The clock is then moved a full interval ahead, to the moment at which a leftover
    // query would be due.
    EXPECT_EQ(client->timingQueryCount(), 0u);
    clockSeconds += 3;
    client->doMaintainTask();
    // The heartbeat's round trip shows the peer has read what the client sent meanwhile.
    peer->clearReceived();
    ASSERT_TRUE(peer->waitForReceived(blockhqtcp::MSGID_HEARTBEAT_REQ, 1, 8000));
    EXPECT_EQ(peer->receivedCount(blockhqtcp::MSGID_SORT_REQ), 0u);
}

// The number of sectors decides the path. One sector gets a PK query and a server subscription
// that pushes; three sectors get one PK query with all three codes and no subscription.
TEST_F(BlockPeerTest, OneSectorIsQueriedHeadToHeadAndSubscribedSeveralAreOnlyQueried)
{
    connectAndLogIn();
    ASSERT_TRUE(client->subscribeRTableQuoteBatch(900021, tableOf(data, {sector("880001")})).success);
    // Only the subscription is waited for. The PK request is then read without a wait of its own,
    // so this relies on the query having reached the peer before the subscription.
    ASSERT_TRUE(peer->waitForReceived(blockhqtcp::MSGID_SUBSCRIBE_REQ, 1, 5000));
    const auto pk = lastReceived<blockhqtcp::PKReq>(*peer, blockhqtcp::MSGID_PK_REQ);
    ASSERT_EQ(pk.codes_size(), 1);
    EXPECT_EQ(pk.codes(0), "880001.BK");
    const auto pkPackets = peer->received(blockhqtcp::MSGID_PK_REQ);
    // The caller's id 900021 isn't used on the wire, yet the tables below arrive under it, so the
    // client maps its packet id back to the caller's.
    EXPECT_NE(pkPackets.back().message.requestId, 900021u); // a packet id of the client's own
    const auto subscribe = lastReceived<blockhqtcp::SubscribeReq>(*peer, blockhqtcp::MSGID_SUBSCRIBE_REQ);
    EXPECT_EQ(subscribe.code(), "880001.BK");
    EXPECT_EQ(subscribe.type(), blockhqtcp::PK);
    // The answer and then the pushes of the subscription.
    ASSERT_TRUE(data->waitFor([&] { return data->countFor(data->tables, 900021) >= 3; }));
    {
        std::lock_guard<std::mutex> lock(data->mutex);
        // The answer and the pushes go through the same checks: each has one row, with the
        // sector's code resolved and the leading riser's name filled in.
        for (const auto& table : data->tables) {
            ASSERT_EQ(table.data.size(), 1u);
            EXPECT_EQ(table.data[0].code, sector("880001"));
            EXPECT_NE(table.data[0].leadingRiserName[0], '\0');
        }
    }
    EXPECT_TRUE(client->unsubscribeRTableQuoteBatch(900021).success);
    ASSERT_TRUE(peer->waitForReceived(blockhqtcp::MSGID_CANCEL_SUBSCRIBE_REQ, 1, 5000));

    ASSERT_TRUE(client
                    ->subscribeRTableQuoteBatch(
                        22, tableOf(data, {sector("880001"), sector("880002"), sector("880003")}))
                    .success);
    ASSERT_TRUE(data->waitFor([&] { return data->countFor(data->tables, 22) >= 1; }));
    EXPECT_EQ(lastReceived<blockhqtcp::PKReq>(*peer, blockhqtcp::MSGID_PK_REQ).codes_size(), 3);
    // Zero also confirms that the single sector's subscription from the first half was removed, as
    // both halves use the same client.
    EXPECT_EQ(client->subscriptionCount(), 0u);
}

// The constituents of a sector arrive as table pages of their members, asked again every 3 s
// until unsubscribed; an unknown sector is a failure with an empty page.
TEST_F(BlockPeerTest, ConstituentsOfASectorArriveAsTablePagesUntilUnsubscribed)
{
    connectAndLogIn();
    // The request goes through queryBlockComponent but is ended further down with
    // unsubscribeRTableQuoteBatch, so both must share one set of ids.
    ASSERT_TRUE(client->queryBlockComponent(41, tableOf(data, {sector("880001")})).success);
    ASSERT_TRUE(data->waitFor([&] { return data->countFor(data->tables, 41) >= 1; }));
    const auto sent =
        lastReceived<blockhqtcp::ConstituentStocksReq>(*peer, blockhqtcp::MSGID_CONSTITUENT_STOCKS_REQ);
    EXPECT_EQ(sent.code(), "880001.BK");
    EXPECT_EQ(sent.sorttype(), blockhqtcp::STOCK_ZHANGDIEFU);
    // Sent twice at once (by itself and by the stored query), the same packet both times.
    ASSERT_TRUE(peer->waitForReceived(blockhqtcp::MSGID_CONSTITUENT_STOCKS_REQ, 2, 5000));
    {
        const auto packets = peer->received(blockhqtcp::MSGID_CONSTITUENT_STOCKS_REQ);
        ASSERT_EQ(packets.size(), 2u);
        EXPECT_EQ(packets[0].message.body, packets[1].message.body);
        EXPECT_EQ(packets[0].message.requestId, packets[1].message.requestId);
    }
    // The expected rows come from the peer's own generated market. They are compared by position,
    // so the order of the members counts as well as which stocks they are.
    const auto& market = service->market();
    const auto& members = market.constituents(market.indexOf("880001.BK"));
    ASSERT_FALSE(members.empty());
    {
        std::lock_guard<std::mutex> lock(data->mutex);
        const auto& table = data->tables.front();
        EXPECT_TRUE(table.result.success) << table.result.message;
        ASSERT_EQ(table.data.size(), members.size());
        for (size_t i = 0; i < members.size(); ++i) {
            const auto& stock = market.securities()[static_cast<size_t>(members[i])];
            // Both sides are turned into code-and-market text, because the client holds a CodeID
            // while the peer's security has a key.
            EXPECT_EQ(CodeIdToCodeMarket(table.data[i].code), stock.key());
            EXPECT_GT(table.data[i].latest, 0);
        }
    }
    client->doMaintainTask(); // starts the clock
    // Three seconds in one step, from 1000 to 1003, is enough for the stored query to be due
    // again.
    clockSeconds += 3;
    client->doMaintainTask();
    ASSERT_TRUE(data->waitFor([&] { return data->countFor(data->tables, 41) >= 2; }));
    EXPECT_TRUE(client->unsubscribeRTableQuoteBatch(41).success);
    EXPECT_EQ(client->timingQueryCount(), 0u);

    // The failure must arrive as a delivery to the callback: sending the request succeeds, since
    // the client can't tell that the sector is unknown.
    ASSERT_TRUE(client->queryBlockComponent(42, tableOf(data, {sector("889999")})).success);
    ASSERT_TRUE(data->waitFor([&] { return data->countFor(data->tables, 42) >= 1; }));
    std::lock_guard<std::mutex> lock(data->mutex);
    // The recorder still holds the pages of id 41, which succeeded, so the loop looks at those of
    // id 42 alone. The wait above guarantees at least one.
    for (const auto& table : data->tables)
        if (table.id == 42) {
            EXPECT_FALSE(table.result.success);
            EXPECT_TRUE(table.data.empty());
        }
}

TEST_F(BlockPeerTest, KlinesCarryTheirIndicatorsAndTrendsAndTicksArrive)
{
    connectAndLogIn();
    common::KlineRequest request;
    request.code = sector("880001");
    request.period = 11;
    request.maxCount = 300;
    // Naming an indicator is what sets attachindex in the request; the series then comes back in
    // the same reply, under the BS key.
    request.attachIndex = {"BS"};
    request.callBacker = data;
    ASSERT_TRUE(client->requestKlineData(31, request).success);
    ASSERT_TRUE(data->waitFor([&] { return data->historyKlines.size() == 1; }));
    const auto sent = lastReceived<blockhqtcp::KLineIndexReq>(*peer, blockhqtcp::MSGID_KLINE_INDEX_REQ);
    // The requested count passes through as the limit, and period 11 becomes DAY. The range is
    // filled in by the client, as the request above sets none.
    EXPECT_EQ(sent.limit(), 300u);
    EXPECT_EQ(sent.period(), blockhqtcp::DAY);
    EXPECT_TRUE(sent.has_range());
    EXPECT_TRUE(sent.attachindex());
    {
        std::lock_guard<std::mutex> lock(data->mutex);
        const auto& bars = data->historyKlines[0].data;
        EXPECT_EQ(data->historyKlines[0].id, 31);
        ASSERT_EQ(bars.size(), 300u);
        // Times are decimal numbers, date first, with the time of day in the last nine digits:
        // 20240605093100000 leaves 93100000, which is 09:31:00.000. A daily bar leaves 0.
        EXPECT_EQ(bars.back().time % 1000000000ULL, 0u); // daily bars: time of day 0
        const auto& indicators = data->historyKlineIndicators[0];
        ASSERT_EQ(indicators.count(blockhqtcp::IndexName_BS), 1u);
        const auto& series = indicators.at(blockhqtcp::IndexName_BS);
        // The series has one point for each bar, so index i means the same bar in both. Bars
        // without a signal keep their place as a point with time 0, which the loop skips.
        EXPECT_EQ(series.points.size(), bars.size());
        ASSERT_EQ(series.lineStyles.size(), 2u);
        EXPECT_EQ(series.lineStyles[0].name, "MA5");
        size_t signals = 0;
        for (size_t i = 0; i < series.points.size(); ++i) {
            if (series.points[i].time == 0)
                continue;
            ++signals;
            EXPECT_EQ(series.points[i].time, bars[i].time);
            ASSERT_EQ(series.points[i].signal.texts.size(), 1u);
        }
        // If every point were empty, the loop would skip them all and check nothing, so at least
        // one signal is demanded.
        EXPECT_GT(signals, 0u);
    }
    // The reply has used up its entry; one left behind would mean that the client still waits for
    // an answer it already delivered.
    EXPECT_EQ(client->pendingReplyCount(), 0u);

    common::TimeShareRequest trend;
    trend.code = sector("880002");
    trend.date = quotetest::kTradingDate;
    trend.callBacker = data;
    ASSERT_TRUE(client->requestTimeShareData(32, trend).success);
    ASSERT_TRUE(client->requestDealTickData(33, trend).success);
    // The two replies have separate requests and may arrive in either order, so the wait is for
    // both before the recorder is locked and read.
    ASSERT_TRUE(data->waitFor([&] { return data->historyTimeShares.size() == 1 && data->historyTicks.size() == 1; }));
    std::lock_guard<std::mutex> lock(data->mutex);
    // One point a minute, each stamped with the minute's end: the first is 09:31, so the sixtieth
    // is 10:30, which is where the peer's fixed clock stands.
    ASSERT_EQ(data->historyTimeShares[0].data.size(), 60u); // an hour into the session
    EXPECT_EQ(data->historyTimeShares[0].data[0].time, 20240605093100000ULL);
    EXPECT_GT(data->historyTimeShares[0].data[0].previousClose, 0);
    EXPECT_EQ(data->historyTicks[0].data.size(), 240u);
    // Dividing by 1000000000 drops the nine digits of the time of day and leaves the date, for
    // example 20240605.
    EXPECT_EQ(data->historyTicks[0].data[0].time / 1000000000ULL, quotetest::kTradingDate);
}

TEST_F(BlockPeerTest, SubscriptionsAreSharedAndSentAgainAfterADrop)
{
    connectAndLogIn();
    common::KlineSubscribe subscribe;
    subscribe.code = sector("880003");
    subscribe.period = 6;
    subscribe.callBacker = data;
    auto second = std::make_shared<DataRecorder>();
    ASSERT_TRUE(client->subscribeKline(41, subscribe).success);
    // Same sector and period, different recorder and id. The client must recognise the pair as one
    // server subscription and hand each push to both callbacks.
    subscribe.callBacker = second;
    ASSERT_TRUE(client->subscribeKline(42, subscribe).success);
    ASSERT_TRUE(second->waitFor([&] { return second->realTimeKlines.size() >= 1; }));
    ASSERT_TRUE(data->waitFor([&] { return data->realTimeKlines.size() >= 1; }));
    // Counted after both recorders have received bars, so the second listener is shown to be
    // served without a second request to the peer.
    EXPECT_EQ(peer->receivedCount(blockhqtcp::MSGID_SUBSCRIBE_INDEX_REQ), 1u);
    EXPECT_EQ(lastReceived<blockhqtcp::SubscribeIndexReq>(*peer, blockhqtcp::MSGID_SUBSCRIBE_INDEX_REQ)
                  .period(),
              blockhqtcp::MINIUTE1);
    {
        std::lock_guard<std::mutex> lock(data->mutex);
        ASSERT_EQ(data->realTimeKlines[0].data.size(), 1u); // the newest bar alone
        EXPECT_EQ(data->realTimeKlines[0].data[0].time, 20240605103000000ULL);
        const auto& point = data->realTimeKlineIndicators[0].at(blockhqtcp::IndexName_BS);
        // Two values, as many as the BS series has line styles in the K-line test.
        EXPECT_EQ(point.values.size(), 2u);
    }

    // The peer drops the connection: the directory (here the test) connects again, and the
    // login sends the subscription again, so the pushes go on.
    peer->dropAllClients();
    ASSERT_TRUE(statuses->waitForCount(common::StatusType_ConnectionLost, 1));
    EXPECT_FALSE(client->isConnect());
    // The subscription belongs to the client, not to the connection, so it must survive the loss;
    // otherwise the next login would have nothing to send.
    EXPECT_EQ(client->subscriptionCount(), 1u);
    connectAndLogIn();
    ASSERT_TRUE(peer->waitForReceived(blockhqtcp::MSGID_SUBSCRIBE_INDEX_REQ, 2, 5000));
    // The count is taken after the second request has reached the peer and may already include
    // early pushes. One more than that proves that pushes flow over the new connection.
    const size_t before = second->countFor(second->realTimeKlines, 42);
    ASSERT_TRUE(second->waitFor([&] { return second->countFor(second->realTimeKlines, 42) > before; }));

    // The first listener leaves while the second remains, so no cancel may be sent, or the other
    // one would go silent. Unsubscribing 42 removes the last listener, and that sends the single
    // cancel.
    EXPECT_TRUE(client->unsubscribeKline(41).success);
    EXPECT_EQ(peer->receivedCount(blockhqtcp::MSGID_CANCEL_SUBSCRIBE_INDEX_REQ), 0u);
    EXPECT_TRUE(client->unsubscribeKline(42).success);
    ASSERT_TRUE(peer->waitForReceived(blockhqtcp::MSGID_CANCEL_SUBSCRIBE_INDEX_REQ, 1, 5000));
    EXPECT_EQ(client->subscriptionCount(), 0u);
}

// Separates two kinds of damage. A bad check or an impossible length means packet boundaries can't
// be relied on, so the connection is given up. A sound packet with an unreadable protobuf body
// costs just that one reply.
TEST_F(BlockPeerTest, CorruptStreamsDropTheConnectionAndDeliverNothing)
{
    struct Case {
        const char* name;
        bool corruptCheck;
        int lyingLength;
        bool garbage;
        bool outOfStep;
    } cases[] = {
        {"bad check", true, 0, false, true},
        {"lying length", false, 1 << 30, false, true},
        {"garbage protobuf", false, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The faults of the previous case are cleared before logging in, as they would damage the
        // login reply too. The new ones are set once the login is through, so the trend reply is
        // the first answer they are meant for.
        peer->setFaults({});
        connectAndLogIn();
        // The same client runs through all the cases and its counter isn't reset, so each case
        // compares with the value at its own start.
        const uint64_t outOfStep = client->outOfStepCount();
        peerkit::TcpFaults faults;
        faults.corruptCheck = c.corruptCheck;
        faults.lyingLength = c.lyingLength;
        peer->setFaults(faults);
        if (c.garbage)
            service->garbleNextReplies(1);
        common::TimeShareRequest trend;
        trend.code = sector("880002");
        trend.callBacker = data;
        ASSERT_TRUE(client->requestTimeShareData(51, trend).success);
        if (c.outOfStep) {
            ASSERT_TRUE(statuses->waitFor([&] { return client->outOfStepCount() > outOfStep; }));
            EXPECT_FALSE(client->isConnect());
            // The dropped connection takes the open request with it; an entry kept here would wait
            // for a reply that can't come any more.
            EXPECT_EQ(client->pendingReplyCount(), 0u);
        } else {
            // The request after it is answered normally once the bodies are sound again.
            ASSERT_TRUE(client->requestDealTickData(52, trend).success);
            ASSERT_TRUE(data->waitFor([&] { return data->historyTicks.size() == 1; }));
            EXPECT_EQ(client->pendingReplyCount(), 1u); // the garbled trend reply stays unanswered
        }
        // The recorder is shared by the cases, so this also covers the earlier ones: no damaged
        // trend reply may ever have reached the callback, not even as an empty result.
        EXPECT_TRUE(data->historyTimeShares.empty());
        peer->clearReceived();
        // Ends the connection that the garbage case leaves open and brings every case to the same
        // starting point for connectAndLogIn.
        client->disconnect();
    }
}

} // namespace
} // namespace blocktest

namespace blocktest {
namespace {

// Requests 120 one-minute bars and returns a copy of the delivery. The id must be new to the
// recorder: with a used one the count would pass 1 and the wait would fail. EXPECT is used because
// gtest's ASSERT macros can't return from a function with a result; on failure the empty vector
// trips the caller's size check.
std::vector<common::KlineBar> requestBars(feedstore::SystemBlockServer& client,
                                          const std::shared_ptr<DataRecorder>& recorder, int id)
{
    common::KlineRequest request;
    request.code = sector("880004");
    request.period = 6;
    request.maxCount = 120;
    request.callBacker = recorder;
    EXPECT_TRUE(client.requestKlineData(id, request).success);
    EXPECT_TRUE(recorder->waitFor([&] { return recorder->countFor(recorder->historyKlines, id) == 1; }));
    std::lock_guard<std::mutex> lock(recorder->mutex);
    for (const auto& delivery : recorder->historyKlines)
        if (delivery.id == id)
            return delivery.data;
    return {};
}

TEST_F(BlockPeerTest, CompressedRepliesSplitAtEveryByteDecodeTheSameAndADropMidPacketDeliversNothing)
{
    connectAndLogIn();
    const std::vector<common::KlineBar> plain = requestBars(*client, data, 61);
    ASSERT_EQ(plain.size(), 120u); // the minutes asked, today's first hour and the day before

    // Compression is an option given when the peer is set up, so the peer has to be replaced. The
    // old client goes first, and a new one is made after startPeer because it needs the new port.
    client->disconnect();
    client->release();
    peer->stop();
    peerblock::BlockPeerOptions options;
    options.compressReplies = true;
    startPeer(options);
    makeClient();
    connectAndLogIn();
    peerkit::TcpFaults faults;
    // With one byte per chunk, the header and the compressed body are both cut at every possible
    // place, so the client has to reassemble the packet before it can inflate it.
    faults.chunkSize = 1;
    peer->setFaults(faults);
    const std::vector<common::KlineBar> split = requestBars(*client, data, 62);
    ASSERT_EQ(split.size(), plain.size());
    // Both peers use the same fixed clock and the same request, so the bars must agree exactly,
    // prices included. The uncompressed, unsplit reply serves as the reference.
    for (size_t i = 0; i < plain.size(); ++i) {
        EXPECT_EQ(split[i].time, plain[i].time);
        EXPECT_EQ(split[i].close, plain[i].close);
    }

    // The reset also removes the one-byte chunks, leaving the drop as the sole fault for the last
    // request.
    faults = {};
    faults.dropMidPacket = true;
    peer->setFaults(faults);
    common::KlineRequest request;
    request.code = sector("880004");
    request.period = 11;
    request.callBacker = data;
    ASSERT_TRUE(client->requestKlineData(63, request).success);
    ASSERT_TRUE(statuses->waitForCount(common::StatusType_ConnectionLost, 1));
    // Not even a failure is delivered for the cut reply; the caller learns of it through the
    // ConnectionLost status. The pending entry is cleared all the same.
    EXPECT_EQ(data->countFor(data->historyKlines, 63), 0u);
    EXPECT_EQ(client->pendingReplyCount(), 0u);
    EXPECT_FALSE(client->isConnect());
}

} // namespace
} // namespace blocktest
