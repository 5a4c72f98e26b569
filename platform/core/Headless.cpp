// Live-object counts for leak checks: windows from the window table, drawing objects from
// the drawing layer.
#include "WindowState.h"
#include "platform/detail/drawbackend.h"

platform::LiveObjectCounts platform::liveObjectCounts()
{
    LiveObjectCounts counts;
    detail::addGdiCounts(counts);
    counts.windows = core::liveWindowCount();
    return counts;
}
