// The session token on a page address, only where it may go: the service origins of the URL
// configuration (https, or http on 127.0.0.1). Any other address opens without it, and the
// log names its host (never the token).
#pragma once

#include <string>
#include <vector>

namespace infopop {

// The service origins of the URL configuration (empty without it).
std::vector<std::string> serviceAddresses();
std::string withServiceToken(const std::string& address, const std::string& token);
std::string withServiceToken(const std::string& address, const std::string& token,
                             const std::vector<std::string>& serviceOrigins);

} // namespace infopop
