// CDrawMiniQuoteReportEx: the quote report whose title button, on a watch-list group, opens a
// menu of all groups (switch the report to one) and of the watch-list import and management
// dialogs of the tools service. Everything else is the quote report's.
#pragma once

#include "DrawMiniQuoteReport.h"

class CDrawMiniQuoteReportEx : public CDrawMiniQuoteReport {
public:
    CDrawMiniQuoteReportEx() = default;
    ~CDrawMiniQuoteReportEx() override = default;

    void OnTitleBtnClick(int index) override;

private:
    void ShowGroupMenu();
};
