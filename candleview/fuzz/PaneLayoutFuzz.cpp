// The pane layout over arbitrary template texts and saved arrangements. Input: the template's
// layout text on the first line, its ratio on the second, then the saved arrangement as groups
// of comma-separated names and ratios, one per line ("MAIN,MA" / "0.6" / "VOL" / ...). Built
// panes must lie inside the area, splitters must be ordered, and a save must restore.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "../tests/ManagerTestSupport.h"
#include "PaneLayout.h"

using namespace candleview;

namespace {

std::vector<std::string> SplitComma(const std::string& line)
{
    std::vector<std::string> out;
    std::stringstream in(line);
    std::string part;
    while (std::getline(in, part, ','))
        out.push_back(part);
    return out;
}

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

void Exercise(CKLinePaneLayout& layout, PaneList& list, int techType)
{
    Check(!list.empty());
    layout.Layout(techType, list, 0, 0, 700, 900);
    float last = -1;
    for (auto& s : layout.Splitters()) {
        Check(s->ratio >= last);
        last = s->ratio;
    }
    for (auto& pane : list)
        if (pane->shown && (pane->rect.bottom > pane->rect.top))
            Check(pane->rect.top >= 0 && pane->rect.bottom <= 700);
    if (!layout.Splitters().empty()) {
        auto& s = *layout.Splitters().front();
        s.MoveTo(s.Boundary() + 17);
    }
    layout.Rebuild(techType, list);
    if (list.size() > 2)
        layout.RemovePane(list.back().get(), list);
    layout.Layout(techType, list, 0, 0, 500, 900);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    std::stringstream in(text);
    std::string templateText, ratioText, line;
    std::getline(in, templateText);
    std::getline(in, ratioText);
    const double templateRatio = std::strtod(ratioText.c_str(), nullptr);

    managertest::MemoryPosition store;
    bool ratioNext = false;
    while (std::getline(in, line)) {
        auto& view = store.views[2];
        if (ratioNext)
            view.ratios.push_back(std::strtof(line.c_str(), nullptr));
        else
            view.groups.push_back(SplitComma(line));
        ratioNext = !ratioNext;
    }

    for (int techType : {1, 2}) {
        store.views[1] = store.views[2];
        CKLinePaneLayout layout;
        layout.maker = managertest::EntryMaker();
        layout.positionCfg = &store;
        layout.defaultList = [&](std::vector<std::string>& list, double& ratio) {
            ParsePaneLayoutText(templateText.c_str(), templateRatio, list, ratio);
        };
        PaneList list;
        layout.Create(techType, list, false, 8);
        Exercise(layout, list, techType);
        layout.SaveLayout(techType);

        // What was saved builds again.
        CKLinePaneLayout again;
        again.maker = managertest::EntryMaker();
        again.positionCfg = &store;
        again.defaultList = layout.defaultList;
        PaneList restored;
        again.Create(techType, restored, false, 8);
        Exercise(again, restored, techType);
    }
    return 0;
}
