// CDiagramLayer: one page of diagrams built from one page layout: a root region with its tree,
// an optional layer tab strip whose tabs switch to other pages, and a small parameter map the
// diagrams write into. The view shows one layer at a time and hands it its area, input,
// painting and data requests; the layer walks its tree.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "RegionNode.h"
#include "chartbase/DiagramTab.h"
#include "holder/IDiagramLayerFactory.h"

class TiXmlDocument;

namespace holder {

class CDiagramViewBase;
class CDlgPanehost;

class CDiagramLayer : public IDiagramTabNotify {
public:
    explicit CDiagramLayer(const std::string& name);
    ~CDiagramLayer() override;
    CDiagramLayer(const CDiagramLayer&) = delete;
    CDiagramLayer& operator=(const CDiagramLayer&) = delete;

    int ReadLayout(CDiagramViewBase* view, TiXmlDocument& document);
    void Layout(int x, int y, int width, int height);
    void Layout() { Layout(m_area.left, m_area.top, m_area.right - m_area.left, m_area.bottom - m_area.top); }
    void AttachDiagrams();
    void RefreshDiagrams();
    void Show(int flag);
    void GetRequestData(const common::CodeProperty& security, int ignored, int force);
    void Draw(HDC dc);
    void DrawOverlay(HDC dc);
    void DrawPrint(HDC dc);
    // Events: 0 move, 1 left press, 2 left release, 3 left double click, 4 right press.
    void OnMouse(int event, UINT flags, POINT point);
    int OnKey(UINT key, UINT repeat, UINT flags);
    int OnMouseWheel(UINT flags, short delta, POINT point);
    int OnDiagramMsg(UINT id, LPARAM data);
    void OnLayoutNotify(UINT message, IDrawBaseParam* param, const std::string& sender);
    int FindActiveCode(common::CodeProperty* out, std::vector<common::CodeProperty>* extra);
    int FindActiveSector(common::CodeProperty* out, std::vector<common::CodeProperty>* extra);
    std::string GetParam(const std::string& key) const;
    int IsName(const std::string& text) const { return m_name == text ? 1 : 0; }

    // ---- IDiagramTabNotify of the layer tab strip ----
    void OnTabChanged(CDiagramTabItem* now, CDiagramTabItem* previous) override;
    void OnTabMenu(int, int, int) override {}

    // Walks in pre-order: a region, its first child's subtree, its second child's subtree.
    void Walk(const std::function<bool(CRegionNode*)>& visit);
    void WalkLeaves(const std::function<bool(CRegionNode*)>& visit);

    CDlgPanehost* m_holder = nullptr;
    std::string m_name;
    CDiagramViewBase* m_view = nullptr;
    RECT m_area{};
    CRegionNode m_root;
    CRegionNode* m_activeRegion = nullptr;
    std::unique_ptr<CDiagramTab> m_tab;
    std::vector<std::string> m_tabPages;
    int m_shown = 1;
    std::map<std::string, std::string> m_parameters;
    std::string m_previousLayerName;

private:
    int ReadNodes(CRegionNode* parent, const TiXmlElement* first);
    static void DrawMissingDiagram(HDC dc, CRegionNode* region, const CDiagramInfo& info);
};

// The handle of a holder made by the layer factory.
class CDiagramLayerNode : public IDiagramLayer {
public:
    void MoveLayer(const RECT& rect) override;
    void ChangeCode(const common::CodeID& code) override;
    int SendHolderMessage(WPARAM value) override;

    CDlgPanehost* m_holder = nullptr;
    std::unique_ptr<class CHolderParam> m_param;
};

class CDiagramLayerFactory : public IDiagramLayerFactory {
public:
    ~CDiagramLayerFactory();
    IDiagramLayer* CreateLayer(HWND parent, const std::string& layoutName) override;
    int ReleaseLayer(IDiagramLayer* layer) override;
    void ReleaseAll();

private:
    std::map<IDiagramLayer*, std::unique_ptr<CDiagramLayerNode>> m_layers;
};
CDiagramLayerFactory& layerFactory();

} // namespace holder
