#include "StatusLines.h"

#include <map>

#include "datacenter/IConnectServer.h"

namespace host {

namespace {
std::map<int, std::vector<common::QuoteServerInfo>> servers()
{
    std::map<int, std::vector<common::QuoteServerInfo>> byType;
    if (auto directory = IConnectServer::instance())
        directory->getQuoteServerList(byType);
    return byType;
}
} // namespace

std::string serverPlace(const std::string& address, int port)
{
    // A whole web address carries its port (or its scheme's): a port after it would stand
    // after its path.
    if (address.find("://") != std::string::npos)
        return address;
    return address + ":" + std::to_string(port);
}

std::vector<std::string> statusLines()
{
    std::vector<std::string> lines;
    lines.push_back("服务器连接：");
    for (const auto& entry : servers())
        for (const common::QuoteServerInfo& server : entry.second)
            lines.push_back("  " + server.name + "  " + serverPlace(server.address, server.port) + "  " +
                            (server.connected.load() ? "已连接" : "未连接"));
    if (lines.size() == 1)
        lines.push_back("  （没有配置服务器）");
    return lines;
}

bool quoteServerConnected()
{
    for (const auto& entry : servers())
        for (const common::QuoteServerInfo& server : entry.second)
            if (server.connected.load())
                return true;
    return false;
}

} // namespace host
