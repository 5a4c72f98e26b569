// The page commands of the page view: keys, keyboard-wizard numbers and tool-bar buttons.
#include <algorithm>
#include <cctype>

#include "AdPopup.h"
#include "DiagramLayer.h"
#include "DiagramView.h"
#include "DlgPanehost.h"
#include "HolderServices.h"
#include "PanehostLog.h"
#include "chartbase/DiagramToTrade.h"
#include "common/LinkageParam.h"
#include "common/Convert.h"
#include "host/IMainWnd.h"
#include "infopop/IInfopop.h"
#include "tools/ISundry.h"
#include "userkeep/LoginAccount.h"
#include "util/CodeText.h"

namespace holder {

namespace {

// The holder's own window comes first and the service is the fallback. The result can be null, so
// callers test it before use.
IMainWnd* mainWindow(CDlgPanehost* holder)
{
    if (holder && holder->MainWnd())
        return holder->MainWnd();
    return services().mainWnd ? services().mainWnd() : nullptr;
}

// Does nothing when there is no main window, which spares the callers a test of their own.
void showPanel(CDlgPanehost* holder, const char* name)
{
    if (IMainWnd* main = mainWindow(holder))
        main->ShowPanel(name, 1, "public_owner");
}

// Works byte by byte and keeps only letters, digits and "-_.~". A space (0x20) becomes "%20", and
// a character of three UTF-8 bytes becomes three escapes. The text must already be in the encoding
// the receiver expects.
std::string percentEncode(const std::string& text)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The unsigned type matters: with a signed char, bytes from 0x80 up would be negative, which
    // isalnum does not accept and which would give c >> 4 a negative index into hex.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Gets the market's text by converting a dummy security with code "0" and keeping what follows the
// first dot. A conversion without a dot gives an empty text.
std::string marketText(int market)
{
    const std::string key = CodeIdToCodeMarket(common::CodeID(0, market, "0"));
    auto point = key.find('.');
    return point == std::string::npos ? std::string() : key.substr(point + 1);
}

// The address format's first two "%s" take the two values; nothing else of the format is
// read as a directive (the format is a setting, the values are percent-encoded).
std::string fillTwo(const std::string& format, const std::string& first, const std::string& second)
{
    std::string out;
    int used = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        // Only the first two "%s" count. "a=%s&b=%s&c=%s" with "chat" and "u1" gives
        // "a=chat&b=u1&c=%s". Inserted values go to out and are not scanned again, so a "%s"
        // inside a value stays as text.
        if (used < 2 && format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
            out += used++ == 0 ? first : second;
            // Steps over the "s"; the loop's own increment steps over the "%".
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

std::string lower(std::string text)
{
    // The lambda takes an unsigned char because tolower is undefined for negative values other
    // than EOF.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

} // namespace

// Maps a ranking's display name to the number Ranking sends. The comparison is exact, and an
// unknown or empty name falls back to 271, the number of the first entry. The numbers lie within
// the ranges RunPageCommand passes to Ranking, so button and keyboard reach the same rankings.
int CDiagramView::RankingNumber(const std::string& name)
{
    static const std::pair<const char*, int> table[] = {
        {"A股综合", 271},     {"上证A股综合", 144},  {"深证A股综合", 146},  {"上证B股综合", 145},
        {"深证B股综合", 147}, {"上证债券综合", 148}, {"深证债券综合", 149}, {"上证基金综合", 272},
        {"深证基金综合", 273}, {"中小板综合", 150}};
    for (const auto& [text, number] : table)
        if (name == text)
            return number;
    return 271;
}

// Works as a toggle for the named layer. Asked for the layer that is already current, it goes back
// to a chart chosen by ChartKind: 2 gives TechAnalysis, 1 gives FenShiChart, and with another kind
// the page stays. Otherwise it shows the named layer.
void CDiagramView::DealDetail(const char* layer)
{
    if (!SecuritySync())
        return;
    std::string target = layer;
    if (CurrentLayerName() == layer) {
        const int kind = ChartKind();
        if (kind == 2)
            target = "TechAnalysis";
        else if (kind == 1)
            target = "FenShiChart";
        else
            return;
    }
    const common::CodeProperty current = CurrentCode();
    // Data is requested only when the layer could be shown; the chart commands below keep the same
    // rule.
    if (ShowLayer(target, current, 1))
        RequestData(current, 1, 0);
}

// Jumps to the FenShiChart page of one index. An index that LookupCode does not find leaves page
// and current code untouched.
void CDiagramView::IndexShortcut(const common::CodeID& index)
{
    bool found = false;
    const common::CodeProperty property = LookupCode(index, &found);
    if (!found)
        return;
    // The order is page, current code, data: the request goes out once the page and the code it
    // belongs to are in place.
    ShowLayer("FenShiChart", property, 1);
    SetCurrentCode(property, 1);
    RequestData(property, 1, 0);
}

// Swaps the two chart pages. DealDetail and PriceBook keep their layer and are told to change
// their chart by a notification instead; from other pages it leads to the default security layer.
void CDiagramView::ChartSwitch()
{
    if (!SecuritySync())
        return;
    const std::string layer = CurrentLayerName();
    const common::CodeProperty current = CurrentCode();
    std::string target;
    if (layer == "FenShiChart") {
        target = "TechAnalysis";
    } else if (layer == "TechAnalysis") {
        target = "FenShiChart";
    } else if (layer == "DealDetail" || layer == "PriceBook") {
        const int kind = ChartKind();
        CDrawBaseParam param;
        // The value is the counterpart of the present kind: kind 2 sends "1", kind 1 sends "2",
        // and another kind sends an empty text.
        param.SetString("tech_type", kind == 2 ? "1" : kind == 1 ? "2" : "");
        NotifyCurrent(1005, param);
        return;
    } else {
        target = m_defaultSecurityLayer;
    }
    if (ShowLayer(target, current, 1))
        RequestData(current, 1, 0);
}

// Differs from ChartSwitch in one point: DealDetail and PriceBook get no treatment of their own,
// so from there it leaves for the default security layer.
void CDiagramView::ChartToggle()
{
    if (!SecuritySync())
        return;
    const std::string layer = CurrentLayerName();
    const std::string target = layer == "FenShiChart"    ? "TechAnalysis"
                               : layer == "TechAnalysis" ? "FenShiChart"
                                                         : m_defaultSecurityLayer;
    const common::CodeProperty current = CurrentCode();
    if (ShowLayer(target, current, 1))
        RequestData(current, 1, 0);
}

// Runs in three steps: show the Self page, send the block record through the main window, then
// pass a key to the layout. The last step does not depend on a main window being there.
void CDiagramView::SelfSelected()
{
    if (CurrentLayerName() != "Self")
        ShowLayer("Self", EmptyCodeProperty(), 1);
    if (IMainWnd* main = mainWindow(m_holder)) {
        // Carries the same keys as the menu's SelfBlock command, with the block name fixed instead
        // of taken from a parameter.
        auto* record = new CLinkageParam(10003);
        record->AddParam("diagram_layout_name", "Self");
        record->AddParam("diagram_msg_id", "1002");
        record->AddParam("block_name", "自选股");
        record->AddParam("default_sort_flag", "FALSE");
        record->SetRelease(1);
        main->SendLinkage(10003, record, 0, 1);
        record->Release();
    }
    if (m_pLayout)
        m_pLayout->OnKey(117, 0, 1);
}

// Needs an address format, a dialogs service and a logged-in user, tested in that order. A missing
// one is logged and ends the command before an address is built.
void CDiagramView::OnlineService()
{
    const std::string format = services().url ? services().url("ZXKFURL") : std::string();
    IInfopop* dialogs = services().infopop ? services().infopop() : nullptr;
    if (format.empty() || !dialogs) {
        MXLOG_INFO(logger(), "online service: %s", format.empty() ? "no address" : "no browser dialogs service");
        return;
    }
    LoginUserInfo user;
    if (!services().account || !services().account(user)) {
        MXLOG_INFO(logger(), "online service: nobody is logged in");
        return;
    }
    // The first "%s" takes the fixed text "chat", the second the encoded user id. ucId is appended
    // with "&", so the format from the settings has to contain the start of the query already.
    const std::string address = fillTwo(format, "chat", percentEncode(user.userId)) + "&ucId=" + percentEncode(user.ucId);
    // The finished address is tested, not the format alone, as this is the text the dialog opens.
    // The log line leaves the address out, since it contains the user's ids.
    if (!IsWebAddress(address)) {
        MXLOG_ERROR(logger(), "online service address is no http(s) address; not opened");
        return;
    }
    IMainWnd* main = mainWindow(m_holder);
    // Without a main window the dialog is given a null window handle.
    dialogs->ShowWebDialog(main ? main->GetHwnd() : nullptr, "在线客服", address);
}

// Opens the web page of the current stock in the QuoteBrowser page. Other kinds of security, an
// empty code or a missing base address end it before the page is switched.
void CDiagramView::DetailWebPage()
{
    // Taken before the switch below, because ShowLayer is given an empty property there while the
    // address still needs the stock.
    const common::CodeProperty current = CurrentCode();
    if (current.codeId.kind != common::KIND_STOCK || current.codeId.code.empty())
        return;
    const std::string base = services().url ? services().url("ZNJPURL") : std::string();
    if (base.empty())
        return;
    if (CurrentLayerName() != "QuoteBrowser")
        ShowLayer("QuoteBrowser", EmptyCodeProperty(), 1);
    std::string address;
    // An unset edition service counts as 0 and so takes the second address form.
    const int edition = services().edition ? services().edition() : 0;
    if (edition == 5) {
        // The name is converted from GBK to UTF-8 before it is encoded, so the escapes stand for
        // UTF-8 bytes; encoding first would escape the GBK bytes. The code goes in with its market
        // in one value, while the other form passes them as two.
        address = base + "stockDetails?stockcode=" + percentEncode(CodeIdToCodeMarket(current.codeId)) +
                  "&stockname=" + percentEncode(Convert::gbk_2_utf8(current.shortName)) + "&";
    } else {
        address = base + "Stocks?pubCode=" + percentEncode(current.codeId.code) +
                  "&pubCompanyCode=" + percentEncode(marketText(current.codeId.market)) + "&";
    }
    // Sent after the page switch, so that QuoteBrowser is the page in place when the address goes
    // out.
    NotifyId(1026, "openQuoteBrowser", address, true);
}

// Opens the F10Info page for the current security and tells it which one through notification
// 1026. ShowLayer gets an empty property, so the code and name reach the page by that
// notification.
void CDiagramView::F10()
{
    if (!SecuritySync())
        return;
    const std::string layer = CurrentLayerName();
    // Either F10 page already on screen means there is nothing to do.
    if (layer == "F10Info" || layer == "F10InfoFullScreen")
        return;
    const common::CodeProperty current = CurrentCode();
    // For these two markets the user gets a message instead of the page, provided the message box
    // service is set; the page does not change either way.
    if (current.codeId.market == 2 || current.codeId.market == 6) {
        if (services().messageBox)
            services().messageBox("暂无数据！", "提示");
        return;
    }
    if (current.codeId.code.empty())
        return;
    ShowLayer("F10Info", EmptyCodeProperty(), 1);
    CDrawBaseParam param;
    param.SetString("id", "F10Info");
    param.SetCode(current.codeId);
    param.SetString("Name", current.shortName);
    NotifyCurrent(1026, param);
}

// Command 105 joins the type codes of the other three with "|", so it covers what 106, 107 and 108
// show one by one. A number outside the table matches no row and has no effect.
void CDiagramView::SectorMonitor(int command)
{
    static const std::pair<int, std::pair<const char*, const char*>> families[] = {
        {105, {"42241|42242|42244", "全部板块"}},
        {106, {"42244", "行业板块"}},
        {107, {"42242", "概念板块"}},
        {108, {"42241", "地域板块"}}};
    for (const auto& [number, family] : families) {
        if (number != command)
            continue;
        // The layer is shown only when it is not current; the notification goes out in both cases,
        // so changing from 106 to 107 just changes the contents.
        if (CurrentLayerName() != "BlockMonitor")
            ShowLayer("BlockMonitor", EmptyCodeProperty(), 1);
        CDrawBaseParam param;
        param.SetString("block_market_type", family.first);
        param.SetString("block_name", family.second);
        NotifyCurrent(1022, param);
    }
}

void CDiagramView::Ranking(int number)
{
    // The panel is shown before the record is sent, so that it is up when its ranking type
    // arrives.
    showPanel(m_holder, "general_sort");
    // The ranking panel lays out a page of its own: a record owned by this page's layout
    // ("[public_owner]quote_diagram") would never reach its listener
    // ("[public_owner]general_sort"). It goes out without an owner through the main window,
    // as the menu's ranking command sends it.
    IMainWnd* main = mainWindow(m_holder);
    if (!main)
        return;
    auto* record = new CLinkageParam(10006);
    // The number travels as text: command 271 sends type "271".
    record->AddParam("type", std::to_string(number));
    main->SendLinkage(10006, record, 0, 0);
    record->Release();
}

// Dispatches by number: single commands first, then the ranges. Command 146, for instance, falls
// into 144 to 157 and calls Ranking(146). The ranges do not overlap the single numbers, so the
// order of the tests does not matter; a new number has to keep it that way. Numbers without a
// branch do nothing.
void CDiagramView::RunPageCommand(int command)
{
    if (command == 160)
        DealDetail("DealDetail");
    else if (command == 161)
        DealDetail("PriceBook");
    else if (command == 162)
        IndexShortcut(common::CodeID(common::KIND_INDEX, 0, "000001"));
    else if (command == 163)
        IndexShortcut(common::CodeID(common::KIND_INDEX, 1, "399001"));
    else if (command == 164)
        ChartSwitch();
    else if (command == 165)
        SelfSelected();
    else if (command == 166) {
        if (m_pLayout)
            m_pLayout->OnKey(118, 0, 0);
    } else if (command == 167) {
        if (m_pLayout)
            m_pLayout->OnKey(119, 0, 0);
    } else if (command == 169)
        F10();
    else if (command == 101 || command == 102)
        SecuritySync();
    else if (command == 104) {
        ISundry* tools = services().sundry ? services().sundry() : nullptr;
        // The tests run from left to right: without the service no sync is tried, and the code is
        // read only after the sync succeeded.
        if (tools && SecuritySync() && !CurrentCode().codeId.code.empty())
            tools->ShowRelatedInfo(CurrentCode().codeId);
    } else if (command >= 105 && command <= 108)
        SectorMonitor(command);
    else if (command == 110)
        CDiagramToTrade::CancelTradeOrder(m_pLayout ? &m_pLayout->m_root : nullptr);
    else if ((command >= 144 && command <= 157) || (command >= 170 && command <= 197) ||
             (command >= 250 && command <= 284))
        Ranking(command);
    else if (command == 400) {
        showPanel(m_holder, "short_wizard");
        auto* record = new CLinkageParam(10015);
        record->AddParam("type", "400");
        SendThroughHolder(10015, record, false);
    }
    // 109, 168 and 399 have no action.
}

// The range test keeps the subscript within 0 to 2: command 301 takes codes[1], "000300". A new
// code needs the upper bound raised with it.
void CDiagramView::RunIndexCommand(int command)
{
    static const char* codes[] = {"000016", "000300", "000905"};
    if (command >= 300 && command <= 302)
        IndexShortcut(common::CodeID(common::KIND_INDEX, 0, codes[command - 300]));
}

// Brings up QuoteReport and sends it two notifications in a fixed order: first 1007 with the
// option, then 1013 with the market's id and wparam. The record must not be null; it is read
// without a test.
void CDiagramView::MarketReport(CLinkageParam* record, const std::string& id)
{
    if (CurrentLayerName() != "QuoteReport")
        ShowLayer("QuoteReport", EmptyCodeProperty(), 1);
    CDrawBaseParam ask;
    ask.SetString("id", "1007");
    ask.SetString("option", record->GetParamText("toolbar_option"));
    NotifyCurrent(1007, ask);
    CDrawBaseParam param;
    param.SetString("id", id);
    param.SetString("wparam", record->GetParamText("toolbar_wparam"));
    NotifyCurrent(1013, param);
    Activate();
}

// An empty option returns before the page is switched, so the user is not left on a browser page
// with nothing to open. The advert form has its own id and sends no moduleId.
void CDiagramView::QuoteBrowser(const std::string& option, const std::string& moduleId, bool advert)
{
    if (option.empty())
        return;
    if (CurrentLayerName() != "QuoteBrowser")
        ShowLayer("QuoteBrowser", EmptyCodeProperty(), 1);
    CDrawBaseParam param;
    param.SetString("id", advert ? "openAdQuoteBrowser" : "openQuoteBrowser");
    param.SetString("option", option);
    if (!advert)
        param.SetString("moduleId", moduleId);
    NotifyCurrent(1026, param);
    Activate(); // the page's panel comes to the front (a top button's page may stand there)
}

// Dispatches a tool-bar record by its toolbar_id; an unknown id does nothing. The record must not
// be null. It stays with the caller: the branches read its texts and owner but do not release it.
void CDiagramView::RunToolBar(CLinkageParam* record)
{
    const std::string id = record->GetParamText("toolbar_id");
    IMainWnd* main = mainWindow(m_holder);
    // Taken before any SecuritySync. Branches that sync read CurrentCode again afterwards; this
    // value serves those that do not, such as home and refresh.
    const common::CodeProperty current = CurrentCode();
    // Shows a layer unless it is current. With needSync a failed sync keeps the old layer, yet the
    // view is activated all the same.
    auto showIfNot = [&](const char* layer, bool needSync) {
        if (CurrentLayerName() != layer && (!needSync || SecuritySync())) {
            const common::CodeProperty code = CurrentCode();
            if (ShowLayer(layer, code, 1))
                RequestData(code, 1, 0);
        }
        Activate();
    };
    // The ids that go to MarketReport. They are passed on unchanged as the id of notification
    // 1013, so the QuoteReport page has to know each entry.
    static const char* markets[] = {"stocka",        "bond",         "gem",          "fund",
                                    "small",         "commodityfutures", "indexfutures", "stockoptionSH",
                                    "hkexpress",     "shexpress",    "szexpress",    "hk2shexpress",
                                    "hk2szexpress",  "stiBlock",     "index"};
    if (id == "back") {
        // A page of the menu band's top buttons (页面功能, 浏览器) or the site browser stands in
        // front of this view: back goes to the page the user came from, this view's page as it
        // stands, not to the page before it.
        if (main && !main->IsPanelActive("quote_diagram", "public_owner") &&
            main->IsPanelOpen("quote_diagram", "public_owner") && m_pLayout) {
            Activate();
        } else if (main && !main->GoBack()) {
            // Reached when GoBack returned false: the view then steps back through its own pages.
            // Without a main window neither branch runs.
            Back();
            Activate();
        }
    } else if (id == "home") {
        if (CurrentLayerName() != "Home")
            if (ShowLayer("Home", current, 1))
                RequestData(current, 1, 0);
        Activate();
        // Comes after the page switch, and also runs when Home was current already.
        if (services().showAdPopup)
            services().showAdPopup();
    } else if (id == "comprehensive") {
        showIfNot("StockAndInfo", false);
    } else if (id == "self") {
        SelfSelected();
        Activate();
    } else if (id == "buy" || id == "sell") {
        SecuritySync();
    } else if (id == "cancel") {
        // Without a layout the call gets a null root, as for page command 110.
        CDiagramToTrade::CancelTradeOrder(m_pLayout ? &m_pLayout->m_root : nullptr);
    } else if (id == "fenshi") {
        showIfNot("FenShiChart", true);
    } else if (id == "tech" || id == "drawlinebtn") {
        showIfNot("TechAnalysis", true);
        // The chart page is put in place first, so the notification goes out with TechAnalysis as
        // the wanted page.
        if (id == "drawlinebtn")
            NotifyId(1013, "drawlinebtn");
    } else if (id == "OAMV") {
        if (CurrentLayerName() != "OAMV") {
            common::CodeProperty security;
            // The property is filled by hand rather than looked up: only the code comes from the
            // record, while name, decimals and scale are fixed here.
            security.codeId = common::CodeID(common::KIND_INDEX, 5, record->GetParamText("toolbar_option"));
            security.shortName = "趋势转折";
            security.priceDecimals = 2;
            security.priceScale = 1000.0;
            // The qualified name calls the base class version even if this class overrides
            // SetCodeList. The list holds this one security, and it is set before the code is
            // announced.
            CDiagramViewBase::SetCodeList({security});
            AnnounceCurrentCode();
            if (ShowLayer("TechAnalysis", security, 1))
                RequestData(security, 1, 0);
        }
        Activate();
    } else if (id == "dealdetail") {
        DealDetail("DealDetail");
        Activate();
    } else if (id == "pricebook") {
        DealDetail("PriceBook");
        Activate();
    } else if (id == "multistock" || id == "multiperiod") {
        // The value goes out in notification 1004: "256" for multistock, "512" for multiperiod.
        // The id itself serves as the layer name.
        const char* value = id == "multistock" ? "256" : "512";
        CDrawBaseParam param;
        param.SetString("int", value);
        if (CurrentLayerName() == "Composition") {
            NotifyCurrent(1004, param);
        } else if (SecuritySync()) {
            const common::CodeProperty code = CurrentCode();
            if (ShowLayer(id, code, 1)) {
                // Data is requested before the notification, and both are skipped when the layer
                // could not be shown.
                RequestData(code, 1, 0);
                NotifyCurrent(1004, param);
            }
        }
        Activate();
    } else if (id == "history") {
        if (SecuritySync()) {
            showPanel(m_holder, "react_of_history");
            // Announced after the panel is shown, so that the panel is already up when the current
            // security goes out.
            AnnounceCurrentCode();
        }
    } else if (id == "zxkf") {
        OnlineService();
    } else if (id == "drawline") {
        NotifyId(1013, "drawline");
    } else if (id == "productinfo") {
        std::string url, code;
        // productInfo fills the address and the placeholder text that stands for the security code
        // in it.
        if (services().productInfo && services().productInfo(url, code) && SecuritySync() && main) {
            const std::string value = percentEncode(CurrentCode().codeId.code);
            // An empty placeholder would be found at every position and the loop would never end.
            // The search goes on behind the inserted value, so a value that contains the
            // placeholder is not replaced again. With placeholder "CODE" and security 600000,
            // "p?c=CODE" becomes "p?c=600000".
            if (!code.empty())
                for (size_t at = url.find(code); at != std::string::npos; at = url.find(code, at + value.size()))
                    url.replace(at, code.size(), value);
            main->ExecuteCommand("Infopop", "Web", url);
        }
    } else if (id == "extendedlayout") {
        const std::string url = record->GetParamText("toolbar_url");
        if (url.empty())
            return;
        // The type is compared in lower case, so "POP" counts as "pop" and goes to the external
        // opener, which gets http(s) addresses only. Other types go to the Infopop module.
        if (lower(record->GetParamText("toolbar_type")) == "pop") {
            if (IsWebAddress(url) && services().openExternal)
                services().openExternal(url);
            else if (!IsWebAddress(url))
                MXLOG_ERROR(logger(), "extended layout address '%s' is no http(s) address; not opened", url.c_str());
        } else if (main) {
            main->ExecuteCommand("Infopop", "Web", url);
        }
    } else if (id == "statistic") {
        const std::string layer = CurrentLayerName();
        // These four pages take the notification as they stand. From another page the default
        // security layer is shown and its data requested first, and the notification follows.
        if (layer == "FenShiChart" || layer == "TechAnalysis" || layer == "DealDetail" || layer == "PriceBook") {
            NotifyId(1013, "statistic");
        } else if (SecuritySync()) {
            const common::CodeProperty code = CurrentCode();
            ShowLayer(m_defaultSecurityLayer, code, 1);
            RequestData(code, 1, 0);
            NotifyId(1013, "statistic");
        }
    } else if (id == "blockadscription") {
        ISundry* tools = services().sundry ? services().sundry() : nullptr;
        if (tools && SecuritySync())
            tools->ShowStockBlocks(CurrentCode().codeId);
    } else if (id == "f10") {
        F10();
    } else if (id == "express") {
        const std::string which = record->GetParamText("toolbar_wparam");
        // The sky map needs no security and goes out without a sync; the other choices sync first
        // and add the current code to the record.
        if (which == "星空图") {
            auto* send = new CLinkageParam(10003);
            send->AddParam("diagram_layout_name", "SkyMap");
            send->AddParam("diagram_msg_id", "0");
            SendThroughHolder(10003, send, false);
        } else if (SecuritySync()) {
            showPanel(m_holder, "jiange_diagram");
            auto* send = new CLinkageParam(10003);
            // Only the exact text for the square picks DiagramJiangeSquare; other texts, an empty
            // one included, get the hexagon.
            send->AddParam("diagram_layout_name", which == "江恩正方" ? "DiagramJiangeSquare" : "DiagramJiangeHexagon");
            send->AddParam("diagram_msg_id", "10001");
            send->addParamCodeID(CurrentCode().codeId);
            SendThroughHolder(10003, send, false);
        }
    } else if (id == "comprehensiveOption") {
        showIfNot("AnalyseOption", true);
    } else if (std::any_of(std::begin(markets), std::end(markets), [&](const char* m) { return id == m; })) {
        MarketReport(record, id);
    } else if (id == "risk") {
        // Like MarketReport, but without the 1007 notification, so no option is sent.
        if (CurrentLayerName() != "QuoteReport")
            ShowLayer("QuoteReport", EmptyCodeProperty(), 1);
        CDrawBaseParam param;
        param.SetString("id", "risk");
        param.SetString("wparam", record->GetParamText("toolbar_wparam"));
        NotifyCurrent(1013, param);
        Activate();
    } else if (id == "rank") {
        // The button carries a display name: "上证B股综合" becomes Ranking(145).
        Ranking(RankingNumber(record->GetParamText("toolbar_wparam")));
    } else if (id == "refresh") {
        if (m_pLayout) {
            // Data is requested first, then 1027 goes to the layout with the owner of the record.
            // The parameter object is local, so its pointer is valid only during the call.
            m_pLayout->GetRequestData(current, 1, 1);
            CDrawBaseParam empty;
            m_pLayout->OnLayoutNotify(1027, &empty, record->GetOwner());
        }
    } else if (id == "quorvinAssistant") {
        showPanel(m_holder, "quote_quorvin_tool");
    } else if (id == "option_monitor") {
        showPanel(m_holder, "option_monitor");
    } else if (id == "headlines") {
        const std::string address = services().url ? services().url("MxNewsInfo") : std::string();
        if (!address.empty() && main)
            main->ExecuteCommand("Infopop", "Web", address);
    } else if (id == "openQuoteBrowser") {
        QuoteBrowser(record->GetParamText("toolbar_option"), record->GetParamText("toolbar_module_id"), false);
    } else if (id == "openAdQuoteBrowser") {
        // An advert has no module id to hand on; the empty text is not used by QuoteBrowser in
        // this form.
        QuoteBrowser(record->GetParamText("toolbar_option"), "", true);
    }
}

} // namespace holder
