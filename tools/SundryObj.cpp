#include "SundryObj.h"

#include <ctime>
#include <filesystem>

#include "LogUpload.h"
#include "DlgMsgPop.h"
#include "MsgBox.h"
#include "SelBlockDlg.h"
#include "SelectMarketDlg.h"
#include "data/DialogStockCalculator.h"
#include "data/ShortWizardFilterDlg.h"
#include "data/MxDownloadData.h"
#include "data/ClipboardMonitor.h"
#include "data/DlgDataBrowser.h"
#include "common/LinkageParam.h"
#include "config/IShortTermWizardCfg.h"
#include "export/DataOutputMng.h"
#include "export/ExpotDlg.h"
#include "platform/sys/Process.h"
#include "print/PrintFrame.h"
#include "settings/FontScaleSettingDlg.h"
#include "settings/SystemSetSheet.h"
#include "settings/TechUnionNewSaveAsDlg.h"
#include "watchlist/BatchAddSelfBlockDlg.h"
#include "watchlist/BlockAdscriptionDlg.h"
#include "watchlist/BlockCalcuDlg.h"
#include "watchlist/DlgSelStock.h"
#include "watchlist/SelfBlockMngDlg.h"
#include "watchlist/SelfStockInputDlg.h"
#include "warning/SelfBlockWarning.h"
#include "warning/WarningDlg.h"
#include "capture/CatchScreenDlg.h"
#include "trade/IndependentTradeDlg.h"
#include "info/InfoDialogs.h"
#include "web/DHtmlShowDlg.h"
#include "web/DlgCefPop.h"
#include "config/IInformationCfg.h"
#include "userdata/UserDefinedInfoMgr.h"
#include "WindowHost.h"
#include "NameTables.h"
#include "SundryServices.h"
#include "TextCipher.h"
#include "datacenter/MessageRecords.h"
#include "common/Convert.h"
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
    environment.openFile = [](const std::string& path) {
        const std::string utf8 = Convert::gbk_2_utf8(path);
        std::string error;
        if (platform::sys::openWithDesktop(utf8.empty() ? path : utf8, &error))
            return true;
        MXLOG_ERROR(logger(), "导出文件未能打开: %s", error.c_str());
        return false;
    };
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
    environment.liveStatusAddress = []() -> std::string {
        IMxInterfaceMng* config = configuration();
        IMxQuoteSys* sys = config ? config->GetQuoteSys() : nullptr;
        return sys ? liveStatusServer(sys->GetLiveUrl()) : std::string();
    };
    environment.loginToken = [] {
        LoginUserInfo info;
        ILoginAccount::instance()->GetUserInfo(info);
        return info.token;
    };
    environment.openAddress = [](const std::string& address) {
        std::string error;
        if (platform::sys::openWithDesktop(address, &error))
            return true;
        MXLOG_ERROR(logger(), "直播地址未能打开: %s", error.c_str());
        return false;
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

bool CSundryObj::KeepsWindow(HWND top) const
{
    if (!top)
        return false;
    const CWnd* kept[] = {m_stockBlocks.get(), m_calculator.get(), m_download.get(), m_browser.get(),
                          m_warning.get(), m_popup.get(), m_htmlPage.get(), m_welcome.get(), m_related.get()};
    for (const CWnd* window : kept)
        if (window && window->m_hWnd == top)
            return true;
    return false;
}

void CSundryObj::ReleaseWindows()
{
    // Alert windows belong to the library once made; the maker goes.
    m_alertTip.reset();
    if (m_stockBlocks && ::IsWindow(m_stockBlocks->m_hWnd))
        m_stockBlocks->DestroyWindow();
    m_stockBlocks.reset();
    m_calculator.reset();
    if (m_preview && ::IsWindow(m_preview->m_hWnd))
        m_preview->DestroyWindow(); // frees itself
    m_preview = nullptr;
    m_previewView.reset();
    m_printView.reset();
    m_download.reset();
    m_clipboard.reset();
    m_browser.reset();
    m_warning.reset(); // saves the warnings and results
    if (m_popup && m_popup->GetSafeHwnd())
        m_popup->DestroyWindow();
    m_popup.reset();
    if (m_htmlPage && m_htmlPage->GetSafeHwnd())
        m_htmlPage->DestroyWindow();
    m_htmlPage.reset();
    if (m_welcome && m_welcome->GetSafeHwnd())
        m_welcome->DestroyWindow();
    m_welcome.reset();
    if (m_related && m_related->GetSafeHwnd())
        m_related->DestroyWindow();
    m_related.reset();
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
    HWND frame = m_environment.mainFrame ? m_environment.mainFrame() : nullptr;
    CWnd* owner = frame ? CWnd::FromHandle(frame) : nullptr;
    if (!m_related) {
        m_related = std::make_unique<CRelatedInformationDlg>();
        IMxInterfaceMng* config = configuration();
        m_related->m_info = config ? config->GetInfo() : nullptr;
    }
    if (!m_related->GetSafeHwnd() && !m_related->CreateOver(owner)) {
        MXLOG_ERROR(logger(), "信息地雷窗口未能创建");
        return 0;
    }
    m_related->SetSecurity(code);
    m_related->CenterWindow(owner);
    m_related->ShowWindow(SW_SHOW);
    return 1;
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

bool CSundryObj::ExportGridTable(CMxGridTable* grid, const std::string& namePart)
{
    TableRows cells;
    if (!m_environment.readGrid || !m_environment.readGrid(grid, cells))
        return false;
    HWND frame = m_environment.mainFrame ? m_environment.mainFrame() : nullptr;
    CExpotDlg dialog(frame ? CWnd::FromHandle(frame) : nullptr);
    // The default name: the program folder, today's date and the caller's part.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char day[40];
    std::snprintf(day, sizeof day, "%04d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    dialog.m_basePath = (m_environment.installFolder ? m_environment.installFolder() : std::string()) + day + namePart;
    dialog.m_print = [this](IPrintFrameNotify* source) { PrintDirect(source); };
    if (dialog.DoModal() != IDOK)
        return false;
    if (dialog.ExportCells(cells)) {
        if (dialog.m_kind <= 3 && !dialog.m_path.empty() && m_environment.openFile)
            m_environment.openFile(dialog.m_path);
        return true;
    }
    const auto text = [this](int id, const char* group, const char* fallback) {
        return m_environment.text ? m_environment.text(id, group, fallback) : std::string(fallback);
    };
    MessageBox(text(10341, "quote", "导出文件失败！").c_str(), text(10065, "system", "错误").c_str(), MB_ICONERROR | MB_OK);
    return false;
}

void CSundryObj::ShowCalculator()
{
    if (!m_calculator)
        m_calculator = std::make_unique<CDialogStockCalculator>();
    HWND frame = m_environment.mainFrame ? m_environment.mainFrame() : nullptr;
    m_calculator->OpenOver(frame ? CWnd::FromHandle(frame) : nullptr);
}

int CSundryObj::ShowHtmlPage(const std::string& url, const std::string& caption, const RECT* rect)
{
    if (url.empty())
        return 0;
    HWND frame = m_environment.mainFrame ? m_environment.mainFrame() : nullptr;
    CWnd* owner = frame ? CWnd::FromHandle(frame) : nullptr;
    if (!m_htmlPage)
        m_htmlPage = std::make_unique<CDHtmlShowDlg>();
    if (!m_htmlPage->GetSafeHwnd() && !m_htmlPage->CreateOver(owner)) {
        MXLOG_ERROR(logger(), "网页窗口未能创建");
        return 0;
    }
    m_htmlPage->m_url = url;
    m_htmlPage->m_caption = caption;
    m_htmlPage->m_rect = rect ? CRect(*rect) : CRect();
    m_htmlPage->Open(owner);
    return 1;
}

int CSundryObj::ShowWebPopup(const std::string& url, const std::string& title, const RECT* rect)
{
    if (url.empty())
        return 0;
    HWND frame = m_environment.mainFrame ? m_environment.mainFrame() : nullptr;
    CWnd* owner = frame ? CWnd::FromHandle(frame) : nullptr;
    if (!m_popup) {
        m_popup = std::make_unique<CDlgCefPop>();
        m_popup->m_liveAddress = m_environment.liveStatusAddress ? m_environment.liveStatusAddress() : std::string();
        m_popup->m_token = m_environment.loginToken;
        m_popup->m_post = m_environment.post;
        m_popup->m_openExternal = m_environment.openAddress;
    }
    // The address, title and rectangle take effect when the window is made.
    m_popup->m_url = url;
    m_popup->m_title = title;
    m_popup->m_rect = rect ? CRect(*rect) : CRect();
    if (!m_popup->GetSafeHwnd() && !m_popup->CreateOver(owner)) {
        MXLOG_ERROR(logger(), "弹出浏览器未能创建");
        return 0;
    }
    m_popup->ShowWindow(SW_SHOW);
    return 1;
}

bool CSundryObj::ShowWelcomePage()
{
    if (m_welcome) {
        if (m_welcome->GetSafeHwnd())
            m_welcome->DestroyWindow();
        m_welcome.reset();
    }
    IMxInterfaceMng* config = configuration();
    IMxQuoteSys* system = config ? config->GetQuoteSys() : nullptr;
    if (!system || !m_environment.settingsFolder)
        return false;
    const std::string page = m_environment.settingsFolder() + "welcome.htm";
    std::error_code error;
    if (!std::filesystem::exists(page, error))
        return false;
    WelcomeState state;
    state.enabled = system->GetWelcomeRequired();
    system->GetWelcome(&state.notShow, &state.notShowToday, &state.storedCrc, &state.storedDate);
    const int fileCrc = static_cast<int>(GetFileCrc32(page));
    const int today = todayNumber();
    if (!welcomeDue(state, fileCrc, today))
        return false;
    int size[2] = {0, 0};
    if (system->GetWelcomeSize(size) != 0)
        size[0] = size[1] = 0;
    m_welcome = std::make_unique<CWelcomeDlg>();
    m_welcome->m_pagePath = page;
    m_welcome->m_system = system;
    m_welcome->m_width = size[0];
    m_welcome->m_height = size[1];
    m_welcome->m_fileCrc = fileCrc;
    m_welcome->m_today = today;
    m_welcome->m_notToday = state.notShowToday;
    if (m_environment.text)
        m_welcome->m_caption = m_environment.text(10133, "system", "公告");
    HWND frame = m_environment.mainFrame ? m_environment.mainFrame() : nullptr;
    CWnd* owner = frame ? CWnd::FromHandle(frame) : nullptr;
    if (!m_welcome->CreateOver(owner)) {
        m_welcome.reset();
        return false;
    }
    if (size[0] > 0 && size[1] > 0)
        m_welcome->SetWindowPos(nullptr, 0, 0, size[0], size[1], SWP_NOMOVE | SWP_NOZORDER);
    m_welcome->CenterWindow(owner);
    m_welcome->ShowWindow(SW_SHOW);
    if (CHtmlChildDlg* pane = m_welcome->pane())
        pane->Navigate(page);
    return true;
}

int CSundryObj::ShowStockWarning(const std::vector<common::CodeProperty*>& codes)
{
    std::vector<common::CodeProperty> securities;
    for (const common::CodeProperty* code : codes)
        if (code)
            securities.push_back(*code);
    if (securities.empty())
        return 0;
    HWND frame = m_environment.mainFrame ? m_environment.mainFrame() : nullptr;
    return runSelfBlockWarning(securities, frame ? CWnd::FromHandle(frame) : nullptr);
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
    // One exporter for the plug-in, emptied for every caller.
    if (!m_exporter)
        m_exporter = std::make_unique<CDataOutputMng>();
    m_exporter->Clear();
    return m_exporter.get();
}

void CSundryObj::PrintPreview(IPrintFrameNotify* source)
{
    // An open preview is only shown again; it keeps its content.
    if (m_preview && ::IsWindow(m_preview->m_hWnd)) {
        m_preview->ShowWindow(SW_SHOWNORMAL);
        return;
    }
    if (!m_previewView)
        m_previewView = std::make_unique<CPrintView>();
    m_previewView->SetSource(source);
    auto* frame = new CPrintFrame(*m_previewView);
    frame->m_closed = [this] { m_preview = nullptr; };
    frame->m_print = [this] {
        if (m_previewView && !m_previewView->Print())
            MXLOG_INFO(logger(), "打印预览: 打印未完成");
    };
    HWND owner = m_environment.mainFrame ? m_environment.mainFrame() : nullptr;
    IMainWnd* main = mainWindow();
    if (!frame->Open(owner, main ? main->LoadMainIcon() : nullptr)) {
        delete frame;
        MXLOG_ERROR(logger(), "打印预览窗口未能创建");
        return;
    }
    m_preview = frame;
}

void CSundryObj::PrintDirect(IPrintFrameNotify* source)
{
    if (!m_printView)
        m_printView = std::make_unique<CPrintView>();
    m_printView->SetSource(source);
    if (!m_printView->Print())
        MXLOG_INFO(logger(), "直接打印未完成");
}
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

bool CSundryObj::SelectWizardFilter(std::vector<unsigned>* ids, CWnd* parent)
{
    if (!parent)
        if (HWND frame = m_environment.mainFrame ? m_environment.mainFrame() : nullptr)
            parent = CWnd::FromHandle(frame);
    IMxInterfaceMng* config = configuration();
    IMxShortTermWizard* section = config ? config->GetShortTermWizard() : nullptr;
    const auto notify = [] {
        CLinkageParam changed(1005);
        if (windowHost().sendLinkage)
            windowHost().sendLinkage(1005, &changed, 0);
    };
    return runWizardFilterDialog(section, notify, parent, ids);
}

int CSundryObj::ShowRiskReminder(const std::string& key, CWnd* owner)
{
    // Without the reminder page there is nothing to confirm.
    if (!m_environment.settingsFolder)
        return 1;
    const std::string page = m_environment.settingsFolder() + "RiskRemind.htm";
    std::error_code error;
    if (!std::filesystem::exists(page, error))
        return 1;
    if (!owner) {
        HWND frame = m_environment.mainFrame ? m_environment.mainFrame() : nullptr;
        owner = frame ? CWnd::FromHandle(frame) : nullptr;
    }
    IMxInterfaceMng* config = configuration();
    CRiskRemindDlg dialog;
    dialog.m_key = key;
    dialog.m_pagePath = page;
    dialog.m_communication = config ? config->GetCommunication() : nullptr;
    return dialog.Run(owner);
}

void CSundryObj::ShowUserDataMgr()
{
    HWND frame = m_environment.mainFrame ? m_environment.mainFrame() : nullptr;
    runUserDefinedInfoMgr(frame ? CWnd::FromHandle(frame) : nullptr);
}
void CSundryObj::CaptureScreen()
{
    runCatchScreen(m_environment.mainFrame ? m_environment.mainFrame() : nullptr);
}
void CSundryObj::ShowUserFeedback(int, int) {}
void CSundryObj::ShowWarningSystem(int showCommand)
{
    if (!m_warning)
        m_warning = std::make_unique<CWarningDlg>();
    HWND frame = m_environment.mainFrame ? m_environment.mainFrame() : nullptr;
    m_warning->ShowOver(frame ? CWnd::FromHandle(frame) : nullptr, showCommand);
}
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

int CSundryObj::ShowDownloadData(const std::vector<common::CodeID>& codes, int showCommand)
{
    if (!m_download) {
        DownloadServices services = DownloadServices::dataCentre();
        services.pick = [this](CWnd* owner) {
            std::vector<common::CodeProperty> chosen;
            SelectStocks(chosen, owner);
            std::vector<common::CodeID> codes;
            for (const common::CodeProperty& record : chosen)
                codes.push_back(record.codeId);
            return codes;
        };
        m_download = std::make_unique<CMxDownloadData>(std::move(services));
    }
    HWND frame = m_environment.mainFrame ? m_environment.mainFrame() : nullptr;
    if (!m_download->OpenOver(frame ? CWnd::FromHandle(frame) : nullptr, showCommand))
        return 0;
    m_download->AddSecurities(codes);
    return 1;
}

void CSundryObj::ShowDataBrowser()
{
    if (!m_browser) {
        IFilePath* paths = IFilePath::instance();
        BrowserServices services = BrowserServices::dataCentre(
            paths ? paths->GetFolder(IFilePath::FOLDER_BIN) + "/kwodata/kline/" : std::string());
        services.pick = [this](CWnd* owner) {
            std::vector<common::CodeProperty> chosen;
            SelectStocks(chosen, owner);
            return chosen;
        };
        services.listen = [](int message, IBizWindow* listener) {
            IMainWnd* main = mainWindow();
            return main && main->AddLinkageListener(message, listener) >= 0;
        };
        services.stopListening = [](int message, IBizWindow* listener) {
            if (IMainWnd* main = mainWindow())
                main->RemoveLinkageListener(message, listener);
        };
        m_browser = std::make_unique<CDlgDataBrowser>(std::move(services));
    }
    HWND frame = m_environment.mainFrame ? m_environment.mainFrame() : nullptr;
    if (!m_browser->CreateUnder(frame ? CWnd::FromHandle(frame) : nullptr)) {
        MXLOG_ERROR(logger(), "数据浏览器窗口未能创建");
        return;
    }
    if (::IsWindowVisible(m_browser->m_hWnd))
        return;
    // Ask the main window for its security; the answer (linkage 10001) comes after the show.
    m_browser->m_waiting = 1;
    auto* ask = new CLinkageParam(10008);
    ask->SetRelease(1);
    if (windowHost().sendLinkage && windowHost().sendLinkage(10008, ask, 1))
        ask->Release(); // the main window posted its own copy
    else if (!windowHost().sendLinkage)
        ask->Release();
    m_browser->ShowWindow(SW_SHOW);
    m_browser->CenterWindow(frame ? CWnd::FromHandle(frame) : nullptr);
}

int CSundryObj::IsDownloading() { return m_download && m_download->IsDownloading() ? 1 : 0; }

int CSundryObj::ToggleClipboardMonitor()
{
    if (!m_clipboard)
        CreateClipboardMonitor();
    const bool on = m_clipboard->Toggle();
    MXLOG_INFO(logger(), "剪贴板监控%s", on ? "已打开" : "已关闭");
    return on ? 1 : 0;
}

int CSundryObj::IsClipboardMonitorOn() { return m_clipboard && m_clipboard->IsOn() ? 1 : 0; }

bool CSundryObj::ShowSelfStockImport(CWnd* owner)
{
    if (!owner)
        if (HWND frame = m_environment.mainFrame ? m_environment.mainFrame() : nullptr)
            owner = CWnd::FromHandle(frame);
    CSelfStockInputDlg dialog(owner);
    if (m_environment.advancedImport)
        dialog.m_advanced = m_environment.advancedImport;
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
void CSundryObj::ShowTradeClientLauncher(CWnd* parent)
{
    if (!parent)
        if (HWND frame = m_environment.mainFrame ? m_environment.mainFrame() : nullptr)
            parent = CWnd::FromHandle(frame);
    runTradeSetting(parent, TradeSetServices::client());
}

int CSundryObj::CreateClipboardMonitor()
{
    if (!m_clipboard)
        m_clipboard = std::make_unique<CClipboardMonitor>();
    HWND frame = m_environment.mainFrame ? m_environment.mainFrame() : nullptr;
    if (!m_clipboard->Create(frame))
        MXLOG_ERROR(logger(), "剪贴板监控窗口未能创建");
    return 1;
}

} // namespace tools
