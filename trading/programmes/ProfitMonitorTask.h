// CProfitMonitorTask: one stop-loss and take-profit watch. It follows its order to the fill,
// works out both limit prices from the average fill price and, on a quote that crosses a limit,
// enters one opposite order and finishes. Stop loss is checked before take profit; one quote
// fires at most one order, and a finished task never fires again.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace trading {

class IStockBiz;

// Task states: the low 12 bits, and the pause bit beside them.
enum ProfitTaskState : int {
    kTaskInitialising = 1,
    kTaskWaitingForFill = 2,
    kTaskMonitoring = 3,
    kTaskFinished = 4,
    kTaskPaused = 0x1000,
};

// Limit modes: a price difference, a percentage, a fixed price.
enum ProfitLimitMode : int { kLimitDifference = 1, kLimitPercent = 2, kLimitFixed = 3 };

struct ProfitMonitorSide {
    bool on = false;
    int mode = 0;
    double offset = 0;
    int price = 0;          // the limit, in divisor units
    int triggerKind = -1;   // price kind compared with the limit
    int entrustKind = -1;   // price kind of the protective order
    double entrustOffset = 0;
};

// Quote prices by kind: 0 to 4 the fifth to first ask, 5 the latest, 6 to 10 the first to fifth
// bid, in divisor units; 0 is no price.
using QuotePrices = std::array<int, 11>;

class CProfitMonitorTask {
public:
    // Sends the task's protective order: direction 1 buys, 2 sells, of the task's fill amount;
    // true when the order was entered; message is the counter's or the logic's text either way.
    using Entruster = std::function<bool(const CProfitMonitorTask& task, int direction, double price, std::string& message)>;

    int number = 0;
    double orderPrice = 0;
    int64_t orderAmount = 0;
    int fillAmount = 0;
    int direction = 0; // 1 the watched order buys, 2 it sells
    std::string tradeUnit, exchangeType, entrustProp, entrustType, entrustNo;
    ProfitMonitorSide loss, profit;
    uint16_t market = 0;
    std::string code, stockName;
    double averagePrice = 0;
    int state = kTaskInitialising;
    std::string resultText;
    int64_t lastEntrustTime = 0;
    double lastEntrustPrice = 0;
    int divisor = 1000;
    int decimals = 2;

    int baseState() const { return state & 0xFFF; }
    bool paused() const { return (state & kTaskPaused) != 0; }

    // The limit of a side from the fill price P and offset D: modes 1 and 2 move away from P
    // (down for a buy's stop loss and a sell's take profit, up otherwise); mode 3 is D; any
    // other mode, or another direction with modes 1 and 2, leaves P. Floating price.
    static double LimitOf(int mode, double fill, double offset, int direction, bool stopLoss);
    // The price of a kind (0 for a kind outside 0 to 10).
    static int PriceOfKind(const QuotePrices& prices, int kind);

    // One order row of the account: true when the task's state changed. '5' and '8' with a
    // price and a positive amount start monitoring; '6' and '9' finish the task; others wait.
    bool OnOrderRow(const std::string& rowEntrustNo, char status, double businessPrice, int businessAmount);
    // One real-time quote of a code: true when the task fired (state 4, result text set).
    bool OnQuote(const std::string& quoteCode, const QuotePrices& prices, const Entruster& entrust, int64_t now);

private:
    bool fire(int orderDirection, double price, bool stopLoss, const Entruster& entrust, int64_t now);
};

// The protective order through the account's stock business logic (request 20000 with the
// task's exchange type, trade unit, code, direction, "%.4f" price, fill amount, property and
// type). Without a logic the order cannot be made: false with a text saying so.
bool EnterProtectiveOrder(IStockBiz* stock, const CProfitMonitorTask& task, int direction, double price,
                          std::string& message);

} // namespace trading
