/*
 * Forwards name, id and market lookups to the shared tables, and compares a double with an int
 * after an exact widening.
 */
#include "ChartHelpers.h"

#include "SpecialIndicators.h"

int GetSpecialIndicatorId(const std::string& name) { return special::SpecialIndicatorId(name); }

std::string GetStrategyIndicatorName() { return special::SpecialIndicatorName(6); }

std::string GetMarketText(int market) { return util::marketTypeToString(market); }

bool IsEqualToInt(const double& value, int n) { return value == static_cast<double>(n); }
