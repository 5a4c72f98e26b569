// The library's own window classes: registered once each with the default window procedure and
// the arrow cursor.
#pragma once

#include "platform/afxwin.h"

namespace widgetry {
// Registers the class at the first call (later calls answer the name at once); a failed
// registration leaves windows of the class uncreated.
const char* WindowClass(const char* name, UINT style = 0, HBRUSH background = nullptr);
} // namespace widgetry
