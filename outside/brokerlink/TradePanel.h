// The broker's trading panel as this client's demo shows it: a stand-in of the outside trading
// front end, hosted by the main window as the panel "Brokerlink". It works only through the
// trading service's interfaces: it logs a trading account in to the counter, places buy and
// sell orders, withdraws the selected order and shows the orders, holdings and capital.
#pragma once

#include "host/MxBizDialog.h"
#include "platform/afxcmn.h"

#include <string>

namespace trading {
class IAccount;
class IOrderdeskObj;
class IStockBiz;
} // namespace trading

namespace brokerlink {

class CTradePanel final : public CMxBizDialog {
public:
    enum : UINT {
        IDD = 6100,
        kAccount = 6101,
        kPassword,
        kLogin,
        kCode,
        kPrice,
        kAmount,
        kBuy,
        kSell,
        kOrders,
        kWithdraw,
        kRefresh,
        kHoldings,
        kStatus,
        kCapital,
        kBasket,
    };

    CTradePanel();
    ~CTradePanel();
    BOOL CreatePanel(CWnd* parent);

    // The panel's actions, as its buttons run them (tests call them directly).
    bool LogIn(const std::string& account, const std::string& password);
    bool Place(bool buy, const std::string& code, const std::string& price,
               const std::string& amount);
    bool WithdrawSelected();
    // Shows the basket trading window of the logged-in account.
    class CBasketWindow* OpenBasketWindow();
    void Refresh();
    std::string Status() const { return m_status; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override {}

private:
    std::string itemText(UINT id) const;
    void setStatus(const std::string& text);
    trading::IStockBiz* stockLogic() const;

    trading::IOrderdeskObj* m_service = nullptr;
    trading::IAccount* m_account = nullptr;
    CListCtrl m_orders;
    CListCtrl m_holdings;
    std::string m_status;
    class CBasketWindow* m_basketWindow = nullptr;
};

// The dialog template of the panel (registered once).
void registerTradePanelTemplate();

} // namespace brokerlink
