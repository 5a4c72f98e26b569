#include "WatchListNotice.h"

#include "WindowHost.h"
#include "common/LinkageParam.h"

namespace tools {

bool notifyWatchListsChanged()
{
    auto* record = new CLinkageParam(kWatchListsChanged);
    record->AddParam("message_from", "0");
    record->SetRelease(1); // posted: the receiver releases it
    return windowHost().sendLinkage(kWatchListsChanged, record, 1);
}

} // namespace tools
