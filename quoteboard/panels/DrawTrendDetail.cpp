// The deal list: column set-up by kind and market, the day's request, history batches in one
// pass, live deals, merging deals of one time, the running count and the column separators.
#include "DrawTrendDetail.h"

#include <algorithm>
#include <cstdio>

#include "PanelRequests.h"
#include "PanelSupport.h"
#include "QuoteboardModule.h"
#include "chartbase/DrawTool.h"
#include "config/IColorCfg.h"
#include "config/IDataCacheCfg.h"
#include "datacenter/ICodePropertyMng.h"
#include "platform/wingdi.h"

using namespace quoteboard::panels;

namespace {

constexpr int kRowHeight = 22;

std::string countTitle(int count)
{
    std::string format = quoteboard::QuoteText(10339, "quote", "分时成交列表(共%d笔)");
    // The table's text is a format of one number; anything else is shown as it stands.
    if (format.find("%d") == std::string::npos || format.find('%') != format.rfind('%'))
        return format;
    char text[256] = {};
    std::snprintf(text, sizeof text, format.c_str(), count);
    return text;
}

} // namespace

CDrawTrendDetail::CDrawTrendDetail(IMxColor* colours) : m_pColours(colours)
{
    CDrawTableBase::SetStyle(2);
    // A live deal at the end fills the last column: the cells in sight keep their places, so
    // only the new cell is repainted (the list moves a whole column when that one is full).
    SetSnakeWholeColumns(true);
    CreateVerScroll(545);
    CreateTitle(1);
    GetTitle()->AddTextItem(quoteboard::QuoteText(10338, "quote", "分时成交列表(共0笔)"), 64, 0, 1.0);
    m_wrapper = IQuoteWrapper::create(quoteboard::Stores().routers);
    m_relay = std::make_shared<quoteboard::QuoteDataRelay>(this);
}

CDrawTrendDetail::~CDrawTrendDetail()
{
    Unsubscribe();
    m_relay->Detach();
    m_wrapper.reset();
    m_relay.reset();
}

std::string CDrawTrendDetail::TitleText()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    ShowTitleCount();
    return GetTitle() != nullptr ? GetTitle()->GetText(0) : std::string();
}

void CDrawTrendDetail::SetStyle(DWORD style)
{
    CDrawBase::SetStyle(style);
    if (style != 0)
        Subscribe();
    else
        Unsubscribe();
}

BOOL CDrawTrendDetail::Draw(HDC dc)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (RecolourPrices())
        InValidate(nullptr, 0); // the cells outside this paint's region too
    ShowTitleCount();
    const BOOL drew = CDrawTableBase::Draw(dc);
    if (!drew)
        return drew;
    const RECT table = GetTableRect();
    HPEN pen = CreatePen(PS_SOLID, 1, DrawTool::GetColor(kColourSeparator));
    HGDIOBJ old = SelectObject(dc, pen);
    const int width = GetSnakeColWidth() > 0 ? GetSnakeColWidth() : m_nColumnWidth;
    for (int i = 1; i < GetShowColCount(); ++i) {
        const int x = table.left + i * width;
        MoveToEx(dc, x, table.top, nullptr);
        LineTo(dc, x, table.bottom);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
    return drew;
}

void CDrawTrendDetail::SetUpColumn(const common::CodeID& code)
{
    SetRowHeight(kRowHeight);
    SetColCount(1);
    IMxDatcCacheCfg* widths = quoteboard::Handles().dataCache;
    auto width = [widths](const char* key, int fallback) {
        return widths != nullptr ? widths->GetCellWidth(key, fallback) : fallback;
    };
    if (code.kind == common::KIND_INDEX) {
        m_nColumnWidth = width("index", 190); // the trade count keeps its last setting
    } else if (code.market == common::MARKET_SZ) {
        m_nColumnWidth = width("sz", 210);
        m_nShowCount = 1;
    } else {
        m_nColumnWidth = width("sh", 180);
        m_nShowCount = 0;
    }
    ColInfoStruct info;
    info.nWidth = m_nColumnWidth;
    SetColInfo(0, &info);
    SetSnakeColWidth(m_nColumnWidth);
}

void CDrawTrendDetail::ShowTitleCount()
{
    // The title measures its text: done where the panel paints, not on the thread of a push.
    if (m_nTitleCount == m_nTitleShown)
        return;
    m_nTitleShown = m_nTitleCount;
    if (CMxTitle* title = GetTitle())
        title->ModifySItem(m_nTitleShown == 0 ? quoteboard::QuoteText(10338, "quote", "分时成交列表(共0笔)")
                                              : countTitle(m_nTitleShown),
                           0);
}

BOOL CDrawTrendDetail::GetRequestData(void*, common::CodeID* security, int)
{
    if (security == nullptr)
        return 0;
    common::PtrCodeProperty property;
    ICodePropertyMng* store = quoteboard::Properties();
    if (store == nullptr || !store->getCodeProperty(*security, property).success || !property)
        return 0; // the cells stay as they are
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        m_property = property;
        SetCodeProperty(*property);
        RemoveAllCell();
        m_cellPrices.clear();
        m_dCellsClose = property->preClose;
        SetUpColumn(*security);
        CalCulateSize();
        m_bStarted = false;
        m_nLastDealTime = 0;
        m_nTitleCount = 0;
        m_nTitleShown = -1; // a new security's title is written again
        ShowTitleCount();
    }
    Subscribe();
    return 1;
}

void CDrawTrendDetail::Subscribe()
{
    common::CodeID code;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        if (!m_property || m_property->codeId.code.empty())
            return;
        code = m_property->codeId;
    }
    if (!m_wrapper)
        return;
    Unsubscribe();
    RequestDealTicks(*m_wrapper, m_request, code, ServerDate(), m_relay);
}

void CDrawTrendDetail::Unsubscribe()
{
    EndDealTicks(m_wrapper.get(), m_request);
}

void CDrawTrendDetail::OnLayoutNotify(UINT message, IDrawBaseParam*)
{
    if (message == kNoticeColours) {
        if (m_pColours != nullptr && m_pColours->IsModified()) {
            DrawTool::EmptyCache();
            InValidate(nullptr, 0);
        }
    } else if (message == kNoticeResubscribe) {
        Subscribe();
    }
}

void CDrawTrendDetail::onHistoryDealTick(int requestId, const common::Result& result,
                                         const std::vector<common::DealTick>& deals)
{
    ReceiveDeals(requestId, result, deals, true);
}

void CDrawTrendDetail::onRealTimeDealTick(int requestId, const common::Result& result,
                                          const std::vector<common::DealTick>& deals)
{
    ReceiveDeals(requestId, result, deals, false);
}

void CDrawTrendDetail::ReceiveDeals(int requestId, const common::Result& result,
                                    const std::vector<common::DealTick>& deals, bool history)
{
    if (requestId != m_request.load() || !result.success)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (requestId != m_request.load())
        return;
    // Deals carry no previous close: they go against the record's, which a quote of the code
    // may fill in after the list took the record (a base-data download leaves it without one).
    // Cells written before that are coloured again.
    const bool recoloured = RecolourPrices();
    std::vector<int> changed;
    if (history) {
        m_bStarted = false;
        m_cellPrices.clear();
        // The whole batch in one pass: one layout and one repaint at its end.
        int index = 0;
        for (const common::DealTick& deal : deals)
            if (WriteDeal(deal, index))
                ++index;
        SetCellCount(index, 1);
        SetRowCount(index);
    } else {
        for (const common::DealTick& deal : deals) {
            const int rows = GetRowCount();
            const bool made = WriteDeal(deal, rows);
            SetRowCount(made ? rows + 1 : rows);
            const int cell = made ? rows : rows - 1;
            if (cell >= 0 && (changed.empty() || changed.back() != cell))
                changed.push_back(cell);
        }
    }
    FinishBatch(history, changed);
    if (recoloured && !history)
        InValidate(nullptr, 1);
}

bool CDrawTrendDetail::RecolourPrices()
{
    if (!m_property)
        return false;
    const double close = m_property->preClose;
    if (close == m_dCellsClose)
        return false;
    m_dCellsClose = close;
    for (size_t cell = 0; cell < m_cellPrices.size(); ++cell)
        if (CDrawItem* item = GetItem(int(cell), 1))
            item->m_wColorID = RiseFallColour(m_cellPrices[cell], close);
    return true;
}

int CDrawTrendDetail::IScrollNotify_SetPosition(int position, int vertical, int redraw)
{
    return CDrawTableBase::IScrollNotify_SetPosition(position, vertical, m_bLayingOut ? 0 : redraw);
}

void CDrawTrendDetail::FinishBatch(bool toEnd, const std::vector<int>& changed)
{
    // The bar's default place is its end (style 0x200): a new day's list shows its newest
    // deals, and a live deal keeps them in sight unless the user scrolled back.
    CDrawScrollBar* bar = GetVerScroll();
    const bool atEnd = bar == nullptr || bar->IsBottom();
    const int kept = bar != nullptr ? bar->getWheelPos() : 0;
    const POINT move = GetMove();
    const int columns = GetShowColCount(), rows = GetShowRowCount();
    // The layout puts the bar at its default place and the table follows it; what to repaint
    // is decided below, once the place is known.
    m_bLayingOut = true;
    CalCulateSize();
    if (bar != nullptr && (toEnd || atEnd)) {
        bar->SetBlockToDefaultPosition();
    } else if (bar != nullptr) {
        bar->SetPos(std::min(kept, bar->GetRange())); // the place the user scrolled to
        IScrollNotify_SetPosition(bar->getWheelPos(), 1, 0);
    }
    m_bLayingOut = false;
    ++m_nLayouts;
    const POINT moved = GetMove();
    const bool sameWindow = moved.x == move.x && moved.y == move.y && GetShowColCount() == columns &&
                            GetShowRowCount() == rows;
    if (toEnd || !sameWindow) {
        InValidate(nullptr, 1);
        return;
    }
    // The cells in sight stay where they were: only the written cells, the count in the title
    // and the bar's thumb change.
    for (int cell : changed) {
        RECT rect;
        if (GetCellRect(cell, rect) && rect.right > rect.left && rect.bottom > rect.top)
            InValidate(&rect, 1);
    }
    if (CMxTitle* title = GetTitle()) {
        RECT rect = title->GetRect();
        if (rect.right > rect.left && rect.bottom > rect.top)
            InValidate(&rect, 1);
    }
    if (bar != nullptr && bar->GetVisible()) {
        RECT rect = bar->GetRect();
        if (rect.right > rect.left && rect.bottom > rect.top)
            InValidate(&rect, 1);
    }
}

bool CDrawTrendDetail::WriteDeal(const common::DealTick& deal, int index)
{
    if (!m_property)
        return false;
    if (!m_bStarted) {
        m_lastTimeText.clear();
        m_bStarted = true;
    }
    const common::CodeProperty& p = *m_property;
    const int64_t clock = int64_t((deal.time % 1000000000ull) / 1000); // hhmmss
    char timeText[64] = {};
    std::snprintf(timeText, sizeof timeText, "%02lld:%02lld:%02lld", static_cast<long long>(clock / 10000),
                  static_cast<long long>(clock / 100 % 100), static_cast<long long>(clock % 100));
    const std::string price = FormatValue(deal.price, PriceUnit(p), p.priceDecimals, 0);
    const WORD priceColour = RiseFallColour(deal.price, m_dCellsClose);
    const std::string volume = FormatValue(deal.volume, VolumeUnit(p), 0, 0x2010);
    const WORD sideColour = deal.side == 0 ? kColourRise : deal.side == 1 ? kColourFall : kColourEven;
    char count[16] = {};
    std::snprintf(count, sizeof count, "%d", deal.dealCount);

    if (deal.time == m_nLastDealTime && index >= 1) {
        // The same time as the last deal: its cell shows this one.
        const int cell = index - 1;
        if (size_t(cell) < m_cellPrices.size())
            m_cellPrices[size_t(cell)] = deal.price;
        SetCellText(cell, 0, timeText, 0, 0, 0, 0, 0);
        SetCellText(cell, 1, price.c_str(), priceColour, 0, 0, 0, 0);
        SetCellText(cell, 2, volume.c_str(), sideColour, 0, 0, 0, 0);
        if (m_nShowCount == 1)
            SetCellText(cell, 3, count, 0, 0, 0, 0, 0);
        return false;
    }
    std::vector<ItemConstructionStruct> items(m_nShowCount == 1 ? 4 : 3);
    auto fill = [](ItemConstructionStruct& item, const std::string& text, double share, WORD colour, WORD font,
                   DWORD flags) {
        std::snprintf(item.szText, sizeof item.szText, "%s", text.c_str());
        item.dRatio = share;
        item.wColorID = colour;
        item.wFontID = font;
        item.dwType = flags;
    };
    fill(items[0], timeText, 0.35, 2, 4, 2);
    fill(items[1], price, 0.3, priceColour, 2, 0x1001);
    fill(items[2], volume, 0.2, sideColour, 2, 4);
    if (m_nShowCount == 1)
        fill(items[3], count, 0.1, kColourEven, 2, 4);
    DWORD cellFlags = 0x1000;
    if (m_lastTimeText.size() > 5 && m_lastTimeText.compare(0, 5, timeText, 5) != 0)
        cellFlags |= 4; // the first deal of a new minute
    CreateCell(&items, cellFlags, index);
    if (m_cellPrices.size() <= size_t(index))
        m_cellPrices.resize(size_t(index) + 1, deal.price);
    m_cellPrices[size_t(index)] = deal.price;
    SetRowCount(index + 1);
    m_nTitleCount = index + 1; // the title shows it when the batch ends
    m_lastTimeText = timeText;
    m_nLastDealTime = deal.time;
    return true;
}
