// SelfBlockManager: the watch-list manager behind ISelfBlockManager. The model (groups, their
// codes, the per-code records, the group list), the worker that brings it up to the server's
// state, the queued change tasks, the watched states, the price-alert cache, import and export.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

#include "datacenter/ISelfBlockManager.h"
#include "selfblock/GroupLock.h"
#include "support/PoolWork.h"
#include "util/CodeInfo.h"

namespace Json {
class Value;
}
class ICodePropertyMng;
namespace common {
struct MessageItem;
}

namespace feedstore {

// What the manager needs from outside; tests hand in their own.
struct SelfBlockServices {
    std::string selfUrl;  // watch-list service base ("SelfUrl"); empty: no worker
    std::string alertUrl; // price-alert base ("BUSSNews")
    ICodePropertyMng* codes = nullptr;  // null: ICodePropertyMng::instance()
    CThreadPool* pool = nullptr;        // null: the shared pool
    bool startWorker = true;            // false: passes only when called (tests)
    std::function<bool()> alertEdition; // edition with price alerts; empty: IVersionDefine
    std::function<void()> updateNews;   // news refresh after a code change; empty: logs once
    std::function<void(common::MessageItem&)> pushMessage; // empty: CLocalMessageServer
};

// One group of the model: its codes in order and how often each is held.
struct SelfGroupCodes {
    std::vector<common::CodeID> list;
    std::map<common::CodeID, int> counts;

    void rebuildCounts();
    bool holds(const common::CodeID& code) const { return counts.count(code) != 0; }
};

using SelfGroupTable = std::map<std::string, SelfGroupCodes>;
using SelfStockTable = std::map<common::CodeID, SelfStockInfo>;

// The outcome of the reply check: the result and the parsed reply.
common::Result checkSelfReply(const std::string& reply, Json::Value& root);
// A code of a group-stocks element: "market" and "hq_type_code" as the service writes them.
int selfMarketFromText(const std::string& text);
int selfKindFromTypeCode(const std::string& text);
// The leading part of a reply for log lines and messages (at most 1 KiB, GBK).
std::string selfReplyExcerpt(const std::string& reply);

// The legacy eight-byte code record of block files.
using BlockCodeInfo = CodeInfo;
common::CodeID codeIdFromBlockCodeInfo(const BlockCodeInfo& info);
bool blockCodeInfoFromCodeMarket(const std::string& text, BlockCodeInfo& info);
// The codes of the three file layouts, in file order, without any look-up; false for a layout
// the reader does not know (message in error).
bool readBlockFileCodes(const std::string& bytes, std::vector<common::CodeID>& codes,
                        std::string& error);
bool readSelFileTexts(const std::string& bytes, std::vector<std::string>& texts,
                      std::string& error);
// Code cells of a text file's lines (header rule, "=" cells, SH600000 cells).
std::vector<std::string> textFileCodeCells(const std::vector<std::string>& lines);
std::string writeBlockFile(const std::vector<common::CodeID>& codes);

class SelfBlockManager final : public ISelfBlockManager {
public:
    explicit SelfBlockManager(SelfBlockServices services);
    ~SelfBlockManager(); // releases

    // Not initialised: the configuration was missing; the read operations refuse.
    void setInitialised(bool initialised) { m_initialised = initialised; }
    // Stops the worker and the queued work: exchanges in flight give up, queued tasks are
    // withdrawn, running ones waited for. The model stays readable; nothing talks to the server
    // afterwards. Never from a listener or a task.
    void release();
    // Whether the worker runs (from its start until release).
    bool workerRunning() const { return m_running.load(); }

    // ISelfBlockManager, in slot order.
    void registerCallBacker(ISelfBlockCallBacker* callBacker) override;
    void unregisterCallBacker(ISelfBlockCallBacker* callBacker) override;
    common::Result syncFromServer(const std::string& groupName) override;
    common::Result getGroupList(std::vector<std::string>& names) override;
    int getGroupStockCount(const std::string& groupName) override;
    common::Result getGroupStocks(const std::string& groupName,
                                  std::vector<common::CodeID>& codes) override;
    common::Result getAllSelfStocks(std::vector<common::CodeID>& codes) override;
    common::Result addGroup(const std::string& groupName) override;
    common::Result delGroup(const std::string& groupName) override;
    common::Result renameGroup(const std::string& oldName, const std::string& newName) override;
    common::Result addStockToGroup(const std::string& groupName,
                                   const std::vector<common::CodeID>& codes) override;
    common::Result addOneStockToGroup(const std::string& groupName,
                                      const common::CodeID& code) override;
    common::Result delFocusPlate(const std::string& groupName, const common::CodeID& code) override;
    common::Result addFocusPlate(const std::string& groupName, const common::CodeID& code,
                                 int& serverCode) override;
    common::Result deleteStockFromGroup(const std::string& groupName,
                                        const std::vector<common::CodeID>& codes) override;
    common::Result deleteOneStockFromGroup(const std::string& groupName,
                                           const common::CodeID& code) override;
    common::Result coverStockList(const std::string& groupName,
                                  const std::vector<common::CodeID>& codes, bool cover) override;
    common::Result importSelfBlock(const std::string& filePath, const std::string& groupName,
                                   int mode) override;
    common::Result reservedA(const std::string&, const std::string&) override
    {
        return common::Result::ok();
    }
    common::Result exportSelfBlock(const std::string& groupName,
                                   const std::string& filePath) override;
    common::Result reservedB(const std::string&) override { return common::Result::ok(); }
    bool isSelfStock(const common::CodeID& code) override;
    bool isGroupExist(const std::string& groupName) override;
    common::Result getCachedDingPanState(const common::CodeID& code, int& state) override;
    common::Result getCachedDingPanStates(const std::list<common::TableQuote>& rows,
                                          std::list<int>& states) override;
    common::Result getCodesDingPanStates(const std::vector<common::CodeID>& codes,
                                         std::list<int>& states) override;
    common::Result queryCachedDingPanState(const common::TableQuote& row, int& state) override;
    common::Result getStockDingPanState(const std::string& groupName, const common::CodeID& code,
                                        int& watched, int& selfSelected) override;
    void refreshStockDingPanState(const common::CodeID& code, int& state) override;
    bool isStockInGroup(const common::CodeID& code, const std::string& groupName) override;
    bool isStockInAnyGroup(const common::CodeID& code) override;
    int getGroupUpperLimit() override { return m_upperLimit.load(); }
    void switchCodeGroup(const std::string& oldGroup, const std::string& newGroup,
                         const std::list<common::CodeID>& codes) override;
    std::vector<SelfGroupInfo> getGroupListWithNumber() override;
    void deleteStockFromAllGroups(const common::CodeID& code) override;
    common::Result getStockDingPanData(const common::CodeID& code,
                                       StockDingPanData& data) override;
    void updateStockDingPanData(const common::CodeID& code) override;

    // Steps of the tasks, the passes and the import (public for the tests).
    common::Result updateSelfBlockFromServerInternal();
    common::Result queryGroupList(std::vector<SelfGroupInfo>& groups);
    common::Result queryGroupStocks(const std::string& groupName, SelfGroupTable& table,
                                    SelfStockTable& stocks);
    common::Result parseGroupList(const std::string& reply, std::vector<SelfGroupInfo>& groups);
    // One page; pageCount receives the reply's page count.
    common::Result parseGroupStock(const std::string& groupName, const std::string& reply,
                                   SelfGroupCodes& codes, SelfStockTable& stocks, int& pageCount);
    common::Result concernStockByGroup(const std::string& groupName,
                                       const std::vector<common::CodeID>& codes);
    common::Result cancelConcernByGroup(const std::string& groupName,
                                        const std::vector<common::CodeID>& codes);
    common::Result doSwitchCodeGroup(const std::string& oldGroup, const std::string& newGroup,
                                     const std::list<common::CodeID>& codes);
    void requestGroupUpperLimit();
    common::Result onUpdateStockDingPanCacheDataByCodeId(const common::CodeID& code);
    void removeStockDingPanData(const common::CodeID& code);
    common::Result getGroupStocksArray(const std::string& groupName,
                                       std::vector<common::CodeID>& codes);
    common::Result getGroupStockFromFile(const std::string& filePath,
                                         std::vector<common::CodeID>& codes);

    // Local changes; they answer what they changed, so that a refusal takes back just that.
    std::vector<common::CodeID> addCodesLocal(const std::string& groupName,
                                              const std::vector<common::CodeID>& codes);
    struct RemovedCode {
        common::CodeID code;
        size_t position = 0;
    };
    std::vector<RemovedCode> removeCodesLocal(const std::string& groupName,
                                              const std::vector<common::CodeID>& codes);
    void restoreCodesLocal(const std::string& groupName, const std::vector<RemovedCode>& removed);
    void notifyCallBackers();
    void pushResultMessage(const std::string& text);

    // Passes completed (merged) so far; for tests and the benchmark.
    uint64_t passCount() const { return m_passes.load(); }
    // Longest hold of the group lock by a merge, in nanoseconds.
    uint64_t longestMergeHoldNs() const { return m_longestMergeNs.load(); }
    PoolWork& work() { return m_work; }

private:
    class Task;
    bool queue(std::function<void()> step);
    void workerLoop();
    void wakeWorker();
    bool post(const std::string& url, const std::string& body, std::string& reply);
    common::Result groupRequest(const std::string& path, const std::string& body,
                                const std::string& failureText);
    common::Result queryAllGroupAndStocks(SelfGroupTable& table, SelfStockTable& stocks,
                                          std::vector<SelfGroupInfo>& groups,
                                          std::set<std::string>& failed, uint64_t& fullRequested);
    // Merges what a pass fetched; groups changed locally since the pass began (serial
    // passStart), or with a change request still in flight, keep their model and are named in
    // kept.
    void merge(SelfGroupTable& table, SelfStockTable& stocks, std::vector<SelfGroupInfo>& groups,
               uint64_t passStart, std::set<std::string>& kept);
    // A change request of the group goes out (begin) or came back (end). Both count as local
    // changes of the group, so that no pass fetched before the server saw the change replaces it.
    void beginGroupRequest(const std::string& groupName);
    void endGroupRequest(const std::string& groupName);
    bool knownCode(const common::CodeID& code);
    common::Result readTextFile(const std::string& path, std::vector<common::CodeID>& codes);
    common::Result resolveTexts(const std::vector<std::string>& texts,
                                std::vector<common::CodeID>& codes);
    bool alertEdition() const;
    // Group lock held exclusively by the caller.
    void markChangedLocked(const std::string& groupName);
    void markListChangedLocked();
    void dropCodeLocked(const common::CodeID& code);
    void holdCodeLocked(const common::CodeID& code);

    SelfBlockServices m_services;
    std::atomic<bool> m_initialised{false};

    mutable GroupLock m_groupLock;
    std::recursive_mutex m_notifyMutex; // held while listeners are told
    SelfGroupTable m_groups;
    std::vector<ISelfBlockCallBacker*> m_listeners;
    SelfStockTable m_stocks;
    std::vector<SelfGroupInfo> m_groupList;
    // Local changes, under the group lock: a serial raised by each, the serial of each group's
    // last change and of the group list's, and the change requests of each group in flight.
    uint64_t m_changeSerial = 0;
    std::map<std::string, uint64_t> m_groupChanged;
    uint64_t m_listChanged = 0;
    std::map<std::string, int> m_requestsInFlight;

    std::mutex m_currentLock;
    std::string m_currentGroup;

    std::atomic<bool> m_running{false};
    std::atomic<int> m_upperLimit{-1};
    std::atomic<bool> m_stop{false}; // exchanges give up once set
    std::thread m_worker;
    std::mutex m_workerMutex;
    std::condition_variable m_workerWake;
    bool m_wakePending = false;
    std::mutex m_passMutex; // one pass at a time (worker, import)
    // A full pass is due while requested and served differ.
    std::atomic<uint64_t> m_fullRequested{1};
    uint64_t m_fullServed = 0;

    std::mutex m_alertLock;
    std::map<common::CodeID, StockDingPanData> m_alerts;

    std::atomic<uint64_t> m_passes{0};
    std::atomic<uint64_t> m_longestMergeNs{0};
    std::atomic<bool> m_newsLogged{false};
    PoolWork m_work;
};

// The process-wide manager (built by ISelfBlockManager::instance()).
SelfBlockManager* selfBlockManager();

} // namespace feedstore
