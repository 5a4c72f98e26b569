/*
 * Maps a slot number to the name of its interface, so that log lines can say which section is
 * meant.
 */
#include "SectionTable.h"

namespace prefstore {

// Accepts any number: one outside the table gives "?" instead of null, so the result can go
// straight into a "%s" format. The strings are literals, which the caller must not free.
const char* slotInterfaceName(int slot)
{
    // The position in this list is the slot number, so the order must follow the manager's
    // getters: "IMxColor" is 0, "IMxKLineTab" is 15 and "IMxHtmlQuotePageConfig" is 37. Slots 28
    // to 30 are named here although the manager serves them without a factory. A name too many
    // does not compile, but one too few leaves a null entry at the end and nothing reports it.
    static const char* names[kSectionSlotCount] = {"IMxColor",
                                                   "IMxFont",
                                                   "IMxQuoteSys",
                                                   "IMxGraph",
                                                   "IMxInfo",
                                                   "IMxMiscellany",
                                                   "IMxReportColProp",
                                                   "IMxReportTab",
                                                   "IMxCommunication",
                                                   "IMxKeyboardCfg",
                                                   "IMxUserDataCfg",
                                                   "IMxDockMng",
                                                   "IMxMenuBar",
                                                   "IMxFormualCfg",
                                                   "IMxKLinePosition",
                                                   "IMxKLineTab",
                                                   "IMxCostData",
                                                   "IMxMemoData",
                                                   "IMxKLineDrawToolGraph",
                                                   "IMxDatcCacheCfg",
                                                   "IMxScrollNews",
                                                   "IMxPyjcMgr",
                                                   "IMxInformation",
                                                   "IMxShortTermWizard",
                                                   "IMxCallAuctionTimeCfg",
                                                   "IGuidingSetting",
                                                   "IMxOptionMonitorCfg",
                                                   "IMxCalculateDaysMgr",
                                                   "IMxStringTable",
                                                   "ICodeConvert",
                                                   "ICodeConvertIniter",
                                                   "IMxReleaseInfo",
                                                   "IMxUnitAdapter",
                                                   "IMxQuoteRightFormConfig",
                                                   "IMxSafeCfg",
                                                   "IQuoteReportConfig",
                                                   "IUrlMng",
                                                   "IMxHtmlQuotePageConfig"};
    // Both bounds are tested before the array is read; the index is evaluated only when they hold.
    return slot >= 0 && slot < kSectionSlotCount ? names[slot] : "?";
}

} // namespace prefstore
