// The futures panel of the demo's trading front end, hosted by the main window as the panel
// "BrokerlinkFutures": it logs a futures account (cell type 1) in to the counter and, through
// the account's futures business, opens and closes positions, withdraws the selected order and
// shows the orders and positions. A refusal of the counter is shown with the counter's text.
#pragma once

#include "host/MxBizDialog.h"
#include "platform/afxcmn.h"

#include <string>

namespace trading {
class IAccount;
class IDataList;
class IFuturesBiz;
class IOrderdeskObj;
} // namespace trading

namespace brokerlink {

class CFuturesPanel final : public CMxBizDialog {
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
    };

    CFuturesPanel();
    ~CFuturesPanel() override;
    BOOL CreatePanel(CWnd* parent);

    bool LogIn(const std::string& account, const std::string& password);
    bool Place(int side, int direction, const std::string& code, const std::string& price,
               const std::string& amount);
    bool WithdrawSelected();
    void Refresh();
    std::string Status() const { return m_status; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override {}

private:
    std::string itemText(UINT id) const;
    void setStatus(const std::string& text);
    trading::IFuturesBiz* futuresLogic() const;

    trading::IOrderdeskObj* m_service = nullptr;
    trading::IAccount* m_account = nullptr;
    trading::IDataList* m_shownOrders = nullptr; // the rows of the order list shown
    CListCtrl m_orders;
    CListCtrl m_positions;
    std::string m_status;
};

void registerFuturesPanelTemplate();

} // namespace brokerlink
