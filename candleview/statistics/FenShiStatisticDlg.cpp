/*
 * Shows the statistics of a marked time-sharing range on three tabs: figures, big orders and
 * volume by price. The caller's setters fill the chart-based figures, while the tick-based ones
 * come from ApplyThreshold, which rebuilds the list, the price page and the remaining texts from
 * the stored ticks. Ticks may arrive before or after the window exists; they pass through tickBox
 * under its lock, and a posted message brings them into the window procedure. The security has to
 * be set before the prices, because its lot size turns shares into hands.
 */
#include "FenShiStatisticDlg.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "ChartDialogBase.h"
#include "TechKLineMgr.h"
#include "chartbase/MxCalculate.h"
#include "common/TimeHelper.h"
#include "platform/winctrl.h"

extern "C" {
__attribute__((weak)) int Veneer_Init(HWND window, BOOL children);
}

namespace candleview {

namespace {

// Frames of the two times, in dialog units.
constexpr short kStartFrame[4] = {50, 6, 60, 14};
constexpr short kEndFrame[4] = {162, 6, 60, 14};
// The list view's rectangle places the pages too.
constexpr short kListRect[4] = {6, 42, 264, 188};

// The four numbers are left, top, width and height; the result holds right and bottom edges in
// pixels. Without a window they stay in dialog units.
RECT Units(HWND window, const short r[4])
{
    RECT rect{r[0], r[1], r[0] + r[2], r[1] + r[3]};
    if (window)
        ::MapDialogRect(window, &rect);
    return rect;
}

std::string Printed(const char* format, double value)
{
    char text[64];
    // A value that is not finite prints as 0.
    std::snprintf(text, sizeof text, format, std::isfinite(value) ? value : 0.0);
    return text;
}

// A value of 12 with a count of 3 reads 12[3个].
std::string WithCount(const std::string& value, int count)
{
    char text[96];
    std::snprintf(text, sizeof text, "%s[%d个]", value.c_str(), count);
    return text;
}

} // namespace

CFenShiStatisticDlg::CFenShiStatisticDlg(CWnd* parent)
    : CPaintedDialog(kTemplateId, parent), m_units(ConfiguredLargeNumberUnits())
{
}

const platform::DialogTemplate& CFenShiStatisticDlg::Template()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d = PopupDialogShape(kTemplateId, "区间统计", 276, 252);
        d.items = {
            {-1, "Static", "起始时间", 8, 9, 40, 10, 0, 0},
            {-1, "Static", "终止时间", 120, 9, 40, 10, 0, 0},
            {kTabId, "SysTabControl32", "", 6, 26, 264, 16, WS_TABSTOP, 0},
            {kListId, "SysListView32", "", kListRect[0], kListRect[1], kListRect[2], kListRect[3],
             LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 0},
            {-1, "Static", "大单阀值", 8, 236, 36, 10, 0, 0},
            {kThresholdId, "Edit", "", 46, 234, 50, 13, ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0},
            {kApplyId, "Button", "修改", 102, 233, 40, 14, WS_TABSTOP, 0},
        };
        return d;
    }();
    return t;
}

INT_PTR CFenShiStatisticDlg::Run() { return RunModalIndirect(*this, Template(), m_pParentWnd); }

BOOL CFenShiStatisticDlg::CreateModeless() { return CreateIndirect(Template(), m_pParentWnd); }

void CFenShiStatisticDlg::SetTimeRange(int64_t start, int64_t end, int tradeDate)
{
    m_start = start;
    m_end = end;
    m_tradeDate = tradeDate;
    const SYSTEMTIME a = BeijingTimeOf(start), b = BeijingTimeOf(end);
    // The ends are packed as HHMMSS to compare directly with a tick's time, the start also as
    // minutes to compare with the session's opening: 09:30:15 gives 93015 and 570.
    m_startHhmmss = a.wHour * 10000 + a.wMinute * 100 + a.wSecond;
    m_endHhmmss = b.wHour * 10000 + b.wMinute * 100 + b.wSecond;
    m_startMinute = a.wHour * 60 + a.wMinute;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", a.wHour, a.wMinute);
    m_startText = text;
    std::snprintf(text, sizeof text, "%02d:%02d", b.wHour, b.wMinute);
    m_endText = text;
}

void CFenShiStatisticDlg::SetStock(const common::CodeProperty& security, const StockType& sessions)
{
    m_security = security;
    m_sessions = sessions;
}

void CFenShiStatisticDlg::SetCount(int minutes) { m_statistics.texts[0] = std::to_string(minutes); }

// The sixteen texts are shared out by slot: SetCount writes 0, this method 1 to 5, 7, 8 and 12,
// and ApplyThreshold 6, 9 to 11 and 13 to 15. No slot has two writers, so the order of these calls
// does not matter.
void CFenShiStatisticDlg::SetPrices(const double v[12])
{
    std::string* t = m_statistics.texts;
    t[1] = Printed("%.2f", v[0]);
    t[2] = Printed("%.2f", v[1]);
    t[3] = Printed("%.2f", v[2]);
    t[4] = Printed("%.2f", v[3]);
    // The chart's volume is in shares; the page's volumes are hands, as the inner and outer.
    const double lot = m_security.lotSize > 0 ? m_security.lotSize : 1;
    t[12] = FormatLargeNumber(std::isfinite(v[4]) ? v[4] / lot : v[4], m_units);
    const double change = std::isfinite(v[6]) ? v[6] * 100 : 0;
    // A plus sign appears from a full percent on: 0.5 prints as 0.50%, 1.5 as +1.50%.
    t[7] = Printed(long(change) == 0 ? "%.2f%%" : "%+.2f%%", change);
    // The chart gives the amplitude in percent.
    t[8] = Printed("%.2f%%", v[7]);
    t[5] = Printed("%.2f", v[9]);
}

void CFenShiStatisticDlg::SetTicks(std::vector<DealTickEntry> ticks) { m_ticks = std::move(ticks); }

BOOL CFenShiStatisticDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (Veneer_Init != nullptr)
        Veneer_Init(m_hWnd, TRUE);
    CenterWindow();
    const std::string title =
        (m_security.shortName.empty() ? std::string() : m_security.shortName + " ") + Template().caption;
    SetWindowText(title.c_str());
    m_tabs.SubclassDlgItem(kTabId, this);
    m_list.SubclassDlgItem(kListId, this);
    // Both pages are laid over the list's rectangle, so the three share one place and ShowTab
    // decides which is seen.
    const RECT pages = Units(m_hWnd, kListRect);
    for (CDialog* page : {static_cast<CDialog*>(&m_statistics), static_cast<CDialog*>(&m_priceVolume)}) {
        const BOOL made = page == &m_statistics ? m_statistics.CreatePage(this) : m_priceVolume.CreatePage(this);
        if (made)
            page->MoveWindow(pages.left, pages.top, pages.right - pages.left, pages.bottom - pages.top, FALSE);
    }
    m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    const struct {
        const char* text;
        int width;
    } columns[] = {{"方向", 50}, {"成交价", 50}, {"成交量", 80}, {"日期", 60}, {"时间", 60}};
    for (int i = 0; i < 5; ++i)
        m_list.InsertColumn(i, columns[i].text, LVCFMT_LEFT, columns[i].width);
    m_tabs.InsertItem(0, "统计信息");
    m_tabs.InsertItem(1, "大单成交");
    m_tabs.InsertItem(2, "价量分布");
    m_tabs.SetCurSel(0);
    SetDlgItemText(kThresholdId, std::to_string(threshold).c_str());
    ShowTab(0);
    // The handle is published and the flag tested under one lock, so ticks that came before the
    // window are not missed. The message is posted, not sent: its handler takes the same lock and
    // would otherwise be entered while it is held.
    std::lock_guard<std::mutex> guard(tickBox->lock);
    tickBox->window = m_hWnd;
    if (tickBox->arrived)
        ::PostMessage(m_hWnd, kTicksArrived, 0, 0);
    return TRUE;
}

void CFenShiStatisticDlg::ShowTab(int tab)
{
    // A page whose creation failed has no window and is passed over.
    if (m_statistics.m_hWnd)
        m_statistics.ShowWindow(tab == 0 ? SW_SHOW : SW_HIDE);
    if (m_list.m_hWnd)
        m_list.ShowWindow(tab == 1 ? SW_SHOW : SW_HIDE);
    if (m_priceVolume.m_hWnd)
        m_priceVolume.ShowWindow(tab == 2 ? SW_SHOW : SW_HIDE);
}

BOOL CFenShiStatisticDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == UINT_PTR(kTabId) && header->code == TCN_SELCHANGE) {
        ShowTab(m_tabs.GetCurSel());
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

BOOL CFenShiStatisticDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kApplyId && HIWORD(wParam) == BN_CLICKED) {
        ApplyThreshold();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT CFenShiStatisticDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kTicksArrived) {
        std::vector<DealTickEntry> ticks;
        {
            std::lock_guard<std::mutex> guard(tickBox->lock);
            // Only the swap happens under the lock; the slow rebuilding of list and pages runs
            // after its release, so a thread delivering ticks is not held up.
            ticks.swap(tickBox->ticks);
            tickBox->arrived = false;
        }
        SetTicks(std::move(ticks));
        ApplyThreshold();
        return 0;
    }
    if (message == WM_DESTROY) {
        // Clears the published handle under the lock, so that whoever reads it there no longer
        // finds a window that is being destroyed.
        std::lock_guard<std::mutex> guard(tickBox->lock);
        tickBox->window = nullptr;
    }
    return CPaintedDialog::WindowProc(message, wParam, lParam);
}

std::string CFenShiStatisticDlg::HandsText(uint64_t shares) const
{
    const double lot = m_security.lotSize > 0 ? m_security.lotSize : 1;
    return FormatLargeNumber(double(shares) / lot, m_units);
}

// Expects a buy or sell tick, as anything but direction 0 is labelled a sell. The price divisor
// must be set already: a price of 1234 with divisor 100 shows as 12.34.
void CFenShiStatisticDlg::AddBigOrderRow(const DealTickEntry& tick)
{
    const int row = m_list.GetItemCount();
    m_list.InsertItem(row, tick.direction == 0 ? "主买" : "主卖");
    const int divisor = m_priceVolume.priceDivisor != 0 ? m_priceVolume.priceDivisor : 1;
    m_list.SetItemText(row, 1, Printed("%.2f", double(tick.price) / divisor).c_str());
    char hands[64] = {};
    CMxCalculate::GetXianshou(static_cast<unsigned long>(tick.volume), m_security, hands);
    m_list.SetItemText(row, 2, hands);
    char text[32];
    // Month and day come from a YYYYMMDD number: 20240105 gives 01/05.
    std::snprintf(text, sizeof text, "%02d/%02d", m_tradeDate / 100 % 100, m_tradeDate % 100);
    m_list.SetItemText(row, 3, text);
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", tick.time / 10000, tick.time / 100 % 100, tick.time % 100);
    m_list.SetItemText(row, 4, text);
}

// Recomputes everything that depends on ticks, both for the button and for newly arrived ticks. It
// starts from empty list and page, so repeated calls do not add up.
void CFenShiStatisticDlg::ApplyThreshold()
{
    if (!m_list.m_hWnd || !m_statistics.m_hWnd || !m_priceVolume.m_hWnd)
        return;
    std::string typed;
    GetDlgItemText(kThresholdId, typed);
    // An empty box reads as 0, and with a threshold of 0 every buy or sell tick in the range is
    // big.
    const long long value = std::atoll(typed.c_str());
    threshold = unsigned(std::clamp<long long>(value, 0, UINT_MAX));
    m_list.DeleteAllItems();
    m_priceVolume.Clear();
    // Set before any row is added, since AddBigOrderRow divides by it.
    m_priceVolume.priceDivisor = m_security.priceScale >= 1 && m_security.priceScale < 1e9 ? int(m_security.priceScale) : 1;
    // A range from the opening on counts the ticks before it too.
    const int startBound = m_sessions.sessions[0][0] < m_startMinute ? m_startHhmmss : 0;
    const uint64_t lot = m_security.lotSize > 0 ? uint64_t(m_security.lotSize) : 1;
    // The threshold is typed in hands and compared in shares: 500 with a lot of 100 means 50000.
    // The product is taken in 64 bits because a large threshold would overflow 32.
    const DealTickSplit split = SplitDealTicks(m_ticks, startBound, m_endHhmmss, uint64_t(threshold) * lot);
    for (size_t i : split.bigOrders)
        AddBigOrderRow(m_ticks[i]);
    for (size_t i : split.classified) {
        const DealTickEntry& tick = m_ticks[i];
        // AddDeal takes the volume as an int, so a larger one is capped at INT_MAX.
        m_priceVolume.AddDeal(tick.price, int(std::min<unsigned>(tick.volume, INT_MAX)), tick.direction == 0);
    }
    std::string* t = m_statistics.texts;
    t[11] = std::to_string(split.ticks) + "个";
    // The mean size of a tick in hands: 60000 shares in 4 ticks with a lot of 100 give 150. No
    // ticks show a dash, which also avoids dividing by zero.
    t[6] = split.ticks > 0 ? FormatLargeNumber(double(split.total) / double(lot * uint64_t(split.ticks)), m_units)
                           : std::string("-");
    t[9] = HandsText(split.inner);
    t[10] = HandsText(split.outer);
    t[13] = WithCount(HandsText(split.bigBuy + split.bigSell), split.bigBuyCount + split.bigSellCount);
    t[14] = WithCount(HandsText(split.bigBuy), split.bigBuyCount);
    t[15] = WithCount(HandsText(split.bigSell), split.bigSellCount);
    const double total = double(split.total);
    const uint64_t parts[4] = {split.bigBuy, split.smallBuy, split.bigSell, split.smallSell};
    // Fractions of the whole volume, unknown side included: with 900 of 1000 shares classified
    // they add up to 0.9. The fifth legend names the rest. An empty range gives zeros.
    for (int k = 0; k < 4; ++k)
        m_statistics.shares[k] = total > 0 ? double(parts[k]) / total : 0;
    const char* legend[5] = {"大单主买", "小单主买", "大单主卖", "小单主卖", "不明成交"};
    for (int k = 0; k < 5; ++k)
        m_statistics.legend[k] = legend[k];
    m_statistics.Invalidate();
    m_priceVolume.Invalidate();
    Invalidate();
}

void CFenShiStatisticDlg::PaintContent(HDC dc)
{
    // The font belongs to the dialog, so it is selected for drawing but not deleted.
    HGDIOBJ oldFont = SelectObject(dc, HFONT(::SendMessage(m_hWnd, WM_GETFONT, 0, 0)));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    HPEN pen = CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    for (const auto& [frame, text] : {std::pair{kStartFrame, &m_startText}, std::pair{kEndFrame, &m_endText}}) {
        RECT box = Units(m_hWnd, frame);
        Rectangle(dc, box.left, box.top, box.right, box.bottom);
        // Keeps the right-aligned text three pixels clear of the frame.
        box.right -= 3;
        DrawText(dc, text->c_str(), int(text->size()), &box, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    }
    SelectObject(dc, oldBrush);
    // The pen must be out of the device context before it is deleted, so the old objects go back
    // first.
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
}

} // namespace candleview
