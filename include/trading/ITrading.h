// A trading connection: carries one request to the broker's counter and brings back its
// answer, synchronously on the caller's thread or asynchronously through the data source
// engine. Operations in the system's slot order.
#pragma once

#include "trading/IInterface.h"

#include <string>

namespace trading {

class IAccount;
class IBaseParam;
class IDataList;
class ITrading;

// Called with a connection whose asynchronous answer was parsed (or failed).
class ITradingAsyncCallBack {
public:
    virtual void OnAsyncAnswer(ITrading* connection, int requestType) = 0;

protected:
    ~ITradingAsyncCallBack() = default;
};

class ITrading : public virtual INotifyMng, public virtual IInterface {
public:
    virtual void CancelAsync() = 0;
    virtual void SetReqType(int type) = 0;
    virtual void SetAccount(IAccount* account) = 0;
    virtual int GetAsyncResult() = 0;
    virtual void Reset() = 0;
    virtual std::string& ReadUnitText(std::string& text, const char* unitName) = 0;
    virtual void SetReqValue(const char* name, const char* value) = 0;
    // A copy of the unit's bytes (caller frees with delete[]), or null.
    virtual char* GetAnsUnit(const char* unitName, int* length) = 0;
    virtual int PushUnit(const char* unitName, const char* bytes, int length) = 0;
    virtual std::string GetInnerValue(const char* name) = 0;
    virtual void SetInnerValue(const char* name, const char* value) = 0;
    virtual int SyncSend(int timeoutSeconds) = 0;
    virtual int AsyncSend(ITradingAsyncCallBack* callback, int ignored) = 0;
    virtual IDataList* GetAnswerList() = 0;
    virtual void SetChannel(int channel) = 0;
    virtual std::string GetLastErrorText() = 0;
    virtual int GetAnswerError(std::string& text) = 0;
    virtual bool IsSuccess() = 0;
    virtual int ReleaseAnswerList() = 0;
    virtual void FireAsyncCallBack() = 0;
    virtual int GetAsyncSerial() = 0;
    virtual int GetIsQuery() = 0;
    virtual void SetIsQuery(int query) = 0;
    virtual IBaseParam* GetRequest() = 0;
    virtual void SetRequest(IBaseParam* request) = 0;
    virtual int GetReqType() = 0;
    virtual std::string& GetUnitText(std::string& text, const char* unitName) = 0;

protected:
    ~ITrading() = default;
};

// The heartbeat connection (request type 10000) with the answer's own values.
class IReqHeart {
public:
    virtual std::string GetVersion() = 0;
    virtual int GetHeaderValue5() = 0;
    virtual std::string GetJrid() = 0;
    virtual std::string GetUpdateStrCrc() = 0;
    virtual int GetOnlineNums() = 0;
    virtual int GetMaxNums() = 0;

protected:
    ~IReqHeart() = default;
};

} // namespace trading
