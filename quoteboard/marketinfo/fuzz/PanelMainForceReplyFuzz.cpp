// Fuzz target of the main-force reply: any bytes give three finite blocks or nothing, and
// every value prints in ten-thousands.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "MainForceTracke.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace quoteboard::marketinfo;
    const std::string reply(reinterpret_cast<const char*>(data), data != nullptr ? size : 0);
    const auto blocks = ParseMainForce(reply);
    if (!blocks)
        return 0;
    for (const ForceBlock& block : *blocks)
        for (double value : block.values) {
            if (!std::isfinite(value))
                std::abort();
            if (TenThousands(value).empty())
                std::abort();
        }
    return 0;
}
