/*
 * Takes formulas from definition to compiled record in the set. AddFormula builds a record,
 * CompileAndFile compiles and files it, and Compile can also be used alone on an existing record.
 * One parser is shared by all compilations, so its kind, parameters, source and reference check
 * are set anew each time. While compiling, the parser can ask this object which formulas another
 * one refers to.
 */
#include "FormulaStorage.h"

#include "../language/FormulaLog.h"

namespace formula {

CFormulaStorage::CFormulaStorage(const CFunctionTable* functions, CIndexFormulaSet* formulas)
    : m_functions(functions), m_formulas(formulas), m_parser(functions)
{
}

bool CFormulaStorage::AddFormula(const FormulaDefinition& definition)
{
    m_lastError.clear();
    if (!m_formulas)
        return false;
    auto* formula = new CIndexFormula();
    formula->m_name = definition.name;
    formula->m_description = definition.description;
    formula->m_kind = definition.kind;
    formula->m_formulaType = definition.formulaType;
    formula->m_flags = definition.flags;
    formula->m_source = definition.source;
    for (const auto& [name, value] : definition.parameters)
        formula->AddParameter(name, value);

    // Ownership passes on here whatever the result, so the record must not be used or deleted
    // afterwards.
    return CompileAndFile(formula);
}

bool CFormulaStorage::Compile(CIndexFormula& formula)
{
    m_lastError.clear();
    m_parser.SetKind(formula.m_kind);
    m_parser.SetParams(&formula.m_params);
    m_parser.SetSource(formula.m_source);
    m_parser.SetReferenceCheck(formula.m_name, this);
    if (!m_parser.Compile()) {
        const CFormulaError* error = m_parser.GetFirstError();
        int start = -1, end = -1;
        // Without an error object the log shows code 0 and the range -1..-1.
        if (error)
            error->GetRange(start, end);
        m_lastError = error ? error->GetText() : std::string();
        MXLOG_ERROR(FormulaLogger(),
                    "formula %s (kind %d) does not compile: error %d \"%s\" at bytes %d..%d",
                    formula.m_name.c_str(), formula.m_kind, error ? error->GetCode() : 0,
                    m_lastError.c_str(), start, end);
        return false;
    }
    // The compiled form is replaced only after success; a failed compile leaves the record's
    // previous table in place.
    formula.SetTable(m_parser.DetachResult());
    return true;
}

bool CFormulaStorage::CompileAndFile(CIndexFormula* formula)
{
    if (!formula)
        return false;
    if (!m_formulas || !Compile(*formula)) {
        delete formula;
        return false;
    }
    // A taken name is no compile error: the result is false while GetLastError stays empty.
    if (!m_formulas->AddFormula(formula)) {
        MXLOG_ERROR(FormulaLogger(),
                    "formula %s (kind %d) is already in the formula set; the second one is dropped",
                    formula->m_name.c_str(), formula->m_kind);
        delete formula;
        return false;
    }
    return true;
}

std::vector<std::string> CFormulaStorage::ReferencedFormulas(const std::string& formulaName) const
{
    CIndexFormula* formula = nullptr;
    if (!m_formulas)
        return {};
    // The lock covers both the search and the reading of the found formula's table.
    std::lock_guard<std::recursive_mutex> lock(m_formulas->CriticalSection());
    // Kinds are tried in this order and the first match wins, even if the name also exists under a
    // later kind.
    for (int kind : {1, 2, 4, 8})
        if (m_formulas->FindFormula(formulaName, kind, formula))
            return CollectReferencedFormulas(formula->GetTable());
    return {};
}

} // namespace formula
