// The formula dialogs the formula service opens (its IFormulaDialogs seam): the usage and the
// parameter-adjust dialogs. Every change goes through the service's SendIndexNotify.
#pragma once

#include "service/FormulaCore.h"

namespace formula {

// The change bit of a parameter value edited in place.
inline constexpr int kParamValueChangeBit = 0x200;

class CFormulaDialogs final : public IFormulaDialogs {
public:
    explicit CFormulaDialogs(CFormulaCore& core) : m_core(core) {}
    bool SelectFormula(int listFlags, int mode, HWND parent, ExpPropery& chosen) override;
    void ShowUsage(CIndexFormula* formula, HWND parent) override;
    void ModifyParameters(CIndexFormula* formula, HWND parent) override;
    bool CheckPassword(CIndexFormula* formula, HWND parent) override;
    bool EditFormula(CIndexFormula* formula, HWND parent, int& changeResult) override;
    bool NewFormula(int kind, uint16_t formulaType, HWND parent, CIndexFormula*& created) override;
    void OpenManager(HWND parent) override;

    // Announces a parameter value changed in place (code 2, change bit 0x200).
    void AnnounceParameterChange(CIndexFormula* formula);

private:
    CFormulaCore& m_core;
};

} // namespace formula
