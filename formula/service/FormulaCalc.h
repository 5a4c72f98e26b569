// CFormulaCalc: one chart's calculator. Holds the chart's formulas by kind as calculation items
// over one data source and copies results into the chart's line records.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "../language/CalcItem.h"
#include "formula/IFormulaCalc.h"
#include "formula/IIndexNotify.h"
#include "platform/wintypes.h"

namespace formula {

class CCalcQuoteCache;
class CFormulaCore;
class CIndexFormulaSet;

// The default colour of the n-th default-coloured line (from 1); by default the configuration
// service's index line colours. Tests install their own.
using LineColourSource = std::function<bool(int n, COLORREF& colour)>;
void SetLineColourSource(LineColourSource source);

class CFormulaCalc final : public IIndexNotify, public IFormulaCalc, public IPeriodCalcProvider {
public:
    CFormulaCalc(IIndexNotify* listener, CFormulaCore* service,
                 std::shared_ptr<CCalcQuoteCache> cache = {});
    ~CFormulaCalc();
    CFormulaCalc(const CFormulaCalc&) = delete;
    CFormulaCalc& operator=(const CFormulaCalc&) = delete;

    // IIndexNotify
    void OnIndexNotify(const std::string& name, int kind, const std::string& newName,
                       int flags) override;

    // IFormulaCalc, in slot order.
    int AddFormula(const std::string& name, int kind, const std::vector<double>& values) override;
    void RemoveFormula(const std::string& name, int kind) override;
    bool PrepareData(const common::KlineRequest& request) override;
    void SetCode(const common::CodeProperty& code, short period,
                 const std::vector<common::KlineBar>& bars, int rightsMode) override;
    int GetLineCount(const std::string& name, int kind) override;
    std::string GetTitle(const std::string& name, int kind) override;
    int Recalc(const std::string& name, int kind) override;
    int GetResult(const std::string& name, int kind, std::vector<FormulaLine*>* lines) override;
    bool GetLineNames(const std::string& name, int kind, std::vector<FormulaLine*>* lines) override;
    bool SetCodeNoLock(const common::CodeProperty& code, short period, int rightsMode) override;
    short GetPeriod() override;
    bool HasFormula(const std::string& name) override;
    int GetLineData(const std::string& name, const std::string& lineName,
                    CCalcValueArray& out) override;
    const CCalcValueArray* GetKeyedData(uint16_t key) override;
    void ClearData() override;
    void PushBars(const common::CodeProperty& code, short period,
                  const std::vector<common::KlineBar>& bars, int rightsMode,
                  int appended) override;

    // IPeriodCalcProvider: a calculator of the same security at another period.
    IFormulaCalc* GetPeriodCalc(short period) override;

    // Bar series built elsewhere, with the period and adjustment mode (tests and benchmarks).
    void SetQuoteData(short period, int rightsMode, KeyedSeries series);
    CFormulaCalcItem* FindItem(const std::string& name, int kind);
    std::shared_ptr<CCalcDataSource> GetDataSource();
    // Requests waiting for the calculator lock.
    size_t QueuedRequests();
    // Waits until the worker has run every queued request.
    void WaitIdle();

private:
    using Request = std::function<void()>;
    void addFormulaNow(const std::string& name, int kind, const std::vector<double>& values);
    void removeFormulaNow(const std::string& name, int kind);
    void runOrQueue(Request work);
    void workerLoop();
    void wakeWorker();
    void releaseAll();
    void notify(int code, const std::string& name, int kind);
    std::shared_ptr<CCalcDataSource> dataSource();

    IIndexNotify* m_listener;
    CFormulaCore* m_service;
    std::shared_ptr<CCalcQuoteCache> m_cache;
    CIndexFormulaSet* m_formulas;
    std::shared_ptr<CCalcDataSource> m_source;
    std::map<uint16_t, std::unique_ptr<CMapFormulaData<CFormulaCalcItem>>> m_items;
    std::map<short, IFormulaCalc*> m_periodCalcs;
    std::mutex m_calcLock;
    std::mutex m_sourceLock;
    std::mutex m_queueLock;
    std::condition_variable m_queueSignal;
    std::condition_variable m_idleSignal;
    bool m_running = false;
    std::deque<Request> m_queue;
    std::thread m_worker;
    std::atomic<bool> m_stop{false};
};

} // namespace formula
