// The window entities of the module: "WndPanehost", "WndHisToolBar", "NewUserDlg", "AdPopDlg".
#pragma once

#include "platform/wintypes.h"

class IBizWindow;

namespace holder {
// Null for an unknown or null name, for the modal entities, and when a window cannot be made.
IBizWindow* CreateEntity(const char* name, HWND parent);
} // namespace holder
