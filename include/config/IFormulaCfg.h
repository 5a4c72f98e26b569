// IMxFormualCfg: slot 13, the options of the stock selection by formulas
// (system/kwoconfig/formula.xml, a user overlay only).
#pragma once

#include "config/ICfgBase.h"

#include <string>

class IMxFormualCfg : public INotify {
public:
    virtual std::string GetSelectTime() = 0;                 // 2
    virtual std::string GetStockRange() = 0;                 // 3
    virtual int GetOption() = 0;                             // 4: 2147483647 when unset
    virtual int SetSelectTime(const std::string& value) = 0; // 5
    virtual int SetStockRange(const std::string& value) = 0; // 6
    virtual int SetOption(int value) = 0;                    // 7

protected:
    ~IMxFormualCfg() = default;
};
