// The masked edit: the real text follows every change of the window text by one rule, the
// replaced range of the old text takes the inserted characters.
#include "controls/SecureEdit.h"

#include "platform/winctrl.h"
#include "platform/winuser.h"

#include <algorithm>
#include <cctype>

namespace {

// Overwrites a secret before its memory is given back (a plain fill may be optimised away).
void wipe(std::string& text)
{
    volatile char* bytes = text.data();
    for (size_t i = 0; i < text.size(); ++i)
        bytes[i] = 0;
    text.clear();
}

} // namespace

namespace widgetry {

std::string MaskedText(const std::string& real, int showCount)
{
    const size_t shown = size_t(std::max(showCount, 0));
    if (real.size() <= shown)
        return real;
    return std::string(real.size() - shown, '*') + real.substr(real.size() - shown);
}

bool ApplyShownEdit(std::string& real, int oldLength, int start, int end,
                    const std::string& shown, int caret)
{
    // An edit replaces [from, to) of the old text by `inserted`, leaving the caret after the
    // insertion: typing and pasting over a selection start at its start, backspace and Delete
    // remove one character before or after the caret, cut removes the selection.
    const int length = int(shown.size());
    const int growth = length - oldLength;
    const int from = std::min(std::min(start, end), caret);
    const int to = caret - growth;
    if (oldLength != int(real.size()) || from < 0 || to < from || to > oldLength ||
        caret > length)
        return false;
    std::string result = real.substr(0, size_t(from));
    result += shown.substr(size_t(from), size_t(caret - from));
    result += real.substr(size_t(to));
    wipe(real);
    real = std::move(result);
    return true;
}

bool SecureEditPasses(int filter, unsigned char character, bool control)
{
    switch (filter) {
    case 1:
        return std::isdigit(character);
    case 2:
        return std::isalnum(character) && character < 0x80 && !control;
    case 3:
        return !control;
    default:
        return false;
    }
}

} // namespace widgetry

CSecureEdit::CSecureEdit() = default;

CSecureEdit::~CSecureEdit()
{
    Wipe();
}

void CSecureEdit::Wipe()
{
    wipe(m_real);
    wipe(m_shown);
    wipe(m_lastText);
}

void CSecureEdit::SetRealText(const std::string& text)
{
    wipe(m_real);
    m_real = text;
}

int CSecureEdit::IsPassed(unsigned char character) const
{
    return widgetry::SecureEditPasses(m_filter, character, ::GetKeyState(VK_CONTROL) & 0x8000)
               ? 1
               : 0;
}

void CSecureEdit::Write(const std::string& text, int caret)
{
    m_writing = true;
    SetWindowText(text);
    SetSel(caret, caret);
    m_writing = false;
    Remember();
}

void CSecureEdit::Remember()
{
    ++m_depth; // the queries are messages too
    wipe(m_lastText);
    m_lastText = GetWindowText();
    m_lastLength = int(m_lastText.size());
    GetSel(m_lastStart, m_lastEnd);
    --m_depth;
}

void CSecureEdit::OnShow()
{
    if (m_used) {
        wipe(m_shown);
        m_shown = widgetry::MaskedText(m_real, m_showCount);
        Write(m_shown, int(m_shown.size()));
    } else {
        Write(m_real, int(m_real.size()));
    }
}

void CSecureEdit::OnEnUpdate()
{
    if (m_writing)
        return;
    std::string shown = GetWindowText();
    if (!m_used) {
        SetRealText(shown);
        wipe(shown);
        Remember();
        return;
    }
    int start = 0, end = 0;
    GetSel(start, end);
    const int caret = std::max(start, end);
    if (!widgetry::ApplyShownEdit(m_real, m_lastLength, m_lastStart, m_lastEnd, shown, caret)) {
        // Not an edit of the shown text (its owner wrote the window): that text is the secret.
        SetRealText(shown);
    }
    wipe(shown);
    wipe(m_shown);
    m_shown = widgetry::MaskedText(m_real, m_showCount);
    Write(m_shown, caret);
}


BOOL CSecureEdit::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_COMMAND && HIWORD(wParam) == EN_UPDATE) {
        OnEnUpdate();
        return FALSE; // the owner still hears of the change
    }
    return CEdit::OnChildNotify(message, wParam, lParam, result);
}

LRESULT CSecureEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Undo would bring back a shown text that no longer matches the real one.
    if (message == WM_UNDO || message == EM_UNDO)
        return 0;
    const bool written = message == WM_SETTEXT && !m_writing;
    // The owner writing the window is no edit of the shown text: it is the secret itself, or,
    // kept apart, leaves the secret to be shown again.
    if (written && !m_keepSecret) {
        SetRealText(lParam ? reinterpret_cast<const char*>(lParam) : "");
        m_lastLength = -1;
    }
    ++m_depth;
    if (written && m_keepSecret)
        m_writing = true;
    const LRESULT answer = CEdit::WindowProc(message, wParam, lParam);
    if (written && m_keepSecret) {
        m_writing = false;
        OnShow();
    }
    --m_depth;
    // Once the outermost message is done: a change of the window text that no notification
    // brought here (a parent that reflects none) is taken now, before anything paints it.
    if (m_depth == 0 && m_hWnd && !m_writing && message != WM_DESTROY &&
        message != WM_NCDESTROY) {
        ++m_depth;
        std::string now = GetWindowText();
        const bool changed = now != m_lastText;
        wipe(now);
        if (changed)
            OnEnUpdate();
        --m_depth;
        Remember();
    }
    return answer;
}

void CSecureEdit::OnChar(UINT character, UINT repeat, UINT flags)
{
    if (character == '\b' || IsPassed(static_cast<unsigned char>(character)))
        CEdit::OnChar(character, repeat, flags);
}

void CSecureEdit::OnRButtonDown(UINT, CPoint) {}

void CSecureEdit::OnDestroy()
{
    Wipe();
    CEdit::OnDestroy();
}
