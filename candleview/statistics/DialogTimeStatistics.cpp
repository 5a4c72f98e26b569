/*
 * Shows twelve figures for a marked chart range and recomputes them when the user moves either
 * end. The window reaches its chart through an adapter: a picker change updates the stored times,
 * turns them into bar indexes, asks the chart for the figures and has it mark the range. The
 * setters store state first and touch controls only once the window exists, so they may be called
 * before or after creation. A map holds one window per chart, and hooks chained onto the chart
 * commands hide it when the security changes and delete it when the chart closes.
 */
#include "DialogTimeStatistics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "ChartColors.h"
#include "ChartDialogBase.h"
#include "TechKLineMgr.h"
#include "common/TimeHelper.h"
#include "lang/ILexipack.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/winctrl.h"

extern "C" {
// Declared weak, so its address is null when nothing in the program defines it; the call is made
// only after that test.
__attribute__((weak)) int Veneer_Init(HWND window, BOOL children);
}

namespace candleview {

namespace {

bool SameDay(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay;
}

std::string Printed(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The labels in the order of the twelve figures.
const char* const kLabels[12] = {"开盘：", "最高：", "最低：", "收盘：", "成交量：", "成交额：",
                                 "涨跌幅：", "振幅：", "涨跌：", "均价：", "加权均价：", "换手率："};

class ManagerChart : public StatisticsChart {
public:
    // Keeps a plain reference, so the chart must outlive this adapter; DetachChart destroys the
    // adapter when the chart closes.
    explicit ManagerChart(CTechKLineMgr& chart) : m_chart(chart) {}
    bool IsTimeShare() override { return m_chart.GetTechType() == 1; }
    bool IsIndex() override
    {
        const common::CodeProperty* code = m_chart.GetCodeRecord();
        return code && code->codeId.kind == common::KIND_INDEX;
    }
    int Count() override
    {
        // The minutes held (the time axis spans the whole session).
        return IsTimeShare() ? m_chart.dataCount : int(m_chart.klineData.Bars().size());
    }
    int IndexOfTime(int64_t time) override { return m_chart.GetIndexByTime(time); }
    int64_t TimeOfIndex(int index) override { return m_chart.GetTimeByIndex(index); }
    bool DayBars() override { return !IsTimeShare() && m_chart.IsStatisticsPeriod(); }
    void Statistics(int first, int last, double values[12]) override
    {
        m_chart.CalcRangeStatistics(first, last, values);
    }
    void MarkRange(int first, int last) override { m_chart.SetStatisticsRange(first, last); }
    void EndRange() override { m_chart.ClearSelectionRect(); }

private:
    CTechKLineMgr& m_chart;
};

} // namespace

std::unique_ptr<StatisticsChart> ChartOfManager(CTechKLineMgr& chart)
{
    return std::make_unique<ManagerChart>(chart);
}

CDialogTimeStatistics::CDialogTimeStatistics(std::unique_ptr<StatisticsChart> chart, CWnd* parent,
                                             ILexipack* language)
    : CDialog(kTemplateId, parent), m_chart(std::move(chart)), m_language(language),
      m_units(ConfiguredLargeNumberUnits())
{
}

const platform::DialogTemplate& CDialogTimeStatistics::Template()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d = PopupDialogShape(kTemplateId, "时段统计", 220, 150);
        d.items = {
            {kStartId, "SysDateTimePick32", "", 8, 8, 92, 14, WS_TABSTOP, 0},
            {-1, "Static", "— —", 102, 10, 16, 10, SS_CENTER, 0},
            {kEndId, "SysDateTimePick32", "", 120, 8, 92, 14, WS_TABSTOP, 0},
            {kCountId, "Static", "", 8, 28, 204, 10, 0, 0},
        };
        // Just two labels need ids of their own, the ones ShowIndexFields hides together with
        // their values.
        const int labelIds[12] = {-1, -1, -1, -1, -1, kAmountLabelId, -1, -1, -1, -1, -1, kTurnoverLabelId};
        for (int i = 0; i < 12; ++i) {
            // Two columns of six rows: figure 7 falls in column 1, row 1, at x 8 + 106 = 114 and y
            // 44 + 14 = 58.
            const int column = i / 6, row = i % 6;
            const short x = short(8 + column * 106), y = short(44 + row * 14);
            d.items.push_back({labelIds[i], "Static", kLabels[i], x, y, 44, 10, 0, 0});
            // Value ids run on from kFirstValueId, and the named ids rely on it: 4049 + 5 is
            // kAmountId, 4049 + 6 kChangeRatioId and 4049 + 11 kTurnoverId. Reordering the figures
            // would break those three.
            d.items.push_back({kFirstValueId + i, "Static", "", short(x + 44), y, 52, 10, SS_RIGHT, 0});
        }
        d.items.push_back({IDCANCEL, "Button", "关闭", 162, 130, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, 0});
        return d;
    }();
    return t;
}

BOOL CDialogTimeStatistics::CreateModeless() { return CreateIndirect(Template(), m_pParentWnd); }

std::string CDialogTimeStatistics::Text(unsigned id, const char* fallback) const { return PackText(m_language, id, fallback); }

BOOL CDialogTimeStatistics::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (Veneer_Init != nullptr)
        Veneer_Init(m_hWnd, TRUE);
    CenterWindow();
    // The pickers must be attached before the next calls, which set their format, bounds and
    // times; whatever the setters stored before creation reaches the controls here.
    m_startPicker.SubclassDlgItem(kStartId, this);
    m_endPicker.SubclassDlgItem(kEndId, this);
    ApplyFormat();
    ShowTimes();
    UpdateControls();
    return TRUE;
}

void CDialogTimeStatistics::ApplyFormat()
{
    if (!m_hWnd)
        return;
    std::string format = "HH:mm:ss";
    if (m_mode == 2) {
        char text[64];
        std::snprintf(text, sizeof text, "yyyy%sMM%sdd%s", Text(4130, "年").c_str(), Text(4131, "月").c_str(),
                      Text(4132, "日").c_str());
        format = text;
        // A range inside one day shows its times of day.
        if (m_start != m_end) {
            // Two moments of one day would look the same as dates, so 09:30 and 15:00 of one day
            // switch the pickers to times. Equal ends keep the date format.
            const SYSTEMTIME a = BeijingTimeOf(m_start), b = BeijingTimeOf(m_end);
            if (SameDay(a, b) && (a.wHour != b.wHour || a.wMinute != b.wMinute || a.wSecond != b.wSecond))
                format = "HH:mm:ss";
        }
    }
    m_startPicker.SetFormat(format.c_str());
    m_endPicker.SetFormat(format.c_str());
}

void CDialogTimeStatistics::ShowTimes()
{
    if (!m_hWnd)
        return;
    const SYSTEMTIME start = BeijingTimeOf(m_start), end = BeijingTimeOf(m_end);
    // Each picker is bounded by the other's time, so the start cannot be picked past the end nor
    // the end before the start.
    m_startPicker.SetRange(nullptr, &end);
    m_startPicker.SetTime(&start);
    m_endPicker.SetRange(&start, nullptr);
    m_endPicker.SetTime(&end);
}

void CDialogTimeStatistics::SetRangeMode(int mode)
{
    // Any value other than 2 counts as 1, the time-of-day mode.
    m_mode = mode == 2 ? 2 : 1;
    ApplyFormat();
}

void CDialogTimeStatistics::SetTimeRange(int64_t start, int64_t end)
{
    m_start = start;
    m_end = end;
    ApplyFormat();
    ShowTimes();
}

void CDialogTimeStatistics::SetPeriodCount(int count)
{
    m_count = count;
    char text[128];
    // The language pack's text is itself the printf format, so a translation has to keep exactly
    // one %d.
    std::snprintf(text, sizeof text, Text(4506, "共%d组数据").c_str(), count);
    m_countText = text;
    UpdateControls();
}

void CDialogTimeStatistics::SetStatistics(const double v[12])
{
    // Prices, change and the two averages share a plain two-decimal form; a figure that is not
    // finite shows as a dash.
    const int plain[] = {0, 1, 2, 3, 8, 9, 10};
    for (int i : plain)
        m_values[i] = std::isfinite(v[i]) ? Printed("%.2f", v[i]) : "-";
    m_values[4] = FormatLargeNumber(v[4], m_units);
    m_values[5] = FormatLargeNumber(v[5], m_units);
    // The change is a ratio: 0.0123 prints as 1.23%.
    m_values[6] = std::isfinite(v[6]) ? Printed("%.2f%%", v[6] * 100) : "-";
    // The chart gives the amplitude in percent already (the change and turnover as ratios).
    m_values[7] = std::isfinite(v[7]) ? Printed("%.2f%%", v[7]) : "-";
    m_values[11] = std::isfinite(v[11]) ? Printed("%.2f%%", v[11] * 100) : "-";
    // Flat when the percentage truncates to 0, else up or down (the table's rise, flat and fall
    // entries).
    const double percent = std::isfinite(v[6]) ? v[6] * 100 : 0;
    // A rise of 0.8% prints as 0.80% yet takes the flat colour, since long(0.8) is 0; 1.2% takes
    // the rising one. A change that is not finite counts as flat.
    m_changeColour = ChartColour(long(percent) == 0 ? CLR_FLAT : v[6] > 0 ? CLR_UP : CLR_DOWN);
    // On an index's time-sharing chart both averages become dashes and the amount and turnover
    // fields are hidden; any other chart shows those fields again.
    const bool indexTrend = m_chart && m_chart->IsTimeShare() && m_chart->IsIndex();
    if (indexTrend)
        m_values[9] = m_values[10] = "-";
    ShowIndexFields(!indexTrend);
    UpdateControls();
}

// Blanks the texts only: the stored times, the change colour and the range marked on the chart
// stay as they were.
void CDialogTimeStatistics::ClearStatistics()
{
    for (std::string& value : m_values)
        value.clear();
    m_countText = Text(4507, "没有数据");
    UpdateControls();
}

void CDialogTimeStatistics::ShowIndexFields(bool shown)
{
    if (!m_hWnd)
        return;
    for (int id : {kAmountLabelId, kAmountId, kTurnoverLabelId, kTurnoverId})
        if (CWnd* item = GetDlgItem(id))
            item->ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

void CDialogTimeStatistics::UpdateControls()
{
    // Without a window the texts just wait in the members, and OnInitDialog calls this again to
    // show them.
    if (!m_hWnd)
        return;
    SetDlgItemText(kCountId, m_countText.c_str());
    for (int i = 0; i < 12; ++i)
        SetDlgItemText(kFirstValueId + i, m_values[i].c_str());
    // The skinned texts draw on the dialog's ground without erasing: the ground goes first.
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// Recomputes from the stored times: indexes first, then count, figures and the chart's mark. A
// reversed range, or one whose indexes come out negative or reversed, clears the texts and leaves
// the chart's mark alone.
void CDialogTimeStatistics::RefreshStatistics()
{
    if (!m_chart)
        return;
    if (m_end < m_start) {
        ClearStatistics();
        return;
    }
    int first = m_chart->IndexOfTime(m_start), last = m_chart->IndexOfTime(m_end);
    if (m_mode == 1) {
        const int n = m_chart->Count();
        first = std::min(n, first);
        last = std::min(n, last);
    }
    if (first < 0 || last < first) {
        ClearStatistics();
        return;
    }
    // Both ends belong to the range: bars 10 to 14 make 5.
    SetPeriodCount(last - first + 1);
    double values[12] = {};
    m_chart->Statistics(first, last, values);
    SetStatistics(values);
    m_chart->MarkRange(first, last);
}

void CDialogTimeStatistics::StartChanged()
{
    SYSTEMTIME chosen{};
    // A picker without a valid time gets the stored start back, and nothing is recomputed.
    if (m_startPicker.GetTime(&chosen) != GDT_VALID) {
        const SYSTEMTIME old = BeijingTimeOf(m_start);
        m_startPicker.SetTime(&old);
        return;
    }
    m_start = SecondsOfBeijingTime(chosen);
    RefreshStatistics();
    // The end picker's lower bound follows the new start. The display format is left as it was,
    // because only SetRangeMode and SetTimeRange choose it.
    m_endPicker.SetRange(&chosen, nullptr);
}

void CDialogTimeStatistics::EndChanged()
{
    SYSTEMTIME chosen{};
    if (m_endPicker.GetTime(&chosen) != GDT_VALID) {
        const SYSTEMTIME old = BeijingTimeOf(m_end);
        m_endPicker.SetTime(&old);
        return;
    }
    int64_t end = SecondsOfBeijingTime(chosen);
    if (m_chart && m_chart->DayBars()) {
        // The date of the last bar on or before the chosen day, at the chosen time of day.
        int index = m_chart->IndexOfTime(end);
        SYSTEMTIME bar = BeijingTimeOf(m_chart->TimeOfIndex(index));
        // Packs a date into one number so that days compare as integers: 5 January 2024 becomes
        // 20240105, whatever the time of day.
        const auto dayKey = [](const SYSTEMTIME& t) { return t.wYear * 10000 + t.wMonth * 100 + t.wDay; };
        // The index found may belong to a bar after the chosen day. If Saturday the 6th leads to
        // Monday the 8th, one step back gives Friday the 5th.
        if (dayKey(bar) > dayKey(chosen) && index > 0)
            bar = BeijingTimeOf(m_chart->TimeOfIndex(--index));
        // With no bar on or before the chosen day the user's own time stands unsnapped.
        if (index >= 0 && dayKey(bar) <= dayKey(chosen)) {
            bar.wHour = chosen.wHour;
            bar.wMinute = chosen.wMinute;
            bar.wSecond = chosen.wSecond;
            end = SecondsOfBeijingTime(bar);
        }
    }
    m_end = end;
    RefreshStatistics();
    // Uses the stored end, which may have been snapped to an earlier day, so the start picker
    // cannot go beyond the date really in use.
    const SYSTEMTIME latest = BeijingTimeOf(m_end);
    m_startPicker.SetRange(nullptr, &latest);
}

BOOL CDialogTimeStatistics::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->code == DTN_DATETIMECHANGE) {
        if (header->idFrom == UINT_PTR(kStartId))
            StartChanged();
        else if (header->idFrom == UINT_PTR(kEndId))
            EndChanged();
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

HBRUSH CDialogTimeStatistics::OnCtlColor(CDC* dc, CWnd* control, UINT kind)
{
    HBRUSH brush = CDialog::OnCtlColor(dc, control, kind);
    // Only the change ratio's value is coloured; the brush of the base class is passed on in every
    // case.
    if (control && control->GetDlgCtrlID() == kChangeRatioId && dc)
        dc->SetTextColor(m_changeColour);
    return brush;
}

// The base handler is not called, since the window is hidden for reuse and not ended. The amount
// and turnover fields are shown again, so an index's hidden fields do not carry over to the next
// range.
void CDialogTimeStatistics::OnCancel()
{
    if (m_chart)
        m_chart->EndRange();
    ShowIndexFields(true);
    ShowWindow(SW_HIDE);
}

namespace {

// One window per chart, keyed by the chart's address. The map's windows are created in
// showInterval and deleted by the closing hook, which must drop the entry before a new chart can
// reuse the address.
std::map<CTechKLineMgr*, CDialogTimeStatistics*>& windows()
{
    static std::map<CTechKLineMgr*, CDialogTimeStatistics*> open;
    return open;
}

ILexipack* language()
{
    IModulePluginMgr* plugins = IModulePluginMgr::getInstance();
    return plugins ? static_cast<ILexipack*>(plugins->GetServiceObject("Lexipack.CLexipack", nullptr)) : nullptr;
}

bool showInterval(CTechKLineMgr& chart, const RangeStatistics& stats)
{
    // For a new chart operator[] inserts a null entry, which the reference then fills. If creation
    // fails the entry has to go again, as both hooks use the pointer they find without a null
    // test.
    CDialogTimeStatistics*& window = windows()[&chart];
    if (!window) {
        HWND host = chart.GetHostWnd();
        window = new CDialogTimeStatistics(ChartOfManager(chart), host ? CWnd::FromHandle(host) : nullptr, language());
        if (!window->CreateModeless()) {
            delete window;
            windows().erase(&chart);
            return false;
        }
    }
    // A window kept from an earlier range still holds its old state, so mode, times, count and
    // figures are all set anew before it is shown.
    window->SetRangeMode(stats.techType == 1 ? 1 : 2);
    window->SetTimeRange(stats.startTime, stats.endTime);
    window->SetPeriodCount(stats.count);
    window->SetStatistics(stats.values);
    window->ShowWindow(SW_SHOW);
    window->SetActiveWindow();
    return true;
}

} // namespace

void InstallIntervalStatisticsWindow()
{
    // Reads the current set and replaces one member, so the windows installed by others stay in
    // place.
    RangeStatisticsWindows shown = GetRangeStatisticsWindows();
    shown.interval = &showInterval;
    SetRangeStatisticsWindows(shown);
    ChartCommandHooks hooks = DefaultCommandHooks();
    // The earlier action is captured by value and called from the new one, so hooks installed
    // before this keep working.
    ChartCommandHooks::Action before = hooks.chartClosing;
    hooks.chartClosing = [before](CTechKLineMgr& chart) {
        // The window of a chart that goes is destroyed with it, after it forgot the chart.
        auto found = windows().find(&chart);
        if (found != windows().end()) {
            CDialogTimeStatistics* window = found->second;
            windows().erase(found);
            // The chart is dropped before the window is destroyed, so that no message sent during
            // destruction can reach a chart that is going away.
            window->DetachChart();
            if (::IsWindow(window->m_hWnd))
                window->DestroyWindow();
            delete window;
        }
        return before ? before(chart) : 0;
    };
    ChartCommandHooks::Action beforeChange = hooks.securityChanged;
    hooks.securityChanged = [beforeChange](CTechKLineMgr& chart) {
        // The earlier action runs first and its result is kept, unless a window is hidden here,
        // which makes the result 1. The map entry stays, so the next range reuses the window.
        int hidden = beforeChange ? beforeChange(chart) : 0;
        // The figures were the old security's: the window goes out of sight until the next range.
        auto found = windows().find(&chart);
        if (found != windows().end() && ::IsWindow(found->second->m_hWnd)) {
            found->second->ShowWindow(SW_HIDE);
            hidden = 1;
        }
        return hidden;
    };
    SetDefaultCommandHooks(hooks);
}

} // namespace candleview
