// The tick list: rows from the height, the day's request through the quote wrapper, writing
// deals (same-second replacement, shortened minute times, scrolling), the date message.
#include "DrawRTick.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "PanelRequests.h"
#include "PanelSupport.h"
#include "QuoteboardModule.h"
#include "chartbase/DrawTool.h"
#include "config/IColorCfg.h"
#include "config/IQuoteSysCfg.h"
#include "datacenter/ICodePropertyMng.h"
#include "host/IMainWnd.h"
#include "journaler/MxLogger.h"

using namespace quoteboard::panels;

namespace {

// Shows a security's deals one to a row, filling from the top and scrolling up by one when the
// list is full. GetRequestData resets the state and prepares the rows, then Subscribe replaces the
// running request; answers come back through the relay to ReceiveDeals, which passes each deal to
// WriteDeal. The rows, the date and the last deal's time are shared between these and guarded by
// m_lock. Subscribe and Unsubscribe must be called without that mutex held. Prices are kept beside
// the rows, so they can be coloured again when the previous close becomes known.
constexpr int kRowHeight = 20;

// Strips spaces only, and text of nothing but spaces gives an empty string. This turns a padded
// minute time back into its three characters, such as :07.
std::string trimmed(const char* text)
{
    std::string s(text);
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

} // namespace

CDrawRTick::CDrawRTick(ILexipack* language, IMxColor* colours, IMxQuoteSys* system)
    : m_pLanguage(language), m_pColours(colours)
{
    // Goes to the base class because this class's SetStyle would subscribe, and the wrapper and
    // relay do not exist yet.
    CDrawTableBase::SetStyle(273);
    SetTableMargin(RECT{0, 6, 0, 0});
    m_nPriceFont = system != nullptr ? system->IsSupportTrade() : 0;
    // The standard day of 9:30 to 11:30 and 13:00 to 15:00; no other bound.
    m_sessions.totalMinutes = 240;
    for (auto& session : m_sessions.sessions)
        session[0] = session[1] = -1;
    // Bounds are minutes after midnight: 9 * 60 + 30 is 570 and 15 * 60 is 900. The two sessions
    // of 120 minutes make the total of 240.
    m_sessions.sessions[0][0] = 570;
    m_sessions.sessions[0][1] = 690;
    m_sessions.sessions[1][0] = 780;
    m_sessions.sessions[1][1] = 900;
    m_wrapper = IQuoteWrapper::create(quoteboard::Stores().routers);
    m_relay = std::make_shared<quoteboard::QuoteDataRelay>(this);
}

CDrawRTick::~CDrawRTick()
{
    // The request ends first and the relay is detached while this object is still whole; only then
    // are the wrapper and the relay released.
    Unsubscribe();
    m_relay->Detach();
    m_wrapper.reset();
    m_relay.reset();
}

BOOL CDrawRTick::Create(IDrawBaseParam* param)
{
    m_nIsBlock = param != nullptr ? param->GetInt("IsBlock", 0) : 0;
    if (GetTitle() == nullptr)
        CreateTitle(257);
    return 1;
}

// Does not subscribe itself. The zero date makes the next Subscribe take the server's date.
BOOL CDrawRTick::UpdateParam(IDrawBaseParam* param)
{
    m_nIsBlock = param != nullptr ? param->GetInt("IsBlock", 0) : 0;
    m_nDate = 0;
    m_nTime = 0;
    return 1;
}

// The first real rectangle after an empty one switches the style on through CDrawBase, which
// passes by this class's SetStyle and so starts no subscription.
BOOL CDrawRTick::SetRect(RECT rect)
{
    const RECT old = GetRect();
    const bool wasEmpty = old.right <= old.left || old.bottom <= old.top;
    if (wasEmpty && rect.right > rect.left && rect.bottom > rect.top)
        CDrawBase::SetStyle(1);
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return CDrawTableBase::SetRect(rect);
}

// ReceiveDeals invalidates under the same mutex, so the node cannot be exchanged in the middle of
// a push.
void CDrawRTick::SetRegionNode(IRegionNode* node)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    CDrawTableBase::SetRegionNode(node);
}

void CDrawRTick::SetStyle(DWORD style)
{
    CDrawBase::SetStyle(style);
    if (style != 0)
        Subscribe();
    else
        Unsubscribe();
}

BOOL CDrawRTick::MouseDown(UINT flags, POINT point, mxRefMouseMsg* message)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Only rows that hold a deal can be chosen; a click on an empty row is swallowed.
    if (!OnUsedRow(*this, point, m_nRowsUsed))
        return 1;
    return CDrawTableBase::MouseDown(flags, point, message);
}

BOOL CDrawRTick::Draw(HDC dc)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // The previous close can arrive with no deal following it, so each paint checks for it as
    // well.
    if (RecolourPrices())
        InValidate(nullptr, 0); // the rows outside this paint's region too
    return CDrawTableBase::Draw(dc);
}

// Expects an empty table and the mutex held; the caller runs CalCulateSize afterwards.
// m_nShowCount and m_nIsBlock must be set before, as they decide the columns.
void CDrawRTick::BuildRows()
{
    if (CMxTitle* title = GetTitle()) {
        title->RemoveAllTitleItem();
        title->AddTextItem(LanguageText(m_pLanguage, 4208, "分时成交"), 64, 0, 1.0);
    }
    const RECT table = GetTableRect();
    // Whole rows only: a table 205 high gets 10 and leaves 5 pixels. A table lower than one row,
    // such as one not laid out yet, gets 10 rows too.
    int rows = (table.bottom - table.top) / kRowHeight;
    if (rows < 1)
        rows = 10;
    MXLOG_DEBUG(quoteboard::Logger(), "CDrawRTick::CreateNormal 分笔单元格创建函数 行数 %d", rows);
    const bool four = m_nIsBlock == 0 && m_nShowCount == 1;
    struct Item {
        double share3, share4;
        WORD colour, font;
        DWORD flags;
    };
    // In order: time, price, volume, number of deals, the item numbers WriteDeal relies on. With
    // four columns the shares add up to 1.0, with three to 0.9.
    const Item items[4] = {{0.3, 0.3, 2, 4, 1},
                           {0.4, 0.3, 0, 2, DWORD(m_nPriceFont != 0 ? 0x100C : 0x1004)},
                           {0.2, 0.2, 11, 2, 4},
                           {0, 0.2, 14, 2, 4}};
    for (int row = 0; row < rows; ++row) {
        std::vector<ItemConstructionStruct> cell(four ? 4 : 3);
        for (size_t i = 0; i < cell.size(); ++i) {
            cell[i].dRatio = four ? items[i].share4 : items[i].share3;
            cell[i].wColorID = items[i].colour;
            cell[i].wFontID = items[i].font;
            cell[i].dwType = items[i].flags;
        }
        CreateCell(&cell, 0, -1);
    }
    SetColCount(1);
    SetRowCount(rows);
    SetFixRowCount(0);
    SetFixColCount(0);
    SetRowHeight(kRowHeight);
}

BOOL CDrawRTick::GetRequestData(void*, common::CodeID* security, int)
{
    if (security == nullptr)
        return 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        common::CodeProperty element = GetCodeProperty();
        // Used when the store has no record: the property held so far under the new code.
        // m_property then stays null, and deals are written in the even colour without decimals.
        element.codeId = *security;
        m_property.reset();
        if (ICodePropertyMng* store = quoteboard::Properties())
            if (!store->getCodeProperty(*security, m_property).success)
                m_property.reset();
        SetCodeProperty(m_property ? *m_property : element);
        ForgetPrices(); // an index's rows stay as they are, and are not the new security's
        m_dRowsClose = m_property ? m_property->preClose : 0;
        // Values no deal can have, so the first deal opens a new row and shows its full time.
        m_nLastMinute = -100;
        m_nLastSecond = -1;
        m_nRowsUsed = 0;
        // An index keeps the rows the list has; a list that has none (the index page's own,
        // which never shows anything but indices) builds them, or its deals had no row to go
        // to and it stayed empty.
        if (security->kind == common::KIND_INDEX && GetCellCount() == 0) {
            m_nDate = 0;
            m_nTime = 0;
            BuildRows();
            CalCulateSize();
        }
        if (security->kind != common::KIND_INDEX) {
            // Set before BuildRows, which reads it to choose between three and four columns. A
            // security of another market keeps the last choice.
            if (security->market == common::MARKET_SH)
                m_nShowCount = 0;
            else if (security->market == common::MARKET_SZ)
                m_nShowCount = 1;
            // The same security again keeps its rows and the chosen date and only loses its texts.
            // Another one needs new rows, because its columns may differ, and starts again at the
            // server's date.
            if (*security == m_last) {
                for (int i = 0; i < GetCellCount(); ++i)
                    SetCellEmpty(i);
            } else {
                RemoveAllCell();
                m_nDate = 0;
                m_nTime = 0;
                BuildRows();
                CalCulateSize();
            }
            m_last = *security;
        }
    }
    // Outside the mutex: the wrapper may wait for a deal in flight, which takes it.
    Subscribe();
    return security->code.empty() ? 0 : 1;
}

// Copies the code and the date under the mutex and lets it go before calling the wrapper, which
// may wait for a push that needs that mutex.
void CDrawRTick::Subscribe()
{
    common::CodeID code;
    uint32_t date;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        code = GetCodeProperty().codeId;
        // The server's date is filled in once and then stays, until a new security, UpdateParam or
        // a date notice changes it.
        if (m_nDate == 0)
            m_nDate = ServerDate();
        date = m_nDate;
    }
    if (code.code.empty() || !m_wrapper)
        return;
    // The old request ends before the new one starts, so m_request stands for one request at a
    // time.
    Unsubscribe();
    RequestDealTicks(*m_wrapper, m_request, code, date, m_relay);
}

void CDrawRTick::Unsubscribe()
{
    EndDealTicks(m_wrapper.get(), m_request);
}

void CDrawRTick::OnLayoutNotify(UINT message, IDrawBaseParam* param)
{
    switch (message) {
    case kNoticeDate: {
        if (param == nullptr)
            break;
        const int date = param->GetInt("Date", 0);
        {
            std::lock_guard<std::recursive_mutex> lock(m_lock);
            // Repeating the date already shown must not wipe the rows. The break leaves the switch
            // and releases the mutex.
            if (uint32_t(date) == m_nDate)
                break;
            // Everything that describes the old day's rows is reset with the date in one hold of
            // the mutex. A date of 0, also the result of a missing entry, becomes the server's
            // date in Subscribe.
            m_nDate = uint32_t(date);
            m_nTime = param->GetInt("Time", 0);
            for (int i = 0; i < GetCellCount(); ++i)
                SetCellEmpty(i);
            ForgetPrices();
            m_nRowsUsed = 0;
            m_nLastMinute = -100;
            m_nLastSecond = -1;
        }
        Subscribe();
        InValidate(nullptr, 1);
        break;
    }
    case kNoticeColours:
        if (m_pColours != nullptr && m_pColours->IsModified()) {
            DrawTool::EmptyCache();
            InValidate(nullptr, 0);
        }
        break;
    case kNoticeResubscribe:
        Subscribe();
        break;
    case kNoticeFonts:
        DrawTool::EmptyFontCache();
        InValidate(nullptr, 0);
        break;
    default:
        break;
    }
}

void CDrawRTick::onHistoryDealTick(int requestId, const common::Result& result,
                                   const std::vector<common::DealTick>& deals)
{
    ReceiveDeals(requestId, result, deals);
}

void CDrawRTick::onRealTimeDealTick(int requestId, const common::Result& result,
                                    const std::vector<common::DealTick>& deals)
{
    ReceiveDeals(requestId, result, deals);
}

void CDrawRTick::ReceiveDeals(int requestId, const common::Result& result,
                              const std::vector<common::DealTick>& deals)
{
    // A cheap test before taking the mutex turns away failed answers and those of an ended
    // request.
    if (requestId != m_request.load() || !result.success)
        return;
    // Deals that arrive while the F10 window is visible are dropped, not kept for later.
    if (IMainWnd* main = MainWindow(); main != nullptr && main->IsF10WindowVisible())
        return;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Tested again because the request may have been replaced while this thread waited for the
    // mutex; the old security's deals would otherwise land in the new one's rows.
    if (requestId != m_request.load())
        return;
    // Deals carry no previous close: they go against the record's, which a quote of the code
    // may fill in after the list took the record (a base-data download leaves it without one).
    // Rows written before that are coloured again.
    RecolourPrices();
    for (const common::DealTick& deal : deals)
        WriteDeal(deal);
    // With no active row yet, the newest deal's row becomes it; a row the user chose is left
    // alone.
    if (GetActiveRowsCount() == 0 && m_nRowsUsed > 0)
        SetActiveRow(m_nRowsUsed - 1);
    InValidate(nullptr, 1);
}

// Needs the mutex. Returns true only when the close differs from the one the rows were coloured
// with, so the caller knows to invalidate. If the close goes from 0 to 10, a row at 9.8 is
// compared with 10 from then on.
bool CDrawRTick::RecolourPrices()
{
    if (!m_property)
        return false;
    const double close = m_property->preClose;
    if (close == m_dRowsClose)
        return false;
    m_dRowsClose = close;
    for (size_t row = 0; row < m_rowPrices.size(); ++row)
        if (!std::isnan(m_rowPrices[row]))
            if (CDrawItem* item = GetItem(int(row), 1))
                item->m_wColorID = RiseFallColour(m_rowPrices[row], close);
    return true;
}

// NaN marks a row without a price; 0 would be taken for a price and coloured.
void CDrawRTick::ForgetPrices()
{
    std::fill(m_rowPrices.begin(), m_rowPrices.end(), std::nan(""));
}

std::string CDrawRTick::TimeText(int row)
{
    CDrawItem* item = GetItem(row, 0);
    return item != nullptr ? trimmed(item->m_szText) : std::string();
}

void CDrawRTick::SetTimeText(int row, const std::string& text)
{
    SetCellText(row, 0, text.c_str(), 0, 0, 0, 0, 0);
}

void CDrawRTick::WriteDeal(const common::DealTick& deal)
{
    const int rows = GetRowCount();
    if (rows <= 0)
        return;
    // The time is date, hour, minute, second and milliseconds in one number. 20240305093107500
    // gives minute 202403050931 and second 7. The minute includes the date, so equal clock times
    // on two days stay apart.
    const int64_t minute = int64_t(deal.time / 100000);
    const int64_t second = int64_t((deal.time % 100000) / 1000);
    const bool same = minute == m_nLastMinute && second == m_nLastSecond;
    int row;
    // A deal in the same second overwrites the last row, so the last deal of a second is the one
    // that stays.
    if (same && m_nRowsUsed > 0) {
        row = m_nRowsUsed - 1;
    } else if (m_nRowsUsed < rows) {
        row = m_nRowsUsed++;
    } else {
        // The top row's full time must be saved before RowMove drops it, because the row below may
        // show only its seconds.
        const std::string top = TimeText(0);
        if (top.size() > 3)
            m_firstFullTime = top;
        RowMove(1);
        // Prices move up with the rows; otherwise RecolourPrices would colour each row by its
        // neighbour's price.
        if (!m_rowPrices.empty()) {
            m_rowPrices.erase(m_rowPrices.begin());
            m_rowPrices.push_back(std::nan(""));
        }
        const std::string newTop = TimeText(0);
        // A shortened time at the top has lost the row that named its minute. With 09:31:07 saved
        // and :12 now on top, the first five characters are put in front, giving 09:31:12.
        if (newTop.size() < 4)
            SetTimeText(0, m_firstFullTime.substr(0, 5) + newTop);
        row = rows - 1;
    }
    char text[64] = {};
    if (!same) {
        // Within the minute of the deal before, only the seconds are written, after nine spaces.
        // Otherwise the time is full: 202403050931 % 10000 is 931, which gives 09 and 31.
        if (m_nLastMinute >= 0 && m_nLastMinute != 0 && m_nLastMinute == minute)
            std::snprintf(text, sizeof text, "%-9s:%02" PRId64, "", second);
        else
            std::snprintf(text, sizeof text, "%02" PRId64 ":%02" PRId64 ":%02" PRId64, (minute % 10000) / 100,
                          minute % 100, second);
        SetTimeText(row, text);
    }
    m_nLastMinute = minute;
    m_nLastSecond = second;
    const common::CodeProperty* property = m_property.get();
    const std::string price = FormatValue(deal.price, property ? PriceUnit(*property) : 0,
                                          property ? property->priceDecimals : 0, 0);
    // Compared with m_dRowsClose, the close the other rows were coloured with, so the whole list
    // follows one value.
    const WORD priceColour = property ? RiseFallColour(deal.price, m_dRowsClose) : kColourEven;
    SetCellText(row, 1, price.c_str(), priceColour, 0, 0, 0, 0);
    // Holds on first use or after the row count changed; the prices start again as unknown before
    // this one is stored.
    if (m_rowPrices.size() != size_t(rows))
        m_rowPrices.assign(size_t(rows), std::nan(""));
    m_rowPrices[size_t(row)] = deal.price;
    const std::string volume = FormatValue(deal.volume, property ? VolumeUnit(*property) : 1, 0, 0x2010);
    const WORD side = deal.side == 0 ? kColourRise : deal.side == 1 ? kColourFall : kColourEven;
    SetCellText(row, 2, volume.c_str(), side, 0, 0, 0, 0);
    // The fourth item exists only in four-column rows. A block panel can have m_nShowCount at 1
    // with three columns, hence the second test.
    if (m_nShowCount == 1 && GetItem(row, 3) != nullptr) {
        std::snprintf(text, sizeof text, "%d", deal.dealCount);
        SetCellText(row, 3, text, kColourEven, 0, 0, 0, 0);
    }
}
