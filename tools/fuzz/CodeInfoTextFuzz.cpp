// Code texts with market suffixes come from pushed messages and other programs' files: any
// text must fill the record within its eight bytes, under every layout.
#include <cstddef>
#include <cstdint>
#include <string>

#include "util/CodeInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const uint16_t type = static_cast<uint16_t>(data[0] | (data[1] << 8));
    const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
    CodeInfo info;
    info.SetFromText(text, type);
    info.SetCode(type, text);
    (void)CodeIDFromCodeInfo(info);
    common::CodeID id;
    AssignCodeIDFromCodeInfo(id, info);
    return 0;
}
