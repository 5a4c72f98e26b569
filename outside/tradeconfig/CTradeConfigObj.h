// The trade configuration stand-in: server entries, per-request-type parameters and forwarded
// integer queries, read from "system/kwoconfig/TradeConfig.xml" of the install folder:
//
//   <TradeConfig>
//     <Servers>
//       <Server name="..." type="0" display="..." display2="..." header="1" branch="1"
//               StockCell="..." FuturesCell="..." ORLIXFutu="...">
//         <Entry name="..." value="..."/>
//       </Server>
//     </Servers>
//     <RequestParams>
//       <Request type="20000"><Param name="op_entrust_way" value="7"/></Request>
//     </RequestParams>
//     <Queries><Query value="1" answer="0"/></Queries>
//     <Accounts>
//       <Account server="1" fund="100001" AutoPush="1" IsUseLocal="0" CodeMatchType="0"
//                ConfirmOrder="1" ShowSuccess="1" ShowSuccessSound="0" .../>
//     </Accounts>
//     <ValueTexts><Table key="audit_status"><Value value="0" text="..."/></Table></ValueTexts>
//     <Settings PushProcessing="1"/>
//   </TradeConfig>
//
// An account's settings are its own record (server and fund), else the server's (fund ""),
// else the general one (both "").
//
// Texts stay in the file's bytes (GBK). A missing file is an empty configuration.
#pragma once

#include "trading/ITradeConfigObj.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace tradeconfig {

using Pairs = std::vector<std::pair<std::string, std::string>>;

struct ServerRecord {
    std::string name;
    int type = 0;
    std::string displayName;
    std::string secondDisplayName;
    int headerNumber = 0;
    int branchNumber = 0;
    std::map<std::string, std::string> attributes;
    Pairs entries;
};

class CTradeConfigObj final : public trading::ITradeConfigObj {
public:
    CTradeConfigObj() = default;

    // Replaces the configuration with the file's; false (and an empty configuration) when the
    // file is missing or is not a trade configuration document.
    bool loadFile(const std::string& path);
    // The same from the document's text; the source name only goes into log lines.
    bool loadText(const std::string& text, const std::string& sourceName);

    trading::ITradeServerEntry* GetServerEntry(const char* serverName) override;
    trading::ITradeConfigPairList* GetRequestParams(int requestType) override;
    int QueryValue(int value) override;
    trading::IAccountConfig* GetAccountConfig(const char* serverName, const char* fundAccount) override;
    trading::ITradeValueTexts* GetValueTexts(const char* keyName) override;
    int GetPushProcessingFlag() override;

private:
    void clear();

    std::mutex m_lock;
    std::vector<ServerRecord> m_servers;
    std::map<int, Pairs> m_requestParams;
    std::map<int, int> m_queries;
    // (server, fund) -> the account record's attributes
    // An account's settings (attributes of its record) and its local futures contracts (the
    // attributes of each <Contract> inside the record).
    struct AccountRecord {
        std::map<std::string, std::string> settings;
        std::vector<std::map<std::string, std::string>> contracts;
    };
    std::map<std::pair<std::string, std::string>, AccountRecord> m_accounts;
    std::map<std::string, std::map<std::string, std::string>> m_valueTexts; // key -> value -> text
    int m_pushProcessing = 0;
};

} // namespace tradeconfig
