// The vocabulary of the formula language: 203 built-in functions and 22 operator handlers,
// built once and never changed, so every thread reads them without a lock.
#pragma once

#include <map>
#include <string>

#include "BuiltinFunction.h"
#include "MapFormulaData.h"

namespace formula {

class CFunctionTable {
public:
    CFunctionTable();
    CFunctionTable(const CFunctionTable&) = delete;
    CFunctionTable& operator=(const CFunctionTable&) = delete;

    const BuiltinFunction* FindFunction(const std::string& name) const;
    OperatorHandler FindOperator(uint16_t id) const
    {
        return id < kOperatorIds ? m_operators[id] : nullptr;
    }
    // Every name beginning with the upper-cased prefix, in registration order, blank-separated.
    bool ListFunctionsStartingWith(const std::string& prefix, std::string& text) const;
    const std::string& GetKeywordText() const { return m_keywords; }
    int GetCount() const { return m_functions.GetCount(); }
    const BuiltinFunction* GetAt(int i) const { return m_functions.GetAt(i); }

private:
    void registerOperators();
    void registerFunctions();
    void appendKeyword(const std::string& name);

    CMapFormulaData<BuiltinFunction> m_functions;
    std::string m_keywords;
    // By node id: a pass looks one up for every node it evaluates.
    static constexpr size_t kOperatorIds = 32;
    OperatorHandler m_operators[kOperatorIds] = {};
};

// The help group name of a family's category bits ("行情函数" for 0x2...), empty for others.
const char* CategoryGroupName(int category);

} // namespace formula
