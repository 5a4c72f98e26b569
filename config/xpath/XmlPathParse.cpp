// Tokenizer and recursive-descent parser of XPath 1.0 (the grammar of the W3C recommendation,
// without variables and namespaces, which no key of the system uses).
#include "XmlPathAst.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace xmlpath {
namespace {

// Turns the text of an XPath expression into a tree of Expression nodes, or into a null pointer
// when the text is not accepted. Lexer cuts the whole text into a token vector closed by End, and
// Parser then walks that vector forward with one function per precedence level, from parseOr at
// the loosest down to parsePathExpr and parseStep. The levels share the token index and the
// nesting depth, and a null from a lower level travels up to parseExpression. While a step is
// built, its predicates are also checked for dependence on the node's position.
enum class Tok {
    End,
    LParen,
    RParen,
    LBracket,
    RBracket,
    Dot,
    DotDot,
    At,
    Comma,
    ColonColon,
    Slash,
    SlashSlash,
    Pipe,
    Plus,
    Minus,
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    Star,
    Literal,
    Number,
    Name,
    Error,
};

struct Token {
    Tok kind = Tok::End;
    std::string text;
    double number = 0;
};

bool isNameStart(unsigned char c)
{
    return std::isalpha(c) || c == '_' || c >= 0x80;
}
bool isNameChar(unsigned char c)
{
    // Hyphen, dot and colon continue a name but cannot start one, so "a-1" is a single name, while
    // "a - 1" is a subtraction.
    return isNameStart(c) || std::isdigit(c) || c == '-' || c == '.' || c == ':';
}

class Lexer {
public:
    explicit Lexer(const std::string& text) : m_text(text) {}

    // On success the last element of out is End, which Parser::peek relies on. On failure out
    // keeps the tokens read before the error, and parseExpression drops them.
    bool run(std::vector<Token>& out)
    {
        for (;;) {
            Token token = next();
            if (token.kind == Tok::Error)
                return false;
            out.push_back(token);
            if (token.kind == Tok::End)
                return true;
        }
    }

private:
    Token next()
    {
        while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos])))
            ++m_pos;
        Token t;
        if (m_pos >= m_text.size())
            return t;
        const char c = m_text[m_pos];
        // A zero byte stands for "no next character", so the two-character tests below fail at the
        // end of the text: a final "<" becomes Less and a final "!" an Error.
        const char n = m_pos + 1 < m_text.size() ? m_text[m_pos + 1] : '\0';
        auto single = [&](Tok kind, size_t length = 1) {
            t.kind = kind;
            m_pos += length;
            return t;
        };
        switch (c) {
        case '(':
            return single(Tok::LParen);
        case ')':
            return single(Tok::RParen);
        case '[':
            return single(Tok::LBracket);
        case ']':
            return single(Tok::RBracket);
        case '@':
            return single(Tok::At);
        case ',':
            return single(Tok::Comma);
        case '|':
            return single(Tok::Pipe);
        case '+':
            return single(Tok::Plus);
        case '-':
            return single(Tok::Minus);
        case '=':
            return single(Tok::Equal);
        // The kind is Star in both of its roles; the parser decides from the place whether it
        // multiplies or matches any name. "* * *" is thus a product of two name tests.
        case '*':
            return single(Tok::Star);
        case '/':
            return n == '/' ? single(Tok::SlashSlash, 2) : single(Tok::Slash);
        case ':':
            return n == ':' ? single(Tok::ColonColon, 2) : single(Tok::Error);
        case '!':
            return n == '=' ? single(Tok::NotEqual, 2) : single(Tok::Error);
        case '<':
            return n == '=' ? single(Tok::LessEqual, 2) : single(Tok::Less);
        case '>':
            return n == '=' ? single(Tok::GreaterEqual, 2) : single(Tok::Greater);
        case '"':
        case '\'': {
            // A literal runs to the next quote of the same kind and knows no escapes. A plain byte
            // search is enough for GBK, whose trail bytes start at 0x40, above the codes of both
            // quote characters.
            const size_t close = m_text.find(c, m_pos + 1);
            if (close == std::string::npos)
                return single(Tok::Error);
            t.kind = Tok::Literal;
            t.text = m_text.substr(m_pos + 1, close - m_pos - 1);
            m_pos = close + 1;
            return t;
        }
        default:
            break;
        }
        // The order of the dot tests matters: ".." comes first, then a number such as ".5", and a
        // lone "." only once the other readings are ruled out.
        if (c == '.' && n == '.')
            return single(Tok::DotDot, 2);
        if (std::isdigit(static_cast<unsigned char>(c)) ||
            (c == '.' && std::isdigit(static_cast<unsigned char>(n)))) {
            const size_t start = m_pos;
            // No sign and no exponent are read: "-2" is Minus and Number, and "1e5" becomes the
            // number 1 followed by the name e5, which the parser refuses. Both "1." and ".5" pass.
            while (m_pos < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_pos])))
                ++m_pos;
            if (m_pos < m_text.size() && m_text[m_pos] == '.') {
                ++m_pos;
                while (m_pos < m_text.size() &&
                       std::isdigit(static_cast<unsigned char>(m_text[m_pos])))
                    ++m_pos;
            }
            t.kind = Tok::Number;
            t.number = std::strtod(m_text.substr(start, m_pos - start).c_str(), nullptr);
            return t;
        }
        if (c == '.')
            return single(Tok::Dot);
        if (isNameStart(static_cast<unsigned char>(c))) {
            const size_t start = m_pos;
            while (m_pos < m_text.size()) {
                const unsigned char b = static_cast<unsigned char>(m_text[m_pos]);
                // "a::b": the name stops before the axis separator.
                if (b == ':' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == ':')
                    break;
                if (!isNameChar(b))
                    break;
                // A GBK lead byte carries its trail byte, whatever that byte is.
                if (b >= 0x81 && b <= 0xFE && m_pos + 1 < m_text.size())
                    ++m_pos;
                ++m_pos;
            }
            t.kind = Tok::Name;
            t.text = m_text.substr(start, m_pos - start);
            return t;
        }
        return single(Tok::Error);
    }

    const std::string& m_text;
    size_t m_pos = 0;
};

// Looks through both operands and the arguments. Predicates inside a path's steps are not entered,
// because position() and last() there count the nodes of that inner step: "b[last()] = 1" does not
// depend on the outer position.
bool usesPosition(const Expression& e)
{
    if (e.kind == ExprKind::Function && (e.text == "position" || e.text == "last"))
        return true;
    if (e.left && usesPosition(*e.left))
        return true;
    if (e.right && usesPosition(*e.right))
        return true;
    for (const auto& a : e.arguments)
        if (usesPosition(*a))
            return true;
    return false;
}

// A predicate whose value is always a boolean and that never asks for the position keeps the
// same meaning whatever the proximity position of the node.
bool isPositionIndependent(const Expression& e)
{
    switch (e.kind) {
    case ExprKind::Or:
    case ExprKind::And:
    case ExprKind::Equal:
    case ExprKind::NotEqual:
    case ExprKind::Less:
    case ExprKind::LessEqual:
    case ExprKind::Greater:
    case ExprKind::GreaterEqual:
        return !usesPosition(e);
    case ExprKind::Path:
    case ExprKind::Union:
        return e.start == nullptr || !usesPosition(e);
    case ExprKind::Function:
        // These functions give a boolean. One that gives a number, such as count(), yields false
        // here, since a numeric predicate is compared with the position.
        return (e.text == "not" || e.text == "boolean" || e.text == "contains" ||
                e.text == "starts-with" || e.text == "true" || e.text == "false") &&
               !usesPosition(e);
    default:
        // A bare number lands here, as "[3]" means position() = 3. Kinds not listed above count as
        // dependent, which at worst gives up the flag where it could have stayed.
        return false;
    }
}

class Parser {
public:
    explicit Parser(std::vector<Token> tokens) : m_tokens(std::move(tokens)) {}

    // Tokens left over after a complete expression make the whole text fail, so "a b" gives null
    // although "a" was parsed. An empty text gives null too, because its single End token starts
    // no step.
    std::unique_ptr<Expression> parseAll()
    {
        auto e = parseOr();
        if (!e || peek().kind != Tok::End)
            return nullptr;
        return e;
    }

private:
    const Token& peek(size_t ahead = 0) const
    {
        const size_t i = m_index + ahead;
        // Reading past the end yields the last token, which is End, so looking ahead needs no
        // check by the caller. The vector must therefore hold at least one token.
        return i < m_tokens.size() ? m_tokens[i] : m_tokens.back();
    }
    bool accept(Tok kind)
    {
        if (peek().kind != kind)
            return false;
        ++m_index;
        return true;
    }
    bool isOperatorName(const char* name) const
    {
        // The lexer has no kinds for or, and, div and mod. They are plain names that act as
        // operators only where a left operand has just been read, so in "or or or" the outer two
        // are element names.
        return peek().kind == Tok::Name && peek().text == name;
    }

    // A chain of operators ("1*1*1...") builds its tree in a loop, without nesting, yet is
    // evaluated (and freed) recursively: a tree taller than the nesting limit is refused too.
    static std::unique_ptr<Expression> binary(ExprKind kind, std::unique_ptr<Expression> l,
                                              std::unique_ptr<Expression> r)
    {
        // Both operands must be non-null, and a null result means the tree grew too tall. In a
        // chain such as 1+1+1 the left side gains one level per operator, although the parser
        // itself does not nest.
        const int height = std::max(l->height, r->height) + 1;
        if (height > kMaximumDepth)
            return nullptr;
        auto e = std::make_unique<Expression>();
        e->kind = kind;
        e->height = height;
        e->left = std::move(l);
        e->right = std::move(r);
        return e;
    }

    // Nesting deeper than any key path needs is refused, so a hostile text cannot exhaust
    // the stack.
    static constexpr int kMaximumDepth = 128;

    // Raises the count on entry and lowers it on every way out, including the early null returns.
    // The limit is tested after the raise, so a refused level is undone as well.
    struct DepthGuard {
        int& depth;
        explicit DepthGuard(int& d) : depth(++d) {}
        ~DepthGuard() { --depth; }
    };

    // This is the way back in for parentheses, predicates and function arguments, so counting here
    // and in parseUnary covers the recursion. A pair of parentheses costs one level in each of the
    // two: with the limit of 128, 63 nested pairs around a number pass, since 2 * 63 + 2 = 128,
    // and a 64th is refused.
    std::unique_ptr<Expression> parseOr()
    {
        DepthGuard guard(m_depth);
        if (m_depth > kMaximumDepth)
            return nullptr;
        auto l = parseAnd();
        while (l && isOperatorName("or")) {
            ++m_index;
            auto r = parseAnd();
            if (!r)
                return nullptr;
            l = binary(ExprKind::Or, std::move(l), std::move(r));
        }
        return l;
    }
    std::unique_ptr<Expression> parseAnd()
    {
        auto l = parseEquality();
        while (l && isOperatorName("and")) {
            ++m_index;
            auto r = parseEquality();
            if (!r)
                return nullptr;
            l = binary(ExprKind::And, std::move(l), std::move(r));
        }
        return l;
    }
    std::unique_ptr<Expression> parseEquality()
    {
        auto l = parseRelational();
        while (l && (peek().kind == Tok::Equal || peek().kind == Tok::NotEqual)) {
            const ExprKind kind = peek().kind == Tok::Equal ? ExprKind::Equal : ExprKind::NotEqual;
            ++m_index;
            auto r = parseRelational();
            if (!r)
                return nullptr;
            l = binary(kind, std::move(l), std::move(r));
        }
        return l;
    }
    std::unique_ptr<Expression> parseRelational()
    {
        auto l = parseAdditive();
        for (;;) {
            ExprKind kind;
            switch (peek().kind) {
            case Tok::Less:
                kind = ExprKind::Less;
                break;
            case Tok::LessEqual:
                kind = ExprKind::LessEqual;
                break;
            case Tok::Greater:
                kind = ExprKind::Greater;
                break;
            case Tok::GreaterEqual:
                kind = ExprKind::GreaterEqual;
                break;
            default:
                return l;
            }
            if (!l)
                return nullptr;
            ++m_index;
            auto r = parseAdditive();
            if (!r)
                return nullptr;
            l = binary(kind, std::move(l), std::move(r));
        }
    }
    std::unique_ptr<Expression> parseAdditive()
    {
        auto l = parseMultiplicative();
        while (l && (peek().kind == Tok::Plus || peek().kind == Tok::Minus)) {
            const ExprKind kind = peek().kind == Tok::Plus ? ExprKind::Add : ExprKind::Subtract;
            ++m_index;
            auto r = parseMultiplicative();
            if (!r)
                return nullptr;
            // The result becomes the new left operand, which groups from the left: "5 - 2 - 1" is
            // (5 - 2) - 1 = 2, not 4. The other binary levels group the same way.
            l = binary(kind, std::move(l), std::move(r));
        }
        return l;
    }
    std::unique_ptr<Expression> parseMultiplicative()
    {
        auto l = parseUnary();
        for (;;) {
            if (!l)
                return nullptr;
            ExprKind kind;
            // An operand is complete at this point, so "*" can only multiply here. At the start of
            // a step it is taken by parseStep instead.
            if (peek().kind == Tok::Star)
                kind = ExprKind::Multiply;
            else if (isOperatorName("div"))
                kind = ExprKind::Divide;
            else if (isOperatorName("mod"))
                kind = ExprKind::Modulo;
            else
                return l;
            ++m_index;
            auto r = parseUnary();
            if (!r)
                return nullptr;
            l = binary(kind, std::move(l), std::move(r));
        }
    }
    std::unique_ptr<Expression> parseUnary()
    {
        DepthGuard guard(m_depth);
        if (m_depth > kMaximumDepth)
            return nullptr;
        if (accept(Tok::Minus)) {
            // Each sign takes one level of recursion, so a long run of minus signs meets the depth
            // limit. The sign binds tighter than "*" but looser than "|": "-a|b" negates the
            // union.
            auto operand = parseUnary();
            if (!operand)
                return nullptr;
            auto e = std::make_unique<Expression>();
            e->kind = ExprKind::Negate;
            e->height = operand->height + 1;
            e->left = std::move(operand);
            return e;
        }
        return parseUnion();
    }
    std::unique_ptr<Expression> parseUnion()
    {
        auto l = parsePathExpr();
        while (l && accept(Tok::Pipe)) {
            auto r = parsePathExpr();
            if (!r)
                return nullptr;
            l = binary(ExprKind::Union, std::move(l), std::move(r));
        }
        return l;
    }

    // Tells a primary expression from a location path by looking at most one token past the
    // current one. The name processing-instruction is kept out of the function calls and is then
    // refused by parseStep, which has no node test for it.
    bool startsPrimary() const
    {
        const Token& t = peek();
        if (t.kind == Tok::LParen || t.kind == Tok::Literal || t.kind == Tok::Number)
            return true;
        // A function call: a name followed by "(" that is not a node type test.
        if (t.kind == Tok::Name && peek(1).kind == Tok::LParen)
            return t.text != "node" && t.text != "text" && t.text != "comment" &&
                   t.text != "processing-instruction";
        return false;
    }

    std::unique_ptr<Expression> parsePathExpr()
    {
        auto path = std::make_unique<Expression>();
        path->kind = ExprKind::Path;
        if (startsPrimary()) {
            auto primary = parsePrimary();
            if (!primary)
                return nullptr;
            std::vector<std::unique_ptr<Expression>> predicates;
            // Predicates after a primary filter its whole result: in "(a/b)[1]" they go to
            // startPredicates, whereas in "a/b[1]" they belong to the step b.
            while (peek().kind == Tok::LBracket) {
                auto p = parsePredicate();
                if (!p)
                    return nullptr;
                predicates.push_back(std::move(p));
            }
            if (peek().kind != Tok::Slash && peek().kind != Tok::SlashSlash) {
                // With neither predicates nor steps the primary goes back unwrapped, so "3" stays
                // a Number and isPositionIndependent can tell it from a path.
                if (predicates.empty())
                    return primary;
            }
            path->start = std::move(primary);
            path->startPredicates = std::move(predicates);
            if (!parseRelativeSteps(*path, false))
                return nullptr;
            return path;
        }
        if (peek().kind == Tok::Slash || peek().kind == Tok::SlashSlash) {
            path->absolute = true;
            // A lone "/" is complete, but "//" needs a step after it and fails in
            // parseRelativeSteps without one. In the other cases the separator is left unread,
            // because parseRelativeSteps expects to find it.
            if (peek().kind == Tok::Slash && !startsStep(peek(1))) {
                ++m_index; // "/" alone: the document
                return path;
            }
            if (!parseRelativeSteps(*path, false))
                return nullptr;
            return path;
        }
        if (!parseRelativeSteps(*path, true))
            return nullptr;
        return path;
    }

    static bool startsStep(const Token& t)
    {
        return t.kind == Tok::Name || t.kind == Tok::Star || t.kind == Tok::At ||
               t.kind == Tok::Dot || t.kind == Tok::DotDot;
    }

    static Step descendantOrSelfNode()
    {
        Step s;
        s.axis = Axis::DescendantOrSelf;
        s.test = NodeTest::AnyNode;
        return s;
    }

    // Steps separated by "/" or "//"; with leadingStep the first step has no separator.
    bool parseRelativeSteps(Expression& path, bool leadingStep)
    {
        if (leadingStep) {
            if (!parseStep(path))
                return false;
        }
        for (;;) {
            if (accept(Tok::Slash)) {
                if (!parseStep(path))
                    return false;
            } else if (accept(Tok::SlashSlash)) {
                // "//" is short for "/descendant-or-self::node()/", so "a//b" makes three steps.
                path.steps.push_back(descendantOrSelfNode());
                if (!parseStep(path))
                    return false;
            } else {
                return true;
            }
        }
    }

    bool parseStep(Expression& path)
    {
        Step step;
        // The abbreviated steps "." and ".." return before the predicate loop, so ".[1]" is
        // refused: its bracket is left over.
        if (accept(Tok::Dot)) {
            step.axis = Axis::Self;
            step.test = NodeTest::AnyNode;
            path.steps.push_back(std::move(step));
            return true;
        }
        if (accept(Tok::DotDot)) {
            step.axis = Axis::Parent;
            step.test = NodeTest::AnyNode;
            path.steps.push_back(std::move(step));
            return true;
        }
        if (accept(Tok::At)) {
            step.axis = Axis::Attribute;
        } else if (peek().kind == Tok::Name && peek(1).kind == Tok::ColonColon) {
            static const struct {
                const char* name;
                Axis axis;
            } axes[] = {
                {"child", Axis::Child},
                {"descendant", Axis::Descendant},
                {"descendant-or-self", Axis::DescendantOrSelf},
                {"self", Axis::Self},
                {"parent", Axis::Parent},
                {"ancestor", Axis::Ancestor},
                {"ancestor-or-self", Axis::AncestorOrSelf},
                {"following-sibling", Axis::FollowingSibling},
                {"preceding-sibling", Axis::PrecedingSibling},
                {"attribute", Axis::Attribute},
            };
            bool known = false;
            for (const auto& a : axes) {
                if (peek().text == a.name) {
                    step.axis = a.axis;
                    known = true;
                }
            }
            if (!known)
                return false; // following, preceding and namespace are not offered
            m_index += 2;
        }
        if (accept(Tok::Star)) {
            step.test = NodeTest::AnyName;
        } else if (peek().kind == Tok::Name) {
            const std::string name = peek().text;
            ++m_index;
            // The parenthesis decides: "text()" is a node test, while "text" alone matches by that
            // name.
            if (accept(Tok::LParen)) {
                if (name == "text")
                    step.test = NodeTest::Text;
                else if (name == "node")
                    step.test = NodeTest::AnyNode;
                else if (name == "comment")
                    step.test = NodeTest::Comment;
                else
                    return false;
                if (!accept(Tok::RParen))
                    return false;
            } else {
                step.test = NodeTest::Name;
                step.name = name;
            }
        } else {
            return false;
        }
        while (peek().kind == Tok::LBracket) {
            auto p = parsePredicate();
            if (!p)
                return false;
            // One predicate that needs the position clears the flag for the whole step, and
            // nothing here sets it again.
            if (!isPositionIndependent(*p))
                step.positionIndependent = false;
            step.predicates.push_back(std::move(p));
        }
        path.steps.push_back(std::move(step));
        return true;
    }

    std::unique_ptr<Expression> parsePredicate()
    {
        if (!accept(Tok::LBracket))
            return nullptr;
        auto e = parseOr();
        if (!e || !accept(Tok::RBracket))
            return nullptr;
        return e;
    }

    std::unique_ptr<Expression> parsePrimary()
    {
        auto e = std::make_unique<Expression>();
        if (accept(Tok::LParen)) {
            auto inner = parseOr();
            if (!inner || !accept(Tok::RParen))
                return nullptr;
            return inner;
        }
        if (peek().kind == Tok::Literal) {
            e->kind = ExprKind::Literal;
            e->text = peek().text;
            ++m_index;
            return e;
        }
        if (peek().kind == Tok::Number) {
            e->kind = ExprKind::Number;
            e->number = peek().number;
            ++m_index;
            return e;
        }
        if (peek().kind == Tok::Name) {
            e->kind = ExprKind::Function;
            // The name is not compared with a list of functions and the arguments are not counted,
            // so "foo(1)" parses.
            e->text = peek().text;
            ++m_index;
            if (!accept(Tok::LParen))
                return nullptr;
            if (!accept(Tok::RParen)) {
                for (;;) {
                    auto a = parseOr();
                    if (!a)
                        return nullptr;
                    e->arguments.push_back(std::move(a));
                    // An argument must follow each comma: "f()" passes, while "f(a,)" fails
                    // because parseOr finds no operand at the closing parenthesis.
                    if (accept(Tok::RParen))
                        break;
                    if (!accept(Tok::Comma))
                        return nullptr;
                }
            }
            return e;
        }
        return nullptr;
    }

    std::vector<Token> m_tokens;
    // Only moves forward; choices are made by looking ahead with peek, not by going back.
    size_t m_index = 0;
    int m_depth = 0;
};

} // namespace

// A bad token, a grammar error and an expression nested too deeply all give the same null, with no
// reason attached. On success the caller owns the tree.
std::unique_ptr<Expression> parseExpression(const std::string& text)
{
    std::vector<Token> tokens;
    Lexer lexer(text);
    if (!lexer.run(tokens))
        return nullptr;
    Parser parser(std::move(tokens));
    return parser.parseAll();
}

} // namespace xmlpath
