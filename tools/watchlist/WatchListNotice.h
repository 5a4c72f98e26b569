// The notice that the watch lists changed: linkage 10011 with "message_from" = "0", posted
// through the main window to its listeners (the menu bar, the keyboard wizard, the quote tables).
#pragma once

namespace tools {

inline constexpr int kWatchListsChanged = 10011;

// False when there is no main window service (nothing is sent).
bool notifyWatchListsChanged();

} // namespace tools
