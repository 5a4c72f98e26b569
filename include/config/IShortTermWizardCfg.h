// IMxShortTermWizard: slot 23, the market event catalogue of
// system/kwosetting/market_monitor_config.xml and the user's chosen events
// ("//ShortTermWizard" of the system documents).
#pragma once

#include "config/ICfgBase.h"

#include <cstdint>
#include <string>
#include <vector>

class IMxShortTermWizard : public INotify {
public:
    virtual void ReloadEvents() = 0; // 2
    // slot 3: 0 for an unknown event; 1 otherwise, the outputs filled when the market class
    // (low four bits cleared) lists it.
    virtual int GetMarketEvent(uint16_t marketType, int eventId, std::string& name, int& decimal1,
                               int& decimal2, std::string& suffix, std::string& seperator) = 0;
    virtual int GetEventList(std::vector<unsigned>& ids, std::vector<std::string>& names) = 0; // 4
    virtual int GetChosenEvents(std::vector<unsigned>& ids) = 0;       // 5
    virtual int SetChosenEvents(const std::vector<unsigned>& ids) = 0; // 6

protected:
    ~IMxShortTermWizard() = default;
};
