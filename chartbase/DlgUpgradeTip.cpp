#include "chartbase/DlgUpgradeTip.h"

#include "common/FilePath.h"
#include "common/ThreadPool.h"

void CDlgUpgradeTip::StartUpdater()
{
    CThreadPool::instance()->addTask([] {
        if (IFilePath* paths = IFilePath::instance())
            paths->StartProgram(paths->GetFolder(1) + "/Updater.exe", "-mod fromquorvin", 1);
    });
}
