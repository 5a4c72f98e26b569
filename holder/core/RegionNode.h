// CRegionNode: one region of a page's region tree. An inner region is split once (top and
// bottom, or left and right) between a first and a second child with a separator between them;
// a leaf holds a list of diagrams, shows one at a time and may show a tab strip to switch. Every
// diagram receives its region as host (IRegionNode).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "chartbase/DiagramTab.h"
#include "chartbase/DrawBase.h"
#include "holder/IRegionNode.h"

class TiXmlElement;
namespace platform {
class CImage;
}

namespace holder {

class CDiagramLayer;
class CDiagramViewBase;

// One "Diagram" of a page layout, owned by its region.
struct CDiagramInfo {
    std::string caption;
    std::string location;
    int merger = 0;
    IDrawBase* diagram = nullptr;
    CDrawBaseParam parameters;
};

// The module-wide record of a diagram the holder created.
struct CDiagramSubscriptionUnion {
    IDrawBase* diagram = nullptr;
    int value = 0;
};
std::map<IDrawBase*, std::unique_ptr<CDiagramSubscriptionUnion>>& createdDiagrams();

// The separator images under "skin/Diagram/Separator/"; loaded with the first region.
struct SeparatorImages {
    const platform::CImage* arrowDown = nullptr;
    const platform::CImage* arrowUp = nullptr;
    const platform::CImage* arrowLeft = nullptr;
    const platform::CImage* arrowRight = nullptr;
    const platform::CImage* horBackground = nullptr;
    const platform::CImage* horSeparator = nullptr;
    const platform::CImage* verBackground = nullptr;
    const platform::CImage* verSeparator = nullptr;
};
const SeparatorImages& separatorImages();
// Thicknesses of the separators (the images' heights or widths; fixed fall-backs without them).
int HorizontalBar();
int HorizontalLine();
int VerticalBar();
int VerticalLine();

struct DragResult {
    enum Kind { Click, Moved, Refused, Cancelled } kind = Click;
    int offset = 0;
};

class CRegionNode : public IRegionNode, public IDiagramTabNotify {
public:
    explicit CRegionNode(CDiagramLayer* layer = nullptr);
    ~CRegionNode() override;
    CRegionNode(const CRegionNode&) = delete;
    CRegionNode& operator=(const CRegionNode&) = delete;

    // ---- IRegionNode ----
    std::string GetLayerName() override;
    HWND GetHostWnd() override;
    int AcceptText(const std::string& text) override;
    int ZoomRegion(IDrawBase* diagram, int on) override;
    int InvalidateRegion(const RECT* rect, int erase) override;
    int SetRegionCursor(int cursorId) override;
    int SetLayerParam(const std::string& key, const std::string& value) override;
    IRequestCollector* CreateRequestCollector() override;
    int RegisterSubscriptionUnion(const std::string& key, void* object) override;
    void NotifyLayer(UINT message, IDrawBaseParam* param) override;
    void SendLinkageMsg(UINT message, IDrawBaseParam* param, const std::string& panel, int unused,
                        const std::string& owner, int active) override;
    void PostLinkageMsg(UINT message, IDrawBaseParam* param, const std::string& panel, int unused,
                        const std::string& owner, int active) override;
    void* GetOwnerObject() override;
    void SetCodeList(const std::vector<common::CodeID>& codes) override;
    int GetCodeList(std::vector<common::CodeID>& out) override;
    int SelectCodeIndex(int index, int request) override;
    int SelectCode(const common::CodeID& code, int request) override;
    void CaptureMouse(ICaptureSink* sink) override;
    void ReleaseMouse() override;
    void UpdateSeparators() override;

    // ---- IDiagramTabNotify: the active tab changed (OnActiveTabChange), the setting button ----
    void OnTabChanged(CDiagramTabItem* now, CDiagramTabItem* previous) override;
    void OnTabMenu(int index, int x, int y) override;

    // ---- used by the layer and the page layout reader ----
    int ReadRegion(const TiXmlElement* element);
    void SetClickHide(const std::string& letters, const std::string& key);
    void SetRegionRect(const RECT& rect);
    int HitTest(POINT point, int& code) const;
    int OnMouseDown(UINT flags, CDiagramViewBase* view, POINT point);
    int OnMouseMove(UINT flags, POINT point);
    void DrawSeparator(HDC dc);
    void DrawSeparatorPrint(HDC dc);
    void OnLayoutNotify(UINT message, IDrawBaseParam* param);
    int GetActiveCodeInfo(common::CodeProperty* out, std::vector<common::CodeProperty>* extra);

    bool IsLeaf() const { return !(m_first && m_second); }
    CDiagramInfo* ShownInfo() const;
    IDrawBase* ShownDiagram() const;
    bool HasTabStrip() const { return (m_tab.GetStyle() & 0xF) >= 1 && (m_tab.GetStyle() & 0xF) <= 4; }

    // Members, in the order of the region record.
    char m_location = 'N';
    double m_size = 0, m_minSize = 0, m_maxSize = 0;
    CDiagramLayer* m_layer = nullptr;
    CDiagramViewBase* m_view = nullptr;
    RECT m_rect{};
    RECT m_separator{};
    int m_fix = 0;
    char m_kind = 'N';
    char m_state = 'N';
    std::string m_clickHideKey;
    const platform::CImage* m_separatorImage = nullptr;
    CRegionNode* m_parent = nullptr;
    CRegionNode* m_first = nullptr;
    CRegionNode* m_second = nullptr;
    CDiagramInfo* m_zoomed = nullptr;
    CDiagramTab m_tab;
    std::vector<std::unique_ptr<CDiagramInfo>> m_diagrams;
    int m_active = 0;
    int m_initialActive = 0;
    int m_switched = 0;

private:
    void ChooseSeparatorImage();
    void ToggleCollapse();
    void StoreClickHide();
    void Deliver(UINT message, IDrawBaseParam* param, const std::string& panel, const std::string& owner, int active,
                 bool post);
    DragResult DragSeparator(CDiagramViewBase* view, POINT start, bool vertical);
};

// Lays out the subtree of region over (x, y, width, height).
void LayoutNode(CRegionNode* region, int x, int y, int width, int height);

// The release of a region's diagrams and of its tree (deepest first).
void DestroyTree(CRegionNode* region);

} // namespace holder
