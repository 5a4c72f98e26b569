// CMxQuoteRightFormConfig: slot 33, read once: the installed file's forms first, then the
// built-in forms of other names. Read only afterwards.
#pragma once

#include "config/IQuoteRightFormCfg.h"

#include <list>
#include <map>
#include <memory>
#include <set>
#include <vector>

class TiXmlElement;

namespace prefstore {

// Owns a tree of forms, columns and cells through unique_ptr. The interface hands out raw pointers
// into that tree, which callers must not delete or keep beyond the life of this object.
class CMxQuoteRightFormConfig final : public IMxQuoteRightFormConfig {
public:
    // Holds the attributes of one cell element. The returned C strings point into the members, so
    // they live as long as the cell.
    class CCell final : public IMxQuoteRightFormCell {
    public:
        const char* GetCaption() override { return caption.c_str(); }
        int GetCellBorderMask() override { return borderMask; }
        int GetFieldId() override { return fieldId; }
        int GetFormatUnit() override { return unit; }
        int GetItemId() override { return itemId; }
        int GetFormatDecimal() override { return decimals; }
        int GetFormatTextMask() override { return textFormatMask; }
        // Null stands for "no value" here, unlike GetCaption, which answers an empty string.
        const char* GetColorWith() override { return colorWith.empty() ? nullptr : colorWith.c_str(); }
        int GetTextFontMask() override { return fontMask; }
        int GetTextColorMask() override { return colorMask; }
        int GetItemMask() override { return contentMask; }
        int GetNeedRedraw() override { return redraw; }
        double GetWidthRatio() override { return widthRatio; }
        std::string GetTextOutputFormat() override { return outputFormat; }

        std::string caption, colorWith, outputFormat;
        // These initial values are the defaults of the format: buildCell overwrites a number only
        // when its attribute is present and parses.
        int fieldId = 0, borderMask = 0, fontMask = 1, colorMask = 2, contentMask = 1,
            textFormatMask = 0x1000, unit = 1, decimals = 0, redraw = 0;
        double widthRatio = 1.0;
        int itemId = 0;
    };
    class CColumn final : public IMxQuoteRightFormColumn {
    public:
        int GetCellCount() override { return static_cast<int>(cells.size()); }
        // Null has two meanings: the index is out of range, or the row was too short to have a
        // cell at this place. Callers have to test the result even for an index below
        // GetCellCount.
        IMxQuoteRightFormCell* GetCell(int index) override
        {
            return index >= 0 && index < GetCellCount() ? cells[size_t(index)].get() : nullptr;
        }
        std::vector<std::unique_ptr<CCell>> cells; // an entry may be empty
    };
    // One form, stored by columns even when its document lists rows.
    class CForm final : public IMxQuoteRightForm {
    public:
        int GetRowMinHeight() override { return rowMinHeight; }
        int GetFixColCount() override { return fixColCount; }
        int GetColumnCount() override { return columnCount; }
        int GetRowCount() override { return rowCount; }
        int GetAlgorithmType() override { return algorithmType; }
        int GetInitColumnCount() override { return initColumnCount; }
        IMxQuoteRightFormColumn* GetColumn(int index) override
        {
            return index >= 0 && index < columnCount && size_t(index) < columns.size()
                       ? columns[size_t(index)].get()
                       : nullptr;
        }
        std::string name;
        // The row and column counts are worked out from the elements found, whereas the other
        // numbers come from attributes and keep these values when absent.
        int rowMinHeight = 19, fixColCount = 0, rowCount = 0, columnCount = 0, algorithmType = 0,
            initColumnCount = 0;
        std::vector<std::unique_ptr<CColumn>> columns;
    };

    CMxQuoteRightFormConfig(); // the program's file and document 3163
    // Reads the given document texts (empty: no such source).
    CMxQuoteRightFormConfig(const std::string& fileText, const std::string& builtinText);
    virtual ~CMxQuoteRightFormConfig() = default;

    IMxQuoteRightForm* GetForm(const char* name) override;
    // Asks the set instead of walking the list, as a list may hold many thousands of ids.
    bool IsItemTextSelect(int fieldId) override { return m_textSelectSet.count(fieldId) != 0; }

    // Adds the ids of a text-choice list; answers the number of values refused as repeated or 0.
    int AddItemTextSelect(const std::string& text, bool secondSource);
    const std::list<int>& TextSelectIds() const { return m_textSelect; }
    size_t FormCount() const { return m_forms.size(); }
    // The widest range a text-choice list may name.
    static constexpr long kMaxRange = 100000;

private:
    void readSource(TiXmlElement* root, bool secondSource);
    // Static, as it touches no section state: the caller gets sole ownership of the form and
    // decides where to store it.
    static std::unique_ptr<CForm> buildForm(TiXmlElement* element);
    static std::unique_ptr<CCell> buildCell(TiXmlElement* element);
    bool refuse(long value);

    int m_loaded = 0;
    std::map<std::string, std::unique_ptr<CForm>> m_forms;
    // Keeps the accepted ids in the order they were read.
    std::list<int> m_textSelect;
    // The same ids as m_textSelect, for the duplicate check and for lookups; an id has to be added
    // to both.
    std::set<int> m_textSelectSet;
};

} // namespace prefstore
