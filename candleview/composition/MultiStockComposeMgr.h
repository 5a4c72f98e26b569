// CMultiStockComposeMgr: the multi-code composition of the composed diagram. An n x n grid
// (n = 2, 3 or 4) of charts of one kind (time-sharing, or K-line of one period) showing
// consecutive securities of the page's code list; the mouse wheel pages through the list, a
// click selects a chart, Enter, F5 and double clicks open the single chart of the selection.
//
// Everything runs on the user-interface thread; the charts take their data on their own threads.
#pragma once

#include <vector>

#include "ComposeCharts.h"

class ICodePropertyMng;

namespace candleview {

class CMultiStockComposeMgr : public CDrawBase {
public:
    CMultiStockComposeMgr();
    ~CMultiStockComposeMgr() override;

    BOOL Create(IDrawBaseParam* param) override;
    void SetRegionNode(IRegionNode* node) override;
    BOOL SetRect(RECT rect) override;
    void SetStyle(DWORD style) override;
    common::CodeProperty& SetCodeProperty(const common::CodeProperty& code) override;
    BOOL MouseDown(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL MouseDBDown(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL MouseMove(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL OnKey(UINT key, UINT repeat, UINT flags) override;
    BOOL OnMouseWheel(UINT flags, short delta, POINT point) override;
    // 4096: data is a common::CodeProperty*; 4098: data is a formula::ExpPropery*.
    BOOL OnDiagramMsg(UINT message, LPARAM data) override;
    BOOL Draw(HDC dc) override;
    BOOL DrawPrint(HDC dc) override;
    BOOL GetRequestData(void* collector, common::CodeID* security, int flag) override;
    BOOL OnRefresh() override;
    void OnLayoutNotify(UINT message, IDrawBaseParam* param) override;

    int SetKind(int kind, int period);
    void Rebuild();
    bool GetSelectedCode(common::CodeProperty& out);
    void EnsureCharts(int n);
    void ActivateSelected(int kind, int flag);
    // Every chart of the current kind asks for its data (K-line: the first with the flag set).
    void RequestAll();

    // Read-outs for the composed diagram, tests and the demo.
    int Kind() const { return kind; }
    int Rows() const { return rows; }
    int Columns() const { return columns; }
    void SetGrid(int n) { rows = columns = n; }
    int Selected() const { return selected; }
    int FirstCodeIndex() const { return firstCodeIndex; }
    int ChartCount() const;
    int InUse(int i) const;
    CDrawBase* ChartAt(int i) const;
    const CDrawTechKLineArray& KLineCharts() const { return klineCharts; }
    const CDrawFenShiArray& TimeShareCharts() const { return shareCharts; }
    const std::vector<common::CodeProperty>& Codes() const { return codes; }
    // Where the code list's records (names, price units) come from; the process's store when
    // none is set.
    ICodePropertyMng* codeProperties = nullptr;

private:
    void fillFrom(int position);
    void setActive(int i, int on);
    int techTypeOf(int i);
    int openSingleChart(const common::CodeProperty& code, int techType);
    void recreate(IDrawBaseParam* param);
    std::vector<int>& inUseOfKind() { return kind == 1 ? shareInUse : klineInUse; }

    CDrawFenShiArray shareCharts;
    CDrawTechKLineArray klineCharts;
    int kind = 1;
    std::vector<common::CodeProperty> codes;
    int rows = 2, columns = 2;
    int selected = 0;
    int firstCodeIndex = 0;
    // The in-use flag of each chart, by kind.
    std::vector<int> shareInUse, klineInUse;
    bool printing = false;
};

} // namespace candleview
