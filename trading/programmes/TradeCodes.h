// Code and quantity utilities of the basket and combination code: the text of a quote code
// record, the counter's exchange type of a market type and the rounding of a sell quantity.
// The step over a quote record is GetQuoteExtByMarket of engine/QuoteAnswers.h.
#pragma once

#include "trading/IMxDSEngine.h"

#include <cstdint>
#include <string>

namespace trading {

// Options markets carry letters and a packed year, month, call/put and series number; the
// 0x7100 and 0x7200 classes a number; every other market its six code characters.
std::string TradeCodeToText(const TickwellCode& code);
// "1" by default; Shanghai "D" (B shares) or "1"; Shenzhen "H", "9" or "2".
std::string MarketToExchangeType(int marketType);
// Whole hundreds of what can be sold, plus the whole odd part of the holding when the wanted
// odd part exceeds it.
int64_t SellRoundAmount(int64_t wanted, int64_t sellable);

} // namespace trading
