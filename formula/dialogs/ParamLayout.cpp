/*
 * Turns a tip into text cells and spin positions by filling rows from left to right.
 * LayoutParamText cuts the text into lines, SplitLine cuts a line into pieces that end at a
 * placeholder, and Placer sets the pieces into rows. The map of unplaced parameters links the
 * steps: SplitLine erases an index when it gives it a spin, and what is left after the tip gets
 * generated lines.
 */
#include "ParamLayout.h"

#include <cstdio>
#include <map>

namespace formula {

namespace {

struct Piece {
    std::string text;
    // Zero-based parameter index of the spin that follows the text, or -1 for the text that ends a
    // line.
    int spin = -1;
};

// Splits a line at the placeholders naming a spin not yet placed; placed ones are taken out.
std::vector<Piece> SplitLine(const std::string& line, std::map<int, bool>& unplaced)
{
    static const std::string token = "Param#";
    std::vector<Piece> pieces;
    std::string current;
    size_t from = 0;
    while (true) {
        const size_t at = line.find(token, from);
        if (at == std::string::npos)
            break;
        size_t end = at + token.size();
        while (end < line.size() && line[end] >= '0' && line[end] <= '9')
            ++end;
        const size_t digits = end - at - token.size();
        int number = 0;
        // At most five digits are converted, so stoi cannot overflow; with none or more the number
        // stays 0 and the placeholder remains text.
        if (digits > 0 && digits < 6)
            number = std::stoi(line.substr(at + token.size(), digits));
        if (number > 0 && unplaced.count(number - 1)) {
            unplaced.erase(number - 1);
            current += line.substr(from, at - from);
            pieces.push_back({current, number - 1});
            current.clear();
            from = end;
        } else {
            // Only the token is copied and its digits follow as ordinary text. With one parameter,
            // "N Param#1 of Param#9" gives "N " with spin 0, then " of Param#9" without a spin.
            current += line.substr(from, at + token.size() - from);
            from = at + token.size();
        }
    }
    current += line.substr(from);
    pieces.push_back({current, -1});
    return pieces;
}

struct Placer {
    const ParamLayoutInput& in;
    ParamLayoutResult& out;
    int row = 0, x = 1;

    void Cell(const std::string& text, int width)
    {
        while (static_cast<int>(out.rows.size()) <= row)
            out.rows.emplace_back();
        out.rows[static_cast<size_t>(row)].push_back(
            {x, row * in.rowHeight, x + width + 2, (row + 1) * in.rowHeight, text});
    }
    void NewRow()
    {
        ++row;
        x = 1;
    }
    void Line(const std::vector<Piece>& pieces)
    {
        row = static_cast<int>(out.rows.size());
        x = 1;
        for (const Piece& piece : pieces) {
            std::string rest = piece.text;
            int width = in.measure(rest);
            while (!rest.empty() && width > in.width - x) {
                // The longest head that fits; a double-byte character stays whole, and at least
                // one character goes on a row that starts empty.
                size_t head = 0;
                size_t position = 0;
                // With 10 pixels a character, width 100 and x at 1, twelve characters need 120:
                // nine fit (1 + 90), a tenth would reach 101, so three go on to the next row.
                while (position < rest.size()) {
                    const size_t next = position + (static_cast<unsigned char>(rest[position]) >= 128
                                                        && position + 1 < rest.size() ? 2 : 1);
                    if (x + in.measure(rest.substr(0, next)) > in.width)
                        break;
                    head = position = next;
                }
                if (head == 0 && x == 1)
                    head = static_cast<unsigned char>(rest[0]) >= 128 && rest.size() > 1 ? 2 : 1;
                if (head > 0)
                    Cell(rest.substr(0, head), in.measure(rest.substr(0, head)));
                NewRow();
                rest = rest.substr(head);
                width = in.measure(rest);
            }
            if (!rest.empty())
                Cell(rest, width);
            if (piece.spin < 0)
                continue;
            // With width 100, spin width 40 and x at 1, a text of 30 needs 73, so the spin follows
            // it at x 33. A text of 60 needs 103, so the spin starts the next row. Without text
            // before it the spin stays at x.
            if (in.width < x + width + in.spinWidth + 2) {
                if (!rest.empty())
                    NewRow();
            } else if (!rest.empty()) {
                x += width + 2;
            }
            // A row may hold a spin and no text. It must still exist, because the next line starts
            // at rows.size() and would otherwise land on the spin.
            while (static_cast<int>(out.rows.size()) <= row)
                out.rows.emplace_back();
            out.spins.push_back({piece.spin, x, row * in.rowHeight + in.rowHeight / 6});
            x += in.spinWidth;
        }
    }
};

std::string Number(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

} // namespace

ParamLayoutResult LayoutParamText(const ParamLayoutInput& in)
{
    ParamLayoutResult out;
    if (in.names.empty())
        return out;
    std::map<int, bool> unplaced;
    for (int i = 0; i < static_cast<int>(in.names.size()); ++i)
        unplaced[i] = true;
    Placer placer{in, out};
    size_t start = 0;
    while (start < in.text.size()) {
        size_t end = in.text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = in.text.size();
        // Blank lines, and the gap between "\r" and "\n", take no row.
        if (end > start)
            placer.Line(SplitLine(in.text.substr(start, end - start), unplaced));
        start = end + 1;
    }
    while (!unplaced.empty()) {
        const int i = unplaced.begin()->first;
        const size_t at = static_cast<size_t>(i);
        // Parameter index 1 named "N" with range 1 to 100 gives "N:Param#2(1.00-100.00)".
        // SplitLine finds the placeholder and erases the index, which lets the loop end. Both
        // limit vectors need an entry for such an index.
        const std::string line = in.names[at] + ":Param#" + std::to_string(i + 1) + "("
                                 + Number(in.minimums[at]) + "-" + Number(in.maximums[at]) + ")";
        placer.Line(SplitLine(line, unplaced));
    }
    return out;
}

} // namespace formula
