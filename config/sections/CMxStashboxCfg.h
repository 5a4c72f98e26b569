// CMxStashboxCfg: slot 19 on a read-only storage of its own over the system documents.
#pragma once

#include "config/IDataCacheCfg.h"

#include <map>
#include <memory>

class CConfigBase;
class TiXmlNode;

namespace prefstore {

class CMxStashboxCfg final : public IMxDatcCacheCfg {
public:
    CMxStashboxCfg(); // the data cache storage of the program's system documents
    explicit CMxStashboxCfg(CConfigBase* storage) : m_ready(storage ? 1 : 0), m_storage(storage) {}
    virtual ~CMxStashboxCfg() = default;

    int GetKLineIndexCount(int period) override { return figure(period, "indexcount", 0); }
    int GetKLineIndexCapability(int period) override { return figure(period, "indexcapability", -1); }
    int GetKLinePageCapability(int period) override;
    int GetCellWidth(const std::string& cellType, int defaultWidth) override;
    bool GetTickColRates(std::vector<double>* rates, const std::string& name, int count) override;

    static const char* PeriodType(int period);
    static bool ReadTickColRates(TiXmlNode* element, std::vector<double>* rates, int count);

private:
    int figure(int period, const char* attribute, int missing, bool* found = nullptr);

    int m_ready = 0;
    CConfigBase* m_storage = nullptr;
    std::map<int, int> m_pageCapability;
};

} // namespace prefstore
