// A chart and a saved drawing-tool section for the drawing engine's tests and fuzz target.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "GraphFrame.h"
#include "config/IDrawToolGraphCfg.h"

namespace drawingtest {

using namespace drawing;

// A chart of 100 daily bars, 8 pixels each, one price pane (values 0..200000 over 200 pixels)
// and one indicator pane below it.
class FakeChart : public IDrawingChart {
public:
    // Bar times rise by 1000000000 a bar, so bar 0 holds 20240101150000000 and the list stays in
    // ascending order.
    FakeChart()
    {
        for (int i = 0; i < 100; ++i)
            times.push_back(int64_t(20240101 + i) * 1000000000LL + 150000000);
    }
    int BarCount() override { return int(times.size()); }
    int64_t BarTime(int index) override
    {
        // The bounds are tested before the cast, since a negative index would turn into a huge
        // size_t. An index outside the list gives 0.
        return index >= 0 && index < int(times.size()) ? times[size_t(index)] : 0;
    }
    int BarIndexOfTime(int64_t time) override { return FindBarOfTime(times, time); }
    void VisibleRange(int& f, int& l) override
    {
        f = first;
        l = last;
    }
    std::vector<DrawingPane> Panes() override { return panes; }
    CodeKey Security() override { return security; }
    int PriceScale() override { return 1000; }
    // The first matching entry wins. A security that isn't listed gives 0, and an object loaded
    // for one ends up with the 1000 of PriceScale().
    int PriceScaleOf(const CodeKey& code) override
    {
        for (const auto& [known, scale] : scales)
            if (known == code)
                return scale;
        return 0;
    }
    int BottomBarHeight() override { return bottomBar; }
    int PeriodType() override { return period; }
    bool ShowsKLines() override { return kLines; }
    RECT ChartRect() override { return chartRect; }
    // Paints nothing and only records the request. A test may clear the list before the step it
    // checks, and the counter then keeps its old total.
    void Repaint(const RECT& area) override
    {
        ++repaints;
        repainted.push_back(area);
    }
    HWND Window() override { return window; }
    // Closes on the line 50000 + 1000 * i, highs and lows 3000 away (bar 30: a high of +9000).
    bool BarValues(int index, double& high, double& low, double& close) override
    {
        if (index < 0 || index >= int(times.size()))
            return false;
        // Bar 10 gives close 60000, high 63000 and low 57000; bar 30 gives close 80000, high 89000
        // and low 77000.
        close = 50000 + 1000.0 * index;
        high = close + (index == 30 ? 9000 : 3000);
        low = close - 3000;
        return true;
    }

    std::vector<int64_t> times;
    int first = 0, last = 50;
    // Insets of 10 at top and bottom leave 200 of the price pane's 220 pixels, so one pixel is
    // exactly 1000 units; tests that expect exact prices after a vertical drag depend on this. The
    // indicator pane has 80 pixels for 200 units, 2.5 each.
    std::vector<DrawingPane> panes = {
        DrawingPane{"MAIN", RECT{0, 0, 400, 220}, RECT{0, 10, 0, 10}, 8.0f, 200000, 0, true, true, false},
        DrawingPane{"MACD", RECT{0, 220, 400, 320}, RECT{0, 10, 0, 10}, 8.0f, 100, -100, false, true, false}};
    CodeKey security{1, 1, "600000"};
    int period = 16;
    bool kLines = true;
    int repaints = 0;
    std::vector<RECT> repainted; // the areas asked for, in order
    RECT chartRect{0, 0, 400, 320};
    std::vector<std::pair<CodeKey, int>> scales; // price multipliers of known securities
    int bottomBar = 0;
    HWND window = nullptr;
};

// The saved drawing-tool section: graphs in order, a replace that may be made to fail.
class FakeStore : public IMxKLineDrawToolGraph {
public:
    // Appends to the three lists in step, so one index means the same graph in each. What they
    // already hold is kept, whereas GetGraphParams overwrites its lists.
    int GetGraphs(std::vector<std::string>& names, std::vector<std::string>& selves,
                  std::vector<std::string>& ids) override
    {
        for (const Graph& g : graphs) {
            names.push_back(g.name);
            selves.push_back(g.selfName);
            ids.push_back(g.graphId);
        }
        return int(graphs.size());
    }
    int GetGraphParams(const std::string& id, std::vector<std::string>& names,
                       std::vector<std::string>& values) override
    {
        for (const Graph& g : graphs)
            if (g.graphId == id) {
                names = g.paramNames;
                values = g.paramValues;
                return int(names.size());
            }
        // The lists stay untouched for an unknown id. A graph saved without parameters returns 0
        // too.
        return 0;
    }
    int AddGraph(const std::string& n, const std::string& s, const std::string& id, std::vector<std::string> pn,
                 std::vector<std::string> pv) override
    {
        graphs.push_back({n, s, id, pn, pv});
        return 1;
    }
    int ClearGraphs() override
    {
        graphs.clear();
        return 0;
    }
    int ReplaceGraphs(const std::vector<Graph>& all) override
    {
        // Checked before anything changes, so a refused replace leaves both the saved graphs and
        // the count as they were.
        if (refuse)
            return 0;
        graphs = all;
        ++saves;
        return 1;
    }
    int Save() override { return 1; }
    int IsModified() override { return 0; }
    std::vector<Graph> graphs;
    bool refuse = false;
    // Counts accepted ReplaceGraphs calls only; AddGraph, ClearGraphs and Save leave it alone.
    int saves = 0;
};

} // namespace drawingtest
