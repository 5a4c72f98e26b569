// Any formula text compiles or fails with a code 2000..2035 and a range inside the text; a
// text that compiles evaluates over a few bars. Never a crash or a hang.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "language/CalcItem.h"
#include "language/FormulaParser.h"
#include "language/FunctionTable.h"
#include "store/IndexFormula.h"

using namespace formula;

// The table is built on first use and then serves all inputs of the process, so its construction
// is not repeated for each one.
static const CFunctionTable& functions()
{
    static const CFunctionTable table;
    return table;
}

static std::shared_ptr<CCalcDataSource> bars()
{
    auto source = std::make_shared<CCalcDataSource>();
    KeyedSeries series;
    for (int i = 0; i < 24; ++i) {
        // Prices vary but keep their order, with low below open, open below close and close below
        // high. For i = 4 the close is 10 + 3 - 0.5 = 12.5, the open 12.3, the high 13 and the low
        // 11.9.
        double close = 10.0 + (i * 7 % 5) - (i % 3) * 0.5;
        series[KEY_DATE].emplace_back(20240101.0 + i);
        series[KEY_TIME].emplace_back(0.0);
        series[KEY_OPEN].emplace_back(close - 0.2);
        series[KEY_HIGH].emplace_back(close + 0.5);
        series[KEY_LOW].emplace_back(close - 0.6);
        series[KEY_CLOSE].emplace_back(close);
        series[KEY_VOLUME].emplace_back(1000.0 + i * 10);
        series[KEY_AMOUNT].emplace_back(10000.0 + i * 100);
        // Default-made entries give these series the same 24 bars as the others.
        for (uint16_t key = KEY_DDX; key <= KEY_DDZ; ++key)
            series[key].emplace_back();
    }
    source->SetSeries(std::move(series));
    return source;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::shared_ptr<CCalcDataSource> source = bars();
    std::string text(reinterpret_cast<const char*>(data), size);
    CFormulaParameterList params;
    params.Add("N", new CFormulaParameter{"N", 5.0});
    CFormulaParser parser(&functions());
    parser.SetParams(&params);
    // The parity of the length picks the kind, so inputs of odd and even size reach different
    // settings without spending a byte of the text.
    parser.SetKind(size % 2 ? 1 : 4);
    parser.SetSource(text);
    if (!parser.Compile()) {
        const CFormulaError* error = parser.GetFirstError();
        int start = 0, end = 0;
        if (!error)
            std::abort();
        error->GetRange(start, end);
        if (error->GetCode() < 2000 || error->GetCode() > 2035)
            std::abort();
        // A start of -1 is accepted, and an end may equal the size, which is the position just
        // after the last byte.
        if (start < -1 || end > static_cast<int>(size))
            std::abort();
        return 0;
    }
    auto* formula = new CIndexFormula();
    formula->m_name = "FUZZ";
    // The formula gets the same N = 5 the parser was given, so the name known at compile time also
    // has a value in evaluation.
    formula->AddParameter("N", 5.0);
    formula->SetTable(parser.DetachResult());
    CFormulaCalcItem item(&functions(), source);
    item.SetFormula(formula);
    item.Calculate();
    // The second run meets the results of the first, which exercises handlers that resume from or
    // keep an earlier result.
    item.Calculate();
    return 0;
}
