/*
 * Feeds hand-made quotes, finance records, options and ticks to the static CMxCalculate functions
 * and compares the returned number and the text written into a caller's buffer, which often use
 * different units. Prices are long or double values in a code's price scale, so 10000 at scale
 * 1000 stands for 10.00. Missing input has its own results, which the cases pin down: a negative
 * zero from several overloads without a text, and a dash or an empty string in the buffer. The
 * page test also writes a template below the application folder and needs it there before the
 * call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "chartbase/MxCalculate.h"
#include "common/TimeHelper.h"
#include "util/AppFolder.h"

namespace {

// With scale 1000 the default previous close is 10.00, printed with two decimals; a hand is 100
// shares. Tests change single fields of the copy they get.
common::CodeProperty stock(double preClose = 10000)
{
    common::CodeProperty code;
    code.codeId = common::CodeID(0, 0, "600000");
    code.preClose = preClose;
    code.priceScale = 1000;
    code.priceDecimals = 2;
    code.lotSize = 100;
    return code;
}

// The fill of x makes a result that was never written differ from the expected text. str() reads
// up to a terminator, so a call that writes one must come first. Where one Text serves several
// calls, it holds the last text written.
struct Text {
    char buffer[64];
    Text() { std::memset(buffer, 'x', sizeof buffer); }
    operator char*() { return buffer; }
    std::string str() const { return buffer; }
};

// Needed because -0.0 == 0 is true, and EXPECT_DOUBLE_EQ accepts either zero as well; only the
// sign bit tells the no-data result from a plain zero.
bool negativeZero(double v) { return v == 0 && std::signbit(v); }

} // namespace

TEST(MxCalculateTest, OrderBookRatioAndDifference)
{
    MxStockRealTime rt;
    // Words 7 and 9 add up on one side and word 17 stands on the other: (300 - 100) / (300 + 100)
    // = 0.5. The ratio comes back in hundredths of a percent, 5000, while the text shows 50.00%.
    rt.words[7] = 200;
    rt.words[9] = 100;
    rt.words[17] = 100;
    Text text;
    EXPECT_DOUBLE_EQ(CMxCalculate::GetWeiBi(&rt, text), 5000);
    EXPECT_EQ(text.str(), " 50.00%");
    // The difference is given in hands: (300 - 100) / 100 = 2.
    EXPECT_DOUBLE_EQ(CMxCalculate::GetWeicha(&rt, 100, text), 2);
    // Word 19 joins word 17, so both sides hold 300. A balanced book returns 0 and prints a dash,
    // not 0.00%.
    rt.words[19] = 200;
    EXPECT_DOUBLE_EQ(CMxCalculate::GetWeiBi(&rt, text), 0);
    EXPECT_EQ(text.str(), " -");
    // The cast picks the overload by record type, since a bare nullptr would fit several of them.
    // No record gives negative zero.
    EXPECT_TRUE(negativeZero(CMxCalculate::GetWeiBi(static_cast<const MxStockRealTime*>(nullptr))));
    // The comma operator runs the call first, for its text alone, and then hands the string to the
    // comparison.
    EXPECT_EQ((CMxCalculate::GetWeiBi(static_cast<const MxStockRealTime*>(nullptr), text), text.str()), " -");

    MxOPTRealTime option;
    // Option words take fractions: (1.5 - 0.5) / (1.5 + 0.5) = 0.5, again 5000.
    option.words[12] = 1.5f;
    option.words[22] = 0.5f;
    EXPECT_DOUBLE_EQ(CMxCalculate::GetWeiBi(&option, text), 5000);
    MxHKStockRealTime hk;
    hk.words[10] = 30;
    hk.words[15] = 10;
    EXPECT_DOUBLE_EQ(CMxCalculate::GetWeicha(&hk, 100, text), 20); // Hong Kong ignores the hand
    MxQHRealTime futures;
    // More on the second side turns the sign: (5 - 15) / 20 = -0.5, hence -5000.
    futures.words[7] = 5;
    futures.words[9] = 15;
    EXPECT_DOUBLE_EQ(CMxCalculate::GetWeiBi(&futures, text), -5000);
}

TEST(MxCalculateTest, VolumesInHands)
{
    common::CodeProperty code = stock();
    Text text;
    // Half a hand is lifted to 1 and 99 shares below likewise, while 0 stays 0. From one hand on
    // the fraction is kept: 250 / 100 = 2.5.
    EXPECT_DOUBLE_EQ(CMxCalculate::GetBuySellCount(code, 50.0, text), 1);
    EXPECT_DOUBLE_EQ(CMxCalculate::GetXianshou(0UL, code), 0);
    EXPECT_DOUBLE_EQ(CMxCalculate::GetXianshou(99UL, code), 1);
    EXPECT_DOUBLE_EQ(CMxCalculate::GetXianshou(250UL, code), 2.5);
    // A lot size of 0 must not reach the division; the result is 0 with a dash.
    code.lotSize = 0;
    EXPECT_DOUBLE_EQ(CMxCalculate::GetBuySellCount(code, 50.0, text), 0);
    EXPECT_EQ(text.str(), " -");
}

TEST(MxCalculateTest, ChangeAndChangePercent)
{
    common::CodeProperty code = stock();
    Text text;
    // A price of 0 means no quote: the result is 0 and a dash, whatever the last argument holds.
    EXPECT_DOUBLE_EQ(CMxCalculate::GetZhangdie(1, 0.0, code, text, 12345.0), 0);
    EXPECT_EQ(text.str(), " -");
    // With 0 as the last argument the previous close of the code is the base: 10250 - 10000 = 250
    // in the price scale, printed as 0.25.
    EXPECT_DOUBLE_EQ(CMxCalculate::GetZhangdie(1, 10250.0, code, text, 0.0), 250);
    EXPECT_EQ(text.str(), " 0.25");
    // This overload has no text and returns the change already divided by the price scale, 0.25
    // where the one above gives 250.
    EXPECT_DOUBLE_EQ(CMxCalculate::GetZhangdie(0, 10250L, code, 0L), 0.25);
    EXPECT_TRUE(negativeZero(CMxCalculate::GetZhangdie(0, 0L, code, 0L)));

    // A change of 0.005 % counts as none.
    EXPECT_DOUBLE_EQ(CMxCalculate::GetFudu(0, 10000.5, code, text, 0.0), 0);
    EXPECT_EQ(text.str(), " 0.00%");
    // The first argument decides how no change is printed: 0 gives 0.00%, 1 gives a dash.
    CMxCalculate::GetFudu(1, 10000.5, code, text, 0.0);
    EXPECT_EQ(text.str(), " -");
    // Returned as a fraction, 0.1, though printed as 10.00%. GetFuduIndex below returns hundredths
    // of a percent instead, 500 for 5%.
    EXPECT_NEAR(CMxCalculate::GetFudu(1, 11000.0, code, text, 0.0), 0.1, 1e-12);
    EXPECT_EQ(text.str(), " 10.00%");
    EXPECT_DOUBLE_EQ(CMxCalculate::GetFuduIndex(10500L, code, 0L), 500);
    CMxCalculate::GetFuduIndex(1, 10500L, code, text, 0L);
    EXPECT_EQ(text.str(), " 5.00%");
    EXPECT_TRUE(negativeZero(CMxCalculate::GetFudu(0, 0L, code, 0L)));
}

TEST(MxCalculateTest, PricesRatiosAndFinanceTexts)
{
    common::CodeProperty code = stock();
    common::FinanceData finance;
    Text text;
    // The lowest 32-bit integer marks a figure that is not there; it must end in a dash and not in
    // a negative ratio.
    finance.f001n = -2147483648.0;
    CMxCalculate::GetShiying(10000, code, &finance, text);
    EXPECT_EQ(text.str(), " -");
    finance.f001n = 500; // in the price scale
    EXPECT_DOUBLE_EQ(CMxCalculate::GetShiying(10000, code, &finance, text), 20);
    // The per-share figures as the detail service sends them: earnings per share in "f001n",
    // net assets per share in "np_per_share" (the 财务 columns showed them the other way round,
    // and the P/E and P/B divided by the wrong one).
    finance.np_per_share = 4000;
    EXPECT_DOUBLE_EQ(CMxCalculate::GetDataByID(50004, &finance), 500);
    EXPECT_DOUBLE_EQ(CMxCalculate::GetDataByID(50005, &finance), 4000);
    // Price and net assets share one scale, which cancels out: 20000 / 4000 = 5.
    EXPECT_DOUBLE_EQ(CMxCalculate::GetShijing(20000, code, &finance, text), 5);
    // The text functions print per-share figures as stored, without dividing by the price scale,
    // so these values are plain yuan.
    finance.f001n = 2.24;
    finance.np_per_share = 19.12;
    CMxCalculate::GetTextByID(50004, &finance, text);
    EXPECT_EQ(text.str(), "2.24元");
    CMxCalculate::GetTextByID(50005, &finance, text);
    EXPECT_EQ(text.str(), "19.12元");
    CMxCalculate::GetShiying(10000, code, nullptr, text);
    EXPECT_EQ(text.str(), " -");
    finance.float_shares_A = 1e6;
    // 20000 of 1000000 floating shares is 2, returned in percent.
    EXPECT_DOUBLE_EQ(CMxCalculate::GetHuanshou(20000, code, &finance, text), 2);
    EXPECT_EQ(text.str(), " 2.00%");

    // 万 is ten thousand, so 50000 prints as 5.00万. A total of 0 prints an empty string here, not
    // the dash of the ratio functions.
    finance.total_assets = 50000;
    CMxCalculate::GetTextByID(50015, &finance, text);
    EXPECT_EQ(text.str(), "5.00万");
    finance.total_assets = 0;
    CMxCalculate::GetTextByID(50015, &finance, text);
    EXPECT_EQ(text.str(), "");
    // Stored as a fraction and multiplied by 100 for the text.
    finance.roe = 0.1234;
    CMxCalculate::GetTextByID(50006, &finance, text);
    EXPECT_EQ(text.str(), "12.34%");
    finance.report_period = "2024Q1";
    CMxCalculate::GetTextByID(50002, &finance, text);
    EXPECT_EQ(text.str(), "2024Q1");
    EXPECT_DOUBLE_EQ(CMxCalculate::GetDataByID(50035, &finance), 0);

    // The range over the previous close, (11000 - 9000) / 10000: the overload with a text returns
    // the fraction 0.2, the one without returns 20 in percent.
    EXPECT_DOUBLE_EQ(CMxCalculate::GetZhenFu(11000, 9000, 10000, text), 0.2);
    EXPECT_EQ(text.str(), " 20.00%");
    EXPECT_DOUBLE_EQ(CMxCalculate::GetZhenFu(11000, 9000, 10000), 20);
    EXPECT_TRUE(negativeZero(CMxCalculate::GetZhenFu(0, 0, 10000)));
    // The quotient is not whole, so an integer division by 365 would fail here.
    EXPECT_DOUBLE_EQ(CMxCalculate::GetGouHuiJia(3000000, 1000, 0), 3000000.0 * 1000 / 365.0);
    // A rise of 255 in the price scale is 25.5 steps of 0.01 and comes back as 26.
    EXPECT_DOUBLE_EQ(CMxCalculate::GetZhangdieBP(10255, code), 26);

    long strength[] = {1, 3, 2};
    EXPECT_NEAR(CMxCalculate::CalcStrength(strength, 3, text), 1.0 / 3, 1e-12);
    EXPECT_EQ(text.str(), " 33.33%");
    // The count decides how much of the array takes part: none gives 0 and a dash, the first value
    // alone gives full strength, 1.
    EXPECT_DOUBLE_EQ(CMxCalculate::CalcStrength(strength, 0, text), 0);
    EXPECT_EQ(text.str(), " -");
    EXPECT_DOUBLE_EQ(CMxCalculate::CalcStrength(strength, 1, text), 1);
    EXPECT_EQ(text.str(), " 100.00%");
}

TEST(MxCalculateTest, FuturesKindsAndMarketGroups)
{
    // The pair 0 and 0 would also fit the equal amounts of the next case and the zero of the
    // third, so the order of the checks matters: 双平 wins. In the other unequal cases the last
    // argument picks the side, 1 for 多 and 0 for 空.
    EXPECT_EQ(CMxCalculate::GetFuturesKPC(0, 0, 1), "双平");
    EXPECT_EQ(CMxCalculate::GetFuturesKPC(5, 5, 1), "双开");
    EXPECT_EQ(CMxCalculate::GetFuturesKPC(5, 0, 1), "多换");
    EXPECT_EQ(CMxCalculate::GetFuturesKPC(5, -2, 0), "空平");
    EXPECT_EQ(CMxCalculate::GetFuturesKPC(5, 2, 1), "多开");
    // svr is the expected server type, quick and json are the two flags. They are independent:
    // 0x2000 has both, 0x9000 only json, 0x8000 and 0x5000 neither.
    struct Case {
        unsigned short market;
        int svr, quick, json;
    } cases[] = {{0x3500, 16, 1, 0}, {0x3200, 9, 1, 0}, {0x8000, 1, 0, 0},
                 {0x2000, 6, 1, 1},  {0x5000, 7, 0, 0}, {0x9000, 11, 0, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(CMxCalculate::GetSvrType(c.market), c.svr) << std::hex << c.market;
        EXPECT_EQ(CMxCalculate::SupportQuickTradeByMarket(c.market), c.quick) << std::hex << c.market;
        EXPECT_EQ(CMxCalculate::IsSupportJsonData(c.market), c.json) << std::hex << c.market;
    }
}

TEST(MxCalculateTest, InformationPageEscapesAndReplacesEveryPlaceholder)
{
    const std::string folder = GetAppDir() + "skin/html/";
    std::filesystem::create_directories(folder);
    {
        // The block closes the stream, so the template is complete on disk before CreateHtml reads
        // it. The title stands in it twice to catch a replacement that stops at the first match.
        std::ofstream out(folder + "VediDavo.template2", std::ios::binary);
        out << "<h1>ARTICLE_TITLE</h1><p>ARTICLE_CONTENT</p><i>ARTICLE_TITLE</i>";
    }
    // The ampersand has to be escaped before the angle brackets, or &lt; would turn into &amp;lt;.
    // The markup put in for the line break must come after the escaping, since its own brackets
    // stay as they are.
    const std::string path = CMxCalculate::CreateHtml("a<b>\r\nc", "T&<script>");
    ASSERT_FALSE(path.empty());
    std::ifstream in(path, std::ios::binary);
    const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(page, "<h1>T&amp;&lt;script&gt;</h1><p>a&lt;b&gt;</br>&nbsp&nbspc</p>"
                    "<i>T&amp;&lt;script&gt;</i>");
    std::filesystem::remove(folder + "VediDavo.template2");
    EXPECT_TRUE(CMxCalculate::CreateHtml("x", "y").empty()) << "a missing template gives no page";
    EXPECT_TRUE(CMxCalculate::CreateHtml("x", static_cast<const InfoIndex*>(nullptr)).empty());
}

TEST(MxCalculateOptionTest, BlackScholesGreeksAndImpliedVolatility)
{
    OptionParam p;
    p.S = 100;
    p.K = 100;
    p.r = 0.05;
    p.sigma = 0.2;
    p.T = 1;
    // 1 asks for the call and 0 for the put. The two values agree with put-call parity: 10.4506 -
    // 5.5735 = 4.8771, which is 100 - 100 * exp(-0.05).
    EXPECT_NEAR(CMxCalculate::GetValue(p, 1), 10.4506, 1e-3);
    EXPECT_NEAR(CMxCalculate::GetValue(p, 0), 5.5735, 1e-3);
    EXPECT_NEAR(CMxCalculate::GetDelta(p, 1), 0.6368, 1e-3);
    // The value itself may be off by the error of an approximation, but both halves must mirror
    // each other almost to the last digit.
    EXPECT_NEAR(CMxCalculate::GetN(0), 0.5, 1e-8);
    for (double x : {0.3, 1.1, 2.7})
        EXPECT_NEAR(CMxCalculate::GetN(-x), 1 - CMxCalculate::GetN(x), 1e-12);

    double vol = 0;
    // The price is made with a volatility of 0.2, so the search has to lead back to it. It returns
    // 1 when it found one.
    const double price = CMxCalculate::GetOptionPricing(p, 1);
    EXPECT_EQ(CMxCalculate::GetImpliedVolatility(vol, p, price, 1), 1);
    EXPECT_NEAR(vol, 0.2, 1e-6);

    OptionParam far = p;
    far.K = 1000;
    far.T = 0.01;
    vol = 7;
    // A price of 0 leads to no volatility, which the return value 0 reports. Only that value is
    // checked, not what vol holds afterwards.
    EXPECT_EQ(CMxCalculate::GetImpliedVolatility(vol, far, 0, 1), 0);

    OptionParam none = p;
    // A T of 0 would put a zero divisor into the Black-Scholes terms, and a K of 0 further down
    // one into the logarithm. Each yields 0 rather than infinity or NaN.
    none.T = 0;
    EXPECT_EQ(CMxCalculate::GetValue(none, 1), 0);
    EXPECT_EQ(CMxCalculate::GetGamma(none, 1), 0);
    none = p;
    none.K = 0;
    EXPECT_EQ(CMxCalculate::GetRho(none, 1), 0);
    // Numerator and denominator of d1 are both zero here. It counts as 0, so the delta is N(0) =
    // 0.5 and not NaN.
    OptionParam flat = p;
    flat.sigma = 0;
    flat.r = 0;
    EXPECT_NEAR(CMxCalculate::GetDelta(flat, 1), 0.5, 1e-7);
    EXPECT_EQ(CMxCalculate::GetVomma(flat), 0);

    std::vector<unsigned> kinds;
    const std::vector<double> strikes = {9, 10, 11, 12};
    // 2 is in the money, 1 at the money, 0 out of it. 10 and 11 are equally far from 10.5, and the
    // higher one becomes the 1 for both sides. The second call reuses kinds, so old entries must
    // not remain.
    CMxCalculate::GetOptionType(10.5, strikes, kinds, 1);
    EXPECT_EQ(kinds, (std::vector<unsigned>{2, 2, 1, 0}));
    CMxCalculate::GetOptionType(10.5, strikes, kinds, 0);
    EXPECT_EQ(kinds, (std::vector<unsigned>{0, 0, 1, 2}));
    EXPECT_EQ(CMxCalculate::Round(2.5), 3);
    // Halves go away from zero; floor(x + 0.5) would give -2 here.
    EXPECT_EQ(CMxCalculate::Round(-2.5), -3);
    EXPECT_EQ(CMxCalculate::Round(2.4999), 2);
}

TEST(MxCalculateTimeTest, DatesTicksAndBourseMinutes)
{
    CTime t = CMxCalculate::LongToDate(20240315);
    EXPECT_EQ(t.GetYear(), 2024);
    EXPECT_EQ(t.GetMonth(), 3);
    EXPECT_EQ(t.GetDay(), 15);
    EXPECT_EQ(t.GetHour(), 0);
    // Also eight digits, but read as month, day, hour and minute, 12-25 15:30, in the current
    // year.
    t = CMxCalculate::LongToDate(12251530);
    EXPECT_EQ(t.GetYear(), CTime::GetCurrentTime().GetYear());
    EXPECT_EQ(t.GetMonth(), 12);
    EXPECT_EQ(t.GetDay(), 25);
    EXPECT_EQ(t.GetHour(), 15);
    EXPECT_EQ(t.GetMinute(), 30);
    EXPECT_FALSE(CMxCalculate::LongToDate(0).IsValid());
    // 08:00 on that day is second 0 of Unix time in a zone eight hours ahead of UTC, which the
    // check relies on. Local midnight would be negative there.
    t = CMxCalculate::LongToDate(19700101);
    EXPECT_EQ(t.GetHour(), 8);
    // Years are capped at 2037, the last full one that a signed 32-bit time can hold.
    EXPECT_EQ(CMxCalculate::LongToDate(20991231).GetYear(), 2037);
    // Starts as true, so the false checked below must come from the call.
    bool ok = true;
    EXPECT_FALSE(CMxCalculate::ConstructTime(2024, 1, 1, 25, 0, 0, -1, &ok).IsValid());
    EXPECT_FALSE(ok) << "a bad hour is refused with a value, not an exception";

    StockTypeRecord type;
    // Segments are minutes of the day: 570 to 690 is 09:30 to 11:30 and 780 to 900 is 13:00 to
    // 15:00, together 240 trading minutes.
    type.segments[0][0] = 570;
    type.segments[0][1] = 690;
    type.segments[1][0] = 780;
    type.segments[1][1] = 900;
    StockTick tick;
    tick.time = 125;
    tick.second = 7;
    char text[64];
    // Minute 125 equals the previous tick's and the full text is not asked for, so blanks replace
    // hour and minute and only the seconds are printed.
    CMxCalculate::GetTimer(stock(), &tick, &type, nullptr, 0, 20240605, 125, 0, text);
    EXPECT_STREQ(text, "         :07");
    // 09:25 to 09:30. Tick time 0 names the minute before the open, 09:29, which falls into this
    // range. The full text is requested, so the equal previous time does not blank it.
    MxTypeTime auction{565, 570};
    tick.time = 0;
    CMxCalculate::GetTimer(stock(), &tick, &type, &auction, 1, 20240605, 0, 0, text);
    EXPECT_STREQ(text, "09:30:07") << "09:29 becomes the auction's second minute";
    t = CMxCalculate::GetTimer(93015000u, 0, 20240605, text);
    EXPECT_STREQ(text, "09:30:15");

    BourseInfo info;
    info.typeCount = 1;
    info.types[0] = type;
    // Offsets count trading minutes over the lunch break: 100 is 570 + 100 = 670, 130 is 10 past
    // the morning's 120 and so 780 + 10 = 790, and 400 exceeds the day and stops at 900.
    struct Case {
        short offset;
        int minute;
        const char* text;
    } cases[] = {{100, 670, "11:10"}, {130, 790, "13:10"}, {400, 900, "15:00"}};
    for (const Case& c : cases) {
        EXPECT_EQ(CMxCalculate::GetBourseMinute(0x1105, &info, c.offset, text), c.minute);
        EXPECT_STREQ(text, c.text);
    }
}

// The returned time and its text name the same second: the minute before the tick's, except a
// market-1 stock's close at 15:00 when the tick is not a repeat.
TEST(MxCalculateTimeTest, TickTimeValueAndTextAgree)
{
    StockTypeRecord type;
    type.segments[0][0] = 570;
    type.segments[0][1] = 690;
    type.segments[1][0] = 780;
    type.segments[1][1] = 900;
    // Time 10 is 09:40 and shows as 09:39. With full 0 the minute is printed only if the time
    // differs from previous. In the two closing rows at 15:00 the text ends in :00 while the
    // returned time keeps second 5.
    struct Case {
        int market;
        short time;
        int full;
        long previous;
        int hour, minute, second;
        const char* text;
    } cases[] = {
        {0, 10, 1, 0, 9, 39, 5, "09:39:05"},
        {0, 10, 0, 9, 9, 39, 5, "09:39:05"},
        {0, 10, 0, 10, 9, 39, 5, "         :05"},
        {0, 125, 1, 0, 13, 4, 5, "13:04:05"},
        {0, 240, 1, 0, 14, 59, 5, "14:59:05"},
        {1, 240, 1, 0, 15, 0, 5, "15:00:00"},
        {1, 240, 0, 239, 15, 0, 5, "15:00:00"},
        {1, 240, 0, 240, 14, 59, 5, "         :05"},
        {1, 239, 1, 0, 14, 58, 5, "14:58:05"},
    };
    for (const Case& c : cases) {
        common::CodeProperty code = stock();
        code.codeId.market = c.market;
        StockTick tick;
        tick.time = c.time;
        tick.second = 5;
        // The same moment in the other record type; its overload must give the same time and text.
        StockOtherData other;
        other.time = static_cast<unsigned short>(c.time);
        other.second = 5;
        char text[64];
        char otherText[64];
        const CTime t = CMxCalculate::GetTimer(code, &tick, &type, nullptr, c.full, 20240605,
                                               c.previous, 0, text);
        const CTime o = CMxCalculate::GetTimer(code, &other, &type, nullptr, c.full, 20240605,
                                               c.previous, 0, otherText);
        SCOPED_TRACE(testing::Message() << "market " << c.market << " time " << c.time << " full "
                                        << c.full << " previous " << c.previous);
        EXPECT_EQ(t.GetHour(), c.hour);
        EXPECT_EQ(t.GetMinute(), c.minute);
        EXPECT_EQ(t.GetSecond(), c.second);
        EXPECT_STREQ(text, c.text);
        EXPECT_EQ(o.GetTime(), t.GetTime());
        EXPECT_STREQ(otherText, c.text);
        EXPECT_EQ(CMxCalculate::GetTimer(code, &tick, &type, nullptr, c.full, 20240605, c.previous,
                                         0, nullptr)
                      .GetTime(),
                  t.GetTime())
            << "the value does not depend on a text being asked for";
    }
}

TEST(MxCalculateTimeTest, ExRightsBothWaysAndIntervals)
{
    // The event lies between the two bar dates used below, so the earlier bar is adjusted one way
    // and the later bar the other way.
    common::ExcludeRightInfo event;
    event.effective = true;
    event.exDate = 20240610;
    event.adjustFactor = 1.1;
    event.adjustOffset = -0.5;
    event.allotPerShare = 0;
    event.allotPrice = 0;
    event.dividendPerShare = 0.2;
    common::KlineBar bar;
    bar.time = 20240605ULL * 1000000000ULL;
    bar.open = bar.high = bar.low = bar.close = 11500;
    common::KlineBar same = bar;
    // Without a direction flag the bar stays as it is.
    CMxCalculate::CalcChuQuan(20240605, 11, same, {event}, 0, 1000);
    EXPECT_DOUBLE_EQ(same.close, 11500);
    common::KlineBar forward = bar;
    // 0x20000 brings the bar before the event down to the later price level: (11.5 - 0.5) / 1.1 =
    // 10.00. The dividend field takes no part here.
    CMxCalculate::CalcChuQuan(20240605, 11, forward, {event}, 0x20000, 1000);
    EXPECT_NEAR(forward.close, 10000, 1e-6);
    common::KlineBar later = bar;
    later.time = 20240612ULL * 1000000000ULL;
    later.close = 10000;
    later.open = later.high = later.low = 10000;
    // 0x40000 lifts a bar after the event to the older level: 10 * 1.1 + 0.2 = 11.20.
    CMxCalculate::CalcChuQuan(20240612, 11, later, {event}, 0x40000, 1000);
    EXPECT_NEAR(later.close, (10 * 1.1 + 0.2) * 1000, 1e-6);
    std::vector<common::KlineBar> none;
    EXPECT_EQ(CMxCalculate::CalcChuQuanS(none, 1, {event}, 0x20000, 1000, 11), 0);

    std::vector<common::KlineBar> bars(3);
    for (int i = 0; i < 3; ++i) {
        bars[i].open = 1000 + i;
        bars[i].close = 1010 + i;
        bars[i].high = 1100 + i;
        bars[i].low = 900 - i;
        bars[i].volume = 100 * (i + 1);
        bars[i].amount = 1000;
    }
    common::CodeProperty code = stock();
    char text[64];
    // The three volumes add up, 100 + 200 + 300. Kind 6 below is the lowest low, 900 - 2 = 898.
    EXPECT_DOUBLE_EQ(CMxCalculate::BetweenBaseData(bars, 0, 3, code, 8, text), 600);
    EXPECT_STREQ(text, " 600");
    EXPECT_DOUBLE_EQ(CMxCalculate::BetweenBaseData(bars, 0, 3, code, 6, text), 898);
    EXPECT_DOUBLE_EQ(CMxCalculate::BetweenBaseData(bars, 0, 3, code, 9, text), 300);
    // From the open of the first bar to the close of the last, in percent: 1.2. The previous close
    // of the code is not the base.
    EXPECT_NEAR(CMxCalculate::ZHANGDIEFUDU(bars, 0, 3, code, text), (1012.0 - 1000) / 1000 * 100, 1e-9);

    CodeInfo in;
    in.m_cCodeType = 0x1100;
    // Codes are handled as six characters without a terminator, hence memcpy here and the explicit
    // length when comparing.
    std::memcpy(in.m_cCode, "1A0001", 6);
    CodeInfo out;
    EXPECT_EQ(CMxCalculate::CodeLocalToExchange(in, out), 1);
    EXPECT_EQ(std::string(out.m_cCode, 6), "000001");
    // The letter may be lower case; the first two characters become 00 and the other four stay.
    std::memcpy(in.m_cCode, "1b0123", 6);
    EXPECT_EQ(CMxCalculate::CodeLocalToExchange(in, out), 1);
    EXPECT_EQ(std::string(out.m_cCode, 6), "000123");
    // Another code type is not translated: the result is 0, yet the code is still copied to out.
    in.m_cCodeType = 0x1101;
    std::memcpy(in.m_cCode, "1A0001", 6);
    EXPECT_EQ(CMxCalculate::CodeLocalToExchange(in, out), 0);
    EXPECT_EQ(std::string(out.m_cCode, 6), "1A0001");
}
