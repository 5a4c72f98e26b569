// ISundry: the tools service "ZelTools.MainInterface", through which modules open the tools
// plug-in's shared dialogs and windows (pickers, watch-list dialogs, export, print, alerts,
// web pages, settings) and use a few plain services. The slots are in the plug-in's order;
// callers that need a slot the tools plug-in does not offer yet get a null service and leave
// the feature off.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/CodeID.h"
#include "common/CodeProperty.h"
#include "platform/wintypes.h"

class CWnd;
class CMxGridTable;
class IDataToFileMng;
class IPrintFrameNotify;
struct StockType;
struct CRuntimeClass;
namespace common {
struct MessageItem;
}

namespace tools {
inline constexpr const char* kSundryServiceId = "ZelTools.MainInterface";
}

// The user's stock record of the clipboard monitor and the stock calculator: packed, the
// market type and the 6-byte code area forming the legacy 8-byte code record, three texts,
// integer prices with their unit, and 20 reserved bytes that neither the constructor nor Copy
// touch (callers keep their own data there).
#pragma pack(push, 1)
struct StockUserInfo {
    StockUserInfo() { Clear(); }
    virtual ~StockUserInfo() = default;
    StockUserInfo(const StockUserInfo& other) { Copy(&other); }
    StockUserInfo& operator=(const StockUserInfo& other)
    {
        Copy(&other);
        return *this;
    }

    // The constructor's values: everything zero but the price unit 1000 and the flag 1.
    void Clear()
    {
        marketType = 0;
        std::memset(code, 0, sizeof code);
        std::memset(name, 0, sizeof name);
        std::memset(secondText, 0, sizeof secondText);
        std::memset(thirdText, 0, sizeof thirdText);
        previousClose = secondPrice = 0;
        priceUnit = 1000;
        priceDecimals = 0;
        flag = 1;
        limitUp = limitDown = furtherValue = 0;
    }
    // Every field but the reserved bytes; nothing for null or the record itself.
    void Copy(const StockUserInfo* other)
    {
        if (!other || other == this)
            return;
        std::memcpy(&marketType, &other->marketType,
                    static_cast<std::size_t>(reinterpret_cast<const char*>(&reserved) -
                                             reinterpret_cast<const char*>(&marketType)));
    }

    uint16_t marketType;
    char code[6];
    char name[32];
    char secondText[256];
    char thirdText[32];
    int32_t previousClose;
    int32_t secondPrice;
    uint16_t priceUnit;
    uint16_t priceDecimals;
    uint16_t flag;
    int32_t limitUp;
    int32_t limitDown;
    int32_t furtherValue;
    char reserved[20];
};
#pragma pack(pop)
static_assert(sizeof(StockUserInfo) == 374 + sizeof(void*), "the record's packed layout");

class ISundry {
public:
    virtual int ShowRelatedInfo(const common::CodeID& code) = 0;                           // 0
    virtual int ShowStockBlocks(const common::CodeID& code) = 0;                           // 1
    virtual bool SelectBlock(std::string& name, CWnd* parent) = 0;                         // 2
    virtual int SelectStocks(std::vector<common::CodeProperty>& chosen, CWnd* parent) = 0; // 3
    virtual int SelectMarkets(std::vector<StockType>& markets, CWnd* parent) = 0;          // 4
    virtual bool ExportGridTable(CMxGridTable* grid, const std::string& namePart) = 0;     // 5
    virtual void ShowCalculator() = 0;                                                     // 6
    virtual int ShowHtmlPage(const std::string& url, const std::string& title,
                             const RECT* rect) = 0;                                        // 7
    virtual int ShowWebPopup(const std::string& url, const std::string& title,
                             const RECT* rect) = 0;                                        // 8
    virtual bool ShowWelcomePage() = 0;                                                    // 9
    virtual int ShowStockWarning(const std::vector<common::CodeProperty*>& codes) = 0;     // 10
    // Modal watch-list group dialog in add mode; 1 when the user confirmed and they were added.
    virtual int AddToSelfBlock(const std::vector<common::CodeProperty*>& codes, int addStep,
                               int extra) = 0;                                             // 11
    // Modal watch-list management; over the main window when parent is null.
    virtual void ManageSelfBlocks(CWnd* parent) = 0;                                       // 12
    virtual bool BatchAddSelfBlock(const std::vector<common::CodeProperty*>& codes,
                                   CWnd* parent) = 0;                                      // 13
    virtual int MessageBox(const char* text, const char* caption, UINT type) = 0;          // 14
    virtual void ShowMessagePopup(common::MessageItem* message) = 0;                       // 15
    virtual void ShowMessageAlert(UINT templateId, common::MessageItem* message,
                                  CRuntimeClass* runtimeClass, HMENU menu, int x, int y) = 0; // 16
    virtual void ShowAlertWithInfo(void* description, const char* caption, HMENU menu, int x,
                                   int y) = 0;                                             // 17
    virtual void ShowAlertDialog(UINT templateId, const char* caption,
                                 CRuntimeClass* runtimeClass, HMENU menu, int x, int y) = 0; // 18
    virtual IDataToFileMng* GetDataOutputMng() = 0;                                        // 19
    virtual void PrintPreview(IPrintFrameNotify* source) = 0;                              // 20
    virtual void PrintDirect(IPrintFrameNotify* source) = 0;                               // 21
    virtual void ShowBlockCalc(CWnd* parent) = 0;                                          // 22
    virtual void ShowSystemSettings(int page, CWnd* parent) = 0;                           // 23
    virtual unsigned GetFileCrc32(const std::string& path) = 0;                            // 24
    virtual bool SelectWizardFilter(std::vector<unsigned>* ids, CWnd* parent) = 0;         // 25
    virtual int ShowRiskReminder(const std::string& text, CWnd* parent) = 0;               // 26
    virtual void ShowUserDataMgr() = 0;                                                    // 27
    virtual void CaptureScreen() = 0;                                                      // 28
    virtual void ShowUserFeedback(int first, int second) = 0;                              // 29
    virtual void ShowWarningSystem(int showCommand) = 0;                                   // 30
    virtual int Reserved31() = 0;                                                          // 31
    virtual void ShowAssociatedSpecies(const common::CodeID& code, CWnd* parent) = 0;      // 32
    virtual int ShowDownloadData(const std::vector<common::CodeID>& codes,
                                 int showCommand) = 0;                                     // 33
    virtual int IsDownloading() = 0;                                                       // 34
    virtual int ToggleClipboardMonitor() = 0;                                              // 35
    virtual int IsClipboardMonitorOn() = 0;                                                // 36
    virtual bool ShowSelfStockImport(CWnd* parent) = 0;                                    // 37
    virtual bool EncryptText(const std::string& plain, std::string& result) = 0;           // 38
    virtual bool DecryptText(const std::string& cipher, std::string& result) = 0;          // 39
    virtual void OpenCustomerService(bool tellUser) = 0;                                   // 40
    virtual void SaveTechTemplateAs(int16_t kind, const std::vector<std::string>& list,
                                    double share) = 0;                                     // 41
    virtual void ShowFontScaleSetting() = 0;                                               // 42
    virtual void UploadLog() = 0;                                                          // 43
    virtual void ShowTradeClientLauncher(CWnd* parent) = 0;                                // 44
    virtual int CreateClipboardMonitor() = 0;                                              // 45

protected:
    virtual ~ISundry() = default;
};
