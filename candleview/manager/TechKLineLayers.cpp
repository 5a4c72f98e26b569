// The chart's command services and the tab bar's place in the chart: what the painting draws
// over the panes and what the mouse handling offers the commands first.
#include <algorithm>
#include <cctype>

#include "ChartColors.h"
#include "IndexTabBar.h"
#include "TechKLineMgr.h"
#include "TechKLineImp.h"
#include "common/TimeHelper.h"
#include "common/VersionDefine.h"
#include "config/IMxInterfaceMng.h"
#include "datacenter/ICodePropertyMng.h"
#include "datacenter/ISelfBlockManager.h"
#include "datacenter/ITradeableStockMgr.h"
#include "host/IMainWnd.h"
#include "lang/ILexipack.h"
#include "modhost/IModulePluginMgr.h"
#include "tools/ISundry.h"
#include "userkeep/ActivityMgr.h"
#include "userkeep/LoginAccount.h"
#include "util/AppFolder.h"
#include "SharedLog.h"
#include "infopop/WatchAlertPage.h"
#include "journaler/MxLogger.h"

namespace candleview {

// Takes the lower-cased text between the scheme and the first slash, question mark or hash. Only
// http and https are accepted, everything else gives an empty string. A port stays in the result,
// so whoever compares hosts has to reckon with it.
std::string AddressHost(const std::string& address)
{
    std::string lower = address;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    size_t start;
    if (lower.rfind("https://", 0) == 0)
        start = 8;
    else if (lower.rfind("http://", 0) == 0)
        start = 7;
    else
        return {};
    size_t end = lower.find_first_of("/?#", start);
    std::string authority = lower.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (authority.find('@') != std::string::npos)
        return {}; // user info in an address is no host of ours
    return authority;
}

// Fills the service pointers and hooks of the chart. Without a plug-in manager it returns at once
// and leaves every one of them as it was. The hooks for the account, activities, picks and
// properties look their service up at each call, so one that appears later is still found.
void CTechKLineMgr::FetchCommandServices()
{
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    if (!manager)
        return;
    tools = static_cast<ISundry*>(manager->GetServiceObject(tools::kSundryServiceId, nullptr));
    mainWnd = static_cast<IMainWnd*>(manager->GetServiceObject("IMainWnd", nullptr));
    // A language service that was set before stays.
    if (!lang)
        lang = static_cast<ILexipack*>(manager->GetServiceObject(lexipack::kServiceId, nullptr));
    if (auto* config = static_cast<IMxInterfaceMng*>(manager->GetServiceObject(prefstore::kQuoteConfigServiceId, nullptr)))
        urlMng = config->GetUrlMng();
    selfBlocks = ISelfBlockManager::instance();
    codePropertyMng = ICodePropertyMng::instance();
    serviceHooks.openWatchAlertPage = [](const common::CodeID& code) {
        if (!infopop::showWatchAlertPage(code))
            MXLOG_INFO(sharedunit::logger(), "watch alert page of %s: the browser plug-in is not loaded",
                       code.code.c_str());
    };
    serviceHooks.loginToken = [] {
        ILoginAccount* account = ILoginAccount::instance();
        LoginUserInfo info;
        if (!account)
            return std::string();
        account->GetUserInfo(info);
        return info.token;
    };
    // The stock contest's button is built while activity 1 is open for the logged-in user.
    contestRunning = [] {
        IActivityMgr* activities = IActivityMgr::instance();
        return activities && activities->IsActivityOpen(1);
    };
    serviceHooks.activityOpen = [](int id) {
        IActivityMgr* activities = IActivityMgr::instance();
        return activities && activities->UseStockContestUrl(id);
    };
    serviceHooks.pickedStock = [](const common::CodeID& code) {
        ITradeableStockMgr* picks = ITradeableStockMgr::instance();
        return picks && picks->searchStock(code);
    };
    serviceHooks.shareCount = [](const common::CodeID& code) {
        ICodePropertyMng* properties = ICodePropertyMng::instance();
        DepthData depth;
        // A failed query gives 0, which a caller has to take as unknown before dividing by it.
        if (!properties || !properties->getDepthData(code, depth).success)
            return 0.0;
        return depth.float_shares;
    };
    const RangeStatisticsWindows statistics = GetRangeStatisticsWindows();
    // A hook installed earlier is kept. The lambda copies the window function but holds the chart
    // as a plain pointer.
    if (statistics.interval && !serviceHooks.showIntervalStatistics)
        serviceHooks.showIntervalStatistics = [this, show = statistics.interval](const RangeStatistics& range) {
            return show(*this, range);
        };
    if (statistics.trend && !serviceHooks.showTrendStatistics)
        serviceHooks.showTrendStatistics = [this, show = statistics.trend](const RangeStatistics& range) {
            show(*this, range);
        };
    serviceHooks.edition = [] {
        IVersionDefine* version = IVersionDefine::instance();
        return version ? int(version->GetEdition()) : 0;
    };
}

// Does its work once, and not for the special chart, whose tabBarHeight stays 0. The notifier
// needs the finished tab, and the height is read last because each later layout subtracts it from
// the bottom of the chart.
void CTechKLineMgr::CreateIndicatorTab()
{
    if (special || indicatorTab)
        return;
    tabTechType = techType == 1 ? 1 : 2;
    indicatorTab = std::make_unique<CTechKLineTab>(this, klineTabCfg, lang, GetSpecialFolder(FOLDER_SKIN));
    tabNotify = std::make_unique<CTechKLineTabNotify>(this, indicatorTab.get(), formulaMng);
    indicatorTab->SetTabNotify(tabNotify.get());
    tabBarHeight = indicatorTab->StripHeight();
}

void CTechKLineMgr::LayoutIndicatorTab()
{
    if (!indicatorTab)
        return;
    const RECT r = m_rect;
    // The bar takes the lowest tabBarHeight pixels: a chart ending at 600 with a bar of 24 puts it
    // from 576 to 600. The rectangle is set before the tabs are laid out in it.
    indicatorTab->SetRect(RECT{r.left, r.bottom - tabBarHeight, r.right, r.bottom});
    indicatorTab->LayoutTabs();
}

// Called at the end of paintFrame with dataLock held, so nothing in here may take that lock.
void CTechKLineMgr::DrawCommandLayers(HDC dc)
{
    // Zoom panes over the area their sources gave up, then the marked range and the alert lines.
    for (auto& entry : techType == 1 ? zoomPanesF : zoomPanesK)
        if (entry->shown && entry->pane)
            entry->pane->Draw(dc);
    DrawSelection(dc);
    DrawPriceLines(dc);
    if (indicatorTab && tabBarHeight > 0)
        indicatorTab->DrawTabs(dc);
}

// Offers the click to the tab bar first and then, in the K-line view, to the dragging of a pane by
// its title. MouseDown calls it before it takes dataLock.
BOOL CTechKLineMgr::CommandMouseDown(UINT flags, POINT point)
{
    if (indicatorTab && tabBarHeight > 0 && indicatorTab->MouseDown(flags, point.x, point.y)) {
        Invalidate(RECT{});
        return TRUE;
    }
    if (techType == 2 && DragPaneTitle(flags, point.x, point.y))
        return TRUE;
    return FALSE;
}

BOOL CTechKLineMgr::CommandDoubleClick(UINT, POINT point)
{
    return MaximizePane(point.x, point.y) ? TRUE : FALSE;
}

// Offers the double-click in turn to the tool bar, a drawn text, a candle and the pane zoom; when
// none takes it the chart changes its view. The order decides what wins where two of them overlap.
BOOL CTechKLineMgr::MouseDBDown(UINT flags, POINT point, mxRefMouseMsg* message)
{
    if (indicatorTab && tabBarHeight > 0 && point.y >= m_rect.bottom - tabBarHeight)
        return TRUE; // a double-click on the tab bar is its two clicks
    if (historyMemory)
        return FALSE;
    if (ToolBarMouse(0, flags, point))
        return TRUE;
    if (techType == 2) {
        // Carries the hit out of the locked block, so that ShowHisTrendDialog is called with
        // dataLock free.
        bool onBar = false;
        {
            std::lock_guard<std::mutex> guard(dataLock);
            // A drawn text opens its editor again.
            if (drawingController && drawingController->MouseDBDown(flags, point.x, point.y))
                return TRUE;
            // A candle of the price pane: its day opens in the history recall window.
            CTechKLineImp* main = GetMainPane();
            if (main && main->MouseDBDown(flags, point, message)) {
                const int slot = main->HitBarIndex(point.x, point.y, 0);
                // A slot counts from the left edge of the view: slot 5 with the view starting at
                // bar 100 is bar 105. A slot right of the last bar leaves the selection as it was.
                if (slot >= 0 && m_nStartPos + slot < int(klineData.Bars().size()))
                    selectedIndex = m_nStartPos + slot;
                onBar = true;
            }
        }
        if (onBar && ShowHisTrendDialog())
            return TRUE;
    }
    if (CommandDoubleClick(flags, point))
        return TRUE;
    // Anywhere else the other view of the chart comes.
    lastMouseX = point.x;
    lastMouseY = point.y;
    SwitchChartView();
    return FALSE;
}

BOOL CTechKLineMgr::CommandRButtonUp(UINT, POINT point)
{
    // A right click on the marked range offers its menu.
    const RECT& r = statRect;
    // The right and bottom edges lie outside the range, and an empty rectangle, which means no
    // marked range, takes no click.
    if (r.right > r.left && r.bottom > r.top && point.x >= r.left && point.x < r.right && point.y >= r.top &&
        point.y < r.bottom) {
        ShowRangeMenu();
        return TRUE;
    }
    return FALSE;
}

} // namespace candleview
