// The formula manager with 450 formulas (the shipped ones and user formulas up to that count):
// opened, its three trees filled and the dialog painted (the fastest of the rounds; bound
// 200 ms), as a ratio to filling its three trees alone in the same run; a find over the
// all-formulas tree for the last formula in it (bound 5 ms). Headless. Exit 1 when a bound is
// passed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "BenchSupport.h"
#include "dialogs/FormulaManagerDlg.h"
#include "dialogs/FormulaTreeCtrl.h"
#include "platform/headless.h"
#include "service/FormulaCore.h"
#include "store/FormulaStorage.h"

using namespace formula;

namespace {

using formulabench::FastestMs;

int formulaCount(CFormulaCore& core)
{
    int count = 0;
    for (int kind : {1, 2, 4, 8})
        count += core.GetFormulaSet()->GetCount(kind);
    return count;
}

} // namespace

int main()
{
    CFormulaCore core;
    core.LoadSystemFormulas();
    for (int i = 0; formulaCount(core) < 450; ++i) {
        FormulaDefinition user;
        user.name = "USER" + std::to_string(i);
        user.description = "用户公式";
        user.kind = (i % 4 == 3) ? 2 : 1;
        user.formulaType = uint16_t(i % 8);
        user.source = user.kind == 1 ? "A:MA(C,N);B:EMA(C,M);" : "CROSS(MA(C,5),MA(C,10));";
        user.parameters = {{"N", 5}, {"M", 12}};
        if (!core.GetStorage()->AddFormula(user))
            break;
    }
    const int formulas = formulaCount(core);
    int failures = formulas < 450;

    const double open = FastestMs(5, [&] {
        CVavevevOveagerDlg manager(&core, nullptr);
        manager.CreateModeless();
        manager.ShowWindow(SW_SHOW);
        platform::pumpMessages();
        HBITMAP picture = platform::renderWindow(manager.m_hWnd, false);
        DeleteObject(picture);
        manager.DestroyWindow();
    });

    CVavevevOveagerDlg manager(&core, nullptr);
    manager.CreateModeless();
    manager.ShowWindow(SW_SHOW);
    platform::pumpMessages();
    const double trees = FastestMs(5, [&] {
        for (int i = 0; i < 3; ++i)
            manager.Tree(i).Fill();
    });
    std::printf("manager with %d formulas opened and painted: %.2f ms, its three trees filled alone %.2f ms, "
                "ratio %.2f (bound 200 ms)\n",
                formulas, open, trees, open / std::max(trees, 1e-6));
    failures += open > 200.0;

    CFormulaTreeCtrl& all = manager.Tree(1);
    std::string last;
    all.Walk([&](HTREEITEM item) {
        const CRootInfo* info = all.InfoOf(item);
        if (info && info->type == CRootInfo::Formula)
            last = all.GetItemText(item);
    });
    last = last.substr(0, last.find(' '));
    bool found = false;
    const double find = FastestMs(20, [&] {
        all.SetSearchText("");
        all.SetSearchText(last);
        all.FindNext(false);
        const CRootInfo* selected = all.GetSelectedData();
        found = selected && selected->formula && selected->formula->m_name == last;
    });
    std::printf("find of the last formula (%s) over the all-formulas tree: %.3f ms, found %s (bound 5 ms)\n",
                last.c_str(), find, found ? "yes" : "no");
    failures += find > 5.0 || !found;
    manager.DestroyWindow();
    return failures ? 1 : 0;
}
