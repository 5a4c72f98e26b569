// The script tokenizer: whitespace tokens, "function" declarations and block comments.
#include "controls/web/ScriptTokens.h"

namespace widgetry {
namespace {

// Blanks inside the text stay: " a b " becomes "a b". Text made of blanks alone comes back empty.
std::string trimmed(const std::string& text)
{
    const char* blanks = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

} // namespace

// Cuts the front off source and returns it, so repeated calls walk through the text. With anyOf
// each character of delimiters ends a token, otherwise the whole text must match. When nothing
// matches, the rest is handed out and source becomes empty, which ends the callers' loops.
std::string GetNextToken(std::string& source, const std::string& delimiters, bool trim, bool anyOf)
{
    const size_t at = delimiters.empty()
                          ? std::string::npos
                          : (anyOf ? source.find_first_of(delimiters) : source.find(delimiters));
    std::string token;
    if (at == std::string::npos) {
        token.swap(source);
    } else {
        token = source.substr(0, at);
        // One character goes with the token: of a delimiter text the rest stays in front.
        source.erase(0, at + 1);
    }
    return trim ? trimmed(token) : token;
}

std::string ScanJScript(std::string& script, std::vector<std::string>& parameters)
{
    parameters.clear();
    std::string text = script;
    if (text.empty())
        return std::string();
    const std::string blanks = " \n\r\t";
    while (!text.empty()) {
        const std::string token = GetNextToken(text, blanks, false, true);
        // Two blanks in a row give an empty token between them.
        if (token.empty())
            continue;
        if (token == "function") {
            const std::string name = GetNextToken(text, "(", true, false);
            std::string list = GetNextToken(text, ")", true, false);
            while (!list.empty()) {
                // Pieces keep their blanks: "a, b" gives "a" and " b". An empty piece ends the
                // list.
                const std::string piece = GetNextToken(list, ",", false, false);
                if (piece.empty())
                    break;
                parameters.push_back(piece);
            }
            // The script moves past the parameter list, so the next call finds the next
            // declaration. Without a declaration it stays unchanged.
            script = text;
            return name;
        }
        if (token == "/*") {
            while (!text.empty() && GetNextToken(text, blanks, false, true) != "*/") {
            }
        }
    }
    return std::string();
}

} // namespace widgetry
