/*
 * Drives the fund panel on the fund business of the account logged in. The buttons reach LogIn(),
 * Place() and Refresh() through OnCommand(); the last two take the business anew from fundLogic(),
 * where null stands for no login. A login and a sent order end in Refresh(), which runs one query
 * per list through queried() and hands the rows to show(). Requests and queries are made by
 * CreateReqByType(), read out while they live and ended with DestroySelf().
 */
#include "FundPanel.h"

#include "journaler/MxLogger.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/dialogtemplate.h"
#include "trading/IAccount.h"
#include "trading/IAccountMng.h"
#include "trading/IBusinessAnswers.h"
#include "trading/IFundBiz.h"
#include "trading/IFundRequests.h"
#include "trading/IOrderdeskObj.h"
#include "trading/ITradeBizEngine.h"
#include "trading/OrderdeskIds.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace brokerlink {
namespace {

CMxLoggerWrapper& logger()
{
    static CMxLoggerWrapper instance("Brokerlink");
    return instance;
}

// A status outside the four known here leaves the cell empty.
const char* orderStatusText(const std::string& status)
{
    return status == "2"   ? "已报"
           : status == "6" ? "已撤"
           : status == "8" ? "已成"
           : status == "9" ? "废单"
                           : "";
}

// The rows of a fund list query, each as the columns' values; nothing when the query fails.
std::optional<std::vector<std::vector<std::string>>> queried(trading::IFundBiz* logic, int type,
                                                             const std::vector<const char*>& keys)
{
    // An empty result differs from nullopt: an answer without rows empties the list in show(), a
    // failed query leaves it as it is.
    std::vector<std::vector<std::string>> rows;
    auto* query = dynamic_cast<trading::ICommQuery*>(logic->CreateReqByType(type));
    if (!query)
        return std::nullopt;
    bool answered = true;
    if (!logic->SendQuery(query)) {
        answered = false;
        MXLOG_INFO(logger(), "fund query %d failed: %s; the list shown is kept", type,
                   query->GetMessageText().c_str());
    } else if (trading::IDataList* list = query->GetAnswerList()) {
        for (int at = 0; at < list->GetCount(); ++at)
            if (trading::IDataItem* item = list->GetAt(at)) {
                // Copied into strings, since the items are reached through the query, which is
                // destroyed before the rows are shown.
                std::vector<std::string> values;
                for (const char* key : keys)
                    values.push_back(item->GetValue(key));
                rows.push_back(values);
            }
    }
    query->DestroySelf(1);
    if (!answered)
        return std::nullopt;
    return rows;
}

// The rows in place of those shown; the row selected before (by its first cell: the order
// number, the fund code) stays selected.
void show(CListCtrl& control, const std::optional<std::vector<std::vector<std::string>>>& answer)
{
    if (!answer)
        return;
    const auto& rows = *answer;
    // Read before DeleteAllItems(), which takes the selection with it.
    const std::string picked = CTradeWindow::selectedKey(control.m_hWnd);
    control.DeleteAllItems();
    for (size_t line = 0; line < rows.size(); ++line) {
        // Needs a first cell in each row; both queries of Refresh() ask for at least four keys.
        control.InsertItem(static_cast<int>(line), rows[line][0].c_str());
        for (size_t column = 1; column < rows[line].size(); ++column)
            control.SetItemText(static_cast<int>(line), static_cast<int>(column),
                                rows[line][column].c_str());
    }
    CTradeWindow::reselect(control.m_hWnd, picked);
    CTradeWindow::fitColumns(control.m_hWnd);
}

} // namespace

void registerFundPanelTemplate()
{
    // The initializer of a local static runs once, so the template is registered once however many
    // panels are made.
    static const bool done = [] {
        using Item = platform::DialogItemTemplate;
        platform::DialogTemplate t = panelTemplate(CFundPanel::IDD);
        const PanelRowIds ids{CFundPanel::kAccount, CFundPanel::kPassword, CFundPanel::kLogin,
                              CFundPanel::kStatus,  CFundPanel::kOrders,   CFundPanel::kHoldings};
        t.items = panelItems(
            ids, "资金账号", "请登录交易账号", {},
            {
                Item{-1, "Static", "基金公司", 6, 28, 36, 10, 0, 0},
                Item{CFundPanel::kCompany, "Edit", "01", 44, 26, 24, 13, kPanelEdit, 0},
                Item{-1, "Static", "基金代码", 74, 28, 36, 10, 0, 0},
                Item{CFundPanel::kCode, "Edit", "000001", 112, 26, 44, 13, kPanelEdit, 0},
                Item{-1, "Static", "金额/份额", 162, 28, 40, 10, 0, 0},
                Item{CFundPanel::kValue, "Edit", "1000", 204, 26, 44, 13, kPanelEdit, 0},
                Item{CFundPanel::kSubscribe, "Button", "认购", 256, 25, 36, 15, kPanelButton, 0},
                Item{CFundPanel::kPurchase, "Button", "申购", 296, 25, 36, 15, kPanelButton, 0},
                Item{CFundPanel::kRedeem, "Button", "赎回", 336, 25, 36, 15, kPanelButton, 0},
                Item{CFundPanel::kRefresh, "Button", "刷新", 376, 25, 36, 15, kPanelButton, 0},
            },
            "基金委托", "基金持仓", 320);
        platform::registerDialogTemplate(t);
        return true;
    }();
    (void)done;
}

CFundPanel::CFundPanel(trading::IOrderdeskObj* service) : CCounterPanel(IDD, kStatus, service)
{
    // The base class got only the template's id; the template itself must be registered before
    // CreatePanel() makes the window.
    registerFundPanelTemplate();
}

BOOL CFundPanel::OnInitDialog()
{
    // The columns stand in the order of the keys that Refresh() queries, six for the orders and
    // four for the holdings; a column added here needs its key there.
    return initPanel(m_orders, kOrders,
                     {{"委托号", 52},
                      {"基金代码", 60},
                      {"基金名称", 84},
                      {"业务", 40},
                      {"金额/份额", 66},
                      {"状态", 40}},
                     m_holdings, kHoldings,
                     {{"基金代码", 60}, {"基金名称", 90}, {"净值", 56}, {"可用份额", 70}});
}

trading::IFundBiz* CFundPanel::fundLogic() const
{
    // Null without a trading service, without a login or when the engine gives no fund business
    // for the account. Callers test for it and keep no pointer between actions.
    trading::ITradeBizEngine* engine = bizEngine();
    trading::IAccount* account = liveAccount();
    return engine && account ? dynamic_cast<trading::IFundBiz*>(engine->GetFundBiz(account))
                             : nullptr;
}

bool CFundPanel::LogIn(const std::string& accountText, const std::string& password)
{
    // Cell type 0 leads to the counter server "1"; false leaves the manager's current account as
    // it is. After a failed login the lists keep their rows.
    if (!logInAccount(accountText, password, 0, false))
        return false;
    Refresh();
    return true;
}

bool CFundPanel::Place(Order kind, const std::string& company, const std::string& code,
                       const std::string& value)
{
    trading::IFundBiz* logic = fundLogic();
    if (!logic) {
        setStatus("请先登录交易账号");
        return false;
    }
    const char* business = kind == Order::Subscribe ? "认购" : kind == Order::Purchase ? "申购" : "赎回";
    if (!confirmOrder(0, std::string("基金公司：") + company + "\r\n基金代码：" + code + "\r\n业务：" + business +
                             (kind == Order::Redeem ? "\r\n份额：" : "\r\n金额：") + value))
        return false;
    // The request type here and the method called below come from the same kind and must stay
    // paired: 30000 with Subscribe(), 30001 with Purchase(), 30002 with Redeem().
    int type = kind == Order::Subscribe ? 30000 : kind == Order::Purchase ? 30001 : 30002;
    auto* request = dynamic_cast<trading::IReqFundEntrust*>(logic->CreateReqByType(type));
    if (!request)
        return false;
    request->SetFundCompany(company.c_str());
    request->SetFundCode(code.c_str());
    double number = std::strtod(value.c_str(), nullptr);
    // Subscriptions and purchases give a sum of money, a redemption a number of shares.
    if (kind == Order::Redeem)
        request->SetAmount(number);
    else
        request->SetBalance(number);
    int placed = kind == Order::Subscribe  ? logic->Subscribe(request)
                 : kind == Order::Purchase ? logic->Purchase(request)
                                           : logic->Redeem(request);
    // Copied before DestroySelf() ends the request. A refusal without a text gets the fallback
    // 柜台未应答.
    std::string text = request->GetMessageText();
    setStatus(placed ? text : "委托失败：" + (text.empty() ? std::string("柜台未应答") : text));
    request->DestroySelf(1);
    // Runs after a refusal too; it leaves the status line alone, so the outcome just set stays
    // readable.
    Refresh();
    return placed == 1;
}

void CFundPanel::Refresh()
{
    trading::IFundBiz* logic = fundLogic();
    if (!logic || !m_hWnd)
        return;
    auto orders = queried(
        logic, 30100,
        {"entrust_no", "fund_code", "fund_name", "business_name", "balance", "entrust_status"});
    // The indexes count the keys above: 4 is balance, 5 is entrust_status. A status "8" becomes 已成
    // here.
    if (orders)
        for (auto& row : *orders) {
            row[4] = shownPrice(row[4]); // 1000.0000 reads 1000.00
            row[5] = orderStatusText(row[5]);
        }
    show(m_orders, orders);
    // Each list stands on its own query: when one fails, the other is still renewed.
    show(m_holdings, queried(logic, 30101, {"fund_code", "fund_name", "nav", "enable_shares"}));
}

BOOL CFundPanel::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case kLogin:
        logInFromFields(kAccount, kPassword);
        return TRUE;
    case kSubscribe:
    case kPurchase:
    case kRedeem: {
        Order kind = LOWORD(wParam) == kSubscribe  ? Order::Subscribe
                     : LOWORD(wParam) == kPurchase ? Order::Purchase
                                                   : Order::Redeem;
        // The fields are read at the click and passed on as text; Place() asks for confirmation
        // and converts the value.
        Place(kind, itemText(kCompany), itemText(kCode), itemText(kValue));
        return TRUE;
    }
    case kRefresh:
        Refresh();
        return TRUE;
    default:
        return CTradeWindow::OnCommand(wParam, lParam);
    }
}

} // namespace brokerlink
