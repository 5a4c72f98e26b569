#include "business/AccountAnswers.h"
#include "business/AccountRequests.h"
#include "business/BusinessAnswers.h"
#include "business/PrependOrderAnswers.h"
#include "business/RequestFactory.h"
#include "business/StockAnswers.h"

#include <new>

namespace trading {
namespace {

CDataList* newAnswerListOfType(int type)
{
    // clang-format off
    switch (type) {
    case 10001: case 10002: case 10003:
        return new CLoginList();
    case 10100:
        return new CBankList();
    case 10201:
        return new CUserInfoList();
    case 20100: case 20503: case 20707: case 40107:
        return new CFundList();
    case 20101: case 20504: case 20517: case 20804: case 30306:
        return new CStockMaxSellList();
    case 20102: case 20115: case 20501: case 20502: case 20712: case 20803: case 60075:
        return new CStockMaxBuyList();
    case 20103: case 20704: case 20808:
        return new CStockHoldList();
    case 20104: case 20816: case 40110: case 60061: case 60062:
        return new CStockAccountList();
    case 20105: case 20106: case 20108: case 20124: case 20201: case 20713: case 20715:
    case 20805: case 20806: case 30305: case 60002: case 60008: case 60009: case 60050:
    case 60055: case 60060: case 60063: case 60077: case 60080: case 60093:
        return new CStockEntrustList();
    case 20107: case 20109: case 20807: case 60010: case 60094:
        return new CStockDealList();
    case 20600:
        return new CStockAutoPushList();
    case 20616:
        return new CCombineInfoList();
    case 30100: case 30201:
        return new CFundEntrustList();
    case 30101:
        return new CFundHoldList();
    case 30102:
        return new CFundInfoList();
    case 30103:
        return new CFundStockAccountList();
    case 30104:
        return new CFundCompanyList();
    case 30304:
        return new CStockFundInfoList();
    case 40002:
        return new CFuturesAutoPushList();
    case 40102:
        return new CFuturesHoldList();
    case 40103: case 40104: case 60069:
        return new CfuturesEntrustList();
    case 40105: case 40106:
        return new CFuturesDealList();
    case 40108:
        return new CFuturesContractInfoList();
    case 40109:
        return new CFuturesBillList();
    case 40202:
        return new CfuturesWithDrawalsList();
    case 70000:
        return new CHKPriceStepList();
    case 818036:
        return new CPrependOrderDetailList();
    case 818037:
        return new CPrependOrderHoldingList();
    case 818039:
        return new CPrependOrderConfigParamList();
    default:
        return nullptr;
    }
    // clang-format on
}

} // namespace

IDataList* CreateAnswerListByType(int requestType)
{
    try {
        if (CDataList* typed = newAnswerListOfType(requestType))
            return typed;
    } catch (const std::bad_alloc&) {
        // Falls back to the plain list below.
    }
    return new (std::nothrow) CDataList();
}

} // namespace trading
