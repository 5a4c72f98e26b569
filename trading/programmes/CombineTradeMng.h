// The combination manager of an account (ICombineTrade.h) and its request senders: each
// request is made by the stock business logic's factory, sent synchronously through it, and
// its answer rows read into combination records.
#pragma once

#include "programmes/CombineProcesses.h"
#include "programmes/CombineRecords.h"
#include "trading/ICombineTrade.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace trading {

class IAccount;
class IMxDSEngine;
class IStockBiz;
class IBaseParam;
class ITradeDataCore;

struct CombineServices {
    std::string fundAccount;
    std::string branchNo;
    IInfoCenter* infoCenter = nullptr; // where the processes report; may be null
    IStockBiz* stock = nullptr;
    IMxDSEngine* engine = nullptr; // names and markets of the rows' stocks; may be null
    ITradeDataCore* core = nullptr; // the account's order rows the sent processes follow; may be null
};

class CCombineTradeMng final : public ICombineTradeMng {
public:
    explicit CCombineTradeMng(CombineServices services) : m_services(std::move(services)) {}
    static CombineServices servicesOf(IAccount* account);
    ~CCombineTradeMng();

    void Destroy() override { delete this; }
    bool Init() override;
    void Clear() override;
    int Entrust(const char* tradeUnit, int* tradeId) override;
    bool Withdraw(int tradeId) override;
    int EntrustCopy(const char* tradeUnit, int tradeId) override { return Entrust(tradeUnit, &tradeId); }
    ICombineList* NewCombineList() override { return new CCombineList(); }
    ICombineItem* NewCombineItem() override { return new CCombineItem(); }
    ICombineDetailList* NewCombineDetailList() override { return new CCombineDetailList(); }
    ICombineDetailItem* NewCombineDetailItem() override { return new CCombineDetailItem(); }
    ICombineProcessList* NewCombineProcessList() override { return new CCombineProcessList(); }
    ICombineProcessItem* NewCombineProcessItem() override { return new CCombineProcessItem(); }
    ICombineProcessDetailList* NewCombineProcessDetailList() override
    {
        return new CCombineProcessDetailList();
    }
    ICombineProcessDetailItem* NewCombineProcessDetailItem() override
    {
        return new CCombineProcessDetailItem();
    }
    ICombineList* GetCombineList() override;
    ICombineDetailList* GetDetailListByCode(const char* modelCode) override;
    ICombineDetailList* GetDetailList(int combineId) override;
    ICombineProcessList* GetProcessList(const char* combiNo, int flag) override;
    ICombineProcessDetailList* GetProcessDetailList(int tradeId, bool refresh) override;
    ICombineProcessItem* GetProcessItem(int tradeId) override;
    bool SetCombineDetails(const char* modelCode, ICombineDetailList* rows, int mode) override;
    std::string AddCombine(const char* name, const char* remark, int powerType) override;
    bool DeleteCombine(const char* modelCode) override;
    bool UpdateCombine(ICombineItem* combination, const char* name, const char* remark) override;
    bool IsCombineNameExist(const char* name) override;
    bool AddCombineDetail(const char* modelCode, ICombineDetailItem* row) override;
    bool UpdateCombineDetail(const char* modelCode, int rowId, int64_t value) override;
    bool DeleteCombineDetail(int combineId, ICombineDetailItem* row) override;
    bool DeleteAllCombineDetail(const char* modelCode) override;
    bool CreateProcess(const char* combiNo, int combineId, const char* tradeUnit, int* tradeId) override;
    bool ResetProcessDetail(int combineId, int tradeId) override;
    bool RemoveProcess(int tradeId) override;
    void SetProcessName(int tradeId, int ignored, const char* name) override;
    void SetProcessParam(int tradeId, int kind, double value) override;
    void GetProcessEntrustBS(int tradeId, int* direction) override;
    void RemoveListener(INotifyCallback* listener, int kind) override;
    int AddListener(INotifyCallback* listener, int kind) override;
    void RemoveProcessListener(INotifyCallback* listener, int ignored, int tradeId) override;
    int AddProcessListener(INotifyCallback* listener, int cookie, int tradeId) override;
    int CopyProcessDetails(int tradeId, ICombineProcessDetailList* into) override;

    // Each row's AbsRatio becomes its Ratio's share of the total (single precision; 0 for a
    // Ratio of 0 or less) when the two differ in ten-thousandths; the rows changed (each
    // also added to changed when given).
    static int RecomputeShares(ICombineDetailList& rows, std::vector<ICombineDetailItem*>* changed = nullptr);
    CCombineTradeEntrustMng* Processes() { return m_processes.get(); }

private:
    // The senders: false (or 0) when the request cannot be made or the counter refuses it.
    bool reqQueryCombine(CCombineList& into);
    int reqAddCombine(const char* name, int powerType, const char* remark, std::string& code);
    bool reqQueryCombineDetail(ICombineItem& combination, CCombineDetailList& into);
    int reqAddCombineDetail(ICombineDetailItem& row);
    bool reqRow(int type, ICombineDetailItem& row);
    bool reqDeleteCombineDetails(ICombineDetailList* rows);
    IBaseParam* make(int type);
    // The stock name and market of the row's code from the engine's code table, when found.
    void nameFromCodeTable(ICombineDetailItem& row);
    void notify(int code, intptr_t value);
    // The shares recomputed and the processes told of each share that changed.
    void recomputeShares(ICombineDetailList& rows);
    void tellProcesses(int kind, ICombineDetailItem* row);

    CombineServices m_services;
    bool m_initialised = false;
    CCombineList* m_combinations = nullptr;
    std::map<int, CCombineDetailList*> m_rows;
    int m_nextCombination = 0; // serials of combinations and rows together
    std::mutex m_listenerLock;
    std::vector<INotifyCallback*> m_listeners;
    std::unique_ptr<CCombineTradeEntrustMng> m_processes;
};

} // namespace trading
