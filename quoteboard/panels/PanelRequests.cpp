/*
 * Starts and ends the two subscriptions a panel can hold: a quote table at the realtime router and
 * deal ticks at a quote wrapper. Each start generates a request id and passes the relay along as
 * the receiver of the answers; the matching end swaps the id for -1 and cancels by the old value.
 * A start overwrites the id it finds without cancelling it, so a running subscription has to be
 * ended first.
 */
#include "PanelRequests.h"

#include "IQuoteWrapper.h"
#include "QuoteboardModule.h"
#include "datacenter/IRealTimeQuote.h"

namespace quoteboard::panels {

// The result alone does not tell success: after a refusal it is still the id asked with, while
// request holds -1.
int SubscribeQuoteTable(std::atomic<int>& request, const std::vector<common::CodeID>& codes, int sortField,
                         int sortOrder, int pageSize, const std::shared_ptr<common::QuoteDataCallBacker>& relay)
{
    auto router = quoteboard::RealTime();
    if (!router)
        return -1;
    common::RTableQuoteSubscribe subscribe;
    subscribe.sortOrder = sortOrder;
    subscribe.sortField = common::FieldType(sortField);
    subscribe.codes = codes;
    subscribe.pageSize = pageSize;
    subscribe.pageIndex = 0;
    subscribe.callBacker = relay;
    const int id = router->generateRequestID();
    request = id;
    if (!router->subscribeRTableQuoteBatch(id, subscribe).success) {
        // A partly failed batch keeps at the router what a server took: it ends here, with the
        // id cleared first, so nothing stays subscribed under an id the panel no longer holds.
        request = -1;
        router->unsubscribeRTableQuoteBatch(id);
    }
    return id;
}

void EndQuoteTable(std::atomic<int>& request)
{
    // The exchange reads and clears in one step, so of two concurrent calls only one gets the id
    // and cancels.
    const int id = request.exchange(-1);
    auto router = quoteboard::RealTime();
    if (id > 0 && router)
        router->unsubscribeRTableQuoteBatch(id);
}

bool RequestDealTicks(IQuoteWrapper& wrapper, std::atomic<int>& request, const common::CodeID& code, uint32_t date,
                      const std::shared_ptr<common::QuoteDataCallBacker>& relay)
{
    const int id = wrapper.generateRequestID();
    request = id;
    common::TimeShareRequest ask;
    ask.code = code;
    ask.date = date;
    ask.callBacker = relay;
    const bool ok = wrapper.requestDealTickData(id, ask).success;
    if (!ok)
        request = -1;
    return ok;
}

void EndDealTicks(IQuoteWrapper* wrapper, std::atomic<int>& request)
{
    const int id = request.exchange(-1);
    if (id != -1 && wrapper != nullptr)
        wrapper->cancelDealTickDataRequest(id);
}

} // namespace quoteboard::panels
