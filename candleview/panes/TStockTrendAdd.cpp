/*
 * Draws another security's minute prices as a line over the chart's price pane and answers its two
 * title items. RequestTrendData sends requests through m_wrapper with m_relay as callback; the
 * answers reach onHistoryTimeShare and onRealTimeTimeShare, which drop unknown request ids, write
 * into m_model and invalidate the owner. Draw then takes a range from CalcValueRange and paints
 * what the model holds. m_dataLock guards the model, the dates and m_firstPoint, m_requestLock
 * guards the request ids, and no method here holds both at once.
 */
#include "TStockTrendAdd.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ChartColors.h"
#include "ManagerBase.h"
#include "MxBaseDC.h"
#include "common/TimeHelper.h"
#include "common/TradeCalendar.h"
#include "formula/FormulaLine.h"
#include "util/ValueFormatter.h"

CDrawTStockTrendAdd::CDrawTStockTrendAdd(CManagerBase* owner, IRegionNode* regionNode, float barWidth,
                                         std::shared_ptr<IQuoteWrapper> wrapper)
    : CDrawTStockTrend(owner, regionNode, barWidth), m_wrapper(std::move(wrapper))
{
    m_lineColour = GetExtraColorCount() > 0 ? GetColorPropertyAt(0) : nullptr;
    m_model.SetOwner(owner);
    if (!m_wrapper)
        m_wrapper = IQuoteWrapper::create();
    // Requests carry this relay as their callback instead of the pane itself, so the destructor
    // can cut the link while a request still holds a reference to the relay.
    m_relay = std::make_shared<common::QuoteDataRelay>(this);
}

CDrawTStockTrendAdd::~CDrawTStockTrendAdd()
{
    // The target is cleared before anything else is torn down, because the relay is shared with
    // the requests and can outlive the pane.
    if (m_relay)
        m_relay->clearTarget();
    std::set<int> held;
    {
        // The ids are swapped out under the lock and cancelled after it is released, so a callback
        // that needs m_requestLock is not held up by the cancel calls.
        std::lock_guard<std::mutex> lock(m_requestLock);
        held.swap(m_requests);
    }
    if (m_wrapper)
        for (int id : held)
            m_wrapper->cancelTimeShareDataRequest(id);
    m_wrapper.reset();
    m_relay.reset();
}

common::CodeProperty& CDrawTStockTrendAdd::SetCodeProperty(const common::CodeProperty& code)
{
    // The pane keeps its own copy: requests are built from it, and sameAsChart compares it with
    // the owner's record.
    m_stock = code;
    return CDrawTStockTrend::SetCodeProperty(code);
}

int CDrawTStockTrendAdd::GetPaneKind() { return 4; }

COLORREF CDrawTStockTrendAdd::SetLineColor(ColorProperty* entry)
{
    // A null entry goes back to the first extra colour. With no extra colours either, the pointer
    // stays null: GetTitleItems then adds nothing and Draw falls back to GetChartColor(10).
    m_lineColour = entry ? entry : (GetExtraColorCount() > 0 ? GetColorPropertyAt(0) : nullptr);
    return m_lineColour ? m_lineColour->colour : 0;
}

// Open request ids stay in m_requests, and with m_dates empty a later answer to one of them is
// taken whatever its date.
int CDrawTStockTrendAdd::ResetData()
{
    std::lock_guard<std::mutex> lock(m_dataLock);
    m_model.Clear();
    m_dates.clear();
    return 1;
}

std::set<int> CDrawTStockTrendAdd::Requests()
{
    std::lock_guard<std::mutex> lock(m_requestLock);
    return m_requests;
}

std::vector<uint32_t> CDrawTStockTrendAdd::TradingDates()
{
    std::lock_guard<std::mutex> lock(m_dataLock);
    return m_dates;
}

int CDrawTStockTrendAdd::ModelPointCount()
{
    std::lock_guard<std::mutex> lock(m_dataLock);
    return m_model.Filled();
}

// Takes one of two paths. Without multiDay the open requests are cancelled and the given dates, or
// the latest trading day, are requested afresh. With multiDay the model already held is enlarged
// and a single older day is requested. Answers 0 without a security or wrapper, or when the
// request of the first path fails, otherwise 1.
int CDrawTStockTrendAdd::RequestTrendData(const common::CodeProperty& code, const std::vector<uint32_t>& dates,
                                          int multiDay)
{
    if (!code.codeId.code.empty() &&
        (code.codeId.code != m_stock.codeId.code || code.codeId.market != m_stock.codeId.market))
        SetCodeProperty(code);
    if (m_stock.codeId.code.empty() || !m_wrapper)
        return 0;
    // An empty date list counts as one day, so the sizes below stay above zero.
    const int days = std::max<int>(1, int(dates.size()));
    const int perDay = m_model.PointsPerDay() > 0 ? m_model.PointsPerDay() : 241;
    {
        std::lock_guard<std::mutex> lock(m_dataLock);
        m_model.SetDays(days);
        // Room is made here just for an unallocated model: two days of 241 points ask for 2 * 241
        // + 1 = 483.
        if (!multiDay && m_model.Capacity() == 0)
            m_model.SetStock(m_stock, days * perDay + 1, 1);
    }
    if (!multiDay) {
        // The old security's requests end before the new one starts.
        std::set<int> held;
        {
            std::lock_guard<std::mutex> lock(m_requestLock);
            held.swap(m_requests);
        }
        for (int id : held)
            m_wrapper->cancelTimeShareDataRequest(id);
        const int id = m_wrapper->generateRequestID();
        common::Result result = common::Result::ok();
        if (dates.empty()) {
            uint32_t serverDate = 0, serverTime = 0;
            TimeHelper::getServerTime(serverDate, serverTime);
            // The server's date stands in when there is no calendar or it answers an empty list.
            uint32_t day = serverDate;
            if (auto calendar = common::ITradeCalendar::instance()) {
                const std::vector<uint32_t> latest = calendar->getTradingDays(serverDate, 1);
                if (!latest.empty())
                    day = latest.back();
            }
            common::TimeShareRequest request;
            request.code = m_stock.codeId;
            request.date = day;
            request.callBacker = m_relay;
            result = m_wrapper->requestTimeShareData(id, request);
        } else {
            TimeShareDatesRequest request;
            request.code = m_stock.codeId;
            request.dates = dates;
            request.callBacker = m_relay;
            result = m_wrapper->requestMultiDayTimeShareData(id, request);
        }
        // A failed request leaves no id behind. The id of an accepted one is what lets its answers
        // through in both callbacks.
        if (result.success) {
            std::lock_guard<std::mutex> lock(m_requestLock);
            m_requests.insert(id);
        }
        std::lock_guard<std::mutex> lock(m_dataLock);
        // The order matters later: onHistoryTimeShare turns a date's position in this list into
        // the day it fills, with the newest at 0.
        m_dates = dates;
        return result.success ? 1 : 0;
    }
    // Several days before the session: the days end with the previous trading day.
    if (days >= 2) {
        int count = 0;
        {
            std::lock_guard<std::mutex> lock(m_dataLock);
            const int perDayPoints = m_model.PointsPerDay() > 0 ? m_model.PointsPerDay() : 241;
            // Five days of 241 points need 1206. A model that large is left as it is and no
            // request goes out.
            if (m_model.Capacity() >= days * perDayPoints + 1)
                return 1; // allocated for enough days already
            // An empty model starts with the room of one day, 242 at 241 points a day, before
            // ExpandToDays enlarges it.
            if (m_model.Capacity() == 0)
                m_model.SetStock(m_stock, perDayPoints + 1, 1);
            m_model.SetDays(days);
            int filled = 0;
            count = m_model.ExpandToDays(filled);
        }
        // Called after the block above has released m_dataLock, which is not recursive, since this
        // virtual call lays the pane out again.
        SetSlotCount(count);
        uint32_t serverDate = 0, serverTime = 0;
        TimeHelper::getServerTime(serverDate, serverTime);
        auto calendar = common::ITradeCalendar::instance();
        if (!calendar)
            return 1;
        uint32_t date = serverDate;
        // Early in the day the list must not end with today. If the calendar answers the 4th and
        // the 5th and today is the 5th, the 4th is used; if today is the 6th, the 5th is.
        if (serverTime < 90000000) {
            const std::vector<uint32_t> two = calendar->getTradingDays(serverDate, 2);
            if (two.size() == 2)
                date = two.back() == serverDate ? two.front() : two.back();
        }
        std::vector<uint32_t> list = calendar->getTradingDays(date, days);
        std::reverse(list.begin(), list.end()); // newest first
        {
            std::lock_guard<std::mutex> lock(m_dataLock);
            m_dates = list;
        }
        // A calendar that answers fewer days than wanted leads to no request. The day asked for is
        // the oldest one, last in the newest-first list, and ids already open are kept, unlike on
        // the first path.
        if (int(list.size()) == days) {
            const int id = m_wrapper->generateRequestID();
            common::TimeShareRequest request;
            request.code = m_stock.codeId;
            request.date = list.back();
            request.callBacker = m_relay;
            if (m_wrapper->requestTimeShareData(id, request).success) {
                std::lock_guard<std::mutex> lock(m_requestLock);
                m_requests.insert(id);
            }
        }
    }
    return 1;
}

// The day an answer belongs to is read from its first point, not from the request id, because one
// request can cover several dates. An empty answer counts as the server's current date.
void CDrawTStockTrendAdd::onHistoryTimeShare(int requestId, const common::Result& result,
                                             const std::vector<common::TimeShareData>& points,
                                             const feedstore::IndicatorSeriesMap&)
{
    {
        std::lock_guard<std::mutex> lock(m_requestLock);
        if (!result.success || m_requests.count(requestId) == 0)
            return;
    }
    {
        std::lock_guard<std::mutex> lock(m_dataLock);
        uint32_t date = 0;
        if (!points.empty()) {
            // The date sits above the nine lowest decimal digits of the time value, so the
            // division leaves just the date.
            date = uint32_t(points.front().time / 1000000000ull);
        } else {
            uint32_t t = 0;
            TimeHelper::getServerTime(date, t);
        }
        const auto at = std::find(m_dates.begin(), m_dates.end(), date);
        if (!m_dates.empty() && at == m_dates.end())
            return; // a day the request did not ask for
        const int i = m_dates.empty() ? 0 : int(at - m_dates.begin());
        // The newest day, or any day when there is no list, goes in with the number of older days
        // before it: 2 for a list of three dates. An older day goes in by its position, 1 or 2 in
        // that list.
        if (m_dates.size() < 1 || i == 0) {
            m_model.UpdataTreadEx(points, m_dates.empty() ? 0 : int(m_dates.size()) - i - 1);
        } else {
            int filled = 0;
            m_model.UpdateHisTrend(i, int(date), points, filled);
        }
        m_firstPoint = 0;
    }
    // Done after m_dataLock is released: Draw takes the same non-recursive lock and would block
    // forever if the owner painted within this call.
    if (m_owner)
        m_owner->Invalidate(RECT{});
}

// The history answer does not remove its id from m_requests, so pushes that arrive later under the
// same id still pass the check here.
void CDrawTStockTrendAdd::onRealTimeTimeShare(int requestId, const common::Result& result,
                                              const std::vector<common::TimeShareData>& points,
                                              const feedstore::IndicatorPointMap&)
{
    {
        std::lock_guard<std::mutex> lock(m_requestLock);
        if (!result.success || m_requests.count(requestId) == 0)
            return;
    }
    {
        std::lock_guard<std::mutex> lock(m_dataLock);
        // Several days: pushes build the newest (first) day only.
        for (const common::TimeShareData& p : points)
            if (m_dates.empty() || uint32_t(p.time / 1000000000ull) == m_dates.front())
                m_model.UpdateRealTimePoint(p);
        m_firstPoint = 0;
    }
    if (m_owner)
        m_owner->Invalidate(RECT{});
}

// Also true while the owner has no record or an empty code, so nothing is drawn or titled until
// the chart has a security to compare with.
bool CDrawTStockTrendAdd::sameAsChart()
{
    const common::CodeProperty* chart = m_owner ? m_owner->GetCodeRecord() : nullptr;
    return !chart || chart->codeId.code.empty() ||
           (chart->codeId.code == m_stock.codeId.code && chart->codeId.market == m_stock.codeId.market);
}

void CDrawTStockTrendAdd::SetPresetRange(double high, double low)
{
    std::lock_guard<std::mutex> lock(m_dataLock);
    m_model.SetPresetRange(high, low);
}

// The larger distance from the reference sets both ends. With a reference of 10000 and points from
// 9900 to 10300 the distance is 300, the range 9700 to 10300 and the fraction 0.03.
int CDrawTStockTrendAdd::CalcValueRange(formula::MxDrawData* maxCell, formula::MxDrawData* minCell,
                                        formula::MxDrawData* refCell)
{
    std::lock_guard<std::mutex> lock(m_dataLock);
    // Symmetric by the line's own distance from its reference (no minimum half range).
    const double ref = std::trunc(m_model.PreviousClose());
    double high = m_model.PresetHigh(), low = m_model.PresetLow();
    if (high == 0 && low == 0) {
        // No preset range: the points' prices give it. A price of 0 or below is no trade, except
        // on a chart whose own security (not an index) has both limit prices known and equal,
        // where every point is a price.
        const common::CodeProperty* chart = m_owner ? m_owner->GetCodeRecord() : nullptr;
        const bool everyPrice = chart && !chart->codeId.code.empty() && chart->codeId.kind != 2 &&
                                chart->limitUpPrice != 0 && chart->limitUpPrice == chart->limitDownPrice;
        const auto& prices = m_model.Prices();
        const int n = std::min<int>(int(prices.size()), m_model.Filled());
        // The limits start crossed, so high < low afterwards means that no point counted, and the
        // range collapses onto the reference.
        high = -2147483648.0, low = 2147483647.0;
        for (int i = std::max(0, m_firstPoint); i < n; ++i) {
            const double p = prices[size_t(i)].price;
            if (p > 0 || everyPrice) {
                high = std::max(high, p);
                low = std::min(low, p);
            }
        }
        if (high < low)
            high = low = ref;
    }
    const double d = std::max(std::fabs(high - ref), std::fabs(ref - low));
    TrendFraction fraction{m_upperMargin, m_upperOn, m_riseRatio, false, 0};
    double maximum = ref + d, minimum = ref - d;
    // A locked fraction overrides the points: 0.1 at a reference of 10000 gives 9000 to 11000,
    // while the last fraction still follows the points. Without a positive reference no fraction
    // can be formed, and both keep their former values.
    if (ref > 0) {
        fraction.last = float(d / ref);
        if (fraction.locked) {
            maximum = (1 + fraction.stored) * ref;
            minimum = (1 - fraction.stored) * ref;
        } else {
            fraction.stored = float(d / ref);
        }
    }
    // The inherited GetRiseRatio calls this method and then reads m_riseRatio, so the result has
    // to be written back.
    m_upperMargin = fraction.stored;
    m_riseRatio = fraction.last;
    if (maxCell)
        maxCell->value = maximum;
    if (minCell)
        minCell->value = minimum;
    if (refCell)
        refCell->value = ref;
    return 1;
}

// Answers -1 when nothing was painted and 0 after painting.
BOOL CDrawTStockTrendAdd::Draw(HDC dc)
{
    if (!m_owner || !dc || m_slots.empty() || IsRectEmpty(&m_graphRect) || !m_scale || sameAsChart())
        return -1;
    if (IsHidden())
        ModifyStyle(0, 0x8000000);
    m_secondRect = RECT{};
    formula::MxDrawData maxCell, minCell, refCell;
    // This must come before the lock on the next line: CalcValueRange locks m_dataLock itself, and
    // a second lock by the same thread would deadlock.
    CalcValueRange(&maxCell, &minCell, &refCell);
    std::lock_guard<std::mutex> lock(m_dataLock);
    int a = 0, e = 0;
    m_owner->GetViewRange(a, e);
    const auto& prices = m_model.Prices();
    // The smallest of three limits: with 483 prices held, 120 filled and a view of 241, 120 points
    // are drawn.
    const int visible = std::min(std::min<int>(int(prices.size()), m_model.Filled()), e - a);
    if (visible <= 0)
        return -1;
    CMxBaseDC wrapper(dc);
    const int savedMode = GetBkMode(dc);
    m_scale->BeginDraw(&wrapper);
    // The scale gets prices divided by 1000, so 10300 becomes 10.3, whereas DrawTrendArea below
    // takes the limits undivided, in the same unit as the points.
    m_scale->SetValueRange(minCell.value / 1000, maxCell.value / 1000,
                           refCell.value != -1 && refCell.value != 2147483647.0 ? refCell.value / 1000 : 0, 1,
                           m_stock.priceDecimals);
    std::vector<TrendPricePoint> points;
    for (int i = m_firstPoint; i < m_firstPoint + visible && i < int(prices.size()); ++i)
        points.push_back(TrendPricePoint{prices[size_t(i)].price, 0});
    m_scale->DrawTrendArea(0x10000000, SlotRange{m_slots.data(), 0, m_slotCount}, points.data(), int(points.size()),
                           int(maxCell.value), int(minCell.value), m_lineColour ? m_lineColour : GetChartColor(10), 0, 0,
                           nullptr);
    m_scale->EndDraw();
    SetBkMode(dc, savedMode);
    return 0;
}

// Shows the last filled price, or the previous close when that is 0; if both are 0 the text stays
// a single blank. The items are created with new and the pane keeps no pointer to them, so they
// belong to whoever holds the list.
int CDrawTStockTrendAdd::GetTitleItems(std::vector<TitleItem*>& items, int)
{
    if (!m_lineColour || !m_owner || sameAsChart())
        return 0;
    std::lock_guard<std::mutex> lock(m_dataLock);
    const auto& prices = m_model.Prices();
    const int n = std::min<int>(int(prices.size()), m_model.Filled());
    int price = n > 0 ? int(prices[size_t(n) - 1].price) : 0;
    if (price == 0)
        price = int(m_model.PreviousClose());
    char text[kValueTextSize] = " ";
    if (price != 0) {
        const int64_t unit = m_stock.priceScale > 0 ? int64_t(m_stock.priceScale) : 1000;
        FormatPriceText(price, 0, unit, short(m_stock.priceDecimals), text, 0x1000);
    }
    items.push_back(new TitleItem(m_stock.shortName, m_lineColour->colour, this, 0, 0, 1));
    items.push_back(new TitleItem(text, m_lineColour->colour, this, 0, 0, -1));
    return 1;
}
