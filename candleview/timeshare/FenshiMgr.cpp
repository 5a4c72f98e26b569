/*
 * Shows one time-sharing tile with a live quote in its title: either the code fixed at Create, or
 * the board index of the security its owner hands over. SetCodeProperty resolves that code,
 * empties the old points and snapshot under the chart mutex, and then subscribes to the quote and
 * requests the minute data. Pushed quotes reach onRealTimeQuoteTable, which keeps the snapshot
 * that titleItems formats at the next Draw. The subscription id has its own mutex, and pushes
 * carrying another id are dropped. Create has to come first, as it decides between the two kinds
 * and builds the panes.
 */
#include "FenshiMgr.h"

#include <cmath>
#include <cstdio>

#include "CandleviewLog.h"
#include "ChartColors.h"
#include "DiagramFactory.h"
#include "TechKLineImp.h"
#include "common/QuoteDataRelay.h"
#include "datacenter/ICodePropertyMng.h"
#include "datacenter/IRealTimeQuote.h"
#include "holder/IRegionNode.h"
#include "util/ValueFormatter.h"

namespace {

constexpr int kStarBoard = 216011;
constexpr int kChiNextBoard = 216003;

// All three parts must match, since the same digits can name different securities in two markets.
bool sameCode(const common::CodeID& a, const common::CodeID& b)
{
    return a.code == b.code && a.market == b.market && a.kind == b.kind;
}

// The tile's own address as the page's click notice carries it (a decimal text: the full
// pointer, where a 32-bit "%d" would cut it on this platform).
std::string addressText(const void* self)
{
    return std::to_string(reinterpret_cast<uintptr_t>(self));
}

// Rounds to two decimals and turns a negative zero into plain 0: -0.001 would otherwise print as
// "-0.00".
double round2(double value)
{
    const double rounded = std::round(value * 100) / 100;
    return std::fabs(rounded) < 1e-9 ? 0 : rounded;
}

} // namespace

// Shanghai and Shenzhen each have a main index and one for their growth board, chosen by
// boardType. Another market leaves the code empty, which resolve takes as "no index".
common::CodeID BoardIndexOf(const common::CodeProperty& security)
{
    common::CodeID index;
    if (security.codeId.code.empty())
        return index;
    index.kind = common::KIND_INDEX;
    index.market = security.codeId.market;
    if (security.codeId.market == common::MARKET_SH)
        index.code = security.boardType == kStarBoard ? "000688" : "000001";
    else if (security.codeId.market == common::MARKET_SZ)
        index.code = security.boardType == kChiNextBoard ? "399006" : "399001";
    return index;
}

CFenshiMgr::CFenshiMgr(std::shared_ptr<IRealTimeQuote> quotes) : CDrawFenShi(0), m_quotes(std::move(quotes))
{
    m_active = 0;
    m_highlight = 0;
}

// Runs while the base part is still whole, so CancelTimeShare can still be called on it.
CFenshiMgr::~CFenshiMgr() { UnsubscribeAll(); }

BOOL CFenshiMgr::Create(IDrawBaseParam* param)
{
    std::lock_guard<std::mutex> guard(m_chartMutex);
    // The tile is fixed only when the parameter carries a code; a later Create without one makes
    // it follow its owner again.
    m_fixed = 0;
    if (param) {
        param->GetCode(m_fixedCode);
        if (!m_fixedCode.code.empty()) {
            m_fixed = 1;
            m_selected = param->GetInt("selected", 0) > 0 ? 1 : 0;
        }
    }
    // A selected fixed tile marks its title strip.
    m_highlight = m_fixed;
    m_active = m_selected;
    // The panes are built once, so a repeated Create keeps the column widths and styles of the
    // first.
    if (m_panes.empty()) {
        // An index's price has seven characters ("3605.56"): the fixed tile's value columns are
        // measured on seven digits so that it is not cut.
        makePanes(m_fixed ? "9999999" : "999999999");
        CTechKLineImp* price = m_panes.front().get();
        CTechKLineImp* volume = m_panes.back().get();
        if (m_fixed) {
            volume->ModifyStyle(0x88080, 0);
        } else {
            price->ModifyStyle(0x2000000, 0x10010);
            volume->ModifyStyle(0x40, 0x10010);
        }
    }
    return 1;
}

void CFenshiMgr::SetStyle(DWORD style)
{
    m_dwStyle = style;
    if (m_codeProperty.codeId.code.empty())
        return;
    // A nonzero style renews the quote subscription but leaves a minute request already under way
    // alone (force 0); style 0 ends both.
    if (style)
        SubscribeTimeShare(m_codeProperty.codeId, 0);
    else
        UnsubscribeAll();
}

bool CFenshiMgr::resolve(const common::CodeProperty& given, common::CodeProperty& out)
{
    // A fixed tile shows its own code whatever it is handed; the following tile maps the security
    // to its board's index.
    common::CodeID wanted = m_fixed && !m_fixedCode.code.empty() ? m_fixedCode
                            : m_fixed                             ? given.codeId
                                                                  : BoardIndexOf(given);
    if (wanted.code.empty())
        return false;
    ICodePropertyMng* properties = ICodePropertyMng::instance();
    common::PtrCodeProperty found;
    // Every failure leaves the output untouched, and SetCodeProperty then keeps the present chart.
    if (!properties || !properties->getCodeProperty(wanted, found).success || !found ||
        found->codeId.code.empty()) {
        CV_LOG(journaler::LOG_DEBUG, "CFenshiMgr::resolve", "no code property of %s", wanted.code.c_str());
        return false;
    }
    out = *found;
    return true;
}

common::CodeProperty& CFenshiMgr::SetCodeProperty(const common::CodeProperty& record)
{
    common::CodeProperty shown;
    // Compares the resolved code, not the given one: moving between two Shanghai main-board stocks
    // gives 000001 both times, so the points and the subscription stay.
    if (!resolve(record, shown) || sameCode(shown.codeId, m_codeProperty.codeId))
        return m_codeProperty;
    {
        // Code, points, counters and snapshot change in one locked step, so a paint cannot show
        // the new name over the old line.
        std::lock_guard<std::mutex> guard(m_chartMutex);
        m_codeProperty = shown;
        stockType.totalMinutes = 240;
        fenshiData.Clear();
        fenshiData.SetOwner(this);
        fenshiData.SetStock(m_codeProperty, GetOneDayPointCount() + 1, 1);
        dataCount = m_nStartPos = m_nEndPos = 0;
        for (auto& pane : m_panes)
            if (pane->GetStyle() != 0)
                pane->SetSlotCount(241);
        // An empty snapshot makes the title show dashes until the first push, not the previous
        // code's figures.
        m_snapshot = common::TableQuote();
    }
    // The subscriptions are made outside the chart mutex: an answer takes it.
    SubscribeTimeShare(m_codeProperty.codeId, 1);
    return m_codeProperty;
}

BOOL CFenshiMgr::GetActiveCodeInfo(common::CodeProperty* current, std::vector<common::CodeProperty>*)
{
    // Only the selected fixed tile answers; the others return 0 and leave the output as it was.
    if (!m_fixed || !m_selected || !current)
        return 0;
    *current = m_codeProperty;
    return 1;
}

int CFenshiMgr::IsListedCode(const common::CodeID* code, int force)
{
    // A null code asks about the tile's own security. Without force the answer is 0 as long as
    // tradeDate is 0.
    const common::CodeID& wanted = code ? *code : m_codeProperty.codeId;
    if (!m_fixed || wanted.code.empty() || (!force && tradeDate == 0))
        return 0;
    return sameCode(wanted, m_codeProperty.codeId) ? 1 : 0;
}

// ---- subscriptions ----

int CFenshiMgr::Subscription()
{
    std::lock_guard<std::mutex> guard(m_subscriptionMutex);
    return m_subscription;
}

// The data centre is called outside the subscription mutex: it delivers a push holding its
// subscription's lock, and the push takes the mutex (Subscription), while ending a
// subscription takes that lock.
void CFenshiMgr::subscribeData(const common::CodeID& code)
{
    std::shared_ptr<IRealTimeQuote> quotes = m_quotes ? m_quotes : IRealTimeQuote::instance();
    if (!quotes)
        return;
    const int id = quotes->generateRequestID();
    int previous;
    {
        // The new id is stored before the subscribe call, so that a push delivered during that
        // call already matches it in onRealTimeQuoteTable.
        std::lock_guard<std::mutex> guard(m_subscriptionMutex);
        previous = m_subscription;
        m_subscription = id;
    }
    // Ids above 0 are live subscriptions; -1 stands for none.
    if (previous > 0) {
        CV_LOG(journaler::LOG_DEBUG, "CFenshiMgr::subscribeData", "取消订阅SubID[%d]", previous);
        quotes->unsubscribeRTableQuoteBatch(previous);
    }
    common::RTableQuoteSubscribe subscribe;
    subscribe.sortOrder = 0;
    subscribe.sortField = common::FieldType_ChangeRatio;
    subscribe.codes = {code};
    subscribe.pageSize = 100;
    subscribe.pageIndex = 0;
    subscribe.callBacker = m_relay;
    const common::Result result = quotes->subscribeRTableQuoteBatch(id, subscribe);
    if (result.success) {
        CV_LOG(journaler::LOG_DEBUG, "CFenshiMgr::subscribeData", "成功订阅SubID[%d]", id);
        CV_LOG(journaler::LOG_DEBUG, "CFenshiMgr::subscribeData",
               "RealTimeQuote:行情报价数据订阅已发送：SubID[%d],CodeSize[%d]", id, 1);
    } else {
        CV_LOG(journaler::LOG_ERROR, "CFenshiMgr::subscribeData",
               "RealTimeQuote:行情报价数据订阅发送失败：SubID[%d],ErrorInfo[%s]", id,
               result.message.c_str());
        std::lock_guard<std::mutex> guard(m_subscriptionMutex);
        // Another thread may have subscribed meanwhile; only this call's own id is cleared.
        if (m_subscription == id)
            m_subscription = -1;
    }
}

void CFenshiMgr::SubscribeTimeShare(const common::CodeID& code, int force)
{
    if (code.code.empty())
        return;
    // The quote subscription is renewed on every call. Only the minute request is skipped while
    // one is pending, unless forced.
    subscribeData(code);
    if (PendingRequest() != -1 && !force)
        return;
    RequestTimeShare(code);
}

void CFenshiMgr::UnsubscribeAll()
{
    int previous;
    {
        // The id is cleared before the data centre is told, so a push still on its way no longer
        // matches and is dropped.
        std::lock_guard<std::mutex> guard(m_subscriptionMutex);
        previous = m_subscription;
        m_subscription = -1;
    }
    std::shared_ptr<IRealTimeQuote> quotes = m_quotes ? m_quotes : IRealTimeQuote::instance();
    if (previous > 0 && quotes)
        quotes->unsubscribeRTableQuoteBatch(previous);
    CancelTimeShare();
}

void CFenshiMgr::onRealTimeQuoteTable(int requestId, const common::Result& result,
                                      const std::vector<common::TableQuote>& quotes)
{
    CV_LOG(journaler::LOG_DEBUG, "CFenshiMgr::onRealTimeQuoteTable",
           "收到的行情报价数据回调：SubID[%d],Ret[%d],ErrorInfo[%s]", requestId, result.success ? 1 : 0,
           result.message.c_str());
    // The subscription holds a single code, so the first row is the tile's quote.
    if (Subscription() != requestId || quotes.empty())
        return;
    const common::TableQuote& first = quotes.front();
    // A non-finite number would go straight into the title's arithmetic, so the whole push is
    // ignored and the last good snapshot stays.
    if (!std::isfinite(first.latest) || !std::isfinite(first.previousClose) || !std::isfinite(first.changeRatio))
        return;
    {
        // The lock ends before Invalidate, so the repaint request is made without holding the
        // chart mutex.
        std::lock_guard<std::mutex> guard(m_chartMutex);
        m_snapshot = first;
    }
    Invalidate(RECT{});
}

// ---- painting and title ----

BOOL CFenshiMgr::Draw(HDC dc)
{
    if (!dc || IsRectEmpty(&m_rect))
        return -1;
    // The background is filled without the lock, so a frame that misses the mutex shows an empty
    // tile, not leftover pixels.
    HBRUSH background = CreateSolidBrush(ChartColour(CLR_BACKGROUND));
    FillRect(dc, &m_rect, background);
    DeleteObject(background);
    // A frame never waits for a data thread: the next repaint shows the panes.
    std::unique_lock<std::mutex> guard(m_chartMutex, std::try_to_lock);
    if (!guard.owns_lock() || m_panes.empty())
        return 0;
    // The highlight strip in paintPanes depends on m_active, which has to follow the selection
    // here.
    m_active = m_selected;
    paintPanes(dc);
    return 0;
}

void CFenshiMgr::titleItems(std::vector<TitleItem*>& items, CTechKLineImp* pane)
{
    auto add = [&](const std::string& text, COLORREF colour) {
        items.push_back(new TitleItem(text, colour, pane, 0, 0, -1));
    };
    add(m_codeProperty.shortName + " ", ChartColour(CLR_SECURITY_NAME));
    // The following tile shows only name and code; the quote figures belong to the fixed tile.
    if (!m_fixed) {
        add(m_codeProperty.codeId.code + " ", ChartColour(CLR_SECURITY_CODE));
        return;
    }
    // Prices arrive as scaled numbers, with 1000 as the fallback scale: latest 3605560 and
    // previous close 3600000 give "3605.56" and "5.56".
    const double unit = m_codeProperty.priceScale > 0 ? m_codeProperty.priceScale : 1000;
    const double last = m_snapshot.latest;
    // Without a last price there is no change to colour (the texts are placeholders).
    const double change = last != 0 ? round2((last - m_snapshot.previousClose) / unit) : 0;
    const COLORREF colour = ChartColour(change > 0 ? CLR_UP : change < 0 ? CLR_DOWN : CLR_FLAT);
    char text[64];
    std::string changeText = " -", priceText = " -";
    if (last != 0) {
        std::snprintf(text, sizeof text, "%.2f", change);
        changeText = text;
        std::snprintf(text, sizeof text, "%.2f", round2(last / unit));
        priceText = text;
        // A price too small for two decimals, such as 4 at scale 1000, would read "0.00"; it is
        // formatted again with the security's own decimals.
        if (std::atof(priceText.c_str()) == 0) {
            char formatted[kValueTextSize] = {};
            FormatValueText(last, 0, int64_t(unit), short(m_codeProperty.priceDecimals), formatted, 0x2000);
            priceText = formatted;
        }
    }
    add(priceText + "  ", colour);
    add(changeText + "  ", colour);
    // The ratio is a fraction: 0.0123 shows as "1.23%". One that rounds to zero, such as 0.00004,
    // shows a dash.
    const double ratio = round2(m_snapshot.changeRatio * 100);
    if (ratio == 0) {
        add(" -  ", colour);
    } else {
        std::snprintf(text, sizeof text, "%.2f%%  ", ratio);
        add(text, colour);
    }
}

// ---- input and page messages ----

BOOL CFenshiMgr::MouseDown(UINT, POINT, mxRefMouseMsg*)
{
    // The click does not select the tile directly. It announces the tile's address, and the
    // selection changes when notice 1016 arrives in OnLayoutNotify.
    if (m_fixed && m_pRegionNode) {
        CDrawBaseParam param;
        param.SetString("this_addr", addressText(this));
        m_pRegionNode->NotifyLayer(1016, &param);
    }
    return 1;
}

void CFenshiMgr::postOpen(bool withTechType)
{
    // Uses the region node unchecked: callers test it first.
    CDrawBaseParam param;
    param.SetString("diagram_msg_id", "1005");
    param.SetCode(m_codeProperty.codeId);
    if (withTechType)
        param.SetString("tech_type", "1");
    m_pRegionNode->PostLinkageMsg(10003, &param, std::string(), 0, "public_owner", 1);
}

BOOL CFenshiMgr::MouseDBDown(UINT, POINT point, mxRefMouseMsg*)
{
    if (!PtInRect(&m_rect, point) || !m_pRegionNode)
        return 0;
    if (!m_codeProperty.codeId.code.empty())
        postOpen(true);
    return 1;
}

BOOL CFenshiMgr::OnKey(UINT key, UINT, UINT)
{
    // Enter opens the page only from the selected fixed tile, and unlike a double click it sends
    // no tech_type.
    if (!m_fixed || !m_selected || key != 13 || m_fixedCode.code.empty() || !m_pRegionNode)
        return 0;
    postOpen(false);
    return 1;
}

void CFenshiMgr::openLayout(const char* layout)
{
    if (!m_pRegionNode || m_codeProperty.codeId.code.empty())
        return;
    CDrawBaseParam param;
    param.SetString("diagram_msg_id", "1004");
    param.SetString("diagram_layout_name", layout);
    param.SetCode(m_codeProperty.codeId);
    param.SetString("int", "0");
    m_pRegionNode->PostLinkageMsg(10003, &param, std::string(), 0, "public_owner", 1);
}

void CFenshiMgr::OnLayoutNotify(UINT message, IDrawBaseParam* param)
{
    switch (message) {
    case 1015:
        // The settings were applied: a changed colour scheme reaches the tiles too (a page of
        // tiles alone has no other chart to reload the table).
        ReloadChartColors();
        if (!m_codeProperty.codeId.code.empty()) {
            // Until a trade date is set again, IsListedCode answers 0 unless forced.
            tradeDate = 0;
            SubscribeTimeShare(m_codeProperty.codeId, 1);
        }
        Invalidate(RECT{});
        break;
    case 1030: {
        {
            // The inner block releases the chart mutex before the repaint request. Only points and
            // snapshot are emptied; the security and its subscription stay.
            std::lock_guard<std::mutex> guard(m_chartMutex);
            m_snapshot = common::TableQuote();
            fenshiData.ResetPoints();
            dataCount = m_nStartPos = m_nEndPos = 0;
        }
        Invalidate(RECT{});
        CV_LOG(journaler::LOG_INFO, "CFenshiMgr::OnLayoutNotify", "[REINIT]重新初始化请求首页指数数据");
        break;
    }
    case 1027:
        // Forced, so a request still pending does not hold back the new one. The points held stay
        // on screen meanwhile.
        if (!m_codeProperty.codeId.code.empty())
            SubscribeTimeShare(m_codeProperty.codeId, 1);
        break;
    case 1016:
        if (m_fixed && param) {
            // Each fixed tile compares the address with its own, so the match becomes selected and
            // the others lose their selection; a notice without an address deselects them all.
            m_selected = param->GetString("this_addr", "") == addressText(this) ? 1 : 0;
            m_active = m_selected;
            Invalidate(RECT{});
        }
        break;
    case 1013:
        // Only the selected fixed tile obeys the command, so one command does not open a page for
        // each tile. An unknown id does nothing.
        if (m_fixed && m_selected && param) {
            const std::string id = param->GetString("id", "");
            if (id == "fenshi")
                openLayout("FenShiChart");
            else if (id == "tech")
                openLayout("TechAnalysis");
            else if (id == "f10")
                openLayout("F10Info");
        }
        break;
    default:
        break;
    }
}

namespace candleview {
namespace {
// The cast comes before the conversion to void*, which forgets the type: with several bases the
// IDrawBase address may differ from the object's own.
void* buildIndexTimeShare(const DiagramRow&) { return static_cast<IDrawBase*>(new CFenshiMgr()); }
} // namespace

void InstallIndexTimeshareBuilder() { SetDiagramBuilder(DiagramClass::FenshiMgr, &buildIndexTimeShare); }
} // namespace candleview
