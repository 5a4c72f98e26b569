// IMxOptionMonitorCfg: slot 26, the option monitor's object table and T-shaped quote table:
// indicators, shown columns, classifies and pricing parameters (document 3159,
// OptionMonitorConfig.xml, OptionMonitorConfigUser.xml). Records belong to the section.
#pragma once

#include "config/ICfgBase.h"

#include <string>

// Two tables share one pattern: a catalogue of OptionIndicator records, read by index or by id,
// and a separate list of shown columns, which holds plain ids instead of records. To walk either,
// take its count first, then ask for the indexes below it. Column ids are int while the Find
// methods take unsigned, so a negative id would turn into a very large one.
struct OptionIndicator {
    unsigned id = 0;
    int group = 0;
    std::string name;
    std::string displayText;
    int reserved = 0;
    int precision = 0;
    std::string unit;
    int width = 0;
    std::string remark;
};

struct OptionClassify {
    int id = 0;
    int groupId = 0;
    std::string name;
    std::string displayText;
};

struct OptionPricingParams {
    int UnderlyingPriceSelector = 0;
    // This selector starts at 1, the other two at 0, so clearing a record to zeros does not
    // restore the defaults.
    int DateCalcSelector = 1;
    int ImpliedVolatility = 0;
    // This value and the next two are texts and must be parsed before any arithmetic.
    std::string Volatility = "0.3";
    std::string Interest = "0.04";
    std::string Dividend = "0.0";
};

class IMxOptionMonitorCfg : public INotify {
public:
    // The count is unsigned: with no entries, count - 1 wraps to 4294967295, so loop with index <
    // count.
    virtual unsigned GetObjectIndicatorCount() = 0;                 // 2
    virtual OptionIndicator* GetObjectIndicator(unsigned index) = 0; // 3
    virtual OptionIndicator* FindObjectIndicator(unsigned id) = 0;  // 4
    virtual unsigned GetObjectColumnCount() = 0;                    // 5
    virtual int GetObjectColumn(unsigned index) = 0;                // 6
    virtual int AddObjectColumn(int id) = 0;                        // 7
    virtual int RemoveObjectColumn(int id) = 0;                     // 8
    virtual unsigned GetTIndicatorCount() = 0;                      // 9
    virtual OptionIndicator* GetTIndicator(unsigned index) = 0;     // 10
    virtual OptionIndicator* FindTIndicator(unsigned id) = 0;       // 11
    virtual unsigned GetTColumnCount() = 0;                         // 12
    virtual int GetTColumn(unsigned index) = 0;                     // 13
    virtual unsigned GetClassifyCount() = 0;                        // 14
    virtual OptionClassify* GetClassify(unsigned index) = 0;        // 15
    virtual int AddTColumn(int id) = 0;                             // 16
    virtual int RemoveTColumn(int id) = 0;                          // 17
    virtual int ClearTColumns() = 0;                                // 18
    virtual OptionPricingParams* GetPricingParams(int left) = 0;    // 19
    // Unlike the other section interfaces, the destructor is public and virtual, so a delete by a
    // caller would compile although the manager owns the section. As the last entry it shifts no
    // other slot.
    virtual ~IMxOptionMonitorCfg() = default;                       // 20: saves first
};
