// One formula being calculated: a private copy of the stored formula, its output lines and the
// series kept per node between passes. Every handler reaches its data through it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CalcDataInfo.h"
#include "CalcDataSource.h"
#include "CompiledForm.h"
#include "MapFormulaData.h"

namespace formula {

class CFunctionTable;
class CIndexFormula;
class IFormulaCalc;

// What the function handlers read of quote data; slot order fixed.
class IQuoteDataInterface {
public:
    virtual const CCalcValueArray& GetKeyedData(uint16_t key) = 0;
    virtual double GetCapital() = 0;
    virtual double GetFinanceValue(int fieldId) = 0;
    virtual double GetDynaValue(int number) = 0;

protected:
    ~IQuoteDataInterface() = default;
};

// One output line of the item.
class CFormulaOutputEntry {
public:
    CFormulaOutputEntry() = default;
    ~CFormulaOutputEntry()
    {
        delete m_series;
        delete m_spare;
    }
    CFormulaOutputEntry(const CFormulaOutputEntry&) = delete;
    CFormulaOutputEntry& operator=(const CFormulaOutputEntry&) = delete;

    std::string m_name;
    std::string m_displayText;

    const std::string& GetDisplayName() const
    {
        return m_displayText.empty() ? m_name : m_displayText;
    }
    // The line's series becomes the given one; the one it replaces is kept for the next pass
    // to refill (TakeSpare), so a pass neither builds nor frees the line's cells. unchanged:
    // how many leading cells of the new series are known to hold the bits of the one it
    // replaces (0: none known).
    void SetSeries(CCalcDataInfo* series, int unchanged = 0)
    {
        if (series == m_series)
            return;
        delete m_spare;
        m_spare = m_series;
        m_sparePass = m_seriesPass;
        m_series = series;
        m_seriesPass = series ? NewPassStamp() : 0;
        m_unchanged = series && m_spare ? unchanged : 0;
    }
    // The leading cells the series shares with the spare, bit for bit, as the pass that made
    // it knew them: a reader of both passes need not compare those.
    int UnchangedCells() const { return m_spare ? m_unchanged : 0; }
    // A series for the next pass to write: the one the pass before last left, back to a fresh
    // series' state but with its cells' array, or a new one.
    CCalcDataInfo* TakeSpare()
    {
        CCalcDataInfo* spare = m_spare;
        m_spare = nullptr;
        m_sparePass = 0;
        m_unchanged = 0;
        if (!spare)
            return new CCalcDataInfo(-1);
        spare->Recycle();
        return spare;
    }
    CCalcDataInfo* GetSeries() const { return m_series; }
    CCalcDataInfo* ReleaseSeries()
    {
        CCalcDataInfo* series = m_series;
        m_series = nullptr;
        m_seriesPass = 0;
        m_unchanged = 0;
        return series;
    }
    // Stamps of the pass that made the series and of the one that made the spare (the series
    // it replaced, unchanged until the next pass takes it), unique in the process; 0 for none.
    uint64_t SeriesPass() const { return m_seriesPass; }
    uint64_t SparePass() const { return m_spare ? m_sparePass : 0; }
    const CCalcDataInfo* GetSpare() const { return m_spare; }
    static uint64_t NewPassStamp();
    void AddStyle(int bits) { m_style |= bits; }
    bool HasStyle(int bits) const { return (m_style & bits) != 0; }
    int GetStyle() const { return m_style; }

private:
    int m_style = 0;
    CCalcDataInfo* m_series = nullptr;
    CCalcDataInfo* m_spare = nullptr;
    uint64_t m_seriesPass = 0;
    uint64_t m_sparePass = 0;
    int m_unchanged = 0;
};

// An output line whose shown name carries a parameter's value ("MA" and N=5 show "MA5").
struct SpecialName {
    std::string prefix;
    std::string parameter;
};
// Output line name -> its special name, of one formula.
using SpecialNameMap = std::map<std::string, SpecialName>;

// Resolves a period calculator for cross-period references (the owning calculator).
class IPeriodCalcProvider {
public:
    virtual ~IPeriodCalcProvider() = default;
    virtual IFormulaCalc* GetPeriodCalc(short period) = 0;
};

// The key of a node's series: the address of the node (or of the argument list it owns), so
// keys of one compiled table never meet.
using NodeKey = uintptr_t;
inline NodeKey NodeKeyOf(const void* node)
{
    return reinterpret_cast<NodeKey>(node);
}

class CFormulaCalcItem final : public IQuoteDataInterface {
public:
    CFormulaCalcItem(const CFunctionTable* functions, std::shared_ptr<CCalcDataSource> source);
    ~CFormulaCalcItem();
    CFormulaCalcItem(const CFormulaCalcItem&) = delete;
    CFormulaCalcItem& operator=(const CFormulaCalcItem&) = delete;

    // IQuoteDataInterface
    const CCalcValueArray& GetKeyedData(uint16_t key) override;
    double GetCapital() override;
    double GetFinanceValue(int fieldId) override;
    double GetDynaValue(int number) override;

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    // Takes ownership of the formula copy.
    void SetFormula(CIndexFormula* formula);
    CIndexFormula* GetFormula() const { return m_formula; }
    void SetDataSource(std::shared_ptr<CCalcDataSource> source) { m_source = std::move(source); }
    CCalcDataSource* GetDataSource() const { return m_source.get(); }
    void SetPeriodCalcProvider(IPeriodCalcProvider* provider) { m_periodCalcs = provider; }
    // The formula's special names (not owned; may be null).
    void SetSpecialNames(const SpecialNameMap* names) { m_specialNames = names; }

    // A full pass: every output recomputed from bar 0 (after appended or replaced bars too).
    void Calculate();
    // Output records without values, one per variable.
    void PrepareOutputs();
    // Drops outputs and kept series.
    void Reset();
    int GetOutputCount() const { return m_outputs.GetCount(); }
    CFormulaOutputEntry* GetOutput(int i) const { return m_outputs.GetAt(i); }
    CFormulaOutputEntry* FindOutput(const std::string& name) const { return m_outputs.Find(name); }

    // Used by the handlers.
    int CalcNode(COperateNodeElement* node, CCalcDataInfo* out);
    // The table whose handlers CalcNode calls.
    const CFunctionTable* Functions() const { return m_functions; }
    CCalcDataInfo* FindOutputData(const std::string& name) const;
    // A node's own series, kept between passes until the outputs are dropped (Reset, another
    // formula or compiled table, destruction): the series stored under key; when there is none,
    // a new series (done count -1) stored and returned if create is set, else null.
    CCalcDataInfo* GetTempData(NodeKey key, bool create);
    // A copy of the series stored under key when nothing is stored there yet; a key that holds
    // a series keeps it.
    void SetNodeResult(NodeKey key, const CCalcDataInfo& series);
    size_t GetNodeSeriesCount() const { return m_nodeSeries ? m_nodeSeries->size() : 0; }
    // The series of the line a variable node names (FindOutputData of its text), its line
    // remembered by node until the outputs are dropped.
    CCalcDataInfo* FindVariableData(const COperateNodeElement* node);
    double GetParamValue(const std::string& name) const;
    int IsDataReady() const;
    int GetIndexData(uint16_t key, CCalcDataInfo* series);
    const CCalcValueArray& GetServiceSeries(int kind, int key);
    short GetPeriod() const;
    int GetPeriodNumber() const;
    int GetRightsMode() const;
    IFormulaCalc* GetPeriodCalc(short period);
    void SetSkip(int skip) { m_skip = skip; }
    int GetSkip() const { return m_skip; }

private:
    CFormulaOutputEntry* getOutputLine(const CVariableExpression* variable);
    void runPass();
    void dropOutputs();
    bool readsNoLaterBar();
    bool nodeReadsNoLaterBar(const COperateNodeElement* node, int variable);
    int barsUnchangedSinceLastPass() const;
    void rememberPass();

    const CFunctionTable* m_functions;
    std::shared_ptr<CCalcDataSource> m_source;
    IPeriodCalcProvider* m_periodCalcs = nullptr;
    const SpecialNameMap* m_specialNames = nullptr;
    std::string m_name;
    CIndexFormula* m_formula = nullptr;
    CMapFormulaData<CFormulaOutputEntry> m_outputs;
    // Each variable of the table in order, its output line and its expression (filled by the
    // first pass after the outputs were dropped), and the lines that variable nodes named: a
    // pass looks up no line by its name and walks the table only to count it.
    struct PassStep {
        CFormulaOutputEntry* line;
        COperateNodeElement* expression;
        bool computed; // by the last pass, without a failure
    };
    const CVariableTable* m_lineTable = nullptr;
    std::vector<PassStep> m_steps;
    std::vector<std::pair<const COperateNodeElement*, CFormulaOutputEntry*>> m_namedLines;
    // Whether every cell of the formula depends on its own and earlier bars only (the bar
    // data, parameters, earlier variables and functions known to read no later bar): then the
    // cells before the first bar the source changed since the last pass keep their bits.
    enum class Reach : uint8_t { Unknown, NoLaterBar, Other };
    Reach m_reach = Reach::Unknown;
    // What the last pass read: the source, its change count, the parameters' values.
    const CCalcDataSource* m_passSource = nullptr;
    uint64_t m_passChange = 0;
    std::vector<double> m_passParameters;
    int m_skip = 0;
    // Series per node, owned (GetTempData, SetNodeResult); made with the first (most
    // formulas have none).
    using NodeSeriesMap = std::map<NodeKey, std::unique_ptr<CCalcDataInfo>>;
    std::unique_ptr<NodeSeriesMap> m_nodeSeries;
};

} // namespace formula
