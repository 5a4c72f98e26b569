/*
 * Turns a request number into a new request object of the class that fits it. The lookup is a
 * single switch that allocates the object; CreateReqByType wraps it, turns a failed allocation
 * into a null result and stores the number on the object. That last step matters because many
 * numbers share one class, so the class alone does not tell which operation is meant. An unlisted
 * number is not an error but gives a general query object.
 */
#include "business/RequestFactory.h"

#include "business/AccountAnswers.h"
#include "business/AccountRequests.h"
#include "business/BusinessRequests.h"
#include "business/StockAnswers.h"
#include "business/StockRequests.h"

#include <new>

namespace trading {
namespace {

// Allocates with plain new, so a failure leaves as std::bad_alloc for CreateReqByType to catch. A
// number can stand under one label only, since a duplicate does not compile. The caller casts the
// result to the interface it expects, so moving a number to another class can make that cast fail.
IBaseParam* newRequestOfType(int type)
{
    // clang-format off
    switch (type) {
    case 10001: case 10002: case 10003:
        return new CReqLogin();
    case 10100:
        return new CReqQueryBank();
    case 10101: case 10102:
        return new CReqBankStockTransfer();
    case 10200: case 40111:
        return new CReqChangePassword();
    case 10201:
        return new CReqQueryUserInfo();
    case 10202:
        return new CReqModifyUserInfo();
    // Numbers from several ranges share this class, so being close in value says nothing: 60000 is
    // an order here, 60001 a withdrawal and 60002 an order query.
    case 20000: case 20200: case 20300: case 20301: case 20400: case 20515: case 20601:
    case 20700: case 20701: case 20800: case 20819: case 30300: case 30301: case 30302:
    case 60000: case 60051: case 60056: case 60064: case 60068: case 60074: case 60082:
    case 60090: case 60091: case 60092:
        return new CReqStockEntrust();
    case 20001: case 20202: case 20514: case 20602: case 20702: case 20801: case 30303:
    case 60001: case 60003: case 60004: case 60005: case 60006: case 60007: case 60052:
    case 60053: case 60057: case 60058: case 60065: case 60066: case 60076:
        return new CReqStockWithDraw();
    case 20002:
        return new CReqSetStockCostPrice();
    case 20100: case 20503: case 20707: case 40107:
        return new CReqQueryFund();
    case 20101: case 20504: case 20517: case 20804: case 30306:
        return new CReqQueryStockMaxSell();
    case 20102: case 20115: case 20501: case 20502: case 20712: case 20803: case 60075:
        return new CReqQueryStockMaxBuy();
    case 20103: case 20704: case 20808:
        return new CReqQueryStockHold();
    case 20104: case 20816: case 40110: case 60061: case 60062:
        return new CReqQueryStockAccount();
    // 20105 and 20106 belong here, while 20107 is a deal query with a class of its own.
    case 20105: case 20106: case 20124: case 20201: case 20713: case 20715: case 20805:
    case 20806: case 30305: case 60002: case 60008: case 60009: case 60050: case 60055:
    case 60060: case 60063: case 60077: case 60080: case 60093:
        return new CReqQueryStockEntrust();
    case 20107: case 20807: case 60010: case 60094:
        return new CReqQueryStockDeal();
    case 20401:
        return new CReqStockZJHK();
    case 20402:
        return new CReqStockZJHQ();
    case 20600:
        return new CReqQueryStockAutoPush();
    // The batch numbers alternate: 20603 and 20605 create the batch order, 20604 between them the
    // batch withdrawal.
    case 20603: case 20605:
        return new CReqStockBatchEntrust();
    case 20604:
        return new CReqStockBatchWithDraw();
    case 20606:
        return new CReqCombineEntrust();
    case 20607:
        return new CReqCombineWithDraw();
    case 20608:
        return new CReqCombineQuery();
    case 20609:
        return new CReqCombineAdd();
    case 20610:
        return new CReqCombineDelete();
    case 20611:
        return new CReqCombineUpdate();
    case 20612:
        return new CReqCombineDetailQuery();
    case 20613:
        return new CReqCombineDetailAdd();
    case 20614:
        return new CReqCombineDetailDelete();
    case 20615:
        return new CReqCombineDetailUpdate();
    case 20616:
        return new CReqQueryCombineInfo();
    case 20617:
        return new CReqCombineProcessQuery();
    case 20618:
        return new CReqCombineProcessDetailQuery();
    case 20620: case 20621:
        return new CReqCombineDetailBatchOp();
    case 30000: case 30001: case 30002: case 30003: case 30004: case 30005: case 30006:
    case 30007: case 30008: case 30009: case 30202: case 30203:
        return new CReqFundEntrust();
    case 30100: case 30201:
        return new CReqQueryFundEntrust();
    case 30101:
        return new CReqQueryFundHold();
    case 30102:
        return new CReqQueryFundInfo();
    case 30103:
        return new CReqQueryFundStockAccount();
    case 30104:
        return new CReqQueryFundCompany();
    case 30304:
        return new CReqQueryStockFundInfo();
    // Futures orders also come under two numbers of the 60000 range, as do the withdrawals and the
    // order query below; a change to one of these classes affects all its numbers.
    case 40000: case 60070: case 60079:
        return new CReqFuturesEntrust();
    case 40001: case 60071: case 60072:
        return new CReqFuturesWithDraw();
    case 40002:
        return new CReqQueryFuturesAutoPush();
    case 40102:
        return new CReqQueryFuturesHold();
    case 40103: case 60069:
        return new CReqQueryFuturesEntrust();
    case 40105:
        return new CReqQueryFuturesDeal();
    case 40108:
        return new CReqQueryFuturesContractInfo();
    case 40109:
        return new CReqQueryFuturesBill();
    case 40201:
        return new CReqTradeFuturesPreWithdrawals();
    case 40202:
        return new CReqQueryFuturesWithDrawals();
    case 70000:
        return new CReqQueryHKPriceStep();
    // From here on, the numbers for orders, settings and suggestions are the same ones
    // CPrependOrderBiz passes to send. They are written out in both places, so a change has to be
    // made in both or an object of the wrong class would be built for the operation.
    case 818033:
        return new CReqPrependOrderStopLoss();
    case 818034:
        return new CReqPrependOrderStopProfit();
    case 818035:
        return new CReqPrependOrderControlYmd();
    // 818036, 818037 and 818039 are the queries of this service; their classes derive from
    // CCommQuery, unlike the operations around them.
    case 818036:
        return new CReqPrependOrderQueryDetail();
    case 818037:
        return new CReqPrependOrderGetHoldings();
    case 818038:
        return new CPrependOrderInsertSuggest();
    case 818039:
        return new CReqPrependOrderQueryConfig();
    case 818042:
        return new CReqPrependOrderSaveAccountInfo();
    case 818043:
        return new CReqPrependOrderSetConfigParam();
    case 818046:
        return new CReqPrependOrderRiseDownSell();
    case 818048:
        return new CReqPrependOrderHungBuy();
    case 818049:
        return new CReqPrependOrderReboundBuy();
    default:
        // Keeps the result non-null for unknown numbers. A forgotten case therefore shows up not
        // as null here but as a failed cast to the specific interface in the caller.
        return new CReqQueryBase();
    }
    // clang-format on
}

} // namespace

// Returns a new object that the caller receives as a raw pointer, or null when memory runs out.
// Null does not mean an unknown number: that gives a CReqQueryBase carrying the number.
IBaseParam* CreateReqByType(int requestType)
{
    IBaseParam* request = nullptr;
    // Only std::bad_alloc is turned into null; another exception thrown by a constructor would
    // pass through to the caller.
    try {
        request = newRequestOfType(requestType);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // The query interface is tried first, so an object that offered both would get its number
    // through ICommQuery. For example, 60003 creates a CReqStockWithDraw, and the stored number is
    // what separates it from one made for 20001. An object with neither interface is returned
    // without a number set here.
    if (auto* query = dynamic_cast<ICommQuery*>(request))
        query->SetReqType(requestType);
    else if (auto* operation = dynamic_cast<IReqParam*>(request))
        operation->SetReqType(requestType);
    return request;
}

} // namespace trading
