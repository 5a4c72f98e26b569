// The compiler: texts that compile to their trees, broken texts with their first error code and
// its byte range, and the variable table it declares.
#include <cstdio>

#include "FormulaFixture.h"

using namespace formula;
using namespace formula::test;

namespace {

// Runs source texts through the parser and compares the outcome as plain data: a tree written as
// prefix text, or the first error's code and byte range. The fixture's compile sets the kind and
// the source before each run, so one parser serves many texts within a test. A table taken with
// DetachResult belongs to the test, which frees it.
std::string dump(const COperateNodeElement* node)
{
    if (!node)
        return "-";
    // Indexed by node id, so the order has to follow the node enumeration. Ids without an operator
    // sign hold an empty string.
    static const char* kSymbols[] = {"",   "",   "",   "",    "",   "",    "",  "",  "!",
                                     "^",  "*",  "/",  "+",   "-",  "abs", "<", ">", "=",
                                     "<=", ">=", "<>", "and", "or", "",    "",  ","};
    const CNodeElementDataBase* data = node->m_data;
    // A node without an argument list gives empty text, so a bare C is written as C().
    auto arguments = [&]() {
        std::string text;
        if (const NodeArray* list = data->GetArguments())
            for (size_t i = 0; i < list->size(); ++i)
                text += (i ? "," : "") + dump((*list)[i]);
        return text;
    };
    char number[64];
    switch (node->m_id) {
    case NODE_NUMBER:
        // Ten digits keep the colour 16711935 whole, where the default six would give 1.67119e+07;
        // trailing zeros are dropped, so 12. reads 12.
        std::snprintf(number, sizeof number, "%.10g", data->GetValue());
        return number;
    case NODE_VARIABLE:
        return "var:" + data->GetText();
    case NODE_PARAMETER:
        return "param:" + data->GetText();
    case NODE_STRING:
        return "'" + data->GetText() + "'";
    case NODE_CALL:
        return data->GetText() + "(" + arguments() + ")";
    case NODE_STYLE_CALL:
        return "style:" + data->GetText() + "(" + arguments() + ")";
    case NODE_REFERENCE:
        return "ref:" + data->GetText() + "(" + arguments() + ")";
    // The operand of a negation hangs on the right, that of an absolute value on the left.
    case NODE_NOT:
        return "(! " + dump(node->m_right) + ")";
    case NODE_ABSOLUTE:
        return "(abs " + dump(node->m_left) + ")";
    default:
        // The bounds keep the index inside kSymbols. Other ids come out as a question mark and the
        // number, which matches no expected tree.
        if (node->m_id >= NODE_POWER && node->m_id <= NODE_LIST)
            return std::string("(") + kSymbols[node->m_id] + " " + dump(node->m_left) + " " +
                   dump(node->m_right) + ")";
        return "?" + std::to_string(node->m_id);
    }
}

// "name=tree;name=tree" for every declared variable.
std::string dumpTable(const CVariableTable* table)
{
    std::string text;
    // A null table, as a blank text gives, yields empty text.
    for (int i = 0; table && i < table->GetCount(); ++i)
        text += (i ? ";" : "") + table->GetAt(i)->GetName() + "=" +
                dump(table->GetAt(i)->GetExpression());
    return text;
}

struct CompiledCase {
    const char* source;
    const char* tree;
};

// The range is in bytes, with the end exclusive: in "A:AND" the word covers 2 to 5. Equal ends
// mark a point, such as the end of the text where an operand is missing. The kind is the one
// passed to the parser.
struct BrokenCase {
    const char* source;
    int code;
    int start;
    int end;
    int kind;
};

class CompilerTest : public ::testing::Test {
protected:
    CompilerTest() : parser(&Functions())
    {
        // Lets N compile as a parameter in the trees, and makes a line named N a clash, error
        // 2023.
        params.Add("N", new CFormulaParameter{"N", 5.0});
        parser.SetParams(&params);
    }
    bool compile(const std::string& text, int kind = 1)
    {
        // Set on every call, so a case of kind 4 does not affect the one after it.
        parser.SetKind(kind);
        parser.SetSource(text);
        return parser.Compile();
    }
    // Declared before the parser, which holds its address, and therefore destroyed after it.
    CFormulaParameterList params;
    CFormulaParser parser;
};

} // namespace

TEST_F(CompilerTest, TextsCompileToTheirTrees)
{
    // The trees fix the precedence. A leading minus is a product with -1 and binds looser than a
    // power, so -C^2 is -(C^2), while ! binds tighter. Comparisons group from the left, and AND
    // goes before OR. Unnamed statements take their position as name, counting the assigned ones:
    // after A:=C the next is 2.
    const CompiledCase cases[] = {
        {"X:-1", "X=(* -1 1)"},
        {"A:CLOSE+O*2", "A=(+ CLOSE() (* O() 2))"},
        {"A:(C+O)*2", "A=(* (+ C() O()) 2)"},
        {"A:-C^2", "A=(* -1 (^ C() 2))"},
        {"A:!C^2", "A=(^ (! C()) 2)"},
        {"A:!!C", "A=(! (! C()))"},
        {"A:C<O<H", "A=(< (< C() O()) H())"},
        {"A:C>O AnD O>C", "A=(and (> C() O()) (> O() C()))"},
        {"A:C>O or O>C && H=L", "A=(or (> C() O()) (and (> O() C()) (= H() L())))"},
        {"A:C==O;B:C!=O;D:C<>O;E:C>=O;F:C<=O",
         "A=(= C() O());B=(<> C() O());D=(<> C() O());E=(>= C() O());F=(<= C() O())"},
        {"A:|C-O|", "A=(abs (- C() O()))"},
        {"A:C; B:A", "A=C();B=var:A"},
        {"MA(C,5)", "1=MA(C(),5)"},
        {"A:=C; MA(A,5); MA(A,10)", "A=C();2=MA(var:A,5);3=MA(var:A,10)"},
        {"A:MA(C,N)", "A=MA(C(),param:N)"},
        {"MA5:MA(C,5),COLORRED,LINETHICK2",
         "MA5=(, (, MA(C(),5) style:COLORRED()) style:LINETHICK2())"},
        {"A:C,COLORFF00FF", "A=(, C() style:COLOR(16711935))"},
        {"A:C,COLORLIMAGENTA", "A=(, C() style:COLORLIMAGENTA())"},
        {"DRAWGBK(C>O,STRIP(RGB(255,0,0),RGB(0,255,0),1))",
         "1=DRAWGBK((> C() O()),style:STRIP(style:RGB(255,0,0),style:RGB(0,255,0),1))"},
        {"DRAWTEXT(C>O,H,'up')", "1=DRAWTEXT((> C() O()),H(),'up')"},
        {"A:12.+1", "A=(+ 12 1)"},
        {"A:C {comment} + {another}{} O;", "A=(+ C() O())"},
        {"A:\"MACD.DIF#WEEK\"(12,26,9)", "A=ref:MACD('DIF','WEEK',12,26,9)"},
        {"A:\"macd.dif\"", "A=ref:MACD('DIF','DEFAULT')"},
        {"A:\"DIF\"", "A=ref:('DIF','DEFAULT')"},
    };
    for (const CompiledCase& c : cases) {
        ASSERT_TRUE(compile(c.source))
            << c.source << " error "
            << (parser.GetFirstError() ? parser.GetFirstError()->GetCode() : 0);
        EXPECT_EQ(dumpTable(parser.GetResult()), c.tree) << c.source;
    }
}

TEST_F(CompilerTest, BrokenTextsGiveTheirFirstErrorAndRange)
{
    // Some pairs differ by little: X:-1 compiles, but a blank before the minus makes it 2026.
    // Function names must match in case, so ma is unknown, although AND and OR may be written in
    // any case. A name is known only after its own statement, so B:A;A:C fails at the A in bytes 2
    // to 3.
    const BrokenCase cases[] = {
        {"{ open", 2000, 0, 6, 1},
        {"A:!", 2001, 3, 3, 1},
        {"A:(C+O", 2003, 6, 6, 1},
        {"A:|C-O", 2005, 6, 6, 1},
        {"A:C^", 2006, 4, 4, 1},
        {"A:C*", 2007, 4, 4, 1},
        {"A:C/", 2008, 4, 4, 1},
        {"A:C+", 2009, 4, 4, 1},
        {"A:C-", 2010, 4, 4, 1},
        {"A:C>", 2011, 4, 4, 1},
        {"A:C AND", 2012, 7, 7, 1},
        {"A:AND", 2013, 2, 5, 1},
        {"A:C OR", 2014, 6, 6, 1},
        {"A:or", 2015, 2, 4, 1},
        {"A:=", 2016, 3, 3, 1},
        {"(C):=C", 2017, 0, 5, 1},
        {"A:", 2018, 2, 2, 1},
        {"(C):C", 2019, 0, 4, 1},
        {"A:C,", 2020, 4, 4, 1},
        // A missing right operand is marked from just after the operator, blanks included.
        {"A:C+  ", 2009, 4, 6, 1},
        {"A:C - {no operand}", 2010, 5, 18, 1},
        {"A:C *\t", 2007, 5, 6, 1},
        {"A:C/ ", 2008, 4, 5, 1},
        {"A:C^  ", 2006, 4, 6, 1},
        {"A:C>= ", 2011, 5, 6, 1},
        {"A:C AND  ", 2012, 7, 9, 1},
        {"A:C||  ", 2014, 5, 7, 1},
        {"A:C, ", 2020, 4, 5, 1},
        {"A:!  ", 2001, 3, 5, 1},
        {"12:C", 2021, 0, 2, 1},
        {"A:=C;A:C", 2022, 5, 6, 1},
        {"N:C", 2023, 0, 1, 1},
        {"MA:C", 2024, 0, 2, 1},
        {"A:'text", 2025, 2, 2, 1},
        {"X: -1", 2026, 3, 4, 1},
        {";A:C", 2026, 0, 1, 1},
        {"A:C )", 2026, 4, 5, 1},
        {"2*;", 2026, 2, 3, 1},
        {"||C", 2026, 0, 1, 1},
        {"A:C()", 2026, 4, 5, 1},
        {"A:2^-1", 2026, 4, 5, 1},
        {"ma(c,5)", 2027, 0, 2, 1},
        {"B:A;A:C", 2027, 2, 3, 1},
        {"A:MA(CLOSE)", 2028, 2, 11, 1},
        {"A:MA", 2028, 2, 4, 1},
        {"A:\"MACD.DIF\"(N)", 2028, 2, 15, 1},
        {"A:COLORRED,C", 2031, 10, 12, 1},
        {"A:(COLORRED),COLORBLUE", 2031, 12, 22, 1},
        {"A:C,1", 2032, 0, 5, 1},
        {"A:'text'", 2032, 0, 8, 1},
        {"C,O", 2032, 0, 3, 1},
        {"BUY:CROSS(C,MA(C,5))", 2034, 0, 20, 4},
        {"CROSS(C,MA(C,5))", 2034, 0, 16, 4},
        {"A:COLOR", 2035, 2, 7, 1},
        {"A:C,COLORGGGGGG", 2035, 4, 15, 1},
    };
    for (const BrokenCase& c : cases) {
        EXPECT_FALSE(compile(c.source, c.kind)) << c.source;
        const CFormulaError* error = parser.GetFirstError();
        // Has to stop the test, since the error is dereferenced next.
        ASSERT_NE(error, nullptr) << c.source;
        // Starts from -1, which no case expects, so a range left unset cannot pass as 0.
        int start = -1, end = -1;
        error->GetRange(start, end);
        EXPECT_EQ(error->GetCode(), c.code) << c.source;
        EXPECT_EQ(start, c.start) << c.source;
        EXPECT_EQ(end, c.end) << c.source;
        EXPECT_FALSE(error->GetText().empty()) << c.source;
    }
}

TEST_F(CompilerTest, NestingDeeperThanTheLimitIsASyntaxErrorNotACrash)
{
    auto nested = [](int depth) {
        return "A:" + std::string(size_t(depth), '(') + "C" + std::string(size_t(depth), ')');
    };
    // 150 levels lie below the limit of 200 and must still compile.
    EXPECT_TRUE(compile(nested(150)));
    ASSERT_FALSE(compile(nested(100000)));
    const CFormulaError* error = parser.GetFirstError();
    ASSERT_NE(error, nullptr);
    int start = -1, end = -1;
    error->GetRange(start, end);
    EXPECT_EQ(error->GetCode(), 2032);
    EXPECT_EQ(start, 2 + 200); // the bracket that would open the 201st level
    // A chain of ! nests without any bracket and has to count against the same limit.
    ASSERT_FALSE(compile("A:" + std::string(100000, '!') + "C"));
    EXPECT_EQ(parser.GetFirstError()->GetCode(), 2032);
}

TEST_F(CompilerTest, ErrorsRecordedWhileUnwindingStayBehindTheFirst)
{
    // The semicolon is met first and gives 2026; the product then finds no right operand and adds
    // 2007. The first error is the one that names the cause, so the order in the list matters.
    ASSERT_FALSE(compile("2*;"));
    ASSERT_GE(parser.GetErrors().size(), 2u);
    EXPECT_EQ(parser.GetErrors()[0].GetCode(), 2026);
    EXPECT_EQ(parser.GetErrors()[1].GetCode(), 2007);
}

TEST_F(CompilerTest, BlankAndCommentTextsDeclareNothing)
{
    for (const char* text : {"", "   ", " { comment } \r\n\t{x}"}) {
        ASSERT_TRUE(compile(text)) << text;
        // Compile succeeds here and yet there is no table, so callers must expect null after a
        // success.
        EXPECT_EQ(parser.DetachResult(), nullptr) << text;
    }
    // A closing semicolon starts no further statement, whereas a leading one is error 2026.
    EXPECT_TRUE(compile("A:C;"));
    delete parser.DetachResult();
}

TEST_F(CompilerTest, TradingSystemAcceptsReservedOutputsAndAssignments)
{
    // For kind 4 these output names are accepted, while BUY is refused with 2034. The helper X is
    // allowed because it is assigned with := and not output.
    EXPECT_TRUE(compile("ENTERLONG:CROSS(C,MA(C,5));X:=MA(C,5);EXITLONG:X>C", 4));
    std::unique_ptr<CVariableTable> table(parser.DetachResult());
    EXPECT_EQ(table->GetCount(), 3);
}

TEST_F(CompilerTest, VariableStylesFollowTheirStatements)
{
    ASSERT_TRUE(
        compile("A:=C+O;B:C*2;C1:MA(C,5);D:A+1;E:=C1+1;F:BACKSET(C>O,2);G:ZIG(3,5)+C;MA(C,3)"));
    std::unique_ptr<CVariableTable> table(parser.DetachResult());
    // A missing name is reported and then gives 0, so the null pointer is not followed.
    auto style = [&](const char* name) {
        CVariableExpression* variable = nullptr;
        EXPECT_TRUE(table->Lookup(name, variable)) << name;
        return variable ? variable->GetStyle() : 0;
    };
    EXPECT_EQ(style("A"), VARIABLE_ASSIGNED | VARIABLE_POINTWISE);
    EXPECT_EQ(style("B"), VARIABLE_DRAWN | VARIABLE_POINTWISE);
    EXPECT_EQ(style("C1"), VARIABLE_DRAWN);
    // The pointwise mark passes through variables: D reads A, itself pointwise, and keeps it,
    // while E reads C1, which holds an MA, and does not.
    EXPECT_EQ(style("D"), VARIABLE_DRAWN | VARIABLE_POINTWISE);
    EXPECT_EQ(style("E"), VARIABLE_ASSIGNED);
    EXPECT_EQ(style("F"), VARIABLE_DRAWN | VARIABLE_LOOKS_AHEAD);
    // ZIG is only one operand of the sum, yet it marks the whole line as looking ahead.
    EXPECT_EQ(style("G"), VARIABLE_DRAWN | VARIABLE_LOOKS_AHEAD);
    // The last MA is the eighth statement, hence its name.
    EXPECT_EQ(style("8"), VARIABLE_DRAWN | VARIABLE_UNNAMED);
}

TEST_F(CompilerTest, TableFlagsTellWhatDataTheFormulaNeeds)
{
    ASSERT_TRUE(compile("A:C"));
    // The temporary unique_ptr frees the table at the end of the statement, after the flags are
    // read.
    EXPECT_EQ(std::unique_ptr<CVariableTable>(parser.DetachResult())->GetFlags(), 0);
    ASSERT_TRUE(compile("A:FINANCE(1)"));
    EXPECT_EQ(std::unique_ptr<CVariableTable>(parser.DetachResult())->GetFlags(),
              TABLE_NEEDS_FINANCE);
    ASSERT_TRUE(compile("A:INDEXC+DYNAINFO(3)"));
    EXPECT_EQ(std::unique_ptr<CVariableTable>(parser.DetachResult())->GetFlags(),
              TABLE_NEEDS_INDEX_OR_QUOTE);
}

TEST_F(CompilerTest, FormulaNameCharacters)
{
    EXPECT_TRUE(CFormulaParser::IsFormulaNameChar('_'));
    EXPECT_TRUE(CFormulaParser::IsFormulaNameChar('7'));
    // Bytes above ASCII are accepted, which names in other scripts need. The dot is not, as it
    // separates formula and line in a reference.
    EXPECT_TRUE(CFormulaParser::IsFormulaNameChar(0xB0));
    EXPECT_FALSE(CFormulaParser::IsFormulaNameChar('.'));
    EXPECT_FALSE(CFormulaParser::IsFormulaNameStartChar('7'));
    EXPECT_TRUE(CFormulaParser::IsFormulaNameStartChar('_'));
}

TEST_F(CompilerTest, ChineseNamesAreIdentifiers)
{
    // The second statement reads the first by name, so both declaring and looking up such a name
    // are covered.
    ASSERT_TRUE(compile("短线:MA(C,5);长线:短线*2"));
    std::unique_ptr<CVariableTable> table(parser.DetachResult());
    ASSERT_EQ(table->GetCount(), 2);
    EXPECT_EQ(table->GetAt(1)->GetName(), "长线");
}

namespace {

// Formulas and what they refer to, as the formula set would answer.
class ReferenceMap : public IFormulaReferenceLookup {
public:
    std::map<std::string, std::vector<std::string>> references;
    std::vector<std::string> ReferencedFormulas(const std::string& name) const override
    {
        auto it = references.find(name);
        // An unknown formula refers to nothing, which ends the search along that path.
        return it == references.end() ? std::vector<std::string>{} : it->second;
    }
};

} // namespace

TEST_F(CompilerTest, AFormulaReferringToItselfIsACompileError)
{
    ReferenceMap others;
    // B reaches A only through C, so looking at direct references alone would miss the cycle.
    others.references["B"] = {"C"};
    others.references["C"] = {"A"};
    others.references["D"] = {"D"}; // a cycle among others must not hang this check
    parser.SetReferenceCheck("A", &others);
    EXPECT_FALSE(compile("X:\"A.X\""));
    EXPECT_EQ(parser.GetFirstError()->GetCode(), 2033);
    EXPECT_FALSE(compile("X:C+\"B.Y\""));
    int start = 0, end = 0;
    parser.GetFirstError()->GetRange(start, end);
    EXPECT_EQ(parser.GetFirstError()->GetCode(), 2033);
    // The error is placed on the reference in this text that leads back, not on the formula that
    // closes the cycle: the quoted "B.Y" takes bytes 4 to 9.
    EXPECT_EQ(start, 4);
    EXPECT_EQ(end, 9);
    // D loops only on itself and E is unknown; neither reaches A, so the text compiles.
    EXPECT_TRUE(compile("X:\"D.Y\"+\"E.Z\""));
    delete parser.DetachResult();
}
