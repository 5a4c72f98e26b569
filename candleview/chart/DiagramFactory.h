// The chart plug-in's diagram factory: a table of 14 diagram names, each naming the class that
// is built for it and its constructor arguments. A requested name matches a table name when it
// equals the table name's first characters without regard to case (the comparison covers the
// requested name's length); the first row in table order wins.
#pragma once

#include <cstddef>

namespace candleview {

enum class DiagramClass {
    TechKLineMgr,         // CTechKLineMgr(history memory, special, QSZZ)
    FenshiMgr,            // CFenshiMgr
    DrawFenShi,           // CDrawFenShi(single)
    DrawTechKLine,        // CDrawTechKLine(single, second flag)
    CostDistribution,     // CDiagramCostDistribution
    MultiStockPeriodMgr,  // CMultiStockPeriodMgr, built in place
    MarketDistribution,   // CDrawMarketDistribution
    MarketTrend,          // CDrawMarketTrend
    MarketAnalysis,       // CDrawMarketAnalysis
};

struct DiagramRow {
    const char* name;
    DiagramClass kind;
    int first, second, third; // constructor arguments in order, where the class takes them
};

constexpr size_t kDiagramRowCount = 14;
const DiagramRow* DiagramRows();

// Index of the chosen row, -1 when no row matches (a null name matches nothing).
int ChooseDiagramRow(const char* name);

// Builds the diagram of a row; null for classes that this build does not contain yet.
void* BuildDiagram(const DiagramRow& row);

// The builder of a class, installed by the library that holds it (the chart managers live in a
// library above this one); null uninstalls.
using DiagramBuilder = void* (*)(const DiagramRow& row);
void SetDiagramBuilder(DiagramClass kind, DiagramBuilder builder);

} // namespace candleview
