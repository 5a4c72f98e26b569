// The trade configuration service as the trading code relies on it: server entries with their
// key/value entries and attributes, per-request-type parameters written into every request of
// that type, and one forwarded integer query. The stand-in lives in outside/tradeconfig.
#pragma once

namespace trading {

// One name/value pair of a server's entries or of a request type's parameters.
class ITradeConfigPair {
public:
    virtual const char* GetName() = 0;
    virtual const char* GetValue() = 0;

protected:
    ~ITradeConfigPair() = default;
};

class ITradeConfigPairList {
public:
    virtual int GetCount() = 0;
    virtual ITradeConfigPair* GetAt(int index) = 0; // null outside 0..count-1
    virtual void Release() = 0;

protected:
    ~ITradeConfigPairList() = default;
};

class ITradeServerEntry {
public:
    virtual const char* GetName() = 0;
    virtual int GetType() = 0;
    virtual const char* GetDisplayName() = 0;
    virtual const char* GetSecondDisplayName() = 0;
    virtual int GetHeaderNumber() = 0;
    virtual int GetBranchNumber() = 0;
    // An attribute text such as "StockCell", "FuturesCell" or "ORLIXFutu"; empty when absent.
    virtual const char* GetAttribute(const char* name) = 0;
    // The server's key/value entries; the caller releases the list.
    virtual ITradeConfigPairList* GetEntries() = 0;
    virtual void Release() = 0;

protected:
    ~ITradeServerEntry() = default;
};

// The futures contracts an account's settings list locally: records of named fields
// ("ExchangeType", "Code", "HoldUnit", "DropUnit", "MarketAmount", "LimitAmount",
// "OpenBailBalanceRatio", "AmountPerHand", "Price_step", "MoneyType", "Name"). The settings
// object owns it.
class IFuturesContractTable {
public:
    virtual int GetCount() = 0;
    // A field's text of a record, "" when absent or for a record out of range.
    virtual const char* GetField(int record, const char* name) = 0;

protected:
    ~IFuturesContractTable() = default;
};

// The trade settings of one account, or the general ones. The account that asked keeps the
// object and releases it when it goes; the account's users never release it.
class IAccountConfig {
public:
    // Non-zero: the counter pushes the account's order events.
    virtual int GetAutoPushFlag() = 0;
    // A setting by its key, "" when absent: "IsUseLocal", "CodeMatchType" and the order
    // switches "ConfirmOrder", "ShowSuccess", "ShowFailure" (with "…Sound" kind and
    // "…SoundFile" texts) and "PushHandling".
    virtual const char* GetValue(const char* key) = 0;
    // The same as a decimal number, 0 when absent or not a number.
    virtual int GetIntValue(const char* key) = 0;
    virtual void Release() = 0;
    // The local contract table (used when "IsUseLocal" is "1"), null when none is configured.
    virtual IFuturesContractTable* GetContractTable() { return nullptr; }

protected:
    ~IAccountConfig() = default;
};

// Display texts of the status values of one key ("audit_status", "prod_audit_status").
class ITradeValueTexts {
public:
    // The display text of a value, "" when the value has none.
    virtual const char* GetText(const char* value) = 0;
    virtual void Release() = 0;

protected:
    ~ITradeValueTexts() = default;
};

class ITradeConfigObj {
public:
    // The server entry of that name, null when there is none; the caller releases it.
    virtual ITradeServerEntry* GetServerEntry(const char* serverName) = 0;
    // The parameters of a request type, null when it has none; the caller releases the list.
    virtual ITradeConfigPairList* GetRequestParams(int requestType) = 0;
    // The forwarded operation of the trading service object (IOrderdeskObj::QueryTradeConfig).
    virtual int QueryValue(int value) = 0;
    // The settings of (server name or counter key, fund account): the account's own, else
    // the server's, else the general ones (two empty texts); null when there are none. The
    // caller releases the object. A configuration without them answers null.
    virtual IAccountConfig* GetAccountConfig(const char*, const char*) { return nullptr; }
    // The display texts of a key's status values; null when the key has none.
    virtual ITradeValueTexts* GetValueTexts(const char*) { return nullptr; }
    // Non-zero: pushed stock entrust states and deals are processed.
    virtual int GetPushProcessingFlag() { return 0; }

protected:
    ~ITradeConfigObj() = default;
};

} // namespace trading
