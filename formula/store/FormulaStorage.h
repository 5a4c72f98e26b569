// Compiles formulas and files them in the formula set; a formula that fails to compile is
// dropped with a log line naming it, the error and where it is.
#pragma once

#include <string>
#include <vector>

#include "../language/FormulaParser.h"
#include "IndexFormula.h"

namespace formula {

class CFunctionTable;

// A formula as the storage reads it, before compilation.
struct FormulaDefinition {
    std::string name;
    std::string description;
    int kind = 1;
    uint16_t formulaType = 0;
    int flags = 0;
    std::string source;
    std::vector<std::pair<std::string, double>> parameters;
};

class CFormulaStorage : public IFormulaReferenceLookup {
public:
    CFormulaStorage(const CFunctionTable* functions, CIndexFormulaSet* formulas);

    // Compiles and files the formula; false (and nothing filed) when it does not compile or
    // its name is taken. The parser's first error is kept for the caller.
    bool AddFormula(const FormulaDefinition& definition);
    // Compiles a prepared record (kind, parameters, source) and files it under its name; takes
    // ownership either way: a record that does not compile or whose name is taken is deleted.
    bool CompileAndFile(CIndexFormula* formula);
    // Compiles the record in place (its compiled form replaced); false with the error kept.
    bool Compile(CIndexFormula& formula);
    const std::string& GetLastError() const { return m_lastError; }

    std::vector<std::string> ReferencedFormulas(const std::string& formulaName) const override;

private:
    const CFunctionTable* m_functions;
    CIndexFormulaSet* m_formulas;
    CFormulaParser m_parser;
    std::string m_lastError;
};

} // namespace formula
