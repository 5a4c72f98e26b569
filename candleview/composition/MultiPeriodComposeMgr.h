// CMultiPeriodComposeMgr: the multi-period composition of the composed diagram. One security in
// eight cells of a 4 x 2 grid: the first cell shows a time-sharing chart or a K-line chart (day
// at first), the other seven K-line charts of 5, 15, 30 and 60 minutes, day, week and month.
// One cell is selected: it takes the keys and shows the linked cursor.
#pragma once

#include "ComposeCharts.h"

namespace candleview {

class CMultiPeriodComposeMgr : public CDrawBase {
public:
    CMultiPeriodComposeMgr();
    ~CMultiPeriodComposeMgr() override;

    BOOL Create(IDrawBaseParam* param) override;
    void SetRegionNode(IRegionNode* node) override;
    BOOL SetRect(RECT rect) override;
    void SetStyle(DWORD style) override;
    common::CodeProperty& SetCodeProperty(const common::CodeProperty& code) override;
    BOOL MouseDown(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL MouseDBDown(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL MouseMove(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL OnKey(UINT key, UINT repeat, UINT flags) override;
    // 4096: data is a common::CodeProperty*; 4098: data is a formula::ExpPropery*.
    BOOL OnDiagramMsg(UINT message, LPARAM data) override;
    BOOL Draw(HDC dc) override;
    BOOL DrawPrint(HDC dc) override;
    BOOL GetRequestData(void* collector, common::CodeID* security, int flag) override;
    BOOL OnRefresh() override;
    void OnLayoutNotify(UINT message, IDrawBaseParam* param) override;

    int SetFirstCell(int kind, int period);
    // The first cell's chart and then every period chart ask for their data.
    void RequestAll();

    // The fixed periods of the seven period charts, in cell order.
    static constexpr int kPeriods[7] = {48, 64, 80, 96, 16, 128, 144};

    // Read-outs for the composed diagram, tests and the demo.
    int Selected() const { return selected; }
    int FirstShowsTimeShare() const { return firstShowsShare; }
    CTimeShareCell* TimeShareChart() const { return shareChart; }
    CDrawTechKLine* FirstKLineChart() const { return firstKLine; }
    const CDrawTechKLineArray& PeriodCharts() const { return periodCharts; }

private:
    CDrawBase* firstCellChart() const;
    void requestFirstCell();
    void deactivateFirstCell();

    int selected = 0;
    CTimeShareCell* shareChart = nullptr;
    CDrawTechKLine* firstKLine = nullptr;
    int firstShowsShare = 1;
    CDrawTechKLineArray periodCharts;
    bool printing = false;
};

} // namespace candleview
