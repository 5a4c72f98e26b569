/*
 * Shows one past trading day of a security in its own window: a price pane above a volume pane,
 * with a table of the day's figures beside them. The chart's command hook finds or creates the
 * window and passes it a date; SetDate clears the old day and sends two requests, one for the
 * minutes and one for the daily bar. The answers come back through a relay, are matched by request
 * id, and fill the panes and the table in whichever order they arrive. m_requestMutex guards the
 * wrapper and the ids, m_dataMutex the figures and panes, and the wrapper's requests and cancels
 * are made with neither held.
 */
#include "DialogHisTrend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "CandleviewLog.h"
#include "ChartColors.h"
#include "Graphics.h"
#include "IQuoteWrapper.h"
#include "TStockTrend.h"
#include "TechKLineMgr.h"
#include "TextMeasure.h"
#include "common/QuoteDataRelay.h"
#include "common/TradeCalendar.h"
#include "formula/FormulaLine.h"
#include "lang/ILexipack.h"
#include "modhost/IModulePluginMgr.h"
#include "util/DateUtil.h"
#include "util/ValueFormatter.h"

namespace {

// Falls back in three cases: no plugin manager, no language service, or an empty text for the id.
std::string languageText(unsigned id, const char* fallback)
{
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    auto* language =
        manager ? static_cast<ILexipack*>(manager->GetServiceObject("Lexipack.CLexipack", nullptr)) : nullptr;
    std::string found = language ? language->GetText(id) : std::string();
    return found.empty() ? std::string(fallback) : found;
}

// The formatter's texts start with a sign column: a blank sign goes.
std::string trimmed(const char* text)
{
    std::string out = text;
    while (!out.empty() && out.front() == ' ')
        out.erase(out.begin());
    // A text of blanks alone ends up empty and is shown as a dash.
    return out.empty() ? std::string("-") : out;
}

} // namespace

// ---- the day's table ----

CDrawHisTrendRTable::CDrawHisTrendRTable()
{
    // The captions as they stand: the string table's numbers of some of them name other texts
    // in this product's resources.
    const char* const captions[kRows] = {"日期",   "开盘价", "最高价", "收盘价", "最低价",   "成交量",
                                         "成交额", "均价",   "价格波动值", "涨跌幅", "振幅", "换手率"};
    for (int row = 0; row < kRows; ++row)
        m_captions[row] = captions[row];
}

// Fills all twelve value rows in the order of the captions. Prices arrive as integers scaled by
// priceScale: with 1000, an open of 10250 stands for 10.25. The caller holds m_dataMutex, as Draw
// reads the same strings.
void CDrawHisTrendRTable::FillDay(const common::CodeProperty& security, const common::KlineBar& bar,
                                  double previousClose, int date)
{
    const int64_t unit = security.priceScale > 0 ? int64_t(security.priceScale) : 1000;
    const short decimals = short(security.priceDecimals);
    char text[kValueTextSize];
    char day[32];
    // Keeps the last six digits of the date: 20240605 becomes "240605/", and the weekday follows.
    std::snprintf(day, sizeof day, "%06d/", date % 1000000);
    m_values[0] = std::string(day) + GetWeekdayText(unsigned(date));
    const double prices[4] = {bar.open, bar.high, bar.close, bar.low};
    for (int i = 0; i < 4; ++i) {
        FormatValueText(prices[i], 0, unit, decimals, text, 0x2000);
        m_values[1 + i] = trimmed(text);
    }
    const int lot = security.lotSize > 0 ? security.lotSize : 100;
    // A negative volume is raised to 0 first, as the cast to an unsigned type would turn it into a
    // huge number.
    FormatInt64Text(uint64_t(std::max<int64_t>(0, bar.volume)), 0, lot, decimals, text, 0x1001);
    m_values[5] = trimmed(text);
    FormatValueText(bar.amount, 0, 1, decimals, text, 0x2001);
    m_values[6] = trimmed(text);
    // Amount divided by volume is already a price in currency, so the unit is 1 here and not the
    // price scale; a day without volume gives 0 instead of a division by zero.
    FormatValueText(bar.volume > 0 ? bar.amount / double(bar.volume) : 0, 0, 1, decimals, text, 0x2000);
    m_values[7] = trimmed(text);
    FormatValueText(bar.close - previousClose, 0, unit, decimals, text, 0x1000);
    m_values[8] = trimmed(text);
    // With a previous close of 10000 and a close of 10250 this gives 2.5 percent. A previous close
    // of 0 gives 0 for both the change and the amplitude.
    const double change = previousClose != 0 ? (bar.close - previousClose) / previousClose * 100 : 0;
    FormatValueText(change, 0, 1, decimals, text, 0x2400);
    m_values[9] = trimmed(text);
    m_direction = bar.close > previousClose ? 1 : bar.close < previousClose ? -1 : 0;
    // The day's span is measured against the previous close, not the open: a high of 10300 and a
    // low of 10100 over 10000 give 2 percent.
    const double amplitude = previousClose != 0 ? (bar.high - bar.low) / previousClose * 100 : 0;
    FormatValueText(amplitude, 0, 1, decimals, text, 0x2400);
    m_values[10] = trimmed(text);
    FormatValueText(bar.turnoverRate, 0, 1, decimals, text, 0x400);
    m_values[11] = trimmed(text);
}

void CDrawHisTrendRTable::Clear()
{
    for (auto& value : m_values)
        value.clear();
    m_direction = 0;
}

void CDrawHisTrendRTable::Draw(HDC dc)
{
    if (IsRectEmpty(&m_rect))
        return;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(dc, GetChartFont(11));
    const int middle = m_rect.left + (m_rect.right - m_rect.left) / 2;
    for (int row = 0; row < kRows; ++row) {
        const int top = m_rect.top + row * kRowHeight;
        // A row that does not fit whole is left out together with all rows below it, so a low
        // window shows no cut text.
        if (top + kRowHeight > m_rect.bottom)
            break;
        RECT caption{m_rect.left + 4, top, middle, top + kRowHeight};
        SetTextColor(dc, ChartColour(CLR_FLAT));
        DrawText(dc, m_captions[row].c_str(), int(m_captions[row].size()), &caption, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        RECT value{middle, top, m_rect.right - 6, top + kRowHeight};
        // Rows 8 and 9, the price change and its percentage, take the rise or fall colour; the
        // other values stay neutral, as they do when the close equals the previous close.
        const bool signed_ = row == 8 || row == 9;
        const bool down = signed_ && m_direction < 0;
        const bool up = signed_ && m_direction > 0;
        SetTextColor(dc, ChartColour(down ? CLR_DOWN : up ? CLR_UP : CLR_ITEM_TEXT));
        DrawText(dc, m_values[row].c_str(), int(m_values[row].size()), &value, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    }
    SelectObject(dc, oldFont);
    SetBkMode(dc, oldMode);
}

// ---- the window ----

void (*CDialogHisTrend::s_deleted)(CDialogHisTrend*) = nullptr;

namespace {
std::mutex g_makerMutex;
std::function<std::shared_ptr<IQuoteWrapper>()> g_wrapperMaker;
} // namespace

// Replaces the source of wrappers for windows built afterwards; a window that already exists keeps
// its own. An empty function brings back IQuoteWrapper::create.
void CDialogHisTrend::SetWrapperMaker(std::function<std::shared_ptr<IQuoteWrapper>()> maker)
{
    std::lock_guard<std::mutex> guard(g_makerMutex);
    g_wrapperMaker = std::move(maker);
}

CDialogHisTrend::CDialogHisTrend(CTechKLineMgr* owner, const common::CodeProperty& security, IRegionNode* node,
                                 CWnd* parent)
    : candleview::CPaintedDialog(kTemplateId, parent), m_owner(owner), m_node(node), m_security(security)
{
    {
        // The maker runs with this mutex held, so it must not call SetWrapperMaker itself: a
        // std::mutex cannot be locked twice by one thread.
        std::lock_guard<std::mutex> guard(g_makerMutex);
        m_wrapper = g_wrapperMaker ? g_wrapperMaker() : IQuoteWrapper::create();
    }
    // Requests carry this relay as their receiver instead of the window, which lets the destructor
    // cut the link while the wrapper may still hold the relay.
    m_relay = std::make_shared<common::QuoteDataRelay>(this);
    fenshiData.SetOwner(this);
}

CDialogHisTrend::~CDialogHisTrend()
{
    // The relay goes first: an answer in flight finishes, none arrives afterwards.
    if (m_relay)
        m_relay->clearTarget();
    std::shared_ptr<IQuoteWrapper> wrapper;
    int share = -1, kline = -1;
    {
        // The wrapper and both ids are taken out under the lock, but the cancels run after it is
        // released, because an answer in progress may need the same mutex.
        std::lock_guard<std::mutex> guard(m_requestMutex);
        wrapper = std::move(m_wrapper);
        std::swap(share, m_shareRequest);
        std::swap(kline, m_klineRequest);
    }
    if (wrapper && share != -1)
        wrapper->cancelTimeShareDataRequest(share);
    if (wrapper && kline != -1)
        wrapper->cancelKlineDataRequest(kline);
    std::lock_guard<std::mutex> guard(m_dataMutex);
    m_panes.clear();
}

const platform::DialogTemplate& CDialogHisTrend::Template()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kTemplateId;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT | DS_CENTER;
        d.caption = "历史回忆";
        d.cx = 430;
        d.cy = 250;
        d.pointSize = 8;
        d.faceName = "MS Shell Dlg";
        return d;
    }();
    return t;
}

BOOL CDialogHisTrend::CreateModeless() { return CreateIndirect(Template(), m_pParentWnd); }

void CDialogHisTrend::SetWrapper(std::shared_ptr<IQuoteWrapper> wrapper)
{
    std::lock_guard<std::mutex> guard(m_requestMutex);
    m_wrapper = std::move(wrapper);
}

std::string CDialogHisTrend::text(unsigned id, const char* fallback) const { return languageText(id, fallback); }

BOOL CDialogHisTrend::OnInitDialog()
{
    CDialog::OnInitDialog();
    // No skin on this window: the skin engine paints a dialog's face itself and the window's
    // own picture (panes and table) would never show.
    m_titleSuffix = text(4588, " - [历史回忆(PageUp前一日 PageDown后一日)]");
    // Once set on the window, the menu belongs to it and is destroyed with it, so nothing here
    // frees it.
    HMENU menu = CreateMenu();
    AppendMenu(menu, MF_STRING, kPreviousDay, "前一日");
    AppendMenu(menu, MF_STRING, kNextDay, "后一日");
    ::SetMenu(m_hWnd, menu);
    std::lock_guard<std::mutex> guard(m_dataMutex);
    // The price pane has to come first: layoutChildren gives the first pane the upper area, and
    // the range, bar position and slot count are all read from the front pane.
    if (m_panes.empty()) {
        auto price = std::make_shared<CDrawTStockTrend>(this, m_node, 0.0f);
        price->SetStyle(1);
        m_panes.push_back(price);
        auto volume = std::make_shared<CDrawTStockTrendVolume>(this, m_node, 0.0f);
        volume->SetStyle(1);
        volume->ModifyStyle(0x88080, 0);
        m_panes.push_back(volume);
    }
    // One slot more than the trading minutes, since the first and the last minute both have a
    // point: 240 minutes need 241 slots, which is also the number used when stockType gives none.
    const int points = stockType.totalMinutes > 0 ? stockType.totalMinutes + 1 : 241;
    for (auto& pane : m_panes)
        pane->SetSlotCount(points);
    layoutChildren();
    return 1;
}

// The caller holds m_dataMutex. In a client area of 800 by 600 the split is at 600 and the panes
// meet at 30 + 570 * 2 / 3 = 410: price takes 30 to 410, volume 410 to 600, and the table starts
// at x 602.
void CDialogHisTrend::layoutChildren()
{
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    if (IsRectEmpty(&client))
        return;
    const int top = client.top + 30;
    m_split = client.left + (client.right - client.left) * 3 / 4;
    const int middle = top + (client.bottom - top) * 2 / 3;
    int i = 0;
    for (auto& pane : m_panes)
        pane->SetRect(i++ == 0 ? RECT{client.left, top, m_split, middle} : RECT{client.left, middle, m_split, client.bottom});
    m_table.SetRect(RECT{m_split + 2, client.top + 42, client.right, client.bottom});
}

void CDialogHisTrend::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    // A minimised window reports a size of 0; the last layout is then kept.
    if (cx > 0 && cy > 0) {
        std::lock_guard<std::mutex> guard(m_dataMutex);
        layoutChildren();
    }
}

void CDialogHisTrend::PaintContent(HDC dc)
{
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    if (!IsRectEmpty(&client)) {
        HBRUSH background = CreateSolidBrush(ChartColour(CLR_BACKGROUND));
        FillRect(dc, &client, background);
        DeleteObject(background);
        const ColorProperty* divider = GetChartColor(114);
        // A negative pen style is replaced by 0, a solid line, and the width is at least 1.
        HPEN pen = CreatePen(divider->penStyle < 0 ? 0 : divider->penStyle, std::max(1, int(divider->penWidth)),
                             divider->colour);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        MoveToEx(dc, client.left, client.top + 30, nullptr);
        LineTo(dc, client.right, client.top + 30);
        MoveToEx(dc, m_split, client.top + 30, nullptr);
        LineTo(dc, m_split, client.bottom);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
        const std::string name = m_security.shortName.empty() ? "-" : m_security.shortName;
        const int oldMode = SetBkMode(dc, TRANSPARENT);
        HGDIOBJ oldFont = SelectObject(dc, GetChartFont(11));
        SetTextColor(dc, ChartColour(CLR_SECURITY_NAME));
        RECT left{client.left, client.top, (client.left + m_split) / 2 - 6, client.top + 30};
        DrawText(dc, name.c_str(), int(name.size()), &left, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        // The right header names the day shown.
        std::string day = m_date > 0 ? std::to_string(m_date) + " " + GetWeekdayText(unsigned(m_date)) : "-";
        SetTextColor(dc, ChartColour(CLR_ITEM_TEXT));
        RECT right{(client.left + client.right) / 2 + 6, client.top, client.right, client.top + 30};
        DrawText(dc, day.c_str(), int(day.size()), &right, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        SelectObject(dc, oldFont);
        SetBkMode(dc, oldMode);
        // Held while the panes and the table draw, so an answer on another thread cannot change
        // the points halfway through a picture.
        std::lock_guard<std::mutex> guard(m_dataMutex);
        for (auto& pane : m_panes)
            if (pane->GetStyle() != 0)
                pane->Draw(dc);
        m_table.Draw(dc);
    }
}

// The rectangle is ignored and the whole window is redrawn. No erase is asked for, since
// PaintContent fills the background itself and erasing first would flicker.
void CDialogHisTrend::Invalidate(const RECT&)
{
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

// ---- days ----

void CDialogHisTrend::SetDate(int date)
{
    // The same date again keeps the figures and the running requests, so showing the window
    // repeatedly costs no new traffic.
    if (date == m_date)
        return;
    m_date = date;
    char title[32];
    std::snprintf(title, sizeof title, "%d", date);
    if (m_hWnd)
        ::SetWindowText(m_hWnd, (std::string(title) + " / " + GetWeekdayText(unsigned(date)) + m_titleSuffix).c_str());
    {
        std::lock_guard<std::mutex> guard(m_dataMutex);
        dataCount = m_nStartPos = m_nEndPos = 0;
        tradeDate = date;
        m_previousClose = 0;
        m_dayBar = common::KlineBar();
        // Another day's figures must not stand under this date until its own arrive.
        m_table.Clear();
        if (date != 0) {
            const int points = stockType.totalMinutes > 0 ? stockType.totalMinutes + 1 : 241;
            fenshiData.SetStock(m_security, points + 1, 0);
        }
    }
    // Called after m_dataMutex is released, because an answer may come while a request is still
    // being made and would need that mutex. Date 0 just clears the window.
    if (date != 0)
        requestDayData();
    Invalidate(RECT{});
}

// An id of -1 means that no request stands. An answer does not reset its id, because pushes for
// the same request keep coming under it.
std::pair<int, int> CDialogHisTrend::PendingRequests()
{
    std::lock_guard<std::mutex> guard(m_requestMutex);
    return {m_shareRequest, m_klineRequest};
}

// Replaces the requests of the previous day with those of m_date. The minutes are asked for in any
// case; the daily bar only if the calendar confirms m_date as a trading day, so without a calendar
// the table stays empty.
void CDialogHisTrend::requestDayData()
{
    std::shared_ptr<IQuoteWrapper> wrapper;
    int oldShare = -1, oldKline = -1, share = -1, kline = -1;
    {
        std::lock_guard<std::mutex> guard(m_requestMutex);
        wrapper = m_wrapper;
        if (!wrapper)
            return;
        oldShare = m_shareRequest;
        oldKline = m_klineRequest;
        // The new id is stored before the request goes out, so an answer that arrives during the
        // call is already recognised. From here on, answers under the old ids are dropped even if
        // their cancel comes too late.
        m_shareRequest = share = wrapper->generateRequestID();
        m_klineRequest = -1;
    }
    // The wrapper answers under its own lock and an answer reads the ids: it is called outside.
    if (oldShare != -1)
        wrapper->cancelTimeShareDataRequest(oldShare);
    if (oldKline != -1)
        wrapper->cancelKlineDataRequest(oldKline);
    common::TimeShareRequest minutes;
    minutes.code = m_security.codeId;
    minutes.date = uint32_t(m_date);
    minutes.callBacker = m_relay;
    if (!wrapper->requestTimeShareData(share, minutes).success) {
        std::lock_guard<std::mutex> guard(m_requestMutex);
        // The id is cleared only if it is still this request's own; a newer one must not be lost.
        if (m_shareRequest == share)
            m_shareRequest = -1;
    }
    auto calendar = common::ITradeCalendar::instance();
    const std::vector<uint32_t> days = calendar ? calendar->getTradingDays(uint32_t(m_date), 1) : std::vector<uint32_t>();
    // Only the shown day's own bar: the last trading day before a day without trading would put
    // another day's figures under this date.
    if (days.empty() || days.front() != uint32_t(m_date))
        return;
    {
        std::lock_guard<std::mutex> guard(m_requestMutex);
        m_klineRequest = kline = wrapper->generateRequestID();
    }
    common::KlineRequest bar;
    bar.code = m_security.codeId;
    bar.period = 11;
    bar.periodCount = 1;
    bar.maxCount = 1;
    // Times are written as date and time digits down to the millisecond: 20240605 becomes
    // 20240605000000000, and adding 235959999 gives 23:59:59.999 of the same day.
    bar.beginTime = uint64_t(days.front()) * 1000000000ull;
    bar.endTime = bar.beginTime + 235959999ull;
    bar.callBacker = m_relay;
    if (!wrapper->requestKlineData(kline, bar).success) {
        std::lock_guard<std::mutex> guard(m_requestMutex);
        if (m_klineRequest == kline)
            m_klineRequest = -1;
    }
}

// Acts only if a position was saved and the chart has since lost its own: a saved 320,150 replaces
// -1,-1, while a cursor still on the chart is left alone.
void CDialogHisTrend::restoreOwnerCursor()
{
    // The chart's cursor as it was when the window took the day: the step starts from it.
    if (m_ownerX > 0 && (m_owner->cursorX < 0 || m_owner->cursorY < 0)) {
        m_owner->cursorX = m_ownerX;
        m_owner->cursorY = m_ownerY;
    }
}

// The chart does the stepping, so its selection and this window stay on the same day: it moves its
// selected bar and is then asked to show the dialog, upon which showHistoryTrend passes the new
// date to SetDate. Without an owner nothing happens.
void CDialogHisTrend::OnPrevDay()
{
    if (!m_owner)
        return;
    restoreOwnerCursor();
    m_owner->MoveSelectedBar(0, 0);
    m_owner->ShowHisTrendDialog();
}

void CDialogHisTrend::OnNextDay()
{
    if (!m_owner)
        return;
    restoreOwnerCursor();
    m_owner->MoveSelectedBar(1, 1);
    m_owner->ShowHisTrendDialog();
}

BOOL CDialogHisTrend::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case kPreviousDay:
        OnPrevDay();
        return 1;
    case kNextDay:
        OnNextDay();
        return 1;
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

void CDialogHisTrend::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    if (key == VK_NEXT)
        OnNextDay();
    else if (key == VK_PRIOR)
        OnPrevDay();
    CDialog::OnKeyDown(key, repeat, flags);
}

void CDialogHisTrend::OnActivate(UINT state, CWnd* other, BOOL minimized)
{
    CDialog::OnActivate(state, other, minimized);
    // The window has no controls: it takes the keys itself, or Page Up and Page Down would go
    // on to the window that had them.
    if (state != WA_INACTIVE && m_hWnd) {
        // Focus already on this window or a child of it is left where it is.
        HWND focus = ::GetFocus();
        if (focus != m_hWnd && !::IsChild(m_hWnd, focus))
            ::SetFocus(m_hWnd);
    }
}

void CDialogHisTrend::OnLButtonDown(UINT flags, CPoint point)
{
    if (m_hWnd && ::GetFocus() != m_hWnd)
        ::SetFocus(m_hWnd);
    CDialog::OnLButtonDown(flags, point);
}

BOOL CDialogHisTrend::PreTranslateMessage(MSG* message)
{
    // The dialog manager would take the paging keys for its controls: the window steps days.
    if (message && message->message == WM_KEYDOWN && (message->wParam == VK_NEXT || message->wParam == VK_PRIOR) &&
        (message->hwnd == m_hWnd || ::IsChild(m_hWnd, message->hwnd))) {
        OnKeyDown(UINT(message->wParam), 1, 0);
        // The key counts as handled and is not dispatched again, as a second pass through
        // OnKeyDown would skip a day.
        return 1;
    }
    return CDialog::PreTranslateMessage(message);
}

void CDialogHisTrend::PostNcDestroy()
{
    // The chart forgets the window before the object goes.
    candleview::ForgetHistoryTrend(this);
    // The hook runs while the object is still whole, so it may read from it.
    if (s_deleted)
        s_deleted(this);
    // The window owns itself: it must come from new, and no pointer to it may be used after its
    // window is destroyed.
    delete this;
}

// ---- what the panes ask ----

int CDialogHisTrend::GetMainValueRange(double& maximum, double& minimum, double& reference)
{
    // Zeroed first, so that a caller that ignores the return value 0 still reads defined numbers
    // when there are no panes.
    maximum = minimum = reference = 0;
    // No lock is taken here, because a pane may ask while PaintContent holds m_dataMutex, which
    // the same thread cannot lock again.
    if (m_panes.empty())
        return 0;
    formula::MxDrawData hi, lo, ref;
    m_panes.front()->CalcValueRange(&hi, &lo, &ref);
    maximum = hi.value;
    minimum = lo.value;
    reference = ref.value;
    return 1;
}

// The index range is ignored: the window shows the whole day, so the scale is that of the main
// pane.
int CDialogHisTrend::CalcValueRange(int, int, double& maximum, double& minimum)
{
    double reference = 0;
    return GetMainValueRange(maximum, minimum, reference);
}

int CDialogHisTrend::GetPreClosePrice()
{
    // The close that came with the minutes is preferred, and the pane data's own value serves
    // until then. Both are cut to whole units, not rounded: 10250.7 gives 10250.
    if (m_previousClose > 0)
        return int(std::trunc(m_previousClose));
    return int(std::trunc(fenshiData.PreviousClose()));
}

int CDialogHisTrend::GetBarX(int index) { return m_panes.empty() ? -1 : m_panes.front()->GetBarX(index, -1); }

// Counts the slots of the whole day, not the points received, so a half-filled day keeps its full
// time axis.
int CDialogHisTrend::GetTrendPointCount() { return m_panes.empty() ? dataCount : m_panes.front()->GetSlotCount(); }

int CDialogHisTrend::GetTrendTimeText(std::string& text, int index, int mode)
{
    int64_t time = 0;
    return IndexToTime(time, index, text, mode == 4 ? 4 : 3, nullptr);
}

// The caller holds m_dataMutex; each visible pane is given its own rectangle again after the
// points have changed, so its place stays the same.
void CDialogHisTrend::refreshScales()
{
    for (auto& pane : m_panes)
        if (pane->GetStyle() != 0)
            pane->SetRect(pane->GetRect());
}

// ---- answers ----

void CDialogHisTrend::onHistoryKline(int id, const common::Result& result, const std::vector<common::KlineBar>& bars,
                                     const feedstore::IndicatorSeriesMap&)
{
    {
        std::lock_guard<std::mutex> guard(m_requestMutex);
        // Failed answers and those of a day already left are dropped. This lock ends before
        // m_dataMutex is taken, so the two are never held together here.
        if (!result.success || id == -1 || id != m_klineRequest)
            return;
    }
    {
        std::lock_guard<std::mutex> guard(m_dataMutex);
        if (!bars.empty())
            m_dayBar = bars.back();
        // The table needs both the bar and the previous close, which come with different answers.
        // If the bar is first it waits in m_dayBar, and onHistoryTimeShare fills the table.
        if (m_previousClose != 0)
            m_table.FillDay(m_security, m_dayBar, m_previousClose, m_date);
    }
    Invalidate(RECT{});
}

void CDialogHisTrend::onRealTimeKline(int id, const common::Result& result, const std::vector<common::KlineBar>& bars,
                                      const feedstore::IndicatorPointMap&)
{
    {
        std::lock_guard<std::mutex> guard(m_requestMutex);
        if (!result.success || id == -1 || id != m_klineRequest || bars.empty())
            return;
    }
    {
        std::lock_guard<std::mutex> guard(m_dataMutex);
        if (m_previousClose != 0)
            m_table.FillDay(m_security, bars.back(), m_previousClose, m_date);
    }
    Invalidate(RECT{});
}

// Takes the day's minutes as a whole, along with the previous close from the first point, and
// completes the table if the daily bar is already there.
void CDialogHisTrend::onHistoryTimeShare(int id, const common::Result& result,
                                         const std::vector<common::TimeShareData>& points,
                                         const feedstore::IndicatorSeriesMap&)
{
    {
        std::lock_guard<std::mutex> guard(m_requestMutex);
        if (!result.success || id == -1 || id != m_shareRequest)
            return;
    }
    {
        std::lock_guard<std::mutex> guard(m_dataMutex);
        // An empty answer or a close that is not a finite number leaves the earlier value, so no
        // NaN reaches the percentages.
        if (!points.empty() && std::isfinite(points.front().previousClose))
            m_previousClose = points.front().previousClose;
        dataCount = m_nEndPos = fenshiData.UpdataTreadEx(points, 0);
        m_nStartPos = 0;
        if (m_dayBar.time != 0)
            m_table.FillDay(m_security, m_dayBar, m_previousClose, m_date);
        refreshScales();
    }
    Invalidate(RECT{});
}

void CDialogHisTrend::onRealTimeTimeShare(int id, const common::Result& result,
                                          const std::vector<common::TimeShareData>& points,
                                          const feedstore::IndicatorPointMap&)
{
    {
        std::lock_guard<std::mutex> guard(m_requestMutex);
        if (!result.success || id == -1 || id != m_shareRequest)
            return;
    }
    {
        std::lock_guard<std::mutex> guard(m_dataMutex);
        // Points with a negative price or one that is not a number are skipped, so they cannot
        // distort the scale.
        for (const auto& point : points)
            if (std::isfinite(point.price) && point.price >= 0)
                fenshiData.UpdateRealTimePoint(point);
        // The count is read back from the stored data and not from the size of the push, as some
        // of its points may have been skipped.
        dataCount = m_nEndPos = fenshiData.Filled();
        m_nStartPos = 0;
        refreshScales();
    }
    Invalidate(RECT{});
}

// ---- the chart's command ----

namespace candleview {
namespace {
// Holds at most one window per chart. The map owns neither side and has no lock, so it belongs to
// the thread that runs the windows.
std::map<CTechKLineMgr*, CDialogHisTrend*>& windows()
{
    static std::map<CTechKLineMgr*, CDialogHisTrend*> open;
    return open;
}

// Searches by value because a closing window knows only itself, and returns right after the erase,
// which leaves the iterator invalid.
void forget(CDialogHisTrend* dialog)
{
    for (auto it = windows().begin(); it != windows().end(); ++it)
        if (it->second == dialog) {
            windows().erase(it);
            return;
        }
}

int showHistoryTrend(CTechKLineMgr& chart)
{
    CDialogHisTrend*& open = windows()[&chart];
    if (open && open->GetCodeRecord()->codeId.code != chart.GetCodeProperty().codeId.code) {
        // Another security: a new window of its own.
        open->DestroyWindow();
        open = nullptr;
    }
    if (!open) {
        auto* dialog = new CDialogHisTrend(&chart, chart.GetCodeProperty(), chart.GetRegionNode(),
                                           chart.GetHostWnd() ? CWnd::FromHandle(chart.GetHostWnd()) : nullptr);
        // Has to be set before CreateModeless, since OnInitDialog takes the panes' slot count from
        // it.
        dialog->stockType = chart.stockType;
        if (!dialog->CreateModeless()) {
            delete dialog;
            windows().erase(&chart);
            return 0;
        }
        windows()[&chart] = dialog;
    }
    CDialogHisTrend* dialog = windows()[&chart];
    dialog->ShowWindow(SW_SHOW);
    dialog->SetDate(chart.hisTrendDate);
    // Saved even if the date is unchanged, so the next step starts from the chart's latest cursor.
    dialog->SetOwnerCursor(chart.cursorX, chart.cursorY);
    return 1;
}
} // namespace

// Uses find, as indexing the map would add an empty entry for every chart asked about.
CDialogHisTrend* HistoryTrendOf(CTechKLineMgr* chart)
{
    auto found = windows().find(chart);
    return found == windows().end() ? nullptr : found->second;
}

void InstallHistoryTrendHook()
{
    // Starts from the hooks already in place, so the commands not replaced here keep their
    // handlers.
    ChartCommandHooks hooks = DefaultCommandHooks();
    hooks.showHisTrendDialog = &showHistoryTrend;
    hooks.chartClosing = [](CTechKLineMgr& chart) {
        // A chart that goes takes its window with it; the window forgets the chart first.
        if (CDialogHisTrend* dialog = HistoryTrendOf(&chart)) {
            dialog->DetachOwner();
            // Destroying the window ends in PostNcDestroy, which removes the map entry and deletes
            // the dialog; the pointer is dead after this call.
            dialog->DestroyWindow();
        }
        // Does nothing if the entry has already gone, and clears one that holds no window.
        windows().erase(&chart);
        return 0;
    };
    SetDefaultCommandHooks(hooks);
}

void ForgetHistoryTrend(CDialogHisTrend* dialog) { forget(dialog); }
} // namespace candleview
