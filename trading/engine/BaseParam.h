// The request bases. CBaseParam is a virtual base so that the combined operation-and-query
// requests hold one record and one set of request fields.
#pragma once

#include "engine/DataItem.h"
#include "trading/IBaseParam.h"

namespace trading {

class CBaseParam : public CDataItem, public virtual IBaseParam {
public:
    CBaseParam() = default;
    ~CBaseParam() override = default;

    void DestroySelf(int releaseAttached) override;
    INotifyCallback* SetNotifyObject(INotifyCallback* target) override;
    INotifyCallback* GetNotifyObject() override;
    HWND SetNotifyWindow(HWND window) override;
    HWND GetNotifyWindow() override;
    int SetNotifyParam(int parameter) override;
    int GetNotifyParam() override;
    bool IsSynchronous() override;
    int GetResult() override;
    int SetResult(int result) override;
    std::string GetErrorCode() override;
    void SetErrorCode(const char* code) override;
    std::string GetMessageText() override;
    void SetMessageText(const char* text) override;
    std::string GetText3() override;
    void SetText3(const char* text) override;

protected:
    int releaseAttached() const { return m_releaseAttached; }

private:
    int m_result = 1;
    int m_releaseAttached = 1;
    std::string m_errorCode;
    std::string m_messageText;
    INotifyCallback* m_notifyObject = nullptr;
    int m_notifyParam = 0;
    HWND m_notifyWindow = nullptr;
    std::string m_text3;
};

class CCommQuery : public virtual CBaseParam, public virtual ICommQuery {
public:
    CCommQuery() = default;
    ~CCommQuery() override;

    int GetParam() override;
    int SetParam(int parameter) override;
    int GetReqType() override;
    int SetReqType(int type) override;
    IDataList* GetAnswerList() override;
    void SetAnswerList(IDataList* list) override;
    int GetRequestNum() override;
    void SetRequestNum(int number) override;
    void SetPositionStr(const char* position) override;
    std::string GetPositionStr() override;

private:
    int m_param = 0;
    int m_reqType = 0;
    IDataList* m_answerList = nullptr;
};

class CReqQueryBase : public CCommQuery, public virtual IReqQueryBase {
public:
    void SetBeginDate(const char* date) override;
    void SetEndDate(const char* date) override;
};

class CReqParam : public virtual CBaseParam, public virtual IReqParam {
public:
    CReqParam() = default;
    ~CReqParam() override = default;

    int GetReqType() override;
    int SetReqType(int type) override;
    void SetEntrustNo(const char* number) override;
    void SetSerialNo(const char* number) override;
    std::string GetEntrustTime() override;
    void SetEntrustTime(const char* time) override;
    std::string GetReportNo() override;
    void SetReportNo(const char* number) override;
    // Answers from what the answer set into the request, not from its own entries.
    std::string GetEntrustNo() override;
    std::string GetSerialNo() override;

    // Copies every entry (by the target's SetValue) and the request fields into another
    // operation request; release-attached flag, text 3, mark and tag stay the target's.
    void CopyTo(CReqParam* target);
    using CDataItem::CopyTo;

private:
    int m_reqType = 0;
    std::string m_entrustNo;
    std::string m_serialNo;
    std::string m_entrustTime;
    std::string m_reportNo;
};

} // namespace trading
