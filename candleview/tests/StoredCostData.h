// A cost-distribution settings section held in memory: what was set (saves) and written to its
// file (writes), and how often; a write that fails keeps the change pending, as the storage does.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "config/ICostDataCfg.h"

class StoredCostData : public IMxCostData {
public:
    StoredCostData() = default;
    StoredCostData(std::vector<int> daysAgo, std::vector<int> recentDays,
                   std::vector<std::string> values)
        : ago(std::move(daysAgo)), recent(std::move(recentDays)), params(std::move(values))
    {
    }
    int Save() override
    {
        if (writeFails)
            return 0;
        ++writes;
        return 1;
    }
    int IsModified() override { return 0; }
    int GetCostData(std::vector<int>* a, std::vector<int>* b, std::vector<std::string>* p) override
    {
        a->insert(a->end(), ago.begin(), ago.end());
        b->insert(b->end(), recent.begin(), recent.end());
        p->insert(p->end(), params.begin(), params.end());
        return int(params.size());
    }
    int SetCostData(const std::vector<int>* a, const std::vector<int>* b,
                    const std::vector<std::string>* p) override
    {
        ago = *a;
        recent = *b;
        params = *p;
        ++saves;
        return int(params.size());
    }
    std::vector<int> ago, recent;
    std::vector<std::string> params;
    int saves = 0, writes = 0;
    bool writeFails = false;
};
