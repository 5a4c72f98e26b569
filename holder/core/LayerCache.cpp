/*
 * Builds page layers and hands the same one back when its page is asked for again. GetLayer turns
 * a page name and security into a layout path and a key, looks the key up in the map, and on a
 * miss has Build load the document and read it into a new layer. Single-diagram pages go straight
 * to Build and leave the map alone.
 */
#include "LayerCache.h"

#include "common/XmlTree.h"

#include "DiagramLayer.h"
#include "PageLayout.h"
#include "PanehostLog.h"

namespace holder {

namespace {
int g_cacheCount = 0;
}

CLayerCache::CLayerCache(CDiagramViewBase* view) : m_view(view)
{
    ++g_cacheCount;
    if (!pagelayout::PageLayoutsLoaded())
        pagelayout::LoadPageLayouts();
}

CLayerCache::~CLayerCache()
{
    // Members are destroyed after this body, so without the explicit clear this cache would still
    // hold its layers while ClearPageLayouts runs.
    m_layers.clear();
    if (--g_cacheCount == 0)
        pagelayout::ClearPageLayouts();
}

std::string CLayerCache::CacheKey(const std::string& name, const common::CodeID& code, std::string* path)
{
    const bool composition = name == "multistock" || name == "multiperiod";
    const std::string found = pagelayout::BuildLayoutPath(composition ? "Composition" : name, code);
    if (path)
        *path = found;
    // The two composition pages share a path; each keeps a layer of its own.
    return composition ? found + "|" + name : found;
}

std::shared_ptr<CDiagramLayer> CLayerCache::Build(const std::string& name, const std::string& path)
{
    TiXmlDocument document;
    if (!pagelayout::LoadLayoutDocument(path, document)) {
        MXLOG_INFO(logger(), "no page layout '%s' for '%s'", path.c_str(), name.c_str());
        return nullptr;
    }
    auto layer = std::make_shared<CDiagramLayer>(name);
    if (!layer->ReadLayout(m_view, document)) {
        MXLOG_ERROR(logger(), "page layout '%s' could not be built", path.c_str());
        return nullptr;
    }
    return layer;
}

std::shared_ptr<CDiagramLayer> CLayerCache::GetLayer(const std::string& name, const common::CodeID& code)
{
    std::string path;
    const std::string key = CacheKey(name, code, &path);
    // The path is tested, not the key: with an empty path a composition page still gets a key such
    // as "|multistock".
    if (path.empty())
        return nullptr;
    if (auto found = m_layers.find(key); found != m_layers.end()) {
        found->second->RefreshDiagrams();
        return found->second;
    }
    // A failed build is not stored, so the next request for the page tries again.
    auto layer = Build(name, path);
    if (layer)
        m_layers[key] = layer;
    return layer;
}

std::shared_ptr<CDiagramLayer> CLayerCache::GetSingleDiagramLayer(const std::string& name)
{
    return Build(name, "SingleDiagram/" + name);
}

} // namespace holder
