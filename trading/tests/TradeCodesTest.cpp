// Code texts, exchange types, sell rounding and the step over a quote record by market.
#include "engine/QuoteAnswers.h"
#include "programmes/TradeCodes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace trading {
namespace {

// Checks the trade code helpers on fixed cases: code to text, market to exchange type, sell
// rounding and stepping over quote records. The helper here builds a derivative code for the text
// cases from two letters and a 32-bit word copied behind them, so a one-letter product passes a
// zero as its second letter.
TickwellCode codeOf(uint16_t market, const char* letters, uint32_t packed)
{
    TickwellCode code;
    code.marketType = market;
    code.code[0] = letters[0];
    code.code[1] = letters[1];
    std::memcpy(code.code + 2, &packed, 4);
    return code;
}

TEST(TradeCodesTest, CodeTexts)
{
    // Year from bit 25, month from bit 21, the put flag in bit 20 and the strike below it.
    // Clearing bit 20 turns the P into a C.
    const uint32_t put2312 = (23u << 25) | (12u << 21) | (1u << 20) | 4100u;
    EXPECT_EQ(TradeCodeToText(codeOf(0x7301, "IO", put2312)), "IO2312P4100");
    EXPECT_EQ(TradeCodeToText(codeOf(0x7401, "M\0", put2312 & ~(1u << 20))), "M2312C4100");
    TickwellCode stock{0x1101, {'6', '0', '0', '0', '0', '0'}};
    EXPECT_EQ(TradeCodeToText(stock), "600000");
    TickwellCode numbered{0x7101, {}};
    int32_t number = 8848;
    std::memcpy(numbered.code, &number, 4);
    EXPECT_EQ(TradeCodeToText(numbered), "8848");
}

TEST(TradeCodesTest, ExchangeTypesSellRoundingAndRecordSteps)
{
    for (auto [market, text] : {std::pair{0x1102, "D"}, {0x1202, "H"}, {0x1205, "9"}, {0x1201, "2"},
                                {0x2101, "1"}, {0x1101, "1"}})
        EXPECT_EQ(MarketToExchangeType(market), text) << std::hex << market;
    // With 1030 sellable, the odd 30 may go along with whole hundreds: 250 becomes 230, 1020
    // becomes 1000, and 1050 is capped at 1030.
    for (auto [wanted, sellable, sold] : {std::tuple{250, 1030, 230}, {1020, 1030, 1000}, {1050, 1030, 1030},
                                          {300, 1000, 300}, {0, 50, 0}})
        EXPECT_EQ(SellRoundAmount(wanted, sellable), sold) << wanted << " of " << sellable;
    uint8_t record[200] = {};
    // Starts at a value no case expects, so the zero of an unknown market must really be written.
    size_t size = 99;
    for (auto [market, length] : {std::pair{0x1101, 136}, {0x2000, 128}, {0x5001, 96}, {0x7301, 132},
                                  {0x9001, 88}, {0x8000, 0}, {0x0000, 0}}) {
        uint16_t type = static_cast<uint16_t>(market);
        const uint8_t* next = GetQuoteExtByMarket(record, &type, &size);
        EXPECT_EQ(size, static_cast<size_t>(length)) << std::hex << market;
        // A known market moves on by 36 bytes plus its length, 172 for 0x1101; an unknown one
        // leaves the pointer where it was.
        EXPECT_EQ(next, length ? record + 36 + length : record);
    }
    EXPECT_EQ(GetQuoteExtByMarket(record, nullptr, &size), record);
}

} // namespace
} // namespace trading
