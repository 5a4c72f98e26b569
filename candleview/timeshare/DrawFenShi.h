// CDrawFenShi: the time-sharing (intraday minute) chart of one security as a page diagram. A
// price pane with the minute line over a volume pane, a bottom bar with the cursor time and an
// optional information box. "DiagramNormalFenshi" follows the security its owner hands it;
// "DiagramSingleFenShi" is a stand-alone page diagram that follows the page's linkage messages.
// The compositions of the composed diagram use it as their time-sharing cell.
//
// Threads and locks: the UI thread creates, paints and handles input; quote answers arrive on
// the data centre's threads through the relay. The chart mutex guards the panes, the data model
// and the painting; the request mutex guards the pending request id. The chart mutex is taken
// first where both are held, never the other way round, and the wrapper is never called under
// the request mutex (it answers under its own lock, and an answer takes the chart mutex).
#pragma once

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ComposeCharts.h"
#include "Graphics.h"
#include "ManagerBase.h"
#include "chartbase/DrawBase.h"
#include "datacenter/QuoteCallBacker.h"

class CDrawBox;
class CDrawBottom;
class CTechKLineImp;
class CDrawTStockTrend;
class IQuoteWrapper;
namespace common {
class QuoteDataRelay;
}

class CDrawFenShi : public candleview::CTimeShareCell,
                    public CManagerBase,
                    public common::QuoteDataCallBacker {
public:
    explicit CDrawFenShi(int single);
    ~CDrawFenShi() override;

    // ---- IDrawBase ----
    BOOL Create(IDrawBaseParam* param) override;
    BOOL UpdateParam(IDrawBaseParam* param) override;
    void SetRegionNode(IRegionNode* node) override;
    IRegionNode* GetRegionNode() override; // under the rectangle mutex (read on the data threads)
    CDrawBase* GetParentDraw() override { return m_pParentDraw ? m_pParentDraw : this; }
    BOOL SetRect(RECT rect) override;
    void SetStyle(DWORD style) override;
    common::CodeProperty& SetCodeProperty(const common::CodeProperty& record) override;
    BOOL GetRequestData(void* collector, common::CodeID* security, int flag) override;
    void OnLayoutNotify(UINT message, IDrawBaseParam* param) override;
    BOOL Draw(HDC dc) override;
    BOOL DrawOverlay(HDC dc) override;
    BOOL DrawPrint(HDC dc) override;
    BOOL MouseDown(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL MouseDBDown(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL MouseMove(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL OnKey(UINT key, UINT repeat, UINT flags) override;
    // A data change of a security announced by the owner: recounts and repaints when it is
    // this chart's security.
    virtual int OnDataChanged(const common::CodeID& code);

    // ---- the composition's time-sharing cell ----
    void SetActive(int flag) override;
    int IsActive() override { return m_active; }
    void SetStandalone(int flag) override { m_stockList = flag; }
    int RequestTimeShare() override;
    int IsOnPaneTitle(POINT point) override { return IsInPaneArea(point.x, point.y); }
    int GetPeriodCode() override { return 0; }
    void Repaint() override { Invalidate(RECT{}); }

    // ---- CManagerBase: what the panes ask ----
    const common::CodeProperty* GetCodeRecord() override { return &m_codeProperty; }
    int GetMainValueRange(double& maximum, double& minimum, double& reference) override;
    int FillTitleItems(CTechKLineImp*) override { return 0; }
    int GetTechType() override { return 1; }
    int CalcValueRange(int, int, double&, double&) override { return 0; }
    int GetMainPaneState() override { return 0; }
    int GetBarX(int index) override;
    RECT GetMainPaneRect() override;
    void Invalidate(const RECT& rect) override;
    HWND GetHostWnd() override;
    void DrawTopLayer(CGraphics* engine) override;
    void SetCursorVolumeMark(int top, int bottom) override;
    int GetCursorPointIndex() override;
    std::string GetCursorTimeText(int index, int period) override;
    int GetMainPanePointCount() override;
    int GetTrendPointCount() override;
    int GetTrendTimeText(std::string& text, int index, int mode) override;

    // ---- requests ----
    // Asks the security's time-sharing data for the server date; 1 when sent.
    int RequestTimeShare(const common::CodeID& code);
    void CancelTimeShare();
    // Binds the chart to another security (no request; the owner asks for data).
    void SetCode(const common::CodeProperty& record);
    // Inside a visible pane, right of its value-scale column.
    int IsInPaneArea(int x, int y);
    // Places the cross cursor at (x, y) or on the given shown point index (-1: from x).
    void MoveCursor(int x, int y, int index);
    void SetCursorOff(int flag);
    // Posts the request to open the security's technical analysis page; 0 without a security.
    int OpenTechAnalysis();
    // The wrapper the chart sends through (tests give their own).
    void SetWrapper(std::shared_ptr<IQuoteWrapper> wrapper);

    // ---- quote answers ----
    void onHistoryTimeShare(int requestId, const common::Result& result,
                            const std::vector<common::TimeShareData>& points,
                            const feedstore::IndicatorSeriesMap& series) override;
    void onRealTimeTimeShare(int requestId, const common::Result& result,
                             const std::vector<common::TimeShareData>& points,
                             const feedstore::IndicatorPointMap& values) override;

    // ---- state for tests and the compositions ----
    int Single() const { return m_single; }
    int BlockFlag() const { return m_block; }
    int PendingRequest();
    CDrawBox* Box() const { return m_box; }
    CDrawBottom* Bottom() const { return m_bottom; }
    const std::list<std::shared_ptr<CTechKLineImp>>& Panes() const { return m_panes; }
    int CursorIndex() const { return m_cursorIndex; }
    int CursorOff() const { return m_cursorOff; }
    const std::string& CursorTexts(int i) const { return m_cursorTexts[i & 3]; }
    std::mutex& ChartMutex() { return m_chartMutex; }
    // The title line the price pane draws (for the tests): texts and colours in order.
    std::vector<std::pair<std::string, COLORREF>> TitleLine();
    int DrawCount() const { return m_drawCount; }

protected:
    // The price pane and the volume pane (no bottom bar, no box).
    void makePanes(const char* sample);
    // Highlight strip, panes and bottom bar, under the chart mutex.
    void paintPanes(HDC dc);
    // The title line's items for a pane; the caller deletes them.
    virtual void titleItems(std::vector<TitleItem*>& items, CTechKLineImp* pane);
    CTechKLineImp* pricePane() const;
    CTechKLineImp* axisPane() const;
    void refreshScales();
    void applyLinkedCode(IDrawBaseParam* param);
    void emptyChart();
    void updateCursorInfo(CTechKLineImp* pane, int index, int x, int y);
    int nearestSlot(CTechKLineImp* pane, int x);
    void cursorOnShownPoint(int index);
    bool pendingIs(int id);
    std::string text(unsigned id, const char* fallback) const;

    CDrawBox* m_box = nullptr;
    CDrawBottom* m_bottom = nullptr;
    std::list<std::shared_ptr<CTechKLineImp>> m_panes;
    int m_single = 0;
    int m_active = 0;
    int m_highlight = 1;
    RECT m_highlightRect{};
    int m_cursorIndex = -1;
    std::string m_cursorTexts[4];
    int m_gapTop = -1, m_gapBottom = -1;
    int m_visible = 1;
    int m_lastX = -1, m_lastY = -1;
    int m_stockList = 1;
    int m_cursorOff = 0;
    int m_bottomShown = 1;
    std::string m_priceCaption, m_volumeCaption, m_rangeCaption;
    int m_drawBoxVisible = 0;
    int m_block = 0;
    bool m_printing = false;
    std::mutex m_chartMutex;
    std::mutex m_requestMutex;
    int m_requestId = -1;
    // The rectangle the answers' repaint requests read (they run off the UI thread).
    std::mutex m_rectMutex;
    RECT m_paintRect{};
    std::shared_ptr<IQuoteWrapper> m_wrapper;
    std::shared_ptr<common::QuoteDataRelay> m_relay;
    std::atomic<int> m_drawCount{0};
};

namespace candleview {
// Installs the time-sharing charts' builders: the three factory rows (the two charts and the
// index chart) and the compositions' cell.
void InstallTimeshareBuilders();
} // namespace candleview
