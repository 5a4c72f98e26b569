/*
 * Gives the trading panels their common ground: the control layout, the login of one account, the
 * order question, the price field and the stretching of the two lists. logInAccount() stores the
 * fund account number, its cell type and whether this panel made the account; liveAccount() turns
 * the first two back into an account at each use, and later work with the account goes through it.
 * The price field runs on two flags, one telling that the user typed, the other that the panel
 * itself is writing. Other threads come in through postFromOtherThread(), whose window handle is
 * set by initPanel() and cleared when the window is destroyed.
 */
#include "CounterPanel.h"

#include "modhost/IModulePluginMgr.h"
#include "trading/IAccount.h"
#include "trading/IAccountMng.h"
#include "trading/IOrderdeskObj.h"
#include "trading/OrderdeskIds.h"

#include <algorithm>

namespace brokerlink {
namespace {

// The demo client's counters: server "1" (channel 1001) and, for futures accounts (cell type 1),
// server "2" (channel 1002).
constexpr const char* kCounterServer = "1";
constexpr const char* kFuturesServer = "2";

} // namespace

platform::DialogTemplate panelTemplate(UINT id)
{
    platform::DialogTemplate t;
    t.id = id;
    t.style = WS_CHILD | DS_CONTROL;
    t.cx = 560;
    t.cy = 170;
    t.pointSize = 9;
    t.faceName = "宋体";
    return t;
}

std::vector<platform::DialogItemTemplate>
panelItems(const PanelRowIds& ids, const char* accountLabel, const char* hint,
           std::vector<platform::DialogItemTemplate> loginButtons,
           std::vector<platform::DialogItemTemplate> orderRow, const char* ordersLabel,
           const char* holdingsLabel, int ordersWidth)
{
    using Item = platform::DialogItemTemplate;
    const DWORD list = WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
    // With ordersWidth 320 the holdings begin at 332 and are 554 - 332 = 222 wide; they end at
    // 554, 6 units short of the template's 560.
    const int holdingsX = 6 + ordersWidth + 6;
    std::vector<Item> items = {
        Item{-1, "Static", accountLabel, 6, 8, 36, 10, 0, 0},
        Item{static_cast<int>(ids.account), "Edit", "100001", 44, 6, 60, 13, kPanelEdit, 0},
        Item{-1, "Static", "交易密码", 110, 8, 36, 10, 0, 0},
        Item{static_cast<int>(ids.password), "Edit", "", 148, 6, 60, 13, kPanelEdit | ES_PASSWORD,
             0},
        Item{static_cast<int>(ids.login), "Button", "登录", 214, 5, 40, 15, kPanelButton, 0},
    };
    // The status line starts after the last button of the row.
    const int statusX =
        loginButtons.empty() ? 262 : loginButtons.back().x + loginButtons.back().cx + 6;
    items.insert(items.end(), loginButtons.begin(), loginButtons.end());
    items.push_back(
        Item{static_cast<int>(ids.status), "Static", hint, statusX, 8, 554 - statusX, 10, 0, 0});
    items.insert(items.end(), orderRow.begin(), orderRow.end());
    items.push_back(Item{-1, "Static", ordersLabel, 6, 46, 60, 10, 0, 0});
    items.push_back(
        Item{static_cast<int>(ids.orders), WC_LISTVIEW, "", 6, 58, ordersWidth, 106, list, 0});
    items.push_back(Item{-1, "Static", holdingsLabel, holdingsX, 46, 60, 10, 0, 0});
    items.push_back(Item{static_cast<int>(ids.holdings), WC_LISTVIEW, "", holdingsX, 58,
                         554 - holdingsX, 106, list, 0});
    return items;
}

CCounterPanel::CCounterPanel(UINT templateId, UINT statusId) : CCounterPanel(templateId, statusId, nullptr) {}

// A null service is looked up through the plug-in manager; a given one is kept. With neither,
// m_service stays null, the panel still opens, and bizEngine() and liveAccount() return null.
CCounterPanel::CCounterPanel(UINT templateId, UINT statusId, trading::IOrderdeskObj* service)
    : CTradeWindow(templateId, statusId, 1), m_service(service)
{
    m_skinName = "panel"; // docked: a plain face without a frame
    if (IModulePluginMgr* manager = IModulePluginMgr::getInstance(); !m_service && manager)
        m_service = static_cast<trading::IOrderdeskObj*>(
            manager->GetServiceObject(trading::kOrderdeskServiceId, nullptr));
}

trading::ITradeBizEngine* CCounterPanel::bizEngine() const
{
    return m_service ? m_service->GetTradeBizEngine() : nullptr;
}

bool CCounterPanel::confirmOrder(UINT skipBox, const std::string& orderLines)
{
    if (skipBox != 0 && ::IsDlgButtonChecked(m_hWnd, static_cast<int>(skipBox)) == BST_CHECKED)
        return true;
    trading::IAccount* account = liveAccount();
    const std::string text = "资金账号：" + (account ? account->GetFundAccount() : std::string()) + "\r\n" +
                             orderLines + "\r\n\r\n确认提交该委托吗？";
    if (::MessageBox(m_hWnd, text.c_str(), "委托确认", MB_OKCANCEL | MB_ICONQUESTION) == IDOK)
        return true;
    setStatus("委托已取消");
    return false;
}

// Asks the manager anew at each call. The record points into m_fundAccount, which must not change
// before FindAccount() returns; an account of another cell type found under the number counts as
// none.
trading::IAccount* CCounterPanel::liveAccount() const
{
    trading::IAccountMng* manager = m_service ? m_service->GetAccountMng() : nullptr;
    if (!manager || m_fundAccount.empty())
        return nullptr;
    trading::FindAccountRecord record{m_fundAccount.c_str(),
                                      m_accountCell == kFuturesCell ? kFuturesServer : kCounterServer, 0};
    trading::IAccount* account = manager->FindAccount(&record);
    return account && account->GetCellType() == m_accountCell ? account : nullptr;
}

bool CCounterPanel::logInAccount(const std::string& accountText, const std::string& password,
                                 int cellType, bool makeCurrent)
{
    trading::IAccountMng* manager = m_service ? m_service->GetAccountMng() : nullptr;
    if (!manager) {
        setStatus("交易服务未加载");
        return false;
    }
    // A panel that joined another panel's account leaves it in the manager and only forgets the
    // number.
    if (trading::IAccount* held = liveAccount(); held && m_ownsAccount)
        manager->RemoveAccount(held);
    // From here until a login succeeds liveAccount() finds nothing, so after a failed attempt the
    // panel is logged out and does not go on with the former number.
    m_fundAccount.clear();
    const char* server = cellType == kFuturesCell ? kFuturesServer : kCounterServer;
    // An account another panel logged in is shared (the counter takes one login of a number):
    // the panel works with it once the password typed is the one it logged in with.
    trading::FindAccountRecord record{accountText.c_str(), server, 0};
    if (trading::IAccount* shared = manager->FindAccount(&record);
        shared && shared->GetLoginResult() == 1 && shared->GetCellType() == cellType) {
        if (shared->GetPassword() != password) {
            setStatus("交易密码错误！");
            return false;
        }
        m_fundAccount = shared->GetFundAccount();
        m_accountCell = cellType;
        m_ownsAccount = false;
        setStatus("已登录 " + shared->GetClientName() + "(" + shared->GetFundAccount() + ")");
        return true;
    }
    // The account is set up in full before Login(). If that fails it is released here; if it
    // succeeds it goes to the manager and is not released here.
    trading::IAccount* account = manager->CreateAccount(0);
    account->SetServerName(server);
    // For 0 the account keeps the cell type it was created with, and liveAccount() finds it only
    // if that is 0 too.
    if (cellType != 0)
        account->SetCellType(cellType);
    account->SetLoginAccount(accountText.c_str());
    account->SetPassword(password.c_str());
    account->SetIp(0x0100007F);
    std::string error;
    if (!account->Login(error, 0, 0, "")) {
        account->Release();
        setStatus(error.empty() ? "登录失败！" : error);
        return false;
    }
    manager->AddAccount(account);
    if (makeCurrent)
        manager->SetCurrentAccount(account);
    m_fundAccount = account->GetFundAccount();
    m_accountCell = cellType;
    m_ownsAccount = true;
    startPushOnce(*manager, *account);
    // The text in error is shown after a success as well, in front of the client's name; only the
    // return value of Login() tells a failure.
    setStatus(error + " " + account->GetClientName() + "(" + account->GetFundAccount() + ")");
    return true;
}

void CCounterPanel::startPushOnce(trading::IAccountMng& manager, trading::IAccount& account)
{
    // One push connection per process: the first counter login starts the information push
    // under the fund account (no token service: token and its address stay empty).
    static bool started = false;
    if (started)
        return;
    // Set before the call, and the result of StartPush() is not looked at, so the process tries
    // once, with the first account made by a login.
    started = true;
    trading::PushRecord record;
    record.texts[0] = account.GetFundAccount();
    record.texts[1] = account.GetClientName();
    record.texts[2] = account.GetFundAccount();
    manager.StartPush(&record);
}

void CCounterPanel::logInFromFields(UINT accountId, UINT passwordId)
{
    // The field is emptied after LogIn() whatever its outcome, so another attempt needs the
    // password typed again.
    std::string password = itemText(passwordId);
    LogIn(itemText(accountId), password);
    ::SetDlgItemText(m_hWnd, static_cast<int>(passwordId), "");
    std::fill(password.begin(), password.end(), '\0');
}

void CCounterPanel::insertColumns(CListCtrl& list, Columns columns)
{
    int column = 0;
    for (auto [name, width] : columns)
        list.InsertColumn(column++, name, LVCFMT_LEFT, width);
}

BOOL CCounterPanel::initPanel(CListCtrl& orders, UINT ordersId, Columns orderColumns,
                              CListCtrl& holdings, UINT holdingsId, Columns holdingColumns)
{
    CMxBizDialog::OnInitDialog();
    m_ordersId = ordersId;
    m_holdingsId = holdingsId;
    orders.Attach(::GetDlgItem(m_hWnd, ordersId));
    holdings.Attach(::GetDlgItem(m_hWnd, holdingsId));
    insertColumns(orders, orderColumns);
    insertColumns(holdings, holdingColumns);
    m_postTarget = m_hWnd;
    if (!m_service)
        setStatus("交易服务未加载");
    return TRUE;
}

void CCounterPanel::postFromOtherThread(UINT message, WPARAM wParam) const
{
    // Loaded once, so the handle tested is the handle used even when the UI thread clears
    // m_postTarget in between.
    if (HWND target = m_postTarget.load())
        ::PostMessage(target, message, wParam, 0);
}

LRESULT CCounterPanel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Cleared before the base class handles the message, so that posting stops while the window
    // still exists.
    if (message == WM_DESTROY)
        m_postTarget = nullptr;
    const LRESULT result = CTradeWindow::WindowProc(message, wParam, lParam);
    if (message == WM_SIZE && m_hWnd)
        stretchLists();
    return result;
}

void CCounterPanel::stretchLists()
{
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    // The ids are 0 until initPanel() runs, and a WM_SIZE that comes earlier finds no list to
    // move.
    for (UINT id : {m_ordersId, m_holdingsId}) {
        HWND list = id ? ::GetDlgItem(m_hWnd, static_cast<int>(id)) : nullptr;
        if (!list)
            continue;
        RECT place{};
        ::GetWindowRect(list, &place);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&place), 2);
        // Only the holdings change width, and not below 80 pixels: with the list at 500, a client
        // width of 800 gives a right edge of 794, one of 400 gives 580.
        const int right = id == m_holdingsId ? std::max(place.left + 80, static_cast<int>(client.right) - 6)
                                             : static_cast<int>(place.right);
        const int bottom = std::max(place.top + 40, static_cast<int>(client.bottom) - 6);
        ::MoveWindow(list, place.left, place.top, right - place.left, bottom - place.top, TRUE);
    }
}

void CCounterPanel::listenToCore(trading::ITradeDataCallBack& listener, bool on)
{
    // The stored core may have gone with its account, so it is only compared until the live
    // account proves to have the same one.
    if (m_listenedCore && liveAccount() && liveAccount()->GetTradeDataCore() == m_listenedCore)
        m_listenedCore->RemoveCallBack(&listener);
    m_listenedCore = nullptr;
    trading::IAccount* account = on ? liveAccount() : nullptr;
    if (account && (m_listenedCore = account->GetTradeDataCore()))
        m_listenedCore->AddCallBack(&listener);
}

void CCounterPanel::writePrice(UINT priceId, const std::string& text)
{
    // Setting the text sends EN_CHANGE before the call returns; the flag lets notePriceChanged()
    // tell it from typing.
    m_settingPrice = true;
    ::SetDlgItemText(m_hWnd, priceId, text.c_str());
    m_settingPrice = false;
}

void CCounterPanel::followQuotesAgain(UINT priceId)
{
    m_priceTyped = false;
    if (m_hWnd)
        writePrice(priceId, "");
}

void CCounterPanel::offerQuotedPrice(UINT priceId, const std::string& quoted)
{
    if (m_priceTyped || !m_hWnd || quoted.empty() || quoted == itemText(priceId))
        return;
    writePrice(priceId, quoted);
}

std::string CCounterPanel::priceToPlace(UINT priceId, const std::string& quoted)
{
    // If the field shows 10.02 and the quote for this order is 10.00, an untyped field is changed
    // to 10.00 and that is returned; a typed 9.50 is returned as it stands. Without a quote the
    // field's text is returned, which may be empty.
    std::string price = itemText(priceId);
    // A field the user emptied holds no price of his: the order goes at the quote, and the
    // field follows the quotes again.
    if (m_priceTyped && price.empty() && !quoted.empty())
        m_priceTyped = false;
    if (!m_priceTyped && !quoted.empty() && quoted != price) {
        price = quoted;
        writePrice(priceId, price);
    }
    return price;
}

void CCounterPanel::notePriceChanged()
{
    if (!m_settingPrice)
        m_priceTyped = true;
}

} // namespace brokerlink
