// The conditional-order window of the trading panel: stop-loss and take-profit sales, a sale
// after a fall back, a buy after a rebound and a hung buy placed with the conditional-order
// service, listed with their states, paused, resumed and ended. The service keeps the orders,
// so the list is the same after the client or the counter restarts.
#pragma once

#include "TradeWindow.h"
#include "platform/afxcmn.h"

#include <string>

namespace trading {
class IAccount;
class IPrependOrderBiz;
} // namespace trading

namespace brokerlink {

class CConditionalWindow final : public CTradeWindow {
public:
    enum : UINT {
        IDD = 6300,
        kCode = 6301,
        kPrice,
        kAmount,
        kStopLoss,
        kStopProfit,
        kFallBackSell,
        kReboundBuy,
        kHungBuy,
        kOrders,
        kRefresh,
        kPause,
        kResume,
        kEnd,
        kStatus,
    };
    // The order kinds of the window's buttons.
    enum Kind { StopLoss, StopProfit, FallBackSell, ReboundBuy, HungBuy };

    // The account's conditional-order business (from the business engine) does the work.
    CConditionalWindow(trading::IAccount* account, trading::IPrependOrderBiz* biz);

    // The window's actions, as its buttons run them. The price is the trigger price, or for
    // the fall-back and rebound kinds the rate in percent.
    bool Place(Kind kind, const std::string& code, const std::string& price, const std::string& amount);
    // The security to place orders on and its trigger price (a price not known leaves the
    // field as it is).
    void TakeSecurity(const std::string& code, const std::string& price);
    // Sets the selected order's state: 2 open again, 6 paused, 4 ended.
    bool SetSelectedState(int state);
    // The open and paused orders, then the done and ended ones; the number listed.
    int Refresh();

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override;

private:
    std::string openId() const;
    // Binds the account at the service once (its trading password goes with the request).
    bool bind();

    trading::IAccount* m_account;
    trading::IPrependOrderBiz* m_biz = nullptr;
    CListCtrl m_orders;
    bool m_bound = false;
};

void registerConditionalWindowTemplate();

} // namespace brokerlink
