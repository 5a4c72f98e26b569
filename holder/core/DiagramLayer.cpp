/*
 * Keeps one page as a binary tree of regions, where inner regions split their area and leaves show
 * diagrams. ReadLayout builds the tree from XML, Layout gives it rectangles, and AttachDiagrams or
 * RefreshDiagrams tie the diagrams to their leaves. Drawing, input, data requests and messages
 * then run over the tree through Walk and WalkLeaves. The active region, set by mouse movement or
 * by a key that a diagram took, steers keys, wheel and overlay. The layer factory at the end wraps
 * a page in a panehost window and owns that window until ReleaseLayer.
 */
#include "DiagramLayer.h"

#include "common/XmlTree.h"

#include <set>

#include "DiagramFactory.h"
#include "DiagramViewBase.h"
#include "DlgPanehost.h"
#include "HolderParam.h"
#include "HolderServices.h"
#include "PageLayout.h"
#include "PanehostLog.h"
#include "common/LinkageParam.h"
#include "common/PerformanceTesting.h"
#include "host/IMainWnd.h"

namespace holder {

CDiagramLayer::CDiagramLayer(const std::string& name) : m_name(name), m_root(this) {}

// The root is a member, so only what hangs below it is taken down here; DestroyTree does not
// delete the region it is given, as ReadNodes also shows.
CDiagramLayer::~CDiagramLayer() { DestroyTree(&m_root); }

// Visits a region before its children and the first child before the second. A visitor that
// returns false ends the whole walk, not just its branch. Children are entered only when both
// exist, so a region with a single child is visited but the child is not.
void CDiagramLayer::Walk(const std::function<bool(CRegionNode*)>& visit)
{
    std::function<bool(CRegionNode*)> walk = [&](CRegionNode* region) {
        if (!region)
            return true;
        if (!visit(region))
            return false;
        if (region->m_first && region->m_second)
            return walk(region->m_first) && walk(region->m_second);
        return true;
    };
    walk(&m_root);
}

void CDiagramLayer::WalkLeaves(const std::function<bool(CRegionNode*)>& visit)
{
    // Inner regions answer true here so that the walk goes on down to the leaves.
    Walk([&](CRegionNode* region) { return region->IsLeaf() ? visit(region) : true; });
}

// Builds the children of one parent and recurses into their own "Node" elements. An answer of 0
// means that a region could not be read; what was already hung into the tree stays there and goes
// with the layer.
int CDiagramLayer::ReadNodes(CRegionNode* parent, const TiXmlElement* first)
{
    for (const TiXmlElement* element = first; element; element = element->NextSiblingElement()) {
        auto* region = new CRegionNode(parent->m_layer);
        region->m_view = m_view;
        region->m_parent = parent;
        // The region is not in the tree yet, so nobody else would delete it.
        if (!region->ReadRegion(element)) {
            delete region;
            return 0;
        }
        // Left and top, in either case, are the first child; any other letter is the second. "L"
        // followed by "R" therefore fills both slots.
        const char letter = region->m_location;
        CRegionNode*& slot = (letter == 'L' || letter == 'l' || letter == 'T' || letter == 't')
                                 ? parent->m_first
                                 : parent->m_second;
        // A second node for the same side replaces the earlier one together with its subtree: of
        // two "L" nodes the later wins.
        if (slot) {
            DestroyTree(slot);
            delete slot;
        }
        // The region enters the tree before its children are read, so a failure further down
        // leaves it owned by the tree.
        slot = region;
        if (const TiXmlElement* child = element->FirstChildElement("Node"))
            if (!ReadNodes(region, child))
                return 0;
    }
    return 1;
}

// Answers 0 when the root element, "DiagramLayout" or its first "Node" is missing. The tab strip
// is optional and is read before those checks.
int CDiagramLayer::ReadLayout(CDiagramViewBase* view, TiXmlDocument& document)
{
    m_view = view;
    m_root.m_view = view;
    TiXmlElement* root = document.RootElement();
    if (!root)
        return 0;
    if (const TiXmlElement* tab = root->FirstChildElement("Tab")) {
        m_tab = std::make_unique<CDiagramTab>();
        m_tab->SetNotify(this);
        m_tab->SetStyle(pagelayout::ReadTabStyle(tab->Attribute("tab_bar_pos"), tab->Attribute("tab_bar_style"), false));
        m_tab->SetActiveItem(pagelayout::ReadInt(tab->Attribute("active_index")));
        int index = 0;
        for (const TiXmlElement* node = tab->FirstChildElement("Node"); node; node = node->NextSiblingElement("Node")) {
            const char* caption = node->Attribute("caption");
            const char* layout = node->Attribute("layout");
            // Item index and position in m_tabPages must stay equal, because OnTabChanged uses the
            // one to find the other. A missing layout name is therefore stored as an empty string
            // and not skipped.
            m_tab->AddTabItem(pagelayout::ConvertCaption(caption ? caption : ""), index++, "");
            m_tabPages.push_back(layout ? layout : "");
        }
    }
    const TiXmlElement* layout = root->FirstChildElement("DiagramLayout");
    if (!layout)
        return 0;
    if (const TiXmlElement* rootNode = layout->FirstChildElement("rootNode")) {
        m_root.m_fix = pagelayout::ReadInt(rootNode->Attribute("fix"));
        const char* clickHide = rootNode->Attribute("click_hide");
        const char* key = rootNode->Attribute("click_hide_id");
        const std::string keyText = key ? key : "";
        // Click-hide stays unset for the id "BlockList"; a missing id counts as empty text and
        // does not prevent it.
        if (clickHide && keyText != "BlockList")
            m_root.SetClickHide(clickHide, keyText);
    }
    const TiXmlElement* first = layout->FirstChildElement("Node");
    if (!first)
        return 0;
    const char* location = first->Attribute("location");
    // A first node without a location describes the whole page: the root itself becomes the region
    // and no children are read.
    if (!location || !*location)
        return m_root.ReadRegion(first);
    CPerformanceTesting probe(m_name.c_str());
    return ReadNodes(&m_root, first);
}

void CDiagramLayer::Layout(int x, int y, int width, int height)
{
    // The stored area includes the tab strip; only the tree gets the reduced one.
    m_area = RECT{x, y, x + width, y + height};
    int cx = x, cy = y, cw = width, ch = height;
    if (m_tab) {
        // The low four bits of the style give the strip's side. With an area of 800 x 600 at 0,0
        // and a strip size of 24, position 1 puts the strip at 0 to 24 and the tree at y 25 with
        // height 575. A position outside 1 to 4 leaves the strip unplaced and gives the tree the
        // full area.
        const DWORD position = m_tab->GetStyle() & 0xF;
        const int s = m_tab->GetRegionSize();
        bool placed = true;
        switch (position) {
        case 1: m_tab->SetRect(RECT{x, y, x + width, y + s}); cy = y + s + 1; ch = height - s - 1; break;
        case 2: m_tab->SetRect(RECT{x, y + height - s, x + width, y + height}); ch = height - s - 1; break;
        case 3: m_tab->SetRect(RECT{x, y, x + s, y + height}); cx = x + s; cw = width - s; break;
        case 4: m_tab->SetRect(RECT{x + width - s, y, x + width, y + height}); cw = width - s - 1; break;
        default: placed = false; break;
        }
        if (placed)
            m_tab->ReCalTabItemSize();
    }
    LayoutNode(&m_root, cx, cy, cw, ch);
}

void CDiagramLayer::AttachDiagrams()
{
    WalkLeaves([](CRegionNode* leaf) {
        // Diagrams hidden behind a leaf's own tabs are attached too; entries without a diagram are
        // passed over.
        for (auto& info : leaf->m_diagrams)
            if (info->diagram)
                info->diagram->SetRegionNode(leaf);
        return true;
    });
}

void CDiagramLayer::RefreshDiagrams()
{
    WalkLeaves([](CRegionNode* leaf) {
        for (auto& info : leaf->m_diagrams)
            if (info->diagram) {
                // The region is set before the parameters, so a diagram already knows its leaf
                // when UpdateParam runs.
                info->diagram->SetRegionNode(leaf);
                info->diagram->UpdateParam(&info->parameters);
            }
        return true;
    });
}

void CDiagramLayer::Show(int flag)
{
    m_shown = flag;
    WalkLeaves([flag](CRegionNode* leaf) {
        IDrawBase* shown = leaf->ShownDiagram();
        // Only the diagram in front gets the flag and its neighbours in the leaf get 0, so a flag
        // of 0 reaches every diagram of the page.
        for (auto& info : leaf->m_diagrams)
            if (info->diagram)
                info->diagram->SetStyle(info->diagram == shown ? DWORD(flag) : 0);
        return true;
    });
}

// Hands the security to the shown diagram of each leaf; hidden ones get nothing from this pass.
void CDiagramLayer::GetRequestData(const common::CodeProperty& security, int, int force)
{
    MXLOG_DEBUG(logger(), "request data for <%s> begin.", m_name.c_str());
    WalkLeaves([&](CRegionNode* leaf) {
        IDrawBase* diagram = leaf->ShownDiagram();
        if (!diagram)
            return true;
        diagram->SetStrAttr2(m_previousLayerName);
        diagram->SetCodeProperty(security);
        // Diagrams not in createdDiagrams() receive the layer name and security but no request.
        if (createdDiagrams().count(diagram)) {
            // Tag 0 marks a diagram that has not requested yet. The first call passes f = 1 and
            // sets the tag to 1; a later call passes 0 unless force is set. GetRequestData is
            // called in both cases, and its text is dropped.
            const int f = (diagram->GetTag() == 0 || force) ? 1 : 0;
            std::string scratch;
            common::CodeID code = security.codeId;
            diagram->GetRequestData(&scratch, &code, f);
            if (f && diagram->GetTag() == 0)
                diagram->SetTag(1);
        }
        return true;
    });
    MXLOG_DEBUG(logger(), "request data for <%s> end.", m_name.c_str());
}

void CDiagramLayer::Draw(HDC dc)
{
    if (m_tab)
        m_tab->Draw(dc);
    Walk([dc](CRegionNode* region) {
        if (!region->IsLeaf()) {
            region->DrawSeparator(dc);
            return true;
        }
        // A leaf's tab strip is drawn after its diagram and so ends up on top. A leaf that has an
        // entry but no diagram gets the placeholder.
        if (IDrawBase* shown = region->ShownDiagram())
            shown->Draw(dc);
        else if (CDiagramInfo* info = region->ShownInfo())
            DrawMissingDiagram(dc, region, *info);
        if (region->HasTabStrip())
            region->m_tab.Draw(dc);
        return true;
    });
}

// A diagram whose module is not there: its caption and location on a plain face, so that the
// page keeps its shape.
void CDiagramLayer::DrawMissingDiagram(HDC dc, CRegionNode* region, const CDiagramInfo& info)
{
    RECT area = region->m_rect;
    RECT strip = region->m_tab.GetRect();
    // The leaf's tab strip is cut off the area so that the placeholder does not cover it. With a
    // leaf from 0 to 300 and a top strip from 0 to 20, painting starts at 20.
    if (region->HasTabStrip() && !::IsRectEmpty(&strip)) {
        const DWORD position = region->m_tab.GetStyle() & 0xF;
        if (position == 1) area.top = strip.bottom;
        else if (position == 2) area.bottom = strip.top;
        else if (position == 3) area.left = strip.right;
        else area.right = strip.left;
    }
    // A leaf no larger than its strip leaves nothing to paint.
    if (area.right <= area.left || area.bottom <= area.top)
        return;
    HBRUSH face = ::CreateSolidBrush(RGB(24, 25, 28));
    ::FillRect(dc, &area, face);
    ::DeleteObject(face);
    HBRUSH frame = ::CreateSolidBrush(RGB(60, 62, 68));
    ::FrameRect(dc, &area, frame);
    ::DeleteObject(frame);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(150, 150, 150));
    const std::string text = info.caption + " (" + info.location + " 未加载)";
    ::DrawText(dc, text.c_str(), -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

void CDiagramLayer::DrawOverlay(HDC dc)
{
    // Only one region draws its overlay: the active one or, before any is active, the root of an
    // undivided page. A divided page without an active region draws none.
    CRegionNode* region = m_activeRegion;
    if (!region && m_root.IsLeaf())
        region = &m_root;
    if (region)
        if (IDrawBase* shown = region->ShownDiagram())
            shown->DrawOverlay(dc);
}

// Same order as Draw, but a leaf without a diagram stays blank on paper.
void CDiagramLayer::DrawPrint(HDC dc)
{
    if (m_tab)
        m_tab->DrawPrint(dc);
    Walk([dc](CRegionNode* region) {
        if (!region->IsLeaf()) {
            region->DrawSeparatorPrint(dc);
            return true;
        }
        if (IDrawBase* shown = region->ShownDiagram())
            shown->DrawPrint(dc);
        if (region->HasTabStrip())
            region->m_tab.DrawPrint(dc);
        return true;
    });
}

// The event numbers are 0 move, 1 left press, 2 left release, 3 double click and 4 right press.
void CDiagramLayer::OnMouse(int event, UINT flags, POINT point)
{
    if (m_tab) {
        RECT strip = m_tab->GetRect();
        // The page's strip swallows each event over it, though only a left press has an effect
        // there; the regions below see none of them.
        if (::PtInRect(&strip, point)) {
            if (event == 1)
                m_tab->OnLButtonDown(flags, point);
            return;
        }
    }
    HWND viewWindow = m_view ? m_view->GetSafeHwnd() : nullptr;
    switch (event) {
    case 0:
        Walk([&](CRegionNode* region) {
            int code = 0;
            // A leaf becomes active only on hit code 3 and stays so when the pointer leaves it. On
            // a change from another region the view is repainted, since the overlay belongs to the
            // active region alone.
            if (region->IsLeaf() && region->HitTest(point, code) && code == 3 && region != m_activeRegion) {
                if (m_activeRegion && viewWindow)
                    ::InvalidateRect(viewWindow, nullptr, FALSE);
                m_activeRegion = region;
            }
            return region->OnMouseMove(flags, point) == 0;
        });
        break;
    case 1:
        Walk([&](CRegionNode* region) {
            // Leaves get the press without a hit test here, so OnMouseDown itself sees points
            // outside the leaf. The first nonzero answer ends the walk.
            if (region->IsLeaf())
                return region->OnMouseDown(flags, m_view, point) == 0;
            int code = 0;
            if (!region->HitTest(point, code))
                return true;
            const int answer = region->OnMouseDown(flags, m_view, point);
            // A press on an inner region can change how it divides its area, so the rectangles are
            // computed again before the repaint. If the answer is 0, the walk goes on over the new
            // rectangles.
            Layout();
            if (viewWindow)
                ::InvalidateRect(viewWindow, nullptr, TRUE);
            return answer == 0;
        });
        break;
    case 2:
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
        // A release restores the arrow cursor and then goes to the diagram under the pointer like
        // events 3 and 4.
        [[fallthrough]];
    case 3:
    case 4:
        Walk([&](CRegionNode* region) {
            int code = 0;
            if (!region->IsLeaf() || !region->HitTest(point, code))
                return true;
            if (IDrawBase* shown = region->ShownDiagram()) {
                if (event == 2)
                    shown->MouseUp(flags, point, nullptr);
                else if (event == 3)
                    shown->MouseDBDown(flags, point, nullptr);
                else
                    shown->RButtonDown(flags, point, viewWindow, nullptr);
            }
            return true;
        });
        break;
    default:
        break;
    }
}

int CDiagramLayer::OnKey(UINT key, UINT repeat, UINT flags)
{
    int answer = 0;
    CRegionNode* taker = nullptr;
    WalkLeaves([&](CRegionNode* leaf) {
        // With an active region only its leaf is asked; without one the leaves are tried in order
        // until one takes the key.
        if (m_activeRegion && leaf != m_activeRegion)
            return true;
        if (IDrawBase* shown = leaf->ShownDiagram())
            answer = shown->OnKey(key, repeat, flags);
        if (answer)
            taker = leaf;
        return answer == 0;
    });
    // Before the mouse has entered a leaf (a page just shown from the keyboard), the leaf whose
    // diagram took the key becomes the active one: its top layer is drawn (a chart's cross
    // cursor and information box, which the arrows place) and the next keys are its own.
    if (taker && !m_activeRegion)
        m_activeRegion = taker;
    return answer;
}

int CDiagramLayer::OnMouseWheel(UINT flags, short delta, POINT point)
{
    // On a divided page without an active region the target is the inner root, so the wheel does
    // nothing.
    CRegionNode* target = m_activeRegion ? m_activeRegion : &m_root;
    if (!target->IsLeaf())
        return 0;
    IDrawBase* shown = target->ShownDiagram();
    return shown ? shown->OnMouseWheel(flags, delta, point) : 0;
}

int CDiagramLayer::OnDiagramMsg(UINT id, LPARAM data)
{
    int answer = 0;
    WalkLeaves([&](CRegionNode* leaf) {
        // The leaves are asked in order, and the first nonzero answer keeps the message from the
        // rest.
        if (IDrawBase* shown = leaf->ShownDiagram())
            if (shown->OnDiagramMsg(id, data))
                answer = 1;
        return answer == 0;
    });
    return answer;
}

void CDiagramLayer::OnLayoutNotify(UINT message, IDrawBaseParam* param, const std::string& sender)
{
    // These three messages go to all diagrams the factory keeps, on other pages and hidden ones
    // included, and without the region values set below.
    if (message == 1007 || message == 1015 || message == 1017) {
        std::set<IDrawBase*> every;
        diagramFactory().CollectDiagrams(every);
        for (IDrawBase* diagram : every)
            diagram->OnLayoutNotify(message, param);
        return;
    }
    Walk([&](CRegionNode* region) {
        // The one param object is reused for each region, inner ones too, with its values
        // overwritten before each call. A receiver must read them during the call.
        param->SetInt("Location", region->m_location);
        param->SetString("LayoutName", m_name);
        param->SetString("strFrom", sender);
        region->OnLayoutNotify(message, param);
        return true;
    });
}

int CDiagramLayer::FindActiveCode(common::CodeProperty* out, std::vector<common::CodeProperty>* extra)
{
    int answer = 0;
    WalkLeaves([&](CRegionNode* leaf) {
        // The first leaf with an active code wins, so the order of the tree decides when several
        // have one.
        answer = leaf->GetActiveCodeInfo(out, extra) ? 1 : 0;
        return answer == 0;
    });
    return answer;
}

int CDiagramLayer::FindActiveSector(common::CodeProperty* out, std::vector<common::CodeProperty>* extra)
{
    int answer = 0;
    WalkLeaves([&](CRegionNode* leaf) {
        // Each leaf fills local copies, so one whose code is not a block leaves the caller's
        // values untouched. If the first leaf reports a stock and the second a block, out gets the
        // block; out and extra may both be null.
        common::CodeProperty found;
        std::vector<common::CodeProperty> list;
        if (leaf->GetActiveCodeInfo(&found, &list) && found.codeId.kind == common::KIND_BLOCK) {
            if (out)
                *out = found;
            if (extra)
                *extra = list;
            answer = 1;
        }
        return answer == 0;
    });
    return answer;
}

std::string CDiagramLayer::GetParam(const std::string& key) const
{
    // An unknown key reads as empty text.
    auto found = m_parameters.find(key);
    return found == m_parameters.end() ? std::string() : found->second;
}

void CDiagramLayer::OnTabChanged(CDiagramTabItem* now, CDiagramTabItem* previous)
{
    if (!now)
        return;
    IMainWnd* main = services().mainWnd ? services().mainWnd() : nullptr;
    const int index = now->GetIndex();
    if (now != previous) {
        // A switch happens only when the item names a page other than this one; the index check
        // guards against items without an entry in m_tabPages.
        if (index >= 0 && index < int(m_tabPages.size()) && m_tabPages[size_t(index)] != m_name) {
            const std::string& page = m_tabPages[size_t(index)];
            if (main)
                main->SetCurrentBusinessWindow(page);
            if (m_holder) {
                auto* record = new CLinkageParam(10003);
                record->AddParam("diagram_layout_name", page);
                record->AddParam("diagram_msg_id", "1004");
                m_holder->PostLinkageHook(record, 10003);
                // Gives up the reference that came with new, after the record has been posted.
                record->Release();
            }
        }
        // The strip belongs to this page, so its mark goes back to the former item while the
        // chosen page is opened through the main window.
        if (previous && m_tab)
            m_tab->SetActiveItem(previous->GetIndex());
    }
    // This part also runs when the same tab is clicked again; the caption compared here skips only
    // the panel, not the caption update.
    if (main) {
        main->SetCurrentTabCaption(now->GetCaption());
        if (now->GetCaption() != "基本资料")
            main->ShowPanel("quote_f10_browse", 3, "public_owner");
    }
}

// ---- layer factory ----

void CDiagramLayerNode::MoveLayer(const RECT& rect)
{
    // The holder object can outlive its window, so both are tested before the call.
    if (m_holder && ::IsWindow(m_holder->GetSafeHwnd()))
        m_holder->MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
}

void CDiagramLayerNode::ChangeCode(const common::CodeID& code)
{
    if (!m_holder || !::IsWindow(m_holder->GetSafeHwnd()) || !m_holder->View())
        return;
    common::CodeProperty property;
    // If the service is absent or does not know the code, the property carries the bare code and
    // the switch still takes place.
    if (!services().codeProperty || !services().codeProperty(code, property))
        property.codeId = code;
    // The view gets its current code first, then the request for the same property.
    m_holder->View()->SetCurrentCode(property, 1);
    m_holder->View()->RequestData(property, 1, 0);
}

int CDiagramLayerNode::SendHolderMessage(WPARAM value)
{
    // An answer of 0 can also mean that there was no window to ask.
    if (!m_holder || !::IsWindow(m_holder->GetSafeHwnd()))
        return 0;
    return int(m_holder->SendMessage(0x0400 + 1001, value, 0));
}

CDiagramLayerFactory& layerFactory()
{
    static CDiagramLayerFactory factory;
    return factory;
}

CDiagramLayerFactory::~CDiagramLayerFactory() { ReleaseAll(); }

IDiagramLayer* CDiagramLayerFactory::CreateLayer(HWND parent, const std::string& layoutName)
{
    auto node = std::make_unique<CDiagramLayerNode>();
    // The plain pointer is both map key and the caller's handle; it stays valid because moving the
    // unique_ptr does not move the node.
    IDiagramLayer* handle = node.get();
    node->m_holder = new CDlgPanehost(nullptr, 0);
    node->m_holder->CreateHolder(CWnd::FromHandle(parent));
    node->m_param = std::make_unique<CHolderParam>();
    node->m_param->Set("LayoutName", layoutName);
    node->m_param->Set("ViewClassName", "DiagramSingleView");
    IMainWnd* main = services().mainWnd ? services().mainWnd() : nullptr;
    // The holder is given a plain pointer to the parameters, which the node owns; they must live
    // as long as the holder.
    node->m_holder->SetBizContext(main, nullptr, node->m_param.get());
    m_layers[handle] = std::move(node);
    return handle;
}

int CDiagramLayerFactory::ReleaseLayer(IDiagramLayer* layer)
{
    auto found = m_layers.find(layer);
    if (found == m_layers.end())
        return 0;
    CDiagramLayerNode* node = found->second.get();
    if (node->m_holder) {
        // The order matters: the window is destroyed while its object still exists, then the
        // object is deleted, and only then does erasing the node free the parameters. An unknown
        // handle was already answered with 0, so releasing twice does nothing.
        if (::IsWindow(node->m_holder->GetSafeHwnd()))
            node->m_holder->DestroyWindow();
        delete node->m_holder;
    }
    m_layers.erase(found);
    return 1;
}

void CDiagramLayerFactory::ReleaseAll()
{
    // ReleaseLayer erases the entry it is given, so the loop takes the first one anew each time
    // instead of keeping an iterator.
    while (!m_layers.empty())
        ReleaseLayer(m_layers.begin()->first);
}

} // namespace holder
