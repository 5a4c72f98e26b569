// IMxQuoteRightFormConfig: slot 33, the instrument detail forms (right_stockform_config.xml,
// then document 3163): forms by name, their columns and cells, and the text-choice field ids.
#pragma once

#include <string>

// A form is read from the outside in: GetForm finds it by name, GetColumn picks a column by index
// and GetCell a cell within it. The cell then supplies the text, masks and number formats for
// drawing. GetCell can answer null inside a column too, so a drawing loop must test each cell
// before use.
class IMxQuoteRightFormCell {
public:
    virtual const char* GetCaption() = 0;     // 0
    virtual int GetCellBorderMask() = 0;      // 1
    virtual int GetFieldId() = 0;             // 2
    virtual int GetFormatUnit() = 0;          // 3
    virtual int GetItemId() = 0;              // 4
    virtual int GetFormatDecimal() = 0;       // 5
    virtual int GetFormatTextMask() = 0;      // 6
    // Test for null before building a std::string from it, which would be undefined behaviour.
    virtual const char* GetColorWith() = 0;   // 7: null when empty
    virtual int GetTextFontMask() = 0;        // 8
    virtual int GetTextColorMask() = 0;       // 9
    virtual int GetItemMask() = 0;            // 10
    virtual int GetNeedRedraw() = 0;          // 11
    virtual double GetWidthRatio() = 0;       // 12
    // Returned by value, unlike the caption: keep the string in a variable, as c_str() of the
    // temporary dangles after the statement.
    virtual std::string GetTextOutputFormat() = 0; // 13

protected:
    ~IMxQuoteRightFormCell() = default;
};

class IMxQuoteRightFormColumn {
public:
    virtual int GetCellCount() = 0;                       // 0
    virtual IMxQuoteRightFormCell* GetCell(int index) = 0; // 1: null out of range or empty

protected:
    ~IMxQuoteRightFormColumn() = default;
};

class IMxQuoteRightForm {
public:
    virtual int GetRowMinHeight() = 0;                        // 0
    virtual int GetFixColCount() = 0;                         // 1
    virtual int GetColumnCount() = 0;                         // 2
    virtual int GetRowCount() = 0;                            // 3
    virtual int GetAlgorithmType() = 0;                       // 4
    virtual int GetInitColumnCount() = 0;                     // 5
    virtual IMxQuoteRightFormColumn* GetColumn(int index) = 0; // 6

protected:
    ~IMxQuoteRightForm() = default;
};

class IMxQuoteRightFormConfig {
public:
    virtual IMxQuoteRightForm* GetForm(const char* name) = 0; // 0
    // Expects a field id, the kind of number GetFieldId gives, not that of GetItemId.
    virtual bool IsItemTextSelect(int fieldId) = 0;           // 1

protected:
    // Like the form, column and cell interfaces above, it cannot be deleted by callers.
    ~IMxQuoteRightFormConfig() = default;
};
