// IMxDatcCacheCfg: slot 19, read only: K-line download figures per period ("//Download/KLine"),
// cell widths ("//SetCellWidth") and the tick table's column rates ("//ConfigTickColRate").
#pragma once

#include <string>
#include <vector>

class IMxDatcCacheCfg {
public:
    virtual int GetKLineIndexCount(int period) = 0;      // 0: 0 when missing
    virtual int GetKLineIndexCapability(int period) = 0; // 1: -1 when missing
    virtual int GetKLinePageCapability(int period) = 0;  // 2: -1 when missing; kept once found
    virtual int GetCellWidth(const std::string& cellType, int defaultWidth) = 0; // 3
    // slot 4: count fractions that sum to 100 percent, from the first layer, else the built-in.
    virtual bool GetTickColRates(std::vector<double>* rates, const std::string& name,
                                 int count) = 0;

protected:
    ~IMxDatcCacheCfg() = default;
};
