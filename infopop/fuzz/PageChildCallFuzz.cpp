// A page child's window.external call as the page sends it (a name and arguments read as text
// and integer): a known name gives exactly its row's entries, an unknown one nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "PageExternal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The name, then arguments, separated by 0 bytes; each argument's first byte its number.
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= input.size()) {
        size_t end = input.find('\0', start);
        parts.push_back(input.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    std::vector<pageproto::CallArgument> arguments;
    for (size_t i = 1; i < parts.size(); ++i)
        arguments.push_back({parts[i], parts[i].empty() ? 0 : int8_t(parts[i][0])});
    pageproto::PageMessage call;
    if (!infopop::readPageChildCall(parts[0], arguments, call))
        return 0;
    if (call.name != parts[0] || call.entries.size() > 3)
        std::abort();
    for (size_t i = 0; i < call.entries.size(); ++i) {
        const pageproto::Entry& entry = call.entries[i];
        const bool given = i < arguments.size();
        if (entry.kind == pageproto::Entry::Text && entry.text != (given ? arguments[i].text : std::string()))
            std::abort();
        if (entry.kind == pageproto::Entry::Number && entry.number != (given ? arguments[i].number : 0))
            std::abort();
        if (entry.kind == pageproto::Entry::Empty)
            std::abort();
    }
    return 0;
}
