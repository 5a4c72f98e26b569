// Reader of the server configuration file "ServerConfig.xml": the server sites by group.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "common/Result.h"
#include "datacenter/QuoteTypes.h"

namespace feedstore {

// Group number (1 "Quote", 2 "Message", 3 "MarketAnalysis") -> its sites in document order.
using ServerSiteTable = std::map<int, std::vector<common::QuoteServerInfo>>;

// The file's path under an install folder: <folder>/system/kwoconfig/ServerConfig.xml.
std::string serverConfigPath(const std::string& installFolder);

// Reads the file; server ids count the sites from 0 over "Quote", then "Message", then
// "MarketAnalysis". A file that cannot be loaded gives failure "加载Server.xml失败！".
common::Result readServerConfig(const std::string& path, ServerSiteTable& table);

} // namespace feedstore
