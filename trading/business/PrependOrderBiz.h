// CPrependOrderBiz: the conditional-order business of one account (IPrependOrderBiz). Each
// operation sends its request on the account's connection through the base's DoRequest; the
// service keeps, watches and enters the orders.
#pragma once

#include "business/BusinessLogic.h"
#include "trading/IPrependOrder.h"

namespace trading {

class CPrependOrderBiz final : public CBusinessLogic, public virtual IPrependOrderBiz {
public:
    // A request carrying a password goes only on a connection that speaks TLS; else it is
    // refused with a text and nothing is sent.
    int SaveAccountInfo(IReqPrependOrderSaveAccountInfo* request) override;
    int ControlYmd(IReqPrependOrderControlYmd* request) override { return send(request, 818035); }
    int SetConfigParam(IReqPrependOrderSetConfigParam* request) override { return send(request, 818043); }
    int InsertSuggest(IReqPrependInsertSuggest* request) override { return send(request, 818038); }
    int HungBuy(IReqPrependOrderHungBuy* request) override { return send(request, 818048); }
    int ReboundBuy(IReqPrependOrderReboundBuy* request) override { return send(request, 818049); }
    int RiseDownSell(IReqPrependOrderRiseDownSell* request) override { return send(request, 818046); }
    int StopProfit(IReqPrependOrderStopProfit* request) override { return send(request, 818034); }
    int StopLoss(IReqPrependOrderStopLoss* request) override { return send(request, 818033); }

private:
    int send(IBaseParam* request, int type) { return request ? DoRequest(request, type, 0, nullptr) : 0; }
};

} // namespace trading
