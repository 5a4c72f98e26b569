// The user-visible texts of the trading engine, by number, from the configuration's string
// table (sections "trade", "quote" and "system"), with the engine's own wording as the default.
#pragma once

#include <string>

namespace trading {

std::string tradeTextOf(int number);
std::string quoteTextOf(int number);
std::string systemTextOf(int number);

// The engine's own refusals of what it does not build; they have no number in the table.
inline constexpr const char* kFuturesLoginUnavailable = "期货柜台的登录暂不可用！";

} // namespace trading
