#include "CTradeConfigObj.h"

#include "journaler/MxLogger.h"

#include "common/XmlTree.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace tradeconfig {
namespace {

CMxLoggerWrapper& logger()
{
    static CMxLoggerWrapper instance("TradeConfig");
    return instance;
}

const char* attributeOr(const TiXmlElement* element, const char* name, const char* fallback = "")
{
    const char* value = element->Attribute(name);
    return value ? value : fallback;
}

int intAttribute(const TiXmlElement* element, const char* name)
{
    return std::atoi(attributeOr(element, name, "0"));
}

Pairs readPairs(const TiXmlElement* parent, const char* childName)
{
    Pairs pairs;
    for (const TiXmlElement* child = parent->FirstChildElement(childName); child;
         child = child->NextSiblingElement(childName))
        pairs.emplace_back(attributeOr(child, "name"), attributeOr(child, "value"));
    return pairs;
}

// Copies handed to callers, released by them; they never point into the live configuration.
class CPair final : public trading::ITradeConfigPair {
public:
    CPair(std::string name, std::string value) : m_name(std::move(name)), m_value(std::move(value))
    {
    }
    const char* GetName() override { return m_name.c_str(); }
    const char* GetValue() override { return m_value.c_str(); }

private:
    std::string m_name;
    std::string m_value;
};

class CPairList final : public trading::ITradeConfigPairList {
public:
    explicit CPairList(const Pairs& pairs)
    {
        m_pairs.reserve(pairs.size());
        for (const auto& [name, value] : pairs)
            m_pairs.emplace_back(name, value);
    }
    int GetCount() override { return static_cast<int>(m_pairs.size()); }
    trading::ITradeConfigPair* GetAt(int index) override
    {
        return index >= 0 && index < GetCount() ? &m_pairs[index] : nullptr;
    }
    void Release() override { delete this; }

private:
    std::vector<CPair> m_pairs;
};

class CServerEntry final : public trading::ITradeServerEntry {
public:
    explicit CServerEntry(ServerRecord record) : m_record(std::move(record)) {}
    const char* GetName() override { return m_record.name.c_str(); }
    int GetType() override { return m_record.type; }
    const char* GetDisplayName() override { return m_record.displayName.c_str(); }
    const char* GetSecondDisplayName() override { return m_record.secondDisplayName.c_str(); }
    int GetHeaderNumber() override { return m_record.headerNumber; }
    int GetBranchNumber() override { return m_record.branchNumber; }
    const char* GetAttribute(const char* name) override
    {
        auto found = m_record.attributes.find(name ? name : "");
        return found == m_record.attributes.end() ? "" : found->second.c_str();
    }
    trading::ITradeConfigPairList* GetEntries() override { return new CPairList(m_record.entries); }
    void Release() override { delete this; }

private:
    ServerRecord m_record;
};

using Settings = std::map<std::string, std::string>;

class CAccountConfig final : public trading::IAccountConfig, public trading::IFuturesContractTable {
public:
    CAccountConfig(Settings settings, std::vector<Settings> contracts)
        : m_settings(std::move(settings)), m_contracts(std::move(contracts))
    {
    }
    trading::IFuturesContractTable* GetContractTable() override { return m_contracts.empty() ? nullptr : this; }
    int GetCount() override { return static_cast<int>(m_contracts.size()); }
    const char* GetField(int record, const char* name) override
    {
        if (record < 0 || record >= GetCount())
            return "";
        auto found = m_contracts[static_cast<size_t>(record)].find(name ? name : "");
        return found == m_contracts[static_cast<size_t>(record)].end() ? "" : found->second.c_str();
    }
    int GetAutoPushFlag() override { return GetIntValue("AutoPush"); }
    const char* GetValue(const char* key) override
    {
        auto found = m_settings.find(key ? key : "");
        return found == m_settings.end() ? "" : found->second.c_str();
    }
    int GetIntValue(const char* key) override
    {
        const char* text = GetValue(key);
        char* end = nullptr;
        long value = std::strtol(text, &end, 10);
        return *text && end && *end == '\0' ? static_cast<int>(value) : 0;
    }
    void Release() override { delete this; }

private:
    Settings m_settings;
    std::vector<Settings> m_contracts;
};

class CValueTexts final : public trading::ITradeValueTexts {
public:
    explicit CValueTexts(Settings texts) : m_texts(std::move(texts)) {}
    const char* GetText(const char* value) override
    {
        auto found = m_texts.find(value ? value : "");
        return found == m_texts.end() ? "" : found->second.c_str();
    }
    void Release() override { delete this; }

private:
    Settings m_texts;
};

} // namespace

bool CTradeConfigObj::loadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::lock_guard<std::mutex> guard(m_lock);
        clear();
        MXLOG_INFO(logger(), "trade configuration %s not found; the configuration is empty",
                   path.c_str());
        return false;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return loadText(text, path);
}

void CTradeConfigObj::clear()
{
    m_servers.clear();
    m_requestParams.clear();
    m_queries.clear();
    m_accounts.clear();
    m_valueTexts.clear();
    m_pushProcessing = 0;
}

bool CTradeConfigObj::loadText(const std::string& text, const std::string& sourceName)
{
    std::lock_guard<std::mutex> guard(m_lock);
    clear();
    const char* path = sourceName.c_str();
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    if (document.Error()) {
        MXLOG_ERROR(logger(),
                    "trade configuration %s is not a readable document (%s at line "
                    "%d); the configuration is empty",
                    path, document.ErrorDesc(), document.ErrorRow());
        return false;
    }
    const TiXmlElement* root = document.RootElement();
    if (!root || std::strcmp(root->Value(), "TradeConfig") != 0) {
        MXLOG_ERROR(logger(),
                    "trade configuration %s: expected the root element TradeConfig, "
                    "found %s; the configuration is empty",
                    path, root ? root->Value() : "nothing");
        return false;
    }
    if (const TiXmlElement* servers = root->FirstChildElement("Servers")) {
        for (const TiXmlElement* server = servers->FirstChildElement("Server"); server;
             server = server->NextSiblingElement("Server")) {
            ServerRecord record;
            record.name = attributeOr(server, "name");
            record.type = intAttribute(server, "type");
            record.displayName = attributeOr(server, "display");
            record.secondDisplayName = attributeOr(server, "display2");
            record.headerNumber = intAttribute(server, "header");
            record.branchNumber = intAttribute(server, "branch");
            for (const TiXmlAttribute* attribute = server->FirstAttribute(); attribute;
                 attribute = attribute->Next())
                record.attributes[attribute->Name()] = attribute->Value();
            record.entries = readPairs(server, "Entry");
            m_servers.push_back(std::move(record));
        }
    }
    if (const TiXmlElement* params = root->FirstChildElement("RequestParams")) {
        for (const TiXmlElement* request = params->FirstChildElement("Request"); request;
             request = request->NextSiblingElement("Request")) {
            Pairs& pairs = m_requestParams[intAttribute(request, "type")];
            Pairs read = readPairs(request, "Param");
            pairs.insert(pairs.end(), read.begin(), read.end());
        }
    }
    if (const TiXmlElement* queries = root->FirstChildElement("Queries")) {
        for (const TiXmlElement* query = queries->FirstChildElement("Query"); query;
             query = query->NextSiblingElement("Query"))
            m_queries[intAttribute(query, "value")] = intAttribute(query, "answer");
    }
    if (const TiXmlElement* accounts = root->FirstChildElement("Accounts")) {
        for (const TiXmlElement* account = accounts->FirstChildElement("Account"); account;
             account = account->NextSiblingElement("Account")) {
            AccountRecord& record =
                m_accounts[{attributeOr(account, "server"), attributeOr(account, "fund")}];
            for (const TiXmlAttribute* attribute = account->FirstAttribute(); attribute;
                 attribute = attribute->Next())
                record.settings[attribute->Name()] = attribute->Value();
            for (const TiXmlElement* contract = account->FirstChildElement("Contract"); contract;
                 contract = contract->NextSiblingElement("Contract")) {
                Settings& fields = record.contracts.emplace_back();
                for (const TiXmlAttribute* attribute = contract->FirstAttribute(); attribute;
                     attribute = attribute->Next())
                    fields[attribute->Name()] = attribute->Value();
            }
        }
    }
    if (const TiXmlElement* texts = root->FirstChildElement("ValueTexts")) {
        for (const TiXmlElement* table = texts->FirstChildElement("Table"); table;
             table = table->NextSiblingElement("Table")) {
            Settings& values = m_valueTexts[attributeOr(table, "key")];
            for (const TiXmlElement* value = table->FirstChildElement("Value"); value;
                 value = value->NextSiblingElement("Value"))
                values[attributeOr(value, "value")] = attributeOr(value, "text");
        }
    }
    if (const TiXmlElement* settings = root->FirstChildElement("Settings"))
        m_pushProcessing = intAttribute(settings, "PushProcessing");
    MXLOG_INFO(logger(), "trade configuration %s: %zu servers, %zu request types with parameters",
               path, m_servers.size(), m_requestParams.size());
    return true;
}

trading::ITradeServerEntry* CTradeConfigObj::GetServerEntry(const char* serverName)
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (const ServerRecord& record : m_servers)
        if (record.name == (serverName ? serverName : ""))
            return new CServerEntry(record);
    return nullptr;
}

trading::ITradeConfigPairList* CTradeConfigObj::GetRequestParams(int requestType)
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto found = m_requestParams.find(requestType);
    if (found == m_requestParams.end() || found->second.empty())
        return nullptr;
    return new CPairList(found->second);
}

int CTradeConfigObj::QueryValue(int value)
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto found = m_queries.find(value);
    return found == m_queries.end() ? 0 : found->second;
}

trading::IAccountConfig* CTradeConfigObj::GetAccountConfig(const char* serverName,
                                                           const char* fundAccount)
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::string server = serverName ? serverName : "";
    std::string fund = fundAccount ? fundAccount : "";
    for (const auto& key : {std::make_pair(server, fund), std::make_pair(server, std::string()),
                            std::make_pair(std::string(), std::string())}) {
        auto found = m_accounts.find(key);
        if (found != m_accounts.end())
            return new CAccountConfig(found->second.settings, found->second.contracts);
    }
    return nullptr;
}

trading::ITradeValueTexts* CTradeConfigObj::GetValueTexts(const char* keyName)
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto found = m_valueTexts.find(keyName ? keyName : "");
    return found == m_valueTexts.end() ? nullptr : new CValueTexts(found->second);
}

int CTradeConfigObj::GetPushProcessingFlag()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_pushProcessing;
}

} // namespace tradeconfig
