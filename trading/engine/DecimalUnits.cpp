#include "engine/DecimalUnits.h"

#include <cmath>

namespace trading {
namespace {

constexpr int64_t kPowersOfTen[] = {1,      10,      100,      1000,      10000,
                                    100000, 1000000, 10000000, 100000000, 1000000000};

int clampDecimals(int decimals)
{
    return decimals < 0 ? 0 : (decimals > 9 ? 9 : decimals);
}

} // namespace

std::optional<int64_t> decimalTextToUnits(const std::string& text, int decimals)
{
    decimals = clampDecimals(decimals);
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    int64_t units = 0;
    bool anyDigit = false;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        anyDigit = true;
        if (units > (INT64_MAX / 10) / kPowersOfTen[decimals])
            return std::nullopt;
        units = units * 10 + (text[at] - '0');
    }
    units *= kPowersOfTen[decimals];
    if (at < text.size() && text[at] == '.') {
        ++at;
        int64_t place = kPowersOfTen[decimals];
        for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
            anyDigit = true;
            place /= 10;
            if (place > 0) {
                units += (text[at] - '0') * place;
            } else {
                // First digit beyond the scale decides the rounding; the rest is dropped.
                if (text[at] >= '5')
                    ++units;
                for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
                }
                break;
            }
        }
    }
    if (!anyDigit)
        return std::nullopt;
    return negative ? -units : units;
}

int64_t doubleToUnits(double value, int decimals)
{
    return std::llround(value * static_cast<double>(kPowersOfTen[clampDecimals(decimals)]));
}

double unitsToDouble(int64_t units, int decimals)
{
    return static_cast<double>(units) / static_cast<double>(kPowersOfTen[clampDecimals(decimals)]);
}

} // namespace trading
