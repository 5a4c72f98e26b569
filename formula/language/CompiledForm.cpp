/*
 * Deep-copies and frees the compiled form, so a clone shares no node with its source. Copying runs
 * from the table through each variable to its expression root and then recurses: Clone makes an
 * empty node, CopyFrom fills it, and copyData clones call arguments the same way. Only the
 * function rows stay shared between copies.
 */
#include "CompiledForm.h"

namespace formula {

CNodeElementFun::~CNodeElementFun()
{
    for (COperateNodeElement* argument : m_arguments)
        delete argument;
}

COperateNodeElement::~COperateNodeElement()
{
    delete m_data;
    delete m_left;
    delete m_right;
}

static CNodeElementDataBase* copyData(int id, const CNodeElementDataBase* source)
{
    if (!source)
        return nullptr;
    // The id, not the data's own class, picks the copy's type. Bits above the low 16 are ignored:
    // 0x10005 still counts as NODE_CALL (5).
    int kind = id & 0xFFFF;
    if (kind == NODE_CALL || kind == NODE_STYLE_CALL || kind == NODE_REFERENCE) {
        auto* copy = new CNodeElementFun();
        copy->SetValue(source->GetValue());
        copy->SetText(source->GetText());
        copy->SetFunction(source->GetFunction());
        if (const NodeArray* arguments = source->GetArguments()) {
            copy->Arguments().reserve(arguments->size());
            // A null argument stays null, so later ones keep their positions.
            for (const COperateNodeElement* argument : *arguments)
                copy->Arguments().push_back(argument ? argument->Clone() : nullptr);
        }
        return copy;
    }
    return new CNodeElementDataBase(source->GetValue(), source->GetText());
}

void COperateNodeElement::CopyFrom(const COperateNodeElement* source)
{
    // The deletes below would free a source that is this node or lies in its subtrees; only the
    // first case is caught here.
    if (!source || source == this)
        return;
    delete m_data;
    delete m_left;
    delete m_right;
    m_id = source->m_id;
    m_data = copyData(source->m_id, source->m_data);
    m_left = source->m_left ? source->m_left->Clone() : nullptr;
    m_right = source->m_right ? source->m_right->Clone() : nullptr;
}

COperateNodeElement* COperateNodeElement::Clone() const
{
    auto* copy = new COperateNodeElement();
    copy->CopyFrom(this);
    return copy;
}

CVariableExpression* CVariableExpression::Clone() const
{
    auto* copy = new CVariableExpression(m_name, m_expression ? m_expression->Clone() : nullptr);
    copy->m_style = m_style;
    return copy;
}

CVariableTable::~CVariableTable()
{
    // m_names points at the same objects, so only m_order frees them.
    for (CVariableExpression* variable : m_order)
        delete variable;
    m_order.clear();
    m_names.clear();
}

bool CVariableTable::Lookup(const std::string& name, CVariableExpression*& out) const
{
    auto it = m_names.find(name);
    if (it == m_names.end())
        return false;
    out = it->second;
    return true;
}

bool CVariableTable::Add(const std::string& name, CVariableExpression* variable)
{
    if (!variable)
        return false;
    std::string key = name;
    // With two variables present, an unnamed third becomes "3"; it keeps that name and the style
    // bit even if the key is taken.
    if (key.empty()) {
        key = std::to_string(GetCount() + 1);
        variable->SetName(key);
        variable->AddStyle(VARIABLE_UNNAMED);
    }
    if (m_names.count(key))
        return false;
    m_names.emplace(key, variable);
    m_order.push_back(variable);
    return true;
}

CVariableTable* CVariableTable::Clone() const
{
    auto* copy = new CVariableTable();
    for (const CVariableExpression* variable : m_order) {
        CVariableExpression* clone = variable->Clone();
        // A refused clone still belongs to this loop.
        if (!copy->Add(clone->GetName(), clone))
            delete clone;
    }
    copy->SetFlags(GetFlags(), false);
    return copy;
}

} // namespace formula
