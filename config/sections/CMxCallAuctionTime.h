// CMxCallAuctionTime: slot 24 on its own storage of system/kwosetting/callauctiontime.xml
// (no built-in default, never written). Answers are cached per market and period.
#pragma once

#include "config/ICallAuctionTimeCfg.h"

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

class CConfigBase;

namespace prefstore {

class CMxCallAuctionTime final : public IMxCallAuctionTimeCfg {
public:
    CMxCallAuctionTime(); // the program's callauctiontime.xml
    explicit CMxCallAuctionTime(std::string file);
    virtual ~CMxCallAuctionTime();

    int Save() override { return 0; }
    int IsModified() override { return 0; }
    void ResetAuctionTimes() override;
    AuctionTimeRecord GetAuctionTime(uint16_t market, int period) override;

    // HHMM to minutes after midnight.
    static int MinutesOfHhmm(int value) { return value - (value / 100) * 40; }

private:
    void load();

    std::string m_file;
    int m_loaded = 0;
    std::unique_ptr<CConfigBase> m_storage;
    std::unordered_map<std::string, AuctionTimeRecord> m_cache;
    std::mutex m_mutex;
};

} // namespace prefstore
