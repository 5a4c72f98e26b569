// Numbers and the site record shared by the data centre, its server clients and its callers.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace common {

// Connection notices of a server client (the numbers the data centre sends or acts on).
enum StatusType : int {
    StatusType_LoggedIn = 0,
    StatusType_Connect = 2,     // outcome of a connection attempt
    StatusType_Ready = 3,       // ready for requests
    StatusType_NoneWaiting = 4, // no server is waiting to become ready (server id -1)
    StatusType_Disconnect = 5,  // disconnected on request
    StatusType_ResetReceive = 6,
    StatusType_AutoReconnectDone = 7, // outcome of the directory's automatic reconnection
    StatusType_AutoReconnect = 8,
    StatusType_CodeTableReady = 10,
    StatusType_ReadyAgain = 11,
};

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
