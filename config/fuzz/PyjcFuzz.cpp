// The pinyin table reader (pyjc.ini) and the lookups over what it loaded: no input may crash,
// and a fixed code never passes its buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "sections/CMxPyjcMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    prefstore::CPyjcManager table;
    table.LoadText(text);
    // Look up every two-byte piece of the input as a character.
    std::string initials;
    for (size_t at = 0; at + 1 < size && at < 256; at += 2)
        table.Lookup(text.substr(at, 2).c_str(), initials);
    static prefstore::CMxPyjcMgr section("/nonexistent/pyjc.ini");
    char code[5] = {'#', '#', '#', '#', '#'};
    section.GetPyjcCode(text.data(), static_cast<int>(std::min<size_t>(size, 64)), code, 4);
    if (code[3] != '\0' || code[4] != '#')
        std::abort();
    std::vector<std::string> combinations;
    section.GetInitialCombinations(text.substr(0, 64), &combinations);
    section.GetTextInitials(text.substr(0, 64));
    return 0;
}
