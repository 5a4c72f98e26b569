// A corrupt stream from the server: bad checks, lying lengths and garbage drop the connection,
// deliver nothing wrong and are followed by a new session through the directory's reconnect.
#include "QuotePeerFixture.h"

#include <thread>

#include "quoteserver/QuotePacket.h"
#include "quoteserver/WireBytes.h"

using namespace quotetest;

namespace {
common::KlineRequest dailyRequest(const std::shared_ptr<DataRecorder>& recorder)
{
    common::KlineRequest request;
    request.code = stock("600000");
    request.period = 11;
    request.maxCount = 30;
    request.callBacker = recorder;
    return request;
}
} // namespace

class CorruptStream : public QuotePeerFixture, public ::testing::WithParamInterface<int> {};

TEST_P(CorruptStream, IsDroppedAndNothingWrongIsDelivered)
{
    connectReady();
    auto recorder = std::make_shared<DataRecorder>();
    peerkit::TcpFaults faults;
    if (GetParam() == 0)
        faults.corruptCheck = true;
    if (GetParam() == 1)
        faults.garbageBytes = 23;
    peer->setFaults(faults);
    ASSERT_TRUE(server->requestKlineData(1, dailyRequest(recorder)).success);
    ASSERT_TRUE(statuses->waitFor([&] { return server->outOfStepCount() > 0; }));
    EXPECT_FALSE(server->isConnect()); // the directory's check connects it again
    peer->setFaults({});
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(recorder->historyKlines.empty());

    // What the directory does: connect again; the routers then send their requests again.
    ASSERT_TRUE(server->connect().success);
    ASSERT_TRUE(statuses->waitForCount(common::StatusType_Ready, 2));
    ASSERT_TRUE(server->requestKlineData(2, dailyRequest(recorder)).success);
    ASSERT_TRUE(recorder->waitFor([&] { return !recorder->historyKlines.empty(); }));
    std::lock_guard<std::mutex> lock(recorder->mutex);
    EXPECT_EQ(recorder->historyKlines[0].id, 2);
    EXPECT_EQ(recorder->historyKlines[0].data.size(), 30u);
}

INSTANTIATE_TEST_SUITE_P(QuotePeer, CorruptStream, ::testing::Values(0, 1));

TEST_F(QuotePeerFixture, LyingBodyLengthIsNeverAllocated)
{
    connectReady();
    ASSERT_TRUE(peer->waitForClients(1, 2000));
    feedstore::Package head;
    head.messageId = 1031;
    head.requestId = 1;
    head.bodyLength = 0x7FFFFFFF;
    char bytes[17];
    head.encodeHead(bytes, 17);
    peer->sendRaw(peer->clients().at(0), std::string(bytes, 17) + std::string(64, 'x'));
    ASSERT_TRUE(statuses->waitFor([&] { return server->outOfStepCount() > 0; }));
    EXPECT_LE(server->receiveCapacity(), 0x100000u);
}

TEST_F(QuotePeerFixture, LyingCountInAReplyDeliversNothing)
{
    connectReady();
    auto recorder = std::make_shared<DataRecorder>();
    ASSERT_TRUE(server->requestKlineData(1, dailyRequest(recorder)).success);
    ASSERT_TRUE(recorder->waitFor([&] { return !recorder->historyKlines.empty(); }));
    // A well-framed 1031 whose count announces more bars than its body holds.
    ASSERT_TRUE(server->requestKlineData(2, dailyRequest(recorder)).success);
    std::string body(9 + 2 + 48, '\0');
    feedstore::wire::writeU16(body.data() + 9, 5);
    peerkit::PeerMessage message;
    message.messageId = 1031;
    ASSERT_TRUE(peer->waitForReceived(2010, 2, 2000));
    const auto requests = peer->received(2010);
    ASSERT_EQ(requests.size(), 2u);
    message.requestId = requests[1].message.requestId + 1000; // an id nobody waits for
    message.body = body;
    peer->send(peer->clients().at(0), message);
    message.requestId = requests[1].message.requestId;
    peer->send(peer->clients().at(0), message);
    ASSERT_TRUE(recorder->waitFor([&] { return recorder->historyKlines.size() == 2; }));
    std::lock_guard<std::mutex> lock(recorder->mutex);
    // The broken copy is refused whether it comes before or after the genuine answer.
    EXPECT_EQ(recorder->historyKlines[1].id, 2);
    EXPECT_EQ(recorder->historyKlines[1].data.size(), 30u);
    EXPECT_EQ(server->outOfStepCount(), 0u);
}
