// The library's own windows translate the keys of their messages (the plug-in's
// DLLPreTranslateMsg). The main program's loop offers every message to the plug-ins first and
// then walks the windows itself; a message the library's windows were offered and did not take
// is not acted on a second time by them.
#pragma once

#include "platform/winuser.h"

namespace infopop {

// Offers the message to the library's windows from its window up to its top-level window;
// 1 when one of them took it.
int preTranslateOwnWindows(MSG* message);
// Whether the message is the one the library's windows were offered last and did not take:
// their PreTranslateMessage then leaves it to the rest of the walk.
bool offeredBefore(const MSG* message);

} // namespace infopop
