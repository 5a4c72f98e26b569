// The general ranking grid: titles, layouts, subscriptions, filling, painting of the title
// row, mouse and keys.
#include "DrawQuoteGeneralSort.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "QuoteboardModule.h"
#include "chartbase/DrawTool.h"
#include "config/IColorCfg.h"
#include "datacenter/ICodePropertyMng.h"
#include "datacenter/IRealTimeQuote.h"
#include "datacenter/ISelfBlockManager.h"
#include "host/IMainWnd.h"
#include "holder/IRegionNode.h"
#include "journaler/MxLogger.h"
#include "modhost/IModulePluginMgr.h"
#include "util/ValueFormatter.h"

namespace {

// Both layouts fill 22 rows: 1 + 3 * (1 + 6) with three lists a column, 1 + 1 + 20 with one. Cells
// are numbered column by column, so a cell is 22 * column + row, and the cell arithmetic below
// rests on this.
constexpr int kRows = 22;
constexpr UINT kMsgGridLayout = 10006;
constexpr UINT kMsgColourChanged = 1015;

std::string text(int id, const char* fallback) { return quoteboard::QuoteText(id, "quote", fallback); }

// The ranking texts of the two tables: prefix id, ranking id, kind.
struct TitleSpec {
    int prefix;
    int ranking;
    int kind;
};
// The order is the layout: entry p goes to column p / 3, list p % 3. RefreshTitles renames entries
// 3 and 4 by position, and entry 2 of the table of four, so moving an entry means changing the
// indexes there and in the loops that write titles.
constexpr TitleSpec kNineSpecs[] = {
    {10137, 10130, 1}, {10137, 10131, 2},  {10137, 10132, 64},
    {10138, 10130, 4}, {10138, 10131, 8},  {10137, 10133, 128},
    {10137, 10134, 16}, {10137, 10135, 32}, {10137, 10136, 256},
};
constexpr TitleSpec kFourSpecs[] = {{10137, 10130, 1}, {10137, 10131, 2}, {10138, 10130, 4}, {10137, 10133, 128}};

const char* defaultText(int id)
{
    switch (id) {
    case 10129: return "综合排名";
    case 10130: return "涨幅排名";
    case 10131: return "跌幅排名";
    case 10132: return "振幅排名";
    case 10133: return "量比排名";
    case 10134: return "委比前几名";
    case 10135: return "委比后几名";
    case 10136: return "总金额排名";
    case 10137: return "今日";
    case 10138: return "快速";
    case 10139: return "%d分钟";
    case 10140: return "●3行3列-○1行4列";
    case 10141: return "○3行3列-●1行4列";
    default: return "";
    }
}
std::string quoteText(int id) { return text(id, defaultText(id)); }

// The ranking texts do not change while the module is loaded: read once.
struct RankingTexts {
    std::map<int, std::string> byId;
    RankingTexts()
    {
        for (int id = 10129; id <= 10141; ++id)
            byId[id] = quoteText(id);
    }
};
// The static is built by the first call, and its map nodes do not move, so callers may hold the
// returned reference. Ids from 10129 to 10141 are loaded; another id would be added with an empty
// text.
const std::string& ranking(int id)
{
    static RankingTexts texts;
    return texts.byId[id];
}

std::vector<CDrawQuoteGeneralSort::TitleEntry> buildTable(const TitleSpec* specs, size_t count)
{
    std::vector<CDrawQuoteGeneralSort::TitleEntry> table;
    for (size_t i = 0; i < count; ++i)
        table.push_back({ranking(specs[i].prefix) + ranking(specs[i].ranking), specs[i].kind});
    return table;
}

// The pattern must hold exactly one integer conversion: "%d分钟" with 5 gives "5分钟". A result longer
// than 255 bytes is cut.
std::string formatMinutes(const std::string& pattern, int minutes)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, pattern.c_str(), minutes);
    return buffer;
}

struct SectorCode {
    int pageCode;
    const char* sector;
    int textId;
    const char* fallback;
};
// Several page codes can share a sector. 174, 188, 268 and 282 also lie in a minute range below:
// ApplyPageCode takes their sector from here, then lets the range replace the minutes and the
// title.
constexpr SectorCode kSectorCodes[] = {
    {144, "999006", 10042, "上证A股"}, {174, "999006", 10042, "上证A股"},
    {145, "999007", 10043, "上证B股"}, {146, "999008", 10062, "深证A股"},
    {188, "999008", 10062, "深证A股"}, {147, "999009", 10063, "深证B股"},
    {148, "999029", 10046, "上证债券"}, {149, "999030", 10066, "深证债券"},
    {150, "999010", 10026, "中小板"},  {268, "999010", 10026, "中小板"},
    {271, "999001", 10023, "A股"},     {272, "999023", 10049, "上证基金"},
    {273, "999024", 10069, "深证基金"}, {282, "999012", 10035, "科创板"},
};
struct MinuteRange {
    int first;
    int textId;
    const char* fallback;
};
// Each range covers seven page codes from its first one, and the offset picks the minutes: 172 -
// 170 = 2 gives 3 minutes, 174 - 170 = 4 gives 5. The ranges must not overlap, or the later one
// would win.
constexpr MinuteRange kMinuteRanges[] = {
    {151, 10023, "A股"}, {170, 10044, "上A"},  {177, 10045, "上B"},
    {184, 10064, "深A"}, {191, 10065, "深B"},  {250, 10047, "上债"},
    {257, 10067, "深债"}, {264, 10026, "中小板"}, {278, 10035, "科创板"},
};
constexpr int kRangeMinutes[] = {1, 2, 3, 4, 5, 10, 15};

// Gives colour 8 above the reference, 10 below and 9 when level. A gap under 0.001 counts as
// level, so rounding noise does not colour a price: 10.0005 against 10 gives 9.
WORD colourBy(double value, double reference)
{
    const double difference = value - reference;
    if (std::fabs(difference) < 0.001)
        return 9;
    return difference < 0 ? 10 : 8;
}

// Must name the same quantity that SortOf sorts by, or a list would look unsorted. Rising and
// falling kinds share a field and differ in the sort order alone. An unknown kind gives 0.
double valueOf(int kind, const common::TableQuote& q)
{
    switch (kind) {
    case 1:
    case 2: return q.changeRatio;
    case 4:
    case 8: return q.fiveMinuteChange;
    case 16:
    case 32: return q.orderRatio;
    case 64: return q.amplitude;
    case 128: return q.volumeRatio;
    case 256: return q.amount;
    default: return 0;
    }
}

// Rows 0 and 1 are titles in both layouts; three by three also has list titles in rows 8 and 15.
bool isSecurityCell(int row, int mode)
{
    if (row < 2 || row >= kRows)
        return false;
    return mode != 1 || (row != 8 && row != 15);
}

} // namespace

CDrawQuoteGeneralSort::CDrawQuoteGeneralSort(IMxColor* colours)
    : m_pColours(colours)
{
    // The qualified call reaches the table base's version; this class's own SetStyle goes to
    // CDrawBase instead.
    CDrawTableBase::SetStyle(49);
    m_strTitle = ranking(10129);
    m_nine = buildTable(kNineSpecs, std::size(kNineSpecs));
    m_four = buildTable(kFourSpecs, std::size(kFourSpecs));
    // Subscriptions hold the relay and not the grid, so an answer can outlive the grid without
    // touching it once the relay is detached.
    m_relay = std::make_shared<quoteboard::QuoteDataRelay>(this);
}

// The draw lock is taken only after Detach. Held earlier, it would block the answer that Detach
// waits for, as that answer needs the same lock to fill cells.
CDrawQuoteGeneralSort::~CDrawQuoteGeneralSort()
{
    CancelAll();
    // After the detach no late answer reaches this grid (a call in flight is waited for).
    m_relay->Detach();
    m_relay.reset();
    std::lock_guard<std::recursive_mutex> draw(m_drawLock);
    m_shown.clear();
}

// Order 1 puts the largest first and 0 the smallest: kinds 1 and 2 both sort field 12, one each
// way. For an unknown kind the outputs stay untouched, so the caller's defaults hold.
bool CDrawQuoteGeneralSort::SortOf(int kind, int& field, int& order)
{
    switch (kind) {
    case 1: field = 12; order = 1; return true;
    case 2: field = 12; order = 0; return true;
    case 4: field = 21; order = 1; return true;
    case 8: field = 21; order = 0; return true;
    case 16: field = 16; order = 1; return true;
    case 32: field = 16; order = 0; return true;
    case 64: field = 24; order = 1; return true;
    case 128: field = 18; order = 1; return true;
    case 256: field = 11; order = 1; return true;
    default: return false;
    }
}

// Builds the empty three-by-three grid and subscribes nothing; the requests start with a page
// code, a layout switch or GetRequestData.
BOOL CDrawQuoteGeneralSort::Create(IDrawBaseParam*)
{
    std::lock_guard<std::recursive_mutex> draw(m_drawLock);
    m_nLayoutMode = 1;
    BuildLayout();
    return 1;
}

BOOL CDrawQuoteGeneralSort::SetRect(RECT rect)
{
    const RECT old = GetRect();
    const bool wasEmpty = old.right <= old.left || old.bottom <= old.top;
    const bool isEmpty = rect.right <= rect.left || rect.bottom <= rect.top;
    // The style is set to 1 when the grid first gets an area after having none. This does not
    // subscribe by itself.
    if (wasEmpty && !isEmpty)
        CDrawBase::SetStyle(1);
    std::lock_guard<std::recursive_mutex> draw(m_drawLock);
    return CDrawTableBase::SetRect(rect);
}

// Style 0 ends the subscriptions but leaves the cells and the known securities as they are. A
// later non-zero style does not bring the requests back; Resubscribe has to run for that.
void CDrawQuoteGeneralSort::SetStyle(DWORD style)
{
    CDrawBase::SetStyle(style);
    if (style == 0)
        CancelAll();
}

BOOL CDrawQuoteGeneralSort::Draw(HDC dc)
{
    std::lock_guard<std::recursive_mutex> draw(m_drawLock);
    return CDrawTableBase::Draw(dc);
}

// Renames the fast lists after the minutes of the page: with 5 the title is "5分钟涨幅排名", with 0
// "快速涨幅排名". Both tables are renamed whatever the layout, so a later switch builds its cells with
// the right titles. The cells must already match the current layout, and the caller holds the draw
// lock.
void CDrawQuoteGeneralSort::RefreshTitles()
{
    const std::string& pattern = ranking(10139);
    auto fast = [&](int rankingId) {
        return m_nMinuteCount > 0 ? formatMinutes(pattern, m_nMinuteCount) + ranking(rankingId)
                                  : ranking(10138) + ranking(rankingId);
    };
    m_nine[3].title = fast(10130);
    m_nine[4].title = fast(10131);
    m_four[2].title = fast(10130);
    // Cell 22 is the top cell of the second column, where the grid's main title stands.
    SetCellText(kRows * 1 + 0, 0, m_strTitle.c_str(), 2, 1, 2, 0xFFFFFFFF, 0);
    if (m_nLayoutMode == 1) {
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k)
                SetCellText(kRows * c + 1 + 7 * k, 0, m_nine[size_t(3 * c + k)].title.c_str(), 9, 1, 2,
                            0xFFFFFFFF, 0);
    } else {
        for (int c = 0; c < 4; ++c)
            SetCellText(kRows * c + 1, 0, m_four[size_t(c)].title.c_str(), 9, 1, 2, 0xFFFFFFFF, 0);
    }
}

// Recreates every cell for the current layout; the caller holds the draw lock. Creation must run
// down each column before the next, since the cell numbers used elsewhere follow that order.
void CDrawQuoteGeneralSort::BuildLayout()
{
    const int columns = m_nLayoutMode == 1 ? 3 : 4;
    RemoveAllCell();
    SetColCount(columns);
    SetRowCount(kRows);
    SetFixRowCount(1);
    // The old number would point at an unrelated cell of the new layout.
    m_nMarkedCell = -1;
    if (m_nLayoutMode == 1)
        SetDrawOper(32);
    else
        DelDrawOper(32);
    // The name takes 0.3 of the cell, and the price and value shares add up to the other 0.7 in
    // either layout.
    const double priceWidth = m_nLayoutMode == 1 ? 0.3 : 0.4;
    const double valueWidth = m_nLayoutMode == 1 ? 0.4 : 0.3;
    const auto& table = Titles();
    // A security cell has three items: name, price and ranking value. Titles have one, and the
    // mouse and selection code tells the two apart by this count. Falling kinds 2, 8 and 32 start
    // in colour 10, the rest in 8, until an answer sets the colour of its texts.
    auto securityCell = [&](int kind) {
        const WORD colour = kind == 2 || kind == 8 || kind == 32 ? 10 : 8;
        std::vector<ItemConstructionStruct> items(3);
        items[0].wColorID = 6;
        items[0].wFontID = 9;
        items[0].dwType = 1;
        items[0].dRatio = 0.3;
        items[1].wColorID = colour;
        items[1].wFontID = 2;
        items[1].dwType = 4;
        items[1].dRatio = priceWidth;
        items[2] = items[1];
        items[2].dRatio = valueWidth;
        CreateCell(&items, 0, -1);
    };
    for (int c = 0; c < columns; ++c) {
        CreateCell("", 2, 1, 2, 0, 0, -1);
        const int lists = m_nLayoutMode == 1 ? 3 : 1;
        const int rows = m_nLayoutMode == 1 ? 6 : 20;
        for (int k = 0; k < lists; ++k) {
            const TitleEntry& entry = table[size_t(m_nLayoutMode == 1 ? 3 * c + k : c)];
            CreateCell(entry.title, 9, 1, 2, 14, 0, -1);
            for (int r = 0; r < rows; ++r)
                securityCell(entry.kind);
        }
        ColInfoStruct info;
        info.nWidth = 100;
        info.nID = c;
        SetColInfo(c, &info);
    }
    SetCellText(kRows * 1, 0, m_strTitle.c_str(), 2, 1, 2, 0xFFFFFFFF, 0);
    // The text holds both layout choices with a '-' between them and the dot on the current one.
    // DrawSelf splits it there into two clickable halves.
    const std::string& switchText = ranking(m_nLayoutMode == 1 ? 10140 : 10141);
    SetCellText(kRows * (columns - 1), 0, switchText.c_str(), 2, 1, 2, 0xFFFFFFFF, 0);
}

// A mode other than 2 means three by three. The lock ends before Resubscribe, because cancelling
// waits for an answer in flight and that answer may be waiting for the draw lock.
void CDrawQuoteGeneralSort::SwitchLayout(int mode, bool resubscribe)
{
    {
        std::lock_guard<std::recursive_mutex> draw(m_drawLock);
        m_nLayoutMode = mode == 2 ? 2 : 1;
        BuildLayout();
        if (resubscribe)
            CalCulateSize();
    }
    if (resubscribe)
        Resubscribe();
}

// Turns a page code into sector, minutes and title, then rebuilds the grid and asks for new lists.
// The order of the lookups matters: 174 first sets the sector and zero minutes, then its range
// sets 5 minutes and the title "上A5分钟综合排名".
void CDrawQuoteGeneralSort::ApplyPageCode(int pageCode)
{
    m_nPageCode = short(pageCode);
    bool single = false;
    for (const SectorCode& entry : kSectorCodes)
        if (entry.pageCode == pageCode) {
            m_strSectorCode = entry.sector;
            m_nMinuteCount = 0;
            m_strTitle = text(entry.textId, entry.fallback) + ranking(10129);
            single = true;
        }
    if (!single && pageCode >= 274 && pageCode <= 277) {
        m_nMinuteCount = 0;
        m_strTitle = ranking(10129);
    }
    for (const MinuteRange& range : kMinuteRanges)
        if (pageCode >= range.first && pageCode < range.first + 7) {
            m_nMinuteCount = short(kRangeMinutes[pageCode - range.first]);
            m_strTitle = formatMinutes(text(range.textId, range.fallback) + ranking(10139) + ranking(10129),
                                       m_nMinuteCount);
        }
    {
        std::lock_guard<std::recursive_mutex> draw(m_drawLock);
        BuildLayout();
        // Has to follow BuildLayout: it writes into the new cells, which were just created with
        // the fast titles of the previous page code.
        RefreshTitles();
        CalCulateSize();
    }
    // Runs after the draw lock is released, as in SwitchLayout.
    Resubscribe();
    InValidate(nullptr, 0);
}

// Replaces the running requests by those of the current layout and sector. Call it without the
// draw lock, or CancelAll could wait for an answer that waits for the caller.
void CDrawQuoteGeneralSort::Resubscribe()
{
    {
        std::lock_guard<std::recursive_mutex> draw(m_drawLock);
        m_shown.clear();
        // Set before subscribing: it is the page size of the requests and also the limit above
        // which an answer is refused.
        m_nRowsPerList = short(m_nLayoutMode == 1 ? 6 : 20);
    }
    CancelAll();
    SubscribeAll();
}

// Sends one request per ranking of the current layout, each for the first page of the sector,
// sorted by the server. Without a router nothing is sent and the lists stay as they are.
void CDrawQuoteGeneralSort::SubscribeAll()
{
    auto router = quoteboard::RealTime();
    if (!router)
        return;
    std::map<int, common::RTableQuoteSubscribe> byKind;
    for (const TitleEntry& entry : Titles()) {
        common::RTableQuoteSubscribe subscribe;
        // 44 and 2 ask for an unsorted list in its own order, and stand only if SortOf does not
        // know the kind.
        int field = 44, order = 2;
        SortOf(entry.kind, field, order);
        subscribe.sortOrder = order;
        subscribe.sortField = static_cast<common::FieldType>(field);
        subscribe.codes.push_back(common::CodeID(common::KIND_BLOCK, common::MARKET_OTHER, m_strSectorCode));
        subscribe.pageSize = m_nRowsPerList;
        subscribe.pageIndex = 0;
        subscribe.callBacker = m_relay;
        byKind[entry.kind] = std::move(subscribe);
    }
    for (auto& [kind, subscribe] : byKind) {
        // The id is known before the request leaves, so an early first answer is kept; the
        // router is called without the lock, which its answers take.
        const int id = router->generateRequestID();
        {
            std::lock_guard<std::mutex> lock(m_requestLock);
            m_requests[id] = kind;
        }
        if (router->subscribeRTableQuoteBatch(id, subscribe).success)
            continue;
        MXLOG_INFO(quoteboard::Logger(), "ranking list %d of %s not subscribed", kind, m_strSectorCode.c_str());
        {
            std::lock_guard<std::mutex> lock(m_requestLock);
            m_requests.erase(id);
        }
        // The list stays empty, and what the router kept of a partly failed batch ends with it.
        router->unsubscribeRTableQuoteBatch(id);
    }
}

// May be called again at no cost, as an empty map ends nothing. An answer that arrives after the
// swap no longer finds its id and is dropped.
void CDrawQuoteGeneralSort::CancelAll()
{
    // The map is emptied under the lock and the subscriptions ended outside it: the router
    // waits for an answer in flight, and that answer takes the lock to look its id up.
    std::map<int, int> ended;
    {
        std::lock_guard<std::mutex> lock(m_requestLock);
        ended.swap(m_requests);
    }
    if (!ended.empty())
        if (auto router = quoteboard::RealTime())
            for (const auto& [id, kind] : ended)
                router->unsubscribeRTableQuoteBatch(id);
}

// Ignores its arguments. The old requests are ended first, so repeated calls do not pile up
// subscriptions.
BOOL CDrawQuoteGeneralSort::GetRequestData(void*, common::CodeID*, int)
{
    Resubscribe();
    return 1;
}

std::map<int, int> CDrawQuoteGeneralSort::RequestMap()
{
    std::lock_guard<std::mutex> lock(m_requestLock);
    return m_requests;
}

size_t CDrawQuoteGeneralSort::ShownCount()
{
    std::lock_guard<std::recursive_mutex> draw(m_drawLock);
    return m_shown.size();
}

// Gives the first security cell of a ranking in the current layout. Kind 128 is at position 5 of
// the nine: column 1, list 2, so 22 + 14 + 2 = 38. Among the four it is at position 3: 66 + 2 =
// 68. Kinds that the layout does not show, such as 64 in the four columns, give -1.
int CDrawQuoteGeneralSort::FirstCellOfKind(int kind) const
{
    const auto& table = Titles();
    for (size_t p = 0; p < table.size(); ++p)
        if (table[p].kind == kind) {
            const int position = int(p);
            return m_nLayoutMode == 1 ? kRows * (position / 3) + 7 * (position % 3) + 2
                                      : kRows * position + 2;
        }
    return -1;
}

void CDrawQuoteGeneralSort::SetRegionNode(IRegionNode* node)
{
    std::lock_guard<std::recursive_mutex> draw(m_drawLock);
    CDrawTableBase::SetRegionNode(node);
}

// Fills one list from an answer. The request lock is released before the draw lock is taken, so
// the two are not nested here and their order cannot deadlock. An id already cancelled ends the
// call.
void CDrawQuoteGeneralSort::onRealTimeQuoteTable(int requestId, const common::Result&,
                                                 const std::vector<common::TableQuote>& rows)
{
    int kind = 0;
    {
        std::lock_guard<std::mutex> lock(m_requestLock);
        auto found = m_requests.find(requestId);
        if (found == m_requests.end())
            return;
        kind = found->second;
    }
    std::lock_guard<std::recursive_mutex> draw(m_drawLock);
    const int first = FirstCellOfKind(kind);
    // The layout may have changed between the lookup and the draw lock. A kind that is gone has no
    // cells, and a page of 20 rows written into a list of six would run over the titles and lists
    // below it.
    if (first < 0 || int(rows.size()) > m_nRowsPerList)
        return;
    ICodePropertyMng* properties = quoteboard::Properties();
    ISelfBlockManager* watchLists = quoteboard::WatchLists();
    int cell = first;
    for (const common::TableQuote& q : rows) {
        common::PtrCodeProperty property;
        if (properties != nullptr)
            properties->getCodeProperty(q.code, property);
        // SelectByName later finds the security behind a cell through this set. A row without a
        // property shows "-" and adds nothing to it.
        if (property)
            m_shown.insert(property);
        const bool watched = watchLists != nullptr && watchLists->isSelfStock(q.code);
        const std::string name = property ? property->shortName : std::string("-");
        SetCellText(cell, 0, name.c_str(), watched ? 9 : 6, 1, 0, 0, 0);
        // Without a usable price scale the unit is 1000. Without a property the price has 2
        // decimals and is coloured against 0, since no previous close is known.
        const int64_t unit = property && property->priceScale >= 1 ? int64_t(property->priceScale) : 1000;
        const short decimals = short(property ? property->priceDecimals : 2);
        const double base = property ? property->preClose : 0;
        char priceText[kValueTextSize] = {};
        FormatValueText(q.latest, 0, unit, decimals, priceText, 0);
        SetCellText(cell, 1, priceText, colourBy(q.latest, base), 15, 0, 0, 0);
        const double value = valueOf(kind, q);
        char valueText[kValueTextSize] = {};
        // The amount picks its own unit, the volume ratio is a plain number, and the remaining
        // kinds are percentages.
        const short flags = short(kind == 256 ? FORMAT_UNIT_AUTO : kind == 128 ? 0 : FORMAT_PERCENT);
        FormatValueText(value, 0, 1, 2, valueText, flags);
        SetCellText(cell, 2, valueText, kind == 256 ? 8 : colourBy(value, 0), 15, 0, 0, 0);
        ++cell;
    }
    // Counts accepted answers, not different lists: a second answer for the same ranking counts
    // again.
    ++m_nFilledLists;
    m_filled.notify_all();
    InValidate(nullptr, 0);
}

int CDrawQuoteGeneralSort::FilledLists()
{
    std::lock_guard<std::recursive_mutex> draw(m_drawLock);
    return m_nFilledLists;
}

// The caller must not hold the draw lock already. The wait releases one level of the recursive
// mutex, so an outer hold would keep answers out until the time ran out. Returns false if the
// count was not reached.
bool CDrawQuoteGeneralSort::WaitForFilledLists(int count, int milliseconds)
{
    std::unique_lock<std::recursive_mutex> draw(m_drawLock);
    return m_filled.wait_for(draw, std::chrono::milliseconds(milliseconds),
                             [&] { return m_nFilledLists >= count; });
}

std::string CDrawQuoteGeneralSort::GetTipText(int index, int item)
{
    std::string out;
    GetCellText(index, item, out);
    return out;
}

// Handles the title row alone. The main title gets the middle third of the table whatever the
// column count: 900 wide, it spans 300 to 600 from the left edge. The layout switch in the last
// column is drawn here, in the right third, and returns 1; other cases return 0 with nothing
// drawn.
int CDrawQuoteGeneralSort::DrawSelf(HDC dc, POINT screen, int item, RECT& itemRect)
{
    if (screen.y != 0)
        return 0;
    const int columns = GetColCount();
    const RECT table = GetTableRect();
    const int third = (table.right - table.left) / 3;
    if (screen.x == 1 && columns > 2) {
        itemRect.left = table.left + third;
        itemRect.right = table.left + 2 * third;
        return 0;
    }
    if (screen.x != columns - 1)
        return 0;
    CDrawItem* drawn = GetItem(PointToIndex(screen), item);
    if (drawn == nullptr)
        return 0;
    const std::string whole = drawn->m_szText;
    const size_t dash = whole.find('-');
    const std::string first = whole.substr(0, dash);
    const std::string second = dash == std::string::npos ? std::string() : whole.substr(dash + 1);
    RECT area = itemRect;
    area.left = table.right - third;
    area.right = table.right;
    const int middle = (area.left + area.right) / 2;
    HFONT font = DrawTool::GetFont(drawn->m_wFontID, IsEnableFontScale());
    HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = GetTextColor(dc);
    const UINT format = DT_SINGLELINE | DT_VCENTER;
    // Draws one half and records its click area as the text's own extent, centred vertically, not
    // the whole box. For a box from 0 to 30 and a text 16 high, the area runs from 7 to 23.
    // MouseDown tests these areas, so they are as fresh as the last paint.
    auto drawPart = [&](const std::string& part, RECT box, bool current, RECT& click) {
        SetTextColor(dc, DrawTool::GetColor(current ? 128 : 2));
        DrawText(dc, part.c_str(), int(part.size()), &box, format);
        SIZE extent{0, 0};
        GetTextExtentPoint32(dc, part.c_str(), int(part.size()), &extent);
        const int height = extent.cy;
        click.left = box.left;
        click.right = box.left + extent.cx;
        click.top = (box.top + box.bottom - height) / 2;
        click.bottom = click.top + height;
    };
    drawPart(first, RECT{area.left, area.top, middle, area.bottom}, m_nLayoutMode == 1, m_rcNine);
    drawPart(second, RECT{middle, area.top, area.right, area.bottom}, m_nLayoutMode == 2, m_rcFour);
    // The device context is shared with the rest of the table, so its colour, mode and font are
    // put back.
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    if (oldFont != nullptr)
        SelectObject(dc, oldFont);
    return 1;
}

// The mark is bit 0x80 of the cell type: the second argument of SetCellType adds bits, the third
// removes them. The cell number is kept, so the arrow keys continue from the last marked cell.
void CDrawQuoteGeneralSort::ClearMark()
{
    if (m_nMarkedCell >= 0)
        SetCellType(m_nMarkedCell, 0, 0x80);
}

void CDrawQuoteGeneralSort::MarkCell(int cell)
{
    ClearMark();
    m_nMarkedCell = cell;
    SetCellType(cell, 0x80, 0);
}

// The layout switch is tested first and outside the draw lock, because SwitchLayout resubscribes.
// Clicking the layout already shown only repaints. Elsewhere a security cell is marked and
// selected, while a title or an empty spot just clears the mark.
BOOL CDrawQuoteGeneralSort::MouseDown(UINT flags, POINT point, mxRefMouseMsg*)
{
    (void)flags;
    if (PtInRect(&m_rcNine, point) || PtInRect(&m_rcFour, point)) {
        const int mode = PtInRect(&m_rcNine, point) ? 1 : 2;
        if (mode != m_nLayoutMode)
            SwitchLayout(mode, true);
        InValidate(nullptr, 0);
        return 1;
    }
    std::string name;
    {
        std::lock_guard<std::recursive_mutex> draw(m_drawLock);
        ClearMark();
        int kind = 0;
        POINT corner{0, 0};
        const int cell = GetCellID(point, kind, corner);
        CDrawCell* found = GetCell(cell);
        if (found == nullptr || found->size() <= 1) {
            InValidate(nullptr, 0);
            return 1;
        }
        m_nMarkedCell = cell;
        SetCellType(cell, 0x80, 0);
        GetCellText(cell, 0, name);
    }
    // Called after the lock is released, so the page is notified without the grid being held.
    SelectByName(name);
    InValidate(nullptr, 0);
    return 1;
}

// On a security it selects as a single click does and then closes the panel. On a title, the
// layout switch included, it clears the mark and the panel stays open.
BOOL CDrawQuoteGeneralSort::MouseDBDown(UINT flags, POINT point, mxRefMouseMsg* message)
{
    int kind = 0;
    POINT corner{0, 0};
    int cell;
    bool security;
    {
        std::lock_guard<std::recursive_mutex> draw(m_drawLock);
        cell = GetCellID(point, kind, corner);
        CDrawCell* found = GetCell(cell);
        security = found != nullptr && found->size() > 1;
        if (!security) {
            ClearMark();
            InValidate(nullptr, 0);
            return 1;
        }
    }
    MouseDown(flags, point, message);
    ClosePanel();
    return 1;
}

// Takes and returns a position as x = column, y = row, starting from a security row. One of dc and
// dr is expected to be zero; a non-zero dc wins.
POINT CDrawQuoteGeneralSort::Navigate(POINT from, int dc, int dr) const
{
    const int columns = m_nLayoutMode == 1 ? 3 : 4;
    int c = from.x;
    int r = from.y;
    auto wrapColumn = [&] {
        if (c < 0)
            c = columns - 1;
        else if (c >= columns)
            c = 0;
    };
    if (dc != 0) {
        c += dc;
        // Leaving the side of the three-by-three grid moves to the neighbouring row of lists.
        // Right from column 2, row 3 gives row 10 of column 0; from row 17 it gives 24, which
        // wraps to row 3. Left from column 0, row 3 gives -4, which wraps to row 17 of column 2.
        // In four columns the row stays.
        if (m_nLayoutMode == 1) {
            if (c < 0)
                r -= 7;
            else if (c >= columns)
                r += 7;
            if (r <= 1)
                r += 21;
            else if (r >= 22)
                r -= 21;
        }
        wrapColumn();
        // A horizontal move that lands on a list title (three by three) goes past it.
        if (m_nLayoutMode == 1 && (r == 8 || r == 15))
            r += dc > 0 ? 1 : -1;
    } else {
        // Moving down from row 21 enters row 2 of the next column, and up from row 2 enters row 21
        // of the one before; the outer columns wrap around. In three by three the list titles are
        // stepped over: down from 7 gives 9, up from 9 gives 7.
        r += dr;
        if (r <= 1) {
            r = 21;
            --c;
        } else if (r >= 22) {
            r = 2;
            ++c;
        } else if (m_nLayoutMode == 1 && (r == 8 || r == 15)) {
            r += dr;
        }
        wrapColumn();
    }
    return POINT{c, r};
}

BOOL CDrawQuoteGeneralSort::OnKey(UINT key, UINT, UINT)
{
    switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: {
        std::string name;
        {
            std::lock_guard<std::recursive_mutex> draw(m_drawLock);
            // With no mark yet, an arrow key of any direction starts at the first security of the
            // first column.
            POINT next{0, 2};
            if (m_nMarkedCell >= 0) {
                // Reverses the cell numbering: cell 38 is column 38 / 22 = 1, row 38 % 22 = 16.
                // Arrows move the mark without telling the page; Return does that.
                const POINT at{m_nMarkedCell / kRows, m_nMarkedCell % kRows};
                const int dc = key == VK_LEFT ? -1 : key == VK_RIGHT ? 1 : 0;
                const int dr = key == VK_UP ? -1 : key == VK_DOWN ? 1 : 0;
                next = Navigate(at, dc, dr);
            }
            if (!isSecurityCell(next.y, m_nLayoutMode))
                return 1;
            MarkCell(kRows * next.x + next.y);
        }
        InValidate(nullptr, 0);
        return 1;
    }
    case VK_RETURN: {
        std::string name;
        {
            std::lock_guard<std::recursive_mutex> draw(m_drawLock);
            if (m_nMarkedCell >= 0)
                GetCellText(m_nMarkedCell, 0, name);
        }
        // The panel closes whether or not a security was found for the name.
        SelectByName(name);
        ClosePanel();
        return 1;
    }
    case VK_ESCAPE:
        ClosePanel();
        return 1;
    default:
        // Keys the grid does not use are posted to the page with their code, and are still
        // reported as taken.
        if (m_pRegionNode != nullptr) {
            CDrawBaseParam param;
            param.SetInt("keydown_value", int(key));
            m_pRegionNode->PostLinkageMsg(1008, &param, "", 0, "public_owner", 0);
        }
        return 1;
    }
}

// Cells keep texts and no codes, so the security is looked up by its displayed name among those
// received since the last Resubscribe. If two share a name, the first in the set's order becomes
// current. Returns false when the name is unknown, and then the page is not told.
bool CDrawQuoteGeneralSort::SelectByName(const std::string& name)
{
    std::vector<common::CodeID> codes;
    {
        std::lock_guard<std::recursive_mutex> draw(m_drawLock);
        common::PtrCodeProperty match;
        for (const auto& property : m_shown)
            if (property->shortName == name) {
                match = property;
                break;
            }
        if (!match)
            return false;
        // A copy, so the current security survives the clearing of the set by the next
        // Resubscribe.
        m_current = *match;
        // The page walks the ranking in the grid's order: cells column by column.
        std::set<common::CodeID> seen;
        // Cells with fewer than three items are titles. A security that stands in several rankings
        // enters the list once, at its first place.
        for (int cell = 0; cell < GetCellCount(); ++cell) {
            std::string shown;
            CDrawCell* drawn = GetCell(cell);
            if (drawn == nullptr || drawn->size() < 3)
                continue;
            GetCellText(cell, 0, shown);
            for (const auto& property : m_shown)
                if (property->shortName == shown && seen.insert(property->codeId).second)
                    codes.push_back(property->codeId);
        }
    }
    // Without a region node the selection is still recorded and counts as done; there is just no
    // page to tell.
    if (m_pRegionNode == nullptr)
        return true;
    CDrawBaseParam param;
    param.SetString("diagram_msg_id", "1005");
    param.SetCode(m_current.codeId);
    m_pRegionNode->PostLinkageMsg(10003, &param, "", 0, "public_owner", 0);
    m_pRegionNode->SetCodeList(codes);
    return true;
}

// Does nothing when the plug-in manager or the main window service is not available.
void CDrawQuoteGeneralSort::ClosePanel()
{
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    if (manager == nullptr)
        return;
    if (auto* main = static_cast<IMainWnd*>(manager->GetServiceObject("IMainWnd", nullptr)))
        main->ShowPanel("general_sort", 3, "public_owner");
}

void CDrawQuoteGeneralSort::OnLayoutNotify(UINT message, IDrawBaseParam* param)
{
    if (message == kMsgGridLayout && param != nullptr) {
        // A missing "type" reads as 0, which matches no table: sector, minutes and title stay, but
        // the grid is still rebuilt and subscribed again.
        ApplyPageCode(std::atoi(param->GetString("type", "0").c_str()));
    } else if (message == kMsgColourChanged) {
        // The colour service given to the constructor goes before the module's. The drawing cache
        // is emptied before the repaint, or the old colours could be drawn again.
        IMxColor* colours = m_pColours != nullptr ? m_pColours : quoteboard::Handles().color;
        if (colours != nullptr && colours->IsModified()) {
            DrawTool::EmptyCache();
            InValidate(nullptr, 0);
        }
    }
}
