// ISelfBlockManager::instance(): the process-wide manager, started once from the configuration
// (its system section's "SelfUrl" and "BUSSNews" addresses); the data centre's release stops it.
#include <atomic>
#include <memory>
#include <mutex>

#include "config/IQuoteSysCfg.h"
#include "datacenter/INews.h"
#include "lifecycle/Singletons.h"
#include "selfblock/SelfBlockManager.h"
#include "selfblock/SelfBlockSingleton.h"
#include "support/ConfigurationService.h"
#include "support/FeedstoreLog.h"

namespace feedstore {
namespace {

std::once_flag g_once;
std::unique_ptr<SelfBlockManager> g_manager;
std::atomic<bool> g_built{false};

void build()
{
    common::Result result = common::Result::ok();
    SelfBlockServices services;
    bool initialised = false;
    ConfigurationHold configurationHold; // the library stays loaded while it is read
    IMxQuoteSys* system = configurationHold.systemSettings();
    if (!system) {
        result = common::Result::fail("加载OBJ_PREFSTORE失败！");
    } else {
        initialised = true;
        if (!system->GetSelfChoiceUrl(services.selfUrl, 0) || services.selfUrl.empty()) {
            services.selfUrl.clear();
            result = common::Result::fail("获取自选股URL配置失败！");
        }
        services.alertUrl = system->GetBussNewsUrl();
    }
    // A code added to or taken from a group refreshes the news of the watch-list group.
    services.updateNews = [] {
        common::Result refreshed = INews::instance()->updateNewsFromServer();
        if (!refreshed.success)
            FEEDSTORE_ERROR("DoUpdateNewsFromServerTask::doTask", "自选股资讯刷新失败，错误信息：%s",
                            refreshed.message.c_str());
    };
    g_manager = std::make_unique<SelfBlockManager>(std::move(services));
    g_manager->setInitialised(initialised);
    g_built = true;
    // From now on the data centre's release stops the worker.
    setWatchListReleaseStep(releaseSelfBlockManager);
    if (result.success)
        FEEDSTORE_INFO("ISelfBlockManager::instance", "自选股管理模块初始化完成");
    else
        FEEDSTORE_ERROR("ISelfBlockManager::instance", "自选股管理模块初始化失败，错误信息：%s",
                        result.message.c_str());
}

} // namespace

SelfBlockManager* selfBlockManager()
{
    std::call_once(g_once, build);
    return g_manager.get();
}

void releaseSelfBlockManager()
{
    if (g_built.load())
        g_manager->release();
}

} // namespace feedstore

ISelfBlockManager* ISelfBlockManager::instance()
{
    return feedstore::selfBlockManager();
}
