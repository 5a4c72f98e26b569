// The compiled form of a formula: a variable table of expression trees.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "formula/CalcValue.h"

namespace formula {

struct BuiltinFunction;
class COperateNodeElement;

// Node ids; the low 16 bits key the operator map.
enum NodeId : int {
    NODE_NUMBER = 1,
    NODE_NEW_NAME = 2,
    NODE_VARIABLE = 3,
    NODE_PARAMETER = 4,
    NODE_CALL = 5,
    NODE_STYLE_CALL = 6,
    NODE_STRING = 7,
    NODE_NOT = 8,
    NODE_POWER = 9,
    NODE_MULTIPLY = 10,
    NODE_DIVIDE = 11,
    NODE_ADD = 12,
    NODE_SUBTRACT = 13,
    NODE_ABSOLUTE = 14,
    NODE_LESS = 15,
    NODE_GREATER = 16,
    NODE_EQUAL = 17,
    NODE_LESS_EQUAL = 18,
    NODE_GREATER_EQUAL = 19,
    NODE_NOT_EQUAL = 20,
    NODE_AND = 21,
    NODE_OR = 22,
    NODE_ASSIGNMENT = 23,
    NODE_OUTPUT = 24,
    NODE_LIST = 25,
    NODE_SEQUENCE = 26,
    NODE_REFERENCE = 27,
};

using NodeArray = std::vector<COperateNodeElement*>;

// Data of a leaf or a named node: a constant or a name.
class CNodeElementDataBase {
public:
    CNodeElementDataBase() = default;
    CNodeElementDataBase(double value, std::string text) : m_value(value), m_text(std::move(text))
    {
    }
    virtual ~CNodeElementDataBase() = default;
    virtual const BuiltinFunction* GetFunction() const { return nullptr; }
    virtual const NodeArray* GetArguments() const { return nullptr; }
    virtual int GetCallAttribute() const { return 0; }

    double GetValue() const { return m_value; }
    const std::string& GetText() const { return m_text; }
    void SetValue(double value) { m_value = value; }
    void SetText(std::string text) { m_text = std::move(text); }

private:
    double m_value = kInvalidValue;
    std::string m_text;
};

// Data of a call of a built-in function (or, without row, of a formula reference).
class CNodeElementFun : public CNodeElementDataBase {
public:
    CNodeElementFun() = default;
    ~CNodeElementFun() override;
    CNodeElementFun(const CNodeElementFun&) = delete;
    CNodeElementFun& operator=(const CNodeElementFun&) = delete;

    const BuiltinFunction* GetFunction() const override { return m_function; }
    const NodeArray* GetArguments() const override { return &m_arguments; }
    int GetCallAttribute() const override { return m_callAttribute; }

    void SetFunction(const BuiltinFunction* row) { m_function = row; }
    NodeArray& Arguments() { return m_arguments; }
    void SetCallAttribute(int value) { m_callAttribute = value; }

private:
    const BuiltinFunction* m_function = nullptr;
    NodeArray m_arguments; // owned
    int m_callAttribute = 0;
};

// One node of an expression tree; owns its children and its data.
class COperateNodeElement {
public:
    COperateNodeElement() = default;
    COperateNodeElement(int id, CNodeElementDataBase* data) : m_id(id), m_data(data) {}
    ~COperateNodeElement();
    COperateNodeElement(const COperateNodeElement&) = delete;
    COperateNodeElement& operator=(const COperateNodeElement&) = delete;

    // Deep copy of id, data and both subtrees; nothing for a null source.
    void CopyFrom(const COperateNodeElement* source);
    COperateNodeElement* Clone() const;

    COperateNodeElement* m_left = nullptr;
    COperateNodeElement* m_right = nullptr;
    int m_id = 0;
    CNodeElementDataBase* m_data = nullptr;
};

// Variable style bits.
enum VariableStyle : int {
    VARIABLE_UNNAMED = 0x1,
    VARIABLE_ASSIGNED = 0x2,
    VARIABLE_DRAWN = 0x4,
    VARIABLE_POINTWISE = 0x8,
    VARIABLE_LOOKS_AHEAD = 0x4000,
};

// Table flags: what data the formula needs.
enum TableFlags : int {
    TABLE_NEEDS_FINANCE = 0x2,
    TABLE_NEEDS_INDEX_OR_QUOTE = 0x4,
};

class CVariableExpression {
public:
    CVariableExpression() = default;
    CVariableExpression(std::string name, COperateNodeElement* expression)
        : m_name(std::move(name)), m_expression(expression)
    {
    }
    ~CVariableExpression() { delete m_expression; }
    CVariableExpression(const CVariableExpression&) = delete;
    CVariableExpression& operator=(const CVariableExpression&) = delete;

    void AddStyle(int bits) { m_style |= bits; }
    bool HasStyle(int bits) const { return (m_style & bits) != 0; }
    int GetStyle() const { return m_style; }
    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    COperateNodeElement* GetExpression() const { return m_expression; }
    CVariableExpression* Clone() const;

private:
    std::string m_name;
    COperateNodeElement* m_expression = nullptr;
    int m_style = 0;
};

// The compiled form; owns its variables.
class CVariableTable {
public:
    CVariableTable() = default;
    ~CVariableTable();
    CVariableTable(const CVariableTable&) = delete;
    CVariableTable& operator=(const CVariableTable&) = delete;

    bool Lookup(const std::string& name, CVariableExpression*& out) const;
    // False for null or a name already present (the variable stays the caller's). An empty
    // name becomes the 1-based position and the variable gets style bit 1.
    bool Add(const std::string& name, CVariableExpression* variable);
    void SetFlags(int value, bool orIn) { m_flags = orIn ? (m_flags | value) : value; }
    int GetFlags() const { return m_flags; }
    int GetCount() const { return static_cast<int>(m_order.size()); }
    CVariableExpression* GetAt(int i) const
    {
        return i >= 0 && i < GetCount() ? m_order[static_cast<size_t>(i)] : nullptr;
    }
    void SetPending(int bits) { m_pending |= bits; }
    bool HasPending(int bits) const { return (m_pending & bits) == bits; }
    void ClearPending(int bits) { m_pending &= ~bits; }
    // A table of clones of every variable with the same flags.
    CVariableTable* Clone() const;

private:
    std::map<std::string, CVariableExpression*> m_names;
    std::vector<CVariableExpression*> m_order;
    int m_flags = 0;
    int m_pending = 0;
};

} // namespace formula
