// The configuration manager: hands out one section object per slot, built on first request
// and owned until the library unloads.
#pragma once

#include "SectionTable.h"

#include <atomic>
#include <mutex>

class CMxStringTable;

class CMxConfigMgr : public IMxInterfaceMng {
public:
    explicit CMxConfigMgr(const prefstore::SectionTable& table);
    virtual ~CMxConfigMgr();

    IMxColor* GetColor() override;
    IMxFont* GetFont() override;
    IMxQuoteSys* GetQuoteSys() override;
    IMxGraph* GetGraph() override;
    IMxInfo* GetInfo() override;
    IMxMiscellany* GetMiscellany() override;
    IMxReportColProp* GetReportColProp() override;
    IMxReportTab* GetReportTab() override;
    IMxCommunication* GetCommunication() override;
    IMxKeyboardCfg* GetKeyboardCfg() override;
    IMxUserDataCfg* GetUserDataCfg() override;
    IMxDockMng* GetDockMng() override;
    IMxMenuBar* GetMenuBar() override;
    IMxFormualCfg* GetFormualCfg() override;
    IMxKLinePosition* GetKLinePosition() override;
    IMxKLineTab* GetKLineTab() override;
    IMxCostData* GetCostData() override;
    IMxMemoData* GetMemoData() override;
    IMxKLineDrawToolGraph* GetKLineDrawToolGraph() override;
    IMxDatcCacheCfg* GetDataCacheCfg() override;
    IMxScrollNews* GetScrollNews() override;
    IMxPyjcMgr* GetPyjcMgr() override;
    IMxInformation* GetInformation() override;
    IMxShortTermWizard* GetShortTermWizard() override;
    IMxCallAuctionTimeCfg* GetCallAuctionTimeCfg() override;
    IGuidingSetting* GetGuidingSetting() override;
    IMxOptionMonitorCfg* GetOptionMonitorCfg() override;
    IMxCalculateDaysMgr* GetCalculateDaysMgr() override;
    IMxStringTable* GetStringTable() override;
    ICodeConvert* GetCodeConvert() override;
    ICodeConvertIniter* GetCodeConvertIniter() override;
    IMxReleaseInfo* GetReleaseInfo() override;
    IMxUnitAdapter* GetUnitAdapter() override;
    IMxQuoteRightFormConfig* GetQuoteRightFormConfig() override;
    IMxSafeCfg* GetSafeCfg() override;
    IQuoteReportConfig* GetQuoteReportConfig() override;
    IUrlMng* GetUrlMng() override;
    IMxHtmlQuotePageConfig* GetHtmlQuotePageConfig() override;

    // Built at library load (slots 28, 29 and 30 only return these).
    void SetStringTable(std::unique_ptr<CMxStringTable> table);
    void SetCodeConvert(std::unique_ptr<prefstore::ISectionHolder> holder);

    // The section of a slot, built on its first request; null when the build has none.
    void* Section(int slot);
    // How many times a slot's section was built (tests: once).
    int BuildCount(int slot) const { return m_builds[slot]; }

private:
    const prefstore::SectionTable& m_table;
    std::array<std::unique_ptr<prefstore::ISectionHolder>, prefstore::kSectionSlotCount> m_sections;
    // Published pointers: a built section is read without a lock; a build takes the lock
    // (recursive: a section's start-up may ask for other sections).
    std::array<std::atomic<void*>, prefstore::kSectionSlotCount> m_published{};
    std::recursive_mutex m_buildMutex;
    std::array<int, prefstore::kSectionSlotCount> m_builds{};
    std::array<bool, prefstore::kSectionSlotCount> m_reportedMissing{};
    std::unique_ptr<CMxStringTable> m_stringTable;
    std::unique_ptr<prefstore::ISectionHolder> m_codeConvert;
};
