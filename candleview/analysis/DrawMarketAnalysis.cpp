/*
 * Draws a chart of two count series over a date range and keeps it current from history and
 * real-time answers. The range has two ends: the base class holds the end date and its picker, and
 * this class adds the begin date, a second picker and the rule that begin stays before end when a
 * user picks. A picker change leads to RequestData, whose answers arrive through the relay and
 * refill labels, lines and axis. m_requestMutex guards the dates and the request id, m_drawMutex
 * the drawn data; the two are taken one after the other, not nested. The end of the file registers
 * builders for three diagram classes.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "CandleviewLog.h"
#include "DiagramFactory.h"
#include "MarketDiagrams.h"
#include "common/TimeHelper.h"
#include "common/TradeCalendar.h"
#include "holder/IRegionNode.h"

namespace candleview::analysis {

// Splits a yyyymmdd number by division and pads each part with zeros: 20240305 becomes
// "2024-03-05".
std::string DateNumberText(long long date)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", date / 10000, date % 10000 / 100,
                  date % 100);
    return text;
}

namespace {
// The local date a month back with the same day (an impossible day rolls into the next month).
uint32_t MonthBack(uint32_t date)
{
    int year = int(date / 10000), month = int(date % 10000 / 100), day = int(date % 100);
    // January wraps to December of the year before: 20240115 becomes 20231215.
    if (--month == 0) {
        month = 12;
        --year;
    }
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    // Called for its side effect: timegm normalises the fields of t in place. 20240331 first
    // becomes 31 February 2024, and leaves here as 20240302.
    timegm(&t);
    return uint32_t((t.tm_year + 1900) * 10000 + (t.tm_mon + 1) * 100 + t.tm_mday);
}
} // namespace

// The order of the AddLine calls is fixed by the answers below, which write limit-up counts to
// m_lines[0] and limit-down counts to m_lines[1]. Colours are COLORREF, so 0x0000FF is red and
// 0x00FF00 is green.
CDrawMarketAnalysis::CDrawMarketAnalysis(std::shared_ptr<IMarketAnalysisWrapper> wrapper)
    : CDrawMarketAnalysisBase(std::move(wrapper))
{
    AddLine("3日涨停数", 0x0000FF);
    AddLine("3日跌停数", 0x00FF00);
    SetValueAxis(0);
}

CDrawMarketAnalysis::~CDrawMarketAnalysis()
{
    // Has to run here and not in the base destructor: by then the overrides of this class are
    // gone, and an answer or CancelRequest could no longer reach them.
    StopAnswers();
    if (m_beginPicker && m_beginPicker->m_hWnd)
        m_beginPicker->DestroyWindow();
}

BOOL CDrawMarketAnalysis::Create(IDrawBaseParam* param)
{
    // The base resets the end date to 0 and reads m_title, which the begin picker needs below.
    CDrawMarketAnalysisBase::Create(param);
    uint32_t today = 0, time = 0;
    TimeHelper::getLocalTime(today, time);
    uint32_t begin = MonthBack(today);
    const auto calendar = common::ITradeCalendar::instance();
    const std::vector<uint32_t> days =
        calendar ? calendar->getTradingDays(begin, 1) : std::vector<uint32_t>{};
    if (days.size() == 1)
        begin = days[0];
    SetBeginDate(begin);
    m_beginPicker = std::make_unique<CDatePickerCtrl>(int(begin), this, m_title, 0);
    if (m_pRegionNode)
        m_beginPicker->CreateChild(m_pRegionNode->GetHostWnd());
    return 1;
}

uint64_t CDrawMarketAnalysis::BeginDate()
{
    std::lock_guard<std::mutex> guard(m_requestMutex);
    return m_begin;
}

void CDrawMarketAnalysis::SetBeginDate(uint64_t date)
{
    std::lock_guard<std::mutex> guard(m_requestMutex);
    m_begin = date;
}

// Places the begin field and the word between the fields to the left of the base's picker. Unlike
// the base, it goes on when the rectangle is unchanged, and returns 1.
BOOL CDrawMarketAnalysis::SetRect(RECT rect)
{
    CDrawMarketAnalysisBase::SetRect(rect);
    std::lock_guard<std::recursive_mutex> guard(m_drawMutex);
    // The field is 80 wide and ends five margins left of the end picker: with that picker at 700
    // it spans 620 to 700, less five margins on both sides.
    m_beginRect = RECT{m_pickerRect.left - 5 * kMargin - 80, m_pickerRect.top,
                       m_pickerRect.left - 5 * kMargin, m_pickerRect.bottom};
    // One margin is left free on either side, so the word gets three of the five margins.
    m_toRect = RECT{m_beginRect.right + kMargin, m_pickerRect.top + 2, m_pickerRect.left - kMargin,
                    m_pickerRect.bottom};
    if (m_beginPicker && m_beginPicker->m_hWnd) {
        ::MoveWindow(m_beginPicker->m_hWnd, m_beginRect.left, m_beginRect.top, 80,
                     m_beginRect.bottom - m_beginRect.top, TRUE);
        ::PostMessage(m_beginPicker->m_hWnd, CDatePickerCtrl::kMoveCalendar,
                      WPARAM(m_beginRect.right), LPARAM(m_beginRect.bottom));
    }
    return 1;
}

// The base cancels the request and hides its own picker; this adds the begin picker. A nonzero
// style needs nothing here, because ShowPickers brings the window back at the next paint.
void CDrawMarketAnalysis::SetStyle(DWORD style)
{
    CDrawMarketAnalysisBase::SetStyle(style);
    if (!style && m_beginPicker && m_beginPicker->m_hWnd) {
        ::PostMessage(m_beginPicker->m_hWnd, CDatePickerCtrl::kHideCalendar, 0, 0);
        m_beginPicker->ShowWindow(SW_HIDE);
    }
}

BOOL CDrawMarketAnalysis::MouseDown(UINT flags, POINT point, mxRefMouseMsg* message)
{
    if (!PtInRect(&m_beginRect, point) && m_beginPicker && m_beginPicker->m_hWnd)
        ::PostMessage(m_beginPicker->m_hWnd, CDatePickerCtrl::kHideCalendar, 0, 0);
    return CDrawMarketAnalysisBase::MouseDown(flags, point, message);
}

void CDrawMarketAnalysis::OnLayoutNotify(UINT message, IDrawBaseParam* param)
{
    CDrawMarketAnalysisBase::OnLayoutNotify(message, param);
    // A click in another diagram closes this calendar. The sender is skipped, as its own MouseDown
    // has already decided which calendar stays open.
    if (message == 1016 && param &&
        param->GetString("this_addr", "0") != std::to_string(reinterpret_cast<uintptr_t>(this)) &&
        m_beginPicker && m_beginPicker->m_hWnd)
        ::PostMessage(m_beginPicker->m_hWnd, CDatePickerCtrl::kHideCalendar, 0, 0);
}

// Accepts a picked date only if begin stays strictly before end. With 20240301 to 20240401,
// picking 20240401 as begin is refused, since equal dates count as crossed.
void CDrawMarketAnalysis::OnDateChange(CDatePickerCtrl* picker, int date)
{
    bool accepted = false;
    {
        std::lock_guard<std::mutex> guard(m_requestMutex);
        if (picker == m_beginPicker.get()) {
            accepted = uint64_t(date) < m_date;
            if (accepted)
                m_begin = uint64_t(date);
        } else {
            accepted = uint64_t(date) > m_begin;
            if (accepted)
                m_date = uint64_t(date);
        }
    }
    // RequestData locks m_requestMutex itself, and that mutex is not recursive, so the call waits
    // until the block above has released it.
    if (accepted) {
        RequestData();
        return;
    }
    // Crossed dates are refused: the picker shows its old date again.
    picker->SetDate(int(picker == m_beginPicker.get() ? BeginDate() : Date()));
}

void CDrawMarketAnalysis::OnPickerClick(CDatePickerCtrl* picker)
{
    // The point lies in the begin field and outside the end field, so the base closes the end
    // calendar and leaves this one open. The other branch goes through the override, which closes
    // the begin calendar instead.
    if (picker == m_beginPicker.get())
        CDrawMarketAnalysisBase::MouseDown(0, POINT{m_beginRect.left, m_beginRect.top}, nullptr);
    else
        MouseDown(0, POINT{m_pickerRect.left, m_pickerRect.top}, nullptr);
}

void CDrawMarketAnalysis::ShowPickers(CDC* dc)
{
    CDrawMarketAnalysisBase::ShowPickers(dc);
    if (m_beginPicker) {
        if (m_beginPicker->m_hWnd) {
            if (!m_beginPicker->IsWindowVisible()) {
                m_beginPicker->ShowWindow(SW_SHOW);
                m_beginPicker->UpdateWindow();
            }
        } else {
            m_beginPicker->PaintField(dc->m_hDC, m_beginRect);
        }
    }
    HGDIOBJ oldFont = dc->SelectObject(HGDIOBJ(DiagramFont()));
    const COLORREF oldColour = dc->SetTextColor(0xC8C8C8);
    RECT to = m_toRect;
    dc->DrawText("至", &to, DT_SINGLELINE | DT_CENTER);
    dc->SetTextColor(oldColour);
    dc->SelectObject(oldFont);
}

void CDrawMarketAnalysis::RequestData()
{
    {
        // Crossed dates return before CancelRequest, so a request already running is left alone.
        std::lock_guard<std::mutex> guard(m_requestMutex);
        if (m_date < m_begin)
            return;
    }
    CancelRequest();
    int id = -1;
    uint64_t begin = 0, end = 0;
    {
        // The lock was released for the cancel, so the dates are read afresh together with the new
        // id; a zero means that end is not set yet.
        std::lock_guard<std::mutex> guard(m_requestMutex);
        if (m_begin == 0 || m_date == 0)
            return;
        id = m_requestId = m_wrapper->generateRequestID();
        begin = m_begin;
        end = m_date;
    }
    // Nine zeros are appended to the date: 20240301 is sent as 20240301000000000. The call is made
    // without the lock, because an answer may need it.
    if (!m_wrapper->requestStrengthAnalysis(id, begin * 1000000000ULL, end * 1000000000ULL, m_relay)
             .success)
        ForgetRequestId(id);
}

void CDrawMarketAnalysis::CancelRequest()
{
    CancelWith([this](int id) { return m_wrapper->cancelStrengthAnalysisRequest(id); });
}

void CDrawMarketAnalysis::SetValueAxis(double largest)
{
    // The top is at least 100, so small counts do not fill the chart height; a larger count takes
    // the top that AxisTop gives.
    m_axis->SetYAsixByLimitValue(0, std::max(100.0, AxisTop(largest, 100)), 4, RoundedNumberText);
    m_axis->Readapt();
}

// Sets flag to 1 on all labels, then to 0 on the first, the last and two between: of 10 labels
// these are 0, 3, 6 and 9. With few labels the indices coincide, which does no harm.
void CDrawMarketAnalysis::FlagLabels()
{
    const size_t n = m_labels.size();
    for (auto& label : m_labels)
        label.flag = 1;
    // Without this return n - 1 would wrap around for an empty list.
    if (n == 0)
        return;
    for (size_t i : {size_t(0), n / 3, 2 * (n / 3), n - 1})
        m_labels[i].flag = 0;
}

void CDrawMarketAnalysis::onHistoryStrengthAnalysis(int id, const common::Result&,
                                                    const std::vector<StrengthAnalysis>& data)
{
    CV_LOG(10000, "CDrawMarketAnalysis::onHistoryStrengthAnalysis",
           "onHistoryStrengthAnalysis:id[%d],size[%lld]", id, static_cast<long long>(data.size()));
    // An empty answer leaves the old chart, dates and pickers as they were.
    if (data.empty())
        return;
    {
        std::lock_guard<std::recursive_mutex> guard(m_drawMutex);
        m_labels.clear();
        std::vector<double> up, down;
        for (const StrengthAnalysis& s : data) {
            plotware::AxisLabel label;
            label.value = double(s.time);
            label.text = DateNumberText(DateOf(uint64_t(s.time)));
            m_labels.push_back(label);
            up.push_back(s.limitUpCount3Days);
            down.push_back(s.limitDownCount3Days);
        }
        FlagLabels();
        // Kept so that the real-time answer can recognise a repeat of the last point.
        m_last = data.back();
        m_axis->SetXAsixByLabels(m_labels, nullptr);
        m_lines[0]->SetValues(up);
        m_lines[1]->SetValues(down);
        SetValueAxis(std::max(m_lines[0]->GetMinAndMaxValue().second,
                              m_lines[1]->GetMinAndMaxValue().second));
    }
    // The range shown is taken from the data and not from the request: if begin was a day without
    // data, the picker moves to the first day that has some.
    const uint64_t first = DateOf(uint64_t(data.front().time)),
                   last = DateOf(uint64_t(data.back().time));
    {
        std::lock_guard<std::mutex> guard(m_requestMutex);
        m_begin = first;
        m_date = last;
    }
    if (m_beginPicker)
        m_beginPicker->SetDate(int(first));
    ShowDate(last);
    InvalidateAll();
}

void CDrawMarketAnalysis::onRealTimeStrengthAnalysis(int id, const common::Result&,
                                                     const StrengthAnalysis& data)
{
    CV_LOG(10000, "CDrawMarketAnalysis::onRealTimeStrengthAnalysis",
           "onRealTimeStrengthAnalysis:id[%d],time[%lld]", id, static_cast<long long>(data.time));
    const uint64_t day = DateOf(uint64_t(data.time));
    // Read before m_drawMutex is taken, so that the request lock is not acquired inside it.
    const uint64_t end = Date();
    {
        std::lock_guard<std::recursive_mutex> guard(m_drawMutex);
        if (data.time == m_last.time && data.limitUpCount3Days == m_last.limitUpCount3Days &&
            data.limitDownCount3Days == m_last.limitDownCount3Days) {
            CV_LOG(10000, "CDrawMarketAnalysis::onRealTimeStrengthAnalysis",
                   "onRealTimeStrengthAnalysis：same data");
            return;
        }
        if (day < end) {
            CV_LOG(10000, "CDrawMarketAnalysis::onRealTimeStrengthAnalysis",
                   "onRealTimeStrengthAnalysis:expired data,last data time[%lld]",
                   static_cast<long long>(end));
            return;
        }
        bool appended = false;
        // A point for the end date replaces the last value; a later day, or the first point of an
        // empty chart, is appended. With end 20240301, data of that day updates and data of
        // 20240304 adds a label and two values.
        if (day == end && m_lines[0]->GetValuesCount() > 0) {
            m_lines[0]->UpdateValue(data.limitUpCount3Days, -1);
            m_lines[1]->UpdateValue(data.limitDownCount3Days, -1);
        } else {
            plotware::AxisLabel label;
            label.value = double(data.time);
            label.text = DateNumberText(day);
            m_labels.push_back(label);
            FlagLabels();
            m_axis->SetXAsixByLabels(m_labels, nullptr);
            m_lines[0]->PushValue(data.limitUpCount3Days);
            m_lines[1]->PushValue(data.limitDownCount3Days);
            appended = true;
        }
        m_last = data;
        // Here the axis only grows: at a top of 100 a count of 130 rebuilds it, while falling
        // counts leave it until the next history answer. SetValueAxis readapts by itself, so the
        // other branch does so only after an append.
        const double top = m_axis->GetYAxisLabel(m_axis->GetYLabelCount() - 1).value;
        const double largest = std::max(data.limitUpCount3Days, data.limitDownCount3Days);
        if (top < largest)
            SetValueAxis(largest);
        else if (appended)
            m_axis->Readapt();
    }
    {
        std::lock_guard<std::mutex> guard(m_requestMutex);
        // The end date may have changed since it was read above, so the later of the two is kept.
        m_date = std::max(m_date, day);
    }
    ShowDate(day);
    InvalidateAll();
}

// ---- the factory's rows ----

namespace {
// The cast to IDrawBase* comes before the conversion to void*, because a void* may only be cast
// back to the type it was made from. The new object belongs to whoever receives the pointer; the
// two builders below work alike.
void* BuildTrend(const DiagramRow&)
{
    return static_cast<IDrawBase*>(new CDrawMarketTrend());
}
void* BuildDistribution(const DiagramRow&)
{
    return static_cast<IDrawBase*>(new CDrawMarketDistribution());
}
void* BuildAnalysis(const DiagramRow&)
{
    return static_cast<IDrawBase*>(new CDrawMarketAnalysis());
}
} // namespace

void InstallMarketAnalysisBuilders()
{
    SetDiagramBuilder(DiagramClass::MarketTrend, &BuildTrend);
    SetDiagramBuilder(DiagramClass::MarketDistribution, &BuildDistribution);
    SetDiagramBuilder(DiagramClass::MarketAnalysis, &BuildAnalysis);
}

} // namespace candleview::analysis
