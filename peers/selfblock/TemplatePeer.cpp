/*
 * Takes template uploads on one POST route, records each body and answers with success, a format
 * error or a refusal. The route holds a shared pointer to the service, so install() needs a
 * service already owned by one. A single mutex guards the bodies and the refusal switch.
 */
#include "TemplatePeer.h"

#include <json/json.h>

#include "common/Convert.h"

namespace peerselfblock {

void TemplateService::install(peerkit::HttpPeer& peer)
{
    std::shared_ptr<TemplateService> self = shared_from_this();
    peer.post(kTemplateUploadPath,
              [self](const peerkit::HttpRequestView& request) { return self->handle(request.body); });
}

void TemplateService::setRefuse(bool refuse)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_refuse = refuse;
}

std::vector<std::string> TemplateService::bodies() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bodies;
}

peerkit::HttpReply TemplateService::handle(const std::string& body)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Recorded before parsing, so bodies() also lists malformed and refused uploads.
    m_bodies.push_back(body);
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    bool parsed = false;
    try {
        // isObject() has to come first: JsonCpp throws when a list is indexed by name.
        parsed = reader->parse(body.data(), body.data() + body.size(), &root, &errors) &&
                 root.isObject() && root["indexTempInfo"].isArray();
    } catch (const std::exception&) {
    }
    // Refusal wins over the format check, so a malformed body gets 300 while the switch is on.
    if (m_refuse)
        return peerkit::HttpReply::json(Convert::gbk_2_utf8(R"({"code":300,"msg":"模板保存被拒绝"})"));
    if (!parsed)
        return peerkit::HttpReply::json(Convert::gbk_2_utf8(R"({"code":1,"msg":"请求格式错误"})"));
    return peerkit::HttpReply::json(R"({"code":0,"msg":"success"})");
}

std::shared_ptr<TemplateService> setupTemplatePeer(peerkit::HttpPeer& peer)
{
    auto service = std::make_shared<TemplateService>();
    service->install(peer);
    return service;
}

void registerTemplatePeer(peerkit::PeerRegistry& registry)
{
    registry.addHttp([](peerkit::HttpPeer& peer) { setupTemplatePeer(peer); });
}

} // namespace peerselfblock
