/*
 * Keeps five in-memory tables of security records, one per kind, and answers lookups by code, by
 * text key and by sector kind. init fills them from the disk caches and queues a network refresh;
 * doMaintainTask queues later ones. Each table has its own reader-writer lock and a generation
 * number, which the derived indexes compare to learn that they are out of date. start and release
 * open and close the background work and may follow one another repeatedly.
 */
#include "basedata/CodePropertyMng.h"

#include "common/FilePath.h"
#include "common/HttpHelper.h"
#include "common/PerformanceTesting.h"
#include "common/TimeHelper.h"
#include "maintain/MaintainThread.h"
#include "support/FeedstoreLog.h"
#include "util/CodeText.h"

namespace feedstore {

// Empty services are replaced by the production ones before the store joins maintenance, because
// doMaintainTask may be called from then on.
CodePropertyMng::CodePropertyMng(CodePropertyServices services) : m_services(std::move(services))
{
    if (!m_services.settings)
        m_services.settings = productionBaseDataSettings();
    if (m_services.cacheFolder.empty())
        m_services.cacheFolder =
            IFilePath::instance()->GetFolder(IFilePath::FOLDER_INSTALL) + "/system/kwoconfig";
    joinMaintenance();
}

CodePropertyMng::~CodePropertyMng()
{
    release();
}

void CodePropertyMng::joinMaintenance()
{
    std::lock_guard<std::mutex> lock(m_maintenanceMutex);
    // The flag makes joining repeatable: the constructor joins, and the start that follows finds
    // it set and adds no second entry. leaveMaintenance relies on it the same way when release
    // runs again from the destructor.
    if (!m_services.joinMaintenance || m_inMaintenance)
        return;
    MaintainThread::instance().addTask(this);
    m_inMaintenance = true;
}

void CodePropertyMng::leaveMaintenance()
{
    std::lock_guard<std::mutex> lock(m_maintenanceMutex);
    if (!m_inMaintenance)
        return;
    MaintainThread::instance().removeTask(this);
    m_inMaintenance = false;
}

// False means the task was not taken because the work is closed. An injected queue gets the task
// wrapped by m_work.guarded, so it stays tied to the store's work there too.
bool CodePropertyMng::queue(std::function<void()> task)
{
    if (m_services.queueTask) {
        if (!m_work.isOpen())
            return false;
        m_services.queueTask(m_work.guarded(std::move(task)));
        return true;
    }
    return m_work.queue(std::move(task));
}

bool CodePropertyMng::backgroundGet(const std::string& address, std::string& body)
{
    // Passes on the same stopping state that updateBasicData tests between its steps.
    return HttpHelper::getInstance()->get(address, body, m_work.stopping());
}

common::Result CodePropertyMng::init()
{
    // Both caches are read on the calling thread, so their contents are in place before the
    // download is queued. Their results are dropped: a missing or damaged cache does not make init
    // fail.
    readLocalBaseData();
    readLocalBKIndexConstituentData();
    if (!queue([this] { updateBasicData(); }))
        FEEDSTORE_INFO("CodePropertyMng::init", "代码属性模块已停止，不下载基础信息");
    return common::Result::ok();
}

common::Result CodePropertyMng::start()
{
    // Opening comes first, because queue refuses tasks while the work is closed and init would
    // then skip the download.
    m_work.open();
    joinMaintenance();
    return init();
}

// The maintenance part goes first, so no new refresh is queued while the work is closed.
void CodePropertyMng::release()
{
    leaveMaintenance();
    m_work.close();
}

CodePropertyMng::PropertyTable* CodePropertyMng::tableOf(int32_t kind)
{
    switch (kind) {
    case common::KIND_STOCK:
        return &m_stockTable;
    case common::KIND_FUND:
        return &m_fundTable;
    case common::KIND_INDEX:
        return &m_indexTable;
    case common::KIND_BOND:
        return &m_bondTable;
    case common::KIND_BLOCK:
        return &m_blockTable;
    default:
        return nullptr;
    }
}

// The hottest call of the data centre: one shared lock and one map lookup, the shared record
// itself handed out. It runs without the timing probe of the other getters: the probe's name
// text and its process-wide collection lock would make every reader wait for every other.
common::Result CodePropertyMng::getCodeProperty(const common::CodeID& code,
                                                common::PtrCodeProperty& property)
{
    PropertyTable* table = tableOf(code.kind);
    if (!table)
        return common::Result::fail("不可识别的代码类型[" + code.code + "]!");
    {
        std::shared_lock<TableLock> lock(table->mutex);
        auto found = table->map.find(code);
        if (found != table->map.end()) {
            property = found->second;
            return common::Result::ok();
        }
    }
    // These four index codes succeed even when the table lacks them. The caller gets a new record
    // holding only the code; it is not stored, so two such calls return different objects.
    if (code.kind == common::KIND_INDEX && (code.code == "000001" || code.code == "399001" ||
                                            code.code == "399006" || code.code == "000688")) {
        property = std::make_shared<common::CodeProperty>(code);
        return common::Result::ok();
    }
    // Indexed by the kind, so the order of the texts must follow the KIND_ values. tableOf has
    // already turned away kinds without a table; a kind added there needs a text here.
    static const char* const texts[] = {"找不到股票代码[", "找不到基金代码[", "找不到指数代码[",
                                        "找不到债券代码[", "找不到板块代码["};
    return common::Result::fail(texts[code.kind] + code.code + "]!");
}

common::Result CodePropertyMng::listTable(PropertyTable& table,
                                          std::vector<common::PtrCodeProperty>& list)
{
    std::shared_lock<TableLock> lock(table.mutex);
    list.clear();
    list.reserve(table.map.size());
    // Only the pointers are copied. The records are shared with the table, and the list keeps them
    // alive after replaceTable has swapped the table out.
    for (const auto& entry : table.map)
        list.push_back(entry.second);
    return common::Result::ok();
}

common::Result CodePropertyMng::getStockCodeProperty(std::vector<common::PtrCodeProperty>& list)
{
    CPerformanceTesting probe("CodePropertyMng::getStockCodeProperty");
    return listTable(m_stockTable, list);
}

common::Result CodePropertyMng::getIndexCodeProperty(std::vector<common::PtrCodeProperty>& list)
{
    CPerformanceTesting probe("CodePropertyMng::getIndexCodeProperty");
    return listTable(m_indexTable, list);
}

common::Result CodePropertyMng::getFundCodeProperty(std::vector<common::PtrCodeProperty>& list)
{
    CPerformanceTesting probe("CodePropertyMng::getFundCodeProperty");
    return listTable(m_fundTable, list);
}

common::Result CodePropertyMng::getBondCodeProperty(std::vector<common::PtrCodeProperty>& list)
{
    CPerformanceTesting probe("CodePropertyMng::getBondCodeProperty");
    return listTable(m_bondTable, list);
}

common::Result CodePropertyMng::getSysBlockCodeProperty(std::vector<common::PtrCodeProperty>& list)
{
    CPerformanceTesting probe("CodePropertyMng::getSysBlockCodeProperty");
    return listTable(m_blockTable, list);
}

// The sectors are filed under the name of their kind ("行业板块", "概念板块", "地域板块" and the
// others of the sector table); the lists are rebuilt whenever the sector table changed, in the
// table's code order.
void CodePropertyMng::refreshSectorKindLists()
{
    // Lock order is the key mutex first, then the sector table's. Code that holds the sector
    // table's lock must therefore not call addCodeKey or addMarketSectors, which take the key
    // mutex.
    std::unique_lock<std::shared_mutex> lock(m_codeKeyMutex);
    std::shared_lock<TableLock> tableLock(m_blockTable.mutex);
    const uint64_t generation = m_blockTable.generation.load();
    // Tested again under the lock: another thread may have rebuilt the lists while this one
    // waited.
    if (generation == m_codeListGeneration)
        return;
    m_codeListMap.clear();
    for (const auto& entry : m_blockTable.map)
        if (entry.second && !entry.second->groupName.empty())
            m_codeListMap[entry.second->groupName].push_back(entry.first);
    m_codeListGeneration = generation;
}

common::Result CodePropertyMng::findCodeIDs(const std::string& text,
                                            std::vector<common::CodeID>& codes)
{
    // A comparison of two atomics, so the usual call does without the exclusive lock.
    if (m_blockTable.generation.load() != m_codeListGeneration.load())
        refreshSectorKindLists();
    std::shared_lock<std::shared_mutex> lock(m_codeKeyMutex);
    auto found = m_codeListMap.find(text);
    if (found == m_codeListMap.end())
        return common::Result::fail("找不到对应的代码！");
    // The caller's list is replaced only on a hit; a failure leaves it untouched.
    codes = found->second;
    return common::Result::ok();
}

common::Result CodePropertyMng::findCodeID(const std::string& text, common::CodeID& code)
{
    {
        // Full keys such as "101001.BK" are matched here. The lock ends with this block, before
        // the stock index takes its own locks.
        std::shared_lock<std::shared_mutex> lock(m_codeKeyMutex);
        auto found = m_codeKeyMap.find(text);
        if (found != m_codeKeyMap.end()) {
            code = found->second;
            return common::Result::ok();
        }
    }
    // The length is in bytes. "101001" without its market is therefore looked up among the stocks
    // only, never among the sectors.
    if (text.size() == 6)
        return findStockCodeID(text, code);
    return common::Result::fail("找不到对应的代码！");
}

// The 6-character index is rebuilt whenever the stock table changed since it was built, so
// stocks added later (a new base-data table, a new quote-server record) are found as well.
common::Result CodePropertyMng::findStockCodeID(const std::string& text, common::CodeID& code)
{
    // An exclusive lock even for plain lookups, since any of them may have to rebuild the index.
    // It is taken before the stock table's lock, and that order must hold elsewhere.
    std::lock_guard<std::mutex> lock(m_stockCodeIndexMutex);
    {
        std::shared_lock<TableLock> tableLock(m_stockTable.mutex);
        const uint64_t generation = m_stockTable.generation.load();
        if (generation != m_stockCodeIndexGeneration) {
            m_stockCodeIndex.clear();
            // The market is not part of this key: when two stocks share a code, the later one in
            // table order wins.
            for (const auto& entry : m_stockTable.map)
                m_stockCodeIndex[entry.first.code] = entry.first;
            m_stockCodeIndexGeneration = generation;
        }
    }
    auto found = m_stockCodeIndex.find(text);
    if (found == m_stockCodeIndex.end())
        return common::Result::fail("找不到代码[" + text + "!]");
    code = found->second;
    return common::Result::ok();
}

void CodePropertyMng::doMaintainTask()
{
    uint32_t date = 0, time = 0;
    // Without a server time the value becomes 0, which lies below the window, so nothing is
    // queued.
    if (!TimeHelper::getServerTime(date, time))
        date = time = 0;
    if (time < 80000000 || time > 103000000)
        return;
    const int64_t now = TimeHelper::getLocalSecondTime();
    int64_t reference = m_maintainReference.load();
    // The first call inside the window only notes the time. With a reference of 1000, a call at
    // 1599 does nothing and one at 1600 queues a refresh and moves the reference to 1600. The
    // reference is not reset when the window closes, so the first call in the next window can
    // queue at once.
    if (reference == 0) {
        m_maintainReference.compare_exchange_strong(reference, now);
        return;
    }
    // The exchange lets only one of several simultaneous callers queue the refresh. The reference
    // moves even if queue refuses the task, so the next try comes 600 seconds later.
    if (now >= reference + 600 && m_maintainReference.compare_exchange_strong(reference, now))
        queue([this] { updateBasicData(); });
}

common::PtrCodeProperty CodePropertyMng::getOrCreateProperty(PropertyMap& table,
                                                             const common::CodeID& code)
{
    // A code seen twice gets its existing record back, with the fields already filled. No lock is
    // taken and no generation raised, so a caller working on a live table must see to both.
    common::PtrCodeProperty& slot = table[code];
    if (!slot)
        slot = std::make_shared<common::CodeProperty>(code);
    return slot;
}

// The new contents are swapped in under the exclusive lock; the old ones are freed after it
// is released, so readers wait only for the exchange of two map heads.
void CodePropertyMng::replaceTable(PropertyTable& table, PropertyMap& fresh)
{
    {
        std::unique_lock<TableLock> lock(table.mutex);
        table.map.swap(fresh);
        // Raised under the exclusive lock, so an index builder holding the shared lock reads a
        // number that matches the contents.
        table.generation.fetch_add(1);
    }
    PropertyMap old;
    // Leaves the caller's map empty; the former contents go when old leaves scope, while records
    // still held by readers live on.
    old.swap(fresh);
}

void CodePropertyMng::addCodeKey(const common::CodeID& code)
{
    // The key text is built before the lock to keep the exclusive section short. A key added again
    // takes the newer code.
    std::string key = CodeIdToCodeMarket(code);
    std::unique_lock<std::shared_mutex> lock(m_codeKeyMutex);
    m_codeKeyMap[std::move(key)] = code;
    m_codeKeyVersion.fetch_add(1, std::memory_order_release);
}

void CodePropertyMng::addMarketSectors()
{
    std::unique_lock<std::shared_mutex> lock(m_codeKeyMutex);
    // Only the key map gets these sectors, not the sector table, so findCodeID can find one that
    // getCodeProperty does not know. Repeating the call rewrites the same four entries.
    for (const char* sector : {"101001", "101002", "101003", "101004"})
        m_codeKeyMap[std::string(sector) + ".BK"] =
            common::CodeID(common::KIND_BLOCK, common::MARKET_BK, sector);
    m_codeKeyVersion.fetch_add(1, std::memory_order_release);
}

std::string CodePropertyMng::getConfigFilePath(const std::string& fileName) const
{
    return m_services.cacheFolder + "/" + fileName;
}

std::string CodePropertyMng::detailBaseUrl() const
{
    // Returns a copy made under the lock, because a refresh may set a new address while other
    // threads read it.
    std::lock_guard<std::mutex> lock(m_detailUrlMutex);
    return m_detailBaseUrl;
}

void CodePropertyMng::setDetailBaseUrl(const std::string& url)
{
    std::lock_guard<std::mutex> lock(m_detailUrlMutex);
    m_detailBaseUrl = url;
}

bool CodePropertyMng::serviceAddresses(BaseDataAddresses& out)
{
    return m_services.settings && m_services.settings->addresses(out);
}

} // namespace feedstore
