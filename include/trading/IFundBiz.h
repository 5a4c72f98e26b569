// The open-end fund business of one trading account, handed out by the business engine. Every
// operation takes one request and answers 1 on success, 0 on failure or for a null request; the
// success text is left in the request's message.
#pragma once

#include "trading/IBusinessLogic.h"

namespace trading {

class IFundBiz : public virtual IBusinessLogic {
public:
    virtual int QueryFundInfo(ICommQuery* query) = 0;         // 30102, cached
    virtual int QueryFundStockAccount(ICommQuery* query) = 0; // 30103, cached
    virtual int FundRequest30007(IBaseParam* request) = 0;
    virtual int QueryFundCompany(ICommQuery* query) = 0;      // 30104, cached
    virtual int Subscribe(IBaseParam* request) = 0;           // 30000
    virtual int Purchase(IBaseParam* request) = 0;            // 30001
    virtual int Redeem(IBaseParam* request) = 0;              // 30002
    virtual int FundRequest30004(IBaseParam* request) = 0;
    virtual int FundEntrust30005(IBaseParam* request) = 0;
    virtual int FundEntrust30003(IBaseParam* request) = 0;
    virtual int FundSetting30006(IBaseParam* request) = 0;
    virtual int FundEntrust30008(IBaseParam* request) = 0;
    virtual int FundEntrust30009(IBaseParam* request) = 0;
    virtual int FundEntrust30202(IBaseParam* request) = 0;
    virtual int FundRequest30203(IBaseParam* request) = 0;
};

} // namespace trading
