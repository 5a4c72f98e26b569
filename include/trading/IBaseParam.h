// Request bases: every request is a key/value record plus the fields that travel with it
// inside the client (notification target, result, error texts, numbers the counter returned).
#pragma once

#include "platform/wintypes.h"
#include "trading/IDataItem.h"
#include "trading/IInterface.h"

namespace trading {

class IBaseParam : public virtual IDataItem {
public:
    virtual void DestroySelf(int releaseAttached) = 0;
    virtual INotifyCallback* SetNotifyObject(INotifyCallback* target) = 0;
    virtual INotifyCallback* GetNotifyObject() = 0;
    virtual HWND SetNotifyWindow(HWND window) = 0;
    virtual HWND GetNotifyWindow() = 0;
    virtual int SetNotifyParam(int parameter) = 0;
    virtual int GetNotifyParam() = 0;
    virtual bool IsSynchronous() = 0;
    virtual int GetResult() = 0;
    virtual int SetResult(int result) = 0;
    virtual std::string GetErrorCode() = 0;
    virtual void SetErrorCode(const char* code) = 0;
    virtual std::string GetMessageText() = 0;
    virtual void SetMessageText(const char* text) = 0;
    virtual std::string GetText3() = 0;
    virtual void SetText3(const char* text) = 0;
};

class ICommQuery : public virtual IBaseParam {
public:
    virtual int GetParam() = 0;
    virtual int SetParam(int parameter) = 0;
    virtual int GetReqType() = 0;
    virtual int SetReqType(int type) = 0;
    virtual IDataList* GetAnswerList() = 0;
    // Takes over the caller's reference; the query releases the list when it is destroyed
    // with the release-attached flag set.
    virtual void SetAnswerList(IDataList* list) = 0;
    virtual int GetRequestNum() = 0;
    virtual void SetRequestNum(int number) = 0;
    virtual void SetPositionStr(const char* position) = 0;
};

class IReqQueryBase : public virtual ICommQuery {
public:
    virtual void SetBeginDate(const char* date) = 0;
    virtual void SetEndDate(const char* date) = 0;
};

class IReqParam : public virtual IBaseParam {
public:
    virtual int GetReqType() = 0;
    virtual int SetReqType(int type) = 0;
    virtual void SetEntrustNo(const char* number) = 0;
    virtual void SetSerialNo(const char* number) = 0;
    virtual std::string GetEntrustTime() = 0;
    virtual void SetEntrustTime(const char* time) = 0;
    virtual std::string GetReportNo() = 0;
    virtual void SetReportNo(const char* number) = 0;
};

} // namespace trading
