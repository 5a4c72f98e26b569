// Route of one forwarded request or subscription: which server holds it under which id.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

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

// Every quote server the directory lists, connected or not.
inline std::vector<std::shared_ptr<IQuoteServer>> everyQuoteServer(const DirectorySource& source)
{
    std::vector<std::shared_ptr<IQuoteServer>> all;
    auto directory = source ? source() : nullptr;
    if (!directory)
        return all;
    std::map<int, std::vector<common::QuoteServerInfo>> sites;
    directory->getQuoteServerList(sites);
    for (const auto& [type, infos] : sites)
        for (const auto& info : infos)
            if (auto server = std::dynamic_pointer_cast<IQuoteServer>(
                    directory->getServer(info.serverId, common::ServerLabel_Quote)))
                all.push_back(std::move(server));
    return all;
}

// The requests waiting for a server in the kinds' lists, each list read under its kind's lock.
template <class... Kinds> size_t waitingIn(Kinds&... kinds)
{
    size_t count = 0;
    auto add = [&count](auto& kind) {
        std::lock_guard<std::mutex> lock(kind.mutex);
        count += kind.waiting.size();
    };
    (add(kinds), ...);
    return count;
}

// A router's retry of what waits for a server, run on a connection notice. Notices come on more
// than one thread (a server's reading thread, the directory's check): a retry holds the waiting
// entries while it offers them, so a notice meanwhile finds none to send, and the retry goes
// round again while notices (counted in `notices`) came during it.
template <class Retry> void retryWhileNoticesCome(const std::atomic<uint64_t>& notices, Retry&& retry)
{
    for (;;) {
        const uint64_t before = notices.load();
        retry();
        if (notices.load() == before)
            return;
    }
}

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
