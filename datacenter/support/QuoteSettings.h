// The settings the data centre reads from the configuration service. Production asks the
// configuration service; tests hand in their own values.
#pragma once

#include <string>
#include <vector>

namespace feedstore {

class IQuoteSettings {
public:
    virtual ~IQuoteSettings() = default;
    // Daily reconnect times (HHMMSSmmm); false while the configuration service is not there.
    virtual bool reconnectTimes(std::vector<int>& times) = 0;
    // Address of the announcement page service; false while the service is not there.
    virtual bool announcePageUrl(std::string& url) = 0;
};

IQuoteSettings& configuredSettings();

} // namespace feedstore
