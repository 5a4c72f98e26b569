// The exported functions of the skin engine (Veneer) that the diagram foundation calls.
#pragma once

#include "platform/wintypes.h"

extern "C" {
// Loads the skin description (XML and images) from that folder; 1 for an absolute path.
int Veneer_LoadSkinResourceFromFolder(const char* folder);
// Removes the skin engine from every window and frees its resources; 1.
int UnstallVeneer();
// Skins the window and, with children 1, all its child windows.
int Veneer_Init(HWND window, BOOL children);
// Switches the skinned painting of pop-up menus on or off; 1 when it was switched on.
int Veneer_Menu_EnableSkin(BOOL enable);
}
