/*
 * Builds the addresses and settings for modal pop-ups and does the follow-up work once they end.
 * The dialogs live on the stack and Run() blocks, so the code after it sees the user's finished
 * visit. The alert and questionnaire pages take the token from the login account; without an
 * account the user record keeps its defaults.
 */
#include "infopop/DlgCefPopMgr.h"

#include "DlgCCM.h"
#include "DlgCefDpPop.h"
#include "InfopopService.h"
#include "ServiceToken.h"
#include "common/Url.h"
#include "common/VersionDefine.h"
#include "config/IMxInterfaceMng.h"
#include "config/IUrlMng.h"
#include "datacenter/IMessages.h"
#include "datacenter/ISelfBlockManager.h"
#include "userkeep/LoginAccount.h"

CDlgCefPopMgr::~CDlgCefPopMgr() = default;

IMxQuoteSys* CDlgCefPopMgr::_getQuoteSys()
{
    // Only a found object is kept; while the configuration is absent or has none, the next call
    // tries again.
    if (!m_quoteSys)
        if (IMxInterfaceMng* manager = infopop::configuration())
            m_quoteSys = manager->GetQuoteSys();
    return m_quoteSys;
}

std::string CDlgCefPopMgr::marketText(int market)
{
    static const char* const texts[] = {"SH", "SZ", "CSI", "BJ", "BK", "EX", "OTHER"};
    // The market number is the index: 0 gives "SH" and 6 "OTHER", while -1 or 7 gives an empty
    // text instead of reading past the table.
    return market >= 0 && market <= 6 ? texts[market] : "";
}

std::string CDlgCefPopMgr::dingPanAddress(const std::string& base, const common::CodeID& security,
                                          const std::string& token, int clientType,
                                          const std::vector<std::string>& serviceOrigins)
{
    // The page reads the keys in this order; only a service origin gets the token's value.
    std::string refused;
    const bool allowed = common::tokenAllowed(base, serviceOrigins, &refused);
    // For a refused host the token key stays in the address with an empty value, so the order of
    // the keys does not change.
    const std::string tokenText = allowed ? CUrl::encode(token) : "";
    if (!allowed)
        MXLOG(infopop::logger(), journaler::LOG_INFO, "no token for the host %s", __LINE__,
              "CDlgCefPopMgr::dingPanAddress", refused.c_str());
    // The base must not carry a query of its own, as "?" is always added. With base "page", code
    // 600000, market 0, an allowed token "abc" and client type 2 the result is
    // "page?stockCode=600000.SH&token=abc&client_type=2".
    return base + "?stockCode=" + security.code + "." + marketText(security.market) + "&token=" + tokenText +
           "&client_type=" + std::to_string(clientType);
}

void CDlgCefPopMgr::ShowDingPanDlg(common::CodeID& security)
{
    infopop::CDlgCefDpPop page(nullptr);
    LoginUserInfo user;
    if (ILoginAccount* account = ILoginAccount::instance())
        account->GetUserInfo(user);
    IMxInterfaceMng* manager = infopop::configuration();
    IUrlMng* urls = manager ? manager->GetUrlMng() : nullptr;
    const char* base = urls ? urls->GetWebUrl("DPURL") : nullptr;
    _getQuoteSys();
    page.SetUrl(dingPanAddress(base ? base : "", security, user.token, IVersionDefine::instance()->GetClientType(),
                               infopop::serviceAddresses()));
    page.SetTitle("盯盘预警设置");
    page.SetNoSysMenu(0);
    page.SetSize({450, 600});
    page.Run();
    // Comes after Run(), because the alert settings may have changed while the page was open.
    if (ISelfBlockManager* watchList = ISelfBlockManager::instance())
        watchList->updateStockDingPanData(security);
}

void CDlgCefPopMgr::ShowQuestionnaireDlg(std::string& address, bool closable)
{
    // Other schemes and empty addresses end here, before a window opens and without the closing
    // notice to the server. The test is case-sensitive.
    if (address.rfind("http://", 0) != 0 && address.rfind("https://", 0) != 0)
        return;
    infopop::CDlgCefDpPop page(nullptr);
    LoginUserInfo user;
    if (ILoginAccount* account = ILoginAccount::instance())
        account->GetUserInfo(user);
    // Writes to the caller's string, which holds the address with the token after the call.
    address = infopop::withServiceToken(address, user.token);
    page.SetUrl(address);
    page.SetTitle("问卷");
    page.SetSize({660, 468});
    page.SetQuestionnaire(1);
    if (!closable)
        page.SetNoSysMenu(1);
    page.Run();
    // Sent after the pop-up ends, whether the user or the page closed it.
    if (IMessages* messages = IMessages::instance())
        messages->postCloseQuestionnaireSyncToServer();
}

void CDlgCefPopMgr::ShowAgreementFrame(const AgreementFrameData& data)
{
    // The dialogs appear one after another, each only when the one before has ended; an empty list
    // shows none.
    for (const AgreementOrder& order : data.orders) {
        infopop::CDlgCCM dialog(data, order.orderNo, nullptr);
        dialog.Run();
    }
}

extern "C" __attribute__((visibility("default"))) void ShowDingPanDlg(const common::CodeID* security)
{
    if (!security)
        return;
    // The method takes a reference it may change, so it gets a copy and the caller's const object
    // stays as it was.
    common::CodeID copy = *security;
    CDlgCefPopMgr().ShowDingPanDlg(copy);
}
