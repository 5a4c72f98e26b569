// The saved form of a drawn object: its type name, own name and number, and eleven or twelve
// values by position (colour, prices, bar times, bar total, security, period, pane, text).
#pragma once

#include "GraphBase.h"

#include <memory>
#include <string>
#include <vector>

class IMxKLineDrawToolGraph;

namespace drawing {

struct GraphRecord {
    std::string typeName, selfName, id;
    std::vector<std::string> names, values;
};

GraphRecord RecordOf(const CGraphBase& object);
// One object from a saved record; none (with the reason) for an unknown type name or short row.
std::unique_ptr<CGraphBase> BuildFromRecord(const GraphRecord& record, IDrawingChart* chart, std::string* why);
// A stored bar time: eight characters (a date) mean that day at 15:00:00.000.
int64_t ParseBarTime(const std::string& text);

// The records of every drawn object of the process, shared by its charts: loaded once from the
// store, each chart writes back what it created, changed or deleted, and the whole set is saved
// in one write.
class SharedGraphRecords {
public:
    static SharedGraphRecords& Instance();
    // Loads the store the first time it is asked for one (later calls keep what is loaded).
    void Attach(IMxKLineDrawToolGraph* store);
    const std::vector<GraphRecord>& Records() const { return m_records; }
    void Put(const GraphRecord& record);
    void Erase(const std::string& key); // "type name.number"
    // Writes the whole set; false (and the file as it was) when the store refused, and the
    // user is told once what was not saved and why (again only after a save that worked).
    bool Save();
    // The next free number for a new object, smallest released first.
    int NextNumber();
    void ReleaseNumber(int number);
    void ReserveNumber(int number);
    void Reset(); // tests

private:
    IMxKLineDrawToolGraph* m_store = nullptr;
    bool m_loaded = false;
    std::vector<GraphRecord> m_records;
    int m_lastNumber = 6000;
    std::vector<int> m_freeNumbers;
    bool m_toldSaveFailure = false;
};

} // namespace drawing
