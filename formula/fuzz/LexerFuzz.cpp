// Any text styled by the formula lexer, then edited by the input's own bytes: every edit's
// restyle gives what a whole restyle of the new text gives; never a crash.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "editor/FormulaLexer.h"

using namespace formula;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const size_t split = size / 2;
    const std::string text(reinterpret_cast<const char*>(data), split);
    CFormulaLexer lexer, whole;
    for (CFormulaLexer* l : {&lexer, &whole}) {
        l->SetKeywords(0, "MA EMA REF CROSS IF");
        l->SetKeywords(1, "MACD KDJ");
    }
    lexer.SetText(text);
    // The rest: edits of three bytes each (where, how much, what).
    for (size_t i = split; i + 2 < size; i += 3) {
        const size_t length = lexer.Text().size();
        const size_t at = length ? data[i] % (length + 1) : 0;
        const size_t removed = data[i + 1] % 4;
        const std::string inserted(data[i + 2] % 3, char(data[i + 2]));
        lexer.Replace(at, removed, inserted);
        whole.SetText(lexer.Text());
        if (lexer.Styles() != whole.Styles() || lexer.LineCount() != whole.LineCount())
            std::abort();
    }
    return 0;
}
