// IMxCostData: slot 16, the cost distribution diagram's day lists ("HuoYanShanData",
// "HuoYueDuData") and parameter texts ("SetData") of the K-line documents.
#pragma once

#include "config/ICfgBase.h"

#include <string>
#include <vector>

class IMxCostData : public INotify {
public:
    // slot 2: appends to the three lists; the number of texts in params.
    virtual int GetCostData(std::vector<int>* huoYanShanDays, std::vector<int>* huoYueDuDays,
                            std::vector<std::string>* params) = 0;
    // slot 3: writes the lists into the user overlay and saves it; the number of texts.
    virtual int SetCostData(const std::vector<int>* huoYanShanDays,
                            const std::vector<int>* huoYueDuDays,
                            const std::vector<std::string>* params) = 0;

protected:
    ~IMxCostData() = default;
};
