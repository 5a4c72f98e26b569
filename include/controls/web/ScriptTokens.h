// The functions a script text declares, found by a small tokenizer that never reads past the
// text.
#pragma once

#include <string>
#include <vector>

namespace widgetry {

// The text before the first delimiter of `source` (any one character of `delimiters` with
// `anyOf`, the whole delimiter text otherwise); `source` keeps what follows that one character
// (all of it taken when there is none). `trim` trims white space from the token.
std::string GetNextToken(std::string& source, const std::string& delimiters, bool trim, bool anyOf);
// The name of the next function declared in `script` (empty when there is none more), its
// parameter names in `parameters`; `script` keeps what follows the parameter list.
std::string ScanJScript(std::string& script, std::vector<std::string>& parameters);

} // namespace widgetry
