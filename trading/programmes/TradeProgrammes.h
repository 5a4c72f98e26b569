// The objects of the trading programmes that the service object creates and hands out: the
// stop-loss and take-profit monitor, the spreadsheet reader and writer, and the arbitrage and
// query data objects (the information centre is programmes/InfoCenter.h).
#pragma once

#include "engine/DataList.h"
#include "engine/Interface.h"
#include "programmes/InfoCenter.h"

#include <string>
#include <vector>

class IMxQuoteSys;

namespace trading {

class IMxDSEngine;

class CTradeProfitMonitor {
public:
    CTradeProfitMonitor();
    ~CTradeProfitMonitor();
    CTradeProfitMonitor(const CTradeProfitMonitor&) = delete;
    CTradeProfitMonitor& operator=(const CTradeProfitMonitor&) = delete;

    void Initialize(IMxDSEngine* engine, IMxQuoteSys* quoteConfigSection);
    IMxDSEngine* engine() const { return m_engine; }
    IMxQuoteSys* quoteConfigSection() const { return m_quoteConfigSection; }

private:
    IMxDSEngine* m_engine = nullptr;
    IMxQuoteSys* m_quoteConfigSection = nullptr;
};

class ExcelRWFile {
public:
    // Registers itself with the trading service object found through the plug-in manager.
    ExcelRWFile();

    bool registered() const { return m_registered; }

private:
    std::string m_fileName;
    std::string m_sheetName;
    std::string m_firstText;
    std::string m_secondText;
    std::vector<std::string> m_items;
    void* m_openFile = nullptr;
    bool m_registered = false;
};

class CTradeArbitrageData {};

class CSqlite3QueryData {};

} // namespace trading
