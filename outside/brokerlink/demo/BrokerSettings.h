// The settings a broker's demo trading client starts with ("broker.conf" of its installed
// package, GBK): one "key=value" a line, "#" starts a comment line.
//   name=长江证券        the broker, as the trading-programme list names it
//   cellID=9            the broker's cell on the counter
//   account=100001      the account the login row offers
#pragma once

#include <string>

namespace brokerlink {

struct BrokerSettings {
    std::string name;
    int cellId = 0;
    std::string account;
};

// False (settings untouched) when a line is not "key=value", a known key's value is malformed
// (a cell id that is no number, an empty name) or the name is missing.
bool readBrokerSettings(const std::string& text, BrokerSettings& settings);

// The line the client prints once its window is up, for a UTF-8 terminal:
// "BrokerDemo: <name> is up".
std::string startLine(const BrokerSettings& settings);

} // namespace brokerlink
