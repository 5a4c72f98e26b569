// The futures panel of the demo's trading front end, hosted by the main window as the panel
// "BrokerlinkFutures": it logs a futures account (cell type 1) in to the counter and, through
// the account's futures business, opens and closes positions (with "先平后开" checked, an open
// closes the opposite position first), withdraws the selected order and shows the orders and
// positions. A refusal of the counter is shown with the counter's text.
#pragma once

#include "CounterPanel.h"

#include <string>

namespace trading {
class IAccount;
class IDataList;
class IFuturesBiz;
class IOrderdeskObj;
} // namespace trading

namespace brokerlink {

class CFuturesPanel final : public CCounterPanel {
public:
    enum : UINT {
        IDD = 6300,
        kAccount = 6301,
        kPassword,
        kLogin,
        kCode,
        kPrice,
        kAmount,
        kBuyOpen,
        kSellOpen,
        kBuyClose,
        kSellClose,
        kWithdraw,
        kRefresh,
        kOrders,
        kPositions,
        kStatus,
        kAutoClose,
    };

    CFuturesPanel();
    ~CFuturesPanel() override;

    bool LogIn(const std::string& account, const std::string& password) override;
    bool Place(int side, int direction, const std::string& code, const std::string& price,
               const std::string& amount);
    bool WithdrawSelected();
    void Refresh();

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override {}

private:
    trading::IFuturesBiz* futuresLogic() const;

    trading::IDataList* m_shownOrders = nullptr; // the rows of the order list shown
    CListCtrl m_orders;
    CListCtrl m_positions;
};

void registerFuturesPanelTemplate();

} // namespace brokerlink
