#include "engine/BaseParam.h"

#include "engine/TextRules.h"

namespace trading {

void CBaseParam::DestroySelf(int releaseAttached)
{
    m_releaseAttached = releaseAttached;
    delete static_cast<IDataItem*>(this);
}

INotifyCallback* CBaseParam::SetNotifyObject(INotifyCallback* target)
{
    return m_notifyObject = target;
}

INotifyCallback* CBaseParam::GetNotifyObject()
{
    return m_notifyObject;
}

HWND CBaseParam::SetNotifyWindow(HWND window)
{
    return m_notifyWindow = window;
}

HWND CBaseParam::GetNotifyWindow()
{
    return m_notifyWindow;
}

int CBaseParam::SetNotifyParam(int parameter)
{
    return m_notifyParam = parameter;
}

int CBaseParam::GetNotifyParam()
{
    return m_notifyParam;
}

bool CBaseParam::IsSynchronous()
{
    return !m_notifyObject && !m_notifyWindow;
}

int CBaseParam::GetResult()
{
    return m_result;
}

int CBaseParam::SetResult(int result)
{
    return m_result = result;
}

std::string CBaseParam::GetErrorCode()
{
    return m_errorCode;
}

void CBaseParam::SetErrorCode(const char* code)
{
    m_errorCode = orEmpty(code);
}

std::string CBaseParam::GetMessageText()
{
    return m_messageText;
}

void CBaseParam::SetMessageText(const char* text)
{
    m_messageText = orEmpty(text);
}

std::string CBaseParam::GetText3()
{
    return m_text3;
}

void CBaseParam::SetText3(const char* text)
{
    m_text3 = orEmpty(text);
}

CCommQuery::~CCommQuery()
{
    if (releaseAttached() && m_answerList) {
        IDataList* list = m_answerList;
        m_answerList = nullptr;
        list->Release();
    }
}

int CCommQuery::GetParam()
{
    return m_param;
}

int CCommQuery::SetParam(int parameter)
{
    return m_param = parameter;
}

int CCommQuery::GetReqType()
{
    return m_reqType;
}

int CCommQuery::SetReqType(int type)
{
    return m_reqType = type;
}

IDataList* CCommQuery::GetAnswerList()
{
    return m_answerList;
}

void CCommQuery::SetAnswerList(IDataList* list)
{
    // The query owns one reference of the list it holds: a list attached in place of another
    // releases the first (it would leak otherwise); null detaches, handing it to the caller.
    if (list && m_answerList && m_answerList != list)
        m_answerList->Release();
    m_answerList = list;
}

int CCommQuery::GetRequestNum()
{
    std::string text = textOf("request_num");
    return text.empty() ? 0 : readInt32(text);
}

void CCommQuery::SetRequestNum(int number)
{
    writeText("request_num", formatInt32(number));
}

void CCommQuery::SetPositionStr(const char* position)
{
    writeText("position_str", position);
}

std::string CCommQuery::GetPositionStr()
{
    return textOf("position_str");
}

void CReqQueryBase::SetBeginDate(const char* date)
{
    writeText("begin_date", date);
    writeText("start_date", date);
}

void CReqQueryBase::SetEndDate(const char* date)
{
    writeText("end_date", date);
}

int CReqParam::GetReqType()
{
    return m_reqType;
}

int CReqParam::SetReqType(int type)
{
    return m_reqType = type;
}

void CReqParam::SetEntrustNo(const char* number)
{
    m_entrustNo = orEmpty(number);
}

void CReqParam::SetSerialNo(const char* number)
{
    m_serialNo = orEmpty(number);
}

std::string CReqParam::GetEntrustTime()
{
    return m_entrustTime;
}

void CReqParam::SetEntrustTime(const char* time)
{
    m_entrustTime = orEmpty(time);
}

std::string CReqParam::GetReportNo()
{
    return m_reportNo;
}

void CReqParam::SetReportNo(const char* number)
{
    m_reportNo = orEmpty(number);
}

std::string CReqParam::GetEntrustNo()
{
    return m_entrustNo;
}

std::string CReqParam::GetSerialNo()
{
    return m_serialNo;
}

void CReqParam::CopyTo(CReqParam* target)
{
    if (!target || target == this)
        return;
    CDataItem::CopyTo(static_cast<IDataItem*>(target));
    IBaseParam* base = target;
    base->SetResult(GetResult());
    base->SetMessageText(GetMessageText().c_str());
    base->SetErrorCode(GetErrorCode().c_str());
    base->SetNotifyObject(GetNotifyObject());
    base->SetNotifyParam(GetNotifyParam());
    base->SetNotifyWindow(GetNotifyWindow());
    IReqParam* request = target;
    request->SetEntrustTime(m_entrustTime.c_str());
    request->SetReportNo(m_reportNo.c_str());
    request->SetEntrustNo(m_entrustNo.c_str());
    request->SetSerialNo(m_serialNo.c_str());
    request->SetReqType(m_reqType);
}

} // namespace trading
