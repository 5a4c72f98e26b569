// The exported functions of the skin engine (Veneer) that the diagram foundation calls.
#pragma once

#include "platform/wintypes.h"

extern "C" {
// Loads the skin description (XML and images) from that folder; 1 for an absolute path.
int Veneer_LoadSkinResourceFromFolder(const char* folder);
// Loads a skin archive (a relative path lies in the install folder) with an optional password;
// 1 when it was read, 0 when it was loaded before, cannot be opened or the path stays relative.
int Veneer_LoadSkinResourceFromZIP(const char* path, const char* password);
// Loads a skin archive linked into the program by type and number; 0 when there is none.
int Veneer_LoadSkinResourceFromRes(const char* type, unsigned short id, const char* password);
// Removes the skin engine from every window and frees its resources; 1.
int UnstallVeneer();
// Skins the window and, with children 1, all its child windows.
int Veneer_Init(HWND window, BOOL children);
// Switches the skinned painting of pop-up menus on or off; 1 when it was switched on.
int Veneer_Menu_EnableSkin(BOOL enable);
}
