// Numbers and the site record shared by the data centre, its server clients and its callers.
#pragma once

#include "common/StatusType.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace common {

// Connection notices (common::StatusType) are declared with the socket in common/StatusType.h.

// Kind of server; equal to the group number of its configuration group.
enum ServerLabel : int {
    ServerLabel_Quote = 1,
    ServerLabel_Message = 2,
    ServerLabel_MarketAnalysis = 3,
};

// Bits of the data asked for in isSupportCode.
enum QuoteDataType : int {
    QuoteDataType_History = 1,
    QuoteDataType_RealTime = 2,
    QuoteDataType_HttpOnly = 4,
    QuoteDataType_ShortTerm = 8,
};

// One configured server site. Copyable although the connected flag is atomic.
struct QuoteServerInfo {
    int type = 0;
    bool defaultConnect = false;
    std::atomic<bool> connected{false};
    int serverId = -1;
    int dataType = 0;
    int heartbeat = 3000;
    int port = 80;
    std::string address;
    std::string name;

    QuoteServerInfo() = default;
    QuoteServerInfo(const QuoteServerInfo& other) { *this = other; }
    QuoteServerInfo& operator=(const QuoteServerInfo& other)
    {
        if (this == &other)
            return *this;
        type = other.type;
        defaultConnect = other.defaultConnect;
        connected.store(other.connected.load());
        serverId = other.serverId;
        dataType = other.dataType;
        heartbeat = other.heartbeat;
        port = other.port;
        address = other.address;
        name = other.name;
        return *this;
    }
};

} // namespace common
