/*
 * Turns the update log and the parsed XML settings into plain structures. The XML readers accept a
 * null root: parseManifest answers false and the others return their defaults. The forbidden
 * windows collected by parseFlagFile are meant for silentUpdateTime, which works out when to run.
 * parseManifest stores entries without judging their paths, so entryStaysInside has to be asked
 * before an entry's path is used.
 */
#include "UpdateFormats.h"

#include <cstdlib>
#include <cstring>

#include "UpdateHelper.h"
#include "common/XmlHelper.h"

namespace refreshkit {

// Maps the four version parts to the named fields; itemVersion is the reverse and has to keep the
// same order.
LOGITEM logItem(const Version& version, const std::string& text)
{
    LOGITEM item;
    item.major = version.part[0];
    item.minor = version.part[1];
    item.build = version.part[2];
    item.revision = version.part[3];
    item.text = text;
    return item;
}

Version itemVersion(const LOGITEM& item)
{
    Version v;
    v.part[0] = item.major;
    v.part[1] = item.minor;
    v.part[2] = item.build;
    v.part[3] = item.revision;
    return v;
}

// Returns the entries in the order of the text. Anything before the first mark is dropped.
std::vector<LOGITEM> parseUpdateLog(const std::string& bytes)
{
    // Without a 0xFF byte find gives npos, and substr then takes the whole input.
    std::string text = bytes.substr(0, bytes.find('\xFF'));
    std::vector<LOGITEM> items;
    size_t at = 0;
    // Only "$$" at the start of a line opens an entry.
    auto nextMark = [&](size_t from) {
        for (size_t p = text.find("$$", from); p != std::string::npos; p = text.find("$$", p + 1))
            if (p == 0 || text[p - 1] == '\n' || text[p - 1] == '\r')
                return p;
        return std::string::npos;
    };
    at = nextMark(0);
    while (at != std::string::npos) {
        size_t lineEnd = text.find('\r', at);
        // A mark whose line has no carriage return ends the reading; entries found before it are
        // kept.
        if (lineEnd == std::string::npos)
            break;
        std::string header = text.substr(at, lineEnd - at);
        // Ten bytes are skipped: the two marks and the eight-byte label. A header of ten bytes or
        // fewer gives an empty version text.
        std::string version = header.size() > 10 ? header.substr(10) : std::string();
        // The search begins right after the carriage return, so a mark there still counts as the
        // start of a line. With CR LF line ends the body begins with the line feed.
        size_t next = nextMark(lineEnd + 1);
        std::string body = text.substr(lineEnd + 1, next == std::string::npos ? std::string::npos
                                                                              : next - lineEnd - 1);
        items.push_back(logItem(logVersion(version), body));
        at = next;
    }
    return items;
}

namespace {
// Reads hours and minutes, so "08:30" gives 8 * 60 + 30 = 510. Any other number of pieces returns
// false and leaves minutes alone.
bool minutesOf(const std::string& text, int& minutes)
{
    std::vector<std::string> pieces;
    if (CUpdateHelper::SplitParam(text.c_str(), pieces, ':') != 2)
        return false;
    minutes = std::atoi(pieces[0].c_str()) * 60 + std::atoi(pieces[1].c_str());
    return true;
}

int portOf(const TiXmlElement* element)
{
    return XmlHelper::GetNodeAttrInt(element, "port", 0);
}
} // namespace

FlagFile parseFlagFile(const TiXmlElement* root)
{
    FlagFile flag;
    if (!root)
        return flag;
    flag.version = XmlHelper::GetNodeAttrString(root, "version");
    flag.useConfigUpdate = XmlHelper::GetNodeAttrInt(root, "UseConfigUpdate", 0);
    flag.delayTime = XmlHelper::GetNodeAttrInt(root, "DelayTime", 0);
    for (const TiXmlElement* e = root->FirstChildElement("server"); e; e = e->NextSiblingElement("server"))
        flag.servers.push_back({XmlHelper::GetNodeAttrString(e, "address"), portOf(e)});
    for (const TiXmlElement* e = root->FirstChildElement("forbidden_time"); e;
         e = e->NextSiblingElement("forbidden_time")) {
        ForbiddenTime window;
        // Both ends have to parse; otherwise the whole window is dropped.
        if (minutesOf(XmlHelper::GetNodeAttrString(e, "start"), window.start) &&
            minutesOf(XmlHelper::GetNodeAttrString(e, "end"), window.end))
            flag.forbidden.push_back(window);
    }
    return flag;
}

// Works in local minutes of the day. At 10:05 with a delay of 5 the time is 610; a window from 600
// to 660 moves it to 665, which is 11:05. Both window ends count as inside. Windows are tested
// once each in list order, against the time as already moved.
std::time_t silentUpdateTime(std::time_t now, int delay, const std::vector<ForbiddenTime>& forbidden)
{
    std::tm local{};
    localtime_r(&now, &local);
    long t = local.tm_hour * 60L + local.tm_min + delay;
    for (const ForbiddenTime& window : forbidden)
        if (window.start <= t && t <= window.end)
            t = window.end + delay;
    local.tm_hour = 0;
    local.tm_min = 0;
    // A value of -1 lets mktime find out whether daylight saving applies at the resulting time.
    local.tm_isdst = -1;
    // mktime carries minutes past the day's end into the next day.
    local.tm_min = static_cast<int>(t);
    return std::mktime(&local);
}

std::vector<UP_SERVER_CFG> parseServerList(const TiXmlElement* root)
{
    std::vector<UP_SERVER_CFG> servers;
    if (!root)
        return servers;
    for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement())
        servers.push_back({XmlHelper::GetNodeAttrString(e, "address"), portOf(e)});
    return servers;
}

// The port stays text here, unlike the numeric one in the server lists.
FtpServer parseFtpServer(const TiXmlElement* root)
{
    FtpServer ftp;
    const TiXmlElement* e = root ? root->FirstChildElement("ftp") : nullptr;
    if (!e)
        return ftp;
    ftp.address = XmlHelper::GetNodeAttrString(e, "address");
    ftp.port = XmlHelper::GetNodeAttrString(e, "port");
    ftp.user = XmlHelper::GetNodeAttrString(e, "username");
    ftp.password = XmlHelper::GetNodeAttrString(e, "password");
    return ftp;
}

ProxyInfo parseProxyInfo(const TiXmlElement* root)
{
    ProxyInfo proxy;
    const TiXmlElement* node = root ? root->FirstChildElement("Proxy") : nullptr;
    // A proxy that is not enabled gives the same result as no proxy node: the defaults with an
    // empty address.
    if (!node || XmlHelper::GetNodeAttrInt(node, "enable", 0) == 0)
        return proxy;
    const TiXmlElement* addr = node->FirstChildElement("addr");
    if (!addr)
        return proxy;
    int type = XmlHelper::GetNodeAttrInt(addr, "type", 1);
    // Type 0 becomes kind 1 and type 2 becomes kind 3; every other type, including the default 1,
    // becomes kind 0.
    proxy.kind = type == 0 ? 1 : type == 2 ? 3 : 0;
    proxy.address = XmlHelper::GetNodeAttrString(addr, "IP");
    proxy.port = XmlHelper::GetNodeAttrInt(addr, "port", 80);
    proxy.user = XmlHelper::GetNodeAttrString(addr, "username");
    proxy.password = XmlHelper::GetNodeAttrString(addr, "userpwd");
    // This address stands for no proxy, so port, user and password are reset along with it.
    if (proxy.address == "0.0.0.0")
        proxy = ProxyInfo{};
    return proxy;
}

// Clears out first, so nothing from an earlier call remains. When the version is refused, version
// and autorun are already set but entries is empty.
bool parseManifest(const TiXmlElement* root, bool softwareList, Manifest& out)
{
    out = Manifest{};
    if (!root)
        return false;
    out.version = XmlHelper::GetNodeAttrString(root, "version");
    out.autorun = XmlHelper::GetNodeAttrString(root, "autorun");
    Version version;
    // The parsed version is only a check; out keeps the text. Other manifests may have any version
    // text.
    if (softwareList && !parseVersion(out.version, version))
        return false;
    for (const TiXmlElement* e = root->FirstChildElement("file"); e; e = e->NextSiblingElement("file")) {
        ManifestEntry entry;
        entry.name = XmlHelper::GetNodeAttrString(e, "name");
        entry.path = XmlHelper::GetNodeAttrString(e, "path");
        entry.checksum = XmlHelper::GetNodeAttrString(e, "checksum");
        entry.sha256 = XmlHelper::GetNodeAttrString(e, "sha256");
        entry.servername = XmlHelper::GetNodeAttrString(e, "servername");
        entry.serverpath = XmlHelper::GetNodeAttrString(e, "serverpath");
        // Read as text and converted with atoll, because a size may not fit an int. Text that does
        // not start with a number gives 0.
        entry.size = std::atoll(XmlHelper::GetNodeAttrString(e, "size").c_str());
        entry.compressed = XmlHelper::GetNodeAttrInt(e, "compressed", 0) != 0 ? 1 : 0;
        out.entries.push_back(entry);
    }
    return true;
}

namespace {
// Looks for ".." as a whole path step, with either kind of slash: "a\..\b" is found, "a..b" is
// not.
bool hasParentStep(const std::string& text)
{
    std::vector<std::string> pieces;
    std::string unified = text;
    for (char& c : unified)
        if (c == '\\')
            c = '/';
    CUpdateHelper::SplitParam(unified.c_str(), pieces, '/');
    for (const std::string& piece : pieces)
        if (piece == "..")
            return true;
    return false;
}
} // namespace

bool entryStaysInside(const ManifestEntry& entry, bool configuration)
{
    const std::string& path = entry.path;
    const std::string& name = entry.name;
    // The name must be a single step; ".." is caught by hasParentStep below.
    if (name.empty() || name == "." || name.find_first_of("/\\") != std::string::npos)
        return false;
    if (hasParentStep(path) || hasParentStep(name) || hasParentStep(entry.serverpath) ||
        hasParentStep(entry.servername))
        return false;
    // "/" alone is the root; anything else is relative.
    if (path != "/" && path != "\\" && !path.empty() && (path[0] == '/' || path[0] == '\\'))
        return false;
    // Refuses drive forms such as "C:".
    if (path.size() > 1 && path[1] == ':')
        return false;
    // Needed because SplitParam stops at the first NUL, so hasParentStep does not see what follows
    // one.
    if (path.find('\0') != std::string::npos || name.find('\0') != std::string::npos)
        return false;
    if (configuration) {
        // Compares on a lowered copy with forward slashes: "Bin\x" becomes "bin/x" and is refused,
        // while "binary" passes.
        std::string lower = path;
        for (char& c : lower)
            c = (c == '\\') ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        while (lower.rfind("./", 0) == 0)
            lower.erase(0, 2);
        if (lower == "bin" || lower.rfind("bin/", 0) == 0)
            return false;
    }
    return true;
}

} // namespace refreshkit
