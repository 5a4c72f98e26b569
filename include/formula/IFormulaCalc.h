// A chart's formula calculator, handed out by "Indicalc.IndicalcMng".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formula/CalcValue.h"
#include "formula/FormulaLine.h"

namespace common {
struct CodeProperty;
struct KlineBar;
struct KlineRequest;
} // namespace common

namespace formula {

// Formula kinds of the formula set.
enum FormulaKind : int {
    FORMULA_KIND_INDICATOR = 1,
    FORMULA_KIND_SELECTION = 2,
    FORMULA_KIND_TRADING = 4,
    FORMULA_KIND_COLOUR_KLINE = 8,
};

// Slot order is the interface (other modules call by position); no virtual destructor: the
// calculator is given back through IIndicalcMng::ReleaseFormulaCalc.
class IFormulaCalc {
public:
    // 0: registers the stored formula with the calculator; 0 without a formula set.
    virtual int AddFormula(const std::string& name, int kind,
                           const std::vector<double>& values) = 0;
    // 1
    virtual void RemoveFormula(const std::string& name, int kind) = 0;
    // 2: fetches bars for the data source's security and period.
    virtual bool PrepareData(const common::KlineRequest& request) = 0;
    // 3: security, period code, bars and adjustment mode of the next calculations.
    virtual void SetCode(const common::CodeProperty& code, short period,
                         const std::vector<common::KlineBar>& bars, int rightsMode) = 0;
    // 4: number of variables of the formula's compiled form.
    virtual int GetLineCount(const std::string& name, int kind) = 0;
    // 5: the formula's title with its parameter values, or the name.
    virtual std::string GetTitle(const std::string& name, int kind) = 0;
    // 6: recomputes the formula now (full pass).
    virtual int Recalc(const std::string& name, int kind) = 0;
    // 7: calculates the formula and fills one record per output line.
    virtual int GetResult(const std::string& name, int kind, std::vector<FormulaLine*>* lines) = 0;
    // 8: names and styles of the output lines without values.
    virtual bool GetLineNames(const std::string& name, int kind,
                              std::vector<FormulaLine*>* lines) = 0;
    // 9
    virtual bool SetCodeNoLock(const common::CodeProperty& code, short period, int rightsMode) = 0;
    // 10
    virtual short GetPeriod() = 0;
    // 11
    virtual bool HasFormula(const std::string& name) = 0;
    // 12: copies the computed cells of one output line of a technical indicator.
    virtual int GetLineData(const std::string& name, const std::string& lineName,
                            CCalcValueArray& out) = 0;
    // 13: the data source's keyed series (1 dates, 2 times, 3..8 prices, volume, amount).
    virtual const CCalcValueArray* GetKeyedData(uint16_t key) = 0;
    // 14
    virtual void ClearData() = 0;
    // 15: SetCode after a push to the bar store SetCode last gave: its last bar replaced
    // (appended 0) or `appended` bars added after it, every earlier bar unchanged. Only the
    // tail is converted and nothing is compared; bars that do not fit that (another count,
    // security, period or price unit) are taken whole, as by SetCode.
    virtual void PushBars(const common::CodeProperty& code, short period,
                          const std::vector<common::KlineBar>& bars, int rightsMode,
                          int appended) = 0;

protected:
    ~IFormulaCalc() = default;
};

} // namespace formula
