// The broker's trading panel as this client's demo shows it: a stand-in of the outside trading
// front end, hosted by the main window as the panel "Brokerlink". It works only through the
// trading service's interfaces: it logs a trading account in to the counter, places buy and
// sell orders, withdraws the selected order and shows the orders, holdings and capital.
#pragma once

#include "CounterPanel.h"
#include "OwnedWindow.h"
#include "programmes/RowQuotes.h"
#include "trading/IMxDSEngine.h"

#include <memory>
#include <mutex>
#include <string>

namespace trading {
class IAccount;
class IOrderdeskObj;
class IStockBiz;
} // namespace trading

namespace brokerlink {

class CTradePanel final : public CCounterPanel {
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
        kConditional,
        kCombine,
        kProfitMonitor,
        kExport,
        kSkipConfirm,
    };
    // Posted to the panel when a quote of the security in the code field came.
    static constexpr UINT kQuoteMessage = WM_USER + 0x161;

    CTradePanel();
    // On a given trading service and data source engine (tests).
    CTradePanel(trading::IOrderdeskObj* service, trading::IMxDSEngine* engine);
    ~CTradePanel();

    // The panel's actions, as its buttons run them (tests call them directly).
    bool LogIn(const std::string& account, const std::string& password) override;
    bool Place(bool buy, const std::string& code, const std::string& price,
               const std::string& amount);
    // An order as the buttons give it: the price field's price (the quote's ask for a buy, its
    // bid for a sale while the user has not typed one), asked in the box "委托确认" naming the
    // account, security, direction, price and amount unless "下单免确认" is checked; false
    // when it was not placed.
    bool PlaceFromFields(bool buy);
    // The order's lines of its confirmation: security (with its name when known), direction,
    // price and amount.
    static std::string OrderLines(bool buy, const std::string& code, const std::string& name,
                                  const std::string& price, const std::string& amount);
    // The price the panel offers for a direction, from the last quote of the security in the
    // code field ("" before a quote came).
    std::string QuotedPrice(bool buy) const;
    // The last price of the security in the code field ("" before a quote came).
    std::string LastPrice() const;
    // The code field's security is asked for its quote (again after it changed).
    void FollowSecurity();
    bool WithdrawSelected();
    // Shows the basket trading window of the logged-in account.
    class CBasketWindow* OpenBasketWindow();
    // Shows the conditional-order window of the logged-in account, on the security of the code
    // field with its last price as the trigger price.
    class CConditionalWindow* OpenConditionalWindow();
    // Shows the combination window of the logged-in account.
    class CCombineWindow* OpenCombineWindow();
    // Asks the counter for the lists again and shows them.
    void Refresh();
    // Shows the core's lists as they are: the counter is not asked.
    void ShowLists();
    // Attaches a stop-loss and take-profit watch to the selected order: stop loss and take
    // profit 5 % from the fill on the latest price, the protective order at the first bid (after
    // a buy) or ask (after a sell). The task's number, or -1.
    int WatchSelected();
    // The day's orders saved as a workbook or a text table; the number of orders, -1 when not
    // logged in.
    int ExportOrders();
    // Shows the stop-loss and take-profit task window of the logged-in account.
    class CProfitMonitorWindow* OpenProfitMonitorWindow();

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override {}

private:
    // Told by the account's trade data core on the UI thread: orders, holdings or capital that
    // the counter's pushes or a refresh changed are shown at once.
    class ListListener final : public trading::ITradeDataCallBack {
    public:
        explicit ListListener(CTradePanel& panel) : m_panel(panel) {}
        unsigned GetDataKinds() override
        {
            return trading::kDataStockEntrust | trading::kDataStockHold | trading::kDataFund;
        }
        void OnDataList(trading::IDataList*, unsigned, trading::IAccount*) override { m_panel.ShowLists(); }
        void OnDataChange(trading::IDataItem*, int, unsigned, trading::IAccount*) override { m_panel.ShowLists(); }

    private:
        CTradePanel& m_panel;
    };

    // The quotes of the security in the code field, from the data source engine (snapshot, then
    // pushes), on the engine's thread: kept, and the panel told.
    class QuoteSink final : public trading::ITickwellSink {
    public:
        explicit QuoteSink(CTradePanel& panel) : m_panel(panel) {}
        int IsAlive(const trading::TickwellStatus* status) override;
        void OnReceive(const uint8_t* bytes, int length, intptr_t) override;

    private:
        CTradePanel& m_panel;
    };
    struct Quote {
        std::string code;
        int market = 0;
        int32_t last = 0, bid = 0, ask = 0; // in the security's price unit
        uint16_t unit = 1, decimals = 2;
        std::string name;
    };
    void takeQuote(const std::string& code, int market, const uint8_t* block);
    void showQuotedPrice();
    std::string priceText(int32_t price) const;

    trading::IStockBiz* stockLogic() const;
    void listen(bool on);
    void closeBasketWindow();
    void closeConditionalWindow();
    void closeCombineWindow();
    void closeProfitMonitorWindow();

    ListListener m_listener{*this};
    QuoteSink m_quoteSink{*this};
    trading::IMxDSEngine* m_engine = nullptr;
    std::unique_ptr<trading::CRowQuoteFeed> m_feed; // under m_quoteLock
    mutable std::mutex m_quoteLock;
    Quote m_quote; // the last quote of the code field's security, under m_quoteLock
    CListCtrl m_orders;
    CListCtrl m_holdings;
    OwnedWindow<class CBasketWindow> m_basket;
    OwnedWindow<class CConditionalWindow> m_conditional;
    OwnedWindow<class CCombineWindow> m_combine;
    OwnedWindow<class CProfitMonitorWindow> m_profitMonitor;
};

// The dialog template of the panel (registered once).
void registerTradePanelTemplate();

} // namespace brokerlink
