// The market information panels, made with the interfaces the entry fetched once.
#include "MarketInfoFactory.h"

#include <cstring>
#include <new>

#include "AnnounceReport.h"
#include "AnnounceReportSelf.h"
#include "FundAnalyse.h"
#include "FundMonitorMng.h"
#include "MainForceTracke.h"
#include "MajorityShareholder.h"
#include "PanelSupport.h"
#include "QuoteboardModule.h"
#include "ShortTermWizard.h"
#include "config/IMxInterfaceMng.h"
#include "modhost/IModulePluginMgr.h"

namespace quoteboard::marketinfo {

namespace {

// The short-term filter section of the configuration service (null without it).
IMxShortTermWizard* ShortTermFilter()
{
    // The cast is unchecked, so the service id and the interface type must stay a pair. A missing
    // manager or service gives null, which the full-size wizard takes as "no kinds hidden".
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    auto* config = manager != nullptr ? static_cast<IMxInterfaceMng*>(
                                            manager->GetServiceObject(prefstore::kQuoteConfigServiceId, nullptr))
                                      : nullptr;
    return config != nullptr ? config->GetShortTermWizard() : nullptr;
}

} // namespace

// The row is turned into a diagram name and the name compared whole, with case. Each call builds a
// new panel and hands the bare pointer to the caller. Since the allocations are nothrow, null
// means a row without a name, a name not listed here, or no memory.
CDrawBase* MakeMarketInfoPanel(int row)
{
    const char* name = DiagramName(row);
    if (name == nullptr)
        return nullptr;
    const ModuleHandles& h = Handles();
    auto is = [name](const char* panel) { return std::strcmp(name, panel) == 0; };
    if (is("DiagramAnnounceReport"))
        return new (std::nothrow) CAnnounceReport(h.system);
    // The filter is looked up again for each full-size wizard; the mini one below gets none and
    // therefore shows every kind.
    if (is("DiagramShortWizard"))
        return new (std::nothrow) CDrawShortTermWizard(h.color, ShortTermFilter(), h.tools);
    if (is("DiagramShortWizardMini"))
        return new (std::nothrow) CDrawShortTermWizardMini(h.color, h.tools);
    if (is("DiagramAnnounceReportSelf"))
        return new (std::nothrow) CAnnounceReportSelf(h.system);
    if (is("DiagramFundAnalyse"))
        return new (std::nothrow) CFundAnalyse(h.color, h.font, h.system);
    if (is("DiagramMajorityShareholder"))
        return new (std::nothrow) CDrawMajorityShareholder(h.system);
    if (is("DiagramFundMonitorMng"))
        return new (std::nothrow) CDrawFundMonitorMng();
    if (is("DiagramMainForceTracke"))
        return new (std::nothrow) CMainForceTracke(h.color, h.system);
    // 资讯 (and F10资讯): the news of the shown security, whatever the caption.
    if (is("DiagramInfo"))
        return new (std::nothrow) CDrawInfo(h.system);
    return nullptr;
}

// The market information panels have first claim on a row. A null from them, whatever its cause,
// passes the same row number on to the instrument panels.
CDrawBase* MakeAnyPanel(int row)
{
    if (CDrawBase* made = MakeMarketInfoPanel(row))
        return made;
    return quoteboard::panels::MakePanel(row);
}

} // namespace quoteboard::marketinfo
