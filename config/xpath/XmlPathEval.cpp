// Evaluation of compiled XPath 1.0 expressions over TinyXML documents.
#include "XmlPathAst.h"

#include "config/XmlPath.h"

#include "common/XmlTree.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace xmlpath {
namespace {

// A node of the XPath data model: a TinyXML node, or an attribute of an element.
struct XNode {
    // For an attribute this is the element that owns it, so code must test attribute first. Both
    // pointers are borrowed from the document, which has to outlive the node-set.
    const TiXmlNode* node = nullptr;
    const TiXmlAttribute* attribute = nullptr;
    // Attributes of one element share the same node pointer; only both members together identify a
    // node.
    bool operator==(const XNode& o) const { return node == o.node && attribute == o.attribute; }
};
using NodeSet = std::vector<XNode>;

// Result of an expression, one of the four XPath types. Just the member that belongs to type has a
// meaning. A default Value is an empty node-set, which also serves as the answer where nothing can
// be selected.
struct Value {
    enum class Type { Nodes, String, Number, Boolean } type = Type::Nodes;
    NodeSet nodes;
    std::string text;
    double number = 0;
    bool boolean = false;

    static Value ofNodes(NodeSet n)
    {
        Value v;
        v.nodes = std::move(n);
        return v;
    }
    static Value ofString(std::string s)
    {
        Value v;
        v.type = Type::String;
        v.text = std::move(s);
        return v;
    }
    static Value ofNumber(double d)
    {
        Value v;
        v.type = Type::Number;
        v.number = d;
        return v;
    }
    static Value ofBoolean(bool b)
    {
        Value v;
        v.type = Type::Boolean;
        v.boolean = b;
        return v;
    }
};

// What a predicate sees: the node, its position counted from 1, and the number of candidates. An
// expression evaluated from outside starts at position 1 of 1.
struct Context {
    XNode node;
    size_t position = 1;
    size_t size = 1;
};

// Declarations and unknown markup are no nodes of the data model.
bool isModelNode(const TiXmlNode* n)
{
    const int type = n->Type();
    return type != TiXmlNode::TINYXML_DECLARATION && type != TiXmlNode::TINYXML_UNKNOWN;
}

// Joins the text below n in document order: a<b>c</b>d gives "acd". Comments match neither branch
// and add nothing.
void appendTextOf(const TiXmlNode* n, std::string& out)
{
    for (const TiXmlNode* c = n->FirstChild(); c; c = c->NextSibling()) {
        if (c->Type() == TiXmlNode::TINYXML_TEXT)
            out += c->Value();
        else if (c->Type() == TiXmlNode::TINYXML_ELEMENT)
            appendTextOf(c, out);
    }
}

std::string stringValue(const XNode& x)
{
    // Must come first: x.node is the owning element here, and its text is not the value of the
    // attribute.
    if (x.attribute)
        return x.attribute->Value();
    const int type = x.node->Type();
    if (type == TiXmlNode::TINYXML_TEXT || type == TiXmlNode::TINYXML_COMMENT)
        return x.node->Value();
    std::string out;
    appendTextOf(x.node, out);
    return out;
}

// Accepts white space around an optional minus and digits with an optional point. The scan is
// needed because strtod alone would also take "1e3", "+1" or "0x10", which are no XPath numbers;
// these give NaN here.
double toNumber(const std::string& s)
{
    size_t i = 0;
    const size_t n = s.size();
    while (i < n && std::isspace(static_cast<unsigned char>(s[i])))
        ++i;
    size_t start = i;
    if (i < n && s[i] == '-')
        ++i;
    bool digits = false;
    while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) {
        ++i;
        digits = true;
    }
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) {
            ++i;
            digits = true;
        }
    }
    size_t end = i;
    while (i < n && std::isspace(static_cast<unsigned char>(s[i])))
        ++i;
    // The digits flag turns down "", "-" and "."; the position check turns down trailing text, as
    // in "3px".
    if (!digits || i != n)
        return std::numeric_limits<double>::quiet_NaN();
    return std::strtod(s.substr(start, end - start).c_str(), nullptr);
}

std::string numberToString(double d)
{
    if (std::isnan(d))
        return "NaN";
    if (std::isinf(d))
        return d > 0 ? "Infinity" : "-Infinity";
    // Whole numbers are written without a point, so 3.0 becomes "3". The bound keeps the cast
    // within the range of long long and the value exact.
    if (d == std::floor(d) && std::fabs(d) < 1e15) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(d));
        return buffer;
    }
    char buffer[64];
    // Fifteen digits hide the rounding noise of doubles: 0.1 + 0.2 prints as 0.3.
    std::snprintf(buffer, sizeof buffer, "%.15g", d);
    return buffer;
}

std::string toString(const Value& v)
{
    switch (v.type) {
    case Value::Type::Nodes:
        // Path results are kept in document order, so the front node is the first one in the
        // document. An empty set gives the empty string.
        return v.nodes.empty() ? std::string() : stringValue(v.nodes.front());
    case Value::Type::String:
        return v.text;
    case Value::Type::Number:
        return numberToString(v.number);
    case Value::Type::Boolean:
        return v.boolean ? "true" : "false";
    }
    return {};
}

double toNumber(const Value& v)
{
    switch (v.type) {
    case Value::Type::Nodes:
        // Goes through the string value of the first node, so an empty set ends as NaN and not as
        // 0.
        return toNumber(toString(v));
    case Value::Type::String:
        return toNumber(v.text);
    case Value::Type::Number:
        return v.number;
    case Value::Type::Boolean:
        return v.boolean ? 1 : 0;
    }
    return 0;
}

// A node-set counts by presence, so [@price] holds even for an empty attribute. A string counts by
// length, so "0" and "false" are true.
bool toBoolean(const Value& v)
{
    switch (v.type) {
    case Value::Type::Nodes:
        return !v.nodes.empty();
    case Value::Type::String:
        return !v.text.empty();
    case Value::Type::Number:
        return v.number != 0 && !std::isnan(v.number);
    case Value::Type::Boolean:
        return v.boolean;
    }
    return false;
}

// Document-order key: sibling indices from the top; an attribute sorts after its element and
// before the element's children.
std::vector<int> orderKey(const XNode& x)
{
    // The key is collected from the node upwards and reversed at the end. With an element at
    // [0,2], its second attribute gets [0,2,-1,1] and its first child [0,2,0]; compared item by
    // item they sort in just that order.
    std::vector<int> key;
    if (x.attribute) {
        int index = 0;
        const TiXmlElement* e = x.node->ToElement();
        for (const TiXmlAttribute* a = e ? e->FirstAttribute() : nullptr; a && a != x.attribute;
             a = a->Next())
            ++index;
        key.push_back(index);
        key.push_back(-1);
    }
    // The node without a parent adds no index, so the top of the tree has an empty key and sorts
    // before everything else.
    for (const TiXmlNode* n = x.node; n && n->Parent(); n = n->Parent()) {
        int index = 0;
        for (const TiXmlNode* s = n->PreviousSibling(); s; s = s->PreviousSibling())
            ++index;
        key.push_back(index);
    }
    std::reverse(key.begin(), key.end());
    return key;
}

// Sorts and removes duplicates. The keys are built once per node because each one walks siblings
// and parents, which would be costly inside the comparison.
void sortInDocumentOrder(NodeSet& set)
{
    if (set.size() < 2)
        return;
    std::vector<std::pair<std::vector<int>, XNode>> keyed;
    keyed.reserve(set.size());
    for (const XNode& x : set)
        keyed.emplace_back(orderKey(x), x);
    std::sort(keyed.begin(), keyed.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // Equal keys mean the same node of the tree, so duplicates are neighbours after the sort and a
    // look at the back of the set finds them.
    set.clear();
    for (auto& k : keyed)
        if (set.empty() || !(set.back() == k.second))
            set.push_back(k.second);
}

// For a node in a parsed document this is the document itself, one level above the root element;
// "/root" then finds the root among its children.
const TiXmlNode* topOf(const TiXmlNode* n)
{
    while (n->Parent())
        n = n->Parent();
    return n;
}

// Checks the node test only; predicates are applied by the callers.
bool matches(const Step& step, const XNode& x)
{
    if (step.axis == Axis::Attribute) {
        if (!x.attribute)
            return false;
        switch (step.test) {
        case NodeTest::Name:
            return std::strcmp(x.attribute->Name(), step.name.c_str()) == 0;
        case NodeTest::AnyName:
        case NodeTest::AnyNode:
            return true;
        default:
            return false;
        }
    }
    // An attribute can still be the context of a later step, such as "@id/.", where node() keeps
    // it. Name tests and "*" on the other axes stand for elements.
    if (x.attribute)
        return step.test == NodeTest::AnyNode;
    const int type = x.node->Type();
    switch (step.test) {
    case NodeTest::Name: {
        // The hot test of every key path: most names differ in their first bytes.
        if (type != TiXmlNode::TINYXML_ELEMENT)
            return false;
        // Names are compared byte by byte, so "item" does not select Item. The equal sizes checked
        // first make the length passed to memcmp right for both buffers.
        const std::string& value = x.node->ValueStr();
        return value.size() == step.name.size() && value[0] == step.name[0] &&
               std::memcmp(value.data(), step.name.data(), value.size()) == 0;
    }
    case NodeTest::AnyName:
        return type == TiXmlNode::TINYXML_ELEMENT;
    case NodeTest::Text:
        return type == TiXmlNode::TINYXML_TEXT;
    case NodeTest::Comment:
        return type == TiXmlNode::TINYXML_COMMENT;
    case NodeTest::AnyNode:
        return true;
    }
    return false;
}

// Visits each node before its children, so the hits of one context node are in document order
// without a sort. The start node n is not among them.
void collectDescendants(const TiXmlNode* n, const Step& step, NodeSet& out)
{
    for (const TiXmlNode* c = n->FirstChild(); c; c = c->NextSibling()) {
        if (!isModelNode(c))
            continue;
        XNode x{c, nullptr};
        if (matches(step, x))
            out.push_back(x);
        // Goes down even where the node itself failed the test: Leaf is found below a Nest that
        // does not match.
        if (c->FirstChild())
            collectDescendants(c, step, out);
    }
}

// Candidates of one context node in axis order (reverse axes nearest first), filtered by the
// node test. Returns true for a reverse axis.
bool axisCandidates(const Step& step, Axis axis, const XNode& context, NodeSet& out)
{
    const TiXmlNode* n = context.node;
    // Filters by model first, so that node() can't pick up the XML declaration.
    auto add = [&](const TiXmlNode* node) {
        XNode x{node, nullptr};
        if (isModelNode(node) && matches(step, x))
            out.push_back(x);
    };
    switch (axis) {
    case Axis::Child:
        // The children of n belong to the owning element, not to the attribute, so an attribute
        // context must leave before the loop.
        if (context.attribute)
            return false;
        for (const TiXmlNode* c = n->FirstChild(); c; c = c->NextSibling())
            add(c);
        return false;
    case Axis::Descendant:
        if (!context.attribute)
            collectDescendants(n, step, out);
        return false;
    case Axis::DescendantOrSelf:
        if (matches(step, context))
            out.push_back(context);
        if (!context.attribute)
            collectDescendants(n, step, out);
        return false;
    case Axis::Self:
        if (matches(step, context))
            out.push_back(context);
        return false;
    case Axis::Parent:
        // The parent of an attribute is its element, which n already points to.
        if (context.attribute)
            add(n);
        else if (n->Parent())
            add(n->Parent());
        return true;
    case Axis::Ancestor:
    case Axis::AncestorOrSelf: {
        if (axis == Axis::AncestorOrSelf && matches(step, context))
            out.push_back(context);
        // An attribute has its element as the nearest ancestor; any other node starts one level
        // up. Nearest first makes ancestor::*[1] the parent.
        const TiXmlNode* p = context.attribute ? n : n->Parent();
        for (; p; p = p->Parent())
            add(p);
        return true;
    }
    case Axis::FollowingSibling:
        if (context.attribute)
            return false;
        for (const TiXmlNode* s = n->NextSibling(); s; s = s->NextSibling())
            add(s);
        return false;
    case Axis::PrecedingSibling:
        if (context.attribute)
            return true;
        // Walks away from the context node, so position 1 is the closest sibling: from the third
        // Item, preceding-sibling::*[1] is the second Item and not Welcome.
        for (const TiXmlNode* s = n->PreviousSibling(); s; s = s->PreviousSibling())
            add(s);
        return true;
    case Axis::Attribute: {
        const TiXmlElement* e = context.attribute ? nullptr : n->ToElement();
        for (const TiXmlAttribute* a = e ? e->FirstAttribute() : nullptr; a; a = a->Next()) {
            XNode x{n, a};
            if (matches(step, x))
                out.push_back(x);
        }
        return false;
    }
    }
    return false;
}

// Holds no data; the tree and the context come in as arguments. The methods call each other in a
// circle: evaluate runs a path, the path its steps, a step its predicates, and each predicate is
// evaluated again with its own context.
class Evaluator {
public:
    Value evaluate(const Expression& e, const Context& c);
    // A path's node-set; with firstOnly the last step stops at its first node where that
    // node is certainly the first of the result (one context node, a forward axis, no
    // positional predicate): the key reads of the store only want that node.
    NodeSet evaluatePath(const Expression& e, const Context& c, bool firstOnly = false);

private:
    // The step's predicates hold for x (taken at position 1 of 1: position-independent steps).
    bool passes(const Step& step, const XNode& x);
    // These two write out only when they return true.
    bool firstDescendant(const Step& step, const TiXmlNode* n, XNode& out);
    bool firstOnAxis(const Step& step, Axis axis, const XNode& context, XNode& out);
    void applyPredicates(const std::vector<std::unique_ptr<Expression>>& predicates, NodeSet& set);
    NodeSet evaluateStep(const Step& step, Axis axis, const NodeSet& contexts);
    Value callFunction(const Expression& e, const Context& c);
    bool compare(ExprKind op, const Value& a, const Value& b);
};

// Compares two single values. For equality the stronger type decides: boolean before number before
// string. So "3.000000" equals the number 3, but not the string "3".
bool compareAtoms(ExprKind op, const Value& a, const Value& b)
{
    if (op == ExprKind::Equal || op == ExprKind::NotEqual) {
        bool equal;
        if (a.type == Value::Type::Boolean || b.type == Value::Type::Boolean)
            equal = toBoolean(a) == toBoolean(b);
        else if (a.type == Value::Type::Number || b.type == Value::Type::Number)
            equal = toNumber(a) == toNumber(b);
        else
            equal = toString(a) == toString(b);
        // NotEqual is the plain opposite for single values, so a NaN operand makes it true.
        return op == ExprKind::Equal ? equal : !equal;
    }
    // The order operators work on numbers even for two strings. Text that is no number becomes
    // NaN, and each of the four tests is then false.
    const double x = toNumber(a);
    const double y = toNumber(b);
    switch (op) {
    case ExprKind::Less:
        return x < y;
    case ExprKind::LessEqual:
        return x <= y;
    case ExprKind::Greater:
        return x > y;
    case ExprKind::GreaterEqual:
        return x >= y;
    default:
        return false;
    }
}

// A node-set takes part through its nodes: the result is true if at least one of them satisfies
// the operator. An empty set therefore fails both = and != against a number or string: on an Item
// without a price, @price!=3 is false while not(@price=3) is true.
bool Evaluator::compare(ExprKind op, const Value& a, const Value& b)
{
    const bool aNodes = a.type == Value::Type::Nodes;
    const bool bNodes = b.type == Value::Type::Nodes;
    if (aNodes && bNodes) {
        for (const XNode& x : a.nodes) {
            const Value vx = Value::ofString(stringValue(x));
            for (const XNode& y : b.nodes)
                if (compareAtoms(op, vx, Value::ofString(stringValue(y))))
                    return true;
        }
        return false;
    }
    if (aNodes || bNodes) {
        const Value& set = aNodes ? a : b;
        const Value& other = aNodes ? b : a;
        // Against a boolean the set counts as a whole, by presence, so an empty set does equal
        // false().
        if (other.type == Value::Type::Boolean)
            return aNodes ? compareAtoms(op, Value::ofBoolean(toBoolean(set)), other)
                          : compareAtoms(op, other, Value::ofBoolean(toBoolean(set)));
        for (const XNode& x : set.nodes) {
            Value vx = Value::ofString(stringValue(x));
            if (other.type == Value::Type::Number)
                vx = Value::ofNumber(toNumber(vx.text));
            // The operands keep their sides; swapping them would turn "3 < @id" into "@id < 3".
            if (aNodes ? compareAtoms(op, vx, other) : compareAtoms(op, other, vx))
                return true;
        }
        return false;
    }
    return compareAtoms(op, a, b);
}

// Walks the tree by kind, with the same context for both operands. Its recursion goes as deep as
// the tree, so the parser has to bound the height. Or and And skip the right side once the left
// one has decided.
Value Evaluator::evaluate(const Expression& e, const Context& c)
{
    switch (e.kind) {
    case ExprKind::Or:
        return Value::ofBoolean(toBoolean(evaluate(*e.left, c)) ||
                                toBoolean(evaluate(*e.right, c)));
    case ExprKind::And:
        return Value::ofBoolean(toBoolean(evaluate(*e.left, c)) &&
                                toBoolean(evaluate(*e.right, c)));
    case ExprKind::Equal:
    case ExprKind::NotEqual:
    case ExprKind::Less:
    case ExprKind::LessEqual:
    case ExprKind::Greater:
    case ExprKind::GreaterEqual:
        return Value::ofBoolean(compare(e.kind, evaluate(*e.left, c), evaluate(*e.right, c)));
    case ExprKind::Add:
        return Value::ofNumber(toNumber(evaluate(*e.left, c)) + toNumber(evaluate(*e.right, c)));
    case ExprKind::Subtract:
        return Value::ofNumber(toNumber(evaluate(*e.left, c)) - toNumber(evaluate(*e.right, c)));
    case ExprKind::Multiply:
        return Value::ofNumber(toNumber(evaluate(*e.left, c)) * toNumber(evaluate(*e.right, c)));
    case ExprKind::Divide:
        return Value::ofNumber(toNumber(evaluate(*e.left, c)) / toNumber(evaluate(*e.right, c)));
    case ExprKind::Modulo:
        // The result has the sign of the left operand: -5 mod 2 is -1.
        return Value::ofNumber(
            std::fmod(toNumber(evaluate(*e.left, c)), toNumber(evaluate(*e.right, c))));
    case ExprKind::Negate:
        return Value::ofNumber(-toNumber(evaluate(*e.left, c)));
    case ExprKind::Union: {
        Value l = evaluate(*e.left, c);
        Value r = evaluate(*e.right, c);
        // A union is defined for node-sets only; any other operand makes the whole result empty.
        if (l.type != Value::Type::Nodes || r.type != Value::Type::Nodes)
            return Value::ofNodes({});
        // After joining, the sort puts nodes from both sides in document order and drops those
        // found twice, so "//Leaf | //Welcome" starts with Welcome.
        l.nodes.insert(l.nodes.end(), r.nodes.begin(), r.nodes.end());
        sortInDocumentOrder(l.nodes);
        return l;
    }
    case ExprKind::Literal:
        return Value::ofString(e.text);
    case ExprKind::Number:
        return Value::ofNumber(e.number);
    case ExprKind::Function:
        return callFunction(e, c);
    case ExprKind::Path:
        return Value::ofNodes(evaluatePath(e, c));
    }
    return Value::ofNodes({});
}

// Each predicate filters what the one before left over, and positions are counted anew. For three
// Items, [position()>1] keeps the second and third, and a following [2] then picks the third.
void Evaluator::applyPredicates(const std::vector<std::unique_ptr<Expression>>& predicates,
                                NodeSet& set)
{
    for (const auto& predicate : predicates) {
        NodeSet kept;
        // Serves as last() for the whole round, so survivors go to a separate set until the round
        // is over.
        const size_t size = set.size();
        for (size_t i = 0; i < size; ++i) {
            Context pc{set[i], i + 1, size};
            const Value v = evaluate(*predicate, pc);
            // A numeric result is a position test, as in [2] or [last()]; everything else is taken
            // as true or false. [@id=3] is a comparison and so a boolean.
            const bool keep = v.type == Value::Type::Number ? v.number == static_cast<double>(i + 1)
                                                            : toBoolean(v);
            if (keep)
                kept.push_back(set[i]);
        }
        set.swap(kept);
    }
}

// Runs one step from each context node separately, so positions count within one context:
// //Item[2] is the second Item of its parent, whereas (//Leaf)[2] counts through the whole result.
NodeSet Evaluator::evaluateStep(const Step& step, Axis axis, const NodeSet& contexts)
{
    NodeSet result;
    for (const XNode& context : contexts) {
        NodeSet candidates;
        const bool reverse = axisCandidates(step, axis, context, candidates);
        // Must run before the reversal: on a reverse axis position 1 is the nearest node.
        // Afterwards the survivors are turned round into document order.
        applyPredicates(step.predicates, candidates);
        if (reverse)
            std::reverse(candidates.begin(), candidates.end());
        // One context node yields no duplicates and its nodes are already in order, so the sort
        // can be left out.
        if (contexts.size() == 1)
            return candidates;
        result.insert(result.end(), candidates.begin(), candidates.end());
    }
    // The hits of several contexts can overlap or interleave, as with nested Nest elements, so
    // they need the sort.
    sortInDocumentOrder(result);
    return result;
}

// Valid only for steps marked positionIndependent. A predicate that yields a number or calls
// position() or last() would be judged against the made-up 1 of 1.
bool Evaluator::passes(const Step& step, const XNode& x)
{
    for (const auto& predicate : step.predicates)
        if (!toBoolean(evaluate(*predicate, Context{x, 1, 1})))
            return false;
    return true;
}

// Same visiting order as collectDescendants, but it tests the predicates on the spot and ends at
// the first hit, which is then the first in the document.
bool Evaluator::firstDescendant(const Step& step, const TiXmlNode* n, XNode& out)
{
    for (const TiXmlNode* c = n->FirstChild(); c; c = c->NextSibling()) {
        if (!isModelNode(c))
            continue;
        const XNode x{c, nullptr};
        if (matches(step, x) && passes(step, x)) {
            out = x;
            return true;
        }
        if (c->FirstChild() && firstDescendant(step, c, out))
            return true;
    }
    return false;
}

// Has to find the node that evaluateStep would put first, so a change to an axis in axisCandidates
// has to be made here too.
bool Evaluator::firstOnAxis(const Step& step, Axis axis, const XNode& context, XNode& out)
{
    const TiXmlNode* n = context.node;
    switch (axis) {
    case Axis::Self:
    case Axis::DescendantOrSelf:
        if (matches(step, context) && passes(step, context)) {
            out = context;
            return true;
        }
        if (axis == Axis::Self || context.attribute)
            return false;
        return firstDescendant(step, n, out);
    case Axis::Descendant:
        return !context.attribute && firstDescendant(step, n, out);
    case Axis::Child:
    case Axis::FollowingSibling: {
        if (context.attribute)
            return false;
        for (const TiXmlNode* c = axis == Axis::Child ? n->FirstChild() : n->NextSibling(); c;
             c = c->NextSibling()) {
            const XNode x{c, nullptr};
            if (isModelNode(c) && matches(step, x) && passes(step, x)) {
                out = x;
                return true;
            }
        }
        return false;
    }
    case Axis::Attribute: {
        const TiXmlElement* e = context.attribute ? nullptr : n->ToElement();
        for (const TiXmlAttribute* a = e ? e->FirstAttribute() : nullptr; a; a = a->Next()) {
            const XNode x{n, a};
            if (matches(step, x) && passes(step, x)) {
                out = x;
                return true;
            }
        }
        return false;
    }
    // Reverse axes end here as "nothing found"; evaluatePath must keep them out with its forward
    // check.
    default:
        return false;
    }
}

// Begins with the filter expression, the top of the tree or the context node. The result of each
// step is the context set of the next, and the loop ends early once a set is empty.
NodeSet Evaluator::evaluatePath(const Expression& e, const Context& c, bool firstOnly)
{
    NodeSet current;
    if (e.start) {
        Value v = evaluate(*e.start, c);
        if (v.type != Value::Type::Nodes)
            return {};
        current = std::move(v.nodes);
        // These predicates see the complete set in document order, which is why (//Leaf)[2] is the
        // second Leaf of the document.
        applyPredicates(e.startPredicates, current);
    } else if (e.absolute) {
        // Without any steps, as for "/", the top node itself is the result.
        current.push_back(XNode{topOf(c.node.node), nullptr});
    } else {
        current.push_back(c.node);
    }
    for (size_t i = 0; i < e.steps.size() && !current.empty(); ++i) {
        const Step* step = &e.steps[i];
        Axis axis = step->axis;
        // "//name" without positional predicates: one scan of the descendants.
        if (step->axis == Axis::DescendantOrSelf && step->test == NodeTest::AnyNode &&
            step->predicates.empty() && i + 1 < e.steps.size() &&
            e.steps[i + 1].axis == Axis::Child && e.steps[i + 1].positionIndependent) {
            // Skips the node() step and runs the next one on the descendant axis. With a
            // positional predicate this would be wrong: //Leaf[1] means the first Leaf of each
            // parent, not of the document.
            ++i;
            step = &e.steps[i];
            axis = Axis::Descendant;
        }
        // Worked out after the merge above, which may have moved i on to the final step.
        const bool last = i + 1 == e.steps.size();
        const bool forward = axis == Axis::Child || axis == Axis::Descendant ||
                             axis == Axis::DescendantOrSelf || axis == Axis::Self ||
                             axis == Axis::FollowingSibling || axis == Axis::Attribute;
        // An earlier step needs all its nodes, since the first may lead nowhere. Several contexts
        // rule the shortcut out as well: in //Nest/Leaf the outer Nest comes first, but its own
        // Leaf stands after that of the inner Nest.
        if (firstOnly && last && forward && current.size() == 1 && step->positionIndependent) {
            XNode first;
            if (!firstOnAxis(*step, axis, current.front(), first))
                return {};
            return NodeSet{first};
        }
        current = evaluateStep(*step, axis, current);
    }
    return current;
}

// Goes through the names one by one. Where the number of arguments is part of the test, a wrong
// number falls through to the end and is treated like an unknown function.
Value Evaluator::callFunction(const Expression& e, const Context& c)
{
    const std::string& f = e.text;
    const auto& args = e.arguments;
    auto arg = [&](size_t i) { return evaluate(*args[i], c); };
    // Without the argument it takes the string value of the context node, which is what string()
    // and normalize-space() without arguments mean.
    auto argString = [&](size_t i) {
        return i < args.size() ? toString(arg(i)) : stringValue(c.node);
    };
    // Size and position come from applyPredicates; outside a predicate both are 1.
    if (f == "last")
        return Value::ofNumber(static_cast<double>(c.size));
    if (f == "position")
        return Value::ofNumber(static_cast<double>(c.position));
    if (f == "true")
        return Value::ofBoolean(true);
    if (f == "false")
        return Value::ofBoolean(false);
    if (f == "count" && args.size() == 1) {
        const Value v = arg(0);
        return Value::ofNumber(v.type == Value::Type::Nodes ? static_cast<double>(v.nodes.size())
                                                            : 0);
    }
    if (f == "name" || f == "local-name") {
        XNode x = c.node;
        if (!args.empty()) {
            const Value v = arg(0);
            if (v.type != Value::Type::Nodes || v.nodes.empty())
                return Value::ofString("");
            x = v.nodes.front();
        }
        if (x.attribute)
            return Value::ofString(x.attribute->Name());
        return Value::ofString(x.node->Type() == TiXmlNode::TINYXML_ELEMENT ? x.node->Value() : "");
    }
    if (f == "string")
        return Value::ofString(argString(0));
    if (f == "number")
        return Value::ofNumber(args.empty() ? toNumber(stringValue(c.node)) : toNumber(arg(0)));
    if (f == "boolean" && args.size() == 1)
        return Value::ofBoolean(toBoolean(arg(0)));
    if (f == "not" && args.size() == 1)
        return Value::ofBoolean(!toBoolean(arg(0)));
    if (f == "concat" && args.size() >= 2) {
        std::string out;
        for (size_t i = 0; i < args.size(); ++i)
            out += toString(arg(i));
        return Value::ofString(out);
    }
    if (f == "contains" && args.size() == 2)
        return Value::ofBoolean(argString(0).find(argString(1)) != std::string::npos);
    // rfind with position 0 tests the beginning alone and does not search the rest of the string.
    // An empty prefix matches.
    if (f == "starts-with" && args.size() == 2)
        return Value::ofBoolean(argString(0).rfind(argString(1), 0) == 0);
    if (f == "string-length")
        return Value::ofNumber(static_cast<double>(argString(0).size()));
    if (f == "normalize-space") {
        const std::string s = argString(0);
        std::string out;
        // Leading white space is dropped because out is still empty, and a run becomes one space.
        // At most one space can be left at the end, which is removed after the loop: "  a   b "
        // gives "a b".
        for (char ch : s) {
            if (std::isspace(static_cast<unsigned char>(ch))) {
                if (!out.empty() && out.back() != ' ')
                    out += ' ';
            } else {
                out += ch;
            }
        }
        if (!out.empty() && out.back() == ' ')
            out.pop_back();
        return Value::ofString(out);
    }
    if ((f == "substring-before" || f == "substring-after") && args.size() == 2) {
        const std::string s = argString(0);
        const std::string t = argString(1);
        // The first occurrence counts: "a=b=c" split at "=" gives "a" before and "b=c" after. A
        // separator that does not occur gives the empty string for both.
        const size_t at = s.find(t);
        if (at == std::string::npos)
            return Value::ofString("");
        return Value::ofString(f == "substring-before" ? s.substr(0, at) : s.substr(at + t.size()));
    }
    if (f == "substring" && (args.size() == 2 || args.size() == 3)) {
        const std::string s = argString(0);
        // Positions start at 1 and end is exclusive: substring("abcde", 2, 3) has start 2 and end
        // 5 and gives "bcd". Without a length, end lies one past the last position. A NaN fails
        // both comparisons below, so the result is empty.
        const double start = std::round(toNumber(arg(1)));
        const double end = args.size() == 3 ? start + std::round(toNumber(arg(2))) : s.size() + 1.0;
        std::string out;
        for (size_t i = 0; i < s.size(); ++i) {
            const double p = static_cast<double>(i + 1);
            if (p >= start && p < end)
                out += s[i];
        }
        return Value::ofString(out);
    }
    if (f == "sum" && args.size() == 1) {
        const Value v = arg(0);
        double total = 0;
        // One node whose text is no number makes the whole sum NaN; an empty set sums to 0.
        for (const XNode& x : v.nodes)
            total += toNumber(stringValue(x));
        return Value::ofNumber(total);
    }
    if (f == "floor" && args.size() == 1)
        return Value::ofNumber(std::floor(toNumber(arg(0))));
    if (f == "ceiling" && args.size() == 1)
        return Value::ofNumber(std::ceil(toNumber(arg(0))));
    // Rounds halves upwards: -2.5 gives -2, where std::round would give -3.
    if (f == "round" && args.size() == 1)
        return Value::ofNumber(std::floor(toNumber(arg(0)) + 0.5));
    // An unknown function selects nothing.
    return Value::ofNodes({});
}

} // namespace

CXmlPath::CXmlPath(std::string text, std::unique_ptr<Expression> root)
    : m_text(std::move(text)), m_root(std::move(root))
{
}

// Defined here because deleting the tree needs the complete Expression type from XmlPathAst.h.
CXmlPath::~CXmlPath() = default;

// Returns null for text that does not parse, so callers must test the result. The object is handed
// out as const: evaluation only reads the tree, which lets the cache share one object between
// callers.
std::shared_ptr<const CXmlPath> CXmlPath::compile(std::string_view text)
{
    std::string copy(text);
    auto root = parseExpression(copy);
    if (!root)
        return nullptr;
    return std::make_shared<const CXmlPath>(std::move(copy), std::move(root));
}

// Appends to out without clearing it. Attributes are left out because the list can hold only
// TinyXML nodes; a result that is no node-set adds nothing.
void CXmlPath::selectAll(const TiXmlNode* context, std::vector<TiXmlNode*>& out) const
{
    if (!context)
        return;
    Evaluator evaluator;
    const Value v = evaluator.evaluate(*m_root, Context{XNode{context, nullptr}, 1, 1});
    if (v.type != Value::Type::Nodes)
        return;
    for (const XNode& x : v.nodes)
        if (!x.attribute)
            out.push_back(const_cast<TiXmlNode*>(x.node));
}

// Gives the first node that selectAll would add, or null. A plain path can take the shortcut for
// the first node; a union or another kind of expression is evaluated in full.
TiXmlNode* CXmlPath::selectFirst(const TiXmlNode* context) const
{
    if (!context)
        return nullptr;
    Evaluator evaluator;
    const Context start{XNode{context, nullptr}, 1, 1};
    const Value v = m_root->kind == ExprKind::Path
                        ? Value::ofNodes(evaluator.evaluatePath(*m_root, start, true))
                        : evaluator.evaluate(*m_root, start);
    if (v.type != Value::Type::Nodes)
        return nullptr;
    // An attribute can't be returned as a node, so "//Item/@id" ends in null.
    for (const XNode& x : v.nodes)
        if (!x.attribute)
            return const_cast<TiXmlNode*>(x.node);
    return nullptr;
}

// Takes a result of any type, attributes included: "//Item[2]/@id" gives the text of the id, where
// selectFirst has no node to return. A null context and an empty node-set both give the empty
// string.
std::string CXmlPath::evaluateString(const TiXmlNode* context) const
{
    if (!context)
        return {};
    Evaluator evaluator;
    return toString(evaluator.evaluate(*m_root, Context{XNode{context, nullptr}, 1, 1}));
}

} // namespace xmlpath
