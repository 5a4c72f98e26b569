// Inner records of the real-time quote router, shared by its single-code and batch halves.
#pragma once

#include <set>
#include <vector>

#include "quote/RealTimeQuote.h"

namespace feedstore {

// The socket servers' answer while their login is not through yet: the subscription waits.
inline constexpr const char* kNotLoggedIn = "行情服务正在初始化...";

template <class Record> struct RealTimeQuote::Kind : RouteTable<Record> {
    common::QuoteDataType dataType = common::QuoteDataType_RealTime;
    bool rejectEmptyCode = true;
    bool isTimeShare = false; // logs its routing
    bool wholeServer = false; // short-term events: subscribed for the whole server, not per code
    common::Result (IQuoteServer::*subscribe)(int, const Record&) = nullptr;
    common::Result (IQuoteServer::*unsubscribe)(int) = nullptr;
    // Subscriptions waiting for their server: made before it was up (not connected, or not
    // logged in yet), or whose re-subscribe after a reconnection failed. Tried again on the next
    // successful connection notice. Guarded by the kind's mutex.
    std::map<int, Record> waiting;
    // Waiting subscriptions a retry is sending now; an unsubscribe meanwhile takes the id out,
    // and the retry then ends what it placed.
    std::set<int> retrying;
};

// One server's share of a quote-table batch.
struct RealTimeQuote::TableQuoteShare {
    int serverId = -1;
    int serverRequestId = 0;
    common::RTableQuoteSubscribe subscription; // the batch restricted to this server's codes
    std::vector<common::TableQuote> lastQuotes;
};

struct RealTimeQuote::TableQuoteBatch {
    common::RTableQuoteSubscribe whole; // as the caller gave it
    std::vector<TableQuoteShare> shares;
    // The codes that some share holds, in the batch's order: the rows of an unsorted join.
    std::vector<common::CodeID> joinCodes;
    // Codes waiting for their server to come up: a subscribe or a re-subscribe after a
    // reconnection found it not connected or not logged in yet. Sent on the next successful
    // connection notice.
    std::vector<common::CodeID> waitingCodes;
    std::shared_ptr<DeliveryGate> gate = std::make_shared<DeliveryGate>();

    void refreshJoinCodes()
    {
        std::set<common::CodeID> held;
        for (const auto& share : shares)
            held.insert(share.subscription.codes.begin(), share.subscription.codes.end());
        joinCodes.clear();
        for (const auto& code : whole.codes)
            if (held.count(code))
                joinCodes.push_back(code);
    }
};

struct RealTimeQuote::AfterHoursShare {
    int serverId = -1;
    int serverRequestId = 0;
    common::AfterHoursQuoteSubscribe subscription;
};

struct RealTimeQuote::AfterHoursBatch {
    common::AfterHoursQuoteSubscribe whole; // as the caller gave it
    std::vector<AfterHoursShare> shares;
    // Codes waiting for their server to come up (not connected, or not logged in yet); sent on
    // the next successful connection notice.
    std::vector<common::CodeID> waitingCodes;
    std::shared_ptr<DeliveryGate> gate = std::make_shared<DeliveryGate>();
};

} // namespace feedstore
