// A K-line tab section for tests: every operation answers as a section without groups,
// templates, menus or stored switches does; a test double overrides only what its test looks at.
#pragma once

#include <string>
#include <vector>

#include "config/IKLineTabCfg.h"

namespace quorvin_test {

// Stands in for the section with fixed answers and no state, so no call influences a later one.
// Setters drop their arguments, and list calls neither read nor fill the vector they are given. A
// test that needs a value to survive from a setter to its getter must override both.
class CKLineTabBase : public IMxKLineTab {
public:
    virtual ~CKLineTabBase() = default;
    // The one non-zero answer here; the two list savers below return 0, so a double that checks
    // those results has to override them too.
    int Save() override { return 1; }
    int IsModified() override { return 0; }
    std::string GetDefaultGroup() override { return {}; }
    int GetIndexGroupCount(int) override { return 0; }
    std::string GetIndexGroupName(int, int) override { return {}; }
    // The vector is not touched, not even cleared: one that came in with two entries leaves with
    // two, though the count returned is 0.
    int GetIndexList(int, int, std::vector<TechIndex*>*) override { return 0; }
    int GetTempleteGroupCount(int) override { return 0; }
    std::string GetTempleteGroupName(int) override { return {}; }
    int GetTempleteList(int, int, std::vector<TechTemplete*>*) override { return 0; }
    int GetTempleteOffset(int) override { return 0; }
    int SaveIndexList(int, int, std::vector<TechIndex*>*) override { return 0; }
    int SaveTempleteList(int, int, std::vector<TechTemplete*>*) override { return 0; }
    // Neither int is written, so the caller must initialise both before the call or it reads
    // indeterminate values.
    void GetMultiDayLine(int*, int*) override {}
    int GetMultiDayParam(const uint16_t*, int*, int*) override { return 0; }
    void SetMultiDayLine(const int*, const int*) override {}
    int GetMultiSetFirst() override { return 0; }
    void SetMultiSetFirst(int) override {}
    int GetMultiBase() override { return 0; }
    void SetMultiBase(int) override {}
    int GetFenShiAveragePrice() override { return 0; }
    int GetCursorFollow() override { return 0; }
    int GetInfoCursorDisplay() override { return 0; }
    int IsKLineYAxisLeft() override { return 0; }
    int GetFenShiCallauction() override { return 0; }
    void SetFenShiCallauction(int) override {}
    int GetPeriodMenu(std::vector<CPeriodMenuInfo*>*) override { return 0; }
    void SetTempleteMenuDisplay(int, std::string) override {}
    std::string GetTempleteMenuDisplay(int) override { return {}; }
    // Nothing is kept: after SetGapDisplay(0, 1), IsGapDisplay(0) still returns false.
    void SetGapDisplay(int, int) override {}
    bool IsGapDisplay(int) override { return false; }
    void SetMarketIndustryDisplay(int, int) override {}
    bool IsMarketIndustryDisplay(int) override { return false; }
    void LoadTechIntervalBg(int, int, std::string, int) override {}
};

} // namespace quorvin_test
