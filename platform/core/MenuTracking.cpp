// Pop-up menu tracking without a display: the owner is told the menu loop starts, the
// installed tracker picks the command, and the choice is answered or posted as the flags say.
#include <memory>
#include <mutex>

#include "MenuState.h"
#include "platform/headless.h"

namespace platform::core {
namespace {

struct TrackerSlot {
    std::mutex lock;
    std::shared_ptr<const platform::PopupMenuTracker> tracker;
};

TrackerSlot& trackerSlot()
{
    static TrackerSlot* instance = new TrackerSlot;
    return *instance;
}

BOOL track(HMENU menu, UINT flags, POINT point, HWND owner, RECT exclude)
{
    {
        auto guard = lockMenus();
        if (!findMenuLocked(menu))
            return FALSE;
    }
    if (!IsWindow(owner))
        return FALSE;
    const bool notify = !(flags & TPM_NONOTIFY);
    if (notify) {
        SendMessage(owner, WM_ENTERMENULOOP, TRUE, 0);
        SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, FALSE));
    }
    std::shared_ptr<const platform::PopupMenuTracker> tracker;
    {
        std::lock_guard guard(trackerSlot().lock);
        tracker = trackerSlot().tracker;
    }
    UINT chosen = 0;
    if (tracker) {
        platform::PopupMenuRequest request;
        request.menu = menu;
        request.flags = flags;
        request.point = point;
        request.owner = owner;
        request.exclude = exclude;
        chosen = (*tracker)(request);
        // Only what a user could pick counts: an enabled command of this menu, still alive.
        auto guard = lockMenus();
        if (!isEnabledCommandLocked(menu, chosen))
            chosen = 0;
    }
    if (notify)
        SendMessage(owner, WM_EXITMENULOOP, TRUE, 0);
    if (flags & TPM_RETURNCMD)
        return BOOL(chosen);
    if (chosen != 0 && notify)
        PostMessage(owner, WM_COMMAND, MAKEWPARAM(WORD(chosen), 0), 0);
    return TRUE;
}

} // namespace
} // namespace platform::core

platform::PopupMenuTracker platform::setPopupMenuTracker(PopupMenuTracker tracker)
{
    auto next = tracker ? std::make_shared<const PopupMenuTracker>(std::move(tracker)) : nullptr;
    auto& slot = core::trackerSlot();
    std::lock_guard guard(slot.lock);
    std::shared_ptr<const PopupMenuTracker> previous = std::move(slot.tracker);
    slot.tracker = std::move(next);
    return previous ? *previous : PopupMenuTracker{};
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    return platform::core::track(menu, flags, POINT{x, y}, owner, RECT{});
}

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params)
{
    return platform::core::track(menu, flags, POINT{x, y}, owner,
                                 params ? params->rcExclude : RECT{});
}
