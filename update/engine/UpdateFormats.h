// The engine's readers of outside input: the update log text, the flag file, the server list,
// the proxy settings and the manifests. Each takes what a file gave and keeps only what is
// well formed; nothing here touches the network or the file system.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "common/XmlTree.h"

#include "UpdateHelper.h"
#include "update/IUpdateObj.h"

namespace refreshkit {

LOGITEM logItem(const Version& version, const std::string& text);
Version itemVersion(const LOGITEM& item);

// update_log.txt: "$$" + 8-byte label + version, a carriage return, then the text up to the
// next "$$" (a byte 0xFF ends the reading).
std::vector<LOGITEM> parseUpdateLog(const std::string& bytes);

struct ForbiddenTime {
    int start = 0; // minutes of the day
    int end = 0;
};

// update_flag.xml (its root "last_version").
struct FlagFile {
    std::string version;
    int useConfigUpdate = 0;
    int delayTime = 0;
    std::vector<UP_SERVER_CFG> servers;
    std::vector<ForbiddenTime> forbidden;
};
FlagFile parseFlagFile(const TiXmlElement* root);

// The silent update time: now (local) plus the delay, moved to the end of a forbidden window
// (plus the delay) when it falls inside one; past 24:00 it is the next day.
std::time_t silentUpdateTime(std::time_t now, int delay, const std::vector<ForbiddenTime>& forbidden);

// update_server.xml: every child element of the root is a server.
std::vector<UP_SERVER_CFG> parseServerList(const TiXmlElement* root);
struct FtpServer {
    std::string address, port, user, password;
};
FtpServer parseFtpServer(const TiXmlElement* root);

// The proxy part of ServerUser.xml. kind: 0 HTTP (or none when address is empty), 1 SOCKS4,
// 3 SOCKS5.
struct ProxyInfo {
    int kind = 0;
    std::string address;
    int port = 80;
    std::string user;
    std::string password;
};
ProxyInfo parseProxyInfo(const TiXmlElement* root);

struct ManifestEntry {
    std::string name, path, checksum, sha256, servername, serverpath;
    long long size = 0;
    int compressed = 0;
};

// A manifest's root: the software list needs a version of four parts. false otherwise.
struct Manifest {
    std::string version;
    std::string autorun;
    std::vector<ManifestEntry> entries;
};
bool parseManifest(const TiXmlElement* root, bool softwareList, Manifest& out);

// A local path and name that stay inside the folder they are put under: no "..", nothing
// absolute, a plain name. configuration: nothing under bin/ either.
bool entryStaysInside(const ManifestEntry& entry, bool configuration);

} // namespace refreshkit
