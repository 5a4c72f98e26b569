// Windows as the running client shows them, for the golden pictures and on-screen checks of a
// window: the product's skin loaded as every module's entry loads it when the client starts, and
// the hooks the host installs once its main window has shown (host::installClientHooks: every
// captioned dialog skinned as it first shows, but for one that keeps the skin off). Everything
// goes again at the end (UnstallVeneer), the skin's objects with it, so the next case starts
// from the same state.
//
// One case: a ClientLook object for its time. Every case of a program: the program links the
// skin library and tests/support/ClientLookEveryCase.cpp (quorvin_client_look() in its
// CMakeLists.txt), which puts the look on before each case's fixture is made (keepClientLookOn)
// and keeps it for the program's life, as the client keeps its skin: the objects the skin makes
// once (its pictures, its shared brushes and fonts) are there before a case counts its live
// objects, and what a window's painter makes goes with the window.
#pragma once

#include "host/ClientHooks.h"
#include "skin/VeneerApi.h"

namespace quorvin_test {

// The skin folder of the install folder, as the modules name it.
constexpr const char* kClientSkinFolder = "skin\\ZelSkins";

class ClientLook {
public:
    ClientLook()
    {
        m_loaded = Veneer_LoadSkinResourceFromFolder(kClientSkinFolder) == 1;
        m_hooked = m_loaded && host::installClientHooks() == 1;
    }
    ~ClientLook() { UnstallVeneer(); }
    ClientLook(const ClientLook&) = delete;
    ClientLook& operator=(const ClientLook&) = delete;
    // The skin is loaded and the host's hooks are on.
    bool on() const { return m_loaded && m_hooked; }

private:
    bool m_loaded = false, m_hooked = false;
};

// Puts the look on unless it is on: the skin loaded once (again after a case took it off with
// UnstallVeneer) and the host's hooks on. True when it is on.
inline bool keepClientLookOn()
{
    // The hook is on only while the skin engine is there (UnstallVeneer takes both).
    if (Veneer_SkinDialogsWhenShown(FALSE) == 1)
        return host::installClientHooks() == 1;
    return Veneer_LoadSkinResourceFromFolder(kClientSkinFolder) == 1 && host::installClientHooks() == 1;
}

} // namespace quorvin_test
