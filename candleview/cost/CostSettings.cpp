/*
 * Moves the cost diagram's settings to and from the configuration's cost section, and turns a
 * bar's time, period and adjustment into the codes and texts of a server request. The three
 * parameters travel as texts in the fixed order kind, coefficient, threshold. Day lists read from
 * the section pass through the sorted insert. The functions keep no state of their own.
 */
#include "CostSettings.h"

#include <cstdio>
#include <cstdlib>

#include "config/ICostDataCfg.h"

namespace candleview::cost {

// A coefficient that is not a number fails both comparisons and is refused.
bool CoefficientInRange(double coefficient)
{
    // Compared on tenths as the edit shows them, so 0.1 and 10 themselves pass whatever their
    // binary form.
    return coefficient >= kMinCoefficient - 1e-9 && coefficient <= kMaxCoefficient + 1e-9;
}

int InsertSortedUnique(std::vector<int>& list, int value)
{
    // Relies on the list being ascending already: with 5 and 20 held, 10 stops at the 20 and goes
    // in at position 1.
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i] == value)
            return -1;
        if (list[i] > value) {
            list.insert(list.begin() + long(i), value);
            return int(i);
        }
    }
    list.push_back(value);
    return int(list.size()) - 1;
}

// Adds to what the list already holds, so a caller that wants a replacement clears it first.
void MergeDayLists(std::vector<int>& list, const std::vector<int>& counts)
{
    for (int count : counts)
        InsertSortedUnique(list, count);
}

bool LoadCostSettings(IMxCostData* section, CostSettings& settings)
{
    if (!section)
        return false;
    std::vector<int> daysAgo, recent;
    std::vector<std::string> params;
    section->GetCostData(&daysAgo, &recent, &params);
    // With two texts or fewer the caller's values stay. Text that is not a number reads as 0.
    if (params.size() > 2) {
        settings.kind = std::atoi(params[0].c_str());
        settings.coefficient = std::atof(params[1].c_str());
        settings.threshold = std::atof(params[2].c_str());
    }
    settings.daysAgo.clear();
    settings.recentDays.clear();
    MergeDayLists(settings.daysAgo, daysAgo);
    MergeDayLists(settings.recentDays, recent);
    return true;
}

bool SaveCostSettings(IMxCostData* section, const CostSettings& settings)
{
    if (!section)
        return false;
    char kind[16], coefficient[64], threshold[64];
    std::snprintf(kind, sizeof kind, "%d", settings.kind);
    // One decimal is kept, so 2.36 is stored as 2.4.
    std::snprintf(coefficient, sizeof coefficient, "%.1lf", settings.coefficient);
    std::snprintf(threshold, sizeof threshold, "%.1lf", settings.threshold);
    const std::vector<std::string> params{kind, coefficient, threshold};
    section->SetCostData(&settings.daysAgo, &settings.recentDays, &params);
    return true;
}

int ServerPeriodCode(int chartPeriod)
{
    switch (chartPeriod) {
    case 16:
        return 5;
    case 48:
        return 1;
    case 64:
        return 2;
    case 80:
        return 3;
    case 96:
        return 4;
    case 128:
        return 6;
    case 144:
        return 7;
    case 176:
        return 9;
    case 192:
        return 0;
    case 224:
        return 8;
    default:
        return 255;
    }
}

std::string AdjustLetter(int rightsKind)
{
    switch (rightsKind) {
    case 0:
        return "b";
    case 1:
        return "q";
    case 2:
        return "h";
    default:
        return std::string();
    }
}

std::string BarDateText(uint64_t time)
{
    // A time of 20240315093000000 gives 20240315 here, printed as 2024-03-15.
    const unsigned date = unsigned(time / 1000000000ULL % 100000000ULL);
    char text[32];
    std::snprintf(text, sizeof text, "%d-%02d-%02d", int(date / 10000), int(date / 100 % 100),
                  int(date % 100));
    return text;
}

std::string BarTimeText(uint64_t time, int chartPeriod)
{
    if (chartPeriod == 16 || chartPeriod == 128 || chartPeriod == 144 || chartPeriod == 224)
        return "-1";
    char text[16];
    // The same time leaves 93000000 after the date is cut off; the division makes it 930, printed
    // as 0930.
    std::snprintf(text, sizeof text, "%04d", int(time % 1000000000ULL / 100000ULL));
    return text;
}

bool PeriodHidesTime(int chartPeriod)
{
    return chartPeriod == 16 || chartPeriod == 128 || chartPeriod == 144 || chartPeriod == 208 ||
           chartPeriod == 224;
}

} // namespace candleview::cost
