// A row of the built-in function table and the two handler forms.
#pragma once

#include <string>

#include "CompiledForm.h"

namespace formula {

class CFormulaCalcItem;
class CCalcDataInfo;

using FunctionHandler = int (*)(CFormulaCalcItem* item, const NodeArray* arguments,
                                CCalcDataInfo* out);
using OperatorHandler = int (*)(COperateNodeElement* node, CFormulaCalcItem* item,
                                CCalcDataInfo* out);

// Category bits of a row.
enum FunctionCategory : int {
    CATEGORY_PRICE = 0x2,
    CATEGORY_TIME = 0x4,
    CATEGORY_REFERENCE = 0x8,
    CATEGORY_LOGIC = 0x10,
    CATEGORY_MATH = 0x20,
    CATEGORY_STATISTICS = 0x40,
    CATEGORY_INDEX = 0x80,
    CATEGORY_INDICATOR = 0x100,
    CATEGORY_FINANCE = 0x200,
    CATEGORY_DYNAMIC_QUOTE = 0x400,
    CATEGORY_DRAWING = 0x800,
    CATEGORY_STYLE = 0x1000,
    CATEGORY_OPERATOR = 0x2000,
    CATEGORY_LOOKS_AHEAD = 0x4000,
    CATEGORY_VARIABLE_ARGUMENTS = 0x10000,
    CATEGORY_NOT_POINTWISE = 0x20000,
};

struct BuiltinFunction {
    std::string name;
    FunctionHandler handler = nullptr;
    int argumentCount = 0;
    int category = 0;

    int Invoke(CFormulaCalcItem* item, const NodeArray* arguments, CCalcDataInfo* out) const
    {
        return handler ? handler(item, arguments, out) : 0;
    }
    // The value at a bar can change when later bars arrive (ZIG, PEAK, TROUGH, BACKSET...).
    bool LooksAhead() const { return (category & CATEGORY_LOOKS_AHEAD) != 0; }
};

} // namespace formula
