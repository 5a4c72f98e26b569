// Builds the server client that a site's Type asks for. Each client kind registers its maker
// at the library's start (registerServerTypes), so the directory needs none of them.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "datacenter/IServer.h"

namespace feedstore {

// Site types: 0 main quote, 1 sector quote, 2 HTTP quote, 3 push message, 4 market analysis.
constexpr int kFirstServerType = 0;
constexpr int kLastServerType = 4;

class ServerFactory {
public:
    using Maker = std::function<std::shared_ptr<IServer>(const common::QuoteServerInfo&)>;

    static ServerFactory& instance();

    void registerType(int type, Maker maker);
    bool hasType(int type) const;
    // Null when no maker is registered for the site's type.
    std::shared_ptr<IServer> create(const common::QuoteServerInfo& site) const;

private:
    mutable std::mutex m_mutex;
    std::map<int, Maker> m_makers;
};

} // namespace feedstore
