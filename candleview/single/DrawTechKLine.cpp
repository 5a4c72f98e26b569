/*
 * Runs one K-line chart: it requests bars, keeps them in klineData, has the panes compute
 * indicator lines from them and paints the window m_nStartPos (inclusive) to m_nEndPos
 * (exclusive). Answers and pushes arrive through the relay, are matched against the open request
 * id and queued on the chart's own thread, where the bars are stored and a formula task is queued
 * behind them. Mouse and keys move the cursor or the window and ask the host for a repaint.
 * m_chartMutex guards bars, panes and window, m_requestMutex the request id, m_rectMutex a copy of
 * the rectangle. Create must run before layout, painting or cursor work has panes to act on.
 */
#include "DrawTechKLine.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>

#include "BarTime.h"
#include "ChartColors.h"
#include "ChartHelpers.h"
#include "DrawBottom.h"
#include "DrawBox.h"
#include "DrawTechLine.h"
#include "FormulaOutput.h"
#include "Graphics.h"
#include "IQuoteWrapper.h"
#include "SharedLog.h"
#include "TechKLineImp.h"
#include "common/QuoteDataRelay.h"
#include "common/TimeHelper.h"
#include "config/IKLineTabCfg.h"
#include "formula/FormulaLine.h"
#include "formula/IFormulaCalc.h"
#include "holder/IRegionNode.h"
#include "holder/IRequestCollector.h"
#include "platform/wingdi.h"
#include "util/DateUtil.h"

using formula::FormulaLine;
using PaneList = std::list<std::shared_ptr<CTechKLineImp>>;

namespace {

std::atomic<int> g_chartCounter{0};

// Steady milliseconds cut to 32 bits, which wrap after about 49.7 days. Compare two ticks by
// unsigned subtraction, as MouseMove does: the difference stays right across a wrap, while a plain
// less-than would not.
uint32_t tickNow()
{
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Splits at commas and drops empty parts: "MA,,BOLL" gives MA and BOLL, and an empty text gives an
// empty list. Blanks around a name are kept.
std::vector<std::string> splitNames(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    // Equality is allowed for a trailing comma: with "MA," start becomes 3, the text's length,
    // where substr still yields an empty part and the loop ends.
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        const std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!part.empty())
            out.push_back(part);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return out;
}

// Deletes the lines the vector owns and empties it, so a second call on the same vector does
// nothing. Null entries do no harm.
void freeLines(std::vector<FormulaLine*>& lines)
{
    for (FormulaLine* line : lines)
        delete line;
    lines.clear();
}

// Now as yyyymmddhhmmssmmm in the bar-time form of the requests: the server's Beijing time once
// its time push arrived (the wrapper decides by the server's date whether a request concerns
// today and subscribes), the local clock's Beijing time before. The machine's own time zone
// dated the request a day off between 16:00 and 24:00 UTC, and the chart then took no pushes.
uint64_t requestTime() { return TimeHelper::getDateTime(TimeHelper::getServerMilliseconds()); }

// Today's Beijing date on the local clock.
int localDate()
{
    uint32_t date = 0, time = 0;
    TimeHelper::getLocalTime(date, time);
    return int(date);
}

// Left and top edges belong to the rectangle, right and bottom do not, so a point on the border of
// two adjoining rectangles hits only one of them.
bool insideRect(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// A bar's date (yyyymmdd) from its key (bar time / 10^9); 0 when the key holds none.
int keyDate(uint64_t key, bool minute)
{
    if (!minute)
        return key >= 19000101 && key <= 99991231 ? int(key) : 0;
    // YYMMDDHHMM with YY = year - 1990.
    const uint64_t datePart = key / 10000;
    // 3401150935 / 10000 is 340115, and 19900000 + 340115 gives 20240115.
    const int date = int(19900000 + datePart);
    // 101 is 1 January of year 0, that is 1990-01-01; a smaller value has no month and day in it
    // and counts as no date.
    return datePart >= 101 ? date : 0;
}

// The key of a bar (bar time / 10^9). Minute bars come in two forms: the packed minute key
// YYMMDDHHMM times 10^9, or the data centre's full time yyyymmddhhmmssmmm, whose key is only
// the date; the full form is packed here so that minute bars always give YYMMDDHHMM.
uint64_t barKey(const common::KlineBar& bar, bool minute)
{
    // The daily case needs no packing: 20240115000000000 / 10^9 is 20240115, already the date.
    return minute ? MinuteKeyOf(bar.time) : bar.time / 1000000000ull;
}

// Base of the tasks run by the chart's thread. It holds a plain pointer to the chart, which stays
// valid because the chart's destructor shuts the thread down before it releases anything. Each
// doTask holds m_mutex for its whole run.
class ChartTask : public IThreadPoolTask {
public:
    explicit ChartTask(CDrawTechKLine* chart) : m_chart(chart) {}
    void stop() override
    {
        // The flag goes first, then the lock: stop() returns only once a doTask already running
        // has ended. Calling it from within doTask would therefore wait for itself.
        m_stop.exchange(true);
        std::lock_guard<std::mutex> guard(m_mutex);
    }

protected:
    std::atomic<bool> m_stop{false};
    CDrawTechKLine* m_chart;
    std::mutex m_mutex;
};

// Owns the bars and series of one answer. doHistoryData swaps them with the chart's, so a task is
// good for a single run and afterwards holds the replaced data, which is freed with the task.
class doHistoryDataTaskSingleKline : public ChartTask {
public:
    doHistoryDataTaskSingleKline(CDrawTechKLine* chart, std::vector<common::KlineBar> bars,
                                 feedstore::IndicatorSeriesMap series)
        : ChartTask(chart), m_bars(std::move(bars)), m_series(std::move(series))
    {
    }
    void doTask() override
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_chart->doHistoryData(m_bars, m_series);
    }

private:
    std::vector<common::KlineBar> m_bars;
    feedstore::IndicatorSeriesMap m_series;
};

// Carries one pushed bar with the indicator points of its push; a push of several bars becomes
// several tasks.
class doRealTimeQuoteTaskSingleKline : public ChartTask {
public:
    doRealTimeQuoteTaskSingleKline(CDrawTechKLine* chart, const common::KlineBar& bar,
                                   const feedstore::IndicatorPointMap& values)
        : ChartTask(chart), m_bar(bar), m_values(values)
    {
    }
    void doTask() override
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_chart->doRealTimeQuote(m_bar, m_values);
    }

private:
    common::KlineBar m_bar;
    feedstore::IndicatorPointMap m_values;
};

// Keeps the panes alive through shared pointers while it waits in the queue, so a pane dropped
// from the chart in the meantime can still be computed.
class doUpdateFormulaTaskSingleKline : public ChartTask {
public:
    doUpdateFormulaTaskSingleKline(CDrawTechKLine* chart, PaneList panes) : ChartTask(chart), m_panes(std::move(panes)) {}
    void doTask() override
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // Read once before the calculation starts. A stop that comes later does not cut the
        // calculation short; stop() waits for it to end.
        const bool stop = m_stop.load();
        if (m_panes.empty())
            return;
        const std::string name = m_panes.front()->GetIndicatorName();
        MXLOG_DEBUG(sharedunit::logger(), "%d>%s 指标计算开始：%s:%d", __LINE__, "doUpdateFormulaTaskSingleKline::doTask",
                    name.c_str(), int(m_panes.size()));
        m_chart->doUpdateFormula(m_panes, stop);
        MXLOG_DEBUG(sharedunit::logger(), "%d>%s 指标计算结束：%s:%d", __LINE__, "doUpdateFormulaTaskSingleKline::doTask",
                    name.c_str(), int(m_panes.size()));
    }

private:
    PaneList m_panes;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// construction, creation, layout, painting

CDrawTechKLine::CDrawTechKLine(int single, int requestFlag) { init(single, requestFlag, formulaMng); }

CDrawTechKLine::CDrawTechKLine(int single, int requestFlag, formula::IIndicalcMng* service)
{
    init(single, requestFlag, service);
}

void CDrawTechKLine::init(int single, int requestFlag, formula::IIndicalcMng* service)
{
    m_single = single;
    m_requestFlag = requestFlag;
    // A single chart starts with the cursor linked and no highlight, any other the other way
    // round. The title strip in Draw needs both flags, so on such a chart it appears once
    // SetCursorLinked turns linking on.
    m_highlight = single ? 0 : 1;
    m_linked = single ? 1 : 0;
    m_lastX = m_lastY = -1;
    m_rect = RECT{};
    tradeDate = localDate();
    formulaMng = service;
    // Without a service no calculator is created here; the later uses of formulaCalc and
    // formulaMng test for null and skip their step.
    if (formulaMng)
        formulaCalc = formulaMng->CreateFormulaCalc(this);
    m_wrapper = IQuoteWrapper::create();
    // The relay is what requests carry as their receiver. It points back to this chart, which is
    // why the destructor has to clear its target.
    m_relay = std::make_shared<common::QuoteDataRelay>(this);
    m_requestId = -1;
    // The counter is atomic and shared by all charts, so each gets its own thread name:
    // SINGLEKLINE0, SINGLEKLINE1 and so on.
    m_threadName = "SINGLEKLINE" + std::to_string(g_chartCounter.fetch_add(1));
    m_thread = std::make_shared<CTaskThread>(m_threadName);
}

CDrawTechKLine::~CDrawTechKLine()
{
    // Cancel through the wrapper and drop it first (its requests end with it), then the relay:
    // a callback in flight finishes before clearing returns, nothing reaches us afterwards.
    CancelKLineRequest();
    {
        std::lock_guard<std::mutex> guard(m_requestMutex);
        m_wrapper.reset();
    }
    if (m_relay)
        m_relay->clearTarget();
    // Our own thread: queued tasks are dropped, a running one ends, and the thread is joined
    // before anything it could touch goes away.
    if (m_thread)
        m_thread->shutdown();
    // Taken only after the thread has been joined. A running task needs this mutex to finish, so
    // holding it during shutdown would leave both sides waiting.
    std::lock_guard<std::mutex> guard(m_chartMutex);
    delete m_box;
    m_box = nullptr;
    delete m_bottom;
    m_bottom = nullptr;
    m_panes.clear();
    m_relay.reset();
}

// The open request is cancelled on the old wrapper before the exchange, because its id came from
// that wrapper. Nothing is requested from the new one here; the next RequestKLineData does that.
void CDrawTechKLine::SetWrapper(std::shared_ptr<IQuoteWrapper> wrapper)
{
    CancelKLineRequest();
    std::lock_guard<std::mutex> guard(m_requestMutex);
    m_wrapper = std::move(wrapper);
}

BOOL CDrawTechKLine::UpdateParam(IDrawBaseParam* param)
{
    // The block flag selects which linkage message changes the security: OnLayoutNotify follows
    // 1020 when it is zero and 1002 otherwise. A null parameter leaves it as it was.
    if (param)
        m_block = param->GetInt("IsBlock", 0);
    return 1;
}

// Builds the panes on the first call only; later calls reapply the display options and drop the
// cursor. The order of the list is a rule: the K-line pane in front, the main indicator second,
// the sub indicator last, since firstPane, MainIndicatorPane and SubIndicatorPane find them by
// position.
BOOL CDrawTechKLine::Create(IDrawBaseParam* param)
{
    std::lock_guard<std::mutex> guard(m_chartMutex);
    if (m_single && param)
        m_block = param->GetInt("IsBlock", 0);
    cursorX = cursorY = -1;
    m_cursorBar = -1;
    if (m_panes.empty()) {
        std::string main = param ? param->GetString("main_index", "MA") : std::string("MA");
        std::string sub = param ? param->GetString("sub_index", "成交量(VOL)") : std::string("成交量(VOL)");
        // A name counts when the service returns a formula for it under kind 1. Without a service
        // no name passes, and the two lists fall back to MA and 成交量(VOL).
        auto known = [this](const std::string& name) {
            return formulaMng && !formulaMng->GetFormula(name, 1).name.empty();
        };
        m_mainNames.clear();
        m_subNames.clear();
        for (const std::string& name : splitNames(main))
            if (known(name))
                m_mainNames.push_back(name);
        for (const std::string& name : splitNames(sub))
            if (known(name))
                m_subNames.push_back(name);
        if (m_mainNames.empty())
            m_mainNames = {"MA"};
        if (m_subNames.empty())
            m_subNames = {"成交量(VOL)"};

        const int zoom = klineData.ZoomIndex();
        float width = 0;
        // An index outside the width table leaves the width at 0, and that value goes to the store
        // and to the panes.
        if (zoom >= 0 && zoom < CKLineData::kWidthCount) {
            // The store's table entry at the zoom index: zooming by nothing gives it back.
            width = klineData.BarWidth();
            if (width <= 0) {
                width = klineData.Zoom(true);
                width = klineData.Zoom(false);
            }
        }
        klineData.SetBarWidth(width);

        auto kline = std::make_shared<CTechKLineImp>(this, m_pRegionNode, width);
        kline->SetStyle(1);
        kline->Scale()->SetSampleTexts("999999", "999999");
        m_panes.push_back(kline);

        // The pane starts with the first name of the list. The button for choosing another is made
        // only when there are several, and its key comes back as the button id in OnButtonEvent,
        // which uses it to pick the right list.
        auto makeLinePane = [&](const std::vector<std::string>& names, const char* key) {
            auto pane = std::make_shared<CDrawTechLine>(this, m_pRegionNode, 0, width);
            pane->SetStyle(1);
            if (!names.empty()) {
                pane->SetIndicatorName(names.front());
                pane->SetIndicatorFlags(GetFormulaStyle(names.front(), 1));
                if (names.size() > 1)
                    pane->MakeMoreIndicatorsButton(names, key, this);
            }
            pane->Scale()->SetSampleTexts("999999", "999999");
            return pane;
        };
        auto mainPane = makeLinePane(m_mainNames, "kline_main_index");
        // A hidden pane is still painted: Draw looks at GetStyle alone. The flag makes SetRect lay
        // the pane over the K-line pane, and GetMainValueRange include its values in the common
        // scale.
        mainPane->SetHidden(1);
        m_panes.push_back(mainPane);
        auto subPane = makeLinePane(m_subNames, "kline_sub_index");
        // The companion flag gives this pane the lower third in SetRect and makes it the target of
        // sub-indicator changes.
        subPane->SetCompanionPane(1);
        subPane->SetCloseButtonVisible(0);
        m_panes.push_back(subPane);

        if (!m_bottom) {
            m_bottom = new CDrawBottom(this, m_pRegionNode);
            m_bottom->SetStyle(1);
            m_bottom->SetPeriod(m_period);
        }
    }
    g_chartStyle |= 2;

    // Both default to on for a chart in a group. A single chart reads its own settings, and with a
    // missing entry it gets no box and a period display of -1.
    m_displayBox = 1;
    m_displayPeriod = 1;
    if (m_single) {
        m_displayBox = param ? param->GetInt("display_drawbox", 0) : 0;
        m_displayPeriod = param ? param->GetInt("display_period", -1) : -1;
    }
    if (m_bottom) {
        m_bottom->SetCaptionMode(m_displayPeriod == 1 ? 1 : 0);
        if (m_displayPeriod == 1)
            m_bottom->RemoveChartEntries();
    }
    // The value box and the cursor go together: a chart without the box also gets no cross lines
    // and no cursor label in the bottom bar.
    if (m_displayBox == 0) {
        m_cursorDisabled = 1;
        if (m_bottom)
            m_bottom->SetCursorLabel(0);
    }
    if (param)
        m_drawBoxVisible = param->GetInt("DrawBoxVisible", 0);
    // The box is made when its display is on and DrawBoxVisible is zero. An existing box is kept
    // by further calls, which only set its type and hide it until the cursor moves.
    if (!m_box && m_displayBox != 0 && m_drawBoxVisible == 0)
        m_box = new CDrawBox(this);
    if (m_box) {
        m_box->SetBoxType(2, 0);
        m_box->shown = 0;
    }
    return 1;
}

void CDrawTechKLine::SetRegionNode(IRegionNode* node)
{
    m_pRegionNode = node;
    for (auto& pane : m_panes) {
        pane->SetParentDraw(GetParentDraw());
        pane->SetRegionNode(node);
    }
    if (m_bottom)
        m_bottom->SetRegionNode(node);
}

CDrawBase* CDrawTechKLine::GetParentDraw() { return m_pParentDraw ? m_pParentDraw : this; }

// Showing and hiding also control the data: a nonzero style requests the bars anew, zero cancels
// the open request. Before a security is known only the style is stored.
void CDrawTechKLine::SetStyle(DWORD style)
{
    m_dwStyle = style;
    if (m_codeProperty.codeId.code.empty())
        return;
    if (style)
        RequestKLineData(m_codeProperty.codeId);
    else
        CancelKLineRequest();
}

common::CodeProperty& CDrawTechKLine::SetCodeProperty(const common::CodeProperty& record)
{
    std::lock_guard<std::mutex> guard(m_chartMutex);
    // A single chart ignores the record, as its security changes through the linkage messages, and
    // hands back the one it has.
    if (m_single == 0)
        ApplyCodeProperty(record);
    return m_codeProperty;
}

BOOL CDrawTechKLine::SetRect(RECT rect)
{
    std::lock_guard<std::mutex> guard(m_chartMutex);
    m_rect = rect;
    {
        // A second copy under its own lock, because Invalidate needs the rectangle and is often
        // called with m_chartMutex held, for example from MoveCursor. Taking that mutex again
        // there would block for ever.
        std::lock_guard<std::mutex> rectGuard(m_rectMutex);
        m_paintRect = rect;
    }
    if (IsRectEmpty(&rect))
        return 1;
    RECT rest = rect;
    if (m_bottom && m_bottom->GetStyle() != 0) {
        m_bottom->SetRect(RECT{rect.left, rect.bottom - 20, rect.right, rect.bottom});
        rest.bottom -= 20;
    }
    // The upper pane gets two thirds of the height left above the bottom bar. With top 0 and
    // bottom 320 the bar takes 20, so the split is at 200: prices from 0 to 200, the sub indicator
    // from 200 to 300.
    const int split = rest.top + (rest.bottom - rest.top) * 2 / 3;
    for (auto& pane : m_panes) {
        if (pane->IsMainPane() || pane->IsHidden())
            pane->SetRect(RECT{rest.left, rest.top, rest.right, split});
        else if (pane->IsCompanionPane())
            pane->SetRect(RECT{rest.left, split, rest.right, rest.bottom});
    }
    if (CTechKLineImp* first = firstPane()) {
        const int n = first->GetSlotCount();
        if (m_box) {
            // The members of GetScaleRect are margin widths, not coordinates, so they are added to
            // the chart's edges.
            const RECT insets = first->GetScaleRect(0);
            m_box->CalcSize(rect.left + 6, rect.top + insets.top + 8, rect.left + insets.left, rect.top + insets.top + 260);
        }
        // A new size keeps the right end of the window and moves the left one: end 300 with 120
        // slots gives start 180. When there are fewer bars than slots the start stops at 0.
        if (n > 0) {
            const int count = int(klineData.Bars().size());
            m_nEndPos = std::min(m_nEndPos, count);
            m_nStartPos = std::max(0, m_nEndPos - n);
        }
        // The cursor stays on its bar, not on its pixel. The absolute index is turned into a slot
        // of the new window (250 - 180 = 70), and the position is read from the pane's layout.
        if (m_cursorBar >= 0 && (cursorX != -1 || cursorY != -1)) {
            const int i = m_cursorBar - m_nStartPos;
            MoveCursor(first->GetBarX(i, -1), first->GetCloseY(i), i);
        }
    }
    return 1;
}

CTechKLineImp* CDrawTechKLine::firstPane() const { return m_panes.empty() ? nullptr : m_panes.front().get(); }

CTechKLineImp* CDrawTechKLine::companionPane() const
{
    for (auto& pane : m_panes)
        if (pane->IsCompanionPane())
            return pane.get();
    return nullptr;
}

// Position two of the list as Create builds it; null when fewer panes exist or the pane has
// another type.
CDrawTechLine* CDrawTechKLine::MainIndicatorPane() const
{
    auto it = m_panes.begin();
    if (m_panes.size() < 2)
        return nullptr;
    ++it;
    return dynamic_cast<CDrawTechLine*>(it->get());
}

CDrawTechLine* CDrawTechKLine::SubIndicatorPane() const
{
    return m_panes.size() < 3 ? nullptr : dynamic_cast<CDrawTechLine*>(m_panes.back().get());
}

BOOL CDrawTechKLine::Draw(HDC dc)
{
    std::lock_guard<std::mutex> guard(m_chartMutex);
    // Returns 0 with nothing painted when the chart is lower than 20 pixels, the height SetRect
    // reserves for the bottom bar alone.
    if (IsRectEmpty(&m_rect) || m_rect.bottom - m_rect.top < 20 || !dc)
        return 0;
    ++m_drawCount;
    const bool printing = m_printing;
    HBRUSH background = CreateSolidBrush(printing ? RGB(255, 255, 255) : ChartColour(CLR_BACKGROUND));
    FillRect(dc, &m_rect, background);
    DeleteObject(background);
    if (m_highlight && m_linked && !m_panes.empty()) {
        CTechKLineImp* first = firstPane();
        const RECT r = first->GetRect();
        const RECT insets = first->GetScaleRect(0);
        m_titleStrip = RECT{r.left + 1, r.top + 1, r.right - 1, r.top + insets.top - 1};
        HBRUSH strip = CreateSolidBrush(ChartColour(CLR_QUOTE_HIGHLIGHT));
        FillRect(dc, &m_titleStrip, strip);
        DeleteObject(strip);
    }
    // List order is paint order: the overlaid main indicator comes after the K-line pane and so
    // lands on top of its bars.
    for (auto& pane : m_panes)
        if (pane->GetStyle() != 0)
            pane->Draw(dc);
    if (m_bottom && m_bottom->GetStyle() != 0)
        m_bottom->Draw(dc);
    return 1;
}

BOOL CDrawTechKLine::DrawPrint(HDC dc)
{
    // Draw reads this flag to choose the white background. Draw takes the chart mutex itself, so
    // it must not be held here.
    m_printing = true;
    const BOOL done = Draw(dc);
    m_printing = false;
    return done;
}

BOOL CDrawTechKLine::DrawOverlay(HDC dc)
{
    if (!dc)
        return 0;
    CTechKLineImp* first = firstPane();
    CTechKLineImp* companion = companionPane();
    // Both panes are required because they mark opposite corners of the plot area: the first gives
    // its left and top margins, the companion its right and bottom ones. The 20 pixels are the
    // bottom bar.
    if (!m_cursorDisabled && first && companion) {
        const RECT a = first->GetScaleRect(0);
        const RECT b = companion->GetScaleRect(0);
        const int topY = first->GetRect().top + a.top + 1;
        const int rightX = m_rect.right - b.right;
        const int bottomY = m_rect.bottom - b.bottom - (m_bottom ? 20 : 0);
        if (m_bottom)
            DrawCursorTimeLabel(dc, m_cursorValue.texts[3], -1, cursorY, RECT{rightX, topY, m_rect.right, bottomY});
        // The lines need the cross cursor switched on and a real position; -1 in either coordinate
        // means there is no cursor.
        if (crossCursorOn && cursorX >= 0 && cursorY >= 0)
            DrawCrossCursorLines(dc, cursorX, cursorY, m_rect.left + a.left + 1, topY, rightX, bottomY,
                                 m_volumeMarkTop, m_volumeMarkZero);
    }
    if (m_bottom)
        m_bottom->DrawOverlay(dc);
    if (m_box && m_box->shown && crossCursorOn)
        m_box->Draw(dc);
    return 0;
}

void CDrawTechKLine::SetCursorVolumeMark(int y, int zeroY)
{
    m_volumeMarkTop = y;
    m_volumeMarkZero = zeroY;
}

// ---------------------------------------------------------------------------------------------
// requests and answers

void CDrawTechKLine::RequestKLineData(const common::CodeID& security)
{
    if (!m_wrapper)
        return;
    // The wrapper is called outside the request lock: the data centre answers and pushes under
    // its own lock, and an answer takes the request lock to check its id.
    const int id = m_wrapper->generateRequestID();
    int replaced = -1;
    {
        // The new id is in place before the old request is cancelled, so an old answer that slips
        // in between no longer matches in currentRequest and is dropped.
        std::lock_guard<std::mutex> guard(m_requestMutex);
        replaced = m_requestId;
        m_requestId = id;
    }
    if (replaced != -1)
        m_wrapper->cancelKlineDataRequest(replaced);
    common::KlineRequest request;
    // 1 and 0 are only starting values for ToKlinePeriod, which turns the chart's period code into
    // a unit and a count of units.
    int count = 1, unit = 0;
    ToKlinePeriod(m_period, count, unit);
    request.period = unit;
    request.periodCount = count;
    request.code = security;
    request.beginTime = 0;
    // The range ends now, and maxCount limits the request to 364 bars.
    request.endTime = requestTime();
    request.maxCount = 364;
    request.adjustMode = m_requestFlag ? 1 : 0;
    request.callBacker = m_relay;
    const common::Result result = m_wrapper->requestKlineData(id, request);
    if (!result.success) {
        std::lock_guard<std::mutex> guard(m_requestMutex);
        // Clear the id only if it is still ours. Another request may have replaced it while the
        // wrapper was working, and resetting it then would make the chart reject that request's
        // answers.
        if (m_requestId == id)
            m_requestId = -1;
    }
}

// Takes the id out under the lock and calls the wrapper outside it, for the same reason as in
// RequestKLineData. A second call finds -1 and does nothing; answers still on their way are
// rejected from the moment the id is gone.
void CDrawTechKLine::CancelKLineRequest()
{
    int cancelled = -1;
    {
        std::lock_guard<std::mutex> guard(m_requestMutex);
        cancelled = m_requestId;
        m_requestId = -1;
    }
    if (cancelled != -1 && m_wrapper)
        m_wrapper->cancelKlineDataRequest(cancelled);
}

bool CDrawTechKLine::currentRequest(int id)
{
    std::lock_guard<std::mutex> guard(m_requestMutex);
    // -1 stands for no open request, so it has to be excluded first; otherwise an answer numbered
    // -1 would match an idle chart.
    return id != -1 && id == m_requestId;
}

// The collector is only tested for null; the request goes straight to the wrapper. A single chart
// uses its own security whatever the caller passes. The result is 0 when there is no code to ask
// for.
BOOL CDrawTechKLine::GetRequestData(void* collector, common::CodeID* security, int)
{
    if (!collector)
        return 0;
    common::CodeID code = security ? *security : common::CodeID();
    if (m_single) {
        if (m_codeProperty.codeId.code.empty())
            return 0;
        code = m_codeProperty.codeId;
    }
    if (code.code.empty())
        return 0;
    RequestKLineData(code);
    return 1;
}

void CDrawTechKLine::ApplyOwnerObject(int flag)
{
    if (!m_pRegionNode)
        return;
    // The collector obtained here is ours until the Release at the end; a host that returns none
    // gets no request and no registration.
    IRequestCollector* collector = m_pRegionNode->CreateRequestCollector();
    if (!collector)
        return;
    common::CodeID code = m_codeProperty.codeId;
    GetRequestData(collector, &code, 0);
    (void)flag;
    // The host keeps the requests under the parent element's name (its first string
    // attribute, which the holder sets when it places the diagram).
    CDrawBase* parent = GetParentDraw();
    m_pRegionNode->RegisterSubscriptionUnion(parent->GetStrAttr(), parent);
    collector->Release();
}

// History, push and formula tasks come with types 0, 1 and 2. Because answers are worked off on
// this one thread, the caller's thread never waits for the chart mutex or a calculation.
void CDrawTechKLine::queueTask(PtrThreadPoolTask task, int type, int flag)
{
    if (m_thread)
        m_thread->addTask(std::move(task), type, flag);
}

void CDrawTechKLine::onHistoryKline(int id, const common::Result& result, const std::vector<common::KlineBar>& bars,
                                    const feedstore::IndicatorSeriesMap& series)
{
    // A late answer of a replaced security or period, or a failure, never replaces good bars.
    if (!result.success || !currentRequest(id)) {
        MXLOG_DEBUG(sharedunit::logger(), "%d>%s dropped answer %d", __LINE__, "CDrawTechKLine::onHistoryKline", id);
        return;
    }
    // The task takes copies, since the references belong to the caller and may end with this call
    // while the task is still queued.
    queueTask(std::make_shared<doHistoryDataTaskSingleKline>(this, bars, series), 0, 2);
}

void CDrawTechKLine::onRealTimeKline(int id, const common::Result& result, const std::vector<common::KlineBar>& bars,
                                     const feedstore::IndicatorPointMap& points)
{
    if (!result.success || !currentRequest(id))
        return;
    // Each bar's task carries all points of the push. Applying them again is harmless:
    // doRealTimeQuote replaces a last point of equal time instead of adding another.
    for (const common::KlineBar& bar : bars)
        queueTask(std::make_shared<doRealTimeQuoteTaskSingleKline>(this, bar, points), 1, 0);
}

// Only queues, so it may be called with the chart mutex held, as ChangeMainIndicator does. The
// task waits for that mutex when it reaches doUpdateFormula.
void CDrawTechKLine::QueueFormulaUpdate(const PaneList& panes)
{
    queueTask(std::make_shared<doUpdateFormulaTaskSingleKline>(this, panes), 2, 1);
}

void CDrawTechKLine::WaitForTasks()
{
    // Waits by queuing a marker task and sleeping until it has run. It must not be called on the
    // chart's own thread or with m_chartMutex held: the marker could then never be reached.
    if (!m_thread)
        return;
    // Twice: a task may queue a formula task behind it.
    for (int round = 0; round < 2; ++round) {
        std::mutex mutex;
        std::condition_variable done;
        bool ran = false;
        // The marker uses this round's local variables by reference, so the round may end only
        // after it ran. If the thread refuses the task it will never run, and waiting would not
        // end.
        if (!m_thread->addTask([&] {
                // Flag and notification both happen under the lock. The waiter cannot leave and
                // destroy the condition variable until the marker has finished with it.
                std::lock_guard<std::mutex> guard(mutex);
                ran = true;
                done.notify_all();
            }))
            return;
        std::unique_lock<std::mutex> lock(mutex);
        done.wait(lock, [&] { return ran; });
    }
}

namespace {
// Passes on modes 1 and 2 and turns every other value into 0, so the calculator sees just these
// three.
int rightsMode(const CKLineData& data)
{
    const int mode = data.ExRightsMode();
    return mode == 1 || mode == 2 ? mode : 0;
}
} // namespace

void CDrawTechKLine::doHistoryData(std::vector<common::KlineBar>& bars, feedstore::IndicatorSeriesMap& series)
{
    PaneList panes;
    {
        std::lock_guard<std::mutex> guard(m_chartMutex);
        // Swapping avoids a copy of the series, as with the bars below; the old contents move into
        // the task.
        m_series.swap(series);
        MXLOG_DEBUG(sharedunit::logger(), "%d>%s 收到技术线数据", __LINE__, "CDrawTechKLine::doHistoryData");
        dataCount = int(bars.size());
        klineData.Bars().swap(bars);
        const int count = dataCount;
        // A full answer shows the newest bars: 364 bars and 120 slots give the window 244 to 364.
        // Without a pane the window is empty, from 364 to 364.
        m_nEndPos = count;
        CTechKLineImp* first = firstPane();
        m_nStartPos = std::max(0, count - (first ? first->GetSlotCount() : 0));
        // The calculator is emptied and loaded anew, after the swap, because SetCode is given the
        // chart's own bar list.
        if (formulaCalc) {
            formulaCalc->ClearData();
            formulaCalc->SetCode(m_codeProperty, short(m_period), klineData.Bars(), rightsMode(klineData));
        }
        // Results computed from the replaced bars are dropped at once, so a paint before the
        // formula task has run does not combine old lines with new bars.
        for (auto& pane : m_panes)
            if (pane->GetStyle() != 0)
                pane->ClearSignalResults();
        // The list is copied under the mutex because it is used after the mutex has been released.
        panes = m_panes;
    }
    MXLOG_DEBUG(sharedunit::logger(), "%d>%s 历史数据,启动指标", __LINE__, "CDrawTechKLine::doHistoryData");
    QueueFormulaUpdate(panes);
    Invalidate(RECT{});
}

void CDrawTechKLine::doRealTimeQuote(const common::KlineBar& bar, const feedstore::IndicatorPointMap& values)
{
    PaneList panes;
    {
        std::lock_guard<std::mutex> guard(m_chartMutex);
        // A point whose indicator has no series yet is skipped. Otherwise the series stays ordered
        // by time: with a last point at 1000, 1001 is appended, 1000 replaces it and 999 is
        // ignored.
        for (const auto& [id, point] : values) {
            auto found = m_series.find(id);
            if (found == m_series.end())
                continue;
            auto& points = found->second.points;
            if (points.empty() || point.time > points.back().time)
                points.push_back(point);
            else if (point.time == points.back().time)
                points.back() = point;
        }
        // The size before AddBar, needed below to tell the calculator how many bars were added;
        // the difference is 0 when the push only changed bars already held.
        const size_t held = klineData.Bars().size();
        klineData.AddBar(bar);
        ++m_pushCount;
        const int n = int(klineData.Bars().size());
        dataCount = n;
        // Each push puts the window back at the newest bars, including one that had been scrolled
        // to older ones.
        m_nEndPos = n;
        CTechKLineImp* first = firstPane();
        m_nStartPos = std::max(0, n - (first ? first->GetSlotCount() : 0));
        // The calculator converts only what the push changed.
        if (formulaCalc)
            formulaCalc->PushBars(m_codeProperty, short(m_period), klineData.Bars(),
                                  rightsMode(klineData), int(klineData.Bars().size() - held));
        panes = m_panes;
    }
    MXLOG_DEBUG(sharedunit::logger(), "%d>%s 收到实时数据,启动指标", __LINE__, "CDrawTechKLine::doRealTimeQuote");
    QueueFormulaUpdate(panes);
    Invalidate(RECT{});
}

void CDrawTechKLine::doUpdateFormula(const PaneList& panes, bool stop)
{
    if (panes.empty())
        return;
    // Two parallel lists with one entry for each pane that has a style; entry i of both belongs to
    // the same pane. The lines in them are owned here and freed on every way out.
    std::vector<std::vector<FormulaLine*>> a, b;
    auto abandon = [&] {
        for (auto& v : a)
            freeLines(v);
        for (auto& v : b)
            freeLines(v);
    };
    // Held from the first calculation to the last hand-over, so that neither a paint nor a new set
    // of bars comes between lines and bars of the same state.
    std::unique_lock<std::mutex> guard(m_chartMutex);
    // The lines are computed first; the panes take them in one pass afterwards.
    for (auto& pane : panes) {
        if (stop) {
            abandon();
            return;
        }
        // The pass below skips panes by the same test. That keeps its counter i in step with the
        // entries added here; change both tests together.
        if (pane->GetStyle() == 0)
            continue;
        a.emplace_back();
        b.emplace_back();
        const std::string name = pane->GetIndicatorName();
        // A nonzero id means a special indicator, whose values come from the server's series. All
        // others are calculated by the pane. The [] access creates an empty series when none has
        // arrived, so the parser always gets a valid pointer.
        if (const int id = GetSpecialIndicatorId(name)) {
            a.back() = parseFormulaOutput(name, &m_series[id]);
        } else {
            pane->CalcSignalFormulas(a.back(), b.back());
        }
        pane->UpdateCaption();
    }
    const std::string key = CodeIdToCodeMarket(m_codeProperty.codeId);
    const std::string firstName = panes.front()->GetIndicatorName();
    MXLOG_DEBUG(sharedunit::logger(), "%d>%s 指标线程计算结束：%s:%d:%s", __LINE__, "CDrawTechKLine::doUpdateFormula",
                firstName.c_str(), int(panes.size()), key.c_str());
    size_t i = 0;
    for (auto& pane : panes) {
        if (pane->GetStyle() == 0)
            continue;
        pane->SetSignalResults(a[i], b[i]);
        // Frees whatever SetSignalResults leaves in the two vectors.
        freeLines(a[i]);
        freeLines(b[i]);
        ++i;
    }
    // Has to follow the hand-over, as it reads the trade results the panes have just received.
    applyStrategyMarks();
    guard.unlock();
    MXLOG_DEBUG(sharedunit::logger(), "%d>%s 指标线程更新结束：%s:%d:%s", __LINE__, "CDrawTechKLine::doUpdateFormula",
                firstName.c_str(), int(panes.size()), key.c_str());
    Invalidate(RECT{});
}

// Copies the strategy indicator's bar colours to the K-line pane. The caller holds the chart
// mutex.
void CDrawTechKLine::applyStrategyMarks()
{
    CTechKLineImp* kline = nullptr;
    const FormulaLine* colourLine = nullptr;
    const std::string strategy = GetStrategyIndicatorName();
    for (auto& pane : m_panes) {
        if (pane->GetStyle() == 0)
            continue;
        // The loop ends at the strategy's pane, so the K-line pane must come before it in the
        // list, as Create arranges.
        if (pane->GetPaneKind() & 1)
            kline = pane.get();
        if (!strategy.empty() && pane->GetIndicatorName() == strategy) {
            // When several lines carry the 0x800 bit, the last one supplies the colours.
            for (FormulaLine* line : pane->TradeResults())
                if (line && (line->style & 0x800))
                    colourLine = line;
            break;
        }
    }
    if (!kline)
        return;
    std::vector<int>& colours = kline->KLineColours();
    // Cleared in any case: once no pane shows the strategy, the bars lose its colours.
    colours.clear();
    if (colourLine)
        colours.assign(colourLine->klineColours.begin(), colourLine->klineColours.end());
}

// ---------------------------------------------------------------------------------------------
// indicator changes

void CDrawTechKLine::OnButtonEvent(ButtonInfo* button, int index)
{
    if (!button)
        return;
    std::string name;
    // The ids are the keys given to MakeMoreIndicatorsButton in Create. An unknown id or an index
    // outside the list leaves the name empty, and nothing is changed.
    if (button->getID() == "kline_main_index") {
        if (index >= 0 && size_t(index) < m_mainNames.size())
            name = m_mainNames[size_t(index)];
    } else if (button->getID() == "kline_sub_index") {
        if (index >= 0 && size_t(index) < m_subNames.size())
            name = m_subNames[size_t(index)];
    }
    if (name.empty())
        return;
    formula::ExpPropery record;
    record.name = name;
    record.kind = 1;
    // This style decides where the indicator goes: with bit 8 ChangeMainIndicator puts it over the
    // bars, without it into the sub pane.
    record.style = GetFormulaStyle(name, 1);
    ChangeMainIndicator(record);
}

// Returns 1 when a pane shows the indicator afterwards, also when the overlay pane already did,
// and 0 when no pane fits. The pane takes name and flags at once, while its lines follow from the
// chart's thread.
int CDrawTechKLine::ChangeMainIndicator(const formula::ExpPropery& record)
{
    int result = 0;
    {
        std::lock_guard<std::mutex> guard(m_chartMutex);
        if (record.style & 8) {
            for (auto& pane : m_panes) {
                if (pane->GetStyle() == 0 || !pane->IsHidden() || !(pane->GetPaneKind() & 2))
                    continue;
                // Choosing the indicator already shown over the bars costs no new calculation.
                if (pane->GetIndicatorName() != record.name) {
                    pane->SetIndicatorName(record.name);
                    pane->SetIndicatorFlags(record.style);
                    QueueFormulaUpdate({pane});
                }
                result = 1;
                break;
            }
        } else if (!(record.kind & 8)) {
            for (auto& pane : m_panes) {
                if (!pane->IsCompanionPane())
                    continue;
                if (!pane->IsMainPane()) {
                    pane->SetIndicatorName(record.name);
                    pane->SetIndicatorFlags(record.style);
                    QueueFormulaUpdate({pane});
                    result = 1;
                }
                // Only the first companion pane is considered, whether or not it took the
                // indicator.
                break;
            }
        }
        // The pane names have changed, so the bar colours are matched to them now, ahead of the
        // queued calculation.
        applyStrategyMarks();
    }
    Invalidate(RECT{});
    return result;
}

// Follows a change of a formula into the first indicator pane that shows it. With flags equal to 1
// only the name is replaced; other values also queue a calculation, and bit 8 among them reloads
// the style. Kinds other than 1 are ignored.
void CDrawTechKLine::OnIndexNotify(const std::string& name, int kind, const std::string& newName, int flags)
{
    std::shared_ptr<CTechKLineImp> target;
    {
        std::lock_guard<std::mutex> guard(m_chartMutex);
        if (m_panes.empty() || kind != 1)
            return;
        for (auto& pane : m_panes)
            if ((pane->GetPaneKind() & 2) && pane->GetIndicatorName() == name) {
                // The shared pointer keeps the pane alive for the queued update after the lock is
                // released.
                target = pane;
                break;
            }
        if (!target)
            return;
        target->SetIndicatorName(newName);
        if (flags != 1 && (flags & 8) && formulaMng)
            target->SetIndicatorFlags(formulaMng->GetFormula(newName, kind).style);
    }
    // The lines are recomputed on the chart's own thread, under its mutex.
    if (flags != 1)
        QueueFormulaUpdate({target});
    Invalidate(RECT{});
}

// ---------------------------------------------------------------------------------------------
// repaint, ranges, title line

void CDrawTechKLine::Invalidate(const RECT& rect)
{
    if (!m_pRegionNode)
        return;
    RECT r = rect;
    // An empty rectangle stands for the whole chart, which is how most callers use it.
    if (IsRectEmpty(&rect)) {
        std::lock_guard<std::mutex> rectGuard(m_rectMutex);
        r = m_paintRect;
    }
    m_pRegionNode->InvalidateRegion(&r, 0);
    if (m_box && m_box->shown) {
        RECT box = m_box->Rect();
        // The box can be dragged and may reach outside the area just invalidated. Unless it lies
        // inside completely, with one pixel to spare, its own area is repainted as well.
        InflateRect(&box, 1, 1);
        if (!(box.left >= r.left && box.top >= r.top && box.right <= r.right && box.bottom <= r.bottom)) {
            RECT own = m_box->Rect();
            m_pRegionNode->InvalidateRegion(&own, 0);
        }
    }
}

HWND CDrawTechKLine::GetHostWnd() { return m_pRegionNode ? m_pRegionNode->GetHostWnd() : nullptr; }

int CDrawTechKLine::GetMainValueRange(double& maximum, double& minimum, double& reference)
{
    // Without panes the result is 0 and the range is inverted, with the maximum below the minimum,
    // so that any real value would widen it.
    if (m_panes.empty()) {
        maximum = -2147483648.0;
        minimum = 2147483647.0;
        return 0;
    }
    formula::MxDrawData hi, lo, ref;
    hi.value = lo.value = ref.value = 2147483647.0;
    double runMax = -2147483648.0, runMin = 2147483647.0;
    bool firstDone = false;
    for (auto& pane : m_panes) {
        // The K-line pane and the indicator laid over it share one scale, so the range covers
        // both; the sub pane has its own.
        if (!pane->IsMainPane() && !pane->IsHidden())
            continue;
        pane->CalcValueRange(&hi, &lo, &ref);
        // The second test lets the first pane's value replace the starting value even if it is not
        // larger.
        if (hi.value > runMax || runMax == -2147483648.0)
            runMax = hi.value;
        if (lo.value < runMin || runMin == 2147483647.0)
            runMin = lo.value;
        // The reference comes from the front pane alone. If that pane takes no part, the caller's
        // value stays untouched.
        if (!firstDone && pane == m_panes.front())
            reference = ref.value;
        firstDone = true;
    }
    // A limit still at the 2147483647 set before the loop means that no pane supplied one, and it
    // is reported as 0. The minimum is checked against the opposite starting value.
    maximum = runMax == 2147483647.0 ? 0 : runMax;
    minimum = runMin == -2147483648.0 ? 0 : runMin;
    return 1;
}

int CDrawTechKLine::GetMainPaneState() { return m_panes.empty() ? 0 : m_panes.front()->GetPaneType(); }

void CDrawTechKLine::DrawTopLayer(CGraphics* engine)
{
    CTechKLineImp* owner = nullptr;
    // The engine passed in is the scale of one of our panes; comparing addresses tells which pane
    // is being painted.
    for (auto& pane : m_panes)
        if (static_cast<CGraphics*>(pane->Scale()) == engine) {
            owner = pane.get();
            break;
        }
    if (!owner)
        return;
    std::vector<CTechKLineImp*> list{owner};
    // The overlaid indicator has no title line of its own, so its items join those of the K-line
    // pane in one bar.
    if (owner->IsMainPane())
        for (auto& pane : m_panes)
            if (pane.get() != owner && pane->GetStyle() != 0 && pane->IsHidden() && (pane->GetPaneKind() & 15))
                list.push_back(pane.get());
    int bar = m_cursorBar;
    // Without a cursor the end of the window is passed. Bar 0 in a scrolled window counts as no
    // cursor too, since it lies left of the visible part.
    if (bar < 0 || (bar == 0 && m_nStartPos > 0))
        bar = m_nEndPos;
    std::vector<TitleItem*> items;
    for (CTechKLineImp* pane : list)
        pane->GetTitleItems(items, bar);
    if (!items.empty())
        engine->DrawTitleBar(items);
    // GetTitleItems fills the list with items that are ours to delete once they have been drawn.
    for (TitleItem* item : items)
        delete item;
}

int CDrawTechKLine::GetBarX(int offset)
{
    CTechKLineImp* first = firstPane();
    return first ? first->GetBarX(offset, -1) : -1;
}

RECT CDrawTechKLine::GetMainPaneRect()
{
    CTechKLineImp* first = firstPane();
    return first ? first->GetRect() : RECT{};
}

void CDrawTechKLine::GetUserPeriod(int& unit, int& count)
{
    unit = GetBottomPeriodUnit();
    // Without a bottom bar the user period is reported as unit 1 with count 0.
    count = m_bottom ? m_bottom->UserPeriodCount() : 0;
}

int CDrawTechKLine::GetBottomPeriodUnit() { return m_bottom ? m_bottom->UserPeriodUnit() : 1; }

void CDrawTechKLine::SetCursorDisabled(int flag)
{
    m_cursorDisabled = flag;
    if (m_bottom)
        m_bottom->SetCursorLabel(flag == 0 ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------
// time texts

int CDrawTechKLine::NextAxisLabel(int index, std::string& buffer, int period)
{
    // Finds the next bar from index on that deserves an axis label, puts its text into the buffer
    // and returns its position, or -1 when there is none. A caller goes on from the returned
    // position plus one.
    const auto& bars = klineData.Bars();
    const int count = int(bars.size());
    if (period == 0 || index < 0 || index >= count || count == 0)
        return -1;
    bool minute = IsMinutePeriod(period);
    bool day = period == 16, longer = IsWeekOrLongerPeriod(period);
    // 0xFFFF is the user's own period, whose unit sits in the bottom bar: 1 for days, 2 for
    // minutes. Any other unit gets no labels.
    if (period == 0xFFFF && m_bottom) {
        const int unit = GetBottomPeriodUnit();
        day = unit == 1;
        minute = unit == 2;
    }
    if (!minute && !day && !longer)
        return -1;
    // Starting values for a scan from bar 0. Minute keys begin in 1990 and 65 is no clock time in
    // hhmm form, so the first dated minute bar gets a label.
    int refDate = 19800101, refMinute = 65;
    if (index > 0) {
        // The bar before the starting point is the reference, so a change exactly at index is
        // noticed as well.
        const uint64_t key = barKey(bars[size_t(index - 1)], minute);
        refDate = keyDate(key, minute);
        refMinute = int(key % 10000);
    }
    char text[32];
    for (int i = index; i < count; ++i) {
        const uint64_t key = barKey(bars[size_t(i)], minute);
        const int date = keyDate(key, minute);
        if (date == 0)
            continue;
        if (minute) {
            // Another clock time is labelled with the time; the first bar of a day with the
            // day itself, so that the bars of several days show where each begins.
            const int value = int(key % 10000);
            // After 3401151500 the bar 3401160935 starts a new day and reads "01-16"; the
            // following 3401160940 reads "09:40".
            if (date != refDate) {
                std::snprintf(text, sizeof text, "%02d-%02d", date / 100 % 100, date % 100);
                buffer = text;
                return i;
            }
            if (value != refMinute) {
                std::snprintf(text, sizeof text, "%02d:%02d", value / 100, value % 100);
                buffer = text;
                return i;
            }
        } else if (day) {
            // Day bars are labelled when the month changes: 20240131 followed by 20240201 gives
            // "2024/02". Longer periods change only with the year.
            if (date / 100 != refDate / 100) {
                std::snprintf(text, sizeof text, "%04d/%02d", date / 10000, date / 100 % 100);
                buffer = text;
                return i;
            }
        } else if (date / 10000 != refDate / 10000) {
            std::snprintf(text, sizeof text, "%04d", date / 10000);
            buffer = text;
            return i;
        }
    }
    return -1;
}

std::string CDrawTechKLine::GetCursorTimeText(int index, int period)
{
    const auto& bars = klineData.Bars();
    if (index < 0 || size_t(index) >= bars.size())
        return std::string();
    bool minute = IsMinutePeriod(period);
    bool days = period == 16 || IsWeekOrLongerPeriod(period);
    // For the user period unit 1 means days, and every other unit is treated as minutes.
    if (period == 0xFFFF) {
        days = GetBottomPeriodUnit() == 1;
        minute = !days;
    }
    const uint64_t key = barKey(bars[size_t(index)], minute);
    char text[64] = {};
    if (days) {
        const int date = int(key);
        std::snprintf(text, sizeof text, "%04d/%02d/%02d,%s", date / 10000, date / 100 % 100, date % 100,
                      GetWeekdayText(unsigned(date)).c_str());
    } else if (minute) {
        // YY is the year - 1990, also for the 1990s.
        const int date = int(19900000 + key / 10000);
        // For key 3401150935 the date is 20240115 and the rest is 935, which prints as
        // "2024/01/15/09:35," with the weekday behind it.
        const int hhmm = int(key % 10000);
        std::snprintf(text, sizeof text, "%04d/%02d/%02d/%02d:%02d,%s", date / 10000, date / 100 % 100, date % 100,
                      hhmm / 100, hhmm % 100, GetWeekdayText(unsigned(date)).c_str());
    } else if (period == 0) {
        // Period 0 uses the bar's full time, not its key. 20240115093005123 / 1000 drops the
        // milliseconds; the split then gives 20240115 and 93005, shown as 09:30:05.
        const uint64_t t = bars[size_t(index)].time / 1000;
        const int date = int(t / 1000000), hms = int(t % 1000000);
        std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d, %s", date / 10000, date / 100 % 100,
                      date % 100, hms / 10000, hms / 100 % 100, hms % 100, GetWeekdayText(unsigned(date)).c_str());
    } else {
        std::snprintf(text, sizeof text, "%llu", (unsigned long long)key);
    }
    if (text[0] == 0 && period != 0)
        std::snprintf(text, sizeof text, "%llu", (unsigned long long)key);
    return text;
}

// ---------------------------------------------------------------------------------------------
// cursor, keys, zoom, scrolling

void CDrawTechKLine::setCursorBar(CTechKLineImp* pane, int index, int x, int y)
{
    const int oldX = cursorX, oldY = cursorY;
    m_cursorBar = index;
    const int count = int(klineData.Bars().size());
    // index is a slot of the window, counted from its left edge. A slot outside the window leaves
    // the cursor's position and the value box as they were.
    if (0 < count && index <= count && index < m_nEndPos - m_nStartPos) {
        cursorX = pane->GetBarX(index, -1);
        // A y below 1 is stored unchanged, which ScrollByPixels uses by passing 0; any other y is
        // brought into the pane.
        cursorY = y < 1 ? y : pane->ClampY(y);
        // From slot to absolute bar: start 180 and slot 70 give bar 250. The limit keeps the
        // result on the last bar.
        m_cursorBar = std::min(m_nStartPos + index, count - 1);
        pane->FormatCursorValue(m_cursorValue.texts, index, y);
        if (m_box) {
            const common::KlineBar* bar = &klineData.Bars()[size_t(m_cursorBar)];
            // The box also receives the preceding bar for comparison; the very first bar has none,
            // so null is passed.
            const common::KlineBar* before = m_cursorBar > 0 ? bar - 1 : nullptr;
            m_box->SetBarValues(bar, m_codeProperty, before, 0);
        }
    }
    (void)x;
    if (oldX != cursorX || oldY != cursorY)
        Invalidate(RECT{});
}

// Moves the cursor to a point, or to the slot wanted when that is not -1. The caller holds the
// chart mutex. The first pane with a style that reports a slot takes the cursor; outside all panes
// only the bottom bar follows the point.
void CDrawTechKLine::MoveCursor(int x, int y, int wanted)
{
    const int oldX = cursorX, oldY = cursorY;
    if (m_box)
        m_box->shown = 1;
    CTechKLineImp* hit = nullptr;
    int index = -1;
    for (auto& pane : m_panes) {
        if (pane->GetStyle() == 0)
            continue;
        const int i = pane->HitBarIndex(x, y, wanted);
        if (i >= 0) {
            hit = pane.get();
            index = i;
            break;
        }
    }
    if (hit) {
        setCursorBar(hit, index, x, y);
        if (m_bottom && m_bottom->GetStyle() != 0) {
            const POINT p = hit->SnapToBar(x, y);
            m_bottom->SetCursorText(m_cursorBar, p.x, p.y);
        }
        if (oldX != cursorX || oldY != cursorY) {
            Invalidate(RECT{});
            return;
        }
    } else {
        if (m_bottom && m_bottom->GetStyle() != 0)
            m_bottom->UpdateCursor(x, y);
        Invalidate(RECT{});
    }
    // The box was switched on above before it was known whether a cursor exists. With no position
    // at all it is hidden again.
    if (cursorX == -1 && cursorY == -1) {
        if (m_box)
            m_box->shown = 0;
        Invalidate(RECT{});
    }
}

int CDrawTechKLine::StepCursor(bool right)
{
    int c;
    if (cursorX >= 0 && cursorY >= 0)
        c = m_cursorBar - m_nStartPos;
    else
        // Without a cursor, Left starts just past the last visible bar: it lands on it.
        c = right ? -1 : m_nEndPos - m_nStartPos;
    // With the window 180 to 300 and no cursor, Left gives 120 - 1 = 119, which is bar 299, and
    // Right gives -1 + 1 = 0, which is bar 180.
    c += right ? 1 : -1;
    const int count = int(klineData.Bars().size());
    if (c < 0) {
        // Stepping over the left edge moves the whole window one bar towards the past and leaves
        // the cursor in slot 0. At the oldest bar nothing moves.
        if (m_nStartPos - 1 >= 0) {
            --m_nStartPos;
            --m_nEndPos;
        }
        c = 0;
    }
    if (c > m_nEndPos - m_nStartPos - 1) {
        // m_nEndPos is exclusive and may equal the count, so the window can move right until its
        // end reaches it.
        if (m_nEndPos + 1 <= count) {
            ++m_nEndPos;
            ++m_nStartPos;
        } else {
            m_nEndPos = count;
        }
        c = m_nEndPos - m_nStartPos - 1;
    }
    if (CTechKLineImp* first = firstPane()) {
        const int oldX = cursorX;
        // The panes lay their bars out at the next paint; the cursor takes the current slots.
        MoveCursor(first->GetBarX(c, -1), first->GetCloseY(c), c);
        // When the window scrolls under the cursor, slot and x stay the same though the bar is
        // another one. Comparing positions would miss that, so the repaint is asked for here.
        if (cursorX == oldX)
            Invalidate(RECT{});
        // Covers a MoveCursor that did not land on the wanted bar, for instance because no pane
        // reported a hit. The y is at least 1 so that setCursorBar clamps it into the pane.
        if (m_cursorBar != m_nStartPos + c && c >= 0 && c < m_nEndPos - m_nStartPos)
            setCursorBar(first, c, first->GetBarX(c, -1), std::max(1, first->GetCloseY(c)));
    }
    return c;
}

void CDrawTechKLine::Zoom(bool wider)
{
    // Slots get a new width, so the old pixel position would point to another bar; the cursor is
    // dropped.
    cursorX = cursorY = -1;
    const float width = klineData.Zoom(wider);
    for (auto& pane : m_panes)
        if (pane->GetStyle() != 0)
            pane->SetBarWidth(width);
    CTechKLineImp* first = firstPane();
    if (!first)
        return;
    // The panes count their slots from their width at the next layout.
    first->SetRect(first->GetRect());
    const int n = first->GetSlotCount();
    const int m = first->GetMaxBars();
    int count = 1, unit = 0;
    ToKlinePeriod(m_period, count, unit);
    KlineCoverRequest cover;
    cover.barCount = m;
    cover.periodUnit = unit;
    cover.startTime = m_codeProperty.listingDate;
    // The panes may now have room for more bars than the store covers. In that case the bars are
    // requested and the rest is skipped, as doHistoryData sets the window when the answer comes.
    const bool more = m >= 1 && !klineData.CoversRequest(cover);
    if (more && m_pRegionNode) {
        ApplyOwnerObject(0);
        return;
    }
    const int held = int(klineData.Bars().size());
    // A window that does not show all held bars is moved back to the newest ones with the new slot
    // count: 364 bars and 60 slots give 304 to 364.
    if (m_nEndPos - m_nStartPos < held) {
        m_nEndPos = held;
        m_nStartPos = std::max(0, m_nEndPos - n);
    } else if (n < m_nEndPos - m_nStartPos) {
        m_nStartPos = std::max(0, m_nEndPos - n);
    }
    // Setting a pane's own rectangle again makes it lay out with the new width.
    for (auto& pane : m_panes)
        pane->SetRect(pane->GetRect());
    Invalidate(RECT{});
}

int CDrawTechKLine::ScrollByPixels(int dx, void*)
{
    std::lock_guard<std::mutex> guard(m_chartMutex);
    CTechKLineImp* first = firstPane();
    if (!first)
        return 0;
    // At least 1, because a width below one pixel would become 0 and be used as a divisor.
    const int w = std::max(1, int(first->GetBarWidth()));
    const int n = first->GetSlotCount();
    // Whole bars only: 25 pixels at width 8 are 3 bars, and fewer than 8 pixels either way are
    // none, which returns 0. A positive distance moves towards older bars.
    const int b = dx / w;
    if (b == 0)
        return 0;
    const int count = int(klineData.Bars().size());
    const int old = m_nStartPos;
    m_nStartPos = std::clamp(m_nStartPos - b, 0, std::max(0, count - 1));
    m_nEndPos = std::min(m_nStartPos + n, count);
    // The cursor's slot is computed from the old start, so the cursor keeps its place on the
    // screen and takes the bar that has moved under it.
    setCursorBar(first, std::max(0, std::min(m_cursorBar - old, m_nEndPos - m_nStartPos)), 0, 0);
    Invalidate(RECT{});
    return 1;
}

BOOL CDrawTechKLine::MouseDown(UINT flags, POINT point, mxRefMouseMsg* message)
{
    const bool inside = insideRect(m_rect, point.x, point.y);
    // With linking off a click only places the cursor and is used up here; neither the bars nor
    // the bottom bar see it.
    if (inside && m_linked == 0) {
        std::lock_guard<std::mutex> guard(m_chartMutex);
        MoveCursor(point.x, point.y, -1);
        m_lastX = point.x;
        m_lastY = point.y;
        return 1;
    }
    if (!inside)
        return 0;
    // From here the click is offered to the value box, then the bottom bar, then the panes. The
    // box lies over the panes and so has to come first.
    if (crossCursorOn && m_box && m_box->shown && m_box->DragMove(flags, point, m_rect) == 1)
        return 1;
    if (m_bottom && m_bottom->GetStyle() != 0 && m_bottom->MouseDown(flags, point, message))
        return 1;
    for (auto& pane : m_panes)
        if (pane->GetStyle() != 0)
            pane->MouseDown(flags, point, message);
    // Locked only after box, bottom bar and panes have had the click. OnButtonEvent and
    // SetPeriodCode lead to the same mutex, and a handler that calls them would block if it were
    // already held.
    std::lock_guard<std::mutex> guard(m_chartMutex);
    SetCrossCursorOn(1);
    MoveCursor(point.x, point.y, -1);
    m_lastX = point.x;
    m_lastY = point.y;
    return 0;
}

BOOL CDrawTechKLine::MouseMove(UINT flags, POINT point, mxRefMouseMsg*)
{
    if (m_bottom && m_bottom->GetStyle() != 0)
        m_bottom->UpdateCursor(point.x, point.y);
    // Bit 1 is the left mouse button: the cursor follows while it is pressed, or at any time when
    // cursorFollow is set.
    const bool follow = (flags & 1) || cursorFollow;
    // For half a second after a change of security mouse moves are ignored, and so are repeated
    // messages for a point already handled.
    if (follow && tickNow() - m_codeChangeTick > 500 && (point.x != m_lastX || point.y != m_lastY)) {
        std::lock_guard<std::mutex> guard(m_chartMutex);
        MoveCursor(point.x, point.y, -1);
    }
    m_lastX = point.x;
    m_lastY = point.y;
    return 0;
}

BOOL CDrawTechKLine::MouseDBDown(UINT, POINT, mxRefMouseMsg*)
{
    OpenFullChart(m_codeProperty, m_period);
    return 1;
}

BOOL CDrawTechKLine::OnKey(UINT key, UINT, UINT)
{
    // The view range and the cursor are shared with the task thread's bar swaps.
    std::lock_guard<std::mutex> guard(m_chartMutex);
    // Windows virtual key codes: 13 Enter, 27 Escape, 35 End, 36 Home, 37 to 40 Left, Up, Right
    // and Down. The result is 1 for a key that acted on the chart; Enter returns 0 although it
    // opens the full chart.
    switch (key) {
    case 13:
        OpenFullChart(m_codeProperty, m_period);
        return 0;
    case 27:
        if (!crossCursorOn)
            return 0;
        SetCrossCursorOn(0);
        Invalidate(RECT{});
        return 1;
    case 36:
    case 35: {
        // Home and End go to the first and last slot of the visible window, not of the whole
        // history.
        const int i = key == 36 ? 0 : m_nEndPos - m_nStartPos - 1;
        m_cursorBar = i;
        if (CTechKLineImp* first = firstPane())
            MoveCursor(first->GetBarX(i, -1), first->GetCloseY(i), i);
        return 1;
    }
    case 37:
    case 39:
        if (!crossCursorOn && !m_cursorDisabled) {
            SetCrossCursorOn(1);
            // Removing the position makes StepCursor start from the edge of the window instead of
            // from an old cursor that was not shown.
            cursorX = -1;
        }
        StepCursor(key == 39);
        return 1;
    case 38:
    case 40:
        Zoom(key == 38);
        return 1;
    default:
        return 0;
    }
}

// ---------------------------------------------------------------------------------------------
// security, period, linkage

void CDrawTechKLine::ApplyCodeProperty(const common::CodeProperty& record)
{
    // An empty record keeps the present security and only restarts the mouse pause. The caller
    // holds the chart mutex.
    if (record.codeId.code.empty()) {
        m_codeChangeTick = tickNow();
        return;
    }
    const common::CodeID& now = m_codeProperty.codeId;
    const int count = int(klineData.Bars().size());
    // The same security again keeps its bars and only returns the window to the newest ones.
    if (record.codeId.kind == now.kind && record.codeId.market == now.market && record.codeId.code == now.code) {
        m_nEndPos = count;
        CTechKLineImp* first = firstPane();
        m_nStartPos = std::max(0, count - (first ? first->GetSlotCount() : 0));
        return;
    }
    // Old bars, window and cursor go before the new record is stored, all under one lock, so no
    // paint shows the old prices under the new security. Fetching new bars is left to the caller.
    klineData.Reset();
    klineData.Bars().clear();
    dataCount = 0;
    m_nStartPos = m_nEndPos = 0;
    if (m_bottom)
        m_bottom->SetCursorText(-1, -1, -1);
    cursorX = cursorY = -1;
    m_cursorBar = -1;
    m_codeProperty = record;
    if (m_box)
        m_box->shown = 0;
    m_codeChangeTick = tickNow();
}

void CDrawTechKLine::OnLinkageCode(IDrawBaseParam* param)
{
    if (!param)
        return;
    common::CodeID code;
    if (!param->GetCode(code).success)
        return;
    // This combination of code, kind and market acts as a signal to empty the chart: the request
    // is cancelled, and bars, cursor and security are cleared.
    if (code.code == "000000" && code.kind == 4 && code.market == 4) {
        CancelKLineRequest();
        cursorX = cursorY = -1;
        klineData.Reset();
        klineData.Bars().clear();
        dataCount = 0;
        m_nStartPos = m_nEndPos = 0;
        m_cursorBar = -1;
        m_codeProperty = common::CodeProperty();
        Invalidate(RECT{});
        return;
    }
    common::CodeProperty record;
    record.codeId = code;
    // Comes before the request, since both ways of requesting below read m_codeProperty.
    ApplyCodeProperty(record);
    // The new security's bars come through the host's request collection.
    CancelKLineRequest();
    if (m_pRegionNode)
        ApplyOwnerObject(1);
    else
        RequestKLineData(m_codeProperty.codeId);
}

void CDrawTechKLine::OnLayoutNotify(UINT message, IDrawBaseParam* param)
{
    std::lock_guard<std::mutex> guard(m_chartMutex);
    // Message 1020 reaches charts whose block flag is zero and 1002 the others, so one message
    // changes the security of one group only. The mutex is held throughout, as ApplyCodeProperty
    // requires.
    switch (message) {
    case 1020:
        if (m_block == 0)
            OnLinkageCode(param);
        break;
    case 1002:
        if (m_block != 0)
            OnLinkageCode(param);
        break;
    case 1007:
        SetCrossCursorOn(0);
        break;
    case 1015:
        if (klineTabCfg && m_bottom) {
            int unit = 0, count = 0;
            klineTabCfg->GetMultiDayLine(&unit, &count);
            m_bottom->SetUserPeriod(unit, count);
            m_bottom->UpdateUserPeriodMenu();
            // The menu is refreshed in any case, but the dialog call is made only while the user
            // period is the one displayed.
            if (m_period == 0xFFFF)
                m_bottom->ShowPeriodDialog(0);
        }
        break;
    default:
        break;
    }
}

// Switches the period and requests its bars, returning 0. A period already in use returns -1
// without a request unless force is set.
int CDrawTechKLine::SetPeriodCode(int code, int force)
{
    if (force == 0 && code == m_period)
        return -1;
    // The label's text was formatted for the old period, so it is removed first.
    if (m_bottom)
        m_bottom->SetCursorText(-1, -1, -1);
    {
        std::lock_guard<std::mutex> guard(m_chartMutex);
        m_period = uint16_t(code);
        if (m_bottom)
            m_bottom->SetPeriod(m_period);
    }
    // The mutex has been released by now: the request goes out to the host or the wrapper, and no
    // outside call is made while the chart is locked.
    if (m_pRegionNode)
        ApplyOwnerObject(0);
    else if (!m_codeProperty.codeId.code.empty())
        RequestKLineData(m_codeProperty.codeId);
    return 0;
}

void CDrawTechKLine::SetCursorLinked(int flag)
{
    m_linked = flag;
    // Switching on only stores the flag. Switching off also takes away the value box, the bottom
    // bar's label and the cursor.
    if (flag)
        return;
    if (m_box)
        m_box->shown = 0;
    if (m_bottom)
        m_bottom->SetCursorText(-1, -1, -1);
    cursorX = cursorY = -1;
    Invalidate(RECT{});
}

void CDrawTechKLine::UpdateBottomPeriod()
{
    if (m_bottom)
        m_bottom->SetPeriod(m_period);
}

void CDrawTechKLine::SyncUserPeriod(int toSettings)
{
    if (!m_bottom || !klineTabCfg)
        return;
    // Nonzero writes the bottom bar's user period to the settings, zero reads it from there.
    if (toSettings) {
        const int unit = m_bottom->UserPeriodUnit(), count = m_bottom->UserPeriodCount();
        klineTabCfg->SetMultiDayLine(&unit, &count);
    } else {
        int unit = 0, count = 0;
        klineTabCfg->GetMultiDayLine(&unit, &count);
        m_bottom->SetUserPeriod(unit, count);
    }
}

int CDrawTechKLine::HitTestPaneTitles(int x, int y)
{
    for (auto& pane : m_panes) {
        if (pane->GetStyle() == 0)
            continue;
        RECT r = pane->GetRect();
        // The scale margin on the left does not count as part of the pane, so a point over the
        // value scale misses.
        r.left += pane->GetScaleRect(0).left;
        if (insideRect(r, x, y))
            return 1;
    }
    return 0;
}

namespace {
// Builds the message that asks the host to open another chart for the security. The node must not
// be null; both callers test it.
void postOpen(IRegionNode* node, const common::CodeProperty& security, const std::string& techType, bool noStockList)
{
    CDrawBaseParam param;
    if (noStockList)
        param.SetString("diagram_no_req_stocklist", "1");
    param.SetString("diagram_msg_id", "1005");
    param.SetCode(security.codeId);
    param.SetString("tech_type", techType);
    node->PostLinkageMsg(10003, &param, std::string(), 0, "public_owner", 1);
}
} // namespace

int CDrawTechKLine::OpenFullChart(const common::CodeProperty& security, int period)
{
    if (security.codeId.code.empty())
        return 0;
    if (m_pRegionNode)
        postOpen(m_pRegionNode, security, std::to_string(MapChartPeriodCode(period) | 2), m_stockList == 0);
    // Reports that there was a security to open, also when no host is attached to receive the
    // message; bit 2 is added to the mapped period code, so a mapped 16 would be sent as "18".
    return 1;
}

void CDrawTechKLine::OpenTrendChart(int)
{
    if (m_pRegionNode)
        postOpen(m_pRegionNode, m_codeProperty, "1", false);
}

CDrawTechKLineArray::~CDrawTechKLineArray()
{
    // The array owns its charts. Deleting one joins its thread, so this can take as long as the
    // tasks still running.
    for (CDrawTechKLine* chart : *this)
        delete chart;
    clear();
}

void* NewDrawTechKLine(int single, int requestFlag)
{
    // Converted to IDrawBase before it becomes an untyped pointer, because a base class may lie at
    // another address within the object. The receiver must cast back to IDrawBase and to no other
    // type.
    return static_cast<IDrawBase*>(new CDrawTechKLine(single, requestFlag));
}
