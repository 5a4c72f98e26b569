/*
 * Three independent, stateless conversions: the code field of a quote record to text, a market
 * type to an exchange letter, and a wanted sell quantity to one the holding allows.
 */
#include "programmes/TradeCodes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace trading {

std::string TradeCodeToText(const TickwellCode& code)
{
    const int marketClass = code.marketType & 0xFFF0;
    char text[32];
    if (marketClass == 0x7100 || marketClass == 0x7200) {
        int32_t number = 0;
        std::memcpy(&number, code.code, 4);
        std::snprintf(text, sizeof text, "%d", number);
        return text;
    }
    if (marketClass >= 0x7300 && marketClass <= 0x7600 && (marketClass & 0xFF) == 0) {
        // From the top: 7 bits year, 4 bits month, 1 bit put flag, 20 bits series. Year 24, month
        // 3, call and series 2500 under the letter A give A2403C2500.
        uint32_t value = 0;
        std::memcpy(&value, code.code + 2, 4);
        const char putOrCall = (value >> 20) & 1 ? 'P' : 'C';
        const unsigned year = value >> 25, month = (value >> 21) & 0xF, series = value & 0xFFFFF;
        if (code.code[1] != 0)
            std::snprintf(text, sizeof text, "%c%c%02u%02u%c%u", code.code[0], code.code[1], year, month, putOrCall, series);
        else
            std::snprintf(text, sizeof text, "%c%02u%02u%c%u", code.code[0], year, month, putOrCall, series);
        return text;
    }
    return std::string(code.code, strnlen(code.code, sizeof code.code));
}

std::string MarketToExchangeType(int marketType)
{
    if ((marketType & 0xF000) != 0x1000)
        return "1";
    const int exchange = (marketType >> 8) & 0xF, kind = marketType & 0xF;
    if (exchange == 1)
        return kind == 2 ? "D" : "1";
    if (exchange == 2)
        return kind == 2 ? "H" : kind == 5 ? "9" : "2";
    return "1";
}

int64_t SellRoundAmount(int64_t wanted, int64_t sellable)
{
    // Wanted 250 of 530: 200, then the odd 30 because 50 exceeds it, so 230. Wanted 220 of 530
    // stays at 200, as 20 does not.
    int64_t result = std::min(wanted, sellable) / 100 * 100;
    const int64_t odd = sellable - sellable / 100 * 100;
    if (odd > 0 && wanted - wanted / 100 * 100 > odd)
        result += odd;
    return result;
}

} // namespace trading
