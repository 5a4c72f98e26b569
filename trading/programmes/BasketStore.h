// The one reader and writer of an account's basket database: baskets, basket stocks, runs,
// run rows and orders in their tables, numbered by the id counters of TradeMaxNo, and the
// runs of earlier days moved to the history database beside it. Works through the data
// cache's SQLite service; every value is bound, texts go in as UTF-8 and come back as GBK.
#pragma once

#include "programmes/BasketRecords.h"
#include "trading/ISqlite3DB.h"

#include <string>

namespace trading {

// Today's local date as YYYYMMDD (each part 0 when the local time cannot be read).
int GetTodayYmd();
// The local time as HHMMSS.
int GetNowHms();

class CBasketStore {
public:
    // Which rows of a run table a load reads.
    enum class Rows { OfTrade, All, NotOfDate };

    CBasketStore();
    CBasketStore(const CBasketStore&) = delete;
    CBasketStore& operator=(const CBasketStore&) = delete;

    void SetService(ISqlite3DB* service) { m_service = service; }
    // The template file and the user folder ("User/" of the install folder by default).
    void SetFolders(const std::string& templatePath, const std::string& userFolder);

    // Opens the account's database, copying the template on the first start. 1 when it is
    // open; 0 (nothing opened) for a fund account that is not a plain name, without template,
    // or when the copy or the open fails.
    int Open(const std::string& fundAccount);
    bool IsOpen() const { return m_live != nullptr; }
    ISqlite3Connection* Connection() { return m_live; }
    int CommitOrRollback();

    int GetMaxNo(int maxType);
    int Counter(int maxType) const;

    bool LoadBaskets(const std::string& fundAccount, IBasketList* list);
    int AddBasket(const std::string& fundAccount, const std::string& name, const std::string& remark,
                  int createDate);
    bool UpdateBasket(int basketId, const std::string& name, const std::string& remark, bool remarkOnly);
    bool DeleteBasketByName(const std::string& name);
    bool LoadBasketDetails(int basketId, IBasketDetailList* list);
    int AddBasketDetail(int basketId, const std::string& code, const std::string& name, int exchangeType,
                        int64_t entrustAmount, int ratio, int entrustBS, double absRatio);
    bool UpdateBasketDetail(IBasketDetailItem* detail);
    bool UpdateAbsRatio(int basketDetailId, double absRatio);
    bool DeleteBasketDetails(int basketId);

    int AddProcess(IBasketProcessItem* run);
    // The ProcessID of each row is written into it; false when the batch failed.
    bool AddProcessDetails(int tradeId, IBasketProcessDetailList* rows);
    // Stores the records given (each gets its EntrustID); false when the batch failed.
    bool AddEntrustDetails(IBasketEntrustDetailList* records);
    bool LoadProcesses(Rows which, int value, IBasketProcessList* list);
    bool LoadProcessDetails(Rows which, int value, IBasketProcessDetailList* list);
    bool LoadEntrustDetails(Rows which, int value, IBasketEntrustDetailList* list);
    bool DeleteProcess(int tradeId);
    // Writes a finished run's totals, its rows' fills and its orders' states (no transaction
    // of its own: the caller brackets it).
    bool WriteRunResults(IBasketProcessItem* run, IBasketProcessDetailList* rows,
                         IBasketEntrustDetailList* records);

    // Moves the runs of earlier days, their rows and orders to the history database. The live
    // rows go only after the history commit succeeded; false when something was kept back.
    bool ArchiveOldRuns();
    // The history file of the opened account (for tests and diagnostics).
    std::string HistoryPath() const { return m_historyPath; }
    std::string AccountPath() const { return m_accountPath; }

private:
    bool execute(const char* text, const SqlValues& values);
    IDataList* query(const char* text, const SqlValues& values);
    ISqlite3Connection* openCopyOfTemplate(const std::string& path);
    bool storeCounter(int maxType);
    int nextId(int maxType);

    ISqlite3DB* m_service = nullptr;
    ISqlite3Connection* m_live = nullptr;
    ISqlite3Connection* m_history = nullptr;
    std::string m_templatePath;
    std::string m_userFolder;
    std::string m_accountPath;
    std::string m_historyPath;
    int m_counters[5] = {};
};

// Whether a fund account can name a folder: letters, digits, "_" or "-", 1 to 32 of them.
bool IsPlainFundAccount(const std::string& fundAccount);

} // namespace trading
