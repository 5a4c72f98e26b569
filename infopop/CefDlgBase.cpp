#include "CefDlgBase.h"

#include <algorithm>
#include <vector>

#include "InfopopService.h"
#include "common/LinkageParam.h"
#include "common/TimeHelper.h"
#include "datacenter/ICodePropertyMng.h"
#include "holder/IRegionNode.h"
#include "host/IMainWnd.h"
#include "modhost/IModulePluginMgr.h"
#include "util/CodeInfo.h"
#include "util/CodeText.h"

namespace infopop {

CCefDlgBase::CCefDlgBase(UINT templateId, CWnd* parent, IRegionNode* regionNode,
                         IMainWnd* mainWindow, ICodePropertyMng* codes)
    : CDialog(templateId, parent), m_regionNode(regionNode), m_mainWindow(mainWindow),
      m_codes(codes)
{
    if (!m_mainWindow)
        m_mainWindow = hostMainWindow();
    if (!m_codes)
        m_codes = ICodePropertyMng::instance();
}

CCefDlgBase::~CCefDlgBase() = default;

void CCefDlgBase::SetUrl(const std::string& url)
{
    m_url = url;
    m_startTime = TimeHelper::getFormatServerDateTime();
}

void CCefDlgBase::SetPolicyContent(const std::string& text)
{
    m_policyContent.clear();
    for (char c : text) {
        if (c == '"')
            m_policyContent += '\\';
        m_policyContent += c;
    }
}

bool CCefDlgBase::known(const common::CodeID& id)
{
    common::PtrCodeProperty property;
    return m_codes && m_codes->getCodeProperty(id, property).success && property;
}

void CCefDlgBase::notSupported()
{
    ::MessageBox(m_mainWindow ? m_mainWindow->GetHwnd() : nullptr, "当前类型股票不支持", "提示", MB_OK);
}

int CCefDlgBase::openSecurity(const common::CodeID& id)
{
    if (!known(id)) {
        notSupported();
        return -1;
    }
    CLinkageParam record = securityRecord(id);
    sendSecurity(record);
    return 0;
}

CLinkageParam CCefDlgBase::securityRecord(const common::CodeID& id) const
{
    CLinkageParam record(0);
    record.SetMsgType(10003);
    record.SetRelease(0);
    record.AddParam("diagram_msg_id", "1005");
    record.addParamCodeID(id);
    record.AddParam("active_quote", "1");
    record.AddParam("source_module", m_moduleName);
    record.AddParam("policy_content", m_policyContent);
    return record;
}

void CCefDlgBase::sendSecurity(CLinkageParam& record)
{
    m_mainWindow->SendLinkage(10003, &record, 0, 0);
    m_mainWindow->ShowPanel("quote_diagram", 1, "public_owner");
    m_moduleName.clear();
    m_policyContent.clear();
}

int CCefDlgBase::ChangeCode(const std::string& code, int marketType)
{
    if (!m_mainWindow || code.empty() || marketType == 0)
        return -1;
    CodeInfo info;
    info.SetCode(uint16_t(marketType), code);
    return openSecurity(CodeIDFromCodeInfo(info));
}

int CCefDlgBase::ChangeCodeEx(const std::string& code, int category, int marketSelector)
{
    if (!m_mainWindow || code.empty())
        return -1;
    static const int markets[] = {0, 1, 2, 4, 5}; // the selector has no value for BJ
    common::CodeID id(category >= 1 && category <= 4 ? category : 0,
                      marketSelector >= 0 && marketSelector <= 4 ? markets[marketSelector] : 6, code);
    return openSecurity(id);
}

void CCefDlgBase::postWatchList(const char* layout)
{
    CLinkageParam record(0);
    record.SetMsgType(10003);
    record.SetRelease(1);
    record.AddParam("diagram_layout_name", layout);
    record.AddParam("diagram_msg_id", "1002");
    record.AddParam("block_name", "自选股");
    record.AddParam("default_sort_flag", "FALSE");
    m_mainWindow->SendLinkage(10003, &record, 0, 1);
}

void CCefDlgBase::GoToSelfStock()
{
    if (m_mainWindow)
        postWatchList("Self");
}

int CCefDlgBase::OpenMyFavorShare()
{
    if (!m_mainWindow)
        return -1;
    postWatchList("QuoteReport");
    return 0;
}

int CCefDlgBase::OpenQuotes()
{
    if (!m_mainWindow)
        return -1;
    CLinkageParam record(0);
    record.SetMsgType(10003);
    record.SetRelease(0);
    record.AddParam("diagram_layout_name", "StockAndInfo");
    m_mainWindow->SendLinkage(10003, &record, 0, 1);
    return 0;
}

void CCefDlgBase::sendToolBarCommand(const std::string& option)
{
    if (!m_mainWindow)
        return;
    CLinkageParam record(0);
    record.SetMsgType(1004);
    record.SetRelease(0);
    record.AddParam("toolbar_id", "openQuoteBrowser");
    record.AddParam("toolbar_option", option);
    m_mainWindow->SendLinkage(1004, &record, 0, 0);
}

void CCefDlgBase::GoToAdPop(const std::string& option)
{
    sendToolBarCommand(option);
}

void CCefDlgBase::CloseAndOpen(const std::string& option)
{
    OnCancel();
    sendToolBarCommand(option);
}

int CCefDlgBase::techType(int chartKind)
{
    static const int kept[] = {32, 48, 64, 80, 96, 112, 144, 160, 176, 192};
    int kind = std::find(std::begin(kept), std::end(kept), chartKind) != std::end(kept) ? chartKind : 128;
    return kind | 2;
}

void CCefDlgBase::OpenCode(const std::string& key, const std::string& list, int chartKind)
{
    if (!m_mainWindow)
        return;
    common::CodeID id;
    if (!CodeIdFromString(key, id) || !known(id)) {
        notSupported();
        return;
    }
    std::vector<common::CodeID> codes;
    size_t start = 0;
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        std::string piece = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        common::CodeID listed;
        if (!piece.empty() && CodeIdFromString(piece, listed) && known(listed))
            codes.push_back(listed);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    if (list.find(key) == std::string::npos)
        codes.push_back(id);
    if (m_regionNode)
        m_regionNode->SetCodeList(codes);
    CLinkageParam record = securityRecord(id);
    record.AddParam("diagram_no_req_stocklist", "1");
    if (!m_moduleName.empty() && !m_policyContent.empty()) {
        int type = techType(chartKind);
        record.AddParam("tech_type", std::to_string(type));
        MXLOG(logger(), 10000, "tech_type %d", __LINE__, "CCefDlgBase::OpenCode", type);
    }
    sendSecurity(record);
}

void CCefDlgBase::ShowSysMenu(bool show)
{
    if (!m_hWnd)
        return;
    if (show)
        ModifyStyle(0, WS_SYSMENU);
    else
        ModifyStyle(WS_SYSMENU, 0);
}

} // namespace infopop
