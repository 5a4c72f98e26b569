// CTradeBizEngine: the registry of per-account business logics, keyed by account id x 10 + the
// business number (1 fund, 2 stock, 3 futures, 4 margin trading, 5 options, 6 conditional
// orders). It holds one reference of every logic in its table.
#pragma once

#include "trading/ITradeBizEngine.h"

#include <cstddef>
#include <cstdint>
#include <map>

namespace trading {

class CTradeBizEngine final : public ITradeBizEngine {
public:
    CTradeBizEngine() = default;
    CTradeBizEngine(const CTradeBizEngine&) = delete;
    CTradeBizEngine& operator=(const CTradeBizEngine&) = delete;

    void Release() override;
    void RemoveAccountBiz(IAccount* account) override;
    IBusinessLogic* GetBusinessLogic(IAccount* account) override;
    IStockBiz* GetStockBiz(IAccount* account) override;
    // The fund logic is made on first use for a cell type 0 account, the futures logic for a
    // cell type 1 one; the other logics are not built yet: these find what was registered.
    IBusinessLogic* GetFuturesBiz(IAccount* account) override;
    // The futures logic of a stock account whose counter takes futures orders too (its server
    // entry says so), made as for a futures account.
    IBusinessLogic* GetFuturesBizOfStockCounter(IAccount* account);
    IBusinessLogic* GetFundBiz(IAccount* account) override;
    IBusinessLogic* GetOptionBiz(IAccount* account) override;
    IBusinessLogic* GetRZRQBiz(IAccount* account) override;
    IBusinessLogic* GetPrependOrderBiz(IAccount* account) override;
    void SetClosing(uint8_t flag) override;
    int RegisterFuturesBiz(const BizRegistration* record) override;
    int RegisterStockBiz(const BizRegistration* record) override;
    int RegisterFundBiz(const BizRegistration* record) override;
    int RegisterOptionBiz(const BizRegistration* record) override;
    int RegisterRZRQBiz(const BizRegistration* record) override;
    void SetStockAutoPush(uint8_t flag) override;
    void Reserved(int, int) override {}

    std::size_t size() const { return m_table.size(); }

private:
    ~CTradeBizEngine() = default;

    IBusinessLogic* find(IAccount* account, int business) const;
    IBusinessLogic* futuresLogic(IAccount* account, bool anyCell);
    void drop(IAccount* account, int business);
    int registerLogic(const BizRegistration* record, int cellTypeA, int cellTypeB, int business);

    std::map<int32_t, IBusinessLogic*> m_table;
    uint8_t m_closing = 0;
};

} // namespace trading
