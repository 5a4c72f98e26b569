// CFundBusinessLogic: the open-end fund business of one trading account (IFundBiz). It sends
// the fund requests through the base's DoRequest, keeps three reference lists (fund
// information, the investor's accounts at the fund companies, the companies), fills each fund
// order with the account at its company and writes each operation's success text.
#pragma once

#include "business/BusinessLogic.h"
#include "trading/IBusinessAnswers.h"
#include "trading/IFundBiz.h"

#include <string>

namespace trading {

class CFundBusinessLogic final : public CBusinessLogic, public virtual IFundBiz {
public:
    CFundBusinessLogic() = default;
    ~CFundBusinessLogic() override;

    int QueryFundInfo(ICommQuery* query) override;
    int QueryFundStockAccount(ICommQuery* query) override;
    int FundRequest30007(IBaseParam* request) override { return send(request, 30007); }
    int QueryFundCompany(ICommQuery* query) override;
    int Subscribe(IBaseParam* request) override;
    int Purchase(IBaseParam* request) override;
    int Redeem(IBaseParam* request) override;
    int FundRequest30004(IBaseParam* request) override { return send(request, 30004); }
    int FundEntrust30005(IBaseParam* request) override;
    int FundEntrust30003(IBaseParam* request) override;
    int FundSetting30006(IBaseParam* request) override;
    int FundEntrust30008(IBaseParam* request) override;
    int FundEntrust30009(IBaseParam* request) override;
    int FundEntrust30202(IBaseParam* request) override;
    int FundRequest30203(IBaseParam* request) override { return send(request, 30203); }

private:
    // `answered` follows a synchronous success only (an asynchronous request is its receiver's).
    int send(IBaseParam* request, int type, const std::function<void()>& answered = {})
    {
        return DoRequestThen(request, type, 0, answered);
    }
    // A cache served to a synchronous query without an answer list, else asked again.
    template <class List> int cachedQuery(ICommQuery* query, int type, List*& cache);
    // The order filled with the investor's accounts at its company, then sent.
    int fundOrder(IBaseParam* request, int type, const std::function<void()>& answered = {});
    // A fund order whose success text is the trade text of that number with the serial number.
    int fundOrderNumbered(IBaseParam* request, int type, int textNumber);

    IFundInfoList* m_fundInfo = nullptr;
    IFundStockAccountList* m_fundAccounts = nullptr;
    IFundCompanyList* m_companies = nullptr;
};

} // namespace trading
