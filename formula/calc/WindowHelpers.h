// Window helpers of the formula plug-in: message boxes owned by the main window. (Text
// conversion between GBK and Big5 is the shared utility unit's, util/ChineseText.h.)
#pragma once

#include "platform/wintypes.h"

namespace formula {

// MessageBox with the main window as owner when no parent is given (unowned without one).
int MainWndMessageBox(HWND parent, const char* text, const char* caption, UINT type);

} // namespace formula
