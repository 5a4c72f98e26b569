// The formula editor's rules, apart from its window: the name check, the parameter rows, the
// message pane's text and the save of the edited fields into a record with its change bits.
#pragma once

#include <string>
#include <vector>

#include "language/FormulaParameter.h"
#include "store/IndexFormula.h"

namespace formula {

// A text of the configuration string table (group "quote" unless said), the default when the
// table has none.
std::string FormulaDialogText(int id, const char* fallback, const char* group = "quote");

// Texts of the name check and the parameter rows.
inline constexpr int kTextNoName = 10457;
inline constexpr int kTextBadNameStart = 10458;
inline constexpr int kTextBadNameChar = 10459;
inline constexpr int kTextNameTaken = 10460;
inline constexpr int kTextBadParameters = 10463;
// The default text of one of the ids above.
std::string FormulaEditorText(int id);

// Formula names and texts compare without regard to the case of ASCII letters.
bool SameIgnoringCase(const std::string& a, const std::string& b);
std::string UpperAscii(std::string text);

// 0 when the name is accepted, else the id of the refusal. The check goes byte by byte over
// the GBK text; the set is searched in the kind (case-sensitive), a hit other than the record
// being edited refuses the name.
int CheckFormulaName(const std::string& name, const CIndexFormulaSet* formulas, int kind,
                     const CIndexFormula* editing);

// One row of the parameter grid as typed: the name and the four number cells.
struct ParameterRow {
    std::string name, minimum, maximum, defaultValue, step;
};

// The number at the start of a cell; an empty cell or one without a number reads 0.
double ReadCellNumber(const std::string& text);

// Rows without a name are skipped; names are upper-cased; value = default. False (and the list
// emptied) when a row has min > max, min > default or max < default, or a name comes twice.
bool ReadParameterRows(const std::vector<ParameterRow>& rows, CFormulaParameterList& out);

// The message pane: the error text with statement, description, start and length, or the
// passed text when neither statement nor description is given.
std::string FormatPaneMessage(const std::string& statement, const std::string& description,
                              int start, int length);

// What the editor holds when OK saves.
struct EditedFormula {
    int kind = 1;
    std::string name;
    std::string description;
    bool protect = false;
    // The typed password; an empty one while the record is protected keeps the stored hash
    // (the edit never shows it), an empty one on an unprotected record saves it unprotected.
    std::string password;
    uint16_t formulaType = kNoFormulaType;
    // The chosen draw method's bits (0 none); it replaces the other draw method's bit.
    int drawMethod = 0;
    std::string paramTip;
    std::string usage;
    std::string content;
};

// Assigns the fields to the record under its lock, field by field, and answers the change
// bits. The parameters (their values reset to the defaults) move from the list into the
// record; the compiled table, when given, replaces the record's.
int SaveEditedFormula(CIndexFormula& record, const EditedFormula& edited,
                      CFormulaParameterList& parameters, CVariableTable* compiled);

} // namespace formula
