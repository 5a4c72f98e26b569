// A formula parameter: a name the compiler resolves, its range, default, current value and step.
#pragma once

#include <string>

#include "MapFormulaData.h"

namespace formula {

struct CFormulaParameter {
    std::string name;
    double value = 0.0; // the current value, the one a calculation uses
    double minimum = 0.0;
    double maximum = 0.0;
    double step = 0.0;
    double defaultValue = 0.0;

    CFormulaParameter* Clone() const { return new CFormulaParameter(*this); }
    // Same name ignoring letter case and all five numbers exactly equal.
    bool Equals(const CFormulaParameter& other) const;
};

// The stored formulas call their parameter record by this name.
using CIndexParam = CFormulaParameter;
using CFormulaParameterList = CMapFormulaData<CFormulaParameter>;

// Both empty, or the same count with pairwise equal parameters in order.
bool SameParameters(const CFormulaParameterList& a, const CFormulaParameterList& b);

} // namespace formula
