// A page-function call as a page may make it: the first line names the function, every
// further line is one argument (its text, and its number as the engine would read it).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "protocol/PageProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    std::vector<pageproto::CallArgument> arguments;
    for (size_t i = 1; i < lines.size(); ++i)
        arguments.push_back({lines[i], int32_t(std::strtol(lines[i].c_str(), nullptr, 10))});
    pageproto::PageMessage message;
    if (pageproto::buildMessage(lines[0], arguments, message))
        for (size_t i = 0; i < message.entries.size(); ++i)
            (void)pageproto::textAt(message, i);
    return 0;
}
