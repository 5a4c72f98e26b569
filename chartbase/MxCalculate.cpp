// CMxCalculate: quote calculations (order book, volumes, change, ratios, finance texts, market
// groups, information pages).
#include "chartbase/MxCalculate.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "journaler/MxLogger.h"
#include "util/AppFolder.h"
#include "util/ChineseText.h"
#include "util/StringTableCfg.h"
#include "util/ValueFormatter.h"
#include "common/HtmlText.h"

// Turns raw quote and finance records into numbers and, where the caller passes a text buffer,
// into display text. Many calculations exist in two forms, one that fills a buffer and one that
// returns just the number, and the two can differ in unit or rounding, so they are not
// interchangeable. Raw prices are scaled by the code's priceScale, which is either divided out or
// handed to the formatter as the divisor. Text usually goes through format or formatHK, which
// accept a null buffer, and missing input typically gives a dash and 0. Finance ratios fetch their
// inputs by numeric id through GetDataByID. The calculations keep no state between calls; the page
// writer at the end leaves one file on disk and returns its path.
CMxLoggerWrapper& ChartbaseLogger();

namespace {

// Minimum size in bytes of a caller's text buffer: placeholder, CalcStrength and both GetTextByID
// forms clear this many bytes whatever they write afterwards, so a shorter buffer would be
// overrun.
constexpr int kTextSize = 64;

// Shows that there is no value. The whole buffer is cleared first, so nothing of an earlier,
// longer text stays behind the dash.
void placeholder(char* text)
{
    if (!text)
        return;
    std::memset(text, 0, kTextSize);
    std::strcpy(text, " -");
}

// Common exit for display text. A null buffer is skipped, which is what lets the overloads without
// text call the ones with text and pass nullptr. A divisor of 0, as from an instrument without a
// scale or lot size, counts as 1.
void format(double value, int64_t divisor, int decimals, char* text, int flags)
{
    if (text)
        FormatValueText(value, 0, divisor == 0 ? 1 : divisor, static_cast<short>(decimals), text,
                        static_cast<short>(flags));
}

// The Hong Kong locale formats with the traditional units.
void formatHK(double value, int64_t divisor, int decimals, char* text, int flags)
{
    if (!text)
        return;
    // The divisor is narrowed to int on this branch, while format passes it on in 64 bits, so
    // divisors given to formatHK have to fit in 32 bits.
    if (IsTraditionalChineseSystem())
        FormatTraditionalValueText(value, static_cast<int>(divisor == 0 ? 1 : divisor),
                                   static_cast<short>(decimals), text, static_cast<UINT>(flags));
    else
        format(value, divisor, decimals, text, flags);
}

// The price scale as a divisor for format. A scale of 0 may be returned as it is, because format
// replaces it with 1.
int64_t priceUnit(const common::CodeProperty& code)
{
    return static_cast<int64_t>(code.priceScale);
}

// Adds up the words at the given positions. Each word is converted to uint32_t first, so a word
// with its top bit set counts as a large quantity and not as a negative one. Positions are not
// checked against N; the tables below must match the record they are used with.
template <class T, size_t N>
double sumWords(const T (&words)[N], std::initializer_list<int> at)
{
    uint32_t sum = 0;
    for (int i : at)
        sum += static_cast<uint32_t>(words[i]);
    return static_cast<double>(sum);
}

// Order imbalance in hundredths of a percent, from -10000 (asks only) to 10000 (bids only). With
// 300 bid and 100 ask the result is 200 * 10000 / 400 = 5000, and the divisor 100 makes the text
// 50.00.
double ratioOf(double bid, double ask, char* text)
{
    double ratio = 0;
    // The second test prevents a division by zero when both sides are empty. Equal sides would
    // give 0 anyway.
    if (std::fabs(bid - ask) >= 1e-7 && std::fabs(bid + ask) >= 1e-7)
        ratio = (bid - ask) * 10000 / (bid + ask);
    format(ratio, 100, 2, text, 0x2440);
    return ratio;
}

// Bid minus ask quantity. With byHand the difference is expressed in lots, so 350 with a hand of
// 100 returns 3.5, while the text has no decimals; a hand of 0 gives 0 instead of a division by
// zero. Without byHand the hand is ignored.
double differenceOf(double bid, double ask, int hand, bool byHand, char* text)
{
    double value = bid - ask;
    if (byHand)
        value = hand == 0 ? 0 : value / hand;
    format(value, 1, 0, text, 0x2000);
    return value;
}

// Positions in a record's words that are summed as one side of the order book. The stock, level
// and spot tables take alternate words, so an entry must not be turned into a contiguous range.
const std::initializer_list<int> kStockBid = {7, 9, 11, 13, 15};
const std::initializer_list<int> kStockAsk = {17, 19, 21, 23, 25};
// Ten positions per side in two runs: the first five equal the stock positions, the other five
// start at 27 for bids and 37 for asks.
const std::initializer_list<int> kLevelBid = {7, 9, 11, 13, 15, 27, 29, 31, 33, 35};
const std::initializer_list<int> kLevelAsk = {17, 19, 21, 23, 25, 37, 39, 41, 43, 45};
const std::initializer_list<int> kSpotBid = {8, 10, 12, 14, 16};
const std::initializer_list<int> kSpotAsk = {18, 20, 22, 24, 26};
// Unlike the tables above, these positions are consecutive, again in two runs of five per side.
const std::initializer_list<int> kHKExtBid = {10, 11, 12, 13, 14, 22, 23, 24, 25, 26};
const std::initializer_list<int> kHKExtAsk = {15, 16, 17, 18, 19, 27, 28, 29, 30, 31};

// Option quantities are accumulated in float, so a sum carries about seven significant digits.
// That is why sumWords, which adds whole 32-bit numbers, is not used here.
double optionSum(const MxOPTRealTime& rt, std::initializer_list<int> at)
{
    float sum = 0;
    for (int i : at)
        sum += rt.words[i];
    return sum;
}

} // namespace

// ---- order book ----

double CMxCalculate::GetWeiBi(const MxStockRealTime* rt, char* text)
{
    if (!rt) { placeholder(text); return 0; }
    return ratioOf(sumWords(rt->words, kStockBid), sumWords(rt->words, kStockAsk), text);
}
// Calls the form with text and a null buffer, so both give the same number. A null record gives
// -0.0, which compares equal to 0; a caller cannot detect it with a comparison and would have to
// look at the sign bit.
double CMxCalculate::GetWeiBi(const MxStockRealTime* rt) { return rt ? GetWeiBi(rt, nullptr) : -0.0; }
double CMxCalculate::GetWeiBi(const LevelRealTime* rt, char* text)
{
    if (!rt) { placeholder(text); return 0; }
    return ratioOf(sumWords(rt->words, kLevelBid), sumWords(rt->words, kLevelAsk), text);
}
double CMxCalculate::GetWeiBi(const LevelRealTime* rt) { return rt ? GetWeiBi(rt, nullptr) : -0.0; }
double CMxCalculate::GetWeiBi(const MxIndexRealTime* rt, char* text)
{
    if (!rt) { placeholder(text); return 0; }
    // The index record is read as one word per side, so nothing has to be summed.
    return ratioOf(rt->words[8], rt->words[9], text);
}
double CMxCalculate::GetWeiBi(const MxIndexRealTime* rt) { return rt ? GetWeiBi(rt, nullptr) : -0.0; }
double CMxCalculate::GetWeiBi(const MxQHRealTime* rt, char* text)
{
    if (!rt) { placeholder(text); return 0; }
    return ratioOf(rt->words[7], rt->words[9], text);
}
double CMxCalculate::GetWeiBi(const MxQHRealTime* rt) { return rt ? GetWeiBi(rt, nullptr) : -0.0; }
double CMxCalculate::GetWeiBi(const MxSpotRealTime* rt, char* text)
{
    if (!rt) { placeholder(text); return 0; }
    return ratioOf(sumWords(rt->words, kSpotBid), sumWords(rt->words, kSpotAsk), text);
}
double CMxCalculate::GetWeiBi(const MxSpotRealTime* rt) { return rt ? GetWeiBi(rt, nullptr) : -0.0; }
double CMxCalculate::GetWeiBi(const MxHKStockRealTime* rt, char* text)
{
    if (!rt) { placeholder(text); return 0; }
    // Compares a single word per side. GetWeicha has a further overload for the extended record
    // that sums ten per side.
    return ratioOf(rt->words[10], rt->words[15], text);
}
double CMxCalculate::GetWeiBi(const MxHKStockRealTime* rt) { return rt ? GetWeiBi(rt, nullptr) : -0.0; }
double CMxCalculate::GetWeiBi(const MxOPTRealTime* rt, char* text)
{
    if (!rt) { placeholder(text); return 0; }
    return ratioOf(optionSum(*rt, {12, 14, 16, 18, 20}), optionSum(*rt, {22, 24, 26, 28, 30}), text);
}

// The same bid and ask totals as GetWeiBi, but their difference in lots instead of their ratio.
// The hand is the number of shares per lot.
double CMxCalculate::GetWeicha(const MxStockRealTime* rt, int hand, char* text)
{
    if (!rt) { placeholder(text); return 0; }
    return differenceOf(sumWords(rt->words, kStockBid), sumWords(rt->words, kStockAsk), hand, true, text);
}
double CMxCalculate::GetWeicha(const MxStockRealTime* rt, int hand) { return rt ? GetWeicha(rt, hand, nullptr) : -0.0; }
double CMxCalculate::GetWeicha(const LevelRealTime* rt, int hand, char* text)
{
    if (!rt) { placeholder(text); return 0; }
    return differenceOf(sumWords(rt->words, kLevelBid), sumWords(rt->words, kLevelAsk), hand, true, text);
}
double CMxCalculate::GetWeicha(const MxIndexRealTime* rt, int hand, char* text)
{
    if (!rt) { placeholder(text); return 0; }
    return differenceOf(rt->words[8], rt->words[9], hand, true, text);
}
double CMxCalculate::GetWeicha(const MxQHRealTime* rt, int hand, char* text)
{
    if (!rt) { placeholder(text); return 0; }
    return differenceOf(rt->words[7], rt->words[9], hand, true, text);
}
double CMxCalculate::GetWeicha(const MxSpotRealTime* rt, int hand, char* text)
{
    if (!rt) { placeholder(text); return 0; }
    return differenceOf(sumWords(rt->words, kSpotBid), sumWords(rt->words, kSpotAsk), hand, true, text);
}
double CMxCalculate::GetWeicha(const MxHKStockRealTime* rt, int hand, char* text)
{
    if (!rt) { placeholder(text); return 0; }
    // The false flag leaves the Hong Kong difference in raw quantity, so the hand passed in has no
    // influence on the result. The extended record below is treated the same way.
    return differenceOf(rt->words[10], rt->words[15], hand, false, text);
}
double CMxCalculate::GetWeicha(const MxHKStockRealTime_Ext* rt, int hand, char* text)
{
    if (!rt) { placeholder(text); return 0; }
    return differenceOf(sumWords(rt->words, kHKExtBid), sumWords(rt->words, kHKExtAsk), hand, false, text);
}
double CMxCalculate::GetWeicha(const MxOPTRealTime* rt, int hand, char* text)
{
    if (!rt) { placeholder(text); return 0; }
    return differenceOf(optionSum(*rt, {12, 14, 16, 18, 20}), optionSum(*rt, {22, 24, 26, 28, 30}),
                        hand, true, text);
}

// ---- volumes ----

double CMxCalculate::GetBuySellCount(const common::CodeProperty& code, double volume, char* text)
{
    const double hands = GetBuySellCount(code, volume);
    format(hands, 1, 0, text, 0x2000);
    return hands;
}

// Converts a quantity to lots. A positive quantity smaller than one lot is raised to 1 so that it
// does not disappear in the text without decimals: with a lot size of 100, 50 gives 1 and 250
// gives 2.5. A lot size of 0 gives 0.
double CMxCalculate::GetBuySellCount(const common::CodeProperty& code, double volume)
{
    if (code.lotSize == 0)
        return 0;
    double hands = volume / code.lotSize;
    if (hands > 0 && hands < 1)
        hands = 1;
    return hands;
}

// Total volume in lots, without the raise to 1 that GetBuySellCount makes: 50 shares at a lot size
// of 100 give 0.5, which the two decimals can show.
double CMxCalculate::GetZongshou(uint64_t volume, const common::CodeProperty& code, char* text)
{
    const double value = code.lotSize == 0 ? 0 : static_cast<double>(volume) / code.lotSize;
    formatHK(value, 1, 2, text, 0x2011);
    return value;
}

double CMxCalculate::GetZongshou(const MxIndexRealTime* rt, int hand, short flags, char* text)
{
    if (!rt) { placeholder(text); return 0; }
    const uint32_t volume = rt->words[4];
    double value = 0;
    // Whole lots by integer division, so the remainder is dropped: with a hand of 100, 250 gives
    // 2. A volume from 1 to 99 would give 0 and is raised to 1.
    if (hand != 0)
        value = volume > 0 && volume < static_cast<uint32_t>(hand) ? 1 : volume / static_cast<uint32_t>(hand);
    // The flags also choose the precision: exactly 0x2000 means no decimals, other values mean
    // two. The 0x10 bit is added after that comparison, so it does not affect the choice.
    formatHK(value, 1, flags == 0x2000 ? 0 : 2, text, flags | 0x10);
    return value;
}

double CMxCalculate::GetXianshou(unsigned long volume, const common::CodeProperty& code, char* text)
{
    const double value = GetXianshou(volume, code);
    format(value, 1, 2, text, 0x2010);
    return value;
}

// Lots of a single trade. A trade below one lot counts as 1, larger ones keep their fraction: at a
// lot size of 100, 50 gives 1 and 250 gives 2.5.
double CMxCalculate::GetXianshou(unsigned long volume, const common::CodeProperty& code)
{
    if (code.lotSize == 0)
        return 0;
    if (volume > 0 && volume < static_cast<unsigned long>(code.lotSize))
        return 1;
    return static_cast<double>(volume) / code.lotSize;
}

double CMxCalculate::GetXianshou64(uint64_t volume, const common::CodeProperty& code, char* text)
{
    double value = 0;
    if (code.lotSize != 0) {
        value = static_cast<double>(volume) / code.lotSize;
        // The raise to one lot is limited to volumes that fit in 32 bits; larger ones keep the
        // plain quotient.
        if (volume > 0 && volume < (1ULL << 32) && volume < static_cast<uint64_t>(code.lotSize))
            value = 1;
    }
    format(value, 1, 2, text, 0x2011);
    return value;
}

// Plain quotient in lots: unlike GetXianshou, a part of a lot stays a fraction.
double CMxCalculate::GetZongLiang(unsigned long volume, const common::CodeProperty& code)
{
    return code.lotSize == 0 ? 0 : static_cast<double>(volume) / code.lotSize;
}

// Number and text differ in unit: the raw volume is returned, while the lot size goes to the
// formatter as divisor, so the text is in lots.
double CMxCalculate::GetWaipan(unsigned long volume, const common::CodeProperty& code, char* text)
{
    formatHK(static_cast<double>(volume), code.lotSize, 2, text, 0x2001);
    return static_cast<double>(volume);
}

double CMxCalculate::GetZonge(double amount, short decimals, char* text)
{
    formatHK(amount, 1, decimals, text, 0x2001);
    return amount;
}

// ---- change ----

double CMxCalculate::GetZhangdie(int showDash, double price, const common::CodeProperty& code,
                                 char* text, double base)
{
    // A price of 0 stands for no quote yet. Without this exit the text would show a fall by the
    // whole previous close.
    if (price == 0) {
        placeholder(text);
        return 0;
    }
    // A nonzero base replaces the previous close as reference; 0 means that none was given. The
    // other change methods follow the same convention.
    const double reference = base != 0 ? base : code.preClose;
    const double value = price - reference;
    // The returned difference stays in raw scaled units and the scale is applied to the text
    // alone: 1050 against 1000 at a scale of 100 returns 50 and shows 0.50.
    format(value, priceUnit(code), code.priceDecimals, text, showDash ? 0x2000 : 0x4000);
    return value;
}

double CMxCalculate::GetZhangdie(int showDash, long price, const common::CodeProperty& code,
                                 char* text, long base)
{
    return GetZhangdie(showDash, static_cast<double>(price), code, text, static_cast<double>(base));
}

// Change in real price units, unlike the overloads with text. Price and reference are each rounded
// to the displayed decimals before subtracting, so the result equals the difference of the two
// numbers on screen. With scale 1000 and two decimals, 10507 against 10000 becomes 1051 and 1000,
// and (1051 - 1000) / 100 gives 0.51.
double CMxCalculate::GetZhangdie(int, long price, const common::CodeProperty& code, long base)
{
    if (price == 0)
        return -0.0;
    const double unit = code.priceScale == 0 ? 1 : code.priceScale;
    // Two decimals use exactly 100 and avoid pow.
    const double scale = code.priceDecimals == 2 ? 100.0 : std::pow(10.0, code.priceDecimals);
    const double reference = base != 0 ? static_cast<double>(base)
                                        : static_cast<double>(static_cast<long>(code.preClose));
    const double p = std::trunc(price / unit * scale + 0.5);
    const double r = std::trunc(reference / unit * scale + 0.5);
    // If either side rounds to 0 there is nothing meaningful to compare, so the change is 0.
    if (p == 0 || r == 0)
        return 0;
    return (p - r) / scale;
}

double CMxCalculate::GetZhangdieIndex(long price, const common::CodeProperty& code, long base)
{
    return GetZhangdie(0, price, code, base);
}

double CMxCalculate::GetZhangdieIndex(int showDash, long price, const common::CodeProperty& code,
                                      char* text, long base)
{
    const double value = GetZhangdieIndex(price, code, base);
    // The divisor is 1 because GetZhangdieIndex has already removed the price scale; passing
    // priceUnit here would divide twice.
    format(value, 1, code.priceDecimals, text, showDash ? 0x2000 : 0x4000);
    return value;
}

double CMxCalculate::GetFudu(int showDash, double price, const common::CodeProperty& code,
                             char* text, double base)
{
    if (price == 0) {
        placeholder(text);
        return 0;
    }
    const double reference = base != 0 ? base : code.preClose;
    // No reference exists, for instance before a first close. The text shows a zero change instead
    // of dividing by 0.
    if (reference == 0) {
        format(0, priceUnit(code), 2, text, showDash ? 0x2400 : 0x4400);
        return 0;
    }
    // Returned as a fraction, shown in percent: 1050 against 1000 returns 0.05 and shows 5.00.
    // Moves below 0.01 percent are set to 0 in both, so a tiny fall does not appear as a negative
    // zero.
    double r = (price - reference) / reference;
    if (std::fabs(r) < 0.0001)
        r = 0;
    format(r * 100, 1, 2, text, showDash ? 0x2400 : 0x4400);
    return r;
}

// The fraction without the cut-off for tiny moves that the form with text applies: 20001 against
// 20000 stays 0.00005 here and becomes 0 there.
double CMxCalculate::GetFudu(int, long price, const common::CodeProperty& code, long base)
{
    if (price == 0)
        return -0.0;
    const long reference = base != 0 ? base : static_cast<long>(code.preClose);
    if (reference == 0)
        return 0;
    return static_cast<double>(price - reference) / reference;
}

// The change in hundredths of a percent: 1050 against 1000 gives 500.
double CMxCalculate::GetFuduIndex(long price, const common::CodeProperty& code, long base)
{
    return GetFudu(0, price, code, base) * 10000;
}

double CMxCalculate::GetFuduIndex(int showDash, long price, const common::CodeProperty& code,
                                  char* text, long base)
{
    // Price and reference are tested here although GetFudu tests them too, because GetFudu returns
    // a zero for both cases and the text has to tell a missing price (dash) from a missing
    // reference (0).
    if (price == 0) {
        placeholder(text);
        return 0;
    }
    const long reference = base != 0 ? base : static_cast<long>(code.preClose);
    if (reference == 0) {
        format(0, priceUnit(code), 2, text, showDash ? 0x2400 : 0x4400);
        return 0;
    }
    const double value = GetFuduIndex(price, code, base);
    // The divisor 100 turns hundredths of a percent into percent, so 500 is shown as 5.00.
    format(value, 100, 2, text, showDash ? 0x2400 : 0x4400);
    return value;
}

// ---- prices and ratios ----

double CMxCalculate::GetJunjia(double amount, uint64_t volume, const common::CodeProperty& code,
                               char* text)
{
    // Amount divided by volume is no price for an index, so the text shows the dash. The overload
    // without text returns 0 for an index.
    if (code.codeId.kind == common::KIND_INDEX) {
        placeholder(text);
        return 0;
    }
    const double value = GetJunjia(amount, volume, code);
    format(value, priceUnit(code), code.priceDecimals, text, 0x2000);
    return value;
}

double CMxCalculate::GetJunjia(double amount, uint64_t volume, const common::CodeProperty& code)
{
    if (code.codeId.kind == common::KIND_INDEX || volume == 0)
        return 0;
    // Multiplying by the scale gives the average in the same raw units as a quoted price: an
    // amount of 10500 over 1000 shares at scale 100 gives 1050, shown as 10.50.
    return code.priceScale * amount / static_cast<double>(volume);
}

double CMxCalculate::GetQuanjia(long interest, long price, const common::CodeProperty& code, char* text)
{
    // Price plus interest in raw price units. The interest is counted in thousandths of a price
    // unit: 1500 at scale 100 adds 150, so a price of 10000 gives 10150. A price of 0 falls back
    // to the previous close.
    const double value = interest * code.priceScale / 1000 + (price != 0 ? price : code.preClose);
    format(value, priceUnit(code), code.priceDecimals, text, 0x2000);
    return value;
}

double CMxCalculate::GetHuanshou(uint64_t volume, const common::CodeProperty& code,
                                 const common::FinanceData* finance, char* text)
{
    if (!finance) {
        placeholder(text);
        return 0;
    }
    // B shares are measured against their own float, everything else against the A share float.
    // Both tests are needed to recognise them.
    const bool bShare = code.codeId.kind == 0 && code.stockType == 210002;
    const double capital = GetDataByID(bShare ? 40004 : 40003, finance);
    double value = capital;
    // Volume as a percentage of the floating shares: 5000 of 200000 gives 2.5. Without a float
    // figure the division is skipped and the value stays at practically 0.
    if (std::fabs(capital) >= 1e-7)
        value = static_cast<double>(volume) / capital * 100;
    format(value, 1, 2, text, 0x2400);
    return value;
}

double CMxCalculate::GetShijing(long price, const common::CodeProperty& code,
                                const common::FinanceData* finance, char* text)
{
    if (!finance) {
        placeholder(text);
        return 0;
    }
    const double perShare = GetDataByID(50005, finance);
    // The quotient still carries the price scale, which the text divides out: a raw price of 1000
    // at scale 100 over 5 per share returns 200 and shows 2.00.
    const double value = std::fabs(perShare) < 1e-7 ? 0 : price / perShare;
    format(value, priceUnit(code), 2, text, 0x2000);
    return value;
}

double CMxCalculate::GetShiying(long price, const common::CodeProperty& code,
                                const common::FinanceData* finance, char* text)
{
    if (!finance) {
        placeholder(text);
        return 0;
    }
    // Without a current price the ratio is based on the previous close.
    if (price <= 0)
        price = static_cast<long>(code.preClose);
    double earnings = GetDataByID(50004, finance);
    // The smallest 32-bit integer marks a missing earnings figure. It is turned into 0 so that the
    // next test shows the dash instead of a ratio near zero.
    if (earnings == -2147483648.0)
        earnings = 0;
    if (std::fabs(earnings) < 1e-7 || price == 0) {
        placeholder(text);
        return earnings;
    }
    // Like GetShijing, the result keeps the price scale. Negative earnings pass the test above and
    // give a negative ratio.
    const double value = price / earnings;
    format(value, priceUnit(code), 2, text, 0x2000);
    return value;
}

double CMxCalculate::GetZhangdieBP(long price, const common::CodeProperty& code)
{
    const double unit = code.priceScale == 0 ? 1 : code.priceScale;
    // Change in hundredths of a price unit, rounded to a whole number with halves going away from
    // zero. At scale 1000 a rise of 25 gives 2.5 and returns 3; a fall of 25 returns -3. Rounding
    // the absolute value keeps rises and falls symmetrical.
    const double x = (price - code.preClose) * 100 / unit;
    return x >= 0 ? std::floor(x + 0.5) : -std::floor(-x + 0.5);
}

// Delivers its result through the text; the return value is 0 in every case. The number itself
// comes from the overload without text.
double CMxCalculate::GetIOPV(long value, const common::CodeProperty& code, char* text)
{
    // Market 1 sends this value a hundred times larger. The integer division drops the last two
    // digits here, so 12345 becomes 123, while the overload below returns 123.45.
    const long shown = code.codeId.market == 1 ? value / 100 : value;
    if (text)
        FormatPriceText(static_cast<int>(shown), static_cast<int>(code.preClose), priceUnit(code),
                        static_cast<short>(code.priceDecimals), text, 0x2000);
    return 0;
}

double CMxCalculate::GetIOPV(long value, const common::CodeProperty& code)
{
    return code.codeId.market == 1 ? value / 100.0 : static_cast<double>(value);
}

double CMxCalculate::GetFanHuiLv(long price, const common::CodeProperty& code, char* text)
{
    // The reciprocal of the price in the same raw scaling: 2000 at scale 1000 is 2.000, and 1000 *
    // 1000 / 2000 = 500 stands for 0.500.
    const double value = price == 0 ? 0 : code.priceScale * code.priceScale / price;
    format(value, priceUnit(code), code.priceDecimals, text, 0x2000);
    return value;
}

// The first argument acts purely as a flag: 0 shows the dash, another value lets the speed through
// unchanged.
double CMxCalculate::GetZhangSu(long valid, float speed, const common::CodeProperty& code, char* text)
{
    if (valid == 0) {
        placeholder(text);
        return 0;
    }
    format(speed, 1, code.priceDecimals, text, 0x4400);
    return speed;
}

// Only the first product is divided, in floating point so that its fraction survives: 5, 73 and
// 100 give 365 / 365 + 10000 = 10001.
double CMxCalculate::GetGouHuiJia(long a, int b, int c)
{
    // In 64 bits: the same result wherever 32 bits did not overflow.
    return static_cast<double>(static_cast<int64_t>(a) * b) / 365.0 +
           static_cast<double>(static_cast<int64_t>(c) * 100);
}

double CMxCalculate::GetZhenFu(long high, long low, long base, char* text)
{
    // High and low both 0 means that nothing has traded; a range of 0 would be misleading.
    if (base == 0 || (high == 0 && low == 0)) {
        placeholder(text);
        return 0;
    }
    // The base is the divisor of the text, which is in percent, while the return value is a
    // fraction: 110, 100 and base 100 show 10.00 and return 0.1. The overload without text returns
    // 10 for the same input.
    format(static_cast<double>(high - low) * 100, base, 2, text, 0x4400);
    return static_cast<double>(high - low) / base;
}

double CMxCalculate::GetZhenFu(long high, long low, long base)
{
    if (base == 0 || (high == 0 && low == 0))
        return -0.0;
    return static_cast<double>(high - low) * 100 / base;
}

// Average amount per item. The count is tested first because 0 items have no average and would
// divide by zero.
double CMxCalculate::GetMeiBi(unsigned long amount, unsigned long count, char* text)
{
    if (count == 0) {
        placeholder(text);
        return 0;
    }
    const double value = static_cast<double>(amount) / count;
    format(value, 1, 0, text, 0x2000);
    return value;
}

double CMxCalculate::GetMeiBi(unsigned long amount, unsigned long count)
{
    return count == 0 ? -0.0 : static_cast<double>(amount) / count;
}

double CMxCalculate::GetSellAvg(float a, float b, const common::CodeProperty& code, char* text)
{
    // Takes the larger of the two figures, so one that is 0 gives way to the other. For bonds the
    // text, but not the returned value, is divided by 10.
    const double value = std::max(a, b);
    format(value, code.codeId.kind == common::KIND_BOND ? 10 : 1, code.priceDecimals, text, 0x2000);
    return value;
}

// Net movement of a series relative to its total movement, from -1 (only falls) to 1 (only rises).
// The values 10, 13, 12 rise by 3 and fall by 1, so the result is (3 - 1) / (3 + 1) = 0.5, shown
// as 50.00. The array must hold at least count values.
double CMxCalculate::CalcStrength(const long* values, int count, char* text)
{
    if (text)
        std::memset(text, 0, kTextSize);
    if (count <= 0 || !values) {
        if (text)
            std::strcpy(text, " -");
        return 0;
    }
    // A single value has no steps to compare and counts as full strength by definition.
    if (count == 1) {
        format(100, 1, 2, text, 0x400);
        return 1;
    }
    double up = 0, down = 0;
    for (int i = 1; i < count; ++i) {
        // Converted to double before subtracting, so two distant values cannot overflow a long.
        // Falls are added with their minus sign, which is why the formula below reads up - down
        // for the total.
        const double d = static_cast<double>(values[i]) - values[i - 1];
        if (d > 0)
            up += d;
        else
            down += d;
    }
    // Since up is never negative and down never positive, they are equal only when the series is
    // flat, where the quotient would be 0 / 0.
    double result = up == down ? 0 : (up + down) / (up - down);
    if (std::fabs(result) < 0.0001)
        result = 0;
    format(result * 100, 1, 2, text, 0x400);
    return result;
}

// ---- finance ----

double CMxCalculate::GetDataByID(int id, const common::FinanceData* f)
{
    if (!f)
        return 0;
    switch (id) {
    case 40001: return f->total_shares;
    case 40003: return f->float_shares_A;
    case 40004: return f->float_shares_B;
    case 40005: return f->float_shares_H;
    case 40009: return f->country_shares;
    case 40013: return f->sponsor_shares;
    case 40017: return f->legal_person_shares;
    case 40018: return f->staff_shares;
    // The detail service's "f001n" is the earnings per share, "np_per_share" the net assets
    // per share (the P/E divides by the first, the P/B by the second).
    case 50004: return f->f001n;
    case 50005: return f->np_per_share;
    case 50006: return f->roe;
    case 50008: return f->f005n;
    case 50009: return f->f006n;
    case 50010: return f->shareholder_equity_ratio;
    case 50015: return f->total_assets;
    case 50016: return f->total_current_assets;
    case 50017: return f->fixed_asset;
    case 50018: return f->intangible_assets;
    case 50019: return f->total_current_liab;
    case 50020: return f->total_noncurrent_liab;
    case 50022: return f->total_quity_atsopc;
    case 50023: return f->capital_reserve;
    case 50028: return f->total_revenue;
    // Two ids share one figure.
    case 50029:
    case 50033: return f->profit_total_amt;
    case 50030: return f->op;
    case 50031: return f->invest_income;
    case 50032: return f->non_operating_income_payout;
    case 50034: return f->net_profit;
    case 50040: return f->profit_after_tax;
    default: return 0;
    }
}

namespace {
// Ids whose values are money amounts. AutoAdjustUnit and GetTextByID must both use this test,
// because each applies one part of the scaling to these ids.
bool isAmountId(int id)
{
    return (id >= 50015 && id <= 50020) || id == 50022 || id == 50023 || (id >= 50028 && id <= 50040);
}
std::string systemText(int id, const char* fallback)
{
    // The fallback is needed twice: it goes to the table as default and also replaces an entry
    // that exists but is empty, so a unit is never blank.
    std::string text = GetStringTableCfg().GetString(id, "system", fallback);
    return text.empty() ? std::string(fallback) : text;
}
} // namespace

// Chooses a unit name and the divisor that belongs to it. The divisor may be null when the name
// alone is wanted.
void CMxCalculate::AutoAdjustUnit(int id, double value, std::string& unit, int* divisor)
{
    int d = 1;
    if (id >= 40000 && id <= 49999) {
        // Share counts arrive in units of 万, and 10000 of these make one 亿.
        const bool large = std::fabs(value) >= 10000;
        d = large ? 10000 : 1;
        unit = large ? systemText(10014, "亿") : systemText(10013, "万");
    } else if (id == 50004 || id == 50005 || id == 50008 || id == 50009 || id == 50014) {
        unit = systemText(10054, "元");
    } else if (id == 50006 || id == 50010) {
        unit = systemText(10041, "%");
    } else if (isAmountId(id)) {
        const bool large = std::fabs(value) >= 100000;
        // This divisor is only part of the scaling: GetTextByID divides amounts by a further 1000.
        // For 250000000 that gives 2500 and then 2.5 亿, so the two steps must be changed together.
        d = large ? 100000 : 10;
        unit = large ? systemText(10014, "亿") : systemText(10013, "万");
    } else {
        unit = systemText(10054, "元");
    }
    if (divisor)
        *divisor = d;
}

void CMxCalculate::GetTextByID(int id, const common::FinanceData* finance, char* text)
{
    if (!text)
        return;
    std::memset(text, 0, kTextSize);
    // The buffer is already cleared, so a missing record leaves an empty text and not the dash.
    if (!finance)
        return;
    if (id == 50002) {
        // Copying at most 63 characters keeps the last cleared byte as terminator, even for a
        // longer period text. The copy at the end relies on the same rule.
        std::strncpy(text, finance->report_period.c_str(), kTextSize - 1);
        return;
    }
    const double value = GetDataByID(id, finance);
    // Share counts leave here with the raw value and no unit name; AutoAdjustUnit is not consulted
    // for them.
    if (id >= 40000 && id <= 49999) {
        formatHK(value, 1, 2, text, 0x2001);
        return;
    }
    std::string unit;
    int divisor = 10000;
    AutoAdjustUnit(id, value, unit, &divisor);
    if (value == 0)
        return;
    double v = value / divisor;
    // These two are stored as fractions and shown in percent: 0.1234 becomes 12.34%.
    if (id == 50006 || id == 50010)
        v *= 100;
    if (isAmountId(id))
        v /= 1000;
    // Rounded to two decimals before the zero test, so a value such as -0.004 leaves the text
    // empty instead of showing a negative zero.
    v = static_cast<double>(Round(v * 100)) / 100;
    if (v == 0)
        return;
    char number[64];
    std::snprintf(number, sizeof number, "%16.2f", v);
    // The number is right-aligned in 16 columns; the leading blanks are skipped before the unit is
    // appended.
    const char* start = number;
    while (*start == ' ')
        ++start;
    const std::string out = std::string(start) + unit;
    std::strncpy(text, out.c_str(), kTextSize - 1);
}

double CMxCalculate::GetTextByID(int id, const common::ZSBXItem* item, char* text)
{
    // A null item empties the text, whereas an unknown id below is formatted as 0.
    if (!item) {
        if (text)
            std::memset(text, 0, kTextSize);
        return 0;
    }
    double value = 0;
    switch (id) {
    case 20010: value = item->sampleCount; break;
    case 20011: value = item->averagePrice; break;
    case 20012: value = item->amount; break;
    case 20013: value = item->averageCapital; break;
    case 20014: value = item->marketValue; break;
    case 20015: value = item->share; break;
    case 20016: value = item->staticPe; break;
    default: value = 0; break;
    }
    format(value, 1, 2, text, 0x4000);
    return value;
}

// Names the kind of a futures trade from its volume and the change in open interest. Opening on
// both sides raises the interest by the full volume, closing on both sides lowers it by that much.
// Volume 10 with change 4 on the buy side gives 多开.
std::string CMxCalculate::GetFuturesKPC(long volume, long interestChange, int buySide)
{
    auto quote = [](int id, const char* fallback) {
        std::string text = GetStringTableCfg().GetString(id, "quote", fallback);
        return text.empty() ? std::string(fallback) : text;
    };
    // The two exact matches come before the sign tests; otherwise 10 and -10 would be reported as
    // a close by one side. A trade with volume 0 and change 0 also ends here.
    if (volume + interestChange == 0)
        return quote(10254, "双平");
    if (volume == interestChange)
        return quote(10253, "双开");
    if (interestChange == 0)
        return buySide ? quote(10259, "多换") : quote(10260, "空换");
    if (interestChange < 0)
        return buySide ? quote(10257, "多平") : quote(10258, "空平");
    return buySide ? quote(10255, "多开") : quote(10256, "空开");
}

// ---- market groups ----

char CMxCalculate::GetSvrType(unsigned short market)
{
    // The top four bits select the group. Within 0x3000 the next four bits refine it, so 0x3400
    // gives 15 and 0x3100 gives 9. The low byte has no influence, and a group not listed, such as
    // 0x1000, gives 1.
    switch (market & 0xF000) {
    case 0x2000: return 6;
    case 0x3000:
        switch (market & 0x0F00) {
        case 0x0400: return 15;
        case 0x0500: return 16;
        case 0x0600: return 17;
        default: return 9;
        }
    case 0x4000: return 5;
    case 0x5000: return 7;
    case 0x6000: return 8;
    case 0x7000: return 10;
    case 0x9000: return 11;
    default: return 1;
    }
}

// Decides by the top four bits alone, so the markets within a group share one answer. A new group
// is refused until it is listed here.
int CMxCalculate::SupportQuickTradeByMarket(unsigned short market)
{
    switch (market & 0xF000) {
    case 0x1000: case 0x2000: case 0x3000: case 0x4000: case 0x6000: case 0x7000: return 1;
    default: return 0;
    }
}

int CMxCalculate::IsSupportJsonData(unsigned short market)
{
    const int group = market & 0xF000;
    return group == 0x2000 || group == 0x9000 ? 1 : 0;
}

// ---- information pages ----

namespace {

// The search resumes behind the inserted text, so a replacement that contains the searched word is
// not replaced again and the loop ends. The searched word must not be empty, as find would then
// match at every position.
void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Fills a template from the skin folder and returns the path of the finished page, or an empty
// string on failure. Opening and writing errors are logged; an empty template fails without a log
// entry.
std::string writePage(const char* templateName, const std::string& title,
                      const std::string& content, const std::string* time)
{
    const std::string folder = GetAppDir() + "skin/html/";
    std::ifstream in(folder + templateName, std::ios::binary);
    if (!in) {
        MXLOG_ERROR(ChartbaseLogger(), "information page: the template %s%s cannot be opened",
                    folder.c_str(), templateName);
        return {};
    }
    std::stringstream whole;
    whole << in.rdbuf();
    std::string page = whole.str();
    if (page.empty())
        return {};
    // Title and content come from information files: they are pasted into the page as text.
    std::string body = common::escapeHtml(content);
    // Line breaks are inserted after escaping, since their markup would otherwise be escaped and
    // appear as text.
    replaceAll(body, "\r\n", "</br>&nbsp&nbsp");
    replaceAll(page, "ARTICLE_TITLE", common::escapeHtml(title));
    // The content goes in after the title, so the word ARTICLE_TITLE inside an article remains as
    // written.
    replaceAll(page, "ARTICLE_CONTENT", body);
    // The pointer says whether the template has these extra fields. The time is pasted in
    // unescaped, which fits the digits and separators CreateHtml builds.
    if (time) {
        replaceAll(page, "ARTICLE_TIME", *time);
        replaceAll(page, "ARTICLE_AUTHOR", "");
        replaceAll(page, "ARTICLE_ORIGIN", "");
    }
    // Pages share this one file name, so a new page overwrites the previous one and an earlier
    // returned path then leads to the new content.
    const std::string path = folder + "VediDavo.show";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << page;
    // Closed before the test because buffered output may fail only when it is flushed; testing
    // earlier could miss a full disk.
    out.close();
    if (!out) {
        MXLOG_ERROR(ChartbaseLogger(), "information page: %s cannot be written", path.c_str());
        return {};
    }
    return path;
}

} // namespace

std::string CMxCalculate::CreateHtml(const std::string& content, const InfoIndex* index)
{
    if (!index)
        return {};
    char time[64];
    const unsigned d = index->m_lDate, t = index->m_lTime;
    // Date and time are decimal numbers whose digits are split in pairs from the right, the year
    // taking the rest: a time of 93005 gives 9, 30 and 5 and is printed as 09:30:05.
    std::snprintf(time, sizeof time, "%04u-%02u-%02u %02u:%02u:%02u", d / 10000, d % 10000 / 100,
                  d % 100, t / 10000, t % 10000 / 100, t % 100);
    // The title array may be filled to its last byte without a terminator, so the length is
    // bounded by the array size.
    const std::string title(index->m_cTitle, strnlen(index->m_cTitle, sizeof index->m_cTitle));
    const std::string when = time;
    return writePage("VediDavo.template", title, content, &when);
}

std::string CMxCalculate::CreateHtml(const std::string& content, const std::string& title)
{
    // Uses the second template and passes no time, so the time, author and origin fields are not
    // replaced.
    return writePage("VediDavo.template2", title, content, nullptr);
}
