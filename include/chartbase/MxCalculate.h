// CMxCalculate: the static quote, option, time and ex-rights calculations that turn raw quote
// fields into display values. Prices are integers in the security's price scale; texts go into
// a caller buffer of at least 64 bytes. Missing input gives 0 (negative zero in the plain forms
// that test a missing record or a zero price, the library's marker of a missing value) and the
// text " -".
#pragma once

#include "config/MxTypeTime.h"

#include <cstdint>
#include <string>
#include <vector>

#include "chartbase/AnalysisTextData.h"
#include "chartbase/MxTime.h"
#include "common/CodeProperty.h"
#include "datacenter/ICodePropertyMng.h"
#include "datacenter/QuoteRecords.h"

namespace common {
// Index-sample figures.
struct ZSBXItem {
    uint32_t sampleCount = 0;
    float averagePrice = 0;
    float amount = 0;         // 亿 yuan
    float averageCapital = 0; // 亿 shares
    // The unit is 10^12, while amount counts in 10^8, so the same figure 1.5 means 1.5 * 10^12
    // here and 1.5 * 10^8 there; convert by a factor of 10,000 before the two are compared or
    // divided. A float keeps about seven significant digits.
    float marketValue = 0;    // 万亿
    float share = 0;          // percent
    float staticPe = 0;
};
// K-line periods whose ex-rights rules are intraday: 12 to 15.
using TermType = int;
} // namespace common

#pragma pack(push, 1)
// Real-time records of the quote protocol, 32-bit words; only the words read here are named.
struct MxStockRealTime {
    // Starts zero-filled, 112 bytes in all. A word index is the only access to a field, so the
    // array must keep its length and order.
    uint32_t words[28] = {};
};
struct LevelRealTime {
    uint32_t words[48] = {};
};
struct MxIndexRealTime {
    uint32_t words[12] = {};
};
// The words are signed here, unlike the stock, index and spot records, so a word with its top bit
// set reads as a negative number and not as a huge positive one.
struct MxQHRealTime {
    int32_t words[12] = {};
};
struct MxSpotRealTime {
    uint32_t words[28] = {};
};
struct MxHKStockRealTime {
    uint32_t words[18] = {};
};
// A separate type and no extension of MxHKStockRealTime in the C++ sense: a pointer to one does
// not convert to the other, and the overloads below tell them apart by that.
struct MxHKStockRealTime_Ext {
    uint32_t words[32] = {};
};
// The words are floats, so they must not be read as integers; above 16,777,216 a float no longer
// holds every whole number.
struct MxOPTRealTime {
    float words[32] = {};
};

// Packed to 4 bytes. Both time and second are signed, and second spans only -128 to 127.
struct StockTick {
    int16_t time = 0;
    uint8_t unused = 0;
    int8_t second = 0;
};
// Also 4 bytes, but with unsigned 16-bit parts and second at offset 2 instead of 3, so a pointer
// to one tick type must not be cast to the other.
struct StockOtherData {
    uint16_t time = 0;
    uint16_t second = 0;
};
// Trading segments of a kind of security (minutes since midnight).
struct StockTypeRecord {
    // The packed record is 32 + 44 + 4 = 80 bytes; BourseInfo holds these back to back, so a size
    // change here moves each later type.
    char leading[32] = {};
    // Eleven pairs of minutes since midnight, so 570 reads as 9:30 and 900 as 15:00. Pairs that
    // are not filled in stay 0, 0.
    int16_t segments[11][2] = {};
    char trailing[4] = {};
};
struct BourseInfo {
    char leading[30] = {};
    // Must stay within 0 to 16 when used as the bound of a walk over types, which has a fixed size
    // of 16.
    int16_t typeCount = 0;
    char unused[4] = {};
    // Begins at offset 30 + 2 + 4 = 36; with 16 records of 80 bytes the whole structure takes 1316
    // bytes.
    StockTypeRecord types[16];
};
// 36 bytes under the one-byte packing; with usual 8-byte alignment of doubles it would be 40, as
// volume would move from offset 20 to 24. Keep it inside the pack region.
struct StockDay {
    uint32_t date = 0;
    int32_t open = 0, high = 0, low = 0, close = 0;
    double volume = 0, amount = 0;
};
// 13 bytes when packed, with exDate at the odd offset 1. Read the fields through the structure; a
// plain pointer to a field would not be aligned.
struct ChuQuanData {
    uint8_t kind = 0;
    uint32_t exDate = 0;
    // Ratio 1 and addend 0 are the neutral values of a multiply-and-add, so an untouched record
    // would leave a price as it is under such a rule.
    float ratio = 1;
    float addend = 0;
};
#pragma pack(pop)

// Lies after the pack region, so it has normal alignment. The Black-Scholes d1 takes ln(S / K) and
// divides by sigma * sqrt(T), so S, K, sigma and T need positive values before that formula is
// defined; the zero defaults do not meet this.
struct OptionParam {
    double S = 0;     // underlying price
    double sigma = 0; // volatility
    double r = 0;     // risk-free rate
    double K = 0;     // strike
    double T = 0;     // years to expiry
    double q = 0;     // dividend yield
};

// Has no data members, so the class itself holds no state between calls. Most quote functions are
// overloaded by record type, and often come with and without a text buffer.
class CMxCalculate {
public:
    // ---- order book ----
    static double GetWeiBi(const MxStockRealTime* rt, char* text);
    // Six record types have this one-argument form, so a bare nullptr is ambiguous and does not
    // compile; a missing record has to be passed as a typed pointer.
    static double GetWeiBi(const MxStockRealTime* rt);
    static double GetWeiBi(const LevelRealTime* rt, char* text);
    static double GetWeiBi(const LevelRealTime* rt);
    static double GetWeiBi(const MxIndexRealTime* rt, char* text);
    static double GetWeiBi(const MxIndexRealTime* rt);
    static double GetWeiBi(const MxQHRealTime* rt, char* text);
    static double GetWeiBi(const MxQHRealTime* rt);
    static double GetWeiBi(const MxSpotRealTime* rt, char* text);
    static double GetWeiBi(const MxSpotRealTime* rt);
    static double GetWeiBi(const MxHKStockRealTime* rt, char* text);
    static double GetWeiBi(const MxHKStockRealTime* rt);
    // The option record has only this form, so its callers need a text buffer even when they want
    // just the number.
    static double GetWeiBi(const MxOPTRealTime* rt, char* text);
    static double GetWeicha(const MxStockRealTime* rt, int hand, char* text);
    static double GetWeicha(const MxStockRealTime* rt, int hand);
    static double GetWeicha(const LevelRealTime* rt, int hand, char* text);
    static double GetWeicha(const MxIndexRealTime* rt, int hand, char* text);
    static double GetWeicha(const MxQHRealTime* rt, int hand, char* text);
    static double GetWeicha(const MxSpotRealTime* rt, int hand, char* text);
    static double GetWeicha(const MxHKStockRealTime* rt, int hand, char* text);
    static double GetWeicha(const MxHKStockRealTime_Ext* rt, int hand, char* text);
    static double GetWeicha(const MxOPTRealTime* rt, int hand, char* text);

    // ---- volumes ----
    static double GetBuySellCount(const common::CodeProperty& code, double volume, char* text);
    static double GetBuySellCount(const common::CodeProperty& code, double volume);
    static double GetZongshou(uint64_t volume, const common::CodeProperty& code, char* text);
    static double GetZongshou(const MxIndexRealTime* rt, int hand, short flags, char* text);
    // The volume is an unsigned long, 32 bits wide on Windows: 5,000,000,000 would arrive there as
    // 705,032,704. GetXianshou64 takes the full 64-bit count.
    static double GetXianshou(unsigned long volume, const common::CodeProperty& code, char* text);
    static double GetXianshou(unsigned long volume, const common::CodeProperty& code);
    static double GetXianshou64(uint64_t volume, const common::CodeProperty& code, char* text);
    static double GetZongLiang(unsigned long volume, const common::CodeProperty& code);
    // Ignores both arguments and answers an ordinary positive zero, not the negative zero that
    // marks a missing value.
    static double GetZongLiangIndex(unsigned long, const common::CodeProperty&) { return 0; }
    static double GetWaipan(unsigned long volume, const common::CodeProperty& code, char* text);
    static double GetZonge(double amount, short decimals, char* text);

    // ---- change ----
    static double GetZhangdie(int showDash, double price, const common::CodeProperty& code,
                              char* text, double base);
    // Price and base must have the same type as each other: two longs pick this form and two
    // doubles the one above, while two ints, or a long with a double, are ambiguous and do not
    // compile.
    static double GetZhangdie(int showDash, long price, const common::CodeProperty& code,
                              char* text, long base);
    // The first argument is unnamed and has no effect on the result.
    static double GetZhangdie(int, long price, const common::CodeProperty& code, long base);
    static double GetZhangdieIndex(long price, const common::CodeProperty& code, long base);
    static double GetZhangdieIndex(int showDash, long price, const common::CodeProperty& code,
                                   char* text, long base);
    // The only form of GetFudu with a text; long prices passed to it are converted to double,
    // which is exact up to 2^53.
    static double GetFudu(int showDash, double price, const common::CodeProperty& code, char* text,
                          double base);
    static double GetFudu(int, long price, const common::CodeProperty& code, long base);
    static double GetFuduIndex(long price, const common::CodeProperty& code, long base);
    static double GetFuduIndex(int showDash, long price, const common::CodeProperty& code,
                               char* text, long base);

    // ---- prices and ratios ----
    static double GetJunjia(double amount, uint64_t volume, const common::CodeProperty& code,
                            char* text);
    static double GetJunjia(double amount, uint64_t volume, const common::CodeProperty& code);
    static double GetQuanjia(long interest, long price, const common::CodeProperty& code, char* text);
    static double GetHuanshou(uint64_t volume, const common::CodeProperty& code,
                              const common::FinanceData* finance, char* text);
    static double GetShijing(long price, const common::CodeProperty& code,
                             const common::FinanceData* finance, char* text);
    static double GetShiying(long price, const common::CodeProperty& code,
                             const common::FinanceData* finance, char* text);
    // Subtracts first and converts after, so a - b must fit in a long. With a = 103 and b = 101
    // the result is 200; it is negative when a is below b, and no price scale is applied.
    static double GetWariBP(long a, long b) { return static_cast<double>(a - b) * 100; }
    static double GetZhangdieBP(long price, const common::CodeProperty& code);
    static double GetIOPV(long value, const common::CodeProperty& code, char* text);
    static double GetIOPV(long value, const common::CodeProperty& code);
    static double GetFanHuiLv(long price, const common::CodeProperty& code, char* text);
    static double GetZhangSu(long valid, float speed, const common::CodeProperty& code, char* text);
    static double GetGouHuiJia(long a, int b, int c);
    static double GetZhenFu(long high, long low, long base, char* text);
    static double GetZhenFu(long high, long low, long base);
    static double GetMeiBi(unsigned long amount, unsigned long count, char* text);
    static double GetMeiBi(unsigned long amount, unsigned long count);
    static double GetSellAvg(float a, float b, const common::CodeProperty& code, char* text);
    // The array carries no length of its own, so count must not exceed the number of values behind
    // the pointer.
    static double CalcStrength(const long* values, int count, char* text);

    // ---- finance and index samples ----
    static double GetDataByID(int id, const common::FinanceData* finance);
    static void AutoAdjustUnit(int id, double value, std::string& unit, int* divisor);
    static void GetTextByID(int id, const common::FinanceData* finance, char* text);
    // Chosen by the pointer type: this form also returns a number, while the finance form above
    // returns nothing and reports through text alone.
    static double GetTextByID(int id, const common::ZSBXItem* item, char* text);
    static std::string GetFuturesKPC(long volume, long interestChange, int buySide);

    // ---- market groups ----
    static char GetSvrType(unsigned short market);
    static int SupportQuickTradeByMarket(unsigned short market);
    static int IsSupportJsonData(unsigned short market);

    // ---- information pages ----
    // The page written from the template under skin/html/; an empty path (and a log line) when
    // the template is missing or empty or the page cannot be written.
    static std::string CreateHtml(const std::string& content, const InfoIndex* index);
    // A string literal as second argument picks this form, but nullptr picks the InfoIndex form,
    // because a pointer conversion ranks above building a string. Test the returned path for empty
    // before opening it.
    static std::string CreateHtml(const std::string& content, const std::string& title);

    // ---- options ----
    static double GetN(const double& x);
    static double GetNPDF(const double& x);
    static double GetD1OfOption(const OptionParam& p);
    // Takes d1 ready-made, so it must come from the same sigma and T. The textbook relation is d2
    // = d1 - sigma * sqrt(T): 0.35, 0.2 and 0.25 give 0.25. All three are doubles, so swapped
    // arguments still compile.
    static double GetD2OfOption(const double& d1, const double& sigma, const double& T);
    static double GetNormD2OfOption(const OptionParam& p);
    static double GetValue(const OptionParam& p, int call);
    static double GetOptionPricing(const OptionParam& p, int call);
    static double GetDelta(const OptionParam& p, int call);
    // By put-call parity gamma is equal for a call and a put with the same parameters, and so is
    // vega; in the Black-Scholes model the flag makes no difference to either.
    static double GetGamma(const OptionParam& p, int call);
    static double GetVega(const OptionParam& p, int call);
    static double GetTheta(const OptionParam& p, int call);
    static double GetRho(const OptionParam& p, int call);
    static double GetPhi(const OptionParam& p, int call);
    static double GetZeta(const OptionParam& p, int call);
    static double GetStrikeDelta(const OptionParam& p, int call);
    static double GetDZetaDvol(const OptionParam& p, int call);
    static double GetDZetaDTime(const OptionParam& p, int call);
    static double GetCharm(const OptionParam& p, int call);
    // No call flag, since in the Black-Scholes model vanna has one value for call and put alike;
    // the same holds for vomma and strike gamma below.
    static double GetVanna(const OptionParam& p);
    static double GetVeta(const OptionParam& p);
    static double GetDriftlessTheta(const OptionParam& p);
    static double GetVomma(const OptionParam& p);
    static double GetStrikeGamma(const OptionParam& p);
    // The volatility comes back through vol, not as the return value. The parameters are taken by
    // value, so trial values of sigma cannot reach the caller's copy.
    static int GetImpliedVolatility(double& vol, OptionParam p, double marketPrice, int call);
    static int GetOptionType(double price, const std::vector<double>& strikes,
                             std::vector<unsigned>& kinds, int call);
    static int64_t Round(double x);

    // ---- times ----
    // Parts out of range are mended (day, month to 1; year to the current one); invalid
    // hours, minutes or seconds give time 0 and ok false, never an exception.
    static CTime ConstructTime(int year, int month, int day, int hour, int minute, int second,
                               int dst = -1, bool* ok = nullptr);
    static CTime LongToDate(unsigned long n);
    static CTime GetTimer(const common::CodeProperty& code, const StockTick* tick,
                          const StockTypeRecord* type, const MxTypeTime* auction, int full,
                          long date, long previousTime, int isClock, char* text);
    static CTime GetTimer(const common::CodeProperty& code, const StockOtherData* tick,
                          const StockTypeRecord* type, const MxTypeTime* auction, int full,
                          long date, long previousTime, int isClock, char* text);
    // The second argument is unnamed and has no effect; the call is told from the tick forms by
    // its four arguments.
    static CTime GetTimer(unsigned int time, int, long date, char* text);
    static int GetBourseMinute(unsigned short market, const BourseInfo* info, short offset,
                               char* text);

    // ---- ex-rights and intervals ----
    static int CalcChuQuan(unsigned long date, common::TermType period, common::KlineBar& bar,
                           const std::vector<common::ExcludeRightInfo>& events, long flags,
                           long scale);
    // The bars are passed by mutable reference, so keep a copy if the raw prices are still needed.
    // The count is separate from the vector's size and must not exceed it.
    static int CalcChuQuanS(std::vector<common::KlineBar>& bars, int count,
                            const std::vector<common::ExcludeRightInfo>& events, long flags,
                            long scale, int period);
    // The scale stands where CalcChuQuan has its flags, and an end date follows; all are integers,
    // so arguments in the wrong order still compile. The const covers the vector only, not the
    // records its pointers lead to.
    static int CalcLeftFuQuan(unsigned long date, common::TermType period, StockDay& day,
                              const std::vector<ChuQuanData*>& events, long scale,
                              unsigned long endDate);
    static double BetweenBaseData(const std::vector<common::KlineBar>& bars, int start, int end,
                                  const common::CodeProperty& code, unsigned what, char* text);
    static double ZHANGDIEFUDU(const std::vector<common::KlineBar>& bars, int start, int end,
                               const common::CodeProperty& code, char* text);
    static double ZHENGDANGFUDU(const std::vector<common::KlineBar>& bars, int start, int end,
                                const common::CodeProperty& code, char* text);
    static double BETWEENLIANGBI(const std::vector<common::KlineBar>& bars, int start, int end,
                                 char* text);
    static int CodeLocalToExchange(const CodeInfo& in, CodeInfo& out);

private:
    // The type parameter lets a signed and an unsigned 16-bit time keep their own meaning: the
    // bits 0xFFFF are -1 in a StockTick but 65535 in a StockOtherData.
    template <class Time>
    static CTime tickTime(const common::CodeProperty& code, Time time, int seconds,
                          const StockTypeRecord* type, const MxTypeTime* auction, int full,
                          long date, long previousTime, int isClock, char* text);
    // Returns nothing and takes the auction times and the code as const, so text is its only way
    // to hand back a result; a CTime the caller already holds is not changed.
    static void correctTime(const MxTypeTime* auction, const common::CodeProperty& code,
                            char* text, int seconds);
};
