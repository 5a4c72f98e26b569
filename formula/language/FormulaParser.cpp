/*
 * Compiles formula text into a CVariableTable by recursive descent. Compile clears the old state,
 * then parseProgram cuts the text at ';' and sends each statement down a chain of methods, one for
 * each operator level, that return trees owned by their caller. They share the cursor m_position
 * and the list m_errors, and stopped() keeps the descent from going on after an error. A finished
 * statement passes through declare into m_result, where later statements look names up, so a
 * variable must be declared before its use. DetachResult finally gives the table away.
 */
#include "FormulaParser.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "BuiltinFunction.h"
#include "FunctionTable.h"

namespace formula {

namespace {

// The rows included into kErrorTexts are initialised in this field order: code, simplified text,
// traditional text.
struct ErrorText {
    int code;
    const char* simplified;
    const char* traditional;
};

const ErrorText kErrorTexts[] = {
#include "CompileErrorTexts.inc"
};

bool isBlank(char ch)
{
    return ch == ' ' || ch == '\r' || ch == '\n' || ch == '\t';
}
bool isAsciiLetter(char ch)
{
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}
bool isAsciiDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}
// The cast matters where char is signed: the byte 0xB0 would read as -80 there and fail the test.
bool isHighByte(char ch)
{
    return static_cast<unsigned char>(ch) >= 128;
}

// Changes only a to z, so the result does not depend on the locale as toupper would.
std::string upperAscii(std::string text)
{
    for (char& ch : text)
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
    return text;
}

// The new node takes over both children. Either may be null: NODE_NOT keeps its operand on the
// right, NODE_ABSOLUTE on the left.
COperateNodeElement* makeNode(int id, COperateNodeElement* left, COperateNodeElement* right)
{
    auto* node = new COperateNodeElement();
    node->m_id = id;
    node->m_left = left;
    node->m_right = right;
    return node;
}

COperateNodeElement* makeNumber(double value)
{
    return new COperateNodeElement(NODE_NUMBER, new CNodeElementDataBase(value, std::string()));
}

// Arguments of a parsed list in source order (the left spine of list nodes unrolled).
void collectArguments(COperateNodeElement* list, std::vector<COperateNodeElement*>& out)
{
    if (!list)
        return;
    // For a,b,c the tree is LIST(LIST(a,b),c), so the walk meets c, b, a and the reverse copy
    // restores a, b, c. A single argument has no list node and comes out alone.
    std::vector<COperateNodeElement*> reversed;
    COperateNodeElement* node = list;
    while (node->m_id == NODE_LIST) {
        reversed.push_back(node->m_right);
        node = node->m_left;
    }
    reversed.push_back(node);
    out.assign(reversed.rbegin(), reversed.rend());
}

// Detaches the items from a list skeleton and frees the skeleton.
void releaseListSkeleton(COperateNodeElement* list)
{
    while (list && list->m_id == NODE_LIST) {
        COperateNodeElement* left = list->m_left;
        // Deleting a node also frees its children, so both links are cleared first; otherwise the
        // items the caller still holds would go too.
        list->m_left = nullptr;
        list->m_right = nullptr;
        delete list;
        list = left;
    }
}

// True if a list, a style call or a string stands where an operand should. statementValid uses it
// once the trailing styles are stripped.
bool containsForbidden(const COperateNodeElement* node)
{
    if (!node)
        return false;
    if (node->m_id == NODE_LIST || node->m_id == NODE_STYLE_CALL || node->m_id == NODE_STRING)
        return true;
    // A call keeps its argument list under m_left, and lists and strings are legal there, so the
    // walk must not enter it.
    if (node->m_id == NODE_CALL)
        return false;
    return containsForbidden(node->m_left) || containsForbidden(node->m_right);
}

// Adds the formula names in the order met, without removing repeats. References with an empty
// formula name are left out, since they name no other formula.
void collectReferences(const COperateNodeElement* node, std::vector<std::string>& out)
{
    if (!node)
        return;
    if (node->m_id == NODE_REFERENCE && node->m_data && !node->m_data->GetText().empty())
        out.push_back(node->m_data->GetText());
    // Function arguments are held in the node's data and are not reached through the child links
    // alone, so they are walked separately.
    if (node->m_data)
        if (const NodeArray* arguments = node->m_data->GetArguments())
            for (const COperateNodeElement* argument : *arguments)
                collectReferences(argument, out);
    collectReferences(node->m_left, out);
    collectReferences(node->m_right, out);
}

} // namespace

// The first row with the code wins. An unknown code gives an empty string rather than null, so the
// result can go straight into a std::string.
const char* CompileErrorText(int code, bool traditional)
{
    for (const ErrorText& entry : kErrorTexts)
        if (entry.code == code)
            return traditional ? entry.traditional : entry.simplified;
    return "";
}

std::string CFormulaError::GetText() const
{
    // The text is looked up on the first call and kept. A code without a text leaves m_text empty,
    // so the lookup simply runs again next time.
    if (m_text.empty())
        m_text = CompileErrorText(m_code);
    return m_text;
}

// Works on the expressions stored in the table, so a formula must be compiled before its
// references can be listed. A null table gives an empty list.
std::vector<std::string> CollectReferencedFormulas(const CVariableTable* table)
{
    std::vector<std::string> names;
    if (!table)
        return names;
    for (int i = 0; i < table->GetCount(); ++i)
        collectReferences(table->GetAt(i)->GetExpression(), names);
    return names;
}

// A null function table is accepted; a name that is neither a variable nor a parameter is then
// unknown.
CFormulaParser::CFormulaParser(const CFunctionTable* functions) : m_functions(functions)
{
    // The only output names that tradingNameValid accepts when m_kind is 4.
    m_reservedNames = {"ENTERLONG", "EXITLONG", "ENTERSHORT", "EXITSHORT"};
}

CFormulaParser::~CFormulaParser()
{
    reset();
}

// Expects a byte as an unsigned value: a negative number, as a signed char would give for a high
// byte, fails every test.
bool CFormulaParser::IsFormulaNameChar(int ch)
{
    if (ch >= 128)
        return true;
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
           ch == '_';
}

// Same as above without the digits, because parsePrimary reads a leading digit as a number.
bool CFormulaParser::IsFormulaNameStartChar(int ch)
{
    if (ch >= 128)
        return true;
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '_';
}

// Drops the results of the last run but leaves the settings m_kind, m_ownName, m_params and
// m_lookup, so one parser can compile again with them.
void CFormulaParser::reset()
{
    m_errors.clear();
    delete m_result;
    m_result = nullptr;
    m_program.reset();
    m_position = 0;
    m_pointwise = true;
    m_references.clear();
}

// A zero byte ends the formula even when m_source goes on after it.
bool CFormulaParser::atEnd(size_t position) const
{
    return position >= m_source.size() || m_source[position] == '\0';
}

bool CFormulaParser::atEnd() const
{
    return atEnd(m_position);
}

// Checked on entry by the parse methods. Once an error is recorded they return null at once, and
// each caller frees the tree it holds.
bool CFormulaParser::stopped() const
{
    return !m_errors.empty() || atEnd();
}

// Looks ahead without a bounds check by the caller: past the end it gives '\0', which matches no
// operator.
char CFormulaParser::peek(size_t offset) const
{
    size_t at = m_position + offset;
    return at < m_source.size() ? m_source[at] : '\0';
}

void CFormulaParser::record(int code, int start, int end)
{
    m_errors.emplace_back(code, start, end);
}

// Creates the table on first use, since a function call may have to set flags on it before the
// first variable is declared.
CVariableTable* CFormulaParser::table()
{
    if (!m_result)
        m_result = new CVariableTable();
    return m_result;
}

// Comments in braces count as blanks. Returns false only after recording an unclosed comment;
// reaching the end of the text is still true, so callers test atEnd or peek themselves.
bool CFormulaParser::skipBlanks()
{
    for (;;) {
        while (!atEnd() && isBlank(m_source[m_position]))
            ++m_position;
        if (atEnd() || m_source[m_position] != '{')
            return true;
        // Comments do not nest: in "{a{b}" the first '}' closes the whole comment. The loop then
        // goes on, as more blanks or another comment may follow.
        size_t close = m_source.find('}', m_position + 1);
        if (close == std::string::npos) {
            record(ERROR_COMMENT, static_cast<int>(m_position), length());
            return false;
        }
        m_position = close + 1;
    }
}

bool CFormulaParser::Compile()
{
    reset();
    m_program.reset(parseProgram());
    // The program stops at the first thing that is not a ';'. In "1 2" the 2 is left over and is
    // reported here.
    if (m_errors.empty() && !atEnd())
        record(ERROR_UNRECOGNISED, static_cast<int>(m_position), length());
    // Only a text without errors has a complete m_references, so the cycle check comes last.
    if (m_errors.empty())
        checkReferenceCycles();
    return m_errors.empty();
}

// Errors are recorded from the inside out while the calls unwind, so the first is the innermost
// one. The pointer is valid only until the next Compile or the parser's end.
const CFormulaError* CFormulaParser::GetFirstError() const
{
    return m_errors.empty() ? nullptr : &m_errors.front();
}

// The caller owns the table from here on. The result is null if nothing was declared, as for a
// blank text, and on a second call.
CVariableTable* CFormulaParser::DetachResult()
{
    CVariableTable* result = m_result;
    m_result = nullptr;
    return result;
}

// Program: statement { ';' statement }.
COperateNodeElement* CFormulaParser::parseProgram()
{
    bool plain = false;
    int start = 0;
    COperateNodeElement* tree = parseStatement(plain, start);
    if (plain) {
        declarePlain(tree, start);
        tree = nullptr;
    }
    for (;;) {
        if (!m_errors.empty() || !skipBlanks() || atEnd() || peek() != ';')
            break;
        // Statements chain to the left: for s1;s2;s3 the tree is SEQUENCE(SEQUENCE(s1,s2),s3). The
        // node is made before the next statement is parsed, so its right side stays null if that
        // fails or if the text ends with ';'.
        COperateNodeElement* sequence = makeNode(NODE_SEQUENCE, tree, nullptr);
        tree = sequence;
        ++m_position;
        COperateNodeElement* next = parseStatement(plain, start);
        if (plain) {
            declarePlain(next, start);
            // The table has taken the expression or it has been deleted, so the program tree must
            // not keep a second pointer to it.
            next = nullptr;
        }
        sequence->m_right = next;
    }
    return tree;
}

// Handles a statement without a name. Takes over the expression on every path: it is either
// deleted with an error or passed to declare under an empty name.
void CFormulaParser::declarePlain(COperateNodeElement* expression, int start)
{
    if (!expression)
        return;
    if (!statementValid(expression)) {
        record(ERROR_SYNTAX, start, static_cast<int>(m_position));
        delete expression;
        return;
    }
    if (!tradingNameValid(std::string())) {
        record(ERROR_TRADING_OUTPUT, start, static_cast<int>(m_position));
        delete expression;
        return;
    }
    declare(std::string(), expression, false);
}

// Sets plain when the statement has no ':'; the returned expression then still has to be declared
// by the caller. Otherwise the expression is already in the table and the returned node holds only
// the name.
COperateNodeElement* CFormulaParser::parseStatement(bool& plain, int& start)
{
    plain = false;
    if (stopped() || !skipBlanks() || atEnd())
        return nullptr;
    start = static_cast<int>(m_position);
    // The left side is parsed as an ordinary list, because only the ':' after it shows that it is
    // a name.
    COperateNodeElement* list = parseList();
    if (!list)
        return nullptr;
    if (!skipBlanks()) {
        delete list;
        return nullptr;
    }
    if (peek() != ':') {
        plain = true;
        return list;
    }
    bool assignment = peek(1) == '=';
    m_position += assignment ? 2 : 1;
    // parseIdentifier makes a NODE_NEW_NAME only for a free name directly before ':'. In A+B:1 the
    // left side is a NODE_ADD, so it is refused here.
    if (list->m_id != NODE_NEW_NAME) {
        record(assignment ? ERROR_ASSIGN_LEFT : ERROR_OUTPUT_LEFT, start,
               static_cast<int>(m_position));
        delete list;
        return nullptr;
    }
    COperateNodeElement* right = parseList();
    if (!right) {
        record(assignment ? ERROR_ASSIGN_RIGHT : ERROR_OUTPUT_RIGHT, static_cast<int>(m_position),
               length());
        delete list;
        return nullptr;
    }
    std::string name = list->m_data ? list->m_data->GetText() : std::string();
    if (!statementValid(right)) {
        record(ERROR_SYNTAX, start, static_cast<int>(m_position));
    } else if (!assignment && !tradingNameValid(name)) {
        record(ERROR_TRADING_OUTPUT, start, static_cast<int>(m_position));
    }
    if (!m_errors.empty()) {
        delete right;
        delete list;
        return nullptr;
    }
    declare(name, right, assignment);
    // The right child stays null since the expression now belongs to the table. The name node goes
    // into the program tree and is freed with it.
    return makeNode(assignment ? NODE_ASSIGNMENT : NODE_OUTPUT, list, nullptr);
}

// Strips style calls from the end: X,COLORFF0000,COLOR00FF00 is LIST(LIST(X,style),style), so two
// steps lead to X. What remains must be one expression, so A,B fails and so does a style on its
// own.
bool CFormulaParser::statementValid(const COperateNodeElement* expression) const
{
    const COperateNodeElement* node = expression;
    while (node && node->m_id == NODE_LIST && node->m_right &&
           node->m_right->m_id == NODE_STYLE_CALL)
        node = node->m_left;
    return node && !containsForbidden(node);
}

// An empty name is not in the set, so with m_kind 4 a plain expression is refused as well.
bool CFormulaParser::tradingNameValid(const std::string& name) const
{
    return m_kind != 4 || m_reservedNames.count(name) != 0;
}

// Takes over the expression. Empty names skip the duplicate check, so a formula can have several
// unnamed lines.
void CFormulaParser::declare(const std::string& name, COperateNodeElement* expression,
                             bool assignment)
{
    CVariableExpression* existing = nullptr;
    if (m_result && !name.empty() && m_result->Lookup(name, existing)) {
        delete expression;
        return;
    }
    auto* variable = new CVariableExpression(name, expression);
    variable->AddStyle(assignment ? VARIABLE_ASSIGNED : VARIABLE_DRAWN);
    // m_pointwise has gathered what parsing this expression found: it is cleared by a function
    // marked as not pointwise or by a variable that lacks the style.
    if (m_pointwise)
        variable->AddStyle(VARIABLE_POINTWISE);
    CVariableTable* result = table();
    // parseFunctionCall runs before the variable exists, so it leaves the look-ahead mark pending
    // on the table. It is moved to the variable here and cleared, or the next variable would get
    // it too.
    if (result->HasPending(VARIABLE_LOOKS_AHEAD)) {
        variable->AddStyle(VARIABLE_LOOKS_AHEAD);
        result->ClearPending(VARIABLE_LOOKS_AHEAD);
    }
    if (!result->Add(name, variable))
        delete variable;
    // The next statement starts afresh.
    m_pointwise = true;
}

// Lists: items at the or level joined by ','.
COperateNodeElement* CFormulaParser::parseList()
{
    if (stopped())
        return nullptr;
    // Kept because parentheses leave no node in the tree; only the source text shows whether the
    // list began with one.
    size_t listStart = m_position;
    COperateNodeElement* tree = parseOr();
    if (!tree)
        return nullptr;
    bool joined = false;
    for (;;) {
        if (!skipBlanks()) {
            delete tree;
            return nullptr;
        }
        if (atEnd() || peek() != ',')
            return tree;
        int comma = static_cast<int>(m_position);
        const int operand = static_cast<int>(++m_position);
        COperateNodeElement* item = parseOr();
        if (!item) {
            record(ERROR_COMMA_RIGHT, operand, length());
            delete tree;
            return nullptr;
        }
        // Looks only at the first pair: a style may not come before an expression, so
        // COLORFF0000,X is refused. Styles behind an expression are left to statementValid.
        if (!joined && tree->m_id == NODE_STYLE_CALL) {
            bool openedByParenthesis = listStart < m_source.size() && m_source[listStart] == '(';
            if (item->m_id != NODE_STYLE_CALL || openedByParenthesis) {
                record(ERROR_STYLE_LIST, comma, static_cast<int>(m_position));
                delete item;
                delete tree;
                return nullptr;
            }
        }
        joined = true;
        tree = makeNode(NODE_LIST, tree, item);
    }
}

// The word must be given in capitals; the text may use either case. The position is not moved, so
// the caller adds the width.
bool CFormulaParser::matchWord(const char* word) const
{
    size_t n = std::strlen(word);
    if (m_position + n > m_source.size())
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(m_source[m_position + i])) != word[i])
            return false;
    // The word must end here, so the first two letters of ORDER are not taken for OR.
    char after = m_position + n < m_source.size() ? m_source[m_position + n] : '\0';
    return !(isAsciiLetter(after) || isAsciiDigit(after));
}

// A missing right operand is marked from just after its operator to the end, so the blanks
// and comments that follow the operator are in the range.
COperateNodeElement* CFormulaParser::parseOr()
{
    if (stopped())
        return nullptr;
    COperateNodeElement* left = parseAnd();
    if (!left)
        return nullptr;
    // Each round puts the tree so far on the left, so a OR b OR c becomes OR(OR(a,b),c). parseAnd
    // takes the operands, so AND binds tighter: a OR b AND c is OR(a,AND(b,c)).
    for (;;) {
        if (!skipBlanks()) {
            delete left;
            return nullptr;
        }
        size_t width = 0;
        if (peek() == '|' && peek(1) == '|')
            width = 2;
        else if (matchWord("OR"))
            width = 2;
        if (!width)
            return left;
        m_position += width;
        const int operand = static_cast<int>(m_position);
        COperateNodeElement* right = parseAnd();
        if (!right) {
            record(ERROR_OR_RIGHT, operand, length());
            delete left;
            return nullptr;
        }
        left = makeNode(NODE_OR, left, right);
    }
}

COperateNodeElement* CFormulaParser::parseAnd()
{
    if (stopped())
        return nullptr;
    COperateNodeElement* left = parseComparison();
    if (!left)
        return nullptr;
    // Works like the loop in parseOr, one level down: the operands are whole comparisons, so a<b
    // AND c>d needs no parentheses.
    for (;;) {
        if (!skipBlanks()) {
            delete left;
            return nullptr;
        }
        size_t width = 0;
        if (peek() == '&' && peek(1) == '&')
            width = 2;
        else if (matchWord("AND"))
            width = 3;
        if (!width)
            return left;
        m_position += width;
        const int operand = static_cast<int>(m_position);
        COperateNodeElement* right = parseComparison();
        if (!right) {
            record(ERROR_AND_RIGHT, operand, length());
            delete left;
            return nullptr;
        }
        left = makeNode(NODE_AND, left, right);
    }
}

// Comparisons chain to the left and are not read as a range: 1<2<3 becomes LESS(LESS(1,2),3),
// which compares the result of 1<2 with 3.
COperateNodeElement* CFormulaParser::parseComparison()
{
    if (stopped())
        return nullptr;
    COperateNodeElement* left = parseAdditive();
    if (!left)
        return nullptr;
    for (;;) {
        if (!skipBlanks()) {
            delete left;
            return nullptr;
        }
        char a = peek(), b = peek(1);
        int id = 0;
        size_t width = 1;
        // The two-character operators are tested first; otherwise "<=" would be taken as '<' and
        // leave the '=' behind as the start of the operand. Both "=" and "==" give NODE_EQUAL,
        // both "<>" and "!=" give NODE_NOT_EQUAL.
        if (a == '<' && b == '=')
            id = NODE_LESS_EQUAL, width = 2;
        else if (a == '>' && b == '=')
            id = NODE_GREATER_EQUAL, width = 2;
        else if (a == '<' && b == '>')
            id = NODE_NOT_EQUAL, width = 2;
        else if (a == '!' && b == '=')
            id = NODE_NOT_EQUAL, width = 2;
        else if (a == '=' && b == '=')
            id = NODE_EQUAL, width = 2;
        else if (a == '<')
            id = NODE_LESS;
        else if (a == '>')
            id = NODE_GREATER;
        else if (a == '=')
            id = NODE_EQUAL;
        if (!id)
            return left;
        m_position += width;
        const int operand = static_cast<int>(m_position);
        COperateNodeElement* right = parseAdditive();
        if (!right) {
            record(ERROR_COMPARISON_RIGHT, operand, length());
            delete left;
            return nullptr;
        }
        left = makeNode(id, left, right);
    }
}

COperateNodeElement* CFormulaParser::parseAdditive()
{
    if (stopped())
        return nullptr;
    COperateNodeElement* left = parseMultiplicative();
    if (!left)
        return nullptr;
    // Grouping from the left is what makes 5-3-1 equal (5-3)-1 = 1 rather than 5-(3-1) = 3.
    for (;;) {
        if (!skipBlanks()) {
            delete left;
            return nullptr;
        }
        char op = peek();
        if (op != '+' && op != '-')
            return left;
        const int operand = static_cast<int>(++m_position);
        COperateNodeElement* right = parseMultiplicative();
        if (!right) {
            record(op == '+' ? ERROR_ADD_RIGHT : ERROR_SUBTRACT_RIGHT, operand, length());
            delete left;
            return nullptr;
        }
        left = makeNode(op == '+' ? NODE_ADD : NODE_SUBTRACT, left, right);
    }
}

COperateNodeElement* CFormulaParser::parseMultiplicative()
{
    if (stopped())
        return nullptr;
    COperateNodeElement* left = parsePower();
    if (!left)
        return nullptr;
    // Products group from the left as well, so 12/3*2 is (12/3)*2 = 8.
    for (;;) {
        if (!skipBlanks()) {
            delete left;
            return nullptr;
        }
        char op = peek();
        if (op != '*' && op != '/')
            return left;
        const int operand = static_cast<int>(++m_position);
        COperateNodeElement* right = parsePower();
        if (!right) {
            record(op == '*' ? ERROR_MULTIPLY_RIGHT : ERROR_DIVIDE_RIGHT, operand, length());
            delete left;
            return nullptr;
        }
        left = makeNode(op == '*' ? NODE_MULTIPLY : NODE_DIVIDE, left, right);
    }
}

COperateNodeElement* CFormulaParser::parsePower()
{
    if (stopped())
        return nullptr;
    COperateNodeElement* left = parseNot();
    if (!left)
        return nullptr;
    // Powers also group from the left: 2^3^2 is (2^3)^2 = 64, not 2^9 = 512.
    for (;;) {
        if (!skipBlanks()) {
            delete left;
            return nullptr;
        }
        if (peek() != '^')
            return left;
        const int operand = static_cast<int>(++m_position);
        COperateNodeElement* right = parseNot();
        if (!right) {
            record(ERROR_POWER_RIGHT, operand, length());
            delete left;
            return nullptr;
        }
        left = makeNode(NODE_POWER, left, right);
    }
}

// Every nesting (brackets, arguments, signs, negations) passes through here: a formula nested
// deeper than any written by hand is refused as a syntax error before the stack runs out.
COperateNodeElement* CFormulaParser::parseNot()
{
    if (stopped() || !skipBlanks() || atEnd())
        return nullptr;
    if (m_depth >= kMaximumNesting) {
        record(ERROR_SYNTAX, static_cast<int>(m_position), length());
        return nullptr;
    }
    // Lowers m_depth again on every way out, error returns included, so the count matches the
    // calls that are open and is back at its old value for the next operand.
    struct Nesting {
        int& depth;
        explicit Nesting(int& d) : depth(d) { ++depth; }
        ~Nesting() { --depth; }
    } nesting(m_depth);
    // A '!' followed by '=' is not a negation; parseUnary then reports it as unrecognised.
    if (peek() != '!' || peek(1) == '=')
        return parseUnary();
    const int from = static_cast<int>(++m_position);
    // The operand is again only a negation or a unary item, so !a=b means (!a)=b, while !!a nests.
    COperateNodeElement* operand = parseNot();
    if (!operand) {
        record(ERROR_NOT_RIGHT, from, length());
        return nullptr;
    }
    return makeNode(NODE_NOT, nullptr, operand);
}

COperateNodeElement* CFormulaParser::parseUnary()
{
    if (stopped() || !skipBlanks() || atEnd())
        return nullptr;
    char ch = peek();
    if (ch == '-') {
        // The character directly before the '-' decides whether it is a sign. In 5--3
        // parseAdditive takes the first '-' and the second follows it, so the result is 5-(-3) =
        // 8.
        bool unary = m_position == 0 || std::strchr("!&(*+,-/:<=>|", m_source[m_position - 1]);
        if (unary) {
            ++m_position;
            // The operand is a whole power, so -2^2 is -1*(2^2) = -4. The sign becomes a
            // multiplication by -1, and no separate node type is needed.
            COperateNodeElement* operand = parsePower();
            if (!operand)
                return nullptr;
            return makeNode(NODE_MULTIPLY, makeNumber(-1.0), operand);
        }
    }
    // A single '|' opens an absolute value. parseOr takes only "||" as its operator, so it stops
    // at the closing '|' and leaves it to be checked here.
    if (ch == '|' && peek(1) != '|') {
        ++m_position;
        COperateNodeElement* body = parseOr();
        if (!body)
            return nullptr;
        if (!skipBlanks()) {
            delete body;
            return nullptr;
        }
        if (peek() != '|') {
            record(ERROR_ABSOLUTE_RIGHT, static_cast<int>(m_position), length());
            delete body;
            return nullptr;
        }
        ++m_position;
        return makeNode(NODE_ABSOLUTE, body, nullptr);
    }
    if (ch == '(') {
        ++m_position;
        // parseList rather than parseOr, so commas are allowed inside. The inner tree is returned
        // as it is, without a node for the parentheses.
        COperateNodeElement* inner = parseList();
        if (!inner)
            return nullptr;
        if (!skipBlanks()) {
            delete inner;
            return nullptr;
        }
        if (peek() != ')') {
            record(ERROR_RIGHT_PARENTHESIS, static_cast<int>(m_position), length());
            delete inner;
            return nullptr;
        }
        ++m_position;
        return inner;
    }
    if (isAsciiDigit(ch) || ch == '\'' || isAsciiLetter(ch) || isHighByte(ch))
        return parsePrimary();
    if (ch == '"')
        return parseReference();
    record(ERROR_UNRECOGNISED, static_cast<int>(m_position), static_cast<int>(m_position) + 1);
    return nullptr;
}

COperateNodeElement* CFormulaParser::parsePrimary()
{
    char ch = peek();
    if (isAsciiDigit(ch))
        return parseNumber();
    if (ch == '\'')
        return parseString();
    return parseIdentifier();
}

COperateNodeElement* CFormulaParser::parseNumber()
{
    size_t start = m_position;
    bool point = false;
    while (!atEnd()) {
        char ch = m_source[m_position];
        if (isAsciiDigit(ch))
            ++m_position;
        else if (ch == '.' && !point)
            point = true, ++m_position;
        else
            break;
    }
    std::string run = m_source.substr(start, m_position - start);
    double value = std::strtod(run.c_str(), nullptr);
    if (!skipBlanks())
        return nullptr;
    // A ':' here means the number was meant as the name of a variable.
    if (peek() == ':') {
        record(ERROR_NAME_STARTS_WITH_DIGIT, static_cast<int>(start), static_cast<int>(m_position));
        return nullptr;
    }
    return makeNumber(value);
}

COperateNodeElement* CFormulaParser::parseString()
{
    size_t start = m_position;
    // Jumps straight to the next quote, so ';', '{' and operators inside a string have no meaning.
    // There is no escape, so a string cannot contain a quote.
    size_t close = m_source.find('\'', start + 1);
    if (close == std::string::npos) {
        record(ERROR_STRING_UNTERMINATED, static_cast<int>(start), static_cast<int>(start));
        return nullptr;
    }
    std::string text = m_source.substr(start + 1, close - start - 1);
    m_position = close + 1;
    return new COperateNodeElement(NODE_STRING, new CNodeElementDataBase(kInvalidValue, text));
}

// Reads a name and decides what it stands for. The order is fixed: operator word, colour,
// variable, parameter, function, so a declared variable is found before a function of the same
// name.
COperateNodeElement* CFormulaParser::parseIdentifier()
{
    size_t start = m_position;
    while (!atEnd()) {
        char ch = m_source[m_position];
        // A high byte takes the next byte with it untested, so a second byte equal to '|' or ':'
        // does not end the name. At the end of the text only one byte is taken, to stay inside it.
        if (isHighByte(ch))
            m_position += atEnd(m_position + 1) ? 1 : 2;
        else if (isAsciiLetter(ch) || isAsciiDigit(ch))
            ++m_position;
        else
            break;
    }
    std::string name = m_source.substr(start, m_position - start);
    int from = static_cast<int>(start), to = static_cast<int>(m_position);
    std::string upper = upperAscii(name);
    // Where a name is expected, an operator word means that its left operand is absent.
    if (upper == "AND") {
        record(ERROR_AND_LEFT, from, to);
        return nullptr;
    }
    if (upper == "OR") {
        record(ERROR_OR_LEFT, from, to);
        return nullptr;
    }
    if (name.compare(0, 5, "COLOR") == 0) {
        if (name == "COLOR") {
            record(ERROR_COLOUR, from, to);
            return nullptr;
        }
        const BuiltinFunction* colourRow =
            m_functions ? m_functions->FindFunction("COLOR") : nullptr;
        // COLOR and six more characters make 11. COLORFF0000 becomes a COLOR style call with the
        // argument 0xFF0000 = 16711680. A function listed under the full name comes first and is
        // handled further down.
        if (name.size() == 11 && colourRow && !m_functions->FindFunction(name)) {
            std::string digits = name.substr(5);
            char* end = nullptr;
            long value = std::strtol(digits.c_str(), &end, 16);
            // All six characters must be hexadecimal; strtol stops early at another one, as in
            // COLORFF00GG, and the colour is refused.
            if (end == digits.c_str() + 6) {
                auto* data = new CNodeElementFun();
                data->SetFunction(colourRow);
                data->SetText("COLOR");
                data->Arguments().push_back(makeNumber(static_cast<double>(value)));
                return new COperateNodeElement(NODE_STYLE_CALL, data);
            }
            record(ERROR_COLOUR, from, to);
            return nullptr;
        }
    }
    CVariableExpression* variable = nullptr;
    bool isVariable = m_result && m_result->Lookup(name, variable);
    bool isParameter = !isVariable && m_params && m_params->Find(name) != nullptr;
    const BuiltinFunction* row =
        (!isVariable && !isParameter && m_functions) ? m_functions->FindFunction(name) : nullptr;
    if (!skipBlanks())
        return nullptr;
    // A ':' makes this the left side of a declaration, so the name has to be free. Each kind of
    // clash has its own error.
    if (peek() == ':') {
        int colon = static_cast<int>(m_position);
        if (isVariable)
            record(ERROR_VARIABLE_REDEFINED, from, colon);
        else if (isParameter)
            record(ERROR_VARIABLE_IS_PARAMETER, from, colon);
        else if (row)
            record(ERROR_VARIABLE_IS_FUNCTION, from, colon);
        else
            return new COperateNodeElement(NODE_NEW_NAME,
                                           new CNodeElementDataBase(kInvalidValue, name));
        return nullptr;
    }
    if (isVariable) {
        // A variable built on earlier ones inherits their limits: if A is not pointwise, then
        // B:=A+1 is not either.
        if (!variable->HasStyle(VARIABLE_POINTWISE))
            m_pointwise = false;
        return new COperateNodeElement(NODE_VARIABLE,
                                       new CNodeElementDataBase(kInvalidValue, name));
    }
    if (isParameter)
        return new COperateNodeElement(NODE_PARAMETER,
                                       new CNodeElementDataBase(kInvalidValue, name));
    if (row)
        return parseFunctionCall(row, from, name);
    record(ERROR_UNKNOWN_NAME, from, to);
    return nullptr;
}

// An optional parenthesised list; false after an error.
bool CFormulaParser::parseArgumentList(COperateNodeElement*& list)
{
    // On failure the list may already be filled, so the caller must delete it. Without '(' the
    // result is true with a null list, which means no arguments; "()" is an error, as parseList
    // needs an item.
    list = nullptr;
    if (!skipBlanks())
        return false;
    if (peek() != '(')
        return true;
    ++m_position;
    list = parseList();
    if (!list)
        return false;
    if (!skipBlanks())
        return false;
    if (peek() != ')') {
        record(ERROR_RIGHT_PARENTHESIS, static_cast<int>(m_position), length());
        return false;
    }
    ++m_position;
    return true;
}

COperateNodeElement* CFormulaParser::parseFunctionCall(const BuiltinFunction* row, int start,
                                                       const std::string& name)
{
    COperateNodeElement* list = nullptr;
    if (!parseArgumentList(list)) {
        delete list;
        return nullptr;
    }
    std::vector<COperateNodeElement*> arguments;
    collectArguments(list, arguments);
    int count = static_cast<int>(arguments.size());
    // For functions with variable arguments the table's count is a minimum, for the others it must
    // match exactly.
    bool countOk = (row->category & CATEGORY_VARIABLE_ARGUMENTS) ? count >= row->argumentCount
                                                                 : count == row->argumentCount;
    if (!countOk) {
        record(ERROR_ARGUMENTS, start, static_cast<int>(m_position));
        delete list;
        return nullptr;
    }
    auto* data = new CNodeElementFun();
    data->SetFunction(row);
    data->SetText(name);
    // The originals stay in the list that becomes m_left, so the data gets clones. With shared
    // nodes two owners would free the same argument.
    for (COperateNodeElement* argument : arguments)
        data->Arguments().push_back(argument->Clone());
    bool style = (row->category & CATEGORY_STYLE) != 0;
    auto* node = new COperateNodeElement(style ? NODE_STYLE_CALL : NODE_CALL, data);
    node->m_left = list;
    int category = row->category;
    // Only the first matching category counts. The flags are for the whole table and show what
    // data the formula needs.
    if (category & CATEGORY_INDEX)
        table()->SetFlags(TABLE_NEEDS_INDEX_OR_QUOTE, true);
    else if (category & CATEGORY_FINANCE)
        table()->SetFlags(TABLE_NEEDS_FINANCE, true);
    else if (category & CATEGORY_DYNAMIC_QUOTE)
        table()->SetFlags(TABLE_NEEDS_INDEX_OR_QUOTE, true);
    if (category & CATEGORY_NOT_POINTWISE)
        m_pointwise = false;
    if (category & CATEGORY_LOOKS_AHEAD)
        table()->SetPending(VARIABLE_LOOKS_AHEAD);
    return node;
}

// "FORMULA.LINE#PERIOD" optionally followed by numbers in parentheses.
COperateNodeElement* CFormulaParser::parseReference()
{
    size_t start = m_position;
    size_t contentStart = start + 1;
    size_t close = m_source.find('"', contentStart);
    std::string content;
    if (close == std::string::npos) {
        // The run ends at the end of the text, whose last character is taken for the quote.
        size_t end = m_source.size();
        content = end > contentStart ? m_source.substr(contentStart, end - 1 - contentStart) : "";
        m_position = end;
    } else {
        content = m_source.substr(contentStart, close - contentStart);
        m_position = close + 1;
    }
    std::string formulaName, lineName, periodName = "DEFAULT";
    // "MACD.DIF#DAY" gives formula MACD, line DIF and period DAY. Without '#' the period stays
    // DEFAULT; without a dot the whole text is the line name and the formula name is empty. Only
    // the first '#' and the first dot split.
    size_t hash = content.find('#');
    std::string beforeHash = content.substr(0, hash);
    if (hash != std::string::npos)
        periodName = content.substr(hash + 1);
    size_t dot = beforeHash.find('.');
    if (dot == std::string::npos)
        lineName = beforeHash;
    else {
        formulaName = beforeHash.substr(0, dot);
        lineName = beforeHash.substr(dot + 1);
    }
    COperateNodeElement* list = nullptr;
    if (!atEnd() && !parseArgumentList(list)) {
        delete list;
        return nullptr;
    }
    std::vector<COperateNodeElement*> arguments;
    collectArguments(list, arguments);
    // Only plain numbers are allowed. A signed one such as -5 is refused too, because parseUnary
    // turns it into a NODE_MULTIPLY.
    for (COperateNodeElement* argument : arguments)
        if (argument->m_id != NODE_NUMBER) {
            record(ERROR_ARGUMENTS, static_cast<int>(start), static_cast<int>(m_position));
            delete list;
            return nullptr;
        }
    // Unlike in parseFunctionCall the arguments are moved, not cloned: the list nodes go, and the
    // items pass to the data below. It must come after the check, whose error path frees the whole
    // list.
    releaseListSkeleton(list);
    auto* data = new CNodeElementFun();
    data->SetText(upperAscii(formulaName));
    // Fixed layout of a reference: argument 0 is the line name, 1 the period, and the numbers
    // follow from 2. The names are stored in capitals.
    data->Arguments().push_back(new COperateNodeElement(
        NODE_STRING, new CNodeElementDataBase(kInvalidValue, upperAscii(lineName))));
    data->Arguments().push_back(new COperateNodeElement(
        NODE_STRING, new CNodeElementDataBase(kInvalidValue, upperAscii(periodName))));
    for (COperateNodeElement* argument : arguments)
        data->Arguments().push_back(argument);
    // The text range is kept so that checkReferenceCycles can mark this reference after parsing
    // has ended.
    m_references.push_back(
        {data->GetText(), static_cast<int>(start), static_cast<int>(m_position)});
    return new COperateNodeElement(NODE_REFERENCE, data);
}

void CFormulaParser::checkReferenceCycles()
{
    // Without a name of its own the formula cannot be recognised in a chain of references.
    if (m_ownName.empty())
        return;
    std::string own = upperAscii(m_ownName);
    for (const Reference& reference : m_references) {
        if (reference.formulaName.empty())
            continue;
        // Depth-first walk over what the referenced formulas refer to; a visited set keeps a
        // cycle among the others from looping here.
        std::set<std::string> visited;
        // If A is compiled, A refers to B, B to C and C to A, the walk goes from B over C to A and
        // returns true. It is a std::function because it has to call itself.
        std::function<bool(const std::string&)> leadsBack = [&](const std::string& name) {
            if (upperAscii(name) == own)
                return true;
            // Without a lookup only a direct reference to the own name is found. The name is
            // entered before its references are followed, so a formula met again ends that branch.
            if (!m_lookup || !visited.insert(upperAscii(name)).second)
                return false;
            for (const std::string& next : m_lookup->ReferencedFormulas(name))
                if (leadsBack(next))
                    return true;
            return false;
        };
        if (leadsBack(reference.formulaName)) {
            // Marks the reference in this text that starts the chain, not the one that closes it,
            // and stops at the first such reference.
            record(ERROR_REFERENCE, reference.start, reference.end);
            return;
        }
    }
}

} // namespace formula
