// IMxUnitAdapter: slot 32, the price unit and minimum price step of a security listed in
// system/kwosetting/unitadapter.xml (1 and 1.0 otherwise). LookupCode first, then the reads.
#pragma once

#include "chartbase/AnalysisTextData.h"

class IMxUnitAdapter {
public:
    virtual double GetMinPriceStep() = 0;   // 0
    virtual int GetPriceUnit() = 0;         // 1
    virtual int LookupCode(CodeInfo code) = 0; // 2: 1 found, 0 not

protected:
    ~IMxUnitAdapter() = default;
};
