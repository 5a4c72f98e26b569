// Every section of this build, one line per slot. A section that joins the store adds its
// line here; slots without one answer null.
#include "manager/SectionTable.h"
#include "sections/CCodeConvertImp.h"
#include "sections/CMxCalculateDaysMgr.h"
#include "sections/CMxCallAuctionTime.h"
#include "sections/CMxHtmlQuotePageConfig.h"
#include "sections/CShareSetting.h"
#include "sections/SmallSections.h"
#include "sections/CMxColor.h"
#include "sections/CMxColumnProperty.h"
#include "sections/CMxCostDataCtrl.h"
#include "sections/CMxCommunication.h"
#include "sections/CMxDockMngCfg.h"
#include "sections/CMxFont.h"
#include "sections/CMxGraphCfg.h"
#include "sections/CMxInformation.h"
#include "sections/CMxKLineDrawToolGraph.h"
#include "sections/CMxKLineTab.h"
#include "sections/CMxKeyboardCfg.h"
#include "sections/CMxLinePositionCtrl.h"
#include "sections/CMxMemoData.h"
#include "sections/CMxMenuBarCfg.h"
#include "sections/CMxMiscellany.h"
#include "sections/CMxOptionMonitorCfg.h"
#include "sections/CMxUserDataCfg.h"
#include "sections/CMxPyjcMgr.h"
#include "sections/CMxStashboxCfg.h"
#include "sections/CMxTabCfg.h"
#include "sections/CMxQuoteRightFormConfig.h"
#include "sections/CMxQuoteSys.h"
#include "sections/CMxScrollNews.h"
#include "sections/CQuoteReportConfig.h"
#include "sections/CUrlMng.h"

namespace prefstore {

namespace {

// Code conversion has a builder of its own because its items come from a configuration node passed
// in by the caller. The holder is created first, then the section inside it is filled, and only
// then is it handed out, so whoever receives it finds the items already loaded.
std::unique_ptr<ISectionHolder> buildCodeConvert(TiXmlNode* configNode)
{
    auto holder =
        std::make_unique<SectionHolder<CCodeConvertImp, ICodeConvert, ICodeConvertIniter>>();
    holder->section().LoadItems(configNode);
    return holder;
}

} // namespace

// Stores function addresses only: no section is constructed and no file is read here. The array
// index is the slot number by which a section is found, so the order of the lines is free but the
// numbers must stay as they are. Assigning the same index twice would silently keep the later
// entry. Each pair names the concrete class first and then the interface it is offered under.
void registerSections(SectionTable& table)
{
    table.factories[0] = &makeSection<CMxColor, IMxColor>;
    table.factories[1] = &makeSection<CMxFont, IMxFont>;
    table.factories[2] = &makeSection<CMxQuoteSys, IMxQuoteSys>;
    table.factories[3] = &makeSection<CMxGraphCfg, IMxGraph>;
    // Slots 4 and 22 have nearly the same names but are different sections with different
    // interfaces; a mix-up is easy when editing.
    table.factories[4] = &makeSection<CMxInfo, IMxInfo>;
    table.factories[5] = &makeSection<CMxMiscellany, IMxMiscellany>;
    table.factories[6] = &makeSection<CMxColumnProperty, IMxReportColProp>;
    table.factories[7] = &makeSection<CMxTabCfg, IMxReportTab>;
    table.factories[8] = &makeSection<CMxCommunication, IMxCommunication>;
    table.factories[9] = &makeSection<CMxKeyboardCfg, IMxKeyboardCfg>;
    // This section saves to a user file of its own, unlike sections such as slot 35 that read a
    // shared storage.
    table.factories[10] = &makeSection<CMxUserDataCfg, IMxUserDataCfg>;
    table.factories[11] = &makeSection<CMxDockMngCfg, IMxDockMng>;
    table.factories[12] = &makeSection<CMxMenuBarCfg, IMxMenuBar>;
    table.factories[13] = &makeSection<CMxFormualCfg, IMxFormualCfg>;
    table.factories[14] = &makeSection<CMxLinePositionCtrl, IMxKLinePosition>;
    table.factories[15] = &makeSection<CMxKLineTab, IMxKLineTab>;
    table.factories[16] = &makeSection<CMxCostDataCtrl, IMxCostData>;
    table.factories[17] = &makeSection<CMxMemoData, IMxMemoData>;
    table.factories[18] = &makeSection<CIMxKLineDrawToolGraphCtrl, IMxKLineDrawToolGraph>;
    table.factories[19] = &makeSection<CMxStashboxCfg, IMxDatcCacheCfg>;
    table.factories[20] = &makeSection<CMxScrollNews, IMxScrollNews>;
    table.factories[21] = &makeSection<CMxPyjcMgr, IMxPyjcMgr>;
    table.factories[22] = &makeSection<CMxInfomation, IMxInformation>;
    table.factories[23] = &makeSection<CMxShortTermWizard, IMxShortTermWizard>;
    table.factories[24] = &makeSection<CMxCallAuctionTime, IMxCallAuctionTimeCfg>;
    table.factories[25] = &makeSection<CGuidingSetting, IGuidingSetting>;
    table.factories[26] = &makeSection<CMxOptionMonitorCfg, IMxOptionMonitorCfg>;
    table.factories[27] = &makeSection<CMxCalculateDaysMgr, IMxCalculateDaysMgr>;
    // The converter goes into a separate field because its builder takes a node. No factory is set
    // here for indexes 28 to 30, so the numbering continues at 31.
    table.codeConvert = &buildCodeConvert;
    table.factories[31] = &makeSection<CMxReleaseInfo, IMxReleaseInfo>;
    table.factories[32] = &makeSection<CMxUnitAdapter, IMxUnitAdapter>;
    table.factories[33] = &makeSection<CMxQuoteRightFormConfig, IMxQuoteRightFormConfig>;
    table.factories[34] = &makeSection<CMxSafeCfg, IMxSafeCfg>;
    table.factories[35] = &makeSection<CQuoteReportConfig, IQuoteReportConfig>;
    // CUrlMng is declared outside the prefstore namespace; the name is found in the enclosing
    // global scope.
    table.factories[36] = &makeSection<CUrlMng, IUrlMng>;
    table.factories[37] = &makeSection<CMxHtmlQuotePageConfig, IMxHtmlQuotePageConfig>;
    // Not a numbered slot: the function returns a new object on each call as an untyped pointer
    // made from IShareSetting*. It must be cast back to that same type, and the object is ended
    // with its Release.
    table.shareSetting = &CShareSetting::Create;
}

} // namespace prefstore
