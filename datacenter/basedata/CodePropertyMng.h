// CodePropertyMng: the store behind ICodePropertyMng. Five property tables (one per kind, each
// a shared mutex and an ordered map of shared records), the key map from code.MARKET texts to
// code ids, the ex-rights and finance caches, the base-data download with its disk caches, the
// sector constituents and the trading-day start-up services.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string>
#include <vector>

#include "basedata/BaseDataSettings.h"
#include "basedata/QueryBackoff.h"
#include "basedata/TableLock.h"
#include "datacenter/ICodePropertyMng.h"
#include "datacenter/IServer.h"
#include "support/PoolWork.h"

namespace Json {
class Value;
}
class BasicData;
class BkData;

namespace feedstore {
namespace fields {
class RecordTexts;
}

using PropertyMap = std::map<common::CodeID, common::PtrCodeProperty>;
using SectorConstituentMap = std::map<common::CodeID, std::vector<common::CodeID>>;

// One record of the quote server's code-property table as the quote server client decodes it:
// the code text (code or code.MARKET), the stock market number (211001 ...; stocks only) and the
// previous close as the server sends it.
struct CodePropertyRecord {
    std::string code;
    int32_t market = 0;
    float preClose = 0;
};

struct CodePropertyServices {
    std::shared_ptr<IBaseDataSettings> settings; // empty: the production settings
    std::string cacheFolder;                     // empty: <install>/system/kwoconfig
    bool joinMaintenance = true;                 // register with the maintenance thread
    // Runs background work (default: the common thread pool, withdrawn again by release).
    std::function<void(std::function<void()>)> queueTask;
    // Receives each new sector membership (default: ISystemBlockManager::instance()).
    std::function<void(const SectorConstituentMap&)> handOverSectors;
    // Receives the trading days (default: the common trade calendar).
    std::function<void(const std::set<uint32_t>&)> setTradingDays;
};

class CodePropertyMng final : public ICodePropertyMng, public IMaintainTask {
public:
    explicit CodePropertyMng(CodePropertyServices services = {});
    ~CodePropertyMng() override;

    // ICodePropertyMng, in its slot order.
    common::Result init() override;
    common::Result getCodeProperty(const common::CodeID& code,
                                   common::PtrCodeProperty& property) override;
    common::Result getExitRightInfo(const common::CodeID& code,
                                    std::vector<common::ExcludeRightInfo>& infos) override;
    common::Result getChipDistribution(const CostDistributionRequest& request,
                                       CostDistributionData& data) override;
    common::Result getDepthData(const common::CodeID& code, DepthData& data) override;
    common::Result getStockFinanceData(const common::CodeID& code,
                                       common::PtrFinanceData& data) override;
    common::Result getStockCodeProperty(std::vector<common::PtrCodeProperty>& list) override;
    common::Result getIndexCodeProperty(std::vector<common::PtrCodeProperty>& list) override;
    common::Result getFundCodeProperty(std::vector<common::PtrCodeProperty>& list) override;
    common::Result getBondCodeProperty(std::vector<common::PtrCodeProperty>& list) override;
    common::Result getSysBlockCodeProperty(std::vector<common::PtrCodeProperty>& list) override;
    common::Result findCodeIDs(const std::string& text,
                               std::vector<common::CodeID>& codes) override;
    common::Result findCodeID(const std::string& text, common::CodeID& code) override;

    // IMaintainTask: the morning base-data refresh.
    void doMaintainTask() override;

    // The data centre's start: background work is taken again after a release, the morning
    // refresh rejoins the maintenance thread, then init.
    common::Result start();
    // The data centre's stop: the store leaves the maintenance thread, refreshes still queued
    // are withdrawn, and running refreshes and date-time queries are ended (their exchanges
    // give up) and waited for. Until the next start, init reads the caches only.
    void release();

    // The quote server's code-property table (called on its socket thread).
    common::Result initProperty(const std::vector<CodePropertyRecord>& stocks,
                                const std::vector<CodePropertyRecord>& indexes,
                                const std::vector<CodePropertyRecord>& funds,
                                const std::vector<CodePropertyRecord>& bonds,
                                const std::vector<CodePropertyRecord>& blocks);
    common::Result initTradeDaysFromHolidays(const std::set<uint32_t>& holidays);
    // Writes the previous close (price times 1000) of a known security into its shared record,
    // from any thread: under the table's lock, the value stored atomically so readers never see
    // it torn. onlyWhenUnset: only a record whose previous close is below 0.001 takes it.
    // Fails with the lookup's text for an unknown security; changed tells whether it was written.
    // Limit prices above 0 (same unit) are written with a previous close that was written.
    common::Result updatePreClose(const common::CodeID& code, double preClose, bool onlyWhenUnset,
                                  bool* changed = nullptr, double limitUp = 0, double limitDown = 0);

    // Base data: the whole refresh, its two downloads and the cache loads.
    common::Result updateBasicData();
    common::Result getBaseDataInfo();
    common::Result readLocalBaseData();
    bool parseBaseData(const Json::Value& reply, BasicData& message);
    void parseBaseDataFromPB(const BasicData& message);
    common::Result getBKIndexConstituent();
    common::Result readLocalBKIndexConstituentData();
    common::Result parseBKIndexConstituentData(const std::string& text, BkData& message);
    common::Result parseBKIndexConstituentData(const BkData& message);

    // Server clock and trading days (the data centre's date-time task).
    common::Result getServerTime();
    common::Result initTradeDays();

    // Reply parsers of the detail queries.
    static common::Result parseIsSuccess(const std::string& reply, Json::Value& root);
    static common::Result parseExcludeRightInfo(const std::string& reply,
                                                std::vector<common::ExcludeRightInfo>& out);
    static common::Result parseFinanceData(const std::string& reply, common::FinanceData& record);
    static common::Result parseDepthData(const std::string& reply, DepthData& out);
    static common::Result parseChipDistribution(const std::string& reply,
                                                CostDistributionData& out);
    // The POST body of the chip-distribution query.
    static std::string chipDistributionBody(const CostDistributionRequest& request);

    static common::PtrCodeProperty getOrCreateProperty(PropertyMap& table,
                                                       const common::CodeID& code);
    static std::string getJsonText(const Json::Value& value, const char* key);

    std::string getConfigFilePath(const std::string& fileName) const;
    std::string detailBaseUrl() const;
    void setDetailBaseUrl(const std::string& url);
    // Changes whenever findCodeID may answer a key text otherwise than before (a key added, the
    // stock table replaced or grown): a reader that keeps answers asks again once it moved.
    uint64_t codeKeyVersion() const
    {
        return m_codeKeyVersion.load(std::memory_order_acquire) +
               m_stockTable.generation.load(std::memory_order_acquire);
    }

private:
    struct PropertyTable {
        mutable TableLock mutex;
        PropertyMap map;
        std::atomic<uint64_t> generation{0}; // changes with every swap or insert of a record
    };

    PropertyTable* tableOf(int32_t kind);
    common::Result listTable(PropertyTable& table, std::vector<common::PtrCodeProperty>& list);
    common::Result findStockCodeID(const std::string& text, common::CodeID& code);
    void replaceTable(PropertyTable& table, PropertyMap& fresh);
    void addCodeKey(const common::CodeID& code);
    void addMarketSectors();
    void refreshSectorKindLists();
    bool queue(std::function<void()> task);
    // Hands the sectors to the system sector manager; a refresh that leaves fewer sectors or
    // members than were held logs both counts.
    void handOverSectors(const SectorConstituentMap& sectors, bool refresh);
    // One HTTP GET of the background work; it gives up once the store is being released.
    bool backgroundGet(const std::string& address, std::string& body);
    void joinMaintenance();
    void leaveMaintenance();
    bool serviceAddresses(BaseDataAddresses& out);
    common::Result insertProperty(PropertyTable& table, int32_t kind,
                                  const std::vector<CodePropertyRecord>& records);

    // Per-kind workers of the base data (JSON into a new table and the message; message back).
    void parseStockBaseData(const Json::Value& kind, PropertyMap& table, BasicData& message);
    void parseFundBaseData(const Json::Value& kind, PropertyMap& table, BasicData& message);
    void parseBondBaseData(const Json::Value& kind, PropertyMap& table, BasicData& message);
    void parseIndexBaseData(const Json::Value& kind, PropertyMap& table, BasicData& message);
    void parseBlockBaseData(const Json::Value& kind, PropertyMap& table, BasicData& message);
    // Counts a record of the reply being parsed; false (the record is skipped) when one of its
    // texts did not convert.
    bool acceptRecordTexts(const fields::RecordTexts& texts, const char* kind,
                           const std::string& key);
    void loadStockBaseData(const BasicData& message);
    void loadFundBaseData(const BasicData& message);
    void loadBondBaseData(const BasicData& message);
    void loadIndexBaseData(const BasicData& message);
    void loadBlockBaseData(const BasicData& message);

    CodePropertyServices m_services;

    PropertyTable m_stockTable;
    PropertyTable m_indexTable;
    PropertyTable m_fundTable;
    PropertyTable m_bondTable;
    PropertyTable m_blockTable;

    std::shared_mutex m_codeKeyMutex;
    std::map<std::string, common::CodeID> m_codeKeyMap;
    std::atomic<uint64_t> m_codeKeyVersion{0}; // bumped with every change of m_codeKeyMap
    std::map<std::string, std::vector<common::CodeID>> m_codeListMap; // sector kind name → sectors
    std::atomic<uint64_t> m_codeListGeneration{~0ull}; // of the sector table the lists were built from

    std::mutex m_stockCodeIndexMutex;
    std::map<std::string, common::CodeID> m_stockCodeIndex;
    uint64_t m_stockCodeIndexGeneration = ~0ull;

    std::shared_mutex m_exRightMutex;
    std::map<common::CodeID, std::vector<common::ExcludeRightInfo>> m_exRightCache;
    QueryBackoff m_exRightBackoff;

    std::mutex m_financeMutex;
    std::map<common::CodeID, common::PtrFinanceData> m_financeCache;
    QueryBackoff m_financeBackoff;

    mutable std::mutex m_detailUrlMutex;
    std::string m_detailBaseUrl;

    // The records of the base-data reply being parsed (parseBaseData's thread only).
    struct ReplyTexts {
        size_t records = 0;
        std::vector<std::string> refused; // "kind key" of records whose texts did not convert
        bool refusedWhole = false;
    } m_replyTexts;

    std::mutex m_refreshMutex; // one refresh at a time
    std::string m_queryBasicUrl;
    std::string m_queryBKIndexConstituentUrl;
    std::mutex m_heldSectorsMutex;
    size_t m_heldSectors = 0; // counts of the last hand-over
    size_t m_heldMembers = 0;

    std::atomic<int64_t> m_maintainReference{0};

    std::mutex m_maintenanceMutex;
    bool m_inMaintenance = false;
    // The background work (refreshes, date-time queries); its stop flag ends their exchanges.
    PoolWork m_work;
};

// The process-wide store as its own class, for the data centre's callers of initProperty and
// initTradeDaysFromHolidays (the quote server client's code-property table and holidays).
CodePropertyMng* codePropertyStore();

} // namespace feedstore
