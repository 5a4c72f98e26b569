/*
 * Keeps a page as a binary tree of regions: an inner region divides its rectangle between two
 * children with a separator, while a leaf holds diagrams, one of them shown, perhaps under a tab
 * strip. ReadRegion fills a region from its layout element, LayoutNode hands rectangles down the
 * tree, and hit testing, drawing and notifications work on the rectangles and the active index
 * left behind. Dragging a separator rewrites a child's size and clicking it changes its collapse
 * letters; the children move when the layout next runs. Separator images are shared and live while
 * at least one region exists.
 */
#include "RegionNode.h"

#include "common/XmlTree.h"

#include <algorithm>
#include <cmath>

#include "DiagramFactory.h"
#include "DiagramLayer.h"
#include "DiagramViewBase.h"
#include "DlgPanehost.h"
#include "HolderServices.h"
#include "PageLayout.h"
#include "PanehostApp.h"
#include "PanehostLog.h"
#include "chartbase/DiagramToTrade.h"
#include "chartbase/DrawGraph.h"
#include "chartbase/ICaptureSink.h"
#include "common/LinkageParam.h"
#include "config/IColorCfg.h"
#include "host/ILayoutWindow.h"
#include "host/IMainWnd.h"
#include "platform/image.h"
#include "util/AppFolder.h"

namespace holder {

// Holds a record for each diagram whose Create succeeded in ReadRegion. The key is a bare pointer,
// so an entry has to be erased before its diagram is released, or the map would keep a dead key.
std::map<IDrawBase*, std::unique_ptr<CDiagramSubscriptionUnion>>& createdDiagrams()
{
    static std::map<IDrawBase*, std::unique_ptr<CDiagramSubscriptionUnion>> map;
    return map;
}

namespace {

// Number of live regions: the first one loads the separator images and the last one frees them.
int g_regionCount = 0;

// The view points into the images array of the same object, so a store must not be copied or
// moved; it is made on the heap and handled by pointer.
struct ImageStore {
    platform::CImage images[8];
    SeparatorImages view;
};

// Returns a reference to the pointer, so that loadImages can set it and the last region can clear
// it.
ImageStore*& imageStore()
{
    static ImageStore* store = nullptr;
    return store;
}

void loadImages()
{
    auto* store = new ImageStore;
    static const char* names[8] = {"arrowDown.png",     "arrowUp.png",       "arrowLeft.png",
                                   "arrowRight.png",    "horBackground.png", "horSeparator.png",
                                   "verBackground.png", "verSeparator.png"};
    const std::string folder = GetSpecialFolder(1) + "Diagram/Separator/";
    // The slots are in the same order as the file names; changing one list means changing the
    // other.
    const platform::CImage** slots[8] = {&store->view.arrowDown,     &store->view.arrowUp,
                                         &store->view.arrowLeft,     &store->view.arrowRight,
                                         &store->view.horBackground, &store->view.horSeparator,
                                         &store->view.verBackground, &store->view.verSeparator};
    // An image that fails to load leaves its slot untouched, and the others are still tried.
    for (int i = 0; i < 8; ++i)
        if (store->images[i].LoadFile(folder + names[i]))
            *slots[i] = &store->images[i];
    imageStore() = store;
}

int thickness(const platform::CImage* image, bool height, int fallback)
{
    if (!image)
        return fallback;
    return height ? image->Height() : image->Width();
}

// Tells a share of the space from a pixel count. The ends are excluded: 0 means no size given, and
// 1 is one pixel.
bool isFraction(double value) { return value > 0 && value < 1; }

// Pixels of a size read from a layout, truncated. A layout may hold any number: what lies
// beyond sixteen million pixels either way (or is not a number) is laid out as that bound (as
// 0), so that the extents and the sums made of them stay ints.
int pixels(double size)
{
    constexpr double kBound = 1 << 24;
    if (std::isnan(size))
        return 0;
    // The clamp has to come before the cast, because converting a double beyond the range of int
    // is undefined.
    return int(std::clamp(size, -kBound, kBound));
}

// The first child's extent from the first child's size f and the second child's s.
int firstExtent(double f, double s, int extent)
{
    // With an extent of 1000: f 0.3 gives 300; f 0 and s 0.25 give 750; f 200 gives 200; f 0 and s
    // 150 give 850. With neither size given the result is the whole extent, a case LayoutNode
    // treats on its own.
    if (isFraction(f) || isFraction(s)) {
        // A hair above the product, so that 0.3 of 1000 is 300 and not 299.
        if (f != 0)
            return pixels(extent * f + 1e-7);
        return pixels((1 - s) * extent + 1e-7);
    }
    if (f != 0)
        return pixels(f);
    return extent - pixels(s);
}

void setRect(RECT& rect, int left, int top, int right, int bottom) { rect = RECT{left, top, right, bottom}; }

} // namespace

const SeparatorImages& separatorImages()
{
    // Stands in while no region is alive, so the returned reference is valid at any time.
    static SeparatorImages none;
    return imageStore() ? imageStore()->view : none;
}

// The bar is the thickness of a separator that can collapse, the line that of a plain one.
// Separators between stacked children measure the image's height, those between side-by-side
// children its width; without an image they are 8 and 3 pixels.
int HorizontalBar() { return thickness(separatorImages().horBackground, true, 8); }
int HorizontalLine() { return thickness(separatorImages().horSeparator, true, 3); }
int VerticalBar() { return thickness(separatorImages().verBackground, false, 8); }
int VerticalLine() { return thickness(separatorImages().verSeparator, false, 3); }

CRegionNode::CRegionNode(CDiagramLayer* layer) : m_layer(layer)
{
    if (g_regionCount++ == 0 && !imageStore())
        loadImages();
}

CRegionNode::~CRegionNode()
{
    for (auto& info : m_diagrams) {
        if (!info->diagram)
            continue;
        // The record goes while the diagram still exists, then the back pointer, and only then is
        // the diagram given back to the factory.
        createdDiagrams().erase(info->diagram);
        // A shared diagram outlives the region when another region holds it or while private
        // diagrams remain: it must not keep this region for its pushes to invalidate.
        if (info->diagram->GetRegionNode() == this)
            info->diagram->SetRegionNode(nullptr);
        if (diagramFactory().ReleaseDiagram(info->diagram))
            info->diagram = nullptr;
    }
    m_diagrams.clear();
    // No region is left to hold an m_separatorImage into the store, so it can be deleted. A region
    // made later loads the images again.
    if (--g_regionCount == 0) {
        delete imageStore();
        imageStore() = nullptr;
    }
}

// Frees everything below the region but not the region itself, which stays with the caller. Each
// child's own subtree is emptied before the child is deleted, since the destructor does not delete
// children.
void DestroyTree(CRegionNode* region)
{
    if (!region)
        return;
    DestroyTree(region->m_first);
    DestroyTree(region->m_second);
    delete region->m_first;
    delete region->m_second;
    region->m_first = region->m_second = nullptr;
}

CDiagramInfo* CRegionNode::ShownInfo() const
{
    // The active index may come straight from the layout's "active_index", which is not checked
    // when read, so the range test is made here. A region without diagrams gives null.
    if (m_active < 0 || m_active >= int(m_diagrams.size()))
        return nullptr;
    return m_diagrams[size_t(m_active)].get();
}

// Null has two meanings: no valid active entry, or an entry whose diagram could not be loaded.
IDrawBase* CRegionNode::ShownDiagram() const
{
    CDiagramInfo* info = ShownInfo();
    return info ? info->diagram : nullptr;
}

// ---- IRegionNode ----

std::string CRegionNode::GetLayerName() { return m_layer ? m_layer->m_name : std::string(); }

HWND CRegionNode::GetHostWnd() { return m_view ? m_view->GetSafeHwnd() : nullptr; }

int CRegionNode::AcceptText(const std::string&) { return 1; }

int CRegionNode::ZoomRegion(IDrawBase* diagram, int on)
{
    CDiagramInfo* found = nullptr;
    for (auto& info : m_diagrams)
        if (info->diagram == diagram)
            found = info.get();
    if (!found)
        return 0;
    found->merger = on;
    // Each ancestor gets the mark too, because LayoutNode looks at the children's m_zoomed at
    // every level to decide which side takes all the space. Turning the zoom off clears the same
    // path up to the root.
    for (CRegionNode* region = this; region; region = region->m_parent)
        region->m_zoomed = on ? found : nullptr;
    if (m_layer) {
        // The marks move nothing by themselves; the layout turns them into rectangles, and the
        // repaint must come after it.
        m_layer->Layout();
        if (m_view && m_view->GetSafeHwnd())
            m_view->Invalidate(TRUE);
    }
    return 1;
}

int CRegionNode::InvalidateRegion(const RECT* rect, int erase)
{
    // Nothing is invalidated while the view has no window or the holder dialog is hidden; the
    // result is then 0. A null rect stands for the whole region.
    if (!m_view || !::IsWindow(m_view->GetSafeHwnd()))
        return 0;
    CDlgPanehost* holder = m_view->Holder();
    if (!holder || !::IsWindow(holder->GetSafeHwnd()) || !holder->IsWindowVisible())
        return 0;
    ::InvalidateRect(m_view->GetSafeHwnd(), rect ? rect : &m_rect, erase);
    return 1;
}

int CRegionNode::SetRegionCursor(int cursorId)
{
    if (cursorId == 0)
        return 0;
    // The language library's hand (cursor 106) is the system hand here.
    ::SetCursor(::LoadCursor(nullptr, MAKEINTRESOURCE(cursorId)));
    return 1;
}

int CRegionNode::SetLayerParam(const std::string& key, const std::string& value)
{
    if (!m_layer)
        return 0;
    m_layer->m_parameters[key] = value;
    return 1;
}

// Makes a new collector on each call; the region keeps no pointer to it.
IRequestCollector* CRegionNode::CreateRequestCollector() { return new CRequestCollector; }

int CRegionNode::RegisterSubscriptionUnion(const std::string& key, void* object)
{
    return !key.empty() && object ? 1 : 0;
}

void CRegionNode::NotifyLayer(UINT message, IDrawBaseParam* param)
{
    if (!m_layer)
        return;
    // Gives the layer an empty parameter set in place of null. It is a local, valid only until the
    // call returns.
    CDrawBaseParam empty;
    m_layer->OnLayoutNotify(message, param ? param : &empty, "");
}

void CRegionNode::Deliver(UINT message, IDrawBaseParam* param, const std::string& panel, const std::string& owner,
                          int active, bool post)
{
    CDlgPanehost* holder = m_view ? m_view->Holder() : nullptr;
    if (!holder)
        return;
    // The panel is shown before the message goes out, so that a receiver in it is already up.
    if (!panel.empty())
        if (IMainWnd* main = holder->MainWnd())
            main->ShowPanel(panel, active ? 1 : 3, owner);
    // The parameters are copied into a record of its own, so a posted message does not depend on
    // the caller's param after this call has returned.
    auto* record = new CLinkageParam(int(message));
    if (param) {
        POSITION position = param->GetStartPosition();
        while (position) {
            std::string key, value;
            param->GetNextAssoc(position, key, value);
            record->AddParam(key, value);
        }
    }
    if (post) {
        holder->PostLinkageHook(record, int(message));
    } else {
        holder->SendLinkageHook(record, int(message));
    }
    record->Release();
}

void CRegionNode::SendLinkageMsg(UINT message, IDrawBaseParam* param, const std::string& panel, int,
                                 const std::string& owner, int active)
{
    Deliver(message, param, panel, owner, active, false);
}

void CRegionNode::PostLinkageMsg(UINT message, IDrawBaseParam* param, const std::string& panel, int,
                                 const std::string& owner, int active)
{
    Deliver(message, param, panel, owner, active, true);
}

void* CRegionNode::GetOwnerObject()
{
    CDlgPanehost* holder = m_view ? m_view->Holder() : nullptr;
    ILayoutPanel* panel = holder ? holder->GetBizOwner() : nullptr;
    return panel ? panel->GetLayoutWindow() : nullptr;
}

void CRegionNode::SetCodeList(const std::vector<common::CodeID>& codes)
{
    if (!m_view)
        return;
    std::vector<common::CodeProperty> list;
    for (const auto& code : codes) {
        common::CodeProperty property;
        // A code without known properties still enters the list, with just its id. The list thus
        // keeps the length and order of the codes passed in.
        if (!services().codeProperty || !services().codeProperty(code, property))
            property.codeId = code;
        list.push_back(property);
    }
    m_view->SetCodeList(list);
}

int CRegionNode::GetCodeList(std::vector<common::CodeID>& out)
{
    // Cleared before the view is tested, so the caller gets an empty list and not its old content
    // when there is no view.
    out.clear();
    if (!m_view)
        return 0;
    std::vector<common::CodeProperty> list;
    m_view->GetCodeList(list);
    for (const auto& property : list)
        out.push_back(property.codeId);
    return int(out.size());
}

int CRegionNode::SelectCodeIndex(int index, int request)
{
    return m_view ? m_view->SelectCodeIndex(index, request) : 0;
}

int CRegionNode::SelectCode(const common::CodeID& code, int request)
{
    return m_view ? m_view->SelectCode(code, request) : 0;
}

void CRegionNode::CaptureMouse(ICaptureSink* sink)
{
    if (m_view && ::IsWindow(m_view->GetSafeHwnd()))
        m_view->CaptureMouse(sink);
}

void CRegionNode::ReleaseMouse()
{
    if (m_view && ::IsWindow(m_view->GetSafeHwnd()))
        m_view->ReleaseMouse();
}

void CRegionNode::ChooseSeparatorImage()
{
    // A null image marks a separator without an arrow, and DrawSeparator then draws the plain
    // line. This has to run after every change of m_kind, or the picture and the letters disagree.
    const SeparatorImages& images = separatorImages();
    if (m_kind == 'T' || m_kind == 'B')
        m_separatorImage = images.horBackground;
    else if (m_kind == 'L' || m_kind == 'R')
        m_separatorImage = images.verBackground;
    else
        m_separatorImage = nullptr;
}

void CRegionNode::UpdateSeparators()
{
    if (m_clickHideKey.empty() || !services().clickHideGet)
        return;
    // LayoutNode calls this for each region it places, so regions with the same key pick up each
    // other's changes at the next layout. The stored text is kind then state: "TB" reads as kind
    // 'T', state 'B', and a lone "T" gets state 'N'. An empty text keeps the current letters.
    const std::string stored = services().clickHideGet(m_clickHideKey);
    if (stored.empty())
        return;
    m_kind = stored[0];
    m_state = stored.size() > 1 ? stored[1] : 'N';
    ChooseSeparatorImage();
}

void CRegionNode::StoreClickHide()
{
    // Without a key the letters live only in this region and are lost with it.
    if (m_clickHideKey.empty() || !services().clickHideSet)
        return;
    services().clickHideSet(m_clickHideKey, std::string{m_kind, m_state});
}

void CRegionNode::SetClickHide(const std::string& letters, const std::string& key)
{
    // The letters passed in are only defaults: with "TN" from the layout and "BT" stored under the
    // key, the region starts as "BT".
    m_kind = letters.empty() ? 'N' : letters[0];
    m_state = letters.size() > 1 ? letters[1] : 'N';
    if (!key.empty()) {
        m_clickHideKey = key;
        if (services().clickHideGet) {
            const std::string stored = services().clickHideGet(key);
            if (!stored.empty()) {
                m_kind = stored[0];
                m_state = stored.size() > 1 ? stored[1] : 'N';
            }
        }
        // Written back even when nothing was stored, so that the key has a value from the first
        // reading on.
        StoreClickHide();
    }
    ChooseSeparatorImage();
}

// ---- tab strip ----

void CRegionNode::OnTabChanged(CDiagramTabItem* now, CDiagramTabItem* previous)
{
    if (!now)
        return;
    // Tab index and position in m_diagrams are the same number: ReadRegion adds one tab per
    // diagram with its position as the index.
    const int index = now->GetIndex();
    if (index < 0 || index >= int(m_diagrams.size()))
        return;
    const int old = previous ? previous->GetIndex() : -1;
    m_active = index;
    m_tab.SetActiveItem(index);
    CDiagramInfo* shown = m_diagrams[size_t(index)].get();
    // The zoom is remembered per diagram in merger, so going back to a zoomed tab restores it.
    m_zoomed = shown->merger ? shown : nullptr;
    // A new layout is needed only when one of the two tabs is zoomed and the other is not, as the
    // space then changes. With no previous tab, old is -1 and no layout is run.
    if (old >= 0 && old < int(m_diagrams.size()) &&
        ((m_diagrams[size_t(old)]->merger == 1) != (shown->merger == 1)) && m_layer)
        m_layer->Layout();
    const common::CodeProperty security = m_view ? m_view->CurrentCode() : common::CodeProperty();
    for (auto& info : m_diagrams) {
        IDrawBase* diagram = info->diagram;
        if (!diagram)
            continue;
        const bool isShown = info.get() == shown;
        if (isShown) {
            // A view without a current security must not wipe the diagram's own, so the diagram's
            // code is set again instead.
            if (security.codeId.code.empty())
                diagram->SetCodeProperty(diagram->GetCodeProperty());
            else
                diagram->SetCodeProperty(security);
            if (createdDiagrams().count(diagram)) {
                std::string scratch;
                common::CodeID code = diagram->GetCodeProperty().codeId;
                // Tag 0 means that no data has been asked for yet: the last argument is 1 on that
                // first request and 0 on later ones. The tag changes only after the call, which
                // still reads it.
                diagram->GetRequestData(&scratch, &code, diagram->GetTag() == 0 ? 1 : 0);
                if (diagram->GetTag() == 0)
                    diagram->SetTag(1);
                MXLOG_DEBUG(logger(), "request data for '%s' has done.", diagram->GetStrAttr().c_str());
            }
        }
        diagram->SetStyle(isShown ? 1 : 0);
        diagram->SetLinkValue(isShown ? 1 : 0);
    }
    InvalidateRegion(nullptr, 1);
}

void CRegionNode::OnTabMenu(int index, int x, int y)
{
    // The tab may stand for a diagram that was not loaded, so the pointer is tested as well as the
    // index.
    if (index >= 0 && index < int(m_diagrams.size()) && m_diagrams[size_t(index)]->diagram)
        m_diagrams[size_t(index)]->diagram->OnUserCommand(x, y);
}

// ---- reading ----

int CRegionNode::ReadRegion(const TiXmlElement* element)
{
    using namespace pagelayout;
    // Reads the region's own attributes and its "Diagram" children; child regions are not built
    // here. Only the first letter of the location is kept, and LayoutNode expects 'T' or 'L' from
    // a first child.
    const char* location = element->Attribute("location");
    m_location = location && *location ? location[0] : 'N';
    // A missing size or limit reads as 0, which the layout takes as not given.
    m_size = ReadNumber(element->Attribute("size"));
    m_minSize = ReadNumber(element->Attribute("min_size"));
    m_maxSize = ReadNumber(element->Attribute("max_size"));
    m_fix = ReadInt(element->Attribute("fix"));
    if (const char* clickHide = element->Attribute("click_hide")) {
        const char* key = element->Attribute("click_hide_id");
        SetClickHide(clickHide, key ? key : "");
    } else if (const char* key = element->Attribute("click_hide_id"); key && *key) {
        // A key alone starts the region as "NN", which a value stored under that key replaces.
        SetClickHide("NN", key);
    }
    const char* tabPosition = element->Attribute("tab_bar_pos");
    if (tabPosition && *tabPosition) {
        m_tab.SetStyle(ReadTabStyle(tabPosition, element->Attribute("tab_bar_style"), true));
        m_tab.SetNotify(this);
        if (const char* setting = element->Attribute("setting"); setting && std::string(setting) == "1")
            m_tab.SetIsSetting(true, 5);
        // m_initialActive keeps the layout's choice for the zoom test in the loop below. The index
        // cannot be checked yet, as the diagrams are read after it.
        m_active = m_initialActive = ReadInt(element->Attribute("active_index"));
        m_tab.SetActiveItem(m_active);
    }
    const std::string layerName = m_layer ? m_layer->m_name : std::string();
    for (const TiXmlElement* child = element->FirstChildElement("Diagram"); child;
         child = child->NextSiblingElement("Diagram")) {
        auto info = std::make_unique<CDiagramInfo>();
        const char* caption = child->Attribute("caption");
        const char* diagramLocation = child->Attribute("location");
        info->caption = ConvertCaption(caption ? caption : "");
        info->location = diagramLocation ? diagramLocation : "";
        info->merger = ReadInt(child->Attribute("merger"));
        // The two composition pages each keep a diagram of their own, made with their own
        // "Composition": a shared one would serve both with the name asked first.
        const bool composition = layerName == "multistock" || layerName == "multiperiod";
        const int shared = composition ? 0 : ReadInt(child->Attribute("union"));
        int created = 0;
        IDrawBase* diagram = diagramFactory().CreateDiagram(info->location, shared, &created);
        for (const TiXmlElement* param = child->FirstChildElement("Param"); param;
             param = param->NextSiblingElement("Param")) {
            const char* name = param->Attribute("name");
            const char* value = param->Attribute("value");
            const std::string key = name ? name : "";
            std::string text = value ? value : "";
            if (key == "title" || key == "othersInfo" || key == "titleBlock" || key == "titleCode")
                text = ConvertCaption(text);
            info->parameters.SetString(key, text);
        }
        if (composition)
            info->parameters.SetString("Composition", layerName);
        if (diagram) {
            diagram->SetStrAttr(info->caption + ":" + info->location);
            // A shared diagram points to the region that read it last; the destructor therefore
            // compares before it clears the pointer. It is set ahead of Create, so the diagram
            // already has its region there.
            diagram->SetRegionNode(this);
            // The factory sets created when it made the diagram in this call. One that already
            // existed is not created again but only takes over this page's parameters.
            if (created) {
                if (!diagram->Create(&info->parameters)) {
                    MXLOG_ERROR(logger(), "diagram '%s' of page '%s' refused its parameters",
                                info->location.c_str(), layerName.c_str());
                    // The entry is not in m_diagrams yet, so the destructor would not reach this
                    // diagram and it has to be given up here. Diagrams read earlier stay in the
                    // list for the destructor.
                    if (diagramFactory().IsShared(diagram))
                        diagramFactory().ReleaseDiagram(diagram);
                    else
                        diagramFactory().DiscardDiagram(diagram);
                    return 0;
                }
                auto record = std::make_unique<CDiagramSubscriptionUnion>();
                record->diagram = diagram;
                createdDiagrams()[diagram] = std::move(record);
            } else {
                diagram->UpdateParam(&info->parameters);
            }
        } else {
            // The page keeps its place with the caption and "未加载" drawn in it.
            MXLOG_INFO(logger(), "diagram '%s' (%s) of page '%s' not loaded", info->location.c_str(),
                       info->caption.c_str(), layerName.c_str());
        }
        // Stored even when null: an entry that did not load still takes its place, so that tabs
        // and m_diagrams keep the same numbering.
        info->diagram = diagram;
        const int index = int(m_diagrams.size());
        if (HasTabStrip()) {
            m_tab.AddTabItem(info->caption, index, "");
            // This pointer outlives the move into the vector below, because moving a unique_ptr
            // does not move the object it owns.
            if (info->merger && index == m_initialActive)
                m_zoomed = info.get();
        }
        m_diagrams.push_back(std::move(info));
    }
    return 1;
}

// ---- placing and laying out ----

void CRegionNode::SetRegionRect(const RECT& rect)
{
    m_rect = rect;
    RECT content = rect;
    // The low four bits are the position code from ReadTabStyle. A strip of 24 at the top of a 300
    // high region at y 0 takes 0 to 24, and the diagrams get 24 to 300.
    const DWORD position = m_tab.GetStyle() & 0xF;
    if (position >= 1 && position <= 4 && !::IsRectEmpty(&rect)) {
        const int s = m_tab.GetRegionSize();
        RECT band = rect;
        switch (position) {
        case 1: band.bottom = rect.top + s; content.top = band.bottom; break;
        case 2: band.top = rect.bottom - s; content.bottom = band.top; break;
        case 3: band.right = rect.left + s; content.left = band.right; break;
        default: band.left = rect.right - s; content.right = band.left; break;
        }
        m_tab.SetRect(band);
        m_tab.ReCalTabItemSize();
    } else {
        // An empty rectangle keeps a strip without room from being hit.
        m_tab.SetRect(RECT{});
    }
    // Ancestors of a zoomed leaf hold the same entry and also place its diagram. The leaf is laid
    // out after them, so its rectangle is the one that stays.
    if (m_zoomed) {
        if (m_zoomed->diagram)
            m_zoomed->diagram->SetRect(content);
    } else {
        // Hidden diagrams get the rectangle too, so switching tabs needs no new layout.
        for (auto& info : m_diagrams)
            if (info->diagram)
                info->diagram->SetRect(content);
    }
}

// Places a region, then its children inside it, parent before child. The first child's location
// letter gives the direction: 'T' stacks the children, 'L' puts them side by side; with another
// letter the children keep their old rectangles.
void LayoutNode(CRegionNode* region, int x, int y, int width, int height)
{
    // Callers subtract the separator without checking the room: a height of 100 with a first part
    // of 95 and a bar of 8 leaves -3, which becomes 0 here.
    width = std::max(width, 0);
    height = std::max(height, 0);
    region->SetRegionRect(RECT{x, y, x + width, y + height});
    // Has to run before kind and state are read below, as it may replace both from the store.
    region->UpdateSeparators();
    CRegionNode* first = region->m_first;
    CRegionNode* second = region->m_second;
    if (!first || !second)
        return;
    const char letter = first->m_location;
    const bool vertical = letter == 'T';
    if (!vertical && letter != 'L')
        return;
    // With no room the whole subtree is emptied, so that old rectangles and separators cannot be
    // hit or drawn.
    if (width == 0 || height == 0) {
        LayoutNode(first, x, y, 0, 0);
        LayoutNode(second, x, y, 0, 0);
        region->m_separator = RECT{};
        return;
    }
    const int extent = vertical ? height : width;
    const double f = std::trunc(first->m_size), fm = std::trunc(first->m_minSize), fM = std::trunc(first->m_maxSize);
    const double s = std::trunc(second->m_size), sn = std::trunc(second->m_minSize), sX = std::trunc(second->m_maxSize);
    // Fractions keep their value: only whole pixel sizes are cut to integers.
    auto keep = [](double raw, double cut) { return raw > 0 && raw < 1 ? raw : cut; };
    const double ff = keep(first->m_size, f), ss = keep(second->m_size, s);
    const double mm = keep(first->m_minSize, fm), XX = keep(second->m_maxSize, sX);
    const double MM = keep(first->m_maxSize, fM), nn = keep(second->m_minSize, sn);
    int a = firstExtent(ff, ss, extent);
    // A limit on the second child is the opposite limit on the first: in 1000 pixels a second
    // maximum of 300 keeps the first at 700 or more, and a second minimum of 200 keeps it at 800
    // or less. If both children give a limit for the same bound, the first child's counts.
    const int lo = (mm > 0 || XX > 0) ? firstExtent(mm, XX, extent) : 0;
    const int hi = (MM > 0 || nn > 0) ? firstExtent(MM, nn, extent) : extent;
    // The upper bound is applied last and wins when the two contradict each other.
    a = std::min(std::max(a, lo), hi);
    // A first child without a size steps aside when it would fill everything: with no sizes in 500
    // pixels, firstExtent gives 500, this makes it 0, and the second child gets the room.
    if (a >= extent)
        a = ff > 0 ? extent : 0;
    // Kind 'N' is a plain thin line, 'X' no separator between open children, and a side letter a
    // bar with an arrow. State names the collapsed side: 'T' or 'L' hides the first child, 'B' or
    // 'R' the second, 'N' neither.
    const char kind = region->m_kind;
    const char state = region->m_state;
    const int bar = vertical ? HorizontalBar() : VerticalBar();
    const int line = vertical ? HorizontalLine() : VerticalLine();
    const int right = x + width, bottom = y + height;
    RECT& sep = region->m_separator;
    const bool firstZoomed = first->m_zoomed != nullptr;
    const bool secondZoomed = second->m_zoomed != nullptr;
    if (vertical) {
        // A zoomed child is laid out as if the other one were collapsed. The first child's zoom or
        // collapse is tested before the second's.
        if (firstZoomed || state == 'B') {
            if (kind == 'N') {
                LayoutNode(first, x, y, width, height);
                sep = RECT{};
            } else {
                // The bar stays visible at the edge, or there would be nothing to click to open
                // the hidden child again.
                LayoutNode(first, x, y, width, height - bar);
                setRect(sep, x, bottom - bar, right, bottom);
            }
            // The hidden child is still laid out, with no height, so that its diagrams lose their
            // old rectangles.
            LayoutNode(second, x, y, width, 0);
        } else if (secondZoomed || state == 'T') {
            LayoutNode(first, x, y, width, 0);
            if (kind == 'N') {
                sep = RECT{};
                LayoutNode(second, x, y, width, height);
            } else {
                setRect(sep, x, y, right, y + bar);
                LayoutNode(second, x, y + bar, width, height - bar);
            }
        } else if (kind == 'X') {
            sep = RECT{};
            LayoutNode(first, x, y, width, a);
            LayoutNode(second, x, y + a, width, height - a);
        } else {
            // In a height of 500 with a first part of 300 and a line of 3, the separator covers
            // 300 to 303 and the second child gets 197.
            const int t = kind == 'N' ? line : bar;
            LayoutNode(first, x, y, width, a);
            setRect(sep, x, y + a, right, y + a + t);
            LayoutNode(second, x, y + a + t, width, height - a - t);
        }
        return;
    }
    // The side-by-side case mirrors the stacked one, with 'R' and 'L' in place of 'B' and 'T',
    // except for the two layers singled out below.
    if (firstZoomed || state == 'R') {
        if (kind == 'N') {
            LayoutNode(first, x, y, width, height);
            sep = RECT{};
            LayoutNode(second, x, y, 0, height);
            return;
        }
        const std::string layerName = region->m_layer ? region->m_layer->m_name : std::string();
        CRegionNode* grandchild = second->m_second;
        if ((layerName == "FenShiChart" || layerName == "TechAnalysis") && second->m_first && grandchild &&
            grandchild->m_location == 'R') {
            // On these two layers the second child keeps the width of its own right-hand child
            // instead of vanishing. With a width of 1000, a size of 50 and a bar of 8, the first
            // child gets 942, the bar 942 to 950, and the second child the last 50. The size is
            // taken as pixels, so a fraction counts as 0.
            const int g = pixels(grandchild->m_size);
            LayoutNode(first, x, y, width - g - bar, height);
            setRect(sep, x + width - g - bar, y, x + width - g, bottom);
            LayoutNode(second, x + width - g, y, g, height);
            return;
        }
        LayoutNode(first, x, y, width - bar, height);
        setRect(sep, right - bar, y, right, bottom);
        LayoutNode(second, x, y, 0, height);
    } else if (secondZoomed || state == 'L') {
        LayoutNode(first, x, y, 0, height);
        if (kind == 'N') {
            sep = RECT{};
            LayoutNode(second, x, y, width, height);
        } else {
            setRect(sep, x, y, x + bar, bottom);
            LayoutNode(second, x + bar, y, width - bar, height);
        }
    } else if (kind == 'X') {
        sep = RECT{};
        LayoutNode(first, x, y, a, height);
        LayoutNode(second, x + a, y, width - a, height);
    } else {
        const int t = kind == 'N' ? line : bar;
        LayoutNode(first, x, y, a, height);
        setRect(sep, x + a, y, x + a + t, bottom);
        LayoutNode(second, x + a + t, y, width - a - t, height);
    }
}

// ---- hit testing and mouse ----

int CRegionNode::HitTest(POINT point, int& code) const
{
    // The code tells what was hit: 1 a separator between stacked children, 2 one between
    // side-by-side children, 3 a leaf's content, 4 its tab strip. It is left unchanged on a miss.
    if (!IsLeaf()) {
        // A fixed plain separator can be neither dragged nor clicked, so it counts as a miss. A
        // fixed one of another kind is still hit, because a click may collapse it.
        if (m_fix && m_kind == 'N')
            return 0;
        if (!::PtInRect(&m_separator, point))
            return 0;
        const char letter = m_first->m_location;
        code = letter == 'L' ? 2 : letter == 'T' ? 1 : 0;
        return 1;
    }
    if (!::PtInRect(&m_rect, point))
        return 0;
    RECT strip = m_tab.GetRect();
    code = HasTabStrip() && ::PtInRect(&strip, point) ? 4 : 3;
    return 1;
}

namespace {
void setSizingCursor(int code, char kind)
{
    // Kind 'N' shows a sizing cursor, as it can only be dragged; the others show a hand for the
    // click.
    LPCSTR cursor = IDC_ARROW;
    if (code == 2)
        cursor = kind == 'N' ? IDC_SIZEWE : IDC_HAND;
    else if (code == 1)
        cursor = kind == 'N' ? IDC_SIZENS : IDC_HAND;
    ::SetCursor(::LoadCursor(nullptr, cursor));
}
} // namespace

void CRegionNode::ToggleCollapse()
{
    const char letter = m_first ? m_first->m_location : 'N';
    const bool vertical = letter == 'T' || letter == 'B' || letter == 't' || letter == 'b';
    const char a = vertical ? 'T' : 'L';
    const char b = vertical ? 'B' : 'R';
    // The kind is the way the arrow points, and a click collapses that side and turns the arrow
    // round: 'T','N' becomes 'B','T', and the next click brings back 'T','N'. Likewise 'B','N'
    // becomes 'T','B' and returns. Two clicks thus restore the start.
    if (m_kind == a && m_state == 'N') {
        m_kind = b, m_state = a;
    } else if (m_kind == a && m_state == b) {
        m_kind = b, m_state = 'N';
    } else if (m_kind == b && m_state == a) {
        m_kind = a, m_state = 'N';
    } else if (m_kind == b && m_state == 'N') {
        m_kind = a, m_state = b;
    } else {
        // Kinds 'N' and 'X' do not collapse, so nothing is stored or repainted.
        return;
    }
    // Must be stored now: the next layout reads the letters back from the store and would undo the
    // change.
    StoreClickHide();
    ChooseSeparatorImage();
    if (m_view && m_view->GetSafeHwnd())
        ::InvalidateRect(m_view->GetSafeHwnd(), &m_separator, FALSE);
}

// The drag loop of a separator.
DragResult CRegionNode::DragSeparator(CDiagramViewBase* view, POINT start, bool vertical)
{
    // Runs its own message loop while the view holds the mouse capture, which the caller must have
    // set. It moves nothing itself: the result says how the drag ended and how far it went.
    DragResult result;
    HWND window = view->GetSafeHwnd();
    HDC dc = ::GetDC(window);
    HPEN pen = nullptr;
    // Without the colour section or its item 137 the pen stays null, and the line is drawn with
    // the pen already in the device context.
    if (IMxColor* colours = PanehostColours()) {
        if (const ColorProperty* item = colours->GetColorProperty(137, "")) {
            LOGPEN logPen{};
            logPen.lopnStyle = UINT(item->penStyle);
            logPen.lopnWidth.x = item->penWidth;
            logPen.lopnColor = item->colour;
            pen = ::CreatePenIndirect(&logPen);
        }
    }
    HGDIOBJ oldPen = pen ? ::SelectObject(dc, pen) : nullptr;
    bool lineShown = false;
    // Drawing in XOR mode twice at the same place restores the pixels, so a line is removed by
    // drawing it again with the same offset.
    auto drawLine = [&](int value) {
        const int oldMode = ::SetROP2(dc, R2_XORPEN);
        // Here vertical is the direction of movement: stacked children are separated by a
        // horizontal line that moves up and down.
        if (vertical) {
            ::MoveToEx(dc, m_separator.left, m_separator.bottom + value, nullptr);
            ::LineTo(dc, m_separator.right, m_separator.bottom + value);
        } else {
            ::MoveToEx(dc, m_separator.left + value, m_separator.top, nullptr);
            ::LineTo(dc, m_separator.left + value, m_separator.bottom);
        }
        ::SetROP2(dc, oldMode);
    };
    MSG message{};
    bool ended = false;
    // The loop also ends when another window takes the capture; ended then stays false and the
    // drag counts as cancelled.
    while (::GetCapture() == window) {
        // GetMessage returns 0 for WM_QUIT. This loop has taken that message, so it is posted
        // again for the outer loop to see.
        if (!::GetMessage(&message, nullptr, 0, 0)) {
            ::PostQuitMessage(int(message.wParam));
            result.kind = DragResult::Cancelled;
            ended = true;
            break;
        }
        if (message.message == WM_MOUSEMOVE) {
            // A fixed separator gives up at the first move. OnMouseDown treats the refusal like a
            // click.
            if (m_fix) {
                result.kind = DragResult::Refused;
                ended = true;
                break;
            }
            // With the capture held the mouse can be left of or above the window. The casts to
            // short keep such positions negative: -5 would otherwise read as 65531.
            POINT now{short(LOWORD(message.lParam)), short(HIWORD(message.lParam))};
            // The position is relative to the window the message was sent to and has to be
            // converted to the view's coordinates.
            if (message.hwnd != window) {
                ::ClientToScreen(message.hwnd, &now);
                ::ScreenToClient(window, &now);
            }
            // The old line must be removed before the offset changes, since it can only be erased
            // where it was drawn.
            if (lineShown)
                drawLine(result.offset);
            result.kind = DragResult::Moved;
            result.offset = vertical ? now.y - start.y : now.x - start.x;
            drawLine(result.offset);
            lineShown = true;
            ::SetCursor(::LoadCursor(nullptr, vertical ? IDC_SIZENS : IDC_SIZEWE));
        } else if (message.message == WM_LBUTTONUP || message.message == WM_RBUTTONDOWN) {
            // A right press ends the drag like a release and keeps the movement so far; only
            // Escape, a cancel message, quitting or a lost capture discards it.
            ended = true;
            break;
        } else if ((message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) ||
                   message.message == WM_CANCELMODE) {
            result.kind = DragResult::Cancelled;
            ended = true;
            break;
        } else {
            ::TranslateMessage(&message);
            ::DispatchMessage(&message);
        }
    }
    if (!ended) // the capture was taken away
        result.kind = DragResult::Cancelled;
    // The last line is still on the screen, also after a cancelled drag, and the offset is still
    // the one it was drawn with.
    if (lineShown)
        drawLine(result.offset);
    // A pen cannot be deleted properly while it is selected, so the old one goes back first.
    if (oldPen)
        ::SelectObject(dc, oldPen);
    if (pen)
        ::DeleteObject(pen);
    ::ReleaseDC(window, dc);
    return result;
}

// Returns 1 only for a press on a separator, after the whole drag is over. A leaf passes the press
// to its tab strip or shown diagram and returns 0 even then.
int CRegionNode::OnMouseDown(UINT flags, CDiagramViewBase* view, POINT point)
{
    int code = 0;
    if (IsLeaf()) {
        if (!HitTest(point, code))
            return 0;
        if (code == 4) {
            m_tab.OnLButtonDown(flags, point);
            if (m_view && m_view->GetSafeHwnd())
                m_view->Invalidate(TRUE);
            return 0;
        }
        if (IDrawBase* shown = ShownDiagram())
            shown->MouseDown(flags, point, nullptr);
        return 0;
    }
    if (!HitTest(point, code) || !view)
        return 0;
    ::SetCapture(view->GetSafeHwnd());
    setSizingCursor(code, m_kind);
    const char letter = m_first->m_location;
    const bool vertical = letter == 'T' || letter == 'B' || letter == 't' || letter == 'b';
    const DragResult drag = DragSeparator(view, point, vertical);
    // A drag that ends where it began changes nothing and is not taken for a click.
    if (drag.kind == DragResult::Moved && drag.offset != 0) {
        const int extent = vertical ? m_rect.bottom - m_rect.top : m_rect.right - m_rect.left;
        const int start = vertical ? m_rect.top : m_rect.left;
        // Each child keeps at least 15 percent of the extent: with 1000 pixels from 0 and a
        // separator of 8, its start is held between 150 and 842.
        const int margin = int(0.15 * extent);
        const int thick = vertical ? m_separator.bottom - m_separator.top : m_separator.right - m_separator.left;
        int placed = (vertical ? m_separator.top : m_separator.left) + drag.offset;
        if (placed < start + margin)
            placed = start + margin;
        if (placed + thick > start + extent - margin)
            placed = start + extent - margin - thick;
        if (vertical) {
            m_separator.top = placed;
            m_separator.bottom = placed + thick;
        } else {
            m_separator.left = placed;
            m_separator.right = placed + thick;
        }
        const int g = placed - start;
        const int line = vertical ? HorizontalLine() : VerticalLine();
        // The new size keeps the unit the layout used: at 300 of 1000 a fraction becomes 0.3 and a
        // pixel size becomes 300. The second child's size is changed only when the first has none,
        // because firstExtent prefers the first.
        if (m_first->m_size != 0) {
            m_first->m_size = isFraction(m_first->m_size) ? double(g) / extent : double(g);
        } else {
            const int rest = extent - line - g;
            m_second->m_size = isFraction(m_second->m_size) ? double(rest) / extent : double(rest);
        }
    } else if (drag.kind == DragResult::Click || drag.kind == DragResult::Refused) {
        // Reached for a click and for a fixed separator that was pulled; a cancelled drag changes
        // nothing.
        ToggleCollapse();
    }
    // DragSeparator leaves the capture in place, so it is released here, but only if the view
    // still owns it.
    if (::GetCapture() == view->GetSafeHwnd())
        ::ReleaseCapture();
    return 1;
}

int CRegionNode::OnMouseMove(UINT flags, POINT point)
{
    int code = 0;
    if (!HitTest(point, code))
        return 0;
    // The letters may have changed since the image was chosen, so it is chosen again; a repaint is
    // asked for only when it differs.
    if (m_kind != 'N') {
        const platform::CImage* before = m_separatorImage;
        ChooseSeparatorImage();
        if (before != m_separatorImage && m_view && m_view->GetSafeHwnd())
            ::InvalidateRect(m_view->GetSafeHwnd(), &m_separator, FALSE);
    }
    if (!IsLeaf()) {
        setSizingCursor(code, m_kind);
        return 1;
    }
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    if (IDrawBase* shown = ShownDiagram())
        shown->MouseMove(flags, point, nullptr);
    return 1;
}

// ---- drawing ----

void CRegionNode::DrawSeparator(HDC dc)
{
    if (IsLeaf() || ::IsRectEmpty(&m_separator))
        return;
    const SeparatorImages& images = separatorImages();
    RECT area = m_separator;
    // A chosen image means a collapsible bar: the background is stretched over the area and the
    // arrow, pointing the way of the kind, goes on top.
    if (m_separatorImage) {
        RECT margins{0, 0, 0, 0};
        CDrawGraph::DrawExtrudeBitmap(dc, m_separatorImage, area, margins);
        const platform::CImage* arrow = m_kind == 'T' ? images.arrowUp
                                        : m_kind == 'B' ? images.arrowDown
                                        : m_kind == 'L' ? images.arrowLeft
                                                        : images.arrowRight;
        if (arrow) {
            // A separator thinner than its arrow centres it at the start, not far outside.
            const int dx = std::max(0, (int(area.right - area.left) - arrow->Width()) / 2);
            const int dy = std::max(0, (int(area.bottom - area.top) - arrow->Height()) / 2);
            arrow->Draw(dc, area.left + dx, area.top + dy);
        }
        return;
    }
    // Without a bar image the line follows the direction of the split, given by the first child's
    // letter.
    const char letter = m_first->m_location;
    const platform::CImage* line = nullptr;
    if (letter == 'T' || letter == 'B' || letter == 't' || letter == 'b')
        line = images.horSeparator;
    else if (letter == 'L' || letter == 'R' || letter == 'l' || letter == 'r')
        line = images.verSeparator;
    if (line) {
        line->Draw(dc, area);
    } else if (line == nullptr && (letter == 'T' || letter == 'L')) {
        // Used when the line image is missing, so that the children are still visibly divided.
        HBRUSH brush = ::CreateSolidBrush(RGB(64, 64, 64));
        ::FillRect(dc, &area, brush);
        ::DeleteObject(brush);
    }
}

void CRegionNode::DrawSeparatorPrint(HDC dc)
{
    if (IsLeaf() || ::IsRectEmpty(&m_separator))
        return;
    // Printing uses no images: a separator of any kind becomes a plain grey area.
    HBRUSH brush = ::CreateSolidBrush(RGB(80, 80, 80));
    ::FillRect(dc, &m_separator, brush);
    ::DeleteObject(brush);
}

// ---- notifications ----

void CRegionNode::OnLayoutNotify(UINT message, IDrawBaseParam* param)
{
    // Only leaves hold diagrams to notify; an inner region ignores the message and does not pass
    // it to its children.
    if (!IsLeaf())
        return;
    if (message == 1022 && !HasTabStrip()) {
        // No strip to switch: the sector switch is the diagram's own, every time (the sector
        // monitor's list changes family with each of 105 to 108).
        if (IDrawBase* shown = ShownDiagram())
            shown->OnLayoutNotify(1022, param);
        return;
    }
    if (message == 1022) {
        const int index = m_tab.GetActiveItem();
        // Until m_switched is set, the first switch is carried out even when the tab is already
        // the active one, so that its diagram gets the message once. Later repeats for the same
        // tab are dropped.
        if (index < 0 || (index == m_active && m_switched))
            return;
        if (index >= int(m_diagrams.size()))
            return;
        m_active = index;
        for (size_t i = 0; i < m_diagrams.size(); ++i) {
            IDrawBase* diagram = m_diagrams[i]->diagram;
            if (!diagram)
                continue;
            const bool shown = int(i) == m_active;
            diagram->SetStyle(shown ? 1 : 0);
            if (shown)
                diagram->OnLayoutNotify(1022, param);
        }
        // The link values are set in a second pass, after every diagram has its style and the
        // shown one has handled the message.
        m_switched = 1;
        for (size_t i = 0; i < m_diagrams.size(); ++i)
            if (IDrawBase* diagram = m_diagrams[i]->diagram)
                diagram->SetLinkValue(int(i) == m_active ? 1 : 0);
        InvalidateRegion(nullptr, 1);
        return;
    }
    // These two messages reach hidden diagrams as well; the messages that fall through go to the
    // shown one alone.
    if (message == 1002 || message == 1020) {
        for (auto& info : m_diagrams)
            if (info->diagram)
                info->diagram->OnLayoutNotify(message, param);
        return;
    }
    if (IDrawBase* shown = ShownDiagram())
        shown->OnLayoutNotify(message, param);
}

int CRegionNode::GetActiveCodeInfo(common::CodeProperty* out, std::vector<common::CodeProperty>* extra)
{
    // The result is 0, with the outputs untouched, for an inner region and for a leaf without a
    // shown diagram.
    if (!IsLeaf())
        return 0;
    IDrawBase* shown = ShownDiagram();
    return shown ? shown->GetActiveCodeInfo(out, extra) : 0;
}

} // namespace holder
