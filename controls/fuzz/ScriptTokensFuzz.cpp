// Page script text is outside input: the tokenizer lists its functions without reading past it.
// The first byte picks the delimiters and flags of a GetNextToken run over the rest as well.
#include "controls/web/ScriptTokens.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string script = text;
    std::vector<std::string> parameters;
    // Each call consumes text: the loop ends within the text's length.
    for (size_t calls = 0; calls <= text.size() + 1; ++calls)
        if (widgetry::ScanJScript(script, parameters).empty())
            break;
    static const char* delimiters[] = {" \n\r\t", "(", ")", ",", "*/", "ab", ""};
    std::string source = text;
    const char* chosen = delimiters[data[0] % 7];
    for (size_t calls = 0; !source.empty() && calls <= text.size(); ++calls)
        widgetry::GetNextToken(source, chosen, data[0] & 0x10, data[0] & 0x20);
    return 0;
}
