// The cost distribution diagram's settings (spreading kind, history coefficient, concentration
// threshold, the days-ago and recent-days day lists) as the K-line documents' cost section
// stores them, and the request texts of a bar.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class IMxCostData;

namespace candleview::cost {

struct CostSettings {
    int kind = 0; // 0 even, 1 triangular
    double coefficient = 1.0;
    double threshold = 10.0;
    std::vector<int> daysAgo;
    std::vector<int> recentDays;
};

// The lowest and highest history coefficient the settings dialog accepts.
inline constexpr double kMinCoefficient = 0.1;
inline constexpr double kMaxCoefficient = 10.0;
bool CoefficientInRange(double coefficient);

// Puts the value into the ascending list: its new position, or -1 when it is there already.
int InsertSortedUnique(std::vector<int>& list, int value);
// The counts into the list, ascending, without duplicates.
void MergeDayLists(std::vector<int>& list, const std::vector<int>& counts);

// Reads the section: the day lists always, the three parameters only when more than two texts
// came. False without a section.
bool LoadCostSettings(IMxCostData* section, CostSettings& settings);
// Writes "%d", "%.1lf", "%.1lf" and both lists.
bool SaveCostSettings(IMxCostData* section, const CostSettings& settings);

// The server's period code of a chart period (16 day -> 5, ..., anything else 255).
int ServerPeriodCode(int chartPeriod);
// The rights-adjustment letter of an adjustment kind: 0 "b", 1 "q", 2 "h", else empty.
std::string AdjustLetter(int rightsKind);
// The request's date text "yyyy-mm-dd" of a bar time, and its time text: "-1" for the day,
// week, month and year periods (16, 128, 144, 224), else the bar's HHMM as "%04d".
std::string BarDateText(uint64_t time);
std::string BarTimeText(uint64_t time, int chartPeriod);
// The periods whose answer shows no time text (16, 128, 144, 208, 224).
bool PeriodHidesTime(int chartPeriod);

} // namespace candleview::cost
