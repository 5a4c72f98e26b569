// A pass after bars were appended or the forming bar replaced equals a pass of a fresh engine.
#include <cmath>

#include "FormulaFixture.h"

using namespace formula;
using namespace formula::test;

namespace {

// The values depend only on the index, so without a shift makeBars(7) is makeBars(6) plus one bar.
// The tests rely on this to imitate an append. The shift touches just the last bar, which imitates
// a replaced forming bar.
Bars makeBars(int count, double lastCloseShift = 0.0)
{
    Bars bars;
    for (int i = 0; i < count; ++i) {
        double close = 10 + 2 * std::sin(i * 0.7) + (i % 4) * 0.3;
        if (i == count - 1)
            close += lastCloseShift;
        // Only the close of bar 5 becomes X; its open, high and low still come from the computed
        // value. With a count of 6 this is the last bar before the appended ones.
        bars.close.push_back(i == 5 ? X : close);
        bars.open.push_back(close - 0.2);
        bars.high.push_back(close + 0.4);
        bars.low.push_back(close - 0.5);
        bars.volume.push_back(1000 + i * 13 % 70);
        bars.amount.push_back(5000 + i);
    }
    return bars;
}

// Both tests run each of these. Output labels skip C and H, which the sources read as bar data.
const char* kFormulas[] = {
    "A:MA(C,5);B:MA(C,3+(DATE>1240110)*2)",
    "A:EMA(C,12);B:EMA(C-O,3)",
    "A:SMA(C,5,1);B:SMA(H-L,3,2)",
    "A:DMA(C,0.3);B:TMA(C,0.5,0.5)",
    "A:MEMA(C,4);B:EXPMEMA(C,4)",
    "A:WMA(C,4);B:XMA(C,5)",
    "DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);MACD:(DIF-DEA)*2",
    "A:(C+O)/2>MA(C,3);B:WEEKDAY+DATE/1000000+YEAR",
    "A:MA(MA(C,3),4)+EMA(MA(C,2),3)",
    "A:HHV(C,4);B:LLV(C,0);D:HHVBARS(C,3);E:LLVBARS(C,0);F:HOD(C,5);G:TOPRANGE(C);I:LOWRANGE(C)",
    "A:FINDHIGH(C,1,4,2);B:FINDLOWBARS(C,0,3,1)",
    "A:REF(C,2);B:REFV(C,1);D:REFX(C,1);E:REFXV(C,2);F:CONST(C)",
    "A:BARSLAST(C>O);B:BARSLASTCOUNT(C>O);D:BARSCOUNT(C>O);E:BARSSINCE(C>O);F:BARSSINCEN(C>O,3);"
    "G:BARSNEXT(C>O);I:CURRBARSCOUNT;J:ISLASTBAR;K:BARSTATUS",
    "A:SUM(C,3);B:COUNT(C>O,4);D:MULAR(C/10,3);E:SUMBARS(V,3000);F:RANGE(C,9,11)",
    "A:FILTER(C>O,2);B:FILTERX(C>O,2);D:BACKSET(C>O,2);E:TFILTER(C>O,C<O,0)",
    "A:CROSS(C,MA(C,3));B:LONGCROSS(C,O,2);D:UPNDAY(C,2);E:NDAY(C,O,2);F:EXIST(C>O,3);"
    "G:EVERY(C>O,2);I:LAST(C>O,3,1);J:IF(C>O,H,L);K:NOT(C>O)",
    "A:STD(C,5);B:VARP(C,4);D:AVEDEV(C,3);E:SLOPE(C,4);F:FORCAST(C,4);G:COVAR(C,O,4);I:DEVSQ(C,3)",
    "A:ABS(C-O)+SQRT(C)+LOG(C)+LN(C)+ROUND(C)+MAX(C,O)+MOD(C,3)+BETWEEN(C,O,H)",
    "A:ZIG(3,5);B:PEAK(1,5,1);D:TROUGHBARS(2,5,1);E:SAR(4,2,20);F:SARTURN(4,2,20);G:SARTDX(4,2,20)",
    "A:DRAWICON(C>O,L,1);B:STICKLINE(C>O,C,O,2,0);D:SETMAINKCOLOR(C>O,COLORRED,C<O,COLORGREEN)",
};

void expectSameLines(const Evaluator& actual, const Evaluator& expected, const std::string& what)
{
    // Lines are matched by name. The tolerance of 1e-9 leaves room for rounding when a result is
    // carried forward instead of summed anew.
    for (int i = 0; i < expected.Item().GetOutputCount(); ++i) {
        const std::string& name = expected.Item().GetOutput(i)->m_name;
        ExpectSeries(actual.Line(name), expected.Line(name), what + " line " + name, 1e-9);
    }
}

} // namespace

TEST(IncrementalTest, AppendedBarEqualsFullPass)
{
    for (const char* text : kFormulas) {
        // Six bars are fewer than windows such as the 26 of EMA, thirty are more, so appending is
        // tried before and after such a window is filled.
        for (int count : {6, 30}) {
            Evaluator incremental(text, makeBars(count));
            ASSERT_TRUE(incremental.Compiled()) << text;
            incremental.Update(makeBars(count + 1));
            // A second append starts from the state that the first one left, which a single update
            // would not test.
            incremental.Update(makeBars(count + 2));
            Evaluator full(text, makeBars(count + 2));
            expectSameLines(incremental, full, std::string(text) + " appended");
        }
    }
}

TEST(IncrementalTest, ReplacedFormingBarEqualsFullPass)
{
    for (const char* text : kFormulas) {
        Evaluator incremental(text, makeBars(30));
        incremental.Update(makeBars(30, 0.8));
        // The bar count stays 30, so this replaces the same bar again. Nothing of the shift 0.8
        // may remain in the results, as the fresh engine has only seen -1.1.
        incremental.Update(makeBars(30, -1.1));
        Evaluator full(text, makeBars(30, -1.1));
        expectSameLines(incremental, full, std::string(text) + " replaced");
    }
}
