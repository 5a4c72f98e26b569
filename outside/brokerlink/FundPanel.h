// The open-end fund panel of the demo's trading front end, hosted by the main window as the
// panel "BrokerlinkFund": it logs a trading account in to the counter and, through the
// account's fund business, subscribes, purchases and redeems funds and shows the fund orders
// and holdings. A refusal of the counter is shown with the counter's text.
#pragma once

#include "host/MxBizDialog.h"
#include "platform/afxcmn.h"

#include <string>

namespace trading {
class IAccount;
class IFundBiz;
class IOrderdeskObj;
} // namespace trading

namespace brokerlink {

class CFundPanel final : public CMxBizDialog {
public:
    enum : UINT {
        IDD = 6200,
        kAccount = 6201,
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

    CFundPanel();
    BOOL CreatePanel(CWnd* parent);

    // The panel's actions, as its buttons run them.
    bool LogIn(const std::string& account, const std::string& password);
    bool Place(Order kind, const std::string& company, const std::string& code, const std::string& value);
    void Refresh();
    std::string Status() const { return m_status; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override {}

private:
    std::string itemText(UINT id) const;
    void setStatus(const std::string& text);
    trading::IFundBiz* fundLogic() const;

    trading::IOrderdeskObj* m_service = nullptr;
    trading::IAccount* m_account = nullptr;
    CListCtrl m_orders;
    CListCtrl m_holdings;
    std::string m_status;
};

void registerFundPanelTemplate();

} // namespace brokerlink
