/*
 * Creates page views by class name and implements three of them: one for a single diagram, a
 * pop-up view and a docked view with a group selector. CreateView makes the child window first and
 * then, if the name and code allow, a layer, to which input and linkage messages are handed
 * through m_pLayout. The pop-up and docked views also join the layout window's linkage in
 * RegisterLinkage, with the holder as the listener, and leave it in their destructors. A docked
 * view follows the code changes of docked views in its own group.
 */
#include "SpecialViews.h"

#include "common/XmlTree.h"

#include <cmath>

#include "DiagramLayer.h"
#include "DiagramView.h"
#include "DlgPanehost.h"
#include "HolderServices.h"
#include "PageLayout.h"
#include "PanehostLog.h"
#include "Views.h"
#include "common/LinkageParam.h"
#include "host/ILayoutWindow.h"
#include "platform/winctrl.h"
#include "platform/winmonitor.h"
#include "util/CodeText.h"

namespace holder {

// The caller owns the returned view. The match is exact and case-sensitive, and an unknown name
// gives nullptr, so the result must be checked before use.
CDiagramViewBase* CreateViewByClassName(const std::string& name)
{
    if (name == "DiagramView")
        return new CDiagramView;
    if (name == "DiagramPopView")
        return new CDiagramPopView;
    if (name == "DiagramDockView")
        return new CDiagramDockView;
    if (name == "DiagramSingleView")
        return new CDiagramSingleView;
    return nullptr;
}

namespace {

// Tolerates a missing holder or panel by returning nullptr, so callers need just one test before
// they add or remove listeners.
ILayoutWindow* layoutWindowOf(CDlgPanehost* holder)
{
    ILayoutPanel* panel = holder ? holder->GetBizOwner() : nullptr;
    return panel ? panel->GetLayoutWindow() : nullptr;
}

// Changes the caller's record in place. The old id is removed before the new one is added, so the
// record carries one diagram_msg_id when it is forwarded.
void renameMessage(CLinkageParam* record, const char* id)
{
    record->RemoveParam("diagram_msg_id");
    record->AddParam("diagram_msg_id", id);
}

// Parameters travel as text under their own keys. The code is set separately, and just when the
// record has one, so param otherwise keeps the code it came with.
void copyInto(CLinkageParam* record, CDrawBaseParam& param)
{
    for (const auto& [key, value] : record->GetParams())
        param.SetString(key, value);
    common::CodeID code;
    if (record->GetCodeID(code))
        param.SetCode(code);
}

// The second call must follow at once: a locked window shows no drawing, and Windows allows one
// locked window at a time.
void flushDrawing(HWND window)
{
    ::LockWindowUpdate(window);
    ::LockWindowUpdate(nullptr);
}

} // namespace

// ---- single view ----

const std::map<std::string, std::string>& CDiagramSingleView::SingleDiagrams()
{
    // Built on the first call and shared by later ones. The key is a diagram's name, the value the
    // second argument CreateView gives to the page template; a name missing here makes CreateView
    // ask m_cache for a ready layer instead.
    static const std::map<std::string, std::string> table = [] {
        std::map<std::string, std::string> made;
        for (const char* name :
             {"Candleview", "DiagramFenshi", "DiagramNormalFenshi", "DiagramNormalKLine", "DiagramSpecialKLine",
              "DiagramCostDistribution", "DiagramComposition", "DiagramiTPTechKLine", "DiagramHisMemory",
              "DiagramCaeDynamicTick", "DiagramSingleKLine", "DiagramSingleFenShi", "DiagramStockOptionsMgr"})
            made[name] = "Candleview";
        for (const char* name :
             {"DiagramRStockTitle", "DiagramRStockTitleEx", "DiagramRStockForm", "DiagramRQSZZForm", "DiagramRTick",
              "DiagramRQSZZTick", "DiagramRFinance", "DiagramTrendDetail", "DiagramTrendDetailHttp",
              "DiagramExitRight", "DiagramFenPrice", "DiagramInfo", "DiagramXXDL", "DiagramQuoteReport",
              "DiagramQuoteReportMini", "DiagramQuoteReportMiniEx", "DiagramQuoteReportMini_",
              "DiagramQuoteReportMiniHttp", "DiagramMajorityShareholder", "DiagramRLevelForm",
              "DiagramTradeStockForm", "DiagramSort", "DiagramSortUnit", "DiagramAgent", "DiagramLevelTicks",
              "DrawRTickHistory", "DiagramBuySellQue", "DiagramJiangeSquare", "DiagramJiangeHexagon",
              "DiagramDragonTigerView", "DiagramSkyMap", "DiagramIndex", "DiagramShortWizard",
              "DiagramShortWizardMini", "DiagramFundAnalyse", "DiagramInfoMini", "DiagramAnalyseReport",
              "DiagramBlockDescrip", "DiagramBlockDescripHttp", "DiagramAnnounceReport",
              "DiagramAnnounceReportSelf", "DiagramStockOptionsReport", "DiagramUnderlyingTitle",
              "Diagram3DModel", "DiagramVolatilityCones", "DiagramOptionTReport", "DiagramDeapInfo",
              "DiagramAHReport", "DiagramOptionMonitorReport", "DiagramOptionMonitorTReport",
              "DiagramFutureReport", "DiagramStockDepthData", "DiagramStockBlockInfo", "DiagramMainForceTracke",
              "DiagramFundMonitorMng"})
            made[name] = "Quoteboard";
        made["DiagramStubTick"] = "Stubgrid";
        return made;
    }();
    return table;
}

CDiagramSingleView::CDiagramSingleView() = default;
// Drops this view's share of the layer in the destructor body, while the members of this class and
// the base part still exist.
CDiagramSingleView::~CDiagramSingleView() { m_pLayout.reset(); }

int CDiagramSingleView::CreateView(CDlgPanehost* holder, int childId, const std::string& name,
                                   const common::CodeID& code)
{
    if (!CreateChild(holder, childId, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN))
        return 0;
    bool found = false;
    common::CodeProperty property = LookupCode(code, &found);
    // An empty code is accepted and opens the diagram without a stock; a code that is given but
    // unknown fails the call. The child window already exists at this point.
    if (!found && !code.code.empty())
        return 0;
    auto table = SingleDiagrams().find(name);
    std::shared_ptr<CDiagramLayer> layer;
    if (table != SingleDiagrams().end()) {
        // For "DiagramStubTick" the template is made from that name, "Stubgrid" and the name
        // again. The legacy encoding makes TinyXML take the bytes as they are instead of reading
        // them as UTF-8.
        TiXmlDocument document;
        document.Parse(pagelayout::SingleDiagramTemplate(name, table->second, name).c_str(), nullptr,
                       TIXML_ENCODING_LEGACY);
        if (!document.Error()) {
            layer = std::make_shared<CDiagramLayer>(name);
            // A layer whose layout cannot be read is dropped, and the view then stays empty,
            // though CreateView still returns 1.
            if (!layer->ReadLayout(this, document))
                layer.reset();
        }
    } else {
        layer = m_cache.GetSingleDiagramLayer(name);
    }
    if (layer) {
        // The layer is stored and given its holder before it is shown, and the code is set last,
        // when m_pLayout is in place to receive it.
        m_pLayout = layer;
        layer->m_holder = holder;
        layer->Show(1);
    }
    if (found)
        SetCurrentCode(property, 1);
    return 1;
}

int CDiagramSingleView::GetKeyboardParam(KeyboardShowParam& out)
{
    out.commandFilter = 3;
    out.sources = 11;
    return 1;
}

int CDiagramSingleView::OnKeyboardCode(const common::CodeProperty& code)
{
    // Returns 0, code not taken, without a layer or with an empty code. Otherwise the code becomes
    // current before its data is requested.
    if (!m_pLayout || code.codeId.code.empty())
        return 0;
    SetCurrentCode(code, 1);
    RequestData(code, 1, 1);
    return 1;
}

void CDiagramSingleView::OnLinkageMsg(CLinkageParam* record)
{
    if (!record)
        return;
    // Three messages are renumbered and forwarded, for example 1005 as "1015". The others go to
    // the layer under their own number, with the record's contents copied to a param that lives
    // just for this call, so the layer must not keep its address.
    switch (record->GetMsgType()) {
    case 1005: renameMessage(record, "1015"); ForwardRecord(record); break;
    case 1014: renameMessage(record, "1030"); ForwardRecord(record); break;
    case 10011: renameMessage(record, "1024"); ForwardRecord(record); break;
    default:
        if (m_pLayout) {
            CDrawBaseParam param;
            copyInto(record, param);
            m_pLayout->OnLayoutNotify(UINT(record->GetMsgType()), &param, "");
        }
        break;
    }
}

LRESULT CDiagramSingleView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
        // The layer has the first chance at a key. The low word of lParam is the repeat count, the
        // high word holds the scan code and key flags.
        if (m_pLayout && m_pLayout->OnKey(UINT(wParam), LOWORD(lParam), HIWORD(lParam)))
            return 0;
        LRESULT taken = 0;
        // A key the layer leaves is offered to the parent as a WM_USER-based message, with
        // different numbers for plain and system keys. SendMessage waits, so the parent's answer
        // is known before the test below.
        if (HWND parent = ::GetParent(m_hWnd))
            taken = ::SendMessage(parent, message == WM_KEYDOWN ? 0x0400 + 1061 : 0x0400 + 1062,
                                  wParam, MAKELPARAM(LOWORD(lParam), HIWORD(lParam)));
        // A system key nobody above answered keeps its default meaning (Alt+F4 closes the
        // main window).
        if (message == WM_SYSKEYDOWN && taken == 0)
            return CDiagramViewBase::WindowProc(message, wParam, lParam);
        return 0;
    }
    return CDiagramViewBase::WindowProc(message, wParam, lParam);
}

// ---- pop-up view ----

namespace {
// Shared by RegisterLinkage and the destructor, so that the ids removed are the same as the ids
// added.
constexpr int kPopMessages[] = {10001, 10003, 10006, 10015, 1005};
}

// Reaches the layout window through m_holder, so the holder must outlive the view. Without a
// successful RegisterLinkage there is nothing to remove.
CDiagramPopView::~CDiagramPopView()
{
    if (m_registered)
        if (ILayoutWindow* layout = layoutWindowOf(m_holder))
            for (int id : kPopMessages)
                layout->RemoveLinkageListener(id, m_holder);
}

void CDiagramPopView::RegisterLinkage()
{
    if (ILayoutWindow* layout = layoutWindowOf(m_holder)) {
        for (int id : kPopMessages)
            layout->AddLinkageListener(id, m_holder);
        m_registered = true;
    }
}

int CDiagramPopView::CreateView(CDlgPanehost* holder, int childId, const std::string& name, const common::CodeID& code)
{
    if (!CreateChild(holder, childId, WS_CHILD | WS_VISIBLE))
        return 0;
    // Just these five names open a layer here; another name leaves an empty window and still
    // returns 1. Unlike the single view, this one does not refuse a code that LookupCode cannot
    // find.
    if (name == "DiagramJiangeSquare" || name == "DiagramSort" || name == "DiagramReactOfHistory" ||
        name == "ShortWizard" || name == "DepthAnalysis") {
        const common::CodeProperty property = LookupCode(code);
        ShowLayer(name, property, 0);
        RequestData(property, 1, 1);
    }
    return 1;
}

void CDiagramPopView::OnChangeSecurity(CLinkageParam* record) { ForwardRecord(record); }

void CDiagramPopView::OnLinkageMsg(CLinkageParam* record)
{
    if (!record)
        return;
    flushDrawing(m_hWnd);
    // Records sent by docked views are meant for docked views of the same group, so a pop-up
    // ignores them.
    if (record->GetParamText("view_from") == "DiagramDockView")
        return;
    const std::string layer = CurrentLayerName();
    switch (record->GetMsgType()) {
    case 1005: renameMessage(record, "1015"); ForwardRecord(record); break;
    case 1014: renameMessage(record, "1030"); ForwardRecord(record); break;
    case 10001:
        // What a code change does depends on the layer shown. The two Jiange layers get the
        // message itself, while the other two have their code set by the view, which skips an
        // unknown code and one that is already current, so the same data is not requested twice.
        if (layer == "DiagramJiangeSquare" || layer == "DiagramJiangeHexagon") {
            CDrawBaseParam param;
            copyInto(record, param);
            NotifyCurrent(10001, param);
        } else if (layer == "DiagramReactOfHistory" || layer == "DepthAnalysis") {
            common::CodeID id;
            record->GetCodeID(id);
            bool found = false;
            const common::CodeProperty property = LookupCode(id, &found);
            if (found && !(property.codeId == CurrentCode().codeId)) {
                SetCurrentCode(property, 1);
                RequestData(property, 1, 0);
            }
        }
        break;
    case 10003: {
        const std::string target = record->GetParamText("diagram_layout_name");
        const bool jiange = layer == "DiagramJiangeSquare" || layer == "DiagramJiangeHexagon";
        // Switches between the two Jiange layers only if one of them is already shown. With Square
        // shown and Hexagon as target, Hexagon is shown first with an empty code, and then the
        // record is forwarded with the new layer in place.
        if ((target == "DiagramJiangeHexagon" || target == "DiagramJiangeSquare") && jiange) {
            ShowLayer(target, EmptyCodeProperty(), 0);
            OnChangeSecurity(record);
        } else if (target == "DiagramReactOfHistory" && layer == "DiagramReactOfHistory") {
            OnChangeSecurity(record);
        }
        break;
    }
    case 10006:
    case 10015:
        // Each of the two messages belongs to one layer: 10006 to DiagramSort, 10015 to
        // ShortWizard. With another layer shown it is dropped.
        if ((record->GetMsgType() == 10006 && layer == "DiagramSort") ||
            (record->GetMsgType() == 10015 && layer == "ShortWizard")) {
            CDrawBaseParam param;
            copyInto(record, param);
            NotifyCurrent(UINT(record->GetMsgType()), param);
        }
        break;
    default:
        break;
    }
}

LRESULT CDiagramPopView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The key ends here whether or not the layer used it; unlike the single view, the parent is
    // not asked.
    if (message == WM_KEYDOWN) {
        flushDrawing(m_hWnd);
        if (m_pLayout)
            m_pLayout->OnKey(UINT(wParam), LOWORD(lParam), HIWORD(lParam));
        return 0;
    }
    if (message == WM_MOUSEWHEEL) {
        flushDrawing(m_hWnd);
        // The casts to short keep the sign. Screen coordinates are negative on a monitor left of
        // or above the primary one: a low word of 0xFFF6 is -10, not 65526. The wheel delta needs
        // the same, as 0xFF88 is -120.
        POINT point{short(LOWORD(lParam)), short(HIWORD(lParam))};
        return m_pLayout ? m_pLayout->OnMouseWheel(LOWORD(wParam), short(HIWORD(wParam)), point) : 0;
    }
    return CDiagramViewBase::WindowProc(message, wParam, lParam);
}

// ---- docked view ----

const char* CDiagramDockView::GroupText(int group)
{
    static const char* texts[] = {"未激活", "激活组1", "激活组2", "激活组3"};
    return group >= 0 && group <= 3 ? texts[group] : "";
}

void CQuoteWorkspaceToolBar::AdjustLayout()
{
    // The base class settles the toolbar first, because Relayout asks for its height to place the
    // layer below it.
    CMFCToolBar::AdjustLayout();
    if (auto* view = dynamic_cast<CDiagramDockView*>(GetOwner()))
        view->Relayout();
}

void CQuoteWorkspaceToolBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler)
{
    (void)target;
    // Sends command updates to the toolbar's owner, which RegisterLinkage sets to the docked view,
    // or else to its parent, in place of the frame passed in.
    CWnd* owner = GetOwner() ? GetOwner() : GetParent();
    CMFCToolBar::OnUpdateCmdUI(reinterpret_cast<CFrameWnd*>(owner), disableIfNoHandler);
}

CDiagramDockView::~CDiagramDockView()
{
    // The window may already be gone with its parent, hence the IsWindow test.
    if (m_toolBar && ::IsWindow(m_toolBar->GetSafeHwnd()))
        m_toolBar->DestroyWindow();
    if (m_registered)
        if (ILayoutWindow* layout = layoutWindowOf(m_holder))
            layout->RemoveLinkageListener(10001, m_holder);
}

// Must run after CreateView, which makes the parent window of both selectors and sets m_childId,
// used here as the toolbar's id. The host id has to be stored in m_dockKey before the saved group
// is read with it.
void CDiagramDockView::RegisterLinkage()
{
    ILayoutWindow* layout = layoutWindowOf(m_holder);
    if (layout) {
        layout->AddLinkageListener(10001, m_holder);
        m_registered = true;
        m_dockKey = layout->GetHostId();
    }
    m_toolBar = std::make_unique<CQuoteWorkspaceToolBar>();
    if (m_toolBar->CreateEx(this, 0, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(1, 1, 1, 1), UINT(m_childId))) {
        DWORD style = m_toolBar->GetPaneStyle() | CBRS_TOOLTIPS | CBRS_FLYBY;
        style &= ~(CBRS_GRIPPER | CBRS_BORDER_ANY | CBRS_SIZE_DYNAMIC);
        m_toolBar->SetPaneStyle(style);
        m_toolBar->SetOwner(this);
        m_toolBar->InsertSeparator();
        // The toolbar takes ownership of the inserted button; m_groupButton merely points to it
        // and is valid as long as the toolbar keeps it.
        auto* button = new CMFCToolBarComboBoxButton(1000, -1, CBS_DROPDOWNLIST, 100);
        for (int group = 0; group < 4; ++group)
            button->AddItem(GroupText(group), DWORD_PTR(group));
        button->SelectItem(0, FALSE);
        m_toolBar->InsertButton(button);
        m_groupButton = button;
    }
    m_viewGroup = services().activeGroupGet ? services().activeGroupGet(m_dockKey) : 0;
    // A saved value outside 0 to 3, such as 7 or -1, becomes 0, so it can serve as an index into
    // the list below.
    if (m_viewGroup < 0 || m_viewGroup > 3)
        m_viewGroup = 0;
    m_groupList = ::CreateWindowEx(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_HASSTRINGS |
                                                        WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                   20, 20, 80, 80, m_hWnd, HMENU(intptr_t(100)), nullptr, nullptr);
    if (m_groupList) {
        // The list is unsorted and filled in group order, so a selected index is the group number
        // itself. The control's id, 100, is what OnCommand looks for.
        for (int group = 0; group < 4; ++group)
            ::SendMessage(m_groupList, CB_ADDSTRING, 0, LPARAM(GroupText(group)));
        ::SendMessage(m_groupList, CB_SETCURSEL, WPARAM(m_viewGroup), 0);
        ::SetWindowPos(m_groupList, nullptr, 20, 20, 100, 100, SWP_NOACTIVATE | SWP_NOZORDER);
    }
    // Places the toolbar and moves a layer that has filled the whole client area so far.
    Relayout();
}

int CDiagramDockView::CreateView(CDlgPanehost* holder, int childId, const std::string& name, const common::CodeID& code)
{
    if (!CreateChild(holder, childId, WS_CHILD | WS_VISIBLE))
        return 0;
    m_childId = childId;
    bool found = false;
    const common::CodeProperty property = LookupCode(code, &found);
    // With an unknown code the window stays without a layer, yet the call succeeds.
    if (found) {
        ShowLayer(name, property, 0);
        SetCurrentCode(property, 1);
        RequestData(property, 1, 1);
    }
    return 1;
}

void CDiagramDockView::SetCodeList(const std::vector<common::CodeProperty>& list)
{
    CDiagramViewBase::SetCodeList(list);
    AnnounceCurrentCode();
}

// The base class changes the code first, so the announcement carries the new one. OnLinkageMsg
// calls the base version directly to avoid this announcement.
void CDiagramDockView::SetCurrentCode(const common::CodeProperty& code, int rebuildList)
{
    CDiagramViewBase::SetCurrentCode(code, rebuildList);
    AnnounceCurrentCode();
}

const common::CodeProperty& CDiagramDockView::GoToCodeIndex(int index)
{
    const common::CodeProperty& answer = CDiagramViewBase::GoToCodeIndex(index);
    // An empty answer means that no code was reached, so nothing is announced.
    if (!answer.codeId.code.empty())
        AnnounceCurrentCode();
    return answer;
}

// Group -1 can arrive here, since a combo box reports -1 when nothing is selected; OnLinkageMsg
// then ignores linkage records.
void CDiagramDockView::ChooseGroup(int group)
{
    m_viewGroup = group;
    if (services().activeGroupSet)
        services().activeGroupSet(m_dockKey, group);
}

BOOL CDiagramDockView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == 1000) {
        if (HIWORD(wParam) == CBN_SELCHANGE && m_groupButton)
            ChooseGroup(m_groupButton->GetCurSel());
        return TRUE; // keeps the group button enabled
    }
    if (LOWORD(wParam) == 100 && HIWORD(wParam) == CBN_SELCHANGE && m_groupList) {
        ChooseGroup(int(::SendMessage(m_groupList, CB_GETCURSEL, 0, 0)));
        return TRUE;
    }
    return CDiagramViewBase::OnCommand(wParam, lParam);
}

void CDiagramDockView::OnLinkageMsg(CLinkageParam* record)
{
    if (!record || m_viewGroup == -1)
        return;
    // A record passes if it is a 10001 from a docked view of the same group. Groups are compared
    // as text, so a view in group 2 needs "2".
    if (record->GetParamText("view_from") != "DiagramDockView" ||
        record->GetParamText("view_group") != std::to_string(m_viewGroup) || record->GetMsgType() != 10001 ||
        CurrentLayerName() == "DockDiagramReport")
        return;
    common::CodeID id;
    record->GetCodeID(id);
    bool found = false;
    const common::CodeProperty property = LookupCode(id, &found);
    if (!found)
        return;
    int index = -1;
    for (size_t i = 0; i < m_codeList.size(); ++i)
        if (m_codeList[i].codeId == property.codeId) {
            index = int(i);
            break;
        }
    // Already on this code, so no new request. The test for -1 matters because m_currentIndex can
    // be -1 too: a code outside the list must still go on to SetCurrentCode.
    if (index == m_currentIndex && index != -1)
        return;
    // Neither branch uses the announcing overrides. Otherwise a received change would be announced
    // again, and views of one group could keep answering one another.
    if (index >= 0)
        m_currentIndex = index;
    else
        CDiagramViewBase::SetCurrentCode(property, 1);
    RequestData(CurrentCode(), 1, 0);
}

BOOL CDiagramDockView::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    if (m_pLayout && m_pLayout->OnMouseWheel(flags, delta, point))
        return TRUE;
    // Rounds up to whole wheel notches of 120: a delta of 30 gives 149 / 120 = 1 step, -240 gives
    // 359 / 120 = 2, and 0 gives none.
    const int steps = (std::abs(int(delta)) + 119) / 120;
    if (steps < 1 || m_currentIndex < 0)
        return TRUE;
    // Taken as a copy, because GoToCodeIndex changes the current code and the old kind and market
    // are compared below. A negative delta, the wheel turned towards the user, moves to later
    // codes in the list.
    const common::CodeProperty before = CurrentCode();
    const common::CodeProperty now = GoToCodeIndex(delta < 1 ? m_currentIndex + steps : m_currentIndex - steps);
    if (!now.codeId.code.empty()) {
        if (services().userLog)
            services().userLog("个股曝光记录", {"other", now.shortName, CodeIdToCodeMarket(now.codeId), ""});
        // The same layer name is shown again when the kind or market changes; within one market
        // new data is enough.
        if (now.codeId.kind != before.codeId.kind || now.codeId.market != before.codeId.market)
            ShowLayer(CurrentLayerName(), now, 1);
        RequestData(now, 1, 0);
    }
    return TRUE;
}

void CDiagramDockView::Relayout()
{
    if (!m_pLayout)
        return;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    // Sizes can arrive before RegisterLinkage has made the toolbar; until then the layer fills the
    // client area.
    if (!m_toolBar || !::IsWindow(m_toolBar->GetSafeHwnd())) {
        m_pLayout->Layout(0, 0, client.right, client.bottom);
        return;
    }
    const int height = m_toolBar->CalcFixedLayout(FALSE, TRUE).cy;
    ::SetWindowPos(m_toolBar->GetSafeHwnd(), nullptr, 0, 0, client.right, height, SWP_NOZORDER | SWP_NOACTIVATE);
    // The toolbar's height is taken from the layer: in a client area of 800 by 600 with a toolbar
    // 30 high, the layer gets (0, 30, 800, 570).
    m_pLayout->Layout(0, height, client.right, client.bottom - height);
}

void CDiagramDockView::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    Relayout();
}

} // namespace holder
