// CFuturesBusinessLogic: the futures business of one trading account (IFuturesBiz). It keeps
// the contract table and the account's trading codes (one per exchange and hedge type), builds
// orders on them and sends its requests through the base's DoRequest.
#pragma once

#include "business/BusinessLogic.h"
#include "trading/IBusinessAnswers.h"
#include "trading/IFuturesBiz.h"

namespace trading {

class CFuturesBusinessLogic final : public CBusinessLogic, public virtual IFuturesBiz {
public:
    CFuturesBusinessLogic() = default;
    ~CFuturesBusinessLogic() override;

    IFuturesContractInfoList* GetContractList() override { return m_contracts; }
    int QueryContractInfo(ICommQuery* query) override;
    int Entrust(const char* code, int side, int direction, double price, int64_t amount, int hedge,
                std::string& message, const char* entrustProp, const char* timeCondition,
                const char* volumeCondition, double triggerPrice, int64_t minimumVolume) override;
    int SendEntrust(IBaseParam* request) override;
    int WithdrawEntrust(IFuturesEntrustItem* row, std::string& message) override;
    int SendWithdraw(IBaseParam* request) override;
    int QueryHold(ICommQuery* query) override { return query ? DoRequest(query, 40102, 1, nullptr) : 0; }
    int QueryEntrust(ICommQuery* query) override { return query ? DoRequest(query, 40103, 1, nullptr) : 0; }
    int QueryDeal(ICommQuery* query) override { return query ? DoRequest(query, 40105, 1, nullptr) : 0; }
    int64_t GetMaxOpenAmount(const char* code, double price) override;
    int OrderWithAutoClose(const char* code, int side, double price, int ticks, int hedge, int closeMode,
                           int64_t amount) override;

    // The contract of a code (case ignored), asking for the table first when none is held.
    IFuturesContractInfoItem* FindContract(const char* code);
    // The account's trading code of an exchange and hedge type, asking for them when needed.
    IDataItem* FindTradeAccount(const std::string& exchangeType, int hedge);

private:
    IFuturesContractInfoList* m_contracts = nullptr;
};

} // namespace trading
