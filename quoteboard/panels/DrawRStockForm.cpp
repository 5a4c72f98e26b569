// The quote form: forms by kind, building the cells, subscriptions, pushes, the field texts,
// trend arrows and the right click.
#include "DrawRStockForm.h"

#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

#include "PanelRequests.h"
#include "PanelSupport.h"
#include "QuoteboardModule.h"
#include "chartbase/DrawGraph.h"
#include "chartbase/DrawTool.h"
#include "config/IColorCfg.h"
#include "config/IQuoteRightFormCfg.h"
#include "config/IQuoteSysCfg.h"
#include "datacenter/ICodePropertyMng.h"
#include "datacenter/IRealTimeQuote.h"
#include "host/IMainWnd.h"

using namespace quoteboard::panels;

namespace {

// These three values are stored as the item's extent by UpdateTrend and read back by DrawSelf,
// which draws an arrow for up and down only.
constexpr int kTrendEven = 4;
constexpr int kTrendUp = 5;
constexpr int kTrendDown = 3;
constexpr int kAfterHoursTypes[] = {216011, 216003};
constexpr int kEtfFundType = 10014;

// The last quotes the forms were pushed, by security, shared by every form of the plug-in: a
// form of another page (the K-line page after F5, the stock page shown again after F10) shows
// them while its own subscription's first push is on its way, instead of a form of "-".
struct LastQuote {
    // The two halves come from separate pushes, and either may arrive first. An entry may
    // therefore hold an after-hours record beside a quote that is still empty.
    common::TableQuote quote;
    common::AfterHoursQuote afterHours;
};
std::mutex& lastQuotesMutex()
{
    // A static inside the function is built on first use, and C++ makes that safe between threads,
    // so no form depends on the order in which the plug-in's globals are set up.
    static std::mutex mutex;
    return mutex;
}
std::map<common::CodeID, LastQuote>& lastQuotes()
{
    static std::map<common::CodeID, LastQuote> quotes;
    return quotes;
}
constexpr size_t kLastQuotesKept = 64;

// At least one pointer must be set, since the code is read from the after-hours record when there
// is no quote. Only the half that is given is overwritten; the other half of the entry stays.
void keepLastQuote(const common::TableQuote* quote, const common::AfterHoursQuote* afterHours)
{
    const common::CodeID& code = quote != nullptr ? quote->code : afterHours->code;
    if (code.code.empty())
        return;
    std::lock_guard<std::mutex> lock(lastQuotesMutex());
    auto& quotes = lastQuotes();
    // With 64 securities kept, a push for a 65th empties the map and leaves that one alone in it,
    // while a push for one of the 64 only updates its entry.
    if (quotes.size() >= kLastQuotesKept && quotes.find(code) == quotes.end())
        quotes.clear(); // a long session's securities: the ones looked at next fill it again
    LastQuote& kept = quotes[code];
    if (quote != nullptr)
        kept.quote = *quote;
    if (afterHours != nullptr)
        kept.afterHours = *afterHours;
}

// An entry made by an after-hours push alone is refused: its quote still has an empty code, and
// showing it would put an empty quote on the form. The result is copied out under the lock,
// because a reference could be left dangling when another form's push clears the map. On failure
// out is untouched.
bool lastQuoteOf(const common::CodeID& code, LastQuote& out)
{
    std::lock_guard<std::mutex> lock(lastQuotesMutex());
    auto found = lastQuotes().find(code);
    if (found == lastQuotes().end() || !(found->second.quote.code == code))
        return false;
    out = found->second;
    return true;
}

bool hasAfterHoursSession(const common::CodeProperty& property)
{
    return property.codeId.kind == common::KIND_STOCK &&
           (property.stockType == kAfterHoursTypes[0] || property.stockType == kAfterHoursTypes[1]);
}

// The price key of the trend arrows: the price scale times the pushed price, as a 32-bit
// integer; a product outside the range is no key.
int priceKey(double scale, double price)
{
    const double product = scale * price;
    // The test is written as a negation so that NaN, for which both comparisons are false, is
    // caught as well. Converting such a value to int would be undefined. In range the fraction is
    // cut off: a scale of 100 and a price of 12.5 give 1250.
    if (!(product >= -2147483648.0 && product < 2147483648.0))
        return CDrawRStockForm::kNoKey;
    return int(product);
}

} // namespace

CDrawRStockForm::CDrawRStockForm(ILexipack* language, IMxColor* colours, IMxQuoteSys* system,
                                 ISundry* tools, int)
    : m_pLanguage(language), m_pColours(colours), m_pSystem(system), m_pTools(tools)
{
    // The base's version is named because this class's own SetStyle goes on to Subscribe for a
    // non-zero style, and the relay that subscriptions are given is not made until the end of the
    // constructor.
    CDrawTableBase::SetStyle(0x31);
    SetTableMargin(RECT{0, 6, 0, 0});
    m_nTradeSupport = m_pSystem != nullptr ? m_pSystem->IsSupportTrade() : 0;
    // The section of "Prefstore.QuoteConfig" the plug-in's entry fetched with the others: a
    // lookup here would load the configuration while the language library's lock is taken.
    m_pFormSection = quoteboard::Handles().rightForms;
    m_pMainWnd = MainWindow();
    m_relay = std::make_shared<quoteboard::QuoteDataRelay>(this);
}

CDrawRStockForm::~CDrawRStockForm()
{
    Unsubscribe();
    // Detached before anything else goes: a push in flight ends first, none comes after.
    m_relay->Detach();
    m_relay.reset();
}

// The fund type matters for funds only, and the level is ignored for indexes and blocks. A fund of
// type 10014 without level 2 gets "etf_stock_level1". Kinds without a case of their own use the
// stock forms.
const char* CDrawRStockForm::FormName(int kind, int fundType, bool level2)
{
    switch (kind) {
    case common::KIND_FUND:
        if (fundType == kEtfFundType)
            return level2 ? "etf_stock_level2" : "etf_stock_level1";
        return level2 ? "fund_level2" : "fund_level1";
    case common::KIND_INDEX:
        return "stock_level1_index";
    case common::KIND_BOND:
        return level2 ? "bond_level2" : "bond_level1";
    case common::KIND_BLOCK:
        return "stock_level1_httpindex";
    default:
        return level2 ? "stock_level2" : "stock_level1_Ex";
    }
}

// Only the level is noted here; the cells are built in GetRequestData, once a security is known.
BOOL CDrawRStockForm::Create(IDrawBaseParam* param)
{
    m_nLevel2 = param != nullptr ? param->GetInt("Level2", 0) : 0;
    return 1;
}

BOOL CDrawRStockForm::UpdateParam(IDrawBaseParam* param)
{
    const int level2 = param != nullptr ? param->GetInt("Level2", 0) : 0;
    // Only the change between zero and non-zero counts, since FormName takes the level as a bool.
    // Clearing m_shown makes GetRequestData see another security even when the same one is asked
    // for again, and so load the form of the new level.
    if ((level2 != 0) != (m_nLevel2 != 0))
        m_shown = common::CodeID(); // the next security rebuilds the cells
    m_nLevel2 = level2;
    return 1;
}

// The style also switches the subscriptions: zero ends them, any other value starts them.
// Repeating a non-zero style does not pile them up, because Subscribe ends the earlier ones first.
void CDrawRStockForm::SetStyle(DWORD style)
{
    CDrawBase::SetStyle(style);
    if (style != 0)
        Subscribe();
    else
        Unsubscribe();
}

common::CodeProperty& CDrawRStockForm::SetCodeProperty(const common::CodeProperty& property)
{
    // Both copies under the panel mutex: a push formats its cells from the base's copy.
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    common::CodeProperty& kept = CDrawBase::SetCodeProperty(property);
    m_property = property;
    // BuiltRows and Subscribe both depend on this flag, so the property has to be set before a
    // form is loaded or a subscription made. GetRequestData keeps that order.
    m_bAfterHours = hasAfterHoursSession(property);
    return kept;
}

BOOL CDrawRStockForm::MouseDBDown(UINT, POINT, mxRefMouseMsg*) { return 1; }

BOOL CDrawRStockForm::RButtonDown(UINT flags, POINT point, HWND host, mxRefMouseMsg* message)
{
    // The base handles the press first, so the active cell read below is the one it leaves behind.
    const BOOL handled = CDrawTableBase::RButtonDown(flags, point, host, message);
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const int active = GetActiveCellID();
    if (active >= 0 && active < GetCellCount() && GetSignal() == 16 &&
        m_property.codeId.kind == common::KIND_STOCK) {
        std::string text;
        // A cell whose number is 0.0001 or less is left as it is.
        if (GetCellText(active, 0, text) > 0.0001)
            ResetCell(active);
    }
    return handled;
}

BOOL CDrawRStockForm::SetRect(RECT rect)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return CDrawTableBase::SetRect(rect);
}

BOOL CDrawRStockForm::Draw(HDC dc)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return CDrawTableBase::Draw(dc);
}

BOOL CDrawRStockForm::GetRequestData(void*, common::CodeID* security, int)
{
    common::CodeProperty property = GetCodeProperty();
    // The holder sets the property first; a caller that names only the code gets the store's.
    if (security != nullptr && !(property.codeId == *security)) {
        common::PtrCodeProperty found;
        if (ICodePropertyMng* store = quoteboard::Properties();
            store != nullptr && store->getCodeProperty(*security, found).success && found)
            property = *found;
        else
            property.codeId = *security;
    }
    SetCodeProperty(property);
    const common::CodeID& code = property.codeId;
    // m_shown changes only at the end of this method, so it still names the security the cells
    // were built for.
    const bool another = !(code == m_shown);
    if (another) {
        if (m_pMainWnd != nullptr)
            m_pMainWnd->HideFiveQuote();
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        RemoveAllCell();
        // The old form is let go before loading. If LoadForm finds none, m_pForm stays null and
        // FormCell returns null for each position, so nothing is written into cells that were
        // removed.
        m_pForm = nullptr;
        LoadForm(FormName(code.kind, property.fundType, m_nLevel2 != 0));
        CalCulateSize();
    }
    // The same security asked again (its page shown again) keeps what the form shows until the
    // new subscription's first push; another security, or one this form was never pushed (its
    // page made before it was shown), shows its last quote pushed to a form of this plug-in, or
    // "-" when there is none.
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        LastQuote last;
        if ((another || !(m_quote.code == code)) && lastQuoteOf(code, last)) {
            // Taking over the kept quote also sets m_quote.code to the new security. Subscribe,
            // called below, compares that code and would otherwise clear the quote again.
            m_quote = last.quote;
            m_afterHours = last.afterHours;
            UpdateAllCells();
        } else if (another) {
            m_quote = common::TableQuote();
            m_afterHours = common::AfterHoursQuote();
            FillPlaceholders();
        }
    }
    // m_lock is not held here. Pushes take it, so the router is called without it; Subscribe locks
    // only while it reads and clears the form's own state.
    Subscribe();
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_shown = code;
    // UpdateAllCells above may have set these keys from the kept quote. Clearing them gives the
    // next push nothing to compare with, so no arrow arises from a price of another security or an
    // earlier subscription.
    m_nLastBidKey = m_nLastAskKey = kNoKey;
    return 1;
}

void CDrawRStockForm::OnLayoutNotify(UINT message, IDrawBaseParam*)
{
    switch (message) {
    case kNoticeStop:
        if (m_pMainWnd != nullptr)
            m_pMainWnd->HideFiveQuote();
        Unsubscribe();
        break;
    case kNoticeColours:
        if (m_pColours != nullptr && m_pColours->IsModified()) {
            DrawTool::EmptyCache();
            InValidate(nullptr, 1);
        }
        break;
    case kNoticeFonts:
        DrawTool::EmptyFontCache();
        InValidate(nullptr, 1);
        break;
    default:
        break;
    }
}

// A name the section does not have, or an algorithm type other than 0 and 1, builds nothing and
// leaves m_pForm null, which the other methods take as a form without cells.
void CDrawRStockForm::LoadForm(const char* name)
{
    IMxQuoteRightForm* form = m_pFormSection != nullptr ? m_pFormSection->GetForm(name) : nullptr;
    if (form == nullptr)
        return;
    if (form->GetAlgorithmType() == 0)
        BuildRowForm(form);
    else if (form->GetAlgorithmType() == 1)
        BuildColumnForm(form);
}

int CDrawRStockForm::BuiltRows() const
{
    if (m_pForm == nullptr)
        return 0;
    // A form of type 1 is laid on its side: each form column becomes a table row. A row form of 14
    // rows gives 13 for a stock without an after-hours session and 14 for one with it.
    int rows = m_pForm->GetAlgorithmType() == 1 ? m_pForm->GetColumnCount() : m_pForm->GetRowCount();
    // The last row of a stock form is its after-hours row.
    if (m_pForm->GetAlgorithmType() == 0 && m_property.codeId.kind == common::KIND_STOCK && !m_bAfterHours)
        rows -= 1;
    return rows < 0 ? 0 : rows;
}

void CDrawRStockForm::BuildRowForm(IMxQuoteRightForm* form)
{
    // Set before BuiltRows is called, which reads m_pForm and would return 0 without it.
    m_pForm = form;
    SetRowMinHeight(form->GetRowMinHeight());
    const int columns = form->GetColumnCount();
    const int rows = BuiltRows();
    // Cells are created column after column, so a cell's place follows from how many were made
    // before it: with 13 rows, column 1, row 2 is index 13 + 2 = 15. One cell left out would shift
    // all that follow.
    for (int column = 0; column < columns; ++column) {
        IMxQuoteRightFormColumn* formColumn = form->GetColumn(column);
        for (int row = 0; row < rows; ++row) {
            IMxQuoteRightFormCell* cell = formColumn != nullptr ? formColumn->GetCell(row) : nullptr;
            if (cell == nullptr) {
                // A short row: an empty caption cell keeps the grid whole.
                CreateCell(std::string(), kColourCaption, 1, 1, 0, 0, -1);
                continue;
            }
            DWORD itemFlags = DWORD(cell->GetItemMask());
            // m_pFormSection cannot be null here, as LoadForm got this form from it.
            if (m_nTradeSupport != 0 && m_pFormSection->IsItemTextSelect(cell->GetFieldId()))
                itemFlags |= 8;
            CreateCell(cell->GetCaption() != nullptr ? cell->GetCaption() : "", WORD(cell->GetTextColorMask()),
                       WORD(cell->GetTextFontMask()), itemFlags, DWORD(cell->GetCellBorderMask()), 0, -1);
        }
    }
    SetColCount(columns);
    SetRowCount(rows);
    SetFixColCount(form->GetFixColCount());
}

// Each form column becomes a single table cell with two items: the caption from its first form
// cell and the value from its second.
void CDrawRStockForm::BuildColumnForm(IMxQuoteRightForm* form)
{
    m_pForm = form;
    SetRowMinHeight(form->GetRowMinHeight());
    const int columns = form->GetColumnCount();
    for (int column = 0; column < columns; ++column) {
        IMxQuoteRightFormColumn* formColumn = form->GetColumn(column);
        IMxQuoteRightFormCell* first = formColumn != nullptr ? formColumn->GetCell(0) : nullptr;
        IMxQuoteRightFormCell* second = formColumn != nullptr ? formColumn->GetCell(1) : nullptr;
        std::vector<ItemConstructionStruct> items(2);
        auto fill = [&](ItemConstructionStruct& item, IMxQuoteRightFormCell* cell, bool withText) {
            if (cell == nullptr)
                return;
            if (withText && cell->GetCaption() != nullptr)
                std::strncpy(item.szText, cell->GetCaption(), sizeof item.szText - 1);
            item.wColorID = WORD(cell->GetTextColorMask());
            item.wFontID = WORD(cell->GetTextFontMask());
            item.dwType = DWORD(cell->GetItemMask());
            if (m_nTradeSupport != 0 && m_pFormSection->IsItemTextSelect(cell->GetFieldId()))
                item.dwType |= 8;
            item.dRatio = cell->GetWidthRatio();
        };
        fill(items[0], first, true);
        // The second cell's caption is left out, because item 1 is where the value is written
        // later.
        fill(items[1], second, false);
        CreateCell(&items, second != nullptr ? DWORD(second->GetCellBorderMask()) : 0, -1);
    }
    // The table is sized only when the form gives an initial column count. Eight form columns and
    // a count of 1 make a table of one column and eight rows, the shape FormCell expects when it
    // answers for column 0 only.
    if (form->GetInitColumnCount() != 0) {
        SetColCount(form->GetInitColumnCount());
        SetRowCount(columns);
        SetFixColCount(form->GetFixColCount());
    }
}

// Translates a table position to the form cell that supplies its value. Null means there is
// nothing to write, and FillPlaceholders and UpdateAllCells skip such positions.
IMxQuoteRightFormCell* CDrawRStockForm::FormCell(int column, int row)
{
    if (m_pForm == nullptr)
        return nullptr;
    if (m_pForm->GetAlgorithmType() == 1) {
        // One table row per form column; the value goes to its second cell.
        IMxQuoteRightFormColumn* formColumn = m_pForm->GetColumn(row);
        // In a form of type 1, position (0, 3) is the second cell of form column 3, and (1, 3) is
        // null.
        return column == 0 && formColumn != nullptr ? formColumn->GetCell(1) : nullptr;
    }
    IMxQuoteRightFormColumn* formColumn = m_pForm->GetColumn(column);
    IMxQuoteRightFormCell* cell = formColumn != nullptr ? formColumn->GetCell(row) : nullptr;
    // A field id of 0 marks a cell without a value, such as a caption, so its text is not
    // overwritten by "-" or by a push.
    return cell != nullptr && cell->GetFieldId() != 0 ? cell : nullptr;
}

void CDrawRStockForm::FillPlaceholders()
{
    // GetRequestData already holds this mutex when it calls here, which works because it is
    // recursive.
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    for (int column = 0; column < GetColCount(); ++column)
        for (int row = 0; row < GetRowCount(); ++row)
            if (IMxQuoteRightFormCell* cell = FormCell(column, row))
                SetCellText(POINT{column, row}, cell->GetItemId(), "-", 0, 0, 0, 0, 0);
}

// Replaces whatever is subscribed with the security in m_property; without a code it returns at
// once. After-hours data is asked for only if the security has such a session.
void CDrawRStockForm::Subscribe()
{
    common::CodeID code;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        if (m_property.codeId.code.empty())
            return;
        code = m_property.codeId;
        // The quote shown stays until the subscription's first push replaces it.
        if (!(m_quote.code == code)) {
            m_quote = common::TableQuote();
            m_afterHours = common::AfterHoursQuote();
        }
    }
    // The earlier subscriptions end before new ids are made, since the form remembers just one id
    // of each sort and could not end an overwritten one.
    Unsubscribe();
    auto router = quoteboard::RealTime();
    if (!router)
        return;
    quoteboard::panels::SubscribeQuoteTable(m_quoteRequest, {code}, 12, 0, 100, m_relay);
    if (m_bAfterHours) {
        common::AfterHoursQuoteSubscribe afterHours;
        afterHours.codes.push_back(code);
        afterHours.callBacker = m_relay;
        const int second = router->generateRequestID();
        // The id is stored before subscribing, because a push that arrives during the call is
        // compared with it and would be dropped otherwise.
        m_afterHoursRequest = second;
        if (!router->subscribeAfterHoursQuote(second, afterHours).success) {
            // Ended as a failed quote table is: the router keeps nothing under a dropped id.
            m_afterHoursRequest = -1;
            router->unsubscribeAfterHoursQuote(second);
        }
    }
}

void CDrawRStockForm::Unsubscribe()
{
    // Ids are cleared before the router ends them: a push the router lets finish meanwhile
    // finds no id of its own and changes nothing.
    quoteboard::panels::EndQuoteTable(m_quoteRequest);
    // The exchange reads and clears the id in one atomic step, so of two threads ending the
    // subscription at once only one gets the id to pass on.
    const int afterHours = m_afterHoursRequest.exchange(-1);
    auto router = quoteboard::RealTime();
    if (afterHours > 0 && router)
        router->unsubscribeAfterHoursQuote(afterHours);
}

void CDrawRStockForm::onRealTimeQuoteTable(int requestId, const common::Result& result,
                                           const std::vector<common::TableQuote>& rows)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // An id that no longer matches belongs to an ended subscription. Just one security is
    // subscribed, so an answer with any other number of rows is not used.
    if (requestId != m_quoteRequest.load() || !result.success || rows.size() != 1)
        return;
    // A record with neither a price nor a previous close carries no quote: the data centre's
    // answer to a new subscription before the server's first push, when it kept none. It leaves
    // the values shown (F5 or Esc back from F10 showed a form of "-" for a second), and the last
    // quote kept for the other forms.
    const common::TableQuote& pushed = rows.front();
    if (pushed.latest == 0 && pushed.previousClose == 0 && pushed.code == m_quote.code)
        return;
    m_quote = pushed;
    keepLastQuote(&m_quote, nullptr);
    // The cells are rewritten under m_lock, which Draw takes as well, so painting does not meet a
    // half-updated form.
    UpdateAllCells();
    InValidate(nullptr, 0);
}

void CDrawRStockForm::onRealTimeAfterHours(int requestId, const common::Result& result,
                                           const std::vector<common::AfterHoursQuote>& rows)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (requestId != m_afterHoursRequest.load() || !result.success || rows.empty())
        return;
    m_afterHours = rows.front();
    // The null quote leaves the kept quote of this security as it was and replaces only its
    // after-hours half.
    keepLastQuote(nullptr, &m_afterHours);
    UpdateAllCells();
    InValidate(nullptr, 0);
}

void CDrawRStockForm::ForgetLastQuotes()
{
    std::lock_guard<std::mutex> lock(lastQuotesMutex());
    lastQuotes().clear();
}

// Stricter than m_bAfterHours, which decides whether the row is built and subscribed: on a day
// without trading the row is there, but its fields show "-".
bool CDrawRStockForm::IsAfterHoursShown()
{
    return !m_property.codeId.code.empty() && hasAfterHoursSession(m_property) && IsTradingDayToday();
}

void CDrawRStockForm::UpdateAllCells()
{
    if (m_pForm == nullptr)
        return;
    for (int column = 0; column < GetColCount(); ++column)
        for (int row = 0; row < GetRowCount(); ++row)
            if (IMxQuoteRightFormCell* cell = FormCell(column, row))
                UpdateCell(column, row, cell);
}

// Works from its arguments alone. The switch picks a pushed value together with its unit, and the
// single FormatValue call at the end makes the text, so a new field needs only a case of its own.
CDrawRStockForm::FieldText CDrawRStockForm::FormatField(int fieldId, int cellDecimals, int cellFlags,
                                                        const common::TableQuote& q,
                                                        const common::AfterHoursQuote& afterHours,
                                                        const common::CodeProperty& property,
                                                        bool afterHoursShown)
{
    FieldText out;
    const int64_t price = PriceUnit(property);
    const int64_t volume = VolumeUnit(property);
    // A negative count in the cell means the security's own decimals: -1 with priceDecimals 3
    // gives 3, while 0 is taken as written.
    const int decimals = cellDecimals >= 0 ? cellDecimals : property.priceDecimals;
    int flags = cellFlags;
    double value = 0;
    int64_t unit = 1;
    int places = decimals;
    auto set = [&](double v, int64_t u) {
        value = v;
        unit = u;
    };
    // The limit prices below are divided by this, so a scale of 0 is replaced by 1.
    const double scale = property.priceScale != 0 ? property.priceScale : 1;
    switch (fieldId) {
    case 10001: case 10007: set(q.open, price); break;
    case 10002: case 10008: set(q.high, price); break;
    case 10003: case 10009: set(q.low, price); break;
    case 10004: case 10010: set(q.latest, price); break;
    // The cell's own flags are replaced here, as for 20085, whereas 20090 keeps them and adds
    // 0x400.
    case 20077: set(q.turnoverRatio, 1); flags = 0x400; break;
    case 20079: set(q.averagePrice, price); break;
    case 20080: set(double(q.volume), volume); break;
    case 20081: set(q.volumeRatio, 1); break;
    case 20082: set(q.orderDifference, volume); places = 0; break;
    case 20083: set(double(q.innerVolume), volume); break;
    // A lower limit of 0.01 or less counts as none and is formatted as 0: with a scale of 100, a
    // pushed 1 is 0.01 and becomes 0, a pushed 2 stays.
    case 20084: set(q.limitDownPrice / scale <= 0.01 ? 0 : q.limitDownPrice, price); break;
    case 20085: set(q.orderRatio, 1); flags = 0x400; break;
    case 20086: set(double(q.outerVolume), volume); break;
    // The upper limit has the opposite bound: with a scale of 100, a pushed 99999999900 is
    // 999999999, which is at least 999999990, so it is formatted as 0.
    case 20087: set(q.limitUpPrice / scale >= 999999990 ? 0 : q.limitUpPrice, price); break;
    case 20089: set(q.amount * scale, price); break;
    case 20090: set(q.changeRatio, 1); flags = cellFlags | 0x400; break;
    case 20091: set(q.change, price); break;
    case 20093: set(q.previousClose, price); break;
    case 20094: set(q.amplitude, 1); break;
    case 20095: set(double(q.totalBidVolume), volume); places = 0; break; // the whole book's
    case 20096: set(double(q.totalAskVolume), volume); places = 0; break;
    case 20097: set(q.risingCount, 1); places = 0; break;
    case 20098: set(q.fallingCount, 1); places = 0; break;
    case 20099: set(q.unchangedCount, 1); places = 0; break;
    case 20130:
    case 20131:
        if (!afterHoursShown)
            return FieldText{std::string(1, '-'), 0};
        if (fieldId == 20130)
            set(double(afterHours.volume), volume);
        else
            set(afterHours.amount, 1);
        flags = 0x4001;
        break;
    default:
        // The five levels have consecutive ids, and the range test keeps the index within 0 to 4:
        // field 10103 is bidPrices[2], the third level. Volumes drop the decimals, prices keep
        // them.
        if (fieldId >= 10101 && fieldId <= 10105)
            set(q.bidPrices[fieldId - 10101], price);
        else if (fieldId >= 10201 && fieldId <= 10205) {
            set(q.bidVolumes[fieldId - 10201], volume);
            places = 0;
        } else if (fieldId >= 10401 && fieldId <= 10405)
            set(q.offerPrices[fieldId - 10401], price);
        else if (fieldId >= 10501 && fieldId <= 10505) {
            set(q.offerVolumes[fieldId - 10501], volume);
            places = 0;
        } else
            return out; // a field the form does not know: empty text
        break;
    }
    // The raw value stays in pushed units, so UpdateCell can compare it directly with the pushed
    // previous close.
    out.raw = value;
    out.text = FormatValue(value, unit, places, flags);
    return out;
}

void CDrawRStockForm::UpdateCell(int column, int row, IMxQuoteRightFormCell* cell)
{
    const int fieldId = cell->GetFieldId();
    const FieldText field = FormatField(fieldId, cell->GetFormatDecimal(), cell->GetFormatTextMask(), m_quote,
                                        m_afterHours, m_property, IsAfterHoursShown());
    const POINT at{column, row};
    // Only the first bid and the first offer price carry a trend arrow.
    if (fieldId == 10101 || fieldId == 10401)
        UpdateTrend(at, fieldId == 10101);
    WORD colour = WORD(cell->GetTextColorMask());
    // The rule names what the value is compared with: the previous close, 0 or 1. A cell with no
    // rule, or with one not listed here, keeps the colour from its form.
    if (const char* rule = cell->GetColorWith()) {
        double reference = 0;
        bool known = true;
        if (std::strcmp(rule, "close") == 0)
            reference = m_quote.previousClose;
        else if (std::strcmp(rule, "0") == 0)
            reference = 0;
        else if (std::strcmp(rule, "1") == 0)
            reference = 1.0;
        else
            known = false;
        if (known)
            colour = field.text == " -" ? kColourEven : RiseFallColour(field.raw, reference);
    }
    SetCellText(at, cell->GetItemId(), field.text.c_str(), colour, WORD(cell->GetTextFontMask()), 0, 0,
                cell->GetNeedRedraw());
    // The main window gets the text of each field as it is written, so it shows the same rounding
    // and units as the form.
    if (m_pMainWnd != nullptr)
        m_pMainWnd->SetFiveQuoteField(fieldId, field.text);
}

void CDrawRStockForm::UpdateTrend(POINT at, bool bid)
{
    const int key = priceKey(GetCodeProperty().priceScale, bid ? m_quote.bidPrices[0] : m_quote.offerPrices[0]);
    int& last = bid ? m_nLastBidKey : m_nLastAskKey;
    // Without the item there is nowhere to keep the trend, and the last key stays unchanged.
    if (GetItem(at, 0) == nullptr)
        return;
    int trend = kTrendEven;
    // With a last key of 1250, a key of 1251 gives up, 1249 gives down and 1250 gives even, so an
    // unchanged price clears the arrow. The first price after a reset and a price of 0 are even
    // too.
    if (last != kNoKey && key != 0)
        trend = key > last ? kTrendUp : key < last ? kTrendDown : kTrendEven;
    last = key;
    SetItemExtent(PointToIndex(at), 0, trend);
}

int CDrawRStockForm::DrawSelf(HDC dc, POINT screen, int, RECT& itemRect)
{
    // Arrows belong to the second column only. The extent read below is the one UpdateTrend stored
    // for item 0 of the same cell.
    if (screen.x != 1)
        return 0;
    const int index = PointToIndex(screen);
    if (index < 0 || index >= GetCellCount())
        return 0;
    const int64_t trend = GetItemExtent(index, 0);
    if (trend != kTrendUp && trend != kTrendDown)
        return 0;
    // The arrow stands just outside the item, 8 wide, starting a quarter of the way down: an item
    // with right 60, top 100 and bottom 120 gets an arrow from 60 to 68 across and 105 to 120
    // down.
    const RECT arrow{itemRect.right, itemRect.top + (itemRect.bottom - itemRect.top) / 4, itemRect.right + 8,
                     itemRect.bottom};
    if (trend == kTrendUp)
        CDrawGraph::DrawArrow(dc, arrow, DrawTool::GetColor(kColourRise), 0x10001);
    else
        CDrawGraph::DrawArrow(dc, arrow, DrawTool::GetColor(kColourFall), 0x10000);
    return 0;
}
