// ITradeableStockMgr: whether the business web service lists a security as tradeable in the
// business module; positive answers are remembered for the life of the process.
#pragma once

#include "common/CodeID.h"

class ITradeableStockMgr {
public:
    static ITradeableStockMgr* instance();

    virtual ~ITradeableStockMgr() = default;
    virtual bool searchStock(const common::CodeID& code) = 0;
};
