// The trend-turning tick list: requests by notice, merging by time range, the shown window of
// the last deals, and the row choice sent to the layer.
#include "DrawRQSZZTick.h"

#include <algorithm>
#include <cstdio>

#include "PanelSupport.h"
#include "QuoteboardModule.h"
#include "chartbase/DrawTool.h"
#include "config/IColorCfg.h"
#include "datacenter/ICodePropertyMng.h"
#include "datacenter/IHistoryQuote.h"
#include "datacenter/IRealTimeQuote.h"
#include "holder/IRegionNode.h"
#include "journaler/MxLogger.h"

using namespace quoteboard::panels;

namespace {
// BuildRows divides the table height by this and also sets it as the row height, and SetRect
// divides by it again to compare with the row count, so the three must share one value.
constexpr int kRowHeight = 20;
}

CDrawRQSZZTick::CDrawRQSZZTick(ILexipack* language, IMxColor* colours, IMxQuoteSys*)
    : m_pLanguage(language), m_pColours(colours)
{
    CDrawTableBase::SetStyle(273);
    SetTableMargin(RECT{0, 6, 0, 0});
    for (auto& session : m_sessions.sessions)
        session[0] = session[1] = -1;
    m_sessions.sessions[0][0] = 570;
    m_sessions.sessions[0][1] = 690;
    m_sessions.sessions[1][0] = 780;
    m_sessions.sessions[1][1] = 900;
    m_relay = std::make_shared<quoteboard::QuoteDataRelay>(this);
}

// The history request is not cancelled, its id is only forgotten, so detaching the relay is what
// keeps a late answer from reaching a destroyed list. Resetting the pointer alone would only drop
// this object's own reference to the relay.
CDrawRQSZZTick::~CDrawRQSZZTick()
{
    Unsubscribe();
    m_relay->Detach();
    m_relay.reset();
}

BOOL CDrawRQSZZTick::Create(IDrawBaseParam*)
{
    // The title is made once; a repeated Create keeps the one already there.
    if (GetTitle() == nullptr)
        CreateTitle(257);
    return 1;
}

BOOL CDrawRQSZZTick::UpdateParam(IDrawBaseParam*)
{
    std::lock_guard<std::recursive_mutex> lock(m_section);
    RefreshRows();
    return 1;
}

BOOL CDrawRQSZZTick::SetRect(RECT rect)
{
    std::lock_guard<std::recursive_mutex> lock(m_section);
    const BOOL changed = CDrawTableBase::SetRect(rect);
    const RECT table = GetTableRect();
    if (changed == 1 && (table.bottom - table.top) / kRowHeight != GetRowCount())
        RefreshRows();
    return changed;
}

BOOL CDrawRQSZZTick::MouseDown(UINT flags, POINT point, mxRefMouseMsg* message)
{
    std::lock_guard<std::recursive_mutex> lock(m_section);
    // m_nRowsUsed counts the filled rows from the top. A press that OnUsedRow refuses returns here
    // without reaching the base's handler.
    if (!OnUsedRow(*this, point, m_nRowsUsed))
        return 1;
    return CDrawTableBase::MouseDown(flags, point, message);
}

BOOL CDrawRQSZZTick::Draw(HDC dc)
{
    std::lock_guard<std::recursive_mutex> lock(m_section);
    return CDrawTableBase::Draw(dc);
}

std::vector<common::DealTick> CDrawRQSZZTick::Deals()
{
    std::lock_guard<std::recursive_mutex> lock(m_section);
    return m_deals;
}

std::vector<int> CDrawRQSZZTick::LiveIds()
{
    std::lock_guard<std::mutex> lock(m_idsLock);
    return m_liveIds;
}

void CDrawRQSZZTick::OnLayoutNotify(UINT message, IDrawBaseParam* param)
{
    common::CodeID code;
    if (param != nullptr)
        param->GetCode(code);
    switch (message) {
    case kNoticeStop:
        Unsubscribe();
        break;
    case kNoticeColours:
        if (m_pColours != nullptr && m_pColours->IsModified()) {
            // The cache is emptied before the repaint is requested, so that painting does not
            // reuse what was cached under the old colours.
            DrawTool::EmptyCache();
            InValidate(nullptr, 0);
        }
        break;
    // Both notices take the same path, so asking again for the security already shown also drops
    // its deals and loads them afresh.
    case kNoticeTrendSecurity:
    case kNoticeResubscribe:
        RequestTicks(code);
        break;
    default:
        break;
    }
}

void CDrawRQSZZTick::BuildRows()
{
    const RECT table = GetTableRect();
    // Only whole rows count: a table 215 high gives 215 / 20 = 10 rows. A table without room for
    // one row, as before it has been given a size, gets 10 all the same, so cells exist when deals
    // arrive.
    int rows = (table.bottom - table.top) / kRowHeight;
    if (rows < 1)
        rows = 10;
    MXLOG_DEBUG(quoteboard::Logger(), "CDrawRQSZZTick::CreateNormal 分笔单元格创建函数 行数 %d", rows);
    for (int row = 0; row < rows; ++row) {
        // One cell per row holds three items side by side, which WriteDeal fills by index: 0 the
        // time, 1 the price, 2 the volume. SetActiveRow reads the volumes back from item 2, so the
        // order here binds both methods.
        std::vector<ItemConstructionStruct> items(3);
        const double shares[3] = {0.3, 0.4, 0.2};
        const WORD colours[3] = {2, 0, 11}, fonts[3] = {4, 2, 2};
        const DWORD flags[3] = {1, 0x1004, 4};
        for (int i = 0; i < 3; ++i) {
            items[size_t(i)].dRatio = shares[i];
            items[size_t(i)].wColorID = colours[i];
            items[size_t(i)].wFontID = fonts[i];
            items[size_t(i)].dwType = flags[i];
        }
        CreateCell(&items, 0, -1);
    }
    SetColCount(1);
    SetRowCount(rows);
    SetFixRowCount(0);
    SetFixColCount(0);
    SetRowHeight(kRowHeight);
}

// Each lock is released before the data centre is called, so a callback that arrives during the
// call can take it. Both ids are stored before their request goes out, because Receive drops deals
// whose id it does not find.
void CDrawRQSZZTick::RequestTicks(const common::CodeID& code)
{
    // The earlier live subscriptions end first: deals of two securities never meet.
    Unsubscribe();
    auto history = HistoryRouter();
    auto live = quoteboard::RealTime();
    const int historyId = history ? history->generateRequestID() : -1;
    {
        std::lock_guard<std::recursive_mutex> lock(m_section);
        m_deals.clear();
        // Cells are rebuilt only when the kind or the market changes, or when there are none yet.
        // Another security of the same kind and market reuses the cells, so their old texts have
        // to be emptied.
        if (code.kind != m_shown.kind || code.market != m_shown.market || GetCellCount() == 0) {
            RemoveAllCell();
            BuildRows();
            CalCulateSize();
        } else {
            for (int i = 0; i < GetCellCount(); ++i)
                SetCellEmpty(i);
        }
        m_shown = code;
        m_nRowsUsed = 0;
        m_history = historyId;
    }
    if (history) {
        common::TimeShareRequest request;
        request.code = code;
        request.callBacker = m_relay;
        history->requestDealTickData(historyId, request);
    }
    if (live) {
        const int id = live->generateRequestID();
        {
            std::lock_guard<std::mutex> lock(m_idsLock);
            m_liveIds.push_back(id);
        }
        common::TimeShareSubscribe subscribe;
        subscribe.code = code;
        subscribe.callBacker = m_relay;
        live->subscribeDealTick(id, subscribe);
    }
}

// The ids are swapped out under m_idsLock and ended after it is released. From the swap on,
// Receive no longer recognises them, even if the data centre is still delivering.
void CDrawRQSZZTick::Unsubscribe()
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_section);
        m_deals.clear();
    }
    m_history = -1;
    std::vector<int> ended;
    {
        std::lock_guard<std::mutex> lock(m_idsLock);
        ended.swap(m_liveIds);
    }
    auto live = quoteboard::RealTime();
    for (int id : ended)
        if (live)
            live->unsubscribeDealTick(id);
}

void CDrawRQSZZTick::MergeDeals(std::vector<common::DealTick>& list, const std::vector<common::DealTick>& batch)
{
    // An empty batch has no time range, and front() and back() on it would be undefined.
    if (batch.empty())
        return;
    // Both lists must be in time order for the two searches to work. With listed times 10, 20, 30,
    // 40 and a batch of 20, 30, 35, the deals at 20 and 30 are erased and the list becomes 10, 20,
    // 30, 35, 40. Both ends are inclusive: every listed deal at exactly the first or last batch
    // time goes too.
    const uint64_t first = batch.front().time, last = batch.back().time;
    auto begin = std::lower_bound(list.begin(), list.end(), first,
                                  [](const common::DealTick& d, uint64_t t) { return d.time < t; });
    auto end = std::upper_bound(begin, list.end(), last,
                                [](uint64_t t, const common::DealTick& d) { return t < d.time; });
    const auto at = list.erase(begin, end);
    list.insert(at, batch.begin(), batch.end());
}

void CDrawRQSZZTick::onHistoryDealTick(int requestId, const common::Result&,
                                       const std::vector<common::DealTick>& deals)
{
    Receive(requestId, deals);
}

void CDrawRQSZZTick::onRealTimeDealTick(int requestId, const common::Result&,
                                        const std::vector<common::DealTick>& deals)
{
    Receive(requestId, deals);
}

void CDrawRQSZZTick::Receive(int requestId, const std::vector<common::DealTick>& deals)
{
    bool ours = requestId == m_history.load();
    if (!ours) {
        std::lock_guard<std::mutex> lock(m_idsLock);
        ours = std::find(m_liveIds.begin(), m_liveIds.end(), requestId) != m_liveIds.end();
    }
    if (!ours)
        return; // another request's deals
    std::lock_guard<std::recursive_mutex> lock(m_section);
    MergeDeals(m_deals, deals);
    RefreshRows();
}

// The callers, UpdateParam, SetRect and Receive, hold m_section already; the method takes no lock
// itself.
void CDrawRQSZZTick::RefreshRows()
{
    const int rows = GetRowCount();
    const int count = int(m_deals.size());
    // The shown window is written afresh from its first deal: a refresh never writes a deal
    // twice.
    const int start = std::max(0, count - rows - 1);
    for (int i = 0; i < GetCellCount(); ++i)
        SetCellEmpty(i);
    m_nRowsUsed = 0;
    // The first deal written needs a price to be compared with: the deal just before the window,
    // or the previous close when the window starts at the first deal. With 10 rows and 25 deals
    // the window is 14 to 24 and deal 13 gives that price; the eleventh deal written then goes
    // through RowMove in WriteDeal.
    m_dPreviousPrice = start > 0 ? m_deals[size_t(start - 1)].price : GetCodeProperty().preClose;
    for (int i = start; i < count; ++i)
        WriteDeal(m_deals[size_t(i)]);
    const int last = GetLastActiveRow();
    // The choice moves to the newest deal only if no row is active or the last but one is; another
    // chosen row stays. SetActiveRow then notifies the layer while m_section is held, so a handler
    // calling back on the same thread relies on the mutex being recursive.
    if ((last < 0 || last == rows - 2) && m_nRowsUsed > 0) {
        RemoveAllActiveRow();
        SetActiveRow(m_nRowsUsed - 1);
    }
    InValidate(nullptr, 0);
}

void CDrawRQSZZTick::WriteDeal(const common::DealTick& deal)
{
    const int rows = GetRowCount();
    if (rows <= 0)
        return;
    int row;
    if (m_nRowsUsed < rows) {
        row = m_nRowsUsed++;
    } else {
        RowMove(1);
        row = rows - 1;
    }
    const common::CodeProperty& p = GetCodeProperty();
    SetCellText(row, 0, DealClockText(deal.time).c_str(), 0, 0, 0, 0, 0);
    const std::string price = FormatValue(deal.price, PriceUnit(p), p.priceDecimals, 1);
    // The flags compare with the deal written before, the colour with the previous close, so they
    // can differ: with a previous close of 10.00, a deal at 10.20 after one at 10.30 gets 0x4000
    // while its colour is that of a price above the close. Each direction removes the other's
    // flag, and an equal price removes both.
    DWORD add = 0, remove = 0x6000;
    if (deal.price > m_dPreviousPrice) {
        add = 0x2000;
        remove = 0x4000;
    } else if (deal.price < m_dPreviousPrice) {
        add = 0x4000;
        remove = 0x2000;
    }
    SetCellText(row, 1, price.c_str(), RiseFallColour(deal.price, p.preClose), 0, add, remove, 0);
    m_dPreviousPrice = deal.price;
    const std::string volume = FormatValue(deal.volume, VolumeUnit(p), 0, 4);
    SetCellText(row, 2, volume.c_str(), kColourEven, 0, 0, 0, 0);
}

int CDrawRQSZZTick::SetActiveRow(int row)
{
    const int done = CDrawTableBase::SetActiveRow(row);
    if (done == 0)
        return done;
    const int last = GetLastActiveRow();
    if (last < 0)
        return done;
    std::string text;
    double below = 0;
    // Rows run from older to newer, so the rows below the chosen one hold the later deals. If they
    // hold 5 and 3 and the chosen row 12, the layer gets "8" as Begin and "12" as Count.
    for (int r = last + 1; r < GetRowCount(); ++r)
        below += GetCellText(r, 2, text);
    const double count = GetCellText(last, 2, text);
    if (IRegionNode* region = GetRegionNode()) {
        CDrawBaseParam param;
        char value[32];
        std::snprintf(value, sizeof value, "%d", int(below));
        param.SetString("Begin", value);
        std::snprintf(value, sizeof value, "%d", int(count));
        param.SetString("Count", value);
        region->NotifyLayer(kNoticeSelectDeals, &param);
    }
    return done;
}
