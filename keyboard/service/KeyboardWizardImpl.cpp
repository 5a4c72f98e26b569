/*
 * Decides which key messages belong to the wizard window, and creates, places, shows, hides and
 * destroys that window. A key press in range opens an empty wizard and is injected again, while a
 * character message is collected in m_typed and handed over as pending text. Show creates the
 * window on demand and ShowText or ShowEmpty makes it visible; without a window those two do
 * nothing. The recursive lock guards the shared state and lets these methods call one another.
 */
#include "KeyboardWizardImpl.h"

#include <cctype>
#include <cstdlib>
#include <strings.h>

#include "platform/headless.h"

namespace keyboard {

namespace {
// The left and right logo keys (the platform layer names no constant for them).
constexpr int kLeftLogoKey = 0x5B, kRightLogoKey = 0x5C;
} // namespace

// Placement 0 puts the wizard in the owner's bottom right corner. Otherwise bits 1 and 2 put its
// left and top edge at x and y, while 4 and 8 put its right and bottom edge there. A 300 wide
// wizard with placement 4 and x 500 gets left 200. An axis without a bit stays at 0.
Placement PlaceWizard(const RECT& current, const RECT& owner, const KeyboardShowParam& param)
{
    const int width = current.right - current.left, height = current.bottom - current.top;
    int left = 0, top = 0;
    if (param.placement == 0) {
        left = owner.right - width;
        top = owner.bottom - height;
        if (top < 0)
            top = 0;
    } else {
        if (param.placement & 1) left = param.x;
        else if (param.placement & 4) left = param.x - width;
        if (param.placement & 2) top = param.y;
        else if (param.placement & 8) {
            top = param.y - height;
            if (top < 0)
                top = 0;
        }
    }
    Placement out{left, top, false};
    // Small shifts are ignored: 30 pixels off on both axes leaves the window where it is, 31 on
    // either one moves it.
    out.moved = std::abs(left - current.left) > 30 || std::abs(top - current.top) > 30;
    return out;
}

CKeyboardWizardImpl::CKeyboardWizardImpl(KeyboardServices services, IMainWnd* mainWnd)
    : m_services(services), m_mainWnd(mainWnd)
{
    // PreTranslateKey passes m_stored to Show when the first character is collected.
    m_stored.commandFilter = 3;
}

CKeyboardWizardImpl::~CKeyboardWizardImpl()
{
    // The window's callback uses m_typed, which is declared after m_window and would be destroyed
    // before it, so the window has to go first.
    Destroy();
}

bool CKeyboardWizardImpl::IsCaretActive()
{
    // The focus window is an edit box showing its caret: the user types into it.
    HWND focus = GetFocus();
    if (!focus)
        return false;
    // The zeroed buffer compares as an empty name if GetClassName fails, and the comparison
    // ignores case, so "Edit" matches too.
    char name[32] = {};
    GetClassName(focus, name, sizeof name);
    return strcasecmp(name, "EDIT") == 0;
}

bool CKeyboardWizardImpl::TypedAheadForInputBox(const MSG* msg) const
{
    // The desktop's key events are queued for the window that had the focus when they arrived:
    // keys typed quickly after the first one still name the page although the first one has
    // shown the wizard and focused its input box. They belong there, after the first key (which
    // went to the end of the queue when it was injected again), in the order they were typed.
    if (!m_window || !msg->hwnd || GetFocus() != m_window->InputBox() ||
        !IsWindowVisible(m_window->Hwnd()))
        return false;
    return msg->hwnd != m_window->Hwnd() && !IsChild(m_window->Hwnd(), msg->hwnd);
}

bool CKeyboardWizardImpl::PreTranslateKey(const MSG* msg, int rowButtonMode)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!msg)
        return false;
    // The high bit means the key is down now, so logo key shortcuts pass through untouched.
    if ((GetAsyncKeyState(kLeftLogoKey) & 0x8000) || (GetAsyncKeyState(kRightLogoKey) & 0x8000))
        return false;
    if (msg->message == WM_KEYDOWN && (GetKeyState(VK_CONTROL) & 0x8000))
        return false;
    // This comes before the tests below, which leave a key alone when an edit box has the focus.
    // It also forwards keys outside their range, such as Backspace.
    if ((msg->message == WM_KEYDOWN || msg->message == WM_CHAR) && TypedAheadForInputBox(msg)) {
        PostMessage(m_window->InputBox(), msg->message, msg->wParam, msg->lParam);
        return true;
    }
    if (msg->message == WM_KEYDOWN) {
        const WPARAM key = msg->wParam;
        // The range covers digits, letters and the number pad up to its multiply key; Enter,
        // Escape and the arrows lie below it.
        if (key < 0x30 || key > 0x6A || IsCaretActive())
            return false;
        // The focus must move before the key is injected, and the true result consumes the first
        // message so that the key is not typed twice.
        ShowEmpty(rowButtonMode);
        platform::injectKey(int(key), true); // lands in the now focused input box
        return true;
    }
    if (msg->message == WM_CHAR) {
        if (IsCaretActive())
            return false;
        // Going through unsigned char keeps isalnum defined for bytes above 0x7F, which are taken
        // as parts of multi-byte text. A '-' counts only after another character: "6-" is
        // collected, a leading "-" is not.
        const unsigned char c = static_cast<unsigned char>(msg->wParam & 0xFF);
        const bool take = std::isalnum(c) || c == '*' || (c == '-' && !m_typed.empty()) || (c & 0x80);
        if (!take)
            return false;
        // Only the first character asks for the window. The message is posted, so this call goes
        // on to store the character without waiting for the reaction.
        if (m_typed.empty()) {
            Show(&m_stored);
            if (m_window)
                PostMessage(m_window->Hwnd(), kMsgShowCollected, 0, 0);
        }
        m_typed.push_back(static_cast<char>(c));
        if (m_window)
            m_window->SetPendingText(m_typed);
        return true;
    }
    return false;
}

int CKeyboardWizardImpl::Show(const KeyboardShowParam* param)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // Even a call without a parameter or an owner creates the window, which prepares it for later
    // use.
    if (!m_window)
        Create();
    if (!param || !param->hwndOwner || !m_window)
        return 1;
    m_window->SetShowParam(param->sources, param->commandFilter, param->hwndOwner);
    SetKeyboardWindows(param->hwndOwner, param->hwndFocus);
    RECT current{}, owner{};
    GetWindowRect(m_window->Hwnd(), &current);
    GetWindowRect(param->hwndOwner, &owner);
    const Placement place = PlaceWizard(current, owner, *param);
    if (place.moved)
        SetWindowPos(m_window->Hwnd(), nullptr, place.left, place.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 1;
}

void CKeyboardWizardImpl::ShowText(const std::string* text)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!text || text->empty() || !m_window)
        return;
    // The limit counts bytes, so a 20 byte text keeps its first 16.
    m_window->SetInputText(text->substr(0, 16));
    ShowWindow(m_window->Hwnd(), SW_SHOW);
    SetFocus(m_window->InputBox());
    m_typed.clear();
}

void CKeyboardWizardImpl::ShowEmpty(int rowButtonMode)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!m_window)
        return;
    m_window->ClearInput();
    m_window->Table().SetRowButtonMode(rowButtonMode);
    ShowWindow(m_window->Hwnd(), SW_SHOW);
    SetFocus(m_window->InputBox());
    m_typed.clear();
}

void CKeyboardWizardImpl::Hide()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_window)
        ShowWindow(m_window->Hwnd(), SW_HIDE);
}

void CKeyboardWizardImpl::SetAnchorRect(int left, int top, int right, int bottom)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // Kept even without a window, because Create applies it to a new one.
    m_anchor = RECT{left, top, right, bottom};
    if (m_window)
        m_window->SetAnchorRect(m_anchor);
}

void CKeyboardWizardImpl::Create()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_window)
        return;
    // Held locally until it is fully created: after a failure m_window stays null and the next
    // Show tries again.
    auto window = std::make_unique<CKeyboardWizardDlg>(m_services, m_mainWnd);
    if (!window->Create())
        return;
    ShowWindow(window->Hwnd(), SW_HIDE);
    window->SetAnchorRect(m_anchor);
    window->SetOnCollectedShown([this] { ClearTypedText(); });
    m_window = std::move(window);
}

void CKeyboardWizardImpl::ClearTypedText()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_typed.clear();
}

void CKeyboardWizardImpl::Destroy()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_window.reset();
}

} // namespace keyboard
