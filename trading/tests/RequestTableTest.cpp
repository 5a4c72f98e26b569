// Golden tables of the request type numbers: the request class and its kind, the function
// number the server sees, and the answer list class. Every listed type is checked, and so are
// types outside the tables, which fall back to a history query, their own number and a plain
// list.
#include "business/AccountAnswers.h"
#include "business/AccountRequests.h"
#include "business/BusinessAnswers.h"
#include "business/BusinessRequests.h"
#include "business/PrependOrderAnswers.h"
#include "business/RequestFactory.h"
#include "business/StockAnswers.h"
#include "business/StockRequests.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <typeindex>
#include <typeinfo>

using namespace trading;

namespace {

// The kind is read off the interfaces a request object offers, not off what its name suggests:
// CReqLogin and CReqCombineAdd count as Query because they offer the query face alone. Combined
// means both the query and the operation face, Plain means none of the faces kindOf asks for.
enum Kind { Query, History, Operation, Combined, Plain };

// One expected pair for ReqTypeToFunctionNo. The type is unique in the table but the function is
// not: 20105, 20106 and 60093 all give 401, and 20804 and 20808 both give 13008 though one is a
// max-sell query and the other a holdings query. A function number therefore can't be turned back
// into a type.
struct FunctionRow {
    int type;
    int function;
};

// The 250 request types that have a function number of their own.
// clang-format off
const FunctionRow kFunctionNumbers[] = {
    {10000, 60003}, {10001, 200}, {10002, 28017}, {10003, 6200}, {10100, 452}, {10101, 500},
    {10102, 502}, {10103, 501}, {10200, 201}, {10201, 415}, {10202, 206}, {20000, 302},
    {20001, 304}, {20002, 309}, {20100, 405}, {20101, 300}, {20102, 301}, {20103, 403},
    {20104, 407}, {20105, 401}, {20106, 401}, {20107, 402}, {20108, 421}, {20109, 411},
    {20110, 412}, {20111, 308}, {20112, 406}, {20113, 414}, {20114, 404}, {20115, 409},
    {20116, 417}, {20117, 306}, {20118, 307}, {20119, 28319}, {20120, 28318}, {20121, 28314},
    {20122, 28315}, {20123, 28316}, {20124, 303}, {20125, 28311}, {20200, 332}, {20201, 333},
    {20202, 334}, {20203, 6177}, {20300, 9835}, {20301, 9837}, {20400, 704}, {20401, 707},
    {20402, 708}, {20501, 702}, {20502, 703}, {20503, 705}, {20504, 701}, {20505, 715},
    {20506, 716}, {20507, 722}, {20508, 721}, {20509, 728}, {20510, 713}, {20514, 719},
    {20515, 712}, {20516, 714}, {20517, 32520}, {20600, 60000}, {20601, 9406}, {20602, 9407},
    {20603, 6394}, {20604, 1741}, {20605, 1731}, {20606, 28158}, {20607, 28159}, {20608, 28160},
    {20609, 28161}, {20610, 28162}, {20611, 28163}, {20612, 28164}, {20613, 28165}, {20614, 28166},
    {20615, 28167}, {20616, 28168}, {20617, 28169}, {20618, 28170}, {20619, 28171}, {20620, 28161},
    {20621, 28161}, {20700, 28432}, {20701, 28433}, {20702, 28434}, {20703, 28435}, {20704, 28436},
    {20705, 28437}, {20706, 28438}, {20707, 28439}, {20708, 28440}, {20709, 28441}, {20710, 28446},
    {20712, 28444}, {20713, 28445}, {20714, 28442}, {20715, 28445}, {20800, 13003}, {20801, 13004},
    {20802, 13000}, {20803, 13001}, {20804, 13008}, {20805, 13005}, {20806, 13006}, {20807, 13007},
    {20808, 13008}, {20809, 13009}, {20810, 13010}, {20811, 13011}, {20812, 13012}, {20813, 13013},
    {20814, 13014}, {20815, 13015}, {20816, 13016}, {20817, 13017}, {20818, 13018}, {20819, 13019},
    {20820, 6177}, {30000, 7401}, {30001, 7402}, {30002, 7403}, {30003, 7405}, {30004, 7404},
    {30005, 7406}, {30006, 7425}, {30007, 7418}, {30008, 7408}, {30009, 7409}, {30100, 7410},
    {30101, 7411}, {30102, 7413}, {30103, 7414}, {30104, 7417}, {30105, 7450}, {30106, 7452},
    {30201, 7431}, {30202, 7432}, {30203, 7434}, {30300, 7603}, {30301, 7604}, {30302, 7605},
    {30303, 7607}, {30304, 7609}, {30305, 7630}, {30306, 7610}, {30307, 7631}, {30308, 7650},
    {40000, 1004}, {40001, 1005}, {40002, 60005}, {40100, 1002}, {40101, 1003}, {40102, 1503},
    {40103, 1504}, {40104, 1505}, {40105, 1506}, {40106, 1507}, {40107, 1508}, {40108, 1510},
    {40109, 1521}, {40110, 1500}, {40111, 28018}, {40112, 28354}, {40113, 28355}, {40114, 28313},
    {40115, 28606}, {40116, 28312}, {40117, 28310}, {40201, 1051}, {40202, 1525}, {50000, 9111},
    {50001, 9112}, {50102, 9122}, {50103, 9120}, {50104, 9190}, {50105, 9121}, {50106, 9191},
    {50107, 9122}, {50108, 9100}, {50109, 9196}, {60000, 28120}, {60001, 28121}, {60002, 28122},
    {60003, 28123}, {60004, 28124}, {60005, 28125}, {60006, 28126}, {60007, 28127}, {60008, 28128},
    {60009, 28129}, {60010, 28130}, {60050, 28131}, {60051, 28132}, {60052, 28133}, {60053, 28134},
    {60054, 28135}, {60055, 28136}, {60056, 28137}, {60057, 28138}, {60058, 28139}, {60059, 28140},
    {60060, 28141}, {60061, 28142}, {60062, 28801}, {60063, 28143}, {60064, 28144}, {60065, 28145},
    {60066, 28146}, {60067, 28147}, {60068, 28148}, {60069, 28149}, {60070, 28150}, {60071, 28151},
    {60072, 28152}, {60073, 28153}, {60074, 28901}, {60075, 7800}, {60076, 28902}, {60077, 28903},
    {60078, 28904}, {60079, 28148}, {60080, 28903}, {60081, 28904}, {60082, 28155}, {60083, 28156},
    {60093, 401}, {60094, 402}, {60095, 107}, {70000, 7761}, {818031, 28102}, {818032, 28103},
    {818033, 28106}, {818034, 28107}, {818035, 28109}, {818036, 28114}, {818037, 28110},
    {818038, 28111}, {818039, 28112}, {818040, 28113}, {818041, 28115}, {818042, 28116},
    {818043, 28117}, {818044, 28100}, {818045, 28108}, {818046, 28105}, {818048, 28101},
    {818049, 28104},
};

// One expected result of CreateReqByType. The class name is compared as text with what nameOf
// returns, so a class used here also needs its entry in classNames; without one the comparison
// meets "(unknown class)" and fails.
struct ClassRow {
    int type;
    const char* className;
    Kind kind;
};

// Rows are grouped by class, not sorted by type, and their order has no effect because the tests
// load them into a map first. The table doesn't cover the same types as the function numbers:
// 60090 to 60092 have a class here but no function row, so they are sent under their own number,
// while 20108 and 20109 have a function number but no class row and become CReqQueryBase.
const ClassRow kRequestClasses[] = {
    {10001, "CReqLogin", Query},
    {10002, "CReqLogin", Query},
    {10003, "CReqLogin", Query},
    {10100, "CReqQueryBank", History},
    {10101, "CReqBankStockTransfer", Operation},
    {10102, "CReqBankStockTransfer", Operation},
    {10200, "CReqChangePassword", Operation},
    {40111, "CReqChangePassword", Operation},
    {10201, "CReqQueryUserInfo", History},
    {10202, "CReqModifyUserInfo", Operation},
    {20000, "CReqStockEntrust", Operation},
    {20200, "CReqStockEntrust", Operation},
    {20300, "CReqStockEntrust", Operation},
    {20301, "CReqStockEntrust", Operation},
    {20400, "CReqStockEntrust", Operation},
    {20515, "CReqStockEntrust", Operation},
    {20601, "CReqStockEntrust", Operation},
    {20700, "CReqStockEntrust", Operation},
    {20701, "CReqStockEntrust", Operation},
    {20800, "CReqStockEntrust", Operation},
    {20819, "CReqStockEntrust", Operation},
    {30300, "CReqStockEntrust", Operation},
    {30301, "CReqStockEntrust", Operation},
    {30302, "CReqStockEntrust", Operation},
    {60000, "CReqStockEntrust", Operation},
    {60051, "CReqStockEntrust", Operation},
    {60056, "CReqStockEntrust", Operation},
    {60064, "CReqStockEntrust", Operation},
    {60068, "CReqStockEntrust", Operation},
    {60074, "CReqStockEntrust", Operation},
    {60082, "CReqStockEntrust", Operation},
    {60090, "CReqStockEntrust", Operation},
    {60091, "CReqStockEntrust", Operation},
    {60092, "CReqStockEntrust", Operation},
    {20001, "CReqStockWithDraw", Operation},
    {20202, "CReqStockWithDraw", Operation},
    {20514, "CReqStockWithDraw", Operation},
    {20602, "CReqStockWithDraw", Operation},
    {20702, "CReqStockWithDraw", Operation},
    {20801, "CReqStockWithDraw", Operation},
    {30303, "CReqStockWithDraw", Operation},
    {60001, "CReqStockWithDraw", Operation},
    {60003, "CReqStockWithDraw", Operation},
    {60004, "CReqStockWithDraw", Operation},
    {60005, "CReqStockWithDraw", Operation},
    {60006, "CReqStockWithDraw", Operation},
    {60007, "CReqStockWithDraw", Operation},
    {60052, "CReqStockWithDraw", Operation},
    {60053, "CReqStockWithDraw", Operation},
    {60057, "CReqStockWithDraw", Operation},
    {60058, "CReqStockWithDraw", Operation},
    {60065, "CReqStockWithDraw", Operation},
    {60066, "CReqStockWithDraw", Operation},
    {60076, "CReqStockWithDraw", Operation},
    {20002, "CReqSetStockCostPrice", Operation},
    {20100, "CReqQueryFund", History},
    {20503, "CReqQueryFund", History},
    {20707, "CReqQueryFund", History},
    {40107, "CReqQueryFund", History},
    {20101, "CReqQueryStockMaxSell", Query},
    {20504, "CReqQueryStockMaxSell", Query},
    {20517, "CReqQueryStockMaxSell", Query},
    {20804, "CReqQueryStockMaxSell", Query},
    {30306, "CReqQueryStockMaxSell", Query},
    {20102, "CReqQueryStockMaxBuy", Query},
    {20115, "CReqQueryStockMaxBuy", Query},
    {20501, "CReqQueryStockMaxBuy", Query},
    {20502, "CReqQueryStockMaxBuy", Query},
    {20712, "CReqQueryStockMaxBuy", Query},
    {20803, "CReqQueryStockMaxBuy", Query},
    {60075, "CReqQueryStockMaxBuy", Query},
    {20103, "CReqQueryStockHold", Query},
    {20704, "CReqQueryStockHold", Query},
    {20808, "CReqQueryStockHold", Query},
    {20104, "CReqQueryStockAccount", Query},
    {20816, "CReqQueryStockAccount", Query},
    {40110, "CReqQueryStockAccount", Query},
    {60061, "CReqQueryStockAccount", Query},
    {60062, "CReqQueryStockAccount", Query},
    {20105, "CReqQueryStockEntrust", History},
    {20106, "CReqQueryStockEntrust", History},
    {20124, "CReqQueryStockEntrust", History},
    {20201, "CReqQueryStockEntrust", History},
    {20713, "CReqQueryStockEntrust", History},
    {20715, "CReqQueryStockEntrust", History},
    {20805, "CReqQueryStockEntrust", History},
    {20806, "CReqQueryStockEntrust", History},
    {30305, "CReqQueryStockEntrust", History},
    {60002, "CReqQueryStockEntrust", History},
    {60008, "CReqQueryStockEntrust", History},
    {60009, "CReqQueryStockEntrust", History},
    {60050, "CReqQueryStockEntrust", History},
    {60055, "CReqQueryStockEntrust", History},
    {60060, "CReqQueryStockEntrust", History},
    {60063, "CReqQueryStockEntrust", History},
    {60077, "CReqQueryStockEntrust", History},
    {60080, "CReqQueryStockEntrust", History},
    {60093, "CReqQueryStockEntrust", History},
    {20107, "CReqQueryStockDeal", History},
    {20807, "CReqQueryStockDeal", History},
    {60010, "CReqQueryStockDeal", History},
    {60094, "CReqQueryStockDeal", History},
    {20401, "CReqStockZJHK", Operation},
    {20402, "CReqStockZJHQ", Operation},
    {20600, "CReqQueryStockAutoPush", Query},
    {20603, "CReqStockBatchEntrust", Operation},
    {20605, "CReqStockBatchEntrust", Operation},
    {20604, "CReqStockBatchWithDraw", Query},
    {20606, "CReqCombineEntrust", Combined},
    {20607, "CReqCombineWithDraw", Combined},
    {20608, "CReqCombineQuery", Query},
    {20609, "CReqCombineAdd", Query},
    {20610, "CReqCombineDelete", Query},
    {20611, "CReqCombineUpdate", Query},
    {20612, "CReqCombineDetailQuery", Query},
    {20613, "CReqCombineDetailAdd", Query},
    {20614, "CReqCombineDetailDelete", Query},
    {20615, "CReqCombineDetailUpdate", Query},
    {20616, "CReqQueryCombineInfo", Query},
    {20617, "CReqCombineProcessQuery", Query},
    {20618, "CReqCombineProcessDetailQuery", Query},
    {20620, "CReqCombineDetailBatchOp", Combined},
    {20621, "CReqCombineDetailBatchOp", Combined},
    {30000, "CReqFundEntrust", Operation},
    {30001, "CReqFundEntrust", Operation},
    {30002, "CReqFundEntrust", Operation},
    {30003, "CReqFundEntrust", Operation},
    {30004, "CReqFundEntrust", Operation},
    {30005, "CReqFundEntrust", Operation},
    {30006, "CReqFundEntrust", Operation},
    {30007, "CReqFundEntrust", Operation},
    {30008, "CReqFundEntrust", Operation},
    {30009, "CReqFundEntrust", Operation},
    {30202, "CReqFundEntrust", Operation},
    {30203, "CReqFundEntrust", Operation},
    {30100, "CReqQueryFundEntrust", Query},
    {30201, "CReqQueryFundEntrust", Query},
    {30101, "CReqQueryFundHold", Query},
    {30102, "CReqQueryFundInfo", Query},
    {30103, "CReqQueryFundStockAccount", Query},
    {30104, "CReqQueryFundCompany", Query},
    {30304, "CReqQueryStockFundInfo", Query},
    {40000, "CReqFuturesEntrust", Operation},
    {60070, "CReqFuturesEntrust", Operation},
    {60079, "CReqFuturesEntrust", Operation},
    {40001, "CReqFuturesWithDraw", Operation},
    {60071, "CReqFuturesWithDraw", Operation},
    {60072, "CReqFuturesWithDraw", Operation},
    {40002, "CReqQueryFuturesAutoPush", Query},
    {40102, "CReqQueryFuturesHold", Query},
    {40103, "CReqQueryFuturesEntrust", History},
    {60069, "CReqQueryFuturesEntrust", History},
    {40105, "CReqQueryFuturesDeal", History},
    {40108, "CReqQueryFuturesContractInfo", Query},
    {40109, "CReqQueryFuturesBill", History},
    {40201, "CReqTradeFuturesPreWithdrawals", Operation},
    {40202, "CReqQueryFuturesWithDrawals", History},
    {70000, "CReqQueryHKPriceStep", Query},
    {818033, "CReqPrependOrderStopLoss", Operation},
    {818034, "CReqPrependOrderStopProfit", Operation},
    {818035, "CReqPrependOrderControlYmd", Plain},
    {818036, "CReqPrependOrderQueryDetail", Query},
    {818037, "CReqPrependOrderGetHoldings", Query},
    {818038, "CPrependOrderInsertSuggest", Operation},
    {818039, "CReqPrependOrderQueryConfig", Query},
    {818042, "CReqPrependOrderSaveAccountInfo", Plain},
    {818043, "CReqPrependOrderSetConfigParam", Operation},
    {818046, "CReqPrependOrderRiseDownSell", Operation},
    {818048, "CReqPrependOrderHungBuy", Operation},
    {818049, "CReqPrependOrderReboundBuy", Operation},
};

// One expected result of CreateAnswerListByType. As with the request classes, the list name must
// have an entry in classNames to be recognised.
struct ListRow {
    int type;
    const char* listName;
};

// A type belongs here only if its answer has a list class of its own. Most operations have none:
// 20000, a stock order, is answered with the plain CDataList. The list is chosen independently of
// the request class, so 40104 and 40106 get a futures list although their request is the fallback
// CReqQueryBase.
const ListRow kAnswerLists[] = {
    {10001, "CLoginList"},
    {10002, "CLoginList"},
    {10003, "CLoginList"},
    {10100, "CBankList"},
    {10201, "CUserInfoList"},
    {20100, "CFundList"},
    {20503, "CFundList"},
    {20707, "CFundList"},
    {40107, "CFundList"},
    {20101, "CStockMaxSellList"},
    {20504, "CStockMaxSellList"},
    {20517, "CStockMaxSellList"},
    {20804, "CStockMaxSellList"},
    {30306, "CStockMaxSellList"},
    {20102, "CStockMaxBuyList"},
    {20115, "CStockMaxBuyList"},
    {20501, "CStockMaxBuyList"},
    {20502, "CStockMaxBuyList"},
    {20712, "CStockMaxBuyList"},
    {20803, "CStockMaxBuyList"},
    {60075, "CStockMaxBuyList"},
    {20103, "CStockHoldList"},
    {20704, "CStockHoldList"},
    {20808, "CStockHoldList"},
    {20104, "CStockAccountList"},
    {20816, "CStockAccountList"},
    {40110, "CStockAccountList"},
    {60061, "CStockAccountList"},
    {60062, "CStockAccountList"},
    {20105, "CStockEntrustList"},
    {20106, "CStockEntrustList"},
    {20108, "CStockEntrustList"},
    {20124, "CStockEntrustList"},
    {20201, "CStockEntrustList"},
    {20713, "CStockEntrustList"},
    {20715, "CStockEntrustList"},
    {20805, "CStockEntrustList"},
    {20806, "CStockEntrustList"},
    {30305, "CStockEntrustList"},
    {60002, "CStockEntrustList"},
    {60008, "CStockEntrustList"},
    {60009, "CStockEntrustList"},
    {60050, "CStockEntrustList"},
    {60055, "CStockEntrustList"},
    {60060, "CStockEntrustList"},
    {60063, "CStockEntrustList"},
    {60077, "CStockEntrustList"},
    {60080, "CStockEntrustList"},
    {60093, "CStockEntrustList"},
    {20107, "CStockDealList"},
    {20109, "CStockDealList"},
    {20807, "CStockDealList"},
    {60010, "CStockDealList"},
    {60094, "CStockDealList"},
    {20600, "CStockAutoPushList"},
    {20616, "CCombineInfoList"},
    {30100, "CFundEntrustList"},
    {30201, "CFundEntrustList"},
    {30101, "CFundHoldList"},
    {30102, "CFundInfoList"},
    {30103, "CFundStockAccountList"},
    {30104, "CFundCompanyList"},
    {30304, "CStockFundInfoList"},
    {40002, "CFuturesAutoPushList"},
    {40102, "CFuturesHoldList"},
    {40103, "CfuturesEntrustList"},
    {40104, "CfuturesEntrustList"},
    {60069, "CfuturesEntrustList"},
    {40105, "CFuturesDealList"},
    {40106, "CFuturesDealList"},
    {40108, "CFuturesContractInfoList"},
    {40109, "CFuturesBillList"},
    {40202, "CfuturesWithDrawalsList"},
    {70000, "CHKPriceStepList"},
    {818036, "CPrependOrderDetailList"},
    {818037, "CPrependOrderHoldingList"},
    {818039, "CPrependOrderConfigParamList"},
};

// clang-format on

#define CLASS_ENTRY(name)                                                                          \
    {                                                                                              \
        std::type_index(typeid(name)), #name                                                       \
    }

// Turns the runtime type of an object into the class name used in the tables. The text that typeid
// itself gives depends on the compiler, so it can't be compared with a fixed string; the macro
// takes type and text from the same word, which keeps the two in step. Request and list classes
// share this one map, together with the two fallbacks, CReqQueryBase and CDataList.
const std::map<std::type_index, std::string>& classNames()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // and the iterators nameOf compares stay valid.
    static const std::map<std::type_index, std::string> names = {
        CLASS_ENTRY(CReqLogin),
        CLASS_ENTRY(CReqQueryBank),
        CLASS_ENTRY(CReqBankStockTransfer),
        CLASS_ENTRY(CReqChangePassword),
        CLASS_ENTRY(CReqQueryUserInfo),
        CLASS_ENTRY(CReqModifyUserInfo),
        CLASS_ENTRY(CReqStockEntrust),
        CLASS_ENTRY(CReqStockWithDraw),
        CLASS_ENTRY(CReqSetStockCostPrice),
        CLASS_ENTRY(CReqQueryFund),
        CLASS_ENTRY(CReqQueryStockMaxSell),
        CLASS_ENTRY(CReqQueryStockMaxBuy),
        CLASS_ENTRY(CReqQueryStockHold),
        CLASS_ENTRY(CReqQueryStockAccount),
        CLASS_ENTRY(CReqQueryStockEntrust),
        CLASS_ENTRY(CReqQueryStockDeal),
        CLASS_ENTRY(CReqStockZJHK),
        CLASS_ENTRY(CReqStockZJHQ),
        CLASS_ENTRY(CReqQueryStockAutoPush),
        CLASS_ENTRY(CReqStockBatchEntrust),
        CLASS_ENTRY(CReqStockBatchWithDraw),
        CLASS_ENTRY(CReqCombineEntrust),
        CLASS_ENTRY(CReqCombineWithDraw),
        CLASS_ENTRY(CReqCombineQuery),
        CLASS_ENTRY(CReqCombineAdd),
        CLASS_ENTRY(CReqCombineDelete),
        CLASS_ENTRY(CReqCombineUpdate),
        CLASS_ENTRY(CReqCombineDetailQuery),
        CLASS_ENTRY(CReqCombineDetailAdd),
        CLASS_ENTRY(CReqCombineDetailDelete),
        CLASS_ENTRY(CReqCombineDetailUpdate),
        CLASS_ENTRY(CReqQueryCombineInfo),
        CLASS_ENTRY(CReqCombineProcessQuery),
        CLASS_ENTRY(CReqCombineProcessDetailQuery),
        CLASS_ENTRY(CReqCombineDetailBatchOp),
        CLASS_ENTRY(CReqFundEntrust),
        CLASS_ENTRY(CReqQueryFundEntrust),
        CLASS_ENTRY(CReqQueryFundHold),
        CLASS_ENTRY(CReqQueryFundInfo),
        CLASS_ENTRY(CReqQueryFundStockAccount),
        CLASS_ENTRY(CReqQueryFundCompany),
        CLASS_ENTRY(CReqQueryStockFundInfo),
        CLASS_ENTRY(CReqFuturesEntrust),
        CLASS_ENTRY(CReqFuturesWithDraw),
        CLASS_ENTRY(CReqQueryFuturesAutoPush),
        CLASS_ENTRY(CReqQueryFuturesHold),
        CLASS_ENTRY(CReqQueryFuturesEntrust),
        CLASS_ENTRY(CReqQueryFuturesDeal),
        CLASS_ENTRY(CReqQueryFuturesContractInfo),
        CLASS_ENTRY(CReqQueryFuturesBill),
        CLASS_ENTRY(CReqTradeFuturesPreWithdrawals),
        CLASS_ENTRY(CReqQueryFuturesWithDrawals),
        CLASS_ENTRY(CReqQueryHKPriceStep),
        CLASS_ENTRY(CReqPrependOrderStopLoss),
        CLASS_ENTRY(CReqPrependOrderStopProfit),
        CLASS_ENTRY(CReqPrependOrderControlYmd),
        CLASS_ENTRY(CReqPrependOrderQueryDetail),
        CLASS_ENTRY(CReqPrependOrderGetHoldings),
        CLASS_ENTRY(CPrependOrderInsertSuggest),
        CLASS_ENTRY(CReqPrependOrderQueryConfig),
        CLASS_ENTRY(CReqPrependOrderSaveAccountInfo),
        CLASS_ENTRY(CReqPrependOrderSetConfigParam),
        CLASS_ENTRY(CReqPrependOrderRiseDownSell),
        CLASS_ENTRY(CReqPrependOrderHungBuy),
        CLASS_ENTRY(CReqPrependOrderReboundBuy),
        CLASS_ENTRY(CReqQueryBase),
        CLASS_ENTRY(CLoginList),
        CLASS_ENTRY(CBankList),
        CLASS_ENTRY(CUserInfoList),
        CLASS_ENTRY(CFundList),
        CLASS_ENTRY(CStockMaxSellList),
        CLASS_ENTRY(CStockMaxBuyList),
        CLASS_ENTRY(CStockHoldList),
        CLASS_ENTRY(CStockAccountList),
        CLASS_ENTRY(CStockEntrustList),
        CLASS_ENTRY(CStockDealList),
        CLASS_ENTRY(CStockAutoPushList),
        CLASS_ENTRY(CCombineInfoList),
        CLASS_ENTRY(CFundEntrustList),
        CLASS_ENTRY(CFundHoldList),
        CLASS_ENTRY(CFundInfoList),
        CLASS_ENTRY(CFundStockAccountList),
        CLASS_ENTRY(CFundCompanyList),
        CLASS_ENTRY(CStockFundInfoList),
        CLASS_ENTRY(CFuturesAutoPushList),
        CLASS_ENTRY(CFuturesHoldList),
        CLASS_ENTRY(CfuturesEntrustList),
        CLASS_ENTRY(CFuturesDealList),
        CLASS_ENTRY(CFuturesContractInfoList),
        CLASS_ENTRY(CFuturesBillList),
        CLASS_ENTRY(CfuturesWithDrawalsList),
        CLASS_ENTRY(CHKPriceStepList),
        CLASS_ENTRY(CPrependOrderDetailList),
        CLASS_ENTRY(CPrependOrderHoldingList),
        CLASS_ENTRY(CPrependOrderConfigParamList),
        CLASS_ENTRY(CDataList),
    };
    return names;
}

// Gives the name of the most derived class behind an interface pointer. The match is exact: a
// class derived from a listed one is not reported under its base's name, so a factory that
// returned a subclass would be noticed. The pointer must not be null, since typeid on a
// dereferenced null pointer to a polymorphic type throws std::bad_typeid; the table tests assert
// this before they call it.
template <class T> std::string nameOf(T* object)
{
    // The object is dereferenced on purpose: typeid of the pointer would give the interface
    // pointer type, the same for every object, while typeid of the object gives the class that was
    // created.
    auto found = classNames().find(std::type_index(typeid(*object)));
    // A class missing from the map gives a text that equals no table name, so the comparison fails
    // with a readable message instead of ending the run.
    return found == classNames().end() ? std::string("(unknown class)") : found->second;
}

// Sorts a request by the faces it offers, asking the object itself through dynamic_cast. The order
// of the tests decides the result where faces overlap: both faces first, then operation, then
// history, and last the bare query. For example, 20606 offers ICommQuery and IReqParam and is
// Combined, while 20000 offers only the second and is Operation.
Kind kindOf(IBaseParam* request)
{
    bool query = dynamic_cast<ICommQuery*>(request) != nullptr;
    bool operation = dynamic_cast<IReqParam*>(request) != nullptr;
    // Must come before the single-face tests; after them a combined request would already have
    // been returned as Operation.
    if (query && operation)
        return Combined;
    if (operation)
        return Operation;
    // Asked before the bare query, so that a class offering both IReqQueryBase and ICommQuery
    // counts as History and not as Query.
    if (dynamic_cast<IReqQueryBase*>(request))
        return History;
    // What is left has no operation face and no history face. Without the query face either, as
    // with 818035 and 818042, it is Plain.
    return query ? Query : Plain;
}

// Every type of the three tables, and types beside them that no table lists.
std::set<int> allTypesToCheck()
{
    // The extra numbers sit at the edges of the tables: zero, a negative number, the largest
    // 32-bit int, and neighbours of listed types. 19999 comes just before 20000, 30010 just after
    // 30009, and 818047 in the gap between 818046 and 818048. A lookup that worked by range
    // instead of by listed number would give itself away on these. When one of them becomes a real
    // type, it needs rows in the tables like any other.
    std::set<int> types = {0,     -1,    1,     19999,  20011,  20711,  30010,     40203,
                           50002, 60011, 70001, 818030, 818047, 818050, 2147483647};
    // The set drops repeats, so a type that stands in all three tables is still checked once per
    // test.
    for (const FunctionRow& row : kFunctionNumbers)
        types.insert(row.type);
    // Not covered by the function numbers alone: 60090 to 60092 come in only through this table.
    for (const ClassRow& row : kRequestClasses)
        types.insert(row.type);
    for (const ListRow& row : kAnswerLists)
        types.insert(row.type);
    // The set is ordered, so the tests walk the types upwards from -1 and report mismatches in
    // that order.
    return types;
}

} // namespace

// Guards the function table itself. The next test loads it into a map, where a second row for the
// same type would silently replace the first, so a repeated type has to be caught here. Adding a
// request type with its own function number means raising both counts.
TEST(RequestTableTest, GoldenTablesHaveTheirRowCounts)
{
    // The array takes its length from its initialiser, so this count notices a row that was
    // dropped or added by accident.
    EXPECT_EQ(std::size(kFunctionNumbers), 250u);
    std::set<int> distinct;
    for (const FunctionRow& row : kFunctionNumbers)
        distinct.insert(row.type);
    // Fewer distinct types than rows means that some type is listed twice.
    EXPECT_EQ(distinct.size(), 250u);
}

// Compares ReqTypeToFunctionNo with the table for listed types and with the type itself for the
// others: 20000 must give 302, while 20711 must give 20711 and -1 must give -1. No objects are
// created, so this test depends on the number mapping alone.
TEST(RequestTableTest, EveryTypeGetsItsFunctionNumber)
{
    std::map<int, int> expected;
    for (const FunctionRow& row : kFunctionNumbers)
        expected[row.type] = row.function;
    for (int type : allTypesToCheck()) {
        auto found = expected.find(type);
        // The type serves as its own expected function when the table has no row. This also
        // applies to types known to another table, such as 60090.
        int function = found == expected.end() ? type : found->second;
        EXPECT_EQ(ReqTypeToFunctionNo(type), function) << "request type " << type;
    }
}

// Creates one request per type and checks four things: the exact class, the faces it offers, that
// it starts without entries, and that it remembers the type it was made for. The type matters
// because one class serves many types, CReqLogin for example three, and the object's class alone
// can't tell them apart.
TEST(RequestTableTest, EveryTypeGetsItsRequestClassAndKindWithTheTypeStored)
{
    std::map<int, const ClassRow*> expected;
    // Holds pointers into the constant table, which outlives the map, so no rows are copied.
    for (const ClassRow& row : kRequestClasses)
        expected[row.type] = &row;
    for (int type : allTypesToCheck()) {
        auto found = expected.find(type);
        // Without a row the factory is still expected to deliver an object, never null: 20711 and
        // 818041 both come back as CReqQueryBase, with the kind History set below to match.
        std::string className =
            found == expected.end() ? "CReqQueryBase" : found->second->className;
        Kind kind = found == expected.end() ? History : found->second->kind;
        IBaseParam* request = CreateReqByType(type);
        // An assertion, not an expectation, because the lines below dereference the pointer. A
        // null request ends the whole test, while the other mismatches are reported and the loop
        // goes on to the next type.
        ASSERT_NE(request, nullptr) << "request type " << type;
        EXPECT_EQ(nameOf(request), className) << "request type " << type;
        EXPECT_EQ(kindOf(request), kind) << "request type " << type;
        // The type is kept outside the key/value entries, so a new request has nothing to send
        // until a setter is called.
        EXPECT_EQ(request->GetCount(), 0) << "request type " << type;
        // Both faces are asked for separately, since a combined request has two places that could
        // hold a type. A Plain request has neither, so for it the checks end with class, kind and
        // the empty count.
        auto* query = dynamic_cast<ICommQuery*>(request);
        auto* operation = dynamic_cast<IReqParam*>(request);
        if (query) {
            EXPECT_EQ(query->GetReqType(), type) << "request type " << type;
        }
        // For 20000 there is no query face and the expected value is 20000. For 20606 the query
        // face has already given 20606, and this face is expected to give 0, so code that holds a
        // combined request must ask the query face for its type.
        if (operation) {
            // Combined classes get the type through their query face only.
            EXPECT_EQ(operation->GetReqType(), query ? 0 : type) << "request type " << type;
        }
        // Requests are given up through DestroySelf, not delete, and only after the last use of
        // the faces, which all point into this same object.
        request->DestroySelf(1);
    }
}

// Creates the answer list for each type and tries it with one row. Types without a row in the
// table, among them 20000 and the numbers outside all tables, must still get a working list, the
// plain CDataList.
TEST(RequestTableTest, EveryTypeGetsItsAnswerList)
{
    std::map<int, std::string> expected;
    for (const ListRow& row : kAnswerLists)
        expected[row.type] = row.listName;
    for (int type : allTypesToCheck()) {
        auto found = expected.find(type);
        std::string listName = found == expected.end() ? "CDataList" : found->second;
        IDataList* list = CreateAnswerListByType(type);
        // Ends the test on null, because nameOf and the calls after it need a real list.
        ASSERT_NE(list, nullptr) << "request type " << type;
        EXPECT_EQ(nameOf(list), listName) << "request type " << type;
        EXPECT_EQ(list->GetCount(), 0);
        // The list's new rows are of its row class: a row it makes is one it hands back.
        IDataItem* row = list->CreateItem();
        // The list must store the very pointer it was given: the next line compares addresses, so
        // a list that kept a copy, or refused the row, would fail. The row comes from the list's
        // own CreateItem and is not released separately here.
        list->Add(row);
        EXPECT_EQ(list->GetAt(0), row) << "request type " << type;
        // Release returns the number of references left. Zero shows that the test held the only
        // one and that making and adding a row took no further reference to the list. Neither the
        // list nor its row may be used after this line.
        EXPECT_EQ(list->Release(), 0);
    }
}

// Shows by example that class and function number are looked up separately: the same class can go
// out under two functions, two types can share a function, and a type can have a function without
// having a class.
TEST(RequestTableTest, SharedFunctionNumbersKeepDistinctClassesAndLists)
{
    // 40111 and 10200 are one class sent as two functions; 20105 and 60093 share 401.
    IBaseParam* futures = CreateReqByType(40111);
    IBaseParam* stock = CreateReqByType(10200);
    // Both are CReqChangePassword, so the class can't tell which function to send; that has to
    // come from the type number.
    EXPECT_EQ(nameOf(futures), nameOf(stock));
    EXPECT_EQ(ReqTypeToFunctionNo(40111), 28018);
    EXPECT_EQ(ReqTypeToFunctionNo(10200), 201);
    // Released only after nameOf has looked at both objects, since it reads the runtime type from
    // the live object.
    futures->DestroySelf(1);
    stock->DestroySelf(1);
    // Compares the two results with each other only; that the shared value is 401 is checked by
    // the function table test.
    EXPECT_EQ(ReqTypeToFunctionNo(20105), ReqTypeToFunctionNo(60093));
    // 818040 and 818041 have function numbers but no class of their own.
    IBaseParam* unclassed = CreateReqByType(818041);
    // The fallback class has no bearing on the number: 818041 still maps to 28115 below, whereas a
    // type in no table would keep its own number.
    EXPECT_EQ(nameOf(unclassed), "CReqQueryBase");
    EXPECT_EQ(ReqTypeToFunctionNo(818041), 28115);
    unclassed->DestroySelf(1);
}
