#include "DiagramFactory.h"

#include <atomic>
#include <cctype>
#include <cstring>

// The single K-line chart's builder; linked into the plug-in with the chart (weak, so the core
// alone still links).
__attribute__((weak)) void* NewDrawTechKLine(int single, int requestFlag);

namespace candleview {

namespace {
constexpr DiagramRow kRows[kDiagramRowCount] = {
    {"Candleview", DiagramClass::TechKLineMgr, 0, 0, 0},
    {"DiagramQSZZTechKLine", DiagramClass::TechKLineMgr, 0, 0, 1},
    {"DiagramSpecialKLine", DiagramClass::TechKLineMgr, 0, 1, 0},
    {"DiagramFenshi", DiagramClass::FenshiMgr, 0, 0, 0},
    {"DiagramNormalFenshi", DiagramClass::DrawFenShi, 0, 0, 0},
    {"DiagramNormalKLine", DiagramClass::DrawTechKLine, 0, 1, 0},
    {"DiagramCostDistribution", DiagramClass::CostDistribution, 0, 0, 0},
    {"DiagramComposition", DiagramClass::MultiStockPeriodMgr, 0, 0, 0},
    {"DiagramHisMemory", DiagramClass::TechKLineMgr, 1, 0, 0},
    {"DiagramSingleKLine", DiagramClass::DrawTechKLine, 1, 1, 0},
    {"DiagramSingleFenShi", DiagramClass::DrawFenShi, 1, 0, 0},
    {"MarketDistribution", DiagramClass::MarketDistribution, 0, 0, 0},
    {"MarketTrend", DiagramClass::MarketTrend, 0, 0, 0},
    {"MarketAnalysis", DiagramClass::MarketAnalysis, 0, 0, 0},
};
} // namespace

namespace {
std::atomic<DiagramBuilder> g_builders[int(DiagramClass::MarketAnalysis) + 1];
} // namespace

void SetDiagramBuilder(DiagramClass kind, DiagramBuilder builder) { g_builders[int(kind)].store(builder); }

const DiagramRow* DiagramRows() { return kRows; }

int ChooseDiagramRow(const char* name)
{
    if (!name)
        return -1;
    const size_t length = std::strlen(name);
    for (size_t row = 0; row < kDiagramRowCount; ++row) {
        const char* table = kRows[row].name;
        if (std::strlen(table) < length)
            continue;
        bool same = true;
        for (size_t i = 0; i < length && same; ++i)
            same = std::tolower(static_cast<unsigned char>(name[i])) ==
                   std::tolower(static_cast<unsigned char>(table[i]));
        if (same)
            return static_cast<int>(row);
    }
    return -1;
}

void* BuildDiagram(const DiagramRow& row)
{
    // The chart classes come with the K-line chart manager, the single charts, the composed
    // diagram and the side diagrams; each installs its builder or is built here. A row whose
    // class does not exist yet builds nothing, never a chart of another kind.
    if (DiagramBuilder builder = g_builders[int(row.kind)].load())
        return builder(row);
    switch (row.kind) {
    case DiagramClass::DrawTechKLine:
        return NewDrawTechKLine ? NewDrawTechKLine(row.first, row.second) : nullptr;
    case DiagramClass::TechKLineMgr:
        return nullptr;
    case DiagramClass::FenshiMgr:
        return nullptr;
    case DiagramClass::DrawFenShi:
        return nullptr;
    case DiagramClass::CostDistribution:
        return nullptr;
    case DiagramClass::MultiStockPeriodMgr:
        return nullptr;
    case DiagramClass::MarketDistribution:
        return nullptr;
    case DiagramClass::MarketTrend:
        return nullptr;
    case DiagramClass::MarketAnalysis:
        return nullptr;
    }
    return nullptr;
}

} // namespace candleview
