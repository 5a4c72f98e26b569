// The ranking unit: table, parameters, subscriptions, answers, rows and the user's actions.
#include "DrawQuoteGeneralSortUnit.h"

#include <cmath>
#include <cstring>

#include "QuoteboardModule.h"
#include "chartbase/DrawTool.h"
#include "common/PerformanceTesting.h"
#include "config/IColorCfg.h"
#include "datacenter/ICodePropertyMng.h"
#include "datacenter/IRealTimeQuote.h"
#include "datacenter/ISelfBlockManager.h"
#include "holder/IRegionNode.h"
#include "journaler/MxLogger.h"
#include "util/CodeText.h"
#include "util/ValueFormatter.h"

namespace {

// The table has 20 rank slots in two fixed halves: slots 0 to 9 hold the risers and slots 10 to 19
// the fallers. kHalf is also the page size of each subscription, so the two numbers must change
// together.
constexpr int kRankRows = 20;
constexpr int kHalf = 10;
constexpr UINT kMsgStop = 1007;
constexpr UINT kMsgContextCommand = 1013;
constexpr UINT kMsgColourChanged = 1015;
constexpr UINT kMsgSiblingSelection = 1016;

// The object's address as text serves as its identity in the sibling selection message: the sender
// writes it and each receiver compares it with its own.
std::string address(const void* unit) { return std::to_string(reinterpret_cast<intptr_t>(unit)); }

// The result is the position in the name table, so "SH" gives 0 and "SZ" gives 1, the market
// numbers RankPageCommand matches. The order of the names must therefore stay. Text starting with
// a digit is read as the number itself, and anything else, empty text included, gives -1.
int marketOfText(const std::string& text)
{
    static const char* const names[] = {"SH", "SZ", "CSI", "BJ", "BK", "EX", "OTHER"};
    for (int i = 0; i < int(std::size(names)); ++i)
        if (text == names[i])
            return i;
    if (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0])))
        return std::atoi(text.c_str());
    return -1;
}

} // namespace

CDrawQuoteGeneralSortUnit::CDrawQuoteGeneralSortUnit(ILexipack* language, IMxColor* colours)
    : m_pLanguage(language), m_pColours(colours)
{
    SetChangeRow(2);
    // Subscriptions are given this relay instead of the unit itself, which lets the destructor cut
    // the link while an answer may still be on its way.
    m_relay = std::make_shared<quoteboard::QuoteDataRelay>(this);
}

CDrawQuoteGeneralSortUnit::~CDrawQuoteGeneralSortUnit()
{
    Unsubscribe();
    // Detached before the members go, so a late answer never reaches a freed unit.
    m_relay->Detach();
    m_relay.reset();
}

// Splits at the first two dots: "BOND.SZ" gives kind "BOND" and market 1, and text after a second
// dot is ignored. Without a dot the whole text becomes the kind and market keeps its default.
CDrawQuoteGeneralSortUnit::LinkCode CDrawQuoteGeneralSortUnit::ParseLinkCode(const std::string& text)
{
    LinkCode link;
    const size_t dot = text.find('.');
    link.kind = text.substr(0, dot);
    if (dot != std::string::npos) {
        const size_t second = text.find('.', dot + 1);
        link.market = marketOfText(text.substr(dot + 1, second == std::string::npos ? std::string::npos
                                                                                     : second - dot - 1));
    }
    return link;
}

// Finds the row for the market and page kind, then picks the column by link kind. Kind "BOND" in
// market 1 with page kind 3 gives 140; "B" in market 0 with page kind 3 gives 136. A link kind not
// named below takes column a, and -1 means that no row matches.
int CDrawQuoteGeneralSortUnit::RankPageCommand(const LinkCode& link, int pageKind)
{
    struct Row {
        int market, kind, a, b, bond, fund, star;
    };
    static constexpr Row kRows[] = {
        {0, 3, 135, 136, 139, 141, 158},
        {0, 12, 174, 181, 254, 174, 282},
        {1, 3, 137, 138, 140, 142, 137},
        {1, 12, 188, 195, 261, 188, 188},
    };
    for (const Row& row : kRows) {
        if (row.market != link.market || row.kind != pageKind)
            continue;
        if (link.kind == "B")
            return row.b;
        if (link.kind == "BOND")
            return row.bond;
        if (link.kind == "FUND")
            return row.fund;
        if (link.kind == "STAR")
            return row.star;
        return row.a;
    }
    return -1;
}

BOOL CDrawQuoteGeneralSortUnit::Create(IDrawBaseParam* param)
{
    std::lock_guard<std::recursive_mutex> rows(m_rowsLock);
    CDrawTableBase::SetStyle(0x131);
    SetTableMargin(RECT{0, 6, 0, 0});
    if (param != nullptr) {
        m_strTitle = param->GetString("title", "");
        param->GetCode(m_blockCode);
        m_linkCode = ParseLinkCode(param->GetString("linkCode", ""));
        m_nMinuteType = param->GetInt("minuteType", 0);
        m_nSortType = param->GetInt("sortType", 0);
    }
    if (GetTitle() == nullptr)
        CreateTitle(0);
    GetTitle()->AddBtnItem(m_strTitle, 0x10, 1, 1);
    RemoveAllCell();
    SetColCount(1);
    SetRowCount(kRankRows);
    // Both vectors get their full size here. FillRankRows checks the size of m_rankRows before it
    // touches a row and writes m_rowCodes by cell number, so neither may be shorter than
    // kRankRows.
    m_rowCodes.assign(kRankRows, common::CodeID());
    m_rankRows.assign(kRankRows, RankRow());
    for (int row = 0; row < kRankRows; ++row) {
        // Each table row is one cell with three parts: name, price and change. Their width shares
        // are 0.4 + 0.3 + 0.3 = 1.
        std::vector<ItemConstructionStruct> items(3);
        items[0].wColorID = 6;
        items[0].wFontID = 1;
        items[0].dwType = 0x10001;
        items[0].dRatio = 0.4;
        for (int i = 1; i < 3; ++i) {
            items[size_t(i)].wColorID = 9;
            items[size_t(i)].wFontID = 15;
            items[size_t(i)].dwType = 0x10004;
            items[size_t(i)].dRatio = 0.3;
        }
        // The first row of the lower half starts with type 4. FillRankRows moves that mark when
        // fewer rows fit.
        CreateCell(&items, row == kHalf ? 4 : 0, -1);
    }
    ColInfoStruct info;
    info.nWidth = 200;
    info.nID = 0;
    SetColInfo(0, &info);
    return 1;
}

BOOL CDrawQuoteGeneralSortUnit::SetRect(RECT rect)
{
    std::lock_guard<std::recursive_mutex> rows(m_rowsLock);
    CDrawTableBase::SetRect(rect);
    if (rect.right > rect.left && rect.bottom > rect.top) {
        // FillRankRows cuts the row count to what is shown, so the full count is put back before
        // the new size is worked out. Without this, a list that was once small would be measured
        // with its reduced count.
        SetRowCount(kRankRows);
        CalCulateSize();
        FillRankRows();
    }
    return 1;
}

void CDrawQuoteGeneralSortUnit::SetStyle(DWORD style)
{
    CDrawBase::SetStyle(style);
    // Style 0 ends the subscriptions. Another style does not start them again; that takes a
    // GetRequestData call.
    if (style == 0)
        Unsubscribe();
}

BOOL CDrawQuoteGeneralSortUnit::Draw(HDC dc)
{
    // Answers rewrite the cells on other threads, so the whole drawing holds the rows lock.
    std::lock_guard<std::recursive_mutex> rows(m_rowsLock);
    return CDrawTableBase::Draw(dc);
}

// Starts two subscriptions on the same sector and field, one in each sort order, with one page of
// ten rows each. The new ids overwrite the stored ones, so Unsubscribe must run first or the
// earlier pair could no longer be ended.
void CDrawQuoteGeneralSortUnit::Subscribe()
{
    auto router = quoteboard::RealTime();
    if (!router)
        return;
    common::RTableQuoteSubscribe subscribe;
    subscribe.sortOrder = 0;
    // The sort field must agree with the value OnTableQuote copies for the same minute type,
    // otherwise the column would show a different figure from the one the list is ranked by.
    subscribe.sortField = m_nMinuteType != 0 ? common::FieldType_FiveMinuteChange : common::FieldType_ChangeRatio;
    subscribe.codes.push_back(m_blockCode);
    subscribe.pageSize = kHalf;
    subscribe.pageIndex = 0;
    subscribe.callBacker = m_relay;
    MXLOG_INFO(quoteboard::Logger(), "Subscribe_%d_%d_%s", subscribe.sortOrder, int(subscribe.sortField),
               m_blockCode.code.c_str());
    // Both ids are known before the requests leave (an early answer is kept); the router is
    // called without the lock, which its answers take.
    int fallers, risers;
    {
        std::lock_guard<std::mutex> lock(m_subscribeLock);
        // The first id belongs to the fallers and the second to the risers. OnTableQuote relies on
        // this to choose the half an answer is written to.
        fallers = m_nFirstRequestId = router->generateRequestID();
        risers = m_nSecondRequestId = router->generateRequestID();
    }
    if (!router->subscribeRTableQuoteBatch(fallers, subscribe).success)
        MXLOG_INFO(quoteboard::Logger(), "fallers of %s not subscribed", m_blockCode.code.c_str());
    // The same request is reused with only the order turned round: 0 puts the smallest change
    // first, 1 the largest.
    subscribe.sortOrder = 1;
    if (!router->subscribeRTableQuoteBatch(risers, subscribe).success)
        MXLOG_INFO(quoteboard::Logger(), "risers of %s not subscribed", m_blockCode.code.c_str());
}

// May be called repeatedly: once the ids are -1 there is nothing left to end. Clearing them also
// makes OnTableQuote drop answers that still arrive for the old subscriptions.
void CDrawQuoteGeneralSortUnit::Unsubscribe()
{
    // The ids are taken and cleared under the lock, the subscriptions ended outside it: the
    // router waits for an answer in flight, and that answer takes the lock to read the ids.
    int ended[2];
    {
        std::lock_guard<std::mutex> lock(m_subscribeLock);
        ended[0] = m_nFirstRequestId;
        ended[1] = m_nSecondRequestId;
        m_nFirstRequestId = m_nSecondRequestId = -1;
    }
    auto router = quoteboard::RealTime();
    for (int id : ended)
        if (id != -1 && router)
            router->unsubscribeRTableQuoteBatch(id);
}

int CDrawQuoteGeneralSortUnit::FirstRequestId()
{
    std::lock_guard<std::mutex> lock(m_subscribeLock);
    return m_nFirstRequestId;
}

int CDrawQuoteGeneralSortUnit::SecondRequestId()
{
    std::lock_guard<std::mutex> lock(m_subscribeLock);
    return m_nSecondRequestId;
}

// Ends the old pair before starting a new one, so a repeated request leaves no subscription
// running without a stored id. The arguments are not used.
BOOL CDrawQuoteGeneralSortUnit::GetRequestData(void*, common::CodeID*, int)
{
    Unsubscribe();
    Subscribe();
    return 1;
}

void CDrawQuoteGeneralSortUnit::onRealTimeQuoteTable(int requestId, const common::Result&,
                                                     const std::vector<common::TableQuote>& rows)
{
    OnTableQuote(requestId, rows);
}

// Runs for each answer: checks the id, copies the rows into their half of m_rankRows, then
// rebuilds the cells and asks for a repaint. The subscribe lock is released before the rows lock
// is taken, so the two are not nested here.
void CDrawQuoteGeneralSortUnit::OnTableQuote(int requestId, const std::vector<common::TableQuote>& rows)
{
    CPerformanceTesting probe("QuoteServer::onTableQuoteSort_onRealTimeQuoteTable_child");
    // A longer answer would run out of its half: an eleventh riser would overwrite the first
    // faller, and an eleventh faller would fall outside the vector. It is dropped whole.
    if (rows.size() > size_t(kHalf))
        return;
    int first;
    {
        std::lock_guard<std::mutex> lock(m_subscribeLock);
        if (requestId != m_nFirstRequestId && requestId != m_nSecondRequestId)
            return; // an answer of an ended subscription
        // Fallers start at slot 10 and risers at slot 0, so the third row of a fallers' answer
        // goes to slot 12.
        first = requestId == m_nFirstRequestId ? kHalf : 0;
    }
    ICodePropertyMng* properties = quoteboard::Properties();
    // The rank rows are written under the rows lock too: the UI thread reads them while it
    // lays out the table.
    std::lock_guard<std::recursive_mutex> lock(m_rowsLock);
    for (size_t i = 0; i < rows.size(); ++i) {
        RankRow& row = m_rankRows[size_t(first) + i];
        const common::TableQuote& q = rows[i];
        row.price = q.latest;
        row.value = m_nMinuteType != 0 ? q.fiveMinuteChange : q.changeRatio;
        // Cleared first, so that a failed lookup leaves no property and FillRankRows skips the
        // entry, rather than showing the previous security's name beside new figures.
        row.property.reset();
        if (properties != nullptr)
            properties->getCodeProperty(q.code, row.property);
    }
    m_bDataReady = 1;
    FillRankRows();
    // Counts accepted answers of both subscriptions together, so the first answer from each brings
    // it to 2. It changes under the rows lock, which WaitForAnswers uses for its condition.
    ++m_nAnswers;
    m_answered.notify_all();
    InValidate(nullptr, 0);
}

int CDrawQuoteGeneralSortUnit::Answers()
{
    std::lock_guard<std::recursive_mutex> lock(m_rowsLock);
    return m_nAnswers;
}

// The count is a running total, not the number of answers since the call. The caller must not
// already hold the rows lock: the wait releases only one level of the recursive mutex, so answers
// would stay blocked until the time ran out. Returns false on timeout.
bool CDrawQuoteGeneralSortUnit::WaitForAnswers(int count, int milliseconds)
{
    std::unique_lock<std::recursive_mutex> lock(m_rowsLock);
    return m_answered.wait_for(lock, std::chrono::milliseconds(milliseconds),
                               [&] { return m_nAnswers >= count; });
}

// Lays the two halves of m_rankRows out over the rows that fit. With 14 rows shown, slots 0 to 6
// go to cells 0 to 6 and slots 10 to 16 to cells 7 to 13, so each half keeps its leading entries.
// Called on resizing and on each accepted answer.
int CDrawQuoteGeneralSortUnit::FillRankRows()
{
    std::lock_guard<std::recursive_mutex> lock(m_rowsLock);
    // Before Create has built the rows there is nothing to lay out.
    if (m_rankRows.size() != size_t(kRankRows) || GetCellCount() < kRankRows)
        return 0;
    const int shown = std::min(GetShowRowCount(), kRankRows);
    for (int row = 0; row < kRankRows; ++row)
        SetCellType(row, 0, 4);
    // The mark is taken off all rows first, since the middle moves with the height: row 10 with 20
    // rows shown, row 7 with 14. Otherwise an old mark would stay behind after resizing.
    SetCellType(shown / 2, 4, 0);
    SetRowCount(std::max(shown, 0));
    // Row count and middle mark are already set at this point, so the table has its shape before
    // the first answer arrives.
    if (!m_bDataReady)
        return 0;
    ISelfBlockManager* watchLists = quoteboard::WatchLists();
    int out = 0;
    auto write = [&](const RankRow& entry) {
        // An entry without a property uses no cell; out stays where it is and the next entry moves
        // up.
        if (!entry.property)
            return;
        const common::CodeProperty& p = *entry.property;
        const bool watched = watchLists != nullptr && watchLists->isSelfStock(p.codeId);
        SetCellText(out, 0, p.shortName.c_str(), watched ? 9 : 6, 0, 0, 0, 0);
        // A price scale below 1 cannot serve as a divisor, so 1000 is used instead.
        const int64_t unit = p.priceScale >= 1 ? int64_t(p.priceScale) : 1000;
        char price[kValueTextSize] = {};
        FormatValueText(entry.price, 0, unit, short(p.priceDecimals), price, FORMAT_ZERO_DASH);
        // Rounding removes a fractional remainder from the previous close, so a price equal to it
        // gets the neutral colour: 10499.9999 becomes 10500, and a latest price of 10500 then
        // takes 9.
        const double close = std::round(p.preClose);
        const WORD priceColour = entry.price > close ? 8 : entry.price < close ? 10 : 9;
        SetCellText(out, 1, price, priceColour, 0, 0, 0, 0);
        char value[kValueTextSize] = {};
        FormatValueText(entry.value, 0, 1, 2, value, FORMAT_ZERO_DASH | FORMAT_PERCENT);
        if (entry.value > 0)
            value[0] = '+';
        SetCellText(out, 2, value, entry.value > 0 ? 8 : entry.value < 0 ? 10 : 9, 0, 0, 0, 0);
        // Records which security stands in this cell, as selection works by cell and not by rank
        // slot. LastActiveCode and OpenRowInPage read it.
        m_rowCodes[size_t(out)] = p.codeId;
        ++out;
    };
    const int half = shown / 2;
    for (int i = 0; i < half; ++i)
        write(m_rankRows[size_t(i)]);
    if (shown >= 2)
        for (int i = 0; i < half; ++i)
            write(m_rankRows[size_t(kHalf + i)]);
    return 1;
}

// Returns a copy made under the lock, so the caller can go through it while new answers arrive.
std::vector<CDrawQuoteGeneralSortUnit::RankRow> CDrawQuoteGeneralSortUnit::RankRows()
{
    std::lock_guard<std::recursive_mutex> lock(m_rowsLock);
    return m_rankRows;
}

// The codes are in cell order, risers before fallers, and copied under the lock.
std::vector<common::CodeID> CDrawQuoteGeneralSortUnit::RowCodes()
{
    std::lock_guard<std::recursive_mutex> lock(m_rowsLock);
    return m_rowCodes;
}

// Returns false and leaves code untouched when no row is active, the row is out of range or its
// cell has no security yet. The row actions below all start from this check.
bool CDrawQuoteGeneralSortUnit::LastActiveCode(common::CodeID& code)
{
    std::lock_guard<std::recursive_mutex> lock(m_rowsLock);
    if (GetActiveRowsCount() == 0)
        return false;
    const int row = GetLastActiveRow();
    if (row < 0 || row >= int(m_rowCodes.size()) || m_rowCodes[size_t(row)].code.empty())
        return false;
    code = m_rowCodes[size_t(row)];
    return true;
}

BOOL CDrawQuoteGeneralSortUnit::GetActiveCodeInfo(common::CodeProperty* current,
                                                  std::vector<common::CodeProperty>*)
{
    common::CodeID code;
    if (!LastActiveCode(code))
        return 0;
    common::PtrCodeProperty property;
    if (!quoteboard::Properties()->getCodeProperty(code, property).success || !property)
        return 0;
    // A null current is allowed; the result then only tells whether the active row has a known
    // security.
    if (current != nullptr)
        *current = *property;
    return 1;
}

// Opens a named layout for one security and empties the region's code list, whereas OpenRowInPage
// names no layout and passes on the ranked securities.
void CDrawQuoteGeneralSortUnit::OpenLayoutForRow(const std::string& layout, const common::CodeID& security)
{
    if (security.code.empty() || m_pRegionNode == nullptr)
        return;
    m_pRegionNode->SetCodeList({});
    CDrawBaseParam param;
    param.SetString("diagram_msg_id", "1004");
    param.SetString("diagram_layout_name", layout);
    param.SetCode(security);
    param.SetString("diagram_no_req_stocklist", "1");
    m_pRegionNode->PostLinkageMsg(10003, &param, "", 0, "public_owner", 0);
}

void CDrawQuoteGeneralSortUnit::OpenRowInPage(const common::CodeID& security)
{
    if (security.code.empty() || m_pRegionNode == nullptr)
        return;
    CDrawBaseParam param;
    param.SetString("diagram_msg_id", "1005");
    param.SetCode(security);
    std::vector<common::CodeID> codes;
    // Works on the copy from RowCodes, so the rows lock is not held during the lookups or the
    // posting. Empty cells and codes without a property are left out of the list.
    for (const common::CodeID& code : RowCodes()) {
        common::PtrCodeProperty property;
        if (!code.code.empty() && quoteboard::Properties()->getCodeProperty(code, property).success && property)
            codes.push_back(code);
    }
    m_pRegionNode->SetCodeList(codes);
    param.SetString("diagram_no_req_stocklist", "1");
    m_pRegionNode->PostLinkageMsg(10003, &param, "", 0, "public_owner", 0);
}

void CDrawQuoteGeneralSortUnit::OnLayoutNotify(UINT message, IDrawBaseParam* param)
{
    switch (message) {
    case kMsgStop:
        Unsubscribe();
        break;
    case kMsgContextCommand: {
        common::CodeID code;
        // Menu commands act on the last active row, so without a selected security the command is
        // ignored.
        if (param == nullptr || !LastActiveCode(code))
            return;
        const std::string id = param->GetString("id", "");
        if (id == "fenshi")
            OpenLayoutForRow("FenShiChart", code);
        else if (id == "tech")
            OpenLayoutForRow("TechAnalysis", code);
        else if (id == "f10")
            OpenLayoutForRow("F10Info", code);
        else if (id == "express" && m_pRegionNode != nullptr) {
            // The menu text chooses the diagram. A text that matches neither name posts nothing.
            const std::string which = param->GetString("wparam", "");
            const char* diagram = which == "江恩正方"   ? "DiagramJiangeSquare"
                                  : which == "江恩六角" ? "DiagramJiangeHexagon"
                                                        : nullptr;
            if (diagram == nullptr)
                return;
            CDrawBaseParam linkage;
            linkage.SetString("diagram_layout_name", diagram);
            linkage.SetString("diagram_msg_id", "10001");
            linkage.SetCode(code);
            m_pRegionNode->PostLinkageMsg(10003, &linkage, "jiange_diagram", 1, "public_owner", 0);
        }
        break;
    }
    case kMsgColourChanged: {
        // The colours passed to the constructor take precedence; the module's shared ones are the
        // fallback.
        IMxColor* colours = m_pColours != nullptr ? m_pColours : quoteboard::Handles().color;
        if (colours != nullptr && colours->IsModified()) {
            DrawTool::EmptyCache();
            InValidate(nullptr, 0);
        }
        break;
    }
    case kMsgSiblingSelection:
        // The sender may receive its own message, and the address check keeps it from clearing the
        // selection it has just made. Other units drop theirs, so the selection stays in one list.
        if (param != nullptr && param->GetString("this_addr", "") != address(this)) {
            std::lock_guard<std::recursive_mutex> lock(m_rowsLock);
            RemoveAllActiveRow();
            InValidate(nullptr, 1);
        }
        break;
    default:
        break;
    }
}

int CDrawQuoteGeneralSortUnit::SetActiveRow(int row)
{
    // Read before the base call, which changes the count. Only the step from no active row to one
    // is announced: moving from row 3 to row 4 sends nothing, as the siblings were told at the
    // first selection.
    const bool none = GetActiveRowsCount() == 0;
    const int done = CDrawTableBase::SetActiveRow(row);
    if (none && done && m_pRegionNode != nullptr) {
        CDrawBaseParam param;
        param.SetString("this_addr", address(this));
        m_pRegionNode->NotifyLayer(kMsgSiblingSelection, &param);
    }
    return done;
}

BOOL CDrawQuoteGeneralSortUnit::MouseDBDown(UINT flags, POINT point, mxRefMouseMsg* message)
{
    // The base class handles the click first, and the active row is read afterwards.
    const BOOL base = CDrawTableBase::MouseDBDown(flags, point, message);
    common::CodeID code;
    if (LastActiveCode(code))
        OpenRowInPage(code);
    return base;
}

BOOL CDrawQuoteGeneralSortUnit::OnKey(UINT key, UINT repeatCount, UINT flags)
{
    // Enter does the same as a double click. With no usable row active, the key goes on to the
    // base class.
    if (key == VK_RETURN) {
        common::CodeID code;
        if (LastActiveCode(code)) {
            OpenRowInPage(code);
            return 1;
        }
    }
    return CDrawTableBase::OnKey(key, repeatCount, flags);
}

void CDrawQuoteGeneralSortUnit::OnTitleBtnClick(int)
{
    // The title leads to the ranking page for this link and sort type: "FUND.SZ" with sort type 12
    // sends command 188. A combination without a page gives -1 and the click does nothing.
    const int command = RankPageCommand(m_linkCode, m_nSortType);
    if (command == -1 || m_pRegionNode == nullptr)
        return;
    CDrawBaseParam param;
    param.SetInt("keyboard_cmd", command);
    m_pRegionNode->PostLinkageMsg(10010, &param, "", 0, "public_owner", 0);
}
