// IQuoteReportConfig: slot 35, the targets a quote report page can switch its current tab to
// ("//QuoteReportConfig/ChangeTabCurItemConfig" of the report-tab document 3026). Objects
// belong to the configuration library.
#pragma once

#include "common/CodeID.h"

class IChangeTabItemInfo {
public:
    virtual int GetType() = 0;                        // 0 market, 1 block, 2 param, -1 other
    virtual const char* GetValue() = 0;               // 1
    virtual const char* GetId() = 0;                  // 2
    virtual const common::CodeID* GetCodes() = 0;     // 3: null before a market value
    virtual common::CodeID GetCode(unsigned index) = 0; // 4: empty past the end
    virtual int GetCodeCount() = 0;                   // 5

protected:
    ~IChangeTabItemInfo() = default;
};

class IQuoteReportConfig {
public:
    virtual int GetCount() = 0;                         // 0
    virtual IChangeTabItemInfo* GetItem(int index) = 0; // 1: null outside 0..count-1

protected:
    ~IQuoteReportConfig() = default;
};
