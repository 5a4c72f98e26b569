// A watch-list manager of its own for each test, against the HTTP peer on a free port that
// serves both the base data (so the code properties know the generated market) and the
// watch-list services. Listeners and pushed messages are recorded and waited for.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "BaseDataPeer.h"
#include "LoginPeer.h"
#include "StoreFixture.h"
#include "WatchListPeer.h"
#include "datacenter/MessageRecords.h"
#include "selfblock/SelfBlockManager.h"
#include "util/CodeText.h"

namespace selfblocktest {

// Counts notices and lets a test wait for a number of them.
class Recorder : public ISelfBlockCallBacker {
public:
    void onSelfBlockChanged() override
    {
        if (onNotice)
            onNotice();
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_notices;
        m_changed.notify_all();
    }
    void message(const common::MessageItem& item)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_messages.push_back(item);
        m_changed.notify_all();
    }
    bool waitNotices(int count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(20),
                                  [&] { return m_notices >= count; });
    }
    bool waitMessages(size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(20),
                                  [&] { return m_messages.size() >= count; });
    }
    int notices()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_notices;
    }
    std::vector<common::MessageItem> messages()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_messages;
    }
    std::function<void()> onNotice;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_notices = 0;
    std::vector<common::MessageItem> m_messages;
};

inline common::CodeID codeOf(const std::string& key)
{
    common::CodeID code;
    CodeIdFromString(key, code);
    return code;
}

inline std::vector<std::string> keysOf(const std::vector<common::CodeID>& codes)
{
    std::vector<std::string> keys;
    for (const common::CodeID& code : codes)
        keys.push_back(CodeIdToCodeMarket(code));
    return keys;
}

class WatchListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        peer = std::make_unique<peerkit::HttpPeer>();
        peerbasedata::setupBaseDataPeer(*peer);
        service = peerselfblock::setupWatchListPeer(*peer);
        peerlogin::setupLoginPeer(*peer); // the account whose lists these are
        ASSERT_TRUE(peer->start().success);
        store = harness.makeStore(peer->baseUrl());
        ASSERT_TRUE(store->updateBasicData().success);
    }
    void TearDown() override
    {
        if (service)
            service->setFaults({}); // no answer stays held
        if (manager)
            manager->release();
        manager.reset();
    }

    feedstore::SelfBlockServices services(bool worker = false)
    {
        feedstore::SelfBlockServices s;
        s.selfUrl = peer->baseUrl() + peerselfblock::kSelfRoot;
        s.alertUrl = peer->baseUrl() + peerselfblock::kAlertRoot;
        s.codes = store.get();
        s.startWorker = worker;
        s.alertEdition = [this] { return alertEdition; };
        s.updateNews = [this] { ++newsRefreshes; };
        s.pushMessage = [this](common::MessageItem& item) { recorder.message(item); };
        return s;
    }
    feedstore::SelfBlockManager& makeManager(bool worker = false)
    {
        manager = std::make_unique<feedstore::SelfBlockManager>(services(worker));
        manager->setInitialised(true);
        manager->registerCallBacker(&recorder);
        return *manager;
    }
    // A first full pass, as the worker runs it after the start.
    feedstore::SelfBlockManager& synced()
    {
        makeManager();
        EXPECT_TRUE(manager->updateSelfBlockFromServerInternal().success);
        return *manager;
    }
    std::vector<std::string> model(const std::string& group)
    {
        std::vector<common::CodeID> codes;
        manager->getGroupStocksArray(group, codes);
        return keysOf(codes);
    }
    const std::vector<std::string>& keys() const { return service->eligibleKeys(); }
    // The code of a security text with its kind, as the code properties know it.
    common::CodeID codeOf(const std::string& key)
    {
        common::CodeID code;
        EXPECT_TRUE(store->findCodeID(key, code).success) << key;
        return code;
    }
    // Security texts of stocks only.
    std::vector<std::string> stockKeys()
    {
        std::vector<std::string> out;
        for (const std::string& key : keys())
            if (codeOf(key).kind == common::KIND_STOCK)
                out.push_back(key);
        return out;
    }

    std::unique_ptr<peerkit::HttpPeer> peer;
    std::shared_ptr<peerselfblock::WatchListService> service;
    basedatatest::StoreHarness harness;
    std::unique_ptr<feedstore::CodePropertyMng> store;
    Recorder recorder;
    std::unique_ptr<feedstore::SelfBlockManager> manager;
    bool alertEdition = false;
    std::atomic<int> newsRefreshes{0};
};

} // namespace selfblocktest
