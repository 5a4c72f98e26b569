// One search run over 15,000 candidates (stocks, indices, funds, bonds, sectors, formulas and
// commands), against a baseline measured in the same run: one plain prefix comparison of every
// candidate's code. Read the ratio; the run itself should stay well under 10 ms.
#include <benchmark/benchmark.h>

#include "ChartbaseTestSupport.h"
#include "Fakes.h"
#include "KeyboardSearch.h"
#include "KeyboardWizardWnd.h"
#include "RecordingMainWnd.h"
#include "platform/commctrl.h"
#include "platform/headless.h"
#include "../support/BaselineRatio.h"

using namespace keyboard;
using keyboard::test::FakeCodes;

namespace {

struct Market {
    keyboard::test::FakePyjc pyjc;
    keyboard::test::FakeCodes codes;
    keyboard::test::FakeKeyboardCfg cfg;
    keyboard::test::FakeFormulas formulas;
    std::vector<std::string> allCodes;
    Market()
    {
        const char* names[] = {"浦发银行", "平安银行", "银行发展", "安平发展"};
        auto add = [&](std::vector<common::PtrCodeProperty>& list, int kind, int market, int n, int base) {
            for (int i = 0; i < n; ++i) {
                const std::string code = std::to_string(base + i);
                list.push_back(FakeCodes::Make(kind, market, code, std::string(names[i % 4]) + std::to_string(i % 97)));
                allCodes.push_back(code);
            }
        };
        add(codes.stocks, 0, 0, 11000, 600000);
        add(codes.indices, 2, 0, 1000, 100000);
        add(codes.funds, 1, 1, 1500, 150000);
        add(codes.bonds, 3, 1, 800, 110000);
        add(codes.sectors, 4, 4, 400, 880000);
        for (int i = 0; i < 200; ++i)
            formulas.list.push_back({"F" + std::to_string(i), "指标", 1, 0, 0});
        for (int i = 0; i < 100; ++i)
            cfg.shortcuts.insert(cfg.shortcuts.end(), {std::to_string(i), "命令", std::to_string(i)});
    }
};

Market& TheMarket()
{
    static Market market;
    return market;
}

void BM_SearchRun(benchmark::State& state)
{
    Market& m = TheMarket();
    KeyboardServices s;
    s.pyjc = &m.pyjc;
    s.codes = &m.codes;
    s.keyboardCfg = &m.cfg;
    s.formulas = &m.formulas;
    KeyboardSearchEngine engine(s);
    engine.LoadCommands();
    engine.LoadFormulas();
    engine.Run("PF", 15, 0); // initials computed once per name, as in the running client
    const char* texts[] = {"60", "PFYH", "YH", "600123"};
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.Run(texts[i++ % 4], 15, 0));
        benchmark::DoNotOptimize(engine.securities.results.size());
    }
}
BENCHMARK(BM_SearchRun)->Unit(benchmark::kMillisecond);

void BM_BaselinePrefixScan(benchmark::State& state)
{
    Market& m = TheMarket();
    for (auto _ : state) {
        size_t hits = 0;
        for (const auto& code : m.allCodes)
            hits += code.compare(0, 2, "60") == 0;
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_BaselinePrefixScan)->Unit(benchmark::kMillisecond);

// A keystroke to rows: the input box's text changes, the window hands it to the search thread,
// the thread runs over the 15,000 candidates and the table is rebuilt in its synchronous
// results message. Compare with BM_SearchRun: the difference is the window and thread.
void BM_KeystrokeToRows(benchmark::State& state)
{
    chartbase_test::InstallTestSections();
    InitCommonControls();
    Market& m = TheMarket();
    KeyboardServices s;
    s.pyjc = &m.pyjc;
    s.codes = &m.codes;
    s.keyboardCfg = &m.cfg;
    s.formulas = &m.formulas;
    RecordingMainWnd mainWnd;
    CKeyboardWizardDlg wizard(s, &mainWnd);
    if (!wizard.Create()) {
        state.SkipWithError("the wizard window was not created");
        return;
    }
    wizard.SetShowParam(15, 0, nullptr);
    ShowWindow(wizard.Hwnd(), SW_SHOW);
    SetFocus(wizard.InputBox());
    const char* texts[] = {"6000", "6001"};
    auto firstCode = [&] {
        std::string code;
        if (wizard.Table().GetRowCount() > 0)
            wizard.Table().GetCellText(0, 0, code);
        return code;
    };
    size_t i = 0;
    for (auto _ : state) {
        const std::string text = texts[i++ % 2];
        wizard.SetInputText(text);
        // Until the rebuilt table leads with a code of the typed text.
        while (firstCode().compare(0, text.size(), text) != 0 || wizard.Thread().SearchedText() != text) {
            platform::pumpMessages();
            if (firstCode().compare(0, text.size(), text) != 0)
                WaitMessage();
        }
    }
}
BENCHMARK(BM_KeystrokeToRows)->Unit(benchmark::kMillisecond);

} // namespace

// Each case's time as a ratio to its baseline of this run.
int main(int argc, char** argv)
{
    return benchsupport::RunWithRatios(argc, argv, {
        {"BM_SearchRun", "BM_BaselinePrefixScan"},
        {"BM_KeystrokeToRows", "BM_BaselinePrefixScan"},
    });
}
