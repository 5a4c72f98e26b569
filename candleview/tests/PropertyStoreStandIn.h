// A code-property store for the charts' tests: every query fails (or lists nothing) unless a
// test's store answers it.
#pragma once

#include "datacenter/ICodePropertyMng.h"

namespace candleviewtest {

// A test derives from this class and overrides just the queries its chart needs. The queries about
// one code and the two searches fail with the message "none" and leave the output argument as the
// caller passed it, so a caller that reads the output without looking at the result sees its own
// old value.
class PropertyStoreStandIn : public ICodePropertyMng {
public:
    common::Result init() override { return common::Result::ok(); }
    common::Result getCodeProperty(const common::CodeID&, common::PtrCodeProperty&) override
    {
        return common::Result::fail("none");
    }
    common::Result getExitRightInfo(const common::CodeID&, std::vector<common::ExcludeRightInfo>&) override
    {
        return common::Result::fail("none");
    }
    common::Result getChipDistribution(const CostDistributionRequest&, CostDistributionData&) override
    {
        return common::Result::fail("none");
    }
    common::Result getDepthData(const common::CodeID&, DepthData&) override { return common::Result::fail("none"); }
    common::Result getStockFinanceData(const common::CodeID&, common::PtrFinanceData&) override
    {
        return common::Result::fail("none");
    }
    // This and the next four list queries succeed without touching the vector. A caller gets an
    // empty list only if it passed one in; entries already there stay.
    common::Result getStockCodeProperty(std::vector<common::PtrCodeProperty>&) override { return common::Result::ok(); }
    common::Result getIndexCodeProperty(std::vector<common::PtrCodeProperty>&) override { return common::Result::ok(); }
    common::Result getFundCodeProperty(std::vector<common::PtrCodeProperty>&) override { return common::Result::ok(); }
    common::Result getBondCodeProperty(std::vector<common::PtrCodeProperty>&) override { return common::Result::ok(); }
    common::Result getSysBlockCodeProperty(std::vector<common::PtrCodeProperty>&) override
    {
        return common::Result::ok();
    }
    // Finding nothing is a failure here, although the output is a list, so callers must go by the
    // result and not by an empty vector.
    common::Result findCodeIDs(const std::string&, std::vector<common::CodeID>&) override
    {
        return common::Result::fail("none");
    }
    common::Result findCodeID(const std::string&, common::CodeID&) override { return common::Result::fail("none"); }
};

} // namespace candleviewtest
