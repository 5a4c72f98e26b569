// A formula parameter: a name the compiler resolves and its current value.
#pragma once

#include <string>

#include "MapFormulaData.h"

namespace formula {

struct CFormulaParameter {
    std::string name;
    double value = 0.0;
    double minimum = 0.0;
    double maximum = 0.0;
    double step = 1.0;
};

using CFormulaParameterList = CMapFormulaData<CFormulaParameter>;

} // namespace formula
