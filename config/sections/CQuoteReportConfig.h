// CQuoteReportConfig: slot 35 (IQuoteReportConfig), read once from the report-tab storage.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "config/IQuoteReportCfg.h"

class CConfigBase;

namespace prefstore {

// One tab item. Its fields are filled by CQuoteReportConfig::init, and the code list stays empty
// unless the item is of type market.
class CChangeTabItemInfo final : public IChangeTabItemInfo {
public:
    virtual ~CChangeTabItemInfo() = default;
    int GetType() override { return m_type; }
    const char* GetValue() override { return m_value.c_str(); }
    const char* GetId() override { return m_id.c_str(); }
    // Null until parseMarket has run; afterwards the array holds GetCodeCount records and belongs
    // to this item.
    const common::CodeID* GetCodes() override { return m_array ? m_array->data() : nullptr; }
    // An index past the end gives a default record, so callers need no range check.
    common::CodeID GetCode(unsigned index) override
    {
        return index < m_codes.size() ? m_codes[index] : common::CodeID();
    }
    int GetCodeCount() override { return static_cast<int>(m_codes.size()); }

    void parseMarket(const std::string& value);

    // 0 market, 1 block, 2 param, -1 when the type is absent or none of these.
    int m_type = -1;
    std::string m_id;
    std::string m_typeText;
    std::string m_value;
    std::vector<common::CodeID> m_codes;
    std::unique_ptr<std::vector<common::CodeID>> m_array;
};

class CQuoteReportConfig final : public IQuoteReportConfig {
public:
    CQuoteReportConfig(); // the shared report-tab storage
    explicit CQuoteReportConfig(CConfigBase* storage);
    virtual ~CQuoteReportConfig() = default;

    int GetCount() override { return static_cast<int>(m_items.size()); }
    // The item stays owned by the section; a negative or too large index gives null.
    IChangeTabItemInfo* GetItem(int index) override
    {
        return index >= 0 && index < GetCount() ? m_items[static_cast<size_t>(index)].get() : nullptr;
    }

private:
    void init(CConfigBase* storage);
    std::vector<std::unique_ptr<CChangeTabItemInfo>> m_items;
};

} // namespace prefstore
