// Turns a requested module name ("KeyBoard.dll", "ZelTools", "Prefstore") into the file it
// names in bin/ and the id the module answers under, refusing anything that is not a plain name.
#pragma once

#include <string>
#include <string_view>

namespace modhost {

struct ModuleName {
    std::string fileStem; // the file in bin/ without ".so" ("Sundry")
    std::string moduleId; // the id the module answers under ("ZelTools")
};

// Fills `name` and returns true for a plain module name; otherwise returns false and says why
// in `reason`. Names with a path separator, "..", control characters, or nothing left after a
// trailing ".dll" are refused, so a page layout can never name a library outside bin/.
bool resolveModuleName(std::string_view requested, ModuleName& name, std::string& reason);

} // namespace modhost
