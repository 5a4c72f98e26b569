// The quote server's code-property table: every security of the table gets a record (created
// when missing) and its previous close; nothing else of the record changes.
#include <atomic>
#include <mutex>
#include <shared_mutex>

#include "basedata/CodePropertyMng.h"
#include "common/PerformanceTesting.h"
#include "common/StringOperator.h"
#include "support/FeedstoreLog.h"
#include "util/CodeText.h"

namespace feedstore {
namespace {

// Turns the server's market number of a stock into the market of its key. A number not listed here
// becomes MARKET_OTHER, so the stock still gets a record, filed under that market.
int32_t stockMarket(int32_t serverMarket)
{
    switch (serverMarket) {
    case 211001:
        return common::MARKET_SH;
    case 211002:
        return common::MARKET_SZ;
    case 211013:
        return common::MARKET_CSI;
    case 211014:
        return common::MARKET_BJ;
    case 211997:
        return common::MARKET_BK;
    case 211998:
        return common::MARKET_EX;
    default:
        return common::MARKET_OTHER;
    }
}

struct InsertNames {
    const char* probe;
    const char* debugText;
};

// Picks the probe name and log text for one kind. KIND_BLOCK has no case of its own and takes the
// default, as would an unlisted kind.
InsertNames insertNames(int32_t kind)
{
    switch (kind) {
    case common::KIND_STOCK:
        return {"CodePropertyMng::insertStockCode", "初始化个股属性： "};
    case common::KIND_INDEX:
        return {"CodePropertyMng::insertIndexProperty", "初始化指数属性： "};
    case common::KIND_FUND:
        return {"CodePropertyMng::insertFundProperty", "初始化基金属性： "};
    case common::KIND_BOND:
        return {"CodePropertyMng::insertBondProperty", "初始化债券属性： "};
    default:
        return {"CodePropertyMng::insertBlockProperty", "初始化板块属性： "};
    }
}

} // namespace

common::Result CodePropertyMng::insertProperty(PropertyTable& table, int32_t kind,
                                               const std::vector<CodePropertyRecord>& records)
{
    const InsertNames names = insertNames(kind);
    CPerformanceTesting probe(names.probe);
    FEEDSTORE_DEBUG(names.probe, "%s%zu", names.debugText, records.size());
    // Held exclusively for the whole batch, because getOrCreateProperty may add entries to the
    // map; updatePreClose on the same table waits until the batch is done.
    std::unique_lock<TableLock> lock(table.mutex);
    const size_t sizeBefore = table.map.size();
    for (const CodePropertyRecord& record : records) {
        common::CodeID code;
        code.kind = kind;
        // A block keeps its code text exactly as sent, neither trimmed nor split at a dot, and is
        // always keyed under MARKET_OTHER.
        if (kind == common::KIND_BLOCK) {
            code.market = common::MARKET_OTHER;
            code.code = record.code;
        } else {
            const std::string text = CStringOperator::trimmed(record.code);
            // "000300.SH" gives code "000300" and market text "SH". Without a dot, both are the
            // whole trimmed text. A stock ignores the market text and is keyed by the record's
            // market number instead.
            const size_t dot = text.find('.');
            code.code = dot == std::string::npos ? text : text.substr(0, dot);
            const std::string marketText = dot == std::string::npos ? text : text.substr(dot + 1);
            code.market = kind == common::KIND_STOCK ? stockMarket(record.market)
                                                     : util::marketTypeFromString(marketText);
        }
        common::PtrCodeProperty property = getOrCreateProperty(table.map, code);
        // The product is formed in single precision as the server's float price is, then
        // widened; readers see the old or the new value, never a torn one.
        const float scaled = record.preClose * 1000.0f;
        // Stored on every pass, so an existing previous close is overwritten, even by 0: 12.5 from
        // the server becomes 12500. The atomic store is needed because readers of the shared
        // record do not take the table's lock.
        std::atomic_ref<double>(property->preClose).store(static_cast<double>(scaled));
    }
    // The generation moves only when a record was added. New prices alone leave it, so readers of
    // codeKeyVersion do not look their codes up again after a plain price update.
    if (table.map.size() != sizeBefore)
        table.generation.fetch_add(1);
    return common::Result::ok();
}

common::Result CodePropertyMng::updatePreClose(const common::CodeID& code, double preClose,
                                               bool onlyWhenUnset, bool* changed, double limitUp,
                                               double limitDown)
{
    // Cleared first, so the two failure returns below also report that nothing was written.
    if (changed)
        *changed = false;
    PropertyTable* table = tableOf(code.kind);
    if (!table)
        return common::Result::fail("不可识别的代码类型[" + code.code + "]!");
    // The table's lock keeps the record in place; the field itself is written atomically, as
    // initProperty does, since readers of the shared record take no lock.
    std::shared_lock<TableLock> lock(table->mutex);
    auto found = table->map.find(code);
    if (found == table->map.end() || !found->second)
        return common::Result::fail("找不到代码[" + code.code + "]!");
    std::atomic_ref<double> value(found->second->preClose);
    double current = value.load();
    bool written = false;
    // The shared lock lets several updaters run at once, so the value is swapped in only if it is
    // still the one last read. A failed swap reloads current and the condition is tested again:
    // with onlyWhenUnset, a stored 0 takes the new close, but if another thread has put 12500
    // there meanwhile, the loop ends and changed stays false.
    while (!written && (!onlyWhenUnset || current < 0.001))
        written = value.compare_exchange_weak(current, preClose);
    if (written && limitUp > 0)
        std::atomic_ref<double>(found->second->limitUpPrice).store(limitUp);
    if (written && limitDown > 0)
        std::atomic_ref<double>(found->second->limitDownPrice).store(limitDown);
    if (changed)
        *changed = written;
    // Leaving an already set close alone is also a success; only changed tells the two outcomes
    // apart.
    return common::Result::ok();
}

common::Result CodePropertyMng::initProperty(const std::vector<CodePropertyRecord>& stocks,
                                             const std::vector<CodePropertyRecord>& indexes,
                                             const std::vector<CodePropertyRecord>& funds,
                                             const std::vector<CodePropertyRecord>& bonds,
                                             const std::vector<CodePropertyRecord>& blocks)
{
    CPerformanceTesting probe("CodePropertyMng::initProperty");
    common::Result result = common::Result::ok();
    result = insertProperty(m_stockTable, common::KIND_STOCK, stocks);
    result = insertProperty(m_indexTable, common::KIND_INDEX, indexes);
    result = insertProperty(m_fundTable, common::KIND_FUND, funds);
    result = insertProperty(m_bondTable, common::KIND_BOND, bonds);
    result = insertProperty(m_blockTable, common::KIND_BLOCK, blocks);
    {
        // The cached finance records are dropped with each new code table, so the next
        // getStockFinanceData of a stock asks the service again. Records already handed out stay
        // alive through their shared pointers.
        std::lock_guard<std::mutex> lock(m_financeMutex);
        m_financeCache.clear();
    }
    // Stocks whose last finance query failed may be asked again at once instead of waiting out
    // their back-off.
    m_financeBackoff.clear();
    return result;
}

} // namespace feedstore
