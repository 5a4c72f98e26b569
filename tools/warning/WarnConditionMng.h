// The warning set: the kinds table, the warnings in list order, their names, the alert results
// in list order and the index of watched securities; loaded from and saved to the system
// settings section ("//Miscellany/AlterItem", "//Miscellany/AlterResult").
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "WarnCondition.h"

class IMxQuoteSys;

namespace tools {

// Where alerts enter the warning window: the warning that fired and a new result, whose
// ownership passes to the window. The answer carries no meaning.
class INotifyResult {
public:
    virtual int NotifyResult(CWarnConditionData* warning, CAlterResultItem* result) = 0;

protected:
    ~INotifyResult() = default;
};

class CWarnConditionMng {
public:
    // The security of a stored warning (kind, market, code); false when the store does not know
    // it. The data centre's code properties by default.
    using PropertyLookup = std::function<bool(const common::CodeID& code, common::CodeProperty& property)>;

    CWarnConditionMng(IMxQuoteSys* system, INotifyResult* notify);

    // The eight kinds in table order, and a kind's template by its id (null when unknown).
    const std::vector<CWarnConditionItem>& Kinds() const { return m_kinds; }
    const CWarnConditionItem* KindTemplate(int kind) const;

    const std::vector<std::unique_ptr<CWarnConditionData>>& Warnings() const { return m_warnings; }
    const std::vector<std::unique_ptr<CAlterResultItem>>& Results() const { return m_results; }
    INotifyResult* Notify() const { return m_notify; }

    CWarnConditionData* AddWarning(std::unique_ptr<CWarnConditionData> warning);
    CWarnConditionData* InsertWarning(size_t position, std::unique_ptr<CWarnConditionData> warning);
    void RemoveWarning(size_t position);
    int PositionOf(const CWarnConditionData* warning) const;
    void IndexWarning(CWarnConditionData* warning);
    void UnindexWarning(CWarnConditionData* warning);

    bool NameExists(const std::string& name) const { return m_names.count(name) != 0; }
    void ForgetName(const std::string& name) { m_names.erase(name); }
    // Registers the warning's name; with several securities it becomes "A-k" (the first free k)
    // on its first security and every further one gets a new warning "A-(k+1)", ... which is
    // answered in order (the warning itself stays the caller's).
    std::vector<std::unique_ptr<CWarnConditionData>> RegisterSplitWarning(CWarnConditionData& warning);

    CAlterResultItem* AddResult(std::unique_ptr<CAlterResultItem> result);
    void RemoveResult(const CAlterResultItem* result);

    // The securities to watch, once per index change (or always with force); empty and false
    // when nothing changed.
    bool RefreshWatched(bool force, std::vector<common::CodeProperty>& watched);
    // The running warnings indexed under a security, in the order they were indexed.
    std::vector<CWarnConditionData*> WarningsOf(const common::CodeID& key) const;

    // Reads the stored warnings and results (the unknown securities and kinds dropped).
    void Load();
    // Writes warnings and results to the section and the section to its file; the window
    // calls it after every change, so a crash keeps the last edit. False when the file could
    // not be written (the changes stay pending for the next save).
    bool Save();

    PropertyLookup m_lookup;

private:
    void registerName(const std::string& name) { m_names.insert(name); }

    IMxQuoteSys* m_system;
    INotifyResult* m_notify;
    std::vector<CWarnConditionItem> m_kinds;
    std::vector<std::unique_ptr<CWarnConditionData>> m_warnings;
    std::set<std::string> m_names;
    std::vector<std::unique_ptr<CAlterResultItem>> m_results;
    std::map<common::CodeID, std::vector<CWarnConditionData*>> m_index; // in indexing order
    bool m_changed = true;
};

} // namespace tools
