// The message centre: subscriptions at push servers and the in-process bus, and the
// questionnaire and agreement frames against the information peer and scripted replies.
#include <gtest/gtest.h>

#include <mutex>

#include "InfoPeer.h"
#include "datacenter/CLocalMessageServer.h"
#include "info/Messages.h"

using feedstore::info::CMessages;
using feedstore::info::MessagesWiring;

namespace {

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
        if (m_refuses)
            return common::Result::fail("refused");
        subscriptions[id] = {type, callBacker};
        return common::Result::ok();
    }
    common::Result unsubscirbeMessage(int id) override
    {
        subscriptions.erase(id);
        return common::Result::ok();
    }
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

} // namespace

TEST(MessagesTest, NoticesFromTheBusAndEveryPushServerThatTakesTheSubscription)
{
    CLocalMessageServer bus;
    auto good = std::make_shared<ScriptedPushServer>(1);
    auto refusing = std::make_shared<ScriptedPushServer>(2, true);
    auto late = std::make_shared<ScriptedPushServer>(3);
    ServerSet connected;
    MessagesWiring wiring;
    wiring.bus = &bus;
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
    EXPECT_EQ(inbox->titles, std::vector<std::string>{"bus"});

    connected = {good, refusing};
    ASSERT_TRUE(messages.subscribe(id, 1, inbox).success);
    EXPECT_EQ(good->subscriptions.size(), 1u);
    EXPECT_EQ(good->subscriptions.begin()->second.first, 1);
    EXPECT_TRUE(refusing->subscriptions.empty());
    good->push("push");
    // A server ready after the subscription is subscribed then, once.
    messages.onServerReady(late);
    messages.onServerReady(late);
    messages.onServerReady(good);
    EXPECT_EQ(late->subscriptions.size(), 1u);
    EXPECT_EQ(good->subscriptions.size(), 1u);
    late->push("late");
    ASSERT_TRUE(messages.unsubscribe(id).success);
    EXPECT_TRUE(good->subscriptions.empty());
    EXPECT_TRUE(late->subscriptions.empty());
    bus.pushMsg(notice);
    EXPECT_EQ(inbox->titles, (std::vector<std::string>{"bus", "push", "late"}));
}

TEST(MessagesTest, QuestionnaireAndAgreementReplies)
{
    using namespace feedstore::info;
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
    EXPECT_EQ(readCloseReply(R"({"code":4})").message,
              "问卷调查弹窗关闭同步后台请求失败！code[4],msg[]");
    EXPECT_TRUE(readCloseReply(R"({"msg":"x"})").success);

    common::Result signedTwice = readAgreementSubmitReply(R"({"code":10001,"msg":"\u5df2"})", "");
    EXPECT_FALSE(signedTwice.success);
    EXPECT_EQ(signedTwice.code, 10001);
    EXPECT_EQ(signedTwice.message, "已;重复签订");
    common::Result text = readAgreementSubmitReply(R"({"code":"0"})", "http://h/submit");
    EXPECT_EQ(text.message, "CCM协议同意并提交请求失败！ULR=h/submit,Rsepond={\"code\":\"0\"}");
    EXPECT_TRUE(readAgreementSubmitReply(R"({"code":0})", "").success);

    AgreementFrameData data;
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
    EXPECT_EQ(address, "http://127.0.0.1:28180/web/survey.html?paper=21");
    EXPECT_EQ(peer.requests(peerinfo::kSurveyFramePath)[0].body, R"({"paperId":21})");
    ASSERT_TRUE(messages.postCloseQuestionnaireSyncToServer().success);
    EXPECT_EQ(peer.requests(peerinfo::kSurveyClosePath)[0].body, R"({"paperId":21})");

    AgreementFrameData data = messages.getAgreementFrame();
    ASSERT_EQ(data.orders.size(), 3u); // two paid in the same second both stay
    auto order = data.orders.begin();
    EXPECT_EQ(order->orderNo, "QV2024060401");
    EXPECT_EQ(order->skuName, "\"智能\"选股");
    EXPECT_EQ((++order)->orderNo, "QV2024060501");
    EXPECT_EQ(order->serviceDuration, 3);
    EXPECT_EQ((++order)->orderNo, "QV2024060502");
    ASSERT_EQ(data.agreements.size(), 2u);
    EXPECT_EQ(data.agreements[0].id, 7);
    EXPECT_EQ(data.agreements[0].title, "服务协议7");
    EXPECT_EQ(data.agreements[1].content, "第3条：风险提示。");
    EXPECT_EQ(peer.requests(peerinfo::kAgreementFramePath)[0].body, "");

    ASSERT_TRUE(messages.postAgreementSubmit("QV2024060501").success);
    common::Result again = messages.postAgreementSubmit("QV2024060501");
    EXPECT_EQ(again.code, 10001);
    EXPECT_EQ(again.message, "协议已签订;重复签订");
    messages.postAgreementSubmit("a\"b");
    EXPECT_EQ(peer.requests(peerinfo::kAgreementSubmitPath).back().body, R"({"orderNo":"a\"b"})");

    // Faulty replies: empty data, failures, nothing kept from them.
    for (auto fault : {peerinfo::IndicatorFault::ErrorObject, peerinfo::IndicatorFault::UnpairedBraces,
                       peerinfo::IndicatorFault::NotObjects, peerinfo::IndicatorFault::GbkBytes}) {
        service->setFault(peerinfo::kAgreementFramePath, fault);
        EXPECT_TRUE(messages.getAgreementFrame().orders.empty()) << int(fault);
    }
    service->setFault(peerinfo::kSurveyFramePath, peerinfo::IndicatorFault::ErrorObject);
    frame = false;
    EXPECT_FALSE(messages.getQuestionnaire(frame, address, closeable).success);
    EXPECT_FALSE(frame);

    CMessages unconfigured{MessagesWiring{}};
    EXPECT_EQ(unconfigured.getQuestionnaire(frame, address, closeable).message, "请求失败,无配置实例!");
    EXPECT_EQ(unconfigured.postAgreementSubmit("1").message, "获取CCM协议签订请求失败,无配置实例!");
    EXPECT_TRUE(unconfigured.getAgreementFrame().orders.empty());
}
