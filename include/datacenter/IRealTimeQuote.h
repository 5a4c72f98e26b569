// Real-time quote router: pushes per subscription until it is ended (odd ids, from 1).
#pragma once

#include <memory>

#include "datacenter/QuoteCallBacker.h"

// Callers start and end live quote pushes here. A caller takes an id from generateRequestID,
// passes it to a subscribe operation with a record whose callBacker gets the data, and ends it by
// giving the same id to the unsubscribe operation of the same kind. The returned result is
// separate from the data, which reaches the callback's onRealTime operations.
class IRealTimeQuote {
public:
    static std::shared_ptr<IRealTimeQuote> instance();

    virtual ~IRealTimeQuote() = default;
    virtual int generateRequestID() = 0;
    virtual common::Result subscribeKline(int requestId,
                                          const common::KlineSubscribe& subscribe) = 0;
    virtual common::Result unsubscribeKline(int requestId) = 0;
    virtual common::Result subscribeTimeShare(int requestId,
                                              const common::TimeShareSubscribe& subscribe) = 0;
    virtual common::Result unsubscribeTimeShare(int requestId) = 0;
    // A record left at its defaults asks for an unsorted table (sortOrder 2); a sorted one also
    // needs sortField, since FieldType_None names no column.
    virtual common::Result
    subscribeRTableQuoteBatch(int requestId, const common::RTableQuoteSubscribe& subscribe) = 0;
    virtual common::Result unsubscribeRTableQuoteBatch(int requestId) = 0;
    virtual common::Result subscribeDealTick(int requestId,
                                             const common::TimeShareSubscribe& subscribe) = 0;
    virtual common::Result unsubscribeDealTick(int requestId) = 0;
    virtual common::Result subscribeCallAuction(int requestId,
                                                const common::TimeShareSubscribe& subscribe) = 0;
    virtual common::Result unsubscribeCallAuction(int requestId) = 0;
    virtual common::Result
    subscribeAfterHoursQuote(int requestId, const common::AfterHoursQuoteSubscribe& subscribe) = 0;
    virtual common::Result unsubscribeAfterHoursQuote(int requestId) = 0;
    // Takes the same record type as time-shares, deal ticks and call auction, so the operation
    // called, not the record, selects the data.
    virtual common::Result subscribeShortTerm(int requestId,
                                              const common::TimeShareSubscribe& subscribe) = 0;
    virtual common::Result unsubscribeShortTerm(int requestId) = 0;
};
