// The evaluation of running warnings on live quotes: the watched securities' table quotes are
// subscribed (renewed on each refresh of the warning set), every push is kept and the UI
// thread woken; there each running warning of the quote's security whose conditions all hold
// fires once: it is stopped and its result handed to the set's notification entry.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "WarnConditionMng.h"
#include "datacenter/QuoteRecords.h"

class IRealTimeQuote;

namespace tools {

// A condition kind's value in a quote as the quote tables show it, in the condition's unit:
// the price in 元, the change, amplitude and turnover in %, the volume in lots (手), the amount
// in 万元, the volume ratio and P/E as they are. False for an unknown kind.
bool WarnValueOf(int kind, const common::TableQuote& quote, const common::CodeProperty& security, double& value);
// Whether every condition holds (false without conditions).
bool WarnConditionsHold(const CWarnConditionData& warning, const common::TableQuote& quote);

class CWarnEvaluator {
public:
    // wake: asks the UI thread to call TakeArrived (posted, from the data centre's thread).
    CWarnEvaluator(CWarnConditionMng& set, IRealTimeQuote* quotes, std::function<void()> wake);
    ~CWarnEvaluator();
    CWarnEvaluator(const CWarnEvaluator&) = delete;
    CWarnEvaluator& operator=(const CWarnEvaluator&) = delete;

    // Renews the subscription when the watched securities changed (always with force).
    void Refresh(bool force);
    // UI thread: evaluates the quotes that arrived since the last call.
    void TakeArrived();
    // UI thread: evaluates one batch of quotes; answers the alerts handed on.
    int Evaluate(const std::vector<common::TableQuote>& quotes);

    // The alert time text ("%Y-%m-%d %H:%M:%S" of the local time by default).
    std::function<std::string()> m_now;
    int SubscriptionId() const { return m_requestId; }

private:
    class Relay;
    void endSubscription();

    CWarnConditionMng& m_set;
    IRealTimeQuote* m_quotes;
    std::shared_ptr<Relay> m_relay;
    int m_requestId = -1;
};

} // namespace tools
