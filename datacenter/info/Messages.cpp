#include "info/Messages.h"
#include "common/JsonText.h"

#include <json/json.h>

#include <cstdio>
#include <memory>

#include "common/Convert.h"
#include "common/HttpHelper.h"
#include "config/IQuoteSysCfg.h"
#include "datacenter/CLocalMessageServer.h"
#include "datacenter/IConnectServer.h"
#include "support/ConfigurationService.h"
#include "support/FeedstoreLog.h"

namespace feedstore::info {

namespace {

constexpr const char* kSurveyBody = "{\"paperId\":21}";
std::atomic<int> g_requestIds{0};

std::string quoted(const std::string& reply)
{
    return reply.size() > 1024 ? reply.substr(0, 1024) : reply;
}

bool parse(const std::string& reply, Json::Value& root)
{
    common::JsonReadOptions options;
    options.failIfExtra = true;
    return common::parseJsonText(reply, root, options);
}

// A text member converted to GBK; false when it is there but is no UTF-8.
bool takeText(const Json::Value& object, const char* key, std::string& field)
{
    const Json::Value& value = object[key];
    if (!value.isString())
        return true;
    std::string gbk;
    if (!Convert::utf8_2_gbk(value.asString(), gbk))
        return false;
    field = std::move(gbk);
    return true;
}

std::string messageOf(const Json::Value& root)
{
    std::string message;
    if (!takeText(root, "msg", message))
        message.clear();
    return message;
}

std::string codeText(const char* prefix, int code, const std::string& message)
{
    char number[16];
    std::snprintf(number, sizeof number, "%d", code);
    return std::string(prefix) + "code[" + number + "],msg[" + message + "]";
}

std::string jsonFailure(const std::string& reply)
{
    return "json解析失败！cstrRespond[" + quoted(reply) + "]";
}

std::string escapedJson(const std::string& utf8)
{
    std::string out;
    for (unsigned char c : utf8) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// The account's own questionnaire and agreements: the service knows the logged-in user by the
// user headers the HTTP client adds for the service at serviceUrl.
bool post(const std::string& address, const std::string& body, std::string& reply,
          const std::string& serviceUrl)
{
    std::shared_ptr<HttpHelper> http = HttpHelper::getInstance();
    HttpHelper::Request request;
    request.userService = serviceUrl;
    return http && http->post(address, body, reply, request);
}

std::string where(const std::string& address)
{
    return HttpHelper::describeAddress(address);
}

} // namespace

common::Result readQuestionnaireReply(const std::string& reply, bool& frameState,
                                      std::string& pageAddress, bool& closeable)
{
    Json::Value root;
    if (!parse(reply, root))
        return common::Result::fail(jsonFailure(reply));
    if (!root.isObject() || !root["code"].isInt())
        return common::Result::ok();
    int code = root["code"].asInt();
    if (code != 0)
        return common::Result::fail(codeText("获取问卷调查请求失败！", code, messageOf(root)));
    const Json::Value& data = root["data"];
    if (!data.isObject())
        return common::Result::ok();
    std::string address = pageAddress;
    if (!takeText(data, "frameUrlPC", address))
        return common::Result::fail(jsonFailure(reply));
    if (data["isFrameState"].isInt())
        frameState = data["isFrameState"].asInt() == 1;
    pageAddress = address;
    if (data["frameCloseable"].isInt())
        closeable = data["frameCloseable"].asInt() == 1;
    return common::Result::ok();
}

common::Result readCloseReply(const std::string& reply)
{
    Json::Value root;
    if (!parse(reply, root))
        return common::Result::fail(jsonFailure(reply));
    if (root.isObject() && root["code"].isInt() && root["code"].asInt() != 0)
        return common::Result::fail(codeText("问卷调查弹窗关闭同步后台请求失败！",
                                             root["code"].asInt(), messageOf(root)));
    return common::Result::ok();
}

common::Result readAgreementFrameReply(const std::string& reply, AgreementFrameData& data)
{
    data = AgreementFrameData();
    Json::Value root;
    if (!parse(reply, root))
        return common::Result::fail(jsonFailure(reply));
    if (!root.isObject() || !root["code"].isInt())
        return common::Result::ok();
    if (root["code"].asInt() != 0)
        return common::Result::fail(
            codeText("获取CCM协议签订请求失败！", root["code"].asInt(), messageOf(root)));
    const Json::Value& body = root["data"];
    if (!body.isObject())
        return common::Result::ok();
    AgreementFrameData read;
    size_t elements = 0, unreadable = 0;
    const Json::Value& orders = body["orderInfoUnsignedDTOList"];
    if (orders.isArray())
        for (const Json::Value& element : orders) {
            if (!element.isObject())
                return common::Result::fail(jsonFailure(reply));
            ++elements;
            AgreementOrder order;
            if (!takeText(element, "orderNo", order.orderNo) ||
                !takeText(element, "skuName", order.skuName) ||
                !takeText(element, "payTime", order.payTime)) {
                ++unreadable;
                continue;
            }
            if (element["serviceDuration"].isInt())
                order.serviceDuration = element["serviceDuration"].asInt();
            read.orders.insert(order);
        }
    const Json::Value& agreements = body["agreementList"];
    if (agreements.isArray())
        for (const Json::Value& element : agreements) {
            if (!element.isObject())
                return common::Result::fail(jsonFailure(reply));
            ++elements;
            AgreementItem item;
            if (!takeText(element, "title", item.title) ||
                !takeText(element, "content", item.content)) {
                ++unreadable;
                continue;
            }
            if (element["id"].isInt())
                item.id = element["id"].asInt();
            read.agreements.push_back(item);
        }
    // A reply whose records mostly cannot be read is refused.
    if (unreadable * 2 > elements)
        return common::Result::fail(jsonFailure(reply));
    data = std::move(read);
    return common::Result::ok();
}

common::Result readAgreementSubmitReply(const std::string& reply, const std::string& address)
{
    Json::Value root;
    if (!parse(reply, root))
        return common::Result::fail(jsonFailure(reply));
    if (root.isObject() && root["code"].isInt()) {
        int code = root["code"].asInt();
        if (code == 0)
            return common::Result::ok();
        std::string message = messageOf(root);
        if (code == 10001)
            message += ";重复签订";
        return common::Result::fail(message, code);
    }
    return common::Result::fail("CCM协议同意并提交请求失败！ULR=" + where(address) +
                                ",Rsepond=" + quoted(reply));
}

int CMessages::generateRequestID()
{
    return ++g_requestIds;
}

void CMessages::subscribeAt(Subscription& subscription, const std::shared_ptr<IServer>& server)
{
    auto push = std::dynamic_pointer_cast<IMessageServer>(server);
    if (!push)
        return;
    for (const ServerSubscription& made : subscription.servers)
        if (made.server == push)
            return;
    int id = push->generateRequestID();
    if (push->subscirbeMessage(id, subscription.type, subscription.callBacker))
        subscription.servers.push_back({id, push});
}

common::Result CMessages::subscribe(int requestId, common::MessageType type,
                                    std::shared_ptr<common::IMessageCallbacker> callBacker)
{
    ServerSet servers;
    if (m_wiring.pushServers)
        servers = m_wiring.pushServers();
    {
        std::lock_guard<std::mutex> lock(m_tableLock);
        Subscription& subscription = m_table[requestId];
        subscription.type = type;
        subscription.callBacker = callBacker;
        for (const auto& server : servers)
            subscribeAt(subscription, server);
    }
    if (m_wiring.bus)
        m_wiring.bus->subscirbeMessage(requestId, type, callBacker);
    return common::Result::ok();
}

common::Result CMessages::unsubscribe(int requestId)
{
    std::lock_guard<std::mutex> lock(m_tableLock);
    auto found = m_table.find(requestId);
    if (found != m_table.end()) {
        for (const ServerSubscription& made : found->second.servers)
            made.server->unsubscirbeMessage(made.id);
        m_table.erase(found);
    }
    if (m_wiring.bus)
        m_wiring.bus->unsubscirbeMessage(requestId);
    return common::Result::ok();
}

void CMessages::onServerReady(const std::shared_ptr<IServer>& server)
{
    std::lock_guard<std::mutex> lock(m_tableLock);
    for (auto& [requestId, subscription] : m_table)
        subscribeAt(subscription, server);
}

common::Result CMessages::getQuestionnaire(bool& frameState, std::string& pageAddress,
                                           bool& closeable)
{
    if (!m_wiring.configured)
        return common::Result::fail("请求失败,无配置实例!");
    const std::string address = m_wiring.base + "/bussuser/vipActivity/survey/frame";
    std::string reply;
    if (!post(address, kSurveyBody, reply, m_wiring.base))
        return common::Result::fail("获取问卷调查请求失败！ULR=" + where(address));
    common::Result result = readQuestionnaireReply(reply, frameState, pageAddress, closeable);
    if (!result)
        FEEDSTORE_ERROR("CMessages::getQuestionnaire", "获取问卷调查请求失败！%s",
                        result.message.c_str());
    return result;
}

common::Result CMessages::postCloseQuestionnaireSyncToServer()
{
    if (!m_wiring.configured)
        return common::Result::fail("请求失败,无配置实例!");
    const std::string address = m_wiring.base + "/bussuser/vipActivity/survey/frameClose";
    std::string reply;
    if (!post(address, kSurveyBody, reply, m_wiring.base))
        return common::Result::fail("问卷调查弹窗关闭同步后台请求失败！ULR=" + where(address));
    common::Result result = readCloseReply(reply);
    if (!result)
        FEEDSTORE_ERROR("CMessages::postCloseQuestionnaireSyncToServer",
                        "问卷调查弹窗关闭同步后台请求失败！%s", result.message.c_str());
    return result;
}

AgreementFrameData CMessages::getAgreementFrame()
{
    AgreementFrameData data;
    if (!m_wiring.configured)
        return data;
    const std::string address = m_wiring.bussUser + "/vipActivity/agreementFrame";
    std::string reply;
    if (!post(address, "", reply, m_wiring.bussUser)) {
        FEEDSTORE_ERROR("CMessages::getAgreementFrame", "获取CCM协议签订请求失败！ULR=%s",
                        where(address).c_str());
        return data;
    }
    common::Result result = readAgreementFrameReply(reply, data);
    if (!result)
        FEEDSTORE_ERROR("CMessages::getAgreementFrame", "获取CCM协议签订请求失败！%s",
                        result.message.c_str());
    return data;
}

common::Result CMessages::postAgreementSubmit(const std::string& orderNo)
{
    if (!m_wiring.configured)
        return common::Result::fail("获取CCM协议签订请求失败,无配置实例!");
    const std::string address = m_wiring.bussUser + "/vipActivity/agreementSubmit";
    std::string utf8;
    if (!Convert::gbk_2_utf8(orderNo, utf8))
        return common::Result::fail("CCM协议同意并提交请求失败！ULR=" + where(address));
    std::string reply;
    if (!post(address, "{\"orderNo\":\"" + escapedJson(utf8) + "\"}", reply, m_wiring.bussUser)) {
        FEEDSTORE_ERROR("CMessages::postAgreementSubmit", "CCM协议同意并提交请求失败！ULR=%s",
                        where(address).c_str());
        return common::Result::fail("CCM协议同意并提交请求失败！ULR=" + where(address));
    }
    common::Result result = readAgreementSubmitReply(reply, address);
    if (!result)
        FEEDSTORE_ERROR("CMessages::postAgreementSubmit", "CCM协议同意并提交请求失败！%s",
                        result.code ? codeText("", result.code, result.message).c_str()
                                    : result.message.c_str());
    return result;
}

namespace {

// Subscribes the message centre at push servers that become ready later.
class ReadyWatcher final : public common::StatusCallBacker {
public:
    explicit ReadyWatcher(CMessages* messages) : m_messages(messages) {}
    void onStatus(common::StatusType type, const common::Result& result, int serverId) override
    {
        if (type != common::StatusType_Ready || !result.success)
            return;
        if (auto server = IConnectServer::instance()->getServer(serverId, common::ServerLabel_Message))
            m_messages->onServerReady(server);
    }

private:
    CMessages* m_messages;
};

} // namespace

} // namespace feedstore::info

IMessages* IMessages::instance()
{
    static feedstore::info::CMessages* service = [] {
        feedstore::info::MessagesWiring wiring;
        feedstore::ConfigurationHold configurationHold; // the library stays loaded while it is read
        if (IMxQuoteSys* settings = configurationHold.systemSettings()) {
            wiring.configured = true;
            wiring.base = settings->GetBaseUrl();
            wiring.bussUser = settings->GetBussUserUrl();
        }
        wiring.pushServers = [] {
            ServerSet servers;
            IConnectServer::instance()->getConnectServerList(servers, common::ServerLabel_Message);
            return servers;
        };
        wiring.bus = CLocalMessageServer::instance();
        auto* messages = new feedstore::info::CMessages(std::move(wiring));
        IConnectServer::instance()->registerStatusCallBacker(
            std::make_shared<feedstore::info::ReadyWatcher>(messages));
        return messages;
    }();
    return service;
}
