// Trade configuration documents of any shape: the reader keeps or empties its configuration,
// and every lookup afterwards answers within its rules.
#include "CTradeConfigObj.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tradeconfig::CTradeConfigObj config;
    config.loadText(std::string(reinterpret_cast<const char*>(data), size), "fuzz input");
    if (trading::ITradeServerEntry* server = config.GetServerEntry("")) {
        server->GetAttribute("StockCell");
        trading::ITradeConfigPairList* entries = server->GetEntries();
        for (int i = 0; i <= entries->GetCount(); ++i)
            entries->GetAt(i);
        entries->Release();
        server->Release();
    }
    for (int type : {0, 20000})
        if (trading::ITradeConfigPairList* params = config.GetRequestParams(type))
            params->Release();
    config.QueryValue(0);
    return 0;
}
