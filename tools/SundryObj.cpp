#include "SundryObj.h"

#include <ctime>
#include <filesystem>

#include "LogUpload.h"
#include "DlgMsgPop.h"
#include "MsgBox.h"
#include "SelBlockDlg.h"
#include "SelectMarketDlg.h"
#include "settings/FontScaleSettingDlg.h"
#include "settings/SystemSetSheet.h"
#include "settings/TechUnionNewSaveAsDlg.h"
#include "watchlist/BatchAddSelfBlockDlg.h"
#include "watchlist/BlockAdscriptionDlg.h"
#include "watchlist/BlockCalcuDlg.h"
#include "watchlist/DlgSelStock.h"
#include "watchlist/SelfBlockMngDlg.h"
#include "watchlist/SelfStockInputDlg.h"
#include "WindowHost.h"
#include "NameTables.h"
#include "SundryServices.h"
#include "TextCipher.h"
#include "datacenter/MessageRecords.h"
#include "common/FilePath.h"
#include "common/TimeHelper.h"
#include "userkeep/LoginAccount.h"
#include "common/VersionDefine.h"
#include "config/IMxInterfaceMng.h"
#include "config/IQuoteSysCfg.h"
#include "host/IMainWnd.h"
#include "platform/winctrl.h"

namespace tools {

MessageBoxRequest makeMessageBoxRequest(const char* text, const char* caption, UINT type,
                                        const std::string& productTitle)
{
    MessageBoxRequest request;
    request.buttons = type & 0x0F;
    const UINT icon = type & 0xF0;
    request.icon = (icon == 0x10 || icon == 0x20 || icon == 0x30 || icon == 0x40) ? icon : 0;
    request.caption = caption ? caption : productTitle;
    for (const char* at = text ? text : ""; *at; ++at)
        if (*at != '\r')
            request.text += *at;
    return request;
}

namespace {

CSundryObj::Environment defaultEnvironment()
{
    CSundryObj::Environment environment;
    environment.showMessageBox = runMsgBox;
    environment.selectBlock = runSelBlockDialog;
    environment.selectMarkets = runSelectMarketDialog;
    environment.selectStocks = runSelStockDialog;
    environment.batchAdd = runBatchAddSelfBlock;
    environment.addToGroup = runAddToSelfBlock;
    environment.manageGroups = runManageSelfBlocks;
    environment.blockCalc = [](CWnd* owner) {
        if (!owner)
            if (HWND frame = windowHost().mainFrame())
                owner = CWnd::FromHandle(frame);
        CBlockCalcuDlg dialog(owner);
        dialog.DoModal();
    };
    environment.mainFrame = []() -> HWND {
        IMainWnd* main = mainWindow();
        return main ? main->GetHwnd() : nullptr;
    };
    environment.text = stringText;
    environment.startProgram = [](const std::string& program, const std::string& commandLine) {
        return IFilePath::instance()->StartProgram(program, commandLine, 1);
    };
    environment.installFolder = [] {
        std::string folder = IFilePath::instance()->GetProgramFolder(1);
        if (!folder.empty() && folder.back() != '/')
            folder += '/';
        return folder;
    };
    environment.productCode = [] { return IVersionDefine::instance()->GetProductCode(); };
    environment.version = [] { return IVersionDefine::instance()->GetVersion(); };
    environment.uploadSetting = []() -> std::string {
        IMxInterfaceMng* config = configuration();
        IMxQuoteSys* sys = config ? config->GetQuoteSys() : nullptr;
        return sys ? sys->GetUpLogUrl() : std::string();
    };
    environment.timeText = [] {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%d-%H-%M-%S", &local);
        return std::string(text);
    };
    environment.cipherKey = [environment] { return readTextCipherKey(environment.installFolder()); };
    environment.showPopup = [](const common::MessageItem& message) {
        // The pop-up frees itself when its window is gone; the service keeps no pointer.
        auto* popup = new CDlgMsgPop(message);
        if (!popup->CreateAndShow()) {
            delete popup;
            MXLOG_ERROR(logger(), "消息弹窗未能创建: %s", message.title.c_str());
        }
    };
    environment.playSound = [](const std::string& path) { windowHost().playSound(path, false); };
    environment.settingsFolder = [] { return windowHost().settingsFolder(); };
    environment.techServiceEdition = [] { return IVersionDefine::instance()->IsTechServiceEdition(); };
    environment.userId = [] {
        LoginUserInfo info;
        ILoginAccount::instance()->GetUserInfo(info);
        return info.userId;
    };
    environment.accountText = [] {
        LoginUserInfo info;
        ILoginAccount::instance()->GetUserInfo(info);
        return info.account;
    };
    environment.customServiceUrl = []() -> std::string {
        IMxInterfaceMng* config = configuration();
        IMxQuoteSys* sys = config ? config->GetQuoteSys() : nullptr;
        return sys ? sys->GetCustomServiceUrl() : std::string();
    };
    environment.productType = [] { return static_cast<int>(IVersionDefine::instance()->GetProductType()); };
    environment.post = [](const std::string& address, const std::string& body, std::string& reply) {
        return boundedPost(address, body, reply, 5000);
    };
    environment.inServiceHours = [] { return TimeHelper::isNowInServiceTime(); };
    environment.edition = [] { return static_cast<int>(IVersionDefine::instance()->GetEdition()); };
    environment.launchClient = [environment](const std::string& userInfoId, const std::string& serviceId,
                                             const std::string& greeting) {
        CustomServiceHelper::instance().launchCustomServiceClient(environment.installFolder(), userInfoId, serviceId,
                                                                  greeting);
    };
    return environment;
}

} // namespace

CSundryObj::CSundryObj() : CSundryObj(defaultEnvironment()) {}

CSundryObj::CSundryObj(Environment environment) : m_environment(std::move(environment)) {}

CSundryObj::~CSundryObj() { ReleaseWindows(); }

void CSundryObj::ReleaseWindows()
{
    // Alert windows belong to the library once made; the maker goes.
    m_alertTip.reset();
    if (m_stockBlocks && ::IsWindow(m_stockBlocks->m_hWnd))
        m_stockBlocks->DestroyWindow();
    m_stockBlocks.reset();
}

void CSundryObj::missing(int slot, const char* operation)
{
    if (m_loggedMissing.test(static_cast<std::size_t>(slot)))
        return;
    m_loggedMissing.set(static_cast<std::size_t>(slot));
    MXLOG_INFO(logger(), "工具服务 %d (%s): 此窗口尚未提供，未显示", slot, operation);
}

int CSundryObj::ShowRelatedInfo(const common::CodeID& code)
{
    if (code.code.empty())
        return 0;
    missing(0, "ShowRelatedInfo");
    return 0;
}

int CSundryObj::ShowStockBlocks(const common::CodeID& code)
{
    if (code.code.empty())
        return 0;
    if (!m_stockBlocks) {
        m_stockBlocks = std::make_unique<CBlockAdscriptionDlg>();
        if (m_environment.sectorSource)
            m_stockBlocks->m_source = m_environment.sectorSource();
    }
    HWND frame = m_environment.mainFrame ? m_environment.mainFrame() : nullptr;
    if (!m_stockBlocks->CreateOver(frame ? CWnd::FromHandle(frame) : nullptr))
        return 0;
    m_stockBlocks->LoadSecurity(code);
    m_stockBlocks->CenterWindow(frame ? CWnd::FromHandle(frame) : nullptr);
    m_stockBlocks->ShowWindow(SW_SHOW);
    return 1;
}

bool CSundryObj::SelectBlock(std::string& name, CWnd* owner)
{
    if (m_environment.selectBlock && m_environment.selectBlock(owner, name))
        return true;
    name.clear();
    return false;
}

int CSundryObj::SelectStocks(std::vector<common::CodeProperty>& chosen, CWnd* owner)
{
    if (!m_environment.selectStocks) {
        missing(3, "SelectStocks");
        return static_cast<int>(chosen.size());
    }
    chosen = m_environment.selectStocks(owner);
    return static_cast<int>(chosen.size());
}

int CSundryObj::SelectMarkets(std::vector<StockType>& types, CWnd* owner)
{
    if (m_environment.selectMarkets)
        return m_environment.selectMarkets(owner, types);
    return static_cast<int>(types.size());
}

bool CSundryObj::ExportGridTable(CMxGridTable*, const std::string&)
{
    missing(5, "ExportGridTable");
    return false;
}

void CSundryObj::ShowCalculator() { missing(6, "ShowCalculator"); }

int CSundryObj::ShowHtmlPage(const std::string& url, const std::string&, const RECT*)
{
    if (url.empty())
        return 0;
    missing(7, "ShowHtmlPage");
    return 0;
}

int CSundryObj::ShowWebPopup(const std::string& url, const std::string&, const RECT*)
{
    if (url.empty())
        return 0;
    missing(8, "ShowWebPopup");
    return 0;
}

bool CSundryObj::ShowWelcomePage()
{
    missing(9, "ShowWelcomePage");
    return false;
}

int CSundryObj::ShowStockWarning(const std::vector<common::CodeProperty*>&)
{
    missing(10, "ShowStockWarning");
    return 0;
}

int CSundryObj::AddToSelfBlock(const std::vector<common::CodeProperty*>& codes, int notifyNow, int addCodes)
{
    if (!m_environment.addToGroup) {
        missing(11, "AddToSelfBlock");
        return 0;
    }
    return m_environment.addToGroup(codes, notifyNow, addCodes);
}

void CSundryObj::ManageSelfBlocks(CWnd* owner)
{
    if (m_environment.manageGroups)
        m_environment.manageGroups(owner);
    else
        missing(12, "ManageSelfBlocks");
}

bool CSundryObj::BatchAddSelfBlock(const std::vector<common::CodeProperty*>& codes, CWnd* owner)
{
    if (!m_environment.batchAdd) {
        missing(13, "BatchAddSelfBlock");
        return false;
    }
    return m_environment.batchAdd(codes, owner);
}

int CSundryObj::MessageBox(const char* text, const char* caption, UINT type)
{
    const std::string title = caption ? std::string() : m_environment.text(9999, "system", "");
    const MessageBoxRequest request = makeMessageBoxRequest(text, caption, type, title);
    return m_environment.showMessageBox(m_environment.mainFrame(), request);
}

void CSundryObj::ShowMessagePopup(common::MessageItem* message)
{
    if (!message)
        return;
    message->columnName = messageColumnName(message->columnName, message->columnId);
    if (message->soundFlag && m_environment.playSound && m_environment.settingsFolder)
        m_environment.playSound(m_environment.settingsFolder() + "message.wav");
    if (m_environment.showPopup)
        m_environment.showPopup(*message);
}

CDesktopAlertTip& CSundryObj::AlertTip()
{
    if (!m_alertTip)
        m_alertTip = std::make_unique<CDesktopAlertTip>(3, 30, 255, 0, 10000);
    return *m_alertTip;
}

void CSundryObj::ShowMessageAlert(UINT templateId, common::MessageItem* message, CRuntimeClass* runtimeClass,
                                  HMENU menu, int x, int y)
{
    if (!message)
        return;
    // Without a dialog of the caller's, the plug-in's own message alert dialog.
    if (templateId == 0 || !runtimeClass) {
        templateId = kMessageAlertTemplateId;
        runtimeClass = const_cast<CRuntimeClass*>(RUNTIME_CLASS(CMessageAlertDlg));
    }
    HWND main = m_environment.mainFrame ? m_environment.mainFrame() : nullptr;
    AlertTip().ShowMessageAlert(main ? CWnd::FromHandle(main) : nullptr, templateId, *message, runtimeClass, menu, x, y,
                                m_environment.edition ? m_environment.edition() : 0);
}

void CSundryObj::ShowAlertWithInfo(void* description, const char* caption, HMENU menu, int x, int y)
{
    HWND main = m_environment.mainFrame ? m_environment.mainFrame() : nullptr;
    AlertTip().ShowAlertWithInfo(main ? CWnd::FromHandle(main) : nullptr,
                                 static_cast<CMFCDesktopAlertWndInfo*>(description), caption, menu, x, y);
}

void CSundryObj::ShowAlertDialog(UINT templateId, const char* caption, CRuntimeClass* runtimeClass, HMENU menu, int x,
                                 int y)
{
    HWND main = m_environment.mainFrame ? m_environment.mainFrame() : nullptr;
    AlertTip().ShowAlertDialog(main ? CWnd::FromHandle(main) : nullptr, templateId, caption, runtimeClass, menu, x, y);
}

IDataToFileMng* CSundryObj::GetDataOutputMng()
{
    missing(19, "GetDataOutputMng");
    return nullptr;
}

void CSundryObj::PrintPreview(IPrintFrameNotify*) { missing(20, "PrintPreview"); }
void CSundryObj::PrintDirect(IPrintFrameNotify*) { missing(21, "PrintDirect"); }
void CSundryObj::ShowBlockCalc(CWnd* owner)
{
    if (!m_environment.blockCalc) {
        missing(22, "ShowBlockCalc");
        return;
    }
    m_environment.blockCalc(owner);
}
void CSundryObj::ShowSystemSettings(int page, CWnd* parent) { runSystemSettings(page, parent); }

unsigned CSundryObj::GetFileCrc32(const std::string& path) { return fileCrc32(path, m_crc); }

bool CSundryObj::SelectWizardFilter(std::vector<unsigned>*, CWnd*)
{
    missing(25, "SelectWizardFilter");
    return false;
}

int CSundryObj::ShowRiskReminder(const std::string&, CWnd*)
{
    // Without the reminder page there is nothing to confirm.
    missing(26, "ShowRiskReminder");
    return 1;
}

void CSundryObj::ShowUserDataMgr() { missing(27, "ShowUserDataMgr"); }
void CSundryObj::CaptureScreen() { missing(28, "CaptureScreen"); }
void CSundryObj::ShowUserFeedback(int, int) {}
void CSundryObj::ShowWarningSystem(int) { missing(30, "ShowWarningSystem"); }
int CSundryObj::Reserved31() { return 0; }
void CSundryObj::ShowAssociatedSpecies(const common::CodeID&, CWnd* owner)
{
    if (!owner)
        if (HWND frame = m_environment.mainFrame ? m_environment.mainFrame() : nullptr)
            owner = CWnd::FromHandle(frame);
    // No source of associated instruments exists: the list starts empty.
    CAssociatedSpeciesDlg dialog(owner);
    dialog.DoModal();
}

int CSundryObj::ShowDownloadData(const std::vector<common::CodeID>&, int)
{
    missing(33, "ShowDownloadData");
    return 0;
}

int CSundryObj::IsDownloading() { return 0; }

int CSundryObj::ToggleClipboardMonitor()
{
    missing(35, "ToggleClipboardMonitor");
    return 0;
}

int CSundryObj::IsClipboardMonitorOn() { return 0; }

bool CSundryObj::ShowSelfStockImport(CWnd* owner)
{
    if (!owner)
        if (HWND frame = m_environment.mainFrame ? m_environment.mainFrame() : nullptr)
            owner = CWnd::FromHandle(frame);
    CSelfStockInputDlg dialog(owner);
    dialog.DoModal();
    // True when an installation was imported (the dialog itself closes only through "退出").
    return dialog.Imported() > 0;
}

std::string CSundryObj::CipherKey()
{
    std::string key = m_environment.cipherKey ? m_environment.cipherKey() : std::string();
    if (key.size() != 16) {
        MXLOG_ERROR(logger(), "文本加密密钥设置缺失或长度不是16字节 (%s [%s] %s)", kToolsSettingsFile,
                    kTextCipherSection, kTextCipherKeyName);
        key.clear();
    }
    return key;
}

bool CSundryObj::EncryptText(const std::string& plain, std::string& result)
{
    const std::string key = CipherKey();
    if (key.empty())
        return false;
    // The plain text ends at its first NUL, as every caller hands a C text.
    std::string cipher;
    if (!AesEncryptToBase64(std::string(plain.c_str()), cipher, key))
        return false;
    result = cipher;
    return true;
}

bool CSundryObj::DecryptText(const std::string& cipher, std::string& result)
{
    const std::string key = CipherKey();
    if (key.empty())
        return false;
    std::string plain;
    if (!AesDecryptFromBase64(cipher, plain, key))
        return false;
    result = std::string(plain.c_str());
    return true;
}

CustomerServiceAssignment CSundryObj::GetCustomerServiceEmployee(const std::string& userId)
{
    CustomerServiceAssignment assignment;
    // The address is read while it is empty (the configuration may come later).
    if (m_customServiceUrl.empty() && m_environment.customServiceUrl)
        m_customServiceUrl = m_environment.customServiceUrl();
    if (m_customServiceUrl.empty() || !m_environment.post)
        return assignment;
    const int productType = m_environment.productType ? m_environment.productType() : 0;
    std::string reply;
    if (!m_environment.post(m_customServiceUrl + "/im/getEmployee", employeeRequestBody(userId, productType), reply))
        return assignment;
    const bool inHours = m_environment.inServiceHours && m_environment.inServiceHours();
    if (!parseEmployeeReply(reply, inHours, assignment))
        MXLOG_INFO(logger(), "客服分配应答不可用: %s", reply.substr(0, 256).c_str());
    return assignment;
}

void CSundryObj::OpenCustomerService(bool tellUser)
{
    CustomerServiceAssignment assignment;
    if (m_environment.techServiceEdition && m_environment.techServiceEdition()) {
        assignment.serviceId = "7467";
        assignment.userInfoId = "kwo_" + (m_environment.accountText ? m_environment.accountText() : std::string());
        assignment.greeting = "尊敬的用户，您好，我是您的智能手环技术顾问，很高兴为您服务！请先描述您的问题，稍后为您解答。";
    } else {
        assignment = GetCustomerServiceEmployee(m_environment.userId ? m_environment.userId() : std::string());
    }
    if (!assignment.userInfoId.empty()) {
        if (m_environment.launchClient)
            m_environment.launchClient(assignment.userInfoId, assignment.serviceId, assignment.greeting);
        return;
    }
    if (tellUser)
        MessageBox("尚未分配客服！", nullptr, MB_OK);
}

void CSundryObj::SaveTechTemplateAs(int16_t kind, const std::vector<std::string>& list, double share)
{
    runSaveTemplate(kind, list, share);
}

void CSundryObj::ShowFontScaleSetting() { runFontScaleSetting(); }
void CSundryObj::UploadLog()
{
    const LogUpload plan =
        planLogUpload(m_environment.installFolder(), m_environment.productCode(), m_environment.version(),
                      m_environment.timeText(), logUploadUrl(m_environment.uploadSetting()));
    // Missing logs are skipped; the uploader is started on the six names anyway. Without the
    // main log the first two backups are made of the module logs of their generation.
    const std::string logFolder = m_environment.installFolder() + "bin/log";
    for (std::size_t i = 0; i < plan.copies.size(); ++i) {
        const auto& [from, to] = plan.copies[i];
        std::error_code error;
        if (std::filesystem::exists(from, error))
            std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
        else if (i < 2)
            joinModuleLogs(logFolder, i == 0 ? ".log" : ".log.1", to);
    }
    if (!m_environment.startProgram || !m_environment.startProgram("Wreckpost", plan.commandLine))
        MXLOG_ERROR(logger(), "日志上传程序 Wreckpost 未能启动");
}
void CSundryObj::ShowTradeClientLauncher(CWnd*) { missing(44, "ShowTradeClientLauncher"); }

int CSundryObj::CreateClipboardMonitor()
{
    missing(45, "CreateClipboardMonitor");
    return 0;
}

} // namespace tools
