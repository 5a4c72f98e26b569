#include "TradeWindow.h"

#include "platform/dialogtemplate.h"
#include "trading/IAccount.h"
#include "trading/IDataItem.h"
#include "trading/ITradeDataCore.h"
#include "modhost/IModulePluginMgr.h"
#include "trading/IOrderdeskObj.h"
#include "trading/OrderdeskIds.h"

namespace brokerlink {

std::string accountTradeUnit(trading::IAccount* account)
{
    trading::ITradeDataCore* core = account ? account->GetTradeDataCore() : nullptr;
    trading::IFundList* funds = core ? core->GetFundList() : nullptr;
    trading::IDataItem* row = funds ? funds->GetAt(0) : nullptr;
    return row ? row->GetValue("trade_unit") : std::string();
}

trading::ILoadExcel* spreadsheets()
{
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    auto* service = manager ? static_cast<trading::IOrderdeskObj*>(
                                  manager->GetServiceObject(trading::kOrderdeskServiceId, nullptr))
                            : nullptr;
    return service ? service->GetLoadExcel() : nullptr;
}

std::string exportedText(const std::string& what, const std::string& path)
{
    if (path.empty())
        return "未导出";
    const size_t slash = path.find_last_of('/');
    return what + "已导出到" + (slash == std::string::npos ? path : path.substr(slash + 1));
}

platform::DialogTemplate tradeWindowTemplate(UINT id, const char* caption)
{
    platform::DialogTemplate t;
    t.id = id;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.caption = caption;
    t.cx = 470;
    t.cy = 250;
    t.pointSize = 9;
    t.faceName = "宋体";
    return t;
}

CTradeWindow::CTradeWindow(UINT templateId, UINT statusId, int mode)
    : CMxBizDialog(templateId, nullptr, mode), m_templateId(templateId), m_statusId(statusId)
{
}

BOOL CTradeWindow::CreateWindowOf(CWnd* parent)
{
    const platform::DialogTemplate* t = platform::findDialogTemplate(m_templateId);
    if (!t || !CreateIndirect(*t, parent))
        return FALSE;
    ShowWindow(SW_SHOW);
    return TRUE;
}

std::string CTradeWindow::itemText(UINT id) const
{
    char text[256] = {};
    ::GetDlgItemText(m_hWnd, static_cast<int>(id), text, sizeof text);
    return text;
}

void CTradeWindow::setStatus(const std::string& text)
{
    m_status = text;
    if (m_hWnd)
        ::SetDlgItemText(m_hWnd, static_cast<int>(m_statusId), text.c_str());
}

} // namespace brokerlink
