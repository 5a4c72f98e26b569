// The reference tables the peer sends after a login: the code map (1151), the code-property
// table of its whole market (1181) and the holiday list (1191).
#pragma once

#include <string>

#include "PeerMarket.h"

namespace peerquote {

std::string writeCodeMap(const peermarket::PeerMarket& market);
std::string writeCodePropertyTable(const peermarket::PeerMarket& market);
// Holidays of the peer's calendar year around its trading date (a repeat included on purpose:
// the client collapses it).
std::string writeHolidays();

// Server market numbers of the stock records.
int serverMarketOf(int market);

} // namespace peerquote
