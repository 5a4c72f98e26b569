// The time-sharing chart's structure: creation, layout, requests, answers, security changes and
// linkage. Painting, the title line, the cursor and input are in DrawFenShiPaint.cpp.
#include "DrawFenShi.h"

#include <algorithm>
#include <cmath>

#include "DiagramFactory.h"
#include "DrawBottom.h"
#include "DialogHisTrend.h"
#include "DrawBox.h"
#include "FenshiMgr.h"
#include "IQuoteWrapper.h"
#include "CandleviewLog.h"
#include "TStockTrend.h"
#include "common/QuoteDataRelay.h"
#include "common/TimeHelper.h"
#include "common/TradeCalendar.h"
#include "datacenter/ICodePropertyMng.h"
#include "holder/IRegionNode.h"
#include "holder/IRequestCollector.h"
#include "lang/ILexipack.h"
#include "modhost/IModulePluginMgr.h"

namespace {

// The machine's own date as a number in yyyymmdd form. It names the chart's day only until a
// history answer brings the day of its data.
int localDate()
{
    uint32_t date = 0, time = 0;
    TimeHelper::getLocalTime(date, time);
    return int(date);
}

// The day a request asks for: the server date, or the last trading day before it when the
// calendar knows the server date is none (a weekend shows the last session).
uint32_t requestDate()
{
    uint32_t date = 0, time = 0;
    TimeHelper::getServerTime(date, time);
    // Without a calendar, or when it returns no day, the server date goes out unchanged. The
    // comparison below lets the calendar move the request back but not forward.
    if (auto calendar = common::ITradeCalendar::instance()) {
        const std::vector<uint32_t> latest = calendar->getTradingDays(date, 1);
        if (!latest.empty() && latest.back() <= date)
            date = latest.back();
    }
    return date;
}

// A minute that cannot be a price: not a number, negative or beyond any price held.
bool validPoint(const common::TimeShareData& point)
{
    constexpr double kLargest = 1e13;
    // Zero passes as a price and as a previous close. The average price is limited only in size,
    // so a negative average passes too.
    return std::isfinite(point.price) && point.price >= 0 && point.price < kLargest &&
           std::isfinite(point.averagePrice) && std::fabs(point.averagePrice) < kLargest && point.volume >= 0 &&
           std::isfinite(point.previousClose) && point.previousClose >= 0 && point.previousClose < kLargest;
}

// All three fields must agree: the same code in another market or of another kind is a different
// security.
bool sameSecurity(const common::CodeID& a, const common::CodeID& b)
{
    return a.code == b.code && a.market == b.market && a.kind == b.kind;
}

} // namespace

CDrawFenShi::CDrawFenShi(int single)
{
    m_single = single;
    m_priceCaption = text(4547, "价");
    m_volumeCaption = text(4548, "量");
    m_rangeCaption = text(4549, "幅");
    // A single chart starts active and without highlight; a chart made with 0, as the
    // compositions' cell is, starts the other way round.
    m_active = single ? 1 : 0;
    m_highlight = single ? 0 : 1;
    tradeDate = localDate();
    cursorX = cursorY = -1;
    m_lastX = m_lastY = -1;
    m_stockList = 1;
    // -1 means that no request is pending; pendingIs and CancelTimeShare both rely on it.
    m_requestId = -1;
    m_wrapper = IQuoteWrapper::create();
    // Requests carry the relay and not the chart as their receiver, so the destructor can cut off
    // answers by clearing the relay's target.
    m_relay = std::make_shared<common::QuoteDataRelay>(this);
}

CDrawFenShi::~CDrawFenShi()
{
    // The pending request ends and the wrapper goes first; clearing the relay then waits for a
    // callback in flight, and nothing reaches the chart afterwards.
    CancelTimeShare();
    {
        std::lock_guard<std::mutex> guard(m_requestMutex);
        m_wrapper.reset();
    }
    if (m_relay)
        m_relay->clearTarget();
    // Taken only after the relay is cleared: a callback in flight needs this mutex to finish, so
    // holding it while clearTarget waits would deadlock.
    std::lock_guard<std::mutex> guard(m_chartMutex);
    delete m_box;
    m_box = nullptr;
    delete m_bottom;
    m_bottom = nullptr;
    m_panes.clear();
    m_relay.reset();
}

std::string CDrawFenShi::text(unsigned id, const char* fallback) const
{
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    auto* language =
        manager ? static_cast<ILexipack*>(manager->GetServiceObject("Lexipack.CLexipack", nullptr)) : nullptr;
    // A missing plug-in manager, a missing language service and an empty text all lead to the
    // fallback, so a caption is not lost when the language pack is absent.
    std::string found = language ? language->GetText(id) : std::string();
    return found.empty() ? std::string(fallback) : found;
}

void CDrawFenShi::SetWrapper(std::shared_ptr<IQuoteWrapper> wrapper)
{
    // The pending id came from the old wrapper, so it is cancelled there before the exchange. It
    // also has to precede the guard, because CancelTimeShare locks the same non-recursive mutex.
    // The new wrapper sends nothing until the next request.
    CancelTimeShare();
    std::lock_guard<std::mutex> guard(m_requestMutex);
    m_wrapper = std::move(wrapper);
}

BOOL CDrawFenShi::UpdateParam(IDrawBaseParam* param)
{
    std::lock_guard<std::mutex> guard(m_chartMutex);
    if (param)
        m_block = param->GetInt("IsBlock", 0);
    return 1;
}

BOOL CDrawFenShi::Create(IDrawBaseParam* param)
{
    std::lock_guard<std::mutex> guard(m_chartMutex);
    if (m_single && param)
        m_block = param->GetInt("IsBlock", 0);
    cursorX = cursorY = -1;
    m_cursorIndex = 0;
    dataCount = 0;
    // Create may run again: the panes, the bottom line and the box are made only when absent,
    // while the cursor and the point count are reset on each call.
    if (m_panes.empty()) {
        // The value columns are measured on seven digits: an index's "3605.56" fits whole.
        makePanes("9999999");
        if (!m_bottom) {
            m_bottom = new CDrawBottom(this, m_pRegionNode);
            m_bottom->SetStyle(1);
        }
    }
    // A composition's chart wants the box without asking. A single chart wants it only when
    // display_drawbox is nonzero, and otherwise has its cursor switched off as well.
    int wanted = 1;
    if (m_single) {
        wanted = param ? param->GetInt("display_drawbox", 0) : 0;
        if (wanted == 0)
            SetCursorOff(1);
    }
    if (param)
        m_drawBoxVisible = param->GetInt("DrawBoxVisible", 0);
    if (!m_box && wanted && m_drawBoxVisible == 0)
        m_box = new CDrawBox(this);
    if (m_box) {
        m_box->SetBoxType(1, 0);
        m_box->shown = 0;
    }
    return 1;
}

void CDrawFenShi::makePanes(const char* sample)
{
    // The order of insertion matters: pricePane takes the first entry, axisPane the second, and
    // SetRect places the panes by the same positions.
    auto price = std::make_shared<CDrawTStockTrend>(this, m_pRegionNode, 0.0f);
    price->SetStyle(1);
    price->Scale()->SetSampleTexts(sample, sample);
    m_panes.push_back(price);
    // The volume pane draws the time axis under both panes.
    auto volume = std::make_shared<CDrawTStockTrendVolume>(this, m_pRegionNode, 0.0f);
    volume->SetStyle(1);
    volume->Scale()->SetSampleTexts(sample, sample);
    m_panes.push_back(volume);
}

void CDrawFenShi::SetRegionNode(IRegionNode* node)
{
    {
        // Under the rectangle mutex: the history and pushes arriving on the data centre's
        // threads invalidate the region (Invalidate), which the layout sets here.
        std::lock_guard<std::mutex> guard(m_rectMutex);
        m_pRegionNode = node;
    }
    // Panes receive the node they were built with, so a node set or changed after Create has to be
    // handed on here.
    for (auto& pane : m_panes) {
        pane->SetParentDraw(GetParentDraw());
        pane->SetRegionNode(node);
    }
    if (m_bottom)
        m_bottom->SetRegionNode(node);
}

CTechKLineImp* CDrawFenShi::pricePane() const { return m_panes.empty() ? nullptr : m_panes.front().get(); }

CTechKLineImp* CDrawFenShi::axisPane() const { return m_panes.size() < 2 ? nullptr : std::next(m_panes.begin())->get(); }

BOOL CDrawFenShi::SetRect(RECT rect)
{
    std::lock_guard<std::mutex> guard(m_chartMutex);
    m_rect = rect;
    {
        // The rectangle mutex is taken inside the chart mutex. Code that needs both must keep this
        // order, or two threads can block each other.
        std::lock_guard<std::mutex> rectGuard(m_rectMutex);
        m_paintRect = rect;
    }
    // An empty rectangle is stored, but the panes, the box and the cursor keep their last layout.
    if (IsRectEmpty(&rect))
        return 1;
    RECT rest = rect;
    if (m_bottom && m_bottomShown) {
        m_bottom->SetRect(RECT{rect.left, rect.bottom - 20, rect.right, rect.bottom});
        rest.bottom -= 20;
    }
    const int split = rest.top + (rest.bottom - rest.top) * 2 / 3;
    int i = 0;
    for (auto& pane : m_panes) {
        if (i == 0)
            pane->SetRect(RECT{rest.left, rest.top, rest.right, split});
        else if (i == 1)
            pane->SetRect(RECT{rest.left, split, rest.right, rest.bottom});
        ++i;
    }
    CTechKLineImp* price = pricePane();
    if (m_box && price) {
        // The scale rectangle is read as insets from the chart's edges, which keeps the box inside
        // the left value column. With the chart at left 100 and top 50, and insets of 60 and 20,
        // CalcSize receives 106, 78, 160 and 330.
        const RECT insets = price->GetScaleRect(0);
        m_box->CalcSize(rect.left + 6, rect.top + insets.top + 8, rect.left + insets.left,
                        rect.top + insets.top + 260);
    }
    // The cursor is held in pixels, which a new layout makes stale, so it is placed again from its
    // point index. Both coordinates at -1 mean there is no cursor to move.
    if (price && m_cursorIndex >= 0 && (cursorX != -1 || cursorY != -1)) {
        const int at = m_cursorIndex - m_nStartPos;
        MoveCursor(price->GetBarX(at, -1), price->GetCloseY(at), at);
    }
    return 1;
}

void CDrawFenShi::SetStyle(DWORD style)
{
    // The style doubles as a switch: nonzero asks for the security's data, zero ends the pending
    // request. Without a security it is only stored.
    m_dwStyle = style;
    if (m_codeProperty.codeId.code.empty())
        return;
    if (style)
        RequestTimeShare(m_codeProperty.codeId);
    else
        CancelTimeShare();
}

common::CodeProperty& CDrawFenShi::SetCodeProperty(const common::CodeProperty& record)
{
    // A single chart ignores the record, since its security comes through linkage. The reference
    // returned is the chart's own record, which can therefore differ from the one passed in.
    if (m_single == 0)
        SetCode(record);
    return m_codeProperty;
}

void CDrawFenShi::SetActive(int flag)
{
    m_active = flag;
    if (flag)
        return;
    if (m_box)
        m_box->shown = 0;
    if (m_bottom)
        m_bottom->SetCursorText(-1, -1, -1);
    cursorX = cursorY = -1;
    Invalidate(RECT{});
}

// ---- requests and answers ----

int CDrawFenShi::RequestTimeShare(const common::CodeID& code)
{
    std::shared_ptr<IQuoteWrapper> wrapper;
    int replaced = -1, id = -1;
    {
        std::lock_guard<std::mutex> guard(m_requestMutex);
        wrapper = m_wrapper;
        if (!wrapper || code.code.empty())
            return 0;
        replaced = m_requestId;
        id = wrapper->generateRequestID();
        // The id is stored before the request is sent, so that an answer arriving during the call
        // already passes pendingIs.
        m_requestId = id;
    }
    // The wrapper answers under its own lock and an answer reads the pending id, so the wrapper
    // is called outside the request mutex; the old request ends before the new one is sent.
    if (replaced != -1)
        wrapper->cancelTimeShareDataRequest(replaced);
    common::TimeShareRequest request;
    request.code = code;
    request.date = requestDate();
    request.callBacker = m_relay;
    const common::Result result = wrapper->requestTimeShareData(id, request);
    if (!result.success) {
        CV_LOG(journaler::LOG_ERROR, "CDrawFenShi::RequestTimeShare", "time-sharing request for %s refused: %s",
               code.code.c_str(), result.message.c_str());
        // The id is withdrawn only if it is still this request's. If 7 is refused after another
        // call has stored 8, then 8 stays pending.
        std::lock_guard<std::mutex> guard(m_requestMutex);
        if (m_requestId == id)
            m_requestId = -1;
        return 0;
    }
    return 1;
}

void CDrawFenShi::CancelTimeShare()
{
    std::shared_ptr<IQuoteWrapper> wrapper;
    int cancelled = -1;
    {
        std::lock_guard<std::mutex> guard(m_requestMutex);
        cancelled = m_requestId;
        // Once the id is cleared, a late answer fails pendingIs even if the wrapper delivers it
        // before the cancellation takes effect. With nothing pending the call has no effect, so
        // callers need not check first.
        m_requestId = -1;
        wrapper = m_wrapper;
    }
    if (cancelled != -1 && wrapper)
        wrapper->cancelTimeShareDataRequest(cancelled);
}

int CDrawFenShi::PendingRequest()
{
    std::lock_guard<std::mutex> guard(m_requestMutex);
    return m_requestId;
}

bool CDrawFenShi::pendingIs(int id)
{
    std::lock_guard<std::mutex> guard(m_requestMutex);
    // The test against -1 keeps an answer carrying that id from matching the idle state.
    return id != -1 && id == m_requestId;
}

int CDrawFenShi::RequestTimeShare()
{
    if (m_codeProperty.codeId.code.empty())
        return 0;
    if (!m_pRegionNode)
        return RequestTimeShare(m_codeProperty.codeId);
    // Through the host's request collection, under the parent element's name, as every diagram
    // of the page asks.
    IRequestCollector* collector = m_pRegionNode->CreateRequestCollector();
    if (!collector)
        return RequestTimeShare(m_codeProperty.codeId);
    common::CodeID code = m_codeProperty.codeId;
    // GetRequestData leaves the collector unused; the request itself goes out through the chart's
    // wrapper.
    const BOOL sent = GetRequestData(collector, &code, 0);
    CDrawBase* parent = GetParentDraw();
    m_pRegionNode->RegisterSubscriptionUnion(parent->GetStrAttr(), parent);
    collector->Release();
    return sent;
}

BOOL CDrawFenShi::GetRequestData(void*, common::CodeID* security, int)
{
    if (!security || security->code.empty())
        return 0;
    // A single chart asks for its own security whatever the caller names, though the caller's code
    // must still not be empty. The copy lets the mutex go before sending.
    common::CodeID code = *security;
    if (m_single) {
        std::lock_guard<std::mutex> guard(m_chartMutex);
        if (m_codeProperty.codeId.code.empty())
            return 0;
        code = m_codeProperty.codeId;
    }
    // Sent outside the chart mutex: the request it replaces ends by closing its delivery, which
    // waits for a push under way, and a push takes the chart mutex (a lock-order cycle).
    return RequestTimeShare(code);
}

void CDrawFenShi::refreshScales()
{
    // Giving a pane its own rectangle again sends it through its layout with the present data.
    // Callers hold the chart mutex and change the model and the counts first. Panes of style 0 are
    // passed over.
    for (auto& pane : m_panes)
        if (pane->GetStyle() != 0)
            pane->SetRect(pane->GetRect());
}

void CDrawFenShi::onHistoryTimeShare(int requestId, const common::Result& result,
                                     const std::vector<common::TimeShareData>& points,
                                     const feedstore::IndicatorSeriesMap&)
{
    // A failed or empty answer changes nothing: the data stay and the request remains pending.
    if (points.empty() || !result.success)
        return;
    {
        std::lock_guard<std::mutex> guard(m_chartMutex);
        // An answer of a request replaced since (another security, another day) is dropped:
        // it would merge the old security's minutes into the new one.
        if (!pendingIs(requestId))
            return;
        // History is taken whole or not at all, whereas a push drops only its bad minutes.
        if (!std::all_of(points.begin(), points.end(), validPoint)) {
            CV_LOG(journaler::LOG_ERROR, "CDrawFenShi::onHistoryTimeShare",
                   "answer for %s holds a minute that is no price; the chart keeps its data",
                   m_codeProperty.codeId.code.c_str());
            return;
        }
        // The day below comes from a division that drops the last nine digits of the time:
        // seventeen digits leave the eight of yyyymmdd. A result too small to be such a day leaves
        // tradeDate alone.
        const int held = fenshiData.UpdataTreadEx(points, 0);
        // The data's own day names the points (a weekend shows the last session).
        if (const int day = int(points.front().time / 1000000000ull); day > 19000000)
            tradeDate = day;
        dataCount = held;
        m_nEndPos = held;
        m_nStartPos = 0;
        m_codeProperty.preClose = std::trunc(fenshiData.PreviousClose());
        refreshScales();
    }
    Invalidate(RECT{});
}

void CDrawFenShi::onRealTimeTimeShare(int requestId, const common::Result& result,
                                      const std::vector<common::TimeShareData>& points,
                                      const feedstore::IndicatorPointMap&)
{
    if (points.empty() || !result.success)
        return;
    {
        std::lock_guard<std::mutex> guard(m_chartMutex);
        if (!pendingIs(requestId))
            return;
        for (const common::TimeShareData& point : points)
            if (validPoint(point))
                fenshiData.UpdateRealTimePoint(point);
            else
                CV_LOG(journaler::LOG_ERROR, "CDrawFenShi::onRealTimeTimeShare", "pushed minute of %s is no price",
                       m_codeProperty.codeId.code.c_str());
        // The count is read back from the model and not raised by the number of points pushed,
        // since skipped minutes must not count.
        dataCount = m_nEndPos = fenshiData.Filled();
        m_nStartPos = 0;
        m_codeProperty.preClose = std::trunc(fenshiData.PreviousClose());
        refreshScales();
    }
    Invalidate(RECT{});
}

int CDrawFenShi::OnDataChanged(const common::CodeID& code)
{
    // Only a notice for the security shown matters. The data are taken as the model holds them,
    // without a new request.
    if (code.code.empty() || !sameSecurity(code, m_codeProperty.codeId))
        return 0;
    {
        std::lock_guard<std::mutex> guard(m_chartMutex);
        dataCount = m_nEndPos = fenshiData.Filled();
        m_nStartPos = 0;
        refreshScales();
    }
    Invalidate(RECT{});
    return 0;
}

// ---- security and linkage ----

void CDrawFenShi::SetCode(const common::CodeProperty& record)
{
    if (record.codeId.code.empty() || sameSecurity(record.codeId, m_codeProperty.codeId))
        return;
    // The old security's request ends here: its late answers would reach the new model.
    CancelTimeShare();
    // Locked only after the cancellation, which can wait for a push that itself needs this mutex.
    std::lock_guard<std::mutex> guard(m_chartMutex);
    fenshiData.Clear();
    dataCount = m_nStartPos = m_nEndPos = 0;
    refreshScales();
    if (m_bottom)
        m_bottom->SetCursorText(-1, -1, -1);
    cursorX = cursorY = -1;
    m_cursorIndex = 0;
    m_codeProperty = record;
    CTechKLineImp* price = pricePane();
    // The capacity follows the price pane's slots. Before Create there is no pane, and the day's
    // point count plus one serves: 240 points give 241.
    const int capacity = price ? price->GetSlotCount() : GetOneDayPointCount() + 1;
    fenshiData.SetOwner(this);
    fenshiData.SetStock(m_codeProperty, capacity, 1);
    if (m_box)
        m_box->shown = 0;
}

void CDrawFenShi::emptyChart()
{
    CancelTimeShare();
    std::lock_guard<std::mutex> guard(m_chartMutex);
    cursorX = cursorY = -1;
    fenshiData.Clear();
    fenshiData.SetStock(common::CodeProperty(), 0, 1);
    m_nStartPos = m_nEndPos = 0;
    dataCount = 0;
    // Unlike the 0 set by SetCode, -1 makes SetRect leave the cursor alone while there is no
    // security.
    m_cursorIndex = -1;
    m_codeProperty = common::CodeProperty();
    if (m_box)
        m_box->shown = 0;
    refreshScales();
}

void CDrawFenShi::applyLinkedCode(IDrawBaseParam* param)
{
    if (!m_single || !param)
        return;
    common::CodeID code;
    if (!param->GetCode(code).success)
        return;
    // An empty code must get past this test even when the chart is already empty, because it is
    // the order to clear the chart.
    if (!code.code.empty() && sameSecurity(code, m_codeProperty.codeId))
        return;
    if (code.code.empty()) {
        emptyChart();
        Invalidate(RECT{});
        return;
    }
    common::PtrCodeProperty record;
    ICodePropertyMng* properties = ICodePropertyMng::instance();
    if (!properties || !properties->getCodeProperty(code, record).success || !record || record->codeId.code.empty()) {
        CV_LOG(journaler::LOG_ERROR, "CDrawFenShi::applyLinkedCode", "linked security %s unknown; the chart keeps %s",
               code.code.c_str(), m_codeProperty.codeId.code.c_str());
        return;
    }
    // SetCode ends the old request and prepares the model but asks for nothing, so the new request
    // follows here, provided the chart has a region node.
    SetCode(*record);
    if (m_pRegionNode)
        RequestTimeShare(m_codeProperty.codeId);
    Invalidate(RECT{});
}

void CDrawFenShi::OnLayoutNotify(UINT message, IDrawBaseParam* param)
{
    // Messages 1002 and 1020 both bring a linked security; m_block decides which one the chart
    // follows, so it never obeys both under one setting.
    switch (message) {
    case 1002:
        if (m_block)
            applyLinkedCode(param);
        break;
    case 1020:
        if (!m_block)
            applyLinkedCode(param);
        break;
    case 1007:
        SetCrossCursorOn(0);
        break;
    case 1015:
        // A new trading day: the chart asks its day again.
        if (m_pRegionNode && !m_codeProperty.codeId.code.empty()) {
            tradeDate = localDate();
            RequestTimeShare(m_codeProperty.codeId);
        }
        break;
    default:
        break;
    }
}

// ---- the factory rows and the compositions' cell ----

namespace candleview {
namespace {
// The cast to IDrawBase comes before the pointer turns into void, because the address of a base
// can differ from that of the whole object. Whoever receives it must cast back to IDrawBase.
void* buildTimeShare(const DiagramRow& row) { return static_cast<IDrawBase*>(new CDrawFenShi(row.first)); }
} // namespace

void InstallTimeshareBuilders()
{
    SetDiagramBuilder(DiagramClass::DrawFenShi, &buildTimeShare);
    // Cells are made with 0, so they take their security through SetCodeProperty and ignore
    // linkage messages.
    SetTimeShareCellMaker([]() -> CTimeShareCell* { return new CDrawFenShi(0); });
    InstallIndexTimeshareBuilder();
    InstallHistoryTrendHook();
}
} // namespace candleview
