// The numeric edit's key filter, leave normalisation and stepping.
#include "controls/MxNumEdit.h"

#include "platform/winctrl.h"
#include <algorithm>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr double kTolerance = 1e-5;

bool exceeds(double a, double b)
{
    return a - b > kTolerance;
}

// Characters (a GBK pair counts once) after the decimal point of the text.
size_t charactersAfter(const std::string& text, size_t point)
{
    size_t count = 0;
    for (size_t i = point + 1; i < text.size(); ++count)
        i += (static_cast<unsigned char>(text[i]) >= 0x81 && i + 1 < text.size()) ? 2 : 1;
    return count;
}

} // namespace

namespace widgetry {

bool NumEditAccepts(const std::string& text, int start, int end, unsigned char character,
                    int minimum, int maximum, int decimals)
{
    const size_t size = text.size();
    const size_t from = size_t(std::clamp(std::min(start, end), 0, int(size)));
    const size_t to = size_t(std::clamp(std::max(start, end), 0, int(size)));
    std::string examined = text.substr(0, from) + text.substr(to);
    if (!std::isdigit(character) && character != '.') {
        if (character == '-')
            return minimum < 0 && examined.empty();
        return character == '\b';
    }
    if (character == '.' &&
        (decimals <= 0 || examined.find('.') != std::string::npos || examined == "-"))
        return false;
    examined.insert(from, 1, char(character));
    const size_t point = examined.find('.');
    if (point != std::string::npos && charactersAfter(examined, point) > size_t(std::max(decimals, 0)))
        return false;
    return !(maximum != 0 && exceeds(std::atof(examined.c_str()), maximum));
}

std::string NumEditLeaveText(const std::string& text)
{
    if (text.empty())
        return text;
    const size_t firstOther = text.find_first_not_of('0');
    if (firstOther == std::string::npos)
        return "0";
    std::string result = text.substr(firstOther);
    if (!result.empty() && result.back() == '.')
        result.pop_back();
    if (result.empty() || result.front() == '.')
        result.insert(0, "0");
    return result;
}

} // namespace widgetry

CMxNumEdit::CMxNumEdit() = default;
CMxNumEdit::~CMxNumEdit() = default;

void CMxNumEdit::SetDecimal(short decimals) { m_decimals = decimals; }
short CMxNumEdit::GetDecimal() const { return m_decimals; }
void CMxNumEdit::SetMin(int minimum) { m_min = minimum; }
void CMxNumEdit::SetMax(int maximum) { m_max = maximum; }
void CMxNumEdit::SetStep(short step) { m_step = step; }
void CMxNumEdit::SetFormat(int format) { m_format = format; }
void CMxNumEdit::SetKeyFlag(int flag) { m_keyFlag = flag; }
int CMxNumEdit::GetKeyFlag() const { return m_keyFlag; }

std::string CMxNumEdit::Printed(double value) const
{
    char format[16], text[350];
    std::snprintf(format, sizeof format, "%%.%df", int(m_decimals));
    std::snprintf(text, sizeof text, format, value);
    return text;
}

double CMxNumEdit::RoundedBound(double value) const
{
    // The small sine term tips values that sit exactly between two roundings one way.
    return std::atof(Printed(value + kTolerance * std::sin(value)).c_str());
}

void CMxNumEdit::SetUpValue(double value) { m_upValue = RoundedBound(value); }
void CMxNumEdit::SetDownValue(double value) { m_downValue = RoundedBound(value); }
int CMxNumEdit::IsUp() { return exceeds(GetDouble(), m_upValue) ? 1 : 0; }
int CMxNumEdit::IsDown() { return exceeds(m_downValue, GetDouble()) ? 1 : 0; }
double CMxNumEdit::GetDouble() { return std::atof(GetWindowText().c_str()); }
int CMxNumEdit::GetInt() { return std::atoi(GetWindowText().c_str()); }

void CMxNumEdit::SetValue(double value)
{
    int start = 0, end = 0;
    GetSel(start, end);
    const int oldLength = GetWindowTextLength();
    SetWindowText(Printed(value).c_str());
    if (end - start == oldLength) {
        SetSel(0, -1);
        SendMessage(EM_SCROLLCARET);
    }
}

void CMxNumEdit::StepIt(short count)
{
    double unit = 1.0;
    for (int i = 0; i < m_decimals; ++i)
        unit /= 10.0;
    double value = GetDouble() + double(m_step) * unit * double(count);
    if (m_max != 0 && exceeds(value, m_max))
        value = m_max;
    if (exceeds(m_min, value))
        value = m_min;
    SetValue(value);
    m_keyFlag = 1;
}

void CMxNumEdit::FormatText()
{
    SetWindowText(Printed(GetDouble()).c_str());
}

void CMxNumEdit::OnChar(UINT character, UINT repeat, UINT flags)
{
    (void)repeat, (void)flags;
    int start = 0, end = 0;
    GetSel(start, end);
    if (!widgetry::NumEditAccepts(GetWindowText(), start, end, static_cast<unsigned char>(character),
                                  m_min, m_max, m_decimals))
        return;
    m_keyFlag = 1;
    Default();
}

void CMxNumEdit::OnKillFocus(CWnd* newWnd)
{
    CEdit::OnKillFocus(newWnd);
    const std::string text = GetWindowText();
    if (text.empty())
        return;
    std::string result = widgetry::NumEditLeaveText(text);
    if (exceeds(m_min, std::atof(text.c_str()))) {
        char minimum[16];
        std::snprintf(minimum, sizeof minimum, "%d", m_min);
        result = minimum;
    }
    SetSel(0, -1);
    SendMessage(EM_SCROLLCARET);
    SetWindowText(result.c_str());
    if (m_format)
        FormatText();
}

void CMxNumEdit::OnSetFocus(CWnd* oldWnd)
{
    CEdit::OnSetFocus(oldWnd);
    SetSel(0, -1);
    SendMessage(EM_SCROLLCARET);
}
