// CDialogHisTrend: the modeless "历史回忆" window of the K-line chart: the time-sharing chart of
// the day under the chart's selection with a table of that day's figures beside it. Page Up and
// Page Down step the chart's selection to the previous and the next day, and the window follows.
//
// Life: one window per chart, made on first use and kept; closing it destroys it (the chart's
// record of it goes first), and a chart destroyed while it is open destroys it. Answers arrive
// through the relay, which is detached before the object goes.
#pragma once

#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>

#include "ChartDialogBase.h"
#include "ManagerBase.h"
#include "datacenter/QuoteCallBacker.h"
#include "platform/afxwin.h"
#include "platform/dialogtemplate.h"

class CTechKLineImp;
namespace candleview {
class CTechKLineMgr;
}
using candleview::CTechKLineMgr;
class IQuoteWrapper;
class IRegionNode;
namespace common {
class QuoteDataRelay;
}

// The day's figures: twelve rows of caption and value.
class CDrawHisTrendRTable {
public:
    static constexpr int kRows = 12, kRowHeight = 18;
    CDrawHisTrendRTable();
    void FillDay(const common::CodeProperty& security, const common::KlineBar& bar, double previousClose, int date);
    void SetRect(const RECT& rect) { m_rect = rect; }
    void Clear();
    void Draw(HDC dc);
    const std::string& Caption(int row) const { return m_captions[row]; }
    const std::string& Value(int row) const { return m_values[row]; }

private:
    RECT m_rect{};
    std::string m_captions[kRows];
    std::string m_values[kRows];
    int m_direction = 0; // of the close against the previous close: the colour of rows 8 and 9
};

class CDialogHisTrend : public candleview::CPaintedDialog, public CManagerBase, public common::QuoteDataCallBacker {
public:
    static constexpr UINT kTemplateId = 4000;
    static constexpr UINT kPreviousDay = 32771, kNextDay = 32772;

    CDialogHisTrend(CTechKLineMgr* owner, const common::CodeProperty& security, IRegionNode* node,
                    CWnd* parent = nullptr);
    ~CDialogHisTrend() override;
    static const platform::DialogTemplate& Template();
    BOOL CreateModeless();
    void SetWrapper(std::shared_ptr<IQuoteWrapper> wrapper);

    // Shows the day (yyyymmdd): title, requests of its minutes and of its day bar.
    void SetDate(int date);
    int ShownDate() const { return m_date; }
    void OnPrevDay();
    void OnNextDay();
    // The chart's cursor when it handed the day over.
    void SetOwnerCursor(int x, int y)
    {
        if (x <= 0)
            return;
        m_ownerX = x;
        m_ownerY = y;
    }
    // The chart forgets the window: the window stays until it is closed but steps nothing.
    void DetachOwner() { m_owner = nullptr; }

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* message) override;
    // The whole face: the headers, the panes and the table (on screen, or on the skin's client).
    void PaintContent(HDC dc) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnActivate(UINT state, CWnd* other, BOOL minimized) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnCancel() override { DestroyWindow(); }
    void PostNcDestroy() override;

    // ---- what the panes ask ----
    const common::CodeProperty* GetCodeRecord() override { return &m_security; }
    int GetMainValueRange(double& maximum, double& minimum, double& reference) override;
    int FillTitleItems(CTechKLineImp*) override { return 0; }
    int GetTechType() override { return 1; }
    int CalcValueRange(int, int, double& maximum, double& minimum) override;
    int GetMainPaneState() override { return 0; }
    int GetPreClosePrice() override;
    HWND GetHostWnd() override { return m_hWnd; }
    void Invalidate(const RECT& rect) override;
    int GetBarX(int index) override;
    int GetTrendPointCount() override;
    int GetTrendTimeText(std::string& text, int index, int mode) override;

    // ---- quote answers ----
    void onHistoryKline(int id, const common::Result& result, const std::vector<common::KlineBar>& bars,
                        const feedstore::IndicatorSeriesMap& series) override;
    void onRealTimeKline(int id, const common::Result& result, const std::vector<common::KlineBar>& bars,
                         const feedstore::IndicatorPointMap& points) override;
    void onHistoryTimeShare(int id, const common::Result& result, const std::vector<common::TimeShareData>& points,
                            const feedstore::IndicatorSeriesMap& series) override;
    void onRealTimeTimeShare(int id, const common::Result& result, const std::vector<common::TimeShareData>& points,
                             const feedstore::IndicatorPointMap& values) override;

    // ---- state for the tests ----
    const CDrawHisTrendRTable& Table() const { return m_table; }
    std::pair<int, int> PendingRequests();
    const std::list<std::shared_ptr<CTechKLineImp>>& Panes() const { return m_panes; }
    // Called when the object is deleted with its window (tests watch it).
    static void (*s_deleted)(CDialogHisTrend*);
    // The wrapper every new window sends through (tests give their own; null: a new one).
    static void SetWrapperMaker(std::function<std::shared_ptr<IQuoteWrapper>()> maker);

private:
    void layoutChildren();
    void restoreOwnerCursor();
    void requestDayData();
    void refreshScales();
    std::string text(unsigned id, const char* fallback) const;

    CTechKLineMgr* m_owner;
    IRegionNode* m_node;
    common::CodeProperty m_security;
    std::list<std::shared_ptr<CTechKLineImp>> m_panes;
    CDrawHisTrendRTable m_table;
    std::string m_titleSuffix;
    common::KlineBar m_dayBar{};
    double m_previousClose = 0;
    int m_date = 0;
    int m_split = 0;
    int m_ownerX = -1, m_ownerY = -1;
    int m_shareRequest = -1, m_klineRequest = -1;
    std::shared_ptr<IQuoteWrapper> m_wrapper;
    std::shared_ptr<common::QuoteDataRelay> m_relay;
    std::mutex m_requestMutex;
    std::mutex m_dataMutex;
};

namespace candleview {
// The K-line chart's "历史回忆" command opens the chart's window (one per chart).
void InstallHistoryTrendHook();
// The window of a chart, null when none is open.
CDialogHisTrend* HistoryTrendOf(CTechKLineMgr* chart);
// The window is going: no chart refers to it any more.
void ForgetHistoryTrend(CDialogHisTrend* dialog);
} // namespace candleview
