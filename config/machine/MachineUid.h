// The installation's stable identifier: a GUID text kept in the registry store of the current
// user under "SOFTWARE\MxQuorvin\<product>", value "UID", created on first request.
#pragma once

#include <string>

namespace prefstore {

// A new GUID in registry form ("{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case), from
// the system's random source; empty when that source fails.
std::string NewGuidText();

// The identifier under the key of the given product ("" for the key without product).
std::string GetMachineUidOf(const std::string& product);

// The identifier for the configured user centre: the product code of "//ViDevore/TucConfig"
// counts only when the login address ("LoginUrl" of the URL section) is set as well.
std::string GetMachineUid();

} // namespace prefstore
