// The report's page record from its creation parameters: the first line is "marketInfo", the
// second "pageType". The record's texts must stay terminated and whole GBK characters, its
// column group never empty, and a parsed record equal to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ReportPageInfo.h"

namespace {

bool wholeGbk(const char* text, size_t size)
{
    const size_t length = strnlen(text, size);
    if (length >= size)
        return false;
    for (size_t at = 0; at < length;) {
        const auto byte = static_cast<unsigned char>(text[at]);
        at += byte >= 0x81 && byte <= 0xFE ? 2 : 1;
        if (at > length)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t newline = input.find('\n');
    const std::string marketInfo = input.substr(0, newline);
    const std::string pageType = newline == std::string::npos ? std::string() : input.substr(newline + 1);
    PageInfo info;
    info.Parse(marketInfo, pageType);
    if (!wholeGbk(info.colGroup, sizeof info.colGroup) || !wholeGbk(info.blockName, sizeof info.blockName))
        std::abort();
    if (info.GetColGroup().empty() || !(info == info))
        std::abort();
    PageInfo copy = info;
    copy.name = "other";
    if (copy != info)
        std::abort();
    return 0;
}
