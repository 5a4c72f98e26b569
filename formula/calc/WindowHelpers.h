// Window helpers of the formula plug-in: message boxes owned by the main window. (Text
// conversion between GBK and Big5 is the shared utility unit's, util/ChineseText.h.)
#pragma once

#include "platform/wintypes.h"

class CWnd;

namespace formula {

// The plug-in's own windows (the formula-change window, the formula dialogs while they are
// open): only they see the messages the plug-in's application object pre-translates.
void RegisterPluginWindow(CWnd* window);
void UnregisterPluginWindow(CWnd* window);
// The application object's pre-translation (DLLPreTranslateMsg): the message goes to the
// PreTranslateMessage of the nearest of the plug-in's windows among the target and its
// parents; 1 when that window took it, 0 for windows of other modules.
int PreTranslatePluginMessage(MSG* message);

// MessageBox with the main window as owner when no parent is given (unowned without one).
int MainWndMessageBox(HWND parent, const char* text, const char* caption, UINT type);

} // namespace formula
