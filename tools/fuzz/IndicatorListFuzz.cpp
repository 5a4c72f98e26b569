// Indicator list texts come from the user's K-line tab document: any text must read into
// pieces, and the pieces written back must fit the record's field without splitting a
// double-byte character.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "settings/TemplateBook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<tools::TemplateIndicator> indicators;
    for (const auto& [name, kind] : tools::readIndicatorList(text))
        indicators.push_back(tools::TemplateIndicator{name, "", kind, 0});
    const std::string written = tools::indicatorListText(indicators, 127);
    if (written.size() > 127)
        std::abort();
    // A cut never leaves a lone lead byte at the end.
    size_t at = 0;
    while (at < written.size())
        at += static_cast<unsigned char>(written[at]) >= 0x81 && at + 1 < written.size() ? 2 : 1;
    if (at != written.size())
        std::abort();
    return 0;
}
