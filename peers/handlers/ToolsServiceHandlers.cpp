#include "handlers/ToolsServiceHandlers.h"

#include <json/json.h>

#include <memory>
#include <chrono>
#include <thread>

#include "common/JsonText.h"

namespace peerhandlers {

void ToolsServiceState::setEmployeeReply(const std::string& reply)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_employee = reply;
}

void ToolsServiceState::setSoundReply(const std::string& reply)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_sound = reply;
}

std::string ToolsServiceState::employeeReply(const std::string& requestBody)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_employeeRequests.push_back(requestBody);
    if (!m_employee.empty())
        return m_employee;
    // UTF-8: "您好，请问有什么可以帮您？" and "客服已下班，请留言。"
    return "{\"success\":true,\"body\":{\"serviceId\":\"demo-desk\",\"userInfoId\":\"demo-user\","
           "\"workTimeText\":"
           "\"\xE6\x82\xA8\xE5\xA5\xBD\xEF\xBC\x8C\xE8\xAF\xB7\xE9\x97\xAE\xE6\x9C\x89"
           "\xE4\xBB\x80\xE4\xB9\x88\xE5\x8F\xAF\xE4\xBB\xA5\xE5\xB8\xAE\xE6\x82\xA8\xEF\xBC\x9F\","
           "\"noWorkTimeText\":"
           "\"\xE5\xAE\xA2\xE6\x9C\x8D\xE5\xB7\xB2\xE4\xB8\x8B\xE7\x8F\xAD\xEF\xBC\x8C"
           "\xE8\xAF\xB7\xE7\x95\x99\xE8\xA8\x80\xE3\x80\x82\"}}";
}

std::string ToolsServiceState::soundReply(const std::string& clientId)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_soundClients.push_back(clientId);
    return m_sound.empty() ? std::string("{\"code\":0,\"isOpenMusic\":\"1\"}") : m_sound;
}

std::vector<std::string> ToolsServiceState::employeeRequests() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_employeeRequests;
}

std::vector<std::string> ToolsServiceState::soundClients() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_soundClients;
}

std::string ToolsServiceState::reminderReply(const std::string& token,
                                             const std::string& code) const
{
    PriceReminders reminders;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        auto found = m_reminders.find({token, code});
        if (found != m_reminders.end())
            reminders = found->second;
    }
    Json::Value data(Json::objectValue);
    data["upRange"] = reminders.upRange;
    data["dropRange"] = reminders.dropRange;
    data["upPrice"] = reminders.upPrice;
    data["dropPrice"] = reminders.dropPrice;
    data["upRangeFlag"] = reminders.upRangeFlag;
    data["dropRangeFlag"] = reminders.dropRangeFlag;
    data["upPriceFlag"] = reminders.upPriceFlag;
    data["dropPriceFlag"] = reminders.dropPriceFlag;
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    const ReminderFaults faults = reminderFaults();
    if (faults.noPreData)
        return "{\"code\":200,\"msg\":\"ok\"}";
    if (faults.preDataFirst)
        return "{\"preData\":" + Json::writeString(writer, data) + ",\"code\":200,\"msg\":\"ok\"}";
    return "{\"code\":200,\"preData\":" + Json::writeString(writer, data) + "}";
}

void ToolsServiceState::setReminderFaults(const ReminderFaults& faults)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_faults = faults;
}

ReminderFaults ToolsServiceState::reminderFaults() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_faults;
}

bool ToolsServiceState::hasReminders(const std::string& token, const std::string& code) const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_reminders.count({token, code}) != 0;
}

void ToolsServiceState::setReminders(const std::string& token, const std::string& code,
                                     const PriceReminders& reminders)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_reminders[{token, code}] = reminders;
    saveReminders();
}

namespace {

// The four reminders' value and flag names, in the order of PriceReminders.
constexpr const char* kReminderValues[] = {"upRange", "dropRange", "upPrice", "dropPrice"};
constexpr const char* kReminderFlags[] = {"upRangeFlag", "dropRangeFlag", "upPriceFlag", "dropPriceFlag"};

std::string* valuesOf(PriceReminders& reminders, int at)
{
    std::string* values[] = {&reminders.upRange, &reminders.dropRange, &reminders.upPrice, &reminders.dropPrice};
    return values[at];
}

int* flagsOf(PriceReminders& reminders, int at)
{
    int* flags[] = {&reminders.upRangeFlag, &reminders.dropRangeFlag, &reminders.upPriceFlag,
                    &reminders.dropPriceFlag};
    return flags[at];
}

} // namespace

// {"reminders":[{"token":..,"code":..,"upRange":"5","upRangeFlag":1,...},..]}
void ToolsServiceState::saveReminders() const
{
    if (!m_document || !m_document->kept())
        return;
    Json::Value list(Json::arrayValue);
    for (auto [key, reminders] : m_reminders) {
        Json::Value item(Json::objectValue);
        item["token"] = key.first;
        item["code"] = key.second;
        for (int at = 0; at < 4; ++at) {
            item[kReminderValues[at]] = *valuesOf(reminders, at);
            item[kReminderFlags[at]] = *flagsOf(reminders, at);
        }
        list.append(item);
    }
    Json::Value root(Json::objectValue);
    root["reminders"] = list;
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    m_document->write(Json::writeString(writer, root));
}

void ToolsServiceState::keepReminders(const std::string& documentName)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_document = std::make_unique<peerkit::PeerStateDocument>(documentName);
    const std::string text = m_document->read();
    if (text.empty())
        return;
    Json::Value root;
    std::string fault;
    if (!common::parseJsonText(text, root) || !root.isObject() || !root["reminders"].isArray())
        fault = "not a document of price reminders";
    std::map<std::pair<std::string, std::string>, PriceReminders> kept;
    for (const Json::Value& item : fault.empty() ? root["reminders"] : Json::Value(Json::arrayValue)) {
        bool complete = item.isObject() && item["token"].isString() && item["code"].isString();
        PriceReminders reminders;
        for (int at = 0; complete && at < 4; ++at) {
            complete = item[kReminderValues[at]].isString() && item[kReminderFlags[at]].isInt();
            if (complete) {
                *valuesOf(reminders, at) = item[kReminderValues[at]].asString();
                *flagsOf(reminders, at) = item[kReminderFlags[at]].asInt() ? 1 : 0;
            }
        }
        if (!complete) {
            fault = "a security's reminders are incomplete";
            break;
        }
        kept[{item["token"].asString(), item["code"].asString()}] = reminders;
    }
    if (!fault.empty()) {
        m_document->setAside(fault);
        return;
    }
    m_reminders = std::move(kept);
}

namespace {

std::string queryValue(const peerkit::HttpRequestView& request, const char* name)
{
    auto found = request.query.find(name);
    return found == request.query.end() ? std::string() : found->second;
}

int queryFlag(const peerkit::HttpRequestView& request, const char* name)
{
    return queryValue(request, name) == "1" ? 1 : 0;
}

} // namespace

std::shared_ptr<ToolsServiceState> addToolsServiceRoutes(peerkit::HttpPeer& peer)
{
    auto state = std::make_shared<ToolsServiceState>();
    state->keepReminders();
    peer.post(employeePath, [state](const peerkit::HttpRequestView& request) {
        return peerkit::HttpReply::json(state->employeeReply(request.body));
    });
    peer.get(soundSwitchPath, [state](const peerkit::HttpRequestView& request) {
        auto found = request.query.find("clientId");
        return peerkit::HttpReply::json(
            state->soundReply(found == request.query.end() ? "" : found->second));
    });
    peer.get(reminderQueryPath, [state](const peerkit::HttpRequestView& request) {
        if (const int delay = state->reminderFaults().delayMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        return peerkit::HttpReply::json(
            state->reminderReply(queryValue(request, "token"), queryValue(request, "code")));
    });
    peer.get(reminderSetPath, [state](const peerkit::HttpRequestView& request) {
        const ReminderFaults faults = state->reminderFaults();
        if (faults.delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(faults.delayMs));
        if (faults.codeOnlyInHeader || faults.bodyCode500) { // refused: nothing is kept
            peerkit::HttpReply refused = peerkit::HttpReply::json("{\"code\":500,\"msg\":\"busy\"}");
            if (faults.codeOnlyInHeader)
                refused.headers.emplace_back("X-Result", "200");
            return refused;
        }
        PriceReminders reminders;
        reminders.upRangeFlag = queryFlag(request, "upRangeFlag");
        reminders.dropRangeFlag = queryFlag(request, "dropRangeFlag");
        reminders.upPriceFlag = queryFlag(request, "upPriceFlag");
        reminders.dropPriceFlag = queryFlag(request, "dropPriceFlag");
        // A reminder switched off keeps no value.
        if (reminders.upRangeFlag)
            reminders.upRange = queryValue(request, "upRange");
        if (reminders.dropRangeFlag)
            reminders.dropRange = queryValue(request, "dropRange");
        if (reminders.upPriceFlag)
            reminders.upPrice = queryValue(request, "upPrice");
        if (reminders.dropPriceFlag)
            reminders.dropPrice = queryValue(request, "dropPrice");
        state->setReminders(queryValue(request, "token"), queryValue(request, "code"), reminders);
        return peerkit::HttpReply::json("{\"code\":200,\"msg\":\"ok\"}");
    });
    return state;
}

void registerToolsServicePeer(peerkit::PeerRegistry& registry)
{
    registry.addHttp([](peerkit::HttpPeer& peer) { addToolsServiceRoutes(peer); });
}

} // namespace peerhandlers
