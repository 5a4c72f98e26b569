/*
 * Puts the transfer behind a modal dialog and gathers from the client what it works with.
 * runUserDefinedInfoMgr takes the setup from clientUserDataSetup, adds the message box and opens
 * the dialog, whose two buttons both end in run. The transfer is a plain call inside the button's
 * handler, so run goes on only when it has finished. The started callback switches the controls
 * off, which happens only after the checks have passed, and run switches them on again.
 */
#include "userdata/UserDefinedInfoMgr.h"

#include <arpa/inet.h>
#include <cstring>

#include "SundryServices.h"
#include "common/HttpHelper.h"
#include "common/LinkageParam.h"
#include "config/IColorCfg.h"
#include "config/IMxCommunication.h"
#include "config/IMxInterfaceMng.h"
#include "config/IUserDataCfg.h"
#include "datacenter/ISelfBlockManager.h"
#include "host/IMainWnd.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/dialogtemplate.h"
#include "trading/IAccount.h"
#include "trading/IAccountMng.h"
#include "trading/IOrderdeskObj.h"
#include "trading/OrderdeskIds.h"
#include "util/AppFolder.h"

// Weak, so the program links without a definition; the address is then null, which OnInitDialog
// tests before the call.
extern "C" __attribute__((weak)) int Veneer_Init(HWND window, BOOL children);

namespace tools {

namespace {

const platform::DialogTemplate& userDataTemplate()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid while a dialog uses it.
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kUserDataTemplateId;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
        d.cx = 212;
        d.cy = 132;
        d.caption = "自定义信息管理";
        d.faceName = "MS Shell Dlg";
        d.pointSize = 9;
        d.items.push_back({-1, "Static",
                           "     您可以将自己的自定义设置上传至服务器，异地登陆时可以用相同的账号下载已上传的设置到本地",
                           10, 8, 192, 26, SS_LEFT, 0});
        d.items.push_back({-1, "Button", "数据类型", 7, 38, 198, 34, BS_GROUPBOX, 0});
        d.items.push_back({kUserDataGroupsCheck, "Button", "自选板块", 16, 52, 56, 12, BS_AUTOCHECKBOX | WS_TABSTOP, 0});
        d.items.push_back({kUserDataColorsCheck, "Button", "配色方案", 78, 52, 56, 12, BS_AUTOCHECKBOX | WS_TABSTOP, 0});
        d.items.push_back({kUserDataMarksCheck, "Button", "代码标记", 140, 52, 56, 12, BS_AUTOCHECKBOX | WS_TABSTOP, 0});
        // Has the same place as the groups check box and no tab stop; OnInitDialog hides it, or
        // the two would lie on top of each other.
        d.items.push_back({kUserDataFormulasCheck, "Button", "公式指标", 16, 52, 56, 12, BS_AUTOCHECKBOX, 0});
        d.items.push_back({kUserDataStatusText, "Static", "静态", 10, 80, 192, 12, SS_LEFT, 0});
        d.items.push_back({kUserDataUploadButton, "Button", "上传数据至服务器", 18, 104, 82, 16,
                           BS_DEFPUSHBUTTON | WS_TABSTOP, 0});
        d.items.push_back({kUserDataDownloadButton, "Button", "下载数据并同步", 112, 104, 82, 16,
                           BS_PUSHBUTTON | WS_TABSTOP, 0});
        return d;
    }();
    return t;
}

const int kControls[] = {kUserDataGroupsCheck, kUserDataColorsCheck, kUserDataMarksCheck,
                         kUserDataFormulasCheck, kUserDataUploadButton, kUserDataDownloadButton};

} // namespace

// The setup is completed on its way into m_transfer, and a started function the caller had set is
// replaced. The lambda reads m_hWnd only when a transfer begins; no window exists yet at this
// point. Capturing this is sound because m_transfer is a member and ends with the dialog.
CUserDefinedInfoMgr::CUserDefinedInfoMgr(UserDataSetup setup, CWnd* parent)
    : m_transfer([this](UserDataSetup s) {
          s.started = [this] { // no second transfer while one runs
              ::SetDlgItemText(m_hWnd, kUserDataStatusText, "");
              enableControls(false);
          };
          return s;
      }(std::move(setup)))
{
    InitModalIndirect(userDataTemplate(), parent);
}

BOOL CUserDefinedInfoMgr::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (Veneer_Init != nullptr)
        Veneer_Init(m_hWnd, 1);
    if (HWND formulas = ::GetDlgItem(m_hWnd, kUserDataFormulasCheck))
        ::ShowWindow(formulas, SW_HIDE); // formula indicators take part in no transfer
    ::SetDlgItemText(m_hWnd, kUserDataStatusText, "");
    return TRUE;
}

int CUserDefinedInfoMgr::checkedKinds() const
{
    int kinds = 0;
    if (::IsDlgButtonChecked(m_hWnd, kUserDataGroupsCheck) == BST_CHECKED)
        kinds |= CUserDataTransfer::Groups;
    if (::IsDlgButtonChecked(m_hWnd, kUserDataColorsCheck) == BST_CHECKED)
        kinds |= CUserDataTransfer::Colors;
    if (::IsDlgButtonChecked(m_hWnd, kUserDataMarksCheck) == BST_CHECKED)
        kinds |= CUserDataTransfer::Marks;
    return kinds;
}

void CUserDefinedInfoMgr::enableControls(bool enable)
{
    for (int id : kControls)
        if (HWND control = ::GetDlgItem(m_hWnd, id))
            ::EnableWindow(control, enable ? TRUE : FALSE);
}

// With no box checked, kinds is 0 and Check refuses it with a message. The controls are enabled in
// either case, which changes nothing when a refused check never disabled them. Status holds text
// only after a failed group query.
void CUserDefinedInfoMgr::run(bool upload)
{
    const int kinds = checkedKinds();
    if (upload)
        m_transfer.Upload(kinds);
    else
        m_transfer.Download(kinds);
    ::SetDlgItemText(m_hWnd, kUserDataStatusText, m_transfer.Status().c_str());
    enableControls(true);
}

BOOL CUserDefinedInfoMgr::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kUserDataUploadButton) {
        run(true);
        return TRUE;
    }
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kUserDataDownloadButton) {
        run(false);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

namespace {

// The address of the information-core service on the first information server; http only
// to loopback (the demo peer), https otherwise.
std::string informationAddress(IMxCommunication* communication)
{
    if (!communication)
        return {};
    CommInfoList servers;
    communication->GetServerList(3, servers);
    if (servers.empty() || !servers.front() || servers.front()->ip[0] == 0)
        return {};
    // strnlen stops at the end of the array, so an address that fills ip without a closing zero is
    // not read past.
    const std::string host(servers.front()->ip, strnlen(servers.front()->ip, sizeof servers.front()->ip));
    in_addr address{};
    const bool loopback = ::inet_pton(AF_INET, host.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
    return std::string(loopback ? "http://" : "https://") + host + ":" + std::to_string(servers.front()->port) +
           "/information/core";
}

// Gives the first connected account, or null when the service, its account manager or a connected
// account is missing.
trading::IAccount* tradingAccount()
{
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    auto* desk = manager ? static_cast<trading::IOrderdeskObj*>(manager->GetServiceObject(trading::kOrderdeskServiceId, nullptr)) : nullptr;
    trading::IAccountMng* accounts = desk ? desk->GetAccountMng() : nullptr;
    if (!accounts)
        return nullptr;
    for (int at = 0; at < accounts->GetCurrentAccountCount(); ++at)
        if (trading::IAccount* account = accounts->GetCurrentAccountAt(at); account && account->IsConnected())
            return account;
    return nullptr;
}

} // namespace

UserDataSetup clientUserDataSetup()
{
    UserDataSetup setup;
    IMxInterfaceMng* config = configuration();
    IMxColor* colors = config ? config->GetColor() : nullptr;
    IMxUserDataCfg* marks = config ? config->GetUserDataCfg() : nullptr;
    IMxCommunication* communication = config ? config->GetCommunication() : nullptr;
    // A missing section leaves its functions empty, which the transfer tests before calling. The
    // lambdas keep plain pointers, so the configuration must outlive the setup.
    if (colors) {
        setup.saveColors = [colors] { colors->Save(); };
        setup.reloadColors = [colors] { colors->Reload(); };
    }
    if (marks) {
        setup.saveMarks = [marks] { marks->Save(); };
        setup.reloadMarks = [marks] { marks->Reload(); };
    }
    if (communication)
        setup.infoConnType = [communication] { return communication->GetInfoConnType(); };
    setup.watchLists = ISelfBlockManager::instance();
    setup.linkage = [] {
        if (IMainWnd* main = mainWindow()) {
            CLinkageParam linkage(1005);
            main->SendLinkage(1005, &linkage, 0, 0);
        }
    };
    trading::IAccount* account = tradingAccount();
    // Read once, when the setup is made. Without a connected account it is empty and Check refuses
    // the transfer.
    setup.customer = account ? account->GetClientId() : std::string();
    setup.colorFile = GetSpecialFolder(0) + "ColorFont/ZelColorUser.xml";
    setup.markFile = GetSpecialFolder(0) + "ZelCodeMarkUser.xml";
    setup.idFile = GetSpecialFolder(2) + "BlockNameToID.fi";
    const std::string address = informationAddress(communication);
    auto http = std::make_shared<HttpHelper>();
    // A copy of the shared settings goes into a separate helper, so the ten-second limit does not
    // affect other users of the shared one.
    HttpHelper::Settings settings = HttpHelper::getInstance()->settings();
    settings.totalTimeoutMs = 10000;
    http->setSettings(settings);
    // The setup holds only a plain pointer, so this static owns the core. A further call replaces
    // it and destroys the old core, which leaves the pointer in an earlier setup invalid: use only
    // the latest setup.
    static std::unique_ptr<newsgrove::CInformationCore> core;
    core = std::make_unique<newsgrove::CInformationCore>(
        [address, http](const std::string& body, int, std::string& reply) {
            if (address.empty()) {
                MXLOG_ERROR(logger(), "自定义信息管理: 没有资讯服务器设置");
                return false;
            }
            HttpHelper::Request request;
            request.bodyLimit = size_t(1) << 20;
            return http->post(address, body, reply, request);
        },
        [] { return tradingAccount() != nullptr; });
    setup.core = core.get();
    setup.box = nullptr;
    return setup;
}

void runUserDefinedInfoMgr(CWnd* parent)
{
    UserDataSetup setup = clientUserDataSetup();
    // The box is needed to construct the dialog, yet wants the dialog as its owner. It captures
    // this pointer by reference and sees the dialog once the pointer is set below; before that the
    // message has no owner.
    CUserDefinedInfoMgr* shown = nullptr;
    setup.box = [&shown](const std::string& text, unsigned icon) {
        ::MessageBox(shown ? shown->m_hWnd : nullptr, text.c_str(), "提示", MB_OK | icon);
    };
    CUserDefinedInfoMgr dialog(std::move(setup), parent);
    shown = &dialog;
    dialog.DoModal();
}

} // namespace tools
