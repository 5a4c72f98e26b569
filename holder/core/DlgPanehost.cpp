/*
 * Hosts one view inside a dialog and connects it to the client around it. OnInitBizWindow reads
 * the start parameters, creates the view by class name and sizes it; from then on the hooks pass
 * activation, linkage records and keyboard choices down to it. In the other direction, focus
 * reports and unhandled keys go up to the parent window, and outgoing records are stamped with the
 * view's origin. The dialog owns m_view, which stays null until creation has succeeded, so the
 * hooks must cope without it.
 */
#include "DlgPanehost.h"

#include "DiagramLayer.h"
#include "DiagramViewBase.h"
#include "HolderServices.h"
#include "PanehostLog.h"
#include "Views.h"
#include "common/LinkageParam.h"
#include "host/ILayoutWindow.h"
#include "host/IMxParam.h"
#include "platform/dialogtemplate.h"

namespace holder {

namespace {
// CDiagramViewBase writes this value out as a number when it reports focus, so both places must
// change together.
constexpr UINT WM_FOCUS_REPORT = 0x0400 + 1060; // 2084
constexpr UINT WM_KEY_UNHANDLED = 0x0400 + 1061; // 2085
constexpr UINT WM_SYSKEY_UNHANDLED = 0x0400 + 1062; // 2086

const platform::DialogTemplate& holderTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate made;
        made.id = 1000;
        made.style = WS_CHILD | WS_CLIPCHILDREN;
        made.cx = 316;
        made.cy = 183;
        made.faceName = "MS Shell Dlg";
        made.pointSize = 8;
        return made;
    }();
    return t;
}
} // namespace

// One counter for the whole process. Callers increment it through the reference, so views in
// different dialogs get different child ids.
int& CDlgPanehost::NextViewId()
{
    static int next = 1000;
    return next;
}

CDlgPanehost::CDlgPanehost(CWnd* parent, int autoDelete) : CMxBizDialog(1000, parent, autoDelete) {}

CDlgPanehost::~CDlgPanehost()
{
    if (m_view) {
        // The window has to go before its object is deleted. It may already be gone, hence the
        // check.
        if (::IsWindow(m_view->GetSafeHwnd()))
            m_view->DestroyWindow();
        delete m_view;
        m_view = nullptr;
    }
}

BOOL CDlgPanehost::CreateHolder(CWnd* parent)
{
    if (!CreateIndirect(holderTemplate(), parent))
        return FALSE;
    // The template has no WS_VISIBLE, so the dialog must be shown explicitly.
    ShowWindow(SW_SHOW);
    return TRUE;
}

common::CodeID CDlgPanehost::SecurityFromLegacy(const std::string& code, int type)
{
    // Only the low 16 bits count: the top four select the group, the next four the market and the
    // low byte the kind. For example, 0x1203 gives group 1, market 2, which becomes 1, and low
    // byte 3, which is KIND_BOND. The code is cut to six characters.
    const unsigned word = unsigned(type) & 0xFFFF;
    const std::string text = code.substr(0, 6);
    const unsigned top = word >> 12;
    const unsigned low = word & 0xFF;
    if (top == 1) {
        const unsigned market = (word >> 8) & 0xF;
        int kind = common::KIND_STOCK;
        if (low == 0 || low == 14)
            kind = common::KIND_INDEX;
        else if (low == 3)
            kind = common::KIND_BOND;
        else if (low == 4 || (low >= 8 && low <= 11))
            kind = common::KIND_FUND;
        return common::CodeID(kind, market == 1 ? 0 : market == 2 ? 1 : 6, text);
    }
    // The market is fixed at 6 here; 0xA005 gives KIND_INDEX and 0xA001 gives KIND_BLOCK.
    if (top == 0xA)
        return common::CodeID(low == 5 ? common::KIND_INDEX : common::KIND_BLOCK, 6, text);
    return common::CodeID(0, 0, text);
}

// A later call finds m_view set and only refreshes the keyboard windows. The result is 1 even when
// no view could be created; that case is logged unless the class name is empty.
int CDlgPanehost::OnInitBizWindow()
{
    if (!m_view && Param()) {
        IMxParam* param = Param();
        const std::string code = param->GetString("Code", "");
        const int type = param->GetInt("Type", -1);
        common::CodeID security;
        // Both values are needed; otherwise the view is created with an empty security.
        if (!code.empty() && type != -1)
            security = SecurityFromLegacy(code, type);
        m_viewClassName = param->GetString("ViewClassName", "");
        if (CDiagramViewBase* view = CreateViewByClassName(m_viewClassName)) {
            const std::string layout = param->GetString("LayoutName", "");
            const int id = NextViewId()++;
            // m_view is still null during this call, so a record sent through the dialog meanwhile
            // is stamped with view group -1. On failure the view is destroyed here and m_view
            // stays null.
            if (!view->CreateView(this, id, layout, security)) {
                if (::IsWindow(view->GetSafeHwnd()))
                    view->DestroyWindow();
                delete view;
                MXLOG_ERROR(logger(), "the view '%s' of layout '%s' could not be created",
                            m_viewClassName.c_str(), layout.c_str());
            } else {
                m_view = view;
                // OnSize could not reach the view before m_view was set, so its first size is
                // given here.
                RECT client{};
                ::GetClientRect(m_hWnd, &client);
                ::SetWindowPos(m_view->GetSafeHwnd(), nullptr, 0, 0, client.right, client.bottom,
                               SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
                // Comes after m_view is set, because OnLinkageArrived turns records away without a
                // view.
                m_view->RegisterLinkage();
                ::SetFocus(m_view->GetSafeHwnd());
            }
        } else if (!m_viewClassName.empty()) {
            MXLOG_ERROR(logger(), "unknown view class '%s'", m_viewClassName.c_str());
        }
    }
    // The keyboard wizard is given the dialog's window, not the view's; WM_SETFOCUS passes the
    // focus on.
    KeyboardParam().hwndOwner = m_hWnd;
    KeyboardParam().hwndFocus = m_hWnd;
    return 1;
}

IKeyboard* CDlgPanehost::Keyboard()
{
    return services().keyboard ? services().keyboard() : nullptr;
}

// Both SendLinkageHook and PostLinkageHook stamp the record before the base class gets it, so
// receivers can tell which view it came from.
void CDlgPanehost::Stamp(CLinkageParam* record)
{
    record->AddParam("view_from", m_viewClassName);
    record->AddParam("view_group", std::to_string(m_view ? m_view->ViewGroup() : -1));
}

int CDlgPanehost::SendLinkageHook(CLinkageParam* record, int msgId)
{
    if (!record)
        return -1;
    Stamp(record);
    return CMxBizDialog::SendLinkageHook(record, msgId);
}

int CDlgPanehost::PostLinkageHook(CLinkageParam* record, int msgId)
{
    if (!record)
        return -1;
    Stamp(record);
    return CMxBizDialog::PostLinkageHook(record, msgId);
}

std::string CDlgPanehost::LayerInfoText() const
{
    if (!m_view || !m_view->CurrentLayer())
        return "";
    auto layer = m_view->CurrentLayer();
    return "当前页面: " + layer->m_name;
}

int CDlgPanehost::OnInfoHook()
{
    if (!m_view)
        return 0;
    ::MessageBox(m_hWnd, LayerInfoText().c_str(), "", MB_OK);
    ::SetFocus(m_view->GetSafeHwnd());
    return 1;
}

void CDlgPanehost::OnActivateHook(int active)
{
    if (m_view)
        m_view->ActivatePage(active);
}

void CDlgPanehost::OnNotifyHook(LPARAM value)
{
    if (m_view)
        m_view->OnBizNotify(value);
}

void CDlgPanehost::OnFocusHook()
{
    if (::IsWindow(m_hWnd))
        ::SetFocus(m_hWnd);
}

// Returns 0 when there is no live view window to take the record.
int CDlgPanehost::OnLinkageArrived(CLinkageParam* record)
{
    if (m_view && ::IsWindow(m_view->GetSafeHwnd())) {
        m_view->OnLinkageMsg(record);
        return 1;
    }
    return 0;
}

int CDlgPanehost::OnKeyboardCommand(WPARAM wParam, LPARAM lParam)
{
    return m_view ? m_view->OnKeyboardCommand(wParam, lParam) : 0;
}

void CDlgPanehost::OnKeyboardCode(LPARAM code)
{
    // The LPARAM must hold the address of a CodeProperty that stays valid during the call; zero is
    // ignored.
    if (m_view && code)
        m_view->OnKeyboardCode(*reinterpret_cast<const common::CodeProperty*>(code));
}

int CDlgPanehost::IsKeyboardAllowed()
{
    return m_view ? m_view->GetKeyboardParam(KeyboardParam()) : 0;
}

BOOL CDlgPanehost::PreTranslateMessage(MSG* message)
{
    // The wizard gets the key first, but only if the view allows it, the wizard can be shown and
    // it accepts the key. If one of these fails, the key goes on as usual.
    if ((message->message == WM_KEYDOWN || message->message == WM_CHAR) && m_view) {
        if (IKeyboard* keyboard = Keyboard())
            if (m_view->GetKeyboardParam(KeyboardParam()) && keyboard->Show(&KeyboardParam()) &&
                keyboard->PreTranslateKey(message, 1))
                return TRUE;
    }
    if (message->message == WM_KEYDOWN) {
        const WPARAM key = message->wParam;
        // The dialog's own handling would use these keys for navigation and buttons, so they are
        // dispatched directly to the focused window. VK_LEFT to VK_DOWN covers all four arrows.
        if (key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || (key >= VK_LEFT && key <= VK_DOWN)) {
            ::TranslateMessage(message);
            ::DispatchMessage(message);
            return TRUE;
        }
    }
    return CDialog::PreTranslateMessage(message);
}

void CDlgPanehost::OnSize(UINT type, int cx, int cy)
{
    CMxBizDialog::OnSize(type, cx, cy);
    // Sizes can arrive before the view exists, while the dialog itself is being created.
    if (m_view && ::IsWindow(m_view->GetSafeHwnd()))
        ::SetWindowPos(m_view->GetSafeHwnd(), nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
}

LRESULT CDlgPanehost::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETFOCUS:
        // As a dialog does, the focus passes on to the view: the keyboard wizard gives it back
        // here after a choice, and the keys (F5, the arrows) are the page's.
        if (m_view && ::IsWindow(m_view->GetSafeHwnd()) && ::IsWindowVisible(m_view->GetSafeHwnd())) {
            ::SetFocus(m_view->GetSafeHwnd());
            return 0;
        }
        return CMxBizDialog::WindowProc(message, wParam, lParam);
    case WM_FOCUS_REPORT:
        // The view's handle is replaced by the dialog's, so the parent sees its own child as the
        // sender.
        if (HWND parent = ::GetParent(m_hWnd))
            ::SendMessage(parent, WM_FOCUS_REPORT, wParam, LPARAM(m_hWnd));
        return 0;
    case WM_KEY_UNHANDLED:
    case WM_SYSKEY_UNHANDLED:
        // The key goes up unchanged and the parent's answer comes back to the sender; without a
        // parent the answer is 0.
        if (HWND parent = ::GetParent(m_hWnd))
            return ::SendMessage(parent, message, wParam, lParam);
        return 0;
    default:
        return CMxBizDialog::WindowProc(message, wParam, lParam);
    }
}

} // namespace holder
