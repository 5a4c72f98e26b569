// A numeric edit: accepts only a decimal number within limits while typing, keeps it formatted
// with a fixed number of decimals when the focus leaves, steps by a unit of the last decimal.
// The owner subclasses a dialog's edit with it and calls the setters. Values compare with a
// tolerance of 1e-5.
#pragma once

#include "platform/afxwin.h"

class CMxNumEdit : public CEdit {
public:
    CMxNumEdit();
    ~CMxNumEdit() override;

    void SetDecimal(short decimals);
    short GetDecimal() const;
    void SetMin(int minimum);
    void SetMax(int maximum); // 0: no maximum
    void SetStep(short step);
    void SetFormat(int format);
    void SetKeyFlag(int flag);
    int GetKeyFlag() const;
    // Bounds for IsUp / IsDown, rounded to the decimals set at the time of the call.
    void SetUpValue(double value);
    void SetDownValue(double value);
    int IsUp();
    int IsDown();
    double GetDouble();
    int GetInt();
    void SetValue(double value);
    void StepIt(short count);

protected:
    void FormatText();
    void OnChar(UINT character, UINT repeat, UINT flags) override;
    void OnKillFocus(CWnd* newWnd) override;
    void OnSetFocus(CWnd* oldWnd) override;

private:
    std::string Printed(double value) const;
    double RoundedBound(double value) const;

    int m_min = 0;
    int m_max = 0;
    short m_decimals = 3;
    int m_keyFlag = 0;
    double m_upValue = 99999999.0;
    double m_downValue = 0.0;
    short m_step = 1;
    int m_format = 1;
};

namespace widgetry {

// The typed character against the text with its selection [start, end) (byte offsets on
// character boundaries): true when the edit lets it through.
bool NumEditAccepts(const std::string& text, int start, int end, unsigned char character,
                    int minimum, int maximum, int decimals);
// The text as leaving the field makes it, before the minimum and the formatting apply.
std::string NumEditLeaveText(const std::string& text);

} // namespace widgetry
