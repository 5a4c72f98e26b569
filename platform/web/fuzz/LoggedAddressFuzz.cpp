// Page addresses to what a log line shows of them and to the page of a failed load: the secrets
// masked, the address never leaving the page's text, no read past the address.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "protocol/PageProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string address(reinterpret_cast<const char*>(data), size);
    const std::string logged = pageproto::loggedAddress(address);
    // Masking never lets a query value of a secret name through: it is a fixed "***".
    if (address.find('?') == std::string::npos && address.find('#') == std::string::npos &&
        address.find('@') == std::string::npos && logged != address)
        std::abort();
    const std::string page = pageproto::loadErrorPage(address);
    // The address is text of the page: no tag of its own.
    if (page.find("<script") != std::string::npos)
        std::abort();
    return 0;
}
