// Commands on the chart's security: the watch lists, the watch alert, the note, details and
// contest pages and the overlay choice.
#include <cstdio>
#include <cstring>

#include "CandleviewLog.h"
#include "TechKLineMgr.h"
#include "common/LinkageParam.h"
#include "common/Url.h"
#include "config/IUrlMng.h"
#include "datacenter/ISelfBlockManager.h"
#include "host/IMainWnd.h"
#include "platform/afxwin.h"
#include "platform/winctrl.h"
#include "tools/ISundry.h"

namespace candleview {

namespace {

// Written as byte escapes so that the encoding this source file is saved in doesn't change them.
// kHint is the title of each message box in these commands.
const char kHint[] = "\xcc\xe1\xca\xbe";                    // 提示
const char kAddSelf[] = "\xcc\xed\xbc\xd3\xd7\xd4\xd1\xa1"; // 添加自选
const char kWatchAlert[] = "\xb6\xa2\xc5\xcc\xd4\xa4\xbe\xaf"; // 盯盘预警
const char kDetails[] = "\xd6\xc7\xc4\xdc\xd5\xef\xb9\xc9\xcf\xea\xc7\xe9"; // 智能诊股详情

// The web address wins; the API address stands in when the web one is null or empty. A missing
// service, or a key with neither address, gives an empty string, which is how a caller sees that
// the page isn't configured.
std::string UrlOf(IUrlMng* urls, const char* key)
{
    if (!urls)
        return {};
    const char* text = urls->GetWebUrl(key);
    if (text && *text)
        return text;
    text = urls->GetApiUrl(key);
    return text ? text : "";
}

// "base" and "path" with one slash between them.
std::string Join(const std::string& base, const std::string& path)
{
    // A base that ends in '/', '?' or '&' is used as it is, so "host/app" and "host/app/" both
    // give "host/app/pcnote?stockcode=". An empty base returns the path alone, which is no usable
    // address, so the callers check the base first.
    if (base.empty() || base.back() == '/' || base.back() == '?' || base.back() == '&')
        return base + path;
    return base + "/" + path;
}

} // namespace

// The service is handed the address of a member of this chart, so a registration needs
// UnregisterWatchListListener before the chart is destroyed.
void CTechKLineMgr::RegisterWatchListListener()
{
    if (selfBlocks)
        selfBlocks->registerCallBacker(&watchListListener);
}

void CTechKLineMgr::UnregisterWatchListListener()
{
    if (selfBlocks)
        selfBlocks->unregisterCallBacker(&watchListListener);
}

void CTechKLineMgr::WatchListListener::onSelfBlockChanged()
{
    // The watch-list service's thread: the buttons' state is set under the chart's data lock;
    // the tool bar itself belongs to the user-interface thread, which shows the state at the
    // next paint (under the same lock).
    if (!chart || chart->qszz || !chart->selfBlocks)
        return;
    // The service is asked before dataLock is taken, so no call into it runs while painting waits
    // for that lock.
    const bool in = chart->selfBlocks->isStockInGroup(chart->m_codeProperty.codeId, defaultSelfGroupName());
    {
        std::lock_guard<std::mutex> guard(chart->dataLock);
        chart->selfSelectAddShown = !in;
        chart->selfSelectRemoveShown = in;
        chart->selfButtonsPending = true;
    }
    // Called after the guard's scope ends. The paint it asks for reaches DrawToolBar, which sees
    // selfButtonsPending and applies the two stored flags.
    chart->Invalidate(RECT{});
}

void CTechKLineMgr::AddToSelfSelected()
{
    const common::CodeID code = m_codeProperty.codeId;
    if (code.code.empty())
        return;
    if (UsageLog())
        UsageLog()(kAddSelf, m_codeProperty.shortName, code.code, "");
    if (selfBlocks)
        selfBlocks->addOneStockToGroup("", code);
    NotifySelfSelectChanged();
}

void CTechKLineMgr::RemoveFromSelfSelected()
{
    const common::CodeID code = m_codeProperty.codeId;
    if (code.code.empty())
        return;
    // The security is taken out of the first group the service lists. With no groups nothing is
    // deleted, yet the notification below still goes out.
    if (selfBlocks) {
        std::vector<std::string> groups;
        selfBlocks->getGroupList(groups);
        if (!groups.empty())
            selfBlocks->deleteOneStockFromGroup(groups.front(), code);
    }
    NotifySelfSelectChanged();
}

void CTechKLineMgr::ShowWatchListGroupDialog()
{
    if (!tools)
        return;
    // The dialog gets a pointer to this copy, so a change it makes to the entry doesn't reach
    // m_codeProperty. No result of the dialog is looked at; UpdateSelfSelectButtons asks the
    // service again afterwards.
    common::CodeProperty property = m_codeProperty;
    std::vector<common::CodeProperty*> codes{&property};
    tools->AddToSelfBlock(codes, 0, 1);
    UpdateSelfSelectButtons();
    NotifySelfSelectChanged();
    if (UsageLog())
        UsageLog()(kAddSelf, m_codeProperty.codeId.code, m_codeProperty.shortName, "");
}

void CTechKLineMgr::UpdateSelfSelectButtons()
{
    // The user-interface thread (the tool bar is touched here only), without dataLock held.
    if (qszz || !selfBlocks)
        return;
    const bool in = selfBlocks->isStockInGroup(m_codeProperty.codeId, defaultSelfGroupName());
    {
        std::lock_guard<std::mutex> guard(dataLock);
        selfSelectAddShown = !in;
        selfSelectRemoveShown = in;
        selfButtonsPending = false;
    }
    ShowSelfSelectButtons(!in, in);
}

void CTechKLineMgr::ShowSelfSelectButtons(bool addShown, bool removeShown)
{
    // The chart's own buttons unless a caller shows them by caption.
    auto show = [this](const char* caption, int key, bool shown) {
        if (serviceHooks.showToolBarButton)
            serviceHooks.showToolBarButton(caption, shown);
        else
            ShowToolBarButton(key, shown ? 1 : 0, 1);
    };
    // The first two follow membership, the last two are asked for in each case. On the chart's own
    // bar ShowToolBarButton can still hide 4661 and 4662 when display bit 0x40 is off. A hook
    // receives the caption instead of the key, and for 4878 that caption is the key as text.
    show("\xbc\xd3\xd7\xd4\xd1\xa1", 4661, addShown);    // 加自选
    show("\xc9\xbe\xd7\xd4\xd1\xa1", 4662, removeShown); // 删自选
    show("\xd7\xd4\xd1\xa1\xa3\xa8\xb0\xe5\xbf\xe9\xa3\xa9", 4873, true); // 自选（板块）
    show("4878", 4878, true);
}

void CTechKLineMgr::ShowWatchAlert()
{
    const common::CodeID code = m_codeProperty.codeId;
    // Membership is checked before the kind, so a security that fails both gets the first message.
    // A missing watch-list service counts as not being in the list.
    if (!selfBlocks || !selfBlocks->isSelfStock(code)) {
        MessageBox(GetHostWnd(), "\xc7\xeb\xcf\xc8\xcc\xed\xbc\xd3\xd7\xd4\xd1\xa1\xa3\xac\xb2\xc5\xc4\xdc\xcc\xed\xbc\xd3\xb6\xa2\xc5\xcc",
                   kHint, MB_OK); // 请先添加自选，才能添加盯盘
        return;
    }
    if (code.kind != common::KIND_STOCK) {
        MessageBox(GetHostWnd(), "\xb8\xf6\xb9\xc9\xb2\xc5\xc4\xdc\xcc\xed\xbc\xd3\xb6\xa2\xc5\xcc", kHint,
                   MB_OK); // 个股才能添加盯盘
        return;
    }
    if (UsageLog())
        UsageLog()(kWatchAlert, m_codeProperty.shortName, code.code, "");
    if (serviceHooks.openWatchAlertPage)
        serviceHooks.openWatchAlertPage(code);
}

void CTechKLineMgr::RemoveFromWatched()
{
    if (!selfBlocks)
        return;
    std::vector<std::string> groups;
    selfBlocks->getGroupList(groups);
    if (groups.empty())
        return;
    const common::CodeID code = m_codeProperty.codeId;
    if (!code.code.empty() && UsageLog())
        UsageLog()(kWatchAlert, m_codeProperty.shortName, code.code, "");
    // The service's own message is shown whatever the result, so its text has to tell the user how
    // the removal went.
    const common::Result result = selfBlocks->delFocusPlate(groups.front(), code);
    MessageBox(GetHostWnd(), result.message.c_str(), kHint, MB_OK);
}

void CTechKLineMgr::OpenStockNotePage()
{
    const std::string base = UrlOf(urlMng, "Base");
    if (!tools)
        return;
    const std::string code = m_codeProperty.codeId.code;
    const std::string head = code.substr(0, 2);
    // Two codes are accepted whole, the rest by their first two characters: "600123" passes
    // through "60", while "1A0002" has the head "1A" and is turned away. An empty or one-character
    // code gives a shorter head that matches nothing.
    const bool stock = code == "2A01" || code == "1A0001" || head == "39" || head == "68" || head == "60" ||
                       head == "30" || head == "00";
    if (!stock) {
        MessageBox(GetHostWnd(), "\xd6\xbb\xd6\xa7\xb3\xd6\xb8\xf6\xb9\xc9\xca\xb9\xd3\xc3!", kHint,
                   MB_OK); // 只支持个股使用!
        return;
    }
    if (base.empty())
        return;
    std::string address = Join(base, "pcnote?stockcode=") + CUrl::encode(code);
    // The account's token goes only to the hosts of the configured account services (the API
    // addresses "Base" and "BaseBak"), never to another host a page address names.
    const std::string host = AddressHost(address);
    // UrlOf may have taken a web address for "Base", so the page's host can differ from both API
    // hosts and has to be compared. An address without a recognisable host counts as foreign. The
    // page still opens in that case, without the token.
    bool ours = false;
    for (const char* key : {"Base", "BaseBak"}) {
        const char* api = urlMng ? urlMng->GetApiUrl(key) : nullptr;
        ours = ours || (!host.empty() && api && AddressHost(api) == host);
    }
    const std::string token = serviceHooks.loginToken ? serviceHooks.loginToken() : std::string();
    if (ours && !token.empty())
        address += "&token=" + CUrl::encode(token);
    else if (!token.empty())
        CV_LOG(30000, "CTechKLineMgr::OpenStockNotePage", "the page host %s is no service host: no token",
               host.c_str());
    // The chart's web pages open in the tools service's browser pop-up.
    RECT rect{0, 0, 765, 650};
    tools->ShowWebPopup(address, m_codeProperty.shortName, &rect);
}

void CTechKLineMgr::OpenStockDetailsPage()
{
    const common::CodeID code = m_codeProperty.codeId;
    if (!code.code.empty() && UsageLog())
        UsageLog()(kDetails, m_codeProperty.shortName, code.code, "");
    if (code.kind != common::KIND_STOCK) {
        MessageBox(GetHostWnd(), "\xd6\xbb\xd6\xa7\xb3\xd6\xb8\xf6\xb9\xc9\xb2\xe9\xd1\xaf!", kHint,
                   MB_OK); // 只支持个股查询!
        return;
    }
    const std::string base = UrlOf(urlMng, "StockDetails");
    if (base.empty() || code.code.empty() || !mainWnd)
        return;
    const int edition = serviceHooks.edition ? serviceHooks.edition() : 0;
    // For code 600123 the address continues with "stockDetails?stockcode=600123&stockname=", or
    // with "znzgDetails" in place of "stockDetails" in edition 5. Both values are encoded, so a
    // '&' in a name can't begin a new parameter.
    const std::string address = Join(base, edition == 5 ? "znzgDetails?stockcode=" : "stockDetails?stockcode=") +
                                CUrl::encode(code.code) + "&stockname=" + CUrl::encode(m_codeProperty.shortName) + "&";
    CLinkageParam linkage(1004);
    linkage.SetRelease(1);
    linkage.AddParam("toolbar_id", "openQuoteBrowser");
    linkage.AddParam("toolbar_option", address);
    linkage.AddParam("toolbar_name", kDetails);
    mainWnd->SendLinkage(1004, &linkage, 0, 1);
    mainWnd->ShowPanel("quote_diagram", 1, "public_owner");
}

void CTechKLineMgr::OpenStockContestPage()
{
    const common::CodeID code = m_codeProperty.codeId;
    // Without the pickedStock hook each security is refused.
    if (!serviceHooks.pickedStock || !serviceHooks.pickedStock(code)) {
        MessageBox(GetHostWnd(),
                   "\xbd\xf6\xd6\xa7\xb3\xd6\xc2\xf2\xc8\xeb\xcd\xa8\xb9\xfdZadedidu\xd7\xa8\xca\xf4\xd1\xa1\xb9\xc9"
                   "\xb9\xa4\xbe\xdf\xd1\xa1\xb3\xf6\xb5\xc4\xb9\xc9\xc6\xb1 \xa1\xa3",
                   kHint, MB_OK); // 仅支持买入通过Zadedidu专属选股工具选出的股票 。
        return;
    }
    std::string address;
    if (serviceHooks.activityOpen && serviceHooks.activityOpen(1)) {
        address = UrlOf(urlMng, "STOCKCONTEST_TRADE_URL") + "stockCodeSuffix=" + CUrl::encode(code.code) +
                  "&stockName=" + CUrl::encode(m_codeProperty.shortName);
    } else {
        address = UrlOf(urlMng, "STOCKCONTEST_ACTIVITY_URL");
    }
    if (!mainWnd || address.empty())
        return;
    CLinkageParam linkage(1004);
    linkage.SetRelease(1);
    linkage.AddParam("toolbar_id", "openQuoteBrowser");
    linkage.AddParam("toolbar_option", address);
    mainWnd->SendLinkage(1004, &linkage, 0, 1);
}

void CTechKLineMgr::AddOverlayStocksFromDialog()
{
    if (!tools)
        return;
    std::vector<common::CodeProperty> chosen;
    HWND host = GetHostWnd();
    tools->SelectStocks(chosen, host ? CWnd::FromHandle(host) : nullptr);
    // Leaving the dialog without a choice keeps chosen empty and the present overlays as they are.
    if (!chosen.empty())
        AddOverlayStocks(chosen);
}

} // namespace candleview
