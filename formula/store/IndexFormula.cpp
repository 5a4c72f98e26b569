#include "IndexFormula.h"

#include <cstdio>

#include "../language/Utilities.h"

namespace formula {

std::string CIndexFormula::GetParamTitle() const
{
    if (m_params.GetCount() == 0)
        return m_name;
    std::string title = m_name + "(";
    for (int i = 0; i < m_params.GetCount(); ++i) {
        char text[64];
        std::snprintf(text, sizeof text, "%f", m_params.GetAt(i)->value);
        if (i)
            title += ",";
        title += TrimNumberText(text);
    }
    return title + ")";
}

void CIndexFormula::SetTable(CVariableTable* table)
{
    if (table == m_table)
        return;
    delete m_table;
    m_table = table;
}

void CIndexFormula::AddParameter(const std::string& name, double value, double minimum,
                                 double maximum)
{
    auto* parameter = new CFormulaParameter{name, value, minimum, maximum, 1.0};
    if (!m_params.Add(name, parameter))
        delete parameter;
}

CIndexFormula* CIndexFormula::Clone() const
{
    auto* copy = new CIndexFormula();
    copy->m_name = m_name;
    copy->m_description = m_description;
    copy->m_source = m_source;
    copy->m_password = m_password;
    copy->m_kind = m_kind;
    copy->m_formulaType = m_formulaType;
    copy->m_flags = m_flags;
    for (int i = 0; i < m_params.GetCount(); ++i) {
        const CFormulaParameter* parameter = m_params.GetAt(i);
        copy->m_params.Add(parameter->name, new CFormulaParameter(*parameter));
    }
    if (m_table)
        copy->m_table = m_table->Clone();
    return copy;
}

void CIndexFormula::SetParameterValues(const std::vector<double>& values)
{
    for (int i = 0; i < m_params.GetCount() && i < static_cast<int>(values.size()); ++i)
        m_params.GetAt(i)->value = values[static_cast<size_t>(i)];
}

const CMapFormulaData<CIndexFormula>* CIndexFormulaSet::list(int kind) const
{
    switch (kind) {
    case 1:
        return &m_indicators;
    case 2:
        return &m_selections;
    case 4:
        return &m_tradingSystems;
    case 8:
        return &m_colourKlines;
    default:
        return nullptr;
    }
}

CMapFormulaData<CIndexFormula>* CIndexFormulaSet::list(int kind)
{
    return const_cast<CMapFormulaData<CIndexFormula>*>(std::as_const(*this).list(kind));
}

bool CIndexFormulaSet::FindFormula(const std::string& name, int kind, CIndexFormula*& out) const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const auto* formulas = list(kind);
    return formulas && formulas->Lookup(name, out);
}

bool CIndexFormulaSet::AddFormula(CIndexFormula* formula)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    auto* formulas = formula ? list(formula->m_kind) : nullptr;
    return formulas && formulas->Add(formula->m_name, formula);
}

bool CIndexFormulaSet::AddFormula(const std::string& name, int kind, CIndexFormula* formula)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    auto* formulas = formula ? list(kind) : nullptr;
    return formulas && formulas->Add(name, formula);
}

CIndexFormula* CIndexFormulaSet::RemoveFormula(const std::string& name, int kind, bool deleteIt)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    auto* formulas = list(kind);
    CIndexFormula* formula = formulas ? formulas->Detach(name) : nullptr;
    if (deleteIt) {
        delete formula;
        return nullptr;
    }
    return formula;
}

int CIndexFormulaSet::GetCount(int kind) const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const auto* formulas = list(kind);
    return formulas ? formulas->GetCount() : 0;
}

CIndexFormula* CIndexFormulaSet::GetAt(int kind, int index) const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const auto* formulas = list(kind);
    return formulas ? formulas->GetAt(index) : nullptr;
}

} // namespace formula
