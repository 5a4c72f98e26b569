// The scripted quotes of the demo's trading side: the counter's market prices served to the
// data source engine by the quote server (the same prices orders fill at). Prices travel in
// thousandths of a yuan with two decimals; the day's limits are 10 % of the previous close.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace counterpeer {

struct QuotedSecurity {
    double price = 0;
    std::string name; // GBK
    // Futures contracts: the price step, its decimals and the previous settlement price.
    double step = 0.01;
    int decimals = 2;
    double settlement = 0;
    // Stocks: the day's previous close (0: the price), which the day's limits follow.
    double previousClose = 0;
};
using QuoteSource = std::function<std::map<std::string, QuotedSecurity>()>;
// Told the codes a quote request asks for before the source is asked, so that the securities
// it does not know yet may be looked up and quoted too.
using QuoteFollower = std::function<void(const std::vector<std::string>& codes)>;

constexpr int kQuotePriceUnit = 1000;
constexpr int kFuturesMarketType = 0x4301;

// The market type of a code: a futures market for a code that begins with a letter, Shanghai's
// for a code listed there, else Shenzhen's.
int quoteMarketTypeOf(const std::string& code);
// The decimals of a security's price by its code: funds (Shanghai 5xxxxx, Shenzhen 15xxxx,
// 16xxxx, 18xxxx) and bonds (11xxxx, 12xxxx) trade in steps of 0.001, the rest in 0.01.
int priceDecimalsOf(const std::string& code);
// Whether a code is listed in Shanghai: its stocks (6), funds (5), B shares (9) and bonds (11);
// the others are Shenzhen's (the counter's exchange types "1" and "2").
bool listedInShanghai(const std::string& code);
inline const char* exchangeTypeOfCode(const std::string& code)
{
    return listedInShanghai(code) ? "1" : "2";
}
// The table of securities: "market type,code,name,price unit,decimals,previous close,limit
// up,limit down" a line each.
std::string securityTableText(const std::map<std::string, QuotedSecurity>& securities);
// The answer of a quote request packet (527 snapshot or 2575 subscription: 16-bit type at 0,
// 16-bit count at 16, 8-byte code entries from 20): the same type and bytes 4 to 8 of the
// request, the count (16 bits for 527, 32 for 2575) and an entry of 36 + 136 bytes per known
// code: market type and code at 4, the quote block from 40 (last price at 12, five bid
// prices and volumes from 24, five ask prices and volumes from 64), state 0 at 156. A futures
// contract's entry is 36 + 96 bytes: 24 words from 36, word 3 the last price, 6 and 8 two
// steps below and above it (to clear long and short positions at once), 10 the previous
// settlement, 15 and 16 one step above and below (to close a short and a long position).
// Unknown codes are left out; "" for a request that does not read.
std::string quoteAnswer(const std::string& request, const std::map<std::string, QuotedSecurity>& securities);
// The codes a quote request asks for (none for a request that does not read).
std::vector<std::string> quoteRequestCodes(const std::string& request);

} // namespace counterpeer
