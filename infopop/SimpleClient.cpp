#include "SimpleClient.h"

#include "CefDlgBase.h"
#include "DlgCEF.h"
#include "common/Convert.h"
#include "protocol/PageProtocol.h"
#include "userkeep/LoginAccount.h"

namespace infopop {
namespace {

std::string gbk(const pageproto::PageMessage& message, size_t index)
{
    return Convert::utf8_2_gbk(pageproto::textAt(message, index));
}

} // namespace

bool CClientBase::SetGrayCookie(const std::string& address)
{
    ILoginAccount* account = ILoginAccount::instance();
    return setGrayCookie(address, account && account->GetGrayFlag());
}

void CClientBase::loadOwnerAddress(platform::web::PageView& view, const std::string& address)
{
    if (address.empty())
        return;
    SetGrayCookie(address);
    ILoginAccount* account = ILoginAccount::instance();
    view.load(Convert::gbk_2_utf8(account ? account->PrepareUrl(address) : address));
}

void CClientBase::forwardKey(HWND owner, WPARAM key, LPARAM data)
{
    if (owner && IsWindow(owner))
        PostMessage(owner, WM_KEYDOWN, key, data);
}

void CSimpleClient::onCreated(platform::web::PageView& view)
{
    loadOwnerAddress(view, m_pageAddress);
}

void CSimpleClient::onKeyNotTaken(platform::web::PageView&, WPARAM key, LPARAM data)
{
    forwardKey(m_owner, key, data);
}

bool CSimpleClient::onPageMessage(platform::web::PageView&, const pageproto::PageMessage& message)
{
    return dispatch(message);
}

bool CSimpleClient::dispatch(const pageproto::PageMessage& message)
{
    if (message.name != "changeCode_msg" || message.entries.size() != 2)
        return false;
    CWnd* owner = m_owner ? CWnd::FromHandlePermanent(m_owner) : nullptr;
    if (auto* dialog = dynamic_cast<CDlgCEF*>(owner))
        dialog->ChangeCode(pageproto::textAt(message, 0), pageproto::numberAt(message, 1));
    return true;
}

bool CSimpleClientEx::dispatch(const pageproto::PageMessage& message)
{
    using pageproto::numberAt;
    using pageproto::textAt;
    const std::string& name = message.name;
    CCefDlgBase* d = m_dialog;
    if (name == "changeCode_msg") {
        if (d && message.entries.size() == 2)
            d->ChangeCode(textAt(message, 0), numberAt(message, 1));
    } else if (name == "OpenMyFavorShare_msg") {
        if (d) d->OpenMyFavorShare();
    } else if (name == "OpenQuotes_msg") {
        if (d) d->OpenQuotes();
    } else if (name == "OpenVideo_msg") {
        if (d) d->OpenVideo(gbk(message, 0));
    } else if (name == "showhtml_msg") {
        if (d) d->ShowHtml(gbk(message, 0));
    } else if (name == "OpenMyself_msg") {
        if (d) d->OpenMyself(gbk(message, 0), gbk(message, 1));
    } else if (name == "goToSelfStock_msg") {
        if (d) d->GoToSelfStock();
    } else if (name == "goToAdPop_msg") {
        if (d) d->GoToAdPop(gbk(message, 0));
    } else if (name == "ChangeCodeEx_msg") {
        if (d) d->ChangeCodeEx(textAt(message, 0), numberAt(message, 1), numberAt(message, 2));
    } else if (name == "OpenZhiBoDlg_msg") {
        if (d) d->OpenZhiBoDlg(gbk(message, 0), gbk(message, 1));
    } else if (name == "CloseZhiBoDlg_msg" || name == "CloseCefDlg_msg") {
        if (d) d->CloseZhiBoDlg();
    } else if (name == "MaxOrMinZhiBoDlg_msg") {
        if (d) d->MaxOrMinZhiBoDlg(numberAt(message, 0));
    } else if (name == "ReturnZhiBo_msg") {
        if (d) d->ReturnZhiBo(gbk(message, 0));
    } else if (name == "SetModuleName_msg") {
        if (d) d->SetModuleName(gbk(message, 0));
    } else if (name == "openCode_msg") {
        if (d) d->OpenCode(textAt(message, 0), textAt(message, 1), numberAt(message, 2));
    } else if (name == "closeAndOpen_msg") {
        if (d) d->CloseAndOpen(textAt(message, 0));
    } else if (name == "questionnaireDlg_msg") {
        if (d) d->ShowQuestionnaire();
    } else if (name == "SetPolicyContent_msg") {
        if (d) d->SetPolicyContent(gbk(message, 0));
    } else if (name == "returnHome_msg") {
        if (d) d->ReturnHome();
    } else if (name == "updateS1FinalSignStatus_msg") {
        if (d) d->UpdateS1FinalSignStatus();
    } else {
        return false;
    }
    return true;
}

std::string CSimpleClientEx::privilegeScript(const std::string& indexUtf8, const std::string& modelUtf8)
{
    return "if (" + serviceFrameCondition() + ") { try { localStorage.setItem(\"queryUserPrivilegeIndex\", " +
           pageproto::scriptString(indexUtf8) + "); localStorage.setItem(\"queryUserPrivilegeModelForHomePagePc\", " +
           pageproto::scriptString(modelUtf8) + "); } catch (e) {} }";
}

void CSimpleClientEx::onCreated(platform::web::PageView& view)
{
    if (m_dialog)
        loadOwnerAddress(view, m_dialog->GetUrl());
}

void CSimpleClientEx::onClosing(platform::web::PageView&)
{
    if (m_dialog)
        m_dialog->SetClosing();
}

void CSimpleClientEx::onClosed(platform::web::PageView& view)
{
    if (keptView() == &view || !keptView())
        m_dialog = nullptr;
}

void CSimpleClientEx::onLoadStarted(platform::web::PageView& view)
{
    ILoginAccount* account = ILoginAccount::instance();
    if (!account)
        return;
    view.setFrameScript(privilegeScript(Convert::gbk_2_utf8(account->GetUserPrivilegeIndex()),
                                        Convert::gbk_2_utf8(account->GetUserPrivilegeModel())));
}

void CSimpleClientEx::onLoadFailed(platform::web::PageView&)
{
    if (m_dialog)
        m_dialog->ShowSysMenu(true);
}

void CSimpleClientEx::onTitleChanged(platform::web::PageView&, const std::string& title)
{
    if (m_dialog)
        m_dialog->OnPageTitle(Convert::utf8_2_gbk(title));
}

bool CSimpleClientEx::onPageMessage(platform::web::PageView&, const pageproto::PageMessage& message)
{
    return dispatch(message);
}

void CSimpleClientEx::onKeyNotTaken(platform::web::PageView&, WPARAM key, LPARAM data)
{
    if (m_dialog)
        forwardKey(m_dialog->m_hWnd, key, data);
}

} // namespace infopop
