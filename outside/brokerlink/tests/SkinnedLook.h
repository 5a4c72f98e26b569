// The product's skin for the time of a case, as the client loads it: the trading windows made
// meanwhile are skinned by the skin library's painters (with Veneer_SkinDialogsWhenShown, as
// the client starts it, message boxes too). The skin engine and its hook go again at the end, so
// the other cases of the program see windows in the platform's look.
#pragma once

#include "skin/VeneerApi.h"

extern "C" int Veneer_SkinDialogsWhenShown(BOOL enable);

namespace trading {

struct SkinnedLook {
    SkinnedLook() { loaded = Veneer_LoadSkinResourceFromFolder("skin\\ZelSkins") == 1; }
    ~SkinnedLook() { UnstallVeneer(); }
    SkinnedLook(const SkinnedLook&) = delete;
    SkinnedLook& operator=(const SkinnedLook&) = delete;
    bool loaded = false;
};

} // namespace trading
