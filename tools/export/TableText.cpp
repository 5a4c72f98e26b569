/*
 * Turns rows of cells into the text of each export format. delimitedText builds its lines through
 * appendLine, which sends each cell through csvCell or guardFormula by separator; the two grid
 * text functions call guardFormula themselves, and gridHtml escapes its cells instead. The
 * functions share no state and return the whole text, leaving the writing to the caller.
 */
#include "TableText.h"

#include <cstdio>
#include "common/HtmlText.h"

namespace tools {

namespace {

// Tells a signed number from a formula, looking from the character after the sign. "-1.5%" passes
// and stays as it is; "-1+2" fails on the plus, and a lone "-" fails as empty, so both get the
// apostrophe.
bool plainNumber(const std::string& text, std::size_t from)
{
    if (from >= text.size())
        return false;
    bool digit = false;
    for (std::size_t at = from; at < text.size(); ++at) {
        const char c = text[at];
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c != '.' && c != ',' && c != '%')
            return false;
    }
    return digit && text[from] >= '0' && text[from] <= '9';
}

const char* separatorText(Separator separator)
{
    switch (separator) {
    case Separator::DoubleTab:
        return "\t\t";
    case Separator::Tab:
        return "\t";
    case Separator::Comma:
        return ",";
    }
    return "\t";
}

std::string cellFor(const std::string& cell, Separator separator)
{
    return separator == Separator::Comma ? csvCell(cell) : guardFormula(cell);
}

// Comma-separated lines have the separator between cells; the tab forms after every cell.
void appendLine(std::string& out, const std::vector<std::string>& cells, std::size_t count, Separator separator)
{
    // The count, not the row's size, sets the width: a smaller one cuts the line, a larger one
    // adds empty cells. Cells a and b give "a,b" with commas, but a tab also after b in the tab
    // form.
    for (std::size_t at = 0; at < count; ++at) {
        const std::string cell = at < cells.size() ? cells[at] : std::string();
        if (separator == Separator::Comma && at > 0)
            out += ',';
        out += cellFor(cell, separator);
        if (separator != Separator::Comma)
            out += separatorText(separator);
    }
    out += "\r\n";
}


} // namespace

std::string guardFormula(const std::string& cell)
{
    if (cell.empty())
        return cell;
    const char first = cell[0];
    const bool risky = first == '=' || first == '@' || ((first == '+' || first == '-') && !plainNumber(cell, 1));
    return risky ? "'" + cell : cell;
}

std::string csvCell(const std::string& cell)
{
    // The guard comes first so that its apostrophe lands inside the quotes: =A1,"x" becomes
    // "'=A1,""x""". Scanning single bytes cannot split a GBK character, as its second byte is
    // never a comma, quote or line break.
    const std::string guarded = guardFormula(cell);
    if (guarded.find_first_of(",\"\r\n") == std::string::npos)
        return guarded;
    std::string out = "\"";
    for (const char c : guarded) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

std::string delimitedText(const std::vector<std::string>& titles, const std::vector<std::string>& heads,
                          const TableRows& rows, Separator separator)
{
    std::string out;
    if (!titles.empty())
        appendLine(out, titles, titles.size(), separator);
    std::size_t shownHeads = 0;
    // Heads A, B, empty, D give a line of A and B only, while rows below keep all their cells. An
    // empty first head leaves a blank line; no heads at all leave no line.
    while (shownHeads < heads.size() && !heads[shownHeads].empty())
        ++shownHeads;
    if (!heads.empty()) {
        if (shownHeads == 0)
            out += "\r\n";
        else
            appendLine(out, heads, shownHeads, separator);
    }
    for (const std::vector<std::string>& row : rows)
        appendLine(out, row, row.size(), separator);
    return out;
}

std::string gridSpreadsheetText(const TableRows& cells)
{
    std::string out;
    for (std::size_t row = 0; row < cells.size(); ++row) {
        // The break goes before each row but the first, so the text ends with the last cell's tab.
        if (row > 0)
            out += "\r\n";
        for (const std::string& cell : cells[row])
            out += guardFormula(cell) + "\t";
    }
    return out;
}

std::string gridPlainText(const TableRows& cells)
{
    std::string out;
    for (const std::vector<std::string>& row : cells) {
        for (const std::string& cell : row)
            out += guardFormula(cell) + "\t";
        out += "\r\n";
    }
    return out + "\r\n";
}

std::string gridHtml(const TableRows& cells, const std::tm& madeAt)
{
    const std::string opening = "<table border=\"1\" cellspacing=\"0\" cellpadding=\"0\"  width=\"100%\">\r\n";
    // Without the declaration a browser reads the GBK bytes as its own default and shows noise.
    std::string out = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">\r\n";
    out += opening;
    for (const std::vector<std::string>& row : cells) {
        out += "<tr>\r\n";
        for (const std::string& cell : row)
            out += "<td>" + common::escapeHtml(cell) + "</td>\r\n";
        out += "</tr>\r\n";
    }
    out += "</table>\r\n";
    out += opening;
    char footer[96];
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 print as 2024-01.
    std::snprintf(footer, sizeof footer, "<td nowrap>制作完成于%04d-%02d-%02d %02d:%02d:%02d</td>\r\n",
                  madeAt.tm_year + 1900, madeAt.tm_mon + 1, madeAt.tm_mday, madeAt.tm_hour, madeAt.tm_min,
                  madeAt.tm_sec);
    out += "<tr>";
    out += footer;
    out += "</tr></table>";
    return out;
}

} // namespace tools
