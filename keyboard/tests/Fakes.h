// Small services for the keyboard tests: a pinyin table of a few characters, a code-property
// store of given lists, a keyboard section and a formula manager.
#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>

#include "KeyboardSearch.h"
#include "config/IPyjcCfg.h"
#include "datacenter/ICodePropertyMng.h"

namespace keyboard::test {

// Answers LookupInitials from a small table that a test may change; the remaining methods give
// empty or neutral answers, except GetCharInitialsOrSelf, which returns its input.
class FakePyjc : public IMxPyjcMgr {
public:
    // 行 has two letters, so a test can cover a character with more than one reading.
    std::map<std::string, std::string> table{{"浦", "P"}, {"发", "F"}, {"银", "Y"},
                                             {"行", "HX"}, {"平", "P"}, {"安", "A"}};
    // An empty string is written only if the buffer has room for its terminating zero.
    void GetPyjcCode(const char*, int, char* code, int size) override { if (size) code[0] = 0; }
    std::vector<std::string>* GetCharInitials(const char**, int*) override { return nullptr; }
    void FreeInitials(std::vector<std::string>* v) override { delete v; }
    bool LookupInitials(const std::string& c, std::string& out) override
    {
        auto it = table.find(c);
        // An unknown character leaves out as it was.
        if (it == table.end()) return false;
        out = it->second;
        return true;
    }
    std::string GetTextInitials(const std::string&) override { return {}; }
    void GetInitialCombinations(std::string, std::vector<std::string>*) override {}
    std::string GetCharInitialsOrSelf(const std::string& c) override { return c; }
};

// Serves the property lists a test fills in. The stock list can also be held back, so that a test
// can act while a search is waiting inside this call and then let it go on with Release.
class FakeCodes : public ICodePropertyMng {
public:
    std::vector<common::PtrCodeProperty> stocks, indices, funds, bonds, sectors;
    // When set, getStockCodeProperty waits until released (used to hold a run in flight).
    std::mutex gate;
    // Used in both directions: it reports a new stock call to a waiting test and the release to
    // the waiting call.
    std::condition_variable gateChanged;
    bool holdStocks = false;
    // Changed under gate, so a test that reads it while a search runs should hold gate too.
    int stockCalls = 0;

    // Builds one entry for the lists above; without a full name that field is empty.
    static common::PtrCodeProperty Make(int kind, int market, std::string code, std::string name,
                                        std::string full = {})
    {
        auto p = std::make_shared<common::CodeProperty>();
        p->codeId = common::CodeID(kind, market, std::move(code));
        p->shortName = std::move(name);
        p->fullName = std::move(full);
        return p;
    }
    void Release()
    {
        // Changing the flag under gate keeps a caller from missing the wake-up between testing the
        // flag and going to sleep.
        std::lock_guard<std::mutex> g(gate);
        holdStocks = false;
        gateChanged.notify_all();
    }
    common::Result init() override { return common::Result::ok(); }
    common::Result getCodeProperty(const common::CodeID& id, common::PtrCodeProperty& out) override
    {
        // The lists are searched in this order and the first match wins. The caller shares the
        // object with the list, and on a miss out stays unchanged.
        for (auto* list : {&stocks, &indices, &funds, &bonds, &sectors})
            for (auto& p : *list)
                if (p->codeId == id) { out = p; return common::Result::ok(); }
        return common::Result(false, "not found");
    }
    common::Result getExitRightInfo(const common::CodeID&, std::vector<common::ExcludeRightInfo>&) override { return {}; }
    common::Result getChipDistribution(const CostDistributionRequest&, CostDistributionData&) override { return {}; }
    common::Result getDepthData(const common::CodeID&, DepthData&) override { return {}; }
    common::Result getStockFinanceData(const common::CodeID&, common::PtrFinanceData&) override { return {}; }
    common::Result getStockCodeProperty(std::vector<common::PtrCodeProperty>& l) override
    {
        std::unique_lock<std::mutex> g(gate);
        // Counted and announced before the wait, so a test can tell that the call has arrived
        // while it is still held.
        ++stockCalls;
        gateChanged.notify_all();
        // Waiting gives up gate, which is what lets Release take it. The flag is tested again
        // after each wake-up.
        gateChanged.wait(g, [this] { return !holdStocks; });
        // Copied after the wait, so entries added to the list under gate during the hold are
        // included.
        l = stocks;
        return common::Result::ok();
    }
    common::Result getIndexCodeProperty(std::vector<common::PtrCodeProperty>& l) override { l = indices; return common::Result::ok(); }
    common::Result getFundCodeProperty(std::vector<common::PtrCodeProperty>& l) override { l = funds; return common::Result::ok(); }
    common::Result getBondCodeProperty(std::vector<common::PtrCodeProperty>& l) override { l = bonds; return common::Result::ok(); }
    common::Result getSysBlockCodeProperty(std::vector<common::PtrCodeProperty>& l) override { l = sectors; return common::Result::ok(); }
    common::Result findCodeIDs(const std::string&, std::vector<common::CodeID>&) override { return {}; }
    common::Result findCodeID(const std::string&, common::CodeID&) override { return {}; }
};

// Keeps what is loaded and what is saved in separate maps, so a test can prepare one and inspect
// the other.
class FakeKeyboardCfg : public IMxKeyboardCfg {
public:
    KeyboardTextArray shortcuts;
    // The largest 32-bit int, so no click count of that type can exceed it unless a test lowers
    // it.
    int threshold = 2147483647;
    KeyboardClickMap stored;
    KeyboardClickMap saved;
    int Save() override { return 1; }
    int IsModified() override { return 0; }
    int GetOrderMarketTypes(std::vector<std::string>&, std::string) override { return -1; }
    int GetOrderMarketTypes(KeyboardTextArray&, std::string) override { return -1; }
    int GetShortcuts(KeyboardTextArray& out) override
    {
        // Adds to what the caller already has, and the result counts it all: one entry in out and
        // two shortcuts give 3.
        out.insert(out.end(), shortcuts.begin(), shortcuts.end());
        return static_cast<int>(out.size());
    }
    int GetClickFrequencyThreshold() override { return threshold; }
    // Replaces the caller's map, unlike GetShortcuts, which appends.
    int LoadClickFrequencies(KeyboardClickMap& m) override { m = stored; return static_cast<int>(m.size()); }
    // A later load still returns stored, not what was saved here.
    bool SaveClickFrequencies(const KeyboardClickMap& m) override { saved = m; return true; }
};

// Returns a list set by the test and remembers the flags it was asked with; the other methods do
// nothing or give empty answers, apart from the title, which is the name itself.
class FakeFormulas : public formula::IIndicalcMng {
public:
    std::vector<formula::ExpPropery> list;
    // Stays -1 until GetFormulaList is called, which shows a test whether the list was requested.
    int askedFlags = -1;
    void Init() override {}
    formula::ExpPropery SelectFormula(int, int, HWND) override { return {}; }
    void ShowFormulaDialog(const std::string&, int, int, HWND) override {}
    formula::ExpPropery GetFormula(const std::string&, int) override { return {}; }
    int GetFormulaList(std::vector<formula::ExpPropery>* out, int flags) override
    {
        // The flags are recorded but do not filter, so the whole list is appended whatever they
        // say.
        askedFlags = flags;
        out->insert(out->end(), list.begin(), list.end());
        return static_cast<int>(out->size());
    }
    std::string GetFormulaTitle(const std::string& n, int) override { return n; }
    formula::IFormulaCalc* CreateFormulaCalc(formula::IIndexNotify*) override { return nullptr; }
    void ReleaseFormulaCalc(formula::IFormulaCalc*) override {}
    std::vector<std::string> GetFormulaNamesIn(const std::set<std::string>&, int, bool) override { return {}; }
};

} // namespace keyboard::test
