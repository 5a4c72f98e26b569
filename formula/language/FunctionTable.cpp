/*
 * Builds the lookup tables that turn a node id into an operator handler and a function name into
 * its handler, argument count and category. The constructor fills both once; after that the object
 * is only read. Operators go into an array indexed by node id, while functions come from a static
 * row list and are copied into heap objects held by the map. The keyword text grows alongside the
 * map, so its order follows registration.
 */
#include "FunctionTable.h"

#include <cctype>

#include "FunctionHandlers.h"
#include "Operators.h"

namespace formula {

namespace {

// The member order is the column order of the included row list, which is initialised by position;
// reordering the members means reordering every row.
struct FunctionRow {
    const char* name;
    FunctionHandler handler;
    int argumentCount;
    int category;
};

const FunctionRow kFunctionRows[] = {
#include "FunctionRows.inc"
};

} // namespace

CFunctionTable::CFunctionTable()
{
    registerOperators();
    registerFunctions();
}

void CFunctionTable::registerOperators()
{
    // NODE_REFERENCE stands for the highest id here: a new node id above it needs the assertion
    // moved to that id, or a write could pass the end of the array.
    static_assert(NODE_REFERENCE < static_cast<int>(kOperatorIds));
    // Slots not assigned below stay null from the member's initialiser, so FindOperator returns
    // null for them just as for an id out of range.
    m_operators[NODE_NUMBER] = operateNumber;
    m_operators[NODE_VARIABLE] = operateVariable;
    m_operators[NODE_PARAMETER] = operateParameter;
    m_operators[NODE_CALL] = operateCall;
    m_operators[NODE_STYLE_CALL] = operateStyleCall;
    m_operators[NODE_NOT] = operateNot;
    m_operators[NODE_POWER] = operatePower;
    m_operators[NODE_MULTIPLY] = operateMultiply;
    m_operators[NODE_DIVIDE] = operateDivide;
    m_operators[NODE_ADD] = operateAdd;
    m_operators[NODE_SUBTRACT] = operateSubtract;
    m_operators[NODE_ABSOLUTE] = operateAbsolute;
    m_operators[NODE_LESS] = operateLess;
    m_operators[NODE_GREATER] = operateGreater;
    m_operators[NODE_EQUAL] = operateEqual;
    m_operators[NODE_LESS_EQUAL] = operateLessEqual;
    m_operators[NODE_GREATER_EQUAL] = operateGreaterEqual;
    m_operators[NODE_NOT_EQUAL] = operateNotEqual;
    m_operators[NODE_AND] = operateAnd;
    m_operators[NODE_OR] = operateOr;
    m_operators[NODE_LIST] = operateStyleList;
    m_operators[NODE_REFERENCE] = operateReference;
}

void CFunctionTable::appendKeyword(const std::string& name)
{
    if (m_keywords.empty())
        m_keywords = name;
    else
        m_keywords += " " + name;
}

void CFunctionTable::registerFunctions()
{
    // These four words enter only the keyword text, ahead of the function names; this step creates
    // no function object for them.
    for (const char* reserved : {"ENTERLONG", "EXITLONG", "ENTERSHORT", "EXITSHORT"})
        appendKeyword(reserved);
    for (const FunctionRow& row : kFunctionRows) {
        auto* function =
            new BuiltinFunction{row.name, row.handler, row.argumentCount, row.category};
        // When Add refuses the entry, the object still belongs to this loop and is deleted here.
        // Skipping the keyword too keeps the text free of names the map did not take.
        if (!m_functions.Add(function->name, function)) {
            delete function;
            continue;
        }
        appendKeyword(row.name);
    }
}

const BuiltinFunction* CFunctionTable::FindFunction(const std::string& name) const
{
    return m_functions.Find(name);
}

bool CFunctionTable::ListFunctionsStartingWith(const std::string& prefix, std::string& text) const
{
    std::string upper = prefix;
    // Only ASCII bytes are upper-cased: a byte of 128 or more may belong to a GBK character, and
    // passing it to toupper as a negative char would be undefined.
    for (char& ch : upper)
        if (static_cast<unsigned char>(ch) < 128)
            ch = static_cast<char>(std::toupper(ch));
    bool found = false;
    for (int i = 0; i < m_functions.GetCount(); ++i) {
        const std::string& name = m_functions.GetAt(i)->name;
        // A name shorter than the prefix compares unequal, so "MA" is not listed for "MAX"; an
        // empty prefix matches every name.
        if (name.compare(0, upper.size(), upper) != 0)
            continue;
        // The first match replaces whatever text held and later ones append to it; with no match
        // text is left as it was.
        text = found ? text + " " + name : name;
        found = true;
    }
    return found;
}

const char* CategoryGroupName(int category)
{
    // Bits above the low 16 do not affect the group, so a category with 0x10000 added gets the
    // same name as without it.
    switch (category & 0xFFFF) {
    case CATEGORY_PRICE:
        return "行情函数";
    case CATEGORY_TIME:
        return "时间函数";
    case CATEGORY_REFERENCE:
        return "引用函数";
    case CATEGORY_LOGIC:
        return "逻辑函数";
    case CATEGORY_MATH:
        return "数学函数";
    case CATEGORY_STATISTICS:
        return "统计函数";
    case CATEGORY_INDEX:
        return "指数函数";
    case CATEGORY_INDICATOR:
        return "指标函数";
    case CATEGORY_FINANCE:
        return "财务函数";
    case CATEGORY_DYNAMIC_QUOTE:
        return "动态行情函数";
    case CATEGORY_DRAWING:
        return "绘图函数";
    case CATEGORY_STYLE:
        return "线形和颜色";
    case CATEGORY_OPERATOR:
        return "操作符函数";
    default:
        return "";
    }
}

} // namespace formula
