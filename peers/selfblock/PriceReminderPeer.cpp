/*
 * Answers the two reminder routes from a map in memory: an update replaces the values and flags of
 * one token and code, and a query gives them back as "preData" with the flags as numbers. Both
 * build the map key from the request in the same way, so a query finds an update only when token
 * and code agree. Each request copies the fault switches and uses the map under one lock, then
 * waits and writes its answer without it, so a delayed answer does not block other requests.
 */
#include "PriceReminderPeer.h"

#include <json/json.h>

#include <chrono>
#include <thread>

#include "WatchListPeer.h"

namespace peerselfblock {

namespace {

// Paired with kFlagKeys by position: the loops below use one index for a value and its flag, so
// both arrays must keep the same order and length.
const char* const kValueKeys[4] = {"upRange", "dropRange", "upPrice", "dropPrice"};
const char* const kFlagKeys[4] = {"upRangeFlag", "dropRangeFlag", "upPriceFlag", "dropPriceFlag"};

// A missing parameter reads as "", so it cannot be told from an empty one.
std::string parameter(const peerkit::HttpRequestView& request, const char* name)
{
    auto found = request.query.find(name);
    return found == request.query.end() ? std::string() : found->second;
}

std::string compact(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

} // namespace

void PriceReminderService::setFaults(const PriceReminderFaults& faults)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faults = faults;
}

std::string PriceReminderService::stored(const std::string& token, const std::string& code)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_reminders.find(token + "|" + code);
    if (found == m_reminders.end())
        return {};
    std::string text;
    // The pairs come out in the map's key order, not the request's:
    // "dropPrice=8;dropPriceFlag=1;dropRange=..." A code that was only queried has an empty entry
    // and gives "" as well.
    for (const auto& [key, value] : found->second)
        text += key + "=" + value + ";";
    return text;
}

peerkit::HttpReply PriceReminderService::query(const peerkit::HttpRequestView& request)
{
    PriceReminderFaults faults;
    Json::Value data(Json::objectValue);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        faults = m_faults;
        // An unknown token and code gets an empty entry here, which reads as four empty values and
        // four flags of 0.
        const auto& stored = m_reminders[parameter(request, "token") + "|" + parameter(request, "code")];
        for (int at = 0; at < 4; ++at) {
            auto value = stored.find(kValueKeys[at]);
            auto flag = stored.find(kFlagKeys[at]);
            data[kValueKeys[at]] = value == stored.end() ? "" : value->second;
            // Flags are stored as the text received and turned into numbers only here: "1" gives
            // 1, while "" gives 0.
            data[kFlagKeys[at]] = flag == stored.end() ? 0 : std::atoi(flag->second.c_str());
        }
    }
    if (faults.delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(faults.delayMs));
    if (faults.noPreData)
        return peerkit::HttpReply::json("{\"code\":200,\"msg\":\"success\"}");
    // Put together by hand because JsonCpp writes object members sorted by name, which could not
    // place "preData" before "code".
    const std::string member = "\"preData\":" + compact(data);
    return peerkit::HttpReply::json(faults.preDataFirst ? "{" + member + ",\"code\":200,\"msg\":\"success\"}"
                                                        : "{\"code\":200,\"msg\":\"success\"," + member + "}");
}

peerkit::HttpReply PriceReminderService::update(const peerkit::HttpRequestView& request)
{
    PriceReminderFaults faults;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        faults = m_faults;
        // An update that will be answered with code 500 in the body leaves the stored reminders as
        // they were.
        if (!faults.codeOnlyInHeader && !faults.bodyCode500) {
            auto& stored = m_reminders[parameter(request, "token") + "|" + parameter(request, "code")];
            stored.clear();
            for (int at = 0; at < 4; ++at) {
                // All eight keys are written, so a parameter the request leaves out becomes "" and
                // does not keep its earlier value.
                stored[kFlagKeys[at]] = parameter(request, kFlagKeys[at]);
                stored[kValueKeys[at]] = parameter(request, kValueKeys[at]);
            }
        }
    }
    if (faults.delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(faults.delayMs));
    // Tested before bodyCode500, so with both switches on the answer carries the header.
    if (faults.codeOnlyInHeader) {
        peerkit::HttpReply reply = peerkit::HttpReply::json("{\"code\":500,\"msg\":\"busy\"}");
        reply.headers.emplace_back("X-Result", "200");
        return reply;
    }
    if (faults.bodyCode500)
        return peerkit::HttpReply::json("{\"code\":500,\"msg\":\"busy\"}");
    return peerkit::HttpReply::json("{\"code\":200,\"msg\":\"success\"}");
}

std::shared_ptr<PriceReminderService> setupPriceReminderPeer(peerkit::HttpPeer& peer)
{
    // The routes keep the service for as long as the peer lives.
    auto service = std::make_shared<PriceReminderService>();
    std::shared_ptr<PriceReminderService> kept = service;
    peer.get(std::string(kSelfRoot) + "/prewarning/getPrewarningByClientId",
             [kept](const peerkit::HttpRequestView& request) { return kept->query(request); });
    peer.get(std::string(kSelfRoot) + "/prewarning/upPrewarning",
             [kept](const peerkit::HttpRequestView& request) { return kept->update(request); });
    return service;
}

} // namespace peerselfblock
