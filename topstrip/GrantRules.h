// Which configured menu entries and top buttons the user gets: no grant, or the grant "ACTIVITY"
// while the activity of the entry's name (a button's caption) is open; any other grant is dropped.
#pragma once

#include <functional>
#include <string>

struct CMenuItem;
struct CMenuTopButton;

namespace topstrip {

using ActivityOpen = std::function<bool(int activityId)>;

// The activity of a menu entry's name or a top button's caption: "炒股大赛" is 1, anything else 0.
int ActivityIdFromName(const std::string& name);

bool KeepMenuItem(const CMenuItem& item, const ActivityOpen& open);
bool KeepTopButton(const CMenuTopButton& button, const ActivityOpen& open);

} // namespace topstrip
