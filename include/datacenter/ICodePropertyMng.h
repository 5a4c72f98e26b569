// ICodePropertyMng: the data centre's store of security properties (one shared record per
// security, the lists of all records of a kind, code ids from key texts) and its HTTP detail
// queries (ex-rights, finance, depth, chip distribution). The most used data interface: every
// plug-in asks it for the record of the security it shows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/CodeID.h"
#include "common/CodeProperty.h"
#include "common/Result.h"

namespace common {

// One ex-rights event of a stock.
struct ExcludeRightInfo {
    bool effective = false; // the server date has reached exDate
    int32_t exDate = 0;     // yyyymmdd
    double adjustFactor = 0;
    double adjustOffset = 0;
    double bonusPerShare = 0;
    double allotPerShare = 0;
    double allotPrice = 0;
    double dividendPerShare = 0;
    double valueColumn5 = 0;
};

// Per-share and balance-sheet figures of a stock, named after the service's keys.
struct FinanceData {
    std::string sec_code;
    std::string sec_name;
    std::string date;
    std::string report_period;
    double total_shares = 0;
    double float_shares_A = 0;
    double float_shares_B = 0;
    double float_shares_H = 0;
    double roe = 0;
    double total_revenue = 0;
    double profit_total_amt = 0;
    double f006n = 0;
    double f005n = 0;
    double country_shares = 0;
    double sponsor_shares = 0;
    double legal_person_shares = 0;
    double staff_shares = 0;
    double total_assets = 0;
    double total_current_assets = 0;
    double fixed_asset = 0;
    double intangible_assets = 0;
    double total_current_liab = 0;
    double total_noncurrent_liab = 0;
    double capital_reserve = 0;
    double total_quity_atsopc = 0;
    double op = 0;
    double invest_income = 0;
    double non_operating_income_payout = 0;
    double profit_after_tax = 0;
    double net_profit = 0;
    double f001n = 0;
    double np_per_share = 0;
    double shareholder_equity_ratio = 0;
};

using PtrFinanceData = std::shared_ptr<FinanceData>;

} // namespace common

// Key figures of a stock for the depth panel, named after the service's keys.
struct DepthData {
    double asset_liab_ratio = 0;
    double operating_income_yoy = 0;
    double total_shares_z = 0;
    double roe = 0;
    double net_selling_rate = 0;
    double gross_selling_rate = 0;
    double f001n = 0;
    double float_shares = 0;
    double pb = 0;
    double np_per_share = 0;
    double pe = 0;
    double total_revenue = 0;
    std::string report_num;
    double net_profit = 0;
    double float_shares_z = 0;
    double np_growth = 0;
    double total_shares = 0;
};

// The chip-distribution query of the detail service (the socket form of the quote server uses
// common::CostDistributionRequest of QuoteRecords.h).
struct CostDistributionRequest {
    common::CodeID codeId;
    int32_t type = 0;
    std::string tdDate;
    std::string minTime;
    std::string secCode;
    std::string afType;
};

struct CostDistributionPoint {
    double price = 0;
    double volume = 0;
};

struct CostDistributionData {
    double closeRatio = 0;
    std::string secName;
    double avgCost = 0;
    double closeTrans = 0;
    double concentration90 = 0;
    double concentration70 = 0;
    double min90 = 0;
    double max90 = 0;
    double min70 = 0;
    double max70 = 0;
    std::string secCode;
    std::string minTime;
    std::string cost90;
    std::string cost70;
    std::string tdDate;
    std::vector<CostDistributionPoint> list;
};

class ICodePropertyMng {
public:
    // The process-wide store; the first call builds it (thread-safe).
    static ICodePropertyMng* instance();

    virtual ~ICodePropertyMng() = default;
    virtual common::Result init() = 0;
    virtual common::Result getCodeProperty(const common::CodeID& code,
                                           common::PtrCodeProperty& property) = 0;
    virtual common::Result getExitRightInfo(const common::CodeID& code,
                                            std::vector<common::ExcludeRightInfo>& infos) = 0;
    virtual common::Result getChipDistribution(const CostDistributionRequest& request,
                                               CostDistributionData& data) = 0;
    virtual common::Result getDepthData(const common::CodeID& code, DepthData& data) = 0;
    virtual common::Result getStockFinanceData(const common::CodeID& code,
                                               common::PtrFinanceData& data) = 0;
    virtual common::Result getStockCodeProperty(std::vector<common::PtrCodeProperty>& list) = 0;
    virtual common::Result getIndexCodeProperty(std::vector<common::PtrCodeProperty>& list) = 0;
    virtual common::Result getFundCodeProperty(std::vector<common::PtrCodeProperty>& list) = 0;
    virtual common::Result getBondCodeProperty(std::vector<common::PtrCodeProperty>& list) = 0;
    virtual common::Result getSysBlockCodeProperty(std::vector<common::PtrCodeProperty>& list) = 0;
    virtual common::Result findCodeIDs(const std::string& text,
                                       std::vector<common::CodeID>& codes) = 0;
    virtual common::Result findCodeID(const std::string& text, common::CodeID& code) = 0;
};
