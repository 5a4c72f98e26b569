// Loading the formula store: the shipped system document and a user file of 200 formulas,
// read and compiled into the set, against parsing the same two documents alone (the fastest of
// the rounds, in the same run; bound 150 ms). Restyling a 300-line formula after one keystroke,
// against restyling it whole (bound 1 ms). Exit 1 when a bound is passed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

#include "BenchSupport.h"
#include "editor/FormulaLexer.h"
#include "language/FunctionTable.h"
#include "store/FormulaStorage.h"
#include "store/IndexFormulaStore.h"

using namespace formula;

namespace {

using formulabench::FastestMs;

// Builds the document as plain text, so names and values go in without escaping. Each item holds
// the same three-line formula and differs only in its name, USER0 up to count - 1; a count of 0
// leaves the enclosing elements with no items. The &#13;&#10; references reach the reader as real
// line breaks, where raw ones in an attribute would be turned into spaces.
std::string userDocument(int count)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<root><IndexType name=\"技术指标\" type=\"1\">"
                       "<FormulaType name=\"其它类型\" type=\"16\">";
    for (int i = 0; i < count; ++i)
        text += "<IndexItem name=\"USER" + std::to_string(i) +
                "\" description=\"用户公式\" password=\"\" style=\"0x4\" display_coordinate=\"自动\" special_y=\"\">"
                "<ParamTip info=\"\"/><Usage info=\"\"/><Content info=\"DIF:EMA(CLOSE,N)-EMA(CLOSE,M);&#13;&#10;"
                "DEA:EMA(DIF,9);&#13;&#10;B:IF(CROSS(DIF,DEA),1,0),STICK;\"/><Param>"
                "<Item name=\"N\" min=\"2.00\" max=\"100.00\" default=\"12.00\" value=\"12.00\" step=\"1.00\"/>"
                "<Item name=\"M\" min=\"2.00\" max=\"200.00\" default=\"26.00\" value=\"26.00\" step=\"1.00\"/>"
                "</Param></IndexItem>";
    return text + "</FormulaType></IndexType></root>";
}

} // namespace

int main()
{
    // The process id keeps runs at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("quorvin_formula_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The unnamed stream closes at the end of this statement, so the file is complete before a
    // round reads it.
    std::ofstream(folder / "FormulaIndexUser.xml", std::ios::binary) << userDocument(200);
    // The file name is appended directly to this string, so it needs the trailing slash.
    const std::string settings = folder.string() + "/";
    int failures = 0;

    CFunctionTable functions;
    int filed = 0;
    // Set, storage, catalogue and store are built anew in each round, so none starts with formulas
    // already filed; only the function table is shared. Resetting filed keeps it the count of one
    // round, not a sum over rounds.
    const double load = FastestMs(5, [&] {
        CIndexFormulaSet formulas;
        CFormulaStorage storage(&functions, &formulas);
        CFormulaCatalogue catalogue;
        CIndexFormulaStore store(storage, formulas, catalogue, settings);
        filed = 0;
        for (int kind : {1, 2, 4, 8})
            filed += formulas.GetCount(kind);
    });
    const double parse = FastestMs(5, [&] {
        CCfgHelperBase helper;
        helper.Init(kSystemFormulaResource, "", settings + "FormulaIndexUser.xml", 0);
    });
    std::printf("store load: %d formulas in %.2f ms, parsing the documents alone %.2f ms, ratio %.1f (bound 150 ms)\n",
                filed, load, parse, load / std::max(parse, 1e-6));
    failures += load > 150.0;

    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "L" + std::to_string(i) + ":MA(CLOSE," + std::to_string(i % 50 + 2) + ")+REF(C,1)*0.5;{第" +
                std::to_string(i) + "行}\r\n";
    CFormulaLexer lexer;
    lexer.SetKeywords(0, functions.GetKeywordText());
    lexer.SetText(text);
    // An offset of 3 falls inside the line's label, before its colon.
    const size_t middle = lexer.LineStart(150) + 3;
    bool typed = false;
    // Rounds alternate between inserting X and deleting it, so the text never grows by more than
    // one character.
    const double keystroke = FastestMs(50, [&] {
        lexer.Replace(middle, typed ? 1 : 0, typed ? "" : "X");
        typed = !typed;
    });
    // The string itself is never edited, so this sets the full formula whatever state the
    // keystrokes left.
    const double whole = FastestMs(50, [&] { lexer.SetText(text); });
    std::printf("restyle after a keystroke: %.4f ms, whole 300-line formula %.4f ms, ratio %.3f (bound 1 ms)\n",
                keystroke, whole, keystroke / std::max(whole, 1e-9));
    failures += keystroke > 1.0;
    std::filesystem::remove_all(folder);
    return failures ? 1 : 0;
}
