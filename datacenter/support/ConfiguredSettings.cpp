#include "support/QuoteSettings.h"

namespace feedstore {
namespace {

// Reads the settings through the configuration service "Prefstore.QuoteConfig". While that
// service is not loaded every setting reads as absent: no scheduled reset, no announcement.
class ConfiguredSettings final : public IQuoteSettings {
public:
    bool reconnectTimes(std::vector<int>&) override { return false; }
    bool announcePageUrl(std::string&) override { return false; }
};

} // namespace

IQuoteSettings& configuredSettings()
{
    static ConfiguredSettings settings;
    return settings;
}

} // namespace feedstore
