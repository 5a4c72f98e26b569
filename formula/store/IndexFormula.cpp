/*
 * Implements the record of one stored formula and the set that files such records by kind. A
 * record owns its parameters and its compiled variable table: Clone and Assign deep-copy both,
 * while Update compares old fields with new ones and then moves both out of the other record. The
 * set keeps one list per kind, made on first use, and holds its recursive lock during lookups,
 * additions and removals. That lock is released when a call returns, so a thread that goes on
 * using a returned record while others may remove it has to hold the lock itself.
 */
#include "IndexFormula.h"

#include <cmath>
#include <cstdio>
#include <strings.h>

namespace formula {

namespace {

bool sameIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && ::strcasecmp(a.c_str(), b.c_str()) == 0;
}

// Deep copy in list order. The target list owns a clone only once Add has accepted it, so a
// refused clone is deleted here.
void copyParameters(const CFormulaParameterList& from, CFormulaParameterList& to)
{
    to.Clear();
    for (int i = 0; i < from.GetCount(); ++i) {
        const CFormulaParameter* parameter = from.GetAt(i);
        CFormulaParameter* copy = parameter->Clone();
        if (!to.Add(parameter->name, copy))
            delete copy;
    }
}

} // namespace

// Numbers compare exactly, and the current value counts as well: a parameter whose value alone
// moved from 12 to 13 is a different one.
bool CFormulaParameter::Equals(const CFormulaParameter& other) const
{
    return sameIgnoringCase(name, other.name) && minimum == other.minimum &&
           maximum == other.maximum && defaultValue == other.defaultValue &&
           value == other.value && step == other.step;
}

// Position matters: the same two parameters in swapped order are not the same list.
bool SameParameters(const CFormulaParameterList& a, const CFormulaParameterList& b)
{
    if (a.GetCount() != b.GetCount())
        return false;
    for (int i = 0; i < a.GetCount(); ++i)
        if (!a.GetAt(i)->Equals(*b.GetAt(i)))
            return false;
    return true;
}

const char* AutomaticDisplayRange()
{
    return "自动";
}

CIndexFormula::CIndexFormula() : m_displayRange(AutomaticDisplayRange()) {}

CIndexFormula::~CIndexFormula()
{
    FreeCompiled();
}

std::string CIndexFormula::GetSourceText() const
{
    return IsSystem() ? "系统" : "用户";
}

namespace {

// A parameter as "%.2f" gives it. The chart asks for the title at every push, and parameters
// are nearly always whole numbers: those are written without printf.
void appendParamText(std::string& title, double value)
{
    // Negative numbers, minus zero, NaN and values from 1e15 up fall through to printf, which also
    // keeps the cast to long long in range. 12.0 becomes "12" plus ".00" here; 0.5 takes the slow
    // path.
    if (value == std::trunc(value) && std::fabs(value) < 1e15 && !std::signbit(value)) {
        title += std::to_string(static_cast<long long>(value));
        title += ".00";
        return;
    }
    // The largest double has 309 digits before the point, so sign, point and two decimals still
    // fit.
    char text[400];
    std::snprintf(text, sizeof text, "%.2f", value);
    title += text;
}

} // namespace

std::string CIndexFormula::GetParamTitle() const
{
    if (m_params.GetCount() == 0)
        return m_name;
    std::string title = m_name + "(";
    for (int i = 0; i < m_params.GetCount(); ++i) {
        if (i)
            title += ",";
        appendParamText(title, m_params.GetAt(i)->value);
    }
    return title + ")";
}

void CIndexFormula::SetTable(CVariableTable* table)
{
    // Setting the table already held must do nothing, or the delete below would leave m_table
    // dangling.
    if (table == m_table)
        return;
    delete m_table;
    m_table = table;
}

void CIndexFormula::SetParams(CFormulaParameterList& list)
{
    // Emptied before the swap, so the caller's list gets back an empty list and not the old
    // parameters.
    m_params.Clear();
    m_params.Swap(list);
}

void CIndexFormula::FreeCompiled()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_params.Clear();
    delete m_table;
    m_table = nullptr;
}

void CIndexFormula::AddParameter(const std::string& name, double value, double minimum,
                                 double maximum)
{
    // The given value serves as both default and current value, with a step of 1.
    auto* parameter = new CFormulaParameter{name, value, minimum, maximum, 1.0, value};
    if (!m_params.Add(name, parameter))
        delete parameter;
}

// Leaves out the parameters and the compiled table, because the callers differ there: Clone and
// Assign copy them, Update moves them.
void CIndexFormula::copyFields(const CIndexFormula& other)
{
    m_name = other.m_name;
    m_description = other.m_description;
    m_source = other.m_source;
    m_password = other.m_password;
    m_kind = other.m_kind;
    m_formulaType = other.m_formulaType;
    m_flags = other.m_flags;
    m_displayRange = other.m_displayRange;
    m_specialY = other.m_specialY;
    m_paramTip = other.m_paramTip;
    m_usage = other.m_usage;
}

CIndexFormula* CIndexFormula::Clone() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    auto* copy = new CIndexFormula();
    copy->copyFields(*this);
    copyParameters(m_params, copy->m_params);
    if (m_table)
        copy->m_table = m_table->Clone();
    return copy;
}

void CIndexFormula::Assign(const CIndexFormula& other)
{
    // Without this test copyParameters would clear the list it is about to read.
    if (&other == this)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    copyFields(other);
    copyParameters(other.m_params, m_params);
    SetTable(other.m_table ? other.m_table->Clone() : nullptr);
}

int CIndexFormula::Update(CIndexFormula& other)
{
    if (&other == this)
        return 0;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // All comparisons have to run before copyFields overwrites the old values. A new name together
    // with new flags gives 0x001 | 0x008 = 0x009. The kind is taken over too but has no bit of its
    // own.
    int changed = 0;
    if (!sameIgnoringCase(m_name, other.m_name))
        changed |= FORMULA_CHANGED_NAME;
    if (!sameIgnoringCase(m_description, other.m_description))
        changed |= FORMULA_CHANGED_DESCRIPTION;
    if (!sameIgnoringCase(m_password, other.m_password))
        changed |= FORMULA_CHANGED_PASSWORD;
    if (m_flags != other.m_flags)
        changed |= FORMULA_CHANGED_FLAGS;
    if (m_formulaType != other.m_formulaType)
        changed |= FORMULA_CHANGED_FORMULA_TYPE;
    if (!sameIgnoringCase(m_displayRange, other.m_displayRange) ||
        !sameIgnoringCase(m_specialY, other.m_specialY))
        changed |= FORMULA_CHANGED_DISPLAY;
    if (!sameIgnoringCase(m_paramTip, other.m_paramTip))
        changed |= FORMULA_CHANGED_PARAM_TIP;
    if (!sameIgnoringCase(m_usage, other.m_usage))
        changed |= FORMULA_CHANGED_USAGE;
    if (!sameIgnoringCase(m_source, other.m_source))
        changed |= FORMULA_CHANGED_CONTENT;
    if (!SameParameters(m_params, other.m_params))
        changed |= FORMULA_CHANGED_PARAMETERS;
    copyFields(other);
    SetParams(other.m_params);
    SetTable(other.m_table);
    // The table now belongs to this record; the other one must forget it or its destructor would
    // delete it a second time.
    other.m_table = nullptr;
    return changed;
}

bool CIndexFormula::SetParameterValues(const std::vector<double>& values)
{
    bool set = false;
    // Surplus values are ignored and parameters without a value keep theirs: two values for three
    // parameters set the first two.
    for (int i = 0; i < m_params.GetCount() && i < static_cast<int>(values.size()); ++i) {
        m_params.GetAt(i)->value = values[static_cast<size_t>(i)];
        set = true;
    }
    return set;
}

// Even a const lookup may insert an empty list into the mutable map, so callers need the lock for
// reads as well. Only the low 16 bits of the kind form the key.
CFormulaList* CIndexFormulaSet::find(int kind) const
{
    auto& list = m_kinds[static_cast<uint16_t>(kind)];
    if (!list)
        list = std::make_unique<CFormulaList>(m_owning);
    return list.get();
}

// Takes no lock, unlike the methods below: hold CriticalSection() for the call and while using the
// list if other threads share the set.
CFormulaList* CIndexFormulaSet::GetKindList(int kind)
{
    return find(kind);
}

bool CIndexFormulaSet::FindFormula(const std::string& name, int kind, CIndexFormula*& out) const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return find(kind)->Lookup(name, out);
}

bool CIndexFormulaSet::AddFormula(CIndexFormula* formula)
{
    return formula && AddFormula(formula->m_name, formula->m_kind, formula);
}

bool CIndexFormulaSet::AddFormula(const std::string& name, int kind, CIndexFormula* formula)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return formula && find(kind)->Add(name, formula);
}

CIndexFormula* CIndexFormulaSet::RemoveFormula(const std::string& name, int kind, bool deleteIt)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    CIndexFormula* formula = find(kind)->Detach(name);
    // A set that does not own its records hands the formula back even when deletion was asked for.
    if (deleteIt && m_owning) {
        delete formula;
        return nullptr;
    }
    return formula;
}

void CIndexFormulaSet::RemoveAll()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_kinds.clear();
}

int CIndexFormulaSet::GetKinds(std::vector<int>& kinds) const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Kinds come in ascending order. One that was merely asked about has an empty list by then and
    // is reported too.
    for (const auto& entry : m_kinds)
        kinds.push_back(entry.first);
    return static_cast<int>(kinds.size());
}

int CIndexFormulaSet::GetCount(int kind) const
{
    // The existing callers read the count under the set's lock when another thread may change
    // it; the lock is cheap (recursive) and keeps the map safe while a list is made.
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return find(kind)->GetCount();
}

CIndexFormula* CIndexFormulaSet::GetAt(int kind, int index) const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return find(kind)->GetAt(index);
}

} // namespace formula
