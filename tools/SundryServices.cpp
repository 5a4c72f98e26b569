#include "SundryServices.h"

#include <functional>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "common/HttpHelper.h"
#include "config/IMxInterfaceMng.h"
#include "host/IMainWnd.h"
#include "modhost/IModulePluginMgr.h"
#include "util/StringTableCfg.h"

namespace tools {

CMxLoggerWrapper& logger()
{
    static CMxLoggerWrapper instance("ZelTools");
    return instance;
}

IMainWnd* mainWindow()
{
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    return manager ? static_cast<IMainWnd*>(manager->GetServiceObject("IMainWnd", nullptr)) : nullptr;
}

IMxInterfaceMng* configuration()
{
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    return manager ? static_cast<IMxInterfaceMng*>(
                         manager->GetServiceObject(prefstore::kQuoteConfigServiceId, nullptr))
                   : nullptr;
}

std::string stringText(int id, const char* group, const char* fallback)
{
    return GetStringTableCfg().GetString(id, group, fallback);
}

namespace {

// Runs one exchange with a stop flag that a watchdog raises after the time-out.
bool bounded(long timeoutMs, const std::function<bool(const std::atomic<bool>&)>& exchange)
{
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (!done.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return finished; }))
            stop = true;
    });
    const bool ok = exchange(stop);
    {
        std::lock_guard<std::mutex> lock(mutex);
        finished = true;
    }
    done.notify_all();
    watchdog.join();
    return ok && !stop;
}

} // namespace

bool boundedGet(const std::string& address, std::string& reply, long timeoutMs)
{
    return bounded(timeoutMs, [&](const std::atomic<bool>& stop) {
        return HttpHelper::getInstance()->get(address, reply, stop);
    });
}

bool boundedPost(const std::string& address, const std::string& body, std::string& reply, long timeoutMs)
{
    return bounded(timeoutMs, [&](const std::atomic<bool>& stop) {
        return HttpHelper::getInstance()->post(address, body, reply, stop);
    });
}

} // namespace tools
