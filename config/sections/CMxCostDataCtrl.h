// CMxCostDataCtrl (slot 16, K-line storage) and CMxFormualCfg (slot 13, formula storage).
#pragma once

#include "config/ICostDataCfg.h"
#include "config/IFormulaCfg.h"
#include "sections/CStorageSection.h"

namespace prefstore {

// Holds the storage pointer without owning it: the destructor deletes nothing, so the storage must
// outlive this object.
class CMxCostDataCtrl final : public CStorageSection<IMxCostData> {
public:
    CMxCostDataCtrl(); // the shared K-line storage
    // m_ready is 1 exactly when storage is non-null, and the methods test it before they use
    // m_storage. The default constructor delegates here, so a missing shared storage ends in the
    // same state.
    explicit CMxCostDataCtrl(CConfigBase* storage) : m_storage(storage), m_ready(storage ? 1 : 0) {}
    virtual ~CMxCostDataCtrl() = default;

    int GetCostData(std::vector<int>* huoYanShanDays, std::vector<int>* huoYueDuDays,
                    std::vector<std::string>* params) override;
    int SetCostData(const std::vector<int>* huoYanShanDays, const std::vector<int>* huoYueDuDays,
                    const std::vector<std::string>* params) override;

protected:
    CConfigBase* Storage() override { return m_ready ? m_storage : nullptr; }

private:
    CConfigBase* m_storage = nullptr;
    int m_ready = 0;
};

// Follows the ownership and readiness rules of CMxCostDataCtrl, but its setters return the
// storage's own result, or 0 without a storage.
class CMxFormualCfg final : public CStorageSection<IMxFormualCfg> {
public:
    CMxFormualCfg(); // the shared formula storage
    explicit CMxFormualCfg(CConfigBase* storage) : m_storage(storage), m_ready(storage ? 1 : 0) {}
    virtual ~CMxFormualCfg() = default;

    std::string GetSelectTime() override;
    std::string GetStockRange() override;
    int GetOption() override;
    int SetSelectTime(const std::string& value) override;
    int SetStockRange(const std::string& value) override;
    int SetOption(int value) override;

protected:
    // Gives the base class the storage the getters use, or null if there is none.
    CConfigBase* Storage() override { return m_ready ? m_storage : nullptr; }

private:
    CConfigBase* m_storage = nullptr;
    int m_ready = 0;
};

} // namespace prefstore
