/*
 * Sends the fund requests of a trading account and answers repeated reference queries from memory.
 * The three list queries share one routine that keeps a reference to a synchronous answer until a
 * later request or the destructor drops it. Orders first fetch the accounts list, from that cache
 * when it is there; the row of the order's company supplies two account fields, and the order is
 * sent with a callback that writes its success text. The setting at the end skips the account
 * step.
 */
#include "business/FundBusinessLogic.h"

#include "engine/TradeTexts.h"
#include "trading/IFundRequests.h"

#include <cstdio>

namespace trading {
namespace {

constexpr int kFundAccountsType = 30103;

// The text of that number serves as a printf pattern for one string argument; the result is cut at
// 511 characters.
std::string formatted(int number, const std::string& argument)
{
    std::string pattern = tradeTextOf(number);
    char text[512];
    std::snprintf(text, sizeof text, pattern.c_str(), argument.c_str());
    return text;
}

// Takes the pointer by reference and nulls it, so a second call on the same member does nothing.
template <class List> void releaseList(List*& list)
{
    if (list)
        list->Release();
    list = nullptr;
}

} // namespace

CFundBusinessLogic::~CFundBusinessLogic()
{
    releaseList(m_fundInfo);
    releaseList(m_fundAccounts);
    releaseList(m_companies);
}

template <class List> int CFundBusinessLogic::cachedQuery(ICommQuery* query, int type, List*& cache)
{
    if (!query)
        return 0;
    if (cache && query->IsSynchronous() && !query->GetAnswerList()) {
        // The query holds a reference of its own, so destroying it with its answer list (as
        // every caller of a query does) never takes the cache away.
        cache->AddRef();
        query->SetAnswerList(cache);
        return 1;
    }
    // The old list goes before the new request, so after a failure the member is null and the next
    // synchronous query asks again.
    releaseList(cache);
    // An asynchronous query's answer comes on the engine's thread, later: only a synchronous
    // answer is there to be kept.
    const bool synchronous = query->IsSynchronous();
    int result = DoRequest(query, type, 1, nullptr);
    if (result && synchronous)
        if (auto* list = dynamic_cast<List*>(query->GetAnswerList())) {
            list->AddRef();
            cache = list;
        }
    return result;
}

int CFundBusinessLogic::QueryFundInfo(ICommQuery* query) { return cachedQuery(query, 30102, m_fundInfo); }
int CFundBusinessLogic::QueryFundStockAccount(ICommQuery* query)
{
    return cachedQuery(query, kFundAccountsType, m_fundAccounts);
}
int CFundBusinessLogic::QueryFundCompany(ICommQuery* query) { return cachedQuery(query, 30104, m_companies); }

int CFundBusinessLogic::fundOrder(IBaseParam* request, int type, const std::function<void()>& answered)
{
    if (!request)
        return 0;
    IFundStockAccountList* accounts = nullptr;
    if (auto* query = dynamic_cast<ICommQuery*>(CreateReqByType(kFundAccountsType))) {
        query->SetParam(0);
        if (QueryFundStockAccount(query))
            accounts = dynamic_cast<IFundStockAccountList*>(query->GetAnswerList());
        // This reference keeps the list alive past DestroySelf; the row found in it is good until
        // the Release below.
        if (accounts)
            accounts->AddRef();
        query->DestroySelf(1);
    }
    IFundStockAccountItem* row = nullptr;
    if (accounts) {
        std::string company = request->GetValue("fund_company");
        row = accounts->FindByFundCompany(company.c_str());
    }
    // Without an account row the order still goes, with empty accounts: the counter decides.
    request->SetValue("stock_account", row ? row->GetStockAccount().c_str() : "");
    request->SetValue("trans_account", row ? row->GetTransAccount().c_str() : "");
    if (accounts)
        accounts->Release();
    return send(request, type, answered);
}

int CFundBusinessLogic::fundOrderNumbered(IBaseParam* request, int type, int textNumber)
{
    // The serial number is read when the callback runs, after the success. The captured references
    // still hold then, as fundOrder has not returned.
    return fundOrder(request, type,
                     [&] { request->SetMessageText(formatted(textNumber, request->GetSerialNo()).c_str()); });
}

int CFundBusinessLogic::Subscribe(IBaseParam* request)
{
    return fundOrder(request, 30000, [&] { request->SetMessageText(tradeTextOf(10025).c_str()); });
}

int CFundBusinessLogic::Purchase(IBaseParam* request)
{
    return fundOrder(request, 30001, [&] { request->SetMessageText(tradeTextOf(10026).c_str()); });
}

int CFundBusinessLogic::Redeem(IBaseParam* request)
{
    return fundOrder(request, 30002, [&] { request->SetMessageText(tradeTextOf(10027).c_str()); });
}

int CFundBusinessLogic::FundEntrust30005(IBaseParam* request) { return fundOrderNumbered(request, 30005, 10028); }
int CFundBusinessLogic::FundEntrust30003(IBaseParam* request) { return fundOrderNumbered(request, 30003, 10015); }
int CFundBusinessLogic::FundEntrust30008(IBaseParam* request) { return fundOrderNumbered(request, 30008, 10015); }
// No callback, so no success text is written here.
int CFundBusinessLogic::FundEntrust30009(IBaseParam* request) { return fundOrder(request, 30009); }
int CFundBusinessLogic::FundEntrust30202(IBaseParam* request) { return fundOrderNumbered(request, 30202, 10015); }

int CFundBusinessLogic::FundSetting30006(IBaseParam* request)
{
    // Goes straight to send, leaving stock_account and trans_account as the caller set them.
    return send(request, 30006, [&] { request->SetMessageText(systemTextOf(10123).c_str()); });
}

} // namespace trading
