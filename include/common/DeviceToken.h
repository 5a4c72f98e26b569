// The device token of this machine: the hardware address of the first network adapter that is
// not the loopback one, as <sysRoot>/class/net lists them (sorted by name), each byte as two
// upper-case hexadecimal digits joined by "-" ("AA-BB-CC-DD-EE-FF"). Empty when there is none
// (no adapter, or only addresses of zeros).
#pragma once

#include <string>

namespace common {

std::string GetDeviceToken(const std::string& sysRoot = "/sys");

} // namespace common
