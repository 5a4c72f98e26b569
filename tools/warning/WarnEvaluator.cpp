/*
 * Turns pushed table quotes into alerts. Refresh asks the warning set which securities are watched
 * and subscribes them as one batch; the relay gathers the pushes under its lock and wakes the UI
 * thread, which drains them through TakeArrived into Evaluate. Evaluate checks the warnings of
 * each quote's code, stops one that fires and hands a result on. Only the relay is guarded by a
 * lock; warnings are read and changed without one, so Refresh and Evaluate belong on the UI
 * thread.
 */
#include "WarnEvaluator.h"

#include <cstdio>
#include <ctime>

#include "SundryServices.h"
#include "datacenter/IRealTimeQuote.h"

namespace tools {

// value is written only for a known kind, so test the return before reading it. With priceScale
// 1000 a latest of 12340 gives 12.34; with lotSize 100 a volume of 25000 gives 250.
bool WarnValueOf(int kind, const common::TableQuote& quote, const common::CodeProperty& security, double& value)
{
    // A scale below 1 or a lot of 0 or less would spoil the divisions below, so 1000 and 100 stand
    // in for them.
    const double scale = security.priceScale >= 1 ? security.priceScale : 1000.0;
    const double lot = security.lotSize > 0 ? security.lotSize : 100;
    switch (kind) {
    case 9: value = quote.latest / scale; return true;
    case 25: value = quote.changeRatio; return true;
    case 10: value = double(quote.volume) / lot; return true;
    case 11: value = quote.amount / 10000.0; return true;
    case 28: value = quote.volumeRatio; return true;
    case 24: value = quote.amplitude; return true;
    case 10033: value = quote.turnoverRatio; return true;
    case 10034: value = quote.peRatio; return true;
    default: return false;
    }
}

bool WarnConditionsHold(const CWarnConditionData& warning, const common::TableQuote& quote)
{
    const common::CodeProperty* security = warning.FirstSecurity();
    if (!security || warning.Conditions().empty())
        return false;
    for (const auto& condition : warning.Conditions()) {
        double value = 0;
        // An unknown kind fails the whole warning instead of being skipped, so it cannot fire on
        // its remaining conditions alone.
        if (!WarnValueOf(condition->kind, quote, *security, value))
            return false;
        // Both comparisons include the threshold itself: at 10.5 against 10.5 either operator
        // holds. An operator that is neither of the two never holds.
        const bool holds = condition->op == kOperatorAtLeast ? value >= condition->threshold
                           : condition->op == kOperatorAtMost ? value <= condition->threshold
                                                              : false;
        if (!holds)
            return false;
    }
    return true;
}

// The subscription's callback: keeps what arrives for the UI thread. It outlives the evaluator
// while the data centre holds it, so the evaluator detaches it before it goes.
class CWarnEvaluator::Relay : public common::QuoteDataCallBacker {
public:
    explicit Relay(std::function<void()> wake) : m_wake(std::move(wake)) {}

    void onRealTimeQuoteTable(int id, const common::Result& result, const std::vector<common::TableQuote>& rows) override
    {
        if (!result.success || rows.empty())
            return;
        // Copied under the lock but called after its release, so a wake that leads straight back
        // into Take does not deadlock.
        std::function<void()> wake;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            // Drops late pushes of an earlier subscription and anything that comes after Detach.
            if (id != m_id || !m_attached)
                return;
            // Three pushes before the next Take give one wake: only the first finds the vector
            // empty.
            const bool first = m_arrived.empty();
            m_arrived.insert(m_arrived.end(), rows.begin(), rows.end());
            if (first)
                wake = m_wake; // one wake-up per batch the UI thread has not taken yet
        }
        if (wake)
            wake();
    }
    void Expect(int id)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_id = id;
        m_arrived.clear();
    }
    void Detach()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_attached = false;
        m_arrived.clear();
    }
    std::vector<common::TableQuote> Take()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // The move leaves m_arrived empty, so the next push counts as the first again and wakes
        // the UI thread.
        return std::move(m_arrived);
    }

private:
    std::mutex m_lock;
    std::function<void()> m_wake;
    std::vector<common::TableQuote> m_arrived;
    int m_id = -1;
    bool m_attached = true;
};

namespace {

std::string localTimeText()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

} // namespace

CWarnEvaluator::CWarnEvaluator(CWarnConditionMng& set, IRealTimeQuote* quotes, std::function<void()> wake)
    : m_now(localTimeText), m_set(set), m_quotes(quotes), m_relay(std::make_shared<Relay>(std::move(wake)))
{
}

CWarnEvaluator::~CWarnEvaluator()
{
    // Detached first, so pushes that come in while the subscription is being ended are dropped.
    m_relay->Detach();
    endSubscription();
}

void CWarnEvaluator::endSubscription()
{
    // Outside every lock of ours: ending waits for a push in flight, which takes the relay's.
    if (m_requestId > 0 && m_quotes)
        m_quotes->unsubscribeRTableQuoteBatch(m_requestId);
    m_requestId = -1;
}

void CWarnEvaluator::Refresh(bool force)
{
    std::vector<common::CodeProperty> watched;
    // False means the watched securities need no renewal, and the running subscription stays as it
    // is.
    if (!m_set.RefreshWatched(force, watched))
        return;
    // The old batch ends even when nothing is watched any more; otherwise its pushes would go on.
    endSubscription();
    if (!m_quotes || watched.empty())
        return;
    common::RTableQuoteSubscribe subscribe;
    for (const common::CodeProperty& security : watched)
        subscribe.codes.push_back(security.codeId);
    subscribe.sortOrder = 2;
    subscribe.pageSize = static_cast<int>(subscribe.codes.size());
    subscribe.callBacker = m_relay;
    const int id = m_quotes->generateRequestID();
    // Set before subscribing: a push may come in during the call and would be dropped under the
    // old id.
    m_relay->Expect(id);
    const common::Result result = m_quotes->subscribeRTableQuoteBatch(id, subscribe);
    // A partly failed batch keeps what the data centre placed of it under the id until it is
    // ended: the id is kept either way, and the codes that were placed are watched.
    m_requestId = id;
    if (!result.success) {
        MXLOG_ERROR(logger(), "预警行情订阅失败：RequestID[%d],CodeSize[%d],ErrorInfo[%s]", id,
                    int(subscribe.codes.size()), result.message.c_str());
        return;
    }
    MXLOG_DEBUG(logger(), "预警行情订阅：RequestID[%d],CodeSize[%d]", id, int(subscribe.codes.size()));
}

void CWarnEvaluator::TakeArrived() { Evaluate(m_relay->Take()); }

int CWarnEvaluator::Evaluate(const std::vector<common::TableQuote>& quotes)
{
    int alerts = 0;
    for (const common::TableQuote& quote : quotes) {
        // An empty quote (only its code) says nothing about the values.
        if (quote.latest == 0 && quote.previousClose == 0)
            continue;
        for (CWarnConditionData* warning : m_set.WarningsOf(quote.code)) {
            if (!WarnConditionsHold(*warning, quote))
                continue;
            // Not null here, because WarnConditionsHold answers false for a warning without a
            // security.
            const common::CodeProperty& security = *warning->FirstSecurity();
            warning->status = kWarningStopped; // fires once, until started again
            auto result = std::make_unique<CAlterResultItem>();
            result->security = security.codeId;
            result->codeName = security.codeId.code + " " + security.shortName;
            result->warningName = warning->name;
            result->time = m_now ? m_now() : std::string();
            char price[64];
            // The same fallback as in WarnValueOf, so the price shown agrees with the one
            // compared.
            const double scale = security.priceScale >= 1 ? security.priceScale : 1000.0;
            std::snprintf(price, sizeof price, "%.*f", security.priceDecimals >= 0 ? security.priceDecimals : 2,
                          quote.latest / scale);
            result->price = price;
            ++alerts;
            // The receiver takes over the result. Without one the unique_ptr frees it, though the
            // alert is still counted.
            if (INotifyResult* notify = m_set.Notify())
                notify->NotifyResult(warning, result.release());
        }
    }
    return alerts;
}

} // namespace tools
