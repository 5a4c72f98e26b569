// For tests: a real-time quote router whose every subscription is accepted and does nothing,
// and whose ids count 1, 3, 5, ...; each test overrides the slots it checks.
#pragma once

#include "datacenter/IRealTimeQuote.h"

// Lets code subscribe and unsubscribe without a data source: the calls succeed at once and no
// quote ever follows. The only state is the id counter, which the subscription calls neither read
// nor advance, so the id a caller passes is not checked against those handed out. Unsubscribing an
// id that was never subscribed therefore succeeds as well.
class CRealTimeQuoteBase : public IRealTimeQuote {
public:
    // Adds first and returns the new value, so zero and even numbers are never handed out. The
    // counter is private: a double that overrides this and still wants the sequence must call this
    // version.
    int generateRequestID() override { return m_next += 2; }
    common::Result subscribeKline(int, const common::KlineSubscribe&) override { return common::Result::ok(); }
    common::Result unsubscribeKline(int) override { return common::Result::ok(); }
    common::Result subscribeTimeShare(int, const common::TimeShareSubscribe&) override { return common::Result::ok(); }
    common::Result unsubscribeTimeShare(int) override { return common::Result::ok(); }
    common::Result subscribeRTableQuoteBatch(int, const common::RTableQuoteSubscribe&) override
    {
        return common::Result::ok();
    }
    common::Result unsubscribeRTableQuoteBatch(int) override { return common::Result::ok(); }
    common::Result subscribeDealTick(int, const common::TimeShareSubscribe&) override { return common::Result::ok(); }
    common::Result unsubscribeDealTick(int) override { return common::Result::ok(); }
    common::Result subscribeCallAuction(int, const common::TimeShareSubscribe&) override { return common::Result::ok(); }
    common::Result unsubscribeCallAuction(int) override { return common::Result::ok(); }
    common::Result subscribeAfterHoursQuote(int, const common::AfterHoursQuoteSubscribe&) override
    {
        return common::Result::ok();
    }
    common::Result unsubscribeAfterHoursQuote(int) override { return common::Result::ok(); }
    common::Result subscribeShortTerm(int, const common::TimeShareSubscribe&) override { return common::Result::ok(); }
    common::Result unsubscribeShortTerm(int) override { return common::Result::ok(); }

private:
    // Starts two below the first id: -1 + 2 = 1, then 3. Each object has its own counter, so two
    // routers hand out the same ids.
    int m_next = -1;
};
