// The on-screen keyboard: key layout from a random start, the modes and the posted characters.
#include "controls/KeyboardDlg.h"

#include "controls/WidgetryApp.h"
#include "skin/VeneerExports.h"

#include "platform/winctrl.h"
#include "platform/winuser.h"

#include <cctype>
#include <random>

namespace {

constexpr char kBase[] = "abcdefghijklmnopqrstuvwxyz`-=\\[];',./1234567890";
constexpr char kShifted[] = "~_+|{}:\"<>?!@#$%^&*()";
constexpr char kCapitals[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

} // namespace

namespace widgetry {

std::string KeyboardCharacters(bool shift, bool capsLock)
{
    std::string characters = kBase;
    const size_t shiftedCount = sizeof kShifted - 1;
    if (shift)
        characters.replace(characters.size() - shiftedCount, shiftedCount, kShifted);
    if (capsLock)
        characters.replace(0, sizeof kCapitals - 1, kCapitals);
    return characters;
}

char KeyboardKeyCharacter(const std::string& characters, int start, int m)
{
    const int count = int(characters.size());
    if (count == 0)
        return 0;
    return characters[size_t(((start + m) % count + count) % count)];
}

int KeyboardStartOffset()
{
    // Seeded from the system: the process's unseeded rand would give every start the same one.
    static std::mt19937 generator{std::random_device{}()};
    return int(std::uniform_int_distribution<int>(0, CKeyboardDlg::kKeyCount - 1)(generator));
}

} // namespace widgetry

CKeyboardDlg::CKeyboardDlg(CWnd* parent)
    : CDialog(UINT(IDD), parent), m_characters(widgetry::KeyboardCharacters(false, false))
{
}

BOOL CKeyboardDlg::Create(CWnd* parent)
{
    return Create(UINT(IDD), parent);
}

BOOL CKeyboardDlg::Create(UINT templateId, CWnd* parent)
{
    platform::DialogTemplate form;
    if (!widgetry::LoadDialogTemplate(templateId, form))
        return FALSE;
    return CreateIndirect(form, parent);
}

int CKeyboardDlg::IsPassFilter(char character) const
{
    const unsigned char c = static_cast<unsigned char>(character);
    switch (m_filter) {
    case 1:
        return std::isdigit(c) ? 1 : 0;
    case 2:
        return (c < 0x80 && std::isalnum(c)) ? 1 : 0;
    default:
        return 1;
    }
}

BOOL CKeyboardDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int id = kFirstKey; id < kFirstKey + kKeyCount; ++id)
        if (CWnd* key = GetDlgItem(id))
            Veneer_SubclassWindow(key->m_hWnd, "small.keyboard.btn");
    for (int id : {kCapsLock, kShift})
        if (CWnd* key = GetDlgItem(id))
            Veneer_SubclassWindow(key->m_hWnd, "small.keyboard.btn");
    for (int id : {kBackspace, int(IDCANCEL)})
        if (CWnd* key = GetDlgItem(id))
            Veneer_SubclassWindow(key->m_hWnd, "big.keyboard.btn");
    m_start = DrawStartOffset();
    OnShow();
    return TRUE;
}

int CKeyboardDlg::DrawStartOffset()
{
    return widgetry::KeyboardStartOffset();
}

void CKeyboardDlg::OnShow()
{
    m_characters = widgetry::KeyboardCharacters(m_shift, m_capsLock);
    for (int m = 0; m < kKeyCount && m < int(m_characters.size()); ++m) {
        const char character = widgetry::KeyboardKeyCharacter(m_characters, m_start, m);
        if (CWnd* key = GetDlgItem(kFirstKey + m)) {
            // "&" is a button's mnemonic mark: doubled it shows, and stays the first character.
            key->SetWindowText(character == '&' ? std::string("&&") : std::string(1, character));
            key->EnableWindow(IsPassFilter(character));
        }
    }
    m_characters = widgetry::KeyboardCharacters(false, false);
}

BOOL CKeyboardDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED) {
        if (id >= UINT(kFirstKey) && id < UINT(kFirstKey + kKeyCount)) {
            OnBtnKeyDown(id);
            return TRUE;
        }
        switch (id) {
        case kBackspace:
            OnBtnBack();
            return TRUE;
        case kCapsLock:
            OnBtnCapsLockClicked();
            return TRUE;
        case kShift:
            OnBtnShiftClicked();
            return TRUE;
        default:
            break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CKeyboardDlg::OnBtnKeyDown(UINT id)
{
    if (!m_target || !::IsWindow(m_target->GetSafeHwnd()))
        return;
    const CWnd* key = GetDlgItem(int(id));
    const std::string caption = key ? key->GetWindowText() : std::string();
    if (!caption.empty())
        m_target->PostMessage(WM_CHAR, WPARAM(static_cast<unsigned char>(caption[0])), 0);
}

void CKeyboardDlg::OnBtnBack()
{
    if (m_hWnd && m_target && ::IsWindow(m_target->GetSafeHwnd()))
        m_target->PostMessage(WM_CHAR, WPARAM('\b'), 0);
}

void CKeyboardDlg::OnBtnCapsLockClicked()
{
    m_capsLock = !m_capsLock;
    OnShow();
}

void CKeyboardDlg::OnBtnShiftClicked()
{
    m_shift = !m_shift;
    OnShow();
}
