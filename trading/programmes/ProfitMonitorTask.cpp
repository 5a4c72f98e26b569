#include "programmes/ProfitMonitorTask.h"

#include "engine/TradeLog.h"
#include "trading/IBaseParam.h"
#include "trading/IStockBiz.h"
#include "trading/IStockRequests.h"

#include <cstdio>

namespace trading {

namespace {

constexpr int kStockEntrustRequest = 20000;

std::string formatted(const char* pattern, const std::string& text)
{
    char buffer[600];
    std::snprintf(buffer, sizeof buffer, pattern, text.c_str());
    return buffer;
}

} // namespace

double CProfitMonitorTask::LimitOf(int mode, double fill, double offset, int direction, bool stopLoss)
{
    if (mode == kLimitFixed)
        return offset;
    if ((mode != kLimitDifference && mode != kLimitPercent) || (direction != 1 && direction != 2))
        return fill;
    // Below the fill: a buy's stop loss and a sell's take profit.
    const bool below = (direction == 1) == stopLoss;
    if (mode == kLimitDifference)
        return below ? fill - offset : fill + offset;
    return below ? fill * (1 - offset / 100) : fill * (1 + offset / 100);
}

int CProfitMonitorTask::PriceOfKind(const QuotePrices& prices, int kind)
{
    return kind >= 0 && kind < static_cast<int>(prices.size()) ? prices[static_cast<size_t>(kind)] : 0;
}

bool CProfitMonitorTask::OnOrderRow(const std::string& rowEntrustNo, char status, double businessPrice,
                                    int businessAmount)
{
    if (baseState() > kTaskWaitingForFill || rowEntrustNo != entrustNo)
        return false;
    const int before = state;
    if (status == '5' || status == '8') {
        if (businessPrice < 0.00001 || businessAmount <= 0) {
            MXLOG_INFO(tradeLogger(), "盈利止损 任务单号[%d]委托单号[%s]成交价为[%f] 成交数量为[%d]，数据不正确，继续等待。  point=%p",
                       number, entrustNo.c_str(), businessPrice, businessAmount, static_cast<void*>(this));
            return false;
        }
        averagePrice = businessPrice;
        fillAmount = businessAmount;
        // The small addition keeps a limit such as 9.5 * 1000 from truncating to 9499.
        if (loss.on) {
            loss.price = static_cast<int>(LimitOf(loss.mode, averagePrice, loss.offset, direction, true) * divisor + 1e-6);
            MXLOG_INFO(tradeLogger(), "盈利止损 任务单号[%d]根据成交价[%f] 偏移[%d]计算出止损价%d  point=%p", number,
                       averagePrice, static_cast<int>(loss.offset), loss.price, static_cast<void*>(this));
        }
        if (profit.on) {
            profit.price = static_cast<int>(LimitOf(profit.mode, averagePrice, profit.offset, direction, false) * divisor + 1e-6);
            MXLOG_INFO(tradeLogger(), "盈利止损 任务单号[%d]根据成交价[%f] 偏移[%d]计算出止盈价%d  point=%p", number,
                       averagePrice, static_cast<int>(profit.offset), profit.price, static_cast<void*>(this));
        }
        state = kTaskMonitoring | (state & kTaskPaused);
        MXLOG_INFO(tradeLogger(), "盈利止损 任务单号[%d]委托单号[%s]监控结束，成交价为[%f] 成交数量为[%d]，开始监控止损止盈单  point=%p",
                   number, entrustNo.c_str(), averagePrice, fillAmount, static_cast<void*>(this));
    } else if (status == '6' || status == '9') {
        resultText = status == '6' ? "委托单已撤单，操作终止。" : "委托单是废单，操作终止。";
        state = kTaskFinished;
        MXLOG_INFO(tradeLogger(), "盈利止损 任务单号[%d]因为委托单[%s]变成废单或已经撤单，执行结束  point=%p", number,
                   entrustNo.c_str(), static_cast<void*>(this));
    } else {
        MXLOG_INFO(tradeLogger(), "盈利止损 任务单号[%d] 委托单状态[%d] 继续等待  point=%p", number, status,
                   static_cast<void*>(this));
    }
    return state != before;
}

bool CProfitMonitorTask::OnQuote(const std::string& quoteCode, const QuotePrices& prices, const Entruster& entrust,
                                 int64_t now)
{
    if (quoteCode != code || paused() || baseState() != kTaskMonitoring)
        return false;
    if (direction != 1 && direction != 2) {
        MXLOG_ERROR(tradeLogger(), "盈利止损 任务单号[%d]执行行情主推出错，没有这种策略处理  point=%p", number,
                    static_cast<void*>(this));
        return false;
    }
    const bool bought = direction == 1;
    const int opposite = bought ? 2 : 1;
    // After a buy the protective price lies below the quote (offset subtracted), after a sell above.
    const auto entrustPrice = [&](const ProfitMonitorSide& side, bool stopLoss) {
        const int quoted = PriceOfKind(prices, side.entrustKind);
        const double base = static_cast<double>(quoted) / divisor;
        const double price = bought ? base - side.entrustOffset : base + side.entrustOffset;
        if (stopLoss)
            MXLOG_INFO(tradeLogger(), "盈利止损 计算止损委托单价格  行情价[%d] 类型[%d] 委托价{%f]", quoted,
                       side.entrustKind, price);
        else
            MXLOG_INFO(tradeLogger(), "盈利止损 计算止盈委托单价格  行情价[%d] 类型[%d] 委托价{%f]", quoted,
                       side.entrustKind, price);
        return price;
    };
    if (loss.on) {
        const int price = PriceOfKind(prices, loss.triggerKind);
        if (price != 0 && (bought ? price <= loss.price : price >= loss.price))
            return fire(opposite, entrustPrice(loss, true), true, entrust, now);
    }
    if (profit.on) {
        const int price = PriceOfKind(prices, profit.triggerKind);
        if (price != 0 && (bought ? price >= profit.price : price <= profit.price))
            return fire(opposite, entrustPrice(profit, false), false, entrust, now);
    }
    return false;
}

bool CProfitMonitorTask::fire(int orderDirection, double price, bool stopLoss, const Entruster& entrust, int64_t now)
{
    lastEntrustPrice = price;
    lastEntrustTime = now;
    std::string message;
    const bool entered = entrust ? entrust(*this, orderDirection, price, message) : false;
    if (!entrust)
        message = "无法下单";
    const char* pattern = nullptr;
    if (direction == 1)
        pattern = stopLoss ? (entered ? "执行买入止损成功，%s" : "执行买入止损失败，%s")
                           : (entered ? "执行买入止盈成功，%s" : "执行买入止盈失败，%s");
    else
        pattern = stopLoss ? (entered ? "执行卖出止损成功，%s" : "执行卖出止损失败，%s")
                           : (entered ? "执行卖出止盈成功，%s" : "执行卖出止盈失败，%s");
    resultText = formatted(pattern, message);
    state = kTaskFinished;
    MXLOG_INFO(tradeLogger(), "盈利止损 任务单号[%d]执行一次委托[%s-%s] Price=%f Amount=%d Direction=%d Result=%s point=%p",
               number, exchangeType.c_str(), code.c_str(), price, fillAmount, orderDirection, resultText.c_str(),
               static_cast<void*>(this));
    return true;
}

bool EnterProtectiveOrder(IStockBiz* stock, const CProfitMonitorTask& task, int direction, double price,
                          std::string& message)
{
    IBaseParam* request = stock ? stock->CreateReqByType(kStockEntrustRequest) : nullptr;
    auto* order = dynamic_cast<IReqStockEntrust*>(request);
    if (!order) {
        if (request)
            request->DestroySelf(1);
        message = "账号没有股票交易业务，无法委托";
        return false;
    }
    char priceText[64];
    std::snprintf(priceText, sizeof priceText, "%.4f", price + 0.00001);
    const std::string amount = std::to_string(task.fillAmount);
    order->SetValue("exchange_type", task.exchangeType.c_str());
    order->SetValue("trade_unit", task.tradeUnit.c_str());
    order->SetValue("stock_code", task.code.c_str());
    order->SetValue("entrust_bs", std::to_string(direction).c_str());
    order->SetValue("entrust_price", priceText);
    order->SetValue("entrust_amount", amount.c_str());
    order->SetValue("amount", amount.c_str());
    order->SetValue("entrust_prop", task.entrustProp.c_str());
    order->SetValue("entrust_type", task.entrustType.c_str());
    const bool entered = stock->Entrust(order) != 0;
    message = order->GetMessageText();
    order->DestroySelf(1);
    return entered;
}

} // namespace trading
