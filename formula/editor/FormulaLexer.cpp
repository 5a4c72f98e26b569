/*
 * Turns formula text into one style byte per text byte and keeps a table of line starts beside it.
 * SetText and RestyleAll style the whole text; Replace patches text, styles and line table
 * together and then restyles only as far as the edit reaches. All three end in restyleFrom, which
 * reads one token at a time and carries the comment state across lines. The style array must stay
 * as long as the text, and the two line tables as long as each other.
 */
#include "FormulaLexer.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace formula {

namespace {

bool nameStart(unsigned char c)
{
    // Bytes from 128 up count as letters, so names may hold Chinese characters.
    return std::isalpha(c) || c == '_' || c >= 128;
}

bool nameChar(unsigned char c)
{
    return std::isalnum(c) || c == '_' || c >= 128;
}

bool operatorChar(unsigned char c)
{
    // strchr also finds the terminating zero of its string, so a zero byte has to be ruled out.
    return std::strchr("+-*/<>=!&|^(),:;", c) != nullptr && c != 0;
}

} // namespace

size_t FormulaCharacterLength(const std::string& text, size_t i)
{
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x81 || c > 0xFE || i + 1 >= text.size())
        return 1;
    const unsigned char trail = static_cast<unsigned char>(text[i + 1]);
    return trail >= 0x40 && trail <= 0xFE && trail != 0x7F ? 2 : 1;
}

namespace {

size_t characterAt(const std::string& text, size_t i)
{
    return FormulaCharacterLength(text, i);
}

std::string upper(std::string word)
{
    for (char& c : word)
        if (static_cast<unsigned char>(c) < 128)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return word;
}

} // namespace

void CFormulaLexer::SetKeywords(int set, const std::string& list)
{
    if (set < 0 || set > 1)
        return;
    m_keywords[set].clear();
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find(' ', start);
        if (end == std::string::npos)
            end = list.size();
        // Two blanks in a row give an empty stretch, which is not stored as a name.
        if (end > start)
            m_keywords[set].insert(upper(list.substr(start, end - start)));
        start = end + 1;
    }
}

bool CFormulaLexer::isKeyword(int set, const std::string& word) const
{
    // The word is raised to capitals just as SetKeywords raised the list, so "ma" finds "MA".
    return !m_keywords[set].empty() && m_keywords[set].count(upper(word)) != 0;
}

size_t CFormulaLexer::LineStart(int line) const
{
    if (line < 0)
        return 0;
    // A line past the last one starts at the text's end, so callers get a valid offset.
    if (line >= LineCount())
        return m_text.size();
    return m_lineStarts[static_cast<size_t>(line)];
}

size_t CFormulaLexer::LineEnd(int line) const
{
    size_t end = line + 1 < LineCount() ? m_lineStarts[static_cast<size_t>(line + 1)] : m_text.size();
    while (end > LineStart(line) && (m_text[end - 1] == '\n' || m_text[end - 1] == '\r'))
        --end;
    return end;
}

int CFormulaLexer::LineOf(size_t position) const
{
    auto it = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), position);
    return static_cast<int>(it - m_lineStarts.begin()) - 1;
}

void CFormulaLexer::computeLineStarts()
{
    // Even an empty text has one line, starting at 0; LineOf relies on that first entry.
    m_lineStarts.assign(1, 0);
    for (size_t i = 0; i < m_text.size(); ++i)
        if (m_text[i] == '\n')
            m_lineStarts.push_back(i + 1);
}

void CFormulaLexer::SetText(const std::string& text)
{
    m_text = text;
    m_styles.assign(m_text.size(), STYLE_FORMULA_DEFAULT);
    computeLineStarts();
    m_startsInComment.assign(m_lineStarts.size(), 2); // unknown: never equal to a state
    restyleFrom(0, m_text.size());
}

void CFormulaLexer::RestyleAll()
{
    m_startsInComment.assign(m_lineStarts.size(), 2);
    // No line start lies past the text's size, so this pass cannot stop early.
    restyleFrom(0, m_text.size());
}

size_t CFormulaLexer::Replace(size_t position, size_t length, const std::string& text)
{
    position = std::min(position, m_text.size());
    length = std::min(length, m_text.size() - position);
    // Both lines are looked up before the text changes, while the line table still describes it.
    const int firstLine = LineOf(position);
    const int oldLastLine = LineOf(position + length);
    m_text.replace(position, length, text);
    m_styles.erase(m_styles.begin() + static_cast<long>(position),
                   m_styles.begin() + static_cast<long>(position + length));
    m_styles.insert(m_styles.begin() + static_cast<long>(position), text.size(), STYLE_FORMULA_DEFAULT);
    // Line starts after the edit move; the lines inside it are new (their state unknown).
    const long shift = static_cast<long>(text.size()) - static_cast<long>(length);
    std::vector<size_t> starts(m_lineStarts.begin(), m_lineStarts.begin() + firstLine + 1);
    std::vector<uint8_t> states(m_startsInComment.begin(), m_startsInComment.begin() + firstLine + 1);
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') {
            starts.push_back(position + i + 1);
            states.push_back(2);
        }
    // Starts inside the removed range are dropped and later ones shifted. With starts 0, 4 and 8,
    // removing 3 bytes at 3 drops the 4 and turns the 8 into 5.
    for (size_t line = static_cast<size_t>(oldLastLine) + 1; line < m_lineStarts.size(); ++line) {
        starts.push_back(static_cast<size_t>(static_cast<long>(m_lineStarts[line]) + shift));
        states.push_back(m_startsInComment[line]);
    }
    m_lineStarts.swap(starts);
    m_startsInComment.swap(states);
    return restyleFrom(firstLine, position + text.size());
}

size_t CFormulaLexer::restyleFrom(int line, size_t until)
{
    size_t i = LineStart(line);
    const size_t begin = i;
    bool inComment = line > 0 && m_startsInComment[static_cast<size_t>(line)] == 1;
    if (line > 0 && m_startsInComment[static_cast<size_t>(line)] > 1) {
        // Unknown: the previous line tells.
        const int previous = line - 1;
        bool open = m_startsInComment[static_cast<size_t>(previous)] == 1;
        for (size_t j = LineStart(previous); j < LineStart(line); ++j)
            if (m_text[j] == '{')
                open = true;
            else if (m_text[j] == '}')
                open = false;
        inComment = open;
    }
    int next = line + 1;
    const size_t size = m_text.size();
    while (i < size) {
        // At a line start: record the state, and stop where it is unchanged past the edit.
        while (next < LineCount() && LineStart(next) <= i) {
            const uint8_t state = inComment ? 1 : 0;
            // Past the edit the bytes are as before, so an equal comment state means equal styles
            // from here on. A letter typed in a plain line stops at the next line; a new "{" runs
            // on until the states agree again.
            if (LineStart(next) > until && m_startsInComment[static_cast<size_t>(next)] == state)
                return i - begin;
            m_startsInComment[static_cast<size_t>(next)] = state;
            ++next;
        }
        const unsigned char c = static_cast<unsigned char>(m_text[i]);
        size_t end = i + 1;
        uint8_t style = STYLE_FORMULA_DEFAULT;
        if (inComment || c == '{') {
            style = STYLE_FORMULA_COMMENT;
            inComment = true;
            // Inside a running comment the byte at i is examined too, since it may be the closing
            // brace.
            end = i + (c == '{' ? 1 : 0);
            // A GBK trail byte may be '}': characters are stepped over whole.
            while (end < size && m_text[end] != '}' && m_text[end] != '\n')
                end += characterAt(m_text, end);
            if (end < size && m_text[end] == '}') {
                ++end;
                inComment = false;
            } else if (end < size) {
                // The token ends after each line break, so the outer loop can record the state of
                // the next line.
                ++end; // the line break inside the comment
            }
            if (end == i)
                end = i + 1;
        } else if (c == '\'' || c == '"') {
            style = STYLE_FORMULA_STRING;
            // A string without its closing quote ends before the line break and does not spill
            // into the next line.
            while (end < size && m_text[end] != static_cast<char>(c) && m_text[end] != '\n')
                end += characterAt(m_text, end);
            if (end < size && m_text[end] == static_cast<char>(c))
                ++end;
        } else if (std::isdigit(c) || (c == '.' && i + 1 < size && std::isdigit(static_cast<unsigned char>(m_text[i + 1])))) {
            style = STYLE_FORMULA_NUMBER;
            // Dots are taken freely, so "1.2.3" is a single number.
            while (end < size && (std::isdigit(static_cast<unsigned char>(m_text[end])) || m_text[end] == '.'))
                ++end;
        } else if (nameStart(c)) {
            end = i + characterAt(m_text, i);
            while (end < size && nameChar(static_cast<unsigned char>(m_text[end])))
                end += characterAt(m_text, end);
            // The whole word is looked up; a name in both sets is styled as a function.
            const std::string word = m_text.substr(i, end - i);
            style = isKeyword(0, word) ? STYLE_FORMULA_FUNCTION
                    : isKeyword(1, word) ? STYLE_FORMULA_INDICATOR
                                         : STYLE_FORMULA_TEXT;
        } else if (operatorChar(c)) {
            style = STYLE_FORMULA_OPERATOR;
        }
        end = std::min(end, size);
        std::fill(m_styles.begin() + static_cast<long>(i), m_styles.begin() + static_cast<long>(end), style);
        i = end;
    }
    // An empty last line starts at the text's size, which the loop above never reaches; its state
    // is set here.
    while (next < LineCount()) {
        m_startsInComment[static_cast<size_t>(next)] = inComment ? 1 : 0;
        ++next;
    }
    return i - begin;
}

} // namespace formula
