// A small chart for the manager base and the data models: the six operations every chart must
// supply, a period code the test sets, and a calculator that counts what reaches it.
#pragma once

#include <map>

#include "ManagerBase.h"
#include "formula/IFormulaCalc.h"

namespace candletest {

// Counts are kept per formula name and nothing is calculated: the data calls report failure, zero
// or null, so a chart under test sees a calculator that has no results to draw.
class CountingCalc : public formula::IFormulaCalc {
public:
    int AddFormula(const std::string& name, int, const std::vector<double>&) override
    {
        // A name seen for the first time starts from zero. Adding it twice gives 2, so a test can
        // tell a repeated add from a single one.
        ++added[name];
        return 1;
    }
    // Removals have their own tally and do not lower added, so HasFormula stays true for a name
    // that was added and then removed.
    void RemoveFormula(const std::string& name, int) override { ++removed[name]; }
    bool PrepareData(const common::KlineRequest&) override { return false; }
    void SetCode(const common::CodeProperty&, short, const std::vector<common::KlineBar>&, int) override {}
    int GetLineCount(const std::string&, int) override { return 0; }
    std::string GetTitle(const std::string& name, int) override { return name; }
    int Recalc(const std::string&, int) override { return 0; }
    int GetResult(const std::string&, int, std::vector<formula::FormulaLine*>*) override { return 0; }
    bool GetLineNames(const std::string&, int, std::vector<formula::FormulaLine*>*) override { return false; }
    bool SetCodeNoLock(const common::CodeProperty&, short, int) override { return false; }
    // The same number TestChart::period starts with. A test that changes the chart's period does
    // not change this answer.
    short GetPeriod() override { return 16; }
    bool HasFormula(const std::string& name) override { return added.count(name) != 0; }
    int GetLineData(const std::string&, const std::string&, formula::CCalcValueArray&) override { return 0; }
    const formula::CCalcValueArray* GetKeyedData(uint16_t) override { return nullptr; }
    void ClearData() override {}
    void PushBars(const common::CodeProperty&, short, const std::vector<common::KlineBar>&, int,
                  int) override
    {
    }

    std::map<std::string, int> added, removed;
};

class TestChart : public CManagerBase {
public:
    // Hands out the chart's own member, so a change the test makes to code shows through a pointer
    // fetched earlier.
    const common::CodeProperty* GetCodeRecord() override { return &code; }
    int GetMainValueRange(double&, double&, double&) override { return 0; }
    int FillTitleItems(CTechKLineImp*) override { return 0; }
    int GetTechType() override { return techType; }
    int CalcValueRange(int, int, double&, double&) override { return 0; }
    int GetMainPaneState() override { return 0; }
    int GetPeriodCode() override { return period; }

    common::CodeProperty code;
    int techType = 2;
    int period = 16;
};

} // namespace candletest
