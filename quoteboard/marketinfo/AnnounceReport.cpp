// The announcement list: the request of each refresh, its rows, the click.
#include "AnnounceReport.h"

#include <algorithm>

#include "QuoteboardModule.h"
#include "ReplyCheck.h"
#include "PaintText.h"
#include "chartbase/DrawTool.h"
#include "common/HttpHelper.h"
#include "config/IQuoteSysCfg.h"
#include "datacenter/ICodePropertyMng.h"
#include "holder/IRegionNode.h"
#include "infopop/IInfopop.h"
#include "journaler/MxLogger.h"
#include "modhost/IModulePluginMgr.h"
#include "userkeep/UserLog.h"
#include "util/CodeText.h"

using namespace quoteboard::marketinfo;

namespace {

constexpr const char* kTask = "CAnnounceReport::RefreshTask";
// The table base draws a right-aligned item's text this far in from the item's right edge.
constexpr int kRightItemInset = 10;

// Asks the manager on each call, so a browser plug-in that loads later is still found.
IInfopop* PluginBrowser()
{
    return static_cast<IInfopop*>(IModulePluginMgr::getInstance()->GetServiceObject(infopop::kInfopopServiceId, nullptr));
}

// Never null, since SetBrowser puts PluginBrowser back for a null source; Browser() relies on that
// and calls it untested.
std::atomic<IInfopop* (*)()> g_browser{&PluginBrowser};

} // namespace

IInfopop* quoteboard::marketinfo::Browser()
{
    return g_browser.load()();
}

void quoteboard::marketinfo::SetBrowser(IInfopop* (*source)())
{
    g_browser = source != nullptr ? source : &PluginBrowser;
}

CAnnounceReport::CAnnounceReport(IMxQuoteSys* system, int kind, bool oneColumn)
    : CTimedRefreshPanel("AnnounceReport", kRepeatMilliseconds), m_pSystem(system), m_nKind(kind),
      m_bOneColumn(oneColumn)
{
    // The table base is named explicitly because this class's own SetStyle reads its value as
    // shown (1) or hidden (anything else).
    CDrawTableBase::SetStyle(WORD(oneColumn ? 17 : 20));
    CreateVerScroll(289); // inactive (m_bActive) until the holder shows it
}

CAnnounceReport::~CAnnounceReport()
{
    // Detached here and not left to the base destructor: by then m_list is destroyed and the
    // overrides MakeFetch and ApplyAnswer are out of reach.
    DetachRefresh();
}

BOOL CAnnounceReport::SetRect(RECT rect)
{
    std::lock_guard<std::mutex> guard(PanelLock());
    // The column shares and cut titles in the cells depend on the width, so a changed rectangle
    // needs new rows; one without height builds none.
    const BOOL changed = CDrawTableBase::SetRect(rect);
    if (changed && rect.bottom - rect.top > 0)
        BuildRows();
    return changed;
}

void CAnnounceReport::SetStyle(DWORD style)
{
    const bool shown = style == 1;
    // The flag is switched before the request below, because MakeFetch reads it and asks nothing
    // while it is false. The exchange also yields the old state, so being shown twice fetches
    // once.
    const bool wasShown = m_bActive.exchange(shown);
    CTimedRefreshPanel::SetStyle(style);
    // The holder asks for data before it shows a diagram, and a hidden tab asks nothing: a
    // list that comes into view fetches at once (and restarts the minute timer hiding stopped).
    if (shown && !wasShown && m_nKind.load() != 0)
        CTimedRefreshPanel::GetRequestData(nullptr, nullptr, 0);
}

std::string CAnnounceReport::Caption()
{
    const std::string attribute = GetStrAttr();
    // Cuts at the last colon, so "a:b:3" gives "a:b"; an attribute without a colon is returned
    // whole.
    const size_t colon = attribute.rfind(':');
    return colon == std::string::npos ? attribute : attribute.substr(0, colon);
}

BOOL CAnnounceReport::GetRequestData(void* unused, common::CodeID* security, int reload)
{
    const common::CodeProperty shown = GetCodeProperty();
    if (IUserLog* log = quoteboard::UserLog())
        log->record("个股详情页个股所属板块点击", {shown.shortName, CodeIdToCodeMarket(shown.codeId)}, 1, "");
    // A caption that names no kind (0) leaves the kind from the constructor or an earlier request
    // in force.
    if (const int kind = ListKindOfCaption(GetStrAttr()))
        m_nKind = kind;
    {
        // Empties the list at once, so rows of the previous security can be neither seen nor
        // clicked while the new answer is on its way. The lock ends with this block, before the
        // base's request routine runs.
        std::lock_guard<std::mutex> guard(PanelLock());
        m_list = AnnounceList();
        RemoveAllCell();
    }
    return CTimedRefreshPanel::GetRequestData(unused, security, reload);
}

void CAnnounceReport::OnLayoutNotify(UINT message, IDrawBaseParam* param)
{
    if (message == 1007 && param != nullptr)
        StopRefreshTimer();
}

std::vector<AnnounceEntry> CAnnounceReport::Entries()
{
    // Returns a copy made under the lock, so the caller can read it while an answer replaces the
    // list.
    std::lock_guard<std::mutex> guard(PanelLock());
    return m_list.entries;
}

void CAnnounceReport::ShowList(AnnounceList list)
{
    std::lock_guard<std::mutex> guard(PanelLock());
    m_list = std::move(list);
    BuildRows();
}

// Builds the work of one refresh. The returned function holds copies of the address and the kind
// and touches no member, so it needs neither the panel's lock nor the panel itself while the
// request runs.
CTimedRefreshPanel::Fetch CAnnounceReport::MakeFetch()
{
    const int kind = m_nKind.load();
    if (!m_bActive.load() || kind == 0)
        return {}; // nothing asked while hidden or of no kind
    IMxQuoteSys* system = m_pSystem != nullptr ? m_pSystem : quoteboard::Handles().system;
    const std::string base = system != nullptr ? system->GetStockNewsUrl() : std::string();
    return [base, kind](const common::CodeID& security) -> Answer {
        // Only markets 0 and 1 are asked for; another market or an empty code is logged and
        // answered with null, which ApplyAnswer takes as no news.
        if (security.code.empty() || (security.market != 0 && security.market != 1)) {
            MXLOG(quoteboard::Logger(), journaler::LOG_ERROR, "错误的股票代码类型，发送个股新闻请求失败\r\n", __LINE__, kTask);
            return nullptr;
        }
        if (base.empty())
            return nullptr;
        std::string reply;
        HttpHelper::Request request;
        request.bodyLimit = kReplyLimit;
        if (!HttpHelper::getInstance()->post(base + "/stockNewsNoticeReport/list", AnnounceBody(security, kind), reply,
                                             request)) {
            MXLOG(quoteboard::Logger(), journaler::LOG_ERROR, "发送个股新闻请求失败\r\n", __LINE__, kTask);
            return nullptr;
        }
        std::optional<AnnounceList> list = ParseAnnouncements(reply, kind, security.code, &ScreenTextWidth);
        return list ? std::make_shared<AnnounceList>(std::move(*list)) : nullptr;
    };
}

void CAnnounceReport::ApplyAnswer(const common::CodeID&, const Answer& answer)
{
    // Null stands for a failed or refused request and keeps the list that is there. The list is
    // moved out of the answer, so an answer can be applied only once. No lock is taken here,
    // because the task already holds the panel's.
    if (answer != nullptr)
        m_list = std::move(*std::static_pointer_cast<AnnounceList>(answer));
    BuildRows();
}

// Rebuilds the cells from m_list and the current rectangle. The caller must hold the panel's lock;
// taking it here again would deadlock, as std::mutex is not recursive.
void CAnnounceReport::BuildRows()
{
    RemoveAllCell();
    SetColCount(1);
    SetRowHeight(22);
    CalCulateSize();
    // A provisional count while the cells are made; it is replaced below by the number of entries
    // plus one.
    SetRowCount(20);
    const int width = m_rect.right - m_rect.left;
    // The marker's share of a line: side-by-side columns are each half the width, one column
    // the whole of it.
    const double lineWidth = m_bOneColumn ? width : width * 0.5;
    // Kind 1 has a fixed share. Otherwise the widest marker decides: 36 pixels in one column of
    // 400 give 0.09, plus 0.01 makes 0.10. The width test avoids a division by zero.
    const double marker = m_nKind.load() == 1 ? 0.05 : (width > 0 ? m_list.widestMarker / lineWidth : 0) + 0.01;
    // One column has room for the whole date ("yyyy-mm-dd"); side-by-side columns keep 0.15,
    // but never less than the widest date needs in its font besides the table's inset of a
    // right-aligned item (the 14-pixel field-name font fills 0.15 of a column narrower than
    // about 530 pixels, and the date showed as "2026-12...").
    double dateShare = m_bOneColumn ? 0.22 : 0.15;
    // Two columns in a width of 800 have lines of 400; a widest date of 70 pixels needs (70 + 10 +
    // 2) / 400 = 0.205, which replaces 0.15.
    if (lineWidth > 0 && !m_list.entries.empty())
        dateShare = std::max(dateShare, double(WidestDate() + kRightItemInset + 2) / lineWidth);
    // The title takes what is left, so the three shares add up to 1; a wider marker or date
    // shortens it.
    const double title = 1.0 - dateShare - marker;
    for (size_t i = 0; i < m_list.entries.size(); ++i) {
        const AnnounceEntry& entry = m_list.entries[i];
        std::vector<ItemConstructionStruct> items(3);
        auto set = [](ItemConstructionStruct& item, const std::string& text, DWORD type, double share) {
            std::snprintf(item.szText, sizeof item.szText, "%s", text.c_str());
            item.wColorID = 2;
            item.wFontID = 1;
            item.dwType = type;
            item.dRatio = share;
        };
        const std::string whole = FitTextToWidth(entry.title, int(width * title));
        // Side-by-side columns cut the title a second time, to half the width: with a width of 800
        // and a title share of 0.7, first to 560 pixels, then to 280.
        const std::string fitted = m_bOneColumn ? whole : FitTextToWidth(whole, int(double(width / 2) * title));
        set(items[0], entry.marker, 0x10001, marker);
        set(items[1], fitted, 0x10009, title);
        set(items[2], entry.date, 0x10004, dateShare);
        // Cells are numbered by entry, because MouseDown uses the cell id as an index into
        // m_list.entries.
        CreateCell(&items, 0x1000, int(i));
    }
    SetRowCount(int(m_list.entries.size()) + 1);
    CalCulateSize();
    InValidate(nullptr, 0);
}

int CAnnounceReport::WidestDate() const
{
    HDC screen = GetDC(nullptr);
    if (screen == nullptr)
        return 0;
    // Must be the font the date cells are given in BuildRows (wFontID 1), or the measured share
    // would not fit the drawn text.
    HFONT font = DrawTool::GetFont(1, m_bEnableFontScale);
    HGDIOBJ old = font != nullptr ? SelectObject(screen, font) : nullptr;
    int widest = 0;
    for (const AnnounceEntry& entry : m_list.entries) {
        SIZE extent{0, 0};
        if (GetTextExtentPoint32(screen, entry.date.c_str(), int(entry.date.size()), &extent))
            widest = std::max<int>(widest, extent.cx);
    }
    if (old != nullptr)
        SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return widest;
}

BOOL CAnnounceReport::Draw(HDC dc)
{
    // An answer may rebuild the cells at any moment, so painting and the mouse handlers hold the
    // lock while they walk the table.
    std::lock_guard<std::mutex> guard(PanelLock());
    if (!CDrawTableBase::Draw(dc))
        return 0;
    if (!m_list.entries.empty()) {
        // the list flows into side-by-side columns: a line between them
        RECT first{};
        if (GetShowColCount() > 1 && GetColRect(0, first)) {
            HPEN pen = CreatePen(PS_SOLID, 1, DrawTool::GetColor(512));
            HGDIOBJ old = SelectObject(dc, pen);
            const int columnWidth = first.right - first.left;
            // Lines stand between columns and not at the outer edges: three columns of 200 pixels
            // get them at 200 and 400 from the left. The first column's width is used for all.
            for (int k = 1; k < GetShowColCount(); ++k) {
                MoveToEx(dc, m_rect.left + k * columnWidth, m_rect.top, nullptr);
                LineTo(dc, m_rect.left + k * columnWidth, m_rect.bottom);
            }
            SelectObject(dc, old);
            DeleteObject(pen);
        }
        return 1;
    }
    WriteNothingToShow(dc, m_rect, DrawTool::GetColor(2));
    return 0;
}

BOOL CAnnounceReport::MouseMove(UINT flags, POINT point, mxRefMouseMsg* message)
{
    std::lock_guard<std::mutex> guard(PanelLock());
    return CDrawTableBase::MouseMove(flags, point, message);
}

BOOL CAnnounceReport::MouseUp(UINT flags, POINT point, mxRefMouseMsg* message)
{
    std::lock_guard<std::mutex> guard(PanelLock());
    return CDrawTableBase::MouseUp(flags, point, message);
}

BOOL CAnnounceReport::MouseDown(UINT flags, POINT point, mxRefMouseMsg* message)
{
    // The link is copied out under the lock and the dialog opened after it is released; otherwise
    // an open dialog could hold up painting and arriving answers.
    std::string url;
    {
        std::lock_guard<std::mutex> guard(PanelLock());
        CDrawTableBase::MouseDown(flags, point, message);
        int kind = 0;
        POINT corner{0, 0};
        const int row = GetCellID(point, kind, corner);
        // The point may lie outside the cells, and the row count exceeds the entries by one, so
        // both ends are checked before indexing.
        if (row < 0 || size_t(row) >= m_list.entries.size())
            return 0;
        url = m_list.entries[size_t(row)].url;
    }
    // only web pages are opened; the list's own links carry no token
    if (url.empty() || LinkWithToken(url, "", {}).empty())
        return 0;
    if (IInfopop* browser = Browser())
        browser->ShowWebDialog(m_pRegionNode != nullptr ? m_pRegionNode->GetHostWnd() : nullptr, Caption(), url);
    return 0;
}

CDrawInfo::CDrawInfo(IMxQuoteSys* system) : CAnnounceReport(system, quoteboard::marketinfo::kNewsKind, true) {}

void CDrawInfo::OnLayoutNotify(UINT message, IDrawBaseParam* param)
{
    if (message != 1020) {
        CAnnounceReport::OnLayoutNotify(message, param);
        return;
    }
    common::CodeID code;
    if (param == nullptr || !param->GetCode(code).success)
        return;
    // Stays empty when the message carries an empty code: the panel then drops its security, the
    // list is cleared and the fetch refuses the empty code.
    common::CodeProperty chosen;
    if (!code.code.empty()) {
        common::PtrCodeProperty property;
        ICodePropertyMng* properties = quoteboard::Properties();
        if (properties == nullptr || !properties->getCodeProperty(code, property).success || !property)
            return; // an unknown security leaves the list as it is
        // Choosing the shown security again does nothing, which spares the list from being emptied
        // and fetched anew.
        if (property->codeId == GetCodeProperty().codeId)
            return;
        chosen = *property;
    }
    // Set before the request, since GetRequestData reads the panel's security for its log entry.
    // The lock must not be held yet, because GetRequestData takes it itself.
    SetCodeProperty(chosen);
    GetRequestData(nullptr, &chosen.codeId, 1);
    // The table's layout (its scroll bar's place) is rebuilt by a task's answer under the
    // panel's lock.
    std::lock_guard<std::mutex> guard(PanelLock());
    InValidate(nullptr, 0);
}
