// Under the thread checker only. GLib takes its type-registration lock inside itself, where the
// checker leaves GLib's own calls out (tests/support/tsan.supp), and lets it go by a tail call
// that returns into the code registering a type with an interface: the checker sees an unlock of
// a lock it never saw taken and reports it, once (the lock is marked and not reported again).
// That one report is made here, as the program or library including this loads and before GDK
// registers its types, so it names this function and not GDK, whose frames lie under our event
// filters and handlers.
#pragma once

#if defined(__SANITIZE_THREAD__)
#include <glib-object.h>

namespace platform::display {

__attribute__((constructor, noinline)) static void primeTypeRegistrationLock()
{
    if (g_type_from_name("QuorvinCheckerPrime"))
        return; // primed by another part of the program
    const GType face = g_type_register_static_simple(G_TYPE_INTERFACE, "QuorvinCheckerPrimeFace",
                                                     sizeof(GTypeInterface), nullptr, 0, nullptr, GTypeFlags(0));
    const GType object = g_type_register_static_simple(G_TYPE_OBJECT, "QuorvinCheckerPrime", sizeof(GObjectClass),
                                                       nullptr, sizeof(GObject), nullptr, GTypeFlags(0));
    static const GInterfaceInfo nothing{};
    g_type_add_interface_static(object, face, &nothing);
    asm volatile("" ::: "memory"); // the call above returns here, not into our caller
}

} // namespace platform::display
#endif
