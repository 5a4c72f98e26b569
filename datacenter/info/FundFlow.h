// FundFlowMgr: the capital-flow service (IFundFlowMgr) over the capital-flow web service.
#pragma once

#include <list>
#include <string>

#include "datacenter/IFundFlowMgr.h"

namespace feedstore::info {

// Reads a capital-flow reply: rows appended and the total set only when the whole reply was
// read; an error object, a reply that does not parse (or whose braces do not pair) and a row
// that is no object fail with the list and total untouched.
common::Result readFundFlowReply(const std::string& reply, std::list<FundFlowItem>& rows,
                                 int& total);

class FundFlowMgr final : public IFundFlowMgr {
public:
    explicit FundFlowMgr(std::string baseAddress = {}) : m_base(std::move(baseAddress)) {}

    common::Result queryBlockFlow(int blockType, const FundFlowQuery& query,
                                  std::list<FundFlowItem>& rows, int& total) override;
    common::Result queryStockFlow(std::string condition, const FundFlowQuery& query,
                                  std::list<FundFlowItem>& rows, int& total) override;
    common::Result queryBlockComponentFlow(std::string blockCode, std::string condition,
                                           const FundFlowQuery& query,
                                           std::list<FundFlowItem>& rows, int& total) override;
    common::Result queryOptionalStockFlow(const FundFlowQuery& query,
                                          std::list<FundFlowItem>& rows, int& total) override;

    // The request addresses, keys in the service's order.
    static std::string blockFlowAddress(const std::string& base, int blockType,
                                        const FundFlowQuery& query);
    static std::string stockFlowAddress(const std::string& base, const std::string& condition,
                                        const FundFlowQuery& query);
    static std::string componentFlowAddress(const std::string& base, const std::string& blockCode,
                                            const std::string& condition,
                                            const FundFlowQuery& query);
    static std::string optionalFlowAddress(const std::string& base, const FundFlowQuery& query);

    const std::string& baseAddress() const { return m_base; }
    void setBaseAddress(std::string base) { m_base = std::move(base); }
    // The start of instance(): the address from the configuration, or why there is none.
    common::Result initialise();

private:
    common::Result run(const std::string& address, std::list<FundFlowItem>& rows, int& total);

    std::string m_base;
};

} // namespace feedstore::info
