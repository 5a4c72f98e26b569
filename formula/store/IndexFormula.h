// Stored formulas and their set. The storage files, layers and passwords come with the formula
// management module; this is what the language and the calculators rely on.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "../language/CompiledForm.h"
#include "../language/FormulaParameter.h"
#include "../language/MapFormulaData.h"

namespace formula {

// Flag word of a stored formula.
enum FormulaFlags : int {
    FORMULA_FLAG_PASSWORD = 0x1,
    FORMULA_FLAG_MAIN_CHART = 0x2,
    FORMULA_FLAG_OWN_PANE = 0x4,
    FORMULA_FLAG_SYSTEM = 0x8,
};

class CIndexFormula {
public:
    CIndexFormula() = default;
    ~CIndexFormula() { delete m_table; }
    CIndexFormula(const CIndexFormula&) = delete;
    CIndexFormula& operator=(const CIndexFormula&) = delete;

    std::string m_name;
    std::string m_description;
    std::string m_source;
    std::string m_password;
    int m_kind = 1;
    uint16_t m_formulaType = 0;
    int m_flags = 0;
    CFormulaParameterList m_params;

    const std::string& GetName() const { return m_name; }
    int GetType() const { return m_kind; }
    uint16_t GetFormulaType() const { return m_formulaType; }
    bool HasPassword() const { return (m_flags & FORMULA_FLAG_PASSWORD) != 0; }
    bool IsSystem() const { return (m_flags & FORMULA_FLAG_SYSTEM) != 0; }
    // The name followed by the current parameter values: "MACD(12,26,9)".
    std::string GetParamTitle() const;
    CVariableTable* GetTable() const { return m_table; }
    // Takes ownership of the compiled form.
    void SetTable(CVariableTable* table);
    void AddParameter(const std::string& name, double value, double minimum = 0.0,
                      double maximum = 0.0);
    // A copy with its own parameters and its own compiled form (cloned variable by variable).
    CIndexFormula* Clone() const;
    // Parameter i takes value i, for i below both counts.
    void SetParameterValues(const std::vector<double>& values);

private:
    CVariableTable* m_table = nullptr;
};

// The stored formulas by kind (1, 2, 4, 8) in the set's order, behind one critical section.
class CIndexFormulaSet {
public:
    CIndexFormulaSet() = default;
    CIndexFormulaSet(const CIndexFormulaSet&) = delete;
    CIndexFormulaSet& operator=(const CIndexFormulaSet&) = delete;

    std::recursive_mutex& CriticalSection() const { return m_lock; }
    bool FindFormula(const std::string& name, int kind, CIndexFormula*& out) const;
    // Takes ownership; false when the kind has no list or the name is taken.
    bool AddFormula(CIndexFormula* formula);
    // Under a name other than the formula's own (a rename moves the entry before the formula's
    // name is read again); takes ownership on success.
    bool AddFormula(const std::string& name, int kind, CIndexFormula* formula);
    // Takes the entry out; deletes the formula when asked (then null), else returns it.
    CIndexFormula* RemoveFormula(const std::string& name, int kind, bool deleteIt);
    int GetCount(int kind) const;
    CIndexFormula* GetAt(int kind, int index) const;

private:
    const CMapFormulaData<CIndexFormula>* list(int kind) const;
    CMapFormulaData<CIndexFormula>* list(int kind);

    mutable std::recursive_mutex m_lock;
    CMapFormulaData<CIndexFormula> m_indicators, m_selections, m_tradingSystems, m_colourKlines;
};

} // namespace formula
