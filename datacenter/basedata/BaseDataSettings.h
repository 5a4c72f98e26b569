// The service addresses the base data talks to, read through a small settings interface:
// production reads them from the system settings section of the configuration service; tests
// hand in their own.
#pragma once

#include <memory>
#include <string>

namespace feedstore {

struct BaseDataAddresses {
    std::string bussMacd;  // base of "/ossFileUrl/getFilesUrl"
    std::string stockNews; // base of the time, trading-day and detail services
    std::string base;      // base of the business web services (stock search)

    // The detail address: the "StockNews" address followed by "/sjzData".
    std::string detailBaseUrl() const { return stockNews + "/sjzData"; }
};

class IBaseDataSettings {
public:
    virtual ~IBaseDataSettings() = default;
    // False while the configuration service is not there (nothing is asked then).
    virtual bool addresses(BaseDataAddresses& out) = 0;
};

// The addresses "BUSSMACD", "StockNews" and "Base" of the configuration service's system
// section, asked on every call; false while the configuration library is not loaded.
std::shared_ptr<IBaseDataSettings> productionBaseDataSettings();

// "scheme://host:port" of an address in lower case ("http://a.b" gives "http://a.b:80"); empty
// when the text is no http or https address.
std::string serviceOrigin(const std::string& address);

// True when address lies on the host of one of the configured services. Addresses handed out by
// a server reply are fetched only then.
bool isConfiguredServiceAddress(const std::string& address, const BaseDataAddresses& configured);

} // namespace feedstore
