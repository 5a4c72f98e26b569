// The combination manager of an account: the combinations kept on the counter for the
// account's fund account and their rows, loaded on first use and kept until Clear, created,
// renamed and deleted on the counter and mirrored locally, with the rows' weight shares kept.
// Trade processes turn a combination into one entrust per stock (see the slots below).
// Listeners of kind 11 are told (cookie 11, a CombineNotice) when a combination was added
// (code 0, value the ICombineItem*), deleted (1, its id) or renamed (2, the ICombineItem*).
// Failures are return values (false, null, an empty text, -1); the manager shows nothing.
#pragma once

#include "trading/ICombineRecords.h"
#include "trading/IInterface.h"

#include <cstdint>
#include <string>

namespace trading {

struct CombineNotice {
    int code = 0;
    intptr_t value = 0;
};

class ICombineTradeMng {
public:
    virtual void Destroy() = 0;
    virtual bool Init() = 0;
    virtual void Clear() = 0;
    // Sends a trade process's rows as one combination entrust through the trade unit; a local
    // process takes the counter's batch number, written back. 0 for no such process or
    // nothing to entrust (the information centre says so); each refused row goes there too.
    virtual int Entrust(const char* tradeUnit, int* tradeId) = 0;
    // Withdraws what of a sent process is still open; false for a local or finished one.
    virtual bool Withdraw(int tradeId) = 0;
    virtual int EntrustCopy(const char* tradeUnit, int tradeId) = 0;
    virtual ICombineList* NewCombineList() = 0;
    virtual ICombineItem* NewCombineItem() = 0;
    virtual ICombineDetailList* NewCombineDetailList() = 0;
    virtual ICombineDetailItem* NewCombineDetailItem() = 0;
    virtual ICombineProcessList* NewCombineProcessList() = 0;
    virtual ICombineProcessItem* NewCombineProcessItem() = 0;
    virtual ICombineProcessDetailList* NewCombineProcessDetailList() = 0;
    virtual ICombineProcessDetailItem* NewCombineProcessDetailItem() = 0;
    // The cached list; the first call (and each after a failed one) asks the counter.
    virtual ICombineList* GetCombineList() = 0;
    virtual ICombineDetailList* GetDetailListByCode(const char* modelCode) = 0;
    // The cached rows; on a miss asked of the counter (a failed query caches an empty list).
    virtual ICombineDetailList* GetDetailList(int combineId) = 0;
    // The sent processes of a combination number: with flag 0 those known (the processes' own
    // records: empty the list without deleting before releasing it), else asked of the counter.
    virtual ICombineProcessList* GetProcessList(const char* combiNo, int flag) = 0;
    // A process's rows (the process's own list); a sent one's asked of the counter when empty
    // or on refresh. Quotes change the rows on the engine's thread: windows read a copy.
    virtual ICombineProcessDetailList* GetProcessDetailList(int tradeId, bool refresh) = 0;
    virtual ICombineProcessItem* GetProcessItem(int tradeId) = 0;
    // Sends rows to the counter and keeps those it accepted: mode 1 adds the given rows, 2
    // replaces every row by them (an empty list deletes all), 3 adds those whose stock and
    // market no row has, 4 also changes the amounts of those that match; other modes add
    // nothing. A non-empty list given in mode 1 or 2 is the manager's from then on.
    virtual bool SetCombineDetails(const char* modelCode, ICombineDetailList* rows, int mode) = 0;
    // The new combination's code; empty when the name is in use or the counter refused.
    virtual std::string AddCombine(const char* name, const char* remark, int powerType) = 0;
    virtual bool DeleteCombine(const char* modelCode) = 0;
    virtual bool UpdateCombine(ICombineItem* combination, const char* name, const char* remark) = 0;
    virtual bool IsCombineNameExist(const char* name) = 0;
    // The row's amount is its quantity or weight by the combination's power type; a copy is kept.
    virtual bool AddCombineDetail(const char* modelCode, ICombineDetailItem* row) = 0;
    virtual bool UpdateCombineDetail(const char* modelCode, int rowId, int64_t value) = 0;
    virtual bool DeleteCombineDetail(int combineId, ICombineDetailItem* row) = 0;
    virtual bool DeleteAllCombineDetail(const char* modelCode) = 0;
    // Opens a local process of a combination (a new negative trade number is written back when
    // the given one names none); ResetProcessDetail fills its rows from the combination's.
    virtual bool CreateProcess(const char* combiNo, int combineId, const char* tradeUnit, int* tradeId) = 0;
    virtual bool ResetProcessDetail(int combineId, int tradeId) = 0;
    virtual bool RemoveProcess(int tradeId) = 0;
    virtual void SetProcessName(int tradeId, int ignored, const char* name) = 0;
    // 10 price type, 11 offset unit (6 ticks, else percent), 12 offset, 13 trade type (1 units,
    // 2 money value), 14 units or value, 15 direction, 16 use holdings; a sent process takes
    // the price settings only.
    virtual void SetProcessParam(int tradeId, int kind, double value) = 0;
    virtual void GetProcessEntrustBS(int tradeId, int* direction) = 0;
    // Kind 11: the manager's notices; kind 12: the process keeper's (5 removed, 8 row
    // refreshed, 23 sent).
    virtual void RemoveListener(INotifyCallback* listener, int kind) = 0;
    virtual int AddListener(INotifyCallback* listener, int kind) = 0; // -1 unless kind 11 or 12
    virtual void RemoveProcessListener(INotifyCallback* listener, int ignored, int tradeId) = 0;
    // A process's own notices with the cookie (6 row added, 7 removed, 9 emptied, 17 quantity,
    // 20 price, 25 quote snapshot, 26 pushed quote); -1 for no such process.
    virtual int AddProcessListener(INotifyCallback* listener, int cookie, int tradeId) = 0;
    // Copies of a process's rows taken under its lock; the number copied.
    virtual int CopyProcessDetails(int tradeId, ICombineProcessDetailList* into) = 0;

protected:
    ~ICombineTradeMng() = default;
};

} // namespace trading
