// Fuzz target of the top shareholders reply: any bytes give holders or nothing; every holder
// has a known kind and a finite ratio, and its cells' texts format without fault.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "MajorityShareholder.h"
#include "util/ValueFormatter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace quoteboard::marketinfo;
    const std::string reply(reinterpret_cast<const char*>(data), data != nullptr ? size : 0);
    const auto holders = ParseShareholders(reply);
    if (!holders)
        return 0;
    for (const ShareholderRecord& holder : *holders) {
        if (holder.holderKind < 0 || holder.holderKind > 4 || !std::isfinite(holder.heldRatio))
            std::abort();
        char text[64];
        FormatInt64Text(holder.sharesHeld, 0, 1, 2, text, 0x2011);
        FormatValueText(holder.heldRatio, 0, 1, 2, text, 0x2410);
    }
    return 0;
}
