// The common part of the demo front end's panels on the trading service: the service looked up
// once, the panel made from its registered template, the status line, and the login of one
// account to the demo counter (server "1") in place of the one the panel held.
#pragma once

#include "TradeWindow.h"
#include "platform/afxcmn.h"
#include "platform/dialogtemplate.h"
#include "trading/ITradeDataCore.h"

#include <atomic>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace trading {
class IAccount;
class IAccountMng;
class IOrderdeskObj;
class ITradeBizEngine;
} // namespace trading

namespace brokerlink {

class CCounterPanel : public CTradeWindow {
public:
    CCounterPanel(UINT templateId, UINT statusId);
    // On a given trading service (tests); null looks it up as the other constructor does.
    CCounterPanel(UINT templateId, UINT statusId, trading::IOrderdeskObj* service);
    BOOL CreatePanel(CWnd* parent) { return CreateWindowOf(parent); }

protected:
    trading::ITradeBizEngine* bizEngine() const;
    // The account of the number the panel logged in, as the account manager holds it now
    // (whichever panel logged it in: another panel's login of the number replaces the account
    // it made), else null.
    trading::IAccount* liveAccount() const;
    // The account of the cell type logged in to the demo counter (or the one another panel
    // logged in); the status line tells the outcome. An account this panel logged in before goes.
    bool logInAccount(const std::string& account, const std::string& password, int cellType,
                      bool makeCurrent);
    // The login of the account and password fields; the typed password stays nowhere.
    void logInFromFields(UINT accountId, UINT passwordId);
    // The first counter login of the process starts the information push.
    static void startPushOnce(trading::IAccountMng& manager, trading::IAccount& account);
    virtual bool LogIn(const std::string& account, const std::string& password) = 0;
    // The one rule of the three panels' orders: each is asked in the box "委托确认" first
    // ("资金账号：<account>", the order's lines, "确认提交该委托吗？"), unless the panel has a
    // "下单免确认" box (skipBox, 0 for none) and it is checked; false (status "委托已取消") when
    // the user did not confirm.
    bool confirmOrder(UINT skipBox, const std::string& orderLines);
    // The listener leaves the core it listens to (only while its account lives: an account
    // removed took its core along) and, when on, listens to the live account's core.
    void listenToCore(trading::ITradeDataCallBack& listener, bool on);
    using Columns = std::initializer_list<std::pair<const char*, int>>;
    static void insertColumns(CListCtrl& list, Columns columns);
    // The dialog's start: both lists attached with their columns; the status line tells when
    // the trading service is missing.
    BOOL initPanel(CListCtrl& orders, UINT ordersId, Columns orderColumns, CListCtrl& holdings,
                   UINT holdingsId, Columns holdingColumns);

    // The price field (priceId) follows the chosen security's quote until the user types a
    // price, which stays until another security is chosen.
    // Another security: the field is emptied and follows its quote again.
    void followQuotesAgain(UINT priceId);
    // Shows the quote's price unless the user typed one (an empty price changes nothing).
    void offerQuotedPrice(UINT priceId, const std::string& quoted);
    // The price an order takes: the quote's (shown in the field) unless the user typed one (an
    // emptied field is none).
    std::string priceToPlace(UINT priceId, const std::string& quoted);
    // EN_CHANGE of the field: the user's typing, not the panel's own writing.
    void notePriceChanged();
    bool priceTyped() const { return m_priceTyped; }

    // A message posted to the panel from another thread (a quote sink's, on the engine's):
    // from the dialog's start until its window begins to go, nothing after.
    void postFromOtherThread(UINT message, WPARAM wParam) const;

    // The lists follow the panel's size: both down to its bottom, the holdings to its right.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void stretchLists();
    UINT m_ordersId = 0, m_holdingsId = 0;
    trading::IOrderdeskObj* m_service = nullptr;
    // The number logged in ("" none) and its cell type; the account is looked up by them, never
    // kept: the panel that made it may replace it by a new one.
    std::string m_fundAccount;
    int m_accountCell = 0;
    bool m_ownsAccount = false; // false: another panel logged it in and removes it
    trading::ITradeDataCore* m_listenedCore = nullptr;
    static constexpr int kFuturesCell = 1;

private:
    void writePrice(UINT priceId, const std::string& text);
    // The window other threads post to (its m_hWnd is the UI thread's own).
    std::atomic<HWND> m_postTarget{nullptr};
    bool m_priceTyped = false;   // the user typed the price: quotes leave it
    bool m_settingPrice = false; // the panel writes the price field
};

// The frame the panels share: a child control of 560 x 170 dialog units in 宋体 9.
platform::DialogTemplate panelTemplate(UINT id);

// The controls of a panel's login row and of its two lists.
struct PanelRowIds {
    UINT account, password, login, status, orders, holdings;
};

// The panel's controls: the login row (the account's label, further buttons after the login
// button, then the status line with its first text), the panel's own order row, then the order
// list (ordersWidth wide) with the holding list beside it up to the right edge.
std::vector<platform::DialogItemTemplate>
panelItems(const PanelRowIds& ids, const char* accountLabel, const char* hint,
           std::vector<platform::DialogItemTemplate> loginButtons,
           std::vector<platform::DialogItemTemplate> orderRow, const char* ordersLabel,
           const char* holdingsLabel, int ordersWidth);

// The styles of the panels' edit fields and push buttons.
constexpr DWORD kPanelEdit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD kPanelButton = kWindowButton;

} // namespace brokerlink
