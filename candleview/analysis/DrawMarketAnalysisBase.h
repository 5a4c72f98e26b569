// CDrawMarketAnalysisBase: what the three market-analysis diagrams share: a title row with the
// title, a help icon and the date field at the right, a legend row, the chart area drawn by the
// graphics kit's axis, one pending request at a time through the process-wide wrapper and a
// relay, hover tracking with a cursor line and a value box blended at 180 of 255, and the help
// page opened in the browser module's web dialog.
//
// Locks: the draw mutex guards what painting reads and the callbacks write; the request mutex
// guards the request id and the dates; never both held into the wrapper, which never calls a
// diagram under its own mutex.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "DatePickerCtrl.h"
#include "MarketAnalysisWrapper.h"
#include "chartbase/DrawBase.h"
#include "common/MarketAnalysisDataRelay.h"
#include "plotware/Plotware.h"

class IInfopop;

namespace candleview::analysis {

// A value rounded half away from zero as decimal text.
std::string RoundedNumberText(double value);

// How the help icon opens a page (the browser module's web dialog); tests script it.
using HelpPageOpener =
    std::function<void(HWND parent, const std::string& title, const std::string& path)>;
void SetHelpPageOpener(HelpPageOpener opener);

class CDrawMarketAnalysisBase : public CDrawBase,
                                public IDateChangeNotify,
                                public common::MarketAnalysisCallBacker {
public:
    explicit CDrawMarketAnalysisBase(std::shared_ptr<IMarketAnalysisWrapper> wrapper = nullptr);
    ~CDrawMarketAnalysisBase() override;

    BOOL Create(IDrawBaseParam* param) override;
    BOOL SetRect(RECT rect) override;
    void SetStyle(DWORD style) override;
    BOOL MouseDown(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL MouseMove(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL Draw(HDC dc) override;
    BOOL GetRequestData(void* unused, common::CodeID* security, int flag) override;
    void OnLayoutNotify(UINT message, IDrawBaseParam* param) override;

    void OnDateChange(CDatePickerCtrl* picker, int date) override;
    void OnPickerClick(CDatePickerCtrl* picker) override;

    // ---- for tests and the page ----
    const std::string& Title() const { return m_title; }
    int RequestId();
    uint64_t Date();
    int HoverIndex() const { return m_hoverIndex; }
    RECT TitleRect() const { return m_titleRect; }
    RECT PickerRect() const { return m_pickerRect; }
    RECT HelpRect() const { return m_helpRect; }
    RECT ChartRect() const { return m_chartRect; }
    plotware::CAxis& Axis() { return *m_axis; }
    CDatePickerCtrl* Picker() { return m_picker.get(); }
    // The tip box's left edge as the last paint placed it (-1: none).
    int TipLeft() const { return m_tipLeft; }

protected:
    virtual void DrawTitle(CDC* dc);
    virtual void DrawSeries(CDC* dc);
    virtual void DrawLegend(CDC* dc);
    virtual void DrawTip(CDC* dc);
    virtual void ShowPickers(CDC* dc);
    virtual void RequestData() {}
    virtual void CancelRequest() {}

    // First in every derived destructor: no answer reaches the diagram from here on, and its
    // own request ends (only its own: the other diagrams' requests stay).
    void StopAnswers();
    // The request id is kept under the request mutex, but the wrapper is asked without it:
    // the service's servers deliver under their own locks into this diagram, which takes the
    // request mutex to check the id. TakeRequestId empties the id and returns what it was;
    // ForgetRequestId empties it only while it is still the given one.
    int TakeRequestId();
    void ForgetRequestId(int id);
    // The one-date cycle: cancel the pending request with cancel; with a date, ask for a new
    // one with ask (the new id and the date as yyyyMMdd000000000).
    void CancelWith(const std::function<common::Result(int id)>& cancel);
    void AskWith(const std::function<common::Result(int id, uint64_t dateTime)>& ask);
    void InvalidateAll();
    void InvalidateChart();
    // Paints a text box blended at 180 of 255 at (x, y).
    void BlendBox(CDC* dc, const std::vector<std::string>& lines, int x, int y, int& width,
                  int& height, bool measureOnly);
    HFONT DiagramFont() const { return m_font; }
    std::shared_ptr<plotware::CLineSeries> AddLine(const std::string& name, COLORREF colour);
    void ShowDate(uint64_t date); // the picker shows yyyyMMdd

    static constexpr int kMargin = 5;
    static constexpr int kTitleHeight = 22;
    static constexpr COLORREF kBackground = 0x121212;

    std::shared_ptr<plotware::CAxis> m_axis;
    std::vector<std::shared_ptr<plotware::CLineSeries>> m_lines;
    std::string m_title, m_riseText, m_fallText;
    int m_hoverIndex = -1, m_hoverY = -1;
    int m_tipLeft = -1;
    std::recursive_mutex m_drawMutex;
    std::mutex m_requestMutex;
    int m_requestId = -1;
    uint64_t m_date = 0; // yyyyMMdd
    std::shared_ptr<IMarketAnalysisWrapper> m_wrapper;
    std::shared_ptr<common::MarketAnalysisDataRelay> m_relay;
    std::unique_ptr<CDatePickerCtrl> m_picker;
    RECT m_titleRect{}, m_legendRect{}, m_chartRect{}, m_pickerRect{}, m_helpRect{};
    HFONT m_font = nullptr, m_titleFont = nullptr;
};

} // namespace candleview::analysis
