// The XML resources of the formula plug-in: the system formula document (138) and the formula
// editor configuration's defaults (142).
#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "../language/CalcItem.h"

namespace formula {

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
