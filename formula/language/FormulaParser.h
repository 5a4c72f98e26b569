// The formula compiler: a recursive-descent parser that scans GBK formula text byte by byte
// and builds a variable table of expression trees.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CompiledForm.h"
#include "FormulaParameter.h"

namespace formula {

class CFunctionTable;

// Compile error codes; the number is also the id of the message in the string table.
enum CompileError : int {
    ERROR_COMMENT = 2000,
    ERROR_NOT_RIGHT = 2001,
    ERROR_RIGHT_PARENTHESIS = 2003,
    ERROR_ABSOLUTE_RIGHT = 2005,
    ERROR_POWER_RIGHT = 2006,
    ERROR_MULTIPLY_RIGHT = 2007,
    ERROR_DIVIDE_RIGHT = 2008,
    ERROR_ADD_RIGHT = 2009,
    ERROR_SUBTRACT_RIGHT = 2010,
    ERROR_COMPARISON_RIGHT = 2011,
    ERROR_AND_RIGHT = 2012,
    ERROR_AND_LEFT = 2013,
    ERROR_OR_RIGHT = 2014,
    ERROR_OR_LEFT = 2015,
    ERROR_ASSIGN_RIGHT = 2016,
    ERROR_ASSIGN_LEFT = 2017,
    ERROR_OUTPUT_RIGHT = 2018,
    ERROR_OUTPUT_LEFT = 2019,
    ERROR_COMMA_RIGHT = 2020,
    ERROR_NAME_STARTS_WITH_DIGIT = 2021,
    ERROR_VARIABLE_REDEFINED = 2022,
    ERROR_VARIABLE_IS_PARAMETER = 2023,
    ERROR_VARIABLE_IS_FUNCTION = 2024,
    ERROR_STRING_UNTERMINATED = 2025,
    ERROR_UNRECOGNISED = 2026,
    ERROR_UNKNOWN_NAME = 2027,
    ERROR_ARGUMENTS = 2028,
    ERROR_REFERENCE = 2033,
    ERROR_STYLE_LIST = 2031,
    ERROR_SYNTAX = 2032,
    ERROR_TRADING_OUTPUT = 2034,
    ERROR_COLOUR = 2035,
};

// The message of a compile error code in the simplified (default) or traditional table.
const char* CompileErrorText(int code, bool traditional = false);

class CFormulaError {
public:
    CFormulaError(int code, int start, int end) : m_code(code), m_start(start), m_end(end) {}
    int GetCode() const { return m_code; }
    std::string GetText() const;
    void GetRange(int& start, int& end) const
    {
        start = m_start;
        end = m_end;
    }

private:
    int m_code;
    mutable std::string m_text;
    int m_start;
    int m_end;
};

// Answers which formulas a stored formula refers to, so that a reference cycle is a compile
// error rather than an endless evaluation.
class IFormulaReferenceLookup {
public:
    virtual ~IFormulaReferenceLookup() = default;
    virtual std::vector<std::string> ReferencedFormulas(const std::string& formulaName) const = 0;
};

// Formula names a compiled table refers to (the formula part of every NAME.LINE reference).
std::vector<std::string> CollectReferencedFormulas(const CVariableTable* table);

class CFormulaParser {
public:
    explicit CFormulaParser(const CFunctionTable* functions);
    ~CFormulaParser();
    CFormulaParser(const CFormulaParser&) = delete;
    CFormulaParser& operator=(const CFormulaParser&) = delete;

    void SetKind(int kind) { m_kind = kind; }
    void SetParams(const CFormulaParameterList* params) { m_params = params; }
    void SetSource(const std::string& text) { m_source = text; }
    // The name of the formula being compiled and who answers for the others: a reference
    // that leads back to this name is error 2033.
    void SetReferenceCheck(const std::string& ownName, const IFormulaReferenceLookup* lookup)
    {
        m_ownName = ownName;
        m_lookup = lookup;
    }
    bool Compile();
    const CFormulaError* GetFirstError() const;
    const std::vector<CFormulaError>& GetErrors() const { return m_errors; }
    // The caller owns the table from then on; null when nothing was declared.
    CVariableTable* DetachResult();
    const CVariableTable* GetResult() const { return m_result; }

    static bool IsFormulaNameChar(int ch);
    static bool IsFormulaNameStartChar(int ch);

private:
    struct Reference {
        std::string formulaName;
        int start;
        int end;
    };

    void reset();
    bool stopped() const;
    bool atEnd() const;
    bool atEnd(size_t position) const;
    char peek(size_t offset = 0) const;
    int length() const { return static_cast<int>(m_source.size()); }
    bool skipBlanks();
    void record(int code, int start, int end);
    CVariableTable* table();

    COperateNodeElement* parseProgram();
    COperateNodeElement* parseStatement(bool& plain, int& start);
    void declarePlain(COperateNodeElement* expression, int start);
    COperateNodeElement* parseList();
    COperateNodeElement* parseOr();
    COperateNodeElement* parseAnd();
    COperateNodeElement* parseComparison();
    COperateNodeElement* parseAdditive();
    COperateNodeElement* parseMultiplicative();
    COperateNodeElement* parsePower();
    COperateNodeElement* parseNot();
    COperateNodeElement* parseUnary();
    COperateNodeElement* parsePrimary();
    COperateNodeElement* parseNumber();
    COperateNodeElement* parseString();
    COperateNodeElement* parseIdentifier();
    COperateNodeElement* parseFunctionCall(const struct BuiltinFunction* row, int start,
                                           const std::string& name);
    COperateNodeElement* parseReference();
    bool parseArgumentList(COperateNodeElement*& list);
    bool matchWord(const char* word) const;

    bool statementValid(const COperateNodeElement* expression) const;
    bool tradingNameValid(const std::string& name) const;
    void declare(const std::string& name, COperateNodeElement* expression, bool assignment);
    void checkReferenceCycles();

    const CFunctionTable* m_functions;
    const CFormulaParameterList* m_params = nullptr;
    std::string m_source;
    size_t m_position = 0;
    static constexpr int kMaximumNesting = 200;
    int m_depth = 0; // levels of parseNot on the stack
    CVariableTable* m_result = nullptr;
    bool m_pointwise = true;
    std::unique_ptr<COperateNodeElement> m_program;
    std::vector<CFormulaError> m_errors;
    std::set<std::string> m_reservedNames;
    int m_kind = 1;
    std::string m_ownName;
    const IFormulaReferenceLookup* m_lookup = nullptr;
    std::vector<Reference> m_references;
};

} // namespace formula
