// The sums of the stock calculator: money in and out of a holding bought and sold at two prices
// with a fee rate and a minimum fee, the break-even price, and the ex-rights reference price.
#pragma once

namespace tools {

struct HoldingInput {
    int shares = 0;           // number of shares
    double feeRate = 0.0;     // total fee rate in per mille (0 when none is chosen)
    double minimumFee = 0.0;  // yuan
    double buyPrice = 0.0;
    double sellPrice = 0.0;
};

struct HoldingResult {
    double buyFee = 0.0;
    double sellFee = 0.0;
    double breakEven = 0.0;
    double invested = 0.0;
    double proceeds = 0.0;
    double totalFees = 0.0;
    double profit = 0.0;
    double ratio = 0.0; // percent
};

struct ExRightsInput {
    double bonusPerShare = 0.0;
    double dividendPerShare = 0.0;
    double referencePrice = 0.0;
    double rightsPerShare = 0.0;
    double rightsPrice = 0.0;
};

// A fee is below the minimum when its truncated value in 1/100000 yuan is below the minimum's,
// so that a fee equal to the minimum up to rounding noise counts as reaching it.
bool belowMinimumFee(double fee, double minimum);
HoldingResult computeHolding(const HoldingInput& input);
double computeExRightsPrice(const ExRightsInput& input);

} // namespace tools
