/*
 * Pushes messages through CLocalMessageServer and counts in Receiver objects what arrives under
 * which subscription id. Receiver counts first and then runs an optional body, so a test can act
 * on the server from inside a delivery. The subscription tests each build a server of their own,
 * while the id test uses the process-wide instance.
 */
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "datacenter/CLocalMessageServer.h"

namespace {

class Receiver : public common::IMessageCallbacker {
public:
    std::atomic<int> received{0};
    std::function<void(const common::MessageItem&)> body;
    void OnMessage(const common::MessageItem& item) override
    {
        ++received;
        if (body)
            body(item);
    }
};

common::MessageItem notice(int code)
{
    common::MessageItem item;
    item.columnId = -5;
    item.linkageType = code;
    return item;
}

} // namespace

TEST(LocalMessageServerTest, SubscriptionRulesAndRelease)
{
    CLocalMessageServer bus;
    auto first = std::make_shared<Receiver>();
    auto second = std::make_shared<Receiver>();
    EXPECT_TRUE(bus.subscirbeMessage(1, 1, first).success);
    // Id 1 is taken by first, so a second subscriber under it is refused and first keeps its
    // place.
    EXPECT_EQ(bus.subscirbeMessage(1, 1, second).message, "参数错误");
    EXPECT_EQ(bus.subscirbeMessage(2, 1, nullptr).message, "参数错误");
    EXPECT_TRUE(bus.subscirbeMessage(3, 7, second).success); // the type does not filter
    auto item = notice(1005);
    bus.pushMsg(item);
    EXPECT_EQ(first->received, 1);
    EXPECT_EQ(second->received, 1);
    EXPECT_TRUE(bus.unsubscirbeMessage(42).success);

    // Release drops the subscriptions but leaves the server usable: the next push does not raise
    // first's count, and id 1 can be taken again.
    EXPECT_TRUE(bus.release().success);
    bus.pushMsg(item);
    EXPECT_EQ(first->received, 1);
    EXPECT_TRUE(bus.subscirbeMessage(1, 1, first).success);
    EXPECT_TRUE(bus.isConnect());
    EXPECT_EQ(bus.getServerLabel(), common::ServerLabel_Message);
    EXPECT_EQ(bus.getServerInfo().serverId, -1);
}

TEST(LocalMessageServerTest, CallbackMaySubscribeAndUnsubscribe)
{
    CLocalMessageServer bus;
    auto late = std::make_shared<Receiver>();
    auto subscriber = std::make_shared<Receiver>();
    subscriber->body = [&](const common::MessageItem&) {
        // The added 100 keeps the new id clear of 1, which is still taken here. Both calls change
        // the subscriptions while pushMsg is delivering on this same thread.
        bus.subscirbeMessage(bus.generateRequestID() + 100, 1, late);
        bus.unsubscirbeMessage(1);
    };
    ASSERT_TRUE(bus.subscirbeMessage(1, 1, subscriber).success);
    auto item = notice(1014);
    bus.pushMsg(item);
    bus.pushMsg(item);
    EXPECT_EQ(subscriber->received, 1);
    EXPECT_EQ(late->received, 1); // joined during the first push, served from the second
}

TEST(LocalMessageServerTest, NoMessageArrivesAfterUnsubscribeReturned)
{
    CLocalMessageServer bus;
    auto receiver = std::make_shared<Receiver>();
    ASSERT_TRUE(bus.subscirbeMessage(1, 1, receiver).success);
    std::atomic<bool> stop{false};
    std::thread sender([&] {
        auto item = notice(1005);
        while (!stop)
            bus.pushMsg(item);
    });
    // A hundred deliveries prove that the sender is running, so the unsubscribe below meets pushes
    // under way.
    while (receiver->received < 100)
        std::this_thread::yield();
    bus.unsubscirbeMessage(1);
    const int after = receiver->received;
    for (int i = 0; i < 1000; ++i)
        std::this_thread::yield();
    stop = true;
    sender.join();
    EXPECT_EQ(receiver->received, after);
}

TEST(LocalMessageServerTest, RequestIdsCountUpFromZero)
{
    // The instance is shared by the process, so the first id seen here need not be 0; just the
    // step of one is exact.
    const int first = CLocalMessageServer::instance()->generateRequestID();
    EXPECT_GE(first, 0);
    EXPECT_EQ(CLocalMessageServer::instance()->generateRequestID(), first + 1);
    EXPECT_EQ(CLocalMessageServer::instance(), CLocalMessageServer::instance());
}
