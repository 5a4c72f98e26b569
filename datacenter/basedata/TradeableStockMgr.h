// TradeableStockMgr: asks the business web service whether a security is tradeable in the
// business module (module type 1) and remembers the positive answers.
#pragma once

#include <memory>
#include <mutex>
#include <set>

#include "basedata/BaseDataSettings.h"
#include "datacenter/ITradeableStockMgr.h"

namespace feedstore {

class TradeableStockMgr final : public ITradeableStockMgr {
public:
    explicit TradeableStockMgr(std::shared_ptr<IBaseDataSettings> settings = {});
    bool searchStock(const common::CodeID& code) override;

    // The request body of a security: {"searchString":"600000.SH","typeCode":1,"moduleType":1}.
    static std::string searchBody(const common::CodeID& code);

private:
    std::shared_ptr<IBaseDataSettings> m_settings;
    std::mutex m_mutex;
    std::set<common::CodeID> m_tradeable;
};

} // namespace feedstore
