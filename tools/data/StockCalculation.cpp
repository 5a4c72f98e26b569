/*
 * Works out a buy and sell round trip and an ex-rights price as pure functions of their input,
 * with no shared state. Both fees of a holding pass through the same minimum-fee test, which also
 * decides which break-even formula applies.
 */
#include "StockCalculation.h"

#include <cmath>

namespace tools {

bool belowMinimumFee(double fee, double minimum)
{
    return std::trunc(fee * 100000.0) < std::trunc(minimum * 100000.0);
}

namespace {

double feeOf(double amount, double rate, double minimum)
{
    const double fee = amount * rate;
    return belowMinimumFee(fee, minimum) ? minimum : fee;
}

} // namespace

HoldingResult computeHolding(const HoldingInput& input)
{
    // Per mille to fraction. For 1000 shares bought at 10 and sold at 11, rate 1 and minimum 5,
    // the fees are 10 and 11, and the profit is 10989 - 10010 = 979.
    const double rate = input.feeRate / 1000.0;
    const double shares = double(input.shares);
    HoldingResult result;
    const double buyAmount = shares * input.buyPrice;
    const double sellAmount = shares * input.sellPrice;
    result.buyFee = feeOf(buyAmount, rate, input.minimumFee);
    result.sellFee = feeOf(sellAmount, rate, input.minimumFee);
    result.totalFees = result.buyFee + result.sellFee;
    result.invested = buyAmount + result.buyFee;
    result.proceeds = sellAmount - result.sellFee;
    result.profit = result.proceeds - result.invested;
    // An outlay under 1 yuan gives ratio 0, which also avoids dividing by zero.
    result.ratio = std::trunc(result.invested) == 0.0 ? 0.0 : result.profit * 100.0 / result.invested;
    if (input.shares != 0) {
        // A rate of 1000 per mille or more never breaks even on the rate; the minimum-fee form
        // stays finite.
        const double onRate = rate < 1.0 ? (1.0 + rate) * input.buyPrice / (1.0 - rate) : 0.0;
        // The rate form holds only if its own selling fee reaches the minimum. Buying at 10 with
        // rate 1 and minimum 5, 1000 shares give about 10.02; 100 shares would pay about 1, so
        // (1000 + 10) / 100 = 10.10 is used.
        if (rate < 1.0 && !belowMinimumFee(shares * onRate * rate, input.minimumFee))
            result.breakEven = onRate;
        else
            result.breakEven = (shares * input.buyPrice + 2.0 * input.minimumFee) / shares;
    }
    return result;
}

double computeExRightsPrice(const ExRightsInput& input)
{
    const double divisor = input.bonusPerShare + 1.0 + input.rightsPerShare;
    if (divisor == 0.0)
        return 0.0;
    // Reference 10, dividend 0.5, bonus 0.2 and rights 0.3 at 5 give 11 / 1.5, about 7.33.
    const double price =
        (input.referencePrice - input.dividendPerShare + input.rightsPerShare * input.rightsPrice) / divisor;
    return std::trunc(price * 1000.0) == 0.0 ? 0.0 : price;
}

} // namespace tools
