/*
 * Filters typed characters by building the text they would give, and keeps the number nowhere but
 * in the window text: GetValue parses it, SetValue bounds and prints it, and Step does one after
 * the other. The spin button moves its buddy edit through Step, and a parent that is an
 * INumEditOwner hears of text changes through the reflected EN_UPDATE. SetRange has to come before
 * SetValue, since both limits start at 0 and would turn a 5 into 0.
 */
#include "NumEdit.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace formula {

bool NumericKeyAccepts(const std::string& text, int selectionStart, int selectionEnd,
                       unsigned char ch, double minimum, double maximum, int decimals)
{
    if (ch == '\b')
        return true;
    // The selection ends are ordered and clamped to the text, so start never passes end and
    // neither substr can throw. With "12.5", 1 to 2 selected and a typed 7, the candidate is first
    // "1.5" and then "17.5".
    const size_t start = size_t(std::clamp(std::min(selectionStart, selectionEnd), 0, int(text.size())));
    const size_t end = size_t(std::clamp(std::max(selectionStart, selectionEnd), 0, int(text.size())));
    std::string candidate = text.substr(0, start) + text.substr(end);
    if (ch == '-')
        return minimum < 0 && candidate.empty();
    if (!std::isdigit(ch) && ch != '.')
        return false;
    if (ch == '.' && (decimals == 0 || candidate.find('.') != std::string::npos || candidate == "-"))
        return false;
    candidate.insert(start, 1, char(ch));
    const size_t point = candidate.find('.');
    if (point != std::string::npos && candidate.size() - point - 1 > size_t(decimals))
        return false;
    const double value = std::atof(candidate.c_str());
    // The tolerance absorbs binary rounding at the limits: with a maximum of 100, "100.00" passes
    // and "100.01" does not.
    return !(minimum - value > 0.00001 || value - maximum > 0.00001);
}

std::string NormaliseNumberText(const std::string& text)
{
    if (text.empty())
        return text;
    // For zeros alone the search gives npos, which min turns into the size; substr would throw on
    // npos itself.
    std::string result = text.substr(std::min(text.find_first_not_of('0'), text.size()));
    if (result.empty())
        return "0";
    // The end is trimmed before the front is mended: "00." shrinks to "." and then to nothing,
    // which gives "0", while "0.50" shrinks to ".50" and gets its zero back.
    if (result.back() == '.')
        result.pop_back();
    if (!result.empty() && result.front() == '.')
        result.insert(0, "0");
    return result.empty() ? "0" : result;
}

void CNumEdit::SetRange(double minimum, double maximum, double step, bool wrap)
{
    m_min = minimum;
    m_max = maximum;
    m_step = step;
    m_wrap = wrap;
}

void CNumEdit::SetValue(double value)
{
    // Wrapping jumps to the opposite limit and carries no remainder: in a range of 1 to 10, 12
    // becomes 1 and 0 becomes 10.
    if (value > m_max)
        value = m_wrap ? m_min : m_max;
    else if (value < m_min)
        value = m_wrap ? m_max : m_min;
    char format[16], text[64];
    // The format is printed first, so that the decimals can vary: 2 gives "%.2f".
    std::snprintf(format, sizeof format, "%%.%df", m_decimals);
    std::snprintf(text, sizeof text, format, value);
    SetWindowText(text);
}

double CNumEdit::GetValue() const
{
    // An empty field reads as 0, because atof gives 0 when it finds no number.
    return std::atof(GetWindowText().c_str());
}

void CNumEdit::Step(int count)
{
    SetValue(GetValue() + count * m_step);
}

LRESULT CNumEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CHAR) {
        int start = 0, end = 0;
        GetSel(start, end);
        if (!NumericKeyAccepts(GetWindowText(), start, end, static_cast<unsigned char>(wParam), m_min,
                               m_max, m_decimals))
            return 0;
    }
    const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
    if (message == WM_KILLFOCUS) {
        const std::string text = GetWindowText();
        if (!text.empty()) {
            const std::string normal = NormaliseNumberText(text);
            SetWindowText(normal.c_str());
            SetSel(0, -1);
        }
    }
    return result;
}

BOOL CNumEdit::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_COMMAND && HIWORD(wParam) == EN_UPDATE) {
        if (auto* owner = dynamic_cast<INumEditOwner*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd))))
            owner->OnNumEditChange(kNumEditChanged, GetDlgCtrlID());
        // The parent still hears of the change as usual.
        return FALSE;
    }
    return CEdit::OnChildNotify(message, wParam, lParam, result);
}

BOOL CNumSpin::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->code == UDN_DELTAPOS) {
            const auto* change = reinterpret_cast<const NMUPDOWN*>(lParam);
            // Only a buddy with a permanent CWnd of the numeric kind is stepped; for another
            // window the cast gives null.
            if (auto* edit = dynamic_cast<CNumEdit*>(CWnd::FromHandlePermanent(HWND(SendMessage(UDM_GETBUDDY)))))
                edit->Step(change->iDelta);
            if (result)
                *result = 0; // the spin control's own position changes as usual
            return FALSE;
        }
    }
    return CSpinButtonCtrl::OnChildNotify(message, wParam, lParam, result);
}

} // namespace formula
