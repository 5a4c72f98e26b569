// CDrawTechKLine: the small K-line chart a page shows as one diagram ("DiagramNormalKLine",
// "DiagramSingleKLine", and every member of the composed diagrams). One security, one period,
// the K-line pane with its main indicator drawn over the candles, one sub-indicator pane, the
// bottom period bar and an optional information box. It requests its own K-lines through its
// own quote wrapper, recalculates its indicators on its own task thread and answers the mouse
// and keys itself.
//
// Threads and locks: the UI thread creates, paints and handles input under the chart mutex;
// answers arrive on the data centre's threads through the relay and become tasks on the chart's
// own thread ("SINGLEKLINE<n>"), which computes into buffers and takes the chart mutex only to
// swap bars and results in. The request mutex guards the request id and the wrapper; it may be
// taken while the chart mutex is held, never the other way round.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ManagerBase.h"
#include "chartbase/DrawBase.h"
#include "chartbase/ToolBarButton.h"
#include "common/ThreadPool.h"
#include "datacenter/IndicatorRecords.h"
#include "datacenter/QuoteCallBacker.h"
#include "formula/IIndexNotify.h"
#include "formula/IIndicalcMng.h"

class CDrawBox;
class CDrawBottom;
class CTechKLineImp;
class CDrawTechLine;
class IQuoteWrapper;
namespace common {
class QuoteDataRelay;
}

// The cursor's value texts, filled by the pane under the cursor; the fourth is the value label.
struct CursorValueRecord {
    int kind = 0;
    std::string texts[4];
};

class CDrawTechKLine : public CDrawBase,
                       public CManagerBase,
                       public formula::IIndexNotify,
                       public common::QuoteDataCallBacker,
                       public COnEnvent {
public:
    CDrawTechKLine(int single, int requestFlag);
    // The same with a given formula service (null: none); the service of the plug-in manager
    // is the default.
    CDrawTechKLine(int single, int requestFlag, formula::IIndicalcMng* service);
    ~CDrawTechKLine() override;

    // ---- IDrawBase ----
    BOOL Create(IDrawBaseParam* param) override;
    BOOL UpdateParam(IDrawBaseParam* param) override;
    void SetRegionNode(IRegionNode* node) override;
    IRegionNode* GetRegionNode() override { return m_pRegionNode; }
    BOOL SetRect(RECT rect) override;
    void SetStyle(DWORD style) override;
    common::CodeProperty& SetCodeProperty(const common::CodeProperty& record) override;
    BOOL MouseDown(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL MouseDBDown(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL MouseMove(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL OnKey(UINT key, UINT repeat, UINT flags) override;
    BOOL Draw(HDC dc) override;
    BOOL DrawOverlay(HDC dc) override;
    BOOL DrawPrint(HDC dc) override;
    BOOL GetRequestData(void* collector, common::CodeID* security, int flag) override;
    void OnLayoutNotify(UINT message, IDrawBaseParam* param) override;
    CDrawBase* GetParentDraw() override;

    // ---- CManagerBase ----
    const common::CodeProperty* GetCodeRecord() override { return &m_codeProperty; }
    int GetMainValueRange(double& maximum, double& minimum, double& reference) override;
    int FillTitleItems(CTechKLineImp*) override { return 0; }
    int GetTechType() override { return 2; }
    int CalcValueRange(int, int, double&, double&) override { return 0; }
    int GetMainPaneState() override;
    int GetPeriodCode() override { return m_period; }
    int NextAxisLabel(int start, std::string& buffer, int period) override;
    int GetBarX(int offset) override;
    int ScrollByPixels(int dx, void* data) override;
    int SetPeriodCode(int code, int force) override;
    RECT GetMainPaneRect() override;
    void Invalidate(const RECT& rect) override;
    HWND GetHostWnd() override;
    void DrawTopLayer(CGraphics* engine) override;
    void SetCrossCursorOn(int flag) override { crossCursorOn = flag; }
    void SetCursorVolumeMark(int y, int zeroY) override;
    void GetUserPeriod(int& unit, int& count) override;
    std::string GetCursorTimeText(int index, int period) override;
    void OpenTrendChart(int flag) override;

    // ---- IIndexNotify ----
    void OnIndexNotify(const std::string& name, int kind, const std::string& newName, int flags) override;

    // ---- QuoteDataCallBacker ----
    void onHistoryKline(int id, const common::Result& result, const std::vector<common::KlineBar>& bars,
                        const feedstore::IndicatorSeriesMap& series) override;
    void onRealTimeKline(int id, const common::Result& result, const std::vector<common::KlineBar>& bars,
                         const feedstore::IndicatorPointMap& points) override;

    // ---- COnEnvent ----
    void OnButtonEvent(ButtonInfo* button, int index) override;
    void OnRollingImagesChanged() override {}

    // ---- requests ----
    void RequestKLineData(const common::CodeID& security);
    void CancelKLineRequest();
    void ApplyOwnerObject(int flag);

    // ---- what the composed diagrams and the panes use ----
    int ChangeMainIndicator(const formula::ExpPropery& record);
    void SetCursorLinked(int flag);
    void UpdateBottomPeriod();
    void SyncUserPeriod(int toSettings);
    int HitTestPaneTitles(int x, int y);
    int OpenFullChart(const common::CodeProperty& security, int period);
    void SetCursorDisabled(int flag);
    int GetBottomPeriodUnit();
    void MoveCursor(int x, int y, int wanted);
    int StepCursor(bool right);
    void Zoom(bool wider);
    void ApplyCodeProperty(const common::CodeProperty& record);
    void OnLinkageCode(IDrawBaseParam* param);
    void SetPeriod(int period) { m_period = uint16_t(period); }
    void SetStockListFlag(int flag) { m_stockList = flag; }
    void SetHighlight(int flag) { m_highlight = flag; }

    // ---- task thread (also what the tasks call) ----
    void QueueFormulaUpdate(const std::list<std::shared_ptr<CTechKLineImp>>& panes);
    void doHistoryData(std::vector<common::KlineBar>& bars, feedstore::IndicatorSeriesMap& series);
    void doRealTimeQuote(const common::KlineBar& bar, const feedstore::IndicatorPointMap& values);
    void doUpdateFormula(const std::list<std::shared_ptr<CTechKLineImp>>& panes, bool stop);
    // Waits until every task queued so far has run (tests and the demo).
    void WaitForTasks();

    // ---- state for tests and the composed diagrams ----
    const std::string& TaskThreadName() const { return m_threadName; }
    const std::list<std::shared_ptr<CTechKLineImp>>& Panes() const { return m_panes; }
    CDrawTechLine* MainIndicatorPane() const;
    CDrawTechLine* SubIndicatorPane() const;
    CDrawBottom* Bottom() const { return m_bottom; }
    CDrawBox* Box() const { return m_box; }
    int HistoryRequestId() const { return m_requestId; }
    const std::vector<std::string>& MainNames() const { return m_mainNames; }
    const std::vector<std::string>& SubNames() const { return m_subNames; }
    int CursorBarIndex() const { return m_cursorBar; }
    int CursorDisabled() const { return m_cursorDisabled; }
    int Linked() const { return m_linked; }
    int BlockFlag() const { return m_block; }
    int RequestFlag() const { return m_requestFlag; }
    int DisplayPeriod() const { return m_displayPeriod; }
    int DisplayBox() const { return m_displayBox; }
    RECT TitleStripRect() const { return m_titleStrip; }
    const CursorValueRecord& CursorValue() const { return m_cursorValue; }
    uint32_t LastCodeChangeTick() const { return m_codeChangeTick; }
    void SetLastCodeChangeTick(uint32_t tick) { m_codeChangeTick = tick; }
    std::mutex& ChartMutex() { return m_chartMutex; }
    std::shared_ptr<IQuoteWrapper> Wrapper() const { return m_wrapper; }
    void SetWrapper(std::shared_ptr<IQuoteWrapper> wrapper);
    const feedstore::IndicatorSeriesMap& SpecialSeries() const { return m_series; }
    int DrawCount() const { return m_drawCount; }
    int PushCount() const { return m_pushCount; }

private:
    void init(int single, int requestFlag, formula::IIndicalcMng* service);
    void setCursorBar(CTechKLineImp* pane, int index, int x, int y);
    void applyStrategyMarks();
    CTechKLineImp* firstPane() const;
    CTechKLineImp* companionPane() const;
    void queueTask(PtrThreadPoolTask task, int type, int flag);
    bool currentRequest(int id);

    CDrawBox* m_box = nullptr;
    CDrawBottom* m_bottom = nullptr;
    std::list<std::shared_ptr<CTechKLineImp>> m_panes;
    int m_linked = 0;
    RECT m_titleStrip{};
    int m_cursorBar = -1;
    CursorValueRecord m_cursorValue;
    uint16_t m_period = 16;
    int m_highlight = 1;
    uint32_t m_codeChangeTick = 0;
    int m_lastX = -1, m_lastY = -1;
    int m_single = 0;
    int m_stockList = 1;
    int m_drawBoxVisible = 0;
    int m_requestFlag = 0;
    int m_block = 0;
    int m_displayBox = 1;
    int m_displayPeriod = 1;
    int m_cursorDisabled = 0;
    int m_volumeMarkTop = 0, m_volumeMarkZero = 0;
    std::mutex m_chartMutex;
    std::mutex m_requestMutex;
    // The chart's rectangle as the task thread's repaint requests read it.
    std::mutex m_rectMutex;
    RECT m_paintRect{};
    int m_requestId = -1;
    std::shared_ptr<IQuoteWrapper> m_wrapper;
    std::shared_ptr<common::QuoteDataRelay> m_relay;
    std::vector<std::string> m_subNames, m_mainNames;
    feedstore::IndicatorSeriesMap m_series;
    std::string m_threadName;
    PtrTaskThread m_thread;
    std::atomic<int> m_drawCount{0};
    std::atomic<int> m_pushCount{0};
    bool m_printing = false;
};

// The charts of a composed diagram; deletes every chart it holds.
class CDrawTechKLineArray : public std::vector<CDrawTechKLine*> {
public:
    CDrawTechKLineArray() = default;
    CDrawTechKLineArray(const CDrawTechKLineArray&) = delete;
    CDrawTechKLineArray& operator=(const CDrawTechKLineArray&) = delete;
    ~CDrawTechKLineArray();
};

// The factory's builder of the two single-chart rows.
void* NewDrawTechKLine(int single, int requestFlag);
