// System cursor ids to the desktop's named cursors.
#include <cstdint>

#include "DisplayInternal.h"

namespace platform::display {

const char* cursorNameOf(HCURSOR cursor)
{
    auto id = reinterpret_cast<uintptr_t>(cursor);
    switch (id) {
    case 32512: return "default";     // arrow
    case 32513: return "text";        // I-beam
    case 32514: return "wait";
    case 32515: return "crosshair";
    case 32516: return "default";     // up arrow
    case 32642: return "nwse-resize";
    case 32643: return "nesw-resize";
    case 32644: return "ew-resize";
    case 32645: return "ns-resize";
    case 32646: return "move";
    case 32648: return "not-allowed";
    case 32649: return "pointer";     // hand
    case 32650: return "progress";    // arrow with hourglass
    case 32651: return "help";
    default: return nullptr;
    }
}

} // namespace platform::display
