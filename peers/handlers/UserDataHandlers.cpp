#include "handlers/UserDataHandlers.h"

#include <json/json.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "newsgrove/InformationCore.h"
#include "common/JsonText.h"

namespace peerhandlers {

namespace {

// The raw bytes of a request field; a text that is no base64 gives none (the size check refuses it).
std::string decoded64(const std::string& text)
{
    std::string bytes;
    return newsgrove::Base64Decode(text, bytes) ? bytes : std::string();
}

// The entries of a "a,b," list.
std::vector<std::string> listEntries(const std::string& text)
{
    std::vector<std::string> entries;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(',', at);
        if (end == std::string::npos)
            end = text.size();
        entries.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return entries;
}

std::string written(const Json::Value& value)
{
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, value);
}

std::string status(int code, const char* message)
{
    Json::Value root;
    root["code"] = code;
    root["msg"] = message;
    return written(root);
}

} // namespace

std::string UserDataState::answer(const std::string& request)
{
    Json::Value root;
    if (!common::parseJsonText(request, root) || !root.isObject() ||
        !root["function"].isInt() || !root["fields"].isArray())
        return status(400, "bad request");
    const int function = root["function"].asInt();
    std::map<std::string, std::string> fields;
    for (const Json::Value& field : root["fields"])
        if (field.isObject() && field["name"].isString())
            fields[field["name"].asString()] =
                field["base64"].isString() ? decoded64(field["base64"].asString()) : field["value"].asString();

    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_counts[function];
    if (auto broken = m_broken.find(function); broken != m_broken.end())
        return broken->second;
    if (function == 0)
        return status(0, "ok");
    const std::string customer = fields["vc_customer_no"];
    if (customer.empty())
        return status(401, "no customer");
    Customer& data = m_customers[customer];
    switch (function) {
    case 50610: {
        const std::string& bytes = fields["blob_personal"];
        if (std::to_string(bytes.size()) != fields["l_atattch_size"])
            return status(400, "size");
        data.files[fields["vc_save_name"] + "." + fields["vc_atattch_ext"]] = bytes;
        return status(0, "saved");
    }
    case 50611: {
        const std::string name = fields["vc_save_name"] + "." + fields["vc_atattch_ext"];
        auto file = data.files.find(name);
        if (file == data.files.end())
            return status(404, "no such file");
        Json::Value reply;
        reply["code"] = 0;
        reply["name"] = name;
        reply["base64"] = newsgrove::Base64Encode(file->second);
        return written(reply);
    }
    case 50630: { // "id-name," entries; id 0 adds a group, another renames it
        for (const std::string& entry : listEntries(fields["vc_block_name"])) {
            const size_t dash = entry.find('-');
            if (dash == std::string::npos || dash + 1 >= entry.size())
                continue;
            const int id = std::atoi(entry.substr(0, dash).c_str());
            const std::string name = entry.substr(dash + 1);
            if (id == 0)
                data.groups[data.nextId++] = name;
            else if (data.groups.count(id))
                data.groups[id] = name;
        }
        return status(0, "saved");
    }
    case 50631: {
        Json::Value reply;
        reply["code"] = 0;
        Json::Value& groups = reply["groups"] = Json::Value(Json::arrayValue);
        for (const auto& [id, name] : data.groups) {
            Json::Value group;
            group["id"] = id;
            group["name"] = name;
            groups.append(group);
        }
        return written(reply);
    }
    case 50612:
    case 50613: {
        const int id = std::atoi(fields["vc_bk"].c_str());
        if (!data.groups.count(id))
            return status(404, "no such group");
        if (function == 50612) {
            data.codes[id] = fields["vc_codes"];
            return status(0, "saved");
        }
        Json::Value reply;
        reply["code"] = 0;
        Json::Value& codes = reply["codes"] = Json::Value(Json::arrayValue);
        for (const std::string& entry : listEntries(data.codes[id])) {
            const size_t first = entry.find(':');
            const size_t second = first == std::string::npos ? first : entry.find(':', first + 1);
            if (second == std::string::npos)
                continue;
            Json::Value code;
            code["market"] = std::atoi(entry.substr(0, first).c_str());
            code["code"] = entry.substr(first + 1, second - first - 1);
            code["kind"] = std::atoi(entry.substr(second + 1).c_str());
            codes.append(code);
        }
        return written(reply);
    }
    default:
        return status(404, "unknown function");
    }
}

void UserDataState::setBrokenAnswer(int functionNo, const std::string& body)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (body.empty())
        m_broken.erase(functionNo);
    else
        m_broken[functionNo] = body;
}

std::map<int, std::string> UserDataState::groups(const std::string& customer) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_customers.find(customer);
    return found == m_customers.end() ? std::map<int, std::string>() : found->second.groups;
}

size_t UserDataState::requestCount(int functionNo) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_counts.find(functionNo);
    return found == m_counts.end() ? 0 : found->second;
}

std::shared_ptr<UserDataState> addUserDataRoutes(peerkit::HttpPeer& peer)
{
    auto state = std::make_shared<UserDataState>();
    peer.post(informationCorePath, [state](const peerkit::HttpRequestView& request) {
        return peerkit::HttpReply::json(state->answer(request.body));
    });
    return state;
}

void registerUserDataPeer(peerkit::PeerRegistry& registry)
{
    registry.addHttp([](peerkit::HttpPeer& peer) { addUserDataRoutes(peer); });
}

} // namespace peerhandlers
