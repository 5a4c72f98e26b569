// Fuzz target of the security-news reply: any bytes give entries for the shown security or
// nothing; dates are at most ten bytes, markers are "·", empty or bracketed, and a shortened
// title never ends inside a two-byte character.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "AnnounceText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace quoteboard::marketinfo;
    const std::string reply(reinterpret_cast<const char*>(data), data != nullptr ? size : 0);
    const int kind = size > 0 ? data[0] % 3 + 1 : 1;
    auto measure = [](std::string_view text) { return int(text.size()) * 6; };
    const auto list = ParseAnnouncements(reply, kind, "600000", measure);
    if (!list)
        return 0;
    for (const AnnounceEntry& entry : list->entries) {
        if (entry.date.size() > 10)
            std::abort();
        if (kind == 1 ? entry.marker != "·" : !(entry.marker.empty() || (entry.marker.front() == '[' && entry.marker.back() == ']')))
            std::abort();
        const std::string fitted = FitTextToWidth(entry.title, 60, measure);
        if (fitted != entry.title) {
            if (fitted.size() < 3 || fitted.compare(fitted.size() - 3, 3, "...") != 0)
                std::abort();
            const std::string kept = fitted.substr(0, fitted.size() - 3);
            if (entry.title.compare(0, kept.size(), kept) != 0)
                std::abort();
            size_t at = 0; // the cut lies between two characters
            while (at < kept.size())
                at += (static_cast<unsigned char>(entry.title[at]) & 0x80) != 0 && at + 1 < entry.title.size() ? 2 : 1;
            if (at != kept.size())
                std::abort();
        }
    }
    return 0;
}
