// Styles of formula text for the formula editor: one style byte per byte of the GBK text.
// Comments are { ... } and may span lines, so each line remembers whether it starts inside a
// comment; an edit restyles from its line until a later line starts as it did before.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace formula {

// The style numbers the editor's colour items are applied to.
enum FormulaStyle : uint8_t {
    STYLE_FORMULA_DEFAULT = 0, // blanks and line breaks
    STYLE_FORMULA_COMMENT = 1,
    STYLE_FORMULA_NUMBER = 4,
    STYLE_FORMULA_FUNCTION = 5, // keyword set 0: built-in functions
    STYLE_FORMULA_STRING = 7,
    STYLE_FORMULA_OPERATOR = 10,
    STYLE_FORMULA_TEXT = 11, // names: variables, parameters
    STYLE_FORMULA_INDICATOR = 16, // keyword set 1
    STYLE_EDITOR_DEFAULT = 32,
    STYLE_EDITOR_LINE_NUMBER = 33,
};

// Bytes of the character at i: a GBK lead byte and a trail byte (0x40 to 0xFE but 0x7F) make
// one character; a lead byte before anything else (a line break) stands alone.
size_t FormulaCharacterLength(const std::string& text, size_t i);

class CFormulaLexer {
public:
    // Keyword lists are blank-separated names; they match ignoring ASCII letter case.
    void SetKeywords(int set, const std::string& list);

    const std::string& Text() const { return m_text; }
    const std::vector<uint8_t>& Styles() const { return m_styles; }
    int LineCount() const { return static_cast<int>(m_lineStarts.size()); }
    size_t LineStart(int line) const;
    // The end of a line's text, before its line break.
    size_t LineEnd(int line) const;
    int LineOf(size_t position) const;

    // The whole text, restyled whole.
    void SetText(const std::string& text);
    // Replaces length bytes at position with the text and restyles what the edit can change.
    // Answers how many bytes were restyled.
    size_t Replace(size_t position, size_t length, const std::string& text);
    // Restyles everything (after the keyword lists changed).
    void RestyleAll();

private:
    // Styles from a line on; stops at the first line start past `until` whose comment state is
    // what it was before. Answers the bytes styled.
    size_t restyleFrom(int line, size_t until);
    bool isKeyword(int set, const std::string& word) const;
    void computeLineStarts();

    std::string m_text;
    std::vector<uint8_t> m_styles;
    std::vector<size_t> m_lineStarts{0};
    std::vector<uint8_t> m_startsInComment{0};
    std::set<std::string> m_keywords[2];
};

} // namespace formula
