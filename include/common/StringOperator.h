// CStringOperator: small text helpers on GBK text. Separators are byte texts; a separator is
// only matched at a character boundary, so a GBK trail byte never splits a character.
#pragma once

#include <string>
#include <vector>

class CStringOperator {
public:
    // Removes surrounding blanks (space, tab, CR, LF, vertical tab, form feed) in place.
    static void trim(std::string& text);
    static std::string trimmed(const std::string& text);
    // Cuts the text at every occurrence of separator; empty pieces are kept ("a,,b" gives
    // "a", "", "b"; an empty text gives one empty piece). An empty separator gives the text.
    static std::vector<std::string> slice(const std::string& text, const std::string& separator);
    // The pieces joined with the separator between them.
    static std::string join(const std::vector<std::string>& pieces, const std::string& separator);
    // Replaces every occurrence of from by to (character boundaries only).
    static std::string replaceAll(const std::string& text, const std::string& from,
                                  const std::string& to);
};
