// Incremental passes (a bar appended, the forming bar replaced) equal full passes.
#include <cmath>

#include "FormulaFixture.h"

using namespace formula;
using namespace formula::test;

namespace {

Bars makeBars(int count, double lastCloseShift = 0.0)
{
    Bars bars;
    for (int i = 0; i < count; ++i) {
        double close = 10 + 2 * std::sin(i * 0.7) + (i % 4) * 0.3;
        if (i == count - 1) close += lastCloseShift;
        bars.close.push_back(i == 5 ? X : close);
        bars.open.push_back(close - 0.2);
        bars.high.push_back(close + 0.4);
        bars.low.push_back(close - 0.5);
        bars.volume.push_back(1000 + i * 13 % 70);
        bars.amount.push_back(5000 + i);
    }
    return bars;
}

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
};

void expectSameLines(const Evaluator& actual, const Evaluator& expected, const std::string& what)
{
    for (int i = 0; i < expected.Item().GetOutputCount(); ++i) {
        const std::string& name = expected.Item().GetOutput(i)->m_name;
        ExpectSeries(actual.Line(name), expected.Line(name), what + " line " + name, 1e-9);
    }
}

} // namespace

TEST(IncrementalTest, AppendedBarEqualsFullPass)
{
    for (const char* text : kFormulas) {
        for (int count : {6, 30}) {
            Evaluator incremental(text, makeBars(count));
            ASSERT_TRUE(incremental.Compiled()) << text;
            incremental.Update(makeBars(count + 1), count);
            incremental.Update(makeBars(count + 2), count + 1);
            Evaluator full(text, makeBars(count + 2));
            expectSameLines(incremental, full, std::string(text) + " appended");
        }
    }
}

TEST(IncrementalTest, ReplacedFormingBarEqualsFullPass)
{
    for (const char* text : kFormulas) {
        Evaluator incremental(text, makeBars(30));
        incremental.Update(makeBars(30, 0.8), 29);
        incremental.Update(makeBars(30, -1.1), 29);
        Evaluator full(text, makeBars(30, -1.1));
        expectSameLines(incremental, full, std::string(text) + " replaced");
    }
}
