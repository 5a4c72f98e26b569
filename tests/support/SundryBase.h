// For tests: a tools service whose every slot does nothing and answers 0 or false; each test
// overrides the slots it checks.
#pragma once

#include "tools/ISundry.h"

// Gives tests a concrete ISundry with harmless answers, so that a test class derives from it and
// overrides just the slots its case goes through. The methods keep no state and open no window, so
// no order of calls matters. Three slots go beyond a fixed 0 or false: SelectBlock empties the
// caller's name, SelectStocks answers the number of stocks it was handed, and GetDataOutputMng
// answers null.
class CSundryBase : public ISundry {
public:
    int ShowRelatedInfo(const common::CodeID&) override { return 0; }
    int ShowStockBlocks(const common::CodeID&) override { return 0; }
    // Behaves like a cancelled choice: the name is emptied as well, so code that overlooks the
    // false finds no block name left from before.
    bool SelectBlock(std::string& name, CWnd*) override { name.clear(); return false; }
    int SelectStocks(std::vector<common::CodeProperty>& chosen, CWnd*) override
    {
        // The list stays as it came and its size is the answer, like a user who accepts the stocks
        // already chosen: 3 stocks in give 3, an empty list gives 0.
        return static_cast<int>(chosen.size());
    }
    // Unlike SelectStocks this answers 0 whatever the list holds, and leaves the list alone.
    int SelectMarkets(std::vector<StockType>&, CWnd*) override { return 0; }
    bool ExportGridTable(CMxGridTable*, const std::string&) override { return false; }
    void ShowCalculator() override {}
    int ShowHtmlPage(const std::string&, const std::string&, const RECT*) override { return 0; }
    int ShowWebPopup(const std::string&, const std::string&, const RECT*) override { return 0; }
    bool ShowWelcomePage() override { return false; }
    int ShowStockWarning(const std::vector<common::CodeProperty*>&) override { return 0; }
    int AddToSelfBlock(const std::vector<common::CodeProperty*>&, int, int) override { return 0; }
    void ManageSelfBlocks(CWnd*) override {}
    bool BatchAddSelfBlock(const std::vector<common::CodeProperty*>&, CWnd*) override
    {
        return false;
    }
    // 0 is none of the Win32 button ids (IDOK is 1), so a caller that compares the answer with
    // IDOK or IDYES takes its unconfirmed path.
    int MessageBox(const char*, const char*, UINT) override { return 0; }
    void ShowMessagePopup(common::MessageItem*) override {}
    void ShowMessageAlert(UINT, common::MessageItem*, CRuntimeClass*, HMENU, int, int) override {}
    void ShowAlertWithInfo(void*, const char*, HMENU, int, int) override {}
    void ShowAlertDialog(UINT, const char*, CRuntimeClass*, HMENU, int, int) override {}
    // A test whose code goes on to use the manager has to override this slot.
    IDataToFileMng* GetDataOutputMng() override { return nullptr; }
    void PrintPreview(IPrintFrameNotify*) override {}
    void PrintDirect(IPrintFrameNotify*) override {}
    void ShowBlockCalc(CWnd*) override {}
    void ShowSystemSettings(int, CWnd*) override {}
    // The same value fileCrc32 gives for a file it cannot open.
    unsigned GetFileCrc32(const std::string&) override { return 0; }
    bool SelectWizardFilter(std::vector<unsigned>*, CWnd*) override { return false; }
    int ShowRiskReminder(const std::string&, CWnd*) override { return 0; }
    void ShowUserDataMgr() override {}
    void CaptureScreen() override {}
    void ShowUserFeedback(int, int) override {}
    void ShowWarningSystem(int) override {}
    int Reserved31() override { return 0; }
    void ShowAssociatedSpecies(const common::CodeID&, CWnd*) override {}
    int ShowDownloadData(const std::vector<common::CodeID>&, int) override { return 0; }
    int IsDownloading() override { return 0; }
    int ToggleClipboardMonitor() override { return 0; }
    int IsClipboardMonitorOn() override { return 0; }
    bool ShowSelfStockImport(CWnd*) override { return false; }
    // The output text is not written, so it keeps what the caller had in it; DecryptText does the
    // same.
    bool EncryptText(const std::string&, std::string&) override { return false; }
    bool DecryptText(const std::string&, std::string&) override { return false; }
    void OpenCustomerService(bool) override {}
    void SaveTechTemplateAs(int16_t, const std::vector<std::string>&, double) override {}
    void ShowFontScaleSetting() override {}
    void UploadLog() override {}
    void ShowTradeClientLauncher(CWnd*) override {}
    int CreateClipboardMonitor() override { return 0; }
};
