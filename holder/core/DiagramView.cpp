/*
 * Runs one quote page window: linkage records, keys, wheel turns and numeric keyboard commands
 * become a change of layer, of current security or of both, usually followed by a data request.
 * CreateView must come first, since it makes the window, fills the command tables and sets the
 * home layer that Back and the tool bar buttons compare with. Paging moves an index through the
 * shared code list, while Back uses up the layer history. The overriding setters let the base
 * class change the state and then announce the result, so code that wants no announcement calls
 * the base version directly.
 */
#include "DiagramView.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "DiagramLayer.h"
#include "DlgPanehost.h"
#include "HolderServices.h"
#include "PanehostLog.h"
#include "common/LinkageParam.h"
#include "host/ILayoutWindow.h"
#include "host/IToolBar.h"
#include "tools/ISundry.h"
#include "host/IMainWnd.h"
#include "util/CodeText.h"

namespace holder {

namespace {

// One table serves both RegisterLinkage and the destructor, so additions and removals stay
// matched. A number added here also needs a case in OnLinkageMsg, or it ends in the empty default.
constexpr int kListenedMessages[] = {10003, 10001, 10004, 10005, 10007, 10008, 10009, 10010,
                                     10011, 1003,  1004,  1005,  1008,  1009,  10013};

// Source and owner of the last usage record, kept so that a later record without a source can
// inherit it.
struct UsageMemory {
    std::string sourceModule;
    std::string owner;
};
// One instance serves every view in the process, so a source remembered by one view can be
// inherited by a record that another view handles.
UsageMemory& usageMemory()
{
    static UsageMemory memory;
    return memory;
}

// Both ends are included: range(200, 207) gives eight numbers. A start above the end gives an
// empty list.
std::vector<int> range(int from, int to)
{
    std::vector<int> out;
    for (int i = from; i <= to; ++i)
        out.push_back(i);
    return out;
}

void append(std::vector<int>& to, const std::vector<int>& more) { to.insert(to.end(), more.begin(), more.end()); }

bool contains(const std::vector<int>& list, int value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The holder's own main window wins over the service. The result can be null, so callers test it.
IMainWnd* mainWindow(CDlgPanehost* holder)
{
    if (holder && holder->MainWnd())
        return holder->MainWnd();
    return services().mainWnd ? services().mainWnd() : nullptr;
}

} // namespace

// A window asking for the shown security through the main window (a record that names no
// layout) may sit in another layout, a pop-up panel such as the history replay, or in none:
// an announcement stamped with this page's layout would never reach it. The answer then goes
// through the main window to every listener; it carries this view's identity, so the other
// page views, which ignore their own kind's announcements, stay where they are.
void CDiagramView::AnswerSecurityAsked(const CLinkageParam* asked)
{
    IMainWnd* mainWnd = m_holder ? m_holder->MainWnd() : nullptr;
    const common::CodeProperty& current = CurrentCode();
    // The ordinary announcement is enough when the record names its owner, and is the only way
    // when there is no main window or no current index.
    if (!asked->GetOwner().empty() || !mainWnd || m_currentIndex == -1) {
        AnnounceCurrentCode();
        return;
    }
    // The answer is a local object, so it must not go through SendThroughHolder, which ends by
    // calling Release on its record.
    CLinkageParam answer(10001);
    answer.addParamCodeID(current.codeId);
    m_holder->Stamp(&answer);
    mainWnd->SendLinkage(10001, &answer, 0, 0);
}

// With both fields empty, the next record without a source is logged as "other".
void CDiagramView::ResetUsageMemory() { usageMemory() = UsageMemory{}; }

CDiagramView::CDiagramView() = default;

CDiagramView::~CDiagramView()
{
    // The listener registered is the holder, not the view, so the holder must still be alive here
    // and the same pointer is removed. Without a successful registration nothing is touched.
    if (m_registered && m_holder)
        if (ILayoutPanel* panel = m_holder->GetBizOwner())
            if (ILayoutWindow* layout = panel->GetLayoutWindow())
                for (int id : kListenedMessages)
                    layout->RemoveLinkageListener(id, m_holder);
}

// If the holder, its panel or the layout window is absent, this returns with m_registered unset
// and the destructor then removes nothing.
void CDiagramView::RegisterLinkage()
{
    if (!m_holder)
        return;
    ILayoutPanel* panel = m_holder->GetBizOwner();
    ILayoutWindow* layout = panel ? panel->GetLayoutWindow() : nullptr;
    if (!layout)
        return;
    for (int id : kListenedMessages)
        layout->AddLinkageListener(id, m_holder);
    m_registered = true;
}

// Data is requested only if the layer could be shown.
void CDiagramView::ShowAndRequest(const std::string& name, const common::CodeProperty& code, int force)
{
    if (ShowLayer(name, code, 1))
        RequestData(code, 1, force);
}

// Returns 0 only when the child window cannot be made. The home layer is shown and loaded first; a
// configured default page then goes on top of it, so Back has somewhere to return to.
int CDiagramView::CreateView(CDlgPanehost* holder, int childId, const std::string& layoutName,
                             const common::CodeID& code)
{
    if (!CreateChild(holder, childId, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN))
        return 0;
    // These tables choose the branch in RouteKeyboardCommand, which tests them in the order
    // report, chart, page, index. They share no number: 158 is a report command, so the page
    // ranges stop at 157 and resume at 160.
    m_reportCommands = range(111, 125);
    m_reportCommands.push_back(158);
    append(m_reportCommands, range(131, 143));
    m_chartCommands = range(200, 207);
    m_pageCommands = range(104, 109);
    append(m_pageCommands, {101, 102, 110});
    append(m_pageCommands, range(160, 169));
    append(m_pageCommands, range(144, 150));
    m_pageCommands.push_back(271);
    append(m_pageCommands, range(151, 157));
    append(m_pageCommands, range(170, 197));
    append(m_pageCommands, range(250, 270));
    append(m_pageCommands, range(278, 284));
    append(m_pageCommands, range(272, 277));
    append(m_pageCommands, {399, 400});
    m_indexCommands = {300, 301, 302};
    const common::CodeProperty record = LookupCode(code);
    // Must be set before the first ShowLayer, which compares the name with it to switch the back
    // and home buttons.
    m_homeLayer = layoutName.empty() ? "QuoteReport" : layoutName;
    ShowLayer(m_homeLayer, record, 1);
    RequestData(record, 1, 1);
    // Without the settings service the value is 0, and any value other than 1, 2 or 3 leaves the
    // home layer showing.
    const int defaultPage = services().systemInt ? services().systemInt("//ViDevore/QuoteDefaultPage", 0) : 0;
    if (defaultPage == 1) {
        if (ShowLayer("StockAndInfo", CurrentCode(), 1))
            RequestData(CurrentCode(), 1, 0);
    } else if (defaultPage == 2) {
        SelfSelected();
    } else if (defaultPage == 3) {
        if (ShowLayer("QuoteReport", CurrentCode(), 1))
            RequestData(CurrentCode(), 1, 0);
        NotifyId(1013, "stockoptionSH");
    }
    if (CurrentLayerName() != "QuoteBrowser") {
        m_cache.GetLayer("QuoteBrowser", common::CodeID());
        UpdateHistory("QuoteBrowser", "");
    }
    return 1;
}

IToolBar* CDiagramView::toolBar()
{
    return services().toolBar ? services().toolBar() : nullptr;
}

// Turns the back button on when a page other than home becomes active, but never turns it off;
// ShowLayer does that. The layer is told of both activation and deactivation.
void CDiagramView::ActivatePage(int active)
{
    if (active && CurrentLayerName() != m_homeLayer)
        if (IToolBar* bar = toolBar())
            bar->SetButtonState("back", 1);
    if (m_pLayout)
        m_pLayout->Show(active);
}

// The base class stores the list first, so the announcement carries the code that is current
// afterwards. The other setters below keep the same order.
void CDiagramView::SetCodeList(const std::vector<common::CodeProperty>& list)
{
    CDiagramViewBase::SetCodeList(list);
    AnnounceCurrentCode();
}

void CDiagramView::SetCurrentCode(const common::CodeProperty& code, int rebuildList)
{
    CDiagramViewBase::SetCurrentCode(code, rebuildList);
    AnnounceCurrentCode();
}

// An empty code in the answer means nothing is announced, and OnPrev and OnNext stop on it too.
const common::CodeProperty& CDiagramView::GoToCodeIndex(int index)
{
    const common::CodeProperty& answer = CDiagramViewBase::GoToCodeIndex(index);
    if (!answer.codeId.code.empty())
        AnnounceCurrentCode();
    return answer;
}

// Announces whatever the result, unlike GoToCodeIndex.
int CDiagramView::SelectCodeIndex(int index, int request)
{
    const int answer = CDiagramViewBase::SelectCodeIndex(index, request);
    AnnounceCurrentCode();
    return answer;
}

int CDiagramView::SelectCode(const common::CodeID& code, int request)
{
    const int answer = CDiagramViewBase::SelectCode(code, request);
    AnnounceCurrentCode();
    return answer;
}

// The buttons change only after a successful switch. With "QuoteReport" as home, showing
// "FenShiChart" sets both to 1 and showing "QuoteReport" sets both to 0. Back and RefreshLayer
// pass 0 for keepHistory, as neither is a new step forward.
std::shared_ptr<CDiagramLayer> CDiagramView::ShowLayer(const std::string& name, const common::CodeProperty& code,
                                                       int keepHistory)
{
    auto layer = CDiagramViewBase::ShowLayer(name, code, keepHistory);
    IToolBar* bar = layer ? toolBar() : nullptr;
    if (bar) {
        const int enabled = name != m_homeLayer ? 1 : 0;
        bar->SetButtonState("back", enabled);
        bar->SetButtonState("home", enabled);
    }
    return layer;
}

int CDiagramView::GetKeyboardParam(KeyboardShowParam& out)
{
    // An I-beam cursor while the focus is outside this window suggests text editing, so 0 declines
    // the keyboard request. Comparing handles works because LoadCursor returns the shared system
    // cursor.
    if (::GetFocus() != m_hWnd && ::GetCursor() == ::LoadCursor(nullptr, IDC_IBEAM))
        return 0;
    const std::string layer = CurrentLayerName();
    if (layer == "QuoteReport") {
        out.commandFilter = 0, out.sources = 11;
    } else if (layer == "FenShiChart") {
        out.commandFilter = 2, out.sources = 15;
    } else if (layer == "TechAnalysis") {
        out.commandFilter = 1, out.sources = 15;
    } else {
        out.commandFilter = 3, out.sources = 11;
    }
    return 1;
}

// Only chooses the page; the callers pass the same command to the layer afterwards. That is why a
// report or chart command does nothing here when its layer is already showing.
void CDiagramView::RouteKeyboardCommand(WPARAM message, int command)
{
    if (message != 4114)
        return;
    if (contains(m_reportCommands, command)) {
        if (CurrentLayerName() != "QuoteReport")
            ShowAndRequest("QuoteReport", EmptyCodeProperty());
    } else if (contains(m_chartCommands, command)) {
        if (CurrentLayerName() != "TechAnalysis") {
            // A copy keeps the code steady while ShowAndRequest first switches the layer and then
            // requests data for it.
            const common::CodeProperty current = CurrentCode();
            ShowAndRequest("TechAnalysis", current);
        }
    } else if (contains(m_pageCommands, command)) {
        RunPageCommand(command);
    } else if (contains(m_indexCommands, command)) {
        RunIndexCommand(command);
    }
}

int CDiagramView::OnKeyboardCommand(WPARAM message, LPARAM command)
{
    if (!m_pLayout)
        return 0;
    RouteKeyboardCommand(message, int(command));
    // Tested again because routing may have replaced the layer; the command goes to the one
    // showing now.
    return m_pLayout ? m_pLayout->OnDiagramMsg(UINT(message), command) : 0;
}

// "AnalyseOption" keeps its page and reloads, a list layer gives way to the default security
// layer, and other layers stay by name but are shown anew when the kind of security changes.
int CDiagramView::OnKeyboardCode(const common::CodeProperty& code)
{
    if (!m_pLayout)
        return 0;
    const std::string layer = CurrentLayerName();
    if (layer == "AnalyseOption") {
        SetCurrentCode(code, 1);
        RequestData(code, 1, 1);
        return 1;
    }
    if (IsListLayer(layer)) {
        ShowLayer(m_defaultSecurityLayer, code, 1);
    } else {
        // An index outside the list counts as no current security. With three codes and index 5,
        // it is reset to -1 and the layer is shown anew without comparing kinds.
        const bool valid = m_currentIndex >= 0 && m_currentIndex < int(m_codeList.size());
        if (!(valid && code.codeId.kind == CurrentCode().codeId.kind)) {
            if (!valid)
                m_currentIndex = -1;
            ShowLayer(layer, code, 1);
        }
    }
    SetCurrentCode(code, 1);
    return 1;
}

void CDiagramView::Activate()
{
    if (IMainWnd* main = mainWindow(m_holder)) {
        if (!main->IsPanelActive("quote_diagram", "public_owner"))
            main->ShowPanel("quote_diagram", 1, "public_owner");
    }
    if (m_hWnd)
        ShowWindow(SW_SHOW);
}

// Takes over the caller's reference: the record is released whether it was sent, posted or,
// without a holder, dropped. Callers must not use it afterwards.
void CDiagramView::SendThroughHolder(int msgId, CLinkageParam* record, bool post)
{
    if (m_holder) {
        if (post)
            m_holder->PostLinkageHook(record, msgId);
        else
            m_holder->SendLinkageHook(record, msgId);
    }
    record->Release();
}

// The separate flag lets a caller send an empty option, which differs from sending none.
void CDiagramView::NotifyId(UINT message, const std::string& id, const std::string& option, bool withOption)
{
    CDrawBaseParam param;
    param.SetString("id", id);
    if (withOption)
        param.SetString("option", option);
    NotifyCurrent(message, param);
}

void CDiagramView::OnLinkageMsg(CLinkageParam* record)
{
    if (!record)
        return;
    const std::string from = record->GetParamText("view_from");
    // Records from these three views are dropped for every message. Those marked "DiagramView" are
    // dropped only for 1008 and 10001, so that views of this kind do not follow each other's
    // announcements.
    if (from == "DiagramDockView" || from == "DiagramiTPView" || from == "DiagramSingleView")
        return;
    switch (record->GetMsgType()) {
    case 1003: {
        const std::string type = record->GetParamText("print_type");
        ISundry* tools = services().sundry ? services().sundry() : nullptr;
        if (tools && type == "preview")
            tools->PrintPreview(this);
        else if (tools && type == "now")
            tools->PrintDirect(this);
        break;
    }
    case 1004:
        RunToolBar(record);
        break;
    case 1005:
        // The old id is removed first so that a value set by the sender cannot compete with the
        // new one.
        record->RemoveParam("diagram_msg_id");
        record->AddParam("diagram_msg_id", "1015");
        ForwardRecord(record);
        break;
    case 1008:
        // The key is posted, so it reaches WindowProc and OnPageKey after this handler returns,
        // with repeat and flags both 0.
        if (from != "DiagramView" && m_hWnd) {
            ::SetFocus(m_hWnd);
            ::PostMessage(m_hWnd, WM_KEYDOWN, WPARAM(record->GetParamInt("keydown_value", 0)), 0);
        }
        break;
    case 1009:
        record->RemoveParam("diagram_msg_id");
        record->AddParam("diagram_msg_id", "1018");
        ForwardRecord(record);
        break;
    case 1014:
        record->RemoveParam("diagram_msg_id");
        record->AddParam("diagram_msg_id", "1030");
        ForwardRecord(record);
        break;
    case 10001:
        if (from != "DiagramView")
            FollowSecurity(record);
        break;
    case 10003:
        OnChangeSecurity(record);
        break;
    case 10004:
        // Only the exact text "UP" goes back; anything else, even a missing direction, goes
        // forward.
        if (record->GetParamText("direction") == "UP")
            OnPrev(1);
        else
            OnNext(1);
        break;
    case 10005:
    case 10007:
        Back();
        break;
    case 10008:
        // Takes over the row selected in a list layer first, so the answer names what the user has
        // picked.
        SecuritySync();
        if (!CurrentCode().codeId.code.empty())
            AnswerSecurityAsked(record);
        break;
    case 10009: {
        if (!m_pLayout)
            break;
        CDrawBaseParam param;
        for (const auto& [key, value] : record->GetParams())
            param.SetString(key, value);
        NotifyCurrent(10009, param);
        break;
    }
    case 10010: {
        const int command = int(record->GetParamInt("keyboard_cmd", 0));
        // Routing comes first so that the layer the command belongs to is showing when the command
        // is handed on.
        RouteKeyboardCommand(4114, command);
        if (m_pLayout)
            m_pLayout->OnDiagramMsg(4114, command);
        Activate();
        break;
    }
    case 10011:
        record->RemoveParam("diagram_msg_id");
        record->AddParam("diagram_msg_id", "1024");
        ForwardRecord(record);
        break;
    case 10013:
        RefreshLayer();
        break;
    default:
        break;
    }
}

// An empty result means "stay on this layer"; OnChangeSecurity replaces it with the current name
// when the record has a code. Only message id 1005 is resolved through tech_type; otherwise the
// record's own layout name is used.
std::string CDiagramView::TargetLayer(CLinkageParam* record, const common::CodeProperty& security)
{
    if (record->GetParamInt("diagram_msg_id", 0) != 1005)
        return record->GetParamText("diagram_layout_name");
    // Only the low four bits choose the chart: 18 & 15 is 2, which leads to "TechAnalysis".
    const int techType = int(record->GetParamInt("tech_type", 0)) & 15;
    const std::string current = CurrentLayerName();
    const bool sameKind = security.codeId.kind == CurrentCode().codeId.kind;
    if (techType == 1) {
        if (current == "FenShiChart")
            return sameKind ? "" : "FenShiChart";
        if (current == "DealDetail" || current == "PriceBook")
            return current;
        return "FenShiChart";
    }
    if (techType == 2) {
        if (current == "TechAnalysis")
            return sameKind ? "" : "TechAnalysis";
        if (current == "DealDetail" || current == "PriceBook")
            return current;
        return "TechAnalysis";
    }
    return m_defaultSecurityLayer;
}

void CDiagramView::OnChangeSecurity(CLinkageParam* record)
{
    common::CodeID id;
    record->GetCodeID(id);
    common::CodeProperty security;
    security.codeId = id;
    std::string target = TargetLayer(record, security);
    // These targets end the handling at once: no layer change, no forwarding and no activation.
    if (target == "DiagramJiangeHexagon" || target == "DiagramJiangeSquare" || target == "DiagramReactOfHistory" ||
        target == "ShortWizard" || target == "DiagramSort")
        return;
    const int noRequestList = int(record->GetParamInt("diagram_no_req_stocklist", 0));
    if (!id.code.empty()) {
        bool found = false;
        const common::CodeProperty property = LookupCode(id, &found);
        // An unknown code drops the whole record, including the forwarding at the end.
        if (!found)
            return;
        if (target.empty())
            target = CurrentLayerName();
        // Stores the source that WriteUsage later reports when the user pages on from here.
        if (target == "FenShiChart" || target == "TechAnalysis")
            UsageRecord(record);
        ShowLayer(target, property, 1);
        // A nonzero "diagram_no_req_stocklist" keeps the present code list instead of rebuilding
        // it.
        SetCurrentCode(property, noRequestList == 0 ? 1 : 0);
        RequestData(property, 1, 0);
    } else {
        // Without a code the target decides: the first group loads with force 1, the second with
        // force 0. Any other layer opens only if it differs from the current one and a security is
        // current, and then loads data for that security.
        static const char* forced[] = {"QuoteReport", "Self", "Block", "SelfEx", "SelfFinance", "SelfSetting"};
        static const char* plain[] = {"SkyMap", "AnalyseReport", "AHRelated", "StockAndInfo", "FundMoveMonitor"};
        auto in = [&](const auto& names) {
            return std::any_of(std::begin(names), std::end(names), [&](const char* n) { return target == n; });
        };
        if (in(forced)) {
            if (ShowLayer(target, EmptyCodeProperty(), 1))
                RequestData(EmptyCodeProperty(), 1, 1);
        } else if (in(plain)) {
            if (ShowLayer(target, EmptyCodeProperty(), 1))
                RequestData(EmptyCodeProperty(), 1, 0);
        } else if (!CurrentCode().codeId.code.empty() && !target.empty() && target != CurrentLayerName()) {
            ShowLayer(target, EmptyCodeProperty(), 1);
            RequestData(CurrentCode(), 1, 0);
        }
    }
    ForwardRecord(record);
    // A missing "active_quote" reads as 0 and brings the panel forward; a nonzero value updates
    // the page without activating it.
    if (record->GetParamInt("active_quote", 0) == 0)
        Activate();
}

void CDiagramView::UsageRecord(CLinkageParam* record)
{
    UsageMemory& memory = usageMemory();
    std::string source = record->GetParamText("source_module");
    // The remembered source is inherited only if its record had no owner. After a record with
    // source "A" and no owner, one without a source is also logged as "A"; had the first named an
    // owner, the second would become "other".
    if (source.empty() && !memory.sourceModule.empty() && memory.owner.empty())
        source = memory.sourceModule;
    if (source.empty())
        source = "other";
    m_sourceModule = source;
    m_policyContent = record->GetParamText("policy_content");
    memory.sourceModule = source;
    memory.owner = record->GetOwner();
    common::CodeID id;
    record->GetCodeID(id);
    common::CodeProperty property = LookupCode(id);
    if (services().userLog)
        services().userLog("个股曝光记录", {m_sourceModule, property.shortName, CodeIdToCodeMarket(id), m_policyContent});
}

// Called after paging. Reuses the source and policy text of the last UsageRecord, so securities
// reached by paging are credited to the same entry point.
void CDiagramView::WriteUsage()
{
    const common::CodeProperty& current = CurrentCode();
    if (services().userLog)
        services().userLog("个股曝光记录",
                           {m_sourceModule.empty() ? "other" : m_sourceModule, current.shortName,
                            CodeIdToCodeMarket(current.codeId), m_policyContent});
}

void CDiagramView::FollowSecurity(CLinkageParam* record)
{
    common::CodeID id;
    record->GetCodeID(id);
    const int activeQuote = int(record->GetParamInt("active_quote", 0));
    bool found = false;
    const common::CodeProperty property = LookupCode(id, &found);
    if (!found)
        return;
    // Starts true so that "AnalyseOption", which keeps its page, still takes the new security and
    // its data.
    bool shown = true;
    if (CurrentLayerName() != "AnalyseOption")
        shown = ShowLayer("FenShiChart", property, 1) != nullptr;
    if (shown) {
        SetCurrentCode(property, 1);
        RequestData(property, 1, 0);
    }
    // Runs even if the layer could not be shown; only an unknown code skips it.
    if (activeQuote == 0)
        Activate();
}

void CDiagramView::RefreshLayer()
{
    MXLOG_DEBUG(logger(), "--- 收到打开港股Level2布局页面的请求，开始切换布局");
    if (!m_pLayout)
        return;
    // Copied because the code is needed again for the request, after the layer has been replaced.
    const common::CodeProperty current = CurrentCode();
    if (auto layer = ShowLayer(CurrentLayerName(), current, 0))
        m_pLayout = layer;
    RequestData(current, 1, 1);
    MXLOG_DEBUG(logger(), "--- 切换布局到 m_pLayout=%p", static_cast<void*>(m_pLayout.get()));
}

void CDiagramView::OnPrev(int n)
{
    const int count = int(m_codeList.size());
    // A valid index implies a list that is not empty, so the modulo below cannot divide by zero.
    if (m_currentIndex < 0 || m_currentIndex >= count || n <= 0 || !m_pLayout || IsPagingExempt(CurrentLayerName()))
        return;
    const common::CodeProperty before = CurrentCode();
    // The remainder of a negative number is not positive in C++, hence the second step. With 5
    // codes, index 1 and n = 7: -6 % 5 is -1, plus 5 is 4, and 4 % 5 is 4.
    const int index = ((m_currentIndex - n) % count + count) % count;
    const common::CodeProperty now = GoToCodeIndex(index);
    if (now.codeId.code.empty())
        return;
    // A layer is shown anew only when the kind changes; within one kind, new data is enough.
    if (now.codeId.kind != before.codeId.kind)
        ShowLayer(CurrentLayerName(), now, 1);
    RequestData(now, 1, 0);
    WriteUsage();
}

void CDiagramView::OnNext(int n)
{
    const int count = int(m_codeList.size());
    if (m_currentIndex < 0 || m_currentIndex >= count || n <= 0 || !m_pLayout || IsPagingExempt(CurrentLayerName()))
        return;
    const common::CodeProperty before = CurrentCode();
    // The sum cannot be negative, so one modulo will do: with 5 codes, index 4 and n = 2 lead to
    // index 1.
    const int index = (m_currentIndex + n) % count;
    const common::CodeProperty now = GoToCodeIndex(index);
    if (now.codeId.code.empty())
        return;
    if (now.codeId.kind != before.codeId.kind)
        ShowLayer(CurrentLayerName(), now, 1);
    const auto start = std::chrono::steady_clock::now();
    RequestData(now, 1, 0);
    MXLOG_DEBUG(logger(), "图层切换代码 耗时 %d",
                int(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count()));
    WriteUsage();
}

void CDiagramView::Back()
{
    // Done before leaving a list layer, so the security selected there goes along to the earlier
    // page.
    SecuritySync();
    std::string shownName;
    if (CurrentLayerName() != m_homeLayer) {
        while (!m_history.empty() && CurrentLayerName() != m_homeLayer) {
            const std::string name = m_history.back();
            m_history.pop_back();
            // List layers can open without a security, others cannot. An entry that is skipped or
            // fails to show is already popped, so it is lost and the loop tries the one before it.
            if (IsListLayer(name) || !CurrentCode().codeId.code.empty()) {
                if (ShowLayer(name, CurrentCode(), 0)) {
                    shownName = name;
                    break;
                }
            }
        }
    }
    if (!shownName.empty()) {
        RequestData(CurrentCode(), 1, 1);
        IMainWnd* main = mainWindow(m_holder);
        // The main window goes home only when the setting is 1, the history is used up and the
        // current code is "1A0001".
        if (services().systemInt && services().systemInt("//ViDevore/version_config", 0) == 1 && m_history.empty() &&
            main && CurrentCode().codeId.code == "1A0001")
            main->GoHome();
        if (shownName == "Home" && services().showAdPopup)
            services().showAdPopup();
    } else if (CurrentLayerName() != "home") {
        ShowLayer("home", EmptyCodeProperty(), 1);
    }
}

// Brings the view's current security and list into line with the selection in a list layer. The
// result says whether any security is current, not whether something changed, so it can be true on
// a chart layer too.
bool CDiagramView::SecuritySync()
{
    if (m_pLayout && IsListLayer(CurrentLayerName())) {
        common::CodeProperty selected;
        std::vector<common::CodeProperty> list;
        if (m_pLayout->FindActiveCode(&selected, &list)) {
            // Remembered from the first search, because it decides both whether a list is taken
            // over and whether the last step may rebuild one.
            const bool listWasEmpty = list.empty();
            if (selected.codeId.market == common::MARKET_OTHER) {
                common::CodeProperty sector;
                std::vector<common::CodeProperty> second;
                // A MARKET_OTHER selection is replaced by the active sector and its list. If no
                // sector is found, the selection stays and the first list is not taken over.
                if (m_pLayout->FindActiveSector(&sector, &second)) {
                    selected = sector;
                    if (!listWasEmpty)
                        CDiagramViewBase::SetCodeList(second);
                }
            } else if (!listWasEmpty) {
                // The base version stores the list silently; SelectCode below then announces once,
                // with the right security.
                CDiagramViewBase::SetCodeList(list);
            }
            // If the code is not selected and the layer supplied no list, the security is set
            // directly and the list is rebuilt around it.
            if (!SelectCode(selected.codeId, 0) && listWasEmpty)
                SetCurrentCode(selected, 1);
        }
    }
    return !CurrentCode().codeId.code.empty();
}

int CDiagramView::ChartKind()
{
    if (!m_pLayout)
        return 0;
    // Text that is not a number gives 0. Only the low four bits count: "19" becomes 3.
    return std::atoi(m_pLayout->GetParam("Candleview").c_str()) & 15;
}

BOOL CDiagramView::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    if (CDiagramViewBase::OnMouseWheel(flags, delta, point))
        return TRUE;
    if (CurrentLayerName() == "F10Info" || delta == 0)
        return TRUE;
    // Rounds up so that a small turn still moves one step: 40 gives 1, 120 gives 1, 130 gives 2
    // and 240 gives 2.
    const int steps = (std::abs(int(delta)) + 119) / 120;
    if (delta > 0)
        OnPrev(steps);
    else
        OnNext(steps);
    return TRUE;
}

void CDiagramView::OnPageKey(UINT key, UINT repeat, UINT flags)
{
    // The layer has first claim on each key; the page's own meaning applies only if it returns 0.
    if (m_pLayout && m_pLayout->OnKey(key, repeat, flags))
        return;
    switch (key) {
    case VK_RETURN: ChartToggle(); break;
    case VK_ESCAPE: Back(); break;
    case VK_PRIOR: OnPrev(1); break;
    case VK_NEXT: OnNext(1); break;
    case VK_F1: DealDetail("DealDetail"); break;
    case VK_F2: DealDetail("PriceBook"); break;
    case VK_F3: IndexShortcut(common::CodeID(common::KIND_INDEX, 0, "000001")); break;
    case VK_F4: IndexShortcut(common::CodeID(common::KIND_INDEX, 1, "399001")); break;
    case VK_F5: ChartSwitch(); break;
    case VK_F6: SelfSelected(); break;
    // 118 and 119 are the values of VK_F7 and VK_F8. The layer has just declined the key with its
    // real repeat and flags, and now gets it with both at 0.
    case VK_F7: if (m_pLayout) m_pLayout->OnKey(118, 0, 0); break;
    case VK_F8: if (m_pLayout) m_pLayout->OnKey(119, 0, 0); break;
    case VK_F9: DetailWebPage(); break;
    default: break;
    }
}

// Windows delivers F10, and keys pressed with Alt, as system keys, so F10 is handled here and not
// in OnPageKey. False lets the key keep its default meaning.
bool CDiagramView::OnPageSysKey(UINT key, UINT repeat, UINT flags)
{
    if (m_pLayout && m_pLayout->OnKey(key, repeat, flags))
        return true;
    if (key == VK_F10)
        F10();
    else if (key == VK_F9)
        DetailWebPage();
    else
        return false;
    return true;
}

LRESULT CDiagramView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Plain keys end here even if nothing used them. The low word of lParam is the repeat count,
    // the high word holds the scan code and flag bits.
    if (message == WM_KEYDOWN) {
        OnPageKey(UINT(wParam), LOWORD(lParam), HIWORD(lParam));
        return 0;
    }
    // A system key the page does not take keeps its default meaning (Alt+F4 closes the main
    // window).
    if (message == WM_SYSKEYDOWN && OnPageSysKey(UINT(wParam), LOWORD(lParam), HIWORD(lParam)))
        return 0;
    return CDiagramViewBase::WindowProc(message, wParam, lParam);
}

void CDiagramView::PrintFrame(HDC dc) { Print(dc); }

// Without a layer nothing is drawn.
void CDiagramView::Print(HDC dc)
{
    if (m_pLayout)
        m_pLayout->DrawPrint(dc);
}

} // namespace holder
