// CLayerCache: the layers of one view, kept by layout path and reused by later switches. The
// page layout documents are shared by every view: the first view loads them, the destruction of
// the last cache clears them.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "common/CodeID.h"

namespace holder {

class CDiagramLayer;
class CDiagramViewBase;

class CLayerCache {
public:
    explicit CLayerCache(CDiagramViewBase* view);
    ~CLayerCache();
    CLayerCache(const CLayerCache&) = delete;
    CLayerCache& operator=(const CLayerCache&) = delete;

    // The layer of a page name for a security. "multistock" and "multiperiod" are built from
    // the "Composition" page, each a layer of its own (its diagrams carry its name).
    std::shared_ptr<CDiagramLayer> GetLayer(const std::string& name, const common::CodeID& code);
    // A layer of "SingleDiagram/<name>", built anew each time.
    std::shared_ptr<CDiagramLayer> GetSingleDiagramLayer(const std::string& name);
    // The cache key of a page name and security (the path; with the name for the two
    // composition pages).
    static std::string CacheKey(const std::string& name, const common::CodeID& code, std::string* path);
    size_t Size() const { return m_layers.size(); }

private:
    std::shared_ptr<CDiagramLayer> Build(const std::string& name, const std::string& path);
    CDiagramViewBase* m_view;
    std::map<std::string, std::shared_ptr<CDiagramLayer>> m_layers;
};

} // namespace holder
