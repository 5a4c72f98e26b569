// The trend-turning quote form: its one form, the kept subscription, pushes of the shown
// security, fields as pushed.
#include "DrawRQSZZForm.h"

#include <cstring>

#include "PanelSupport.h"
#include "chartbase/DrawTool.h"
#include "config/IColorCfg.h"
#include "config/IQuoteRightFormCfg.h"
#include "datacenter/IRealTimeQuote.h"
#include "host/IMainWnd.h"

using namespace quoteboard::panels;

// The user info is a raw pointer owned by this object and deleted in the destructor.
CDrawRQSZZForm::CDrawRQSZZForm(ILexipack* language, IMxColor* colours, IMxQuoteSys* system, ISundry* tools,
                               int reserved)
    : CDrawRStockForm(language, colours, system, tools, reserved), m_pUserInfo(new StockUserInfo())
{
    m_bAfterHours = true; // no after-hours row rule: every row of the form is built
}

CDrawRQSZZForm::~CDrawRQSZZForm()
{
    // Requests are ended first, while the members they depend on still exist.
    EndSubscriptions();
    delete m_pUserInfo;
}

BOOL CDrawRQSZZForm::Create(IDrawBaseParam* param)
{
    CDrawRStockForm::Create(param);
    // Read only at creation, with 1 when the key or the whole parameter set is absent; UpdateParam
    // leaves it unchanged.
    m_nIndexJiaShu = param != nullptr ? param->GetInt("indexJiaShu", 1) : 1;
    m_volumes.LoadFromParam(param);
    return 1;
}

BOOL CDrawRQSZZForm::UpdateParam(IDrawBaseParam* param)
{
    CDrawRStockForm::UpdateParam(param);
    m_volumes.LoadFromParam(param);
    return 1;
}

// Calls CDrawBase directly, so any handling of the style by the classes in between is bypassed.
// SetCodeProperty does the same, and RButtonDown goes straight to CDrawTableBase.
void CDrawRQSZZForm::SetStyle(DWORD style) { CDrawBase::SetStyle(style); }

common::CodeProperty& CDrawRQSZZForm::SetCodeProperty(const common::CodeProperty& property)
{
    return CDrawBase::SetCodeProperty(property);
}

BOOL CDrawRQSZZForm::RButtonDown(UINT flags, POINT point, HWND host, mxRefMouseMsg* message)
{
    return CDrawTableBase::RButtonDown(flags, point, host, message);
}

std::vector<int> CDrawRQSZZForm::RequestIds()
{
    // Returns a copy made under the lock, so the caller can read it while other threads change the
    // list.
    std::lock_guard<std::mutex> lock(m_idsLock);
    return m_requestIds;
}

void CDrawRQSZZForm::EndSubscriptions()
{
    std::vector<int> ended;
    {
        // The ids are swapped out under the lock and unsubscribed after it is released, so the
        // router is never called here with m_idsLock held. A second call finds an empty list, and
        // no id is ended twice.
        std::lock_guard<std::mutex> lock(m_idsLock);
        ended.swap(m_requestIds);
    }
    auto router = quoteboard::RealTime();
    for (int id : ended)
        if (router)
            router->unsubscribeRTableQuoteBatch(id);
}

BOOL CDrawRQSZZForm::GetRequestData(void*, common::CodeID* security, int)
{
    // This is a copy: putting the requested code into it does not change the panel's own property.
    common::CodeProperty property = GetCodeProperty();
    if (security != nullptr)
        property.codeId = *security;
    bool subscribe;
    {
        std::lock_guard<std::mutex> lock(m_idsLock);
        subscribe = m_requestIds.empty();
    }
    auto router = quoteboard::RealTime();
    if (subscribe && router) {
        common::RTableQuoteSubscribe request;
        request.codes.push_back(property.codeId);
        request.callBacker = m_relay;
        const int id = router->generateRequestID();
        {
            std::lock_guard<std::mutex> lock(m_idsLock);
            m_requestIds.push_back(id); // kept whatever the result, until 1007
        }
        router->subscribeRTableQuoteBatch(id, request);
    }
    // A change of kind rebuilds; so does a change of market or a form not built yet (the first
    // security may have the kind of the empty shown code).
    const bool rebuild = property.codeId.kind != m_shown.kind || property.codeId.market != m_shown.market ||
                         GetCellCount() == 0;
    if (rebuild && m_pMainWnd != nullptr)
        m_pMainWnd->HideFiveQuote();
    // Held until the return, so a push waits and cannot write into a table that is half rebuilt.
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Drops the previous security's figures before the cells are filled again.
    m_quote = common::TableQuote();
    if (rebuild) {
        RemoveAllCell();
        m_pForm = nullptr;
        // Other markets load no form here. If the table then stays without cells, the cell count
        // of 0 makes the next call try the rebuild again.
        if (GetCodeProperty().codeId.market == common::MARKET_EX)
            LoadForm("qszz_hq");
        CalCulateSize();
    }
    FillPlaceholders();
    // Pushes are compared with this code, so it changes under the same lock as the cells and the
    // quote.
    m_shown = property.codeId;
    m_nLastBidKey = m_nLastAskKey = kNoKey;
    return 1;
}

void CDrawRQSZZForm::OnLayoutNotify(UINT message, IDrawBaseParam*)
{
    if (message == kNoticeStop) {
        // This empties the id list, which is what lets the next GetRequestData subscribe again.
        EndSubscriptions();
        if (m_pMainWnd != nullptr)
            m_pMainWnd->HideFiveQuote();
    } else if (message == kNoticeColours && m_pColours != nullptr && m_pColours->IsModified()) {
        DrawTool::EmptyCache();
        InValidate(nullptr, 1);
    }
}

int CDrawRQSZZForm::DrawSelf(HDC dc, POINT screen, int item, RECT& itemRect)
{
    CDrawRStockForm::DrawSelf(dc, screen, item, itemRect);
    // Comes after the base's drawing, so the five-quote display is told to hide with every item
    // drawn, whatever the base did.
    if (m_pMainWnd != nullptr)
        m_pMainWnd->HideFiveQuote();
    return 0;
}

void CDrawRQSZZForm::onRealTimeQuoteTable(int, const common::Result&, const std::vector<common::TableQuote>& rows)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Any of its requests may answer, but only with the shown security's record.
    if (rows.empty() || !(rows.front().code == m_shown))
        return;
    m_quote = rows.front();
    // Must precede UpdateAllCells: UpdateCell colours the "close" cells against this property, not
    // against the quote.
    GetCodeProperty().preClose = m_quote.previousClose;
    UpdateAllCells();
}

// Turns a field id into its number and its text, reading only the quote passed in. An unknown id
// returns before any formatting, with the FieldText as constructed.
CDrawRStockForm::FieldText CDrawRQSZZForm::FormatTrendField(int fieldId, int cellDecimals, int cellFlags,
                                                            const common::TableQuote& q)
{
    FieldText out;
    // A negative count in the cell means two decimals. Some fields below override the cell's
    // decimals or flags, whatever the form says.
    int decimals = cellDecimals >= 0 ? cellDecimals : 2;
    int flags = cellFlags;
    double value = 0;
    switch (fieldId) {
    case 10001: case 10007: value = q.open; break;
    case 10002: case 10008: value = q.high; break;
    case 10003: case 10009: value = q.low; break;
    case 10004: case 10010: value = q.latest; break;
    case 20003: value = q.circulatingMarketValue; break;
    case 20077: value = q.turnoverRatio; flags = 0x400; break;
    case 20078: value = q.totalMarketValue; break;
    case 20079: value = q.averagePrice; break;
    case 20080: value = double(q.volume); break;
    case 20081: value = q.volumeRatio; break;
    case 20082: value = q.orderDifference; decimals = 0; break;
    case 20083: value = double(q.innerVolume); break;
    case 20084: value = q.limitDownPrice; break;
    case 20085: value = q.orderRatio; flags = 0x400; break;
    case 20086: value = double(q.outerVolume); break;
    case 20087: value = q.limitUpPrice; break;
    case 20089: value = q.amount; break;
    case 20090: value = q.changeRatio; flags = 0x4400; break;
    case 20091: value = q.change; flags = 0x4000; break;
    case 20093: case 20111: value = q.previousClose; break;
    case 20094: value = q.amplitude; flags = 0x400; break;
    case 20097: value = q.risingCount; decimals = 0; break;
    case 20098: value = q.fallingCount; decimals = 0; break;
    case 20099: value = q.unchangedCount; decimals = 0; break;
    case 20095: value = double(q.totalBidVolume); decimals = 0; break; // the whole book's
    case 20096: value = double(q.totalAskVolume); decimals = 0; break;
    default:
        // The last digits select one of five book levels, so 10103 reads bidPrices[2]. The range
        // checks keep the index between 0 and 4.
        if (fieldId >= 10101 && fieldId <= 10105)
            value = q.bidPrices[fieldId - 10101];
        else if (fieldId >= 10401 && fieldId <= 10405)
            value = q.offerPrices[fieldId - 10401];
        else if (fieldId >= 10201 && fieldId <= 10205) {
            value = q.bidVolumes[fieldId - 10201];
            decimals = 0;
        } else if (fieldId >= 10501 && fieldId <= 10505) {
            value = q.offerVolumes[fieldId - 10501];
            decimals = 0;
        } else
            return out;
        break;
    }
    // The number is returned beside the text because UpdateCell needs it to choose the colour.
    out.raw = value;
    out.text = FormatValue(value, 1, decimals, flags);
    return out;
}

void CDrawRQSZZForm::UpdateCell(int column, int row, IMxQuoteRightFormCell* cell)
{
    const int fieldId = cell->GetFieldId();
    const FieldText field = FormatTrendField(fieldId, cell->GetFormatDecimal(), cell->GetFormatTextMask(), m_quote);
    const POINT at{column, row};
    // Only the first bid and first offer price update the trend; the flag is true for the bid.
    if (fieldId == 10101 || fieldId == 10401)
        UpdateTrend(at, fieldId == 10101);
    // The form's own colour stands unless a known rule replaces it. Under "close", 10.5 against a
    // previous close of 10.2 is coloured as a rise; under "0", a change of -0.3 is coloured as a
    // fall. Any other rule text keeps the form's colour.
    WORD colour = WORD(cell->GetTextColorMask());
    if (const char* rule = cell->GetColorWith()) {
        if (std::strcmp(rule, "close") == 0)
            colour = RiseFallColour(field.raw, GetCodeProperty().preClose);
        else if (std::strcmp(rule, "0") == 0)
            colour = RiseFallColour(field.raw, 0);
    }
    SetCellText(at, cell->GetItemId(), field.text.c_str(), colour, WORD(cell->GetTextFontMask()), 0, 0, 1);
    // Every field updated here is also passed on under its id, with the same text as the cell.
    if (m_pMainWnd != nullptr)
        m_pMainWnd->SetFiveQuoteField(fieldId, field.text);
}
