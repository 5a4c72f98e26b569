// CDlgUpgradeTip: the notice a rolling banner click shows when the running version cannot open
// the banner. Its "立即升级" starts the update launcher, "忽略" closes it.
#pragma once

class CDlgUpgradeTip {
public:
    // Hands the launcher start to the shared pool so the notice closes at once: Updater.exe of
    // the file-path service's folder of kind 1, arguments "-mod fromquorvin", start flag 1.
    static void StartUpdater();
};
