// A broker's settings ("broker.conf" of its package): any bytes give settings with a name and a
// numeric account, or nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "BrokerSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    brokerlink::BrokerSettings settings;
    if (brokerlink::readBrokerSettings(std::string(reinterpret_cast<const char*>(data), size), settings)) {
        if (settings.name.empty() || settings.cellId < 0 ||
            settings.account.find_first_not_of("0123456789") != std::string::npos)
            std::abort();
    }
    return 0;
}
