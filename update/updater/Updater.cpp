// Updater: the update launcher. The main program starts it ("-mod <any>") after the user
// agreed to an update and then ends. It keeps one run per install folder, clears the download
// and backup folders, checks and asks (hidden window), downloads with progress shown, and on
// success starts the patch installer bin/Hotmend.
#include <cstdlib>

#include "UpdaterDialogs.h"
#include "UpdaterSteps.h"
#include "common/FilePath.h"
#include "platform/display.h"
#include "platform/sys/InstanceLock.h"

int main(int, char**)
{
    const std::string folder = CUpdateHelper::GetCurrentDir();
    platform::sys::CInstanceLock lock;
    if (!lock.acquire(updater::instanceName(folder)))
        return 0;
    updater::prepareVersionPath();
    const char* pause = std::getenv("QUORVIN_UPDATER_CLEAR_PAUSE_MS");
    const bool cleared = updater::clearFolders(folder, 20, pause ? std::atoi(pause) : 5000);
    if (!std::getenv("DISPLAY") || !platform::startDisplay()) {
        CUpdateHelper::FormatLog(folder + "/bin/log/update.log", "Updater: no display, nobody to ask");
        updater::releaseVersionPath();
        return 1;
    }
    CUpdateStatusDlg::LoadSkin();
    if (!cleared)
        AfxMessageBox("清理临时文件目录失败！", MB_OK);
    int code = 1;
    {
        CUpdaterEngine engine(folder);
        CCheckVerDlg check(engine);
        if (check.DoModal() == IDYES) {
            CUpdaterDlg progress(engine);
            if (progress.DoModal() == IDOK) {
                IFilePath::instance()->StartProgram(folder + "/bin/Hotmend", "", 1);
                code = 0;
            }
        }
    }
    CUpdateStatusDlg::UnloadSkin();
    updater::prepareVersionPath();
    updater::releaseVersionPath();
    platform::stopDisplay();
    return code;
}
