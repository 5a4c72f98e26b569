// CKLinePaneLayout: the horizontal splitters between the stacked panes of a K-line chart. Each
// splitter keeps its place as a share of the pane area, so an arrangement survives a resize; the
// layout builds the first panes of a view (saved arrangement or defaults), gives every pane its
// rectangle, moves splitters, closes the gap of a removed pane and writes the arrangement back.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/CodeProperty.h"
#include "platform/wintypes.h"

class CTechKLineImp;
class IMxKLinePosition;

namespace candleview {

// Pane kinds.
constexpr int kPanePrice = 1;
constexpr int kPaneIndicator = 2;
constexpr int kPaneOverlayStock = 4;
constexpr int kPaneStallis = 8; // the Stallis marks over the price pane

// One pane of a view's list: the pane and what the layout keeps of it.
struct PaneEntry {
    std::shared_ptr<CTechKLineImp> pane;
    int kind = kPaneIndicator;
    std::string name;          // indicator name; empty for the price pane and the trend volume
    bool overlay = false;
    bool bottom = false;
    int overlayIndex = 0;
    bool shown = true;
    RECT rect{};
    common::CodeProperty security; // the overlaid security (kind 4)
    int colourIndex = 0;
};
using PaneList = std::vector<std::shared_ptr<PaneEntry>>;

// Makes a pane by name for a view (1 time-sharing, 2 K-line); "MAIN" is the price pane,
// "VOLUMN" the trend volume. Empty when there is no such pane.
using PaneMaker = std::function<std::shared_ptr<PaneEntry>(int techType, const std::string& name,
                                                           float barWidth)>;

struct KLinePaneSplitter {
    KLinePaneSplitter(int height, int top) : areaHeight(height), areaTop(top) {}
    void AddPane(PaneEntry* pane, bool above);
    int Boundary() const { return (rect.top + rect.bottom) / 2; }
    // Moves the boundary to y; 1 when it moved.
    int MoveTo(int y);

    RECT rect{};
    std::vector<PaneEntry*> above;
    std::vector<PaneEntry*> below;
    int areaHeight = 0;
    int areaTop = 0;
    float ratio = 0;
};

// The default indicator list and price-pane share of a view, from its first template's layout
// text ("资金监控,1:黄金买点,1"): the entries split at ":". False (outputs untouched) when
// there is no template.
bool ParsePaneLayoutText(const char* text, double templateRatio, std::vector<std::string>& list,
                         double& ratio);

class CKLinePaneLayout {
public:
    CKLinePaneLayout() = default;
    ~CKLinePaneLayout();
    CKLinePaneLayout(const CKLinePaneLayout&) = delete;
    CKLinePaneLayout& operator=(const CKLinePaneLayout&) = delete;

    // Builds the first panes of a view into list (nothing but clearing when it is not empty).
    int Create(int techType, PaneList& list, bool ignoreSaved, float barWidth);
    int CreateDefaultPanes(int techType, PaneList& list, float barWidth);
    std::shared_ptr<PaneEntry> CreatePane(int techType, const std::string& name, float barWidth,
                                          bool overlay, bool bottom);
    void Clear();
    void Rebuild(int techType, PaneList& list);
    void AddPaneSplit(PaneEntry* pane, PaneList& list, int areaBottomY, int areaTopY, int techType);
    int Layout(int techType, PaneList& list, int left, int top, int bottom, int right);
    int PlacePanes(PaneList& list, const RECT& area);
    int PlacePane(PaneEntry* pane, const RECT& area);
    // The splitter under a point, or null.
    KLinePaneSplitter* SplitterAt(POINT point);
    // The range a splitter may be dragged in: lowest and highest y.
    void DragRange(const KLinePaneSplitter& splitter, int& lowest, int& highest, int axisHeight,
                   int captionHeight) const;
    int RemovePane(PaneEntry* pane, PaneList& list);
    int SaveLayout(int techType);

    const std::vector<std::unique_ptr<KLinePaneSplitter>>& Splitters() const { return m_splitters; }
    std::vector<float> Ratios() const;

    PaneMaker maker;
    IMxKLinePosition* positionCfg = nullptr;
    // The default list and ratio of the K-line view (ParsePaneLayoutText of the first template).
    std::function<void(std::vector<std::string>&, double&)> defaultList;
    int areaBottom = 0, areaRight = 0, areaLeft = 0, areaTop = 0;
    RECT fenshiArea{}, klineArea{};

private:
    bool restoreSaved(int techType, PaneList& list, float barWidth);

    std::vector<std::unique_ptr<KLinePaneSplitter>> m_splitters;
};

} // namespace candleview
