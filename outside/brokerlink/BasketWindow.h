// The basket trading window of the trading panel: the account's baskets, a basket's stocks
// added by code, amount per piece and weight, a preview of a run priced by the quotes, placed
// as one batch order and cancelled; the progress and the outcome shown as they come.
#pragma once

#include "TradeWindow.h"
#include "platform/afxcmn.h"

#include <functional>
#include <string>

namespace trading {
class IAccount;
class IBasketTradeMng;
} // namespace trading

namespace brokerlink {

class CBasketWindow final : public CTradeWindow {
public:
    enum : UINT {
        IDD = 6200,
        kName = 6201,
        kNew,
        kBaskets,
        kCode,
        kAmount,
        kRatio,
        kAddStock,
        kPieces,
        kPreview,
        kEntrust,
        kWithdraw,
        kRows,
        kStatus,
        kExport,
        kImport,
    };

    explicit CBasketWindow(trading::IAccount* account);
    ~CBasketWindow();

    // The window's actions, as its buttons run them.
    int NewBasket(const std::string& name);
    bool AddStock(const std::string& code, const std::string& amount, const std::string& ratio);
    bool Preview(const std::string& pieces);
    int Place();
    bool Withdraw();
    // The selected basket's stocks saved as a workbook, or stocks read from a workbook added
    // to it (each stock once); the number saved or added, -1 without a basket.
    int ExportStocks();
    int ImportStocks();
    // What an import left out of its file, one line a kind, shown in a box (the window's
    // message box unless replaced); the status line says how many kinds.
    std::function<void(const std::string& text)> importNotice;
    int SelectedBasket() const;
    int RunId() const { return m_tradeId; }
    void ShowBaskets();
    void ShowRows();

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    int On33768(WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override;

private:
    std::string stockAccount() const;

    trading::IAccount* m_account;
    trading::IBasketTradeMng* m_manager = nullptr;
    CListCtrl m_baskets;
    CListCtrl m_rows;
    int m_tradeId = 0;
    HWND m_listening = nullptr;
};

void registerBasketWindowTemplate();

} // namespace brokerlink
