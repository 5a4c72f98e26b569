// The configuration service "Prefstore.QuoteConfig": one getter per configuration section, in
// the slot order other libraries call them by. A section is built by the first call of its
// getter and owned by the manager until the library unloads; callers never delete it. A getter
// whose section this build does not carry answers null (and logs it once).
#pragma once

// An abstract table of getters gives other libraries one entry point to the configuration
// sections. The section classes are only forward-declared, so callers can pass their pointers
// around with this header alone but must include a section's own header before calling its
// methods. Control goes from the service to a getter, then to the section's own virtual table. The
// tables are a binary contract: a call is compiled as a position, not a name, so both sides must
// be built with the same declaration order.
class IMxColor;
class IMxFont;
class IMxQuoteSys;
class IMxGraph;
class IMxInfo;
class IMxMiscellany;
class IMxReportColProp;
class IMxReportTab;
class IMxCommunication;
class IMxKeyboardCfg;
class IMxUserDataCfg;
class IMxDockMng;
class IMxMenuBar;
class IMxFormualCfg;
class IMxKLinePosition;
class IMxKLineTab;
class IMxCostData;
class IMxMemoData;
class IMxKLineDrawToolGraph;
class IMxDatcCacheCfg;
class IMxScrollNews;
class IMxPyjcMgr;
class IMxInformation;
class IMxShortTermWizard;
class IMxCallAuctionTimeCfg;
class IGuidingSetting;
class IMxOptionMonitorCfg;
class IMxCalculateDaysMgr;
class IMxStringTable;
class ICodeConvert;
class ICodeConvertIniter;
class IMxReleaseInfo;
class IMxUnitAdapter;
class IMxQuoteRightFormConfig;
class IMxSafeCfg;
class IQuoteReportConfig;
class IUrlMng;
class IMxHtmlQuotePageConfig;

// There is no INotify base here, so the getters start at slot 0, whereas IMxMenuBar and
// IMxQuoteSys number their own methods from 2, after the inherited ones. Adding a base with
// virtual methods would shift the whole table.
class IMxInterfaceMng {
public:
    virtual IMxColor* GetColor() = 0;                               // 0
    virtual IMxFont* GetFont() = 0;                                 // 1
    virtual IMxQuoteSys* GetQuoteSys() = 0;                         // 2
    virtual IMxGraph* GetGraph() = 0;                               // 3
    virtual IMxInfo* GetInfo() = 0;                                 // 4
    virtual IMxMiscellany* GetMiscellany() = 0;                     // 5
    virtual IMxReportColProp* GetReportColProp() = 0;               // 6
    virtual IMxReportTab* GetReportTab() = 0;                       // 7
    virtual IMxCommunication* GetCommunication() = 0;               // 8
    virtual IMxKeyboardCfg* GetKeyboardCfg() = 0;                   // 9
    virtual IMxUserDataCfg* GetUserDataCfg() = 0;                   // 10
    virtual IMxDockMng* GetDockMng() = 0;                           // 11
    virtual IMxMenuBar* GetMenuBar() = 0;                           // 12
    virtual IMxFormualCfg* GetFormualCfg() = 0;                     // 13
    virtual IMxKLinePosition* GetKLinePosition() = 0;               // 14
    virtual IMxKLineTab* GetKLineTab() = 0;                         // 15
    virtual IMxCostData* GetCostData() = 0;                         // 16
    virtual IMxMemoData* GetMemoData() = 0;                         // 17
    virtual IMxKLineDrawToolGraph* GetKLineDrawToolGraph() = 0;     // 18
    virtual IMxDatcCacheCfg* GetDataCacheCfg() = 0;                 // 19
    virtual IMxScrollNews* GetScrollNews() = 0;                     // 20
    // IMxPyjcMgr has no INotify base, and neither do IMxStringTable, IMxQuoteRightFormConfig and
    // IQuoteReportConfig; their own slots start at 0. Code that treats sections uniformly as
    // INotify cannot take these.
    virtual IMxPyjcMgr* GetPyjcMgr() = 0;                           // 21
    virtual IMxInformation* GetInformation() = 0;                   // 22
    virtual IMxShortTermWizard* GetShortTermWizard() = 0;           // 23
    virtual IMxCallAuctionTimeCfg* GetCallAuctionTimeCfg() = 0;     // 24
    virtual IGuidingSetting* GetGuidingSetting() = 0;               // 25
    virtual IMxOptionMonitorCfg* GetOptionMonitorCfg() = 0;         // 26
    virtual IMxCalculateDaysMgr* GetCalculateDaysMgr() = 0;         // 27
    virtual IMxStringTable* GetStringTable() = 0;                   // 28
    virtual ICodeConvert* GetCodeConvert() = 0;                     // 29
    virtual ICodeConvertIniter* GetCodeConvertIniter() = 0;         // 30
    virtual IMxReleaseInfo* GetReleaseInfo() = 0;                   // 31
    virtual IMxUnitAdapter* GetUnitAdapter() = 0;                   // 32
    virtual IMxQuoteRightFormConfig* GetQuoteRightFormConfig() = 0; // 33
    virtual IMxSafeCfg* GetSafeCfg() = 0;                           // 34
    virtual IQuoteReportConfig* GetQuoteReportConfig() = 0;         // 35
    virtual IUrlMng* GetUrlMng() = 0;                               // 36
    // A further getter belongs after this one, as slot 38. Inserted higher up, it would make
    // callers built earlier reach the neighbour of the section they ask for, and the wrong pointer
    // type would go unnoticed by the compiler.
    virtual IMxHtmlQuotePageConfig* GetHtmlQuotePageConfig() = 0;   // 37

protected:
    // Protected and non-virtual: deleting through the interface does not compile, and the
    // destructor takes no slot.
    ~IMxInterfaceMng() = default;
};

// Service ids of the configuration store.
namespace prefstore {
inline constexpr const char* kQuoteConfigServiceId = "Prefstore.QuoteConfig";
inline constexpr const char* kShareSettingServiceId = "Prefstore.ShareSetting";
// One more than the last slot number: the getters run from 0 to 37, so a valid slot satisfies slot
// < 38. It is written by hand and must grow together with the class.
inline constexpr int kSectionSlotCount = 38;
} // namespace prefstore
