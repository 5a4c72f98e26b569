// The formula storage documents (the system document shipped in the plug-in as XML resource
// 138, and documents of the same form): root, IndexType (kind), FormulaType (group), IndexItem
// with its Content, Param items and texts. Every formula read is compiled into the set.
#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "../language/CalcItem.h"

namespace formula {

class CFormulaStorage;

struct FormulaDocumentResult {
    int read = 0;     // IndexItems found
    int filed = 0;    // compiled and filed
    bool parsed = false;
};

// Reads a document (GBK text) and files its formulas; a formula that does not compile or whose
// name is taken is skipped with a log line. A document that does not parse files nothing.
FormulaDocumentResult LoadFormulaDocument(const char* text, size_t length, CFormulaStorage& storage);

// The system document of the plug-in (resource 138), or null and 0 when it is not built in.
const char* SystemFormulaDocument(size_t* length);

// The special output names of a formula editor configuration document (root, IndexSpecialName,
// IndexItem name/type, Item var_name/param_name/special_name), by formula key "name-kind".
// Items without a variable, parameter or formula name are skipped; a document that does not
// parse gives none.
std::map<std::string, SpecialNameMap> LoadSpecialNameDocument(const char* text, size_t length);

// The formula editor configuration's defaults built into the plug-in (resource 142), or null.
const char* FormulaEditDocument(size_t* length);

} // namespace formula
