/*
 * Turns drawn objects into records of strings and back, and keeps the one set of records that the
 * charts of the process share. RecordOf and BuildFromRecord are the two directions of the
 * conversion and rely on the same order of values. The shared set is filled from the store by the
 * first Attach, changed in memory by Put and Erase, and written back whole by Save. A record is
 * identified by its type name together with its id. The set also hands out object numbers, so
 * Attach has to run before NextNumber for loaded numbers to be taken into account.
 */
#include "GraphRecords.h"

#include "GraphTools.h"
#include "CandleviewLog.h"
#include "config/IDrawToolGraphCfg.h"
#include "platform/sys/FileSystem.h"
#include "platform/winctrl.h"
#include "platform/winuser.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace drawing {

namespace {
// Paired by index with the values in RecordOf, and BuildFromRecord reads by the same positions, so
// a new entry can only go at the end. The last name is used only for objects with text.
const std::vector<std::string> kNames = {"color",         "first_price",   "second_price", "first_cell",
                                         "second_cell",   "cell_total",    "code_category", "code_exchange",
                                         "code",          "period_type",   "KLineImp_name", "Tool_text"};

// Leading digits (with a sign) of a number; 0 without digits.
int64_t leadingInteger(const std::string& text)
{
    return std::strtoll(text.c_str(), nullptr, 10);
}
} // namespace

// A value of eight characters is a day without a time and gets nine digits appended: "20240105"
// becomes 20240105150000000. Any other length is read as it stands, and empty text gives 0.
int64_t ParseBarTime(const std::string& text)
{
    if (text.size() == 8)
        return leadingInteger(text + "150000000");
    return leadingInteger(text);
}

GraphRecord RecordOf(const CGraphBase& object)
{
    GraphRecord record;
    record.typeName = object.m_typeName;
    record.selfName = object.m_name;
    record.id = std::to_string(object.m_number);
    char price1[64], price2[64];
    // %lf keeps six decimals, so 12.3456789 is stored as 12.345679.
    std::snprintf(price1, sizeof price1, "%lf", object.m_price1);
    std::snprintf(price2, sizeof price2, "%lf", object.m_price2);
    record.values = {std::to_string(int(object.m_color)),
                     price1,
                     price2,
                     std::to_string(object.m_time1),
                     std::to_string(object.m_time2),
                     std::to_string(object.m_frame ? object.m_frame->barCount : 122),
                     std::to_string(object.m_code.category),
                     std::to_string(object.m_code.exchange),
                     object.m_code.code, // stored whole: longer codes are not cut
                     std::to_string(object.m_periodType),
                     object.m_paneName};
    const std::string text = const_cast<CGraphBase&>(object).GetText();
    if (!text.empty())
        record.values.push_back(text);
    // Cuts the names to the values present: 11 without text, 12 with it.
    record.names.assign(kNames.begin(), kNames.begin() + long(record.values.size()));
    return record;
}

// Returns null, with the reason in why when given, for an unknown type or fewer than 11 values. A
// null chart is accepted; the price scale is then passed as 0.
std::unique_ptr<CGraphBase> BuildFromRecord(const GraphRecord& record, IDrawingChart* chart, std::string* why)
{
    const int type = ToolTypeOfName(record.typeName);
    auto object = type ? MakeTool(type, chart, int(leadingInteger(record.id))) : nullptr;
    if (!object) {
        if (why)
            *why = "unknown type name";
        return nullptr;
    }
    const auto& v = record.values;
    if (v.size() < 11) {
        if (why)
            *why = "fewer than 11 values";
        return nullptr;
    }
    object->SetName(record.selfName);
    // The colour was written as a signed int, and the conversion to COLORREF restores the same
    // bits. An empty value falls back to cyan, as COLORREF holds blue in the high byte.
    object->m_color = v[0].empty() ? 0xFFFF00 : COLORREF(leadingInteger(v[0]));
    object->m_price1 = std::strtod(v[1].c_str(), nullptr);
    object->m_price2 = std::strtod(v[2].c_str(), nullptr);
    object->m_time1 = ParseBarTime(v[3]);
    object->m_time2 = ParseBarTime(v[4]);
    // The stored cell_total, v[5], is not read back; the bar count starts at 0.
    object->m_frame->barCount = 0;
    // The object's own security gives the price scale, whatever the chart shows now.
    const CodeKey code{int(leadingInteger(v[6])), int(leadingInteger(v[7])), v[8]};
    object->SetCode(code, chart ? chart->PriceScaleOf(code) : 0);
    object->m_periodType = int16_t(leadingInteger(v[9]));
    object->m_paneName = v[10];
    if (v.size() > 11)
        object->SetText(v[11]);
    return object;
}

// ---- the shared set ----

SharedGraphRecords& SharedGraphRecords::Instance()
{
    static SharedGraphRecords records;
    return records;
}

// Assigns over the singleton instead of replacing it, so references obtained from Instance stay
// valid.
void SharedGraphRecords::Reset()
{
    *this = SharedGraphRecords();
}

void SharedGraphRecords::Attach(IMxKLineDrawToolGraph* store)
{
    // Only the first non-null store is loaded. Its pointer is kept for Save, so the store must
    // outlive the set's use.
    if (m_loaded || !store)
        return;
    m_store = store;
    m_loaded = true;
    std::vector<std::string> types, selves, ids;
    const int count = store->GetGraphs(types, selves, ids);
    for (int i = 0; i < count && size_t(i) < types.size() && size_t(i) < ids.size(); ++i) {
        GraphRecord record;
        record.typeName = types[size_t(i)];
        // Only types and ids limit the loop; a missing self name becomes empty.
        record.selfName = i < int(selves.size()) ? selves[size_t(i)] : std::string();
        record.id = ids[size_t(i)];
        store->GetGraphParams(record.id, record.names, record.values);
        // Records are kept even when this process cannot build them, so a save never drops them.
        const bool repeated = std::any_of(m_records.begin(), m_records.end(), [&](const GraphRecord& r) {
            return r.typeName == record.typeName && r.id == record.id;
        });
        if (repeated) {
            CV_LOG(journaler::LOG_ERROR, "SharedGraphRecords::Attach", "drawn object %s.%s repeats an earlier number: skipped",
                   record.typeName.c_str(), record.id.c_str());
            continue;
        }
        ReserveNumber(int(leadingInteger(record.id)));
        m_records.push_back(std::move(record));
    }
}

// Replaces a record of the same type and id in place, keeping its position in the saved order;
// otherwise appends it.
void SharedGraphRecords::Put(const GraphRecord& record)
{
    for (GraphRecord& r : m_records)
        if (r.typeName == record.typeName && r.id == record.id) {
            r = record;
            return;
        }
    m_records.push_back(record);
}

// The key is the type name, a dot and the id, and an unknown key changes nothing.
void SharedGraphRecords::Erase(const std::string& key)
{
    m_records.erase(std::remove_if(m_records.begin(), m_records.end(),
                                   [&](const GraphRecord& r) { return r.typeName + "." + r.id == key; }),
                    m_records.end());
}

bool SharedGraphRecords::Save()
{
    if (!m_store)
        return false;
    std::vector<IMxKLineDrawToolGraph::Graph> graphs;
    for (const GraphRecord& r : m_records)
        graphs.push_back({r.typeName, r.selfName, r.id, r.names, r.values});
    if (!m_store->ReplaceGraphs(graphs)) {
        const int error = platform::sys::lastWriteError();
        CV_LOG(journaler::LOG_ERROR, "SharedGraphRecords::Save", "the drawn objects could not be saved (%s); the file is unchanged",
               platform::sys::systemErrorText(error).c_str());
        // Once until a save works again: each later drawing fails the same way.
        if (!m_toldSaveFailure) {
            // Set before the box opens, because MessageBox runs a message loop and another Save
            // during it would open a second box.
            m_toldSaveFailure = true;
            ::MessageBox(::GetActiveWindow(), platform::sys::saveFailureText("K线图上的画线", error).c_str(), "提示",
                         MB_OK | MB_ICONWARNING);
        }
        return false;
    }
    m_toldSaveFailure = false;
    return true;
}

// Reuses a released or skipped number before going past the highest one.
int SharedGraphRecords::NextNumber()
{
    if (!m_freeNumbers.empty()) {
        const int n = m_freeNumbers.back();
        m_freeNumbers.pop_back();
        return n;
    }
    return ++m_lastNumber;
}

void SharedGraphRecords::ReleaseNumber(int n)
{
    // Kept in descending order, so the smallest comes back first.
    const auto at = std::find_if(m_freeNumbers.begin(), m_freeNumbers.end(), [&](int f) { return f < n; });
    m_freeNumbers.insert(at, n);
}

// Marks a number as used. With 2 as the highest so far, reserving 5 makes 3 and 4 free and 5 the
// highest; reserving 3 afterwards only takes it off the free list.
void SharedGraphRecords::ReserveNumber(int n)
{
    if (n > m_lastNumber) {
        // The skipped numbers are appended in ascending order (the last is handed out first).
        for (int k = m_lastNumber + 1; k < n; ++k)
            m_freeNumbers.push_back(k);
        m_lastNumber = n;
        return;
    }
    const auto at = std::find(m_freeNumbers.begin(), m_freeNumbers.end(), n);
    if (at != m_freeNumbers.end())
        m_freeNumbers.erase(at);
}

} // namespace drawing
