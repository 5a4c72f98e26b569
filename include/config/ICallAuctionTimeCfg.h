// IMxCallAuctionTimeCfg: slot 24, the call auction periods of a market
// (system/kwosetting/callauctiontime.xml), begin and end in minutes after midnight.
#pragma once

#include "config/ICfgBase.h"

#include <cstdint>

struct AuctionTimeRecord {
    uint16_t begin = 0;
    uint16_t end = 0;
};

class IMxCallAuctionTimeCfg : public INotify {
public:
    virtual void ResetAuctionTimes() = 0;                                // 2
    virtual AuctionTimeRecord GetAuctionTime(uint16_t market, int period) = 0; // 3

protected:
    ~IMxCallAuctionTimeCfg() = default;
};
