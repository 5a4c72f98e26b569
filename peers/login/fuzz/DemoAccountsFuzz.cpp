// The login peer's settings file of demo accounts.
#include "LoginPeer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<peerlogin::DemoAccount> accounts;
    peerlogin::parseDemoAccounts(text, accounts);
    return 0;
}
