// CMultiStockPeriodMgr: the composed diagram "DiagramComposition". A tool bar on top and below it
// one of two compositions: the multi-code grid (CMultiStockComposeMgr) or the multi-period cells
// (CMultiPeriodComposeMgr). The tool bar switches the composition, the grid size and the period;
// every drawing, mouse and key event goes to the composition that is shown. While the user pages
// through securities with the wheel the charts' data is asked for only once the wheel has been
// still for 200 ms.
//
// User-interface thread only (the wheel timer fires on the host window's thread).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "chartbase/DrawBase.h"
#include "chartbase/MxToolBar.h"
#include "platform/winuser.h"

class IMxKLineTab;

namespace candleview {

class CMultiStockComposeMgr;
class CMultiPeriodComposeMgr;

// How the diagram sets and kills its wheel timer on the host window; the platform's window
// timers unless a test gives a clock of its own.
struct WheelTimerHooks {
    std::function<UINT_PTR(HWND, UINT_PTR, UINT, TIMERPROC)> set;
    std::function<BOOL(HWND, UINT_PTR)> kill;
};

class CMultiStockPeriodMgr : public CDrawBase, public IToolBarNotify {
public:
    enum : int { kMultiStock = 256, kMultiPeriod = 512 };
    static constexpr UINT kWheelDelay = 200;

    // Takes the K-line tab section of the configuration service of the plug-in manager.
    CMultiStockPeriodMgr();
    // With a given section (null: no configuration).
    explicit CMultiStockPeriodMgr(IMxKLineTab* section);
    ~CMultiStockPeriodMgr() override;

    BOOL Create(IDrawBaseParam* param) override;
    BOOL UpdateParam(IDrawBaseParam* param) override;
    void SetRegionNode(IRegionNode* node) override;
    BOOL SetRect(RECT rect) override;
    void SetStyle(DWORD style) override;
    common::CodeProperty& SetCodeProperty(const common::CodeProperty& code) override;
    BOOL MouseDown(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL MouseUp(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL MouseMove(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL MouseDBDown(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL RButtonDown(UINT flags, POINT point, HWND host, mxRefMouseMsg* message) override;
    BOOL OnKey(UINT key, UINT repeat, UINT flags) override;
    BOOL OnMouseWheel(UINT flags, short delta, POINT point) override;
    BOOL OnDiagramMsg(UINT message, LPARAM data) override;
    BOOL Draw(HDC dc) override;
    BOOL DrawOverlay(HDC dc) override;
    BOOL GetActiveCodeInfo(common::CodeProperty* current, std::vector<common::CodeProperty>* list) override;
    BOOL GetRequestData(void* collector, common::CodeID* security, int flag) override;
    BOOL OnRefresh() override;
    void OnLayoutNotify(UINT message, IDrawBaseParam* param) override;
    CDrawBase* GetParentDraw() override { return m_pParentDraw ? m_pParentDraw : this; }

    // IToolBarNotify: a clicked item (its MenuListStruct) and the hide area.
    void OnItemCommand(MenuListStruct* entry, CDrawToolBarItem* previous, CDrawToolBarItem* pressed) override;
    void OnHideChanged(int hideState) override;

    // The item command of a tool-bar item id.
    void RunItemCommand(int itemId);
    // Asks the page to open another layout (linkage 10003, "diagram_msg_id" 1004).
    void OpenLayout(const std::string& layoutName, int value);
    // Asks every shown chart for its data.
    void ReloadCharts();

    static void SetWheelTimerHooks(WheelTimerHooks hooks);
    // The wheel timer's procedure: the id names the diagram; an id of no living diagram is
    // ignored.
    static void CALLBACK WheelTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);

    // Read-outs for tests and the demo.
    int ComposeMode() const { return composeMode; }
    int ToolBarHeight() const { return toolBarHeight; }
    CMxToolBar* ToolBar() const { return toolBar; }
    UINT_PTR WheelTimer() const { return wheelTimer; }
    CMultiStockComposeMgr* StockCompose() const { return stockCompose; }
    CMultiPeriodComposeMgr* PeriodCompose() const { return periodCompose; }
    bool OffersPeriod(int code) const { return periodSet.count(int16_t(code)) != 0; }

private:
    CDrawBase* shown() const;
    void makeShown();
    void addToolBarItems();
    void setGroupsVisible(bool visible);
    void selectGridButton(int n);
    // The composition item of group 1 follows the shown composition.
    void selectCompositionItem();
    void switchToStock();
    void switchToPeriod();
    void setGrid(int n);
    void reapply();
    void showKind(int kind, int period);
    std::string text(UINT id, const char* fallback) const;
    int configuredGrid() const;
    void killWheelTimer();

    CMultiStockComposeMgr* stockCompose = nullptr;
    CMultiPeriodComposeMgr* periodCompose = nullptr;
    int composeMode = kMultiStock;
    int toolBarHeight = 26;
    CMxToolBar* toolBar = nullptr;
    UINT_PTR wheelTimer = 0;
    IMxKLineTab* klineTabCfg = nullptr;
    std::map<int16_t, int16_t> periodSet;
    HWND timerWindow = nullptr;
};

// Registers the composed diagram with the diagram factory's table.
void InstallCompositionBuilder();

} // namespace candleview
