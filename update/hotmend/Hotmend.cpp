// Hotmend: the patch installer. The update launcher starts it after a verified download; it
// checks that the download is complete, waits for the program named by "-p", installs the
// files with a backup (rolled back on failure) in its dialog, and starts the client again.
//   Hotmend [-p <pid>] [-r <program relative to the install folder>] [-a <ignored>]
#include <sys/syscall.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "HotmendDialog.h"
#include "PatchInstaller.h"
#include "UpdateHelper.h"
#include "common/Convert.h"
#include "common/FilePath.h"
#include "platform/display.h"
#include "platform/sys/InstanceLock.h"

namespace {

// Waits until the process ends (a pidfd: no time limit, no reuse of the number).
void waitForProcess(long pid)
{
    int fd = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
    if (fd < 0)
        return;
    pollfd one{fd, POLLIN, 0};
    while (::poll(&one, 1, -1) < 0) {
    }
    ::close(fd);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = CUpdateHelper::GetCurrentDir();
    const std::string log = folder + "/bin/log/update.log";
    CUpdateHelper::CheckPath(folder + "/bin/log");
    CUpdateHelper::FormatLog(log, "begin");
    const bool shown = std::getenv("DISPLAY") && *std::getenv("DISPLAY") && platform::startDisplay();
    // The skin and the display go when the program ends, on every road out.
    struct Shown {
        bool on;
        ~Shown()
        {
            if (on) {
                CUpdateStatusDlg::UnloadSkin();
                platform::stopDisplay();
            }
        }
    } display{shown};
    if (shown)
        CUpdateStatusDlg::LoadSkin();
    auto tell = [&](const char* text) {
        CUpdateHelper::FormatLog(log, "%s", Convert::gbk_2_utf8(text).c_str());
        if (shown)
            AfxMessageBox(text, MB_OK);
    };
    CUpdateHelper::FormatLog(log, "param count is %d", argc);
    if (!refreshkit::fileExists(folder + "/updatetemp/config/ready4copy")) {
        CUpdateHelper::FormatLog(log, "param count is %d", argc);
        if (!refreshkit::fileExists(folder + "/updatetemp/system/kwoconfig/ready4copy")) {
            tell("升级文件未下载完全，无法进行安装。");
            return 1;
        }
    }
    CUpdateHelper::FormatLog(log, "Hotmend get run param");
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.push_back(argv[i]);
        CUpdateHelper::FormatLog(log, "param is %s", argv[i]);
    }
    hotmend::Arguments options = hotmend::parseArguments(arguments);
    if (options.badRun) {
        CUpdateHelper::FormatLog(log, "-r refused: the program must lie inside the install folder");
        return 1;
    }
    CUpdateHelper::FormatLog(log, "Hotmend check run");
    platform::sys::CInstanceLock lock;
    // A lock held by another run does not stop this one.
    if (!lock.acquire("Marlox-PLOX-UPDATE-PATCH" + options.pidText))
        CUpdateHelper::FormatLog(log, "the patch lock is held by another run");
    CUpdateHelper::FormatLog(log, "Hotmend wait owner close");
    if (options.waitPid)
        waitForProcess(options.waitPid);
    CUpdateHelper::FormatLog(log, "Hotmend begin update");

    CPatchInstaller installer(folder);
    bool installed;
    int steps = 0;
    if (shown) {
        CHotmendDlg dialog(installer);
        installed = dialog.DoModal() == IDOK;
        steps = dialog.ticks();
        for (const std::string& error : dialog.errors()) {
            CUpdateHelper::FormatLog(log, "%s", Convert::gbk_2_utf8(error).c_str());
            AfxMessageBox(error, MB_OK);
        }
    } else {
        installer.Scan({}, folder, folder + "/updatetemp", folder + "/updatebackup");
        installer.SetReporter([&](int kind, const std::string& text, int) {
            if (kind != CPatchInstaller::kProgress)
                CUpdateHelper::FormatLog(log, "%s", Convert::gbk_2_utf8(text).c_str());
        });
        installed = installer.Install();
    }
    CUpdateHelper::FormatLog(log, "CurrentStep:%d, TimeUse:%d", installer.currentStep(), steps);
    if (installed) {
        CUpdateHelper::FormatLog(log, "Hotmend end update");
        CUpdateHelper::FormatLog(log, "Hotmend begin autorun");
        const std::string run = options.runProgram.empty() ? installer.autorun() : options.runProgram;
        if (!run.empty() && CPatchInstaller::staysInside(run))
            IFilePath::instance()->StartProgram(folder + "/" + run, "", 1);
    }
    lock.release();
    CUpdateHelper::FormatLog(log, "end");
    return installed ? 0 : 1;
}
