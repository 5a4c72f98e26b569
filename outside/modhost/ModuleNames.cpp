/*
 * Checks a requested name, strips one trailing ".dll" and looks the rest up in a small alias
 * table. The checks run before anything is written, so a refused request leaves the name as it was
 * and fills only the reason. A name without an alias serves as both file stem and module id.
 */
#include "ModuleNames.h"

#include <array>
#include <utility>

namespace modhost {
namespace {

// Modules whose id is not their file name: (module id, file stem).
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kModuleAliases{{
    {"ZelTools", "Sundry"},
    {"ZelMenuBar", "Topstrip"},
    {"ZelStatus", "Infobar"},
}};

bool endsWithDll(std::string_view text)
{
    // Without this test the unsigned size() - 4 below would wrap round for short text.
    if (text.size() < 4)
        return false;
    std::string_view tail = text.substr(text.size() - 4);
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    return tail[0] == '.' && lower(tail[1]) == 'd' && lower(tail[2]) == 'l' &&
           lower(tail[3]) == 'l';
}

} // namespace

bool resolveModuleName(std::string_view requested, ModuleName& name, std::string& reason)
{
    if (requested.empty()) {
        reason = "the module name is empty";
        return false;
    }
    for (char c : requested) {
        if (c == '/' || c == '\\') {
            reason = "a module name must not contain a path separator";
            return false;
        }
        // Where char is signed, bytes from 0x80 up would compare as negative and be refused; the
        // cast lets them through.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            reason = "a module name must not contain control characters";
            return false;
        }
    }
    if (requested.find("..") != std::string_view::npos) {
        reason = "a module name must not contain \"..\"";
        return false;
    }
    std::string_view id =
        endsWithDll(requested) ? requested.substr(0, requested.size() - 4) : requested;
    if (id.empty() || id.front() == '.') {
        reason = "the module name names no module";
        return false;
    }
    name.moduleId = std::string(id);
    name.fileStem = std::string(id);
    for (const auto& [aliasId, stem] : kModuleAliases) {
        // Either column matches, so "ZelTools" and "Sundry" both give stem "Sundry" and id
        // "ZelTools".
        if (id == aliasId || id == stem) {
            name.moduleId = std::string(aliasId);
            name.fileStem = std::string(stem);
            break;
        }
    }
    return true;
}

} // namespace modhost
