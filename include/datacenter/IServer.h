// The server interface: every connection of the data centre is one IServer. Quote servers add
// the request and subscription operations, message servers the message subscriptions.
#pragma once

#include <memory>
#include <set>

#include "common/Result.h"
#include "datacenter/MessageRecords.h"
#include "datacenter/QuoteCallBacker.h"
#include "datacenter/QuoteTypes.h"

// Periodic work run by the data centre's maintenance thread about every 500 ms.
class IMaintainTask {
public:
    virtual ~IMaintainTask() = default;
    virtual void doMaintainTask() = 0;
};

class IServer {
public:
    virtual ~IServer() = default;
    virtual const common::QuoteServerInfo& getServerInfo() = 0;
    virtual common::ServerLabel getServerLabel() const = 0;
    virtual void registerStatusCallBacker(std::shared_ptr<common::StatusCallBacker> callBacker) = 0;
    virtual void
    unregisterStatusCallBacker(std::shared_ptr<common::StatusCallBacker> callBacker) = 0;
    virtual common::Result init() = 0;
    // Drops pending requests and receive state without reconnecting.
    virtual common::Result reinit() { return common::Result::ok(); }
    virtual common::Result release() = 0;
    // A failure found during the call is reported only in the result, never as a status notice
    // on the calling thread (the directory calls it under a lock that failure notices take).
    virtual common::Result connect() = 0;
    virtual common::Result disconnect() = 0;
    virtual bool isConnect() = 0;
};

// Every operation takes the caller's server request id; the data comes to the record's callback
// tagged with that id. Operations a server does not serve answer success and do nothing.
class IQuoteServer : public IServer {
public:
    virtual int generateRequestID() = 0;
    virtual bool isSupportCode(const common::CodeID& code, common::QuoteDataType dataType) = 0;
    virtual common::Result requestKlineData(int id, const common::KlineRequest& request) = 0;
    virtual common::Result cancelKlineDataRequest(int id) = 0;
    virtual common::Result requestTimeShareData(int id,
                                                const common::TimeShareRequest& request) = 0;
    virtual common::Result cancelTimeShareDataRequest(int id) = 0;
    virtual common::Result requestDealTickData(int id, const common::TimeShareRequest& request) = 0;
    virtual common::Result cancelDealTickDataRequest(int id) = 0;
    virtual common::Result requestCallactionData(int id,
                                                 const common::TimeShareRequest& request) = 0;
    virtual common::Result cancelCallactionDataRequest(int id) = 0;
    virtual common::Result requestShortTermData(int id,
                                                const common::ShortTermRequest& request) = 0;
    virtual common::Result cancelShortTermDataRequest(int id) = 0;
    virtual common::Result subscribeKline(int id, const common::KlineSubscribe& subscribe) = 0;
    virtual common::Result unsubscribeKline(int id) = 0;
    virtual common::Result subscribeTimeShare(int id,
                                              const common::TimeShareSubscribe& subscribe) = 0;
    virtual common::Result unsubscribeTimeShare(int id) = 0;
    virtual common::Result
    subscribeRTableQuoteBatch(int id, const common::RTableQuoteSubscribe& subscribe) = 0;
    virtual common::Result unsubscribeRTableQuoteBatch(int id) = 0;
    virtual common::Result subscribeDealTick(int id,
                                             const common::TimeShareSubscribe& subscribe) = 0;
    virtual common::Result unsubscribeDealTick(int id) = 0;
    virtual common::Result subscribeCallAuction(int id,
                                                const common::TimeShareSubscribe& subscribe) = 0;
    virtual common::Result unsubscribeCallAuction(int id) = 0;
    virtual common::Result
    subscribeAfterHours(int id, const common::AfterHoursQuoteSubscribe& subscribe) = 0;
    virtual common::Result unsubscribeAfterHours(int id) = 0;
    virtual common::Result subscribeShortTerm(int id,
                                              const common::TimeShareSubscribe& subscribe) = 0;
    virtual common::Result unsubscribeShortTerm(int id) = 0;
    virtual common::Result
    requestCostDistributionData(int id, const common::CostDistributionRequest& request) = 0;
};

// Servers in configuration order (server id), then by object identity; the order in which the
// directory hands out servers and the routers try them.
struct ServerOrder {
    bool operator()(const std::shared_ptr<IServer>& left,
                    const std::shared_ptr<IServer>& right) const
    {
        const int leftId = left ? left->getServerInfo().serverId : -2;
        const int rightId = right ? right->getServerInfo().serverId : -2;
        if (leftId != rightId)
            return leftId < rightId;
        return left.get() < right.get();
    }
};

using ServerSet = std::set<std::shared_ptr<IServer>, ServerOrder>;

class IMessageServer : public IServer {
public:
    virtual int generateRequestID() = 0;
    virtual common::Result
    subscirbeMessage(int id, common::MessageType type,
                     std::shared_ptr<common::IMessageCallbacker> callBacker) = 0;
    virtual common::Result unsubscirbeMessage(int id) = 0;
};
