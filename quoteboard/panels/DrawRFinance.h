// CDrawRFinance: thirty figures of the security's latest financial report, caption and value,
// read from the code-property store on every new security (nothing is pushed).
#pragma once

#include <vector>

#include "chartbase/DrawTableBase.h"

class IMxReportColProp;

class CDrawRFinance : public CDrawTableBase {
public:
    // The table shows the first kShownRows of `fields` (the factory gives DefaultFields()).
    CDrawRFinance(IMxReportColProp* columns, std::vector<int> fields);

    // Rebuilds the table and writes every value; 0 without a code text.
    BOOL GetRequestData(void* unused, common::CodeID* security, int reload) override;

    static constexpr int kShownRows = 30;
    // The 37 finance field ids of the factory.
    static const std::vector<int>& DefaultFields();
    // How often the table was built (tests).
    int Builds() const { return m_nBuilds; }

private:
    void BuildTable();

    IMxReportColProp* m_pColumns = nullptr;
    std::vector<int> m_fields;
    int m_nBuilds = 0;
};
