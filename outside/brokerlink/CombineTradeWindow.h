// The trade window of one combination (组合交易): a trade process of the combination bought or
// sold by units of the combination or by a money value, at the last or the counter side's
// price with a percent offset, buys less what is held when asked; its rows priced live from
// the quotes; entrusted as one combination entrust and withdrawn. The account's combination
// manager keeps the process; quote notices reach the window posted, as a code only, and the
// window reads copies of the rows.
#pragma once

#include "TradeWindow.h"
#include "platform/afxcmn.h"
#include "trading/IInterface.h"

#include <string>

namespace trading {
class ICombineTradeMng;
} // namespace trading

namespace brokerlink {

class CCombineTradeWindow final : public CTradeWindow {
public:
    enum : UINT {
        IDD = 6420,
        kCombination = 6421,
        kPieces,
        kOffset,
        kBuy,
        kSell,
        kByUnits,
        kByValue,
        kLastPrice,
        kOppositePrice,
        kUseHold,
        kEntrust,
        kWithdraw,
        kRefresh,
        kRows,
        kStatus,
    };

    CCombineTradeWindow(trading::ICombineTradeMng* manager, int combineId, std::string tradeUnit);
    ~CCombineTradeWindow() override;

    int CombineId() const { return m_combineId; }
    int TradeId() const { return m_tradeId; }
    // The window's actions as its buttons run them; each takes the units (or value) and the
    // offset from the fields first.
    void SetDirection(int direction);                 // 1 buy, 2 sell
    void SetTradeType(int tradeType);                 // 1 units, 2 money value
    void SetPriceType(int priceType);                 // 5 last, 13 the counter side
    void ToggleUseHold();
    int Entrust();                                    // the entrust's result
    bool Withdraw();
    void Refresh();                                   // the counter's progress of a sent process
    int ShowRows();                                   // the rows listed; their number

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override;
    int On33768(WPARAM wParam, LPARAM lParam) override;

private:
    // Told by the process on the engine's thread or the user's: posts the code to the window.
    class Poster final : public trading::INotifyCallback {
    public:
        int OnNotify(int cookie, LPARAM value) override;
        HWND window = nullptr;
    };
    bool applyFields(); // false (and the window says why) for a value that is no number
    void showSettings();
    void showProgress(); // a sent process's progress in the status line

    trading::ICombineTradeMng* m_manager;
    int m_combineId;
    std::string m_tradeUnit;
    int m_tradeId = 0;
    Poster m_poster;
    CListCtrl m_rows;
};

void registerCombineTradeWindowTemplate();

} // namespace brokerlink
