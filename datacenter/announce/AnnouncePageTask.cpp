/*
 * Builds one request, reads its reply and decides whether a dialog appears. doTask runs the chain:
 * address, request body, post, parseAnnounceReply, dialog; a step that gives nothing usable ends
 * the run silently. The outside calls go through the function objects in AnnounceServices, so the
 * task itself names no singleton.
 */
#include "announce/AnnouncePageTask.h"

#include <cstdio>

#include <json/json.h>

#include "announce/BracePaired.h"
#include "common/HttpHelper.h"
#include "common/VersionDefine.h"
#include "promptkit/DlgAnnouncePageMgr.h"
#include "support/QuoteSettings.h"

namespace feedstore {

std::string announceRequestBody(int clientType)
{
    // The number travels as a JSON string: 3 gives {"clientType":"3","systemType":"pc"}. Even the
    // longest int fits the 96 bytes.
    char body[96];
    std::snprintf(body, sizeof body, "{\"clientType\":\"%d\",\"systemType\":\"pc\"}", clientType);
    return body;
}

bool parseJsonText(const std::string& text, Json::Value& root); // the replies' reader

std::optional<common::AnnouncePage> parseAnnounceReply(const std::string& reply)
{
    if (!util::isBracePaired(reply))
        return std::nullopt;
    Json::Value root;
    if (!parseJsonText(reply, root))
        return std::nullopt;
    // Looking up a name in a JSON array is an error in the library, so the type is tested first.
    if (!root.isObject())
        return std::nullopt;
    const Json::Value& data = root["data"];
    if (!data.isObject())
        return std::nullopt;
    common::AnnouncePage page;
    // A member that is absent or of another type, such as the text "1", leaves the field at the
    // record's default.
    if (data["isDistributing"].isInt())
        page.isDistributing = data["isDistributing"].asInt();
    if (data["canClose"].isInt())
        page.canClose = data["canClose"].asInt();
    if (data["pcImgUrl"].isString())
        page.pcImgUrl = data["pcImgUrl"].asString();
    return page;
}

AnnounceServices productionAnnounceServices()
{
    AnnounceServices services;
    // The lambdas look their singletons up when called, not when the set is built.
    services.pageUrl = [](std::string& url) { return configuredSettings().announcePageUrl(url); };
    services.clientType = [] { return IVersionDefine::instance()->GetClientType(); };
    services.post = [](const std::string& url, const std::string& body, std::string& reply) {
        return HttpHelper::getInstance()->post(url, body, reply);
    };
    services.showDialog = [](const common::AnnouncePage& page) {
        CDlgAnnouncePageMgr::ShowDlg(page);
    };
    return services;
}

doAnnouncePageTask::doAnnouncePageTask(AnnounceServices services) : m_services(std::move(services))
{
}

void doAnnouncePageTask::doTask()
{
    // Held for the whole run, the dialog call included. stop() waits on this mutex, so it must not
    // be called from the thread that is inside doTask.
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string url;
    if (!m_services.pageUrl || !m_services.pageUrl(url))
        return;
    const std::string body =
        announceRequestBody(m_services.clientType ? m_services.clientType() : 0);
    std::string reply;
    if (!m_services.post || !m_services.post(url, body, reply))
        return;
    auto page = parseAnnounceReply(reply);
    if (page && page->isDistributing == 1 && m_services.showDialog)
        m_services.showDialog(*page);
}

void doAnnouncePageTask::stop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
}

} // namespace feedstore
