/*
 * Base dialog for business panels: it turns the layout's private window messages into hook calls
 * and sends linkage records out through that layout. SetBizContext stores the panel first, because
 * registering and sending both reach the layout through it. Keys pass through PreTranslateMessage,
 * where the on-screen keyboard gets them before the dialog does.
 */
#include "host/MxBizDialog.h"

#include <dlfcn.h>

#include "common/LinkageParam.h"
#include "host/ILayoutWindow.h"

namespace {
constexpr UINT WM_BIZ_NOTIFY = 0x0400 + 1000; // 2024
constexpr UINT WM_BIZ_LINKAGE = 0x0400 + 1001; // 2025
constexpr UINT WM_BIZ_KEYBOARD = 0x0400 + 1002; // 2026
constexpr UINT WM_BIZ_33768 = 33768;
} // namespace

CMxBizDialog::CMxBizDialog(UINT templateId, CWnd* parent, int autoDelete)
    : CDialog(templateId, parent), m_autoDelete(autoDelete)
{
    m_keyboard.commandFilter = 3;
}

// Call this once the window exists: OnInitBizWindow copies m_hWnd into the keyboard settings.
int CMxBizDialog::SetBizContext(IMainWnd* mainWnd, ILayoutPanel* panel, IMxParam* param)
{
    m_mainWnd = mainWnd;
    m_panel = panel;
    m_param = param;
    return OnInitBizWindow();
}

namespace {
// The keyboard wizard from the main program's object registry, when the program has one.
IKeyboard* keyboardService()
{
    using GetObjectFn = void* (*)(const char*, void*);
    // Looked up at run time, so this code needs no link to the program. The static keeps the first
    // result, a null one too, while the object itself is asked for on each call.
    static auto getObject = reinterpret_cast<GetObjectFn>(dlsym(RTLD_DEFAULT, "MxwGetObject"));
    return getObject ? static_cast<IKeyboard*>(getObject("KeyBoard.KeyBoard", nullptr)) : nullptr;
}
} // namespace

int CMxBizDialog::OnInitBizWindow()
{
    m_keyboardService = keyboardService();
    m_keyboard.hwndOwner = m_hWnd;
    m_keyboard.hwndFocus = m_hWnd;
    return 1;
}

int CMxBizDialog::RegisterLinkageMsg(int msgId)
{
    ILayoutWindow* layout = m_panel ? m_panel->GetLayoutWindow() : nullptr;
    if (!layout)
        return -1;
    layout->AddLinkageListener(msgId, this);
    return 0;
}

// Returns -1 with the record untouched when there is no panel, layout or record. The type, release
// flag and owner key are set before sending because the receiver reads them from the record.
int CMxBizDialog::Deliver(CLinkageParam* record, int msgId, int release, int post)
{
    ILayoutWindow* layout = m_panel ? m_panel->GetLayoutWindow() : nullptr;
    if (!layout || !record)
        return -1;
    record->SetMsgType(msgId);
    record->SetRelease(release);
    record->SetOwner(layout->GetLayoutKeyOf(this));
    layout->SendLinkage(msgId, record, 0, post);
    return 0;
}

int CMxBizDialog::SendLinkageHook(CLinkageParam* record, int msgId) { return Deliver(record, msgId, 0, 0); }
int CMxBizDialog::PostLinkageHook(CLinkageParam* record, int msgId) { return Deliver(record, msgId, 1, 1); }

LRESULT CMxBizDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_BIZ_NOTIFY:
        switch (wParam) {
        // Only an lParam of exactly 1 activates; any other value reaches the hook as 0.
        // m_activating is true just while this hook runs, and case 2 leaves it alone.
        case 1:
            m_activating = true;
            OnActivateHook(lParam == 1 ? 1 : 0);
            m_activating = false;
            break;
        case 2:
            OnActivateHook(0);
            break;
        case 4:
            OnNotifyHook(lParam);
            break;
        case 5:
            OnFocusHook();
            break;
        case 6:
            OnHook6(lParam);
            break;
        case 7:
            OnHook7();
            break;
        case 8:
            OnHook8(lParam);
            break;
        case 9:
            OnInfoHook();
            break;
        }
        return 0;
    case WM_BIZ_LINKAGE: {
        auto* record = reinterpret_cast<CLinkageParam*>(wParam);
        if (!record)
            return 0;
        OnLinkageArrived(record);
        // PostLinkageHook marks its records with 1, so they are released here after the hook,
        // which must not keep the pointer. SendLinkageHook marks them 0 and they are left alone.
        if (record->GetRelease() == 1)
            record->Release();
        return 0;
    }
    case WM_BIZ_KEYBOARD:
        // The code hook is the fallback: it runs only if the command hook returned zero, wParam is
        // 4096 and lParam is not zero.
        if (!OnKeyboardCommand(wParam, lParam) && wParam == 4096 && lParam)
            OnKeyboardCode(lParam);
        return 0;
    case WM_BIZ_33768:
        return On33768(wParam, lParam);
    default:
        return CDialog::WindowProc(message, wParam, lParam);
    }
}

BOOL CMxBizDialog::PreTranslateMessage(MSG* message)
{
    if (message->message == WM_KEYDOWN || message->message == WM_CHAR) {
        if (IsKeyboardAllowed())
            if (IKeyboard* keyboard = Keyboard())
                if (keyboard->Show(&m_keyboard) && keyboard->PreTranslateKey(message, 1))
                    return TRUE;
    }
    // Up and down walk the tab stops; the key still goes on to the dialog manager.
    if (message->message == WM_KEYDOWN && (message->wParam == VK_UP || message->wParam == VK_DOWN)) {
        HWND focus = ::GetFocus();
        CWnd* from = focus ? CWnd::FromHandle(focus) : nullptr;
        // The second argument asks for the previous stop, so Up walks backwards and Down forwards.
        CWnd* next = GetNextDlgTabItem(from, message->wParam == VK_UP);
        if (next && ::IsWindow(next->m_hWnd) && next->m_hWnd != focus)
            ::SetFocus(next->m_hWnd);
    }
    return CDialog::PreTranslateMessage(message);
}

void CMxBizDialog::OnOK()
{
    HWND focus = ::GetFocus();
    char className[129] = {};
    // Enter on a focused button acts as a click on it. Elsewhere it moves to the next control, and
    // since CDialog::OnOK is not called, Enter does not close the dialog.
    if (focus && ::GetClassName(focus, className, 128) && std::string(className) == "Button") {
        ::SendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(focus), BN_CLICKED), LPARAM(focus));
        return;
    }
    NextDlgCtrl();
}

void CMxBizDialog::PostNcDestroy()
{
    m_keyboard.hwndOwner = nullptr;
    m_keyboard.hwndFocus = nullptr;
    CDialog::PostNcDestroy();
    // Must stay last, as no member may be touched afterwards. A non-zero m_autoDelete therefore
    // requires a dialog created with new.
    if (m_autoDelete)
        delete this;
}
