// CMxColumnProperty: slot 6 (IMxReportColProp) over three storages: the column dictionary
// (3024), the column sets (3025) and the instrument units.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/IReportColCfg.h"
#include "sections/CStorageSection.h"

namespace prefstore {

// The storages are borrowed and must outlive the section. The records, group lists and set vectors
// it returns as raw pointers are its own: callers must neither free them nor use them after it is
// gone. Getters also write to the caches, so even reading changes the object's state.
class CMxColumnProperty final : public CStorageSection<IMxReportColProp> {
public:
    CMxColumnProperty(); // the shared storages of the library
    // Storages of the caller's (tests); not owned.
    CMxColumnProperty(CConfigBase* columns, CConfigBase* sets, CConfigBase* units);
    virtual ~CMxColumnProperty() = default;

    int Save() override;
    int IsModified() override;
    TableColProperty* GetColumnProperty(int id) override;
    InstrumentUnits* GetInstrumentUnits(const char* key) override;
    int GetColumnGroups(std::vector<std::string>* out) override;
    std::vector<TableColProperty*>* GetGroupColumns(const std::string& group) override;
    int GetGroupColumnMap(std::map<int, TableColProperty*>* out, const std::string& group) override;
    std::string GetFinanceGroupName() override { return "财务"; }
    std::string GetDdeGroupName() override { return "DDE决策"; }
    int GetTableGroups(const char* table, std::vector<std::string>* out) override;
    int GetDefaultTableGroups(const char* table, std::vector<std::string>* out) override;
    std::string GetColumnName(int id) override;
    int GetColumnCellMask(int id) override;
    int GetColumnWidth(int id) override;
    // The vector holds id and width alternately, for example {5, 80, 7, 60} for two columns, and
    // the return value counts the numbers.
    int GetDispColumns(const std::string& table, const std::string& group,
                       std::vector<unsigned>** out) override;
    void SetDispColumns(const std::string& table, const std::string& group,
                        const std::vector<unsigned>* pairs) override;
    bool AddDispGroup(const char* table, const std::string& group,
                      const std::vector<unsigned>* pairs) override;
    int DeleteDispGroup(const char* table, const std::string& group) override;

    // False when one of the three storages was missing at construction; nothing sets it later.
    bool ready() const { return m_ready != 0; }

protected:
    CConfigBase* Storage() override { return m_columns; }

private:
    void start();
    // Returns the cached record when the item's id is known, so each id has one record.
    TableColProperty* readColumn(TiXmlElement* item);
    TiXmlElement* findGroup(const std::string& group);
    TiXmlElement* tableElement(const std::string& table, int layer);
    TiXmlElement* findColumnSet(const std::string& table, const std::string& group);
    std::string shown(const std::string& text) const;    // GBK -> Big5 on a Traditional system
    std::string document(const std::string& text) const; // back to GBK
    void appendPairs(TiXmlElement* group, const std::vector<unsigned>& pairs);

    CConfigBase* m_columns = nullptr;
    CConfigBase* m_sets = nullptr;
    CConfigBase* m_units = nullptr;
    int m_ready = 0;
    // Owns the column records; the lists in m_groupCache point into it, so removing a record would
    // leave them dangling.
    std::map<int, std::unique_ptr<TableColProperty>> m_columnCache;
    std::map<std::string, InstrumentUnits> m_unitTable;
    // Keyed by the group name as callers spell it.
    std::map<std::string, std::unique_ptr<std::vector<TableColProperty*>>> m_groupCache;
    // Keyed by table and group joined with "+"; an entry must go when its set changes.
    std::map<std::string, std::unique_ptr<std::vector<unsigned>>> m_setCache;
    // Group names per table in shown encoding, kept in step by AddDispGroup and DeleteDispGroup.
    std::map<std::string, std::vector<std::string>> m_tableGroups;
};

} // namespace prefstore
