#include "GrantRules.h"

#include "config/IMenuBarCfg.h"

namespace topstrip {
namespace {

bool granted(const std::string& grant, const std::string& name, const ActivityOpen& open)
{
    if (grant.empty())
        return true;
    if (grant != "ACTIVITY")
        return false;
    const int activity = ActivityIdFromName(name);
    return activity != 0 && open && open(activity);
}

} // namespace

int ActivityIdFromName(const std::string& name) { return name == "炒股大赛" ? 1 : 0; }

bool KeepMenuItem(const CMenuItem& item, const ActivityOpen& open) { return granted(item.grant, item.name, open); }

bool KeepTopButton(const CMenuTopButton& button, const ActivityOpen& open)
{
    return granted(button.grant, button.caption, open);
}

} // namespace topstrip
