// ISTLSQuote: the trading days on which the stock-picking feature chose a security. A chart
// makes its own object, subscribes securities under request ids and gets the dates once after
// subscribing and again whenever the newest date becomes later (checked every 60 s). Slot
// order fixed.
#pragma once

#include <vector>

#include "common/CodeID.h"
#include "common/Result.h"

namespace common {

// Implemented by the subscriber; called on data-centre threads, never the user interface's.
class STLSQuoteCallBacker {
public:
    virtual ~STLSQuoteCallBacker() = default;
    // Dates yyyymmdd, newest first as the server lists them.
    virtual void onSTLSQuote(int requestId, const common::Result& result,
                             const std::vector<int>& dates) = 0;
};

} // namespace common

struct STLSQuoteSubscribe {
    common::CodeID code;
    common::STLSQuoteCallBacker* callBacker = nullptr; // not owned
};

class ISTLSQuote {
public:
    ISTLSQuote() = default;
    ISTLSQuote(const ISTLSQuote&) = default;
    virtual ~ISTLSQuote() = default;                                                  // 0
    // Ends the object: after it returns no callback of it runs any more.
    virtual void release() = 0;                                                        // 1
    // Process-wide ids, first 1.
    virtual int generateRequestID() = 0;                                               // 2
    virtual common::Result subscribe(int requestId, const STLSQuoteSubscribe& subscribe) = 0; // 3
    // After it returns the request's callback is not called for it any more.
    virtual common::Result unsubscribe(int requestId) = 0;                             // 4

    // A new object (the caller ends it with release, never with delete).
    static ISTLSQuote* create();
};
