#include "CalcItem.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "../store/IndexFormula.h"
#include "FunctionHandlers.h"
#include "FunctionTable.h"

namespace formula {

uint64_t CFormulaOutputEntry::NewPassStamp()
{
    // Each thread takes stamps from a range of its own, so a pass makes no atomic operation
    // per line (it would wait for the kernels' stores to drain).
    constexpr uint64_t kRange = uint64_t(1) << 20;
    static std::atomic<uint64_t> ranges{0};
    thread_local uint64_t next = 0, end = 0;
    if (next == end) {
        next = ranges.fetch_add(1, std::memory_order_relaxed) * kRange + 1;
        end = next + kRange - 1;
    }
    return next++;
}

CFormulaCalcItem::CFormulaCalcItem(const CFunctionTable* functions,
                                   std::shared_ptr<CCalcDataSource> source)
    : m_functions(functions), m_source(std::move(source))
{
}

CFormulaCalcItem::~CFormulaCalcItem()
{
    if (m_source) {
        std::lock_guard<std::mutex> lock(m_source->DataLock());
        dropOutputs();
        delete m_formula;
        return;
    }
    delete m_formula;
}

const CCalcValueArray& CFormulaCalcItem::GetKeyedData(uint16_t key)
{
    static const CCalcValueArray kEmpty;
    return m_source ? m_source->GetKeyedData(key) : kEmpty;
}

double CFormulaCalcItem::GetCapital()
{
    return m_source ? m_source->GetCapital() : kInvalidValue;
}

double CFormulaCalcItem::GetFinanceValue(int fieldId)
{
    return m_source ? m_source->GetFinanceValue(fieldId) : kInvalidValue;
}

double CFormulaCalcItem::GetDynaValue(int number)
{
    return m_source ? m_source->GetDynaValue(number) : kInvalidValue;
}

void CFormulaCalcItem::SetFormula(CIndexFormula* formula)
{
    if (formula == m_formula)
        return;
    delete m_formula;
    m_formula = formula;
    Reset();
}

void CFormulaCalcItem::Calculate()
{
    if (m_source) {
        std::lock_guard<std::mutex> lock(m_source->DataLock());
        runPass();
    } else {
        runPass();
    }
}

void CFormulaCalcItem::runPass()
{
    CVariableTable* table = m_formula ? m_formula->GetTable() : nullptr;
    if (!table)
        return;
    m_skip = 0;
    const int count = table->GetCount();
    if (m_lineTable != table || m_steps.size() != static_cast<size_t>(count)) {
        m_steps.clear();
        m_namedLines.clear();
        // The series of another table's nodes: its nodes may be gone and their addresses
        // reused by this one's.
        if (m_lineTable != table)
            m_nodeSeries.reset();
        m_lineTable = table;
        for (int i = 0; i < count; ++i) {
            CVariableExpression* variable = table->GetAt(i);
            m_steps.push_back({getOutputLine(variable), variable->GetExpression(), false});
        }
    }
    const int unchanged = readsNoLaterBar() ? barsUnchangedSinceLastPass() : 0;
    for (PassStep& step : m_steps) {
        CFormulaOutputEntry* line = step.line;
        // The former series stays readable until the new one replaces it; the new one
        // refills the cells of the one before.
        CCalcDataInfo* series = line->TakeSpare();
        const bool computed = !m_skip && CalcNode(step.expression, series) != 0;
        // A line that came out as a view of bar data or of another line gets cells of its
        // own, so it stays valid when that data changes.
        series->Own();
        line->AddStyle(series->GetStyle());
        // Cells shared with the pass before are known only when both passes computed them.
        const bool both = computed && step.computed;
        line->SetSeries(series, both ? std::min(unchanged, series->GetSize()) : 0);
        step.computed = computed;
    }
    rememberPass();
}

// The functions whose cell at a bar is computed from that bar and earlier ones only, the same
// bits whatever later bars hold: the bar data, the moving averages and smoothings over
// earlier bars, shifts back by a number of bars, extremes of earlier windows, and the
// pointwise MAX, MIN, ABS.
bool CFormulaCalcItem::nodeReadsNoLaterBar(const COperateNodeElement* node, int variable)
{
    if (!node)
        return true;
    switch (node->m_id) {
    case NODE_NUMBER:
    case NODE_PARAMETER:
        return true;
    case NODE_VARIABLE: {
        // An earlier variable of this pass (a later one is read from the pass before).
        if (!node->m_data)
            return false;
        for (int i = 0; i < variable; ++i)
            if (m_lineTable->GetAt(i)->GetName() == node->m_data->GetText())
                return true;
        return false;
    }
    case NODE_NOT:
    case NODE_POWER:
    case NODE_MULTIPLY:
    case NODE_DIVIDE:
    case NODE_ADD:
    case NODE_SUBTRACT:
    case NODE_ABSOLUTE:
    case NODE_LESS:
    case NODE_GREATER:
    case NODE_EQUAL:
    case NODE_LESS_EQUAL:
    case NODE_GREATER_EQUAL:
    case NODE_NOT_EQUAL:
    case NODE_AND:
    case NODE_OR:
    case NODE_LIST:
        return nodeReadsNoLaterBar(node->m_left, variable) &&
               nodeReadsNoLaterBar(node->m_right, variable);
    case NODE_STYLE_CALL: {
        // Line styles and colours without arguments touch no cell.
        const BuiltinFunction* row = node->m_data ? node->m_data->GetFunction() : nullptr;
        return row && row->category == CATEGORY_STYLE && row->argumentCount == 0;
    }
    case NODE_CALL: {
        const BuiltinFunction* row = node->m_data ? node->m_data->GetFunction() : nullptr;
        if (!row)
            return false;
        static const FunctionHandler kReadNoLaterBar[] = {
            evaluateOPEN, evaluateHIGH, evaluateLOW, evaluateCLOSE, evaluateVOL, evaluateAMOUNT,
            evaluateMA,   evaluateEMA,  evaluateSMA, evaluateREF,   evaluateHHV, evaluateLLV,
            evaluateMAX,  evaluateMIN,  evaluateABS,
        };
        if (std::find(std::begin(kReadNoLaterBar), std::end(kReadNoLaterBar), row->handler) ==
            std::end(kReadNoLaterBar))
            return false;
        const NodeArray* arguments = node->m_data->GetArguments();
        // A negative offset of REF reads a later bar: only a number of at least 0 is taken.
        if (row->handler == evaluateREF) {
            const COperateNodeElement* offset =
                arguments && arguments->size() >= 2 ? (*arguments)[1] : nullptr;
            if (!offset || offset->m_id != NODE_NUMBER || !offset->m_data ||
                !(offset->m_data->GetValue() >= 0) || IsInvalid(offset->m_data->GetValue()))
                return false;
        }
        if (arguments)
            for (const COperateNodeElement* argument : *arguments)
                if (!nodeReadsNoLaterBar(argument, variable))
                    return false;
        return true;
    }
    default:
        return false;
    }
}

bool CFormulaCalcItem::readsNoLaterBar()
{
    if (m_reach == Reach::Unknown) {
        m_reach = Reach::NoLaterBar;
        for (int i = 0; i < static_cast<int>(m_steps.size()); ++i)
            if (!nodeReadsNoLaterBar(m_steps[static_cast<size_t>(i)].expression, i)) {
                m_reach = Reach::Other;
                break;
            }
    }
    return m_reach == Reach::NoLaterBar;
}

// How many leading bars of the source hold what they held at the last pass, with the same
// parameters; 0 when that is not known.
int CFormulaCalcItem::barsUnchangedSinceLastPass() const
{
    if (!m_source || m_passSource != m_source.get() || !m_formula)
        return 0;
    const CFormulaParameterList& parameters = m_formula->m_params;
    if (static_cast<size_t>(parameters.GetCount()) != m_passParameters.size())
        return 0;
    for (int i = 0; i < parameters.GetCount(); ++i) {
        const double value = parameters.GetAt(i)->value;
        if (std::memcmp(&value, &m_passParameters[static_cast<size_t>(i)], sizeof value) != 0)
            return 0;
    }
    return m_source->BarsUnchangedSince(m_passChange);
}

void CFormulaCalcItem::rememberPass()
{
    m_passSource = m_source.get();
    m_passChange = m_source ? m_source->ChangeCount() : 0;
    m_passParameters.clear();
    if (m_formula)
        for (int i = 0; i < m_formula->m_params.GetCount(); ++i)
            m_passParameters.push_back(m_formula->m_params.GetAt(i)->value);
}

CFormulaOutputEntry* CFormulaCalcItem::getOutputLine(const CVariableExpression* variable)
{
    if (CFormulaOutputEntry* line = m_outputs.Find(variable->GetName()))
        return line;
    auto* line = new CFormulaOutputEntry();
    if (!variable->HasStyle(VARIABLE_UNNAMED)) {
        line->m_name = variable->GetName();
        auto special = m_specialNames ? m_specialNames->find(line->m_name)
                                      : SpecialNameMap::const_iterator();
        const CFormulaParameter* parameter =
            m_specialNames && special != m_specialNames->end() && m_formula
                ? m_formula->m_params.Find(special->second.parameter)
                : nullptr;
        if (parameter) {
            char text[128];
            std::snprintf(text, sizeof text, "%s%.lf", special->second.prefix.c_str(),
                          parameter->value);
            line->m_displayText = text;
        }
    }
    if (variable->HasStyle(VARIABLE_DRAWN))
        line->AddStyle(1);
    if (!m_outputs.Add(variable->GetName(), line)) {
        delete line;
        return nullptr;
    }
    return line;
}

void CFormulaCalcItem::PrepareOutputs()
{
    CVariableTable* table = m_formula ? m_formula->GetTable() : nullptr;
    if (!table || m_outputs.GetCount() > 0)
        return;
    for (int i = 0; i < table->GetCount(); ++i)
        getOutputLine(table->GetAt(i));
}

void CFormulaCalcItem::Reset()
{
    if (m_source) {
        std::lock_guard<std::mutex> lock(m_source->DataLock());
        dropOutputs();
        return;
    }
    dropOutputs();
}

void CFormulaCalcItem::dropOutputs()
{
    m_reach = Reach::Unknown;
    m_passSource = nullptr;
    m_lineTable = nullptr;
    m_steps.clear();
    m_namedLines.clear();
    m_outputs.Clear();
    m_nodeSeries.reset();
}

int CFormulaCalcItem::CalcNode(COperateNodeElement* node, CCalcDataInfo* out)
{
    if (!node || !m_functions)
        return 0;
    OperatorHandler handler = m_functions->FindOperator(static_cast<uint16_t>(node->m_id & 0xFFFF));
    return handler ? handler(node, this, out) : 0;
}

CCalcDataInfo* CFormulaCalcItem::FindOutputData(const std::string& name) const
{
    CFormulaOutputEntry* line = m_outputs.Find(name);
    return line ? line->GetSeries() : nullptr;
}

CCalcDataInfo* CFormulaCalcItem::GetTempData(NodeKey key, bool create)
{
    if (m_nodeSeries) {
        auto found = m_nodeSeries->find(key);
        if (found != m_nodeSeries->end())
            return found->second.get();
    }
    if (!create)
        return nullptr;
    if (!m_nodeSeries)
        m_nodeSeries = std::make_unique<NodeSeriesMap>();
    return m_nodeSeries->emplace(key, std::make_unique<CCalcDataInfo>(-1)).first->second.get();
}

void CFormulaCalcItem::SetNodeResult(NodeKey key, const CCalcDataInfo& series)
{
    if (!m_nodeSeries)
        m_nodeSeries = std::make_unique<NodeSeriesMap>();
    if (m_nodeSeries->find(key) == m_nodeSeries->end())
        m_nodeSeries->emplace(key, std::make_unique<CCalcDataInfo>(series));
}

CCalcDataInfo* CFormulaCalcItem::FindVariableData(const COperateNodeElement* node)
{
    for (const auto& [known, line] : m_namedLines)
        if (known == node)
            return line ? line->GetSeries() : nullptr;
    CFormulaOutputEntry* line = m_outputs.Find(node->m_data->GetText());
    // Lines are made for the table's variables only, all of them when a pass begins: once
    // they are, a name without a line stays without one until the outputs are dropped.
    if (!m_steps.empty())
        m_namedLines.emplace_back(node, line);
    return line ? line->GetSeries() : nullptr;
}

double CFormulaCalcItem::GetParamValue(const std::string& name) const
{
    if (!m_formula)
        return kInvalidValue;
    const CFormulaParameter* parameter = m_formula->m_params.Find(name);
    return parameter ? parameter->value : kInvalidValue;
}

int CFormulaCalcItem::IsDataReady() const
{
    return m_source ? m_source->GetBarCount() : 0;
}

int CFormulaCalcItem::GetIndexData(uint16_t key, CCalcDataInfo* series)
{
    return m_source ? m_source->GetIndexDataByKey(key, series) : 0;
}

const CCalcValueArray& CFormulaCalcItem::GetServiceSeries(int kind, int key)
{
    static const CCalcValueArray kEmpty;
    return m_source ? m_source->GetServiceSeries(kind, key) : kEmpty;
}

short CFormulaCalcItem::GetPeriod() const
{
    return m_source ? m_source->GetPeriod() : -1;
}

int CFormulaCalcItem::GetPeriodNumber() const
{
    return m_source ? m_source->GetPeriodClass() : 5;
}

int CFormulaCalcItem::GetRightsMode() const
{
    return m_source ? m_source->GetRightsMode() : 0;
}

IFormulaCalc* CFormulaCalcItem::GetPeriodCalc(short period)
{
    return m_periodCalcs ? m_periodCalcs->GetPeriodCalc(period) : nullptr;
}

} // namespace formula
