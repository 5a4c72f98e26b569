// The model of the watch lists, its operations, the worker and the queued change tasks.
#include "selfblock/SelfBlockManager.h"

#include <algorithm>
#include <chrono>

#include "common/VersionDefine.h"
#include "datacenter/CLocalMessageServer.h"
#include "datacenter/ICodePropertyMng.h"
#include "datacenter/MessageRecords.h"
#include "support/FeedstoreLog.h"
#include "util/CodeText.h"

namespace feedstore {
namespace {

// Used where an empty name stands for the default group. The lookups that do not call it, such as
// isGroupExist and isStockInGroup, take an empty name literally.
std::string groupOrDefault(const std::string& name)
{
    return name.empty() ? std::string(defaultSelfGroupName()) : name;
}

// The longest the worker waits between passes when nobody wakes it.
constexpr auto kWorkerPeriod = std::chrono::seconds(60);

} // namespace

// Derives counts from list, for use after list was filled as a whole. holds() reads only counts,
// so a list changed without its counts gives wrong answers; the local changes keep both in step
// one code at a time.
void SelfGroupCodes::rebuildCounts()
{
    counts.clear();
    for (const common::CodeID& code : list)
        ++counts[code];
}

SelfBlockManager::SelfBlockManager(SelfBlockServices services)
    : m_services(std::move(services)), m_work(m_services.pool)
{
    if (!m_services.codes)
        m_services.codes = ICodePropertyMng::instance();
    if (!m_services.selfUrl.empty() && m_services.startWorker) {
        // Must be set before the thread starts, because workerLoop ends at once if it finds the
        // flag false.
        m_running = true;
        m_worker = std::thread([this] { workerLoop(); });
    }
}

SelfBlockManager::~SelfBlockManager()
{
    release();
}

// The order matters: m_stop first, so that queue() refuses new steps, then the worker is woken and
// joined, and the pool work is closed last. Joining from the worker itself would be joining its
// own thread.
void SelfBlockManager::release()
{
    m_stop = true;
    m_running = false;
    wakeWorker();
    // False when no worker was started or an earlier release already joined it, so the destructor
    // can call release again.
    if (m_worker.joinable())
        m_worker.join();
    m_work.close();
}

// False means the step will not run. A caller that did something the step was meant to finish,
// such as beginGroupRequest, has to finish it itself.
bool SelfBlockManager::queue(std::function<void()> step)
{
    if (m_stop)
        return false;
    return m_work.queue(std::move(step));
}

// ---- worker -------------------------------------------------------------------------------

void SelfBlockManager::wakeWorker()
{
    {
        // Setting the flag under the mutex closes the gap between the worker's check and its
        // sleep; without it the notification could fall into that gap and be lost until the period
        // ends.
        std::lock_guard<std::mutex> lock(m_workerMutex);
        m_wakePending = true;
    }
    m_workerWake.notify_all();
}

// A wake-up given while a pass runs is kept and starts the next pass at once; the worker does
// not hold its mutex during a pass, so waking it never waits for the server.
void SelfBlockManager::workerLoop()
{
    std::unique_lock<std::mutex> lock(m_workerMutex);
    while (m_running) {
        // Returns on a wake-up, a stop or the end of the period. The first pass therefore also
        // waits for up to 60 seconds unless something wakes the worker. The predicate absorbs
        // spurious wake-ups.
        m_workerWake.wait_for(lock, kWorkerPeriod, [this] { return m_wakePending || !m_running; });
        if (!m_running)
            break;
        // Cleared before the mutex is released, so a wake-up during the pass sets it again and is
        // not wiped out afterwards.
        m_wakePending = false;
        lock.unlock();
        updateSelfBlockFromServerInternal();
        // The limit starts at -1 and is asked for after each pass until it is known. m_running is
        // read again because release may have come during the pass.
        if (m_running && m_upperLimit.load() < 0)
            requestGroupUpperLimit();
        lock.lock();
    }
}

// ---- listeners and messages ---------------------------------------------------------------

void SelfBlockManager::registerCallBacker(ISelfBlockCallBacker* callBacker)
{
    if (!callBacker)
        return;
    // A listener registered twice is kept once, so it gets one call per notice and one unregister
    // removes it.
    std::unique_lock lock(m_groupLock);
    if (std::find(m_listeners.begin(), m_listeners.end(), callBacker) == m_listeners.end())
        m_listeners.push_back(callBacker);
}

void SelfBlockManager::unregisterCallBacker(ISelfBlockCallBacker* callBacker)
{
    {
        // This lock ends before m_notifyMutex is taken. Holding it while waiting would deadlock
        // with a running notice, which needs the group lock between two listeners.
        std::unique_lock lock(m_groupLock);
        auto found = std::find(m_listeners.begin(), m_listeners.end(), callBacker);
        if (found != m_listeners.end())
            m_listeners.erase(found);
    }
    // A notice running on another thread may be calling the listener right now: wait for it
    // to end, so that the listener may go once this returns. (A listener leaving from inside
    // its own notice holds the lock already.)
    std::lock_guard<std::recursive_mutex> calling(m_notifyMutex);
}

void SelfBlockManager::notifyCallBackers()
{
    // Held for the whole round, so rounds on different threads do not overlap and
    // unregisterCallBacker can wait for the end. It is recursive because a listener may unregister
    // from inside its own call.
    std::lock_guard<std::recursive_mutex> calling(m_notifyMutex);
    std::vector<ISelfBlockCallBacker*> listeners;
    {
        // The copy lets listeners come and go during the round without invalidating the loop. One
        // that registers now is told from the next round on.
        std::shared_lock lock(m_groupLock);
        listeners = m_listeners;
    }
    for (ISelfBlockCallBacker* listener : listeners) {
        {
            // One that left while the ones before it were told is not told.
            std::shared_lock lock(m_groupLock);
            if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
                continue;
        }
        // Called without the group lock, so the listener may read the model or register others;
        // under the shared lock, a call that takes the lock exclusively would deadlock.
        listener->onSelfBlockChanged();
    }
}

void SelfBlockManager::pushResultMessage(const std::string& text)
{
    common::MessageItem item;
    item.columnId = -2;
    item.content = text;
    if (m_services.pushMessage)
        m_services.pushMessage(item);
    else
        CLocalMessageServer::instance()->pushMsg(item);
}

// ---- reads --------------------------------------------------------------------------------

common::Result SelfBlockManager::syncFromServer(const std::string& groupName)
{
    // An empty name raises the request counter, which makes a full pass due. A name only becomes
    // the current group. Either way the call returns at once and the worker does the exchange.
    if (groupName.empty()) {
        m_fullRequested.fetch_add(1);
    } else {
        std::lock_guard<std::mutex> lock(m_currentLock);
        m_currentGroup = groupName;
    }
    wakeWorker();
    return common::Result::ok();
}

common::Result SelfBlockManager::getGroupList(std::vector<std::string>& names)
{
    // Names are appended to what the caller passed in; a refused call leaves the vector as it was.
    if (!m_initialised)
        return common::Result::fail("自选股管理模块尚未初始化！");
    std::shared_lock lock(m_groupLock);
    for (const SelfGroupInfo& info : m_groupList)
        names.push_back(info.groupName);
    return common::Result::ok();
}

// Answers the smaller of the codes held and the number in the group list: with 12 codes held and a
// stockNumber of 10 it gives 10. A group missing from either of the two gives -1, while an empty
// group gives 0.
int SelfBlockManager::getGroupStockCount(const std::string& groupName)
{
    const std::string name = groupOrDefault(groupName);
    std::shared_lock lock(m_groupLock);
    auto group = m_groups.find(name);
    if (group == m_groups.end())
        return -1;
    for (const SelfGroupInfo& info : m_groupList)
        if (info.groupName == name)
            return std::min(static_cast<int>(group->second.list.size()), info.stockNumber);
    return -1;
}

common::Result SelfBlockManager::getGroupStocks(const std::string& groupName,
                                                std::vector<common::CodeID>& codes)
{
    if (!m_initialised)
        return common::Result::fail("自选股管理模块尚未初始化！");
    const std::string name = groupOrDefault(groupName);
    bool changed = false;
    {
        std::lock_guard<std::mutex> lock(m_currentLock);
        // Reading a group also makes it the current one. Only a change wakes the worker, so a
        // table that reads the same group again and again does not start a pass each time.
        if (m_currentGroup != name) {
            m_currentGroup = name;
            changed = true;
        }
    }
    if (changed)
        wakeWorker();
    // The caller gets the codes the model holds now; what the woken pass brings shows up in a
    // later read.
    std::shared_lock lock(m_groupLock);
    auto group = m_groups.find(name);
    if (group == m_groups.end())
        return common::Result::fail("找不到指定分组！");
    codes = group->second.list;
    return common::Result::ok();
}

// Unlike getGroupStocks, this takes the name literally, does not touch the current group and does
// not wake the worker.
common::Result SelfBlockManager::getGroupStocksArray(const std::string& groupName,
                                                     std::vector<common::CodeID>& codes)
{
    if (!m_initialised)
        return common::Result::fail("自选股管理模块尚未初始化！");
    codes.clear();
    std::shared_lock lock(m_groupLock);
    auto group = m_groups.find(groupName);
    if (group == m_groups.end())
        return common::Result::fail("找不到指定分组！");
    codes = group->second.list;
    return common::Result::ok();
}

common::Result SelfBlockManager::getAllSelfStocks(std::vector<common::CodeID>& codes)
{
    std::shared_lock lock(m_groupLock);
    // The keys of the per-code records, so a code held by several groups appears once. The codes
    // come in map order, not in the order of a group.
    for (const auto& entry : m_stocks)
        codes.push_back(entry.first);
    return common::Result::ok();
}

bool SelfBlockManager::isSelfStock(const common::CodeID& code)
{
    std::shared_lock lock(m_groupLock);
    return m_stocks.count(code) != 0;
}

bool SelfBlockManager::isGroupExist(const std::string& groupName)
{
    std::shared_lock lock(m_groupLock);
    return m_groups.count(groupName) != 0;
}

bool SelfBlockManager::isStockInGroup(const common::CodeID& code, const std::string& groupName)
{
    std::shared_lock lock(m_groupLock);
    auto group = m_groups.find(groupName);
    return group != m_groups.end() && group->second.holds(code);
}

bool SelfBlockManager::isStockInAnyGroup(const common::CodeID& code)
{
    // The table is copied under the shared lock and searched after it is released, so writers wait
    // for the copy but not for the search. The answer describes the moment of the copy.
    SelfGroupTable copy;
    {
        std::shared_lock lock(m_groupLock);
        copy = m_groups;
    }
    for (const auto& group : copy)
        if (group.second.holds(code))
            return true;
    return false;
}

std::vector<SelfGroupInfo> SelfBlockManager::getGroupListWithNumber()
{
    std::shared_lock lock(m_groupLock);
    return m_groupList;
}

// ---- local changes ------------------------------------------------------------------------

void SelfBlockManager::holdCodeLocked(const common::CodeID& code)
{
    // groupCount says how many times groups hold the code. A code in two groups stands at 2, and
    // its record goes only when dropCodeLocked has been called for both.
    auto found = m_stocks.find(code);
    if (found == m_stocks.end()) {
        SelfStockInfo info;
        info.groupCount = 1;
        info.code = code;
        m_stocks.emplace(code, info);
    } else {
        ++found->second.groupCount;
    }
}

void SelfBlockManager::markChangedLocked(const std::string& groupName)
{
    // One serial runs over all groups and the list. If a pass began at serial 7 and this change
    // gets 8, merge can tell that the group changed after the pass began.
    m_groupChanged[groupName] = ++m_changeSerial;
}

void SelfBlockManager::markListChangedLocked()
{
    m_listChanged = ++m_changeSerial;
}

void SelfBlockManager::beginGroupRequest(const std::string& groupName)
{
    std::unique_lock lock(m_groupLock);
    // A count and not a flag, because several requests of one group can overlap: with two under
    // way, the first to come back leaves 1 and the group stays protected.
    ++m_requestsInFlight[groupName];
    markChangedLocked(groupName);
}

void SelfBlockManager::endGroupRequest(const std::string& groupName)
{
    std::unique_lock lock(m_groupLock);
    auto found = m_requestsInFlight.find(groupName);
    if (found != m_requestsInFlight.end() && --found->second <= 0)
        m_requestsInFlight.erase(found);
    // Marked again at the end because a pass may have fetched the group after the request went out
    // but before the server applied it. The new serial makes that fetch older than the change.
    markChangedLocked(groupName);
}

void SelfBlockManager::dropCodeLocked(const common::CodeID& code)
{
    auto found = m_stocks.find(code);
    // The record is erased at zero, which is what turns isSelfStock false. A code without a record
    // is ignored.
    if (found != m_stocks.end() && --found->second.groupCount <= 0)
        m_stocks.erase(found);
}

// Returns only the codes that were really inserted, so that a refused addition can be undone
// without removing codes the group held before.
std::vector<common::CodeID> SelfBlockManager::addCodesLocal(const std::string& groupName,
                                                            const std::vector<common::CodeID>& codes)
{
    std::vector<common::CodeID> inserted;
    std::unique_lock lock(m_groupLock);
    markChangedLocked(groupName);
    auto group = m_groups.find(groupName);
    if (group == m_groups.end())
        return inserted;
    // Stays null if the group is in the table but not in the list; the codes are then changed
    // without a number to adjust. The pointer is good only while the lock is held.
    SelfGroupInfo* info = nullptr;
    for (SelfGroupInfo& entry : m_groupList)
        if (entry.groupName == groupName) {
            info = &entry;
            break;
        }
    SelfGroupCodes& held = group->second;
    std::vector<common::CodeID> front;
    for (const common::CodeID& code : codes) {
        // Catches repeats within the call as well, because counts is raised in this loop: of A, A,
        // B only A and B are inserted.
        if (held.holds(code))
            continue;
        front.push_back(code);
        ++held.counts[code];
        holdCodeLocked(code);
        if (info)
            ++info->stockNumber;
        inserted.push_back(code);
    }
    // A, B, C added in one call give C, B, A ahead of the codes already there.
    held.list.insert(held.list.begin(), front.rbegin(), front.rend());
    return inserted;
}

std::vector<SelfBlockManager::RemovedCode>
SelfBlockManager::removeCodesLocal(const std::string& groupName,
                                   const std::vector<common::CodeID>& codes)
{
    std::vector<RemovedCode> removed;
    std::unique_lock lock(m_groupLock);
    markChangedLocked(groupName);
    auto group = m_groups.find(groupName);
    if (group == m_groups.end())
        return removed;
    SelfGroupInfo* info = nullptr;
    for (SelfGroupInfo& entry : m_groupList)
        if (entry.groupName == groupName) {
            info = &entry;
            break;
        }
    SelfGroupCodes& held = group->second;
    for (const common::CodeID& code : codes) {
        auto found = std::find(held.list.begin(), held.list.end(), code);
        if (found == held.list.end())
            continue;
        // The position is the one at the moment of this removal. From A, B, C, D, removing B and C
        // records 1 for both, since C has moved up by then. It must be read before the erase,
        // which invalidates the iterator.
        removed.push_back({code, static_cast<size_t>(found - held.list.begin())});
        held.list.erase(found);
        auto count = held.counts.find(code);
        if (count != held.counts.end() && --count->second <= 0)
            held.counts.erase(count);
        dropCodeLocked(code);
        if (info)
            --info->stockNumber;
    }
    return removed;
}

// Puts removed codes back where they were, the latest removal undone first, so that every code
// returns to the place it had before the whole removal.
void SelfBlockManager::restoreCodesLocal(const std::string& groupName,
                                         const std::vector<RemovedCode>& removed)
{
    std::unique_lock lock(m_groupLock);
    markChangedLocked(groupName);
    auto group = m_groups.find(groupName);
    if (group == m_groups.end())
        return;
    SelfGroupInfo* info = nullptr;
    for (SelfGroupInfo& entry : m_groupList)
        if (entry.groupName == groupName) {
            info = &entry;
            break;
        }
    SelfGroupCodes& held = group->second;
    // With B and C both recorded at 1 and A, D left, C goes in first and gives A, C, D, then B
    // gives A, B, C, D. Forward order would give A, C, B, D.
    for (auto it = removed.rbegin(); it != removed.rend(); ++it) {
        if (held.holds(it->code))
            continue; // came back meanwhile (a pass)
        // The list may have become shorter since the removal; the limit then puts the code at the
        // end instead of past it.
        const size_t at = std::min(it->position, held.list.size());
        held.list.insert(held.list.begin() + static_cast<std::ptrdiff_t>(at), it->code);
        ++held.counts[it->code];
        holdCodeLocked(it->code);
        if (info)
            ++info->stockNumber;
    }
}

// ---- code changes: the model first, the server on the pool --------------------------------

common::Result SelfBlockManager::addStockToGroup(const std::string& groupName,
                                                 const std::vector<common::CodeID>& codes)
{
    const std::string name = groupOrDefault(groupName);
    // Begun before the model changes, so that no merge can slip in between and replace the group
    // with the server's older state.
    beginGroupRequest(name);
    std::vector<common::CodeID> inserted = addCodesLocal(name, codes);
    // The step captures copies, because it runs on the pool after the caller's arguments may be
    // gone. It sends all the codes, including those the group already held.
    const bool queued = queue([this, name, codes, inserted] {
        common::Result result = concernStockByGroup(name, codes);
        if (!result.success) {
            FEEDSTORE_ERROR("DoAddStockToGroupTask::doTask", "添加自选股失败，错误信息：%s",
                            result.message.c_str());
            // Only what this addition put in goes out again; codes held before stay.
            std::vector<RemovedCode> ignored = removeCodesLocal(name, inserted);
            (void)ignored;
        }
        // Comes after the undo, so the group stays protected until the model is settled, and
        // before the listeners are told.
        endGroupRequest(name);
        pushResultMessage(result.message);
        notifyCallBackers();
    });
    // No step will run to end the request. Left open, the count would keep the group from taking
    // the server's state in later merges.
    if (!queued)
        endGroupRequest(name);
    // Success means only that the change was accepted locally. The server's answer reaches the
    // user through pushResultMessage.
    return common::Result::ok();
}

common::Result SelfBlockManager::addOneStockToGroup(const std::string& groupName,
                                                    const common::CodeID& code)
{
    common::Result result = addStockToGroup(groupName, {code});
    // The refresh is a separate step and does not look at whether the server took the addition.
    // Without a news service one log line is written, and m_newsLogged shares that single line
    // with deleteOneStockFromGroup.
    if (result.success)
        queue([this] {
            if (m_services.updateNews)
                m_services.updateNews();
            else if (!m_newsLogged.exchange(true))
                FEEDSTORE_INFO("DoUpdateNewsFromServerTask::doTask",
                               "资讯服务尚未提供，自选股资讯不刷新");
        });
    return result;
}

common::Result SelfBlockManager::deleteStockFromGroup(const std::string& groupName,
                                                      const std::vector<common::CodeID>& codes)
{
    const std::string name = groupOrDefault(groupName);
    beginGroupRequest(name);
    // The removed codes are kept with their positions, so a refusal by the server restores the
    // order as well as the membership.
    std::vector<RemovedCode> removed = removeCodesLocal(name, codes);
    const bool queued = queue([this, name, codes, removed] {
        common::Result result = cancelConcernByGroup(name, codes);
        if (!result.success) {
            FEEDSTORE_ERROR("DoDeleteStockFromGroupTask::doTask", "删除自选股失败，错误信息：%s",
                            result.message.c_str());
            restoreCodesLocal(name, removed);
        }
        endGroupRequest(name);
        pushResultMessage(result.message);
        notifyCallBackers();
    });
    if (!queued)
        endGroupRequest(name);
    return common::Result::ok();
}

common::Result SelfBlockManager::deleteOneStockFromGroup(const std::string& groupName,
                                                         const common::CodeID& code)
{
    common::Result result = deleteStockFromGroup(groupName, {code});
    if (result.success)
        queue([this] {
            if (m_services.updateNews)
                m_services.updateNews();
            else if (!m_newsLogged.exchange(true))
                FEEDSTORE_INFO("DoUpdateNewsFromServerTask::doTask",
                               "资讯服务尚未提供，自选股资讯不刷新");
        });
    return result;
}

void SelfBlockManager::deleteStockFromAllGroups(const common::CodeID& code)
{
    std::vector<std::string> names;
    {
        // The names are copied because deleteOneStockFromGroup takes the group lock exclusively,
        // which would deadlock under this shared lock. Every group gets a request, whether or not
        // it holds the code.
        std::shared_lock lock(m_groupLock);
        for (const auto& group : m_groups)
            names.push_back(group.first);
    }
    for (const std::string& name : names)
        deleteOneStockFromGroup(name, code);
}

void SelfBlockManager::switchCodeGroup(const std::string& oldGroup, const std::string& newGroup,
                                       const std::list<common::CodeID>& codes)
{
    // The model is not touched before the step runs; the whole switch is left to doSwitchCodeGroup
    // on the pool.
    queue([this, oldGroup, newGroup, codes] {
        common::Result result = doSwitchCodeGroup(oldGroup, newGroup, codes);
        std::string text = result.message;
        if (text.empty())
            text = result.success ? "更换自选股板块成功！" : "更换自选股板块失败！";
        pushResultMessage(text);
    });
}

} // namespace feedstore
