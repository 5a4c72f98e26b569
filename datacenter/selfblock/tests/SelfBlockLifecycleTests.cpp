// The process-wide watch-list manager as the host gets it: the configuration library loaded,
// the shipped URL section with its base at the loopback peer, the production code properties;
// the data centre's release ends its worker. A process of its own (the manager starts once).
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "BaseDataPeer.h"
#include "InfoPeer.h"
#include "TestPaths.h"
#include "WatchListPeer.h"
#include "basedata/CodePropertyMng.h"
#include "common/Convert.h"
#include "datacenter/CFeedstore.h"
#include "datacenter/INews.h"
#include "datacenter/ISelfBlockManager.h"
#include "journaler/MxLogger.h"
#include "modhost/IModulePluginMgr.h"
#include "selfblock/SelfBlockManager.h"

namespace {

namespace fs = std::filesystem;

fs::path installFolder()
{
    static const fs::path folder = [] {
        fs::path path = fs::temp_directory_path() / ("selfblock-life-" + std::to_string(::getpid()));
        // A folder of this name left by an ended program of the same process id goes first.
        std::error_code ignored;
        fs::remove_all(path, ignored);
        fs::create_directories(path / "system/kwoconfig");
        fs::create_directories(path / "bin/log");
        fs::create_directories(path / "User");
        const fs::path dist = testpaths::installFolder();
        for (const char* module : {"Prefstore.so", "Lexipack.so"})
            fs::create_symlink(dist / "bin" / module, path / "bin" / module);
        setenv("QUORVIN_HOME", path.c_str(), 1);
        journaler::setLogFolder((path / "bin/log").string());
        return path;
    }();
    return folder;
}

class Notices : public ISelfBlockCallBacker {
public:
    void onSelfBlockChanged() override
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++count;
        changed.notify_all();
    }
    bool wait(int atLeast)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), [&] { return count >= atLeast; });
    }
    std::mutex mutex;
    std::condition_variable changed;
    int count = 0;
};

TEST(SelfBlockLifecycle, TheShippedAddressesStartTheWorkerAndTheReleaseEndsIt)
{
    // The process-wide watch-list manager is started once and ended for good by the release:
    // a repeated run in the same process has nothing left to start.
    static bool ranBefore = false;
    if (ranBefore)
        GTEST_SKIP() << "the watch-list manager of this process was released by an earlier run";
    ranBefore = true;
    installFolder();
    peerkit::HttpPeer peer;
    peerbasedata::setupBaseDataPeer(peer);
    auto service = peerselfblock::setupWatchListPeer(peer);
    peerinfo::setupInfoPeer(peer);
    ASSERT_TRUE(peer.start().success);
    std::ifstream shipped(fs::path(testpaths::installFolder()) / "system/kwoconfig/Url.xml");
    std::stringstream text;
    text << shipped.rdbuf();
    std::string urls = text.str();
    ASSERT_NE(urls.find("SelfUrl"), std::string::npos);
    const std::string loopback = "http://127.0.0.1:28180";
    for (size_t at = urls.find(loopback); at != std::string::npos; at = urls.find(loopback, at))
        urls.replace(at, loopback.size(), peer.baseUrl());
    std::ofstream(installFolder() / "system/kwoconfig/Url.xml") << urls;
    ASSERT_TRUE(IModulePluginMgr::getInstance()->LoadModule("Prefstore"));
    ASSERT_TRUE(feedstore::codePropertyStore()->updateBasicData().success);

    ISelfBlockManager* manager = ISelfBlockManager::instance();
    EXPECT_EQ(manager, ISelfBlockManager::instance());
    Notices notices;
    manager->registerCallBacker(&notices);
    manager->syncFromServer("");
    ASSERT_TRUE(notices.wait(1));
    std::vector<std::string> names;
    ASSERT_TRUE(manager->getGroupList(names).success);
    EXPECT_EQ(names, service->groupNames());
    std::vector<common::CodeID> codes;
    ASSERT_TRUE(manager->getGroupStocks("", codes).success);
    EXPECT_EQ(codes.size(), service->groupCodes("默认分组").size());
    journaler::flushAll();
    std::ifstream log(installFolder() / "bin/log/Feedstore.log");
    std::stringstream lines;
    lines << log.rdbuf();
    EXPECT_NE(lines.str().find(Convert::gbk_2_utf8("自选股管理模块初始化完成")), std::string::npos);

    // A code taken out of the default group refreshes the news, and the watch-list news come
    // from the information peer.
    const size_t newsAsked = peer.requestCount(peerinfo::kWatchNewsPath);
    ASSERT_FALSE(codes.empty());
    int noticesBefore = 0;
    {
        std::lock_guard<std::mutex> lock(notices.mutex);
        noticesBefore = notices.count;
    }
    ASSERT_TRUE(manager->deleteOneStockFromGroup("", codes.front()).success);
    // The group changes here once the server took the removal: its notice says so.
    ASSERT_TRUE(notices.wait(noticesBefore + 1));
    // The news service is first built by that refresh: its list fills once the reply is read.
    std::vector<NewsItem> news;
    for (int i = 0; i < 30000 && news.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        INews::instance()->getSelfGroupNews(news);
    }
    EXPECT_FALSE(news.empty());
    EXPECT_EQ(peer.requestCount(peerinfo::kWatchNewsPath), newsAsked + 1);
    // (The local group is not compared with the server's here: a sync pass begun before the
    // removal can still put the code back for a while.)

    CFeedstore::release();
    const uint64_t passes = feedstore::selfBlockManager()->passCount();
    const size_t asked = peer.requestCount("/bussselfchoice/self/groupListWithNumber");
    manager->syncFromServer("");
    EXPECT_EQ(feedstore::selfBlockManager()->passCount(), passes);
    EXPECT_EQ(peer.requestCount("/bussselfchoice/self/groupListWithNumber"), asked);
    manager->unregisterCallBacker(&notices);
    IModulePluginMgr::getInstance()->UnloadAll();
    journaler::flushAll();
    std::error_code ignored;
    fs::remove_all(installFolder(), ignored);
    journaler::setLogFolder(""); // lines at the exit go to the run's folder, not a new one
}

} // namespace
