// The holder's own work: a full layout of a 31-region tree (16 leaves), and switching the page
// view to a kept layer, each against a baseline of the same run (placing the 31 rectangles
// directly; switching the view's focus between two windows). Diagram modules are left out, so
// the diagrams' own work is not measured.
#include <benchmark/benchmark.h>

#include <string>

#include "DiagramLayer.h"
#include "DiagramView.h"
#include "DlgPanehost.h"
#include "HolderParam.h"
#include "HolderServices.h"
#include "PageLayout.h"
#include "../support/BaselineRatio.h"

using namespace holder;

namespace {

std::string node(int depth, bool sideBySide, const char* letter, int& leaf)
{
    std::string out = std::string("<Node location=\"") + letter + "\" size=\"0.5\">";
    if (depth == 0) {
        out += "<Diagram caption=\"d" + std::to_string(leaf++) + "\" location=\"None.Missing\"/>";
    } else {
        out += node(depth - 1, !sideBySide, sideBySide ? "L" : "T", leaf);
        out += node(depth - 1, !sideBySide, sideBySide ? "R" : "B", leaf);
    }
    return out + "</Node>";
}

std::string pages()
{
    int leaf = 0;
    std::string tree = node(3, true, "L", leaf) + node(3, true, "R", leaf);
    return "<root><default><Public><Big><DiagramLayout>" + tree +
           "</DiagramLayout></Big><Other><DiagramLayout>" + tree + "</DiagramLayout></Other></Public></default></root>";
}

void quietServices()
{
    resetServices();
    services().moduleHandle = [](const std::string&) -> void* { return nullptr; };
    services().mainWnd = [] { return static_cast<IMainWnd*>(nullptr); };
    services().clickHideGet = [](const std::string&) { return std::string(); };
    services().clickHideSet = [](const std::string&, const std::string&) {};
    services().systemInt = [](const std::string&, int value) { return value; };
    services().toolBar = nullptr;
}

int countRegions(CDiagramLayer& layer)
{
    int count = 0;
    layer.Walk([&](CRegionNode*) { return ++count > 0; });
    return count;
}

void BM_LayoutOf31Regions(benchmark::State& state)
{
    quietServices();
    pagelayout::LoadPageLayoutTexts(pages(), "");
    CLayerCache cache(nullptr);
    auto layer = cache.GetLayer("Big", common::CodeID());
    state.counters["regions"] = countRegions(*layer);
    int width = 1900;
    for (auto _ : state) {
        layer->Layout(0, 0, width, 1000);
        width = width == 1900 ? 1901 : 1900;
    }
}
BENCHMARK(BM_LayoutOf31Regions);

void BM_PlacingTheRectanglesOnly(benchmark::State& state)
{
    quietServices();
    pagelayout::LoadPageLayoutTexts(pages(), "");
    CLayerCache cache(nullptr);
    auto layer = cache.GetLayer("Big", common::CodeID());
    std::vector<CRegionNode*> regions;
    layer->Walk([&](CRegionNode* region) {
        regions.push_back(region);
        return true;
    });
    int width = 1900;
    for (auto _ : state) {
        for (CRegionNode* region : regions)
            region->SetRegionRect(RECT{0, 0, width, 1000});
        width = width == 1900 ? 1901 : 1900;
    }
}
BENCHMARK(BM_PlacingTheRectanglesOnly);

struct Page {
    HWND parent = nullptr;
    CDlgPanehost* holder = nullptr;
    CHolderParam param;
    Page()
    {
        quietServices();
        pagelayout::LoadPageLayoutTexts(pages(), "");
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = ::DefWindowProc;
        windowClass.lpszClassName = "HolderBenchParent";
        ::RegisterClass(&windowClass);
        parent = ::CreateWindowEx(0, "HolderBenchParent", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 1900,
                                  1000, nullptr, nullptr, nullptr, nullptr);
        holder = new CDlgPanehost(CWnd::FromHandle(parent), 0);
        holder->CreateHolder(CWnd::FromHandle(parent));
        holder->MoveWindow(0, 0, 1900, 1000, TRUE);
        param.Set("ViewClassName", "DiagramView");
        param.Set("LayoutName", "Big");
        holder->SetBizContext(nullptr, nullptr, &param);
        holder->View()->ShowLayer("Other", EmptyCodeProperty(), 0);
        holder->View()->ShowLayer("Big", EmptyCodeProperty(), 0);
    }
    ~Page()
    {
        holder->DestroyWindow();
        delete holder;
        ::DestroyWindow(parent);
    }
};

void BM_ShowKeptLayer(benchmark::State& state)
{
    Page page;
    CDiagramViewBase* view = page.holder->View();
    bool big = true;
    for (auto _ : state) {
        big = !big;
        benchmark::DoNotOptimize(view->ShowLayer(big ? "Big" : "Other", EmptyCodeProperty(), 1));
    }
}
BENCHMARK(BM_ShowKeptLayer);

void BM_FocusBetweenTwoWindows(benchmark::State& state)
{
    Page page;
    HWND a = page.holder->View()->GetSafeHwnd();
    HWND b = page.holder->GetSafeHwnd();
    bool first = true;
    for (auto _ : state) {
        first = !first;
        ::SetFocus(first ? a : b);
    }
}
BENCHMARK(BM_FocusBetweenTwoWindows);

} // namespace

// Each case's time as a ratio to its baseline of this run.
int main(int argc, char** argv)
{
    return benchsupport::RunWithRatios(argc, argv, {
        {"BM_LayoutOf31Regions", "BM_PlacingTheRectanglesOnly"},
        {"BM_ShowKeptLayer", "BM_FocusBetweenTwoWindows"},
    });
}
