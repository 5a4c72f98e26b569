// The message centre: subscriptions at push servers and the in-process bus, and the
// questionnaire and agreement frames against the information peer and scripted replies; the
// end-to-end road from the push peer through the push-message client to a subscriber.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <filesystem>
#include <fstream>

#include "InfoPeer.h"
#include "LoginPeer.h"
#include "TestFolder.h"
#include "userkeep/LoginAccount.h"
#include "PushPeer.h"
#include "analysis/PushMessageServer.h"
#include "datacenter/CLocalMessageServer.h"
#include "info/Messages.h"

using feedstore::info::CMessages;
using feedstore::info::MessagesWiring;

namespace {

// Records titles in the order they arrive. The lock lets a delivery come from another thread; a
// test that reads while a real client is running takes the same mutex.
class Inbox final : public common::IMessageCallbacker {
public:
    void OnMessage(const common::MessageItem& item) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        titles.push_back(item.title);
    }
    std::mutex mutex;
    std::vector<std::string> titles;
};

// A push-message server that records its subscriptions; one can be set to refuse.
class ScriptedPushServer final : public IMessageServer {
public:
    explicit ScriptedPushServer(int id, bool refuses = false) : m_refuses(refuses)
    {
        m_info.serverId = id;
    }
    const common::QuoteServerInfo& getServerInfo() override { return m_info; }
    common::ServerLabel getServerLabel() const override { return common::ServerLabel_Message; }
    void registerStatusCallBacker(std::shared_ptr<common::StatusCallBacker>) override {}
    void unregisterStatusCallBacker(std::shared_ptr<common::StatusCallBacker>) override {}
    common::Result init() override { return common::Result::ok(); }
    common::Result reinit() override { return common::Result::ok(); }
    common::Result release() override { return common::Result::ok(); }
    common::Result connect() override { return common::Result::ok(); }
    common::Result disconnect() override { return common::Result::ok(); }
    bool isConnect() override { return true; }
    int generateRequestID() override { return ++m_ids; }
    common::Result subscirbeMessage(int id, common::MessageType type,
                                    std::shared_ptr<common::IMessageCallbacker> callBacker) override
    {
        // A refusal returns before the map is touched, so an empty map proves that the server
        // holds no subscription.
        if (m_refuses)
            return common::Result::fail("refused");
        // The id is the key: the same id again replaces its entry. The map therefore counts ids,
        // not calls. The entry shares ownership of the callback until it is removed.
        subscriptions[id] = {type, callBacker};
        return common::Result::ok();
    }
    common::Result unsubscirbeMessage(int id) override
    {
        // An id that is not there is no error; erase then does nothing.
        subscriptions.erase(id);
        return common::Result::ok();
    }
    // Delivers to every subscription whatever its type, so filtering by type is not tested with
    // this server. The callbacks must not subscribe or unsubscribe here, as that would change the
    // map during the loop.
    void push(const std::string& title)
    {
        common::MessageItem item;
        item.title = title;
        for (auto& [id, subscription] : subscriptions)
            subscription.second->OnMessage(item);
    }
    std::map<int, std::pair<int, std::shared_ptr<common::IMessageCallbacker>>> subscriptions;

private:
    common::QuoteServerInfo m_info;
    bool m_refuses;
    int m_ids = 100;
};

// Time stands still until a test moves it, so what depends on elapsed seconds happens at a chosen
// point. The start is the same instant as the push peer's clock in the last test, there in
// milliseconds. The value is atomic so that other threads may read it while the test changes it.
struct HandSetClock : feedstore::IClock {
    std::atomic<int64_t> seconds{1'717'554'600};
    int64_t nowSeconds() override { return seconds.load(); }
    // False says that no server time is known; the two outputs are left unwritten.
    bool serverTime(int&, int&) override { return false; }
};

// Hands each "ready" of a push client on to the message centre, as the directory's status
// watcher does in the library, and counts them.
class ReadyRelay final : public common::StatusCallBacker {
public:
    ReadyRelay(CMessages& messages, std::shared_ptr<IServer> server)
        : m_messages(messages), m_server(std::move(server))
    {
    }
    void onStatus(common::StatusType type, const common::Result& result, int) override
    {
        if (type != common::StatusType_Ready || !result.success)
            return;
        // The message centre is called before the lock is taken, so none of its work runs under
        // this mutex. The count goes up afterwards: whoever sees 2 knows that both reports have
        // already been handed on.
        m_messages.onServerReady(m_server);
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_ready;
        m_changed.notify_all();
    }
    // Ready, logged in, ready: the client has logged in.
    bool waitForLogin()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate is checked before waiting, so readies that came earlier are not missed,
        // and spurious wake-ups do no harm. After ten seconds without a second one it returns
        // false and the test fails instead of hanging.
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_ready >= 2; });
    }

private:
    // Held by reference, so the message centre must still be there for each status that arrives.
    CMessages& m_messages;
    std::shared_ptr<IServer> m_server;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_ready = 0;
};

} // namespace

TEST(MessagesTest, NoticesFromTheBusAndEveryPushServerThatTakesTheSubscription)
{
    // The message centre keeps a pointer to the bus, and its wiring reads the server set by
    // reference. Both are declared before it and so are destroyed after it.
    CLocalMessageServer bus;
    auto good = std::make_shared<ScriptedPushServer>(1);
    auto refusing = std::make_shared<ScriptedPushServer>(2, true);
    auto late = std::make_shared<ScriptedPushServer>(3);
    ServerSet connected;
    MessagesWiring wiring;
    wiring.bus = &bus;
    // Returns the set as it is at the time of the call, so the assignment further down takes
    // effect without new wiring.
    wiring.pushServers = [&] { return connected; };
    CMessages messages(wiring);
    auto inbox = std::make_shared<Inbox>();

    // Without push servers the bus still delivers.
    const int id = messages.generateRequestID();
    EXPECT_EQ(messages.generateRequestID(), id + 1);
    ASSERT_TRUE(messages.subscribe(id, 1, inbox).success);
    common::MessageItem notice;
    notice.title = "bus";
    bus.pushMsg(notice);
    ASSERT_TRUE(messages.unsubscribe(id).success);
    bus.pushMsg(notice);
    // The bus pushed twice, but the second notice came after unsubscribe, so one title is there.
    EXPECT_EQ(inbox->titles, std::vector<std::string>{"bus"});

    connected = {good, refusing};
    // The id was given back by unsubscribe and can be used again. One refusing server does not
    // make the subscription fail, since the bus and the other server took it.
    ASSERT_TRUE(messages.subscribe(id, 1, inbox).success);
    EXPECT_EQ(good->subscriptions.size(), 1u);
    EXPECT_EQ(good->subscriptions.begin()->second.first, 1);
    EXPECT_TRUE(refusing->subscriptions.empty());
    good->push("push");
    // A server ready after the subscription is subscribed then, once.
    messages.onServerReady(late);
    messages.onServerReady(late);
    // This server was already reached by subscribe, so its later ready must not add a second
    // subscription; that would bring each of its notices twice.
    messages.onServerReady(good);
    EXPECT_EQ(late->subscriptions.size(), 1u);
    EXPECT_EQ(good->subscriptions.size(), 1u);
    late->push("late");
    // One call must end the subscription everywhere: at the server known from the start and at the
    // one that came in through onServerReady.
    ASSERT_TRUE(messages.unsubscribe(id).success);
    EXPECT_TRUE(good->subscriptions.empty());
    EXPECT_TRUE(late->subscriptions.empty());
    bus.pushMsg(notice);
    // Exactly one title from each source, in the order pushed; the last bus notice came after
    // unsubscribe and is absent.
    EXPECT_EQ(inbox->titles, (std::vector<std::string>{"bus", "push", "late"}));
}

TEST(MessagesTest, QuestionnaireAndAgreementReplies)
{
    using namespace feedstore::info;
    // State 1 asks for the frame and state 2 does not; a missing address leaves the caller's as it
    // was. A code sent as text passes, but its data is not taken: state 1 in the third reply still
    // gives no frame. In the fourth, a state sent as text and an address sent as number are
    // skipped field by field.
    const struct {
        const char* reply;
        bool success;
        bool frame;
        const char* address;
        bool closeable;
    } surveys[] = {
        {R"({"code":0,"data":{"isFrameState":1,"frameUrlPC":"x","frameCloseable":0}})", true,
         true, "x", false},
        {R"({"code":0,"data":{"isFrameState":2,"frameCloseable":1}})", true, false, "kept", true},
        {R"({"code":"0","data":{"isFrameState":1}})", true, false, "kept", true},
        {R"({"code":0,"data":{"isFrameState":"1","frameUrlPC":7}})", true, false, "kept", true},
        {R"({"code":3,"msg":"\u5fd9"})", false, false, "kept", true},
        {R"({"code":0,)", false, false, "kept", true},
    };
    for (const auto& s : surveys) {
        // The values beforehand are the opposite of what the first reply brings, so each output is
        // seen to change there and to stay in the replies that bring nothing.
        bool frame = false, closeable = true;
        std::string address = "kept";
        common::Result result = readQuestionnaireReply(s.reply, frame, address, closeable);
        EXPECT_EQ(result.success, s.success) << s.reply;
        EXPECT_EQ(frame, s.frame) << s.reply;
        EXPECT_EQ(address, s.address) << s.reply;
        EXPECT_EQ(closeable, s.closeable) << s.reply;
    }
    bool frame = false, closeable = false;
    std::string address;
    EXPECT_EQ(readQuestionnaireReply(R"({"code":3,"msg":"\u5fd9"})", frame, address, closeable).message,
              "获取问卷调查请求失败！code[3],msg[忙]");
    // A missing text gives empty brackets.
    EXPECT_EQ(readCloseReply(R"({"code":4})").message,
              "问卷调查弹窗关闭同步后台请求失败！code[4],msg[]");
    // A reply without a code counts as success here; a failure needs a code that says so.
    EXPECT_TRUE(readCloseReply(R"({"msg":"x"})").success);

    // 10001 is passed on in the result's code, so a caller can tell an order already signed from
    // other failures without comparing texts.
    common::Result signedTwice = readAgreementSubmitReply(R"({"code":10001,"msg":"\u5df2"})", "");
    EXPECT_FALSE(signedTwice.success);
    EXPECT_EQ(signedTwice.code, 10001);
    EXPECT_EQ(signedTwice.message, "已;重复签订");
    // Submitting is stricter than the questionnaire: a code of "0" as text is a failure. The
    // message names the address without its scheme and quotes the reply.
    common::Result text = readAgreementSubmitReply(R"({"code":"0"})", "http://h/submit");
    EXPECT_EQ(text.message, "CCM协议同意并提交请求失败！ULR=h/submit,Rsepond={\"code\":\"0\"}");
    EXPECT_TRUE(readAgreementSubmitReply(R"({"code":0})", "").success);

    AgreementFrameData data;
    // One element that is no object fails the whole frame and leaves no agreements behind.
    EXPECT_FALSE(readAgreementFrameReply(R"({"code":0,"data":{"agreementList":[1]}})", data));
    EXPECT_TRUE(data.agreements.empty());
}

TEST(MessagesPeerTest, FramesAndConsentAgainstThePeer)
{
    peerkit::HttpPeer peer;
    auto service = peerinfo::setupInfoPeer(peer);
    ASSERT_TRUE(peer.start().success);
    MessagesWiring wiring;
    wiring.configured = true;
    wiring.base = peer.baseUrl();
    wiring.bussUser = peer.baseUrl() + peerinfo::kBussUserRoot;
    CMessages messages(wiring);

    bool frame = false, closeable = false;
    std::string address;
    ASSERT_TRUE(messages.getQuestionnaire(frame, address, closeable).success);
    EXPECT_TRUE(frame);
    EXPECT_TRUE(closeable);
    // on the peer the client asked, with the sheet of the account
    EXPECT_EQ(address.rfind(peer.baseUrl() + "/web/survey.html?paper=21&sheet=", 0), 0u) << address;
    // The paper number in the body is the one the survey address above asks for.
    EXPECT_EQ(peer.requests(peerinfo::kSurveyFramePath)[0].body, R"({"paperId":21})");
    ASSERT_TRUE(messages.postCloseQuestionnaireSyncToServer().success);
    EXPECT_EQ(peer.requests(peerinfo::kSurveyClosePath)[0].body, R"({"paperId":21})");

    AgreementFrameData data = messages.getAgreementFrame();
    ASSERT_EQ(data.orders.size(), 3u); // two paid in the same second both stay
    // The iterator moves on inside the checks below, once for each order, so those lines depend on
    // their sequence: the duration belongs to the second order.
    auto order = data.orders.begin();
    EXPECT_EQ(order->orderNo, "QV2024060401");
    EXPECT_EQ(order->skuName, "\"智能\"选股");
    EXPECT_EQ((++order)->orderNo, "QV2024060501");
    EXPECT_EQ(order->serviceDuration, 3);
    EXPECT_EQ((++order)->orderNo, "QV2024060502");
    ASSERT_EQ(data.agreements.size(), 3u);
    EXPECT_EQ(data.agreements[0].id, 7);
    EXPECT_EQ(data.agreements[0].title, "业务风险揭示书");
    EXPECT_EQ(data.agreements[1].content.find("本协议由您与Quorvin"), 0u);
    EXPECT_EQ(data.agreements[2].id, 9); // in reply order
    // The agreement frame is asked for without a body, unlike the other three requests here.
    EXPECT_EQ(peer.requests(peerinfo::kAgreementFramePath)[0].body, "");

    // The peer remembers the consent, so the same order a second time must come back as already
    // signed.
    ASSERT_TRUE(messages.postAgreementSubmit("QV2024060501").success);
    common::Result again = messages.postAgreementSubmit("QV2024060501");
    EXPECT_EQ(again.code, 10001);
    EXPECT_EQ(again.message, "协议已签订;重复签订");
    // No such order is expected, so the result is not checked; the point is that the quote arrives
    // escaped.
    messages.postAgreementSubmit("a\"b");
    EXPECT_EQ(peer.requests(peerinfo::kAgreementSubmitPath).back().body, R"({"orderNo":"a\"b"})");

    // Faulty replies: empty data, failures, nothing kept from them.
    for (auto fault : {peerinfo::IndicatorFault::ErrorObject, peerinfo::IndicatorFault::UnpairedBraces,
                       peerinfo::IndicatorFault::NotObjects, peerinfo::IndicatorFault::GbkBytes}) {
        service->setFault(peerinfo::kAgreementFramePath, fault);
        EXPECT_TRUE(messages.getAgreementFrame().orders.empty()) << int(fault);
    }
    service->setFault(peerinfo::kSurveyFramePath, peerinfo::IndicatorFault::ErrorObject);
    // The earlier successful call set this to true. It is reset so that the check below shows the
    // failed call did not write to it.
    frame = false;
    EXPECT_FALSE(messages.getQuestionnaire(frame, address, closeable).success);
    EXPECT_FALSE(frame);

    // Without a configuration the calls that return a result give a reason of their own, and the
    // agreement frame is simply empty.
    CMessages unconfigured{MessagesWiring{}};
    EXPECT_EQ(unconfigured.getQuestionnaire(frame, address, closeable).message, "请求失败,无配置实例!");
    EXPECT_EQ(unconfigured.postAgreementSubmit("1").message, "获取CCM协议签订请求失败,无配置实例!");
    EXPECT_TRUE(unconfigured.getAgreementFrame().orders.empty());
}

// The account of a real login and the device token of an adapter list of the test's own.
TEST(MessagesPushRoadTest, PushedAndBusNoticesReachSubscribersThroughTheRealClient)
{
    peerkit::HttpPeer accounts;
    peerlogin::setupLoginPeer(accounts);
    ASSERT_TRUE(accounts.start().success);
    // The login account is one object for the whole process. What is set on it here stays set
    // until the end of the test clears it.
    ILoginAccount::instance()->setServiceUrls({accounts.baseUrl() + "/account/login",
                                               accounts.baseUrl() + "/account/authCodeLogin",
                                               accounts.baseUrl() + "/account/quoteToken",
                                               accounts.baseUrl() + "/account/authority", {}});
    LoginUserInfo user;
    ASSERT_TRUE(ILoginAccount::instance()->Login("qv_alice", "Alice#2026", 1, user).success);
    TestFolder sys;
    std::filesystem::create_directories(sys.path() / "class/net/eth0");
    // The temporary stream is closed at the end of this statement, so the address is on disk
    // before anyone reads it. The folders follow the layout of Linux's /sys.
    std::ofstream(sys.path() / "class/net/eth0/address") << "52:54:0a:bc:de:f1\n";
    userkeep::setDeviceRoot(sys.path().string());

    peerkit::TcpPeer peer(peerkit::TcpPeerOptions{"push", 0, 60000});
    peerpush::PushPeerOptions options;
    options.token = peerlogin::demoQuoteToken; // the account's token, as the login gave it
    // 2024-06-05 10:30 Beijing: its watch notice is due
    options.clock = [] { return 1717554600000ull; };
    auto service = peerpush::setupPushPeer(peer, options);
    ASSERT_TRUE(peer.start().success);

    HandSetClock clock;
    common::QuoteServerInfo info;
    info.serverId = 9;
    info.address = "127.0.0.1";
    info.port = peer.port();
    auto client = std::make_shared<feedstore::CMessageServer>(info); // the account manager's
    // The client gets a pointer to the clock, which therefore has to outlive it.
    client->setClock(&clock);
    // The test calls doMaintainTask itself, so notices are handed on where it says so.
    client->setJoinMaintenance(false);
    ASSERT_TRUE(client->init().success);

    CLocalMessageServer bus;
    ServerSet connected; // the directory's connected push servers: none yet
    MessagesWiring wiring;
    wiring.bus = &bus;
    wiring.pushServers = [&] { return connected; };
    CMessages messages(wiring);
    auto relay = std::make_shared<ReadyRelay>(messages, client);
    // Registered before connect(); otherwise the first ready could pass unseen and waitForLogin,
    // which needs two, would time out.
    client->registerStatusCallBacker(relay);

    // Subscribed before the push server is ready: the bus delivers at once, the server's
    // notices once it has logged in and reported ready.
    auto all = std::make_shared<Inbox>(), column7 = std::make_shared<Inbox>();
    // The two subscribers differ in their type: 1 receives every column, 7 just its own.
    const int allId = messages.generateRequestID(), column7Id = messages.generateRequestID();
    ASSERT_TRUE(messages.subscribe(allId, 1, all).success);
    ASSERT_TRUE(messages.subscribe(column7Id, 7, column7).success);
    common::MessageItem notice;
    notice.title = "bus";
    bus.pushMsg(notice);

    ASSERT_TRUE(client->connect().success);
    ASSERT_TRUE(relay->waitForLogin());
    ASSERT_EQ(service->logins().size(), 1u);
    // The user id stands without quotes, as a number. The adapter address from the file appears in
    // capitals with dashes: 52:54:0a becomes 52-54-0A.
    EXPECT_EQ(service->logins()[0], "{\"userId\":" + ILoginAccount::instance()->getAccountInfo().userId +
                                        ",\"token\":\"" + peerlogin::demoQuoteToken +
                                        "\",\"deviceId\":\"52-54-0A-BC-DE-F1\"}");
    // From here the wiring reports this client too. The subscriptions themselves got there
    // earlier, through the relay's ready reports.
    connected = {client};
    client->doMaintainTask();      // the hand-on clock starts
    service->pushNotices(peer, 3); // columns 7, 5, 1
    // The notices arrive on another thread, so the test polls for them. 2000 rounds of 5 ms limit
    // the wait to about ten seconds, and the ASSERT after the loop reports a shortfall.
    for (int i = 0; i < 2000 && client->pendingCount() < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(client->pendingCount(), 3u);
    // Received notices are held back until time has passed. With the clock three seconds further
    // on, the next maintenance run hands them to the subscribers.
    clock.seconds += 3;
    client->doMaintainTask();
    {
        // The block ends the lock before the next steps, as later deliveries to this inbox need
        // the same mutex.
        std::lock_guard<std::mutex> lock(all->mutex);
        ASSERT_EQ(all->titles.size(), 4u) << "bus notice and three pushed, each once";
        EXPECT_EQ(all->titles[0], "bus");
    }
    {
        std::lock_guard<std::mutex> lock(column7->mutex);
        // The bus hands every notice on; of the pushed ones only column 7's.
        EXPECT_EQ(column7->titles.size(), 2u);
    }

    // After unsubscribe nothing reaches the subscriber, neither pushed nor from the bus.
    ASSERT_TRUE(messages.unsubscribe(allId).success);
    service->pushNotices(peer, 2);
    for (int i = 0; i < 2000 && client->pendingCount() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Exactly two pending also shows that the three from before were handed on and not kept.
    ASSERT_EQ(client->pendingCount(), 2u);
    clock.seconds += 3;
    client->doMaintainTask();
    bus.pushMsg(notice);
    {
        std::lock_guard<std::mutex> lock(all->mutex);
        // Still the four from before: neither the two pushed notices nor the second bus notice was
        // added.
        EXPECT_EQ(all->titles.size(), 4u);
    }
    ASSERT_TRUE(messages.unsubscribe(column7Id).success);
    client->release();

    // A computer without an adapter address: no login goes out, the query's reason is told.
    std::filesystem::remove_all(sys.path() / "class");
    auto bare = std::make_shared<feedstore::CMessageServer>(info);
    bare->setJoinMaintenance(false);
    ASSERT_TRUE(bare->init().success);
    // The refusal is the direct result of connect(), so no waiting is needed. The peer's count of
    // one login confirms that nothing was sent.
    const common::Result refused = bare->connect();
    EXPECT_FALSE(refused.success);
    EXPECT_NE(refused.message.find("没有设备标识"), std::string::npos) << refused.message;
    EXPECT_EQ(service->logins().size(), 1u);
    bare->release();
    peer.stop();
    // The device root and the login belong to the process. They are cleared so that later tests do
    // not run with this test's folder, user or peer.
    userkeep::setDeviceRoot("");
    ILoginAccount::instance()->Logout();
    ILoginAccount::instance()->setServiceUrls({});
}
