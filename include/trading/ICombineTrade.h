// The combination manager of an account: the combinations kept on the counter for the
// account's fund account and their rows, loaded on first use and kept until Clear, created,
// renamed and deleted on the counter and mirrored locally, with the rows' weight shares kept.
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
    virtual void RemoveListener(INotifyCallback* listener, int kind) = 0;
    virtual int AddListener(INotifyCallback* listener, int kind) = 0; // -1 unless kind 11

protected:
    ~ICombineTradeMng() = default;
};

} // namespace trading
