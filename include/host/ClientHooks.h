// The hooks the running client installs for the windows of every module once its main window has
// shown (CQuorvinApp::InitInstance): every captioned dialog shown from then on takes the skin as it
// first shows, unless it keeps the skin off (Veneer_KeepSkinOff). The tests that picture a window
// install the same hooks through this function (tests/support/ClientLook.h), so a change here
// shows in the pictures of every window it touches.
#pragma once

#include "platform/wintypes.h"

// Weak: a program without the skin library has no hooks to install.
extern "C" __attribute__((weak)) int Veneer_SkinDialogsWhenShown(BOOL enable);

namespace host {

// 1 when the hooks were switched on, 0 when they were on already or the skin library is not in
// the process.
inline int installClientHooks()
{
    return Veneer_SkinDialogsWhenShown != nullptr ? Veneer_SkinDialogsWhenShown(TRUE) : 0;
}

} // namespace host
