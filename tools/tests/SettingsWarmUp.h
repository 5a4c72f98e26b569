// Opens the settings sheet once on every page, before a test counts windows and drawing
// objects: the first pages make the fonts and pictures the platform keeps for later ones.
#pragma once

#include "Scripted.h"
#include "WindowHostRecorder.h"
#include "settings/SystemSetSheet.h"

namespace tools_test {

inline void warmUpSettingsSheet()
{
    static const bool warmed = [] {
        RecordingHost host(false);
        quorvin_test::ScriptOwner first;
        for (int edition : {0, 9})
            for (int key : {0, 4, 8, 2}) {
                host.edition = edition;
                first.play({[](HWND sheet) {
                    auto* shown = static_cast<CPropertySheet*>(CWnd::FromHandlePermanent(sheet));
                    for (int page = 0; page < shown->GetPageCount(); ++page)
                        shown->SetActivePage(page);
                    ::SendMessage(sheet, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                }});
                tools::runSystemSettings(key, CWnd::FromHandle(first.handle));
                platform::pumpMessages();
            }
        return true;
    }();
    (void)warmed;
}

} // namespace tools_test
