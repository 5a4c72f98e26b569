// Route of one forwarded request or subscription: which server holds it under which id.
#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "datacenter/IConnectServer.h"

namespace feedstore {

// Held while a subscriber's callback runs; closing it waits for a running delivery, and no
// delivery starts after it is closed. Recursive, so a callback may end its own subscription.
// A subscriber therefore must not hold a lock of its own that its callback takes while it
// unsubscribes from another thread.
struct DeliveryGate {
    std::recursive_mutex mutex;
    bool open = true;

    void close()
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        open = false;
    }
};

template <class Record> struct RouteRecord {
    int serverId = -1;
    int serverRequestId = 0;
    Record request; // as the caller gave it, with the caller's callback
    std::shared_ptr<DeliveryGate> gate = std::make_shared<DeliveryGate>();
};

template <class Record> struct RouteTable {
    std::mutex mutex;
    std::map<int, RouteRecord<Record>> routes; // request id -> route
};

// The directory as the routers reach it; production hands out IConnectServer::instance().
using DirectorySource = std::function<std::shared_ptr<IConnectServer>()>;

inline const common::CodeID& emptyCodeId()
{
    static const common::CodeID empty;
    return empty;
}

template <class Record> const common::CodeID& codeOf(const Record& record)
{
    if constexpr (requires { record.code; })
        return record.code;
    else
        return emptyCodeId();
}

} // namespace feedstore
