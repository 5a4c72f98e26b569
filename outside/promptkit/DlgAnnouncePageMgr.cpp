/*
 * Logs an announcement page and appends it to a process-wide list guarded by one mutex, from which
 * it can be read back or cleared later.
 */
#include "promptkit/DlgAnnouncePageMgr.h"

#include <mutex>

#include "journaler/MxLogger.h"

namespace {

std::mutex shownMutex;
std::vector<common::AnnouncePage> shown;

CMxLoggerWrapper& promptkitLogger()
{
    static CMxLoggerWrapper logger("Promptkit");
    return logger;
}

} // namespace

void CDlgAnnouncePageMgr::ShowDlg(const common::AnnouncePage& page)
{
    MXLOG(promptkitLogger(), journaler::LOG_INFO, "显示公告：图片[%s],可关闭[%d]", __LINE__,
          "CDlgAnnouncePageMgr::ShowDlg", page.pcImgUrl.c_str(), page.canClose);
    std::lock_guard<std::mutex> lock(shownMutex);
    shown.push_back(page);
}

std::vector<common::AnnouncePage> CDlgAnnouncePageMgr::shownPages()
{
    // The lock is held until the return value is copied, so the caller gets a snapshot that later
    // calls do not change.
    std::lock_guard<std::mutex> lock(shownMutex);
    return shown;
}

void CDlgAnnouncePageMgr::clearShownPages()
{
    std::lock_guard<std::mutex> lock(shownMutex);
    shown.clear();
}
