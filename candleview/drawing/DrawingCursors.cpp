/*
 * Serves cursor handles out of one process-wide table guarded by a mutex. The first request for a
 * cursor or an explicit load fills the table, and a further explicit load refills it from scratch.
 * Both paths share one fill routine that expects the caller to hold the lock.
 */
#include "DrawingCursors.h"

#include "lang/ILexipack.h"
#include "modhost/IModulePluginMgr.h"

#include <map>
#include <mutex>

namespace drawing {

namespace {

struct CursorTable {
    std::mutex lock;
    bool loaded = false;
    std::map<int, HCURSOR> cursors;
};

CursorTable& table()
{
    static CursorTable t;
    return t;
}

LPCSTR systemFallback(int id)
{
    switch (id) {
    case kCursorAnchor: return IDC_SIZEALL;
    case kCursorMove: return IDC_HAND;
    default: return IDC_CROSS;
    }
}

void loadFrom(CursorTable& t, ILexipack* language)
{
    if (!language)
        if (IModulePluginMgr* manager = IModulePluginMgr::getInstance())
            language = static_cast<ILexipack*>(manager->GetServiceObject(lexipack::kServiceId, nullptr));
    t.cursors.clear();
    for (int id = kCursorAnchor; id <= kCursorUpArrow; ++id) {
        HCURSOR cursor = language ? HCURSOR(language->GetImage(UINT(id), lexipack::kImageCursor, 0, 0, 0)) : nullptr;
        // Without a language service, or without an image for this id, a system cursor takes the
        // slot, so a filled table has an entry for each id from 3045 to 3049.
        t.cursors[id] = cursor ? cursor : LoadCursor(nullptr, systemFallback(id));
    }
    t.loaded = true;
}

} // namespace

void LoadDrawingCursors(ILexipack* language)
{
    CursorTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    loadFrom(t, language);
}

HCURSOR DrawingCursor(int id)
{
    CursorTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    if (!t.loaded)
        loadFrom(t, nullptr);
    const auto at = t.cursors.find(id);
    return at != t.cursors.end() ? at->second : LoadCursor(nullptr, IDC_ARROW);
}

} // namespace drawing
