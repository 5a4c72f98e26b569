// The formula manager service "Indicalc.IndicalcMng".
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "formula/IFormulaCalc.h"
#include "formula/IIndexNotify.h"
#include "platform/wintypes.h"

namespace formula {

inline constexpr const char* kIndicalcMngServiceId = "Indicalc.IndicalcMng";
inline constexpr const char* kIndicalcMngObjectName = "IndicalcMng";
inline constexpr const char* kFormulaManagerMenuCommand = "Indicalc.VavevevOveager";

// Style bits of ExpPropery, remapped from a stored formula's flag word.
enum ExpProperyStyle : int32_t {
    EXP_STYLE_MAIN_CHART = 0x8,
    EXP_STYLE_OWN_PANE = 0x10,
    EXP_STYLE_SYSTEM = 0x40,
    EXP_STYLE_PASSWORD = 0x20000000,
};

// Flags of GetFormulaList: kind bits 1, 2, 4, 8 and the two layers.
enum FormulaListFlags : int {
    FORMULA_LIST_SYSTEM = 0x20,
    FORMULA_LIST_USER = 0x40,
};

// The formula property record handed to other modules (fields in the system's order).
struct ExpPropery {
    std::string name;
    std::string description;
    uint8_t kind = 0;
    int32_t style = 0;
    int32_t reserved = 0;
};

// Slot order is the interface; other modules call by position.
class IIndicalcMng {
public:
    // 0
    virtual void Init() = 0;
    // 1: the formula selection dialog; the chosen formula's record after OK, else empty.
    virtual ExpPropery SelectFormula(int listFlags, int mode, HWND parent) = 0;
    // 2: dialog 1 usage, 2 parameters, 3 edit, 4 new formula of the same kind and type.
    virtual void ShowFormulaDialog(const std::string& name, int kind, int dialog, HWND parent) = 0;
    // 3
    virtual ExpPropery GetFormula(const std::string& name, int kind) = 0;
    // 4: appends records by kind bits and layer flags; returns the count in out.
    virtual int GetFormulaList(std::vector<ExpPropery>* out, int flags) = 0;
    // 5: the formula's parameter title, or the name as given.
    virtual std::string GetFormulaTitle(const std::string& name, int kind) = 0;
    // 6: a new calculator for the listener; null until ready.
    virtual IFormulaCalc* CreateFormulaCalc(IIndexNotify* listener) = 0;
    // 7: destroys a calculator made by CreateFormulaCalc; null is ignored.
    virtual void ReleaseFormulaCalc(IFormulaCalc* calc) = 0;
    // 8: up to maxCount technical indicators of the candidates, main-chart or pane ones.
    virtual std::vector<std::string> GetFormulaNamesIn(const std::set<std::string>& candidates,
                                                       int maxCount, bool mainChart) = 0;

protected:
    ~IIndicalcMng() = default;
};

} // namespace formula
