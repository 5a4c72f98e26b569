// The short-term wizard: alert texts, the request of the day's alerts and their pushes, rows,
// selection, keys and layout commands.
#include "ShortTermWizard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "QuoteboardModule.h"
#include "chartbase/DrawScrollBar.h"
#include "chartbase/DrawTool.h"
#include "config/IColorCfg.h"
#include "config/IShortTermWizardCfg.h"
#include "datacenter/ICodePropertyMng.h"
#include "holder/IRegionNode.h"
#include "host/IMainWnd.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/winuser.h"
#include "tools/ISundry.h"

using namespace quoteboard::marketinfo;

namespace quoteboard::marketinfo {

// The kind decides which value counts: for kinds 1 and 2 doubleValue is ignored, for the others
// integerValue is. With doubles, 10.00001 and 10.00004 are the same alert, 10.00 and 10.01 are
// not.
bool SameAlert(const ShortTermAlertItem& a, const ShortTermAlertItem& b)
{
    if (a.time != b.time || !(a.code == b.code) || a.name != b.name || a.eventType != b.eventType)
        return false;
    if (a.eventType == 1 || a.eventType == 2)
        return a.integerValue == b.integerValue;
    return std::fabs(a.doubleValue - b.doubleValue) < 0.0001;
}

AlertTexts TextsOfAlert(const ShortTermAlertItem& alert)
{
    static const char* const kKinds[8] = {"大笔买入", "大笔卖出", "封涨停板", "打开涨停板",
                                          "封跌停板", "打开跌停板", "火箭发射", "步入低谷"};
    static const unsigned short kColours[8] = {8, 10, 8, 8, 10, 10, 8, 10};
    AlertTexts texts;
    char text[64];
    // The time is a number of the form HHMMSS and the seconds are dropped: 93105 / 10000 gives 9
    // and 93105 % 10000 / 100 gives 31, shown as "09:31".
    std::snprintf(text, sizeof text, "%02d:%02d", alert.time / 10000 % 100, alert.time % 10000 / 100);
    texts.time = text;
    texts.name = alert.name.substr(0, 255);
    const int kind = alert.eventType;
    // Kinds count from 1 and the tables from 0. A kind outside 1 to 8 keeps an empty kind text and
    // the level colour 9, and its value is still written with two decimals.
    if (kind >= 1 && kind <= 8) {
        texts.kind = kKinds[kind - 1];
        texts.colour = kColours[kind - 1];
    }
    // Infinity and NaN are shown as 0. Kinds 7 and 8 carry a fraction, so 0.0312 becomes "3.12%".
    const double value = std::isfinite(alert.doubleValue) ? alert.doubleValue : 0.0;
    if (kind == 1 || kind == 2)
        std::snprintf(text, sizeof text, "%d", int(alert.integerValue));
    else if (kind >= 3 && kind <= 6)
        std::snprintf(text, sizeof text, "%.2lf%s", value, "元");
    else if (kind == 7 || kind == 8)
        std::snprintf(text, sizeof text, "%.2lf%s", value * 100, "%");
    else
        std::snprintf(text, sizeof text, "%.2lf", value);
    texts.value = text;
    return texts;
}

} // namespace quoteboard::marketinfo

namespace {

// One time stamp for every mini list of the process (UI thread only).
unsigned g_lastMiniRequest = 0;
// A flag of its own tells "never asked" from a stamp of 0, which is a valid tick count.
bool g_miniRequested = false;

bool F10Shown()
{
    auto* main = static_cast<IMainWnd*>(IModulePluginMgr::getInstance()->GetServiceObject("IMainWnd", nullptr));
    return main != nullptr && main->IsF10WindowVisible() == 1;
}

} // namespace

void CDrawShortTermWizard::ResetMiniThrottle()
{
    g_miniRequested = false;
    g_lastMiniRequest = 0;
}

CDrawShortTermWizard::CDrawShortTermWizard(IMxColor* colours, IMxShortTermWizard* filter, ISundry* tools, bool mini)
    : m_bMini(mini), m_pColours(colours), m_pFilter(mini ? nullptr : filter), m_pTools(tools)
{
    // The call names the base so that this class's own SetStyle, which asks for alerts, is
    // bypassed; the wrapper and the relay do not exist yet.
    CDrawTableBase::SetStyle(WORD(273));
    SetTableMargin(RECT{0, 6, 0, 0});
    // A mini list has dropped its filter above, so m_hidden stays empty and KeepShownKinds lets
    // every kind through.
    if (m_pFilter != nullptr)
        m_pFilter->GetChosenEvents(m_hidden);
    m_wrapper = IQuoteWrapper::create(quoteboard::Stores().routers);
    m_relay = std::make_shared<quoteboard::QuoteDataRelay>(this);
}

// The order matters. Detach comes first, so no answer can enter a half-destroyed list, and it must
// run without the request lock, which the answer it waits for may need. CancelAlerts still uses
// the wrapper, so the wrapper is released after it.
CDrawShortTermWizard::~CDrawShortTermWizard()
{
    m_relay->Detach(); // waits for an answer in flight
    CancelAlerts();
    m_wrapper.reset();
    m_relay.reset();
}

BOOL CDrawShortTermWizard::Create(IDrawBaseParam* param)
{
    if (param != nullptr) {
        const std::string title = param->GetString("title", "");
        // A title that is already there is kept, so a second Create adds no second set of title
        // items.
        if (!title.empty() && GetTitle() == nullptr) {
            CreateTitle(1);
            if (CMxTitle* bar = GetTitle()) {
                bar->AddTextItem(title, 64, 0, 1.0);
                const std::string others = param->GetString("othersInfo", "");
                if (!others.empty())
                    bar->AddBtnItem(others, 16, 1, 1);
            }
        }
        m_nNum = param->GetInt("num", 100);
        std::vector<int> markets;
        std::stringstream list(param->GetString("marketInfo", ""));
        for (std::string part; std::getline(list, part, ',');)
            if (!part.empty())
                markets.push_back(std::atoi(part.c_str()));
        if (!markets.empty())
            m_markets = markets;
    }
    CreateVerScroll(545);
    SetRowCount(0);
    SetRowHeight(22);
    // The table has one column: each alert is a single cell whose four items share the width by
    // ratio.
    SetColCount(1);
    return 1;
}

BOOL CDrawShortTermWizard::SetRect(RECT rect)
{
    // When a full-size list first gets a width, the style field is written directly. Going through
    // SetStyle would also send a request.
    if (!m_bMini && m_rect.right <= m_rect.left && rect.right > rect.left)
        m_dwStyle = 1;
    std::lock_guard<std::mutex> guard(m_paintLock);
    return CDrawTableBase::SetRect(rect);
}

// Style 0 stops the alerts. Every other value asks for them afresh, even when it equals the style
// already set.
void CDrawShortTermWizard::SetStyle(DWORD style)
{
    CDrawBase::SetStyle(style);
    if (style == 0) {
        CancelAlerts();
        return;
    }
    const common::CodeID code = GetCodeProperty().codeId;
    RequestAlerts(m_bMini ? &code : nullptr);
}

BOOL CDrawShortTermWizard::GetRequestData(void*, common::CodeID* security, int)
{
    if (!m_bMini) {
        RequestAlerts(nullptr);
        return 1;
    }
    const unsigned now = GetTickCount();
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFF00 to 0x100 is
    // 0x200, or 512 ms. At 1999 ms the ask is refused, at 2000 it passes. The stamp is shared, so
    // one mini list's ask also holds back the others.
    if (g_miniRequested && unsigned(now - g_lastMiniRequest) < kMiniThrottleMilliseconds)
        return 0;
    g_miniRequested = true;
    g_lastMiniRequest = now;
    const common::CodeID code = security != nullptr ? *security : GetCodeProperty().codeId;
    RequestAlerts(&code);
    return 1;
}

// Makes a new request the current one and retires the one before. The lock is taken twice, around
// the exchange of ids and around the check afterwards, and is free during each call to the
// wrapper.
void CDrawShortTermWizard::RequestAlerts(const common::CodeID* security)
{
    if (m_bMini && (security == nullptr || security->code.empty()))
        return; // the mini list asks only while its page shows a security
    if (!m_wrapper)
        return;
    // The data centre is called without the request lock: its delivery thread holds the data
    // centre's locks while an answer takes the request lock. The id is made current before the
    // request goes out, so an answer that comes at once is applied.
    const int id = m_wrapper->generateRequestID();
    int previous = -1;
    {
        std::lock_guard<std::mutex> guard(m_requestLock);
        previous = m_nRequestId;
        m_nRequestId = id;
    }
    // -1 stands for "no request". The new id is already current here, so late answers to the old
    // one fail the id test even before the cancel takes effect.
    if (previous != -1)
        m_wrapper->cancelShortTermDataRequest(previous);
    common::ShortTermRequest request;
    request.callBacker = m_relay;
    const bool asked = m_wrapper->requestShortTermData(id, request).success;
    // Suppose 8 replaces 7, and 9 is made current while 8 is still going out. The call for 9 may
    // have cancelled 8 before it was registered, so this call finds 9 in the field, counts 8 as
    // stale and cancels it itself. A refused request clears the field only if its own id is still
    // there.
    bool stale = false;
    {
        std::lock_guard<std::mutex> guard(m_requestLock);
        if (m_nRequestId == id && !asked)
            m_nRequestId = -1;
        stale = m_nRequestId != id;
    }
    // A newer request or a cancel came meanwhile and did not see this one go out.
    if (asked && stale)
        m_wrapper->cancelShortTermDataRequest(id);
}

// An answer being applied holds the request lock, so this waits until it has finished. A second
// call finds -1 and does nothing.
void CDrawShortTermWizard::CancelAlerts()
{
    int previous = -1;
    {
        std::lock_guard<std::mutex> guard(m_requestLock);
        previous = m_nRequestId;
        m_nRequestId = -1; // an answer in flight is dropped from here on
    }
    if (previous != -1 && m_wrapper)
        m_wrapper->cancelShortTermDataRequest(previous);
}

int CDrawShortTermWizard::RequestId()
{
    std::lock_guard<std::mutex> guard(m_requestLock);
    return m_nRequestId;
}

// The id stays current after the day's list has been applied, because the pushes that follow are
// tested against the same id. The request lock is held to the end, so a newer request cannot
// become current while older rows are being built.
void CDrawShortTermWizard::onHistoryShortTerm(int id, const common::Result& result,
                                              const std::vector<common::ShortTermEvent>& items)
{
    std::lock_guard<std::mutex> guard(m_requestLock);
    // While the F10 window is visible an answer is dropped, not kept for later: the rows stay as
    // they were until another answer is applied.
    if (id != m_nRequestId || !result.success || F10Shown())
        return;
    ApplyDay(items);
}

void CDrawShortTermWizard::onRealTimeShortTerm(int id, const common::Result& result,
                                               const std::vector<common::ShortTermEvent>& items)
{
    std::lock_guard<std::mutex> guard(m_requestLock);
    if (id != m_nRequestId || !result.success || F10Shown())
        return;
    // ApplyPush takes and frees the paint lock for each alert, so drawing can get in between the
    // items of a long push.
    for (const common::ShortTermEvent& alert : items)
        ApplyPush(alert);
}

// Goes past the tests for request id, result and F10 window that the data centre's answers must
// pass.
void CDrawShortTermWizard::ShowAlerts(const std::vector<ShortTermAlertItem>& alerts)
{
    ApplyDay(alerts);
}

void CDrawShortTermWizard::PushAlert(const ShortTermAlertItem& alert)
{
    ApplyPush(alert);
}

bool CDrawShortTermWizard::IsKindHidden(int kind)
{
    std::lock_guard<std::mutex> guard(m_alertLock);
    return std::find(m_hidden.begin(), m_hidden.end(), unsigned(kind)) != m_hidden.end();
}

void CDrawShortTermWizard::ApplyDay(const std::vector<ShortTermAlertItem>& alerts)
{
    {
        std::lock_guard<std::mutex> paint(m_paintLock);
        {
            // The list lock ends with this block because BuildRows takes it again; a std::mutex
            // locked twice by one thread would deadlock.
            std::lock_guard<std::mutex> list(m_alertLock);
            m_all = alerts;
            KeepShownKinds();
        }
        BuildRows();
        CalCulateSize();
    }
    InValidate(nullptr, 0); // outside the paint lock: a host may paint at once
}

// Adds one alert to the lists and the table and works out the smallest area to repaint. It stays
// in step with ApplyDay: m_all holds everything, m_shown what the filter lets through, and the
// rows follow m_shown one to one.
void CDrawShortTermWizard::ApplyPush(const ShortTermAlertItem& alert)
{
    RECT dirty{};
    {
        std::lock_guard<std::mutex> paint(m_paintLock);
        {
            std::lock_guard<std::mutex> list(m_alertLock);
            // Only the last alert held is compared, hidden ones included. A, A keeps one, while A,
            // B, A keeps all three.
            if (!m_all.empty() && SameAlert(m_all.back(), alert))
                return; // the same alert again
            // An alert of a hidden kind is stored as well, so that switching the kind on later can
            // show it without a new request. It adds no row and causes no repaint.
            m_all.push_back(alert);
            if (std::find(m_hidden.begin(), m_hidden.end(), unsigned(alert.eventType)) != m_hidden.end())
                return;
            m_shown.push_back(alert);
        }
        AppendRow(alert); // one row more; the rows before stay as they are
        CalCulateSize();
        // Only what changed is painted again: the new row when it is in view, else the
        // scroll bar whose range grew.
        const int row = m_nRows - 1, first = GetMove().y;
        if (row >= first && row < first + GetShowRowCount()) {
            RECT changed{};
            if (GetRowRect(row - first, changed))
                dirty = changed;
            else
                dirty = m_rect;
        } else if (CDrawScrollBar* bar = GetVerScroll()) {
            // Out of view the rows shown stay; the bar's thumb shrinks, often by less than a
            // pixel on a long day: the bar is painted again only when the thumb changes.
            const RECT rect = bar->GetRect();
            // The product is taken in 64 bits so that it cannot overflow. With a bar 400 pixels
            // high and 20 visible rows, 1000 alerts give a thumb of 8 and 1001 give 7, so the bar
            // is repainted; 1002 give 7 again and nothing is.
            const int thumb = m_nRows > 0 ? int(int64_t(rect.bottom - rect.top) * GetShowRowCount() / m_nRows) : 0;
            if (thumb != m_nThumb)
                dirty = rect;
            m_nThumb = thumb;
        }
    }
    // An empty rectangle means that nothing visible changed. As in ApplyDay, the paint lock is
    // already free here.
    if (dirty.right > dirty.left && dirty.bottom > dirty.top)
        InValidate(&dirty, 0);
}

std::vector<ShortTermAlertItem> CDrawShortTermWizard::Shown()
{
    std::lock_guard<std::mutex> list(m_alertLock);
    return m_shown;
}

void CDrawShortTermWizard::AppendRow(const ShortTermAlertItem& alert)
{
    const AlertTexts texts = TextsOfAlert(alert);
    std::vector<ItemConstructionStruct> items(4);
    auto set = [&](ItemConstructionStruct& item, const std::string& text, WORD font, DWORD align, double share) {
        std::snprintf(item.szText, sizeof item.szText, "%s", text.c_str());
        item.wColorID = texts.colour;
        item.wFontID = font;
        item.dwType = align;
        item.dRatio = share;
    };
    // The time is centred in its own share (0x10000): as the row's first item, the half item a
    // centred text may run into its neighbours reaches only to the right, which put the time
    // against the name ("09:53汇金建设") in a narrow list.
    set(items[0], texts.time, 4, 0x10002, m_bMini ? 0.20 : 0.15);
    set(items[1], texts.name, 1, 2, m_bMini ? 0.26 : 0.25);
    set(items[2], texts.kind, 1, 2, m_bMini ? 0.26 : 0.25);
    set(items[3], texts.value, m_bMini ? 15 : 2, m_bMini ? 4 : 1, m_bMini ? 0.28 : 0.35);
    // The count before the increment is the index of the new row.
    CreateCell(&items, 0, m_nRows);
    ++m_nRows;
    SetRowCount(m_nRows);
}

// m_shown is always derived anew from m_all and keeps its order. GetSelectedCode uses a row number
// as an index into it, so any sorting or skipping here must be matched in the rows.
void CDrawShortTermWizard::KeepShownKinds()
{
    m_shown.clear();
    for (const ShortTermAlertItem& alert : m_all)
        if (std::find(m_hidden.begin(), m_hidden.end(), unsigned(alert.eventType)) == m_hidden.end())
            m_shown.push_back(alert);
}

// The caller must not hold the list lock, which is taken here just long enough to copy the list.
// m_nRows goes back to 0 first because AppendRow counts up from it.
void CDrawShortTermWizard::BuildRows()
{
    RemoveAllCell();
    m_nRows = 0;
    SetColCount(1);
    SetRowHeight(22);
    std::vector<ShortTermAlertItem> shown;
    {
        std::lock_guard<std::mutex> list(m_alertLock);
        shown = m_shown;
    }
    for (const ShortTermAlertItem& alert : shown)
        AppendRow(alert);
    // Needed for an empty list, where AppendRow never ran and the table would keep its old row
    // count.
    SetRowCount(m_nRows);
}

// Split from RefilterRows so that the paint lock is released before the repaint is asked for.
void CDrawShortTermWizard::Refilter()
{
    RefilterRows();
    InValidate(nullptr, 0);
}

void CDrawShortTermWizard::RefilterRows()
{
    std::lock_guard<std::mutex> paint(m_paintLock);
    {
        std::lock_guard<std::mutex> list(m_alertLock);
        // Cleared first, so that without a filter no kind stays hidden. The rows are then chosen
        // again from the alerts already held, with no request.
        m_hidden.clear();
        if (m_pFilter != nullptr)
            m_pFilter->GetChosenEvents(m_hidden);
        KeepShownKinds();
    }
    BuildRows();
    CalCulateSize();
}

BOOL CDrawShortTermWizard::Draw(HDC dc)
{
    // The lock is not recursive: nothing that the base's drawing calls may take it again.
    std::lock_guard<std::mutex> guard(m_paintLock);
    return CDrawTableBase::Draw(dc);
}

bool CDrawShortTermWizard::GetSelectedCode(common::CodeID& code)
{
    if (m_pRegionNode == nullptr)
        return false;
    const int row = GetLastActiveRow();
    std::lock_guard<std::mutex> list(m_alertLock);
    // Both bounds are needed. The lists change before the rows do, so for a moment m_shown and
    // m_nRows can differ, and a row counts only if both have it. On false, code is left untouched.
    if (row < 0 || size_t(row) >= m_shown.size() || row >= m_nRows)
        return false;
    code = m_shown[size_t(row)].code;
    return true;
}

void CDrawShortTermWizard::SwitchSecurity(const common::CodeID& code)
{
    if (m_pRegionNode == nullptr)
        return;
    CDrawBaseParam param;
    param.SetString("diagram_msg_id", "1005");
    param.SetCode(code);
    m_pRegionNode->PostLinkageMsg(10003, &param, "", 0, "public_owner", 1);
}

// Sends the same linkage message as SwitchSecurity, told apart by "diagram_msg_id" 1004 instead of
// 1005 and by the layout name.
void CDrawShortTermWizard::OpenLayout(const common::CodeID& code, const std::string& layout)
{
    if (m_pRegionNode == nullptr)
        return;
    CDrawBaseParam param;
    param.SetString("diagram_msg_id", "1004");
    param.SetString("diagram_layout_name", layout);
    param.SetCode(code);
    param.SetString("int", "0");
    m_pRegionNode->PostLinkageMsg(10003, &param, "", 0, "public_owner", 1);
}

BOOL CDrawShortTermWizard::MouseDBDown(UINT flags, POINT point, mxRefMouseMsg* message)
{
    // The base goes first, so the selection is read after it has dealt with the click. A click it
    // does not accept switches nothing.
    if (!CDrawTableBase::MouseDBDown(flags, point, message))
        return 0;
    common::CodeID code;
    if (!GetSelectedCode(code))
        return 0;
    SwitchSecurity(code);
    return 1;
}

BOOL CDrawShortTermWizard::OnKey(UINT key, UINT repeatCount, UINT flags)
{
    common::CodeID code;
    const bool ours = key == VK_RETURN || key == VK_F5 || key == VK_F1 || key == VK_F2 || key == VK_F10;
    // Without a selected row these keys go on to the base like any other key. In the inner choice
    // the last branch can only be F10, since ours admits no further key.
    if (ours && GetSelectedCode(code)) {
        if (key == VK_RETURN || key == VK_F5)
            SwitchSecurity(code);
        else
            OpenLayout(code, key == VK_F1 ? "DealDetail" : key == VK_F2 ? "PriceBook" : "F10Info");
        return 1;
    }
    return CDrawTableBase::OnKey(key, repeatCount, flags);
}

// Succeeds only when a row is selected and the property store knows its security; otherwise
// current keeps its contents. The selection list is never filled.
BOOL CDrawShortTermWizard::GetActiveCodeInfo(common::CodeProperty* current, std::vector<common::CodeProperty>*)
{
    common::CodeID code;
    ICodePropertyMng* store = quoteboard::Properties();
    if (current == nullptr || store == nullptr || !GetSelectedCode(code))
        return 0;
    common::PtrCodeProperty found;
    if (!store->getCodeProperty(code, found).success || !found)
        return 0;
    *current = *found;
    return 1;
}

int CDrawShortTermWizard::SetActiveRow(int row)
{
    // Counted before the base changes it, because only the step from no active row to one is
    // announced. Moving from row 3 to row 4 sends nothing. The address in the message lets a list
    // recognise its own notice.
    const int before = GetActiveRowsCount();
    const int done = CDrawTableBase::SetActiveRow(row);
    if (before == 0 && done && m_pRegionNode != nullptr) {
        CDrawBaseParam param;
        param.SetString("this_addr", std::to_string(reinterpret_cast<uintptr_t>(this)));
        m_pRegionNode->NotifyLayer(1016, &param);
    }
    return done;
}

void CDrawShortTermWizard::OnLayoutNotify(UINT message, IDrawBaseParam* param)
{
    switch (message) {
    case 1013: {
        common::CodeID code;
        if (param == nullptr || !GetSelectedCode(code))
            return;
        const std::string id = param->GetString("id", "");
        if (id == "fenshi")
            OpenLayout(code, "FenShiChart");
        else if (id == "tech")
            OpenLayout(code, "TechAnalysis");
        else if (id == "f10")
            OpenLayout(code, "F10Info");
        return;
    }
    case 1015:
        if (m_pFilter != nullptr && m_pFilter->IsModified())
            Refilter();
        // The cells hold colour ids, not colours, so a changed scheme needs a repaint but no new
        // rows.
        if (m_pColours != nullptr && m_pColours->IsModified()) {
            DrawTool::EmptyCache();
            InValidate(nullptr, 0);
        }
        return;
    // Another list has gained an active row, so this one gives up its own. Without the address
    // test a list would clear the row it has just selected.
    case 1016:
        if (param != nullptr &&
            param->GetString("this_addr", "") != std::to_string(reinterpret_cast<uintptr_t>(this))) {
            RemoveAllActiveRow();
            InValidate(nullptr, 0);
        }
        return;
    case 1017: {
        if (param == nullptr)
            return;
        std::string name = param->GetString("file_name", "");
        // The name is compared without regard to case. tolower takes the character as unsigned
        // because a negative value, as in a non-ASCII name, is undefined for it.
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (name != "market_monitor_config.xml")
            return;
        // The alerts already held are filtered again at once; the request below then brings a
        // fresh day's list to replace them.
        if (m_pFilter != nullptr) {
            m_pFilter->ReloadEvents();
            Refilter();
        }
        common::CodeID code = GetCodeProperty().codeId;
        if (m_bMini)
            RequestAlerts(&code); // a reload is not throttled
        else
            RequestAlerts(nullptr);
        return;
    }
    // The rows are rebuilt from the alerts at hand without waiting for the answer, which replaces
    // them when it arrives. Mini lists ignore this message.
    case 10015:
        if (!m_bMini) {
            RequestAlerts(nullptr);
            {
                std::lock_guard<std::mutex> paint(m_paintLock);
                BuildRows();
                CalCulateSize();
            }
            InValidate(nullptr, 0);
        }
        return;
    default:
        return;
    }
}

void CDrawShortTermWizard::OnTitleBtnClick(int)
{
    if (m_pTools == nullptr)
        return;
    // Whatever is written to ids is dropped on return. The rows change only when a later notice,
    // 1015 or 1017, leads to Refilter, which reads the filter again.
    std::vector<unsigned> ids;
    m_pTools->SelectWizardFilter(&ids, nullptr);
}
