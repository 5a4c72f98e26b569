// The tools service "ZelTools.MainInterface": the one object behind ISundry. The slots whose
// windows are not in the client yet answer their "nothing shown" value and log once.
#pragma once

#include <bitset>
#include <functional>
#include <memory>
#include <string>

#include "Crc32.h"
#include "CustomerService.h"
#include "DesktopAlert.h"
#include "datacenter/MessageRecords.h"
#include "tools/ISundry.h"
#include "watchlist/SecuritySource.h"

namespace tools {

class CBlockAdscriptionDlg;
class CDialogStockCalculator;
class CDataOutputMng;
class CPrintFrame;
class CPrintView;
class CMxDownloadData;
class CClipboardMonitor;
class CDlgDataBrowser;
class CWarningDlg;
class CWelcomeDlg;
class CDHtmlShowDlg;
class CDlgCefPop;
class CRelatedInformationDlg;
class CSelfStockInputDlg;

// What slot 14 shows: the caption falls back to the product title, carriage returns go.
struct MessageBoxRequest {
    std::string text;
    std::string caption;
    UINT buttons = 0; // the low four bits of the type
    UINT icon = 0;    // 0x10 error, 0x20 question, 0x30 warning, 0x40 information, else 0
};
MessageBoxRequest makeMessageBoxRequest(const char* text, const char* caption, UINT type,
                                        const std::string& productTitle);

class CSundryObj : public ISundry {
public:
    // How the service shows a message box and finds the main frame; tests replace them.
    struct Environment {
        std::function<int(HWND owner, const MessageBoxRequest& request)> showMessageBox;
        // The modal sector picker: true and the name on OK.
        std::function<bool(CWnd* owner, std::string& name)> selectBlock;
        // The modal market type picker: the array replaced on OK; answers its size.
        std::function<int(CWnd* owner, std::vector<StockType>& types)> selectMarkets;
        // The modal security picker: the chosen records, empty after cancel.
        std::function<std::vector<common::CodeProperty>(CWnd* owner)> selectStocks;
        // The modal "加入到自选板块": true when it ended with "确定".
        std::function<bool(const std::vector<common::CodeProperty*>& codes, CWnd* owner)> batchAdd;
        // "自选股管理" in add mode (1 on "确定") and in management mode.
        std::function<int(const std::vector<common::CodeProperty*>& codes, int notifyNow, int addCodes)> addToGroup;
        std::function<void(CWnd* owner)> manageGroups;
        // "板块组合计算".
        std::function<void(CWnd* owner)> blockCalc;
        // Where "所属板块" reads the sectors; the data centre when empty.
        std::function<SecuritySource()> sectorSource;
        std::function<HWND()> mainFrame;
        std::function<std::string(int id, const char* group, const char* fallback)> text;
        // Starts a program of bin/ with a command line; false when it did not start.
        std::function<bool(const std::string& program, const std::string& commandLine)> startProgram;
        // The install folder with a trailing "/", the edition's product code and version, the
        // log-report address setting, the local time text.
        std::function<std::string()> installFolder;
        std::function<std::string()> productCode;
        std::function<std::string()> version;
        std::function<std::string()> uploadSetting;
        std::function<std::string()> timeText;
        // The text cipher's key setting; empty when it is missing.
        std::function<std::string()> cipherKey;
        // Shows the pop-up of one named message; plays a sound file (no wait).
        std::function<void(const common::MessageItem& message)> showPopup;
        std::function<void(const std::string& path)> playSound;
        // The settings folder with a trailing "/" (where "message.wav" is).
        std::function<std::string()> settingsFolder;
        // Opens a written file (GBK path) with the desktop's program for its type.
        std::function<bool(const std::string& path)> openFile;
        // The cells of a live grid table; false for anything else. Set by the plug-in's entry as
        // a plain function: the service outlives the plug-in file, and a std::function made
        // there would be destroyed through code already unloaded.
        bool (*readGrid)(CMxGridTable* grid, std::vector<std::vector<std::string>>& cells) = nullptr;
        // Slot 37's "高级选项": the advanced import form, given by the plug-in (it needs the
        // control library); without it the link opens nothing.
        void (*advancedImport)(CSelfStockInputDlg& importer) = nullptr;
        // Slot 40: the edition's technical service desk switch, the logged-in account's user
        // id and account texts, the IM service base address, the product type, a bounded
        // POST, the service hours, the client start.
        std::function<bool()> techServiceEdition;
        std::function<std::string()> userId;
        std::function<std::string()> accountText;
        std::function<std::string()> customServiceUrl;
        std::function<int()> productType;
        std::function<bool(const std::string& address, const std::string& body, std::string& reply)> post;
        std::function<bool()> inServiceHours;
        // The live-status service (scheme, host and port), the login token and the desktop
        // browser for a running broadcast.
        std::function<std::string()> liveStatusAddress;
        std::function<std::string()> loginToken;
        std::function<bool(const std::string& address)> openAddress;
        std::function<void(const std::string& userInfoId, const std::string& serviceId,
                           const std::string& greeting)> launchClient;
        // The edition number (the alerts' caption image).
        std::function<int()> edition;
    };

    CSundryObj();
    explicit CSundryObj(Environment environment);
    ~CSundryObj() override;

    // Closes the windows the service keeps; the plug-in calls it when it ends.
    void ReleaseWindows();
    // Whether the top-level window is one of the modeless windows the service keeps (their
    // dialog keys come through the plug-in's pre-translation).
    bool KeepsWindow(HWND top) const;
    // The slots that logged "not in this client yet" so far.
    bool LoggedMissing(int slot) const { return m_loggedMissing.test(static_cast<std::size_t>(slot)); }
    // The kept "所属板块" window; null before its first use.
    CBlockAdscriptionDlg* StockBlocksWindow() { return m_stockBlocks.get(); }
    // The kept "预警" window; null before its first use.
    CWarningDlg* WarningWindow() { return m_warning.get(); }

    int ShowRelatedInfo(const common::CodeID& code) override;
    int ShowStockBlocks(const common::CodeID& code) override;
    bool SelectBlock(std::string& name, CWnd* parent) override;
    int SelectStocks(std::vector<common::CodeProperty>& chosen, CWnd* parent) override;
    int SelectMarkets(std::vector<StockType>& markets, CWnd* parent) override;
    bool ExportGridTable(CMxGridTable* grid, const std::string& namePart) override;
    void ShowCalculator() override;
    int ShowHtmlPage(const std::string& url, const std::string& title, const RECT* rect) override;
    int ShowWebPopup(const std::string& url, const std::string& title, const RECT* rect) override;
    bool ShowWelcomePage() override;
    int ShowStockWarning(const std::vector<common::CodeProperty*>& codes) override;
    int AddToSelfBlock(const std::vector<common::CodeProperty*>& codes, int addStep, int extra) override;
    void ManageSelfBlocks(CWnd* parent) override;
    bool BatchAddSelfBlock(const std::vector<common::CodeProperty*>& codes, CWnd* parent) override;
    int MessageBox(const char* text, const char* caption, UINT type) override;
    void ShowMessagePopup(common::MessageItem* message) override;
    void ShowMessageAlert(UINT templateId, common::MessageItem* message, CRuntimeClass* runtimeClass,
                          HMENU menu, int x, int y) override;
    void ShowAlertWithInfo(void* description, const char* caption, HMENU menu, int x, int y) override;
    void ShowAlertDialog(UINT templateId, const char* caption, CRuntimeClass* runtimeClass, HMENU menu,
                         int x, int y) override;
    IDataToFileMng* GetDataOutputMng() override;
    void PrintPreview(IPrintFrameNotify* source) override;
    void PrintDirect(IPrintFrameNotify* source) override;
    void ShowBlockCalc(CWnd* parent) override;
    void ShowSystemSettings(int page, CWnd* parent) override;
    unsigned GetFileCrc32(const std::string& path) override;
    bool SelectWizardFilter(std::vector<unsigned>* ids, CWnd* parent) override;
    int ShowRiskReminder(const std::string& text, CWnd* parent) override;
    void ShowUserDataMgr() override;
    void CaptureScreen() override;
    void ShowUserFeedback(int first, int second) override;
    void ShowWarningSystem(int showCommand) override;
    int Reserved31() override;
    void ShowAssociatedSpecies(const common::CodeID& code, CWnd* parent) override;
    int ShowDownloadData(const std::vector<common::CodeID>& codes, int showCommand) override;
    int IsDownloading() override;
    int ToggleClipboardMonitor() override;
    int IsClipboardMonitorOn() override;
    bool ShowSelfStockImport(CWnd* parent) override;
    bool EncryptText(const std::string& plain, std::string& result) override;
    bool DecryptText(const std::string& cipher, std::string& result) override;
    void OpenCustomerService(bool tellUser) override;
    void SaveTechTemplateAs(int16_t kind, const std::vector<std::string>& list, double share) override;
    void ShowFontScaleSetting() override;
    void UploadLog() override;
    void ShowTradeClientLauncher(CWnd* parent) override;
    int CreateClipboardMonitor() override;

private:
    // The kept alert maker, made on first use.
    CDesktopAlertTip& AlertTip();
    // The IM service's assignment of the user; empty without an address or on any failure.
    CustomerServiceAssignment GetCustomerServiceEmployee(const std::string& userId);
    // The cipher key, or empty with a log line when the setting is missing or not 16 bytes.
    std::string CipherKey();
    // One log line per slot whose window this client does not have yet.
    void missing(int slot, const char* operation);

    Environment m_environment;
    Crc32Table m_crc;
    std::bitset<46> m_loggedMissing;
    std::string m_customServiceUrl;
    std::unique_ptr<CDesktopAlertTip> m_alertTip;
    std::unique_ptr<CBlockAdscriptionDlg> m_stockBlocks; // "所属板块", kept once made
    std::unique_ptr<CDialogStockCalculator> m_calculator; // "股市计算器", kept once made
    std::unique_ptr<CDataOutputMng> m_exporter;           // the table exporter, made on first use
    std::unique_ptr<CPrintView> m_previewView;            // the preview's page picture
    std::unique_ptr<CPrintView> m_printView;              // direct print's page picture
    CPrintFrame* m_preview = nullptr;                     // "打印预览" while open; frees itself
    std::unique_ptr<CMxDownloadData> m_download;          // "下载数据", kept once made
    std::unique_ptr<CClipboardMonitor> m_clipboard;       // the clipboard monitor, made on first use
    std::unique_ptr<CDlgDataBrowser> m_browser;           // "数据浏览器", kept once made
    std::unique_ptr<CWarningDlg> m_warning;               // "预警", kept once made
    std::unique_ptr<CDlgCefPop> m_popup;                  // the pop-up browser, kept once made
    std::unique_ptr<CDHtmlShowDlg> m_htmlPage;            // the page window, kept once made
    std::unique_ptr<CWelcomeDlg> m_welcome;               // "公告", replaced by each call
    std::unique_ptr<CRelatedInformationDlg> m_related;    // "信息地雷", kept once made

public:
    // The open preview frame (tests).
    CPrintFrame* PreviewFrame() const { return m_preview; }
    // "ZelTools.DataBrowser": the kept browser made once under the main frame; a hidden one asks
    // the main window for its security and is shown; a visible one is left as it is.
    void ShowDataBrowser();
    CDlgDataBrowser* DataBrowser() const { return m_browser.get(); }
    CDlgCefPop* WebPopup() const { return m_popup.get(); }
    CDHtmlShowDlg* HtmlPageWindow() const { return m_htmlPage.get(); }
    CWelcomeDlg* WelcomeWindow() const { return m_welcome.get(); }
    CRelatedInformationDlg* RelatedInformation() const { return m_related.get(); }
    void SetGridReader(bool (*reader)(CMxGridTable*, std::vector<std::vector<std::string>>&))
    {
        m_environment.readGrid = reader;
    }
    void SetAdvancedImport(void (*opener)(CSelfStockInputDlg&)) { m_environment.advancedImport = opener; }
};

} // namespace tools
