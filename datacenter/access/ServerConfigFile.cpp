/*
 * Reads the XML server configuration into a table of sites by group number. One running id passes
 * through the groups in a fixed order, so a site's id follows from its position in the file and
 * not from an attribute. A file that cannot be loaded leaves the table untouched.
 */
#include "access/ServerConfigFile.h"

#include "common/XmlHelper.h"
#include "support/FeedstoreLog.h"

namespace feedstore {
namespace {

struct Group {
    const char* element;
    int number;
};
// The row order sets the ids: two "Quote" sites and one "Message" site get 0, 1 and 2, so moving a
// row renumbers sites.
constexpr Group kGroups[] = {{"Quote", 1}, {"Message", 2}, {"MarketAnalysis", 3}};

common::QuoteServerInfo readSite(const TiXmlElement* site, int serverId)
{
    common::QuoteServerInfo info;
    info.name = XmlHelper::GetNodeAttrString(site, "name", "");
    info.address = XmlHelper::GetNodeAttrString(site, "IP", "");
    info.port = XmlHelper::GetNodeAttrInt(site, "port", 80);
    info.heartbeat = XmlHelper::GetNodeAttrInt(site, "HeartBeat", 3000);
    info.defaultConnect = XmlHelper::GetNodeAttrInt(site, "DefaultConnect", 0) != 0;
    info.type = XmlHelper::GetNodeAttrInt(site, "Type", 0);
    info.dataType = XmlHelper::GetNodeAttrInt(site, "DataType", 0);
    info.serverId = serverId;
    return info;
}

} // namespace

std::string serverConfigPath(const std::string& installFolder)
{
    return installFolder + "/system/kwoconfig/ServerConfig.xml";
}

common::Result readServerConfig(const std::string& path, ServerSiteTable& table)
{
    XmlHelper document;
    if (!document.LoadFromFile(path, false) && !document.LoadFromFile(path, true)) {
        FEEDSTORE_ERROR("ConnectServer::init", "服务器配置文件 %s 无法读取：%s", path.c_str(),
                        document.lastError().c_str());
        return common::Result::fail("加载Server.xml失败！");
    }
    int serverId = 0;
    for (const Group& group : kGroups) {
        const TiXmlElement* element = document.GetNode(group.element);
        // A group without its element gets no table entry and uses up no id.
        if (!element)
            continue;
        // Sites are appended to what the table already holds, so a repeated read needs an empty
        // table.
        auto& sites = table[group.number];
        for (const TiXmlElement* site = element->FirstChildElement("site"); site;
             site = site->NextSiblingElement("site"))
            sites.push_back(readSite(site, serverId++));
    }
    return common::Result::ok();
}

} // namespace feedstore
