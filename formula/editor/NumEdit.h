// Numeric entry of the formula dialogs: an edit that lets through only keystrokes that keep
// its text a number within a range and with at most two decimals, normalises the text when it
// loses the focus and steps by a step size; a spin button that steps its numeric buddy. The
// keystroke filter is one function, also for the parameter grid's cell editor.
#pragma once

#include <string>

#include "platform/afxcmn.h"
#include "platform/afxwin.h"

namespace formula {

// The edit's text, its selection and a typed character: the text the character gives, or false
// when it is refused (a refused character is swallowed without a sound).
bool NumericKeyAccepts(const std::string& text, int selectionStart, int selectionEnd,
                       unsigned char ch, double minimum, double maximum, int decimals);
// The text on leaving the field: leading zeros dropped ("0" when nothing is left), a trailing
// "." dropped, a leading "." given a "0".
std::string NormaliseNumberText(const std::string& text);

// Whoever holds numeric edits and hears of their changes (the spin edit window).
class INumEditOwner {
public:
    virtual ~INumEditOwner() = default;
    virtual void OnNumEditChange(int code, int controlId) = 0;
};

// The change code the edit sends its owner on every change of its text.
inline constexpr int kNumEditChanged = 1024;

class CNumEdit : public CEdit {
public:
    void SetRange(double minimum, double maximum, double step, bool wrap);
    // Clamped (or wrapped) into the range, shown with the decimals.
    void SetValue(double value);
    double GetValue() const;
    void Step(int count);
    double Minimum() const { return m_min; }
    double Maximum() const { return m_max; }
    int Decimals() const { return m_decimals; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    double m_max = 0;
    double m_min = 0;
    double m_step = 0;
    bool m_wrap = false;
    int m_decimals = 2;
};

class CNumSpin : public CSpinButtonCtrl {
protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

} // namespace formula
