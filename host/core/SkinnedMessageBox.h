// Message boxes of the host in the skin: the box's dialog and its buttons are handed to the skin
// engine as the box initialises, like every dialog of the client.
#pragma once

#include "platform/wintypes.h"

namespace host {

// MessageBox with the box skinned (frame and buttons); the platform's answer.
int SkinnedMessageBox(HWND owner, const char* text, const char* caption, UINT type);

} // namespace host
