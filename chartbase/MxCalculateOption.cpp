// CMxCalculate: European option prices and sensitivities (Black-Scholes-Merton with a
// continuous dividend yield), implied volatility, strike classification, rounding.
#include <cmath>

#include "chartbase/MxCalculate.h"

namespace {

// Differs from the exact value by about 1e-7. A more precise constant would shift the results
// built on npdf in their last digits.
constexpr double kTwoPi = 6.2831852; // as the system has it

double npdf(double x) { return std::exp(-x * x / 2) / std::sqrt(kTwoPi); }

// T and K stand under a root, in a logarithm or in a denominator, so they must be positive before
// termsOf is called. Formulas that also divide by sigma or S use validSpot.
bool valid(const OptionParam& p) { return p.T > 0 && p.K > 0; }
bool validSpot(const OptionParam& p) { return valid(p) && p.sigma > 0 && p.S > 0; }

// Returns 0 when sigma or S is not positive, which avoids a division by zero and the logarithm of
// a non-positive number. Callers that checked only valid depend on this. T and K are not tested
// here.
double d1Of(const OptionParam& p)
{
    if (p.sigma <= 0 || p.S <= 0)
        return 0;
    return (std::log(p.S / p.K) + (p.r - p.q + p.sigma * p.sigma / 2) * p.T) /
           (p.sigma * std::sqrt(p.T));
}

// Values shared by the pricing formulas: eq is the discount factor for the dividend yield q, er
// the one for the interest rate r, both over T years.
struct Terms {
    double d1, d2, sqrtT, eq, er;
};

Terms termsOf(const OptionParam& p)
{
    Terms t;
    t.d1 = d1Of(p);
    t.sqrtT = std::sqrt(p.T);
    // Needs d1 and sqrtT, so it comes after them.
    t.d2 = t.d1 - p.sigma * t.sqrtT;
    t.eq = std::exp(-p.q * p.T);
    t.er = std::exp(-p.r * p.T);
    return t;
}

} // namespace

// Cumulative normal distribution. A polynomial in t approximates the upper tail for the absolute
// value, and symmetry supplies the negative side: for -1 the code finds about 0.8413 for 1 and
// returns 0.1587.
double CMxCalculate::GetN(const double& x)
{
    const double a = std::fabs(x);
    const double t = 1 / (1 + 0.2316419 * a);
    const double poly = t * (0.31938153 + t * (-0.356563782 + t * (1.781477937 +
                                                                t * (-1.821255978 + t * 1.330274429))));
    const double n = 1 - npdf(a) * poly;
    return x < 0 ? 1 - n : n;
}

double CMxCalculate::GetNPDF(const double& x) { return npdf(x); }

double CMxCalculate::GetD1OfOption(const OptionParam& p) { return validSpot(p) ? d1Of(p) : 0; }

double CMxCalculate::GetD2OfOption(const double& d1, const double& sigma, const double& T)
{
    return d1 - sigma * std::sqrt(T);
}

// Gives the density at d2, not the cumulative probability, which GetZeta returns.
double CMxCalculate::GetNormD2OfOption(const OptionParam& p)
{
    const double d1 = validSpot(p) ? d1Of(p) : 0;
    return npdf(GetD2OfOption(d1, p.sigma, p.T));
}

double CMxCalculate::GetOptionPricing(const OptionParam& p, int call)
{
    if (!valid(p))
        return 0;
    const Terms t = termsOf(p);
    if (call)
        return p.S * t.eq * GetN(t.d1) - p.K * t.er * GetN(t.d2);
    return p.K * t.er * GetN(-t.d2) - p.S * t.eq * GetN(-t.d1);
}

double CMxCalculate::GetValue(const OptionParam& p, int call) { return GetOptionPricing(p, call); }

double CMxCalculate::GetDelta(const OptionParam& p, int call)
{
    if (!valid(p))
        return 0;
    const Terms t = termsOf(p);
    // The put value is the call value minus eq, so it is zero or negative.
    return call ? t.eq * GetN(t.d1) : -t.eq * GetN(-t.d1);
}

// Call and put have the same gamma, so the second argument is unnamed and unused; the same holds
// for GetVega.
double CMxCalculate::GetGamma(const OptionParam& p, int)
{
    if (!validSpot(p))
        return 0;
    const Terms t = termsOf(p);
    return npdf(t.d1) * t.eq / (p.S * p.sigma * t.sqrtT);
}

double CMxCalculate::GetVega(const OptionParam& p, int)
{
    if (!valid(p))
        return 0;
    const Terms t = termsOf(p);
    // Per change of 1.00 in sigma: for one percentage point the result has to be divided by 100.
    return p.S * t.eq * npdf(t.d1) * t.sqrtT;
}

// Change of the option value per year as time passes. The decay term is common to both sides,
// while the interest and dividend terms swap signs between call and put.
double CMxCalculate::GetTheta(const OptionParam& p, int call)
{
    if (!valid(p))
        return 0;
    const Terms t = termsOf(p);
    const double decay = -p.S * npdf(t.d1) * p.sigma * t.eq / (2 * t.sqrtT);
    if (call)
        return decay + p.q * p.S * t.eq * GetN(t.d1) - p.r * p.K * t.er * GetN(t.d2);
    return decay - p.q * p.S * t.eq * GetN(-t.d1) + p.r * p.K * t.er * GetN(-t.d2);
}

double CMxCalculate::GetRho(const OptionParam& p, int call)
{
    if (!valid(p))
        return 0;
    const Terms t = termsOf(p);
    return call ? p.K * p.T * t.er * GetN(t.d2) : -p.K * p.T * t.er * GetN(-t.d2);
}

double CMxCalculate::GetPhi(const OptionParam& p, int call)
{
    if (!valid(p))
        return 0;
    const Terms t = termsOf(p);
    return call ? -p.T * p.S * t.eq * GetN(t.d1) : p.T * p.S * t.eq * GetN(-t.d1);
}

// The probability, under the pricing model, that the option ends in the money.
double CMxCalculate::GetZeta(const OptionParam& p, int call)
{
    if (!valid(p))
        return 0;
    const Terms t = termsOf(p);
    return call ? GetN(t.d2) : GetN(-t.d2);
}

// Sensitivity to the strike instead of the spot: negative for a call, positive for a put.
double CMxCalculate::GetStrikeDelta(const OptionParam& p, int call)
{
    if (!valid(p))
        return 0;
    const Terms t = termsOf(p);
    return call ? -t.er * GetN(t.d2) : t.er * GetN(-t.d2);
}

double CMxCalculate::GetDZetaDvol(const OptionParam& p, int call)
{
    if (!valid(p) || p.sigma == 0)
        return 0;
    const Terms t = termsOf(p);
    // The final division by 100 makes this the change per percentage point of volatility, unlike
    // GetVega.
    const double value = npdf(t.d2) * t.d1 / p.sigma / 100;
    return call ? -value : value;
}

double CMxCalculate::GetDZetaDTime(const OptionParam& p, int call)
{
    if (!valid(p) || p.sigma == 0)
        return 0;
    const Terms t = termsOf(p);
    // Taken with respect to the time remaining, per year, whereas GetCharm below follows the
    // passing of time and so has the opposite sign convention.
    const double value = npdf(t.d2) * ((p.r - p.q) / (p.sigma * t.sqrtT) - t.d1 / (2 * p.T));
    return call ? value : -value;
}

double CMxCalculate::GetCharm(const OptionParam& p, int call)
{
    if (!valid(p) || p.sigma == 0)
        return 0;
    const Terms t = termsOf(p);
    const double f = (2 * (p.r - p.q) * p.T - t.d2 * p.sigma * t.sqrtT) / (2 * p.T * p.sigma * t.sqrtT);
    if (call)
        return -t.eq * npdf(t.d1) * f + p.q * t.eq * GetN(t.d1);
    return -t.eq * npdf(t.d1) * f - p.q * t.eq * GetN(-t.d1);
}

double CMxCalculate::GetVanna(const OptionParam& p)
{
    if (!validSpot(p))
        return 0;
    const Terms t = termsOf(p);
    return -t.eq * npdf(t.d1) * t.d2 / p.sigma;
}

double CMxCalculate::GetVeta(const OptionParam& p)
{
    if (!validSpot(p))
        return 0;
    // Change of vega per year of time to expiry.
    const Terms t = termsOf(p);
    return -p.S * t.eq * npdf(t.d1) * t.sqrtT *
           (p.q + (p.r - p.q) * t.d1 / (p.sigma * t.sqrtT) - (1 + t.d1 * t.d2) / (2 * p.T));
}

// Only the decay part of theta: the interest and dividend terms and the dividend discount are left
// out.
double CMxCalculate::GetDriftlessTheta(const OptionParam& p)
{
    if (!validSpot(p))
        return 0;
    const Terms t = termsOf(p);
    return -p.S * npdf(t.d1) * p.sigma / (2 * t.sqrtT);
}

double CMxCalculate::GetVomma(const OptionParam& p)
{
    if (!validSpot(p))
        return 0;
    const Terms t = termsOf(p);
    return GetVega(p, 1) * t.d1 * t.d2 / p.sigma;
}

double CMxCalculate::GetStrikeGamma(const OptionParam& p)
{
    if (!validSpot(p))
        return 0;
    const Terms t = termsOf(p);
    return npdf(t.d2) * t.er / (p.K * p.sigma * t.sqrtT);
}

// Newton iteration on sigma until the model price is within 1e-6 of the market price. The
// parameters are a copy, so the caller's sigma stays unchanged. Only a return of 1 makes vol
// usable: an early exit leaves it untouched, while running out of iterations stores the last
// estimate and returns 0.
int CMxCalculate::GetImpliedVolatility(double& vol, OptionParam p, double marketPrice, int call)
{
    if (p.T <= 0 || p.K <= 0 || p.S <= 0)
        return 0;
    double sigma = std::sqrt(2 * std::fabs(std::log(p.S / p.K) + p.r * p.T) / p.T);
    bool converged = false;
    int iteration = 0;
    for (; iteration <= 1000; ++iteration) {
        p.sigma = sigma;
        const double model = GetOptionPricing(p, call);
        if (std::fabs(model) <= 1e-6)
            return 0;
        const double diff = model - marketPrice;
        if (std::fabs(diff) <= 1e-6) {
            converged = true;
            break;
        }
        const double vega = GetVega(p, call);
        // A vega near 0 would make the next step enormous, so the search gives up.
        if (std::fabs(vega) <= 1e-6)
            return 0;
        // With a model price of 8.0, a market price of 7.6 and a vega of 40, sigma drops by 0.01.
        sigma -= diff / vega;
    }
    vol = sigma;
    return converged && iteration < 1000 ? 1 : 0;
}

// Marks strikes as 1 at the money, 2 in the money and 0 out of the money. For a price of 96 and
// strikes 90, 95, 100 a call gives 2, 1, 0 and a put 0, 1, 2. An empty list gives empty kinds and
// still returns 1.
int CMxCalculate::GetOptionType(double price, const std::vector<double>& strikes,
                                std::vector<unsigned>& kinds, int call)
{
    double best = 2147483647.0;
    double atm = 0;
    for (double strike : strikes) {
        const double distance = std::fabs(strike - price);
        // If two strikes are equally near, the higher one wins: a price of 95 between 90 and 100
        // selects 100.
        if (distance < best || (distance == best && strike > atm)) {
            best = distance;
            atm = strike;
        }
    }
    kinds.assign(strikes.size(), 0);
    for (size_t i = 0; i < strikes.size(); ++i) {
        // Exact comparison works because atm was copied from the list; duplicates of that strike
        // are marked too.
        if (strikes[i] == atm)
            kinds[i] = 1;
        else if (strikes[i] < atm)
            kinds[i] = call ? 2 : 0;
        else
            kinds[i] = call ? 0 : 2;
    }
    return 1;
}

// Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3. The fraction is compared instead of
// adding 0.5, since that sum could itself round up for values just below a half.
int64_t CMxCalculate::Round(double x)
{
    if (x < 0)
        return -Round(-x);
    const double whole = std::floor(x);
    return static_cast<int64_t>(whole) + (x - whole >= 0.5 ? 1 : 0);
}
