// The user-visible texts of the trading engine, by number, from the configuration's string
// table (sections "trade", "quote" and "system"), with the engine's own wording as the default.
#pragma once

#include <string>

namespace trading {

std::string tradeTextOf(int number);
std::string quoteTextOf(int number);
std::string systemTextOf(int number);

} // namespace trading
