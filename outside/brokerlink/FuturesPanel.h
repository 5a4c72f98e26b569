// The futures panel of the demo's trading front end, hosted by the main window as the panel
// "BrokerlinkFutures": it logs a futures account (cell type 1) in to the counter and, through
// the account's futures business, opens and closes positions (with "先平后开" checked, an open
// closes the opposite position first), withdraws the selected order or every open one, closes
// (today's opens left when "不平今" is checked) or reverses the selected position and clears
// them all at the quoted prices, and shows the orders and the positions, whose last price and
// profit follow the quotes. The price field follows the quote of the contract in the code field
// (the price a buy takes at once; a sale's button takes the price a sale takes at once) until
// the user types a price. An order without a price is refused before it is asked or sent. A
// refusal of the counter is shown with the counter's text.
#pragma once

#include "CounterPanel.h"
#include "trading/IMxDSEngine.h"
#include "trading/ITradeDataCore.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace trading {
class IAccount;
class IDataList;
class IFuturesEntrustItem;
class IFuturesHoldItem;
class IFuturesBiz;
class IOrderdeskObj;
} // namespace trading

namespace brokerlink {

class CFuturesPanel final : public CCounterPanel {
public:
    enum : UINT {
        // Template ids are the process's own per window kind (the registry keeps one per id).
        IDD = 6600,
        kAccount = 6601,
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
        kWithdrawAll,
        kClosePosition,
        kReversePosition,
        kClearAll,
        kKeepToday,
    };

    // Posted to the panel when a quote of the contract in the code field came (wParam 0) or
    // the engine asks for its subscriptions again (wParam 1).
    static constexpr UINT kQuoteMessage = WM_USER + 0x162;

    // service: the trading service, engine: the data source engine (null: the ones the
    // plug-in manager gives).
    explicit CFuturesPanel(trading::IOrderdeskObj* service = nullptr,
                           trading::IMxDSEngine* engine = nullptr);
    ~CFuturesPanel() override;

    // What the status line says of an order without a price (an empty field, 0 or no number).
    static constexpr const char* kNoPriceText = "请输入委托价格";

    bool LogIn(const std::string& account, const std::string& password) override;
    // An order of the contract; one without a price is refused (status kNoPriceText) and
    // nothing is asked or sent.
    bool Place(int side, int direction, const std::string& code, const std::string& price,
               const std::string& amount);
    // An order as the buttons give it: the price field's price, the quote's price of the side
    // (the one a buy, or a sale, takes at once) while the user has not typed one.
    bool PlaceFromFields(int side, int direction);
    // The price the quote of the code field's contract offers a side (1 buy, 2 sell; its
    // latest price when the quote has none for the side), "" before a quote came.
    std::string QuotedPrice(int side) const;
    // The code field's contract is asked for its quote (again after it changed); the price
    // field is emptied until the quote comes.
    void FollowContract();
    bool WithdrawSelected();
    bool WithdrawAll();
    // The selected position closed (today's opens left when "不平今" is checked) or reversed.
    bool CloseSelected();
    bool ReverseSelected();
    bool ClearAll();
    void Refresh();
    // The rows of an order or position list shown in place of those shown so far (the panel
    // keeps a reference); null keeps what is shown.
    void ShowOrders(trading::IDataList* list);
    void ShowPositions(trading::IDataList* list);
    // What the account's trade data core tells the panel: lists it hands over replace the rows
    // shown, a changed row is written where it is shown, a row not shown (a position a fill
    // opened) brings the core's whole list.
    trading::ITradeDataCallBack& DataListener() { return m_listener; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override {}

private:
    // The quotes of the code field's contract from the data source engine (snapshot, then
    // pushes), on the engine's thread: kept, and the panel told.
    class QuoteSink final : public trading::ITickwellSink {
    public:
        explicit QuoteSink(CFuturesPanel& panel) : m_panel(panel) {}
        int IsAlive(const trading::TickwellStatus* status) override;
        void OnReceive(const uint8_t* bytes, int length, intptr_t) override;

    private:
        CFuturesPanel& m_panel;
    };
    struct Quote {
        std::string code; // the code field's text the quote is of
        trading::TickwellCode wanted{};
        bool subscribed = false;
        // The latest price and the prices a buy and a sale take at once, in the price unit.
        int32_t last = 0, buy = 0, sell = 0;
        uint16_t unit = 1, decimals = 2;
    };
    // The code field's contract subscribed at the engine when it knows the code.
    void subscribeQuote();
    void showQuotedPrice();
    // Told by the account's trade data core on the UI thread: the lists the pushes' queries
    // brought, a position the quotes or a fill changed, an order the counter's pushes changed.
    class PositionListener final : public trading::ITradeDataCallBack {
    public:
        explicit PositionListener(CFuturesPanel& panel) : m_panel(panel) {}
        unsigned GetDataKinds() override
        {
            return trading::kDataFuturesHold | trading::kDataFuturesEntrust;
        }
        void OnDataList(trading::IDataList* list, unsigned kind, trading::IAccount*) override;
        void OnDataChange(trading::IDataItem* row, int, unsigned kind, trading::IAccount*) override;

    private:
        CFuturesPanel& m_panel;
    };

    trading::IFuturesBiz* futuresLogic() const;
    // A copy of the selected position's row, null without one.
    std::unique_ptr<trading::IFuturesHoldItem> selectedPosition();
    void showPosition(int at, trading::IFuturesHoldItem* row);
    void showOrder(int at, trading::IFuturesEntrustItem* row);
    void listen(bool on);

    trading::IDataList* m_shownOrders = nullptr;    // the rows of the order list shown
    trading::IDataList* m_shownPositions = nullptr; // the rows of the position list shown
    // Which row of those lists each line shows, line by line: for telling rows apart only (a
    // list's owner may replace a row meanwhile); a row is reached through its list.
    std::vector<const trading::IDataItem*> m_orderLines;
    std::vector<const trading::IDataItem*> m_positionLines;
    trading::IFuturesEntrustItem* orderOnLine(int line) const;
    trading::IFuturesHoldItem* positionOnLine(int line) const;
    PositionListener m_listener{*this};
    QuoteSink m_quoteSink{*this};
    trading::IMxDSEngine* m_engine = nullptr;
    intptr_t m_sink = 0;         // the quote sink's registration, once made
    mutable std::mutex m_quoteLock;
    Quote m_quote;               // under m_quoteLock
    CListCtrl m_orders;
    CListCtrl m_positions;
};

void registerFuturesPanelTemplate();

} // namespace brokerlink
