// The open-end fund panel of the demo's trading front end, hosted by the main window as the
// panel "BrokerlinkFund": it logs a trading account in to the counter and, through the
// account's fund business, subscribes, purchases and redeems funds and shows the fund orders
// and holdings. A refusal of the counter is shown with the counter's text.
#pragma once

#include "CounterPanel.h"

#include <string>

namespace trading {
class IAccount;
class IFundBiz;
class IOrderdeskObj;
} // namespace trading

namespace brokerlink {

class CFundPanel final : public CCounterPanel {
public:
    enum : UINT {
        // Template ids are the process's own per window kind (the registry keeps one per id).
        IDD = 6700,
        kAccount = 6701,
        kPassword,
        kLogin,
        kCompany,
        kCode,
        kValue,
        kSubscribe,
        kPurchase,
        kRedeem,
        kRefresh,
        kOrders,
        kHoldings,
        kStatus,
    };
    enum class Order { Subscribe, Purchase, Redeem };

    // service: the trading service (null: the one the plug-in manager gives).
    explicit CFundPanel(trading::IOrderdeskObj* service = nullptr);

    // The panel's actions, as its buttons run them.
    bool LogIn(const std::string& account, const std::string& password) override;
    bool Place(Order kind, const std::string& company, const std::string& code,
               const std::string& value);
    void Refresh();

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override {}

private:
    trading::IFundBiz* fundLogic() const;

    CListCtrl m_orders;
    CListCtrl m_holdings;
};

void registerFundPanelTemplate();

} // namespace brokerlink
