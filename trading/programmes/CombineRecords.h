// Combination records and lists (ICombineRecords.h); the process records hold their fields
// with the basket records' field macros.
#pragma once

#include "programmes/BasketRecords.h"
#include "programmes/OwningList.h"
#include "trading/ICombineRecords.h"

namespace trading {

// One combination. The getters return strings by value, so a pointer from GetModelCode().c_str()
// lives only until the end of the full expression it is used in.
class CCombineItem final : public ICombineItem {
public:
    // Null is stored as empty text by each of the text setters, because building a std::string
    // from a null pointer is undefined.
    void SetEnOperatorNo(const char* value) override { m_operator = value ? value : ""; }
    std::string GetEnOperatorNo() override { return m_operator; }
    void SetModelCode(const char* value) override { m_code = value ? value : ""; }
    std::string GetModelCode() override { return m_code; }
    void SetModelName(const char* value) override { m_name = value ? value : ""; }
    std::string GetModelName() override { return m_name; }
    // Decides how the amounts of the combination's rows are read: with 1 they are quantities to
    // entrust, with 2 they are weights.
    void SetPowerType(int value) override { m_powerType = value; }
    int GetPowerType() override { return m_powerType; }
    void SetRemark(const char* value) override { m_remark = value ? value : ""; }
    std::string GetRemark() override { return m_remark; }
    int GetId() override { return m_id; }
    // The id is numbered locally by the trade manager and is not part of the counter's answer, so
    // it identifies a combination only within the running manager.
    void SetId(int value) override { m_id = value; }

private:
    std::string m_operator, m_code, m_name, m_remark;
    int m_powerType = 0;
    int m_id = 0;
};

// One stock row of a combination. The plain setters do not keep related fields in step; whoever
// changes the amount must also set the entrust amount or the ratio, and have the shares worked out
// again.
class CCombineDetailItem final : public ICombineDetailItem {
public:
    void SetModelCode(const char* value) override { m_code = value ? value : ""; }
    std::string GetModelCode() override { return m_code; }
    void SetExchangeType(const char* value) override { m_exchange = value ? value : ""; }
    std::string GetExchangeType() override { return m_exchange; }
    void SetStockCode(const char* value) override { m_stock = value ? value : ""; }
    std::string GetStockCode() override { return m_stock; }
    void SetAmount(int64_t value) override { m_amount = value; }
    int64_t GetAmount() override { return m_amount; }
    int GetCombineID() override { return m_combineId; }
    // Holds the local id of the combination the row belongs to, while SetId numbers the row
    // itself.
    void SetCombineID(int value) override { m_combineId = value; }
    int GetId() override { return m_id; }
    void SetId(int value) override { m_id = value; }
    std::string GetStockName() override { return m_name; }
    void SetStockName(const char* value) override { m_name = value ? value : ""; }
    void SetMarket(int value) override { m_market = value; }
    // Stays 0 until the stock is found in the code table, and Find compares it.
    int GetMarket() override { return m_market; }
    int64_t GetEntrustAmount() override { return m_entrustAmount; }
    void SetEntrustAmount(int64_t value) override { m_entrustAmount = value; }
    int GetEntrustBS() override { return m_direction; }
    void SetEntrustBS(int value) override { m_direction = value; }
    int GetRatio() override { return m_ratio; }
    void SetRatio(int value) override { m_ratio = value; }
    // The row's part of the ratio total, from 0 to 1 when the ratios are not negative. With ratios
    // 1 and 3 the rows hold 0.25 and 0.75.
    double GetAbsRatio() override { return m_share; }
    void SetAbsRatio(double value) override { m_share = value; }
    void CopyTo(ICombineDetailItem* target) override;
    std::string GetText() override;

private:
    std::string m_code, m_exchange, m_stock, m_name;
    int64_t m_amount = 0, m_entrustAmount = 0;
    int m_combineId = 0, m_id = 0, m_market = 0, m_direction = 0, m_ratio = 0;
    double m_share = 0;
};

// The three Exists checks are the matching finds compared with null, so they follow the same rule
// for a null text. Its records are not copied by a Clone of CCopyingList, unlike those of the
// lists below.
class CCombineList final : public COwningList<ICombineList, ICombineItem, CCombineItem> {
public:
    ICombineItem* FindById(int id) override;
    ICombineItem* FindByCode(const char* modelCode) override;
    ICombineItem* FindByName(const char* modelName) override;
    bool NameExists(const char* modelName) override { return FindByName(modelName) != nullptr; }
    bool IdExists(int id) override { return FindById(id) != nullptr; }
    bool CodeExists(const char* modelCode) override { return FindByCode(modelCode) != nullptr; }
};

// The field list is expanded once to hold the fields and once to copy them, so a field added to
// the list takes part in both.
class CCombineProcessItem final : public ICombineProcessItem {
public:
    void CopyTo(ICombineProcessItem* target) override
    {
        // The copy macro writes through target, so null has to be stopped here.
        if (target && target != this) {
            QV_COMBINE_RUN_FIELDS(QV_COPY_FIELD)
        }
    }
    QV_RECORD_HELPERS
    QV_COMBINE_RUN_FIELDS(QV_HOLD_FIELD)
};

// Expands to nothing. Passed as the second macro of a field list, it leaves the fields handed to
// that macro out of the expansion.
#define QV_SKIP_FIELD(kind, name)

// Its field list takes two macros. Both groups are held, but CopyTo passes QV_SKIP_FIELD for the
// second, so a copy keeps its own values in those fields.
class CCombineProcessDetailItem final : public ICombineProcessDetailItem {
public:
    void SetExchangeType(const char* value) override { m_exchange = value ? value : ""; }
    std::string GetExchangeType() override { return m_exchange; }
    void CopyTo(ICombineProcessDetailItem* target) override
    {
        if (target && target != this) {
            QV_COMBINE_RUN_ROW_FIELDS(QV_COPY_FIELD, QV_SKIP_FIELD)
        }
    }
    QV_RECORD_HELPERS
    QV_COMBINE_RUN_ROW_FIELDS(QV_HOLD_FIELD, QV_HOLD_FIELD)

private:
    std::string m_exchange;
};

class CCombineEntrustDetailItem final : public ICombineEntrustDetailItem {
public:
    bool IsFinished() override;
    bool IsNotWithdrawable() override;
    void CopyTo(ICombineEntrustDetailItem* target) override
    {
        if (target && target != this) {
            QV_COMBINE_ENTRUST_FIELDS(QV_COPY_FIELD)
        }
    }
    QV_RECORD_HELPERS
    QV_COMBINE_ENTRUST_FIELDS(QV_HOLD_FIELD)
};

// Clone and CopyTo of the lists that copy their records (Base a COwningList).
template <class Base, class Self> class CCopyingList : public Base {
public:
    using Interface = typename Base::InterfaceType;
    // Self must be the final list class, since it is what gets created. The new list holds its own
    // records and belongs to the caller.
    Interface* Clone() override
    {
        auto* copy = new Self();
        CopyTo(copy);
        return copy;
    }
    int CopyTo(Interface* target) override
    {
        // Copying a list into itself would add to m_records while the loop walks it, which
        // invalidates the iterators.
        if (target && target != this)
            for (auto* record : this->m_records) {
                // The target makes the record, so its type suits the target list and the source
                // keeps its own.
                auto* made = target->NewItem();
                record->CopyTo(made);
                // Add may refuse, as CCombineDetailList does for a repeated stock code, and a
                // refused record still belongs to this loop.
                if (!target->Add(made))
                    delete made;
            }
        // This is the size of the source, also for a null target or when the target refused some
        // records. It is not the number added.
        return this->GetCount();
    }
};

// Find and FindById are not part of the interface, so callers need the concrete type to use them.
class CCombineDetailList final
    : public CCopyingList<COwningList<ICombineDetailList, ICombineDetailItem, CCombineDetailItem>,
                          CCombineDetailList> {
public:
    bool Add(ICombineDetailItem* item) override;
    // Drops the pointers without deleting the rows. Use it only when something else owns them;
    // DeleteAll is the call for discarding them.
    void RemoveAll() override { m_records.clear(); }
    void Sort(const char* key, int descending) override;
    std::string GetText() override;
    // The row of that stock code and market, or null.
    ICombineDetailItem* Find(const std::string& stockCode, int market);
    ICombineDetailItem* FindById(int id);
};

// Trade processes, looked up by trade id. A null result from TakeById and -1 from IndexOf both
// mean that no process has the id.
class CCombineProcessList final
    : public CCopyingList<
          COwningList<ICombineProcessList, ICombineProcessItem, CCombineProcessItem>,
          CCombineProcessList> {
public:
    int IndexOf(int tradeId) override;
    bool DeleteById(int tradeId, int* position) override;
    ICombineProcessItem* TakeById(int tradeId) override;
    // As in the detail list, the processes themselves live on and need another owner.
    void RemoveAll() override { m_records.clear(); }
    void Sort(const char* key, int descending) override;
};

// Rows of one process. IndexOf goes by the combine detail id, whereas Find needs both stock code
// and market.
class CCombineProcessDetailList final
    : public CCopyingList<COwningList<ICombineProcessDetailList, ICombineProcessDetailItem,
                                      CCombineProcessDetailItem>,
                          CCombineProcessDetailList> {
public:
    int IndexOf(int combineDetailId) override;
    ICombineProcessDetailItem* TakeAt(int index) override;
    ICombineProcessDetailItem* Find(const char* stockCode, int market) override;
    void RemoveAll() override { m_records.clear(); }
    void Sort(const char* key, int descending) override;
};

class CCombineEntrustDetailList final
    : public CCopyingList<COwningList<ICombineEntrustDetailList, ICombineEntrustDetailItem,
                                      CCombineEntrustDetailItem>,
                          CCombineEntrustDetailList> {};

} // namespace trading
