// Expression tree of a compiled XPath 1.0 expression.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace xmlpath {

enum class Axis {
    Child,
    Descendant,
    DescendantOrSelf,
    Self,
    Parent,
    Ancestor,
    AncestorOrSelf,
    FollowingSibling,
    PrecedingSibling,
    Attribute,
};

enum class NodeTest {
    Name,    // element (or attribute on the attribute axis) with this name
    AnyName, // "*"
    Text,    // text()
    Comment, // comment()
    AnyNode, // node()
};

struct Expression;

struct Step {
    Axis axis = Axis::Child;
    NodeTest test = NodeTest::Name;
    std::string name;
    std::vector<std::unique_ptr<Expression>> predicates;
    // True when no predicate depends on the position, so "//x" may scan descendants directly.
    bool positionIndependent = true;
};

enum class ExprKind {
    Or,
    And,
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    Add,
    Subtract,
    Multiply,
    Divide,
    Modulo,
    Negate,
    Union,
    Literal,
    Number,
    Function,
    Path,
};

struct Expression {
    ExprKind kind = ExprKind::Literal;
    std::unique_ptr<Expression> left; // binary operands, the negated operand
    std::unique_ptr<Expression> right;
    std::string text; // literal text or function name
    double number = 0;
    std::vector<std::unique_ptr<Expression>> arguments; // function arguments
    // Path: an optional start (a filter expression with its predicates), then the steps.
    bool absolute = false;
    std::unique_ptr<Expression> start;
    std::vector<std::unique_ptr<Expression>> startPredicates;
    std::vector<Step> steps;
    // Operator nodes on the longest way down to a leaf, this one included.
    int height = 1;
};

// Parses the whole text; null when it is not a valid expression.
std::unique_ptr<Expression> parseExpression(const std::string& text);

} // namespace xmlpath
