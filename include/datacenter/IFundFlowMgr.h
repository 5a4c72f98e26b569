// IFundFlowMgr: capital-flow rankings of sectors and stocks from the capital-flow web service,
// one page per query, sorted by the server. Rows are appended to the caller's list only when
// the whole reply was read. Slot order fixed.
#pragma once

#include <list>
#include <string>

#include "common/CodeID.h"
#include "common/Result.h"

// What a query asks for; ints go as decimal texts, texts as they are.
struct FundFlowQuery {
    std::string beginDate;
    std::string endDate;
    int dateType = 0;
    int pageIndex = 0;
    int pageSize = 0;
    int field = 0;
    int order = 0;
};

// One row of a reply. A missing number is the NaN with the bits 0xFFF8000000000000.
struct FundFlowItem {
    common::CodeID code; // a sector (market BK) has kind 4
    std::string name;    // GBK
    double price;
    double currentRate;
    double priceChangeRate;
    double turnoverRate;
    double mainFlow;
    double mainPositionChange;
    double retailFlow;
    double retailPositionChange;
    FundFlowItem();
};

class IFundFlowMgr {
public:
    IFundFlowMgr() = default;
    IFundFlowMgr(const IFundFlowMgr&) = default;
    virtual ~IFundFlowMgr() = default;

    virtual common::Result queryBlockFlow(int blockType, const FundFlowQuery& query,   // 1
                                          std::list<FundFlowItem>& rows, int& total) = 0;
    virtual common::Result queryStockFlow(std::string condition,                       // 2
                                          const FundFlowQuery& query,
                                          std::list<FundFlowItem>& rows, int& total) = 0;
    virtual common::Result queryBlockComponentFlow(std::string blockCode,              // 3
                                                   std::string condition,
                                                   const FundFlowQuery& query,
                                                   std::list<FundFlowItem>& rows,
                                                   int& total) = 0;
    virtual common::Result queryOptionalStockFlow(const FundFlowQuery& query,          // 4
                                                  std::list<FundFlowItem>& rows,
                                                  int& total) = 0;

    // The one service; its address ("FundFlowUrl") is read on the first call, once.
    static IFundFlowMgr* instance();
};
