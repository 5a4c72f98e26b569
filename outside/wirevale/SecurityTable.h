// The quote server's table of securities, as its text answer gives it: one line per security,
// "market type,code,name,price unit,decimals,previous close,limit up,limit down" (prices in
// the price unit, the name GBK). The data source engine's code lookups read these records.
#pragma once

#include "trading/IMxDSEngine.h"

#include <string>
#include <vector>

namespace wirevale {

// The securities of the text; a line that does not read (a field missing or out of range, a
// code longer than six characters, a zero price unit) is skipped and counted in rejected.
std::vector<trading::TickwellSecurity> parseSecurityTable(const std::string& text, int& rejected);

} // namespace wirevale
