/*
 * Passes quick-order and cancel requests from a chart to the trading panel, through either a
 * region node or a business dialog. The arguments are checked first, then the settings decide the
 * route: mode 1 brings the panel up and posts a message to it, while modes 2 and 3 show the panel
 * and send a record through the main window. Cancelling works in mode 1 alone. The public calls
 * return nothing, so a request that cannot be delivered is dropped silently.
 */
#include "chartbase/DiagramToTrade.h"

#include <cstdio>
#include <mutex>

#include "chartbase/DrawBase.h"
#include "chartbase/MxCalculate.h"
#include "common/LinkageParam.h"
#include "config/IMxInterfaceMng.h"
#include "config/IQuoteSysCfg.h"
#include "holder/IRegionNode.h"
#include "host/IMainWnd.h"
#include "host/MxBizDialog.h"
#include "modhost/IModulePluginMgr.h"

namespace {

constexpr const char* kOwner = "public_owner";
constexpr int kQuickOrder = 1001;
constexpr int kCancelOrder = 1011;

// Gives default settings if the plugin manager, the configuration service or the quote system is
// missing.
CDiagramToTrade::Settings configuredSettings()
{
    CDiagramToTrade::Settings settings;
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    auto* config = manager ? static_cast<IMxInterfaceMng*>(
                                 manager->GetServiceObject(prefstore::kQuoteConfigServiceId, nullptr))
                           : nullptr;
    IMxQuoteSys* system = config ? config->GetQuoteSys() : nullptr;
    if (!system)
        return settings;
    settings.supportTrade = system->IsSupportTrade();
    settings.mode = system->GetVersion();
    settings.tradeName = system->GetTradeName();
    return settings;
}

struct SettingsHolder {
    std::mutex lock;
    CDiagramToTrade::SettingsSource source = configuredSettings;
    bool kept = false;
    int mode = 0;
    std::string tradeName;
};

SettingsHolder& holder()
{
    // A local static is built on first use, so a source can be set even while other static objects
    // are still being initialised.
    static SettingsHolder settings;
    return settings;
}

// SupportTrade is read each time; the mode and the panel name once.
CDiagramToTrade::Settings currentSettings()
{
    SettingsHolder& h = holder();
    std::lock_guard<std::mutex> guard(h.lock);
    // The source runs with the lock held, and std::mutex is not recursive, so a source must not
    // call SetSettingsSource or one of the trade functions.
    CDiagramToTrade::Settings now = h.source ? h.source() : CDiagramToTrade::Settings();
    // Mode 0 is not kept, so a call made before the configuration is ready does not fix it for
    // good. If calls read modes 0, 2 and 1, callers get 0, 2 and 2.
    if (!h.kept && now.mode != 0) {
        h.kept = true;
        h.mode = now.mode;
        h.tradeName = now.tradeName;
    }
    if (h.kept) {
        now.mode = h.mode;
        now.tradeName = h.tradeName;
    }
    return now;
}

IMainWnd* mainWindow()
{
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    return manager ? static_cast<IMainWnd*>(manager->GetServiceObject("IMainWnd", nullptr)) : nullptr;
}

std::string marketText(const CodeInfo& code)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", code.m_cCodeType);
    return text;
}

// Mode 1 of a region node: the panel is brought up when it is not open and active; the flag
// tells the node whether it was.
bool openForPost(IMainWnd& main, const std::string& name, int& active)
{
    const int wasActive = main.IsPanelActive(name, kOwner);
    if (!wasActive && !main.ShowPanel(name, 3, kOwner))
        return false;
    // Uses the state from before ShowPanel, so a panel that had to be brought up gives 0 even
    // though showing it succeeded.
    active = wasActive && main.IsPanelOpen(name, kOwner) ? 1 : 0;
    return true;
}

void showPanel(IMainWnd& main, const std::string& name)
{
    const bool up = main.IsPanelActive(name, kOwner) && main.IsPanelOpen(name, kOwner);
    main.ShowPanel(name, up ? 1 : 3, kOwner);
}

} // namespace

void CDiagramToTrade::SetSettingsSource(SettingsSource source)
{
    SettingsHolder& h = holder();
    std::lock_guard<std::mutex> guard(h.lock);
    // An empty source restores the configured one. Clearing kept lets the next call take mode and
    // panel name from the new source.
    h.source = source ? std::move(source) : SettingsSource(configuredSettings);
    h.kept = false;
}

void CDiagramToTrade::QuoteQuickTrade(IRegionNode* node, int buy, const std::string& price,
                                      const CodeInfo* code)
{
    if (!node || !code || !CMxCalculate::SupportQuickTradeByMarket(code->m_cCodeType))
        return;
    const Settings settings = currentSettings();
    if (settings.supportTrade != 1)
        return;
    IMainWnd* main = mainWindow();
    if (!main)
        return;
    const std::string codeText = GetCodeInfoCode(code);
    if (settings.mode == 1) {
        CDrawBaseParam param;
        // An empty price is left out and flagged by HavePrice "0". Buying at "10.50" sends price
        // "10.50", HavePrice "1" and Direction "lightning_entrust_b".
        if (!price.empty())
            param.SetString("price", price);
        param.SetString("HavePrice", price.empty() ? "0" : "1");
        param.SetString("Direction", buy ? "lightning_entrust_b" : "lightning_entrust_s");
        param.SetString("code", codeText);
        param.SetString("market", marketText(*code));
        int active = 0;
        if (!openForPost(*main, settings.tradeName, active))
            return;
        node->PostLinkageMsg(kQuickOrder, &param, settings.tradeName, 0, kOwner, active);
        return;
    }
    if (settings.mode == 2 || settings.mode == 3) {
        showPanel(*main, settings.tradeName);
        CLinkageParam record(kQuickOrder);
        // The record is a local object that dies with this block. The dialog version sets the same
        // flag before sending a record that it then releases itself.
        record.SetRelease(0);
        if (!price.empty())
            record.AddParam("price", price);
        record.AddParam("code", codeText);
        record.AddParam("market", marketText(*code));
        record.AddParam("trade_direction", buy ? "1" : "2");
        main->SendLinkage(kQuickOrder, &record, 0, 0);
    }
}

void CDiagramToTrade::CancelTradeOrder(IRegionNode* node)
{
    if (!node)
        return;
    const Settings settings = currentSettings();
    if (settings.supportTrade != 1 || settings.mode != 1)
        return;
    IMainWnd* main = mainWindow();
    if (!main)
        return;
    int active = 0;
    if (!openForPost(*main, settings.tradeName, active))
        return;
    // Stays empty: the message number alone carries the cancel request.
    CDrawBaseParam param;
    node->PostLinkageMsg(kCancelOrder, &param, settings.tradeName, 0, kOwner, active);
}

namespace {

// Mode 1 of a business dialog: through the dialog's own main window, the panel is opened when
// it is not open and active, then the record goes out as the dialog's linkage post; a record
// that could not be posted stays ours and is released here.
void postThroughDialog(CMxBizDialog& dialog, const std::string& name, CLinkageParam* record,
                       int message)
{
    IMainWnd* main = dialog.MainWnd();
    const bool up = main && main->IsPanelActive(name, kOwner);
    if (!up && !(main && main->ShowPanel(name, 3, kOwner))) {
        record->Release();
        return;
    }
    // A result of 0 means the record was handed over and must not be touched again; a failed post
    // leaves it to be released here.
    if (dialog.PostLinkageHook(record, message) != 0)
        record->Release();
}

} // namespace

void CDiagramToTrade::QuoteQuickTrade(CMxBizDialog* dialog, int buy, const std::string& price,
                                      const CodeInfo* code)
{
    if (!dialog || !code || !CMxCalculate::SupportQuickTradeByMarket(code->m_cCodeType))
        return;
    const Settings settings = currentSettings();
    // Other modes are turned away before the record is allocated, so each path below has just one
    // record to hand over or release.
    if (settings.supportTrade != 1 || settings.mode < 1 || settings.mode > 3)
        return;
    auto* record = new CLinkageParam(kQuickOrder);
    if (!price.empty())
        record->AddParam("price", price);
    record->AddParam("HavePrice", price.empty() ? "0" : "1");
    record->AddParam("Direction", buy ? "lightning_entrust_b" : "lightning_entrust_s");
    record->AddParam("code", GetCodeInfoCode(code));
    record->AddParam("market", marketText(*code));
    if (settings.mode == 1) {
        postThroughDialog(*dialog, settings.tradeName, record, kQuickOrder);
        return;
    }
    if (IMainWnd* main = mainWindow()) {
        showPanel(*main, settings.tradeName);
        // Modes 2 and 3 get this field in addition to Direction, which the region node version
        // leaves out for them.
        record->AddParam("trade_direction", buy ? "1" : "2");
        record->SetRelease(0);
        main->SendLinkage(kQuickOrder, record, 0, 0);
    }
    // Also reached when there is no main window, so the unsent record is not leaked.
    record->Release();
}

void CDiagramToTrade::CancelTradeOrder(CMxBizDialog* dialog)
{
    if (!dialog)
        return;
    const Settings settings = currentSettings();
    if (settings.supportTrade != 1 || settings.mode != 1)
        return;
    auto* record = new CLinkageParam(kCancelOrder);
    record->SetRelease(1);
    postThroughDialog(*dialog, settings.tradeName, record, kCancelOrder);
}
