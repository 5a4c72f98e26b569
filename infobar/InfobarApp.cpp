/*
 * Ties the module to the data centre and to the menu. InitInstance registers a relay that forwards
 * status notices to this object, and ExitInstance withdraws it before the skin is released. A menu
 * command either queues a reconnect on the thread pool or runs the status dialog. InitInstance has
 * to come first, since it sets the directory that both commands pass on.
 */
#include "InfobarApp.h"

#include <string>

#include "DialogCommStatus.h"
#include "InfobarServices.h"
#include "common/LinkageParam.h"
#include "common/ThreadPool.h"
#include "datacenter/IConnectServer.h"
#include "host/IMainWnd.h"
#include "skin/VeneerApi.h"
#include "util/AppFolder.h"

namespace infobar {
namespace {

// Runs the reconnect as a pool task, so the menu call does not wait for it. The pointer is not
// owned: the directory must outlive a queued task.
class ReConnetTask : public IThreadPoolTask {
public:
    explicit ReConnetTask(IConnectServer* directory) : m_directory(directory) {}
    void doTask() override
    {
        if (!m_directory)
            return;
        const common::Result result = m_directory->reconnect();
        MXLOG_INFO(logger(), "重新连接服务器：%s", result.success ? "已发出" : result.message.c_str());
    }

private:
    IConnectServer* m_directory;
};

} // namespace

CInfobarApp& CInfobarApp::Instance()
{
    static CInfobarApp app;
    return app;
}

bool CInfobarApp::InitInstance(IConnectServer* directory)
{
    m_directory = directory ? directory : IConnectServer::instance().get();
    m_relay = std::make_shared<StatusRelay>(this);
    if (m_directory) {
        m_directory->registerStatusCallBacker(m_relay);
        MXLOG_DEBUG(logger(), "初始化回调指针已注册。");
    }
    const std::string skin = GetSpecialFolder(FOLDER_SKIN) + "ZelSkins";
    Veneer_LoadSkinResourceFromFolder(skin.c_str());
    return true;
}

int CInfobarApp::ExitInstance()
{
    // Unregistering comes first, then clearTarget waits for a notice already under way; only then
    // is the relay let go. A second call finds no relay and skips this block.
    if (m_relay) {
        if (m_directory)
            m_directory->unregisterStatusCallBacker(m_relay);
        m_relay->clearTarget();
        m_relay.reset();
    }
    UnstallVeneer();
    return 0;
}

void CInfobarApp::OnMenuMessage(const char* command)
{
    if (!command)
        return;
    // The plug-in manager hands the command without the module id; the joined form is taken too.
    std::string text = command;
    if (text.rfind("ZelStatus.", 0) != 0)
        text = "ZelStatus." + text;
    if (text == "ZelStatus.ReloadServer") {
        CThreadPool* pool = CThreadPool::instance();
        pool->addTask(pool->generateTaskId(), std::make_shared<ReConnetTask>(m_directory));
    } else if (text == "ZelStatus.SysStatus") {
        CDialogCommStatus dialog(nullptr, m_directory);
        dialog.DoModal();
    }
}

void CInfobarApp::onStatus(common::StatusType type, const common::Result&, int)
{
    if (int(type) != 4)
        return;
    IMainWnd* main = mainWindow();
    if (!main)
        return;
    auto* record = new CLinkageParam(1004);
    record->AddParam("toolbar_id", "refresh");
    record->SetRelease(1);
    // A negative answer leaves the record with this method, which releases it; otherwise it is not
    // touched again here.
    if (main->SendLinkage(1004, record, 0, 1) < 0)
        record->Release();
}

} // namespace infobar
