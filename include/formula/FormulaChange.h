// The record the formula plug-in hands to the main window with linkage message 10012 when a
// formula is added, deleted or changed (the linkage's second parameter).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "formula/IIndicalcMng.h"

namespace formula {

inline constexpr int kFormulaChangeLinkage = 10012;

enum FormulaChangeKind : int32_t {
    FORMULA_CHANGE_ADDED = 0,
    FORMULA_CHANGE_DELETED = 1,
    FORMULA_CHANGE_CHANGED = 2,
};

struct FormulaChangeNotice {
    ExpPropery property;  // the formula as it is now
    std::string name;     // its name (for a change: the old name)
    int32_t change = 0;   // FormulaChangeKind
};

static_assert(offsetof(FormulaChangeNotice, property) == 0);
static_assert(offsetof(FormulaChangeNotice, name) == sizeof(ExpPropery));
static_assert(offsetof(FormulaChangeNotice, change) == sizeof(ExpPropery) + sizeof(std::string));

} // namespace formula
