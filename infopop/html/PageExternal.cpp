#include "PageExternal.h"

namespace infopop {
namespace {

struct Row {
    const char* name;
    const char* kinds; // 's' text, 'i' integer, per argument
    const char* result; // a script literal; null: the engine's major version
};

const Row kRows[] = {
    {"ChangeCode", "si", "0"},
    {"OpenMyself", "ss", "undefined"},
    {"OpenVideo", "s", "undefined"},
    {"OpenPDF", "s", "undefined"},
    {"ShutMyself2", "i", "undefined"},
    {"GetCurIEVersion", "", nullptr},
    {"DoOpenKeyboard", "sii", "0"},
    {"ShowAlert", "", "undefined"},
    {"OpenMyFavorShare", "", "undefined"},
    {"OpenQuotes", "", "undefined"},
    {"showhtml", "s", "undefined"},
};

} // namespace

std::vector<platform::web::ExternalFunction> pageChildFunctions()
{
    std::vector<platform::web::ExternalFunction> functions;
    for (const Row& row : kRows)
        functions.push_back({row.name, row.result ? row.result : std::to_string(platform::web::engineMajorVersion())});
    return functions;
}

bool readPageChildCall(const std::string& name, const std::vector<pageproto::CallArgument>& arguments,
                       pageproto::PageMessage& call)
{
    for (const Row& row : kRows) {
        if (name != row.name)
            continue;
        call = pageproto::PageMessage{name, {}};
        for (size_t i = 0; row.kinds[i]; ++i) {
            pageproto::Entry entry;
            const bool given = i < arguments.size();
            if (row.kinds[i] == 's') {
                entry.kind = pageproto::Entry::Text;
                entry.text = given ? arguments[i].text : std::string();
            } else {
                entry.kind = pageproto::Entry::Number;
                entry.number = given ? arguments[i].number : 0;
            }
            call.entries.push_back(entry);
        }
        return true;
    }
    return false;
}

} // namespace infopop
