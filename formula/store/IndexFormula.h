// Stored formulas and their set: the record of one formula (texts, flags, parameters, compiled
// form), the per-kind set the calculators clone from, and the change bits of an update.
#pragma once

#include <cstdint>
#include <map>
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

// What CIndexFormula::Update found different; the same bits travel in the formula-changed
// notification. Texts compare ignoring letter case.
enum FormulaChangeBits : int {
    FORMULA_CHANGED_NAME = 0x001,
    FORMULA_CHANGED_DESCRIPTION = 0x002,
    FORMULA_CHANGED_PASSWORD = 0x004,
    FORMULA_CHANGED_FLAGS = 0x008,
    FORMULA_CHANGED_FORMULA_TYPE = 0x010,
    FORMULA_CHANGED_DISPLAY = 0x020, // display range or special Y
    FORMULA_CHANGED_PARAM_TIP = 0x040,
    FORMULA_CHANGED_USAGE = 0x080,
    FORMULA_CHANGED_CONTENT = 0x100,
    FORMULA_CHANGED_PARAMETERS = 0x200,
    FORMULA_DELETED = 0x400, // only in the notification, never from Update
};

// The formula type of a kind without formula type groups.
inline constexpr uint16_t kNoFormulaType = 0xFFFF;

// "自动": the display range of a formula that scales itself.
const char* AutomaticDisplayRange();

class CIndexFormula {
public:
    CIndexFormula();
    ~CIndexFormula();
    CIndexFormula(const CIndexFormula&) = delete;
    CIndexFormula& operator=(const CIndexFormula&) = delete;

    std::string m_name;
    std::string m_description;
    std::string m_source; // the formula text (the document's Content)
    std::string m_password;
    int m_kind = 1;
    uint16_t m_formulaType = kNoFormulaType;
    int m_flags = 0;
    std::string m_displayRange; // "自动" or levels "20.00,50.00,80.00"
    std::string m_specialY;
    std::string m_paramTip;
    std::string m_usage;
    CFormulaParameterList m_params;

    const std::string& GetName() const { return m_name; }
    int GetType() const { return m_kind; }
    uint16_t GetFormulaType() const { return m_formulaType; }
    bool HasPassword() const { return (m_flags & FORMULA_FLAG_PASSWORD) != 0; }
    bool IsSystem() const { return (m_flags & FORMULA_FLAG_SYSTEM) != 0; }
    // flags = (flags | set) & ~clear.
    void SetFlags(int set, int clear) { m_flags = (m_flags | set) & ~clear & 0xFFFF; }
    // "系统" for a system formula, "用户" for a user's.
    std::string GetSourceText() const;
    // The name, then the current parameter values "%.2f": "MACD(12.00,26.00,9.00)".
    std::string GetParamTitle() const;
    CVariableTable* GetTable() const { return m_table; }
    // Takes ownership of the compiled form.
    void SetTable(CVariableTable* table);
    // Takes the parameters of the list (the list is left empty).
    void SetParams(CFormulaParameterList& list);
    // Deletes parameters and compiled form.
    void FreeCompiled();
    void AddParameter(const std::string& name, double value, double minimum = 0.0,
                      double maximum = 0.0);
    // A copy with its own parameters and its own compiled form (cloned variable by variable).
    CIndexFormula* Clone() const;
    // Every field of the other record, parameters and compiled form deep-copied.
    void Assign(const CIndexFormula& other);
    // Takes over every field of the other record, moving its parameters and compiled form
    // (the other is left without them); answers the FormulaChangeBits that differ.
    int Update(CIndexFormula& other);
    // Parameter i takes value i, for i below both counts; true when one was set.
    bool SetParameterValues(const std::vector<double>& values);
    std::recursive_mutex& Lock() const { return m_lock; }

private:
    void copyFields(const CIndexFormula& other);

    mutable std::recursive_mutex m_lock;
    CVariableTable* m_table = nullptr;
};

using CFormulaList = CMapFormulaData<CIndexFormula>;

// The stored formulas by kind (1, 2, 4, 8), each kind in insertion order, behind one recursive
// critical section. A set that does not own its records (a merge set) never deletes them.
class CIndexFormulaSet {
public:
    explicit CIndexFormulaSet(bool owning = true) : m_owning(owning) {}
    ~CIndexFormulaSet() { RemoveAll(); }
    CIndexFormulaSet(const CIndexFormulaSet&) = delete;
    CIndexFormulaSet& operator=(const CIndexFormulaSet&) = delete;

    std::recursive_mutex& CriticalSection() const { return m_lock; }
    // The kind's list, made (empty) when the kind has none yet.
    CFormulaList* GetKindList(int kind);
    bool FindFormula(const std::string& name, int kind, CIndexFormula*& out) const;
    // Takes ownership; false when the name is taken in the formula's kind.
    bool AddFormula(CIndexFormula* formula);
    // Under a name other than the formula's own (a rename moves the entry before the formula's
    // name is read again); takes ownership on success.
    bool AddFormula(const std::string& name, int kind, CIndexFormula* formula);
    // Takes the entry out; deletes the formula when asked (then null), else returns it.
    CIndexFormula* RemoveFormula(const std::string& name, int kind, bool deleteIt);
    void RemoveAll();
    // Appends the kinds that have a list; answers the array's size.
    int GetKinds(std::vector<int>& kinds) const;
    int GetCount(int kind) const;
    CIndexFormula* GetAt(int kind, int index) const;

private:
    CFormulaList* find(int kind) const;

    mutable std::recursive_mutex m_lock;
    mutable std::map<uint16_t, std::unique_ptr<CFormulaList>> m_kinds;
    bool m_owning = true;
};

// One formula type group of a kind, or one draw method (its flag bits).
struct CFormulaTypeData {
    int number = 0;
    std::string name;
};

// The catalogue entry of a formula kind: its name, formula type groups and draw methods in
// document order.
struct CIndexTypeData {
    int kind = 0;
    std::string name;
    std::vector<CFormulaTypeData> formulaTypes;
    std::vector<CFormulaTypeData> drawMethods;

    const CFormulaTypeData* FindFormulaType(int number) const
    {
        for (const auto& type : formulaTypes)
            if (type.number == number)
                return &type;
        return nullptr;
    }
};

using CFormulaCatalogue = std::map<uint16_t, CIndexTypeData>;

} // namespace formula
