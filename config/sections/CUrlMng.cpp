/*
 * Keeps two maps of addresses by key, one for services and one for pages, read from an XML file at
 * construction. Placeholders are resolved while loading, so lookups return finished addresses.
 * Switching to the backup base therefore has to rewrite the stored texts. Lookups share the lock
 * and the switch takes it alone.
 */
#include "CUrlMng.h"

#include "../PrefstoreLog.h"
#include "common/FilePath.h"
#include "common/XmlHelper.h"

#include <mutex>

namespace {
// More replacements than any real address needs; a cycle of placeholders ends here.
constexpr int kMaximumReplacements = 64;
} // namespace

// A missing or unreadable file is logged and leaves both maps empty; the object still works, and
// lookups then give empty strings.
CUrlMng::CUrlMng()
{
    IFilePath* paths = IFilePath::instance();
    const std::string folder = paths ? paths->GetFolder(IFilePath::FOLDER_INSTALL) : std::string();
    const std::string file = folder + "/system/kwoconfig/" + "Url.xml";
    if (!paths || !paths->FileExists(file)) {
        MXLOG_INFO(prefstore::logger(), "URL file %s is missing: no service addresses",
                   file.c_str());
        return;
    }
    XmlHelper xml;
    if (!xml.LoadFromFile(file, false)) {
        MXLOG_ERROR(prefstore::logger(), "URL file %s does not load: %s", file.c_str(),
                    xml.lastError().c_str());
        return;
    }
    loadGroup(xml, "/Url/API", m_api);
    loadGroup(xml, "/Url/WEB", m_web);
}

void CUrlMng::loadGroup(const XmlHelper& xml, const char* path, UrlMap& map)
{
    for (TiXmlElement* child : xml.GetChildNode(path, "", "", "")) {
        const std::string url = XmlHelper::GetNodeAttrString(child, "url", "");
        if (!url.empty())
            map.emplace(child->ValueStr(), url); // the first entry of a key counts
    }
    // Expansion needs a second pass because an address may refer to a key that stands later in the
    // file.
    for (auto& entry : map)
        entry.second = Expand(entry.second, map);
}

// Each step replaces the first placeholder and searches again from the start, so replacements may
// hold placeholders themselves. With A = "{B}/y" and B = "h", "{A}/x" becomes "{B}/y/x" and then
// "h/y/x". An unknown key stays in the text, along with everything after it.
std::string CUrlMng::Expand(const std::string& text, const UrlMap& map)
{
    std::string result = text;
    for (int step = 0; step < kMaximumReplacements; ++step) {
        const size_t open = result.find('{');
        const size_t close = result.find('}');
        if (open == std::string::npos || close == std::string::npos || close < open)
            break;
        auto it = map.find(result.substr(open + 1, close - open - 1));
        if (it == map.end())
            break;
        result.replace(open, close - open + 1, it->second);
    }
    return result;
}

std::string CUrlMng::ExpandApiUrl(const std::string& text)
{
    std::shared_lock lock(m_mutex);
    return Expand(text, m_api);
}

// An unknown key gives an empty string, never null.
const char* CUrlMng::GetApiUrl(const std::string& key)
{
    std::shared_lock lock(m_mutex);
    auto it = m_api.find(key);
    return it == m_api.end() ? "" : it->second.c_str();
}

std::string CUrlMng::ExpandWebUrl(const std::string& text)
{
    std::shared_lock lock(m_mutex);
    return Expand(text, m_web);
}

const char* CUrlMng::GetWebUrl(const std::string& key)
{
    std::shared_lock lock(m_mutex);
    auto it = m_web.find(key);
    return it == m_web.end() ? "" : it->second.c_str();
}

// Swaps the base text inside finished addresses: with Base "h1" and BaseBak "h2", "h1/quote"
// becomes "h2/quote". A map lacking either entry, or with one of them empty, stays unchanged.
void CUrlMng::useBackup(UrlMap& map)
{
    auto base = map.find("Base");
    auto backup = map.find("BaseBak");
    if (base == map.end() || backup == map.end() || base->second.empty() || backup->second.empty())
        return;
    // Copies are needed, since the loop also rewrites the Base entry itself.
    const std::string from = base->second;
    const std::string to = backup->second;
    for (auto& entry : map) {
        const size_t at = entry.second.find(from);
        if (at != std::string::npos)
            entry.second.replace(at, from.size(), to);
    }
}

// Service addresses come first, then pages, each in key order; equal addresses are not merged.
std::vector<std::string> CUrlMng::GetAllUrls()
{
    std::shared_lock lock(m_mutex);
    std::vector<std::string> all;
    for (const UrlMap* map : {&m_api, &m_web})
        for (const auto& [key, address] : *map)
            all.push_back(address);
    return all;
}

// One exclusive lock covers both maps, so no lookup sees only one of them switched.
void CUrlMng::UseBackupBase()
{
    std::unique_lock lock(m_mutex);
    useBackup(m_api);
    useBackup(m_web);
}
