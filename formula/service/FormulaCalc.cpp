#include "FormulaCalc.h"

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <utility>

#include "../language/FormulaLog.h"
#include "../language/Utilities.h"
#include "../store/IndexFormula.h"
#include "FormulaCore.h"
#include "common/CodeProperty.h"
#include "config/IColorCfg.h"
#include "config/IMxInterfaceMng.h"
#include "datacenter/QuoteRecords.h"
#include "modhost/IModulePluginMgr.h"

namespace formula {

namespace {

std::mutex g_colourLock;
LineColourSource g_colourSource;
bool g_colourLooked = false;

// The configuration service's index line colours, looked up once per process.
bool defaultLineColour(int n, COLORREF& colour)
{
    LineColourSource source;
    {
        std::lock_guard<std::mutex> lock(g_colourLock);
        if (!g_colourSource && !g_colourLooked) {
            g_colourLooked = true;
            IModulePluginMgr* plugins = IModulePluginMgr::getInstance();
            auto* config = plugins ? static_cast<IMxInterfaceMng*>(plugins->GetServiceObject(
                                         prefstore::kQuoteConfigServiceId, nullptr))
                                   : nullptr;
            if (IMxColor* colours = config ? config->GetColor() : nullptr)
                g_colourSource = [colours](int index, COLORREF& out) {
                    out = colours->GetIndexLineColor(index);
                    return true;
                };
        }
        source = g_colourSource;
    }
    return source && source(n, colour);
}

void writeLineName(FormulaLine* line, const std::string& name)
{
    std::memset(line->name, 0, sizeof line->name);
    std::memcpy(line->name, name.data(), std::min(name.size(), sizeof line->name));
}

double chartValue(double value)
{
    return IsInvalid(value) ? kChartEmptyValue : value;
}

// The cells into a chart's records. A record refilled after a push already holds most of its
// values: a value is written only where its bits differ, so the records' memory is read but
// not written back (the copy is bound by memory, 16 bytes a cell).
void writeValues(const CCalcValue* values, int cells, MxDrawData* records)
{
    for (int j = 0; j < cells; ++j) {
        const double value = chartValue(values[j].GetValue());
        uint64_t bits, held;
        std::memcpy(&bits, &value, sizeof bits);
        std::memcpy(&held, &records[j].value, sizeof held);
        if (bits != held)
            records[j].value = value;
    }
}

// The cells of a pass into records that hold the pass before it (as many cells): only the
// cells where the two passes' bits differ are written, found by blocks, so a push that
// changed the last bars reads two dense series and leaves the records alone. The first
// `unchanged` cells are known to be the same (the pass read no later bar and its bars before
// those did not change) and are not read; a short rest (a push's last bars) is compared cell
// by cell.
// Answers the first cell written (cells when none).
int writeChangedValues(const CCalcValue* values, const CCalcValue* before, int cells,
                       int unchanged, MxDrawData* records)
{
    int first = cells;
    auto same = [&](int from, int n) {
        return std::memcmp(values + from, before + from, static_cast<size_t>(n) * sizeof *values) == 0;
    };
    auto writeCells = [&](int from, int end) {
        for (int j = from; j < end; ++j) {
            uint64_t now, then;
            std::memcpy(&now, values + j, sizeof now);
            std::memcpy(&then, before + j, sizeof then);
            if (now == then)
                continue;
            records[j].value = chartValue(values[j].GetValue());
            first = std::min(first, j);
        }
    };
    static_assert(sizeof(CCalcValue) == sizeof(uint64_t));
    constexpr int kBlock = 1024, kPart = 32;
    for (int from = std::max(0, unchanged); from < cells; from += kBlock) {
        const int end = std::min(from + kBlock, cells);
        if (end - from <= kPart) {
            writeCells(from, end);
            continue;
        }
        if (same(from, end - from))
            continue;
        for (int part = from; part < end; part += kPart) {
            const int last = std::min(part + kPart, end);
            if (!same(part, last - part))
                writeCells(part, last);
        }
    }
    return first;
}

// Records from the given cell on become empty, as a fresh line's are.
void clearRecords(FormulaLine* line, int from)
{
    for (int j = std::max(from, 0); j < line->count; ++j) {
        line->values[j].value = kChartEmptyValue;
        line->values[j].FreeOther();
    }
}

} // namespace

void SetLineColourSource(LineColourSource source)
{
    std::lock_guard<std::mutex> lock(g_colourLock);
    g_colourSource = std::move(source);
    g_colourLooked = true;
}

CFormulaCalc::CFormulaCalc(IIndexNotify* listener, CFormulaCore* service,
                           std::shared_ptr<CCalcQuoteCache> cache)
    : m_listener(listener), m_service(service), m_cache(std::move(cache)),
      m_formulas(service ? service->GetFormulaSet() : nullptr)
{
}

CFormulaCalc::~CFormulaCalc()
{
    // The formula-change window forgets this calculator first: nothing reaches it afterwards.
    notify(5, std::string(), 1);
    if (m_worker.joinable()) {
        std::deque<Request> discarded;
        {
            std::lock_guard<std::mutex> lock(m_queueLock);
            discarded.swap(m_queue);
            m_stop = true;
        }
        m_queueSignal.notify_all();
        m_worker.join();
    }
    releaseAll();
}

void CFormulaCalc::notify(int code, const std::string& name, int kind)
{
    if (!m_service)
        return;
    IndexNotifyRecord record;
    record.name = name;
    record.kind = kind;
    record.calculator = this;
    m_service->SendIndexNotify(code, &record);
}

void CFormulaCalc::releaseAll()
{
    std::map<short, IFormulaCalc*> periodCalcs;
    std::shared_ptr<CCalcDataSource> source;
    {
        std::lock_guard<std::mutex> lock(m_calcLock);
        m_items.clear();
        {
            // The source lives on while others share it; the last one destroys it here,
            // outside the pointer's lock (its destructor takes the data lock).
            std::lock_guard<std::mutex> sourceLock(m_sourceLock);
            source.swap(m_source);
        }
        periodCalcs.swap(m_periodCalcs);
    }
    source.reset();
    for (auto& [period, calculator] : periodCalcs)
        if (m_service)
            m_service->ReleaseFormulaCalc(calculator);
}

std::shared_ptr<CCalcDataSource> CFormulaCalc::dataSource()
{
    // The source pointer is read by operations that take no calculator lock (GetPeriod,
    // GetKeyedData, PrepareData): it has a lock of its own, held only briefly.
    std::lock_guard<std::mutex> lock(m_sourceLock);
    if (!m_source)
        m_source = std::make_shared<CCalcDataSource>(m_cache);
    return m_source;
}

std::shared_ptr<CCalcDataSource> CFormulaCalc::GetDataSource()
{
    std::lock_guard<std::mutex> lock(m_sourceLock);
    return m_source;
}

size_t CFormulaCalc::QueuedRequests()
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    return m_queue.size();
}

void CFormulaCalc::WaitIdle()
{
    std::unique_lock<std::mutex> lock(m_queueLock);
    m_idleSignal.wait(lock, [this] { return m_stop || (m_queue.empty() && !m_running); });
}

void CFormulaCalc::OnIndexNotify(const std::string& name, int kind, const std::string& newName,
                                 int flags)
{
    {
        std::lock_guard<std::mutex> lock(m_calcLock);
        auto list = m_items.find(static_cast<uint16_t>(kind));
        CFormulaCalcItem* item = list != m_items.end() ? list->second->Find(name) : nullptr;
        if (item && m_formulas) {
            std::lock_guard<std::recursive_mutex> setLock(m_formulas->CriticalSection());
            CIndexFormula* stored = nullptr;
            if (m_formulas->FindFormula(newName, kind, stored) && item->GetFormula()) {
                item->SetFormula(stored->Clone());
                item->SetName(newName);
            }
        }
        if (item && (flags & INDEX_NOTIFY_RENAMED)) {
            list->second->Detach(name);
            if (!list->second->Add(newName, item))
                delete item;
        }
    }
    if (m_listener)
        m_listener->OnIndexNotify(name, kind, newName, flags);
}

void CFormulaCalc::addFormulaNow(const std::string& name, int kind,
                                 const std::vector<double>& values)
{
    auto& list = m_items[static_cast<uint16_t>(kind)];
    if (!list)
        list = std::make_unique<CMapFormulaData<CFormulaCalcItem>>();
    if (CFormulaCalcItem* existing = list->Find(name)) {
        if (!values.empty() && existing->GetFormula())
            existing->GetFormula()->SetParameterValues(values);
        return;
    }
    CIndexFormula* copy = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(m_formulas->CriticalSection());
        CIndexFormula* stored = nullptr;
        if (!m_formulas->FindFormula(name, kind, stored))
            return;
        copy = stored->Clone();
    }
    if (!values.empty())
        copy->SetParameterValues(values);
    auto* item = new CFormulaCalcItem(m_service ? &m_service->Functions() : nullptr, dataSource());
    item->SetFormula(copy);
    item->SetName(name);
    item->SetPeriodCalcProvider(this);
    if (m_service)
        item->SetSpecialNames(m_service->FindSpecialNames(name, kind));
    if (!list->Add(name, item))
        delete item;
}

void CFormulaCalc::removeFormulaNow(const std::string& name, int kind)
{
    auto list = m_items.find(static_cast<uint16_t>(kind));
    if (list == m_items.end())
        return;
    delete list->second->Detach(name);
}

void CFormulaCalc::runOrQueue(Request work)
{
    {
        std::unique_lock<std::mutex> queue(m_queueLock);
        // Inline only when nothing waits before it, so requests run in the order they came.
        if (m_queue.empty() && m_calcLock.try_lock()) {
            queue.unlock();
            work();
            m_calcLock.unlock();
            return;
        }
        m_queue.push_back(std::move(work));
        if (!m_worker.joinable())
            m_worker = std::thread(&CFormulaCalc::workerLoop, this);
    }
    m_queueSignal.notify_one();
}

void CFormulaCalc::workerLoop()
{
    for (;;) {
        std::unique_lock<std::mutex> queue(m_queueLock);
        m_queueSignal.wait(queue, [this] { return m_stop || !m_queue.empty(); });
        if (m_stop)
            return;
        // The front request stays queued (later requests keep waiting behind it) while the
        // worker waits for the calculator lock without holding the queue lock.
        queue.unlock();
        std::lock_guard<std::mutex> calc(m_calcLock);
        queue.lock();
        if (m_stop || m_queue.empty())
            continue;
        Request request = std::move(m_queue.front());
        m_queue.pop_front();
        m_running = true;
        queue.unlock();
        request();
        queue.lock();
        m_running = false;
        if (m_queue.empty())
            m_idleSignal.notify_all();
    }
}

void CFormulaCalc::wakeWorker()
{
    m_queueSignal.notify_one();
}

namespace {

// Every chart of a page asks for its indicators; a name the set lacks is said once a process.
bool firstMissing(const std::string& name, int kind)
{
    static std::mutex lock;
    static std::set<std::pair<std::string, int>> said;
    std::lock_guard<std::mutex> guard(lock);
    return said.emplace(name, kind).second;
}

} // namespace

int CFormulaCalc::AddFormula(const std::string& name, int kind, const std::vector<double>& values)
{
    if (!m_formulas)
        return 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_formulas->CriticalSection());
        CIndexFormula* stored = nullptr;
        if (!m_formulas->FindFormula(name, kind, stored)) {
            if (firstMissing(name, kind))
                MXLOG_ERROR(FormulaLogger(), "formula %s (kind %d) is not in the formula set",
                            name.c_str(), kind);
            return 0;
        }
    }
    runOrQueue([this, name, kind, values]() { addFormulaNow(name, kind, values); });
    if (m_listener)
        notify(3, name, kind);
    return 1;
}

void CFormulaCalc::RemoveFormula(const std::string& name, int kind)
{
    runOrQueue([this, name, kind]() { removeFormulaNow(name, kind); });
    notify(4, name, kind);
}

bool CFormulaCalc::PrepareData(const common::KlineRequest& request)
{
    return dataSource()->PrepareData(request);
}

void CFormulaCalc::SetCode(const common::CodeProperty& code, short period,
                           const std::vector<common::KlineBar>& bars, int rightsMode)
{
    std::lock_guard<std::mutex> lock(m_calcLock);
    auto source = dataSource();
    source->SetSecurity(code);
    source->SetPeriod(period);
    source->SetRightsMode(rightsMode);
    source->SetBars(bars);
}

void CFormulaCalc::PushBars(const common::CodeProperty& code, short period,
                            const std::vector<common::KlineBar>& bars, int rightsMode,
                            int appended)
{
    std::lock_guard<std::mutex> lock(m_calcLock);
    auto source = dataSource();
    source->SetSecurity(code);
    source->SetPeriod(period);
    source->SetRightsMode(rightsMode);
    source->PushBars(bars, appended);
}

bool CFormulaCalc::SetCodeNoLock(const common::CodeProperty& code, short period, int rightsMode)
{
    auto source = dataSource();
    source->SetSecurity(code);
    source->SetPeriod(period);
    source->SetRightsMode(rightsMode);
    return true;
}

void CFormulaCalc::SetQuoteData(short period, int rightsMode, KeyedSeries series)
{
    std::lock_guard<std::mutex> lock(m_calcLock);
    auto source = dataSource();
    source->SetPeriod(period);
    source->SetRightsMode(rightsMode);
    source->SetSeries(std::move(series));
}

CFormulaCalcItem* CFormulaCalc::FindItem(const std::string& name, int kind)
{
    auto list = m_items.find(static_cast<uint16_t>(kind));
    return list == m_items.end() ? nullptr : list->second->Find(name);
}

int CFormulaCalc::GetLineCount(const std::string& name, int kind)
{
    std::lock_guard<std::mutex> lock(m_calcLock);
    CFormulaCalcItem* item = FindItem(name, kind);
    CVariableTable* table = item && item->GetFormula() ? item->GetFormula()->GetTable() : nullptr;
    return table ? table->GetCount() : 0;
}

std::string CFormulaCalc::GetTitle(const std::string& name, int kind)
{
    std::lock_guard<std::mutex> lock(m_calcLock);
    CFormulaCalcItem* item = FindItem(name, kind);
    return item && item->GetFormula() ? item->GetFormula()->GetParamTitle() : name;
}

int CFormulaCalc::Recalc(const std::string& name, int kind)
{
    auto source = GetDataSource();
    if (!source || source->GetBarCount() <= 0)
        return 0;
    {
        std::lock_guard<std::mutex> lock(m_calcLock);
        CFormulaCalcItem* item = FindItem(name, kind);
        if (!item)
            return 0;
        item->Calculate();
    }
    wakeWorker();
    return 1;
}

int CFormulaCalc::GetResult(const std::string& name, int kind, std::vector<FormulaLine*>* lines)
{
    auto source = GetDataSource();
    if (!lines || !source || source->GetBarCount() <= 0)
        return 0;
    {
        std::lock_guard<std::mutex> lock(m_calcLock);
        CFormulaCalcItem* item = FindItem(name, kind);
        if (!item)
            return 0;
        item->Calculate();
        int count = std::min(item->GetOutputCount(), static_cast<int>(lines->size()));
        int defaultColours = 0;
        for (int i = 0; i < count; ++i) {
            CFormulaOutputEntry* output = item->GetOutput(i);
            FormulaLine* line = (*lines)[static_cast<size_t>(i)];
            if (!output || !line)
                continue;
            line->AddStyle(static_cast<uint32_t>(ConvertLineStyle(output->GetStyle())));
            writeLineName(line, output->GetDisplayName());
            CCalcDataInfo* series = output->GetSeries();
            if (output->HasStyle(SERIES_OWN_COLOUR) && series) {
                line->pen.colour = series->GetColor();
                line->pen.penStyle = 0;
                line->pen.penWidth = series->GetThickness();
            } else if (output->HasStyle(1)) {
                COLORREF colour = 0;
                if (defaultLineColour(defaultColours + 1, colour)) {
                    line->pen.colour = static_cast<int32_t>(colour);
                    ++defaultColours;
                }
            }
            if (!series) {
                clearRecords(line, 0);
                line->filledPass = line->filledFrom = 0;
                continue;
            }
            if (output->HasStyle(SERIES_BACKGROUND)) {
                line->background[0] = series->m_background[0];
                line->background[1] = series->m_background[3];
                line->background[2] = series->m_background[1];
                line->background[3] = series->m_background[2];
            }
            if (output->HasStyle(SERIES_MAIN_COLOURS)) {
                line->klineColours.resize(static_cast<size_t>(series->GetSize()));
                for (int j = 0; j < series->GetSize(); ++j)
                    line->klineColours[static_cast<size_t>(j)] =
                        static_cast<int32_t>(std::lround(chartValue(series->ValueAt(j))));
            }
            const CCalcDataInfo& cellsOf = *series;
            int cells = std::min(cellsOf.GetSize(), line->count);
            // Records that hold the pass this one replaced (filled by the last GetResult, not
            // written by their owner since; grown since, when a bar opened) take only the
            // changed cells and the cells past those of that pass; others every cell in one
            // sweep. The extras only where a series has some.
            const CCalcDataInfo* before = output->GetSpare();
            const bool held = line->filledPass != 0 && line->filledPass == output->SparePass() &&
                              line->filledCells == line->values &&
                              line->filledCount <= line->count && before &&
                              !cellsOf.HasExtras();
            // What changed, for an owner that keeps a second set of these records.
            line->filledFrom = held ? line->filledPass : 0;
            line->firstChanged = 0;
            if (const CCalcValue* values = cells > 0 ? cellsOf.GetAt(0) : nullptr) {
                if (held) {
                    // The cells both passes have and the records held.
                    const int kept = std::min({cells, before->GetSize(), line->filledCount});
                    line->firstChanged =
                        kept > 0 ? writeChangedValues(values, before->GetAt(0), kept,
                                                      output->UnchangedCells(), line->values)
                                 : 0;
                    if (kept < cells) {
                        writeValues(values + kept, cells - kept, line->values + kept);
                        line->firstChanged = std::min(line->firstChanged, kept);
                    }
                } else {
                    writeValues(values, cells, line->values);
                }
            } else if (held) {
                line->firstChanged = cells;
            }
            if (cells < line->count)
                line->firstChanged = std::min(line->firstChanged, cells);
            // Records past the pass's cells (a line the pass did not compute, as after
            // TESTSKIP, is empty) read as a fresh line's: no value, no extra.
            clearRecords(line, cells);
            line->filledPass = cellsOf.HasExtras() ? 0 : output->SeriesPass();
            line->filledCells = line->values;
            line->filledCount = line->count;
            if (!series->HasExtras())
                continue;
            for (int j = 0; j < cells; ++j) {
                if (const CCalcDrawExtra* extra = series->ExtraAt(j)) {
                    auto* other = static_cast<MxDrawDataOther*>(AllocByType(0, 3));
                    if (other == nullptr)
                        continue;
                    other->kind = extra->kind;
                    other->p1 = extra->param1;
                    other->p2 = extra->param2;
                    other->p3 = extra->param3;
                    std::memcpy(other->text, extra->text.data(),
                                std::min(extra->text.size(), sizeof other->text));
                    if (!extra->values.empty())
                        other->value = chartValue(extra->values.front());
                    // DRAWKLINE holds open, low and close; the chart reads the open from the
                    // value and the low and the close as "low close" from the text (left empty
                    // when one of them is invalid, so only the stroke is drawn).
                    if (extra->kind == 10 && extra->values.size() >= 3 &&
                        !IsInvalid(extra->values[1]) && !IsInvalid(extra->values[2]))
                        std::snprintf(other->text, sizeof other->text, "%.17g %.17g",
                                      extra->values[1], extra->values[2]);
                    // The cell owns its extra: one left from an earlier pass is released.
                    line->values[j].FreeOther();
                    line->values[j].other = other;
                }
            }
        }
    }
    wakeWorker();
    return 1;
}

bool CFormulaCalc::GetLineNames(const std::string& name, int kind, std::vector<FormulaLine*>* lines)
{
    if (!lines)
        return false;
    std::lock_guard<std::mutex> lock(m_calcLock);
    CFormulaCalcItem* item = FindItem(name, kind);
    if (!item)
        return false;
    item->PrepareOutputs();
    int count = std::min(item->GetOutputCount(), static_cast<int>(lines->size()));
    for (int i = 0; i < count; ++i) {
        FormulaLine* line = (*lines)[static_cast<size_t>(i)];
        if (!line)
            continue;
        line->AddStyle(static_cast<uint32_t>(ConvertLineStyle(item->GetOutput(i)->GetStyle())));
        writeLineName(line, item->GetOutput(i)->GetDisplayName());
    }
    return true;
}

short CFormulaCalc::GetPeriod()
{
    return dataSource()->GetPeriod();
}

bool CFormulaCalc::HasFormula(const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_calcLock);
    for (auto& [kind, list] : m_items)
        if (list->Find(name))
            return true;
    return false;
}

int CFormulaCalc::GetLineData(const std::string& name, const std::string& lineName,
                              CCalcValueArray& out)
{
    auto source = GetDataSource();
    if (!source || source->GetBarCount() <= 0)
        return 0;
    std::lock_guard<std::mutex> lock(m_calcLock);
    CFormulaCalcItem* item = FindItem(name, 1);
    CFormulaOutputEntry* line = item ? item->FindOutput(lineName) : nullptr;
    if (!line || !line->GetSeries())
        return 0;
    out = line->GetSeries()->Values();
    return 1;
}

const CCalcValueArray* CFormulaCalc::GetKeyedData(uint16_t key)
{
    static const CCalcValueArray kEmpty;
    auto source = GetDataSource();
    return source ? &source->GetKeyedData(key) : &kEmpty;
}

void CFormulaCalc::ClearData()
{
    std::lock_guard<std::mutex> lock(m_calcLock);
    if (auto source = GetDataSource())
        source->ClearData();
    for (auto& [kind, list] : m_items)
        for (int i = 0; i < list->GetCount(); ++i)
            list->GetAt(i)->Reset();
    for (auto& [period, calculator] : m_periodCalcs)
        calculator->ClearData();
}

IFormulaCalc* CFormulaCalc::GetPeriodCalc(short period)
{
    // Runs inside a calculation, under this calculator's lock.
    auto it = m_periodCalcs.find(period);
    IFormulaCalc* calculator = it != m_periodCalcs.end() ? it->second : nullptr;
    if (!calculator && m_service) {
        calculator = m_service->CreateFormulaCalc(nullptr);
        if (calculator)
            m_periodCalcs[period] = calculator;
    }
    if (!calculator)
        return nullptr;
    auto own = dataSource();
    calculator->SetCodeNoLock(own->GetSecurity(), period, own->GetRightsMode());
    if (period == own->GetPeriod()) {
        // The same period shares the bars by copy.
        std::vector<common::KlineBar> bars = own->GetBars();
        if (!bars.empty()) {
            calculator->SetCode(own->GetSecurity(), period, bars, own->GetRightsMode());
        } else {
            KeyedSeries copy;
            for (uint16_t key = KEY_DATE; key <= KEY_DDZ; ++key)
                copy[key] = own->GetKeyedData(key);
            static_cast<CFormulaCalc*>(calculator)
                ->SetQuoteData(period, own->GetRightsMode(), std::move(copy));
        }
    } else {
        // Another period's bars come from the data centre.
        calculator->PrepareData(own->MakeKlineRequest());
    }
    return calculator;
}

} // namespace formula
