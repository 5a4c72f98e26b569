// The watch-alert settings page of the browser dialogs plug-in for modules that do not link it:
// its C entry ShowDingPanDlg is found with dlsym on the loaded plug-in when a page is asked for.
#pragma once

#include <dlfcn.h>

#include "infopop/DlgCefPopMgr.h"
#include "modhost/IModulePluginMgr.h"

namespace infopop {

// False (nothing opens) when the plug-in is not loaded or lacks the entry.
inline bool showWatchAlertPage(const common::CodeID& security)
{
    IModulePluginMgr* plugins = IModulePluginMgr::getInstance();
    IModuleRecord* record = plugins ? plugins->GetModule("Infopop") : nullptr;
    void* handle = record ? record->GetHandle() : nullptr;
    auto entry = handle ? reinterpret_cast<ShowDingPanFn>(::dlsym(handle, kShowDingPanSymbol)) : nullptr;
    if (!entry)
        return false;
    entry(&security);
    return true;
}

} // namespace infopop
