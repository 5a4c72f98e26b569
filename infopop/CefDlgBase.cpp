/*
 * Carries out what a page asks of its dialog: opening securities, lists, quotes and toolbar
 * commands in the main window. Most operations check the main window, turn their arguments into a
 * linkage record and send it. The module name and policy text are shared state: setters store them
 * beforehand, the next security that opens takes them along, and they are then cleared so that a
 * later one starts without them.
 */
#include "CefDlgBase.h"

#include <algorithm>
#include <vector>

#include "InfopopService.h"
#include "PageLinkage.h"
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

// Each call also restarts the start time, which comes from the server clock helper.
void CCefDlgBase::SetUrl(const std::string& url)
{
    m_url = url;
    m_startTime = TimeHelper::getFormatServerDateTime();
}

void CCefDlgBase::SetPolicyContent(const std::string& text)
{
    // The new text replaces the old one, and each double quote gets a backslash before it: say "x"
    // is kept as say \"x\".
    m_policyContent.clear();
    for (char c : text) {
        if (c == '"')
            m_policyContent += '\\';
        m_policyContent += c;
    }
}

// The main window is dereferenced without a test, so callers must check it first. On failure the
// module name and policy text are kept, and a later attempt still carries them.
int CCefDlgBase::openSecurity(const common::CodeID& id)
{
    if (infopop::openSecurity(*m_mainWindow, m_codes, id, m_moduleName, m_policyContent) != 0)
        return -1;
    m_moduleName.clear();
    m_policyContent.clear();
    return 0;
}

int CCefDlgBase::ChangeCode(const std::string& code, int marketType)
{
    if (!m_mainWindow || code.empty() || marketType == 0)
        return -1;
    return openSecurity(pageSecurity(code, marketType));
}

int CCefDlgBase::ChangeCodeEx(const std::string& code, int category, int marketSelector)
{
    if (!m_mainWindow || code.empty())
        return -1;
    static const int markets[] = {0, 1, 2, 4, 5}; // the selector has no value for BJ
    // Selectors 0 to 4 index the table and anything else becomes market 6; a category outside 1 to
    // 4 becomes 0. For example, category 2 with selector 3 gives category 2 and market 4, while
    // category 7 with selector 9 gives 0 and 6.
    common::CodeID id(category >= 1 && category <= 4 ? category : 0,
                      marketSelector >= 0 && marketSelector <= 4 ? markets[marketSelector] : 6, code);
    return openSecurity(id);
}

void CCefDlgBase::GoToSelfStock()
{
    if (m_mainWindow)
        postWatchList(*m_mainWindow, "Self");
}

int CCefDlgBase::OpenMyFavorShare()
{
    if (!m_mainWindow)
        return -1;
    postWatchList(*m_mainWindow, "QuoteReport");
    return 0;
}

int CCefDlgBase::OpenQuotes()
{
    if (!m_mainWindow)
        return -1;
    postQuotes(*m_mainWindow);
    return 0;
}

void CCefDlgBase::sendToolBarCommand(const std::string& option)
{
    if (!m_mainWindow)
        return;
    // The record lives in this stack frame, so the pointer passed to SendLinkage is good only
    // until this function returns.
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
    // The dialog is cancelled before the command goes out, so the object has to outlive OnCancel:
    // the next call still reads m_mainWindow.
    OnCancel();
    sendToolBarCommand(option);
}

int CCefDlgBase::techType(int chartKind)
{
    static const int kept[] = {32, 48, 64, 80, 96, 112, 144, 160, 176, 192};
    // Kind 48 is in the table and gives 48 | 2 = 50; kind 50 is not, so it falls back to 128 and
    // gives 130.
    int kind = std::find(std::begin(kept), std::end(kept), chartKind) != std::end(kept) ? chartKind : 128;
    return kind | 2;
}

void CCefDlgBase::OpenCode(const std::string& key, const std::string& list, int chartKind)
{
    if (!m_mainWindow)
        return;
    common::CodeID id;
    // A key that cannot be parsed or is not a known security ends the call with a notice; the
    // region's code list and the kept texts stay as they were.
    if (!CodeIdFromString(key, id) || !knownSecurity(m_codes, id)) {
        securityNotSupported(m_mainWindow);
        return;
    }
    std::vector<common::CodeID> codes;
    size_t start = 0;
    // The bound includes list.size() so that the piece after the last comma is also read. An empty
    // list or a trailing comma gives an empty piece, which is skipped, as are unknown codes.
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        std::string piece = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        common::CodeID listed;
        if (!piece.empty() && CodeIdFromString(piece, listed) && knownSecurity(m_codes, listed))
            codes.push_back(listed);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    // The opened security goes last in the code list when its key text occurs nowhere in the given
    // list.
    if (list.find(key) == std::string::npos)
        codes.push_back(id);
    if (m_regionNode)
        m_regionNode->SetCodeList(codes);
    CLinkageParam record = securityRecord(id, m_moduleName, m_policyContent);
    record.AddParam("diagram_no_req_stocklist", "1");
    // The chart kind has an effect only when both texts are set; otherwise the record carries no
    // tech_type.
    if (!m_moduleName.empty() && !m_policyContent.empty()) {
        int type = techType(chartKind);
        record.AddParam("tech_type", std::to_string(type));
        MXLOG(logger(), 10000, "tech_type %d", __LINE__, "CCefDlgBase::OpenCode", type);
    }
    sendSecurity(*m_mainWindow, record);
    m_moduleName.clear();
    m_policyContent.clear();
}

void CCefDlgBase::ShowSysMenu(bool show)
{
    // Before the window exists the request is dropped, not stored for later.
    if (!m_hWnd)
        return;
    if (show)
        ModifyStyle(0, WS_SYSMENU);
    else
        ModifyStyle(WS_SYSMENU, 0);
}

} // namespace infopop
